/*
 * Checks how ClientDataSet writes its change log to a database: the statements it sends, how it
 * finds the row to change, and what becomes of the log and the transaction when a change fails.
 * Edits are posted to the dataset in memory and reach the database when applyUpdates() or
 * applyUpdatesAllOrNothing() runs. The tests then compare the error count, the log size and the
 * table as a second connection reads it. The rule behind most of them is that log and database
 * must agree: a change that was undone stays in the log, and one that was written leaves it.
 */
#include "DbFixture.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "RawPacket.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace plat;
using Status = ClientDataSet::UpdateStatus;

namespace {

// T has a primary key and SEMCHAVE has none, so the second table serves the tests where the key
// must come from provider flags. A matches ID for rows 1 and 2, which the join test uses, and row
// 3 of T has no partner.
const char *kSchema = R"(
CREATE TABLE T (
    ID INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(20),
    VALOR NUMERIC(15,2),
    OBS BLOB SUB_TYPE TEXT
);
CREATE TABLE SEMCHAVE (A INTEGER, B VARCHAR(10));
INSERT INTO T VALUES (1, 'Ana', 10.50, NULL);
INSERT INTO T VALUES (2, 'Bia', 20, 'obs');
INSERT INTO T VALUES (3, 'Caio', NULL, NULL);
INSERT INTO SEMCHAVE VALUES (1, 'um');
INSERT INTO SEMCHAVE VALUES (2, 'dois');
)";

// Gives each test a fresh database with the schema above and a dataset already open on T. Members
// are destroyed from last to first: the dataset, which was given a raw pointer to the connection,
// goes before the connection, and the temporary directory goes last.
struct Apply : ::testing::Test
{
    testsupport::TempDir dir;
    QString db;
    std::unique_ptr<SqlConnection> conn;
    ClientDataSet cds{QStringLiteral("cdsT")};

    void SetUp() override
    {
        db = testsupport::createDatabase(dir.file(QStringLiteral("APPLY.FDB")),
                                         {QString::fromUtf8(kSchema)});
        conn = testsupport::connectTo(db);
        cds.setConnection(conn.get());
        cds.setCommandText(QStringLiteral("SELECT * FROM T"));
        cds.open();
    }

    // The table as the database has it: "ID NOME VALOR" per row.
    QStringList
    table(const QString &sql = QStringLiteral("SELECT ID, NOME, VALOR FROM T ORDER BY ID"))
    {
        // A connection of its own sees committed data only, so work still pending in conn's
        // transaction does not show up here. Tests that use the caller's transaction therefore
        // commit or roll back before they call table().
        auto other = testsupport::connectTo(db);
        SqlQuery q(other.get());
        q.setSql(sql);
        q.open();
        QStringList rows;
        for (; !q.eof(); q.next()) {
            QStringList cols;
            // Nulls become the word "null", so they differ from empty text. BCD values go through
            // toPlainString() and keep their two decimals: the 20 inserted by the schema reads
            // "20.00", and row 3 reads "3 Caio null".
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << (q.field(i)->isNull() ? QStringLiteral("null")
                         : q.field(i)->dataType() == FieldType::BCD
                             ? q.field(i)->asBCD().toPlainString()
                             : q.field(i)->asString());
            rows << cols.join(QLatin1Char(' '));
        }
        return rows;
    }

    // Edits one field of the record with this ID and leaves the cursor there. The ID is looked up
    // in the dataset, not in the database, so a row deleted by someone else can still be edited. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    void set(int id, const char *field, const Variant &v)
    {
        ASSERT_TRUE(cds.locate("ID", {id}));
        cds.edit();
        cds.fieldByName(field)->setValue(v);
        cds.post();
    }

    // Appends a record with ID and NOME alone. VALOR and OBS are never assigned, so the INSERT
    // leaves them out and they read back as null. A duplicate ID is accepted here and fails only
    // when the database sees it.
    void add(int id, const QString &nome)
    {
        cds.append();
        cds.fieldByName("ID")->setAsInteger(id);
        cds.fieldByName("NOME")->setAsString(nome);
        cds.post();
    }
};

} // namespace

TEST_F(Apply, ChangesAreWrittenInLogOrderWithOnlyTheChangedFields)
{
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_TRUE(cds.fieldByName("ID")->required());

    QStringList statements;
    SqlConnection::setTraceHandler([&](const QString &sql) { statements << sql; });
    set(2, "NOME", "Beatriz");
    set(2, "VALOR", Variant());
    ASSERT_TRUE(cds.locate("ID", {3}));
    cds.deleteRecord();
    add(3, "Caio Novo"); // the key just deleted: the delete has to go first
    add(4, "Davi");
    EXPECT_EQ(cds.applyUpdates(0), 0);
    // The trace handler is static and holds a reference to the local list, so it is removed as
    // soon as the updates are through.
    SqlConnection::setTraceHandler({});

    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(table(),
              (QStringList{"1 Ana 10.50", "2 Beatriz null", "3 Caio Novo null", "4 Davi null"}));
    QStringList writes = statements.filter(QRegularExpression("^(INSERT|UPDATE|DELETE)"));
    // Five edits make four statements: the two changes to record 2 merge into a single UPDATE,
    // followed by the DELETE of 3 and the INSERTs of 3 and 4.
    ASSERT_EQ(writes.size(), 4) << statements.join('\n').toStdString();
    EXPECT_TRUE(writes[0].startsWith("UPDATE T SET NOME = ")) << writes[0].toStdString();
    EXPECT_FALSE(writes[0].contains("OBS")) << "unchanged fields are left alone";
    EXPECT_TRUE(writes[0].contains(" WHERE ID = "));
    EXPECT_TRUE(writes[1].startsWith("DELETE FROM T WHERE ID = ")) << writes[1].toStdString();
    EXPECT_TRUE(writes[2].startsWith("INSERT INTO T (ID, NOME) VALUES ("))
        << writes[2].toStdString();

    // Reopening reads the rows from the database again, so the check below tells whether the
    // UPDATE spared the OBS text, not what the dataset had in memory.
    cds.close();
    cds.open();
    ASSERT_TRUE(cds.locate("ID", {2}));
    EXPECT_EQ(cds.fieldByName("OBS")->asString(), "obs");
}

TEST_F(Apply, AKeyViolationRollsAllBackUnlessErrorsAreAllowed)
{
    add(5, "Eva");
    add(1, "Repetida");
    set(2, "NOME", "Beatriz");
    const QStringList before = table();

    std::vector<int> reconciled;
    // The dataset passed in stands on the record that failed, which is how the handler can read
    // its ID.
    cds.onReconcileError = [&](ClientDataSet &d, Status kind, const QString &) {
        EXPECT_EQ(kind, Status::Inserted);
        reconciled.push_back(d.fieldByName("ID")->asInteger());
    };
    std::vector<ClientDataSet::UpdateError> errors;
    // The argument is the number of errors tolerated. With 0, the duplicate ID 1 is one too many,
    // so the good insert of 5 is rolled back with it.
    EXPECT_EQ(cds.applyUpdates(0, &errors), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, Status::Inserted);
    EXPECT_TRUE(errors[0].message.contains("PRIMARY or UNIQUE KEY"))
        << errors[0].message.toStdString();
    EXPECT_EQ(reconciled, std::vector<int>{1});
    EXPECT_EQ(table(), before) << "nothing was committed";
    EXPECT_EQ(cds.changeCount(), 3) << "the whole log stays";
    EXPECT_FALSE(conn->inTransaction());

    errors.clear();
    // With -1 there is no limit. The same log is tried again: Eva and Beatriz are committed and
    // leave it, and the duplicate stays.
    EXPECT_EQ(cds.applyUpdates(-1, &errors), 1);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(table(),
              (QStringList{"1 Ana 10.50", "2 Beatriz 20.00", "3 Caio null", "5 Eva null"}));
    EXPECT_EQ(cds.changeCount(), 1) << "only the failed change stays";
    // Looked up by name because two records in the dataset now have ID 1, Ana and the refused one.
    ASSERT_TRUE(cds.locate("NOME", {"Repetida"}));
    EXPECT_EQ(cds.updateStatus(), Status::Inserted);
}

TEST_F(Apply, RowsChangedByOthersAreReported)
{
    // Runs after the dataset was loaded, so it still holds "Ana" for row 1 and still has a row 3
    // to delete.
    testsupport::exec(
        db,
        QStringLiteral("UPDATE T SET NOME = 'Outra' WHERE ID = 1; DELETE FROM T WHERE ID = 3;"));
    set(1, "VALOR", 99);
    ASSERT_TRUE(cds.locate("ID", {3}));
    cds.deleteRecord();

    // WhereAll also compares the old values of the other fields. Row 1 is sought with NOME "Ana"
    // but now has "Outra", and row 3 is gone, so both changes match no row.
    cds.setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    std::vector<ClientDataSet::UpdateError> errors;
    EXPECT_EQ(cds.applyUpdates(-1, &errors), 2);
    ASSERT_EQ(errors.size(), 2u);
    for (const auto &e : errors)
        EXPECT_EQ(e.message, "Record not found or changed by another user");

    // By key only, the row changed by another user is still found.
    cds.setUpdateMode(ClientDataSet::UpdateMode::WhereKeyOnly);
    // Row 1 is now found by its ID and gets the new VALOR, while NOME keeps the other user's text.
    // The delete of row 3 still matches nothing and accounts for the one error.
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(table().first(), "1 Outra 99.00");
}

TEST_F(Apply, KeysComeFromTheFieldsOrTheTable)
{
    ClientDataSet semChave;
    semChave.setConnection(conn.get());
    // Lower case, an alias and s.* must still lead to the table name SEMCHAVE.
    semChave.setCommandText(QStringLiteral("select s.* from semchave s order by a"));
    semChave.open();
    EXPECT_EQ(semChave.updateTableName(), "SEMCHAVE");
    semChave.edit();
    semChave.fieldByName("B")->setAsString("UM");
    semChave.post();
    std::vector<ClientDataSet::UpdateError> errors;
    EXPECT_EQ(semChave.applyUpdates(0, &errors), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Unable to find record. No key specified");

    // The refused change is still in the log, so marking A as key is enough for a second call to
    // write it, with no new edit.
    semChave.fieldByName("A")->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    EXPECT_EQ(semChave.applyUpdates(0), 0);
    EXPECT_EQ(table("SELECT A, B FROM SEMCHAVE ORDER BY A"), (QStringList{"1 UM", "2 dois"}));
}

TEST_F(Apply, InTheCallersTransactionNothingIsCommitted)
{
    conn->startTransaction();
    set(1, "NOME", "Dentro");
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_TRUE(conn->inTransaction());
    // The log is emptied when the call succeeds, not when the caller commits. After the rollback
    // below, the change is therefore in neither the log nor the table.
    EXPECT_EQ(cds.changeCount(), 0);
    conn->rollback();
    EXPECT_EQ(table().first(), "1 Ana 10.50");
}

TEST_F(Apply, ParamsAliasesAndJoinedColumns)
{
    ClientDataSet j;
    j.setConnection(conn.get());
    j.setCommandText(QStringLiteral(
        "SELECT A.ID, A.NOME, S.B FROM T A LEFT JOIN SEMCHAVE S ON S.A = A.ID WHERE A.ID >= :MIN"));
    // MIN = 2 leaves rows 2 and 3. The dataset opens on row 2, the one with a partner in SEMCHAVE.
    j.setParam("MIN", 2);
    j.open();
    EXPECT_EQ(j.recordCount(), 2);
    EXPECT_EQ(j.updateTableName(), "T");
    j.edit();
    j.fieldByName("NOME")->setAsString("Bia 2");
    j.fieldByName("B")->setAsString("DOIS"); // another table's column: not written
    j.post();
    EXPECT_EQ(j.applyUpdates(0), 0);
    // The joined row reads "Bia 2" from T and still "dois" from SEMCHAVE: the edit of B caused no
    // error and was not written.
    EXPECT_EQ(table("SELECT T.NOME, S.B FROM T JOIN SEMCHAVE S ON S.A = T.ID WHERE T.ID = 2"),
              QStringList{"Bia 2 dois"});
}

TEST_F(Apply, AChangeReachingMoreThanOneRowIsUndoneAndReported)
{
    // Makes "um" appear twice, in rows 1 and 3, so that B, taken as key below, no longer
    // identifies one row.
    testsupport::exec(db, QStringLiteral("INSERT INTO SEMCHAVE VALUES (3, 'um');"));
    ClientDataSet semChave;
    semChave.setConnection(conn.get());
    semChave.setCommandText(QStringLiteral("SELECT A, B FROM SEMCHAVE ORDER BY A"));
    semChave.open();
    semChave.fieldByName("B")->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    semChave.edit();
    semChave.fieldByName("A")->setAsInteger(10); // "um" is not one row
    semChave.post();
    semChave.next();
    semChave.edit();
    semChave.fieldByName("A")->setAsInteger(20); // "dois" is
    semChave.post();

    std::vector<ClientDataSet::UpdateError> errors;
    // The update keyed on "um" reaches rows 1 and 3 and is undone, so neither becomes 10. The one
    // keyed on "dois" reaches a single row and turns 2 into 20, as one failure does not stop the
    // rest at -1.
    EXPECT_EQ(semChave.applyUpdates(-1, &errors), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "The change reached 2 records instead of one: the key does not "
                                 "identify a single record");
    EXPECT_EQ(table("SELECT A, B FROM SEMCHAVE ORDER BY A"),
              (QStringList{"1 um", "3 um", "20 dois"}));
    EXPECT_EQ(semChave.changeCount(), 1);
}

TEST_F(Apply, GivingUpInTheCallersTransactionUndoesOnlyThisCallAndKeepsTheLog)
{
    conn->startTransaction();
    conn->executeDirect("UPDATE T SET NOME = 'Antes' WHERE ID = 3"); // the caller's own work
    set(1, "NOME", "Um");
    add(1, "Repetida");
    // The caller's transaction must stay open, so giving up cannot roll it back whole: the update
    // to "Um" is undone, while "Antes", written before the call, survives and is committed below.
    EXPECT_EQ(cds.applyUpdates(0), 1);
    EXPECT_TRUE(conn->inTransaction());
    EXPECT_EQ(cds.changeCount(), 2) << "the log lost a change the database does not have";
    conn->commit();
    EXPECT_EQ(table(), (QStringList{"1 Ana 10.50", "2 Bia 20.00", "3 Antes null"}));

    // Within the limit the good change is written and only the bad one stays.
    conn->startTransaction();
    // The log still holds both changes. One error is now within the limit, so "Um" is kept and the
    // duplicate insert is the one left over.
    EXPECT_EQ(cds.applyUpdates(1), 1);
    conn->commit();
    EXPECT_EQ(table().first(), "1 Um 10.50");
    EXPECT_EQ(cds.changeCount(), 1);
}

TEST_F(Apply, AReconcileHandlerThatThrowsTakesThisCallsWritesWithIt)
{
    conn->startTransaction();
    set(1, "NOME", "Um"); // written first
    add(2, "Repetida");   // fails: the handler gives up on the whole call
    cds.onReconcileError = [](ClientDataSet &, Status, const QString &) {
        throw Exception(QStringLiteral("interrompido"));
    };
    // At -1 the failed insert alone would leave "Um" written. The exception from the handler
    // reaches the caller and ends the call as a failure, so that write is undone too and both
    // changes stay in the log.
    EXPECT_THROW(cds.applyUpdates(-1), Exception);
    EXPECT_EQ(cds.changeCount(), 2);
    ASSERT_TRUE(conn->inTransaction());
    conn->commit(); // the caller goes on with its own work
    EXPECT_EQ(table().first(), "1 Ana 10.50")
        << "a change the log still holds reached the database: it would be written twice";
}

TEST_F(Apply, TextTheDatabaseCannotHoldIsAnErrorNotAQuestionMark)
{
    set(1, "NOME", QStringLiteral("Ana ≥ Σ"));
    set(2, "OBS", QStringLiteral("nota → revisar"));
    set(3, "NOME", QStringLiteral("Caio €"));
    std::vector<ClientDataSet::UpdateError> errors;
    // Text is checked for a VARCHAR (row 1) and a BLOB (row 2), and both are refused. The "€" in
    // row 3 exists in the database's character set and is written.
    EXPECT_EQ(cds.applyUpdates(-1, &errors), 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].message,
              QStringLiteral("Não foi possível gravar o texto \"Ana ≥ Σ\": os caracteres \"≥\", "
                             "\"Σ\" não existem no conjunto de caracteres do banco de dados."));
    EXPECT_TRUE(errors[1].message.contains(QStringLiteral("\"→\"")))
        << errors[1].message.toStdString();
    EXPECT_EQ(table(),
              (QStringList{"1 Ana 10.50", "2 Bia 20.00", QStringLiteral("3 Caio € null")}));
    EXPECT_EQ(table("SELECT OBS FROM T WHERE ID = 2"), QStringList{"obs"});
    EXPECT_EQ(cds.changeCount(), 2) << "the refused changes stay to be corrected";
}

// A window that saves all or nothing: every failure is reported, and when
// one fails the database keeps none of the changes and the log keeps them
// all, in a transaction of its own or of the caller.
TEST_F(Apply, AllOrNothingTriesEveryChangeAndKeepsTheLogWhenOneFails)
{
    // The second pass expects the same starting rows as the first, which is why the loop ends by
    // restoring the table and begins by reopening the dataset.
    for (bool doChamador : {false, true}) {
        SCOPED_TRACE(doChamador ? "caller's transaction" : "own transaction");
        cds.close();
        cds.open();
        set(1, "NOME", "Um");     // good
        add(1, "Repetida");       // fails
        set(2, "NOME", "Dois");   // good
        add(2, "Outra repetida"); // fails
        int auditorias = 0;
        std::vector<ClientDataSet::UpdateError> errors;
        if (doChamador)
            conn->startTransaction();
        // Both duplicates are counted, so trying goes on past the first failure. The callback runs
        // only when no change failed, hence no audit here.
        EXPECT_EQ(cds.applyUpdatesAllOrNothing(&errors, [&] { ++auditorias; }), 2);
        if (doChamador)
            conn->commit();
        EXPECT_EQ(errors.size(), 2u) << "every failed change is reported";
        EXPECT_EQ(auditorias, 0);
        EXPECT_EQ(cds.changeCount(), 4);
        EXPECT_EQ(table(), (QStringList{"1 Ana 10.50", "2 Bia 20.00", "3 Caio null"}));

        // The failing rows put right, everything goes, with the audit step.
        ASSERT_TRUE(cds.locate("NOME", {"Repetida"}));
        // The record was never written, so editing it changes the pending insert: it goes out as a
        // plain INSERT with ID 7.
        cds.edit();
        cds.fieldByName("ID")->setAsInteger(7);
        cds.post();
        ASSERT_TRUE(cds.locate("NOME", {"Outra repetida"}));
        // Deleting a record that exists only in the log cancels its insert. No DELETE for ID 2
        // reaches the table, where row 2 ends up as "Dois".
        cds.deleteRecord();
        if (doChamador)
            conn->startTransaction();
        EXPECT_EQ(cds.applyUpdatesAllOrNothing(&errors, [&] { ++auditorias; }), 0);
        if (doChamador)
            conn->commit();
        EXPECT_EQ(auditorias, 1);
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_EQ(table(),
                  (QStringList{"1 Um 10.50", "2 Dois 20.00", "3 Caio null", "7 Repetida null"}));
        testsupport::exec(db, QStringLiteral("UPDATE T SET NOME = 'Ana' WHERE ID = 1;"
                                             "UPDATE T SET NOME = 'Bia' WHERE ID = 2;"
                                             "DELETE FROM T WHERE ID = 7;"));
    }

    // A failing audit step undoes the changes and keeps the log.
    cds.close();
    cds.open();
    set(3, "NOME", "Caio Novo");
    EXPECT_THROW(cds.applyUpdatesAllOrNothing(
                     nullptr, [] { throw Exception(QStringLiteral("sem auditoria")); }),
                 Exception);
    // The callback runs inside the transaction, before the commit. When it throws, the transaction
    // the call had opened is rolled back and closed, and the exception goes on to the caller.
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(table().last(), "3 Caio null");

    // Nothing to apply: nothing runs.
    cds.cancelUpdates();
    bool rodou = false;
    EXPECT_EQ(cds.applyUpdatesAllOrNothing(nullptr, [&] { rodou = true; }), 0);
    EXPECT_FALSE(rodou);
}

TEST_F(Apply, AChangeLogLoadedFromAPacketWritesEachRecordOnce)
{
    // Versions chained by the log: 1 edited twice; 5 inserted, then edited;
    // 2 edited, then deleted; 3 deleted and inserted again; 7 inserted,
    // edited and deleted, so nothing of it is written.
    const QByteArray xml =
        rawPacket(idNomeFields(), "3 1 8 2 0 4 4 2 12 6 5 10 7 0 2 8 0 4 9 8 14 10 3 8 11 0 4",
                  "<ROW RowState=\"1\" ID=\"1\" NOME=\"Ana\"/>"
                  "<ROW RowState=\"5\" ID=\"5\" NOME=\"Eva\"/>"
                  "<ROW RowState=\"9\" NOME=\"Ana M\"/>"
                  "<ROW RowState=\"12\" NOME=\"Eva Lima\"/>"
                  "<ROW RowState=\"1\" ID=\"2\" NOME=\"Bia\"/>"
                  "<ROW RowState=\"10\" NOME=\"Bia B\"/>"
                  "<ROW RowState=\"2\" ID=\"3\" NOME=\"Caio\"/>"
                  "<ROW RowState=\"5\" ID=\"7\" NOME=\"x\"/>"
                  "<ROW RowState=\"14\" NOME=\"y\"/>"
                  "<ROW RowState=\"8\" NOME=\"Ana Maria\"/>"
                  "<ROW RowState=\"4\" ID=\"3\" NOME=\"Caio Novo\"/>");
    cds.loadFromXml(xml);
    // Counts net changes, not versions: one each for records 1, 5 and 2, and two for record 3,
    // whose delete and new insert stay separate. Record 7 counts for nothing.
    EXPECT_EQ(cds.changeCount(), 5);

    QStringList statements;
    SqlConnection::setTraceHandler([&](const QString &sql) { statements << sql; });
    EXPECT_EQ(cds.applyUpdates(0), 0);
    SqlConnection::setTraceHandler({});

    const QStringList writes = statements.filter(QRegularExpression("^(INSERT|UPDATE|DELETE)"));
    // A record takes the place of its first change and the values of its last: the UPDATE of 1
    // comes first although "Ana Maria" stands near the end of the packet. The DELETE of 3 has to
    // precede its INSERT, or the key would still be taken.
    const QStringList expected = {"UPDATE T SET NOME = ", "INSERT INTO T (ID, NOME) VALUES (",
                                  "DELETE FROM T WHERE ID = ", "DELETE FROM T WHERE ID = ",
                                  "INSERT INTO T (ID, NOME) VALUES ("};
    ASSERT_EQ(writes.size(), expected.size()) << writes.join('\n').toStdString();
    for (qsizetype i = 0; i < writes.size(); ++i)
        EXPECT_TRUE(writes[i].startsWith(expected[i])) << writes[i].toStdString();
    // Row 1 keeps its 10.50 because the UPDATE sets NOME alone, while the reinserted row 3 and the
    // new row 5 have no VALOR.
    EXPECT_EQ(table(), (QStringList{"1 Ana Maria 10.50", "3 Caio Novo null", "5 Eva Lima null"}));
    EXPECT_EQ(cds.changeCount(), 0);
}
