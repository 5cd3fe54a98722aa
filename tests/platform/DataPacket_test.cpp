/*
 * Checks how ClientDataSet writes itself to an XML data packet and reads one back, with rows,
 * field definitions and pending changes. The tests build a dataset or a literal packet, pass it
 * through saveToXml() and loadFromXml() or the file calls, and compare the data, the exact bytes
 * or the error message. The anonymous helpers fill rows, compare two datasets and capture
 * refusals. Several of them move cursors or cancel changes, so the order of calls in a test
 * matters. Refusal tests also check that a failed load leaves the dataset holding what it held
 * before.
 */
#include "Campos.h"
#include "DbFixture.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "RawPacket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using namespace plat;
using Status = ClientDataSet::UpdateStatus;
using Enc = ClientDataSet::PacketEncoding;
using testsupport::fd;

namespace {

// ID and AUTO carry flags beyond name and type, so that a round trip also proves that required,
// readOnly and providerFlags are kept. A type added to the packet format needs an entry here and a
// value in fillRow() to be covered by the round trip.
std::vector<FieldDef> everyType()
{
    FieldDef id = fd("ID", FieldType::Integer);
    id.required = true;
    id.providerFlags = pfInUpdate | pfInWhere | pfInKey;
    // The trailing underscore is needed because auto is a keyword. fillRow() gives this field no
    // value.
    FieldDef auto_ = fd("AUTO", FieldType::AutoInc);
    auto_.readOnly = true;
    return {id,
            fd("NOME", FieldType::String, 40),
            fd("FIXO", FieldType::FixedChar, 5),
            fd("LARGO", FieldType::WideString, 30),
            fd("PEQ", FieldType::Smallint),
            fd("BIG", FieldType::LargeInt),
            fd("PALAVRA", FieldType::Word),
            fd("SIM", FieldType::Boolean),
            fd("REAL", FieldType::Float),
            fd("MOEDA", FieldType::Currency),
            fd("VALOR", FieldType::BCD, 2, 15),
            fd("GRANDE", FieldType::FMTBcd, 4, 18),
            fd("DIA", FieldType::Date),
            fd("HORA", FieldType::Time),
            fd("MOMENTO", FieldType::DateTime),
            fd("CARIMBO", FieldType::TimeStamp),
            fd("BIN", FieldType::Blob),
            fd("TEXTO", FieldType::Memo),
            auto_};
}

// Holds each byte value from 0 to 255 once. That includes NUL, quotes, '<' and bytes that are not
// valid UTF-8, so a blob written as plain text or cut at the first zero byte would not compare
// equal.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Appends one row. With full false it returns before post(), so the row is still being inserted
// when the caller goes on, and in the round trip the next fillRow() completes it through append().
// The fields it skips stay unset, which puts nulls of many types into the packet.
void fillRow(ClientDataSet &ds, int id, bool full)
{
    ds.append();
    // Sets a field by name. The values set for both kinds of row are chosen to strain the format:
    // NOME has accents and the characters XML must escape, VALOR for id 1 is -123456789011 at
    // scale 2, that is -1234567890.11, and DIA is a leap day.
    auto set = [&](const char *f, const Variant &v) { ds.fieldByName(f)->setValue(v); };
    set("ID", id);
    set("NOME", QStringLiteral("Ação & <x> \"q\" 'a' %1").arg(id));
    set("VALOR", Decimal{-123456789012LL + id, 2});
    set("DIA", QDate(2024, 2, 29));
    // The values below sit at limits. PEQ and PALAVRA take the ends of their 16-bit ranges, BIG is
    // 2^53 + 1, which a double cannot hold, and 0.1 + 0.2 needs 17 significant digits to come back
    // equal. LARGO has characters that Windows-1252 lacks, one of them a surrogate pair. TEXTO has
    // line breaks and a tab, which an XML parser turns into spaces in an attribute unless they are
    // written as character references, and a literal "&amp;" that must not be unescaped twice.
    if (!full)
        return;
    set("FIXO", "ab");
    set("LARGO", QStringLiteral("€ ✓ 日本 𝄞"));
    set("PEQ", -32768);
    set("BIG", std::int64_t(9007199254740993LL));
    set("PALAVRA", 65535);
    set("SIM", true);
    set("REAL", 0.1 + 0.2);
    set("MOEDA", 1234.56);
    set("GRANDE", Decimal{12345678901234LL, 4});
    set("HORA", QTime(13, 45, 7, 123));
    set("MOMENTO", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
    set("CARIMBO", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    set("BIN", allBytes());
    set("TEXTO", QStringLiteral("linha 1\r\nlinha\t2\n\"fim\" &amp;"));
    ds.post();
}

// Everything a reader of the dataset can see: structure, visible rows, log.
void expectSameData(ClientDataSet &a, ClientDataSet &b)
{
    // Fatal, because the loops below index b with a's count. An ASSERT in a helper returns only
    // from the helper, so the calling test still goes on.
    ASSERT_EQ(a.fieldCount(), b.fieldCount());
    for (int f = 0; f < a.fieldCount(); ++f) {
        SCOPED_TRACE(a.field(f)->fieldName().toStdString());
        const FieldDef &x = a.field(f)->def();
        const FieldDef &y = b.field(f)->def();
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.size, y.size);
        EXPECT_EQ(x.precision, y.precision);
        EXPECT_EQ(x.required, y.required);
        EXPECT_EQ(x.readOnly, y.readOnly);
        EXPECT_EQ(x.providerFlags, y.providerFlags);
    }
    // Also fatal, since the row loop ends on a's count alone and would otherwise compare rows that
    // b does not have.
    ASSERT_EQ(a.recordCount(), b.recordCount());
    EXPECT_EQ(a.changeCount(), b.changeCount());
    // Both cursors are moved and end past the last row, so a caller that needs its position must
    // set it again.
    a.first();
    b.first();
    // The two cursors advance together, so rows are compared by their visible position and a
    // difference in order shows up as a difference in values.
    for (int r = 0; r < a.recordCount(); ++r, a.next(), b.next()) {
        EXPECT_EQ(a.updateStatus(), b.updateStatus()) << "row " << r;
        for (int f = 0; f < a.fieldCount(); ++f) {
            SCOPED_TRACE(QStringLiteral("row %1 field %2")
                             .arg(r)
                             .arg(a.field(f)->fieldName())
                             .toStdString());
            // Checked apart from the value, so a null that came back as an empty text or a zero is
            // reported as such.
            EXPECT_EQ(a.field(f)->isNull(), b.field(f)->isNull());
            EXPECT_TRUE(a.field(f)->value() == b.field(f)->value())
                << a.field(f)->asString().toStdString() << " / "
                << b.field(f)->asString().toStdString();
            // Compared on each row, whether changed or not, so the original image behind a
            // modified row must survive as well as its current values.
            EXPECT_TRUE(a.oldValue(f) == b.oldValue(f));
        }
    }
}

// Runs fn and returns the message of the EDatabaseError it must throw. An error of another kind is
// recorded as a failure, but its message is still returned. If nothing is thrown, the failure is
// recorded and the result is empty. Other exception types pass through to the test. The checks are
// non-fatal because gtest's fatal ones need a function that returns void.
template <typename Fn> QString dataPacketError(Fn fn)
{
    try {
        fn();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(int(e.kind()), int(DbErrorKind::DataPacket)) << e.what();
        return e.message();
    }
    ADD_FAILURE() << "the packet was accepted";
    return {};
}

} // namespace

// Has no state of its own and exists to hand the packet encoding to the test as its parameter.
class PacketRoundTrip : public ::testing::TestWithParam<Enc>
{
};

// Builds a dataset with one modified, one deleted and one inserted row over merged data, and
// expects a loaded copy to match it both before and after cancelUpdates(). The second comparison
// is what reveals the deleted row and the original images, since they are not among the visible
// rows.
TEST_P(PacketRoundTrip, EveryFieldTypeAndTheChangeLogSurvive)
{
    ClientDataSet ds(QStringLiteral("cdsOrigem"));
    ds.fieldDefs() = everyType();
    ds.createDataSet();
    fillRow(ds, 1, true);
    fillRow(ds, 2, false);
    fillRow(ds, 3, true);
    // Makes rows 1 to 3 the unchanged base. Without it they would still count as insertions, and
    // the edit and the delete below would not be logged as changes to existing rows.
    ds.mergeChangeLog();

    ds.first();
    ds.edit();
    ds.fieldByName("NOME")->setAsString("Mudou");
    // A value changed to null must be told apart from a value that did not change, so a filled
    // decimal and a filled blob are both cleared.
    ds.fieldByName("VALOR")->clear();
    ds.fieldByName("BIN")->clear();
    ds.post();
    // Goes on to row 2, the sparse one, so the deleted row carries nulls.
    ds.next();
    ds.deleteRecord();
    fillRow(ds, 4, true);
    // Goes to row 4, the one just inserted.
    ds.last();
    ds.edit();
    ds.fieldByName("PEQ")->setAsInteger(5); // an inserted row edited stays inserted
    ds.post();
    // One change for each of rows 1, 2 and 4. The later edit of row 4 adds none.
    ASSERT_EQ(ds.changeCount(), 3);

    const QByteArray packet = ds.saveToXml(GetParam());
    ClientDataSet copy(QStringLiteral("cdsCopia"));
    copy.loadFromXml(packet);
    expectSameData(ds, copy);
    // Stricter than comparing the data, as it also fixes the order of rows, attributes and log
    // entries.
    EXPECT_EQ(copy.saveToXml(GetParam()), packet) << "a loaded packet saves the same bytes";

    // The deleted row and the originals came along too.
    ds.cancelUpdates();
    copy.cancelUpdates();
    expectSameData(ds, copy);
    // Row 1 is back to its original, row 2 has returned and row 4 is gone, which leaves rows 1, 2
    // and 3.
    EXPECT_EQ(copy.recordCount(), 3);
}

// Runs the round trip once per encoding.
INSTANTIATE_TEST_SUITE_P(BothEncodings, PacketRoundTrip, ::testing::Values(Enc::Win1252, Enc::Utf8),
                         [](const auto &info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and they must differ from one another.
                             return std::string(info.param == Enc::Win1252 ? "Win1252" : "Utf8");
                         });

// Fixes the written bytes for a small dataset, first without changes and then with a modification
// and an insertion. A change in spacing, attribute order or case fails here even if the reader
// would still accept the result.
TEST(DataPacket, SmallPacketsHaveTheseExactBytes)
{
    ClientDataSet ds;
    ds.fieldDefs() = {fd("ID", FieldType::Integer), fd("NOME", FieldType::String, 10)};
    ds.createDataSet();
    ds.append();
    ds.fieldByName("ID")->setAsInteger(1);
    ds.fieldByName("NOME")->setAsString(QStringLiteral("Ação"));
    ds.post();
    // Empties the change log, so the first two packets have a bare PARAMS element and no RowState.
    ds.mergeChangeLog();

    // Shared by the three expected packets, since neither the encoding nor the log affects the
    // field definitions.
    const QByteArray head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                            "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS>";
    // In this encoding the declaration names no encoding, and the accented letters are single
    // bytes: E7 for ç and E3 for ã.
    EXPECT_EQ(ds.saveToXml(Enc::Win1252),
              "<?xml version=\"1.0\" standalone=\"yes\"?>  " + head +
                  "<PARAMS/></METADATA><ROWDATA><ROW ID=\"1\" NOME=\"A\xE7\xE3o\"/></ROWDATA>"
                  "</DATAPACKET>");
    // The same row with the encoding declared, where each accented letter takes two bytes, such as
    // C3 A7 for ç.
    EXPECT_EQ(
        ds.saveToXml(Enc::Utf8),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  " + head +
            "<PARAMS/></METADATA><ROWDATA><ROW ID=\"1\" NOME=\"A\xC3\xA7\xC3\xA3o\"/></ROWDATA>"
            "</DATAPACKET>");

    // A modification: the original image, then only what changed; a field
    // changed to null is named in RowNulls.
    ds.edit();
    ds.fieldByName("NOME")->clear();
    ds.post();
    ds.append();
    ds.fieldByName("ID")->setAsInteger(2);
    ds.post();
    // The log is made of triples: a row number counted from 1, the row it replaces or 0, and a
    // status. "2 1 8" says that row 2 is the modified version of row 1, and "3 0 4" that row 3 was
    // inserted. The modified row does not repeat ID because it did not change, and NOME is named
    // in RowNulls because a missing attribute there means no change.
    EXPECT_EQ(ds.saveToXml(Enc::Win1252),
              "<?xml version=\"1.0\" standalone=\"yes\"?>  " + head +
                  "<PARAMS CHANGE_LOG=\"2 1 8 3 0 4\"/></METADATA><ROWDATA>"
                  "<ROW RowState=\"1\" ID=\"1\" NOME=\"A\xE7\xE3o\"/>"
                  "<ROW RowState=\"8\" RowNulls=\"NOME\"/>"
                  "<ROW RowState=\"4\" ID=\"2\"/></ROWDATA></DATAPACKET>");
}

// Reads a packet with attributes and a child element that the dataset has no use for, and expects
// them to be skipped without an error. With neither CHANGE_LOG nor RowState, the rows count as
// unchanged.
TEST(DataPacket, HandWrittenPacketsWithoutLogOrRowStateAreRead)
{
    // Raw Windows-1252 bytes, unknown attributes here and there.
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"20\" LCID=\"1046\"/>"
        "<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"
        "<FIELD attrname=\"ID\" fieldtype=\"i4\" required=\"true\" readonly=\"true\"/>"
        "<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"1\"><PARAM "
        "Name=\"X\"/></FIELD>"
        "<FIELD attrname=\"DIA\" fieldtype=\"date\"/>"
        "<FIELD attrname=\"QUANDO\" fieldtype=\"SQLdateTime\"/>"
        "<FIELD attrname=\"ATIVO\" fieldtype=\"boolean\"/>"
        "</FIELDS><PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"3\" LCID=\"1046\" MD_FIELDLINKS=\"\"/>"
        "</METADATA><ROWDATA>"
        "<ROW CODIGO=\"S\xE3o Jo\xE3o\" VALOR=\"1.5\" ID=\"1\" OBS=\"a&#13;&#10;b\" "
        "DIA=\"20240131\" "
        "QUANDO=\"20240131T08:09:10000\" ATIVO=\"TRUE\" EXTRA=\"ignorado\"/>"
        "<ROW ID=\"2\" VALOR=\"-0.05\"/>"
        "</ROWDATA></DATAPACKET>\r\n";
    ClientDataSet ds;
    ds.loadFromXml(xml);
    ASSERT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 2);
    // Without change information the loaded rows must not be taken for insertions.
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.fieldByName("VALOR")->dataType(), FieldType::BCD);
    EXPECT_TRUE(ds.fieldByName("ID")->required());
    EXPECT_TRUE(ds.fieldByName("ID")->readOnly());
    // The type comes from fieldtype and SUBTYPE together: bin.hex with the subtype Text is a memo.
    EXPECT_EQ(ds.fieldByName("OBS")->dataType(), FieldType::Memo);
    EXPECT_EQ(ds.fieldByName("CODIGO")->asString(), QStringLiteral("São João"));
    // The text is brought to the field's scale of 2, so "1.5" is held as 150 and the next row's
    // "-0.05" as -5.
    EXPECT_TRUE((ds.fieldByName("VALOR")->value() == Decimal{150, 2}));
    // Character references keep the line break, which raw CR and LF in an attribute would lose to
    // XML's whitespace rules.
    EXPECT_EQ(ds.fieldByName("OBS")->asString(), "a\r\nb");
    EXPECT_EQ(ds.fieldByName("DIA")->asDate(), QDate(2024, 1, 31));
    // The digits after the last colon are seconds and milliseconds run together, so "10000" is 10
    // s and 000 ms. The result is expected with the UTC time spec.
    EXPECT_EQ(ds.fieldByName("QUANDO")->asDateTime(),
              QDateTime(QDate(2024, 1, 31), QTime(8, 9, 10), Qt::UTC));
    EXPECT_TRUE(ds.fieldByName("ATIVO")->asBoolean());
    ds.next();
    // In a row that is not a modification, an absent attribute means null.
    EXPECT_TRUE(ds.fieldByName("CODIGO")->isNull());
    EXPECT_TRUE((ds.fieldByName("VALOR")->value() == Decimal{-5, 2}));
}

// Loads the same rows twice, once with a CHANGE_LOG and once with nothing but the RowState of each
// row, and expects the same dataset from both. Only the order of the log when written again may
// differ.
TEST(DataPacket, RowStatesAndChangeLogOfOtherWritersAreRead)
{
    // Row 1 is an insertion, row 2 an original, row 3 its modified version, row 4 a deletion and
    // row 5 unchanged. Row 3 has no ID, so it must take the 2 from the row it replaces.
    const QByteArray rows = "<ROW RowState=\"4\" ID=\"10\" NOME=\"Nova\"/>"
                            "<ROW RowState=\"1\" ID=\"2\" NOME=\"Velho\"/>"
                            "<ROW RowState=\"8\" NOME=\"Novo\"/>"
                            "<ROW RowState=\"2\" ID=\"3\" NOME=\"Apagada\"/>"
                            "<ROW ID=\"4\" NOME=\"Quieta\"/>";
    // Puts params where the PARAMS element belongs. An empty argument gives a packet without that
    // element.
    auto packet = [&](const QByteArray &params) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
               "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
               "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS>" +
               params + "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
    };
    for (const QByteArray &params :
         {QByteArray("<PARAMS CHANGE_LOG=\"4 0 2 1 0 4 3 2 8\"/>"), QByteArray()}) {
        SCOPED_TRACE(params.isEmpty() ? "from RowState" : "from CHANGE_LOG");
        ClientDataSet ds;
        ds.loadFromXml(packet(params));
        // The five ROW elements give three visible records: 10, 2 and 4. The original is folded
        // into its modified version and the deleted row is hidden.
        EXPECT_EQ(ds.recordCount(), 3);
        EXPECT_EQ(ds.changeCount(), 3);
        ASSERT_TRUE(ds.locate("ID", {2}));
        EXPECT_EQ(ds.updateStatus(), Status::Modified);
        EXPECT_EQ(ds.fieldByName("NOME")->asString(), "Novo");
        // Field index 1 is NOME.
        EXPECT_EQ(ds.oldValue(1).toString(), "Velho");
        ASSERT_TRUE(ds.locate("ID", {10}));
        EXPECT_EQ(ds.updateStatus(), Status::Inserted);
        // The log keeps its order when written again.
        const QByteArray again = ds.saveToXml(Enc::Utf8);
        // A given log keeps its own order, here with the deletion of row 4 first. A log worked out
        // from RowState follows the order of the rows, so the deletion comes last.
        EXPECT_TRUE(again.contains(params.isEmpty() ? "CHANGE_LOG=\"1 0 4 3 2 8 4 0 2\""
                                                    : "CHANGE_LOG=\"4 0 2 1 0 4 3 2 8\""))
            << again.toStdString();
        // Has to come after the save above, as it empties the log that the save writes.
        ds.cancelUpdates();
        // Still three, but other ones: the insertion 10 is gone and the deleted 3 is back.
        EXPECT_EQ(ds.recordCount(), 3);
        ASSERT_TRUE(ds.locate("ID", {3}));
        ASSERT_TRUE(ds.locate("ID", {2}));
        EXPECT_EQ(ds.fieldByName("NOME")->asString(), "Velho");
        EXPECT_FALSE(ds.locate("ID", {10}));
    }
}

// Loads one field with one value per case and checks both the type chosen and the value read.
TEST(DataPacket, FieldTypesAndValuesAsTheWindowsPlatformWritesThem)
{
    const QDate day(2024, 1, 31);
    struct Case
    {
        const char *field; // the FIELD's type attributes
        const char *value; // raw bytes
        FieldType type;
        Variant expected;
    };
    // The cases show what the reader tolerates: type names in any of the letter cases shown, a
    // date alone for a date and time, which then means midnight, and a comma or a point as the
    // decimal separator, so "1,5E3" is 1500. "Sa\xFA" and "de" are separate literals because d and
    // e are hex digits and would be taken into the escape. The bytes 80, 93 and 94 are the euro
    // sign and curly quotes in Windows-1252.
    const Case cases[] = {
        {R"(fieldtype="dateTime")", "20240131T08:09:10123", FieldType::DateTime,
         QDateTime(day, QTime(8, 9, 10, 123), Qt::UTC)},
        {R"(fieldtype="dateTime")", "20240131", FieldType::DateTime,
         QDateTime(day, QTime(0, 0), Qt::UTC)},
        {R"(fieldtype="DATETIME")", "20240131T23:59:59999", FieldType::DateTime,
         QDateTime(day, QTime(23, 59, 59, 999), Qt::UTC)},
        {R"(fieldtype="SQLdateTime")", "20240131T08:09:10000", FieldType::TimeStamp,
         QDateTime(day, QTime(8, 9, 10), Qt::UTC)},
        {R"(fieldtype="sqldatetime")", "20240131", FieldType::TimeStamp,
         QDateTime(day, QTime(0, 0), Qt::UTC)},
        {R"(fieldtype="date")", "20240229", FieldType::Date, QDate(2024, 2, 29)},
        {R"(fieldtype="time")", "13:45:07123", FieldType::Time, QTime(13, 45, 7, 123)},
        {R"(fieldtype="r8")", "8,5", FieldType::Float, 8.5},
        {R"(fieldtype="r8")", "-0,25", FieldType::Float, -0.25},
        {R"(fieldtype="r8")", "1,5E3", FieldType::Float, 1500.0},
        {R"(fieldtype="r8")", "1234.5", FieldType::Float, 1234.5},
        {R"(fieldtype="R8" SUBTYPE="Money")", "1234,56", FieldType::Currency, 1234.56},
        {R"(fieldtype="I4")", "42", FieldType::Integer, 42},
        {R"(fieldtype="i4" SUBTYPE="AUTOINC")", "7", FieldType::AutoInc, 7},
        {R"(fieldtype="Boolean")", "FALSE", FieldType::Boolean, false},
        {R"(fieldtype="String" WIDTH="20")",
         "Sa\xFA"
         "de \x80 \x93x\x94",
         FieldType::String, QStringLiteral("Saúde € “x”")},
        {R"(fieldtype="string" SUBTYPE="FixedChar" WIDTH="2")", "MG", FieldType::FixedChar,
         QStringLiteral("MG")},
        {R"(fieldtype="Fixed" DECIMALS="2" WIDTH="15")", "630.5", FieldType::BCD,
         Decimal{63050, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        ClientDataSet ds;
        // The field's attributes and the raw value are spliced in as bytes, so no encoder stands
        // between the table and the reader.
        ds.loadFromXml(rawPacket(QByteArray("<FIELD attrname=\"V\" ") + c.field + "/>", {},
                                 QByteArray("<ROW V=\"") + c.value + "\"/>"));
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.field(0)->dataType(), c.type);
        // Compares with the expected Variant instead of text, so a value of the right look but
        // another magnitude or scale does not pass unnoticed.
        EXPECT_TRUE(ds.field(0)->value() == c.expected) << ds.field(0)->asString().toStdString();
    }
}

// Loads a packet already spelled the way the writer spells it, then saves it without a change.
// Dates, times and floats therefore have to come out in the very form they came in.
TEST(DataPacket, APacketInThePlatformsOwnSpellingIsWrittenBackByteForByte)
{
    // The second row leaves out VALOR and DIA, so nulls must again be written as absent
    // attributes, and its midnight must keep the full time part. The literal is split after \xFA
    // because the letters that follow are hex digits.
    const QByteArray xml = rawPacket(
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"QUANDO\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"VALOR\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"DIA\" fieldtype=\"date\"/>",
        {},
        "<ROW CODIGO=\"Aten\xE7\xE3o B\xE1sica\" QUANDO=\"20240131T08:09:10123\" VALOR=\"8.5\" "
        "DIA=\"20240131\"/>"
        "<ROW CODIGO=\"Sa\xFA"
        "de\" QUANDO=\"20240131T00:00:00000\"/>");
    ClientDataSet ds;
    ds.loadFromXml(xml);
    EXPECT_EQ(ds.saveToXml(Enc::Win1252), xml);
}

namespace {

// The visible rows ("ID NOME state", with the value before a change) and
// the rows a cancelUpdates() brings back.
struct Seen
{
    // Taken while the changes are still pending.
    std::string now;
    // Taken after cancelUpdates(); an empty string means that no row is left.
    std::string undone;
};

// Describes the dataset as text before and after undoing its changes. It uses the dataset up: the
// changes are cancelled on return, so anything that must be saved or counted has to be done first.
Seen seen(ClientDataSet &ds)
{
    // Called twice, so it starts from first() each time. It reads the old value by index 1 and
    // needs NOME to be the second field.
    auto rows = [&] {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QString r = ds.fieldByName("ID")->asString() + QLatin1Char(' ') +
                        ds.fieldByName("NOME")->asString();
            switch (ds.updateStatus()) {
            case Status::Modified:
                r += QStringLiteral(" alterada de ") + ds.oldValue(1).toString();
                break;
            case Status::Inserted:
                r += QStringLiteral(" inserida");
                break;
            default:
                break;
            }
            out << r;
        }
        return out.join(QStringLiteral("; ")).toStdString();
    };
    Seen s;
    s.now = rows();
    // The comma operator guarantees that the changes are cancelled before the rows are listed
    // again.
    s.undone = (ds.cancelUpdates(), rows());
    return s;
}

} // namespace

// Loads logs in which a record has several versions and expects each chain to count as one change
// at most. The changes, the visible rows and the rows after an undo are checked on the loaded
// dataset and on a copy that went through another save and load.
TEST(DataPacket, ChangeLogChainsAddUpToOneChangePerRecord)
{
    struct Case
    {
        const char *what;
        QByteArray log;
        QByteArray rows;
        int changes;
        const char *now;
        const char *undone;
    };
    // RowState values add up: 9 is 8 and 1, a modified row that is itself replaced later, and 12
    // is 8 and 4, an edit of an insertion. In "2 1 8 3 2 8" row 3 replaces row 2, which replaces
    // row 1, so the old value is "Ana" and not "Ana M". A record inserted and then deleted leaves
    // no change at all. In the last case the versions are rows 1, 3 and 4, and the record still
    // shows at the place of row 1.
    const Case cases[] = {
        {"modified twice", "2 1 8 3 2 8",
         "<ROW RowState=\"1\" ID=\"1\" NOME=\"Ana\"/><ROW RowState=\"9\" NOME=\"Ana M\"/>"
         "<ROW RowState=\"8\" NOME=\"Ana Maria\"/>",
         1, "1 Ana Maria alterada de Ana", "1 Ana"},
        {"inserted, then edited", "1 0 4 2 1 12",
         "<ROW RowState=\"5\" ID=\"5\" NOME=\"Eva\"/><ROW RowState=\"12\" NOME=\"Eva Lima\"/>", 1,
         "5 Eva Lima inserida", ""},
        {"inserted, then edited without a log", "",
         "<ROW RowState=\"5\" ID=\"5\" NOME=\"Eva\"/><ROW RowState=\"12\" NOME=\"Eva Lima\"/>", 1,
         "5 Eva Lima inserida", ""},
        {"inserted, then edited twice", "1 0 4 2 1 12 3 2 12",
         "<ROW RowState=\"5\" ID=\"6\" NOME=\"a\"/><ROW RowState=\"13\" NOME=\"b\"/>"
         "<ROW RowState=\"12\" NOME=\"c\"/>",
         1, "6 c inserida", ""},
        {"inserted, edited, then deleted", "1 0 4 2 1 14",
         "<ROW RowState=\"5\" ID=\"7\" NOME=\"x\"/><ROW RowState=\"14\" NOME=\"y\"/>"
         "<ROW ID=\"8\" NOME=\"Quieta\"/>",
         0, "8 Quieta", "8 Quieta"},
        {"modified, then deleted", "2 1 10",
         "<ROW RowState=\"1\" ID=\"2\" NOME=\"Bia\"/><ROW RowState=\"10\" NOME=\"Bia B\"/>", 1, "",
         "2 Bia"},
        {"deleted", "1 0 2", "<ROW RowState=\"2\" ID=\"3\" NOME=\"Caio\"/>", 1, "", "3 Caio"},
        {"versions apart, other changes between them", "3 1 8 2 0 4 4 3 8",
         "<ROW RowState=\"1\" ID=\"1\" NOME=\"Ana\"/><ROW RowState=\"4\" ID=\"9\" NOME=\"Novo\"/>"
         "<ROW RowState=\"9\" NOME=\"Ana M\"/><ROW RowState=\"8\" NOME=\"Ana Maria\"/>",
         2, "1 Ana Maria alterada de Ana; 9 Novo inserida", "1 Ana"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xml = rawPacket(idNomeFields(), c.log, c.rows);
        ClientDataSet ds;
        ds.loadFromXml(xml);
        EXPECT_EQ(ds.changeCount(), c.changes);
        // Written and read again, the packet means the same.
        ClientDataSet copy;
        // Saved before seen(ds) runs, since seen() cancels the changes that the copy has to
        // receive.
        copy.loadFromXml(ds.saveToXml());
        EXPECT_EQ(copy.changeCount(), c.changes);
        const Seen original = seen(ds);
        EXPECT_EQ(original.now, c.now);
        EXPECT_EQ(original.undone, c.undone);
        const Seen again = seen(copy);
        EXPECT_EQ(again.now, original.now);
        EXPECT_EQ(again.undone, original.undone);
    }
}

// A row's attributes come in reverse order and lower case, so each must be found by a lookup that
// ignores case. With 20 000 fields, a linear search for each attribute would take some 200 million
// comparisons.
TEST(DataPacket, LoadingTakesTimeInProportionToTheAttributes)
{
    // Not a timed test: a packet of 20 000 fields (1 MB) loads at all, with
    // the hash paths of the reader and the dataset taken. The time is
    // measured by DISABLED_PacketLoadBenchmark.
    QByteArray fields, row;
    for (int i = 0; i < 20000; ++i) {
        fields += "<FIELD attrname=\"C" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
        // Out of order and in another case, as no field is then found by its place.
        row += " c" + QByteArray::number(19999 - i) + "=\"" + QByteArray::number(i) + "\"";
    }
    ClientDataSet ds;
    ds.loadFromXml(rawPacket(fields, {}, "<ROW" + row + "/>"));
    ASSERT_EQ(ds.fieldCount(), 20000);
    // The attribute c(19999 - i) has the value i, so C0 holds 19999 and C19999 holds 0. Fields
    // matched by position would give the opposite.
    EXPECT_EQ(ds.fieldByName("C0")->asInteger(), 19999);
    EXPECT_EQ(ds.fieldByName("C19999")->asInteger(), 0);
}

// Disabled in normal runs because it only prints times and checks nothing.
TEST(DataPacket, DISABLED_PacketLoadBenchmark)
{
    // build/tests/test_platform --gtest_also_run_disabled_tests --gtest_filter='*PacketLoad*'
    // Doubling the fields should about double the time.
    for (int n : {5000, 10000, 20000, 40000, 80000}) {
        QByteArray fields, row;
        for (int i = 0; i < n; ++i) {
            // Fields and attributes are in the same order and case here, so this measures the
            // matching case, unlike the test above.
            fields += "<FIELD attrname=\"CAMPO" + QByteArray::number(i) +
                      "\" fieldtype=\"string\" WIDTH=\"10\"/>";
            row += " CAMPO" + QByteArray::number(i) + "=\"v" + QByteArray::number(i) + "\"";
        }
        const QByteArray xml = rawPacket(fields, {}, "<ROW" + row + "/>");
        // Started after the packet is built, so making the text is not counted.
        QElapsedTimer t;
        t.start();
        ClientDataSet ds;
        ds.loadFromXml(xml);
        std::printf("%6d campos, %8lld bytes: %6lld ms\n", n, qint64(xml.size()), t.elapsed());
    }
}

// Gives each broken packet to a dataset with data and to one that was never opened. Each must be
// refused with the expected message, the first must keep its rows and its change, and the second
// must stay closed.
TEST(DataPacket, BrokenPacketsAreRefusedAndLeaveTheDatasetAsItWas)
{
    // Ends after METADATA, so each case can add its own ROWDATA and close the root.
    const QByteArray fields = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                              "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS></METADATA>";
    const QByteArray good =
        fields + "<ROWDATA><ROW ID=\"1\" D=\"20240101\"/></ROWDATA></DATAPACKET>";
    struct Case
    {
        const char *what;
        QByteArray xml;
        QString detail;
    };
    // Each detail is only the start of the message after the common prefix, so longer parser text
    // may follow. The "no end tag" case cuts 13 bytes, the length of "</DATAPACKET>". A DOCTYPE is
    // refused as a whole, so no entity it declares gets expanded. The large decimal is over the
    // limit because of its scale: 99999999999999999 times 10^4 is about 10^21, while 64 bits reach
    // about 9.2 x 10^18. In the circular log each row replaces the other, and in "2 1 8 3 1 8"
    // rows 2 and 3 both claim row 1.
    const std::vector<Case> cases = {
        {"empty", "", "o conteúdo está vazio"},
        {"not XML", "isto não é um pacote", "XML malformado"},
        {"truncated", good.left(good.size() / 2), "XML malformado"},
        {"no end tag", good.left(good.size() - 13), "XML malformado"},
        {"other root", "<OUTRO/>", "o elemento principal é <OUTRO>"},
        {"no METADATA", "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>",
         "ROWDATA aparece antes de METADATA"},
        {"no METADATA, no rows", "<DATAPACKET Version=\"2.0\"/>", "METADATA não encontrado"},
        {"no fields", "<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>",
         "METADATA não define nenhum campo"},
        {"bad date", fields + "<ROWDATA><ROW ID=\"1\" D=\"20241345\"/></ROWDATA></DATAPACKET>",
         "linha 1: valor \"20241345\" inválido para o campo D (date)"},
        {"bad integer", fields + "<ROWDATA><ROW ID=\"1\"/><ROW ID=\"12a\"/></ROWDATA></DATAPACKET>",
         "linha 2: valor \"12a\" inválido para o campo ID (i4)"},
        {"unknown field type",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i16\"/></FIELDS>"
         "</METADATA></DATAPACKET>",
         "tipo de campo desconhecido \"i16\" no campo X"},
        {"nested table",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"DET\" fieldtype=\"nested\"><FIELDS/>"
         "</FIELD></FIELDS></METADATA></DATAPACKET>",
         "campo DET: tabelas aninhadas (nested) não são suportadas"},
        {"field without name",
         "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         "campo sem nome (attrname)"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY xxe SYSTEM "
         "\"file:///etc/passwd\">]>" +
             fields + "<ROWDATA><ROW ID=\"1\" D=\"&xxe;\"/></ROWDATA></DATAPACKET>",
         "declarações DOCTYPE não são aceitas"},
        {"entity expansion",
         "<!DOCTYPE D [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>" + fields +
             "<ROWDATA><ROW ID=\"&b;\"/></ROWDATA></DATAPACKET>",
         "declarações DOCTYPE não são aceitas"},
        {"undeclared entity", fields + "<ROWDATA><ROW ID=\"&um;\"/></ROWDATA></DATAPACKET>",
         "XML malformado"},
        {"short change log",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS>"
         "<PARAMS CHANGE_LOG=\"1 0\"/></METADATA><ROWDATA><ROW ID=\"1\"/></ROWDATA></DATAPACKET>",
         "CHANGE_LOG inválido: \"1 0\""},
        {"change log past the rows",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS>"
         "<PARAMS CHANGE_LOG=\"2 0 4\"/></METADATA><ROWDATA><ROW ID=\"1\"/></ROWDATA></DATAPACKET>",
         "CHANGE_LOG inválido: \"2 0 4\""},
        {"modified row without its original",
         fields + "<ROWDATA><ROW RowState=\"8\" ID=\"1\"/></ROWDATA></DATAPACKET>",
         "linha 1: linha alterada sem a imagem original"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + good,
         "codificação não suportada: Shift_JIS"},
        {"UTF-8 declared, Windows-1252 bytes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + fields +
             "<ROWDATA><ROW ID=\"1\" D=\"S\xE3o\"/></ROWDATA></DATAPACKET>",
         "o conteúdo não é UTF-8 válido"},
        {"bad blob",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"B\" fieldtype=\"bin.hex\" "
         "SUBTYPE=\"Binary\"/></FIELDS></METADATA><ROWDATA><ROW B=\"@@@\"/></ROWDATA></DATAPACKET>",
         "linha 1: valor \"@@@\" inválido para o campo B (bin.hex)"},
        {"decimal beyond 64 bits at its scale",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"V\" fieldtype=\"fixed\" DECIMALS=\"4\" "
         "WIDTH=\"18\"/></FIELDS></METADATA><ROWDATA><ROW V=\"99999999999999999\"/></ROWDATA>"
         "</DATAPACKET>",
         "linha 1: valor \"99999999999999999\" inválido para o campo V (fixed)"},
        {"small integer out of its range",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"P\" fieldtype=\"i2\"/></FIELDS>"
         "</METADATA><ROWDATA><ROW P=\"70000\"/></ROWDATA></DATAPACKET>",
         "linha 1: valor \"70000\" inválido para o campo P (i2)"},
        {"change log in a circle",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS>"
         "<PARAMS CHANGE_LOG=\"1 2 8 2 1 8\"/></METADATA><ROWDATA><ROW ID=\"1\"/><ROW/>"
         "</ROWDATA></DATAPACKET>",
         "CHANGE_LOG inválido: \"1 2 8 2 1 8\""},
        {"two versions replacing the same one",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS>"
         "<PARAMS CHANGE_LOG=\"2 1 8 3 1 8\"/></METADATA><ROWDATA><ROW RowState=\"1\" ID=\"1\"/>"
         "<ROW ID=\"2\"/><ROW ID=\"3\"/></ROWDATA></DATAPACKET>",
         "CHANGE_LOG inválido: \"2 1 8 3 1 8\""},
        {"float with two separators",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"R\" fieldtype=\"r8\"/></FIELDS>"
         "</METADATA><ROWDATA><ROW R=\"1.234,5\"/></ROWDATA></DATAPACKET>",
         "linha 1: valor \"1.234,5\" inválido para o campo R (r8)"},
        {"nested table, in capitals",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"DET\" fieldtype=\"NESTED\"><FIELDS/>"
         "</FIELD></FIELDS></METADATA></DATAPACKET>",
         "campo DET: tabelas aninhadas (nested) não são suportadas"},
        {"repeated attribute", fields + "<ROWDATA><ROW ID=\"1\" ID=\"2\"/></ROWDATA></DATAPACKET>",
         "XML malformado"},
        {"repeated attribute in a wide row",
         fields + "<ROWDATA><ROW A=\"\" B=\"\" C=\"\" D=\"\" E=\"\" F=\"\" G=\"\" H=\"\" "
                  "I=\"\" C=\"\"/></ROWDATA></DATAPACKET>",
         "XML malformado"},
        {"end tag of another element", fields + "<ROWDATA></ROW></DATAPACKET>", "XML malformado"},
        {"a second root", good + "<DATAPACKET/>", "XML malformado"},
        {"text before the root", "x" + good, "XML malformado"},
        {"control character", fields + "<ROWDATA><ROW ID=\"1\x02\"/></ROWDATA></DATAPACKET>",
         "XML malformado"},
        {"character reference to nothing",
         fields + "<ROWDATA><ROW ID=\"&#0;\"/></ROWDATA></DATAPACKET>", "XML malformado"},
        {"unsigned word below zero",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"W\" fieldtype=\"ui2\"/></FIELDS>"
         "</METADATA><ROWDATA><ROW W=\"-5\"/></ROWDATA></DATAPACKET>",
         "linha 1: valor \"-5\" inválido para o campo W (ui2)"},
    };

    // One loaded row and one inserted row, so the loop can see both lost rows and a lost log: 2
    // records and 1 change are expected after each refusal.
    ClientDataSet open;
    open.loadFromXml(good);
    open.append();
    open.fieldByName("ID")->setAsInteger(2);
    open.post();
    ClientDataSet closed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same two datasets serve all cases, so what one failed load left behind would also
        // show in the cases after it.
        QString msg = dataPacketError([&] { open.loadFromXml(c.xml); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Pacote de dados inválido: ") + c.detail))
            << msg.toStdString();
        dataPacketError([&] { closed.loadFromXml(c.xml); });
        EXPECT_FALSE(closed.active());
        ASSERT_TRUE(open.active());
        EXPECT_EQ(open.recordCount(), 2);
        EXPECT_EQ(open.changeCount(), 1);
    }

    // A packet that lacks a declared field does not fit either.
    ClientDataSet persistent(QStringLiteral("cdsP"));
    // A field declared in advance must exist in the packet. The packet itself is valid, so the
    // message names the dataset and the field and lacks the prefix for invalid packets.
    persistent.addPersistentField(fd("OUTRO", FieldType::Integer));
    try {
        persistent.loadFromXml(good);
        ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "cdsP: Field 'OUTRO' not found");
    }
}

// The packets here are valid but lack a field that the dataset's index or filter uses, so the load
// can fail only once the new structure meets those settings. After it the pending edit, rows, log,
// field objects, cursor, filter and index must all be as before.
TEST(DataPacket, APacketTheIndexOrFilterCannotUseLeavesTheDatasetAsItWas)
{
    const QByteArray semNome = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                               "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                               "<FIELD attrname=\"VALOR\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                               "<ROWDATA><ROW ID=\"9\" VALOR=\"1\"/></ROWDATA></DATAPACKET>";
    const QByteArray semValor = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                                "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"10\"/>"
                                "</FIELDS></METADATA>"
                                "<ROWDATA><ROW ID=\"9\" NOME=\"x\"/></ROWDATA></DATAPACKET>";
    struct Case
    {
        const char *what;
        QByteArray xml;
        QString message;
    };
    const Case cases[] = {{"index field missing", semNome, "cdsP: Field 'NOME' not found"},
                          {"filter field missing", semValor, "cdsP: Field 'VALOR' not found"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClientDataSet ds(QStringLiteral("cdsP"));
        ds.fieldDefs() = {fd("ID", FieldType::Integer), fd("NOME", FieldType::String, 10),
                          fd("VALOR", FieldType::Integer)};
        ds.createDataSet();
        for (int i = 1; i <= 3; ++i) {
            ds.append();
            ds.fieldByName("ID")->setAsInteger(i);
            // Names run against the IDs: 1 gets n3, 2 gets n2 and 3 gets n1. Order by NOME thus
            // differs from order by ID, and a lost index becomes visible.
            ds.fieldByName("NOME")->setAsString(QStringLiteral("n%1").arg(4 - i));
            ds.fieldByName("VALOR")->setAsInteger(i);
            ds.post();
        }
        ds.mergeChangeLog();
        ds.setIndexFieldNames("NOME");
        // Hides ID 1, leaving two visible rows.
        ds.setFilter("VALOR > 1");
        ds.setFiltered(true);
        ds.locate("ID", {2});
        ds.edit();
        ds.fieldByName("NOME")->setAsString("novo");
        ds.post();
        // Taken before the next edit() because saving posts a pending edit, and that edit has to
        // be still open when the load fails.
        const QByteArray before = ds.saveToXml();
        // Kept to compare the pointer afterwards: code that holds a Field must still be able to
        // use it after a failed load.
        Field *nome = ds.fieldByName("NOME");
        ds.edit();
        nome->setAsString("pendente");

        try {
            ds.loadFromXml(c.xml);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        ASSERT_TRUE(ds.active());
        EXPECT_EQ(ds.state(), DataSet::State::Edit);
        EXPECT_EQ(ds.fieldByName("NOME")->asString(), "pendente") << "the pending edit was lost";
        // Drops the pending edit before the save below, which would post it and change the bytes.
        ds.cancel();
        EXPECT_EQ(ds.saveToXml(), before) << "rows or change log changed";
        EXPECT_EQ(ds.fieldByName("NOME"), nome) << "the fields were made anew";
        // Must come before first(), which moves the cursor.
        EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 2) << "the cursor moved";
        EXPECT_EQ(ds.recordCount(), 2) << "the filter was lost";
        EXPECT_EQ(ds.changeCount(), 1);
        ds.first();
        // By NOME, n1 of ID 3 comes before "novo" of ID 2. Without the index the first visible row
        // would be ID 2.
        EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 3) << "the index was lost";
    }
}

// Saving to a string or to a file with a row still being inserted or edited posts that row first,
// so the output includes it and the dataset is back in Browse.
TEST(DataPacket, APendingEditIsPostedBeforeSaving)
{
    testsupport::TempDir dir;
    ClientDataSet ds;
    ds.fieldDefs() = {fd("ID", FieldType::Integer), fd("NOME", FieldType::String, 10)};
    ds.createDataSet();
    ds.append();
    ds.fieldByName("ID")->setAsInteger(1);
    // No post() was called; the new row exists only as a pending insertion at this point.
    const QByteArray xml = ds.saveToXml();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    ClientDataSet inserted;
    inserted.loadFromXml(xml);
    EXPECT_EQ(inserted.recordCount(), 1) << "the row being inserted was left out";

    ds.edit();
    ds.fieldByName("NOME")->setAsString("editado");
    ds.saveToFile(dir.file("d.xml"));
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    ClientDataSet back;
    back.loadFromFile(dir.file("d.xml"));
    ASSERT_EQ(back.recordCount(), 1);
    EXPECT_EQ(back.fieldByName("NOME")->asString(), "editado");
    // The row was inserted and then edited without a merge in between, so it is still an insertion
    // after loading.
    EXPECT_EQ(back.updateStatus(), Status::Inserted);
}

// Covers saving to a new file, over an old one and to a path that cannot be written, and loading a
// missing and a broken file.
TEST(DataPacket, FilesAreWrittenWholeOrNotAtAll)
{
    testsupport::TempDir dir;
    const QString path = dir.file("dados.xml");

    ClientDataSet ds;
    // A missing file is reported with the same error kind as a bad packet, but with its own
    // message and the path.
    EXPECT_EQ(dataPacketError([&] { ds.loadFromFile(path); }),
              QStringLiteral("Arquivo não encontrado: ") + path);

    ds.fieldDefs() = {fd("ID", FieldType::Integer), fd("NOME", FieldType::String, 10)};
    ds.createDataSet();
    ds.append();
    ds.fieldByName("ID")->setAsInteger(1);
    ds.fieldByName("NOME")->setAsString(QStringLiteral("Ação"));
    ds.post();
    ds.saveToFile(path);
    ds.edit();
    ds.fieldByName("NOME")->setAsString(QStringLiteral("Outra"));
    ds.post();
    ds.saveToFile(path, Enc::Utf8); // over the old one
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"dados.xml"})
        << "no temporary file is left behind";

    ClientDataSet back;
    back.loadFromFile(path);
    EXPECT_EQ(back.fieldByName("NOME")->asString(), "Outra");
    // The insertion and the edit after it count as one change.
    EXPECT_EQ(back.changeCount(), 1);

    // A folder that cannot be written: its "parent" is a file.
    const QString blocked = dir.file("dados.xml/novo.xml");
    try {
        ds.saveToFile(blocked);
        ADD_FAILURE() << "saved";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + blocked))
            << e.what();
    }
    // The failed save has changed nothing in ds, which still writes the same packet as the dataset
    // loaded earlier.
    EXPECT_EQ(back.saveToXml(Enc::Utf8), ds.saveToXml(Enc::Utf8));

    // WriteOnly truncates the file, so the good packet is replaced by an unfinished one.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<DATAPACKET><METADATA>");
    f.close();
    // For a file the message starts with the path in place of the general packet prefix, followed
    // by the same detail.
    EXPECT_TRUE(dataPacketError([&] { back.loadFromFile(path); })
                    .startsWith(QStringLiteral("Arquivo de dados inválido: ") + path +
                                QStringLiteral(": XML malformado")));
    // The rows loaded before are still there after the failed load.
    EXPECT_EQ(back.fieldByName("NOME")->asString(), "Outra");
}

// Cuts a packet at each length and overwrites each byte with four different characters, one at a
// time. A cut must be refused. A changed byte may still give a readable packet, but if it is
// refused, the error must be of the DataPacket kind, and an exception of another type fails the
// test.
TEST(DataPacket, DamagedBytesNeverGetPastTheReader)
{
    ClientDataSet ds;
    ds.fieldDefs() = everyType();
    ds.createDataSet();
    fillRow(ds, 1, true);
    ds.mergeChangeLog();
    ds.edit();
    // Turns the merged row into a modification with a null, so the packet also holds a log,
    // RowState and RowNulls to be damaged.
    ds.fieldByName("NOME")->clear();
    ds.post();
    const QByteArray good = ds.saveToXml(Enc::Win1252);

    // Reused for all loads, so it may still be open with data from an accepted packet when the
    // next one is refused.
    ClientDataSet target;
    // Stops short of the full length, as the whole packet would load. At 0 the input is empty.
    for (qsizetype n = 0; n < good.size(); ++n) {
        // Every cut is an incomplete document.
        EXPECT_FALSE(dataPacketError([&] { target.loadFromXml(good.left(n)); }).isEmpty());
        // A changed byte is either still a packet or refused as one.
        for (char c : {'<', '"', '\x01', '9'}) {
            QByteArray bad = good;
            bad[n] = c;
            // Acceptance is not a failure: a digit inside a name, for instance, gives another
            // valid text.
            try {
                target.loadFromXml(bad);
            } catch (const EDatabaseError &e) {
                ASSERT_EQ(int(e.kind()), int(DbErrorKind::DataPacket)) << n << " " << e.what();
            }
        }
    }
}
