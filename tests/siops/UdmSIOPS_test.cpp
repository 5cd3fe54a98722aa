/*
 * Checks TdmSIOPS from two sides. The mask and lookup tests call one shared instance that has no
 * database, and the state fragments are static functions compared as SQL text. The GeracaoFixture
 * tests prepare a Firebird base, alter its CADCLI table and then construct a TdmSIOPS, because
 * construction is what loads ANO_EXERCICIO, UF_ENTIDADE, FILTRO_CODRE_UF and EXISTE_BASE_SEGUINTE.
 * These globals outlive the object, so the mask test that sets two of them puts them back, and the
 * failure tests compare against values left by an earlier construction.
 */
#include "GeracaoFixture.h"

#include "SqlConnection.h"
#include "SqlQuery.h"
#include "UdmSIOPS.h"

#include <QSet>

#include <gtest/gtest.h>

using testsupport::GeracaoFixture;

namespace {

struct Mascaras : ::testing::Test
{
    // The masks are pure: the context is not needed.
    TdmSIOPS &modulo()
    {
        // Built on the first call and then kept for the rest of the run, so the message service is
        // needed only once.
        static TdmSIOPS *m = [] {
            // Without a main data module the creation only reports.
            plat::ScriptedMessageService msgs;
            plat::ScopedMessageService g(&msgs);
            return new TdmSIOPS();
        }();
        return *m;
    }
};

} // namespace

TEST_F(Mascaras, RevenueAndExpenseMasks)
{
    // Dots in the input are ignored and the digits are dealt out again: 11125001 becomes
    // 1,1,1,2,50,0,1 for revenue and 1,1,12,50,01 plus an empty group for expense. Missing digits
    // leave their separators, a space becomes "_", and digits beyond the mask (8 for revenue, 10
    // for expense) are dropped, as in 339030000099.
    struct Caso
    {
        const char *entrada;
        const char *receita;
        const char *despesa;
    } casos[] = {
        {"11125001", "1.1.1.2.50.0.1", "1.1.12.50.01."},
        {"1.1.1.2.50.0.1", "1.1.1.2.50.0.1", "1.1.12.50.01."},
        {"1.2", "1.2.....", "1.2...."},
        {"3390300000", "3.3.9.0.30.0.0", "3.3.90.30.00.00"},
        {"3.3.90.30.00.00", "3.3.9.0.30.0.0", "3.3.90.30.00.00"},
        {"7000000000", "7.0.0.0.00.0.0", "7.0.00.00.00.00"},
        {"8000000000", "8.0.0.0.00.0.0", "8.0.00.00.00.00"},
        {"1 18", "1._.1.8...", "1._.18..."},
        {"171801219", "1.7.1.8.01.2.1", "1.7.18.01.21.9"},
        {"339030000099", "3.3.9.0.30.0.0", "3.3.90.30.00.00"},
        {"", "......", "....."},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(modulo().RETORNA_RECEITA(c.entrada), QString::fromUtf8(c.receita)) << c.entrada;
        EXPECT_EQ(modulo().RETORNA_DESPESA(c.entrada), QString::fromUtf8(c.despesa)) << c.entrada;
    }
}

TEST_F(Mascaras, FonteAnteriorOnlyIn2021WithTheNextExercise)
{
    // EXPECT checks do not stop the test, so the restore at the end is still reached when one of
    // them fails.
    const int ano = ANO_EXERCICIO;
    const bool seg = EXISTE_BASE_SEGUINTE;
    ANO_EXERCICIO = 2021;
    EXISTE_BASE_SEGUINTE = true;
    // The first digit is kept, the three-digit group is translated and "0000" is added: 1.500
    // gives 1, 001, 0000. A group without a translation gives an empty string, not the input.
    EXPECT_EQ(modulo().RETORNA_FONTE_STN_ANTERIOR("1.500"), "1.001.0000");
    EXPECT_EQ(modulo().RETORNA_FONTE_STN_ANTERIOR("2.621.0000"), "2.213.0000");
    EXPECT_EQ(modulo().RETORNA_FONTE_STN_ANTERIOR("1.756"), "1.930.0000");
    EXPECT_EQ(modulo().RETORNA_FONTE_STN_ANTERIOR("1.999"), "");
    EXPECT_EQ(modulo().RETORNA_FONTE_STN_ANTERIOR("1."), ""); // group taken as 99999
    EXPECT_THROW(modulo().RETORNA_FONTE_STN_ANTERIOR("1.ABC"), plat::EConvertError);
    // With either condition missing, the source comes back unchanged, without even the "0000".
    EXISTE_BASE_SEGUINTE = false;
    EXPECT_EQ(modulo().RETORNA_FONTE_STN_ANTERIOR("1.500"), "1.500");
    EXISTE_BASE_SEGUINTE = true;
    ANO_EXERCICIO = 2022;
    EXPECT_EQ(modulo().RETORNA_FONTE_STN_ANTERIOR("1.500"), "1.500");
    EXPECT_FALSE(modulo().VERIFICA_RELACIONAMENTOS("2026"));
    ANO_EXERCICIO = ano;
    EXISTE_BASE_SEGUINTE = seg;
}

TEST_F(Mascaras, CodreAnteriorTable)
{
    const auto &t = TabelaCodreAnterior();
    // The listing gives 379 entries, each key once.
    EXPECT_EQ(t.size(), 379u);
    // A repeated key would make this set smaller than the table.
    QSet<QString> chaves;
    int curtas = 0;
    for (const auto &[k, v] : t) {
        chaves.insert(k);
        curtas += k.size() == 11;
        EXPECT_TRUE(k.size() == 14 || k.size() == 11) << k.toStdString();
        EXPECT_EQ(v.size(), 11) << v.toStdString();
    }
    EXPECT_EQ(chaves.size(), 379);
    EXPECT_EQ(curtas, 6);

    // A longer code is found by its beginning: 1112.50.0.1.00.00.00 matches on its first 14
    // characters. A code with no entry, such as 1112.50.0.9.00, is returned as it came.
    struct Caso
    {
        const char *codre;
        const char *esperado;
    } casos[] = {
        {"1112.50.0.1.00.00.00", "1118.01.1.1"}, {"1112.50.0.8.00", "1118.01.1.8"},
        {"1321.04.0.1.00", "1321.00.4.0"},       {"1321.04.0.1", "1321.00.4.0"},
        {"1112.50.0.9.00", "1112.50.0.9.00"},    {"1118.01.1.1", "1118.01.1.1"},
        {"1114.51.9.1.00", "1118.02.4.8"},       {"1346.04.0.1.00", "1346.99.2.1"},
        {"1411.01.0.1.00", "1400.00.1.1"},       {"2414.54.0.1.00", "2418.10.7.1"},
        {"9510.00.0.0.00", "9718.01.2.1"},       {"1321.0", "1321.0"},
        {"1112.50.0.1.0", "1112.50.0.1.0"}, // shorter than its key
    };
    for (const Caso &c : casos)
        EXPECT_EQ(modulo().RETORNA_CODRE_ANTERIOR(c.codre), QString::fromUtf8(c.esperado))
            << c.codre;
}

TEST(FragmentosUF, StateTablesAndTheOtherRow)
{
    // TO has no row of its own here: the same text is expected below for an empty state.
    EXPECT_EQ(TdmSIOPS::RETORNA_FILTRO_CODRE_UF("TO"),
              "(SUBstring(R.CODRE FROM 1 For 4) <> '9510') ");
    EXPECT_EQ(TdmSIOPS::RETORNA_FILTRO_CODRE_UF("GO"),
              "((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE FROM 1 For 2) <> "
              "'93') and  (SUBstring(R.CODRE FROM 1 For 2) <> '95') and  (SUBstring(R.CODRE FROM 1 "
              "For 2) <> '96')) ");
    EXPECT_TRUE(TdmSIOPS::RETORNA_FILTRO_CODRE_UF("SP").contains("'99'"));
    EXPECT_FALSE(TdmSIOPS::RETORNA_FILTRO_CODRE_UF("SP").contains("'96'"));
    EXPECT_TRUE(TdmSIOPS::RETORNA_FILTRO_CODRE_UF("RS").contains("'9910'"));
    // SP: the FUNDEB condition of the other states, the never-matching
    // waiver prefix, 91/92/93 for the other deductions.
    EXPECT_TRUE(TdmSIOPS::RETORNA_FUNDEB_INICIAL_UF("SP").contains(
        "((B.codre_ref like '95%') or (B.codre_ref like '97%'))"));
    EXPECT_TRUE(TdmSIOPS::RETORNA_RENUNCIA_INICIAL_UF("SP").contains("'91919191919191919191%'"));
    EXPECT_TRUE(TdmSIOPS::RETORNA_OUTRAS_ORC_INICIAL_UF("SP").contains(
        "((B.codre_ref like '91%') or (B.codre_ref like '92%') or (B.codre_ref like '93%'))"));
    // The parentheses are part of the text sought, so 97 must stand alone for BA, without the 95
    // that SP also accepts.
    EXPECT_TRUE(TdmSIOPS::RETORNA_FUNDEB_INICIAL_UF("BA").contains("((B.codre_ref like '97%'))"));
    EXPECT_TRUE(TdmSIOPS::RETORNA_FUNDEB_INICIAL_UF("TO").endsWith(") AS FUNDEBINICIAL, "));
    EXPECT_TRUE(TdmSIOPS::RETORNA_OUTRAS_ORC_INICIAL_UF("TO").contains("'9191919919191919%'"));
    EXPECT_TRUE(TdmSIOPS::RETORNA_RENUNCIA_INICIAL_UF("MG").contains("((B.codre_ref like '91%'))"));
}

// The context comes from the first CADCLI row; the state fragments prepare
// and run on Firebird for every state.
TEST_F(GeracaoFixture, ContextFromTheEntityRowAndFragmentsRunOnFirebird)
{
    prepara("SP", true);
    // A second row with another year and state: reading the last row instead of the first would
    // give 2030 and GO.
    testsupport::exec(inst.caminhoExercicio(2025),
                      "INSERT INTO CADCLI (MEXER, EST) VALUES ('2030', 'GO')");
    TdmSIOPS s;
    EXPECT_EQ(ANO_EXERCICIO, 2025);
    EXPECT_EQ(UF_ENTIDADE, "SP");
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(FILTRO_CODRE_UF, TdmSIOPS::RETORNA_FILTRO_CODRE_UF("SP"));

    // The empty state at the end covers the fallback fragments.
    for (const char *uf : {"RS", "RN", "MG", "PR", "BA", "CE", "GO", "MT", "SP", "TO", ""}) {
        plat::SqlQuery q(&mod->Conexao);
        // Each column fragment ends in a comma, so "1 AS UM" is needed to close the select list.
        // The table must carry the alias R, which the filter names.
        q.setSql("SELECT R.CONTA_SIOPS_2016, " + TdmSIOPS::RETORNA_FUNDEB_INICIAL_UF(uf) +
                 TdmSIOPS::RETORNA_RENUNCIA_INICIAL_UF(uf) +
                 TdmSIOPS::RETORNA_OUTRAS_ORC_INICIAL_UF(uf) + "1 AS UM FROM RECDIS R WHERE " +
                 TdmSIOPS::RETORNA_FILTRO_CODRE_UF(uf));
        EXPECT_NO_THROW(q.open()) << uf;
    }
}

TEST_F(GeracaoFixture, EmptyEntityTableGivesExerciseZeroAndTheOtherRows)
{
    prepara("MG", false);
    // No row is not a failure: the globals are overwritten with zero and empty values instead of
    // keeping the earlier ones.
    testsupport::exec(inst.caminhoExercicio(2025), "DELETE FROM CADCLI");
    TdmSIOPS s;
    EXPECT_EQ(ANO_EXERCICIO, 0);
    EXPECT_EQ(UF_ENTIDADE, "");
    EXPECT_EQ(FILTRO_CODRE_UF, "(SUBstring(R.CODRE FROM 1 For 4) <> '9510') ");
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);
}

TEST_F(GeracaoFixture, DatabaseFailureLeavesTheValuesAndReports)
{
    prepara("MG", false);
    {
        // This construction only loads good values; they stay in the globals after the object is
        // gone.
        TdmSIOPS s;
    }
    ASSERT_EQ(ANO_EXERCICIO, 2025);
    // Makes the reading of the state fail in the next construction.
    testsupport::exec(inst.caminhoExercicio(2025), "ALTER TABLE CADCLI DROP EST");
    // Drops earlier messages, so that whatever is shown below comes from the second construction.
    msgs.clear();
    TdmSIOPS s;
    EXPECT_EQ(ANO_EXERCICIO, 2025);
    EXPECT_EQ(UF_ENTIDADE, "MG");
    EXPECT_FALSE(msgs.shown.empty());
}

// An exercise that is not a number is reported and changes nothing: the state
// and its fragments never disagree.
TEST_F(GeracaoFixture, UnreadableExerciseLeavesTheWholeContext)
{
    prepara("MG", false);
    {
        TdmSIOPS s;
    }
    ASSERT_EQ(UF_ENTIDADE, "MG");
    const QString filtro = FILTRO_CODRE_UF;
    // Both columns change, but only the year is unreadable. If the state were stored before the
    // year was converted, UF_ENTIDADE would become SP beside the old 2025.
    testsupport::exec(inst.caminhoExercicio(2025), "UPDATE CADCLI SET EST = 'SP', MEXER = 'X5'");
    msgs.clear();
    TdmSIOPS s;
    EXPECT_FALSE(msgs.shown.empty());
    EXPECT_EQ(ANO_EXERCICIO, 2025);
    EXPECT_EQ(UF_ENTIDADE, "MG");
    EXPECT_EQ(FILTRO_CODRE_UF, filtro);
}
