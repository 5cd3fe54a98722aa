/*
 * Turns the text of a dataset filter into a tree and decides row by row whether that tree holds.
 * Parsing cuts the whole text into tokens, then a recursive-descent parser builds the nodes.
 * Binding walks the tree to put field indexes and typed literals into it, and matching only reads
 * it, fetching field values through the caller's callback. The order is therefore parse, bind,
 * match: an unbound field still has index -1 and would hand that to the callback.
 */
#include "FilterExpression.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <QLocale>

#include <vector>

namespace plat {

// One node type serves every kind of expression, and `kind` decides which other members mean
// anything. A node owns its operands, so dropping the root frees the whole tree.
struct FilterExpression::Node
{
    enum Kind { Literal, FieldRef, Upper, Lower, Trim, Compare, IsNull, Like, And, Or, Not };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge };

    Kind kind = Literal;
    // Left at its default it stands for the NULL literal; the parser sets nothing for that word.
    Variant value;       // Literal
    QString name;        // FieldRef
    int field = -1;      // FieldRef, once bound
    Op op = Eq;          // Compare
    bool negate = false; // IS NOT NULL, NOT LIKE
    // NOT, IS NULL and the text functions use only `a` and leave `b` null; AND, OR, LIKE and the
    // comparisons fill both.
    std::unique_ptr<Node> a, b;
};

namespace {

using Node = FilterExpression::Node;

// `text` holds the content without its quotes or brackets, so `quoted` is the only trace that
// [NOT] was written as a name and not as the keyword.
struct Token
{
    enum Type { End, Ident, String, Number, Symbol, LParen, RParen };
    Type type = End;
    QString text;
    int pos = 0;
    bool quoted = false;
};

// `pos` is 0-based like the token positions; the message gets pos + 1. Being noreturn, it can end
// a branch that would otherwise have to return a value.
[[noreturn]] void syntaxError(const QString &expr, const QString &detail, int pos)
{
    throw EDatabaseError(QStringLiteral("Invalid filter expression \"%1\": %2 at position %3")
                             .arg(expr, detail)
                             .arg(pos + 1));
}

// Splits the whole text before any parsing, so a bad character near the end is reported ahead of a
// grammar error near the start.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(s, QStringLiteral("unterminated string"), t.pos);
                // Two quotes in a row are one quote of the text and a lone one ends the literal:
                // 'it''s' gives it's.
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
            t.type = Token::String;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            // The name runs to the first closing mark and there is no escape, so a bracketed name
            // cannot contain "]".
            int end = s.indexOf(close, i + 1);
            if (end < 0)
                syntaxError(s, QStringLiteral("unterminated field name"), t.pos);
            t.type = Token::Ident;
            t.text = s.mid(i + 1, end - i - 1);
            t.quoted = true; // never a keyword nor a function
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int start = i;
            while (i < n && s[i].isDigit())
                ++i;
            if (i < n && s[i] == QLatin1Char('.')) {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            t.type = Token::Number;
            t.text = s.mid(start, i - start);
            // Without this check "12abc" would split into the number 12 and the name abc. It also
            // turns away exponents: "1e5" stops after the 1 and fails on the e.
            if (i < n && (s[i].isLetter() || s[i] == QLatin1Char('_')))
                syntaxError(s, QStringLiteral("invalid number"), t.pos);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') ||
                             s[i] == QLatin1Char('$')))
                ++i;
            t.type = Token::Ident;
            t.text = s.mid(start, i - start);
        } else if (c == QLatin1Char('(')) {
            t.type = Token::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.type = Token::RParen;
            ++i;
        } else {
            // Two-character symbols must stand before their one-character beginnings. With "<"
            // ahead of "<=", the text "a<=5" would yield "<" and a stray "=".
            static const char *const symbols[] = {"<>", "!=", "<=", ">=", "=", "<", ">", "-"};
            for (const char *sym : symbols) {
                QLatin1StringView v(sym);
                if (QStringView(s).mid(i).startsWith(v)) {
                    t.type = Token::Symbol;
                    t.text = v;
                    i += int(v.size());
                    break;
                }
            }
            // A token starts out as End, so any type but Symbol here means that no entry matched,
            // as with a lone "!".
            if (t.type != Token::Symbol)
                syntaxError(s, QStringLiteral("unexpected character '%1'").arg(c), t.pos);
        }
        out.push_back(t);
    }
    // The parser relies on this last token: no method steps past it, so peek() needs no bounds
    // check. Its position is one past the last character.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// Each precedence level has its own method, from loosest to tightest: OR, AND, NOT, comparison,
// primary. A level calls the next one for its operands, so "a = 1 OR b = 2 AND c = 3" groups as a
// = 1 OR (b = 2 AND c = 3). m_pos only moves forward and is not rewound, so a Parser serves one
// parseAll().
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
        , m_tokens(tokenize(text))
    {}

    std::unique_ptr<Node> parseAll()
    {
        auto root = parseOr();
        // Leftover tokens are an error. This is what refuses "a < b < c": the comparison level
        // takes one operator and leaves the second "<" unread.
        if (peek().type != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(describe(peek())));
        // A bare field is let through because its type is unknown until bind; it then passes only
        // the rows where its value is a true boolean. Only the root is checked: a non-boolean
        // operand inside AND or OR parses and counts as false in test().
        if (!isCondition(*root) && root->kind != Node::FieldRef)
            fail(QStringLiteral("a condition is expected"), 0);
        return root;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    static bool quoted(const Token &t) { return t.quoted; }

    [[noreturn]] void fail(const QString &detail, int pos = -1) const
    {
        syntaxError(m_text, detail, pos < 0 ? peek().pos : pos);
    }

    static QString describe(const Token &t)
    {
        switch (t.type) {
        case Token::End:
            return QStringLiteral("end of expression");
        case Token::LParen:
            return QStringLiteral("(");
        case Token::RParen:
            return QStringLiteral(")");
        case Token::String:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        default:
            return t.text;
        }
    }

    // The tokenizer hands keywords out as plain names and they are told apart here, in any case. A
    // quoted name does not match, so [Like] can name a field.
    bool isKeyword(const Token &t, const char *kw) const
    {
        return t.type == Token::Ident && !quoted(t) &&
               t.text.compare(QLatin1StringView(kw), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char *kw)
    {
        if (!isKeyword(peek(), kw))
            return false;
        ++m_pos;
        return true;
    }

    // Among literals only the booleans count, so TRUE alone is a filter and 5 alone is not.
    static bool isCondition(const Node &n)
    {
        switch (n.kind) {
        case Node::Compare:
        case Node::IsNull:
        case Node::Like:
        case Node::And:
        case Node::Or:
        case Node::Not:
            return true;
        case Node::Literal:
            return n.value.type() == Variant::Type::Bool;
        default:
            return false;
        }
    }

    // Takes ownership of both operands. One-operand nodes are built here too, with a null `b`.
    std::unique_ptr<Node> binary(Node::Kind k, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    // The loop makes chains lean left: "x OR y OR z" becomes (x OR y) OR z, which test() evaluates
    // from left to right.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (acceptKeyword("OR"))
            left = binary(Node::Or, std::move(left), parseAnd());
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (acceptKeyword("AND"))
            left = binary(Node::And, std::move(left), parseNot());
        return left;
    }

    // Calls itself, so NOT can be repeated, and sits above the comparisons, so "NOT a = 1" negates
    // the whole comparison. Operands of a comparison come from parsePrimary(), which refuses "a =
    // NOT b".
    std::unique_ptr<Node> parseNot()
    {
        if (acceptKeyword("NOT"))
            return binary(Node::Not, parseNot(), nullptr);
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parsePrimary();
        const Token &t = peek();
        // The minus is the one symbol that is no comparison. It is left unread, so "a - 5" ends in
        // parseAll() as an unexpected '-'.
        if (t.type == Token::Symbol && t.text != QLatin1String("-")) {
            QString sym = take().text;
            auto n = binary(Node::Compare, std::move(left), parsePrimary());
            if (sym == QLatin1String("="))
                n->op = Node::Eq;
            else if (sym == QLatin1String("<>") || sym == QLatin1String("!="))
                n->op = Node::Ne;
            else if (sym == QLatin1String("<"))
                n->op = Node::Lt;
            else if (sym == QLatin1String(">"))
                n->op = Node::Gt;
            else if (sym == QLatin1String("<="))
                n->op = Node::Le;
            else
                n->op = Node::Ge;
            return n;
        }
        if (acceptKeyword("IS")) {
            bool neg = acceptKeyword("NOT");
            if (!acceptKeyword("NULL"))
                fail(QStringLiteral("NULL expected after IS"));
            auto n = binary(Node::IsNull, std::move(left), nullptr);
            n->negate = neg;
            return n;
        }
        bool neg = false;
        // Both words are checked before NOT is taken. Looking one token further stays in range,
        // because the current token is NOT and End still follows it.
        if (isKeyword(peek(), "NOT") && isKeyword(m_tokens[m_pos + 1], "LIKE")) {
            ++m_pos;
            neg = true;
        }
        if (acceptKeyword("LIKE")) {
            auto n = binary(Node::Like, std::move(left), parsePrimary());
            n->negate = neg;
            return n;
        }
        return left;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        Token t = peek();
        auto n = std::make_unique<Node>();
        switch (t.type) {
        case Token::End:
            fail(QStringLiteral("unexpected end of expression"));
        case Token::RParen:
            fail(QStringLiteral("unexpected ')'"));
        // Parentheses shape the tree but leave no node of their own, so "(a = 1)" is still a
        // Compare for isCondition().
        case Token::LParen: {
            ++m_pos;
            auto inner = parseOr();
            if (peek().type != Token::RParen)
                fail(QStringLiteral("')' expected"));
            ++m_pos;
            return inner;
        }
        case Token::String:
            ++m_pos;
            n->value = t.text;
            return n;
        case Token::Number:
            ++m_pos;
            n->value = number(t.text, false, t.pos);
            return n;
        case Token::Symbol:
            // Number tokens carry no sign, so the minus is joined to its number here, even across
            // blanks. Before anything else, as in "-x", it is refused.
            if (t.text == QLatin1String("-") && m_tokens[m_pos + 1].type == Token::Number) {
                m_pos += 2;
                n->value = number(m_tokens[m_pos - 1].text, true, t.pos);
                return n;
            }
            fail(QStringLiteral("unexpected '%1'").arg(t.text));
        case Token::Ident:
            break;
        }
        ++m_pos;
        if (!quoted(t)) {
            // A keyword gets here when an operand is missing, as in "a = AND b". Without this
            // check it would pass as a field name.
            static const char *const reserved[] = {"AND", "OR", "NOT", "IS", "LIKE"};
            for (const char *kw : reserved)
                if (isKeyword(t, kw))
                    fail(QStringLiteral("unexpected '%1'").arg(t.text), t.pos);
            if (isKeyword(t, "NULL"))
                return n; // the null literal
            if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                n->value = isKeyword(t, "TRUE");
                return n;
            }
            for (auto [kw, kind] :
                 {std::pair{"UPPER", Node::Upper}, std::pair{"LOWER", Node::Lower},
                  std::pair{"TRIM", Node::Trim}}) {
                // The word is a function only with "(" after it; alone it falls through to a field
                // name. The argument goes back to parseOr(), so calls can nest.
                if (isKeyword(t, kw) && peek().type == Token::LParen) {
                    ++m_pos;
                    n->kind = kind;
                    n->a = parseOr();
                    if (peek().type != Token::RParen)
                        fail(QStringLiteral("')' expected"));
                    ++m_pos;
                    return n;
                }
            }
            if (peek().type == Token::LParen)
                fail(QStringLiteral("unknown function %1").arg(t.text), t.pos);
        }
        n->kind = Node::FieldRef;
        n->name = t.text;
        return n;
    }

    // Tries the 64-bit integer first, then Decimal, and a double last. The sign is joined before
    // the conversion because the integer range is lopsided: -9223372036854775808 fits, while
    // 9223372036854775808 overflows and moves on to Decimal.
    Variant number(const QString &text, bool negative, int pos) const
    {
        QString s = negative ? QLatin1Char('-') + text : text;
        if (!s.contains(QLatin1Char('.'))) {
            bool ok = false;
            qlonglong v = s.toLongLong(&ok);
            if (ok)
                return Variant(std::int64_t(v));
        }
        Decimal d;
        if (Decimal::parse(s, d))
            return d;
        bool ok = false;
        double v = QLocale::c().toDouble(s, &ok);
        if (!ok)
            syntaxError(m_text, QStringLiteral("invalid number"), pos);
        return v;
    }

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// A text read as a number (either separator) or a date, for comparisons of
// a text with a typed value. Empty when it does not read as one.
bool textToNumber(const QString &s, Variant &out)
{
    QString t = s.trimmed();
    Decimal d;
    // Decimal goes first so that a decimal fraction is not rounded to binary when it need not be.
    // `out` is written only on success.
    if (Decimal::parse(t, d)) {
        out = d;
        return true;
    }
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (ok)
        out = v;
    return ok;
}

// `want` is the type on the other side of the comparison. For Time the whole text must be a time.
// Otherwise a plain date gives midnight when DateTime is wanted and a Date if not, while a text
// with a time part, such as "2024-01-31 10:30", gives a date and time even when Date is wanted.
bool textToDate(const QString &s, Variant::Type want, Variant &out)
{
    QString t = s.trimmed();
    const QString dateFmt = formatSettings().shortDateFormat;
    if (want == Variant::Type::Time) {
        for (const QString &f : {formatSettings().longTimeFormat, QStringLiteral("hh:mm:ss"),
                                 QStringLiteral("hh:mm")}) {
            QTime tm = QTime::fromString(t, f);
            if (tm.isValid()) {
                out = tm;
                return true;
            }
        }
        return false;
    }
    // Date and time are read apart and joined in UTC: a local midnight that
    // a daylight-saving change skipped would not read at all.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    // The configured format comes first, so it decides when a text would read under both.
    for (const QString &f : {dateFmt, QStringLiteral("yyyy-MM-dd")}) {
        QDate d = QDate::fromString(datePart, f);
        if (!d.isValid())
            continue;
        if (timePart.isEmpty()) {
            out = want == Variant::Type::DateTime ? Variant(QDateTime(d, QTime(0, 0), Qt::UTC))
                                                  : Variant(d);
            return true;
        }
        for (const QString &tf : {QStringLiteral("hh:mm:ss"), QStringLiteral("hh:mm")}) {
            QTime tm = QTime::fromString(timePart, tf);
            if (tm.isValid()) {
                out = QDateTime(d, tm, Qt::UTC);
                return true;
            }
        }
    }
    return false;
}

bool isDateType(Variant::Type t)
{
    return t == Variant::Type::Date || t == Variant::Type::Time || t == Variant::Type::DateTime;
}

// Only the two words read, blanks around them aside; '1' or 'yes' does not.
bool textToBool(const QString &s, Variant &out)
{
    QString t = s.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        out = true;
    else if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        out = false;
    else
        return false;
    return true;
}

// Reads text `t` as the kind of `typed`; false when it does not read.
bool textAs(const Variant &typed, const QString &t, Variant &out)
{
    if (typed.isNumeric())
        return textToNumber(t, out);
    if (isDateType(typed.type()))
        return textToDate(t, typed.type(), out);
    if (typed.type() == Variant::Type::Bool)
        return textToBool(t, out);
    return false;
}

// When just one side is a text, it is read as the type of the other: '10' against the number 9
// becomes 10 and is greater, whereas as texts "10" sorts before "9". If it does not read, both
// sides are compared as texts instead of failing. The parameters are copies because one may be
// overwritten.
int compareValues(Variant a, Variant b)
{
    if (a.isText() != b.isText()) {
        Variant converted;
        if (a.isText() && textAs(b, a.toString(), converted))
            a = converted;
        else if (b.isText() && textAs(a, b.toString(), converted))
            b = converted;
        else
            return a.toString().compare(b.toString());
    }
    return a.compare(b, false);
}

Variant eval(const Node &n, const std::function<Variant(int)> &valueOf);

// Works as a pair with eval(): the conditions are decided here and the value kinds there, and each
// default hands the rest to the other. A new kind must get a case in one of them, or the two would
// call each other without end.
bool test(const Node &n, const std::function<Variant(int)> &valueOf)
{
    switch (n.kind) {
    case Node::And:
        return test(*n.a, valueOf) && test(*n.b, valueOf);
    case Node::Or:
        return test(*n.a, valueOf) || test(*n.b, valueOf);
    // The logic has two values, not SQL's three. With a null x, "x <> 1" is false, but "NOT x = 1"
    // is true, because the comparison inside has already become false.
    case Node::Not:
        return !test(*n.a, valueOf);
    case Node::IsNull:
        return eval(*n.a, valueOf).isNull() != n.negate;
    case Node::Like: {
        Variant v = eval(*n.a, valueOf);
        Variant p = eval(*n.b, valueOf);
        // Tested before `negate` is applied, so a null fails both LIKE and NOT LIKE.
        if (v.isNull() || p.isNull())
            return false;
        return likeMatch(v.toString(), p.toString()) != n.negate;
    }
    case Node::Compare: {
        Variant a = eval(*n.a, valueOf);
        Variant b = eval(*n.b, valueOf);
        if (a.isNull() || b.isNull())
            return false;
        int c = compareValues(a, b);
        switch (n.op) {
        case Node::Eq:
            return c == 0;
        case Node::Ne:
            return c != 0;
        case Node::Lt:
            return c < 0;
        case Node::Gt:
            return c > 0;
        case Node::Le:
            return c <= 0;
        case Node::Ge:
            return c >= 0;
        }
        return false;
    }
    // A value used as a condition passes only when it is a boolean and true; a number or a text
    // counts as false.
    default: {
        Variant v = eval(n, valueOf);
        return v.type() == Variant::Type::Bool && v.toBool();
    }
    }
}

Variant eval(const Node &n, const std::function<Variant(int)> &valueOf)
{
    switch (n.kind) {
    case Node::Literal:
        return n.value;
    case Node::FieldRef:
        return valueOf(n.field);
    case Node::Upper:
    case Node::Lower:
    case Node::Trim: {
        Variant v = eval(*n.a, valueOf);
        // A null stays null instead of becoming an empty text, so "TRIM(x) IS NULL" still sees it.
        if (v.isNull())
            return v;
        QString s = v.toString();
        if (n.kind == Node::Upper)
            return s.toUpper();
        if (n.kind == Node::Lower)
            return s.toLower();
        return s.trimmed();
    }
    default:
        return test(n, valueOf);
    }
}

// Field types whose values are numbers, dates or booleans: a text literal
// compared with them is read once, when the filter is bound.
Variant::Type typedKind(FieldType t)
{
    // Double stands for all numeric field types. bindNode() uses it only to choose textToNumber(),
    // whose result may well be a Decimal.
    if (isNumericType(t))
        return Variant::Type::Double;
    switch (t) {
    case FieldType::Date:
        return Variant::Type::Date;
    case FieldType::Time:
        return Variant::Type::Time;
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return Variant::Type::DateTime;
    case FieldType::Boolean:
        return Variant::Type::Bool;
    default:
        return Variant::Type::String;
    }
}

// Operands are bound before their parent, because the literal conversion below needs the field
// index already set. `text` serves only the error message.
void bindNode(Node &n, const DataSet &ds, const QString &text)
{
    if (n.kind == Node::FieldRef) {
        n.field = ds.fieldByName(n.name)->index();
        return;
    }
    if (n.a)
        bindNode(*n.a, ds, text);
    if (n.b)
        bindNode(*n.b, ds, text);
    if (n.kind != Node::Compare)
        return;
    // Tries the pair both ways round, so "VALOR > '10'" and "'10' < VALOR" are treated alike. A
    // field inside UPPER() is no FieldRef, and the literal beside it stays a text.
    for (auto [f, lit] : {std::pair{n.a.get(), n.b.get()}, std::pair{n.b.get(), n.a.get()}}) {
        if (f->kind != Node::FieldRef || lit->kind != Node::Literal || !lit->value.isText())
            continue;
        const Field *field = ds.field(f->field);
        Variant::Type kind = typedKind(field->dataType());
        if (kind == Variant::Type::String)
            continue;
        Variant converted;
        bool ok = false;
        QString s = lit->value.toString();
        if (kind == Variant::Type::Double)
            ok = textToNumber(s, converted);
        else if (kind == Variant::Type::Bool)
            ok = textToBool(s, converted);
        else
            ok = textToDate(s, kind, converted);
        if (!ok)
            throw EDatabaseError(QStringLiteral("Invalid filter expression \"%1\": '%2' is not a "
                                                "valid value for field '%3'")
                                     .arg(text, s, field->fieldName()));
        // The typed value replaces the text in the tree, so compareValues() need not read it again
        // for each row.
        lit->value = converted;
    }
}

} // namespace

// Greedy match that remembers only the latest "%" and, on a mismatch, lets it swallow one more
// character. For "abcb" against "a%b", the "b" first matches at index 1, but text is left over;
// the "%" then grows over "b" and "c" until the last "b" matches. No escape exists for "%" or "_".
bool likeMatch(const QString &text, const QString &pattern)
{
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    const qsizetype sn = text.size(), pn = pattern.size();
    while (si < sn) {
        // The wildcard first: a "%" in the text is no reason to take the
        // pattern's "%" as a literal.
        if (pi < pn && pattern[pi] == QLatin1Char('%')) {
            starP = pi++;
            starS = si;
        } else if (pi < pn && (pattern[pi] == QLatin1Char('_') || pattern[pi] == text[si])) {
            ++si;
            ++pi;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up, so the rest of the pattern may only be "%", each matching nothing. An
    // empty text thus matches "" and "%" but not "_".
    while (pi < pn && pattern[pi] == QLatin1Char('%'))
        ++pi;
    return pi == pn;
}

FilterExpression::FilterExpression() = default;
// Defined here because destroying m_root needs the complete Node, which the header only declares.
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text)
{
    // Plain new, since the constructor is private and make_unique could not reach it.
    std::unique_ptr<FilterExpression> e(new FilterExpression);
    e->m_text = text;
    e->m_root = Parser(text).parseAll();
    return e;
}

// Changes the tree in place and must run before matches().
void FilterExpression::bind(const DataSet &dataSet)
{
    bindNode(*m_root, dataSet, m_text);
}

bool FilterExpression::matches(const std::function<Variant(int)> &valueOf) const
{
    return test(*m_root, valueOf);
}

} // namespace plat
