/*
 * Keeps a statement's named parameters, turns an SQL text with names into one with "?" markers,
 * and builds LIKE conditions whose patterns travel as parameters. syncWithSql() takes the names
 * from parseSqlParams() and rebuilds the list from them. LikeFilter collects patterns as like() is
 * called and later hands them to the list through bind().
 */
#include "Params.h"

#include <algorithm>

namespace plat {

// Returns a pointer into m_items, which is good only until the list grows or is rebuilt.
Params::Param *Params::find(const QString &name)
{
    for (auto &p : m_items)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Params::Param *Params::find(const QString &name) const
{
    return const_cast<Params *>(this)->find(name);
}

void Params::set(const QString &name, const Variant &value, FieldType type)
{
    if (Param *p = find(name)) {
        p->value = value;
        // Setting a value without a type keeps the type declared earlier.
        if (type != FieldType::Unknown)
            p->type = type;
        return;
    }
    m_items.push_back(Param{name, value, type});
}

Variant Params::value(const QString &name) const
{
    const Param *p = find(name);
    return p ? p->value : Variant();
}

QStringList Params::names() const
{
    QStringList out;
    for (const auto &p : m_items)
        out << p.name;
    return out;
}

void Params::syncWithSql(const QString &sql)
{
    const ParsedSql parsed = parseSqlParams(sql);
    // Built aside because find() still needs the old list to carry values and types over. Names
    // keep the order of first appearance: ":A, :b, :a" gives A and b. Parameters no longer in the
    // text are dropped.
    std::vector<Param> next;
    for (const QString &n : parsed.markerNames) {
        bool dup = false;
        for (const auto &p : next)
            dup = dup || p.name.compare(n, Qt::CaseInsensitive) == 0;
        if (dup)
            continue;
        if (const Param *old = find(n))
            next.push_back(*old);
        else
            next.push_back(Param{n, Variant(), FieldType::Unknown});
    }
    m_items = std::move(next);
}

// One pass that copies quoted text and comments whole, so a colon inside them is not a parameter.
// An unclosed quote or block comment runs to the end of the text. "X = :ID OR Y = :id" becomes "X
// = ? OR Y = ?" with the names ID and id: one name per marker, repeats included, so values can be
// matched by position.
ParsedSql parseSqlParams(const QString &sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier; a doubled quote stays inside.
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.sql += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int start = i;
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            out.sql += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int start = i;
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            out.sql += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.markerNames << sql.mid(i + 1, j - i - 1);
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

QString quotedSql(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString LikeFilter::literal(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        // The escape character is escaped too, or a typed backslash would change the meaning of
        // the character after it.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString LikeFilter::like(const QString &expression, const QString &pattern)
{
    m_patterns << pattern;
    // VARCHAR needs a length of at least 1, even for an empty pattern. Only the declared length is
    // limited; the pattern is kept whole, and fits() tells when it is too long.
    const qsizetype len = std::clamp<qsizetype>(pattern.size(), 1, maxPattern);
    return QStringLiteral("%1 LIKE CAST(:LIKE%2 AS VARCHAR(%3)) ESCAPE '\\'")
        .arg(expression)
        .arg(m_patterns.size())
        .arg(len);
}

void LikeFilter::bind(Params &params) const
{
    // The numbers must match those given by like(), where the first pattern is LIKE1. Two filters
    // in one statement would both start there and overwrite each other's values.
    for (qsizetype i = 0; i < m_patterns.size(); ++i)
        params.set(QStringLiteral("LIKE%1").arg(i + 1), m_patterns[i], FieldType::String);
}

bool LikeFilter::fits() const
{
    for (const QString &p : m_patterns)
        if (p.size() > maxPattern)
            return false;
    return true;
}

} // namespace plat
