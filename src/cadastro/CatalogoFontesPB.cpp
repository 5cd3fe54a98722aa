/*
 * Fills the source tables for PB according to the exercise: secaoPB builds the lists of groups and
 * codes, trims them to the year and writes them inside e.bloco. For 2018 to 2021 blocoAte2021 puts
 * the use digits into FONGRUPO and three-digit codes into FONCODIGO. From 2022 passosRR takes the
 * shared lists instead, and from 2023 blocoDesde2023 calls it only when a marker group is missing.
 * Exercises before 2018 write nothing.
 */
#include "CatalogoFontes.h"
#include "CatalogoFontesListas.h"

#include <algorithm>

namespace catalogo {

using namespace listas;

namespace {

// Up to 2021 the groups are the use digits, with their types.
const Linha kGruposAte2021[2] = {
    {"1", "1", "Recursos do Exercício Corrente "},
    {"2", "91", "Recursos de Exercícios Anteriores"},
};

// Up to 2021 the source codes are three-digit groups.
const char *const kCodigos2020[58] = {
    "001", "090", "111", "112", "113", "114", "115", "120", "121", "122", "123", "124",
    "125", "130", "140", "150", "151", "152", "190", "211", "212", "213", "214", "215",
    "220", "230", "240", "250", "290", "311", "312", "390", "410", "420", "430", "450",
    "510", "520", "530", "540", "610", "620", "630", "910", "920", "930", "940", "950",
    "961", "962", "971", "972", "979", "980", "990", "991", "992", "993",
};

const char *const kTipoS[] = {"130", "230", "920", "930"};
// Written with "N" in the last column, other codes with "S". "970" counts for 2018 and 2019 only,
// where secaoPB adds it; an entry missing from the year's list has no effect.
const char *const kNaoVinculados[] = {"001", "090", "410", "420", "450", "910", "920",
                                      "930", "970", "980", "990", "991", "992", "993"};

bool consta(std::span<const char *const> lista, const QByteArray &codigo)
{
    return std::any_of(lista.begin(), lista.end(), [&](const char *c) { return codigo == c; });
}

void blocoAte2021(Execucao &e, const Rol &codigos)
{
    passoTabela(e, comFiltro(e, "SELECT * FROM FONGRUPO "), QStringLiteral("FONGRUPO"),
                Gravador::GravaFongrupo, kGruposAte2021);
    std::vector<Linha> linhas;
    // Type and last column are looked up separately: "130" gives "S" and "S", "920" "S" and "N",
    // "001" "P" and "N", "111" "P" and "S". constData() points into the keys of `codigos`, so that
    // list must outlive the passoTabela call below.
    for (const Rol::Chave &c : codigos.chaves())
        linhas.push_back({c.codigo.constData(), consta(kTipoS, c.codigo) ? "S" : "P",
                          c.texto.constData(), consta(kNaoVinculados, c.codigo) ? "N" : "S"});
    passoTabela(e, comFiltro(e, "SELECT * FROM FONCODIGO "), QStringLiteral("FONCODIGO"),
                Gravador::GravaFoncodigo, linhas);
}

Rol codigos2020()
{
    Rol r(kCodigos2020, textoFonte);
    r.texto("001", "Recursos Ordinários");
    return r;
}

// From 2023, when the marker group is missing.
void blocoDesde2023(Execucao &e, const char *sonda, const Rol &grupos)
{
    // The marker has to be a group the previous exercise leaves out: 2022 drops "605" and 2023
    // drops "721", so rows written for one year do not close the next year's block.
    if (!falta(e, comFiltro(e, sonda)))
        return;
    Rol codigos = codigos28();
    codigos.texto("0000", "Não se Aplica");
    passosRR(e, grupos, codigos);
}

} // namespace

void secaoPB(Execucao &e)
{
    const int ano = e.exercicio();
    if (ano == 2018 || ano == 2019) {
        Rol codigos = codigos2020();
        codigos
            .sem({"150", "151", "152", "214", "215", "250", "430", "510", "520", "530", "540",
                  "610", "620", "630", "961", "962", "971", "972", "979", "991", "992", "993"})
            .com({"970"});
        e.bloco([&] { blocoAte2021(e, codigos); });
    } else if (ano == 2020 || ano == 2021) {
        e.bloco([&] { blocoAte2021(e, codigos2020()); });
    } else if (ano == 2022) {
        Rol grupos = grupos88();
        grupos.sem({"502", "605", "662", "720", "721"});
        e.bloco([&] { passosRR(e, grupos, codigosRR2022()); });
    } else if (ano == 2023) {
        Rol grupos = grupos88();
        grupos.sem({"720", "721"});
        e.bloco([&] {
            blocoDesde2023(e, "SELECT first 1 FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '605' ",
                           grupos);
        });
    } else if (ano > 2023) {
        e.bloco([&] {
            blocoDesde2023(e, "SELECT first 1 FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '721' ",
                           grupos88());
        });
    }
}

} // namespace catalogo
