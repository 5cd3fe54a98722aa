/*
 * Runs TCadCli against a Firebird database built afresh in a temporary folder and holding two
 * entities. The script number stored in VERSAO decides whether rows, parameters and SQL filters
 * are kept to one entity, and the tests sit on both sides of that limit. A fixture test first
 * calls cria, which fills the database and opens conn, and then builds a TCadCli on that
 * connection with the entity it wants. Results are checked through the object's properties and,
 * where storage matters, by queries of their own on the same connection.
 */
#include "DbFixture.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "classe.cadcli.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Members are destroyed in reverse order, so conn is released before dir, the folder that holds
// the database file.
struct CadCliFixture : ::testing::Test
{
    TempDir dir;
    QString db;
    std::unique_ptr<plat::SqlConnection> conn;

    // The text in extra runs after the seed rows in the same script, so it can alter tables that
    // are already filled. db and conn are set here, so nothing may use them before this call.
    void cria(int nroScript, const QString &extra = {})
    {
        db = createDatabase(dir.file("ZELT2025.FDB"), {"exercicio.sql"});
        // Entity 1 has its columns filled and points at company 10, while entity 2 leaves several
        // of them null. The same parameter exists once for each entity, and the blanks around ' um
        // ' let a test see that the value comes back trimmed.
        exec(db, QStringLiteral(
                     "INSERT INTO VERSAO VALUES (%1);"
                     "INSERT INTO CADCLI (CGC, CLNT1, CID, ENDERE, MEXER, EST, PCASP, SEMXML, "
                     "CICLO_PPA, ORDCRE, EMPRESA, DB) VALUES ('1', 'ENTIDADE UM', 'CIDADE UM', "
                     "'RUA A', '2025', 'MG', 'S', 'N', 2022, 'S', 10, 1);"
                     "INSERT INTO CADCLI (CGC, CLNT1, CID, MEXER, EST, PCASP, DB) VALUES ('2', "
                     "'ENTIDADE DOIS', 'CIDADE DOIS', '2025', 'SP', 'N', 2);"
                     "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (10, 'X', 3);"
                     "INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR, DB) VALUES "
                     "('CONTAS', 'P1', ' um ', 1);"
                     "INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR, DB) VALUES "
                     "('CONTAS', 'P1', 'dois', 2);")
                         .arg(nroScript) +
                     extra);
        conn = connectTo(db);
    }

    // USER_SESSION variables belong to one connection, so this has to ask through conn. A second
    // connection would not see the value that TCadCli set.
    QString contexto()
    {
        plat::SqlQuery q(conn.get());
        q.setSql("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') AS V FROM RDB$DATABASE");
        q.open();
        return q.field(0)->asString();
    }
};

} // namespace

TEST_F(CadCliFixture, MultiEntityStartsAboveScript15343)
{
    // The two scripts are direct neighbours of the limit: 15343 still means a single entity, 15344
    // is the first with several.
    struct Caso
    {
        int script;
        bool multi;
    } casos[] = {{15343, false}, {15344, true}};
    for (const auto &c : casos) {
        cria(c.script);
        auto cad_ = std::make_unique<TCadCli>(conn.get(), 2);
        TCadCli &cad = *cad_;
        EXPECT_EQ(cad.EstruturaDB(), c.multi) << c.script;
        EXPECT_EQ(cad.NROSCRIPT(), c.script);
        // Entity 2 is asked for in both turns, but below the limit the object reports -1 and
        // answers from the first row.
        EXPECT_EQ(cad.DB(), c.multi ? 2 : -1);
        // Not multi-entity: the first row whatever entity was asked for.
        EXPECT_EQ(cad.CLNT1(), c.multi ? "ENTIDADE DOIS" : "ENTIDADE UM") << c.script;
        EXPECT_EQ(cad.RETORNA_PARAMETRO("CONTAS", "P1"), c.multi ? "dois" : "um") << c.script;
        EXPECT_EQ(contexto(), "2"); // the session knows its entity either way
        // The object was given a bare pointer to the connection, so it goes first. The connection
        // is closed before the next turn builds a database at the same path.
        cad_.reset();
        conn.reset();
    }
}

TEST_F(CadCliFixture, FiltraDBText)
{
    cria(15400);
    TCadCli cad(conn.get(), 5);
    // The blanks are part of the contract, because the text is meant to be joined to a statement
    // as it is. Alias and keyword are trimmed, so " C " with " AND " gives "  AND C.DB = 5 ", and
    // an empty alias leaves DB without a prefix.
    EXPECT_EQ(cad.FiltraDB("A", "WHERE"), "  WHERE A.DB = 5 ");
    EXPECT_EQ(cad.FiltraDB("", "AND"), "  AND DB = 5 ");
    EXPECT_EQ(cad.FiltraDB(" C ", " AND "), "  AND C.DB = 5 ");
    EXPECT_EQ(cad.FiltraDB("", ""), " DB = 5 ");
    // Entity -1 gives no filter even on a multi-entity script. Both objects share one connection,
    // so building this one also replaces the session's 5 with -1.
    TCadCli nenhum(conn.get(), -1);
    EXPECT_EQ(nenhum.FiltraDB("A", "WHERE"), "");
    EXPECT_EQ(contexto(), "-1");
}

TEST_F(CadCliFixture, LoadsTheEntityRowAndReadsOnDemand)
{
    cria(15000);
    TCadCli cad(conn.get(), -1);
    EXPECT_EQ(cad.Exercicio(), "2025");
    EXPECT_EQ(cad.Estado(), "MG");
    EXPECT_EQ(cad.CNPJ(), "1");
    EXPECT_EQ(cad.CIDADE(), "CIDADE UM");
    EXPECT_EQ(cad.ENDERECO(), "RUA A");
    EXPECT_TRUE(cad.PCASP());
    EXPECT_FALSE(cad.SEMXML());
    EXPECT_EQ(cad.CICLO_PPA(), 2022);
    EXPECT_TRUE(cad.GeraOrdemCreditoAutomatico());
    EXPECT_EQ(cad.Empresa(), "10");
    // The type comes from a second table: EMPRESA 10 in the entity row leads to TIPO 3 in
    // TABEMPRESA.
    EXPECT_EQ(cad.EmpresaTipo(), "3");
    EXPECT_TRUE(cad.Implantado()); // a null ORCAMENTO counts as implanted
    EXPECT_EQ(cad.GetCampo("CLNT1"), "ENTIDADE UM");
    try {
        cad.GetCampo("NAO_HA");
        FAIL();
    } catch (const plat::Exception &e) {
        EXPECT_EQ(e.message(), "Campo: NAO_HA não encontrado na tabela cadcli.\r\nPor favor "
                               "atualizar o sistema ou entra em contato com o nosso suporte");
    }
}

TEST_F(CadCliFixture, ParameterCacheIsExactAndStaysUntilClosed)
{
    cria(15000);
    TCadCli cad(conn.get(), -1);
    EXPECT_EQ(cad.RETORNA_PARAMETRO("CONTAS", "P1"), "um");
    EXPECT_EQ(cad.RETORNA_PARAMETRO("contas", "P1"), ""); // case counts
    EXPECT_EQ(cad.RETORNA_PARAMETRO("CONTAS", "P2"), "");
    // The change goes past TCadCli, so the cached "um" is still answered. Only after
    // FECHA_CDS_PARAMETRO is the table read again and "novo" found.
    conn->executeDirect("UPDATE CONFIG_ZELT SET VALOR = 'novo' WHERE DB = 1");
    EXPECT_EQ(cad.RETORNA_PARAMETRO("CONTAS", "P1"), "um");
    cad.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cad.RETORNA_PARAMETRO("CONTAS", "P1"), "novo");
}

TEST_F(CadCliFixture, SetCampoWritesNullOrTheTextAsIs)
{
    cria(15000);
    TCadCli cad(conn.get(), -1);
    cad.SetCampo("CHAVE", "D'Ávila");
    EXPECT_EQ(cad.CHAVE(), "D'Ávila");
    cad.SetCampo("CHAVE", "");
    plat::SqlQuery q(conn.get());
    // Entity 2 never had a CHAVE, so a count of 2 shows that the empty text was stored as null in
    // the first row. An empty string in the column would give 1.
    q.setSql("SELECT COUNT(*) FROM CADCLI WHERE CHAVE IS NULL");
    q.open();
    EXPECT_EQ(q.field(0)->asInteger(), 2);
    // The first argument has to be a plain column name; one that carries further SQL raises
    // instead of being run.
    EXPECT_THROW(cad.SetCampo("CHAVE = 'x' --", "y"), plat::Exception);
}

TEST_F(CadCliFixture, MissingColumnsAreAddedAndLoadEmpty)
{
    // Both columns are dropped before TCadCli is built, so loading has to cope with an older table
    // layout.
    cria(15000, "ALTER TABLE CADCLI DROP CID; ALTER TABLE TABEMPRESA DROP TIPO;");
    TCadCli cad(conn.get(), -1);
    EXPECT_EQ(cad.CIDADE(), "");
    plat::SqlQuery q(conn.get());
    // The system table lists the columns of each table, so a row here proves that CID was created
    // again and not merely read as empty.
    q.setSql("SELECT F.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS F "
             "WHERE F.RDB$RELATION_NAME = 'CADCLI' AND F.RDB$FIELD_NAME = 'CID'");
    q.open();
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(cad.EmpresaTipo(), "");
}

TEST(CadCli, ClosedConnectionAnswersEmpty)
{
    plat::SqlConnection fechada;
    TCadCli cad(&fechada, -1);
    EXPECT_EQ(cad.RETORNA_PARAMETRO("A", "B"), "");
    EXPECT_EQ(cad.GetCampo("CLNT1"), "");
    EXPECT_FALSE(cad.EstruturaDB());
    EXPECT_EQ(cad.FiltraDB("A", "WHERE"), "");
    EXPECT_EQ(cad.Exercicio(), "");
}

TEST_F(CadCliFixture, LockDatesAreReadWithTheUsersDateFormatAndStoredAsDates)
{
    cria(15400);
    struct Formato
    {
        // This initializer runs before the constructor body, so salvo holds the format from before
        // the change. The destructor puts it back even when an assertion leaves the test early,
        // since the setting is global.
        plat::FormatSettings salvo = plat::formatSettings();
        Formato() { plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy"); }
        ~Formato() { plat::formatSettings() = salvo; }
    } formato;
    TCadCli cad(conn.get(), 1);
    // Reads the column itself rather than the property, so a value that is only kept in memory
    // cannot pass for a stored one.
    auto dataGravada = [&](const char *coluna) {
        plat::SqlQuery q(conn.get());
        q.setSql(QStringLiteral("SELECT %1 FROM CADCLI WHERE DB = 1").arg(coluna));
        q.open();
        return q.field(0)->asDate();
    };
    EXPECT_EQ(cad.TRAVA(), "");
    // Day and month are both valid either way round, so a wrong order shows: 4 November is right,
    // 11 April would mean month first.
    cad.setTRAVA("04/11/2018");
    EXPECT_EQ(dataGravada("TRAVA"), QDate(2018, 11, 4)) << "read as month/day";
    EXPECT_EQ(cad.TRAVA(), "04/11/2018");
    cad.setTRAVA("31/12/2019");
    EXPECT_EQ(cad.TRAVA(), "31/12/2019") << "the property kept the old date";

    cad.setTRAVADIARIO("15/10/2017");
    EXPECT_EQ(dataGravada("TRAVADIARIO"), QDate(2017, 10, 15));
    EXPECT_EQ(cad.TRAVADIARIO(), "15/10/2017");
    // An empty text clears the lock, stored as a null date and read back as an empty text.
    cad.setTRAVADIARIO("");
    EXPECT_TRUE(dataGravada("TRAVADIARIO").isNull());
    EXPECT_EQ(cad.TRAVADIARIO(), "");

    try {
        cad.setTRAVA("31/02/2019");
        ADD_FAILURE() << "an impossible date was accepted";
    } catch (const plat::EConvertError &e) {
        EXPECT_EQ(e.message(), "'31/02/2019' is not a valid date");
    }
    // The refused date must not have touched the row, which still holds the last valid one.
    EXPECT_EQ(dataGravada("TRAVA"), QDate(2019, 12, 31));
}
