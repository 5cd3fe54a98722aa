#include "DbFixture.h"

#include "Exceptions.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "Win1252.h"

#include <gtest/gtest.h>

using namespace plat;
using testsupport::TempDir;

namespace {

const char *kSchema = R"(
CREATE TABLE T (
    ID INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(20),
    FIXO CHAR(5),
    VALOR NUMERIC(15,2),
    GRANDE NUMERIC(18,4),
    PEQ SMALLINT,
    BIG BIGINT,
    REAL_ DOUBLE PRECISION,
    DIA DATE,
    HORA TIME,
    MOMENTO TIMESTAMP,
    TEXTO BLOB SUB_TYPE TEXT,
    BIN BLOB SUB_TYPE 0,
    FLAG BOOLEAN
);
SET TERM ^ ;
CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS
BEGIN
  Y = X * 2;
END^
SET TERM ; ^
)";

struct FbFixture : ::testing::Test
{
    TempDir dir;
    QString db;
    void SetUp() override
    {
        db = testsupport::createDatabase(dir.file(QStringLiteral("T.FDB")),
                                         {QString::fromUtf8(kSchema)});
    }
};

} // namespace

TEST_F(FbFixture, ParametersOfEveryKindRoundTripExactly)
{
    auto conn = testsupport::connectTo(db);
    Params p;
    p.set("ID", 1);
    p.set("NOME", QStringLiteral("Ação São João"));
    p.set("FIXO", QStringLiteral("ab"));
    p.set("VALOR", Decimal{123456789012LL, 2}); // 1234567890.12 exactly
    p.set("GRANDE", QStringLiteral("99999999999999.9999"), FieldType::BCD);
    p.set("PEQ", 7);
    p.set("BIG", std::int64_t(9007199254740993LL)); // not representable as double
    p.set("REAL_", 0.1);
    p.set("DIA", QDate(2024, 2, 29));
    p.set("HORA", QTime(23, 59, 58, 123));
    p.set("MOMENTO", QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1)));
    p.set("TEXTO", QStringLiteral("texto longo com acentuação"));
    p.set("BIN", QByteArray("\x00\x01\xff", 3));
    p.set("FLAG", true);
    conn->execute("INSERT INTO T (ID, NOME, FIXO, VALOR, GRANDE, PEQ, BIG, REAL_, DIA, HORA, "
                  "MOMENTO, TEXTO, BIN, FLAG) VALUES (:ID, :NOME, :FIXO, :VALOR, :GRANDE, :PEQ, "
                  ":BIG, :REAL_, :DIA, :HORA, :MOMENTO, :TEXTO, :BIN, :FLAG)",
                  p);

    SqlQuery q(conn.get());
    q.setSql("SELECT * FROM T WHERE ID = :ID");
    q.setParam("id", 1);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("NOME")->asString(), QStringLiteral("Ação São João"));
    EXPECT_EQ(q.fieldByName("FIXO")->asString(), QStringLiteral("ab   ")); // CHAR keeps its blanks
    EXPECT_EQ(q.fieldByName("VALOR")->value().exactDecimal(), (Decimal{123456789012LL, 2}));
    EXPECT_EQ(q.fieldByName("VALOR")->dataType(), FieldType::BCD);
    EXPECT_EQ(q.fieldByName("GRANDE")->value().exactDecimal().toPlainString(),
              QStringLiteral("99999999999999.9999"));
    EXPECT_EQ(q.fieldByName("PEQ")->asInteger(), 7);
    EXPECT_EQ(q.fieldByName("BIG")->asLargeInt(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(q.fieldByName("REAL_")->asFloat(), 0.1);
    EXPECT_EQ(q.fieldByName("DIA")->asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(q.fieldByName("HORA")->asTime(), QTime(23, 59, 58, 123));
    EXPECT_EQ(q.fieldByName("MOMENTO")->asDateTime(),
              QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1)));
    EXPECT_EQ(q.fieldByName("TEXTO")->asString(), QStringLiteral("texto longo com acentuação"));
    EXPECT_EQ(q.fieldByName("TEXTO")->dataType(), FieldType::Memo);
    EXPECT_EQ(q.fieldByName("BIN")->asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(q.fieldByName("FLAG")->asBoolean());
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_F(FbFixture, TextIsStoredAsWindows1252BytesWhateverTheConnectionCharset)
{
    {
        auto none = testsupport::connectTo(db); // character set NONE
        Params p;
        p.set("N", QStringLiteral("Conceição €"));
        none->execute("INSERT INTO T (ID, NOME) VALUES (1, :N)", p);
    }
    auto win = testsupport::connectTo(db, QStringLiteral("WIN1252"));
    SqlQuery q(win.get());
    q.setSql("SELECT NOME, OCTET_LENGTH(NOME) AS BYTES FROM T");
    q.open();
    EXPECT_EQ(q.fieldByName("NOME")->asString(), QStringLiteral("Conceição €"));
    EXPECT_EQ(q.fieldByName("BYTES")->asInteger(), 11); // one byte per letter, € is 0x80
}

TEST_F(FbFixture, NullParametersAndNullColumns)
{
    auto conn = testsupport::connectTo(db);
    Params p;
    p.set("ID", 2);
    p.set("V", Variant());
    conn->execute("INSERT INTO T (ID, VALOR) VALUES (:ID, :V)", p);
    SqlQuery q(conn.get());
    q.setSql("SELECT VALOR, NOME FROM T WHERE ID = 2");
    q.open();
    EXPECT_TRUE(q.fieldByName("VALOR")->isNull());
    EXPECT_EQ(q.fieldByName("NOME")->asString(), QString());
}

TEST_F(FbFixture, ErrorsKeepFirebirdCodesAndKind)
{
    auto conn = testsupport::connectTo(db);
    conn->executeDirect("INSERT INTO T (ID) VALUES (1)");
    try {
        conn->executeDirect("INSERT INTO T (ID) VALUES (1)");
        FAIL() << "duplicate key accepted";
    } catch (const EFirebirdError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::KeyViolation);
        EXPECT_TRUE(e.hasCode(335544665)) << e.what(); // unique key violation
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_TRUE(e.message().contains("PRIMARY or UNIQUE KEY")) << e.what();
    }
    try {
        conn->executeDirect("SELECT NAO_EXISTE FROM T");
        FAIL();
    } catch (const EFirebirdError &e) {
        EXPECT_TRUE(e.message().toUpper().contains("COLUMN UNKNOWN")) << e.what();
        EXPECT_EQ(e.sqlCode(), -206);
    }
    Params p;
    p.set("N", QString(21, QLatin1Char('x')));
    EXPECT_THROW(conn->execute("INSERT INTO T (ID, NOME) VALUES (5, :N)", p), EFirebirdError);
}

TEST_F(FbFixture, TransactionRollsBackUnlessCommitted)
{
    auto conn = testsupport::connectTo(db);
    {
        Transaction t(*conn);
        conn->executeDirect("INSERT INTO T (ID) VALUES (10)");
    }
    {
        Transaction t(*conn);
        conn->executeDirect("INSERT INTO T (ID) VALUES (11)");
        t.commit();
    }
    SqlQuery q(conn.get());
    q.setSql("SELECT LIST(ID) AS IDS FROM T");
    q.open();
    EXPECT_EQ(q.fieldByName("IDS")->asString(), QStringLiteral("11"));
}

TEST_F(FbFixture, LockConflictFailsWithinTheLockTimeout)
{
    auto a = testsupport::connectTo(db);
    a->executeDirect("INSERT INTO T (ID, NOME) VALUES (1, 'a')");
    SqlConnection b;
    b.setDatabaseName(db);
    b.setParam("User_Name", "OWJTHZU6");
    b.setParam("LockTimeout", "1");
    Transaction ta(*a);
    a->executeDirect("UPDATE T SET NOME = 'x' WHERE ID = 1");
    try {
        b.executeDirect("UPDATE T SET NOME = 'y' WHERE ID = 1");
        FAIL() << "second writer not blocked";
    } catch (const EFirebirdError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::RecordLocked) << e.what();
    }
}

TEST_F(FbFixture, BeforeConnectCanSetTheDatabaseOrAbortSilently)
{
    SqlConnection c;
    c.setParam("User_Name", "OWJTHZU6");
    c.beforeConnect = [&](SqlConnection &self) { self.setDatabaseName(db); };
    SqlQuery q(&c);
    q.setSql("SELECT COUNT(*) FROM T");
    q.open(); // connects on first use
    EXPECT_TRUE(c.connected());

    SqlConnection d;
    d.beforeConnect = [](SqlConnection &) { throw EAbort(); };
    EXPECT_THROW(d.open(), EAbort);
    EXPECT_FALSE(d.connected());
}

TEST_F(FbFixture, MissingDatabaseIsAConnectionError)
{
    SqlConnection c;
    c.setDatabaseName(dir.file("NADA.FDB"));
    c.setParam("User_Name", "OWJTHZU6");
    try {
        c.open();
        FAIL();
    } catch (const EFirebirdError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Connection) << e.what();
    }
}

TEST_F(FbFixture, ProceduresScriptsAndMetadata)
{
    auto conn = testsupport::connectTo(db);
    SqlQuery q(conn.get());
    q.setSql("EXECUTE PROCEDURE DOBRO(:X)");
    q.setParam("X", 21);
    q.open();
    EXPECT_EQ(q.fieldByName("Y")->asInteger(), 42);
    EXPECT_EQ(conn->primaryKeyColumns("t"), QStringList{"ID"});
    EXPECT_TRUE(conn->tableExists("T"));
    EXPECT_FALSE(conn->tableExists("NAO_HA"));
}

TEST_F(FbFixture, ClosingTheConnectionClosesItsQueries)
{
    auto conn = testsupport::connectTo(db);
    conn->executeDirect("INSERT INTO T (ID) VALUES (1)");
    conn->executeDirect("INSERT INTO T (ID) VALUES (2)");
    SqlQuery q(conn.get());
    q.setSql("SELECT ID FROM T ORDER BY ID");
    q.open();
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 1);
    conn->close();
    EXPECT_FALSE(q.active());
}

TEST(ParseSqlParams, MarkersOutsideQuotesAndComments)
{
    const ParsedSql p = parseSqlParams(
        "SELECT ':X', \":Y\" FROM T /* :Z */ WHERE A = :A AND B = :b -- :C\n AND C = :A");
    EXPECT_EQ(p.markerNames, (QStringList{"A", "b", "A"}));
    EXPECT_EQ(p.sql, QStringLiteral(
                         "SELECT ':X', \":Y\" FROM T /* :Z */ WHERE A = ? AND B = ? -- :C\n AND C = ?"));
    EXPECT_EQ(quotedSql("D'Ávila"), QStringLiteral("'D''Ávila'"));
}
