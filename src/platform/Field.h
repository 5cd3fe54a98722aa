#pragma once

#include "Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace plat {

class DataSet;

enum class FieldType {
    Unknown,
    String,     // VARCHAR / CHAR; size = characters
    FixedChar,  // CHAR kept padded
    WideString, // packet "string.uni"
    Smallint,
    Integer,
    LargeInt,
    Word, // unsigned 16-bit (packet "ui2")
    Boolean,
    Float,    // double
    Currency, // double shown as money (packet "r8" subtype Money)
    BCD,      // exact decimal; size = scale, precision = digits
    FMTBcd,
    Date,
    Time,
    DateTime,  // packet "dateTime"
    TimeStamp, // packet "SQLdateTime"
    Blob,      // binary
    Memo,      // text blob
    AutoInc,
};

QString fieldTypeName(FieldType t);
bool isNumericType(FieldType t);
bool isTextType(FieldType t); // String, FixedChar, WideString, Memo

// A number as a display format shows it ("#,0.00;-#,0.00": sections for
// positive, negative and zero values) with the user's separators; `exact`
// reads the value as a decimal instead of a double.
QString formatNumber(const QString &format, const Variant &value, bool exact = false);
// The sections of a display format, split at ";" outside quotes.
QStringList splitFormatSections(const QString &fmt);

// Provider flags of a field: which fields take part in an update.
enum ProviderFlag : unsigned {
    pfInUpdate = 1,
    pfInWhere = 2,
    pfInKey = 4,
    pfHidden = 8,
};
using ProviderFlags = unsigned;

// Structure of one column: what a query reports, what a data packet's
// METADATA holds, what a caller declares before createDataSet().
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;      // characters of a text, scale of a BCD
    int precision = 0; // digits of a BCD
    bool required = false;
    bool readOnly = false;
    ProviderFlags providerFlags = pfInUpdate | pfInWhere;
    QString origin;          // "TABLE.COLUMN" when the column comes straight from a table
    bool calculated = false; // filled by onCalcFields, never stored nor applied
};

// One column of a dataset's current record. Fields live as long as the
// dataset is open (or, when made persistent, as long as the dataset).
class Field
{
public:
    Field(DataSet *owner, int index, FieldDef def);

    DataSet *dataSet() const { return m_owner; }
    int index() const { return m_index; }
    const QString &fieldName() const { return m_def.name; }
    FieldType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }
    int precision() const { return m_def.precision; }
    const FieldDef &def() const { return m_def; }
    bool calculated() const { return m_def.calculated; }

    bool required() const { return m_def.required; }
    void setRequired(bool v) { m_def.required = v; }
    bool readOnly() const { return m_def.readOnly; }
    void setReadOnly(bool v) { m_def.readOnly = v; }
    ProviderFlags providerFlags() const { return m_def.providerFlags; }
    void setProviderFlags(ProviderFlags f) { m_def.providerFlags = f; }
    bool isKey() const { return (m_def.providerFlags & pfInKey) != 0; }

    // Presentation, read by grids and reports.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_def.name : m_displayLabel; }
    void setDisplayLabel(const QString &s) { m_displayLabel = s; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &s) { m_displayFormat = s; }
    int displayWidth() const { return m_displayWidth > 0 ? m_displayWidth : m_def.size; }
    void setDisplayWidth(int w) { m_displayWidth = w; }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    // The text a grid shows: displayFormat applied to numbers ("#,0.00"), else asString().
    QString displayText() const;
    // The text this field would show for a value: how grids paint rows
    // other than the current one.
    QString displayTextOf(const Variant &v) const;

    // Current record's value. Reading a closed dataset raises ClosedDataSet.
    Variant value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    std::int32_t asInteger() const;
    std::int64_t asLargeInt() const;
    double asFloat() const;
    Decimal asBCD() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Writing needs the dataset in edit or insert mode (calculated fields
    // also inside onCalcFields). Values are converted to the field's type:
    // "abc" into an integer field raises EConvertError; a text longer than a
    // string field's size is cut.
    void setValue(const Variant &v);
    void setAsString(const QString &s);
    void setAsInteger(std::int32_t v) { setValue(Variant(int(v))); }
    void setAsLargeInt(std::int64_t v) { setValue(Variant(v)); }
    void setAsFloat(double v) { setValue(Variant(v)); }
    void setAsBoolean(bool v) { setValue(Variant(v)); }
    void setAsDate(QDate v) { setValue(Variant(v)); }
    void setAsDateTime(const QDateTime &v) { setValue(Variant(v)); }
    void clear() { setValue(Variant()); }

    // Converts a value to this field's type, raising EConvertError on text
    // that does not read as one.
    Variant coerce(const Variant &v) const;

private:
    friend class DataSet;
    DataSet *m_owner;
    int m_index;
    FieldDef m_def;
    QString m_displayLabel;
    QString m_displayFormat;
    int m_displayWidth = 0;
    bool m_visible = true;
};

} // namespace plat
