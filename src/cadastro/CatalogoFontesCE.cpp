/*
 * Writes the source tables of one exercise, picking one block by year. Each block starts from a
 * shared national list, drops or adds groups until it fits the exercise, and hands the result to a
 * probed step, which writes only when its marker row is missing; the uses alone go in unprobed.
 * FONRO rows are derived from the same groups, merged with the detail codes kept here, and that
 * merge needs the groups in ascending order.
 */
#include "CatalogoFontes.h"
#include "CatalogoFontesListas.h"

namespace catalogo {

using namespace listas;

namespace {

// Detail codes: use digit, group, six detail digits. A blank text gets the
// plain one.
const Linha kDetalhes2021[19] = {
    {"1125000001"}, {"1125000002"}, {"1220000001"}, {"1220000002"},           {"1312000001"},
    {"1312000002"}, {"1390000001"}, {"1410013101"}, {"1410013102"},           {"1410023101"},
    {"1410023102"}, {"1420013101"}, {"1420013102"}, {"1420023101"},           {"1420023102"},
    {"1940000001"}, {"1990000001"}, {"1990000002"}, {"1990000003", "FUNDEF"},
};

// The four codes of "800" and of "801" keep this order.
const Linha kDetalhes2022[20] = {
    {"1500100100"}, {"1500100200"}, {"1540107000"}, {"1541107000"}, {"1542107000"},
    {"1543107000"}, {"1665000001"}, {"1665000002"}, {"1665000003"}, {"1749000001"},
    {"1800111101"}, {"1800112101"}, {"1800111102"}, {"1800112102"}, {"1801211101"},
    {"1801212101"}, {"1801211102"}, {"1801212102"}, {"1899000001"}, {"1899000002"},
};

const Linha kVincodigos2019[4] = {
    {"410", "131", TEXTO_SIMPLES "Código de Aplicação 410.131"},
    {"410", "231", TEXTO_SIMPLES "Código de Aplicação 410.231"},
    {"420", "131", TEXTO_SIMPLES "Código de Aplicação 420.131"},
    {"420", "231", TEXTO_SIMPLES "Código de Aplicação 420.231"},
};

const char *const kSufixoAte2021 = "-Exerc.Ant.";
const char *const kSufixoDesde2022 = "-Exerc. Anter.";

// The 2019 application groups, each once.
Rol grupos2019()
{
    // sem throws on a key the list lacks, so kGrupos2021 must hold all twelve; 57 groups less 12
    // leave 45.
    Rol r = listas::grupos2021();
    r.sem({"118", "119", "150", "151", "152", "250", "560", "910", "961", "962", "971", "972"})
        .texto("990", "Outras destinações vinculadas de recursos");
    return r;
}

// FONRO rows: "1" + group + "000000" for each group, with the group's text,
// and the detail codes in their place among them; then, given a suffix, every
// code again beginning with "2", its text followed by the suffix.
Rol detalhamentos(const Rol &grupos, std::span<const Linha> detalhes, const char *sufixo)
{
    // Details need only be in order from group to group. With groups "125" and "130", "1125000001"
    // is not below "1125000000" and waits, then goes in before "1130000000".
    std::vector<Rol::Chave> uns;
    auto d = detalhes.begin();
    const auto poeDetalhe = [&] {
        const QByteArray codigo(d->a);
        // "1410013101" splits into group "410" and detail "013101" and reads "Fonte de Recursos
        // 410 - Detalhamento 013101", after the plain-text mark that textoFonte puts in front.
        const QByteArray texto =
            *d->b ? QByteArray(d->b)
                  : textoFonte(codigo.mid(1, 3)) + " - Detalhamento " + codigo.mid(4);
        uns.push_back({codigo, texto});
        ++d;
    };
    for (const Rol::Chave &g : grupos.chaves()) {
        const QByteArray codigo = '1' + g.codigo + "000000";
        while (d != detalhes.end() && QByteArray(d->a) < codigo)
            poeDetalhe();
        uns.push_back({codigo, g.texto});
    }
    // Details of the last group have no later group to place them: "1990000003" is added here, as
    // the last row of 2019 and its marker.
    while (d != detalhes.end())
        poeDetalhe();

    std::vector<Rol::Chave> todos = uns;
    if (sufixo)
        for (const Rol::Chave &u : uns)
            todos.push_back({'2' + u.codigo.mid(1), u.texto + sufixo});
    return Rol(std::move(todos), textoFonte);
}

void usos(Execucao &e)
{
    passoTabela(e, comFiltro(e, "SELECT * FROM FONINDUSO "), QStringLiteral("FONINDUSO"),
                Gravador::GravaFoninduso, kUsos);
}

void fonro(Execucao &e, const char *sonda, const Rol &linhas)
{
    passoSondado(e, comFiltro(e, sonda), QString(), QStringLiteral("FONRO"), Gravador::GravaFonro,
                 linhas.linhas(Gravador::GravaFonro));
}

void fongrupo(Execucao &e, const char *sonda, const Rol &grupos)
{
    passoSondado(e, comFiltro(e, sonda), comFiltro(e, "select * from fongrupo "),
                 QStringLiteral("FONGRUPO"), Gravador::GravaFongrupo,
                 grupos.linhas(Gravador::GravaFongrupo));
}

void bloco2019(Execucao &e)
{
    usos(e);

    // "410" and "420" are named twice; the second name stays.
    Rol grupos = grupos2019();
    grupos.repete("410", 2).repete("420", 2);
    // The last group written marks the step as done.
    passoSondado(e, comFiltro(e, "SELECT * FROM VINGRUPO WHERE VINGRUPO = '990' "), QString(),
                 QString(), Gravador::GravaVinculo, grupos.linhas(Gravador::GravaVinculo));

    passoSondado(e,
                 comFiltro(e, "SELECT * FROM VINCODIGO WHERE VINGRUPO = '420' AND VINCODIGO = "
                              "'231' "),
                 QString(), QStringLiteral("VINGRUPO;VINCODIGO"), Gravador::GravaVincodigo,
                 kVincodigos2019);

    // "410" and "420" get no "000000" row, only their details; 43 groups and 19 details make 62
    // rows.
    fonro(e, "SELECT * FROM FONRO WHERE FONRO = 1990000003 ",
          detalhamentos(grupos2019().sem({"410", "420"}), kDetalhes2021, nullptr));
}

void blocoAte2021(Execucao &e)
{
    usos(e);

    Rol grupos = grupos2019().com({"961", "962", "971", "972"});
    passoSondado(e, comFiltro(e, "SELECT * FROM VINGRUPO WHERE VINGRUPO = '971'"), QString(),
                 QString(), Gravador::GravaVinculo, grupos.linhas(Gravador::GravaVinculo));

    // sem changes grupos itself, so this must follow the VINGRUPO step, which still needs "410"
    // and "420".
    fonro(e, "SELECT * FROM FONRO WHERE FONRO = 1971000000 ",
          detalhamentos(grupos.sem({"410", "420"}), kDetalhes2021, kSufixoAte2021));
}

Rol grupos2022()
{
    Rol r = grupos88();
    r.sem({"502", "604", "605", "662", "711", "712", "713", "714", "715", "716", "717", "718",
           "719", "720", "721", "760", "803"});
    return r;
}

Rol grupos2023()
{
    Rol r = grupos88();
    r.sem({"711", "720", "721"});
    return r;
}

void bloco2022(Execucao &e)
{
    // "760" and "803" go back in for the FONRO rows only; 70 groups and 20 details, written twice,
    // make 180 rows.
    fonro(e, "SELECT * FROM FONRO WHERE FONRO = 1500000000 ",
          detalhamentos(grupos2022().sem({"800", "801", "898"}).com({"760", "803"}), kDetalhes2022,
                        kSufixoDesde2022));
    fongrupo(e, "select * from fongrupo where fongrupo = '500' ", grupos2022());
}

void bloco2023(Execucao &e)
{
    // Group "502" is not in the 2022 lists, so its row shows that those of 2023 are in; "803" does
    // the same for FONGRUPO.
    fonro(e, "SELECT * FROM FONRO WHERE FONRO = 1502000000 ",
          detalhamentos(grupos2023().sem({"605", "800", "801", "898"}), kDetalhes2022,
                        kSufixoDesde2022));
    fongrupo(e, "select * from fongrupo where fongrupo = '803' ", grupos2023());
}

} // namespace

void secaoCE(Execucao &e)
{
    const int ano = e.exercicio();
    // 2019 is tested first because the next test would take it too, as it takes every earlier
    // exercise.
    if (ano == 2019)
        e.bloco([&] { bloco2019(e); });
    else if (ano <= 2021)
        e.bloco([&] { blocoAte2021(e); });
    else if (ano == 2022)
        e.bloco([&] { bloco2022(e); });
    else
        e.bloco([&] { bloco2023(e); });
}

} // namespace catalogo
