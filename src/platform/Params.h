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

// LIKE conditions on what a user typed, for one statement. Typed text is
// matched literally: literal() escapes the pattern characters it holds
// ("%", "_" and the escape character, a backslash), each condition carries
// its ESCAPE clause, and each pattern reaches the engine only as a parameter
// (":LIKE1", ":LIKE2" ... in the order made). So only the wildcards the
// caller puts around the text act as wildcards.
//
//     plat::LikeFilter f;
//     const QString w = f.like("UPPER(NOME)", "%" + LikeFilter::literal(typed) + "%");
//     query.setSql("SELECT ... WHERE " + w);
//     f.bind(query.params());
class LikeFilter
{
public:
    // The longest pattern a condition takes, in characters: the longest
    // VARCHAR a UTF-8 connection can carry. A longer one would fail in the
    // engine as a truncation, so the caller asks fits() before it runs.
    static constexpr qsizetype maxPattern = 8191;
    // The text as a pattern that matches only itself.
    static QString literal(const QString &text);
    // "<expression> LIKE CAST(:LIKEn AS VARCHAR(len)) ESCAPE ...": the cast
    // keeps a pattern longer than the column from failing as a truncation.
    QString like(const QString &expression, const QString &pattern);
    // Gives the statement's parameters their values (after its text is set,
    // which makes the parameter list).
    void bind(Params &params) const;
    // Every pattern made so far is within maxPattern.
    bool fits() const;

private:
    QStringList m_patterns;
};

} // namespace plat
