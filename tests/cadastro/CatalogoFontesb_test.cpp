// The state sections CE, RN, RR, PB, PI, TO, SE, BA and AL over the recording
// writer context: which block runs for an exercise, its probes and steps, and
// per step the writer, the number of rows, the first and last key and the
// marker row. Counts and keys come from the courts' tables as the catalogue
// describes them, not from what the sections write.

#include "CatalogoFontes.h"
#include "ExecucaoGravada.h"
#include "ListasTribunal.h"

#include <gtest/gtest.h>

#include <QSet>

#include <set>

using catalogo::Gravador;

namespace {

// Expected result of one Trecho. confere pairs the two by index, so a Passo must stand at the
// position where its rows are written. The keys are in the form chave gives, so a Vincodigo row is
// named as group and code, such as "410/131". Only the row count, both end keys and the marker are
// compared here; changes between the ends are left to the tests that compare whole lists.
struct Passo
{
    Gravador gravador;
    int linhas;
    const char *primeira;
    const char *ultima;
    const char *marcador = nullptr; // a key the step's probe looks for, among its rows
    // Being last in the aggregate, this can be set only after a value for marcador, hence the
    // "nullptr, true" of steps that hang on the block's probe but have no marker.
    // MarcadorPresenteNaoEscreveDeNovo drops the steps where this is true and expects the others
    // to be written again.
    bool sondado = false;           // written only when its probe (or the block's) finds nothing
};

// One section run for one state and exercise, with what the context must have recorded when no
// probe finds anything. The same entry serves the run in which the markers are already stored, so
// a new exercise added to casos() is tested both ways.
struct Caso
{
    const char *uf;
    catalogo::Secao secao;
    int ano;
    // Number of blocks that must run, 1 for all entries but BA's from 2023, where the block for
    // "55" and the one for the exercise's tables both run and give 2.
    int blocos;
    // Exact query texts in the order they are asked, blanks and letter case included. They double
    // as keys of ExecucaoGravada::existe when a test wants the probes to find something, so a text
    // that differs by one blank would leave that probe unanswered.
    QStringList sondas;
    // Statement texts of the steps, in order. This list can be shorter than escritos: RR 2023 has
    // four statements but five expected writers, GravaVinculo coming last without a statement of
    // its own. The two lists are therefore compared separately and not by a common index.
    QStringList passos;
    std::vector<Passo> escritos;
};

// Key of a call: the group and code of a Vincodigo row, else the first argument.
QString chave(const ChamadaGravada &c)
{
    // A Vincodigo code is unique only together with its group, as "116/040" and "420/611" show, so
    // both parts go into the key. The other writers are identified by their first argument.
    return c.gravador == Gravador::GravaVincodigo ? c.a + '/' + c.b : c.a;
}

// Consecutive calls of one writer in one step.
struct Trecho
{
    Gravador gravador;
    std::vector<ChamadaGravada> chamadas;
};

// Folds the flat record of calls into runs, keeping the order. A new run starts when the writer or
// the step number changes: two writers within one step are split, and so are two consecutive steps
// of the same writer, which would otherwise look like one long step.
std::vector<Trecho> trechos(const ExecucaoGravada &e)
{
    std::vector<Trecho> r;
    for (const ChamadaGravada &c : e.chamadas) {
        // The test for an empty result must come first, since back() on an empty vector is
        // undefined. The inner back() needs no such test, because a Trecho gets its first call
        // right after it is pushed.
        if (r.empty() || r.back().gravador != c.gravador ||
            r.back().chamadas.back().passo != c.passo)
            r.push_back({c.gravador, {}});
        // Runs for a newly opened Trecho as well as for a continued one, so no Trecho is ever left
        // empty and confere can take front() and back() of its calls.
        r.back().chamadas.push_back(c);
    }
    return r;
}

// Compares the recorded runs with esperados, which is passed apart from the case because the
// marker test expects just the unprobed part of c.escritos. An ASSERT in here leaves this function
// and not the calling test, so the loop over the cases goes on after a failed case.
void confere(const Caso &c, const ExecucaoGravada &e, const std::vector<Passo> &esperados)
{
    const std::vector<Trecho> t = trechos(e);
    // Must stop on a mismatch: the loop below indexes esperados by the position of the recorded
    // run and would read past its end if a section wrote more runs than expected.
    ASSERT_EQ(t.size(), esperados.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(std::string("passo ") + std::to_string(i + 1));
        const Passo &p = esperados[i];
        // Turning one side into std::string makes this a comparison of text, and a failure then
        // prints the two writers' names instead of enum numbers.
        EXPECT_EQ(nomeDoGravador(t[i].gravador), std::string(nomeDoGravador(p.gravador)));
        // With a wrong count the end keys and the marker would mostly repeat the same failure, so
        // the comparison stops at this run.
        ASSERT_EQ(int(t[i].chamadas.size()), p.linhas);
        EXPECT_EQ(chave(t[i].chamadas.front()), p.primeira);
        EXPECT_EQ(chave(t[i].chamadas.back()), p.ultima);
        // Looks through all rows of the run, since a marker may stand anywhere: CE 2019 has "990"
        // as the last key, while CE 2021 has "971" inside a run from "001" to "990". A null marker
        // skips the search.
        if (p.marcador) {
            bool achou = false;
            for (const auto &ch : t[i].chamadas)
                achou = achou || chave(ch) == p.marcador;
            EXPECT_TRUE(achou) << "marcador " << p.marcador;
        }
    }
    (void)c;
}

// Shared table of the tests that go through all exercises. It is built at the first call and
// handed out by reference, so tests must treat it as read-only; its strings and section pointers
// stay valid for the whole run.
const std::vector<Caso> &casos()
{
    using G = Gravador;
    // Exercises without a list of their own are included to pin which band takes them: CE 2010
    // must give the 132 rows of CE 2021, and SE 2026 the 333 rows of SE 2023. A marker need not be
    // the probed key: RR 2026 probes '605' but names "721", one of the two groups that make its 88
    // rows differ from the 86 of 2023. RN 2022 has no probes, so its steps are not marked as
    // probed and are expected on every run.
    static const std::vector<Caso> r = {
        // CE
        {"CE",
         catalogo::secaoCE,
         2019,
         1,
         {"SELECT * FROM VINGRUPO WHERE VINGRUPO = '990' ",
          "SELECT * FROM VINCODIGO WHERE VINGRUPO = '420' AND VINCODIGO = '231' ",
          "SELECT * FROM FONRO WHERE FONRO = 1990000003 "},
         {"SELECT * FROM FONINDUSO ", "", ""},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaVinculo, 47, "001", "990", "990", true},
          {G::GravaVincodigo, 4, "410/131", "420/231", "420/231", true},
          {G::GravaFonro, 62, "1001000000", "1990000003", "1990000003", true}}},
        {"CE",
         catalogo::secaoCE,
         2021,
         1,
         {"SELECT * FROM VINGRUPO WHERE VINGRUPO = '971'",
          "SELECT * FROM FONRO WHERE FONRO = 1971000000 "},
         {"SELECT * FROM FONINDUSO ", ""},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaVinculo, 49, "001", "990", "971", true},
          {G::GravaFonro, 132, "1001000000", "2990000003", "1971000000", true}}},
        {"CE",
         catalogo::secaoCE,
         2010,
         1,
         {"SELECT * FROM VINGRUPO WHERE VINGRUPO = '971'",
          "SELECT * FROM FONRO WHERE FONRO = 1971000000 "},
         {"SELECT * FROM FONINDUSO ", ""},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaVinculo, 49, "001", "990", "971", true},
          {G::GravaFonro, 132, "1001000000", "2990000003", "1971000000", true}}},
        {"CE",
         catalogo::secaoCE,
         2022,
         1,
         {"SELECT * FROM FONRO WHERE FONRO = 1500000000 ",
          "select * from fongrupo where fongrupo = '500' "},
         {"", "select * from fongrupo "},
         {{G::GravaFonro, 180, "1500000000", "2899000002", "1500000000", true},
          {G::GravaFongrupo, 71, "500", "899", "500", true}}},
        {"CE",
         catalogo::secaoCE,
         2025,
         1,
         {"SELECT * FROM FONRO WHERE FONRO = 1502000000 ",
          "select * from fongrupo where fongrupo = '803' "},
         {"", "select * from fongrupo "},
         {{G::GravaFonro, 202, "1500000000", "2899000002", "1502000000", true},
          {G::GravaFongrupo, 85, "500", "899", "803", true}}},
        // RN
        {"RN",
         catalogo::secaoRN,
         2019,
         1,
         {"SELECT * FROM VINGRUPO WHERE VINGRUPO = '116' ",
          "SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' "},
         {"SELECT * FROM FONINDUSO ", ""},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaVinculo, 76, "001", "990", "116", true},
          {G::GravaVincodigo, 23, "116/060", "420/611", "116/040", true}}},
        {"RN",
         catalogo::secaoRN,
         2020,
         1,
         {"SELECT * FROM VINGRUPO WHERE VINGRUPO = '560' ",
          "SELECT * FROM VINCODIGO WHERE VINGRUPO = '214' AND VINCODIGO = '210' "},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM VINCODIGO "},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaVinculo, 75, "001", "990", "560", true},
          {G::GravaVincodigo, 10, "116/000", "962/000", "214/210", true}}},
        {"RN",
         catalogo::secaoRN,
         2021,
         1,
         {},
         {"select * from foninduso ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaFongrupo, 57, "001", "990"},
          {G::GravaFoncodigo, 4, "0000", "2100"}}},
        {"RN",
         catalogo::secaoRN,
         2022,
         1,
         {},
         {"select * from foninduso ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFoninduso, 3, "1", "9"},
          {G::GravaFongrupo, 79, "500", "899"},
          {G::GravaFoncodigo, 20, "0000", "3120"}}},
        {"RN",
         catalogo::secaoRN,
         2023,
         1,
         {"select fongrupo from fongrupo where fongrupo = '605' "},
         {"select * from foninduso ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFoninduso, 3, "1", "9", nullptr, true},
          {G::GravaFongrupo, 84, "500", "899", "605", true},
          {G::GravaFoncodigo, 21, "0000", "3120", nullptr, true}}},
        {"RN",
         catalogo::secaoRN,
         2024,
         1,
         {"select fongrupo from fongrupo where fongrupo = '721' "},
         {"select * from foninduso ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFoninduso, 3, "1", "9", nullptr, true},
          {G::GravaFongrupo, 88, "500", "899", "721", true},
          {G::GravaFoncodigo, 21, "0000", "3120", nullptr, true}}},
        // RR
        {"RR",
         catalogo::secaoRR,
         2023,
         1,
         {"select fongrupo from fongrupo where fongrupo = '605' "},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO ",
          "SELECT * FROM FONRO "},
         {{G::GravaFoninduso, 3, "1", "9", nullptr, true},
          {G::GravaFongrupo, 86, "500", "899", "605", true},
          {G::GravaFoncodigo, 28, "0000", "3220", nullptr, true},
          {G::GravaFonro, 1, "0000", "0000", nullptr, true},
          {G::GravaVinculo, 42, "100", "560", nullptr, true}}},
        {"RR",
         catalogo::secaoRR,
         2026,
         1,
         {"select fongrupo from fongrupo where fongrupo = '605' "},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO ",
          "SELECT * FROM FONRO "},
         {{G::GravaFoninduso, 3, "1", "9", nullptr, true},
          {G::GravaFongrupo, 88, "500", "899", "721", true},
          {G::GravaFoncodigo, 28, "0000", "3220", nullptr, true},
          {G::GravaFonro, 1, "0000", "0000", nullptr, true},
          {G::GravaVinculo, 42, "100", "560", nullptr, true}}},
        {"RR",
         catalogo::secaoRR,
         2022,
         1,
         {"SELECT FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '715' "},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO ",
          "SELECT * FROM FONRO "},
         {{G::GravaFoninduso, 3, "1", "9", nullptr, true},
          {G::GravaFongrupo, 78, "500", "899", "715", true},
          {G::GravaFoncodigo, 27, "0000", "3120", nullptr, true},
          {G::GravaFonro, 1, "0000", "0000", nullptr, true},
          {G::GravaVinculo, 42, "100", "560", nullptr, true}}},
        {"RR",
         catalogo::secaoRR,
         2021,
         1,
         {},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONRO ", "SELECT * FROM FONGRUPO "},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaFonro, 6, "0000", "2016"},
          {G::GravaFongrupo, 54, "001", "990"}}},
        {"RR",
         catalogo::secaoRR,
         2020,
         1,
         {},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONRO ", "SELECT * FROM FONGRUPO "},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaFonro, 6, "0000", "2015"},
          {G::GravaFongrupo, 52, "001", "990"}}},
        {"RR",
         catalogo::secaoRR,
         2019,
         1,
         {},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONRO ", "SELECT * FROM FONGRUPO "},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaFonro, 6, "0000", "2014"},
          {G::GravaFongrupo, 52, "001", "990"}}},
        {"RR",
         catalogo::secaoRR,
         2018,
         1,
         {},
         {"SELECT * FROM FONGRUPO "},
         {{G::GravaFongrupo, 43, "001", "990"}}},
        // PB
        {"PB",
         catalogo::secaoPB,
         2018,
         1,
         {},
         {"SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFongrupo, 2, "1", "2"}, {G::GravaFoncodigo, 37, "001", "990"}}},
        {"PB",
         catalogo::secaoPB,
         2019,
         1,
         {},
         {"SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFongrupo, 2, "1", "2"}, {G::GravaFoncodigo, 37, "001", "990"}}},
        {"PB",
         catalogo::secaoPB,
         2020,
         1,
         {},
         {"SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFongrupo, 2, "1", "2"}, {G::GravaFoncodigo, 58, "001", "993"}}},
        {"PB",
         catalogo::secaoPB,
         2021,
         1,
         {},
         {"SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO "},
         {{G::GravaFongrupo, 2, "1", "2"}, {G::GravaFoncodigo, 58, "001", "993"}}},
        {"PB",
         catalogo::secaoPB,
         2022,
         1,
         {},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO ",
          "SELECT * FROM FONRO "},
         {{G::GravaFoninduso, 3, "1", "9"},
          {G::GravaFongrupo, 83, "500", "899"},
          {G::GravaFoncodigo, 27, "0000", "3120"},
          {G::GravaFonro, 1, "0000", "0000"},
          {G::GravaVinculo, 42, "100", "560"}}},
        {"PB",
         catalogo::secaoPB,
         2023,
         1,
         {"SELECT first 1 FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '605' "},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO ",
          "SELECT * FROM FONRO "},
         {{G::GravaFoninduso, 3, "1", "9", nullptr, true},
          {G::GravaFongrupo, 86, "500", "899", "605", true},
          {G::GravaFoncodigo, 28, "0000", "3220", nullptr, true},
          {G::GravaFonro, 1, "0000", "0000", nullptr, true},
          {G::GravaVinculo, 42, "100", "560", nullptr, true}}},
        {"PB",
         catalogo::secaoPB,
         2024,
         1,
         {"SELECT first 1 FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '721' "},
         {"SELECT * FROM FONINDUSO ", "SELECT * FROM FONGRUPO ", "SELECT * FROM FONCODIGO ",
          "SELECT * FROM FONRO "},
         {{G::GravaFoninduso, 3, "1", "9", nullptr, true},
          {G::GravaFongrupo, 88, "500", "899", "721", true},
          {G::GravaFoncodigo, 28, "0000", "3220", nullptr, true},
          {G::GravaFonro, 1, "0000", "0000", nullptr, true},
          {G::GravaVinculo, 42, "100", "560", nullptr, true}}},
        // PI: 2014 rewrites the stored group codes, which needs a database
        // (CatalogoFontesPI_test); 2019 to 2021 write a part of their tables.
        {"PI",
         catalogo::secaoPI,
         2019,
         1,
         {},
         {"select * from foninduso", "select * from fongrupo"},
         {{G::GravaFoninduso, 2, "1", "2"},
          {G::GravaFongrupo, 44, "001", "990"},
          {G::GravaVinculo, 28, "100", "560"}}},
        {"PI",
         catalogo::secaoPI,
         2020,
         1,
         {"select * from foninduso where foninduso = 2",
          "select * from fongrupo where fongrupo = '550' ",
          "select * from vingrupo where vingrupo = '170' "},
         {"", ""},
         {{G::GravaFoninduso, 2, "1", "2", "2", true},
          {G::GravaFongrupo, 51, "001", "990", "550", true},
          {G::GravaVinculo, 28, "100", "560", "170", true}}},
        // The second VAAT group is looked for once the first is there.
        {"PI",
         catalogo::secaoPI,
         2021,
         1,
         {"select * from foninduso where foninduso = 2",
          "select * from fongrupo where fongrupo = '118' and FONGRUPODESC LIKE '%VAAT%' ",
          "select * from vingrupo where vingrupo = '118' "},
         {"", ""},
         {{G::GravaFoninduso, 2, "1", "2", "2", true},
          {G::GravaFongrupo, 54, "001", "990", "118", true},
          {G::GravaVinculo, 31, "100", "560", "118", true}}},
        {"PI",
         catalogo::secaoPI,
         2022,
         1,
         {"select * from foninduso where foninduso = 9",
          "select * from fongrupo where fongrupo = '604' ",
          "select * from vingrupo where vingrupo = '999' "},
         {"select * from foninduso", "select * from fongrupo"},
         {{G::GravaFoninduso, 3, "1", "9", "9", true},
          {G::GravaFongrupo, 81, "500", "899", "604", true},
          {G::GravaVinculo, 9, "120", "999", "999", true}}},
        {"PI",
         catalogo::secaoPI,
         2023,
         1,
         {"select * from foninduso where foninduso = 9",
          "select * from fongrupo where fongrupo = '605' ",
          "select * from vingrupo where vingrupo = '999' ",
          "SELECT * FROM FONRO WHERE FONRO = '7000' "},
         {"select * from foninduso", "select * from fongrupo", "SELECT * FROM FONRO"},
         {{G::GravaFoninduso, 3, "1", "9", "9", true},
          {G::GravaFongrupo, 86, "500", "899", "605", true},
          {G::GravaVinculo, 9, "120", "999", "999", true},
          {G::GravaFonro, 13, "1111", "9999", "7000", true}}},
        {"PI",
         catalogo::secaoPI,
         2024,
         1,
         {"select * from foninduso where foninduso = 9",
          "select * from fongrupo where fongrupo = '704' ",
          "select * from vingrupo where vingrupo = '999' ",
          "SELECT * FROM FONRO WHERE FONRO = '7000' "},
         {"select * from foninduso", "select * from fongrupo", "SELECT * FROM FONRO"},
         {{G::GravaFoninduso, 3, "1", "9", "9", true},
          {G::GravaFongrupo, 88, "500", "899", "704", true},
          {G::GravaVinculo, 9, "120", "999", "999", true},
          {G::GravaFonro, 13, "1111", "9999", "7000", true}}},
        // TO: from 2022 the source codes "0000" to "9020" besides.
        {"TO",
         catalogo::secaoTO,
         2022,
         1,
         {"select * from foninduso where foninduso = 9 and descricao = 'Recursos Condicionados' ",
          "select * from fongrupo where fongrupo = '500' ",
          "SELECT * FROM FONCODIGO WHERE FONCODIGO = '9020' ",
          "select * from fonro where fonro = 0"},
         {"select * from foninduso", "select * from fongrupo", "SELECT * FROM FONCODIGO", ""},
         {{G::GravaFoninduso, 3, "1", "9", "9", true},
          {G::GravaFongrupo, 73, "500", "899", "500", true},
          {G::GravaFoncodigo, 37, "0000", "9020", "9020", true},
          {G::GravaFonro, 1, "0", "0", "0", true}}},
        {"TO",
         catalogo::secaoTO,
         2023,
         1,
         {"select * from foninduso where foninduso = 9 and descricao = 'Recursos Condicionados' ",
          "select * from fongrupo where fongrupo = '604' ",
          "SELECT * FROM FONCODIGO WHERE FONCODIGO = '9020' ",
          "select * from fonro where fonro = 0"},
         {"select * from foninduso", "select * from fongrupo", "SELECT * FROM FONCODIGO", ""},
         {{G::GravaFoninduso, 3, "1", "9", "9", true},
          {G::GravaFongrupo, 87, "500", "899", "604", true},
          {G::GravaFoncodigo, 37, "0000", "9020", "9020", true},
          {G::GravaFonro, 1, "0", "0", "0", true}}},
        // SE: one detail step, the first band that holds.
        {"SE",
         catalogo::secaoSE,
         2020,
         1,
         {},
         {"select * from fonro"},
         {{G::GravaFonro, 194, "10010000", "29903120"}}},
        {"SE",
         catalogo::secaoSE,
         2021,
         1,
         {},
         {"select * from fonro"},
         {{G::GravaFonro, 194, "10010000", "29903120"}}},
        {"SE",
         catalogo::secaoSE,
         2022,
         1,
         {},
         {"select * from fonro"},
         {{G::GravaFonro, 297, "15000000", "98800000"}}},
        {"SE",
         catalogo::secaoSE,
         2023,
         1,
         {"select first 1 fonro from fonro where fonro = '16593220' "},
         {"select * from fonro "},
         {{G::GravaFonro, 333, "15000000", "98981401", "16593220", true}}},
        {"SE",
         catalogo::secaoSE,
         2026,
         1,
         {"select first 1 fonro from fonro where fonro = '16593220' "},
         {"select * from fonro "},
         {{G::GravaFonro, 333, "15000000", "98981401", "16593220", true}}},
        // BA: from 2023 both blocks run.
        {"BA",
         catalogo::secaoBA,
         2021,
         1,
         {"select * from foncodigo where foncodigo = '55'"},
         {""},
         {{G::GravaFoncodigo, 1, "55", "55", "55", true}}},
        {"BA",
         catalogo::secaoBA,
         2023,
         2,
         {"select * from foncodigo where foncodigo = '55'",
          "select * from foninduso where foninduso = 9",
          "select fongrupo from fongrupo where fongrupo = '605' ",
          "SELECT * FROM FONRO WHERE FONRO = '3220' "},
         {"", "select * from foninduso", "select * from fongrupo", "SELECT * FROM FONRO"},
         {{G::GravaFoncodigo, 1, "55", "55", "55", true},
          {G::GravaFoninduso, 3, "1", "9", "9", true},
          {G::GravaFongrupo, 86, "500", "899", "605", true},
          {G::GravaFonro, 28, "0", "3220", "3220", true}}},
        {"BA",
         catalogo::secaoBA,
         2024,
         2,
         {"select * from foncodigo where foncodigo = '55'",
          "select * from foninduso where foninduso = 9",
          "select fongrupo from fongrupo where fongrupo = '605' ",
          "SELECT * FROM FONRO WHERE FONRO = '3220' "},
         {"", "select * from foninduso", "select * from fongrupo", "SELECT * FROM FONRO"},
         {{G::GravaFoncodigo, 1, "55", "55", "55", true},
          {G::GravaFoninduso, 3, "1", "9", "9", true},
          {G::GravaFongrupo, 88, "500", "899", "721", true},
          {G::GravaFonro, 28, "0", "3220", "3220", true}}},
    };
    return r;
}

std::string nomeCaso(const Caso &c)
{
    return std::string(c.uf) + ' ' + std::to_string(c.ano);
}

} // namespace

// Runs the sections with nothing entered in existe, so the probes find nothing and the full set of
// rows is written. It checks the path taken first, through blocks, probes and statements, and then
// the rows, which helps to tell a wrong band from a wrong table.
TEST(CatalogoFontesB, CadaExercicioEscreveOBlocoDaSuaFaixa)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(nomeCaso(c));
        // A new context per case keeps the recorded calls and the probe answers of one exercise
        // out of the next.
        ExecucaoGravada e(c.uf, c.ano);
        c.secao(e);
        EXPECT_EQ(e.blocos, c.blocos);
        EXPECT_EQ(e.sondas, c.sondas);
        EXPECT_EQ(e.passos, c.passos);
        // The listed cases must leave this record empty. A section that begins to send something
        // this way fails here even if its rows are still right.
        EXPECT_TRUE(e.executados.isEmpty());
        confere(c, e, c.escritos);
    }
}

// Second run over a database that already has the markers: the probed steps must write nothing and
// the unprobed ones must write as before. This is what keeps a repeated update from rewriting the
// tables.
TEST(CatalogoFontesB, MarcadorPresenteNaoEscreveDeNovo)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(nomeCaso(c));
        ExecucaoGravada e(c.uf, c.ano);
        // c.sondas lists the probes asked when nothing is found. A probe that succeeds can lead to
        // a further one that is not in that list, so the follow-ups are answered below. Without
        // them BA 2024 would find '605', miss '704' and write its 88 groups, failing the test.
        // Answers to queries a case never asks have no effect.
        for (const QString &s : c.sondas)
            e.existe[s] = true;
        // BA's chain of group probes from 2024.
        e.existe["select fongrupo from fongrupo where fongrupo = '704' "] = true;
        // Both links are needed: BA 2024 asks for '721' only after '605' and '704' are found, and
        // a miss at any of the three makes it write.
        e.existe["select fongrupo from fongrupo where fongrupo = '721' "] = true;
        // PI's second VAAT group of 2021.
        e.existe["select * from fongrupo where fongrupo = '129' and FONGRUPODESC LIKE '%VAAT%' "] =
            true;
        // The probes are not compared in this test, because a chain that finds its first marker
        // asks more than c.sondas lists.
        c.secao(e);
        // The steps still expected. For CE 2019 this leaves the two Foninduso rows; for CE 2022 it
        // leaves nothing, and confere then requires that no call at all was recorded; for RR 2021,
        // which has no probes, it leaves all three steps.
        std::vector<Passo> livres;
        for (const Passo &p : c.escritos)
            if (!p.sondado)
                livres.push_back(p);
        confere(c, e, livres);
    }
}

// Exercises between or outside the bands must pass without a trace: no block, no query, no row and
// no message to the user.
TEST(CatalogoFontesB, FaixasSemBlocoNaoTocamNaBase)
{
    // The years are chosen close to the bands' edges where possible: RN 2018 lies just before the
    // block of 2019, RR and PB 2017 before that of 2018, TO 2021 before that of 2022. PI has its
    // gap between 2014 and 2019. The expected result is the same for all, so only state, section
    // and years are listed.
    const struct
    {
        const char *uf;
        catalogo::Secao secao;
        std::vector<int> anos;
    } faixas[] = {
        {"RN", catalogo::secaoRN, {2010, 2017, 2018}},
        {"RR", catalogo::secaoRR, {2010, 2017}},
        {"PB", catalogo::secaoPB, {2010, 2017}},
        // 2018 is a block whose tables are not included.
        {"PI", catalogo::secaoPI, {2013, 2015, 2016, 2017, 2018}},
        {"TO", catalogo::secaoTO, {2019, 2021}},
        {"SE", catalogo::secaoSE, {2010, 2019}},
        {"BA", catalogo::secaoBA, {2018, 2019}},
        {"AL", catalogo::secaoAL, {2021, 2022, 2023, 2030}},
    };
    for (const auto &f : faixas)
        for (int ano : f.anos) {
            SCOPED_TRACE(std::string(f.uf) + ' ' + std::to_string(ano));
            ExecucaoGravada e(f.uf, ano);
            f.secao(e);
            EXPECT_EQ(e.blocos, 0);
            // An empty list of probes is a stronger demand than no rows: the section has to decide
            // by the exercise alone, before it asks the database anything.
            EXPECT_TRUE(e.sondas.isEmpty());
            EXPECT_TRUE(e.chamadas.empty());
            EXPECT_TRUE(e.informacoes.isEmpty());
            EXPECT_TRUE(e.avisos.isEmpty());
        }
}

namespace {

// Runs one section against a fresh context in which no probe finds anything, so probed steps are
// written too, and returns the calls of a single writer. Calls of that writer from several steps
// would come back as one list. The result is returned by value because the context ends with this
// function.
std::vector<ChamadaGravada> grava(catalogo::Secao secao, const char *uf, int ano, Gravador g)
{
    ExecucaoGravada e(uf, ano);
    secao(e);
    return e.de(g);
}

// Keeps the writing order and the repeated keys. Callers rely on both: some compare the list as a
// sequence, others sort it first, and the counts of twins are taken from it.
QStringList chaves(const std::vector<ChamadaGravada> &cs)
{
    QStringList r;
    for (const auto &c : cs)
        r << chave(c);
    return r;
}

// "700-721" is every code from 700 to 721.
QStringList expande(const QString &lista)
{
    // A single code is treated as a range with equal ends, because splitting "500" at the hyphen
    // gives one part that is both front() and back(). "540-544" gives the five codes from 540 to
    // 544. A range written backwards would give nothing.
    QStringList r;
    for (const QString &item : lista.split(' ', Qt::SkipEmptyParts)) {
        const QStringList ab = item.split('-');
        // The width of the first end is kept by zero padding, since the keys are compared as text:
        // "001" stays "001" after the trip through an int, and "0" stays "0" and does not become
        // "0000".
        for (int v = ab.front().toInt(); v <= ab.back().toInt(); ++v)
            r << QStringLiteral("%1").arg(v, int(ab.front().size()), 10, QLatin1Char('0'));
    }
    return r;
}

// Works on its own copy of the list, so k88 and k2021 stay whole for the next row. removeOne takes
// out one occurrence only, so a key listed twice would keep its twin.
QStringList sem(QStringList lista, const QString &fora)
{
    // An exception that is not in the list is reported, which catches a mistyped code that would
    // otherwise be ignored. EXPECT is used because ASSERT cannot be used in a function that
    // returns a value.
    for (const QString &f : expande(fora))
        EXPECT_TRUE(lista.removeOne(f)) << f.toStdString();
    return lista;
}

// The keys one writer writes for a state and exercise, and how many the
// court's table gives (-1: not checked).
struct ChavesDeUmPasso
{
    const char *uf;
    catalogo::Secao secao;
    int ano;
    Gravador g;
    // Whether the order counts is decided by the test that reads it:
    // GruposSaoAListaDoExercicioSemAsExcecoes sorts both sides, ListasDosTribunaisTOSEBA compares
    // them as they stand.
    QStringList esperadas;
    // A check on the expected list itself: if the text of a court's list were parsed wrongly, the
    // count would show that the error lies in the expectation and not in the section.
    int quantas = -1;
};

// The full list of 88 groups, from which the exercises' lists are cut. CE 2022 leaves out 502,
// 604, 605, 662, the eleven codes 711 to 721, 760 and 803, 17 in all, and so has the 71 rows given
// in casos(). A code added here has to be added to the exceptions of each exercise that lacks it.
const QString k88 = "500 501 502 540-544 550-553 569-576 599-605 621 622 631-636 659-662 665 669 "
                    "700-721 749-761 799-803 860-862 869 880 898 899";
// The 57 three-digit codes that RN 2021 writes whole. RR 2021 lacks three of them and has 54; RR
// 2020 lacks five and has 52. Codes 116 and 117 are not in it and are added for RN 2020.
const QString k2021 = "001 090 111-115 118-125 130 140 150-152 190 211-215 220 230 240 250 290 311 "
                      "312 390 410 420 430 510 520 530 540 560 610 620 630 910 920 930 940 950 "
                      "961 962 971 972 979 980 990";

} // namespace

// Checks complete key sets, where casos() has only counts and end keys, so a code swapped for
// another in the middle of a table is found here.
TEST(CatalogoFontesB, GruposSaoAListaDoExercicioSemAsExcecoes)
{
    // Repeated keys are written out as often as the section writes them. CE 2019 takes the 57
    // codes, adds a second "410" and "420" and removes 12, which gives 47; RN 2020 adds 116, 117
    // and nine more each of "410" and "420" and removes 2, which gives 75. Inside this test the
    // name casos means this array and hides the function.
    const ChavesDeUmPasso casos[] = {
        {"CE", catalogo::secaoCE, 2022, Gravador::GravaFongrupo,
         sem(expande(k88), "502 604 605 662 711-721 760 803")},
        {"CE", catalogo::secaoCE, 2023, Gravador::GravaFongrupo, sem(expande(k88), "711 720 721")},
        {"RN", catalogo::secaoRN, 2022, Gravador::GravaFongrupo,
         sem(expande(k88), "502 605 662 712-714 719 720 721")},
        {"RN", catalogo::secaoRN, 2023, Gravador::GravaFongrupo,
         sem(expande(k88), "502 662 720 721")},
        {"RN", catalogo::secaoRN, 2024, Gravador::GravaFongrupo, expande(k88)},
        {"RN", catalogo::secaoRN, 2021, Gravador::GravaFongrupo, expande(k2021)},
        {"RR", catalogo::secaoRR, 2023, Gravador::GravaFongrupo, sem(expande(k88), "720 721")},
        {"RR", catalogo::secaoRR, 2024, Gravador::GravaFongrupo, expande(k88)},
        {"RR", catalogo::secaoRR, 2022, Gravador::GravaFongrupo,
         sem(expande(k88), "502 605 662 711-714 719 720 721")},
        {"RR", catalogo::secaoRR, 2021, Gravador::GravaFongrupo,
         sem(expande(k2021), "560 961 962")},
        {"RR", catalogo::secaoRR, 2020, Gravador::GravaFongrupo,
         sem(expande(k2021), "560 961 962 118 119")},
        {"RR", catalogo::secaoRR, 2018, Gravador::GravaFongrupo,
         expande("001 111-121 130 140 190 211-221 230 240 290 311 312 390 410 420 450 910 920 "
                 "930 940 950 970 980 990")},
        {"PB", catalogo::secaoPB, 2022, Gravador::GravaFongrupo,
         sem(expande(k88), "502 605 662 720 721")},
        {"PB", catalogo::secaoPB, 2023, Gravador::GravaFongrupo, sem(expande(k88), "720 721")},
        {"PI", catalogo::secaoPI, 2022, Gravador::GravaFongrupo,
         sem(expande(k88), "502 605 662 760 803 720 721")},
        {"PI", catalogo::secaoPI, 2024, Gravador::GravaFongrupo, expande(k88)},
        {"TO", catalogo::secaoTO, 2022, Gravador::GravaFongrupo,
         sem(expande(k88), "502 604 605 662 711-721")},
        {"TO", catalogo::secaoTO, 2023, Gravador::GravaFongrupo, sem(expande(k88), "704")},
        {"BA", catalogo::secaoBA, 2023, Gravador::GravaFongrupo, sem(expande(k88), "720 721")},
        {"BA", catalogo::secaoBA, 2024, Gravador::GravaFongrupo, expande(k88)},
        {"RN", catalogo::secaoRN, 2022, Gravador::GravaFoncodigo,
         sem(expande("0000 1001 1002 1070 1111 1121-1125 1131 1132 1141 1151 2111 2121-2125 2131 "
                     "2132 2141 2151 3110 3120 3210 3220"),
             "1123 1125 1132 2123 2125 2132 3210 3220")},
        {"RN", catalogo::secaoRN, 2023, Gravador::GravaFoncodigo,
         sem(expande("0000 1001 1002 1070 1111 1121-1125 1131 1132 1141 1151 2111 2121-2125 2131 "
                     "2132 2141 2151 3110 3120 3210 3220"),
             "1123 1125 2123 2125 2132 3210 3220")},
        {"CE", catalogo::secaoCE, 2019, Gravador::GravaVinculo,
         sem(expande(k2021) << "410"
                            << "420",
             "118 119 150-152 250 560 910 961 962 971 972")},
        {"RN", catalogo::secaoRN, 2020, Gravador::GravaVinculo,
         sem(expande(k2021) + expande("116 117") + QStringList(9, "410") + QStringList(9, "420"),
             "118 119")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        QStringList obtidas = chaves(grava(c.secao, c.uf, c.ano, c.g));
        // A copy, because sort() works in place and c is const. Sorting does not merge equal keys,
        // so a missing or surplus twin still makes the lists differ.
        QStringList esperadas = c.esperadas;
        obtidas.sort();
        esperadas.sort();
        EXPECT_EQ(obtidas, esperadas);
    }
}

// Each step writes its keys in ascending order, a repeated key next to its
// twin; CE's detail codes, RN's 2019 application codes and RR's computed rows
// follow orders of their own.
TEST(CatalogoFontesB, ChavesEmOrdemCrescente)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(nomeCaso(c));
        ExecucaoGravada e(c.uf, c.ano);
        c.secao(e);
        for (const Trecho &t : trechos(e)) {
            // These runs really do step back: CE has "1800112101" followed by "1800111102", and RR
            // has "0000" and then the years from the newest to the oldest. Their order is tested
            // on its own for CE and RR.
            if ((QString(c.uf) == "CE" && t.gravador == Gravador::GravaFonro) ||
                (QString(c.uf) == "RN" && c.ano == 2019 &&
                 t.gravador == Gravador::GravaVincodigo) ||
                (QString(c.uf) == "RR" && t.gravador == Gravador::GravaFonro))
                continue;
            // Keys are compared as numbers, since their widths may differ within a run, as BA's
            // "0" and "1001" do, and as 64-bit ones to leave room for long codes. Equal neighbours
            // pass, which allows the twins.
            for (std::size_t i = 1; i < t.chamadas.size(); ++i)
                EXPECT_LE(chave(t.chamadas[i - 1]).toLongLong(), chave(t.chamadas[i]).toLongLong())
                    << nomeDoGravador(t.gravador) << ' ' << chave(t.chamadas[i]).toStdString();
        }
    }
}

// Covers the order and the pairing of CE's ten-digit detail codes, which the general order test
// skips, along with the texts built from a group's name.
TEST(CatalogoFontesB, DetalhamentosDoCE)
{
    const struct
    {
        int ano;
        int linhas;
        // Rows whose code is greater than 2147483647 and so does not fit a signed 32-bit integer.
        // From 2022 this is the whole second half, as its smallest code is 2500000000. In 2021 it
        // is 49 of the 66 codes beginning with "2", because 2001000000 and others like it still
        // fit. It shows that the codes must be carried as text or as 64-bit numbers.
        int acimaDe32Bits;
        // Text added to the name of a code beginning with "2". Null means that the exercise has no
        // such twins, as in 2019. The spelling changes between 2021 and 2022, so it cannot be
        // shared between the bands.
        const char *sufixo;
    } casos[] = {
        {2019, 62, 0, nullptr},
        {2021, 132, 49, "-Exerc.Ant."},
        {2022, 180, 90, "-Exerc. Anter."},
        {2023, 202, 101, "-Exerc. Anter."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ano);
        const auto rows = grava(catalogo::secaoCE, "CE", c.ano, Gravador::GravaFonro);
        ASSERT_EQ(int(rows.size()), c.linhas);
        int acima = 0;
        for (const auto &r : rows)
            acima += r.a.toLongLong() > 2147483647LL;
        EXPECT_EQ(acima, c.acimaDe32Bits);

        // Codes beginning with "1" first, then each one's twin in the same order.
        const int n = c.sufixo ? c.linhas / 2 : c.linhas;
        // With twins n is half the rows, so row i and row n + i belong together: in 2022, row 0 is
        // 1500000000 and row 90 is 2500000000. Without twins n is the full count, and all rows
        // must begin with "1".
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(rows[i].a.startsWith('1')) << rows[i].a.toStdString();
            EXPECT_EQ(rows[i].a.size(), 10);
            // Also guards the index: without a suffix n equals the number of rows, and rows[n + i]
            // would lie past the end.
            if (c.sufixo) {
                EXPECT_EQ(rows[n + i].a, '2' + rows[i].a.mid(1));
                EXPECT_EQ(rows[n + i].b, rows[i].b + c.sufixo);
            }
        }
        // The group codes are "1" + group + "000000", carrying the group's text.
        const auto grupo = [&](const QString &codigo) {
            // Returns the text of the first row with that code, or the word "ausente", so that
            // presence, absence and text can all be checked by comparing one string.
            for (const auto &r : rows)
                if (r.a == codigo)
                    return r.b;
            return QString("ausente");
        };
        // Codes ending in six zeros do not exist for every group. Group 800 appears only through
        // its detailed codes, so "1800000000" has to be absent. "1803000000" is required from 2022
        // on, although CE's group step of 2022 leaves out 803: the detail codes cannot be derived
        // from the group list of the same exercise.
        if (c.ano >= 2022) {
            EXPECT_EQ(grupo("1500000000"), "Recursos não vinculados de Impostos");
            EXPECT_EQ(grupo("2500000000"), "Recursos não vinculados de Impostos-Exerc. Anter.");
            EXPECT_EQ(grupo("1800000000"), "ausente");
            EXPECT_EQ(grupo("1898000000"), "ausente");
            EXPECT_NE(grupo("1803000000"), "ausente");
        } else {
            // Taken by 2019 and 2021 alike, so these texts have to hold with and without the
            // second half. "1990000003" is also the marker that the probe of 2019 looks for.
            EXPECT_EQ(grupo("1001000000"), "Recursos Ordinários");
            EXPECT_EQ(grupo("1410000000"), "ausente");
            EXPECT_EQ(grupo("1990000003"), "FUNDEF");
        }
    }

    // The four codes of groups "800" and "801" keep the catalogue's order.
    const QStringList ordem = chaves(grava(catalogo::secaoCE, "CE", 2022, Gravador::GravaFonro));
    // The slice starts one row before the found code and takes ten, so that it holds both
    // neighbours, "1799000000" and "1802000000". That proves that the eight detailed codes stand
    // together with nothing in between.
    const qsizetype i = ordem.indexOf("1800111101");
    // indexOf gives -1 for a missing code, and the slice below would then start at a meaningless
    // position.
    ASSERT_GE(i, 0);
    EXPECT_EQ(ordem.mid(i - 1, 10),
              QStringList({"1799000000", "1800111101", "1800112101", "1800111102", "1800112102",
                           "1801211101", "1801212101", "1801211102", "1801212102", "1802000000"}));
    // The last twin pair of 2023: of 202 rows the last has index 201, and its partner stands 101
    // rows earlier, at index 100.
    EXPECT_EQ(grava(catalogo::secaoCE, "CE", 2023, Gravador::GravaFonro).back().b,
              grava(catalogo::secaoCE, "CE", 2023, Gravador::GravaFonro)[100].b + "-Exerc. Anter.");
}

TEST(CatalogoFontesB, ChavesRepetidasGuardamOUltimoTexto)
{
    // CE 2019: "410" and "420" twice, next to each other.
    const QStringList ce = chaves(grava(catalogo::secaoCE, "CE", 2019, Gravador::GravaVinculo));
    // Of the 47 rows, two repeat an earlier key, which leaves the 45 distinct ones counted below.
    // lastIndexOf one above indexOf shows that the twins are adjacent, so no other key is written
    // between them.
    EXPECT_EQ(ce.count("410"), 2);
    EXPECT_EQ(ce.count("420"), 2);
    EXPECT_EQ(ce.lastIndexOf("410"), ce.indexOf("410") + 1);
    EXPECT_EQ(QSet<QString>(ce.begin(), ce.end()).size(), 45);

    // RN 2019: "116" with its three names, "410" last named after the state's
    // public defender.
    const auto rn = grava(catalogo::secaoRN, "RN", 2019, Gravador::GravaVinculo);
    // The three names of "116" are collected in writing order and compared as a list, because the
    // order decides which of them comes last.
    QStringList nomes116;
    QString ultimo410;
    int n410 = 0, n420 = 0, n117 = 0;
    for (const auto &c : rn) {
        if (c.a == "116")
            nomes116 << c.b;
        // The comparison adds 1 for a match and 0 otherwise.
        n117 += c.a == "117";
        n420 += c.a == "420";
        if (c.a == "410") {
            ++n410;
            // Overwritten at each match, so after the loop it holds the text of the tenth "410"
            // row.
            ultimo410 = c.b;
        }
        // RN's rows for this writer carry a key and a name; the three remaining arguments must
        // stay empty in every row.
        EXPECT_TRUE(c.c.isEmpty() && c.d.isEmpty() && c.e.isEmpty());
    }
    EXPECT_EQ(nomes116, QStringList({"Transferências do FUNDEB - Entrada de Recursos",
                                     "Transferências do FUNDEB - Destinação 60%",
                                     "Transferências do FUNDEB - Destinação 40%"}));
    EXPECT_EQ(n117, 3);
    EXPECT_EQ(n410, 10);
    EXPECT_EQ(n420, 10);
    EXPECT_EQ(ultimo410,
              "Recursos vinculados ao RPPS - Plano Previdenciário - Defensoria Pública do Estado");

    // RR and PB 2022: "2124" twice, ending with the catalogue's text.
    for (const auto &[secao, uf] :
         {std::pair<catalogo::Secao, const char *>{catalogo::secaoRR, "RR"},
          {catalogo::secaoPB, "PB"}}) {
        SCOPED_TRACE(uf);
        // The text stands in c for this writer, while b and d hold two flags that must be "P" and
        // "S" in all rows of both states.
        const auto cods = grava(secao, uf, 2022, Gravador::GravaFoncodigo);
        QStringList textos2124;
        for (const auto &c : cods) {
            if (c.a == "2124")
                textos2124 << c.c;
            EXPECT_EQ(c.b, "P");
            EXPECT_EQ(c.d, "S");
        }
        // Exactly two rows are needed, and the check has to stop here if there are none, since
        // back() is called next.
        ASSERT_EQ(textos2124.size(), 2);
        EXPECT_EQ(textos2124.back(), "Benefícios Previdenciários - Ministério Público de Contas - "
                                     "Fundo em Repartição (Plano Previdenciário)");
        EXPECT_EQ(cods.front().c, "Recursos Ordinários");
    }
}

namespace {

// "0, 1001, 1121-1125" as the codes it stands for, each as wide as written.
QStringList lista(const QString &texto)
{
    // Turns the commas of a court's list into the blanks that expande splits at. The text is
    // copied first, because replace() changes the string it is called on. Widths stay as written,
    // so "0" is expected as "0" for BA, whereas TO's list goes through codigos with four digits
    // and begins with "0000".
    return expande(QString(texto).replace(", ", " "));
}

// The national complements of 2022 with "0" (C26) and of 2023 (C28).
const QString kC26 = "0, 1001, 1002, 1070, 1111, 1121-1125, 1131, 1132, 1141, 1151, 2111, "
                     "2121-2125, 2131, 2132, 2141, 2151, 3110, 3120";

} // namespace

// The courts' lists that these sections write whole, read from the lists as
// the courts' tables give them, in writing order.
TEST(CatalogoFontesB, ListasDosTribunaisTOSEBA)
{
    // This is input for listas_tribunal::compostos and not just prose, so wording and punctuation
    // matter. A code is the first digit, the source and the complement: 1, 001 and 0000 give
    // "10010000". The 54 sources under two digits make 108 codes, less the 2 exceptions; the
    // further complements add 44 per digit. 106 + 88 gives the 194 rows expected below.
    const QString se2020 =
        "first digit 1 or 2; sources 001, 111-115, 120-125, 130, 140, 150-152, 190, 211-215, "
        "220, 230, 240, 250, 290, 311, 312, 390, 410, 420, 430, 510, 520, 530, 540, 550, 610, "
        "620, 630, 910, 920, 930, 940, 950, 961, 962, 971, 972, 979, 980, 990; each with "
        "complement 0000 except 1550, 2550. Further complements: 1111, 1121-1125, 1131, 1132, "
        "1141, 1151 (410); 1401 (940); 2111, 2121-2125, 2131, 2132, 2141, 2151 (420); 3110 (190, "
        "290, 390, 550, 990); 3120 (190, 290, 390, 990); 5173 (001, 290, 390); 9719 (290); 9819 "
        "(290, 390); 9919 (001, 213-215, 220, 290, 311, 390).";
    // Three first digits with 99 codes each give the 297 rows: 71 sources less 706 and 707, which
    // have no complement 0000, plus 30 further pairs. The last one is 9, 880 and 0000, written
    // "98800000".
    const QString se2022 =
        "first digit 1, 2 or 9; sources 500, 501, 540-544, 550-553, 569-576, 599-603, 621, 622, "
        "631-636, 659-661, 665, 669, 700-710, 749-761, 799-803, 860-862, 869, 880; each with "
        "complement 0000 except 1706, 1707, 2706, 2707, 9706, 9707. Further complements: 1001, "
        "1002 (500); 1070 (540-542); 1111, 1121, 1122, 1124, 1131, 1132, 1141, 1151 (800); 2111, "
        "2121, 2122, 2124, 2131, 2132, 2141, 2151 (801); 3110 (599, 659, 669, 706); 3120 (599, "
        "659, 669); 7071, 7072 (707).";
    // Now 111 codes for each first digit, 333 in all: 77 sources less the three without complement
    // 0000, plus 37 further pairs. Among the new ones is 1, 659 and 3220, the "16593220" that the
    // section's probe looks for, and 9, 898 and 1401 gives the last key "98981401".
    const QString se2023 =
        "first digit 1, 2 or 9; sources 500, 501, 540-544, 550-553, 569-576, 599-604, 621, 622, "
        "631-636, 659-662, 665, 669, 700-710, 712-714, 749-761, 799-803, 860-862, 869, 880, 898; "
        "each with complement 0000 except 1706, 1707, 1898, 2706, 2707, 2898, 9706, 9707, 9898. "
        "Further complements: 1001, 1002 (500); 1070 (540-542); 1111, 1121, 1122, 1124, 1131, "
        "1132, 1141, 1151 (800); 1401 (898); 2111, 2121, 2122, 2124, 2131, 2132, 2141, 2151 (801); "
        "3110 (599, 659, 669, 706); 3120, 3210, 3220 (599, 659, 669); 7071, 7072 (707).";
    // SE's detail codes, eight digits each.
    const auto detalhesSE = [](const QString &lista) {
        return listas_tribunal::comDigitos(listas_tribunal::compostos(lista), 8);
    };
    // TO 2025 and SE 2030 check that later exercises stay in the last band. The counts follow from
    // the lists: kC26 has 26 codes, 9010 to 9020 are 11 more and give TO's 37, while 3210 and 3220
    // give BA's 28.
    const ChavesDeUmPasso casos[] = {
        {"TO", catalogo::secaoTO, 2022, Gravador::GravaFoncodigo,
         listas_tribunal::codigos(kC26 + ", 9010-9020", 4), 37},
        {"TO", catalogo::secaoTO, 2025, Gravador::GravaFoncodigo,
         listas_tribunal::codigos(kC26 + ", 9010-9020", 4), 37},
        {"SE", catalogo::secaoSE, 2020, Gravador::GravaFonro, detalhesSE(se2020), 194},
        {"SE", catalogo::secaoSE, 2021, Gravador::GravaFonro, detalhesSE(se2020), 194},
        {"SE", catalogo::secaoSE, 2022, Gravador::GravaFonro, detalhesSE(se2022), 297},
        {"SE", catalogo::secaoSE, 2023, Gravador::GravaFonro, detalhesSE(se2023), 333},
        {"SE", catalogo::secaoSE, 2030, Gravador::GravaFonro, detalhesSE(se2023), 333},
        {"BA", catalogo::secaoBA, 2023, Gravador::GravaFonro, lista(kC26 + ", 3210, 3220"), 28},
        {"BA", catalogo::secaoBA, 2024, Gravador::GravaFonro, lista(kC26 + ", 3210, 3220"), 28},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        EXPECT_EQ(c.esperadas.size(), c.quantas);
        // Compared without sorting, so the writing order has to follow the court's list as well.
        EXPECT_EQ(chaves(grava(c.secao, c.uf, c.ano, c.g)), c.esperadas);
    }

    // TO's codes: TIPO "P", VINCULADO "N"; the court's own texts we hold for
    // "0000" only. SE's texts are all plain.
    for (const auto &c : grava(catalogo::secaoTO, "TO", 2023, Gravador::GravaFoncodigo)) {
        // Joining the two flags checks both with one comparison and shows both if it fails.
        EXPECT_EQ(c.b + c.d, "PN") << c.a.toStdString();
        // Works in both directions: simplesEm must be true for all codes but "0000", and must be
        // false for "0000".
        EXPECT_EQ(c.simplesEm(2), c.a != "0000") << c.a.toStdString();
    }
    for (const auto &c : grava(catalogo::secaoSE, "SE", 2022, Gravador::GravaFonro))
        EXPECT_TRUE(c.simplesEm(1)) << c.a.toStdString();

    // SE from 2022: the pairs under "1", then the same under "2" and "9".
    const QStringList se = chaves(grava(catalogo::secaoSE, "SE", 2023, Gravador::GravaFonro));
    // The 333 rows are three parts of 111 in the same order: "15000000" at index 0 has "25000000"
    // at 111 and "95000000" at 222. A pair added under one first digit only would shift the later
    // parts and fail here.
    for (int i = 0; i < 111; ++i) {
        EXPECT_EQ(se[111 + i], '2' + se[i].mid(1));
        EXPECT_EQ(se[222 + i], '9' + se[i].mid(1));
    }
}

// Samples of the exact texts, accents, capitals and blanks included. Near-equal wordings are
// deliberate entries: RR has "Não se aplica" where PB and BA have "Não se Aplica", and PB's group
// "1" ends with a blank, so they must not be unified.
TEST(CatalogoFontesB, TextosFixosDosBlocos)
{
    const struct
    {
        const char *uf;
        catalogo::Secao secao;
        int ano;
        Gravador g;
        const char *chave;
        const char *texto; // second writer argument, or third for Fongrupo and Foncodigo
        // Expected value of b, for the writers whose text stands in c. Null leaves b unchecked;
        // the test below looks at the pointer and not at the text.
        const char *tipo = nullptr;
    } casos[] = {
        {"CE", catalogo::secaoCE, 2019, Gravador::GravaFoninduso, "1",
         "Recursos do Exercício Corrente"},
        {"CE", catalogo::secaoCE, 2019, Gravador::GravaFoninduso, "2",
         "Recursos de Exercícios Anteriores"},
        {"CE", catalogo::secaoCE, 2019, Gravador::GravaVinculo, "001", "Recursos Ordinários"},
        {"CE", catalogo::secaoCE, 2019, Gravador::GravaVinculo, "990",
         "Outras destinações vinculadas de recursos"},
        {"CE", catalogo::secaoCE, 2022, Gravador::GravaFongrupo, "500",
         "Recursos não vinculados de Impostos", ""},
        {"CE", catalogo::secaoCE, 2022, Gravador::GravaFongrupo, "899",
         "Outros Recursos Vinculados", ""},
        {"RN", catalogo::secaoRN, 2021, Gravador::GravaFoncodigo, "0000", "Genérico", "P"},
        {"RN", catalogo::secaoRN, 2021, Gravador::GravaFoncodigo, "2100",
         "Recursos destinados ao enfrentamento da COVID-19 no bojo da ação 21C0", "P"},
        {"RN", catalogo::secaoRN, 2022, Gravador::GravaFoninduso, "9", "Recursos Condicionados"},
        {"RN", catalogo::secaoRN, 2022, Gravador::GravaFoncodigo, "0000", "Recursos Ordinários",
         "P"},
        {"RN", catalogo::secaoRN, 2023, Gravador::GravaFoncodigo, "0000", "Não se aplica", "P"},
        {"RR", catalogo::secaoRR, 2023, Gravador::GravaFoncodigo, "0000", "Não se aplica", "P"},
        {"RR", catalogo::secaoRR, 2023, Gravador::GravaFonro, "0000",
         "Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos"},
        {"RR", catalogo::secaoRR, 2023, Gravador::GravaVinculo, "100", "GERAL"},
        {"RR", catalogo::secaoRR, 2023, Gravador::GravaVinculo, "560", "RPPS - Plano Financeiro"},
        {"RR", catalogo::secaoRR, 2021, Gravador::GravaFoninduso, "1",
         "Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos"},
        {"RR", catalogo::secaoRR, 2021, Gravador::GravaFoninduso, "2",
         "Recursos de Exercícios Anteriores Não Comprometidos (Livres)"},
        {"RR", catalogo::secaoRR, 2021, Gravador::GravaFongrupo, "990",
         "Outros Recursos Vinculados", ""},
        {"RR", catalogo::secaoRR, 2018, Gravador::GravaFongrupo, "990",
         "Outras Destinações Vinculadas de Recursos", ""},
        {"PB", catalogo::secaoPB, 2019, Gravador::GravaFongrupo, "1",
         "Recursos do Exercício Corrente ", "1"},
        {"PB", catalogo::secaoPB, 2019, Gravador::GravaFongrupo, "2",
         "Recursos de Exercícios Anteriores", "91"},
        {"PB", catalogo::secaoPB, 2019, Gravador::GravaFoncodigo, "001", "Recursos Ordinários",
         "P"},
        {"PB", catalogo::secaoPB, 2023, Gravador::GravaFoncodigo, "0000", "Não se Aplica", "P"},
        {"TO", catalogo::secaoTO, 2022, Gravador::GravaFoninduso, "1",
         "Recursos do Exercício Corrente"},
        {"TO", catalogo::secaoTO, 2022, Gravador::GravaFonro, "0", ""},
        {"TO", catalogo::secaoTO, 2023, Gravador::GravaFoncodigo, "0000", "SEM MARCADOR", "P"},
        {"BA", catalogo::secaoBA, 2023, Gravador::GravaFonro, "0", "Não se Aplica"},
        {"BA", catalogo::secaoBA, 2024, Gravador::GravaFonro, "1001",
         "Identificação das despesas com manutenção e desenvolvimento do ensino"},
        {"BA", catalogo::secaoBA, 2024, Gravador::GravaFonro, "3220",
         "Transf.Estados Emenda Parlam. bancada"},
        {"BA", catalogo::secaoBA, 2021, Gravador::GravaFoncodigo, "55",
         "TRANSFERÊNCIA ESPECIAL DA UNIÃO - EMENDAS", "P"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano) + ' ' + c.chave);
        // The texts are compared only when the key turns up, so a missing row would pass unnoticed
        // without this count. Since exactly one match is demanded, keys that a section repeats,
        // such as "410" of CE 2019, cannot be listed here.
        int achadas = 0;
        for (const auto &r : grava(c.secao, c.uf, c.ano, c.g)) {
            if (r.a != c.chave)
                continue;
            ++achadas;
            // These two writers take their text as third argument and have another value in second
            // place; for the others listed the text is the second argument.
            const bool terceiro = c.g == Gravador::GravaFongrupo || c.g == Gravador::GravaFoncodigo;
            EXPECT_EQ(terceiro ? r.c : r.b, QString::fromUtf8(c.texto));
            if (c.tipo) {
                EXPECT_EQ(r.b, c.tipo);
            }
        }
        EXPECT_EQ(achadas, 1);
    }
}

TEST(CatalogoFontesB, TiposEVinculacaoDoPBAte2021)
{
    // Together with the next set this gives the two flags of a PB code: b is "S" for these and "P"
    // for the rest; d is "N" for the codes of the next set and "S" for the rest. "920" is in both
    // and must have "S" and "N"; "001" has "P" and "N"; "130" has "S" and "S".
    const QSet<QString> tipoS = {"130", "230", "920", "930"};
    // One set serves both exercises and so holds codes that just one of them writes, such as
    // "970". The loop goes over the written rows, so an entry that an exercise does not write is
    // simply not looked up.
    const QSet<QString> naoVinculados = {"001", "090", "410", "420", "450", "910", "920",
                                         "930", "970", "980", "990", "991", "992", "993"};
    // One exercise from each of the two tables: 2018 has 37 codes and 2021 has 58. The last check
    // in the loop tells them apart, as "970" is written in 2018 and not in 2021.
    for (int ano : {2018, 2021}) {
        SCOPED_TRACE(ano);
        const auto cods = grava(catalogo::secaoPB, "PB", ano, Gravador::GravaFoncodigo);
        for (const auto &c : cods) {
            EXPECT_EQ(c.b, tipoS.contains(c.a) ? "S" : "P") << c.a.toStdString();
            EXPECT_EQ(c.d, naoVinculados.contains(c.a) ? "N" : "S") << c.a.toStdString();
        }
        EXPECT_EQ(chaves(cods).contains("970"), ano == 2018);
    }
}

TEST(CatalogoFontesB, DetalhamentosCalculadosDoRR)
{
    const auto rr2021 = grava(catalogo::secaoRR, "RR", 2021, Gravador::GravaFonro);
    // After the fixed "0000" come the five years before the exercise, the newest first: 2021 gives
    // 2020 down to 2016, and 2019 gives 2018 down to 2014. The rows follow the exercise, so a
    // fixed list of years would fail for one of the two.
    EXPECT_EQ(chaves(rr2021), QStringList({"0000", "2020", "2019", "2018", "2017", "2016"}));
    EXPECT_EQ(rr2021[1].b, "Recursos de 2020 Não Comprometidos (Livres)");
    EXPECT_EQ(rr2021[5].b, "Recursos de 2016 Não Comprometidos (Livres)");
    EXPECT_EQ(chaves(grava(catalogo::secaoRR, "RR", 2019, Gravador::GravaFonro)),
              QStringList({"0000", "2018", "2017", "2016", "2015", "2014"}));
}

// From 2024 the group step asks for three markers in turn and stops at the first one missing,
// which makes it write all 88 groups; it writes nothing only if all three are found. In 2023 the
// answer for '605' alone decides.
TEST(CatalogoFontesB, CadeiaDeSondasDosGruposDaBA)
{
    const QString s605 = "select fongrupo from fongrupo where fongrupo = '605' ";
    const QString s704 = "select fongrupo from fongrupo where fongrupo = '704' ";
    const QString s721 = "select fongrupo from fongrupo where fongrupo = '721' ";
    const struct
    {
        int ano;
        // Probes that find a row. The last case has the two later groups but not '605': the chain
        // has to end at its first question and still write the whole list.
        QStringList presentes;
        QStringList sondasDosGrupos;
        int grupos;
    } casos[] = {
        {2023, {s605}, {s605}, 0},
        {2023, {s605, s704, s721}, {s605}, 0},
        {2024, {s605}, {s605, s704}, 88},
        {2024, {s605, s704}, {s605, s704, s721}, 88},
        {2024, {s605, s704, s721}, {s605, s704, s721}, 0},
        {2024, {s704, s721}, {s605}, 88},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.ano) + ' ' + c.presentes.join('|').toStdString());
        ExecucaoGravada e("BA", c.ano);
        for (const QString &p : c.presentes)
            e.existe[p] = true;
        catalogo::secaoBA(e);
        QStringList grupos;
        // Keeps the group probes only. The section also asks about foncodigo, foninduso and fonro
        // in the same run, and none of those is answered here, so they would mix into the
        // comparison.
        for (const QString &s : e.sondas)
            if (s.startsWith("select fongrupo"))
                grupos << s;
        EXPECT_EQ(grupos, c.sondasDosGrupos);
        EXPECT_EQ(int(e.de(Gravador::GravaFongrupo).size()), c.grupos);
    }
}

namespace {

// An entity database, and a record of the sections' own failure texts.
class ExecucaoEntidade : public ExecucaoGravada
{
public:
    using ExecucaoGravada::ExecucaoGravada;
    QStringList textosDeFalha;
    // Puts the clause between blanks after whichever word the section passes: "AND" gives " AND DB
    // = 3 " and "where" gives " where DB = 3 ". A statement that already ends in a blank therefore
    // shows two in the expected texts below, and these must be kept.
    QString filtro(const QString &prefixo) const override { return ' ' + prefixo + " DB = 3 "; }
    // Has to call corpo, since that is where the section's work happens; recording the text alone
    // would leave the probes and steps empty. Nothing is caught here, so an exception thrown by
    // the body would reach the test.
    void secaoComTratamento(const QString &texto, const std::function<void()> &corpo) override
    {
        textosDeFalha << texto;
        corpo();
    }
};

} // namespace

// Shows which sections add the entity's filter to their statements and which bring a failure text
// of their own. CE and RN ask for the filter, the first with "AND" in probes and with "where" in a
// step's statement.
TEST(CatalogoFontesB, FiltroDaEntidadeETextosDeFalha)
{
    ExecucaoEntidade ce("CE", 2021);
    catalogo::secaoCE(ce);
    EXPECT_EQ(ce.sondas,
              QStringList({"SELECT * FROM VINGRUPO WHERE VINGRUPO = '971' AND DB = 3 ",
                           "SELECT * FROM FONRO WHERE FONRO = 1971000000  AND DB = 3 "}));
    EXPECT_EQ(ce.passos, QStringList({"SELECT * FROM FONINDUSO  where DB = 3 ", ""}));
    // CE must not go through secaoComTratamento at all, as any call would have left a text.
    EXPECT_TRUE(ce.textosDeFalha.isEmpty());

    ExecucaoEntidade rn("RN", 2024);
    catalogo::secaoRN(rn);
    EXPECT_EQ(rn.sondas.front(),
              "select fongrupo from fongrupo where fongrupo = '721'  AND DB = 3 ");
    EXPECT_EQ(rn.passos.front(), "select * from foninduso  where DB = 3 ");

    // PI and TO send their statements as they stand, and have failure texts
    // of their own.
    ExecucaoEntidade pi("PI", 2022);
    catalogo::secaoPI(pi);
    EXPECT_EQ(pi.sondas.front(), "select * from foninduso where foninduso = 9");
    // The list must hold exactly one text, so the section is wrapped once and not once per step.
    // The text names the exercise, 2022 here and 2023 for SE and TO below, and TO's names SICAP
    // where the other two name SAGRES.
    EXPECT_EQ(pi.textosDeFalha,
              QStringList("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                          "acordo com o SAGRES 2022! \r\rERRO:"));
    ExecucaoEntidade se("SE", 2023);
    catalogo::secaoSE(se);
    EXPECT_EQ(se.sondas, QStringList("select first 1 fonro from fonro where fonro = '16593220' "));
    EXPECT_EQ(se.textosDeFalha,
              QStringList("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                          "acordo com o SAGRES 2023! \r\rERRO:"));
    ExecucaoEntidade to("TO", 2023);
    catalogo::secaoTO(to);
    EXPECT_EQ(to.passos.front(), "select * from foninduso");
    EXPECT_EQ(to.textosDeFalha,
              QStringList("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                          "acordo com o SICAP 2023! \r\rERRO:"));
    // The sections of these three states must leave no failure text, checked with an exercise for
    // which each of them has steps to write.
    for (const auto &[secao, uf] :
         {std::pair<catalogo::Secao, const char *>{catalogo::secaoRR, "RR"},
          {catalogo::secaoPB, "PB"},
          {catalogo::secaoBA, "BA"}}) {
        ExecucaoEntidade e(uf, 2024);
        secao(e);
        EXPECT_TRUE(e.textosDeFalha.isEmpty()) << uf;
    }
}
