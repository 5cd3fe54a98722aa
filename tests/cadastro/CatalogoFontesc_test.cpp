// The state sections SP, PA, PE, MG, RO, RS, GO, MA, MT and MS over the
// recording writer context: which block runs for each exercise, its probes
// and statements, and the rows of each step (count, first and last key).

#include "ExecucaoGravada.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using catalogo::Gravador;

namespace {

// Records the failure text each section runs under as well.
class Gravada : public ExecucaoGravada
{
public:
    using ExecucaoGravada::ExecucaoGravada;
    // Collects one entry per section entered through secaoComTratamento, in call order. A state
    // whose section never goes through that method leaves the list empty, and the check on RS
    // relies on this.
    QStringList textosFalha;
    // The text is noted on entry, before the body runs, so a test can compare it without provoking
    // a failure. There is no try here: an exception from the body passes through to GoogleTest and
    // fails the test instead of becoming a message.
    void secaoComTratamento(const QString &texto, const std::function<void()> &corpo) override
    {
        textosFalha << texto;
        corpo();
    }
    // Every probe finds its marker.
    void marcaTudo(const QStringList &sqls)
    {
        // Each text is answered in all three maps, so a caller need not know whether a section
        // asks for existence, for a count or for a number of rows. The strings are the map keys,
        // so a text that differs from the section's SQL by one space would still count as missing.
        for (const QString &s : sqls) {
            existe[s] = true;
            contagens[s] = 1;
            numeroLinhas[s] = 100;
        }
    }
};

// Walks the whole section table and runs the body of each entry whose state equals that of the
// context, in table order. The exercise is not looked at here: choosing a block by year is left to
// the body. A state without an entry runs nothing, which looks the same to the tests as a body
// that decides to do nothing.
void roda(catalogo::Execucao &e)
{
    for (const catalogo::SecaoUF &s : catalogo::secoes())
        if (e.uf() == QLatin1String(s.uf))
            s.corpo(e);
}

// What one writer function must have received in a case. The first and last keys are those of the
// first and last call, not the lowest and highest: MS 2021 expects its groups to start at "002"
// and end at "000".
struct Rows
{
    Gravador g;
    // Number of calls, with repeated keys counted each time. It must be at least 1, because the
    // test reads the first and the last call; a writer that gets no call is left out of the case
    // instead.
    int n;
    const char *primeira;
    const char *ultima;
    int repetidas = 0; // keys a later part of the block writes again
};

// Expected outcome of one state and exercise when no marker is present. A case with 0 blocks and
// empty lists states that the year must leave no trace at all, neither a probe nor a written row.
struct Caso
{
    const char *uf;
    int ano;
    int blocos;
    // Probe texts in the order they are asked. Where several blocks or sub-parts ask, the order is
    // part of the expectation: MS 2022 asks kMSa, kMSb, kMSc and then kMSh.
    std::vector<const char *> sondas;
    // Only the number of direct statements; CleanUpStatementsRunInTheirOrder compares their texts
    // for MG 2021 and for RO 2022 to 2024.
    int executados;
    // The select that opens each step, in order. A step may appear here without a matching entry
    // in linhas: MS 2019 opens the VINGRUPO step but writes no group.
    std::vector<const char *> passos;
    // Must name every writer function the case calls. The test adds up the calls found through
    // these entries and compares the sum with all recorded calls, so a forgotten writer shows up
    // as a wrong total.
    std::vector<Rows> linhas;
};

// Probe texts as the state courts' tables are identified.
const char *const kRO2024 = "SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '722';";
// The year in a constant's name is the start of its band, not the only year that uses it: kRO2024
// is also the probe expected for 2026, and kMA2024 the one for 2025. All these texts are compared
// as whole strings, so double and trailing blanks belong to them.
const char *const kRO2023 = "SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '721';";
const char *const kRO2022 = "SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '604';";
const char *const kRS0502 = "SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '0502' ";
// Second marker for both RS exercises. It is asked only once the first one, kRS0502 in 2023 or
// kRS0720 in 2024, has been found, which is why no row of kCasos lists it.
const char *const kRS0605 = "SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '0605' ";
const char *const kRS0720 = "SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '0720' ";
const char *const kMA2022 = "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE "
                            "FONGRUPO='717' AND UPPER(FONGRUPODESC) like '%FINANCEIRA%' ";
const char *const kMA2023 =
    "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='605' ";
const char *const kMA2024 =
    "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='721' ";
const char *const kMT502 = "SELECT * FROM FONCODIGO WHERE FONCODIGO = '502'  AND "
                           "UPPER(FONCODIGODESC) LIKE 'RECURSOS N%'";
// Second marker of MT 2023, asked after kMT502 was found. With kMT502 missing the block already
// runs, so the MT 2023 row of kCasos expects a single probe.
const char *const kMT501 = "SELECT * FROM FONCODIGO WHERE FONCODIGO = '501'  AND "
                           "UPPER(FONCODIGODESC) LIKE 'OUTROS RECURSOS N%'";
const char *const kMT720 = "SELECT * FROM FONCODIGO WHERE FONCODIGO = '720' ";
const char *const kMS605 = "SELECT fongrupo FROM fonGrupo WHERE fonGrupo = '605'";
const char *const kMS720 = "SELECT fongrupo FROM fonGrupo WHERE fonGrupo = '720'";
const char *const kMSa = "SELECT 1 FROM FONGRUPO WHERE FONGRUPO IN (1, 2)";
const char *const kMSb = "SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '59') and "
                         "upper(FONCODIGODESC) LIKE '%AGS%' ";
const char *const kMSc =
    "SELECT 1 FROM FONCODIGO WHERE  FONCODIGO = '54' AND  UPPER(FONCODIGODESC) = 'TRANSFERÊNCIAS "
    "FUNDO A FUNDO DE RECURSOS DO SUS PROVENIENTES DOS GOVERNOS MUNICIPAIS'";
const char *const kMSd = "SELECT 1 FROM FONCODIGO WHERE FONCODIGO IN ('07', '65', '68')";
// The description quoted here must be the one the 2021 block writes, or the next run would not
// find its own marker and would write again. LinkedFlagsAndFixedRows checks that the written row
// has exactly this text.
const char *const kMSe = "SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '18') AND (FONCODIGODESC = "
                         "'Transferências do FUNDEB - Impostos 70%') ";
const char *const kMSg =
    "SELECT 1 FROM VINGRUPO WHERE  VINGRUPO IN ('083', '084', '085', '086', '087', '111', '121', "
    "'211', '212', '310', '311', '312', '331', '332', '333', '334', '335', '336', '337', '338', "
    "'339') ";
const char *const kMSh = "SELECT 1 FROM VINGRUPO WHERE (VINGRUPO = '036') AND (VINGRUPONOME = "
                         "'Remuneração de Depósit Banc - FUNDEB 70%') ";
// Group "062" is one of the groups "059" to "062" that the 2020 table adds, so its presence tells
// that the 2020 rows were written.
const char *const kMG2020 =
    "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='062' ";
// Works as the 2021 marker only while the 2020 block does not write group "030"; the last check of
// LinkedFlagsAndFixedRows holds that condition.
const char *const kMG2021 =
    "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='030' ";
const char *const kMG2022 =
    "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='034' ";
// Not a marker: its count does not decide whether the block runs, but which of two deletes on
// VINCODIGO it executes. A count of 0 gives the short form and a count of 3 the long one. The list
// of found markers therefore leaves it out.
const char *const kMG088 =
    "SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO WHERE VINGRUPO='088' ";
const char *const kMG23 =
    "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='23' ";
const char *const kMG1001 = "select * from FONRO where FONRO = '1001' ";
const char *const kMG605 = "select FONGRUPO from FONGRUPO where FONGRUPO = '605' ";
// This text, kMG030 and kMG051 appear only in the list of found markers. The other tests leave an
// earlier MG marker missing, and the chain stops there before asking for these.
const char *const kMG502 = "select * from FONGRUPO where FONGRUPO = '502' ";
const char *const kMG030 = "select * from FONCODIGO where FONCODIGO = '030' ";
const char *const kMG051 = "select * from FONCODIGO where FONCODIGO = '051' ";
// Has no WHERE, so it counts all rows of FONRO instead of looking for one key. With a count of 1
// the found-marker test already expects the 2018 block to write nothing.
const char *const kPA2018 = "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO ";
// 99999999 is also the last key expected for 2020, so the marker row is written after the other
// 150 of the 151 rows.
const char *const kPA2020 =
    "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 99999999";
const char *const kPA2022 =
    "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 28990000";
// The rows of 2022 and 2023 both end in 28990000, so that key could not tell the two exercises
// apart; 2023 looks for 25000000 instead.
const char *const kPA2023 =
    "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 25000000";

// One row per exercise band: counts and ends derived from the state tables.
// clang-format off
const Caso kCasos[] = {
    // RO: source codes are the STN groups of the exercise, details "0000"
    // and the national complements (from 2024 also 7001 to 7006).
    {"RO", 2021, 0, {}, 0, {}, {}},
    {"RO", 2022, 1, {kRO2022}, 4,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo", "select * from FONRO"},
     {{Gravador::GravaFoninduso, 7, "0", "6"}, {Gravador::GravaFongrupo, 3, "1", "9"},
      {Gravador::GravaFoncodigo, 79, "500", "899"}, {Gravador::GravaFonro, 26, "0000", "3120"}}},
    {"RO", 2023, 1, {kRO2023}, 4,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo", "select * from FONRO"},
     {{Gravador::GravaFoninduso, 7, "0", "6"}, {Gravador::GravaFongrupo, 3, "1", "9"},
      {Gravador::GravaFoncodigo, 86, "500", "899"}, {Gravador::GravaFonro, 28, "0000", "3220"}}},
    {"RO", 2026, 1, {kRO2024}, 4,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo", "select * from FONRO"},
     {{Gravador::GravaFoninduso, 5, "0", "70"}, {Gravador::GravaFongrupo, 3, "1", "9"},
      {Gravador::GravaFoncodigo, 88, "500", "899"}, {Gravador::GravaFonro, 34, "0000", "7006"}}},
    // RS
    {"RS", 2022, 0, {}, 0, {}, {}},
    {"RS", 2023, 1, {kRS0502}, 0,
     {"SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM FONRO"},
     {{Gravador::GravaFongrupo, 3, "1", "9"}, {Gravador::GravaFoncodigo, 86, "0500", "0899"},
      {Gravador::GravaFonro, 28, "0000", "3220"}}},
    {"RS", 2024, 1, {kRS0720}, 0,
     {"SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM FONRO"},
     {{Gravador::GravaFongrupo, 3, "1", "9"}, {Gravador::GravaFoncodigo, 88, "0500", "0899"},
      {Gravador::GravaFonro, 28, "0000", "3220"}}},
    // GO: only 2021 is written (no probe).
    {"GO", 2020, 0, {}, 0, {}, {}},
    {"GO", 2021, 1, {}, 0, {"SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM VINGRUPO"},
     {{Gravador::GravaFongrupo, 2, "1", "2"}, {Gravador::GravaFoncodigo, 56, "00", "94"},
      {Gravador::GravaVinculo, 59, "000", "084"}}},
    {"GO", 2022, 0, {}, 0, {}, {}},
    {"GO", 2023, 0, {}, 0, {}, {}},
    // MA: from 2022 only.
    {"MA", 2017, 0, {}, 0, {}, {}},
    {"MA", 2018, 0, {}, 0, {}, {}},
    {"MA", 2019, 0, {}, 0, {}, {}},
    {"MA", 2020, 0, {}, 0, {}, {}},
    {"MA", 2021, 0, {}, 0, {}, {}},
    {"MA", 2022, 1, {kMA2022}, 0, {"select * from foninduso", "select * from fongrupo"},
     {{Gravador::GravaFoninduso, 3, "1", "9"}, {Gravador::GravaFongrupo, 79, "500", "899"}}},
    {"MA", 2023, 1, {kMA2023}, 0, {"select * from foninduso", "select * from fongrupo"},
     {{Gravador::GravaFoninduso, 3, "1", "9"}, {Gravador::GravaFongrupo, 86, "500", "899"}}},
    {"MA", 2025, 1, {kMA2024}, 0, {"select * from foninduso", "select * from fongrupo"},
     {{Gravador::GravaFoninduso, 3, "1", "9"}, {Gravador::GravaFongrupo, 88, "500", "899"}}},
    // MT: from 2023 only.
    {"MT", 2015, 0, {}, 0, {}, {}},
    {"MT", 2019, 0, {}, 0, {}, {}},
    {"MT", 2020, 0, {}, 0, {}, {}},
    {"MT", 2022, 0, {}, 0, {}, {}},
    {"MT", 2023, 1, {kMT502}, 0,
     {"SELECT * FROM FONINDUSO", "SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM FONRO"},
     {{Gravador::GravaFoninduso, 9, "1", "9"}, {Gravador::GravaFongrupo, 3, "1", "9"},
      {Gravador::GravaFoncodigo, 86, "500", "899"}, {Gravador::GravaFonro, 30, "0000000", "3220000"}}},
    {"MT", 2024, 1, {kMT720}, 0,
     {"SELECT * FROM FONINDUSO", "SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM FONRO"},
     {{Gravador::GravaFoninduso, 9, "1", "9"}, {Gravador::GravaFongrupo, 3, "1", "9"},
      {Gravador::GravaFoncodigo, 88, "500", "899"}, {Gravador::GravaFonro, 32, "0000000", "3220000"}}},
    // MS
    {"MS", 2018, 0, {}, 0, {}, {}},
    // MS 2019-2022: sub-part c every year, after b in 2022; "88" of d and
    // "18" to "48" of e replace rows of c.
    {"MS", 2019, 1, {kMSa, kMSc}, 0,
     {"SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM VINGRUPO"},
     {{Gravador::GravaFongrupo, 2, "1", "2"}, {Gravador::GravaFoncodigo, 56, "00", "94"}}},
    {"MS", 2020, 1, {kMSa, kMSc, kMSd, kMSg}, 0,
     {"SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM VINGRUPO"},
     {{Gravador::GravaFongrupo, 2, "1", "2"}, {Gravador::GravaFoncodigo, 62, "00", "68", 1},
      {Gravador::GravaVinculo, 23, "002", "339"}}},
    {"MS", 2021, 1, {kMSa, kMSc, kMSe, kMSh}, 0,
     {"SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM VINGRUPO"},
     {{Gravador::GravaFongrupo, 2, "1", "2"}, {Gravador::GravaFoncodigo, 62, "00", "53", 4},
      {Gravador::GravaVinculo, 65, "002", "000"}}},
    {"MS", 2022, 1, {kMSa, kMSb, kMSc, kMSh}, 0,
     {"SELECT * FROM FONGRUPO", "SELECT * FROM FONCODIGO", "SELECT * FROM VINGRUPO"},
     {{Gravador::GravaFongrupo, 2, "1", "2"}, {Gravador::GravaFoncodigo, 61, "59", "94"},
      {Gravador::GravaVinculo, 65, "002", "000"}}},
    {"MS", 2023, 1, {kMS605}, 0,
     {"select * from foninduso ", "select * from fongrupo ", "select * from foncodigo "},
     {{Gravador::GravaFoninduso, 2, "1", "2"}, {Gravador::GravaFongrupo, 86, "500", "899"},
      {Gravador::GravaFoncodigo, 17, "1001", "0000"}}},
    {"MS", 2024, 1, {kMS720}, 0,
     {"select * from foninduso ", "select * from fongrupo ", "select * from foncodigo "},
     {{Gravador::GravaFoninduso, 2, "1", "2"}, {Gravador::GravaFongrupo, 88, "500", "899"},
      {Gravador::GravaFoncodigo, 16, "1001", "0000"}}},
    // MG: the "060" row up to 2019 (no probe) before the block; up to 2022
    // the groups "00" to "40" after the stored ones take two digits.
    {"MG", 2017, 2, {kMG23, kMG088}, 5,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo"},
     {{Gravador::GravaFoninduso, 5, "0", "4"}, {Gravador::GravaFongrupo, 16, "00", "40"},
      {Gravador::GravaFoncodigo, 2, "01", "02"}, {Gravador::GravaVinculo, 38, "060", "093"}}},
    {"MG", 2019, 2, {kMG23, kMG088}, 5,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo"},
     {{Gravador::GravaFoninduso, 5, "0", "4"}, {Gravador::GravaFongrupo, 16, "00", "40"},
      {Gravador::GravaFoncodigo, 2, "01", "02"}, {Gravador::GravaVinculo, 38, "060", "093"}}},
    {"MG", 2020, 1, {kMG2020, kMG088}, 5,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo"},
     {{Gravador::GravaFoninduso, 5, "0", "4"}, {Gravador::GravaFongrupo, 16, "00", "40"},
      {Gravador::GravaFoncodigo, 2, "01", "02"}, {Gravador::GravaVinculo, 40, "000", "093"}}},
    {"MG", 2021, 1, {kMG2021, kMG088}, 5,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo"},
     {{Gravador::GravaFoninduso, 5, "0", "4"}, {Gravador::GravaFongrupo, 16, "00", "40"},
      {Gravador::GravaFoncodigo, 2, "01", "02"}, {Gravador::GravaVinculo, 47, "000", "093"}}},
    {"MG", 2022, 1, {kMG2022, kMG088}, 5,
     {"select * from foninduso", "select * from fongrupo", "select * from foncodigo"},
     {{Gravador::GravaFoninduso, 5, "0", "4"}, {Gravador::GravaFongrupo, 16, "00", "40"},
      {Gravador::GravaFoncodigo, 2, "01", "02"}, {Gravador::GravaVinculo, 75, "000", "093"}}},
    {"MG", 2023, 1, {kMG1001}, 0,
     {"select * from foninduso ", "select * from fongrupo ", "select * from FONCODIGO", "select * from FONRO "},
     {{Gravador::GravaFoninduso, 2, "1", "2"}, {Gravador::GravaFongrupo, 79, "500", "899"},
      {Gravador::GravaFoncodigo, 48, "001", "000"}, {Gravador::GravaFonro, 14, "0000", "7001"},
      {Gravador::GravaVinculo, 1, "999", "999"}}},
    {"MG", 2024, 1, {kMG1001}, 0,
     {"select * from foninduso ", "select * from fongrupo ", "select * from FONCODIGO", "select * from FONRO "},
     {{Gravador::GravaFoninduso, 2, "1", "2"}, {Gravador::GravaFongrupo, 80, "500", "899"},
      {Gravador::GravaFoncodigo, 48, "001", "000"}, {Gravador::GravaFonro, 14, "0000", "7001"},
      {Gravador::GravaVinculo, 1, "999", "999"}}},
    // PA: the source details; nothing in 2019 and 2021.
    {"PA", 2018, 1, {kPA2018}, 0, {"select * from FONRO"}, {{Gravador::GravaFonro, 86, "1001", "29902017"}}},
    {"PA", 2019, 0, {}, 0, {}, {}},
    {"PA", 2020, 1, {kPA2020}, 0, {"select * from FONRO"}, {{Gravador::GravaFonro, 151, "10010000", "99999999"}}},
    {"PA", 2021, 0, {}, 0, {}, {}},
    {"PA", 2022, 1, {kPA2022}, 0, {"select * from FONRO"}, {{Gravador::GravaFonro, 189, "15000000", "28990000"}}},
    {"PA", 2023, 1, {kPA2023}, 0, {"select * from FONRO"}, {{Gravador::GravaFonro, 216, "15000000", "28990000"}}},
    // Not included at all.
    {"SP", 2021, 0, {}, 0, {}, {}},
    {"SP", 2023, 0, {}, 0, {}, {}},
    {"PE", 2021, 0, {}, 0, {}, {}},
};
// clang-format on

QStringList textos(const std::vector<const char *> &v)
{
    // An empty vector gives an empty list, which equals the record of a run without probes or
    // steps. The literals must be read as UTF-8: read as Latin-1, the "Ê" in kMSc would become two
    // characters and the text would match no probe.
    QStringList r;
    for (const char *s : v)
        r << QString::fromUtf8(s);
    return r;
}

} // namespace

// Runs each case without setting a marker, so a block that asks for one finds it missing and
// writes its rows. The years without a block are tested by the same comparisons, with 0 and empty
// lists as the expected values.
TEST(CatalogoFontesc, EachExerciseBandRunsItsBlockWithItsProbesAndRows)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.ano));
        // A new context for each case, because the recorded lists grow with every call; a shared
        // one would carry the rows of RO 2022 into RO 2023.
        Gravada e(QString::fromLatin1(c.uf), c.ano);
        roda(e);
        EXPECT_EQ(e.blocos, c.blocos);
        EXPECT_EQ(e.sondas, textos(c.sondas));
        EXPECT_EQ(int(e.executados.size()), c.executados);
        EXPECT_EQ(e.passos, textos(c.passos));
        // Sum of the calls explained by the case's own entries. For MS 2019 it ends at 2 + 56 =
        // 58, and the comparison after the loop demands that the context recorded 58 calls in all.
        size_t total = 0;
        for (const Rows &r : c.linhas) {
            SCOPED_TRACE(nomeDoGravador(r.g));
            // Takes the calls of this one writer out of the full record in the order they were
            // made; the first-key and last-key checks below depend on that order.
            const auto chamadas = e.de(r.g);
            total += chamadas.size();
            // ASSERT, not EXPECT: with no calls, front() and back() below would read from an empty
            // container. A wrong count ends the whole test here, so the cases after it are not
            // checked in that run.
            ASSERT_EQ(int(chamadas.size()), r.n);
            EXPECT_EQ(chamadas.front().a, QString::fromUtf8(r.primeira));
            EXPECT_EQ(chamadas.back().a, QString::fromUtf8(r.ultima));
            // A key is written once per step, but where a later part of
            // the block writes it again.
            QStringList chaves;
            for (const auto &ch : chamadas)
                chaves << ch.a;
            // Each key is kept once, so the size left is the number of distinct keys. MS 2021
            // makes 62 calls with 4 repeated keys, which leaves 58; MS 2020 makes 62 with 1
            // repeated, which leaves 61.
            chaves.removeDuplicates();
            EXPECT_EQ(int(chaves.size()), r.n - r.repetidas);
        }
        // Catches rows that went to a writer the case does not name; the loop above looks only at
        // the writers it is given.
        EXPECT_EQ(e.chamadas.size(), total);
        // Only PA 2018 tells that it wrote its table.
        EXPECT_EQ(e.informacoes.size(), std::string(c.uf) == "PA" && c.ano == 2018 ? 1 : 0);
    }
}

// The counterpart of the first test: the same cases, but with the markers present. It covers whole
// marker chains, since the second and later markers of RS, MT and MG are in the list too. A
// section that asks for a text outside this list gets no marker, runs its block and fails here
// through the rows it writes.
TEST(CatalogoFontesc, AFoundMarkerWritesNothing)
{
    // Every probe of every band answers "present".
    const QStringList sondas =
        textos({kRO2024, kRO2023, kRO2022, kRS0502, kRS0605, kRS0720, kMA2023, kMA2024, kMT502,
                kMT501,  kMT720,  kMS605,  kMS720,  kMSa,    kMSd,    kMSe,    kMSg,    kMG2020,
                kMG2021, kMG2022, kMG23,   kMG1001, kMG605,  kMG502,  kMG030,  kMG051,  kPA2018,
                kPA2020, kPA2022, kPA2023, kMA2022, kMSb,    kMSc,    kMSh});
    for (const Caso &c : kCasos) {
        // Cases without probes have no marker to find. Besides the years that do nothing this
        // skips GO 2021, which writes its rows without asking and would fail the check below.
        if (c.sondas.empty())
            continue;
        SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.ano));
        Gravada e(QString::fromLatin1(c.uf), c.ano);
        e.marcaTudo(sondas);
        roda(e);
        // But MG's "060" up to 2019, written on every call.
        for (const auto &ch : e.chamadas)
            EXPECT_TRUE(std::string(c.uf) == "MG" && ch.a == "060") << ch.a.toStdString();
        // The clean-up deletes of MG and RO belong to the guarded block as well, so a found marker
        // must hold them back together with the rows.
        EXPECT_TRUE(e.executados.isEmpty());
    }
}

// A block with several markers is skipped only when the whole chain is found; the first one
// missing ends the questions and starts the block. Each case marks the first text as present and
// leaves the second unset.
TEST(CatalogoFontesc, AMarkerChainRunsTheBlockWhileOneMarkerIsMissing)
{
    struct Cadeia
    {
        const char *uf;
        int ano;
        const char *presente; // the first marker found, the second missing
        const char *segunda;
    };
    const Cadeia cadeias[] = {
        {"RS", 2023, kRS0502, kRS0605},
        {"RS", 2024, kRS0720, kRS0605},
        {"MT", 2023, kMT502, kMT501},
        {"MG", 2023, kMG1001, kMG605},
    };
    for (const Cadeia &c : cadeias) {
        SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.ano));
        Gravada e(QString::fromLatin1(c.uf), c.ano);
        // Only the first marker is answered; the second keeps the context's default, as do all
        // probes in the first test.
        e.marcaTudo({QString::fromUtf8(c.presente)});
        roda(e);
        // Exactly two probes: the second proves that a found marker leads to the next question,
        // and the absence of a third that a missing one stops the chain. Then at least one row
        // must have been written.
        EXPECT_EQ(e.sondas, textos({c.presente, c.segunda}));
        EXPECT_FALSE(e.chamadas.empty());
    }
}

// Compares the complete message prefix that each section passes to secaoComTratamento. No failure
// is needed, because Gravada stores the text when the section is entered.
TEST(CatalogoFontesc, FailureTextsOfTheSectionsWithAHandlerOfTheirOwn)
{
    struct Texto
    {
        const char *uf;
        int ano;
        const char *texto;
    };
    // The endings differ by state and are part of the comparison: MG, RO, PA and MA end in two
    // carriage returns and "ERRO:", while MT and MS end in one carriage return and "Erro: " with a
    // trailing blank.
    const Texto casos[] = {
        {"MG", 2022,
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO "
         "de acordo com o SICOM! \r\rERRO:"},
        {"RO", 2022,
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO "
         "de acordo com o SIGAP! \r\rERRO:"},
        {"PA", 2022,
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o ECONTAS "
         "! \r\rERRO:"},
        {"MA", 2023,
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela "
         "do TCE-MA em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!\r\rERRO:"},
        {"MT", 2023,
         "Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE RECURSOS "
         "conforme a tabela do APLIC.\rErro: "},
        {"MS", 2023,
         "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo "
         "com a tabela disponibilizada pelo SICOM.\rErro: "},
    };
    for (const Texto &c : casos) {
        SCOPED_TRACE(c.uf);
        Gravada e(QString::fromLatin1(c.uf), c.ano);
        roda(e);
        // Compared with a list of one element, so the section must pass through its handler
        // exactly once in that year.
        EXPECT_EQ(e.textosFalha, QStringList{QString::fromUtf8(c.texto)});
    }
    // RS and GO let a failure reach the run's general handler.
    for (const char *uf : {"RS", "GO"}) {
        Gravada e(QString::fromLatin1(uf), 2023);
        roda(e);
        EXPECT_TRUE(e.textosFalha.isEmpty()) << uf;
    }
}

TEST(CatalogoFontesc, CleanUpStatementsRunInTheirOrder)
{
    // Deletes the rows of FONINDUSO that none of the eight listed tables refers to. The long runs
    // of blanks are part of the text, because the test compares whole strings. The FONGRUPO
    // statement is made from this one by replacing the table and column name throughout.
    const QString fonindusoMG =
        "DELETE FROM FONINDUSO where FONINDUSO NOT IN (SELECT FONINDUSO FROM PPA_ACOES)            "
        "AND FONINDUSO NOT IN (SELECT FONINDUSO FROM DESCON) AND FONINDUSO NOT IN (SELECT "
        "FONINDUSO FROM DESCON_DETALHE)            AND FONINDUSO NOT IN (SELECT FONINDUSO FROM "
        "DESDIS) AND FONINDUSO NOT IN (SELECT FONINDUSO FROM DESORC)            AND FONINDUSO NOT "
        "IN (SELECT FONINDUSO FROM EXTRA) AND FONINDUSO NOT IN (SELECT FONINDUSO FROM RECDIS)    "
        "        AND FONINDUSO NOT IN (SELECT FONINDUSO FROM RECORC)";
    const QString foncodigoMG =
        "DELETE FROM FONCODIGO where FONCODIGO NOT IN (SELECT FONCODIGO FROM PPA_ACOES)            "
        "AND FONCODIGO NOT IN (SELECT FONCODIGO FROM DESCON) AND FONCODIGO NOT IN (SELECT "
        "FONCODIGO FROM DESCON_DETALHE)            AND FONCODIGO NOT IN (SELECT FONCODIGO FROM "
        "DESDIS) AND FONCODIGO NOT IN (SELECT FONCODIGO FROM DESORC)            AND FONCODIGO NOT "
        "IN (SELECT FONCODIGO FROM EXTRA) AND FONCODIGO NOT IN (SELECT FONCODIGO FROM RECDIS)    "
        "        AND FONCODIGO NOT IN (SELECT FONCODIGO FROM RECORC)";
    // VINGRUPO||VINCODIGO joins group and code into one value, so a code counts as used only
    // together with its own group. A pair survives if any of EXTRA, DESCON, RECORC or DESORC holds
    // it.
    const QString longa =
        "DELETE FROM VINCODIGO WHERE VINGRUPO||VINCODIGO NOT IN (SELECT VINGRUPO||VINCODIGO FROM "
        "EXTRA) AND VINGRUPO||VINCODIGO NOT IN (SELECT VINGRUPO||VINCODIGO FROM DESCON) AND "
        "VINGRUPO||VINCODIGO NOT IN (SELECT VINGRUPO||VINCODIGO FROM RECORC) AND "
        "VINGRUPO||VINCODIGO NOT IN (SELECT VINGRUPO||VINCODIGO FROM DESORC) ";
    // Looks for use in EXTRA alone, but touches only rows with PADRAO='S', whereas the long form
    // has no such limit.
    const QString curta = "DELETE FROM VINCODIGO WHERE VINGRUPO||VINCODIGO NOT IN (SELECT "
                          "VINGRUPO||VINCODIGO FROM EXTRA) AND PADRAO='S' ";
    // Has to come after the delete on VINCODIGO: it removes groups that have no code left, and
    // that delete is what leaves groups without codes.
    const QString grupos =
        "DELETE FROM VINGRUPO WHERE VINGRUPO NOT IN (SELECT VINGRUPO FROM VINCODIGO)";

    // MG: the long form where group "088" has codes, else the short form.
    for (int codigos088 : {0, 3}) {
        Gravada e(QStringLiteral("MG"), 2021);
        // Only the count for group "088" is set. The marker kMG2021 stays missing, so the block
        // runs with 0 as well as with 3, and the two runs differ in the fourth statement alone.
        e.contagens[QString::fromUtf8(kMG088)] = codigos088;
        roda(e);
        EXPECT_EQ(e.executados,
                  (QStringList{fonindusoMG, QString(fonindusoMG).replace("FONINDUSO", "FONGRUPO"),
                               foncodigoMG, codigos088 ? longa : curta, grupos}));
    }

    // RO 2022: the same texts with WHERE in capitals, then FONRO.
    {
        Gravada e(QStringLiteral("RO"), 2022);
        roda(e);
        // QString::replace changes the string it is called on, so the const base text is copied
        // first. The copy is not const because its " where " is replaced in turn inside the
        // expected list.
        QString fongrupo = QString(fonindusoMG).replace("FONINDUSO", "FONGRUPO");
        EXPECT_EQ(e.executados,
                  (QStringList{QString(fonindusoMG).replace(" where ", " WHERE "),
                               fongrupo.replace(" where ", " WHERE "),
                               QString(foncodigoMG).replace(" where ", " WHERE "),
                               "DELETE FROM FONRO WHERE FONRO NOT IN (SELECT FONRO FROM "
                               "DESCON_DETALHE)            AND FONRO NOT IN (SELECT FONRO FROM "
                               "RECORC)            AND FONRO NOT IN (SELECT FONRO FROM DESORC)  "
                               "          AND FONRO NOT IN (SELECT FONRO FROM CADCONV_DETALHE)"}));
    }

    // RO from 2023: nine referencing tables, FONRO over six.
    for (int ano : {2023, 2024}) {
        Gravada e(QStringLiteral("RO"), ano);
        roda(e);
        // ASSERT so that the indexes 0 to 3 below exist. Compared with 2022, CADCONV_DETALHE joins
        // the eight tables of the first three deletes, and RECDIS and DESDIS join the four of the
        // FONRO delete.
        ASSERT_EQ(e.executados.size(), 4);
        // Every statement of this form begins with a blank, but only the first and the last also
        // end in one; the FONGRUPO and FONCODIGO texts stop at the closing bracket.
        EXPECT_EQ(e.executados[0],
                  " DELETE FROM FONINDUSO WHERE  FONINDUSO NOT IN (SELECT FONINDUSO FROM "
                  "PPA_ACOES)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM DESCON)  AND FONINDUSO "
                  "NOT IN (SELECT FONINDUSO FROM DESCON_DETALHE)  AND FONINDUSO NOT IN (SELECT "
                  "FONINDUSO FROM CADCONV_DETALHE)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM "
                  "DESDIS)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM DESORC)  AND FONINDUSO "
                  "NOT IN (SELECT FONINDUSO FROM EXTRA)  AND FONINDUSO NOT IN (SELECT FONINDUSO "
                  "FROM RECDIS)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM RECORC) ");
        EXPECT_EQ(e.executados[1],
                  " DELETE FROM FONGRUPO WHERE  FONGRUPO NOT IN (SELECT FONGRUPO FROM PPA_ACOES)  "
                  "AND FONGRUPO NOT IN (SELECT FONGRUPO FROM DESCON)  AND FONGRUPO NOT IN (SELECT "
                  "FONGRUPO FROM DESCON_DETALHE)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM "
                  "CADCONV_DETALHE)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM DESDIS)  AND "
                  "FONGRUPO NOT IN (SELECT FONGRUPO FROM DESORC)  AND FONGRUPO NOT IN (SELECT "
                  "FONGRUPO FROM EXTRA)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM RECDIS)  AND "
                  "FONGRUPO NOT IN (SELECT FONGRUPO FROM RECORC)");
        EXPECT_EQ(e.executados[2],
                  " DELETE FROM FONCODIGO WHERE  FONCODIGO NOT IN (SELECT FONCODIGO FROM "
                  "PPA_ACOES)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM DESCON)  AND FONCODIGO "
                  "NOT IN (SELECT FONCODIGO FROM DESCON_DETALHE)  AND FONCODIGO NOT IN (SELECT "
                  "FONCODIGO FROM CADCONV_DETALHE)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM "
                  "DESDIS)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM DESORC)  AND FONCODIGO "
                  "NOT IN (SELECT FONCODIGO FROM EXTRA)  AND FONCODIGO NOT IN (SELECT FONCODIGO "
                  "FROM RECDIS)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM RECORC)");
        EXPECT_EQ(e.executados[3],
                  " DELETE FROM FONRO WHERE  FONRO NOT IN (SELECT FONRO FROM DESCON_DETALHE)  AND "
                  "FONRO NOT IN (SELECT FONRO FROM CADCONV_DETALHE)  AND FONRO NOT IN (SELECT "
                  "FONRO FROM RECDIS)  AND FONRO NOT IN (SELECT FONRO FROM DESDIS)  AND FONRO NOT "
                  "IN (SELECT FONRO FROM RECORC)  AND FONRO NOT IN (SELECT FONRO FROM DESORC) ");
    }
}

// Checks contents that the counts and end keys of kCasos cannot show: flags, names, types and
// selected keys. Each block builds its own context, so the blocks do not depend on each other's
// order.
TEST(CatalogoFontesc, LinkedFlagsAndFixedRows)
{
    // RO: VINCULADO "N" for every code in 2022; from 2023 only for the
    // codes not linked to a purpose.
    struct Vinculo
    {
        int ano;
        QStringList livres;
    };
    // The 2024 list differs from that of 2023 by "704" alone.
    const Vinculo vinculos[] = {
        {2023, {"500", "501", "502"}},
        {2024, {"500", "501", "502", "704"}},
    };
    {
        Gravada e(QStringLiteral("RO"), 2022);
        roda(e);
        for (const auto &c : e.de(Gravador::GravaFoncodigo)) {
            EXPECT_EQ(c.b, "P");
            EXPECT_EQ(c.d, "N") << c.a.toStdString();
        }
    }
    for (const Vinculo &v : vinculos) {
        Gravada e(QStringLiteral("RO"), v.ano);
        roda(e);
        QStringList livres;
        // Codes marked "N" are collected in the order written, and every other code must carry
        // "S", so a blank or unknown flag fails at once. The comparison after the loop is of
        // lists, so the order of the free codes counts as well.
        for (const auto &c : e.de(Gravador::GravaFoncodigo))
            if (c.d == "N")
                livres << c.a;
            else
                EXPECT_EQ(c.d, "S");
        EXPECT_EQ(livres, v.livres);
    }

    // The STN groups carry the national name of their source without the
    // suffix of the current exercise.
    for (int ano : {2022, 2023, 2024}) {
        Gravada e(QStringLiteral("RO"), ano);
        roda(e);
        for (const auto &c : e.de(Gravador::GravaFoncodigo)) {
            EXPECT_FALSE(c.c.isEmpty()) << c.a.toStdString();
            EXPECT_FALSE(c.c.contains("Exerc.")) << c.c.toStdString();
            // Fails if cutting off a suffix leaves a blank at the end of the name, which the
            // search for "Exerc." above would not notice.
            EXPECT_EQ(c.c, c.c.trimmed());
        }
        EXPECT_EQ(e.de(Gravador::GravaFoncodigo).front().c, "Recursos não Vinculados de Impostos");
    }

    // RO details: "0000", then the national complements in order.
    {
        Gravada e(QStringLiteral("RO"), 2022);
        roda(e);
        QStringList detalhes;
        for (const auto &c : e.de(Gravador::GravaFonro))
            detalhes << c.a;
        // The pieces of the literal are joined before the split, so each needs its trailing blank:
        // without it "1132" and "1141" would become one entry. The result has 26 entries, the
        // number kCasos expects for RO 2022.
        EXPECT_EQ(detalhes, QString("0000 1001 1002 1070 1111 1121 1122 1123 1124 1125 1131 1132 "
                                    "1141 1151 2111 2121 2122 2123 2124 2125 2131 2132 2141 2151 "
                                    "3110 3120")
                                .split(' '));
        EXPECT_EQ(e.de(Gravador::GravaFonro).front().b, "Sem Detalhamento");
        EXPECT_EQ(e.de(Gravador::GravaFonro)[1].b,
                  "Identificação das despesas com manutenção e desenvolvimento do ensino");
    }

    // RS: the rows the state's table names, groups with a blank FONTIPO.
    {
        Gravada e(QStringLiteral("RS"), 2023);
        roda(e);
        const auto codigos = e.de(Gravador::GravaFoncodigo);
        EXPECT_EQ(codigos.front().c, "Recursos não Vinculados de Impostos");
        EXPECT_EQ(codigos.back().c, "Outros Recursos Vinculados");
        for (const auto &c : codigos) {
            EXPECT_EQ(c.b, "P");
            EXPECT_EQ(c.d, "N");
        }
        // Key "0000" has a different text in each state: "Não se aplica" here, "Sem Detalhamento"
        // in RO. The second detail reads the same in both.
        EXPECT_EQ(e.de(Gravador::GravaFonro).front().b, "Não se aplica");
        EXPECT_EQ(e.de(Gravador::GravaFonro)[1].b,
                  "Identificação das despesas com manutenção e desenvolvimento do ensino");
        const auto grupos = e.de(Gravador::GravaFongrupo);
        EXPECT_EQ(grupos.front().c, "Recursos do Exercício Corrente");
        EXPECT_EQ(grupos.back().c, "Recursos Condicionados");
        for (const auto &g : grupos)
            EXPECT_TRUE(g.b.isEmpty());
    }

    // MS from 2023: "7350" in 2023 only, "0000" last; every code linked.
    for (int ano : {2023, 2024}) {
        Gravada e(QStringLiteral("MS"), ano);
        roda(e);
        QStringList codigos;
        for (const auto &c : e.de(Gravador::GravaFoncodigo)) {
            codigos << c.a;
            EXPECT_EQ(c.b, "P");
            EXPECT_EQ(c.d, "S");
        }
        // One comparison for both directions: the code must be there in 2023 and must be gone in
        // 2024. This accounts for the 17 and 16 codes in kCasos.
        EXPECT_EQ(codigos.contains("7350"), ano == 2023);
        EXPECT_EQ(e.de(Gravador::GravaFoncodigo).back().c, "Sem código de acompanhamento");
    }

    // MS 2021: the marker's own text, and "18" and "19" linked (sub-part e
    // after the 56 codes of c).
    {
        Gravada e(QStringLiteral("MS"), 2021);
        roda(e);
        const auto codigos = e.de(Gravador::GravaFoncodigo);
        // Sub-part c fills the positions 0 to 55 with its 56 codes, so position 56 is the first
        // row of e, which adds 6 to reach 62. A code added to or taken from c moves these indexes.
        EXPECT_EQ(codigos[56].c, "Transferências do FUNDEB - Impostos 70%");
        EXPECT_EQ(codigos[56].d, "S");
        EXPECT_EQ(codigos[57].d, "S");
        EXPECT_EQ(codigos[58].d, "");
    }

    // MA from 2023: FONTIPO blank.
    {
        Gravada e(QStringLiteral("MA"), 2023);
        roda(e);
        for (const auto &g : e.de(Gravador::GravaFongrupo))
            EXPECT_TRUE(g.b.isEmpty());
        EXPECT_EQ(e.de(Gravador::GravaFoninduso).front().b, "Recursos do Exercício Corrente");
    }

    // GO 2021 groups and their types; MG's "060" and its two codes.
    {
        Gravada e(QStringLiteral("GO"), 2021);
        roda(e);
        const auto g = e.de(Gravador::GravaFongrupo);
        // The type is not the key: the groups have the keys "1" and "2" but the types "1" and
        // "91".
        EXPECT_EQ(g[0].b, "1");
        EXPECT_EQ(g[0].c, "Recursos do Tesouro - Exercício Corrente");
        EXPECT_EQ(g[1].b, "91");
    }
    {
        Gravada e(QStringLiteral("MG"), 2019);
        roda(e);
        const auto v = e.de(Gravador::GravaVinculo);
        // Position 0 is the "060" row, because its own block runs before the one that writes the
        // other 37 groups. The values after the name must be empty.
        EXPECT_EQ(v[0].b.toStdString(), "TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD.");
        EXPECT_TRUE(v[0].c.isEmpty() && v[0].d.isEmpty() && v[0].e.isEmpty());
    }
    {
        Gravada e(QStringLiteral("MG"), 2020);
        roda(e);
        const auto c = e.de(Gravador::GravaFoncodigo);
        EXPECT_EQ(c[0].c, "RECURSOS DO EXERCÍCIO");
        EXPECT_EQ(c[1].c, "RECURSOS DO EXERCÍCIO ANTERIOR");
        // Groups: up to 2019's without 048 to 052, with 005 to 008 and
        // 059 to 062.
        QStringList grupos;
        for (const auto &v : e.de(Gravador::GravaVinculo))
            grupos << v.a;
        EXPECT_TRUE(grupos.contains("005") && grupos.contains("059") && grupos.contains("047"));
        // "030" must be absent in 2020 because it is the marker of 2021: if this block wrote it,
        // the 2021 block would take its rows as already present and write nothing.
        EXPECT_FALSE(grupos.contains("048") || grupos.contains("052") || grupos.contains("030"));
    }
}
