/*
 * Exercises an in-memory ClientDataSet built from field definitions alone, together with the
 * Decimal and Variant conversions beneath its fields. Most tests start from a fixture that opens
 * an empty four-column dataset under fixed number and date formats; the filter and index fixtures
 * derive from it and add rows whose values the expected ID lists depend on. Rows go in through
 * append, field writes and post, and come back either at the cursor or by position. The format
 * settings are shared by the whole process, so they are changed for one test at a time and put
 * back afterwards.
 */
#include "Campos.h"
#include "ClientDataSet.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

using namespace plat;
using Status = ClientDataSet::UpdateStatus;
using testsupport::fd;

namespace {

// The separators and date format of a Brazilian desktop, whatever the
// machine running the tests says.
struct BrazilianFormats
{
    // Initialised before the constructor body runs, so it holds the settings as they were and the
    // destructor can put them back even when a test fails.
    FormatSettings saved = formatSettings();
    BrazilianFormats()
    {
        formatSettings().decimalSeparator = QLatin1Char(',');
        formatSettings().thousandSeparator = QLatin1Char('.');
        formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    }
    ~BrazilianFormats() { formatSettings() = saved; }
};

// An open dataset without rows for each test. Added rows stay in the change log as inserts until a
// test merges them.
struct Cds : ::testing::Test
{
    // Declared before the dataset, so it is built first and destroyed last: the dataset never
    // lives under the machine's own formats.
    BrazilianFormats formats;
    ClientDataSet ds{QStringLiteral("cdsTeste")};

    void SetUp() override
    {
        // A required ID makes post refuse a row without one, so each test that posts has to set it
        // or supply it in beforePost.
        FieldDef id = fd("ID", FieldType::Integer);
        id.required = true;
        // VALOR keeps two decimals: 10,50 is held as unscaled 1050 with scale 2, the form in which
        // the tests write their Decimal values.
        ds.fieldDefs() = {id, fd("NOME", FieldType::String, 20), fd("VALOR", FieldType::BCD, 2, 15),
                          fd("DATA", FieldType::Date)};
        ds.createDataSet();
    }

    // Posts one row and leaves the cursor on it if it is visible. Omitted values are null, and an
    // active index or filter decides where the row lands or whether it shows at all.
    void add(int id, const Variant &nome, const Variant &valor = {}, const Variant &data = {})
    {
        ds.append();
        ds.fieldByName("ID")->setValue(id);
        ds.fieldByName("NOME")->setValue(nome);
        ds.fieldByName("VALOR")->setValue(valor);
        ds.fieldByName("DATA")->setValue(data);
        ds.post();
    }

    // IDs of the visible rows, in their order, read without moving the cursor.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        // Positions given to valueAt count from 0 while recNo counts from 1, so the row at recNo 3
        // is read here as r = 2.
        const int f = ds.fieldByName("ID")->index();
        for (int r = 0; r < ds.recordCount(); ++r)
            out.push_back(ds.valueAt(r, f).toInt());
        return out;
    }

    int currentId() const { return ds.fieldByName("ID")->asInteger(); }
};

// Requires the exact text and kind, not just some failure. An exception of an unrelated type is
// not caught here and fails the test by escaping.
template <typename Fn> void expectDbError(Fn fn, DbErrorKind kind, const QString &text)
{
    try {
        fn();
        ADD_FAILURE() << "no error; expected: " << text.toStdString();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), text);
        EXPECT_EQ(int(e.kind()), int(kind)) << e.what();
    }
}

} // namespace

// ------------------------------------------------------------------ opening

TEST(ClientDataSetOpen, EventsRunInOrderAndAProviderIsNeeded)
{
    // Each event logs its name and whether the dataset was active at that moment, which shows on
    // which side of the change it ran.
    ClientDataSet ds(QStringLiteral("cdsX"));
    QStringList seen;
    ds.beforeOpen = [&](DataSet &d) { seen << QStringLiteral("beforeOpen:%1").arg(d.active()); };
    ds.afterOpen = [&](DataSet &d) { seen << QStringLiteral("afterOpen:%1").arg(d.active()); };
    ds.beforeClose = [&](DataSet &d) { seen << QStringLiteral("beforeClose:%1").arg(d.active()); };
    ds.afterClose = [&](DataSet &d) { seen << QStringLiteral("afterClose:%1").arg(d.active()); };

    // This opening fails after beforeOpen has run and before afterOpen, which is why beforeOpen:0
    // stands twice in the list checked below.
    expectDbError([&] { ds.open(); }, DbErrorKind::General,
                  QStringLiteral("cdsX: Missing data provider or data packet"));
    EXPECT_FALSE(ds.active());

    // Field definitions are enough to open without a provider.
    ds.fieldDefs() = {fd("A", FieldType::Integer)};
    ds.open();
    ds.close();
    EXPECT_EQ(seen, (QStringList{"beforeOpen:0", "beforeOpen:0", "afterOpen:1", "beforeClose:1",
                                 "afterClose:0"}));
}

TEST_F(Cds, ErrorsOfMisuseCarryTheirKindAndText)
{
    // With a row present and no edit begun, the write cases fail for want of edit mode and not for
    // want of a row.
    add(1, "Ana");
    // A dataset without a name gives messages without the "name: " prefix, which the cases below
    // compare with the named form.
    ClientDataSet unnamed;
    unnamed.fieldDefs() = {fd("A", FieldType::Integer)};
    ClientDataSet closed(QStringLiteral("cdsFechado"));
    // A persistent field exists before any opening, so it can be read while its dataset is closed.
    Field *persistent = closed.addPersistentField(fd("A", FieldType::Integer));
    ClientDataSet empty(QStringLiteral("cdsVazio"));
    empty.fieldDefs() = {fd("A", FieldType::Integer)};
    empty.createDataSet();

    struct Case
    {
        const char *what;
        std::function<void()> fn;
        DbErrorKind kind;
        QString text;
    };
    // The order counts: the first case needs the unnamed dataset closed, and a later one opens it
    // to try a write while browsing.
    const std::vector<Case> cases = {
        {"count of a closed dataset", [&] { unnamed.recordCount(); }, DbErrorKind::ClosedDataSet,
         "Cannot perform this operation on a closed dataset"},
        {"moving a closed dataset", [&] { closed.first(); }, DbErrorKind::ClosedDataSet,
         "cdsFechado: Cannot perform this operation on a closed dataset"},
        {"reading a field of a closed dataset", [&] { persistent->asInteger(); },
         DbErrorKind::ClosedDataSet,
         "cdsFechado: Cannot perform this operation on a closed dataset"},
        {"unknown field", [&] { ds.fieldByName("NADA"); }, DbErrorKind::FieldNotFound,
         "cdsTeste: Field 'NADA' not found"},
        {"writing while browsing", [&] { ds.fieldByName("NOME")->setAsString("x"); },
         DbErrorKind::NotEditing, "cdsTeste: Dataset not in edit or insert mode"},
        {"writing while browsing, no name",
         [&] {
             unnamed.createDataSet();
             unnamed.field(0)->setAsInteger(1);
         },
         DbErrorKind::NotEditing, "Dataset not in edit or insert mode"},
        {"deleting from an empty dataset", [&] { empty.deleteRecord(); }, DbErrorKind::EmptyDataSet,
         "cdsVazio: Cannot perform this operation on an empty dataset"},
        {"smallint out of range",
         [&] {
             // 40000 is above 32767, and the assignment itself raises, before any post. The
             // message names the field and leaves the dataset out.
             ClientDataSet s;
             s.fieldDefs() = {fd("N", FieldType::Smallint)};
             s.createDataSet();
             s.append();
             s.field(0)->setAsInteger(40000);
         },
         DbErrorKind::Range,
         "'40000' is not a valid value for field 'N'. The allowed range is -32768 to 32767"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectDbError(c.fn, c.kind, c.text);
    }
}

TEST_F(Cds, ReadOnlyDatasetAndFieldRefuseChanges)
{
    add(1, "Ana");
    ds.fieldByName("NOME")->setReadOnly(true);
    // A read-only field does not stop the row from being edited; only the write to that field
    // raises.
    ds.edit();
    expectDbError([&] { ds.fieldByName("NOME")->setAsString("x"); }, DbErrorKind::General,
                  "Field 'NOME' cannot be modified");
    // Leaves edit mode first, so that the calls below are refused for the dataset's own flag and
    // the Browse state checked at the end is the one they started from.
    ds.cancel();

    ds.setReadOnly(true);
    for (auto op : std::vector<std::function<void()>>{[&] { ds.edit(); }, [&] { ds.append(); },
                                                      [&] { ds.deleteRecord(); }})
        expectDbError(op, DbErrorKind::General, "cdsTeste: Cannot modify a read-only dataset");
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.recordCount(), 1);
}

// ------------------------------------------------------------------ fields

TEST_F(Cds, TextsAreConvertedToTheFieldTypeWithTheUsersFormats)
{
    // Columns are built when the dataset is created, so it is closed, given the extra definitions
    // and created again.
    ds.close();
    ds.fieldDefs().push_back(fd("REAL", FieldType::Float));
    ds.fieldDefs().push_back(fd("CURTO", FieldType::String, 5));
    ds.createDataSet();
    // One pending row serves both tables below and is never posted, so a missing ID does no harm
    // here.
    ds.append();

    struct Good
    {
        const char *field;
        QString text;
        Variant expected;
    };
    // Spaces around an integer are dropped, and empty text means null. VALOR rounds to its two
    // decimals, so 12,345 becomes 1235 at scale 2, and 1,5E2 is 150, held as 15000. Text longer
    // than the field is cut without an error.
    const std::vector<Good> good = {
        {"ID", " 42 ", 42},
        {"ID", "", Variant()},
        {"REAL", "1,5", 1.5},
        {"VALOR", "12,345", Decimal{1235, 2}},
        {"VALOR", "-0,5", Decimal{-50, 2}},
        {"VALOR", "1,5E2", Decimal{15000, 2}},
        {"DATA", "05/01/2024", QDate(2024, 1, 5)},
        {"DATA", "5/1/2024", QDate(2024, 1, 5)},
        {"CURTO", "abcdefgh", "abcde"},
    };
    for (const Good &g : good) {
        SCOPED_TRACE(std::string(g.field) + " <- " + g.text.toStdString());
        Field *f = ds.fieldByName(g.field);
        f->setAsString(g.text);
        // Nullness is compared on its own, so empty text has to give a null and not a zero.
        EXPECT_EQ(f->value().isNull(), g.expected.isNull());
        EXPECT_TRUE(f->value() == g.expected) << f->asString().toStdString();
    }

    struct Bad
    {
        const char *field;
        QString text;
        QString message;
    };
    const std::vector<Bad> bad = {
        {"ID", "abc", "'abc' is not a valid integer value"},
        {"ID", "1,5", "'1,5' is not a valid integer value"},
        {"REAL", "x1", "'x1' is not a valid floating point value"},
        {"VALOR", "12a", "'12a' is not a valid floating point value"},
        // Only the user's separator: a point is not read as a decimal comma.
        {"VALOR", "1.500", "'1.500' is not a valid floating point value"},
        {"VALOR", "1.500,25", "'1.500,25' is not a valid floating point value"},
        {"DATA", "31/02/2024", "'31/02/2024' is not a valid date"},
        {"DATA", "2024-13-01", "'2024-13-01' is not a valid date"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(std::string(b.field) + " <- " + b.text.toStdString());
        Field *f = ds.fieldByName(b.field);
        // Holds what the accepted texts left behind, such as 150,00 in VALOR after 1,5E2, so a
        // refused text that cleared the field would be noticed.
        const Variant before = f->value();
        try {
            f->setAsString(b.text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), b.message);
        }
        EXPECT_TRUE(f->value() == before) << "a refused value must not change the field";
    }
}

TEST_F(Cds, DisplayTextAppliesTheNumberFormat)
{
    ds.close();
    ds.fieldDefs().push_back(fd("REAL", FieldType::Float));
    ds.createDataSet();
    ds.append();
    Field *real = ds.fieldByName("REAL");
    Field *bcd = ds.fieldByName("VALOR");

    struct Case
    {
        Field *field;
        QString format;
        Variant value;
        QString text;
    };
    // A format has up to three parts, for positive, negative and zero values. The part is chosen
    // after rounding: 0.001 at two decimals is zero and shows Zero, and -0.001 loses its sign. A
    // negative part brings its own sign or brackets. Halves round away from zero, so -1.25 shows
    // -1,3, and 2.675 gives 2,68 although the nearest double lies slightly below it.
    const std::vector<Case> cases = {
        {real, "#,0.00", 1234567.891, "1.234.567,89"},
        {real, "#,0.00;-#,0.00", -1234.5, "-1.234,50"},
        {real, "#,0.00;(#,0.00)", -1234.5, "(1.234,50)"},
        {real, "#,0.00", -0.001, "0,00"},
        {real, "#,0.00;-#,0.00;Zero", 0.001, "Zero"},
        {real, "#,##0", 1234.4, "1.234"},
        {real, "0.##", 2.5, "2,5"},
        {real, "0.##", 2.0, "2"},
        {real, "000", 7.0, "007"},
        {real, "R$ #,0.00", 1000.0, "R$ 1.000,00"},
        {real, "0.00", 2.675, "2,68"},
        {real, "", 1.5, "1,5"},
        {real, "#,0.00", Variant(), ""},
        {bcd, "#,0.00", Decimal{123456789012LL, 2}, "1.234.567.890,12"},
        {bcd, "#,0.0", Decimal{-125, 2}, "-1,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " " + c.value.toString().toStdString());
        // The format is set again for each case because the cases share two fields, and a format
        // left from the previous case would still apply.
        c.field->setDisplayFormat(c.format);
        c.field->setValue(c.value);
        EXPECT_EQ(c.field->displayText(), c.text);
    }
}

TEST_F(Cds, PersistentFieldsRestrictTheColumnsAndKeepTheirSettings)
{
    ClientDataSet p(QStringLiteral("cdsP"));
    p.fieldDefs() = ds.fieldDefs();
    // Once persistent fields are declared, only they become columns, in the order of declaration:
    // NOME is field 0 although ID comes first in the definitions.
    Field *nome = p.addPersistentField(fd("NOME", FieldType::String));
    // Declared with the wrong type on purpose: creating the dataset replaces it with Integer, and
    // NOME takes its size of 20 in the same way.
    Field *id = p.addPersistentField(fd("ID", FieldType::String));
    nome->setDisplayLabel(QStringLiteral("Nome do cliente"));
    // Update flags belong to the field object, so the key mark set before creation is still there
    // after the dataset is closed and opened again.
    id->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);

    p.createDataSet();
    ASSERT_EQ(p.fieldCount(), 2);
    EXPECT_EQ(p.field(0), nome);
    EXPECT_EQ(id->dataType(), FieldType::Integer) << "the source decides the type";
    EXPECT_EQ(nome->size(), 20);
    expectDbError([&] { p.fieldByName("VALOR"); }, DbErrorKind::FieldNotFound,
                  "cdsP: Field 'VALOR' not found");
    p.append();
    nome->setAsString("Ana");
    id->setAsInteger(7);
    p.post();

    p.close();
    // Reopening must reuse the same field objects, since callers keep pointers to them and their
    // labels.
    p.open();
    EXPECT_EQ(p.fieldByName("NOME"), nome);
    EXPECT_EQ(nome->displayLabel(), "Nome do cliente");
    EXPECT_TRUE(id->isKey());

    p.close();
    // The definitions have no such column, so the whole opening is refused instead of the field
    // being left unbound.
    p.addPersistentField(fd("SUMIU", FieldType::String));
    expectDbError([&] { p.open(); }, DbErrorKind::FieldNotFound, "cdsP: Field 'SUMIU' not found");
    EXPECT_FALSE(p.active());
    EXPECT_EQ(p.fieldCount(), 3) << "declared fields outlive a failed opening";
}

TEST(ClientDataSetFields, DuplicateColumnNamesGetASuffix)
{
    ClientDataSet ds;
    // Names are settled from left to right. The second ID takes ID_1, so the third column, which
    // asks for that very name, has to become ID_1_1.
    ds.fieldDefs() = {fd("ID", FieldType::Integer), fd("ID", FieldType::Integer),
                      fd("ID_1", FieldType::Integer)};
    ds.createDataSet();
    EXPECT_EQ(ds.field(1)->fieldName(), "ID_1");
    EXPECT_EQ(ds.field(2)->fieldName(), "ID_1_1");
}

// ------------------------------------------------------------------ cursor

TEST_F(Cds, CursorWalksTheVisibleRows)
{
    // With no rows both ends hold at once and recNo is 0, so a loop on eof ends before its first
    // step.
    EXPECT_TRUE(ds.bof() && ds.eof());
    EXPECT_EQ(ds.recNo(), 0);
    add(1, "a");
    add(2, "b");
    add(3, "c");
    int scrolls = 0;
    // Set after the rows are added, so only the moves below are counted.
    ds.afterScroll = [&](DataSet &) { ++scrolls; };

    ds.first();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    std::vector<int> walked;
    // One first and three next calls give three events, not four: the last next sets eof and keeps
    // row 3 current.
    while (!ds.eof()) {
        walked.push_back(currentId());
        ds.next();
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ds.recNo(), 3) << "eof stays on the last row";
    EXPECT_EQ(scrolls, 3);

    // Since eof does not move past the last row, going back from it lands on row 2, not on row 3
    // again.
    ds.prior();
    EXPECT_EQ(currentId(), 2);
    EXPECT_FALSE(ds.eof());
    ds.first();
    // Going back from the first row sets bof and keeps that row current.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(currentId(), 1);
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(currentId(), 3);
    ds.setRecNo(2);
    EXPECT_EQ(currentId(), 2);

    auto mark = ds.bookmark();
    // Setting an index and dropping it rebuilds the row order; the bookmark must still find the
    // row with ID 2, so it cannot depend on a position in an order since discarded.
    ds.setIndexFieldNames("NOME");
    ds.setIndexName({});
    ds.first();
    ds.gotoBookmark(mark);
    EXPECT_EQ(currentId(), 2);
    ds.deleteRecord();
    expectDbError([&] { ds.gotoBookmark(mark); }, DbErrorKind::General,
                  "cdsTeste: Record not found");
}

// ------------------------------------------------------------------ editing and change log

TEST_F(Cds, ChangeLogKeepsOriginalsUntilMergedOrCancelled)
{
    add(1, "Ana", Decimal{1000, 2});
    add(2, "Bia", Decimal{2000, 2});
    add(3, "Caio", Decimal{3000, 2});
    EXPECT_EQ(ds.changeCount(), 3);
    // Turns the three logged inserts into the baseline, so the changes below are counted from
    // zero.
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    Field *nome = ds.fieldByName("NOME");

    ds.setRecNo(2);
    ds.edit();
    nome->setAsString("Beatriz");
    ds.post();
    // A second edit of a row already changed must neither replace the original kept for it nor
    // count as another change.
    ds.edit();
    nome->setAsString("Bea");
    ds.post();
    EXPECT_EQ(ds.updateStatus(), Status::Modified);
    EXPECT_EQ(ds.oldValue(nome->index()).toString(), "Bia") << "the first original stays";
    EXPECT_EQ(ds.changeCount(), 1);

    ds.append();
    ds.fieldByName("ID")->setAsInteger(4);
    ds.post();
    ds.edit();
    nome->setAsString("Davi");
    ds.post();
    EXPECT_EQ(ds.updateStatus(), Status::Inserted) << "an inserted row edited stays inserted";
    // An inserted row has no earlier version, so its old value is null.
    EXPECT_TRUE(ds.oldValue(nome->index()).isNull());

    // Row 3 is Caio. A deleted row leaves the visible rows but stays in the log, so the count is
    // one modified, one inserted and one deleted.
    ds.setRecNo(3);
    ds.deleteRecord();
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 4}));

    ds.append();
    ds.fieldByName("ID")->setAsInteger(5);
    ds.post();
    ds.deleteRecord();
    EXPECT_EQ(ds.changeCount(), 3) << "a row inserted and deleted leaves no trace";

    ds.edit(); // unmodified values posted again are no change
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);

    // Takes back all three changes: row 4 goes, Bia gets her first name back, and Caio returns to
    // his old place.
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ds.valueAt(1, nome->index()).toString(), "Bia");
    EXPECT_EQ(ds.valueAt(2, nome->index()).toString(), "Caio");

    ds.setRecNo(1);
    ds.edit();
    nome->setAsString("Ana Maria");
    ds.post();
    // After a merge the new value is also the old value, so a later cancel could no longer bring
    // back Ana.
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.oldValue(nome->index()).toString(), "Ana Maria");
}

TEST_F(Cds, WithoutLoggingEditsAreTheDataItself)
{
    add(1, "Ana");
    // The first row was logged when added, so it is merged before logging is switched off;
    // otherwise it would still count as a change.
    ds.mergeChangeLog();
    ds.setLogChanges(false);
    add(2, "Bia");
    ds.first();
    ds.edit();
    ds.fieldByName("NOME")->setAsString("Ana Maria");
    ds.post();
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(ds.changeCount(), 0);
    // There is nothing in the log to undo, so the edit to row 1 and the removal of row 2 both
    // stand.
    ds.cancelUpdates();
    EXPECT_EQ(ids(), (std::vector<int>{1}));
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "Ana Maria");
}

TEST_F(Cds, PostChecksRequiredFieldsAfterBeforePost)
{
    // The message shows the display label, the name the user sees, instead of the column name.
    ds.fieldByName("ID")->setDisplayLabel(QStringLiteral("Código"));
    ds.append();
    ds.fieldByName("NOME")->setAsString("Ana");
    expectDbError([&] { ds.post(); }, DbErrorKind::ValueRequired,
                  "Field 'Código' must have a value");
    EXPECT_EQ(ds.state(), DataSet::State::Insert) << "the user goes on editing";

    // The required check comes after this event, so a key filled in here is in time. The second
    // post continues the same insert, with NOME still in it.
    ds.beforePost = [](DataSet &d) {
        if (d.fieldByName("ID")->isNull())
            d.fieldByName("ID")->setAsInteger(99);
    };
    ds.post();
    EXPECT_EQ(ids(), (std::vector<int>{99}));
}

TEST(ClientDataSetEvents, EditingEventsAndHooksRunInOrder)
{
    struct Hooked : ClientDataSet
    {
        QStringList *log = nullptr;
        // The override does not call the base method, yet onNewRecord still follows it in the log:
        // the event does not depend on the hook passing it on.
        void doOnNewRecord() override { *log << "hook"; }
    } h;
    QStringList log;
    h.log = &log;
    h.fieldDefs() = {fd("ID", FieldType::Integer), fd("NOME", FieldType::String, 10)};
    h.createDataSet();
    h.onNewRecord = [&](DataSet &d) {
        log << QStringLiteral("onNewRecord:%1").arg(int(d.state()));
        // The new row can already be written to in this event, which makes it the place for
        // default values.
        d.fieldByName("NOME")->setAsString("padrão");
    };
    h.beforePost = [&](DataSet &) { log << "beforePost"; };
    h.afterPost = [&](DataSet &) { log << "afterPost"; };
    // The counts show the timing: the row is still there before the delete (1) and gone after it
    // (0).
    h.beforeDelete = [&](DataSet &d) {
        log << QStringLiteral("beforeDelete:%1").arg(d.recordCount());
    };
    h.afterDelete = [&](DataSet &d) {
        log << QStringLiteral("afterDelete:%1").arg(d.recordCount());
    };

    h.append();
    h.fieldByName("ID")->setAsInteger(1);
    h.post();
    h.deleteRecord();
    EXPECT_EQ(log, (QStringList{"hook", "onNewRecord:3", "beforePost", "afterPost",
                                "beforeDelete:1", "afterDelete:0"}));

    log.clear();
    h.append();
    EXPECT_EQ(h.fieldByName("NOME")->asString(), "padrão");
    // Cancelling an insert drops the whole row, including the default written by onNewRecord.
    h.cancel();
    EXPECT_EQ(h.recordCount(), 0);
    EXPECT_TRUE(log.contains("hook"));
    EXPECT_FALSE(log.contains("beforePost")) << "cancel posts nothing";
}

TEST_F(Cds, InsertGoesBeforeTheCurrentRowAndAppendAtTheEnd)
{
    add(1, "a");
    add(2, "b");
    ds.first();
    // The current row is ID 1, so the new one takes its place at the top and becomes current. This
    // holds only without an index.
    ds.insert();
    ds.fieldByName("ID")->setAsInteger(3);
    ds.post();
    EXPECT_EQ(ids(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(currentId(), 3);
    ds.next(); // moving posts a pending edit
    ds.edit();
    ds.fieldByName("NOME")->setAsString("z");
    // Moves on with the edit still open. The z must be stored in the row being left, ID 1 at
    // position 1, and not in the one arrived at.
    ds.next();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.valueAt(1, 1).toString(), "z");
}

// ------------------------------------------------------------------ filters

struct CdsFilter : Cds
{
    void SetUp() override
    {
        // The base set-up opens the dataset, so it has to run before any row is added.
        Cds::SetUp();
        // NOME, VALOR and DATA are each null in exactly one row (5, 3 and 4), and Ana and ana
        // differ only in case; the expected lists below rest on this.
        add(1, "Ana", Decimal{1050, 2}, QDate(2024, 1, 5));
        add(2, "ana", Decimal{2000, 2}, QDate(2024, 2, 10));
        add(3, "Bruno", Variant(), QDate(2024, 3, 15));
        add(4, "O'Neil", Decimal{525, 2}, Variant());
        add(5, Variant(), Decimal{10000, 2}, QDate(2024, 1, 1));
        add(6, "Carla Souza", Decimal{2000, 2}, QDate(2023, 12, 31));
    }
};

TEST_F(CdsFilter, ExpressionsSelectTheRows)
{
    struct Case
    {
        QString expr;
        std::vector<int> ids;
    };
    // Field names ignore case and text values do not. NOT binds tighter than AND, and AND tighter
    // than OR. A null satisfies no comparison, not even NOT LIKE, so row 5 is absent from both
    // LIKE lists. Numbers in an expression take a decimal point, while dates may follow the user's
    // format, where 01/02/2024 is 1 February, or be written year first.
    const std::vector<Case> cases = {
        {"ID = 1", {1}},
        {"NOME = 'Ana'", {1}},
        {"nome = 'ANA'", {}},
        {"UPPER(NOME) = 'ANA'", {1, 2}},
        {"TRIM(LOWER(NOME)) = 'carla souza'", {6}},
        {"NOME LIKE 'A%'", {1}},
        {"NOME LIKE '%a'", {1, 2, 6}},
        {"NOME LIKE '_n_'", {1, 2}},
        {"NOME NOT LIKE '%a%'", {3, 4}},
        {"NOME = 'O''Neil'", {4}},
        {"VALOR > 10", {1, 2, 5, 6}},
        {"VALOR > 10.5", {2, 5, 6}},
        {"VALOR >= 20 AND VALOR < 100", {2, 6}},
        {"VALOR = '20.00'", {2, 6}},
        {"VALOR > -1 AND VALOR < 6", {4}},
        {"VALOR IS NULL", {3}},
        {"NOT (VALOR IS NULL) AND DATA IS NOT NULL", {1, 2, 5, 6}},
        {"ID = 1 OR ID = 3 AND NOME = 'x'", {1}},
        {"(ID = 1 OR ID = 3) AND NOME <> 'Ana'", {3}},
        {"ID != 2 AND id <= 3", {1, 3}},
        {"NOT ID = 1 AND ID < 4", {2, 3}},
        {"DATA < '01/02/2024'", {1, 5, 6}},
        {"DATA >= '2024-02-01'", {2, 3}},
        {"[NOME] = 'Bruno'", {3}},
    };
    // Filtering is switched on first, so each new expression takes effect as soon as it is set.
    ds.setFiltered(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr.toStdString());
        ds.setFilter(c.expr);
        EXPECT_EQ(ids(), c.ids);
    }
    // Switching it off shows all rows again, although the last expression is still set.
    ds.setFiltered(false);
    EXPECT_EQ(ids().size(), 6u);
}

TEST_F(CdsFilter, APercentInTheTextIsNoReasonToReadTheWildcardAsALetter)
{
    // These texts hold a real percent sign. Against %ba, a matcher that took the wildcard in '%a'
    // for that letter would then meet b instead of a and wrongly give up.
    add(7, "%ba");
    add(8, "%");
    const std::vector<std::pair<QString, std::vector<int>>> cases = {
        {"NOME LIKE '%a' AND ID > 6", {7}},
        {"NOME LIKE '%b%' AND ID > 6", {7}},
        {"NOME LIKE '%' AND ID > 6", {7, 8}},
        {"NOME LIKE '_ba'", {7}},
    };
    ds.setFiltered(true);
    for (const auto &[expr, expected] : cases) {
        SCOPED_TRACE(expr.toStdString());
        ds.setFilter(expr);
        EXPECT_EQ(ids(), expected);
    }
}

TEST_F(CdsFilter, BadExpressionsAreRefusedAtOnceAndTheOldFilterStays)
{
    ds.setFilter("ID > 4");
    ds.setFiltered(true);
    // Each is refused when it is set, not when rows are read. That includes a text that is no
    // number compared with VALOR, and a bare literal, which is no condition.
    const QStringList bad = {"ID =",        "ID = 'x",   "(ID = 1",       "ID = 1 AND", "ID # 2",
                             "BAR(ID) = 1", "NOME LIKE", "VALOR > 'abc'", "'texto'",    "ID = 1)"};
    for (const QString &expr : bad) {
        SCOPED_TRACE(expr.toStdString());
        try {
            ds.setFilter(expr);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError &e) {
            // The message must quote the expression, since the user needs to see which one was
            // refused.
            EXPECT_TRUE(e.message().contains(expr)) << e.what();
        }
    }
    // An unknown column keeps its own error kind and text instead of being reported as bad syntax.
    expectDbError([&] { ds.setFilter("FOO = 1"); }, DbErrorKind::FieldNotFound,
                  "cdsTeste: Field 'FOO' not found");
    EXPECT_EQ(ds.filter(), "ID > 4");
    EXPECT_EQ(ids(), (std::vector<int>{5, 6}));
}

TEST_F(CdsFilter, PredicateAndExpressionBothApplyAndEditsAreRefiltered)
{
    // The expression alone would leave 1, 2, 5 and 6; the even-ID predicate then reduces them to 2
    // and 6.
    ds.setFilter("VALOR >= 10");
    ds.setFilterPredicate(
        [](const ClientDataSet &d) { return d.fieldByName("ID")->asInteger() % 2 == 0; });
    EXPECT_EQ(ids().size(), 6u) << "nothing applies until filtered";
    ds.setFiltered(true);
    EXPECT_EQ(ids(), (std::vector<int>{2, 6}));
    // Row 6 was the last one added and also passes, yet the cursor goes to the first visible row.
    EXPECT_EQ(currentId(), 2);

    ds.edit();
    ds.fieldByName("VALOR")->setAsString("1");
    // With VALOR at 1 the row no longer meets the condition, and the post itself takes it out of
    // view.
    ds.post();
    EXPECT_EQ(ids(), (std::vector<int>{6}));
    add(8, "novo", Decimal{5000, 2});
    // Posting a row that the filter hides is no error; ID 9 is odd and simply does not appear.
    add(9, "ímpar", Decimal{5000, 2});
    EXPECT_EQ(ids(), (std::vector<int>{6, 8}));

    // The filter settings stay with the dataset while it is closed, so they apply to the loaded
    // rows without being set again.
    const QByteArray saved = ds.saveToXml();
    ds.close();
    ds.loadFromXml(saved); // the filter is bound again to the new opening's fields
    EXPECT_EQ(ids(), (std::vector<int>{6, 8}));
}

// Picking rows by an expression reads the visible rows in the index's order,
// as a filter of both conditions would show them, and moves nothing.
TEST_F(CdsFilter, RowsMatchingPicksFromTheVisibleRowsInTheirOrder)
{
    // The null VALOR of row 3 comes first. Rows 6 and 2 tie at 20,00 and are ordered by name, with
    // the capital C before the small a. Row 4 has no date and is filtered out.
    ds.setIndexFieldNames("VALOR;NOME");
    ds.setFilter("DATA IS NOT NULL");
    ds.setFiltered(true);
    ds.setRecNo(3);
    ASSERT_EQ(ids(), (std::vector<int>{3, 1, 6, 2, 5}));
    // Results are positions from 0 in the list just asserted, not IDs: VALOR >= 20 gives 2, 3 and
    // 4, which are IDs 6, 2 and 5. Blank text picks each visible row, and ID 4 is not found
    // because the filter hides it. NOT around a LIKE also picks position 4, whose name is null,
    // unlike NOT LIKE, which leaves nulls out.
    const struct
    {
        QString expr;
        std::vector<int> linhas;
    } cases[] = {
        {"VALOR >= 20", {2, 3, 4}},
        {"NOME LIKE '%a'", {1, 2, 3}},
        {"NOT (NOME LIKE 'A%')", {0, 2, 3, 4}},
        {"ID = 4", {}},
        {"  ", {0, 1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr.toStdString());
        EXPECT_EQ(ds.rowsMatching(c.expr), c.linhas);
    }
    expectDbError([&] { ds.rowsMatching("FOO = 1"); }, DbErrorKind::FieldNotFound,
                  "cdsTeste: Field 'FOO' not found");
    EXPECT_EQ(ds.filter(), "DATA IS NOT NULL");
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(currentId(), 6);
}

// ------------------------------------------------------------------ indexes and search

struct CdsIndex : Cds
{
    void SetUp() override
    {
        Cds::SetUp();
        // Names and values repeat, in both letter cases, so that ties occur and their order can be
        // checked.
        add(1, "b", Decimal{100, 2});
        add(2, "A", Decimal{200, 2});
        add(3, "a", Decimal{300, 2});
        add(4, "B", Decimal{100, 2});
        add(5, "a", Decimal{100, 2});
    }
};

TEST_F(CdsIndex, IndexesOrderRowsStably)
{
    struct Case
    {
        const char *what;
        std::function<void()> set;
        std::vector<int> ids;
    };
    // By code point capitals come before small letters: A, B, a, a, b. Ties stay in insertion
    // order even in a descending index, where 1, 4 and 5 share 1,00 and are not reversed.
    const std::vector<Case> cases = {
        {"one field, code point order, ties by insertion",
         [&] { ds.setIndexFieldNames("NOME"); },
         {2, 4, 3, 5, 1}},
        {"two fields", [&] { ds.setIndexFieldNames("nome;VALOR"); }, {2, 4, 5, 3, 1}},
        {"descending number",
         [&] {
             // The parts are the name, the key fields, those that sort descending and those that
             // ignore case.
             ds.addIndex({"ixValor", {"VALOR"}, {"VALOR"}, {}});
             ds.setIndexName("ixValor");
         },
         {3, 2, 1, 4, 5}},
        {"case-insensitive text",
         [&] {
             ds.addIndex({"ixNome", {"NOME"}, {}, {"NOME"}});
             ds.setIndexName("ixNome");
         },
         {2, 3, 5, 1, 4}},
        {"case-insensitive, then descending",
         [&] {
             // Case is ignored for the name and only VALOR is descending, so the a-group reads
             // 3,00, 2,00, 1,00, which is IDs 3, 2, 5.
             ds.addIndex({"ixMisto", {"NOME", "VALOR"}, {"VALOR"}, {"NOME"}});
             ds.setIndexName("ixMisto");
         },
         {3, 2, 5, 1, 4}},
        {"no index: insertion order", [&] { ds.setIndexFieldNames(""); }, {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(ids(), c.ids);
    }
    expectDbError([&] { ds.setIndexName("ixNada"); }, DbErrorKind::General,
                  "cdsTeste: Index 'ixNada' not found");
    expectDbError([&] { ds.setIndexFieldNames("NADA"); }, DbErrorKind::FieldNotFound,
                  "cdsTeste: Field 'NADA' not found");
}

TEST_F(CdsIndex, PostedRowsMoveToTheirPlaceAndNullsComeFirst)
{
    ds.setIndexFieldNames("NOME");
    ds.setRecNo(5); // "b", ID 1
    ds.edit();
    // A digit sorts before any letter, so the row goes from the last place to the first when
    // posted.
    ds.fieldByName("NOME")->setAsString("0");
    ds.post();
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 4, 3, 5}));
    EXPECT_EQ(currentId(), 1) << "the cursor follows the posted row";
    EXPECT_EQ(ds.recNo(), 1);

    add(6, Variant());
    EXPECT_EQ(ids().front(), 6);
    ds.insert(); // in an index the place comes from the keys, not from the cursor
    ds.fieldByName("ID")->setAsInteger(7);
    ds.fieldByName("NOME")->setAsString("a");
    ds.post();
    // The new row has the same key as 3 and 5 and lands after them, although the insert began on
    // another row.
    EXPECT_EQ(ids(), (std::vector<int>{6, 1, 2, 4, 3, 5, 7}));
    EXPECT_EQ(ds.recNo(), 7);
}

TEST_F(CdsIndex, FindKeyMatchesTheLeadingIndexFields)
{
    // A key search compares with the fields of the active index, so without one it raises instead
    // of returning false.
    expectDbError([&] { ds.findKey({"a"}); }, DbErrorKind::General,
                  "cdsTeste: No index currently active");
    ds.addIndex({"ixNome", {"NOME", "VALOR"}, {}, {"NOME"}});
    ds.setIndexName("ixNome");
    // Starts from the last row, so that reaching ID 5 must come from the search and not from where
    // the cursor stood.
    ds.last();
    // One value for a two-field index matches on NOME alone, ignoring case as the index does. The
    // group is 5, 2, 3 by rising VALOR.
    EXPECT_TRUE(ds.findKey({"A"}));
    EXPECT_EQ(currentId(), 5) << "first of the a-group by VALOR";
    EXPECT_TRUE(ds.findKey({"a", "3"})) << "key values are converted to the field types";
    EXPECT_EQ(currentId(), 3);
    EXPECT_FALSE(ds.findKey({"c"}));
    EXPECT_EQ(currentId(), 3) << "a failed search does not move";
    // The match is exact: 2,50 lies between two rows of the group, and neither is taken as the
    // nearest.
    EXPECT_FALSE(ds.findKey({"a", 2.5}));
}

TEST_F(CdsFilter, LocateAndLookup)
{
    struct Case
    {
        QString fields;
        std::vector<Variant> values;
        LocateOptions opts;
        int id; // 0: not found
    };
    // The first option ignores letter case and the second accepts the beginning of a text, so
    // "car" finds Carla Souza only with both. A null searched for matches a null, unlike in a
    // filter comparison, and number texts follow the user's format, here 5,25.
    const std::vector<Case> cases = {
        {"NOME", {"ana"}, {}, 2},
        {"NOME", {"ANA"}, {true, false}, 1},
        {"NOME", {"car"}, {true, true}, 6},
        {"NOME", {"car"}, {false, true}, 0},
        {"NOME", {"Car"}, {false, false}, 0},
        {"nome;valor", {"ana", 20}, {}, 2},
        {"VALOR", {"5,25"}, {}, 4},
        {"VALOR;DATA", {Variant(), QDate(2024, 3, 15)}, {}, 3},
        {"NOME", {Variant()}, {}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        // Each search starts from row 1, so one that fails must leave the cursor there. A match on
        // ID 1 looks the same, and the returned value tells them apart.
        ds.first();
        EXPECT_EQ(ds.locate(c.fields, c.values, c.opts), c.id != 0);
        EXPECT_EQ(currentId(), c.id != 0 ? c.id : 1);
    }

    ds.setRecNo(2);
    // Returns the asked fields in their order, and nothing at all when no row matches. A found row
    // may still hold a null, as VALOR does here.
    auto found = ds.lookup("ID", {3}, "NOME;VALOR");
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[0].toString(), "Bruno");
    EXPECT_TRUE((*found)[1].isNull());
    EXPECT_FALSE(ds.lookup("ID", {99}, "NOME"));
    EXPECT_EQ(currentId(), 2) << "lookup never moves";
}

// ------------------------------------------------------------------ calculated fields

TEST(ClientDataSetCalc, CalculatedFieldsAreFilledForEachRowRead)
{
    ClientDataSet ds(QStringLiteral("cdsCalc"));
    FieldDef dobro = fd("DOBRO", FieldType::Integer);
    dobro.calculated = true;
    ds.fieldDefs() = {fd("N", FieldType::Integer), dobro};
    std::vector<DataSet::State> states;
    // Records the state at each call, to check that the handler runs only in the calculating state
    // and that this state does not leak out.
    ds.onCalcFields = [&](DataSet &d) {
        states.push_back(d.state());
        Field *n = d.fieldByName("N");
        if (!n->isNull())
            d.fieldByName("DOBRO")->setAsInteger(n->asInteger() * 2);
    };
    ds.createDataSet();
    for (int n : {1, 2, 3}) {
        ds.append();
        ds.fieldByName("N")->setAsInteger(n);
        // Read before the post, so the value must follow the N just written and not wait for the
        // row to be stored.
        EXPECT_EQ(ds.fieldByName("DOBRO")->asInteger(), 2 * n) << "also while inserting";
        ds.post();
    }
    EXPECT_EQ(ds.valueAt(0, 1).toInt(), 2);
    EXPECT_EQ(ds.valueAt(2, 1).toInt(), 6);
    for (DataSet::State s : states)
        EXPECT_EQ(s, DataSet::State::CalcFields);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);

    ds.first();
    ds.edit();
    ds.fieldByName("N")->setAsInteger(10);
    ds.post();
    EXPECT_EQ(ds.fieldByName("DOBRO")->asInteger(), 20);

    // A handler may write calculated fields only. Its write to N is refused, and the error reaches
    // whoever reads DOBRO.
    ds.onCalcFields = [](DataSet &d) { d.fieldByName("N")->setAsInteger(0); };
    // Moves to another row, so that DOBRO is read for a row this handler has to calculate.
    ds.next();
    expectDbError([&] { ds.fieldByName("DOBRO")->asInteger(); }, DbErrorKind::NotEditing,
                  "cdsCalc: Dataset not in edit or insert mode");
    EXPECT_EQ(ds.state(), DataSet::State::Browse) << "the state comes back after a failing handler";
    expectDbError([&] { ds.fieldByName("DOBRO")->setAsInteger(1); }, DbErrorKind::NotEditing,
                  "cdsCalc: Dataset not in edit or insert mode");
    EXPECT_FALSE(ds.saveToXml().contains("DOBRO")) << "calculated values are never stored";
}

// ------------------------------------------------------------------ provider side

TEST(ClientDataSetProvider, UpdateTableIsTheFirstTableOfTheSelect)
{
    // A FROM inside brackets, quotes or comments is passed over, so the subquery's OUTRA and the
    // one in EXTRACT do not count. Plain names become upper case, quoted names keep their case and
    // spaces, and a select without a table gives an empty name.
    const std::vector<std::pair<QString, QString>> cases = {
        {"SELECT * FROM T", "T"},
        {"select a.* from config_zelt a where a.x = 1", "CONFIG_ZELT"},
        {"SELECT * FROM CONFIG_ZELT A", "CONFIG_ZELT"},
        {"SELECT (SELECT MAX(X) FROM OUTRA) AS M, B FROM PRINCIPAL", "PRINCIPAL"},
        {"SELECT EXTRACT(YEAR FROM DATA) FROM T2", "T2"},
        {"SELECT * FROM \"Tabela Mista\" X", "Tabela Mista"},
        {"SELECT 'FROM X' AS A FROM REAL_T", "REAL_T"},
        {"SELECT * /* FROM C */ FROM\n  D -- FROM E", "D"},
        {"SELECT 1 AS UM", ""},
    };
    ClientDataSet ds;
    for (const auto &[sql, table] : cases) {
        ds.setCommandText(sql);
        EXPECT_EQ(ds.updateTableName(), table) << sql.toStdString();
    }
    // A name set by hand takes the place of the one read from the command text.
    ds.setUpdateTableName("OUTRA");
    EXPECT_EQ(ds.updateTableName(), "OUTRA");
    ds.setCommandText("SELECT * FROM T WHERE A = :A AND B = :b");
    // Parameter names come in order of appearance and keep the case in which they were written.
    EXPECT_EQ(ds.params().names(), (QStringList{"A", "b"}));
}

// ------------------------------------------------------------------ decimals

namespace {

// The result is dropped, since only whether the rescaling raises matters. Going up by two decimals
// multiplies the unscaled number by 100.
void rescale(std::int64_t unscaled, int scale, int to)
{
    Decimal d;
    d.unscaled = unscaled;
    d.scale = scale;
    d.rescaled(to);
}

} // namespace

TEST(DecimalOverflow, ValuesBeyond64BitsRaiseInsteadOfWrapping)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // A signed 64-bit number ends near 9.22e18. A tenth of that times 100 is ten times too large,
    // 1e17 with two decimals needs 1e19, and the largest integer has no room for even one decimal.
    // NaN has no decimal form at all.
    const std::vector<std::pair<const char *, std::function<void()>>> overflows = {
        {"rescaled up", [] { rescale(kMax / 10, 0, 2); }},
        {"negative rescaled up", [] { rescale(-kMax / 10, 2, 4); }},
        {"fromDouble", [] { Decimal::fromDouble(1e17, 2); }},
        {"fromDouble of -1e19", [] { Decimal::fromDouble(-1e19, 0); }},
        {"fromDouble of NaN", [nan] { Decimal::fromDouble(nan, 0); }},
        {"exactDecimal of a huge double", [] { Variant(1e300).exactDecimal(); }},
        {"toDecimal of a large integer", [] { Variant(kMax).toDecimal(1); }},
    };
    for (const auto &[what, fn] : overflows) {
        SCOPED_TRACE(what);
        EXPECT_THROW(fn(), EConvertError);
    }
    // A large double gives up the decimals it cannot hold, not its value.
    EXPECT_EQ(Variant(1e12).exactDecimal(), (Decimal{1000000000000LL, 0}));
    EXPECT_EQ(Variant(-2.5).exactDecimal(), (Decimal{-25, 1}));
    // The unscaled result is odd and above 2^53, where a double holds only even whole numbers, so
    // multiplying by 100 in plain double arithmetic would miss the last digit.
    EXPECT_EQ(Decimal::fromDouble(-92233720368547.75, 2).unscaled, -9223372036854775LL);
}

// Through a field, an overflow is a database error of the range kind that names the field, where
// the bare conversions raise a conversion error.
TEST_F(Cds, ADecimalFieldRefusesValuesOutOfItsRange)
{
    ds.append();
    Field *valor = ds.fieldByName("VALOR");
    // The three ways of writing must agree. With two decimals each of these values is beyond 64
    // bits, so none may be stored cut or wrapped.
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"double", [&] { valor->setAsFloat(1e17); }},
        {"text", [&] { valor->setAsString("99999999999999999999"); }},
        {"integer", [&] { valor->setAsLargeInt(std::numeric_limits<std::int64_t>::max()); }},
    };
    for (const auto &[what, fn] : cases) {
        SCOPED_TRACE(what);
        try {
            fn();
            ADD_FAILURE() << "accepted: " << valor->asString().toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Range) << e.what();
            EXPECT_TRUE(e.message().contains("for field 'VALOR'. The allowed range is "))
                << e.what();
        }
        // The appended row started with a null here, and a refused write must leave it so.
        EXPECT_TRUE(valor->isNull());
    }
}
