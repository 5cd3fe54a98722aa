/*
 * Writes RN's source tables, one block per exercise from 2019 to 2023 and one for 2024 onwards;
 * earlier exercises do nothing. In 2019 and 2020 the groups and their codes go into VINGRUPO and
 * VINCODIGO, each behind its own probe; from 2021 they go into FONGRUPO and FONCODIGO. The lists
 * are derived from one another: the groups of 2019 come from those of 2020, which come from those
 * of 2021, while later years cut down shared full lists. From 2023 a marker group decides whether
 * the whole block runs.
 */
#include "CatalogoFontes.h"
#include "CatalogoFontesListas.h"

namespace catalogo {

using namespace listas;

namespace {

// Group, code within the group, text. A code is unique only together with its group: "060" stands
// under both "116" and "117".
const Linha kVincodigos2019[23] = {
    {"116", "060", TEXTO_SIMPLES "Código de Aplicação 116.060"},
    {"116", "040", TEXTO_SIMPLES "Código de Aplicação 116.040"},
    {"117", "000", TEXTO_SIMPLES "Código de Aplicação 117.000"},
    {"117", "060", TEXTO_SIMPLES "Código de Aplicação 117.060"},
    {"117", "040", TEXTO_SIMPLES "Código de Aplicação 117.040"},
    {"410", "111", TEXTO_SIMPLES "Código de Aplicação 410.111"},
    {"410", "131", TEXTO_SIMPLES "Código de Aplicação 410.131"},
    {"410", "211", TEXTO_SIMPLES "Código de Aplicação 410.211"},
    {"410", "212", TEXTO_SIMPLES "Código de Aplicação 410.212"},
    {"410", "214", TEXTO_SIMPLES "Código de Aplicação 410.214"},
    {"410", "231", TEXTO_SIMPLES "Código de Aplicação 410.231"},
    {"410", "390", TEXTO_SIMPLES "Código de Aplicação 410.390"},
    {"410", "511", TEXTO_SIMPLES "Código de Aplicação 410.511"},
    {"410", "611", TEXTO_SIMPLES "Código de Aplicação 410.611"},
    {"420", "111", TEXTO_SIMPLES "Código de Aplicação 420.111"},
    {"420", "131", TEXTO_SIMPLES "Código de Aplicação 420.131"},
    {"420", "211", TEXTO_SIMPLES "Código de Aplicação 420.211"},
    {"420", "212", TEXTO_SIMPLES "Código de Aplicação 420.212"},
    {"420", "214", TEXTO_SIMPLES "Código de Aplicação 420.214"},
    {"420", "231", TEXTO_SIMPLES "Código de Aplicação 420.231"},
    {"420", "390", TEXTO_SIMPLES "Código de Aplicação 420.390"},
    {"420", "511", TEXTO_SIMPLES "Código de Aplicação 420.511"},
    {"420", "611", TEXTO_SIMPLES "Código de Aplicação 420.611"},
};

// "214"/"210" is absent from the 2019 rows, which lets bloco2020 use it as its marker; "116"/"040"
// would not do, as both years hold it.
const Linha kVincodigos2020[10] = {
    {"116", "000", TEXTO_SIMPLES "Código de Aplicação 116.000"},
    {"116", "040", TEXTO_SIMPLES "Código de Aplicação 116.040"},
    {"116", "060", TEXTO_SIMPLES "Código de Aplicação 116.060"},
    {"117", "000", TEXTO_SIMPLES "Código de Aplicação 117.000"},
    {"117", "040", TEXTO_SIMPLES "Código de Aplicação 117.040"},
    {"117", "060", TEXTO_SIMPLES "Código de Aplicação 117.060"},
    {"214", "210", TEXTO_SIMPLES "Código de Aplicação 214.210"},
    {"215", "210", TEXTO_SIMPLES "Código de Aplicação 215.210"},
    {"961", "000", TEXTO_SIMPLES "Código de Aplicação 961.000"},
    {"962", "000", TEXTO_SIMPLES "Código de Aplicação 962.000"},
};

// Code, type, text and the linked flag, in the column order FONCODIGO rows have here.
const Linha kCodigos2021[4] = {
    {"0000", "P", "Genérico", "S"},
    {"0040", "P", TEXTO_SIMPLES "Código de Fonte 0040", "S"},
    {"0060", "P", TEXTO_SIMPLES "Código de Fonte 0060", "S"},
    {"2100", "P", "Recursos destinados ao enfrentamento da COVID-19 no bojo da ação 21C0", "S"},
};

// Groups "410" and "420" are named ten times each; only the last name stays,
// and it is the only one we write.
Rol grupos2020()
{
    // Starts from the 2021 groups, so a change to that list also reaches 2020 and, through
    // bloco2019, 2019. "118" and "119" give way to "116" and "117".
    Rol r = grupos2021();
    r.sem({"118", "119"})
        .com({"116", "117"})
        .texto("410", "Recursos vinculados ao RPPS - Plano Previdenciário - Defensoria Pública do "
                      "Estado")
        .repete("410", 10)
        .repete("420", 10);
    return r;
}

// No probe is passed, so the step runs whenever its block does; the same holds for fongrupo and
// foncodigo below.
void usos(Execucao &e, const char *sql, std::span<const Linha> linhas)
{
    passoTabela(e, comFiltro(e, sql), QStringLiteral("FONINDUSO"), Gravador::GravaFoninduso,
                linhas);
}

void bloco2019(Execucao &e)
{
    usos(e, "SELECT * FROM FONINDUSO ", kUsos);

    // Dropping "560" here matters beyond 2019: bloco2020 probes for that group, and finding it
    // would make the step count as done.
    Rol grupos = grupos2020();
    grupos.sem({"560", "961", "962"})
        .repete("116", {"Transferências do FUNDEB - Entrada de Recursos",
                        "Transferências do FUNDEB - Destinação 60%",
                        "Transferências do FUNDEB - Destinação 40%"})
        .repete("117", 3);
    passoSondado(e, comFiltro(e, "SELECT * FROM VINGRUPO WHERE VINGRUPO = '116' "), QString(),
                 QString(), Gravador::GravaVinculo, grupos.linhas(Gravador::GravaVinculo));

    // Probed apart from the groups, so codes still missing are written even where group "116" is
    // already stored. Both columns are named because the code alone does not identify a row.
    passoSondado(e,
                 comFiltro(e, "SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = "
                              "'040' "),
                 QString(), QStringLiteral("VINGRUPO;VINCODIGO"), Gravador::GravaVincodigo,
                 kVincodigos2019);
}

void bloco2020(Execucao &e)
{
    usos(e, "SELECT * FROM FONINDUSO ", kUsos);

    passoSondado(e, comFiltro(e, "SELECT * FROM VINGRUPO WHERE VINGRUPO = '560' "), QString(),
                 QString(), Gravador::GravaVinculo, grupos2020().linhas(Gravador::GravaVinculo));

    passoSondado(e,
                 comFiltro(e, "SELECT * FROM VINCODIGO WHERE VINGRUPO = '214' AND VINCODIGO = "
                              "'210' "),
                 comFiltro(e, "SELECT * FROM VINCODIGO "), QStringLiteral("VINGRUPO;VINCODIGO"),
                 Gravador::GravaVincodigo, kVincodigos2020);
}

void fongrupo(Execucao &e, const Rol &grupos)
{
    // linhas() and the step are given the same Gravador; change the two together, as the rows are
    // made for that writer.
    passoTabela(e, comFiltro(e, "SELECT * FROM FONGRUPO "), QStringLiteral("FONGRUPO"),
                Gravador::GravaFongrupo, grupos.linhas(Gravador::GravaFongrupo));
}

void foncodigo(Execucao &e, std::span<const Linha> linhas)
{
    passoTabela(e, comFiltro(e, "SELECT * FROM FONCODIGO "), QStringLiteral("FONCODIGO"),
                Gravador::GravaFoncodigo, linhas);
}

void bloco2021(Execucao &e)
{
    usos(e, "select * from foninduso ", kUsos);
    fongrupo(e, grupos2021());
    foncodigo(e, kCodigos2021);
}

// From 2022: the three steps of 2022 with the block's groups and codes.
void blocoDesde2022(Execucao &e, const Rol &grupos, const Rol &codigos)
{
    usos(e, "select * from foninduso ", kUsosCondicionados);
    fongrupo(e, grupos);
    // "P" and "S" are the type and linked flag for the whole list, the same values kCodigos2021
    // spells out row by row.
    foncodigo(e, codigos.foncodigo("P", "S"));
}

void bloco2022(Execucao &e)
{
    Rol grupos = grupos88();
    // "605" and "721" are the markers of the 2023 and 2024 blocks, so they must stay out of this
    // list.
    grupos.sem({"502", "605", "662", "712", "713", "714", "719", "720", "721"});
    Rol codigos = codigos28();
    codigos.sem({"1123", "1125", "1132", "2123", "2125", "2132", "3210", "3220"})
        .texto("0000", "Recursos Ordinários");
    blocoDesde2022(e, grupos, codigos);
}

Rol codigos2023()
{
    Rol r = codigos28();
    // The same cuts as in 2022 except "1132", which therefore comes in with 2023. blocoDesde2024
    // uses this list as well.
    r.sem({"1123", "1125", "2123", "2125", "2132", "3210", "3220"}).texto("0000", "Não se aplica");
    return r;
}

void bloco2023(Execucao &e)
{
    // One group answers for all three steps: once "605" is stored, a missing use or source code is
    // not added either.
    if (!falta(e, comFiltro(e, "select fongrupo from fongrupo where fongrupo = '605' ")))
        return;
    Rol grupos = grupos88();
    grupos.sem({"502", "662", "720", "721"});
    blocoDesde2022(e, grupos, codigos2023());
}

void blocoDesde2024(Execucao &e)
{
    // bloco2023 leaves out "721", so a table filled for 2023 still gets the groups added for 2024.
    if (!falta(e, comFiltro(e, "select fongrupo from fongrupo where fongrupo = '721' ")))
        return;
    blocoDesde2022(e, grupos88(), codigos2023());
}

} // namespace

void secaoRN(Execucao &e)
{
    const int ano = e.exercicio();
    if (ano == 2019)
        e.bloco([&] { bloco2019(e); });
    else if (ano == 2020)
        e.bloco([&] { bloco2020(e); });
    else if (ano == 2021)
        e.bloco([&] { bloco2021(e); });
    else if (ano == 2022)
        e.bloco([&] { bloco2022(e); });
    else if (ano == 2023)
        e.bloco([&] { bloco2023(e); });
    else if (ano > 2023)
        e.bloco([&] { blocoDesde2024(e); });
}

} // namespace catalogo
