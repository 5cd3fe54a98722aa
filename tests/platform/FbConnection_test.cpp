/*
 * Checks SqlConnection, SqlQuery, Params and Transaction against real Firebird databases made for
 * the run, along with the marker parser and the date handling of Variant and ClientDataSet. Tests
 * on FbFixture start from a new database holding the empty table T; values go in as named
 * parameters and come back through a query on the same or another connection, so both conversions
 * are exercised. A statement run outside a Transaction is committed at once, and the tests with
 * two connections rely on that. Some tests also touch process-wide state, such as the time zone or
 * port 3050, or use a second thread, and they restore or join it before they end.
 */
#include "DbFixture.h"
#include "ServidorTeste.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

using namespace plat;
using testsupport::TempDir;

namespace {

// One column for each kind of value the layer converts. The widths matter to the tests: NOME takes
// 20 characters and one test sends 21, and FIXO pads what is shorter than 5. SET TERM changes the
// statement terminator to ^ so that the semicolons inside the procedure body do not end the CREATE
// PROCEDURE.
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

// GoogleTest builds a new fixture object for each test, so each one has its own folder and
// database, and rows or tables left by one test are not seen by the next.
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

// Writes one row with a value in each column and reads it back. The values are chosen so that a
// detour through a less exact type would show.
TEST_F(FbFixture, ParametersOfEveryKindRoundTripExactly)
{
    auto conn = testsupport::connectTo(db);
    Params p;
    p.set("ID", 1);
    p.set("NOME", QStringLiteral("Ação São João"));
    p.set("FIXO", QStringLiteral("ab"));
    p.set("VALOR", Decimal{123456789012LL, 2}); // 1234567890.12 exactly
    // Given as text with an explicit type: its 18 significant digits are more than a double holds,
    // so a conversion through floating point would change the last ones.
    p.set("GRANDE", QStringLiteral("99999999999999.9999"), FieldType::BCD);
    p.set("PEQ", 7);
    p.set("BIG", std::int64_t(9007199254740993LL)); // not representable as double
    p.set("REAL_", 0.1);
    p.set("DIA", QDate(2024, 2, 29));
    p.set("HORA", QTime(23, 59, 58, 123));
    p.set("MOMENTO", QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1)));
    p.set("TEXTO", QStringLiteral("texto longo com acentuação"));
    // The length is passed because the data begins with a zero byte; taken as a C string it would
    // be empty.
    p.set("BIN", QByteArray("\x00\x01\xff", 3));
    p.set("FLAG", true);
    conn->execute("INSERT INTO T (ID, NOME, FIXO, VALOR, GRANDE, PEQ, BIG, REAL_, DIA, HORA, "
                  "MOMENTO, TEXTO, BIN, FLAG) VALUES (:ID, :NOME, :FIXO, :VALOR, :GRANDE, :PEQ, "
                  ":BIG, :REAL_, :DIA, :HORA, :MOMENTO, :TEXTO, :BIN, :FLAG)",
                  p);

    SqlQuery q(conn.get());
    q.setSql("SELECT * FROM T WHERE ID = :ID");
    // The marker is :ID and the parameter is set as id, so this also checks that names match
    // whatever their letter case.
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
    // The value was bound as a local time and is expected as UTC with the same clock reading. Date
    // and time digits are kept and no zone offset is applied in either direction.
    EXPECT_EQ(q.fieldByName("MOMENTO")->asDateTime(),
              QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1), Qt::UTC));
    EXPECT_EQ(q.fieldByName("TEXTO")->asString(), QStringLiteral("texto longo com acentuação"));
    EXPECT_EQ(q.fieldByName("TEXTO")->dataType(), FieldType::Memo);
    EXPECT_EQ(q.fieldByName("BIN")->asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(q.fieldByName("FLAG")->asBoolean());
    q.next();
    EXPECT_TRUE(q.eof());
}

// Writes through one connection character set and reads through another, so an error made the same
// way in both directions cannot cancel itself out.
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
    // The text has 9 letters, a blank and the euro sign, which makes 11 bytes. In UTF-8 it would
    // take 15, because ç and ã need two bytes each and € needs three.
    EXPECT_EQ(q.fieldByName("BYTES")->asInteger(), 11); // one byte per letter, € is 0x80
}

TEST_F(FbFixture, NullParametersAndNullColumns)
{
    auto conn = testsupport::connectTo(db);
    Params p;
    p.set("ID", 2);
    // A default Variant is null and carries no type of its own, yet it must bind to a NUMERIC
    // column.
    p.set("V", Variant());
    conn->execute("INSERT INTO T (ID, VALOR) VALUES (:ID, :V)", p);
    SqlQuery q(conn.get());
    q.setSql("SELECT VALOR, NOME FROM T WHERE ID = 2");
    q.open();
    EXPECT_TRUE(q.fieldByName("VALOR")->isNull());
    // NOME was not in the INSERT, so it is NULL, and asString gives an empty string for it instead
    // of throwing.
    EXPECT_EQ(q.fieldByName("NOME")->asString(), QString());
}

// Callers decide by kind() and by the engine's codes, so each failure is checked for these as well
// as for its message.
TEST_F(FbFixture, ErrorsKeepFirebirdCodesAndKind)
{
    auto conn = testsupport::connectTo(db);
    // Committed at once, so the same key in the next statement collides with a stored row.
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
        // Compared in upper case so that the letter case of the engine's message does not matter.
        EXPECT_TRUE(e.message().toUpper().contains("COLUMN UNKNOWN")) << e.what();
        EXPECT_EQ(e.sqlCode(), -206);
    }
    Params p;
    // One character more than VARCHAR(20) takes. The write has to fail rather than store the first
    // 20.
    p.set("N", QString(21, QLatin1Char('x')));
    EXPECT_THROW(conn->execute("INSERT INTO T (ID, NOME) VALUES (5, :N)", p), EFirebirdError);
}

TEST_F(FbFixture, TransactionRollsBackUnlessCommitted)
{
    auto conn = testsupport::connectTo(db);
    {
        // Goes out of scope without commit(), so its destructor rolls row 10 back.
        Transaction t(*conn);
        conn->executeDirect("INSERT INTO T (ID) VALUES (10)");
    }
    {
        Transaction t(*conn);
        conn->executeDirect("INSERT INTO T (ID) VALUES (11)");
        t.commit();
    }
    SqlQuery q(conn.get());
    // LIST joins the ids of all the rows into one text, so a surviving row 10 would appear beside
    // 11 and break the comparison.
    q.setSql("SELECT LIST(ID) AS IDS FROM T");
    q.open();
    EXPECT_EQ(q.fieldByName("IDS")->asString(), QStringLiteral("11"));
}

TEST_F(FbFixture, LockConflictFailsWithinTheLockTimeout)
{
    auto a = testsupport::connectTo(db);
    a->executeDirect("INSERT INTO T (ID, NOME) VALUES (1, 'a')");
    // Set up by hand because it needs a lock timeout of its own. It connects when its first
    // statement runs.
    SqlConnection b;
    b.setDatabaseName(db);
    b.setParam("User_Name", "OWJTHZU6");
    b.setParam("LockTimeout", "1");
    // Keeps the update below uncommitted, and so the row locked, while b tries to write it.
    // Without this transaction the update would commit at once and b would succeed. Declared after
    // a, it is rolled back before that connection goes away.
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
    // The handler runs inside the connect, before the database name is used, so a name set here
    // still takes effect. No name was given earlier, which means the query below can open only if
    // the handler ran.
    c.beforeConnect = [&](SqlConnection &self) { self.setDatabaseName(db); };
    SqlQuery q(&c);
    q.setSql("SELECT COUNT(*) FROM T");
    q.open(); // connects on first use
    EXPECT_TRUE(c.connected());

    SqlConnection d;
    // An EAbort thrown by the handler stops the connect and reaches the caller of open()
    // unchanged, leaving the connection closed.
    d.beforeConnect = [](SqlConnection &) { throw EAbort(); };
    EXPECT_THROW(d.open(), EAbort);
    EXPECT_FALSE(d.connected());
}

TEST_F(FbFixture, MissingDatabaseIsAConnectionError)
{
    SqlConnection c;
    // The folder exists but no such file was made in it, so the failure comes from the attach
    // itself and must be classed as a connection error.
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
    // A procedure run with EXECUTE PROCEDURE opens like a select, with its output parameters as
    // the fields of a row: X = 21 gives Y = 42.
    q.open();
    EXPECT_EQ(q.fieldByName("Y")->asInteger(), 42);
    // The table is looked up with a lower-case name although the catalogue holds it as T.
    EXPECT_EQ(conn->primaryKeyColumns("t"), QStringList{"ID"});
    EXPECT_TRUE(conn->tableExists("T"));
    EXPECT_FALSE(conn->tableExists("NAO_HA"));
}

TEST_F(FbFixture, PlanExplainsWithoutRunningInsideOrOutsideATransaction)
{
    auto conn = testsupport::connectTo(db);
    // The marker :ID is given no value: the statement is only prepared, and its text is converted
    // as for a normal query. The primary key on ID is what makes this an index scan.
    EXPECT_EQ(conn->plan("SELECT NOME FROM T WHERE ID = :ID"),
              "Select Expression\n"
              "    -> Filter\n"
              "        -> Table \"T\" Access By ID\n"
              "            -> Bitmap\n"
              "                -> Index \"RDB$PRIMARY1\" Unique Scan");
    // Only prepared: the insert leaves no row, and an explicit transaction
    // stays the caller's.
    EXPECT_EQ(conn->plan("INSERT INTO T (ID) VALUES (1)"), "");
    plat::Transaction t(*conn);
    EXPECT_EQ(conn->plan("SELECT COUNT(*) FROM T"), "Select Expression\n"
                                                    "    -> Aggregate\n"
                                                    "        -> Table \"T\" Full Scan");
    EXPECT_TRUE(conn->inTransaction());
    // A statement that cannot be prepared is reported as an error, not as an empty plan, which is
    // the answer for the INSERT above. The caller's transaction can still be committed afterwards.
    EXPECT_THROW(conn->plan("SELECT NADA FROM T"), plat::EDatabaseError);
    t.commit();
    EXPECT_EQ(testsupport::rows(db, "SELECT COUNT(*) FROM T"), QStringList{"0"});
}

TEST_F(FbFixture, ClosingTheConnectionClosesItsQueries)
{
    auto conn = testsupport::connectTo(db);
    conn->executeDirect("INSERT INTO T (ID) VALUES (1)");
    conn->executeDirect("INSERT INTO T (ID) VALUES (2)");
    // Left open on the first of two rows, so the close below meets a cursor that has not been read
    // to its end. The query object outlives that close and must then be inactive.
    SqlQuery q(conn.get());
    q.setSql("SELECT ID FROM T ORDER BY ID");
    q.open();
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 1);
    conn->close();
    EXPECT_FALSE(q.active());
}

// Markers inside single quotes, double quotes and both comment styles stay as text. The line
// comment ends at the newline, so the :A after it counts again.
TEST(ParseSqlParams, MarkersOutsideQuotesAndComments)
{
    const ParsedSql p = parseSqlParams(
        "SELECT ':X', \":Y\" FROM T /* :Z */ WHERE A = :A AND B = :b -- :C\n AND C = :A");
    // One entry for each question mark, in order and with its letter case kept. A is listed twice
    // because it fills positions 1 and 3.
    EXPECT_EQ(p.markerNames, (QStringList{"A", "b", "A"}));
    EXPECT_EQ(p.sql,
              QStringLiteral(
                  "SELECT ':X', \":Y\" FROM T /* :Z */ WHERE A = ? AND B = ? -- :C\n AND C = ?"));
    EXPECT_EQ(quotedSql("D'Ávila"), QStringLiteral("'D''Ávila'"));
}

namespace {

// The transactions this connection has open, as the engine sees them.
int openTransactions(SqlConnection &conn)
{
    SqlQuery q(&conn);
    // The monitoring table lists the transactions of all attachments to the database, so the
    // filter keeps those of other connections out of the count.
    q.setSql("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.open();
    return q.field(0)->asInteger() - 1; // this query's own
}

// Runs a test body with the local time zone of a Brazilian desktop of the
// daylight-saving years, and gives the machine's back afterwards.
struct SaoPauloTime
{
    // Read by the member initialisers, which run before the constructor body overwrites the
    // variable.
    QByteArray saved = qgetenv("TZ");
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one, and the two are restored differently.
    bool had = qEnvironmentVariableIsSet("TZ");
    SaoPauloTime()
    {
        setenv("TZ", "America/Sao_Paulo", 1);
        // Makes the C library take up the new zone. The zone belongs to the whole process, so it
        // holds for other code too until the destructor runs.
        tzset();
    }
    ~SaoPauloTime()
    {
        if (had)
            setenv("TZ", saved.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

} // namespace

TEST_F(FbFixture, ASelectFailingOnItsFirstRowLeavesNothingOpen)
{
    auto conn = testsupport::connectTo(db);
    conn->executeDirect("INSERT INTO T (ID) VALUES (1)");
    {
        SqlQuery q(conn.get());
        // With ID = 1 the divisor is 0. The statement prepares without error and fails only when
        // its row is computed, which is after the transaction and the cursor have been opened.
        q.setSql("SELECT 10 / (ID - 1) AS X FROM T");
        EXPECT_THROW(q.open(), EFirebirdError);
        EXPECT_FALSE(q.active());
        EXPECT_EQ(q.fieldCount(), 0);
        EXPECT_EQ(openTransactions(*conn), 0) << "the failed select kept its transaction";
    }
    // The connection no longer knows the query that went away.
    conn->close();
    EXPECT_FALSE(conn->connected());
}

// Brazil's daylight saving started at midnight: 2018-11-04 and 2017-10-15
// have no local 00:00, which a local-time QDateTime cannot hold.
TEST_F(FbFixture, DaysWithoutALocalMidnightBehaveLikeAnyOther)
{
    // Declared first so that it is destroyed last, which keeps the zone in force for all the
    // values and queries of the test.
    SaoPauloTime tz;
    const QDate d2018(2018, 11, 4), d2017(2017, 10, 15);
    const QDateTime dt2018(d2018, QTime(0, 30), Qt::UTC);

    // Compare: by day, by time, by date then time.
    EXPECT_LT(Variant(d2017).compare(Variant(d2018)), 0);
    EXPECT_GT(Variant(d2018).compare(Variant(QDate(2018, 11, 3))), 0);
    EXPECT_LT(Variant(QDateTime(d2018, QTime(0, 0), Qt::UTC)).compare(Variant(dt2018)), 0);
    // The right side asks for a local midnight that does not exist on that day. It must still
    // compare equal to the plain date.
    EXPECT_EQ(Variant(d2018).compare(Variant(QDateTime(d2018, QTime(0, 0)))), 0);
    EXPECT_NE(Variant(d2018), Variant(d2017));
    EXPECT_EQ(Variant(QDateTime(d2018, QTime(0, 30))).toDateTime(), dt2018)
        << "a local time in the gap keeps its date and time";

    // Change detection, index order and locate in a dataset.
    ClientDataSet cds(QStringLiteral("cdsDatas"));
    FieldDef id, dia;
    id.name = "ID";
    id.type = FieldType::Integer;
    dia.name = "DIA";
    dia.type = FieldType::Date;
    cds.fieldDefs() = {id, dia};
    cds.createDataSet();
    // IDs follow the array order: 1 is 2018-11-04, 2 is 2018-11-03, 3 is 2017-10-15 and 4 is
    // 2018-11-05.
    const QDate dias[] = {d2018, QDate(2018, 11, 3), d2017, QDate(2018, 11, 5)};
    for (int i = 0; i < 4; ++i) {
        cds.append();
        cds.fieldByName("ID")->setAsInteger(i + 1);
        cds.fieldByName("DIA")->setAsDate(dias[i]);
        cds.post();
    }
    // Makes the four appended rows the baseline. The edit below then counts as a modification
    // instead of part of a pending insert, and cancelUpdates returns to these rows instead of
    // dropping them.
    cds.mergeChangeLog();
    ASSERT_TRUE(cds.locate("DIA", {d2017}));
    EXPECT_EQ(cds.fieldByName("ID")->asInteger(), 3);
    ASSERT_TRUE(cds.locate("DIA", {d2018}));
    EXPECT_EQ(cds.fieldByName("ID")->asInteger(), 1);
    cds.edit();
    // Moves row 1 from one day without a local midnight to the other. If both were held as invalid
    // local times they could look equal and the change would be lost.
    cds.fieldByName("DIA")->setAsDate(d2017);
    cds.post();
    EXPECT_EQ(cds.updateStatus(), ClientDataSet::UpdateStatus::Modified)
        << "a change between two such days was not seen";
    // Puts 2018-11-04 back in row 1, which the order expected below depends on.
    cds.cancelUpdates();
    cds.setIndexFieldNames("DIA");
    std::vector<int> order;
    for (cds.first(); !cds.eof(); cds.next())
        order.push_back(cds.fieldByName("ID")->asInteger());
    // By date the rows run 2017-10-15, 2018-11-03, 2018-11-04 and 2018-11-05, which are IDs 3, 2,
    // 1 and 4.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 4}));

    // The database round trip.
    auto conn = testsupport::connectTo(db);
    Params p;
    p.set("DIA", d2018);
    p.set("MOMENTO", QDateTime(d2017, QTime(0, 15)));
    conn->execute("INSERT INTO T (ID, DIA, MOMENTO) VALUES (1, :DIA, :MOMENTO)", p);
    SqlQuery q(conn.get());
    // The CAST lets the engine format the stored timestamp itself, so the written value is checked
    // independently of the conversion done when MOMENTO is read.
    q.setSql("SELECT DIA, MOMENTO, CAST(MOMENTO AS VARCHAR(30)) AS TEXTO FROM T");
    q.open();
    EXPECT_EQ(q.fieldByName("DIA")->asDate(), d2018);
    const QDateTime momento = q.fieldByName("MOMENTO")->asDateTime();
    EXPECT_TRUE(momento.isValid());
    EXPECT_EQ(momento, QDateTime(d2017, QTime(0, 15), Qt::UTC));
    EXPECT_EQ(q.fieldByName("MOMENTO")->asString(), "15/10/2017 00:15:00");
    EXPECT_EQ(q.fieldByName("TEXTO")->asString(), "2017-10-15 00:15:00.0000");
}

TEST_F(FbFixture, InvalidDatesAndTimesAreNull)
{
    // None of these is a real value: 2023 has no 30 February, a day has no hour 25, and the others
    // are default-constructed. Each has to become a null Variant, whatever type it was built from.
    const Variant invalid[] = {Variant(QDate()), Variant(QDate(2023, 2, 30)), Variant(QTime()),
                               Variant(QTime(25, 0)), Variant(QDateTime())};
    for (const Variant &v : invalid)
        EXPECT_TRUE(v.isNull()) << int(v.type());

    auto conn = testsupport::connectTo(db);
    Params p;
    p.set("DIA", QDate(2023, 2, 30));
    p.set("HORA", QTime());
    conn->execute("INSERT INTO T (ID, DIA, HORA) VALUES (1, :DIA, :HORA)", p);
    SqlQuery q(conn.get());
    // The test for NULL is made by the engine, so it shows what was stored and not how the client
    // would read it.
    q.setSql("SELECT COUNT(*) FROM T WHERE DIA IS NULL AND HORA IS NULL");
    q.open();
    EXPECT_EQ(q.field(0)->asInteger(), 1);
}

TEST_F(FbFixture, TextTravelsInTheConnectionsCharacterSet)
{
    // Pairs a connection character set with a text it can carry. ISO8859_1 has no euro sign, so
    // its text does without one.
    struct Caso
    {
        const char *charset;
        QString text;
    } casos[] = {{"UTF8", QStringLiteral("Conceição € São")},
                 {"ISO8859_1", QStringLiteral("Ação à vista")},
                 {"WIN1252", QStringLiteral("Conceição €")},
                 {"", QStringLiteral("Conceição €")}};
    int id = 0;
    for (const Caso &c : casos) {
        ++id;
        auto conn = testsupport::connectTo(db, QString::fromLatin1(c.charset));
        Params p;
        p.set("ID", id);
        p.set("N", c.text);
        p.set("M", c.text);
        conn->execute("INSERT INTO T (ID, NOME, TEXTO) VALUES (:ID, :N, :M)", p);
        SqlQuery q(conn.get());
        // The text is also placed in the statement as a literal. The row is found only if the
        // statement text and the bound parameter were converted to the same bytes.
        q.setSql(QStringLiteral("SELECT NOME, TEXTO FROM T WHERE ID = %1 AND NOME = '%2'")
                     .arg(id)
                     .arg(c.text));
        q.open();
        ASSERT_FALSE(q.eof()) << c.charset << ": the literal in the statement did not match";
        EXPECT_EQ(q.fieldByName("NOME")->asString(), c.text) << c.charset;
        EXPECT_EQ(q.fieldByName("TEXTO")->asString(), c.text) << c.charset;
    }
    // Whatever the connection, the database holds one Windows-1252 byte a letter.
    auto none = testsupport::connectTo(db);
    SqlQuery q(none.get());
    q.setSql("SELECT NOME, TEXTO, OCTET_LENGTH(NOME) AS BYTES, OCTET_LENGTH(TEXTO) AS BYTES_TEXTO "
             "FROM T WHERE ID = 1");
    q.open();
    EXPECT_EQ(q.fieldByName("NOME")->asString(), casos[0].text);
    EXPECT_EQ(q.fieldByName("TEXTO")->asString(), casos[0].text);
    // The first text has 15 characters and so must take 15 bytes. Stored as the UTF-8 it was sent
    // in, it would take 20, since ç and each ã add one byte and € adds two.
    EXPECT_EQ(q.fieldByName("BYTES")->asInteger(), casos[0].text.size());
    EXPECT_EQ(q.fieldByName("BYTES_TEXTO")->asInteger(), casos[0].text.size());
}

TEST_F(FbFixture, AColumnOfAnUnreadableTypeIsNamedNotReadAsNull)
{
    // An array column is a type the query does not convert. Opening must fail and name the column,
    // because a null there would pass for missing data.
    testsupport::exec(db, "CREATE TABLE VETOR (ID INTEGER, VALORES INTEGER[3])");
    auto conn = testsupport::connectTo(db);
    SqlQuery q(conn.get());
    q.setSql("SELECT ID, VALORES FROM VETOR");
    try {
        q.open();
        FAIL() << "an array column read as something";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains("'VALORES'")) << e.what();
    }
    EXPECT_FALSE(q.active());
    // The same query object is used again after the failure, and a genuine NULL must still read as
    // null.
    q.setSql("SELECT NULL AS NADA FROM RDB$DATABASE");
    q.open();
    EXPECT_TRUE(q.fieldByName("NADA")->isNull());
}

namespace {

// Whether the TCP socket whose local end is 127.0.0.1 at the port is one of
// this process.
bool socketDesteProcesso(unsigned porta)
{
    // Linux lists each IPv4 TCP socket here with its local address and inode. The answer is false
    // if the list cannot be read.
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local =
        "0100007F:" + QByteArray::number(porta, 16).toUpper().rightJustified(4, '0');
    std::vector<std::string> sockets;
    for (const QByteArray &linha : tcp.readAll().split('\n')) {
        // Runs of blanks are collapsed first, so the columns have fixed positions: 1 is the local
        // address and 9 is the inode. The heading and the empty last line do not pass the test
        // below.
        const QList<QByteArray> c = linha.simplified().split(' ');
        if (c.size() > 9 && c[1] == local)
            sockets.push_back("socket:[" + c[9].toStdString() + "]");
    }
    std::error_code erro;
    // Each open descriptor is a link, and for a socket its target is socket:[inode], so a match
    // shows that this process holds that end. The error code makes read_symlink return an empty
    // path for a descriptor closed in the meantime instead of throwing.
    for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd", erro)) {
        const std::string alvo = std::filesystem::read_symlink(fd.path(), erro).string();
        if (std::find(sockets.begin(), sockets.end(), alvo) != sockets.end())
            return true;
    }
    return false;
}

// Listens where a Firebird server of this machine would (127.0.0.1:3050),
// closes each connection at once and counts those of this process.
class EscutaServidorLocal
{
public:
    // Returns false if the port cannot be bound or listened on, and in that case no thread is
    // started. On success the thread accepts connections until the destructor stops it.
    bool abre()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Lets the port be bound again while connections from an earlier run are still in
        // TIME_WAIT.
        const int sim = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(3050);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(m_fd, 16) != 0)
            return false;
        m_escuta = std::thread([this] {
            while (!m_fim) {
                // Waits at most 50 ms at a time so that m_fim is looked at regularly. A plain
                // accept would block with no client, and the join in the destructor would not
                // return.
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                sockaddr_in outro{};
                socklen_t n = sizeof outro;
                const int c = ::accept(m_fd, reinterpret_cast<sockaddr *>(&outro), &n);
                if (c < 0)
                    continue;
                // The peer's port is the local port of the connecting socket, which is what the
                // lookup expects. Connections from other programs on the machine are closed
                // without being counted.
                if (socketDesteProcesso(ntohs(outro.sin_port)))
                    ++m_deste;
                ::close(c);
            }
        });
        return true;
    }
    int deste() const { return m_deste; }
    ~EscutaServidorLocal()
    {
        // The order matters: the flag ends the loop, the join waits for the thread to leave it,
        // and only then is the descriptor closed, so the thread does not poll a number that is
        // closed or reused. When abre failed there is no thread to join, but the socket may still
        // need closing.
        m_fim = true;
        if (m_escuta.joinable())
            m_escuta.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
    // This flag and the counter are atomic because the listening thread and the test's thread both
    // use them.
    std::atomic<bool> m_fim{false};
    std::atomic<int> m_deste{0};
    std::thread m_escuta;
};

} // namespace

// A local file that the embedded engine cannot open or create is not tried
// again through a server that listens on the machine (Firebird's loopback
// provider): that would hand it the installation's login and let it answer.
TEST(FbProviders, ALocalFileTheEngineRefusesIsNotTriedThroughALocalServer)
{
    EscutaServidorLocal escuta;
    // If something else holds the port, the connections would go to it and could not be counted,
    // so the test is skipped.
    if (!escuta.abre())
        GTEST_SKIP() << "a porta 3050 deste computador está em uso";
    TempDir dir;
    QFile lixo(dir.file("lixo.fdb"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    // A file that exists but is not a database. Together with the absent one it covers both ways
    // in which an attach to a local path can be refused.
    lixo.write(QByteArray(20000, 'z'));
    lixo.close();
    for (const QString &nome : {dir.file("ausente.fdb"), dir.file("lixo.fdb")}) {
        SqlConnection c;
        c.setDatabaseName(nome);
        c.setParam("User_Name", QStringLiteral("OWJTHZU6"));
        c.setParam("Password", QStringLiteral("senha-da-instalacao"));
        EXPECT_THROW(c.open(), EDatabaseError) << nome.toStdString();
    }
    // The folder sem-pasta does not exist, so the engine cannot create the file. Creation has to
    // stay away from the local server just as opening does.
    EXPECT_THROW(createDatabase(dir.file("sem-pasta/nova.fdb"), QStringLiteral("OWJTHZU6"),
                                QStringLiteral("senha-da-instalacao")),
                 EDatabaseError);
    EXPECT_EQ(escuta.deste(), 0);
}

// The embedded engine keeps its lock files in a folder of the test run, not
// in the machine-wide one that every other Firebird user of the machine
// shares: a lock owner there that the run cannot see could keep a test
// waiting without end.
TEST(FbLocks, TheEmbeddedEngineLocksInAFolderOfTheRun)
{
    const QString pasta = qEnvironmentVariable("FIREBIRD_LOCK");
    ASSERT_FALSE(pasta.isEmpty());
    // The canonical path resolves symbolic links, so a folder that merely links to the shared one
    // is caught too.
    EXPECT_NE(QFileInfo(pasta).canonicalFilePath(), QStringLiteral("/tmp/firebird"));
    TempDir dir;
    testsupport::createDatabase(dir.file("t.fdb"), {QStringLiteral("CREATE TABLE T (ID INTEGER)")});
    // Looked for after a database has been created, because the engine has to have started for its
    // lock file to be there.
    EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("/fb_init")));
}

TEST(FbPaths, DatabasesInFoldersWithAccentsOpenAndAreCreated)
{
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("usuário"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<QString> names{folder + QStringLiteral("/ação.fdb")};
    // A server's folder, when the test command started one.
    const auto server = testsupport::ServidorTeste::doAmbiente();
    if (!server.falha.isEmpty())
        ADD_FAILURE() << server.falha.toStdString();
    // Lives until the end of the test because QTemporaryDir deletes its folder when destroyed. It
    // stays null without a server, and the last check relies on that.
    std::unique_ptr<QTemporaryDir> remoteDir;
    if (!server.endereco.isEmpty()) {
        // The X's are replaced to give a unique name. QTemporaryDir makes the folder accessible to
        // its owner only, so the mode is widened below for a server process that runs as another
        // user.
        remoteDir =
            std::make_unique<QTemporaryDir>(server.pasta + QStringLiteral("/usuário-XXXXXX"));
        ASSERT_TRUE(remoteDir->isValid());
        ::chmod(QFile::encodeName(remoteDir->path()).constData(), 0777);
        // The address before the colon sends this database through the server, while the first
        // name is opened as a local path.
        names.push_back(server.endereco + QLatin1Char(':') + remoteDir->path() +
                        QStringLiteral("/ação.fdb"));
    }
    for (const QString &name : names) {
        testsupport::createDatabase(name, {QString::fromUtf8(kSchema)});
        auto conn = testsupport::connectTo(name);
        conn->executeDirect("INSERT INTO T (ID) VALUES (7)");
        SqlQuery q(conn.get());
        q.setSql("SELECT ID FROM T");
        q.open();
        EXPECT_EQ(q.field(0)->asInteger(), 7) << name.toStdString();
    }
    // A path passed in the wrong encoding could still create, open and read a database
    // consistently, only under a garbled name. Looking for the file through Qt rules that out.
    EXPECT_TRUE(QFile::exists(names[0])) << "the file is where its name says";
    if (remoteDir) {
        EXPECT_TRUE(QFile::exists(remoteDir->path() + QStringLiteral("/ação.fdb")));
    }
}

TEST_F(FbFixture, WritesRefuseTextTheConnectionCannotCarry)
{
    // Each case has at least one character its connection cannot carry. The second and third also
    // contain characters that it can, such as the euro sign in WIN1252, and the message must quote
    // only the one refused.
    struct Caso
    {
        const char *charset;
        const char *sql;
        QString text;
        const char *refused; // the characters named in the message
    } casos[] = {
        {"", "INSERT INTO T (ID, NOME) VALUES (1, :X)", QStringLiteral("a ≥ b"), "\"≥\""},
        {"WIN1252", "INSERT INTO T (ID, TEXTO) VALUES (1, :X)", QStringLiteral("Σ €"), "\"Σ\""},
        {"ISO8859_1", "INSERT INTO T (ID, NOME) VALUES (1, :X)", QStringLiteral("ação €"), "\"€\""},
        {"", "INSERT INTO T (ID, NOME) VALUES (1, 'x ✓')", QString(), "\"✓\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        auto conn = testsupport::connectTo(db, QString::fromLatin1(c.charset));
        Params p;
        // The last statement has no :X marker, so this parameter goes unused there and the refusal
        // has to come from the literal in the statement text.
        p.set("X", c.text);
        try {
            conn->execute(QString::fromUtf8(c.sql), p);
            ADD_FAILURE() << "written";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar o texto")))
                << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refused))) << e.what();
        }
    }
    auto conn = testsupport::connectTo(db);
    SqlQuery count(conn.get());
    count.setSql("SELECT COUNT(*) FROM T");
    count.open();
    // The refusals came before anything was stored: no row was written with a substitute character
    // in place of the original.
    EXPECT_EQ(count.field(0)->asInteger(), 0);

    // A search for such a text is no write: it runs.
    SqlQuery q(conn.get());
    q.setSql("SELECT ID FROM T WHERE NOME = :X");
    q.setParam("X", QStringLiteral("≥"));
    EXPECT_NO_THROW(q.open());
}

// An attachment serves the thread that opened it: a statement from another
// thread is refused before it reaches the engine; closed, it opens again on
// whichever thread uses it next.
TEST_F(FbFixture, AConnectionServesTheThreadThatOpenedIt)
{
    auto conn = testsupport::connectTo(db);
    conn->executeDirect("INSERT INTO T (ID) VALUES (1)");
    // Collects the messages of both refusals. The bar is added only by the second handler, so
    // finding it shows that the query was refused as well as the direct statement.
    QString recusa;
    int linhas = -1;
    // Exceptions are caught inside the thread, since one that escaped it would end the program.
    // The join comes before the captured variables are read, so they need no lock.
    std::thread([&] {
        try {
            conn->executeDirect("INSERT INTO T (ID) VALUES (2)");
        } catch (const EDatabaseError &e) {
            recusa = e.message();
        }
        try {
            SqlQuery q(conn.get());
            q.setSql("SELECT COUNT(*) AS N FROM T");
            q.open();
        } catch (const EDatabaseError &e) {
            recusa += QLatin1Char('|') + e.message();
        }
    }).join();
    EXPECT_TRUE(recusa.contains("thread other than the one that opened it") &&
                recusa.contains(QLatin1Char('|')))
        << recusa.toStdString();

    // Closed on the thread that opened it, which leaves the connection free for another thread to
    // open.
    conn->close();
    std::thread([&] {
        conn->executeDirect("INSERT INTO T (ID) VALUES (3)");
        SqlQuery q(conn.get());
        q.setSql("SELECT COUNT(*) AS N FROM T");
        q.open();
        linhas = q.fieldByName("N")->asInteger();
        q.close();
        // Closed on the thread that reopened it, so nothing is left attached when the main thread
        // destroys the connection.
        conn->close();
    }).join();
    // Rows 1 and 3. Row 2 belongs to the refused insert.
    EXPECT_EQ(linhas, 2);
}

// cancel(), from another thread, ends a statement that would never end by
// itself, and every later one, until the connection is closed; then it
// serves again. Given up before it attaches, it does not attach.
TEST_F(FbFixture, CancelFromAnotherThreadEndsTheStatementUnderWay)
{
    auto conn = testsupport::connectTo(db);
    // The procedure loops on a condition that is always true, so no select from it returns by
    // itself. It is created here because no other test uses it.
    executeScript(*conn, "SET TERM ^ ;\n"
                         "CREATE PROCEDURE SEM_FIM RETURNS (X BIGINT) AS\n"
                         "BEGIN\n"
                         "  X = 0;\n"
                         "  WHILE (1 = 1) DO X = X + 1;\n"
                         "END^\n"
                         "SET TERM ; ^\n");
    std::thread desiste([&] {
        // Gives the select time to reach the engine. Should the cancel come first, the open still
        // fails, because a cancelled connection refuses later statements too.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        conn->cancel();
    });
    SqlQuery q(conn.get());
    q.setSql("SELECT X FROM SEM_FIM");
    EXPECT_THROW(q.open(), Exception);
    // The thread must be joined before its object is destroyed, or the program would terminate.
    // The expectation above does not leave the function when it fails, so this line is still
    // reached.
    desiste.join();
    EXPECT_THROW(conn->executeDirect("INSERT INTO T (ID) VALUES (1)"), EAbort);

    // Closing clears the cancelled state, and the next statement attaches again by itself.
    conn->close();
    conn->executeDirect("INSERT INTO T (ID) VALUES (1)");
    conn->close();
    // Cancels a connection that is not attached. The request is remembered, so the next open gives
    // up with EAbort.
    conn->cancel();
    EXPECT_THROW(conn->open(), EAbort);
    EXPECT_FALSE(conn->connected());
    // Nothing is attached here, but the call is still needed to clear the cancelled state before
    // opening.
    conn->close();
    conn->open();
    // execute returns the number of rows affected. It is 1 because only the insert after the first
    // close was carried out; the one sent while the connection was cancelled stored nothing.
    EXPECT_EQ(conn->execute("UPDATE T SET NOME = 'x'"), 1);
}
