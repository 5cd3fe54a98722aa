#pragma once

#include "Field.h"
#include "Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace plat {

// Named statement parameters (":NAME" in the SQL text). Names are compared
// without regard to case; a name may appear several times in the text and
// takes the same value everywhere.
class Params
{
public:
    struct Param
    {
        QString name;
        Variant value;
        FieldType type = FieldType::Unknown; // a declared type wins over the value's own
    };

    void clear() { m_items.clear(); }
    bool isEmpty() const { return m_items.empty(); }
    int count() const { return int(m_items.size()); }
    const Param &at(int i) const { return m_items[size_t(i)]; }
    Param *find(const QString &name);
    const Param *find(const QString &name) const;
    // Adds the parameter when missing and sets it.
    void set(const QString &name, const Variant &value, FieldType type = FieldType::Unknown);
    Variant value(const QString &name) const;
    QStringList names() const;

    // Makes the list match the names found in an SQL text, keeping the
    // values of names that stay.
    void syncWithSql(const QString &sql);

private:
    std::vector<Param> m_items;
};

// The SQL text with ":NAME" parameters turned into "?" markers and the names
// in the order of the markers. Quoted strings, quoted identifiers and
// comments are left alone.
struct ParsedSql
{
    QString sql;
    QStringList markerNames;
};
ParsedSql parseSqlParams(const QString &sql);

// Quotes a text as an SQL string literal, doubling single quotes.
QString quotedSql(const QString &text);

// The pattern of a LIKE that matches the text literally, with the pattern's
// own wildcards before and after it: a "%" or "_" the text holds is escaped
// (and the pattern followed by its ESCAPE clause), so that a typed name is
// never read as a pattern. likePattern("50%", "", "%") is '50\%%' ESCAPE '\'.
QString likePattern(const QString &text, const QString &before = {}, const QString &after = {});

} // namespace plat
