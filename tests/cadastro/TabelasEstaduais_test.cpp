// The state tables of the registration rules: PI's SAGRES tables, MA's
// compositions, government functions and subfunctions, the child and
// adolescent budget areas and the municipal coordinate bounds.
//
// Every count below is taken by hand from the courts' tables.

#include "DbFixture.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "ListaCodigos.h"
#include "Messages.h"
#include "Verificacoes_Cadastro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace testsupport;

namespace {

// One entity database for a whole suite; each object is made after the
// entity row is given the state and exercise the case needs.
class Entidade
{
public:
    // Builds the database from exercicio.sql, then adds the version row and the single CADCLI row.
    // The extra text joins the same batch after them, so it must be whole SQL statements, and it
    // can add rows or even drop a table of the schema.
    explicit Entidade(const QString &extra = {})
    {
        m_db = createDatabase(m_dir.file("ZELT.FDB"), {"exercicio.sql"});
        exec(m_db, "INSERT INTO VERSAO VALUES (15500);"
                   "INSERT INTO CADCLI (MEXER, EST, CGC, PCASP, CORR_EXTRA, DB) VALUES "
                   "('2023', 'SP', '11.111.111/0001-11', 'S', 'N', 1);" +
                       extra);
    }
    // Rewrites the state and exercise of the shared row before the object is made. The UPDATE has
    // no WHERE because CADCLI holds one row. The change stays in the database for whatever is made
    // next, so each case asks for its own object instead of relying on the row left by an earlier
    // case. Both values go into the SQL text unescaped and must hold no quote.
    std::unique_ptr<TVerificacoesCadastro> objeto(const QString &uf, const QString &ano,
                                                  bool planoPadrao = false)
    {
        exec(m_db, QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = '%2';").arg(uf, ano));
        // PCASP.FDB is only a path in the same directory; nothing in this class creates that
        // database.
        return std::make_unique<TVerificacoesCadastro>(nullptr, QString(), m_db,
                                                       m_dir.file("PCASP.FDB"), planoPadrao, -1);
    }
    const QString &caminho() const { return m_db; }

private:
    // The entity database lies under this directory, so the two belong to one Entidade and objects
    // made from it must not be used after it is gone.
    TempDir m_dir;
    QString m_db;
};

// Googletest calls SetUpTestSuite once before the first test and TearDownTestSuite once after the
// last, so the database is built a single time. The tests share it through the static pointer, and
// only the CADCLI row changes between cases.
class TabelasEstaduais : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { entidade = new Entidade; }
    static void TearDownTestSuite()
    {
        delete entidade;
        entidade = nullptr;
    }
    static std::unique_ptr<TVerificacoesCadastro> objeto(const QString &uf, const QString &ano,
                                                         bool planoPadrao = false)
    {
        return entidade->objeto(uf, ano, planoPadrao);
    }
    static Entidade *entidade;
};
Entidade *TabelasEstaduais::entidade = nullptr;

// How many codes from..to the rule accepts.
int conta(int de, int ate, const std::function<bool(const QString &)> &aceita)
{
    // Both ends are counted, so 0 to 999 makes 1000 calls and a result of 1000 means that no code
    // was refused. Codes are passed without leading zeros, 90 as "90" and not "090", which matters
    // to rules that compare text.
    int n = 0;
    for (int c = de; c <= ate; ++c)
        n += aceita(QString::number(c)) ? 1 : 0;
    return n;
}

// Opening of the complement refusal. It ends just before the quoted complement, so a case has to
// give only the rest of the sentence.
const QString complementoMsg = QStringLiteral(
    "Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para o complemento "
    "de fonte ");
// Opening of the refusal given when the source has a row but the group is not in it. A source
// without a row gets a different sentence, and the row count below tells the two apart by this
// text.
const QString grupoMsg = QStringLiteral(
    "Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para a Fonte ");

} // namespace

// ------------------------------------------------------------- code lists

TEST(ListaCodigos, ReadsNumbersAndRangesAsTheCourtsWriteThem)
{
    // Ranges include both ends: 600-604 takes 600 and 604 but not 599 or 605. Entries are compared
    // as whole numbers, so "001" holds 1, while 150 is not found inside "1501". An empty list
    // holds nothing, not even 0, whereas "000" does hold 0.
    struct Caso
    {
        const char *lista;
        std::int64_t codigo;
        bool contem;
    } casos[] = {
        {"600-604, 631", 599, false},
        {"600-604, 631", 600, true},
        {"600-604, 631", 604, true},
        {"600-604, 631", 605, false},
        {"600 - 604", 602, true},
        {"001, 090", 1, true},
        {"001, 090", 90, true},
        {"001, 090", 0, false},
        {"215, 220 ou 999", 999, true},
        {"800 e 801", 801, true},
        {"659,660", 660, true},
        {"270 , 280", 280, true},
        {"120, 1501", 150, false},
        {"000", 0, true},
        {"", 0, false},
        {"5", -5, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(cadastro::listaContem(c.lista, c.codigo), c.contem) << c.lista << " " << c.codigo;
}

// ---------------------------------------------------------------- PI (SAGRES)

TEST_F(TabelasEstaduais, SagresComplementByExercise)
{
    // Codes are compared by value: "01111" finds the row of 1111 and "90" matches 090 in the list.
    // The message repeats the complement as typed, so " 5555" keeps its blank. A refusal that ends
    // at "Fontes " with no list after it means that the exercise has no row for the complement, as
    // with 2100 in 2020.
    struct Caso
    {
        const char *ano, *grupo, *complemento;
        bool aceita;
        const char *msg; // after the opening text; empty when accepted
    } casos[] = {
        {"2021", "214", "2100", true, ""},
        {"2021", "190", "2100", false, "\"2100\" seriam apenas as Fontes \"214, 215\""},
        {"2020", "214", "2100", false, "\"2100\" seriam apenas as Fontes "}, // 2021 only
        {"2020", "001", "01111", true, ""},
        {"2020", "90", "1121", true, ""},
        {"2020", "420", "1121", false,
         "\"1121\" seriam apenas as Fontes \"001, 090, 410, 930, 940, 990\""},
        {"2021", "410", "9999", true, ""},
        {"2021", "500", "9999", false, "\"9999\" seriam apenas as Fontes \"410,420\""},
        {"2022", "604", "3111", true, ""}, // accepted although its list does not name it
        {"2022", "605", "3111", false,
         "\"3111\" seriam apenas as Fontes \"600, 601, 602, 603, 631 ou 659\""},
        {"2022", "801", "9999", true, ""},
        {"2022", "500", "9999", false, "\"9999\" seriam apenas as Fontes \"800 e 801\""},
        {"2022", "899", "9120", true, ""},
        {"2023", "qualquer", "", true, ""}, // blank: complement 0, any group, group not read
        {"2023", "500", " 5555", false, "\" 5555\" seriam apenas as Fontes "},
        {"2023", "x", "5555", false, "\"5555\" seriam apenas as Fontes "},
        {"2023", "123", "9999", true, ""},
        {"2023", "705", "9120", false, "\"9120\" seriam apenas as Fontes \"704\""},
        {"2024", "705", "9120", true, ""},
        {"2023", "600", "3111", false, "\"3111\" seriam apenas as Fontes "}, // no longer a row
        {"2023", "753", "7004", true, ""},
        {"2019", "x", "x", true, ""}, // no table: nothing read, nothing refused
        {"2025", "x", "x", true, ""},
    };
    // Walks one complement through several exercises: 9120 with source 705 is refused in 2023,
    // where the list is "704", and accepted in 2024. Source "x" with 5555 is refused without a
    // conversion error, because a complement with no row leaves the source unread.
    for (const auto &c : casos) {
        auto v = objeto("SP", c.ano); // the rule does not look at the state
        // The starting text shows that the rule empties the message itself; without it an accepted
        // case could pass with a message that was never touched.
        QString msg = "antes";
        EXPECT_EQ(v->VALIDA_COMPL_FONTE_SAGRES_PI(c.grupo, c.complemento, msg), c.aceita)
            << c.ano << " " << c.grupo << " " << c.complemento;
        // An accepted case must leave the message empty. A refused one must match the whole
        // sentence, opening included, and the tail is read as UTF-8 like the source literals.
        EXPECT_EQ(msg, c.aceita ? QString() : complementoMsg + QString::fromUtf8(c.msg))
            << c.ano << " " << c.grupo << " " << c.complemento;
    }
}

TEST_F(TabelasEstaduais, SagresComplementCounts)
{
    // Source groups 0..999 each complement accepts.
    struct Contagem
    {
        // A count of 1000 is a complement open to every source, such as 9999 in 2023 and
        // complement 0 in 2024. Smaller counts catch a source added to or lost from a list, which
        // single cases could miss.
        const char *ano, *complemento;
        int grupos;
    } contagens[] = {
        {"2020", "3120", 14}, {"2021", "1111", 6}, {"2021", "2100", 2},    {"2022", "3111", 7},
        {"2022", "3120", 17}, {"2022", "9999", 2}, {"2023", "3120", 17},   {"2023", "7002", 11},
        {"2023", "9120", 1},  {"2024", "9120", 2}, {"2023", "9999", 1000}, {"2024", "0", 1000},
    };
    // The message is an output the rule requires; it is reused across the calls and its text is
    // not checked here.
    for (const auto &c : contagens) {
        auto v = objeto("PI", c.ano);
        QString msg;
        EXPECT_EQ(conta(0, 999,
                        [&](const QString &g) {
                            return v->VALIDA_COMPL_FONTE_SAGRES_PI(g, c.complemento, msg);
                        }),
                  c.grupos)
            << c.ano << " " << c.complemento;
    }

    // Complements 0..9999 that have a row: a row that refuses names its list.
    const std::pair<const char *, int> linhas[] = {
        {"2020", 12}, {"2021", 13}, {"2022", 10}, {"2023", 14}, {"2024", 14}};
    // Turns the question round: the source is held at "0" and the complement runs. Being accepted
    // or being refused with a list both prove a row. In 2023, 9120 refuses source 0 but ends in
    // "704" and counts, while 5555 ends at "Fontes " and does not.
    for (auto [ano, n] : linhas) {
        auto v = objeto("PI", ano);
        EXPECT_EQ(conta(0, 9999,
                        [&](const QString &compl_) {
                            // Fresh for each complement, so the ending tested below belongs to
                            // this call. The rule runs on the left of the ||, which guarantees
                            // that the message is filled before it is looked at.
                            QString msg;
                            return v->VALIDA_COMPL_FONTE_SAGRES_PI("0", compl_, msg) ||
                                   !msg.endsWith("Fontes ");
                        }),
                  n)
            << ano;
    }
}

TEST_F(TabelasEstaduais, SagresApplicationGroupByExercise)
{
    // There are two refusals. A blank group or a source without a row gives "Fonte de recurso ...
    // inválido"; a row that does not list the group gives the sentence with the allowed groups. "
    // 5x " with a blank group gets the first one and no conversion error, since the blank group is
    // refused before the source is read.
    struct Caso
    {
        // Sources are compared by value, so "0118" finds 118. Group 150 is refused for source 500
        // although the list holds 1501, because entries are matched whole. The refusal quotes the
        // list with its own uneven spacing, as in "315,999".
        const char *ano, *fonte, *grupo;
        bool aceita;
        const char *msg; // whole message; empty when accepted
    } casos[] = {
        {"2022", "500", "", false, "Fonte de recurso \"500\" inválido para o SAGRES!"},
        {"2022", " 5x ", " ", false, "Fonte de recurso \" 5x \" inválido para o SAGRES!"},
        {"2018", "970", "000", true, ""},
        {"2018", "970", "100", false,
         "Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para a Fonte "
         "\"970\" seriam apenas os grupos de código de aplicação \"000\""},
        {"2018", "110", "270", true, ""},
        {"2018", "0118", "200", true, ""},
        {"2022", "500", "150", false,
         "Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para a Fonte "
         "\"500\" seriam apenas os grupos de código de aplicação \"120, 1501, 200, 215, 220, "
         "300, 315,999\""},
        {"2022", "500", "1501", true, ""},
        {"2022", "862", "abc", true, ""}, // every group: the group is not read
        {"2022", "542", "999", true, ""},
        {"2022", "880", "315", true, ""},
        {"2021", "118", "230", true, ""},
        {"2020", "118", "230", false, "Fonte de recurso \"118\" inválido para o SAGRES!"},
        {"2021", "129", "280", true, ""},
        {"2020", "990", "120", true, ""},
        {"2019", "90", "310", true, ""},
        {"2019", "990", "116", true, ""},
        {"2017", "001", "131", true, ""},
        {"1990", "908", "230", false,
         "Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para a Fonte "
         "\"908\" seriam apenas os grupos de código de aplicação \"200,210,220\""},
        {"2023", "804", "999", true, ""},
        {"2024", "804", "999", false, "Fonte de recurso \"804\" inválido para o SAGRES!"},
        {"2023", "720", "999", false, "Fonte de recurso \"720\" inválido para o SAGRES!"},
        {"2030", "721", "999", true, ""},
        {"2030", "502", "215", true, ""},
    };
    // Unlike the complement rule, which accepts everything in 2019 and 2025, this one still has a
    // table far outside those years: 1990 refuses 230 for source 908 with a list, and 2030 accepts
    // 999 for source 721.
    for (const auto &c : casos) {
        auto v = objeto("SP", c.ano);
        QString msg = "antes";
        EXPECT_EQ(v->VALIDA_VINGRUPO_SAGRES_PI(c.fonte, c.grupo, msg), c.aceita)
            << c.ano << " " << c.fonte << " " << c.grupo;
        // The whole message is compared, since the two refusals have different openings. For
        // accepted cases this also checks that "antes" was cleared.
        EXPECT_EQ(msg, QString::fromUtf8(c.msg)) << c.ano << " " << c.fonte << " " << c.grupo;
    }
}

TEST_F(TabelasEstaduais, SagresApplicationGroupCounts)
{
    // Source groups 0..999 that have a row in the exercise's table.
    const std::pair<const char *, int> fontes[] = {
        {"2017", 22}, {"2018", 34}, {"2019", 44}, {"2020", 51},
        {"2021", 54}, {"2022", 77}, {"2023", 87}, {"2024", 88},
    };
    // Group "1" is only a probe. A source counts when it accepts the group or when the refusal
    // starts with grupoMsg, which is written for a source that has a row. "Fonte de recurso ...
    // inválido" starts differently and is left out.
    for (auto [ano, n] : fontes) {
        auto v = objeto("PI", ano);
        EXPECT_EQ(conta(0, 999,
                        [&](const QString &f) {
                            QString msg;
                            return v->VALIDA_VINGRUPO_SAGRES_PI(f, "1", msg) ||
                                   msg.startsWith(grupoMsg);
                        }),
                  n)
            << ano;
    }

    // Application-code groups 0..9999 one source accepts.
    struct Contagem
    {
        // Here the source is fixed and the group runs up to 9999, because lists hold four-digit
        // groups such as 1501. The 10000 of source 898 in 2022 means every group is accepted.
        const char *ano, *fonte;
        int grupos;
    } contagens[] = {
        {"2019", "1", 19},      {"2019", "90", 12}, {"2018", "110", 4}, {"2022", "500", 8},
        {"2022", "898", 10000}, {"2023", "880", 6}, {"2016", "9", 6},
    };
    for (const auto &c : contagens) {
        auto v = objeto("PI", c.ano);
        QString msg;
        EXPECT_EQ(
            conta(0, 9999,
                  [&](const QString &g) { return v->VALIDA_VINGRUPO_SAGRES_PI(c.fonte, g, msg); }),
            c.grupos)
            << c.ano << " " << c.fonte;
    }
}

TEST_F(TabelasEstaduais, SagresConversionErrorsWhereTheCodeIsRead)
{
    // Exercise 2023 has a row for complement 1111 and for source 500, so the calls below get as
    // far as reading the bad code.
    auto v = objeto("PI", "2023");
    QString msg = "antes";
    EXPECT_THROW(v->VALIDA_COMPL_FONTE_SAGRES_PI("500", "11a1", msg), plat::EConvertError);
    // The message is cleared before the code is converted, so the caller finds it empty, not
    // holding the earlier text, after the exception.
    EXPECT_EQ(msg, "");
    // Set again because the call above emptied it; otherwise the next check on the message would
    // prove nothing.
    msg = "antes";
    // A blank inside the number is an error. The complement must have a row for this to show,
    // because the source is read only then.
    EXPECT_THROW(v->VALIDA_COMPL_FONTE_SAGRES_PI("5 00", "1111", msg), plat::EConvertError);
    EXPECT_EQ(msg, "");
    EXPECT_THROW(v->VALIDA_VINGRUPO_SAGRES_PI("50-0", "999", msg), plat::EConvertError);
    EXPECT_THROW(v->VALIDA_VINGRUPO_SAGRES_PI("500", "1.2", msg), plat::EConvertError);
    EXPECT_FALSE(v->VALIDA_VINGRUPO_SAGRES_PI("1", "x", msg)); // no row: the group is not read

    // The exercise is stored as text, so making the object succeeds and the error comes only from
    // a rule that converts it.
    auto semExercicio = objeto("PI", "20x3");
    // A blank complement is accepted in 2023, yet here it still throws: the exercise is read
    // before the complement is judged.
    EXPECT_THROW(semExercicio->VALIDA_COMPL_FONTE_SAGRES_PI("500", "", msg), plat::EConvertError);
    EXPECT_THROW(semExercicio->VALIDA_VINGRUPO_SAGRES_PI("500", "999", msg), plat::EConvertError);
    // A blank group is refused before the exercise is read.
    EXPECT_FALSE(semExercicio->VALIDA_VINGRUPO_SAGRES_PI("500", "", msg));
}

// ------------------------------------------------------------ MA compositions

TEST_F(TabelasEstaduais, CompositionListsByExercise)
{
    // The list of 2020 also serves later exercises, as 2026 shows with the same 73 entries, while
    // 2017 comes before the first list and gives none.
    const std::pair<const char *, int> tamanhos[] = {
        {"2017", 0}, {"2018", 56}, {"2019", 57}, {"2020", 73}, {"2026", 73}};
    for (auto [ano, n] : tamanhos) {
        auto v = objeto("SP", ano); // the list is of the state asked for
        const QStringList l = v->Composicoes("MA");
        EXPECT_EQ(l.size(), n) << ano;
        // Sorting a copy and comparing shows that the list already comes in order. The first() and
        // last() checks below and the grouping of the display text depend on that order.
        QStringList ordenada = l;
        ordenada.sort();
        EXPECT_EQ(l, ordenada) << ano;
        EXPECT_TRUE(v->Composicoes("SP").isEmpty());
        // The state is compared with its case, so "ma" gets no list.
        EXPECT_TRUE(v->Composicoes("ma").isEmpty());
    }
    // In 2018 the last part has six digits; from 2020 it has nine, as in "0.1.00.100000000". A
    // text of one layout is therefore not found in the other.
    auto v2018 = objeto("MA", "2018");
    const QStringList l2018 = v2018->Composicoes("MA");
    EXPECT_TRUE(l2018.contains("0.1.14.000008"));
    EXPECT_TRUE(l2018.contains("0.1.14.000014"));
    EXPECT_FALSE(l2018.contains("0.1.14.000001"));
    EXPECT_FALSE(l2018.contains("0.2.04.000000"));
    auto v2020 = objeto("MA", "2020");
    const QStringList l2020 = v2020->Composicoes("MA");
    EXPECT_EQ(l2020.first(), "0.1.00.100000000");
    EXPECT_EQ(l2020.last(), "0.2.93.293000000");
    EXPECT_TRUE(l2020.contains("0.2.24.224000055"));
    EXPECT_TRUE(l2020.contains("0.1.36.136000002"));

    // SP has no list, yet an unreadable exercise still throws, so the exercise is read before the
    // state is looked at. Composicao_valida works the other way round and accepts SP with "ABCD".
    EXPECT_THROW(objeto("SP", "ABCD")->Composicoes("SP"), plat::EConvertError);
}

TEST_F(TabelasEstaduais, CompositionValidPadsTheParts)
{
    // Parts are filled with zeros on the left to widths 1, 1, 2 and 6, or 9 for the last one in
    // 2020, and then looked up as one composition. In 2018 "0", "1", "5", "15" becomes
    // 0.1.05.000015, which is listed. A part that is already too long, such as "1234567", is kept
    // uncut and fails.
    struct Caso
    {
        const char *uf, *ano;
        // Parts as given. Blank ones become zeros, so "0", "2", "", "" is the valid 0.2.00.000000
        // in 2019, while four blanks give 0.0.00.000000, which is refused.
        const char *partes[4];
        bool valida;
        // Parts as the rule leaves them. They are padded even when the composition is refused, but
        // stay untouched where the rule does not apply: another state, or MA in 2017 and 2021.
        const char *depois[4];
    } casos[] = {
        {"MA", "2018", {"0", "1", "5", "15"}, true, {"0", "1", "05", "000015"}},
        {"MA", "2018", {"0", "1", "5", "17"}, false, {"0", "1", "05", "000017"}},
        {"MA", "2018", {"0", "1", "14", "10"}, true, {"0", "1", "14", "000010"}},
        {"MA", "2019", {"0", "1", "14", "10"}, false, {"0", "1", "14", "000010"}},
        {"MA", "2018", {"", "", "", ""}, false, {"0", "0", "00", "000000"}},
        {"MA", "2018", {"0", "1", "5", "1234567"}, false, {"0", "1", "05", "1234567"}},
        {"MA", "2019", {"0", "2", "", ""}, true, {"0", "2", "00", "000000"}},
        {"MA", "2020", {"0", "1", "05", "105000015"}, true, {"0", "1", "05", "105000015"}},
        {"MA", "2020", {"0", "1", "05", "000015"}, false, {"0", "1", "05", "000000015"}},
        {"MA", "2021", {"9", "9", "9", "9"}, true, {"9", "9", "9", "9"}},
        {"MA", "2017", {"9", "9", "9", "9"}, true, {"9", "9", "9", "9"}},
        {"SP", "2019", {"9", "9", "9", "9"}, true, {"9", "9", "9", "9"}},
        {"SP", "ABCD", {"9", "9", "9", "9"}, true, {"9", "9", "9", "9"}}, // exercise not read
    };
    for (const auto &c : casos) {
        auto v = objeto(c.uf, c.ano);
        // The rule writes the padded text back into its arguments, so it needs variables of its
        // own that can be compared afterwards.
        QString p[4] = {c.partes[0], c.partes[1], c.partes[2], c.partes[3]};
        EXPECT_EQ(v->Composicao_valida(p[0], p[1], p[2], p[3]), c.valida) << c.uf << c.ano;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p[i], c.depois[i]) << c.uf << c.ano << " part " << i;
    }
    // Blank parts are enough, because for MA the unreadable exercise throws whatever the parts
    // hold.
    QString a, b, c, d;
    EXPECT_THROW(objeto("MA", "ABCD")->Composicao_valida(a, b, c, d), plat::EConvertError);
}

TEST_F(TabelasEstaduais, CompositionDisplayText)
{
    // Exercise 2019 has 57 compositions, which gives eleven lines of five and a last line of two.
    auto v = objeto("MA", "2019");
    const QString todas = v->Composicao_valida_string("");
    const QStringList linhas = todas.split('\r');
    ASSERT_EQ(linhas.size(), 12);
    // Every entry is followed by two blanks, the last one of a line included.
    EXPECT_EQ(linhas.first(),
              "0.1.00.000000  0.1.01.000000  0.1.02.000000  0.1.05.000015  0.1.05.000016  ");
    EXPECT_EQ(linhas.last(), "0.2.92.000000  0.2.93.000000  ");
    // Lines are parted by a carriage return alone, so splitting at '\r' leaves no stray character
    // in the entries.
    EXPECT_FALSE(todas.contains('\n'));

    // The filter matches anywhere in the composition. The text opens with a line break although
    // only three entries match, because the entries passed over before them also move the counter.
    // However many are passed over, a single break is written.
    EXPECT_EQ(v->Composicao_valida_string(".35."),
              "\r0.1.35.000000  0.1.35.000001  0.1.35.000099  ");
    // Five matches from the start: the counter never passes 4 before them.
    EXPECT_EQ(v->Composicao_valida_string("0.1.0"),
              "0.1.00.000000  0.1.01.000000  0.1.02.000000  0.1.05.000015  0.1.05.000016  ");
    // No match gives an empty text without a line break, and so does a state that has no
    // compositions.
    EXPECT_EQ(v->Composicao_valida_string("nada"), "");
    EXPECT_EQ(objeto("PI", "2019")->Composicao_valida_string(""), "");
}

// ------------------------------------------------ functions and subfunctions

TEST_F(TabelasEstaduais, FunctionByState)
{
    // Characters other than digits are dropped before the lookup, so "a1b0" is judged as 10, "099"
    // as 99, and "abc" has nothing left and is refused. Code 77 passes in MT but not in SP or RR.
    struct Caso
    {
        const char *uf, *ano;
        // For RR the standard plan opens the rule to every code, as does an exercise up to 2013;
        // from 2014 without it, RR follows the same list as SP. SP, and RR with the standard plan,
        // do not read the exercise, so "ABCD" does no harm there.
        bool padrao;
        const char *codigo;
        bool aceita;
    } casos[] = {
        {"SP", "2023", false, "", false},   {"SP", "2023", false, "abc", false},
        {"SP", "2023", false, "10", true},  {"MT", "2023", false, "10", true},
        {"SP", "2023", false, "77", false}, {"MT", "2023", false, "77", true},
        {"RR", "2023", false, "77", false}, {"SP", "2023", false, "29", false},
        {"RR", "2023", true, "29", true},   {"RR", "2013", false, "29", true},
        {"RR", "2014", false, "29", false}, {"SP", "2023", false, "099", true},
        {"SP", "2023", false, "0", false},  {"SP", "2023", false, "a1b0", true},
        {"MT", "2023", false, "29", false}, {"SP", "ABCD", false, "10", true},
        {"RR", "ABCD", true, "500", true},
    };
    for (const auto &c : casos) {
        auto v = objeto(c.uf, c.ano, c.padrao);
        EXPECT_EQ(v->VALIDA_FUNCAO(c.codigo), c.aceita) << c.uf << c.ano << c.padrao << c.codigo;
    }

    // MT has one function more than SP, the 77 of the cases above. A count of 1000 takes in code 0
    // as well, which the ordinary list refuses.
    const struct
    {
        const char *uf, *ano;
        bool padrao;
        int n;
    } contagens[] = {
        {"SP", "2023", false, 29},  {"MT", "2010", false, 30},   {"RR", "2014", false, 29},
        {"RR", "2014", true, 1000}, {"RR", "2013", false, 1000},
    };
    for (const auto &c : contagens) {
        auto v = objeto(c.uf, c.ano, c.padrao);
        EXPECT_EQ(conta(0, 999, [&](const QString &x) { return v->VALIDA_FUNCAO(x); }), c.n)
            << c.uf << c.ano << c.padrao;
    }

    // RR without the standard plan has to compare the exercise, so here the unreadable one does
    // throw.
    auto rr = objeto("RR", "ABCD");
    EXPECT_THROW(rr->VALIDA_FUNCAO("10"), plat::EConvertError);
    EXPECT_FALSE(rr->VALIDA_FUNCAO("  ")); // blank: refused before anything is read
    // Twenty-one digits do not fit a 64-bit integer, so the conversion fails with an error and the
    // code is not merely refused.
    EXPECT_THROW(objeto("SP", "2023")->VALIDA_FUNCAO("123456789012345678901"), plat::EConvertError);
}

TEST_F(TabelasEstaduais, SubfunctionCountsByStateAndExercise)
{
    // The national list holds 111 codes, all below 1000.
    const struct
    {
        // The neighbouring exercises of a state mark where its list changes: SP accepts 115 codes
        // in 2022 and 111 in 2023, PE 112 in 2013 and 110 in 2014.
        const char *uf, *ano;
        // The standard plan opens RR in 2014 to all 1001 codes, but not in 2013, where the count
        // is 115; the function rule differs by accepting everything in 2013. In CE the plan
        // changes nothing.
        bool padrao;
        int n;
    } contagens[] = {
        {"CE", "2010", false, 111}, {"RR", "2014", true, 1001}, {"RR", "2014", false, 110},
        {"RR", "2013", true, 115},  {"ES", "2014", false, 111}, {"ES", "2013", false, 115},
        {"PI", "2014", false, 111}, {"PI", "2013", false, 113}, {"MS", "2020", false, 111},
        {"MS", "2019", false, 113}, {"PA", "2018", false, 111}, {"PA", "2017", false, 113},
        {"MT", "2016", false, 114}, {"MT", "2015", false, 113}, {"PE", "2014", false, 110},
        {"PE", "2013", false, 112}, {"RJ", "2015", false, 110}, {"RJ", "2014", false, 114},
        {"SP", "2023", false, 111}, {"SP", "2022", false, 115}, {"GO", "2030", false, 115},
        {"MG", "2020", false, 110}, {"MG", "2019", false, 115}, {"BA", "2014", false, 111},
        {"BA", "2013", false, 115}, {"CE", "2030", true, 111},
    };
    for (const auto &c : contagens) {
        auto v = objeto(c.uf, c.ano, c.padrao);
        // The blank second argument makes the rule use the object's own exercise. The range ends
        // at 1000, one past the national codes, so an unrestricted rule shows as 1001.
        EXPECT_EQ(conta(0, 1000, [&](const QString &x) { return v->VALIDA_SUBFUNCAO(x, ""); }), c.n)
            << c.uf << c.ano << c.padrao;
    }
}

TEST_F(TabelasEstaduais, SubfunctionCases)
{
    // Codes are reduced to their digits before the lookup: "0122" and "1.2.2" both become 122 and
    // pass, but "04.122" becomes 4122 and fails. A function prefix is therefore not split off.
    struct Caso
    {
        // The exercise of the object, used when the year argument is blank. With 2024 here, 601 is
        // refused, yet the same object accepts it when 2013 is passed. A readable year argument
        // also spares the object's "ABCD" from being read.
        const char *uf, *mexer;
        bool padrao;
        const char *codigo, *ano;
        bool aceita;
    } casos[] = {
        {"SP", "2024", false, "601", "2013", true}, // judged by the year given
        {"SP", "2024", false, "601", "", false},     {"SP", "2022", false, "601", "", true},
        {"SP", "2023", false, "997", "", true},      {"SP", "2022", false, "997", "", true},
        {"MG", "2019", false, "368", "", true},      {"MG", "2020", false, "368", "", false},
        {"PA", "2017", false, "997", "", false},     {"PA", "2018", false, "997", "", true},
        {"MT", "2016", false, "779", "", true},      {"MT", "2016", false, "601", "", true},
        {"MT", "2016", false, "368", "", false},     {"MT", "2016", false, "847", "", false},
        {"MT", "2015", false, "368", "", true},      {"MT", "2015", false, "608", "", false},
        {"RR", "2014", true, "5", "", true},         {"RR", "2013", false, "601", "", true},
        {"RR", "2013", false, "847", "", true},      {"SP", "2023", false, "04.122", "", false},
        {"SP", "2023", false, "0122", "", true},     {"SP", "2023", false, "1.2.2", "", true},
        {"SP", "2023", false, "", "", false},        {"SP", "2023", false, "x", "", false},
        {"SP", "2023", false, "0", "", false},       {"SP", "2023", false, "1000", "", false},
        {"RR", "2014", true, "123456", "", true},    {"SP", "ABCD", false, "122", "2023", true},
        {"SP", "2023", false, "122", " 2013", true},
    };
    for (const auto &c : casos) {
        auto v = objeto(c.uf, c.mexer, c.padrao);
        EXPECT_EQ(v->VALIDA_SUBFUNCAO(c.codigo, c.ano), c.aceita)
            << c.uf << c.mexer << " " << c.codigo << " " << c.ano;
        // The function and subfunction pair is accepted for each of these cases, even with a blank
        // code or "x", so it puts no limit on them.
        EXPECT_TRUE(v->VALIDA_FUNCAOSUBFUNCAO(c.codigo, "x"));
    }

    auto v = objeto("SP", "ABCD");
    // A blank year falls back to the object's exercise, which cannot be read here.
    EXPECT_THROW(v->VALIDA_SUBFUNCAO("122", ""), plat::EConvertError);
    // A trailing blank makes the year unreadable, although the leading one in " 2013" above is
    // accepted.
    EXPECT_THROW(v->VALIDA_SUBFUNCAO("122", "2013 "), plat::EConvertError);
    EXPECT_FALSE(v->VALIDA_SUBFUNCAO("-", "")); // no digits: refused, nothing read
    // Twenty nines exceed the 64-bit range, so the conversion throws, unlike 1000, which is a
    // number and is merely not listed.
    EXPECT_THROW(objeto("SP", "2023")->VALIDA_SUBFUNCAO("99999999999999999999", ""),
                 plat::EConvertError);
}

// ------------------------------------------------- child and adolescent areas

TEST_F(TabelasEstaduais, ChildAndAdolescentAreas)
{
    auto v = objeto("SP", "2023");
    // With "D" each item is the code followed by its description; with "V" it is the code alone;
    // other values, lower-case "d" included, give an empty list. Function 04 returns its item even
    // for subfunction "x", while function 10 needs one it knows.
    struct Caso
    {
        const char *funcao, *subfuncao, *tp;
        // The order counts as well: the comparison is of whole lists, so the items must come in
        // the sequence written here.
        QStringList itens;
    } casos[] = {
        {"08",
         "243",
         "D",
         {"3.2 - Exploração Sexual", "3.3 - Trabalho Infantil", "3.4 - Assistência Social"}},
        {"12", "361", "V", {"2.2", "2.8", "2.9"}},
        {"14", "572", "V", {"3.6"}},
        {"14", "243", "D", {"3.1 - Sistema de Garantias de Direitos"}},
        {"04", "x", "D", {"1.10 - Atividades Administrativas"}},
        {"27", "999", "V", {"2.12"}},
        {"08", "845", "D", {"3.5 - Transferência de Renda às Famílias"}},
        {"10", "302", "V", {"1.1", "1.2", "1.3", "1.7"}},
        {"10", "999", "V", {}},
        {"10", " ", "V", {}},
        {"4", "122", "V", {}},   // functions are compared as written
        {"12", "0361", "V", {}}, // and so are subfunctions
        {"12", "361 ", "V", {}},
        {"08", "243", "d", {}},
        {"08", "243", "", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(v->CarregaComboarea_OCA(c.funcao, c.subfuncao, c.tp, true), c.itens)
            << c.funcao << " " << c.subfuncao << " " << c.tp;

    // Area items over every subfunction 0..999 of a function.
    const std::pair<const char *, int> porFuncao[] = {{"08", 9}, {"10", 18}, {"12", 18}, {"13", 1},
                                                      {"14", 7}, {"16", 2},  {"17", 2},  {"20", 0}};
    // Adds up the items, not the subfunctions, so function 10 with 302 alone brings four. A
    // function that ignores its subfunction would count its item 1000 times, which is why 04 is
    // not among these.
    for (auto [funcao, n] : porFuncao) {
        int itens = 0;
        // Subfunctions are compared as written, so numbers below 100 are asked for without leading
        // zeros.
        for (int s = 0; s <= 999; ++s)
            itens += int(v->CarregaComboarea_OCA(funcao, QString::number(s), "V", false).size());
        EXPECT_EQ(itens, n) << funcao;
    }
}

TEST_F(TabelasEstaduais, ChildAndAdolescentSubAreas)
{
    auto v = objeto("SP", "2023");
    EXPECT_EQ(v->CarregaComboSubArea_OCA("2.2", "D", false),
              QStringList({"2.2.1 - Ensino Fundamental", "2.2.2 - FUNDEF"}));
    // Only the second entry is compared, which fixes both its text and its place after 3.1.1 would
    // stand.
    EXPECT_EQ(v->CarregaComboSubArea_OCA("3.1", "D", false)[1],
              "3.1.2 - Criança/Adolescente em Conflito com a Lei");
    EXPECT_EQ(v->CarregaComboSubArea_OCA("1.4", "V", false),
              QStringList({"1.4.1", "1.4.2", "1.4.3", "1.4.4"}));
    EXPECT_EQ(v->CarregaComboSubArea_OCA("1.4", "D", false)[0], "1.4.1 - Abastecimento de Água");
    // Area 3.2 exists among the areas above but has no sub-areas, so an empty list is not a sign
    // of an unknown area.
    EXPECT_TRUE(v->CarregaComboSubArea_OCA("3.2", "D", false).isEmpty());
    EXPECT_TRUE(v->CarregaComboSubArea_OCA(" ", "D", false).isEmpty());
    // The kind and the area must match exactly: a lower-case "d" or a blank after "2.2" gives
    // nothing.
    EXPECT_TRUE(v->CarregaComboSubArea_OCA("2.2", "d", false).isEmpty());
    EXPECT_TRUE(v->CarregaComboSubArea_OCA("2.2 ", "V", false).isEmpty());
    int total = 0;
    for (const char *area : {"1.4", "2.1", "2.2", "3.1", "3.3", "3.4", "3.5"})
        total += int(v->CarregaComboSubArea_OCA(area, "V", false).size());
    // Area 1.4 brings four and 2.2 brings two, so the other five areas must bring eleven between
    // them.
    EXPECT_EQ(total, 17);
}

// ---------------------------------------------------- municipal coordinates

namespace {

// Keeps its own database with two municipalities. Besides that, each test gets a message service
// that records the boxes, and has the number format put back afterwards, since formatSettings() is
// shared state that a test changes in place.
class Coordenadas : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // SP's bounds are stored with their sign, MG's without it. For an MG object the rule must
        // negate them and also swap them: 19.7 to 20.1 becomes -20.1 to -19.7, otherwise the
        // minimum would be above the maximum.
        entidade = new Entidade(
            "INSERT INTO TABMUNICIPIO (CODIGO, NOME, UF, LATITUDE_MINIMA, LATITUDE_MAXIMA, "
            "LONGITUDE_MINIMA, LONGITUDE_MAXIMA) VALUES "
            "('3550308', 'SAO PAULO', 'SP', -23.8, -23.3, -46.9, -46.3);"
            "INSERT INTO TABMUNICIPIO (CODIGO, NOME, UF, LATITUDE_MINIMA, LATITUDE_MAXIMA, "
            "LONGITUDE_MINIMA, LONGITUDE_MAXIMA) VALUES "
            "('3106200', 'BELO HORIZONTE', 'MG', 19.7, 20.1, 43.8, 44.1);");
    }
    static void TearDownTestSuite()
    {
        delete entidade;
        entidade = nullptr;
    }
    // Copies the settings before the test body runs, so TearDown can restore them even when a test
    // ends early at a failed assertion.
    void SetUp() override { antes = plat::formatSettings(); }
    void TearDown() override { plat::formatSettings() = antes; }

    static Entidade *entidade;
    plat::FormatSettings antes;
    // Declared before the guard, which takes its address. Members are built in this order and
    // destroyed in reverse, so the service outlives the guard that points to it.
    plat::ScriptedMessageService mensagens;
    plat::ScopedMessageService guarda{&mensagens};
};
Entidade *Coordenadas::entidade = nullptr;

} // namespace

TEST_F(Coordenadas, IntervalsInTheUsersNotation)
{
    // Both objects exist at once although the shared row ends up holding MG. The expected texts
    // still differ, so each object keeps the state it was made with.
    auto sp = entidade->objeto("SP", "2023");
    auto mg = entidade->objeto("MG", "2023");
    plat::formatSettings().decimalSeparator = ',';
    EXPECT_EQ(sp->GetIntervaloLatitude("3550308"), "Latitude entre: -23,8 e -23,3");
    // Blanks around the code are ignored.
    EXPECT_EQ(sp->GetIntervaloLongitude(" 3550308 "), "Longitude entre: -46,9 e -46,3");
    EXPECT_EQ(mg->GetIntervaloLatitude("3106200"), "Latitude entre: -20,1 e -19,7");
    EXPECT_EQ(mg->GetIntervaloLongitude("3106200"), "Longitude entre: -44,1 e -43,8");
    // The separator is read when the text is made, so the same object changes notation without
    // being made again.
    plat::formatSettings().decimalSeparator = '.';
    EXPECT_EQ(sp->GetIntervaloLatitude("3550308"), "Latitude entre: -23.8 e -23.3");
    // Without the MG rule the unsigned bounds show as stored.
    EXPECT_EQ(sp->GetIntervaloLatitude("3106200"), "Latitude entre: 19.7 e 20.1");
    // An unknown or blank municipality gives an empty text and no message box; the check at the
    // end of the test confirms the silence.
    EXPECT_EQ(sp->GetIntervaloLatitude("9999999"), "");
    EXPECT_EQ(sp->GetIntervaloLatitude("  "), "");
    EXPECT_EQ(sp->GetIntervaloLatitude("35'50308"), ""); // a quote is only a character
    EXPECT_TRUE(mensagens.shown.empty());
}

TEST_F(Coordenadas, ValueWithinTheBounds)
{
    auto sp = entidade->objeto("SP", "2023");
    auto mg = entidade->objeto("MG", "2023");
    // Comma and point are both read as the decimal separator under the same settings. Anything but
    // a plain number is refused: a second comma, "nan", and also "-2.35e1", although its value of
    // -23.5 lies within the bounds.
    struct Caso
    {
        // Borrowed from the two owners above, which must live until the loop ends.
        TVerificacoesCadastro *v;
        // Chooses between the two rules. The same "-23,5" passes as a latitude of SAO PAULO and
        // fails as a longitude, where the bounds are -46.9 and -46.3.
        bool latitude;
        const char *codigo, *valor;
        bool permitida;
    } casos[] = {
        {sp.get(), true, "3550308", "-23,5", true},
        {sp.get(), true, "3550308", "-23.5", true},
        {sp.get(), true, " 3550308", " -23,5 ", true},
        {sp.get(), true, "3550308", "-22", false},
        {sp.get(), true, "3550308", "-23,8", true}, // bounds are inclusive
        {sp.get(), true, "3550308", "-23.3", true},
        {sp.get(), true, "3550308", "-23.29999", false},
        {sp.get(), false, "3550308", "-46,5", true},
        {sp.get(), false, "3550308", "-23,5", false},
        {mg.get(), true, "3106200", "-19,9", true},
        {mg.get(), true, "3106200", "19,9", false},
        {mg.get(), false, "3106200", "-44", true},
        {mg.get(), false, "3106200", "-44,2", false},
        {sp.get(), true, "9999999", "-23,5", false}, // municipality not in the table
        {sp.get(), true, "35'50308", "-23,5", false},
        {sp.get(), true, "", "abc", true}, // blank code or value: nothing to check
        {sp.get(), true, "3550308", "  ", true},
        {sp.get(), true, "3550308", "abc", false}, // not a number: not a place
        {sp.get(), true, "3550308", "-23,5,1", false},
        {sp.get(), true, "3550308", "-2.35e1", false},
        {sp.get(), false, "3550308", "nan", false},
    };
    for (const auto &c : casos) {
        // For MG the value is held against the negated bounds: -19,9 lies between -20.1 and -19.7
        // and passes, while 19,9 fails although it fits the bounds as stored.
        const bool r = c.latitude ? c.v->LatitudePermitida(c.codigo, c.valor)
                                  : c.v->LongitudePermitida(c.codigo, c.valor);
        EXPECT_EQ(r, c.permitida) << c.v->uf().toStdString() << " " << c.codigo << " " << c.valor;
    }
    // A refusal is told by the return value alone; no box is shown, even for text that is not a
    // number.
    EXPECT_TRUE(mensagens.shown.empty());
}

TEST(CoordenadasSemTabela, QueryFailureShowsTheErrorAndNeverRefuses)
{
    // Uses a database of its own, because dropping the table in the shared one would break the
    // Coordenadas tests. The DROP runs before any object is made.
    Entidade e("DROP TABLE TABMUNICIPIO;");
    auto v = e.objeto("SP", "2023");
    plat::ScriptedMessageService mensagens;
    plat::ScopedMessageService guarda(&mensagens);

    // Blank input runs no query.
    EXPECT_TRUE(v->LatitudePermitida(" ", "-23"));
    EXPECT_EQ(v->GetIntervaloLongitude(""), "");
    EXPECT_TRUE(mensagens.shown.empty());

    // From here each call fails in its query and shows one box. The interval texts come back empty
    // and the two checks accept the value, whereas a municipality merely absent from an existing
    // table is refused.
    EXPECT_EQ(v->GetIntervaloLatitude("3550308"), "");
    EXPECT_EQ(v->GetIntervaloLongitude("3550308"), "");
    EXPECT_TRUE(v->LatitudePermitida("3550308", "-23"));
    EXPECT_TRUE(v->LongitudePermitida("3550308", "-46"));
    // Listed in the order of the four calls above, so box i belongs to call i; moving a call means
    // moving its line.
    const char *linhas[] = {
        "Erro ao buscar intervalo de latitude! \r",
        "Erro ao buscar intervalo de longitude! \r",
        "Erro ao verificar se a latitude esta dentro do intervalo permitido! \r",
        "Erro ao verificar se a longitude esta dentro do intervalo permitido! \r",
    };
    // Stops the test if the number differs, since the loop below would otherwise index past the
    // end.
    ASSERT_EQ(mensagens.shown.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(mensagens.shown[i].text.startsWith(QString::fromUtf8(linhas[i])))
            << mensagens.shown[i].text.toStdString();
        // More text than the opening must follow, so the box also carries detail of the error. The
        // openings are plain ASCII, so the bytes counted by strlen equal the characters counted by
        // size().
        EXPECT_GT(mensagens.shown[i].text.size(), qsizetype(strlen(linhas[i])));
        EXPECT_EQ(mensagens.shown[i].icon, plat::MsgIcon::Error);
        EXPECT_EQ(mensagens.shown[i].buttons, plat::MsgButtons::Ok);
    }

    // The shared query is left closed and fit for the object's other rules.
    EXPECT_NO_THROW(v->RetornaParametroConfig("CONTAS", "HABIL_FONRO"));
}
