/*
 * Picks by exercise the funding-source rows that RR gets and writes them inside one e.bloco. From
 * 2022 on, a probe for one group decides first whether the block still has to run; for 2018 to
 * 2021 the write steps follow with no such probe, and before 2018 nothing is written. The lists
 * start from shared ones, trimmed with sem and reworded with texto before passo or passosRR takes
 * them.
 */
#include "CatalogoFontes.h"
#include "CatalogoFontesListas.h"

namespace catalogo {

using namespace listas;

namespace {

const Linha kUsosAte2021[2] = {
    {"1", kComprometidos},
    {"2", "Recursos de Exercícios Anteriores Não Comprometidos (Livres)"},
};

void passo(Execucao &e, const char *sql, const char *indice, Gravador g,
           std::span<const Linha> linhas)
{
    passoTabela(e, comFiltro(e, sql), QString::fromLatin1(indice), g, linhas);
}

void blocoDesde2023(Execucao &e, int ano)
{
    // bloco2022 leaves "605" out, so the groups it writes do not pass for this block's.
    if (!falta(e, comFiltro(e, "select fongrupo from fongrupo where fongrupo = '605' ")))
        return;
    // Groups "720" and "721" exist from 2024.
    Rol grupos = grupos88();
    if (ano < 2024)
        grupos.sem({"720", "721"});
    Rol codigos = codigos28();
    codigos.texto("0000", "Não se aplica");
    passosRR(e, grupos, codigos);
}

void bloco2022(Execucao &e)
{
    if (!falta(e, comFiltro(e, "SELECT FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '715' ")))
        return;
    Rol grupos = grupos88();
    grupos.sem({"502", "605", "662", "711", "712", "713", "714", "719", "720", "721"});
    passosRR(e, grupos, codigosRR2022());
}

// 2019 to 2021: after "0000", the five exercises before, each "not committed".
Rol detalhamentos(int ano)
{
    // For 2021 this gives "0000", then 2020, 2019, 2018, 2017 and 2016, newest first.
    std::vector<Rol::Chave> r{{"0000", kComprometidos}};
    for (int i = 1; i <= 5; ++i) {
        const QByteArray codigo = QByteArray::number(ano - i);
        r.push_back({codigo, "Recursos de " + codigo + " Não Comprometidos (Livres)"});
    }
    return Rol(std::move(r), textoFonte);
}

void bloco2019a2021(Execucao &e, int ano, const Rol &grupos)
{
    passo(e, "SELECT * FROM FONINDUSO ", "FONINDUSO", Gravador::GravaFoninduso, kUsosAte2021);
    // The Rol is a temporary that lives until this call ends; its rows must not be kept in a span
    // beyond it.
    passo(e, "SELECT * FROM FONRO ", "FONRO", Gravador::GravaFonro,
          detalhamentos(ano).linhas(Gravador::GravaFonro));
    passo(e, "SELECT * FROM FONGRUPO ", "FONGRUPO", Gravador::GravaFongrupo,
          grupos.linhas(Gravador::GravaFongrupo));
}

void bloco2018(Execucao &e)
{
    Rol grupos(kGruposRR2018, textoFonte);
    grupos.texto("001", "Recursos Ordinários")
        .texto("990", "Outras Destinações Vinculadas de Recursos");
    passo(e, "SELECT * FROM FONGRUPO ", "FONGRUPO", Gravador::GravaFongrupo,
          grupos.linhas(Gravador::GravaFongrupo));
}

} // namespace

void secaoRR(Execucao &e)
{
    const int ano = e.exercicio();
    Rol grupos = grupos2021();
    grupos.sem({"560", "961", "962"});
    if (ano >= 2023) {
        e.bloco([&] { blocoDesde2023(e, ano); });
    } else if (ano == 2022) {
        e.bloco([&] { bloco2022(e); });
    } else if (ano == 2021) {
        e.bloco([&] { bloco2019a2021(e, ano, grupos); });
    } else if (ano >= 2019) {
        // 2019 and 2020 use the 2021 list without these two groups, besides the three dropped
        // above.
        grupos.sem({"118", "119"});
        e.bloco([&] { bloco2019a2021(e, ano, grupos); });
    } else if (ano == 2018) {
        e.bloco([&] { bloco2018(e); });
    }
}

} // namespace catalogo
