// Locate and lookup find rows through indexes; these tests hold them to the
// plain reading of every visible row in order (referenceRow below).

#include "Campos.h"
#include "ClientDataSet.h"
#include "Field.h"
#include "FormatSettings.h"
#include "LocateReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace plat;
using testsupport::fd;
using testsupport::referenceRow;

namespace {

// One search and the row it must find. The expected row is named by its ID and not by its
// position, so the same expectation can be written whatever the order or filter in force.
struct Search
{
    // One name, or several joined by ";". The value at each position belongs to the name at the
    // same position, so values needs at least as many entries as there are names.
    QString fields;
    std::vector<Variant> values;
    LocateOptions opts;
    int id; // of the row found; 0: none
};

// The two flags are given by position: regard to case is dropped by the first, matching by
// beginning is asked for by the second.
LocateOptions caseIns()
{
    return {true, false};
}
LocateOptions partial()
{
    return {false, true};
}
LocateOptions caseInsPartial()
{
    return {true, true};
}

// Fixture with one table of six fields of different types, so that each way of comparing (text,
// decimal, float, date, integer) has a field. The global format settings are changed for each test
// and put back afterwards.
struct Locate : ::testing::Test
{
    // Taken while the fixture is constructed, so before SetUp writes to the global settings;
    // TearDown depends on that order.
    FormatSettings saved = formatSettings();
    ClientDataSet ds{QStringLiteral("cdsLocate")};
    // Starts at 1 because an expected ID of 0 means that no row is found.
    int nextId = 1;

    // With a decimal comma and day before month, the texts searched for below have one reading:
    // "5,25" is five and a quarter, "10/01/2024" is 10 January.
    void SetUp() override
    {
        formatSettings().decimalSeparator = QLatin1Char(',');
        formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
        ds.fieldDefs() = {fd("ID", FieldType::Integer),      fd("COD", FieldType::String, 20),
                          fd("NOME", FieldType::String, 30), fd("VALOR", FieldType::BCD, 2, 15),
                          fd("FATOR", FieldType::Float),     fd("DATA", FieldType::Date)};
        ds.createDataSet();
    }
    void TearDown() override { formatSettings() = saved; }

    // Writes into the record being edited and neither opens nor posts it: the caller calls append
    // or insert before, and post after.
    void setRow(int id, const Variant &cod, const Variant &nome, const Variant &valor,
                const Variant &fator, const Variant &data)
    {
        ds.fieldByName("ID")->setValue(id);
        ds.fieldByName("COD")->setValue(cod);
        ds.fieldByName("NOME")->setValue(nome);
        ds.fieldByName("VALOR")->setValue(valor);
        ds.fieldByName("FATOR")->setValue(fator);
        ds.fieldByName("DATA")->setValue(data);
    }
    // Appends and posts one row. Values left out are null, and the ID comes from nextId, so the
    // first row added has ID 1, the next ID 2.
    void add(const Variant &cod, const Variant &nome, const Variant &valor = {},
             const Variant &fator = {}, const Variant &data = {})
    {
        ds.append();
        setRow(nextId++, cod, nome, valor, fator, data);
        ds.post();
    }
    // The six rows most cases start from, as if loaded: none in the change log.
    void sixRows()
    {
        add("A1", "Carlos", 10, 1.5, QDate(2024, 1, 10));
        add("B2", "ana", "5,25", 2.0, QDate(2024, 2, 1));
        add("A1", "Ana", Variant(), 2.0, Variant());
        add("C3", "bruno", "5,25", Variant(), QDate(2024, 2, 1));
        add("b2", "Ana", 7, -0.0, QDate(2024, 3, 1));
        add(Variant(), "Carla", 10, 1.5, QDate(2024, 1, 10));
        // Makes the six rows the state that cancelUpdates returns to. Without this they would
        // still count as changes themselves, and cancelling would take them away too.
        ds.mergeChangeLog();
    }
    // Turns a zero-based visible position into the ID of the row there, reading by position so
    // that the current record stays where it is.
    int idAt(int visibleRow) const
    {
        return ds.valueAt(visibleRow, ds.fieldByName("ID")->index()).toInt();
    }
    // Goes to a row through locate itself, on the ID field, so the row must be visible under the
    // filter in force.
    void moveToId(int id) { ASSERT_TRUE(ds.locate("ID", {id})); }

    // The reference finds the expected row; every search, the first that
    // may build an index and the later ones that use it, finds the same.
    void check(const Search &s)
    {
        QStringList shown;
        // Null is written out as a word, or a failed search for null would read the same as one
        // for an empty text.
        for (const Variant &v : s.values)
            shown << (v.isNull() ? QStringLiteral("null") : v.toString());
        SCOPED_TRACE(QStringLiteral("%1 = %2%3%4")
                         .arg(s.fields, shown.join(QLatin1Char(';')),
                              s.opts.caseInsensitive ? QStringLiteral(" (case)") : QString(),
                              s.opts.partialKey ? QStringLiteral(" (partial)") : QString())
                         .toStdString());
        // The position is zero-based among the visible rows, while recNo counts from 1; hence ref
        // + 1 below. Row 0 of the reference is record 1.
        const int ref = referenceRow(ds, s.fields, s.values, s.opts);
        // Holds the expectation written in the test to the reference first. If the two disagree,
        // the check ends here, since comparing locate with a wrong expectation would tell nothing.
        ASSERT_EQ(ref < 0 ? 0 : idAt(ref), s.id) << "the reference";
        for (int time = 1; time <= 3; ++time) {
            // lookup takes no options, so it can be compared just for whole texts with regard to
            // case.
            if (!s.opts.caseInsensitive && !s.opts.partialKey) {
                const auto found = ds.lookup(s.fields, s.values, "ID");
                EXPECT_EQ(found ? (*found)[0].toInt() : 0, s.id) << "lookup, time " << time;
            }
            // Read again in each round, because a search that succeeds moves the record. One that
            // fails must leave the record where it was, and that is what this value is compared
            // with.
            const int before = ds.recNo();
            EXPECT_EQ(ds.locate(s.fields, s.values, s.opts), s.id != 0) << "time " << time;
            EXPECT_EQ(ds.recNo(), s.id != 0 ? ref + 1 : before) << "time " << time;
        }
    }
    // Runs the searches in the order given. The order matters where an earlier search may leave an
    // index that a later one uses.
    void check(const std::vector<Search> &searches)
    {
        for (const Search &s : searches)
            check(s);
    }
};

} // namespace

// Values are matched after conversion to the field's type, in rows 1 to 6 as added. The text
// "5,25" sought in VALOR equals rows 2 and 4, and row 2 wins by coming first.
TEST_F(Locate, ValuesCompareAsTheScanComparesThem)
{
    sixRows();
    // Some rows win through the options: "b2" finds row 5 with regard to case, but row 2 ("B2")
    // without it. By beginning, an empty text matches row 1, as each text begins with it, while
    // null still matches just the null in row 6. For "A" and "A" over COD;NOME, row 1 fails on
    // "Carlos" and row 3 matches both.
    check({
        {"COD", {"A1"}, {}, 1},
        {"COD", {"b2"}, {}, 5},
        {"COD", {"B2"}, {}, 2},
        {"COD", {"b2"}, caseIns(), 2},
        {"COD", {"A1 "}, {}, 0}, // trailing blanks count
        {"COD", {Variant()}, {}, 6},
        {"COD", {""}, {}, 0}, // an empty text is not null
        {"COD", {5}, {}, 0},
        {"NOME", {"ana"}, caseIns(), 2},
        {"NOME", {"Ana"}, {}, 3},
        {"VALOR", {"5,25"}, {}, 2},
        {"VALOR", {7}, {}, 5},
        {"VALOR", {10.0}, {}, 1},
        {"VALOR", {Variant()}, {}, 3},
        {"FATOR", {0}, {}, 5}, // -0 is 0
        {"FATOR", {"2"}, {}, 2},
        {"FATOR", {Variant()}, {}, 4},
        {"DATA", {QDate(2024, 2, 1)}, {}, 2},
        {"DATA", {QDateTime(QDate(2024, 3, 1), QTime(0, 0))}, {}, 5},
        {"DATA", {"10/01/2024"}, {}, 1},
        {"ID", {"4"}, {}, 4},
        {"COD;NOME", {"A1", "Ana"}, {}, 3},
        {"NOME;COD", {"Ana", "A1"}, {}, 3},
        {"NOME;VALOR", {"Carla", 10}, {}, 6},
        {"NOME;VALOR", {"Carla", 11}, {}, 0},
        {"COD;DATA", {"A1", Variant()}, {}, 3},
        {"COD;ID", {"b2", 5}, caseIns(), 5},
        {"NOME", {"Car"}, partial(), 1},
        {"NOME", {"car"}, caseInsPartial(), 1},
        {"NOME", {"car"}, partial(), 0},
        {"NOME", {"Carla"}, partial(), 6},
        {"NOME", {"Carlos "}, partial(), 0},
        {"NOME", {""}, partial(), 1},
        {"COD", {Variant()}, partial(), 6},
        {"COD;NOME", {"A", "A"}, partial(), 3},
    });
}

// The same search gives different rows as the order, the filter and the index change, so a result
// must never be carried over from one view to the next.
TEST_F(Locate, FirstVisibleRowInTheCurrentOrderWins)
{
    sixRows();
    // Asked first in the order of adding, where row 1 wins. Under the NOME order below the same
    // search must give row 3, since Ana comes before Carlos.
    check({"COD", {"A1"}, {}, 1});
    // NOME order, case counting: Ana(3) Ana(5) Carla(6) Carlos(1) ana(2) bruno(4).
    ds.setIndexFieldNames("NOME");
    // "Cb" falls between Carlos and ana in this order, so a search by position lands on a row that
    // doesn't begin with it and must still answer none.
    check({
        {"NOME", {"Ana"}, {}, 3},
        {"COD", {"A1"}, {}, 3},
        {"COD", {"b2"}, caseIns(), 5},
        {"NOME", {"ana"}, caseIns(), 3},
        {"NOME", {"Car"}, partial(), 6},
        {"NOME", {"c"}, caseInsPartial(), 6},
        {"NOME", {"Carlos"}, {}, 1},
        {"NOME", {"Cb"}, partial(), 0},
        {"NOME", {"B"}, caseInsPartial(), 4},
    });

    // The filter hides rows 2, 3 and 4: Ana(5) Carla(6) Carlos(1) remain.
    ds.setFilter("VALOR > 6");
    ds.setFiltered(true);
    // Row 5 now answers for "Ana" because row 3, first until now, has a null VALOR and is hidden.
    // "B2" exists in the table but has 5,25, so it isn't found.
    check({
        {"NOME", {"Ana"}, {}, 5},
        {"COD", {"A1"}, {}, 1},
        {"COD", {"B2"}, {}, 0},
        {"NOME", {"Car"}, partial(), 6},
        {"NOME", {"a"}, caseInsPartial(), 5},
    });
    // The predicate works together with the text filter, which stays in force: of the two rows
    // named Ana, the text hides row 3 and the predicate row 5, so none is left.
    ds.setFilterPredicate(
        [](const ClientDataSet &d) { return d.fieldByName("ID")->asInteger() != 5; });
    check({
        {"NOME", {"Ana"}, {}, 0},
        {"NOME", {"ana"}, caseIns(), 0},
        {"NOME", {"Ca"}, partial(), 6},
    });
    // Turns off both the text and the predicate without clearing them. The searches below need
    // rows 2 to 5 visible again.
    ds.setFiltered(false);

    // Descending codes, nulls last, ties by ID: b2(5) C3(4) B2(2) A1(1) A1(3) null(6).
    ds.addIndex({"ixDesc", {"COD", "ID"}, {"COD"}, {}});
    ds.setIndexName("ixDesc");
    // Searches by beginning run here against a descending order. "b" without regard to case meets
    // b2(5) before B2(2), so 5 wins, the reverse of the order of adding. COD;ID and ID;COD must
    // agree, whichever way the names are listed.
    check({
        {"COD", {"A1"}, {}, 1},
        {"COD", {Variant()}, {}, 6},
        {"COD", {"B"}, partial(), 2},
        {"COD", {"b"}, caseInsPartial(), 5},
        {"COD", {"A"}, partial(), 1},
        {"COD;ID", {"A1", 3}, {}, 3},
        {"ID;COD", {3, "A1"}, {}, 3},
        {"ID", {4}, {}, 4},
    });
    // Codes without regard to case: A1(1) A1(3) B2(2) b2(5) C3(4), null first.
    ds.addIndex({"ixCase", {"COD"}, {}, {"COD"}});
    ds.setIndexName("ixCase");
    // The index treats B2(2) and b2(5) as equal and puts row 2 first. A search that counts case
    // must therefore pass over row 2 and go on to 5, while one that doesn't count it stops at 2.
    check({
        {"COD", {"b2"}, {}, 5},
        {"COD", {"b2"}, caseIns(), 2},
        {"COD", {"b"}, partial(), 5},
        {"COD", {"b"}, caseInsPartial(), 2},
        {"COD", {"A1"}, {}, 1},
        {"COD", {Variant()}, {}, 6},
    });
}

// Each block changes rows and then repeats searches made before the change, so an index built
// earlier and not kept up to date would give the old row.
TEST_F(Locate, StaysCurrentAsRowsChange)
{
    sixRows();
    // Makes the first searches on COD, on COD with NOME and on the beginning of NOME, before any
    // row changes.
    check({{"COD", {"A1"}, {}, 1},
           {"COD;NOME", {"A1", "Ana"}, {}, 3},
           {"NOME", {"Car"}, partial(), 1}});

    check({"NOME", {"b"}, partial(), 4});
    moveToId(2); // a text edited in place, before the row that began with it
    ds.edit();
    ds.fieldByName("NOME")->setValue("bia");
    ds.post();
    // Row 2 now reads "bia" and comes before "bruno" in row 4. It has also stopped being "ana",
    // which leaves row 3 as the first match without regard to case.
    check({{"NOME", {"b"}, partial(), 2}, {"NOME", {"ana"}, caseIns(), 3}});

    moveToId(1); // a key edited while the hash holds it
    ds.edit();
    ds.fieldByName("COD")->setValue("Z9");
    ds.fieldByName("NOME")->setValue("Zeca");
    ds.post();
    // The old key must lose row 1 and the new one gain it: "A1" passes to row 3, "Z9" gives row 1,
    // and "Car" passes from Carlos to Carla in row 6.
    check({{"COD", {"A1"}, {}, 3}, {"COD", {"Z9"}, {}, 1}, {"NOME", {"Car"}, partial(), 6}});

    add("A1", "Ana"); // 7, after 3
    // A duplicate key added at the end must not displace the earlier row.
    check({{"COD", {"A1"}, {}, 3}, {"COD;NOME", {"A1", "Ana"}, {}, 3}});
    moveToId(3);
    ds.deleteRecord();
    // With row 3 gone, the duplicate in row 7 takes over for both the single and the double key.
    check({{"COD", {"A1"}, {}, 7}, {"COD;NOME", {"A1", "Ana"}, {}, 7}});

    moveToId(2); // a row inserted before row 2, so before 7
    ds.insert();
    setRow(nextId++, "A1", "Ana", Variant(), Variant(), Variant());
    ds.post();
    // The new row has the highest ID, 8, but stands second in the table. Position decides, so it
    // wins over row 7.
    check({{"COD", {"A1"}, {}, 8}, {"NOME", {"An"}, partial(), 8}});

    moveToId(8); // a cancelled edit changes nothing
    ds.edit();
    ds.fieldByName("COD")->setValue("Q");
    ds.cancel();
    check({{"COD", {"A1"}, {}, 8}, {"COD", {"Q"}, {}, 0}});

    moveToId(5); // lookup reads the rows as posted; locate posts first
    ds.edit();
    ds.fieldByName("COD")->setValue("W");
    // While the edit is open, lookup doesn't see "W" and still finds row 5 under its old code
    // "b2".
    EXPECT_FALSE(ds.lookup("COD", {"W"}, "ID"));
    EXPECT_EQ((*ds.lookup("COD", {"b2"}, "ID"))[0].toInt(), 5);
    ds.first();
    EXPECT_TRUE(ds.locate("COD", {"W"}));
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 5);
    // The edit is posted by now, so the two answers have changed places: "W" gives row 5 and "b2"
    // none, for "B2" in row 2 differs in case.
    check({{"COD", {"W"}, {}, 5}, {"COD", {"b2"}, {}, 0}});

    ds.cancelUpdates(); // the six rows as they came
    // Rows 7 and 8 are gone, row 3 is back and the edited texts are as they were, so the keys of
    // the undone edits must find nothing.
    check({{"COD", {"A1"}, {}, 1},
           {"COD", {"Z9"}, {}, 0},
           {"COD", {"W"}, {}, 0},
           {"NOME", {"Car"}, partial(), 1}});

    moveToId(1);
    ds.deleteRecord();
    // Makes the deletion part of the base state, so the packet saved next holds rows 2 to 6.
    ds.mergeChangeLog();
    check({{"COD", {"A1"}, {}, 3}, {"ID", {1}, {}, 0}});

    const QByteArray packet = ds.saveToXml();
    ds.emptyDataSet();
    // An emptied table must answer none, even though the same key was found just before.
    check({"COD", {"A1"}, {}, 0});
    add("A1", "Ana");
    // The row just added took the last number, so its ID is nextId - 1.
    check({"COD", {"A1"}, {}, nextId - 1});
    ds.loadFromXml(packet);
    // Loading replaces the contents: the rows of the packet answer again, with their own IDs.
    check({{"COD", {"A1"}, {}, 3}, {"NOME", {"Car"}, partial(), 6}});
}

// Here a change alters which row comes first, or whether a row is seen at all, so positions
// remembered from before the change no longer hold.
TEST_F(Locate, StaysCurrentWhenRowsMoveInTheOrderOrLeaveTheFilter)
{
    sixRows();
    ds.setIndexFieldNames("COD");
    // In COD order the null code comes first, which is why "Ca" gives Carla in row 6 and not
    // Carlos in row 1.
    check({{"NOME", {"Ana"}, {}, 3}, {"COD", {"b2"}, {}, 5}, {"NOME", {"Ca"}, partial(), 6}});
    moveToId(5); // "b2" goes first in the order
    ds.edit();
    ds.fieldByName("COD")->setValue("0");
    ds.post();
    // The code "0" sorts before "A1", so row 5 passes row 3 and becomes the first Ana, though no
    // name was changed.
    check({{"NOME", {"Ana"}, {}, 5}, {"COD", {"0"}, {}, 5}, {"NOME", {"Ca"}, partial(), 6}});

    ds.setFilter("VALOR > 6"); // 1, 5, 6 visible
    ds.setFiltered(true);
    check({{"NOME", {"Ana"}, {}, 5}, {"NOME", {"Ca"}, partial(), 6}});
    moveToId(5); // an edit that leaves the filter
    ds.edit();
    ds.fieldByName("VALOR")->setValue(1);
    ds.post();
    // With VALOR at 1 row 5 fails the filter as soon as it is posted. Row 3 is hidden too, by its
    // null VALOR, so no Ana is visible.
    check({{"NOME", {"Ana"}, {}, 0}, {"COD", {"0"}, {}, 0}, {"NOME", {"Ca"}, partial(), 6}});
    ds.setFiltered(false);
    // The hidden row never left the table: without the filter it is found again by name and by its
    // edited code.
    check({{"NOME", {"Ana"}, {}, 5}, {"COD", {"0"}, {}, 5}});

    moveToId(5); // edited: kept, hidden, for the log
    ds.deleteRecord();
    check({{"NOME", {"Ana"}, {}, 3}, {"COD", {"0"}, {}, 0}});
    ds.setLogChanges(false); // an unchanged row leaves the table at once
    moveToId(3);
    ds.deleteRecord();
    // Both rows named Ana are now deleted, one with the log on and one with it off, and neither
    // may be found. "A1" falls to row 1, the one left with that code.
    check({{"NOME", {"Ana"}, {}, 0}, {"COD", {"A1"}, {}, 1}});
}

// Holds locate to the text comparison for letters whose case folding is irregular. Expected rows
// come from the reference and aren't written by hand, so what is tested is agreement with it.
TEST_F(Locate, CaseIsFoldedAsTextsCompare)
{
    // Sharp s in both cases beside its "SS" spelling, the Kelvin sign beside k, both small sigmas,
    // dotted and dotless i, accented capitals, and a case pair outside the basic plane, which
    // takes two UTF-16 units per letter.
    const char16_t *names[] = {
        u"STRASSE",       u"stra\u00DFe",   u"\u1E9E",     u"\u00DF",    u"\u212A", u"k",      u"K",
        u"\u03A3",        u"\u03C2",        u"\u03C3",     u"\u0130",    u"i",      u"\u0131", u"I",
        u"\u00C7\u00C3O", u"\u00E7\u00E3o", u"\U00010400", u"\U00010428"};
    for (const char16_t *n : names)
        add(QString::fromUtf16(n), QString::fromUtf16(n));
    for (const char16_t *n : names) {
        const QString t = QString::fromUtf16(n);
        for (const LocateOptions o : {LocateOptions{}, caseIns(), partial(), caseInsPartial()}) {
            const int ref = referenceRow(ds, "NOME", {t}, o);
            check({"NOME", {t}, o, ref < 0 ? 0 : idAt(ref)});
        }
    }
    // The second pass repeats the searches on COD with the table ordered by that same field; the
    // first was on NOME in the order of adding.
    ds.setIndexFieldNames("COD");
    for (const char16_t *n : names) {
        // left(1) takes one UTF-16 unit, not one letter. For the last two names this is half of a
        // surrogate pair, the same half for both, so a search by beginning is also tried with a
        // cut letter.
        const QString t = QString::fromUtf16(n).left(1);
        for (const LocateOptions o : {LocateOptions{}, caseIns(), partial(), caseInsPartial()}) {
            const int ref = referenceRow(ds, "COD", {t}, o);
            check({"COD", {t}, o, ref < 0 ? 0 : idAt(ref)});
        }
    }
}

TEST_F(Locate, ValuesOfSeveralKindsInOneFieldCompareAcrossKinds)
{
    // A field of no declared type keeps what it is given: the number 1, the
    // double 1.0 and the text "1" all equal one another.
    ClientDataSet livre(QStringLiteral("cdsLivre"));
    livre.fieldDefs() = {fd("ID", FieldType::Integer), fd("LIVRE", FieldType::Unknown)};
    livre.createDataSet();
    // IDs follow this list from 1: the text "x" is 1, the double 2, the integer 3, the text "1" 4,
    // the date 5 and null 6.
    const std::vector<Variant> values = {"x", 1.0, 1, "1", QDate(2024, 1, 1), Variant()};
    for (size_t i = 0; i < values.size(); ++i) {
        livre.append();
        livre.fieldByName("ID")->setValue(int(i) + 1);
        livre.fieldByName("LIVRE")->setValue(values[i]);
        livre.post();
    }
    // The first four kinds of one must all find row 2, the earliest row equal to them, and not the
    // row holding their own kind: the integer 1 gives 2, not 3.
    struct Case
    {
        Variant value;
        int id;
    } cases[] = {{1, 2},
                 {1.0, 2},
                 {"1", 2},
                 {"x", 1},
                 {Decimal{100, 2}, 2},
                 {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 5},
                 {Variant(), 6},
                 {2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // No order or filter is set, so the row at position ref has ID ref + 1.
        const int ref = referenceRow(livre, "LIVRE", {c.value}, {});
        EXPECT_EQ(ref < 0 ? 0 : ref + 1, c.id) << "the reference";
        for (int time = 0; time < 2; ++time) {
            const auto found = livre.lookup("LIVRE", {c.value}, "ID");
            EXPECT_EQ(found ? (*found)[0].toInt() : 0, c.id);
        }
    }
}

// DOBRO is worked out from N by the handler and never set by the test, so a search on it must
// follow changes made to N alone.
TEST(LocateCalculated, CalculatedFieldsAreReadAfresh)
{
    ClientDataSet ds(QStringLiteral("cdsCalc"));
    FieldDef dobro = fd("DOBRO", FieldType::Integer);
    dobro.calculated = true;
    ds.fieldDefs() = {fd("N", FieldType::Integer), dobro};
    // Must be in place before rows are added and searched, as it is the one source of DOBRO: N of
    // 1, 3 and 5 give 2, 6 and 10.
    ds.onCalcFields = [](DataSet &d) {
        d.fieldByName("DOBRO")->setAsInteger(d.fieldByName("N")->asInteger() * 2);
    };
    ds.createDataSet();
    for (int n : {1, 3, 5}) {
        ds.append();
        ds.fieldByName("N")->setAsInteger(n);
        ds.post();
    }
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(ds.locate("DOBRO", {6}));
        EXPECT_EQ(ds.fieldByName("N")->asInteger(), 3);
    }
    // The last locate left the record on N = 3. Raising N to 4 moves DOBRO from 6 to 8, so 6 must
    // vanish and 8 lead to this same row.
    ds.edit();
    ds.fieldByName("N")->setAsInteger(4);
    ds.post();
    EXPECT_FALSE(ds.locate("DOBRO", {6}));
    ASSERT_TRUE(ds.locate("DOBRO", {8}));
    EXPECT_EQ(ds.fieldByName("N")->asInteger(), 4);
}

// Random changes and searches over a small table of clashing values: each
// search must find the reference's row.
TEST_F(Locate, RandomChangesAndSearchesAgreeWithTheReference)
{
    // Codes that differ just by case, that begin one another ("a", "ab"), accented ones, an empty
    // text and null: few enough that 40 rows hold many duplicates.
    const std::vector<Variant> codes = {"a",
                                        "A",
                                        "ab",
                                        "Ab",
                                        "AB",
                                        "b",
                                        "B1",
                                        "b1",
                                        "B12",
                                        QString::fromUtf16(u"\u00E7"),
                                        QString::fromUtf16(u"\u00C7\u00E3"),
                                        "",
                                        Variant()};
    const std::vector<Variant> names = {"Ana", "ana", "Anab", "Bia", "bia", Variant(), " "};
    const std::vector<Variant> amounts = {Variant(), 1, "2,5", 7, 0};
    const std::vector<Variant> factors = {Variant(), 0.0, -0.0, 1.5, 2.0};
    const std::vector<Variant> dates = {Variant(), QDate(2024, 1, 1), QDate(2024, 5, 2)};
    // Searched for as well: other kinds that equal some of the values.
    const std::vector<Variant> amountsSought = {Variant(), 1, "2,5", 2.5, 7.0, "0", 3};
    const std::vector<Variant> factorsSought = {Variant(), 0, 1.5, "2", 2, 9.0};
    const QStringList keyFields = {"COD",  "NOME",      "COD;NOME", "NOME;COD",   "VALOR", "FATOR",
                                   "DATA", "COD;VALOR", "ID",       "VALOR;DATA", "COD;ID"};
    // Defined once, ahead of the loop; both rounds choose them by name.
    ds.addIndex({"ixDesc", {"NOME", "ID"}, {"NOME"}, {}});
    ds.addIndex({"ixCase", {"COD", "VALOR"}, {}, {"COD"}});

    for (const bool logged : {true, false}) {
        SCOPED_TRACE(logged ? "changes logged" : "changes not logged");
        // The earlier round may end with a filter and an order in force, so both are dropped
        // before the new table is made.
        ds.close();
        ds.setFiltered(false);
        ds.setIndexFieldNames(QString());
        ds.createDataSet();
        ds.setLogChanges(logged);
        // A fixed seed for each round makes a failing sequence repeat on the same standard
        // library.
        std::mt19937 rng(logged ? 20240611u : 77u);
        auto pick = [&](const std::vector<Variant> &from) {
            return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
        };
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
        };
        // COD and NOME are always written, the other three about half the time. A field left out
        // stays null in a new row and keeps its old value in an edited one.
        auto setValues = [&] {
            ds.fieldByName("COD")->setValue(pick(codes));
            ds.fieldByName("NOME")->setValue(pick(names));
            if (chance(50))
                ds.fieldByName("VALOR")->setValue(pick(amounts));
            if (chance(50))
                ds.fieldByName("FATOR")->setValue(pick(factors));
            if (chance(50))
                ds.fieldByName("DATA")->setValue(pick(dates));
        };
        // Needs at least one visible row, as the range from 1 to 0 is not valid; callers test
        // isEmpty first.
        auto toRandomRow = [&] {
            ds.setRecNo(std::uniform_int_distribution<int>(1, ds.recordCount())(rng));
        };
        for (int i = 0; i < 40; ++i) {
            ds.append();
            ds.fieldByName("ID")->setValue(nextId++);
            setValues();
            ds.post();
        }
        int searches = 0;
        // Stops at the first failure, since later steps would start from a state already known to
        // differ.
        for (int step = 0; step < 3000 && !HasFailure(); ++step) {
            const int op = std::uniform_int_distribution<int>(0, 99)(rng);
            // Of 100 draws, 55 search, 15 edit, 10 add, 6 delete, 5 change the order, 5 the
            // filter, 2 cancel and 2 merge. With no visible row, the draws for editing fall
            // through to adding, and those for deleting to changing the order.
            if (op < 55) {
                const QString fields = keyFields[std::uniform_int_distribution<qsizetype>(
                    0, keyFields.size() - 1)(rng)];
                std::vector<Variant> values;
                // One value per name, in the order of the names. COD is now and then given the
                // number 1, and an ID may be 0 or nextId, which no row has, so some searches must
                // fail.
                for (const QString &f : fields.split(QLatin1Char(';'))) {
                    if (f == "COD")
                        values.push_back(chance(10) ? Variant(1) : pick(codes));
                    else if (f == "NOME")
                        values.push_back(pick(names));
                    else if (f == "VALOR")
                        values.push_back(pick(amountsSought));
                    else if (f == "FATOR")
                        values.push_back(pick(factorsSought));
                    else if (f == "DATA")
                        values.push_back(pick(dates));
                    else
                        values.push_back(std::uniform_int_distribution<int>(0, nextId)(rng));
                }
                // The options are drawn apart, so about half of the searches (0.7 x 0.7) have
                // neither and go through lookup as well.
                const LocateOptions o{chance(30), chance(30)};
                const int ref = referenceRow(ds, fields, values, o);
                check({fields, values, o, ref < 0 ? 0 : idAt(ref)});
                ++searches;
            } else if (op < 70 && !ds.isEmpty()) {
                toRandomRow();
                ds.edit();
                // Half of the edits change the code alone, which leaves the row's other keys as
                // they were.
                if (chance(50))
                    ds.fieldByName("COD")->setValue(pick(codes));
                else
                    setValues();
                if (chance(10))
                    ds.cancel();
                else
                    ds.post();
            } else if (op < 80) {
                if (!ds.isEmpty())
                    toRandomRow();
                // insert places the row before the current one and append at the end, so new
                // duplicates can come ahead of old ones.
                chance(50) ? ds.insert() : ds.append();
                ds.fieldByName("ID")->setValue(nextId++);
                setValues();
                ds.post();
            } else if (op < 86 && !ds.isEmpty()) {
                toRandomRow();
                ds.deleteRecord();
            } else if (op < 91) {
                const int which = std::uniform_int_distribution<int>(0, 5)(rng);
                if (which == 0)
                    ds.setIndexFieldNames(QString());
                else if (which == 1)
                    ds.setIndexFieldNames("COD");
                else if (which == 2)
                    ds.setIndexFieldNames("NOME;COD");
                else if (which == 3)
                    ds.setIndexFieldNames("VALOR;FATOR");
                else
                    ds.setIndexName(which == 4 ? "ixDesc" : "ixCase");
            } else if (op < 96) {
                const int which = std::uniform_int_distribution<int>(0, 3)(rng);
                if (which == 0) {
                    ds.setFiltered(false);
                } else if (which == 1) {
                    // The predicate is cleared before the text is set, and the other way round
                    // below, so that one kind of filter is in force at a time.
                    ds.setFilterPredicate({});
                    ds.setFilter("VALOR > 1");
                    ds.setFiltered(true);
                } else {
                    // Gives 3 or 4, hiding the rows whose ID is a multiple of it. The lambda holds
                    // its own copy, because it is called after this block has ended.
                    const int modulo = which + 1;
                    ds.setFilter(QString());
                    ds.setFilterPredicate([modulo](const ClientDataSet &d) {
                        return d.fieldByName("ID")->asInteger() % modulo != 0;
                    });
                    ds.setFiltered(true);
                }
            } else if (op < 98) {
                // In the logged round the first 40 rows are themselves changes until a merge, so
                // this may leave the table empty.
                ds.cancelUpdates();
            } else {
                ds.mergeChangeLog();
            }
        }
        // About 1650 searches are expected (55% of 3000). The bound shows that the loop ran its
        // length and didn't merely pass by searching little.
        EXPECT_GT(searches, 1500);
    }
}
