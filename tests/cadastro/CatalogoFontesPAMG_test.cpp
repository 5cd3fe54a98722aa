// PA and MG: the tables their catalogues write whole are the courts' lists.
// The expected keys are read here from the lists as the courts' rules word
// them, not from the tables the sections write; then every band is written
// into a real exercise database, run again, and made to fail half-way.

#include "CatalogoBase.h"
#include "CatalogoFontes.h"
#include "ExecucaoGravada.h"
#include "ListasTribunal.h"
#include "RegrasFonte.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <set>

using catalogo::Gravador;

// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of QString, the global
// one. Moved into the unnamed namespace below, it would no longer be found that way, and failed
// comparisons would lose their readable text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace listas_tribunal;

// Takes the list by value, so the caller's list stays whole, and keeps the order of what remains.
// A value of fora that the list lacks changes nothing.
Numeros sem(Numeros lista, const Numeros &fora)
{
    std::erase_if(lista, [&](qint64 v) { return tem(fora, v); });
    return lista;
}

// A width of one digit adds no leading zeros, so a composed code such as 15000000 comes out just
// as it is.
QStringList textos(const Numeros &lista)
{
    return comDigitos(lista, 1);
}

// The courts' lists as the rules word them.
const QString kPA2018 =
    "first digit 1 or 2 with sources 001, 021, 111-120, 130, 140, 190, 211-221, 230, 240, 290, "
    "311, 312, 390, 410, 420, 450, 910, 920, 930, 940, 950; with first digit 1 also 970, 980, 990 "
    "(83 values: 1001, 1021, 1111 to 1120 ... 2950)";
// The expected 151 rows add up from this text: 64 sources under two first digits give 128,
// complements 0040 and 0060 give 8, 0131 and 0231 give 8, the six for source 111 make 150, and
// pa2020 adds the marker.
const QString kPA2020 =
    "first digit 1 or 2; sources 001, 090, 111-118, 120-125, 130, 140, 150-153, 190, 211-215, "
    "220, 230, 240, 250, 290, 311, 312, 390, 410, 420, 430, 450, 510, 520, 530, 540, 550, 560, "
    "570, 580, 590, 610, 620, 630, 910, 920, 930, 940, 950, 961, 962, 971, 972, 979, 980, 990; "
    "each with complement 0000. Further complements: 0040, 0060 (116, 117); 0131, 0231 (410, "
    "420); 1111, 1121, 2111, 2121, 3110, 3120 (111 with first digit 1 only).";
// 73 sources under two first digits give 146 codes, less 2500 0000 makes 145, and the further
// complements add 44, 22 for each first digit: 189 rows in all.
const QString kPA2022 =
    "first digit 1 or 2; sources 500, 501, 540-544, 550-553, 569-576, 599-603, 621, 622, "
    "631-636, 659-661, 665, 669, 700-710, 749-761, 799-803, 860-862, 869, 880, 898, 899; each "
    "with complement 0000 except 2500. Further complements: 0010 (749, 751); 0020, 0030, 0040, "
    "0050, 0060 (749); 1001, 1002 (500); 1070 (540-543); 1080 (540); 1111, 1121 (800); 2111, "
    "2121 (801); 3110, 3120 (500, 501).";
// 84 sources under two first digits give 168 codes, source 604 adds one, and the further
// complements add 47, of which 26 have first digit 1: 216 rows in all.
const QString kPA2023 =
    "first digit 1 or 2; sources 500-502, 540-544, 550-553, 569-576, 599-603, 621, 622, "
    "631-636, 659-662, 665, 669, 700-719, 749-761, 799-803, 860-862, 869, 880, 898, 899; with "
    "first digit 2 also source 604; each with complement 0000. Further complements: 1001, 1002 "
    "(500); 1010, 1020, 1040, 1050, 1060 (749); 1070 (540-543); 1080 (540); 1090 (751); 1111, "
    "1121 (800); 2111, 2121 (801); 3210, 3220 (500, 501; 700, 701 with first digit 1 only); 3230 "
    "(700 with first digit 1 only).";
// 86 national sources. The wording is parsed, so ranges and commas are part of the data: a slip
// here changes the expected keys.
const QString kS23 = "500-502, 540-544, 550-553, 569-576, 599-605, 621, 622, 631-636, 659-662, "
                     "665, 669, 700-719, 749-761, 799-803, 860-862, 869, 880, 898, 899";
// Built from kS23 at start-up, so it must stay below it: objects in one source file are
// initialised from top to bottom. The two additions stand after 899, out of numeric order, which
// is why gruposMG sorts.
const QString kS24 = kS23 + ", 720, 721";
// National sources that MG does not take as groups. Removing these 7 from the 86 of kS23 leaves
// the 79 groups expected for 2023.
const QString kGrupoMGsem = "713, 757, 760, 803, 860, 861, 880";
const QString kGrupoMG2022 = "0, 10-14, 20-25, 30-32 or 40";
// 8 codes from 0 to 7, then 10 and 12, then 38 from 14 to 51, which makes 48. The gaps at 8, 9, 11
// and 13 are meant to be there.
const QString kCodigoMG2023 = "0-7, 10, 12 or 14-51";
// The order matters: SondasPassosETextos picks rows by position, so position 0 is "0000", 1 is
// "1001" and 11 is "3220".
const QString kFonroMG = "0, 1001, 1002, 1070, 1111, 1121, 2111, 2121, 3110, 3120, 3210, 3220, "
                         "7000, 7001";
const QString kAplicacaoMG2019 = "0-3, 12, 13, 16-19, 22-24, 29, 42-58, 60, 88-93";
const QString kAplicacaoMG2020 = "0-3, 5-8, 12, 13, 16-19, 22-24, 29, 42-47, 53-62, 88-93";
const QString kAplicacaoMG2021 = "0-3, 5-8, 12, 13, 16-19, 22-24, 29, 30, 42-47, 53-68, 88-93";
const QString kAplicacaoMG2022 = "0-8, 12, 13, 16-24, 29-36, 42-47, 53-93";

// PA 2018: the current codes (first digit 1), then for each "2", its source
// and 2017.
QStringList pa2018()
{
    // A call to section with only a start index runs to the end of the text, so a second call cuts
    // the tail. Here that leaves the 40 sources between "with sources " and the semicolon.
    const Numeros fontes = numeros(kPA2018.section("with sources ", 1).section(';', 0, 0));
    // Leaves "970, 980, 990". The cut at the bracket matters, because the summary behind it holds
    // numbers too and would be read as further sources.
    const Numeros soDo1 = numeros(kPA2018.section(" also ", 1).section(" (", 0, 0));
    Numeros valores;
    for (qint64 d : numeros(kPA2018.section("first digit ", 1).section(" with", 0, 0)))
        for (qint64 f : fontes)
            valores.push_back(d * 1000 + f);
    for (qint64 f : soDo1)
        valores.push_back(1000 + f);
    // Two first digits by 40 sources make 80, and the three extra codes make 83, the total the
    // rule itself states. A parsing slip shows up here instead of as a confusing difference
    // between long lists.
    EXPECT_EQ(valores.size(), 83u);
    std::sort(valores.begin(), valores.end());
    QStringList correntes, anteriores;
    for (qint64 v : valores)
        if (v / 1000 == 1) {
            correntes << QString::number(v);
            // The year is joined on after arg, not written in the pattern: "2%12017" would be read
            // as place marker %12. For 1021 the result is "20212017", with the source padded to
            // three digits.
            anteriores << QStringLiteral("2%1").arg(v % 1000, 3, 10, QLatin1Char('0')) + "2017";
        }
    return correntes + anteriores;
}

// PA 2020: ascending, but the six codes from "11111111" to "11113120" last,
// followed by the marker.
QStringList pa2020()
{
    // compostos gives first digit, source and complement as one number, so first digit 1, source
    // 111 and complement 3110 make 11113110.
    Numeros resto = compostos(kPA2020);
    Numeros seis;
    // The predicate also collects what it removes. That works because erase_if applies it exactly
    // once to each value, so no code is lost or taken twice.
    std::erase_if(resto, [&](qint64 v) {
        const bool nosSeis = v >= 11111111 && v <= 11113120;
        if (nosSeis)
            seis.push_back(v);
        return nosSeis;
    });
    EXPECT_EQ(seis.size(), 6u);
    return textos(resto) + textos(seis) + QStringList{"99999999"};
}

QStringList gruposMG(const QString &nacional, int ano)
{
    // For 2024 the national list has 88 sources; without the 7 that MG leaves out there are 81,
    // and without 704 there are 80.
    Numeros r = sem(numeros(nacional), numeros(kGrupoMGsem));
    if (ano >= 2024)
        r = sem(r, {704});
    // Brings 720 and 721 from the end of kS24 to their place before 749. The comparison with the
    // written keys depends on order, so an unsorted list would fail.
    std::sort(r.begin(), r.end());
    return comDigitos(r, 3);
}

// "001" to "051", then "000".
QStringList codigosMG()
{
    // Zero is taken out of the parsed list, where it comes first, and put back by hand at the end,
    // so the count stays at 48.
    return comDigitos(sem(numeros(kCodigoMG2023), {0}), 3) + QStringList{"000"};
}

QStringList aplicacoesMG(const QString &lista, int ano)
{
    // Up to 2019 "060" comes first, written before the block's probe.
    if (ano <= 2019)
        return QStringList{"060"} + comDigitos(sem(numeros(lista), {60}), 3);
    return comDigitos(numeros(lista), 3);
}

// Runs the sections registered for the state against a recorder instead of a database. No answers
// are prepared, so probes find nothing and the blocks write. Tests that need a probe to succeed
// build their own ExecucaoGravada and call the section directly.
ExecucaoGravada roda(const char *uf, int ano)
{
    ExecucaoGravada e(QString::fromLatin1(uf), ano);
    for (const catalogo::SecaoUF &s : catalogo::secoes())
        if (e.uf() == QLatin1String(s.uf))
            s.corpo(e);
    return e;
}

QStringList chaves(const ExecucaoGravada &e, Gravador g)
{
    QStringList r;
    for (const ChamadaGravada &c : e.de(g))
        r << c.a;
    return r;
}

} // namespace

// Compares whole lists, so a missing key, an extra one, a repeated one or a wrong order fails.
// Years such as 2028 and 2031 check that the last band stays open towards later exercises.
TEST(CatalogoFontesPAMG, TabelasSaoAsListasDosTribunais)
{
    const struct
    {
        const char *uf;
        int ano;
        Gravador g;
        QStringList esperadas;
        int quantas; // as the catalogue counts the step's rows
    } casos[] = {
        {"PA", 2018, Gravador::GravaFonro, pa2018(), 86},
        {"PA", 2020, Gravador::GravaFonro, pa2020(), 151},
        {"PA", 2022, Gravador::GravaFonro, textos(compostos(kPA2022)), 189},
        {"PA", 2023, Gravador::GravaFonro, textos(compostos(kPA2023)), 216},
        {"PA", 2024, Gravador::GravaFonro, textos(compostos(kPA2023)), 216},
        {"PA", 2031, Gravador::GravaFonro, textos(compostos(kPA2023)), 216},
        {"MG", 2015, Gravador::GravaFongrupo, comDigitos(numeros(kGrupoMG2022), 2), 16},
        {"MG", 2019, Gravador::GravaFongrupo, comDigitos(numeros(kGrupoMG2022), 2), 16},
        {"MG", 2020, Gravador::GravaFongrupo, comDigitos(numeros(kGrupoMG2022), 2), 16},
        {"MG", 2021, Gravador::GravaFongrupo, comDigitos(numeros(kGrupoMG2022), 2), 16},
        {"MG", 2022, Gravador::GravaFongrupo, comDigitos(numeros(kGrupoMG2022), 2), 16},
        {"MG", 2023, Gravador::GravaFongrupo, gruposMG(kS23, 2023), 79},
        {"MG", 2024, Gravador::GravaFongrupo, gruposMG(kS24, 2024), 80},
        {"MG", 2028, Gravador::GravaFongrupo, gruposMG(kS24, 2028), 80},
        {"MG", 2023, Gravador::GravaFoncodigo, codigosMG(), 48},
        {"MG", 2026, Gravador::GravaFoncodigo, codigosMG(), 48},
        {"MG", 2023, Gravador::GravaFonro, comDigitos(numeros(kFonroMG), 4), 14},
        {"MG", 2025, Gravador::GravaFonro, comDigitos(numeros(kFonroMG), 4), 14},
        {"MG", 2018, Gravador::GravaVinculo, aplicacoesMG(kAplicacaoMG2019, 2018), 38},
        {"MG", 2020, Gravador::GravaVinculo, aplicacoesMG(kAplicacaoMG2020, 2020), 40},
        {"MG", 2021, Gravador::GravaVinculo, aplicacoesMG(kAplicacaoMG2021, 2021), 47},
        {"MG", 2022, Gravador::GravaVinculo, aplicacoesMG(kAplicacaoMG2022, 2022), 75},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano) + ' ' + nomeDoGravador(c.g));
        // Checks the expected side by itself. If the wording were misread, expected and written
        // keys could be wrong in the same way, and the count would still tell.
        EXPECT_EQ(c.esperadas.size(), c.quantas);
        EXPECT_EQ(chaves(roda(c.uf, c.ano), c.g), c.esperadas);
    }

    // The ends and the markers the catalogue names are among them.
    const QStringList pa2022 = chaves(roda("PA", 2022), Gravador::GravaFonro);
    // The 73 sources with complement 0000 and the 22 further complements give 95 codes under first
    // digit 1. The other 94 have first digit 2, which lacks 2500 0000.
    EXPECT_EQ(pa2022.filter(QRegularExpression("^1")).size(), 95);
    EXPECT_EQ(pa2022.front(), "15000000");
    EXPECT_EQ(pa2022.back(), "28990000");
    const QStringList pa2023 = chaves(roda("PA", 2023), Gravador::GravaFonro);
    // 84 sources and 26 further complements under first digit 1. First digit 2 has the other 106,
    // including source 604.
    EXPECT_EQ(pa2023.filter(QRegularExpression("^1")).size(), 110);
    // This key is what the probe looks for from 2023. The 2022 list leaves it out but does hold
    // 28990000, so only a key like this one tells the two tables apart.
    EXPECT_TRUE(pa2023.contains("25000000"));
    EXPECT_EQ(pa2023.back(), "28990000");
    EXPECT_TRUE(chaves(roda("MG", 2021), Gravador::GravaFongrupo).contains("23"));

    // No block in these exercises.
    for (int ano : {2017, 2019, 2021}) {
        // Empty probes matter as much as empty calls: in these years the section does not even ask
        // the database whether the rows are there.
        const ExecucaoGravada e = roda("PA", ano);
        EXPECT_TRUE(e.chamadas.empty() && e.sondas.isEmpty()) << ano;
    }
}

// Checks what the sections ask, in which order they work and which texts they write, all on the
// recorder. Prepared answers are looked up by SQL text, so the strings here must match the
// catalogue's to the letter, trailing blanks included.
TEST(CatalogoFontesPAMG, SondasPassosETextos)
{
    // PA: one count probe, the whole FONRO table; 2018 says it wrote.
    const struct
    {
        int ano;
        // The 2018 probe counts the whole table, so one row of any kind stops the block. The later
        // ones count a single marker row, so other rows in FONRO do not stop them.
        const char *sonda;
    } pa[] = {
        {2018, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO "},
        {2020, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 99999999"},
        {2022, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 28990000"},
        {2025, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 25000000"},
    };
    for (const auto &c : pa) {
        SCOPED_TRACE(c.ano);
        const ExecucaoGravada e = roda("PA", c.ano);
        EXPECT_EQ(e.sondas, QStringList(c.sonda));
        EXPECT_EQ(e.passos, QStringList("select * from FONRO"));
        EXPECT_EQ(e.informacoes, c.ano == 2018
                                     ? QStringList("TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE "
                                                   "ACORDO COM O ECONTAS!")
                                     : QStringList());
        // The second half of the case: with the probe answering 1, the section must neither write
        // nor inform, not even in 2018.
        ExecucaoGravada feito(QStringLiteral("PA"), c.ano);
        feito.contagens[c.sonda] = 1;
        catalogo::secaoPA(feito);
        EXPECT_TRUE(feito.chamadas.empty() && feito.informacoes.isEmpty());
    }

    // PA texts: plain descriptions but for "1001" in 2018 and the marker of
    // 2020; in 2018 a previous exercise's row repeats its current one's text.
    {
        const auto linhas = roda("PA", 2018).de(Gravador::GravaFonro);
        // The 86 rows of 2018 are 43 current codes followed by their 43 counterparts, so row i and
        // row 43 + i share a source: row 0 is 1001 and row 43 is 20012017.
        for (int i = 0; i < 43; ++i) {
            const ChamadaGravada &corrente = linhas[i];
            const ChamadaGravada &anterior = linhas[43 + i];
            EXPECT_EQ(corrente.simplesEm(1), corrente.a != "1001") << corrente.a.toStdString();
            EXPECT_EQ(anterior.b, corrente.b + " - Exerc.Ant.");
            EXPECT_EQ(anterior.simplesEm(1), corrente.simplesEm(1));
        }
        EXPECT_EQ(linhas[0].b, "Recursos Ordinários");
        // The code 1021 has no name of its own in the table and gets the general wording built
        // from its code.
        EXPECT_EQ(linhas[1].b, "Detalhamento 1021");
        const auto ultimas = roda("PA", 2020).de(Gravador::GravaFonro);
        EXPECT_EQ(ultimas.back().b, "Inválido!");
        EXPECT_FALSE(ultimas.back().simplesEm(1));
        EXPECT_EQ(ultimas.front().b, "Detalhamento 10010000");
        EXPECT_TRUE(ultimas.front().simplesEm(1));
    }

    // MG up to 2022: FONINDUSO, the stored groups rewritten to two digits,
    // then the groups into the table reopened, then the codes.
    for (int ano : {2019, 2022}) {
        SCOPED_TRACE(ano);
        const ExecucaoGravada e = roda("MG", ano);
        EXPECT_EQ(e.passos, (QStringList{"select * from foninduso", "select * from fongrupo",
                                         "select * from foncodigo"}));
        // An ASSERT, since the next lines read element 0 and would go out of range on an empty
        // list.
        ASSERT_EQ(e.normalizacoes.size(), 1u);
        EXPECT_EQ(e.normalizacoes[0].sql, "select * from fongrupo");
        EXPECT_EQ(e.normalizacoes[0].digitos, 2);
        // Exactly one step, FONINDUSO, comes before the rewriting. The group step must open its
        // table afterwards, or it would work on keys still in their old form.
        EXPECT_EQ(e.normalizacoes[0].passosAntes, 1);
        const auto grupos = e.de(Gravador::GravaFongrupo);
        for (const ChamadaGravada &g : grupos) {
            EXPECT_TRUE(g.b.isEmpty());
            // The two exceptions are the first and the last group of the list, the same two whose
            // texts are checked just below.
            EXPECT_EQ(g.simplesEm(2), g.a != "00" && g.a != "40") << g.a.toStdString();
        }
        EXPECT_EQ(grupos.front().c, "RECURSOS ORDINÁRIOS");
        EXPECT_EQ(grupos.back().c, "DEMAIS RECURSOS VINCULADOS");
        for (const ChamadaGravada &u : e.de(Gravador::GravaFoninduso))
            EXPECT_EQ(u.simplesEm(1), u.a != "0" && u.a != "4") << u.a.toStdString();
    }
    {
        // Up to 2019 the block's marker is group "23": found, only "060".
        ExecucaoGravada e(QStringLiteral("MG"), 2018);
        // The key ends in a blank inside the quotes. Without it the answer would not match the
        // probe, the marker would count as absent and the whole block would be written.
        e.contagens
            ["SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='23' "] = 1;
        catalogo::secaoMG(e);
        EXPECT_EQ(chaves(e, Gravador::GravaVinculo), QStringList("060"));
        // Counts the calls of every writer together, so nothing but the "060" row may be written
        // once the marker is found.
        EXPECT_EQ(e.chamadas.size(), 1u);
        EXPECT_TRUE(e.executados.isEmpty() && e.normalizacoes.empty());
    }

    // MG from 2023: a chain of five markers, all rows of the block.
    const QStringList cadeia{"select * from FONRO where FONRO = '1001' ",
                             "select FONGRUPO from FONGRUPO where FONGRUPO = '605' ",
                             "select * from FONGRUPO where FONGRUPO = '502' ",
                             "select * from FONCODIGO where FONCODIGO = '030' ",
                             "select * from FONCODIGO where FONCODIGO = '051' "};
    // achados is how many markers, from the front of the chain, are already stored. The cases run
    // from none to all five.
    for (int achados = 0; achados <= 5; ++achados) {
        SCOPED_TRACE(achados);
        ExecucaoGravada e(QStringLiteral("MG"), 2023);
        for (int i = 0; i < achados; ++i)
            e.existe[cadeia[i]] = true;
        catalogo::secaoMG(e);
        // The section stops asking at the first marker it misses. With two found it asks three
        // times and then writes; with five found there is no sixth to ask, hence the limit, and
        // nothing is written.
        EXPECT_EQ(e.sondas, cadeia.mid(0, std::min(achados + 1, 5)));
        EXPECT_EQ(e.chamadas.empty(), achados == 5);
    }
    {
        const ExecucaoGravada e = roda("MG", 2024);
        EXPECT_EQ(e.passos, (QStringList{"select * from foninduso ", "select * from fongrupo ",
                                         "select * from FONCODIGO", "select * from FONRO "}));
        // Unlike the bands up to 2022, this one neither cleans up nor rewrites stored groups.
        EXPECT_TRUE(e.executados.isEmpty() && e.normalizacoes.empty());
        const auto usos = e.de(Gravador::GravaFoninduso);
        ASSERT_EQ(usos.size(), 2u);
        EXPECT_EQ(usos[0].b, "Recursos do Exercício Corrente");
        EXPECT_EQ(usos[1].b, "Recursos de Exercícios Anteriores");
        // Groups: the national names, FONTIPO blank.
        for (const ChamadaGravada &g : e.de(Gravador::GravaFongrupo)) {
            EXPECT_TRUE(g.b.isEmpty());
            EXPECT_FALSE(g.c.contains("Exerc.")) << g.c.toStdString();
        }
        EXPECT_EQ(e.de(Gravador::GravaFongrupo).front().c, "Recursos não Vinculados de Impostos");
        // Codes: "P" and linked up to "012"; "000" last.
        for (const ChamadaGravada &c : e.de(Gravador::GravaFoncodigo)) {
            if (c.a == "000")
                continue;
            EXPECT_EQ(c.b, "P");
            // The list has no 008, 009 or 011, so nine codes, 001 to 007, 010 and 012, are linked
            // and the 38 from 014 on are not.
            EXPECT_EQ(c.d, c.a.toInt() <= 12 ? "S" : "N") << c.a.toStdString();
            EXPECT_TRUE(c.simplesEm(2));
        }
        const ChamadaGravada semCodigo = e.de(Gravador::GravaFoncodigo).back();
        // Three fields joined into one text, so a single comparison covers them: "S", "Não se
        // Aplica" and "N".
        EXPECT_EQ(semCodigo.b + semCodigo.c + semCodigo.d, "SNão se AplicaN");
        // Details: "0000", the national complements with their texts, then
        // "7000" and "7001" described by their code.
        const auto detalhes = e.de(Gravador::GravaFonro);
        EXPECT_EQ(detalhes[0].b, "Não se Aplica");
        EXPECT_EQ(detalhes[1].b,
                  "Identificação das despesas com manutenção e desenvolvimento do ensino");
        EXPECT_EQ(detalhes[11].b, "Transf.Estados Emenda Parlam. bancada");
        for (const ChamadaGravada &d : detalhes)
            EXPECT_EQ(d.simplesEm(1), d.a.startsWith('7')) << d.a.toStdString();
        ASSERT_EQ(e.de(Gravador::GravaVinculo).size(), 1u);
        const ChamadaGravada v = e.de(Gravador::GravaVinculo)[0];
        EXPECT_EQ(QStringList({v.a, v.b, v.c, v.d, v.e}),
                  QStringList({"999", "A definir", "A definir", "999", ""}));
    }
}

namespace {

// The order fixes the meaning of each position in Contagens. {5, 16, 2, 0, 47, 47} means 5 rows in
// FONINDUSO, 16 in FONGRUPO, 2 in FONCODIGO, none in FONRO and 47 in each of the last two. A table
// added here needs a larger array and new expected counts.
const char *const kTabelas[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO",
                                "FONRO",     "VINGRUPO", "VINCODIGO"};

using Contagens = std::array<int, 6>;

// Adds to the real test database what these cases share: a reset to another state and exercise,
// and two ways to look at the catalogue tables, by row count and by full content.
class Base : public CatalogoBase
{
public:
    // The state and year given here are only a start, since the tests call muda before their first
    // run.
    Base()
        : CatalogoBase("PA", 2018)
    {}

    // Empty catalogue tables and movements, the entity in another state and
    // exercise: one database serves many cases.
    void muda(const char *uf, int ano)
    {
        QString limpa;
        for (const char *t : kTabelas)
            limpa += QStringLiteral("DELETE FROM %1;").arg(QLatin1String(t));
        // RECORC is emptied too, because groups used by movements survive the clean-up: rows left
        // from one case would change the counts of the next. The arg calls apply to this literal
        // alone, not to the text already in limpa.
        sql(limpa + QStringLiteral("DELETE FROM FONTE_STN; DELETE FROM RECORC;"
                                   "UPDATE CADCLI SET EST = '%1', MEXER = '%2';")
                        .arg(QLatin1String(uf))
                        .arg(ano));
        // Messages and errors pile up on the object, so they are cleared here for the next case to
        // count only its own.
        mensagens.clear();
        erros.clear();
    }

    Contagens contagens()
    {
        Contagens r{};
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = conta(QLatin1String(kTabelas[i]));
        return r;
    }

    // Every row of the catalogue tables, keys included.
    std::vector<QStringList> tudo()
    {
        // The table name goes in front of each row, so equal rows of two tables stay distinct, and
        // ORDER BY 1 makes two snapshots comparable.
        std::vector<QStringList> r;
        for (const char *t : kTabelas)
            for (QStringList l :
                 linhas(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)))) {
                l.prepend(QLatin1String(t));
                r.push_back(l);
            }
        return r;
    }
};

} // namespace

// Each case runs the section twice on one database: first on empty tables, checked by counts, then
// on tables altered by hand, which must come out unchanged.
TEST(CatalogoFontesPAMG, CadaFaixaNumaBaseVaziaEDepoisDeixadaComoEsta)
{
    const struct
    {
        const char *uf;
        int ano;
        Contagens linhas;
        // Each change spares the rows the probes look for. The second run then finds its markers,
        // and a block that wrote anyway would give itself away by restoring the altered row.
        const char *mudanca; // a row changed by hand before the second run
    } casos[] = {
        {"PA", 2018, {0, 0, 0, 86, 0, 0}, "UPDATE FONRO SET DESCRICAO = 'X' WHERE FONRO = 1001"},
        {"PA", 2020, {0, 0, 0, 151, 0, 0}, "DELETE FROM FONRO WHERE FONRO = 10010000"},
        {"PA", 2022, {0, 0, 0, 189, 0, 0}, "DELETE FROM FONRO WHERE FONRO = 15000000"},
        {"PA", 2023, {0, 0, 0, 216, 0, 0}, "DELETE FROM FONRO WHERE FONRO = 15000000"},
        {"PA", 2026, {0, 0, 0, 216, 0, 0}, "DELETE FROM FONRO WHERE FONRO = 28000000"},
        {"MG", 2021, {5, 16, 2, 0, 47, 47}, "DELETE FROM FONGRUPO WHERE FONGRUPO = '40'"},
        {"MG", 2022, {5, 16, 2, 0, 75, 75}, "DELETE FROM FONCODIGO WHERE FONCODIGO = '01'"},
        {"MG", 2023, {2, 79, 48, 14, 1, 1}, "DELETE FROM FONRO WHERE FONRO = 7001"},
        {"MG", 2024, {2, 80, 48, 14, 1, 1}, "DELETE FROM VINGRUPO WHERE VINGRUPO = '999'"},
    };
    Base b;
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        b.muda(c.uf, c.ano);
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.contagens(), c.linhas);
        // One row per key.
        EXPECT_EQ(b.conta("FONRO"), b.coluna("SELECT COUNT(DISTINCT FONRO) FROM FONRO")[0].toInt());
        EXPECT_EQ(b.conta("FONGRUPO"),
                  b.coluna("SELECT COUNT(DISTINCT FONGRUPO) FROM FONGRUPO")[0].toInt());
        const bool informa = std::string(c.uf) == "PA" && c.ano == 2018;
        ASSERT_EQ(b.mensagens.shown.size(), informa ? 1u : 0u);
        if (informa) {
            EXPECT_EQ(b.mensagens.shown[0].text,
                      "TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE ACORDO COM O ECONTAS!");
            EXPECT_EQ(b.mensagens.shown[0].icon, plat::MsgIcon::Information);
        }

        // Written once: the next run leaves the tables as it finds them.
        b.sql(QString::fromLatin1(c.mudanca) + ";");
        const auto antes = b.tudo();
        b.mensagens.clear();
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        // The hand-made change has to be still there. The check also covers the key columns, so
        // rows deleted and written again under new keys would fail.
        EXPECT_EQ(b.tudo(), antes);
        EXPECT_TRUE(b.mensagens.shown.empty());
    }
}

// Stored groups are rewritten before the clean-up and the court's rows. The first half follows the
// keys through that, the second shows that a key which cannot be converted undoes the work.
TEST(CatalogoFontesPAMG, MGAte2022PoeOsGruposGuardadosEmDoisDigitos)
{
    Base b;
    b.muda("MG", 2021);
    // "5", "023" and "123" are used; "7" is not, and goes with the clean-up.
    b.sql("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('5', 'CINCO');"
          "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('023', 'MEU 23');"
          "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('123', 'CENTO E VINTE E TRES');"
          "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('7', 'SETE');"
          "INSERT INTO RECORC (FICHA, FONGRUPO) VALUES (1, '5');"
          "INSERT INTO RECORC (FICHA, FONGRUPO) VALUES (2, '023');"
          "INSERT INTO RECORC (FICHA, FONGRUPO) VALUES (3, '123');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    // "5" becomes "05", "123" is already longer than two digits and stays, and "023" becomes "23",
    // a group the court has too, which keeps its own description. FONGRUPO is text, so "123" sorts
    // before "23".
    EXPECT_EQ(b.linhas("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO IN ('05', "
                       "'23', '123', '5', '023', '7') ORDER BY 1"),
              (std::vector<QStringList>{
                  {"05", "CINCO"}, {"123", "CENTO E VINTE E TRES"}, {"23", "MEU 23"}}));
    // 16 groups of the court's, "05" and "123".
    EXPECT_EQ(b.conta("FONGRUPO"), 18);
    // Only the groups change, not the movements.
    EXPECT_EQ(b.coluna("SELECT FONGRUPO FROM RECORC ORDER BY FICHA"),
              (QStringList{"5", "023", "123"}));

    // A used group that is not a whole number stops the section, with no
    // group rewritten and nothing of the block written.
    b.muda("MG", 2020);
    // "5" could be rewritten and "A" could not, so finding "5" unchanged proves that no partial
    // rewriting remains. The unused FONINDUSO row "8" does the same for the clean-up.
    b.sql("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('5', 'CINCO');"
          "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('A', 'LETRA');"
          "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('8', 'SEM USO');"
          "INSERT INTO RECORC (FICHA, FONGRUPO) VALUES (1, '5');"
          "INSERT INTO RECORC (FICHA, FONGRUPO) VALUES (2, 'A');");
    const auto antes = b.tudo();
    EXPECT_FALSE(b.atualiza());
    EXPECT_EQ(b.tudo(), antes);
    EXPECT_TRUE(
        b.erros.startsWith("Ocorreram problemas na atualização da tabela de FONTE DE "
                           "RECURSO e CODIGO DE APLICAÇÃO de acordo com o SICOM! \r\rERRO:"))
        << b.erros.toStdString();
    // The message must name the offending value in quotes, so that the user can find the row.
    EXPECT_TRUE(b.erros.contains("'A'")) << b.erros.toStdString();
    ASSERT_EQ(b.mensagens.shown.size(), 1u);
    EXPECT_EQ(b.mensagens.shown[0].icon, plat::MsgIcon::Error);
}

// The "060" row is written outside the probed block, so its fate differs between the first run and
// the next ones.
TEST(CatalogoFontesPAMG, MGAte2019EscreveO060EmCadaVez)
{
    Base b;
    b.muda("MG", 2018);
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    // "060" came first; as a standard code EXTRA does not use, the block's
    // own clean-up took it away again.
    EXPECT_EQ(b.contagens(), (Contagens{5, 16, 2, 0, 37, 37}));
    EXPECT_EQ(b.conta("VINGRUPO", "VINGRUPO = '060'"), 0);
    // Group "23" is there now: the next run writes "060" only.
    const auto antes = b.tudo();
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    // The marker is found, so the clean-up does not run and "060" stays this time: 38 rows in both
    // tables.
    EXPECT_EQ(b.contagens(), (Contagens{5, 16, 2, 0, 38, 38}));
    auto depois = b.tudo();
    // Takes out the rows with a field equal to "060", in either table, so that the rest can be
    // compared with the state before the run.
    std::erase_if(depois, [](const QStringList &l) { return l.contains("060"); });
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(b.coluna("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '060'"),
              QStringList("TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD."));

    // PA 2018 writes only into an empty table, and then says nothing.
    b.muda("PA", 2018);
    // A single row of the user's own makes the 2018 count probe non-zero, so the other 85 rows are
    // not added and its text "MEU" is not replaced.
    b.sql("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 1001, 'MEU');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.conta("FONRO"), 1);
    EXPECT_TRUE(b.mensagens.shown.empty());
}

// A temporary CHECK constraint makes the database refuse one row after others have been written.
// The tables must then be as before, and the error must reach both erros and the message shown.
TEST(CatalogoFontesPAMG, BlocoQueFalhaAMeioNaoDeixaNada)
{
    const struct
    {
        const char *uf;
        int ano;
        // The refused row has to come after accepted ones, or there would be nothing to undo.
        // 21112017 is row 46 of 86 in 2018; in MG 2024 the row 3110 belongs to FONRO, the last of
        // the four steps.
        const char *restricao; // refuses a row in the middle of the block
        const char *texto;     // the start of VErros
    } casos[] = {
        {"PA", 2018, "ALTER TABLE FONRO ADD CONSTRAINT CK_TESTE CHECK (FONRO <> 21112017)",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o "
         "ECONTAS ! \r\rERRO:"},
        {"PA", 2023, "ALTER TABLE FONRO ADD CONSTRAINT CK_TESTE CHECK (FONRO <> 25000000)",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o "
         "ECONTAS ! \r\rERRO:"},
        {"MG", 2019, "ALTER TABLE FONCODIGO ADD CONSTRAINT CK_TESTE CHECK (FONCODIGO <> '02')",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO "
         "de acordo com o SICOM! \r\rERRO:"},
        {"MG", 2024, "ALTER TABLE FONRO ADD CONSTRAINT CK_TESTE CHECK (FONRO <> 3110)",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO "
         "de acordo com o SICOM! \r\rERRO:"},
    };
    Base b;
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        b.muda(c.uf, c.ano);
        // Rows a clean-up would delete, and one a row of the block rewrites.
        b.sql(QString::fromLatin1(c.restricao) + ";" +
              "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('8', 'SEM USO');"
              "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('1', 'ANTIGO');"
              "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('500', 'ANTIGO');");
        // Taken after the extra rows went in, so the comparison shows both that deleted rows came
        // back and that the old text "ANTIGO" did.
        auto antes = b.tudo();
        EXPECT_FALSE(b.atualiza());
        auto depois = b.tudo();
        // Up to 2019 MG's "060", written before the block, stays.
        std::erase_if(depois, [](const QStringList &l) { return l.contains("060"); });
        EXPECT_EQ(depois, antes);
        EXPECT_TRUE(b.erros.startsWith(QString::fromUtf8(c.texto))) << b.erros.toStdString();
        EXPECT_TRUE(b.erros.contains("CK_TESTE")) << b.erros.toStdString();
        ASSERT_EQ(b.mensagens.shown.size(), 1u);
        EXPECT_EQ(b.mensagens.shown[0].text, b.erros);
        // The first three words of the constraint text, such as "ALTER TABLE FONRO", are used
        // again to drop it. muda only empties the tables, so a constraint left behind would spoil
        // the following cases, which use the same name.
        b.sql(QString::fromLatin1(c.restricao).section(' ', 0, 2) + " DROP CONSTRAINT CK_TESTE;");
    }
}

// The lists the MG catalogue reads hold exactly what the MG rules accept.
TEST(CatalogoFontesPAMG, ListasDeMGSaoAsDasRegras)
{
    using regras::Contexto;
    const struct
    {
        const char *nome;
        int ano;
        const regras::Conjunto *lista;
        // The three rules share one signature, so a single loop can try group, code and
        // application through the same pointer.
        bool (*regra)(const Contexto &, const QString &);
        // The rules take text, so numbers are padded to the width of the exercise: group 0 is
        // tried as "00" up to 2022 and as "000" from 2023.
        int digitos;
    } casos[] = {
        {"grupo", 2019, regras::listaGrupo("MG", 2019), regras::VALIDA_GRUPO_FR, 2},
        {"grupo", 2022, regras::listaGrupo("MG", 2022), regras::VALIDA_GRUPO_FR, 2},
        {"grupo", 2023, regras::listaGrupo("MG", 2023), regras::VALIDA_GRUPO_FR, 3},
        {"grupo", 2024, regras::listaGrupo("MG", 2024), regras::VALIDA_GRUPO_FR, 3},
        {"codigo", 2022, regras::listaCodigo("MG", 2022), regras::VALIDA_CODIGO_FR, 2},
        {"codigo", 2023, regras::listaCodigo("MG", 2023), regras::VALIDA_CODIGO_FR, 3},
        {"aplicacao", 2019, regras::listaVingrupo("MG", 2019), regras::VERIFICA_GRUPO_VINCULO, 3},
        {"aplicacao", 2020, regras::listaVingrupo("MG", 2020), regras::VERIFICA_GRUPO_VINCULO, 3},
        {"aplicacao", 2022, regras::listaVingrupo("MG", 2022), regras::VERIFICA_GRUPO_VINCULO, 3},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + ' ' + std::to_string(c.ano));
        // The list is dereferenced below, and listaGrupo and listaVingrupo do return null where
        // there is no list.
        ASSERT_NE(c.lista, nullptr);
        Contexto contexto;
        contexto.uf = QStringLiteral("MG");
        contexto.exercicio = QString::number(c.ano);
        std::vector<regras::Valor> aceitos;
        // Tries each number from 0 to 999. The width is only a minimum, so in the two-digit years
        // 100 and above are tried with three digits and must be refused unless the list has them.
        for (regras::Valor v = 0; v < 1000; ++v)
            if (c.regra(contexto, QStringLiteral("%1").arg(v, c.digitos, 10, QLatin1Char('0'))))
                aceitos.push_back(v);
        // aceitos is built in ascending order, so valores must hold the same numbers, ascending
        // and without repeats.
        EXPECT_EQ(c.lista->valores(), aceitos);
    }
    // From 2023 the MG rule accepts any application group: no list.
    EXPECT_EQ(regras::listaVingrupo("MG", 2023), nullptr);
    // PA has no group list here, and null says so. A caller must test for it before reading
    // values.
    EXPECT_EQ(regras::listaGrupo("PA", 2023), nullptr);
}
