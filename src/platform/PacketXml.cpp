/*
 * Reads XML text one tag at a time, checks it on the way and throws PacketError at the first thing
 * it refuses. Callers drive it through readNextStartElement(), skipCurrentElement() and
 * readToEnd(), which all rest on next(). That method moves m_pos forward, leaves the tag's name in
 * m_name and its attributes in m_attrs, and keeps the open elements on the m_open stack to match
 * end tags. Names are views into m_text, while attribute values are copies with references
 * replaced. The next tag overwrites both m_name and m_attrs, so callers take what they need before
 * reading on.
 */
#include "PacketXml.h"

#include "DataPacket.h"

#include <QSet>

namespace plat::packet {

namespace {

// Only these four count as blanks in XML. QChar::isSpace() would also take characters such as the
// no-break space, which are ordinary text here.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The characters XML allows in a document.
bool isXmlChar(char32_t cp)
{
    // This leaves out zero, the other control characters below 0x20, the surrogate range and
    // 0xFFFE and 0xFFFF. checkChars() counts on zero being refused.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The name ranges of XML 1.0. The colon is an ordinary name character, so a prefix stays part of
// the name and namespaces are not resolved.
bool isNameStart(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

// m_data is taken from the member, not from the moved argument, which needs m_text to be declared
// first. The text must stay unchanged from here on, because m_data and the name views point into
// it.
XmlScanner::XmlScanner(QString text)
    : m_text(std::move(text))
    , m_data(m_text.constData())
    , m_size(m_text.size())
{}

// The line and column are counted only on failure, so normal reading pays nothing for them. Both
// start at 1, and the column counts UTF-16 units: an error at the first character after a line
// break is column 1 of the next line. The detail goes in last so that a percent sequence inside it
// is not taken for a place marker.
void XmlScanner::failAt(qsizetype pos, const QString &detail) const
{
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < pos && i < m_size; ++i) {
        if (m_data[i] == u'\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    throw PacketError(QStringLiteral("XML malformado (linha %1, coluna %2): %3")
                          .arg(line)
                          .arg(pos - lineStart + 1)
                          .arg(detail));
}

bool XmlScanner::startsWith(QLatin1StringView s) const
{
    return QStringView(m_data + m_pos, m_size - m_pos).startsWith(s);
}

void XmlScanner::skipBlanks()
{
    while (m_pos < m_size && isBlank(m_data[m_pos]))
        ++m_pos;
}

// Checks the half-open range from..to. A surrogate pair is judged as one character and stepped
// over whole.
void XmlScanner::checkChars(qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to; ++i) {
        char32_t cp = m_data[i].unicode();
        if (m_data[i].isHighSurrogate() && i + 1 < to && m_data[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(m_data[i], m_data[i + 1]);
            ++i;
        } else if (m_data[i].isSurrogate()) {
            // A surrogate without its partner becomes zero, which isXmlChar() refuses.
            cp = 0;
        }
        if (!isXmlChar(cp))
            failAt(i, QStringLiteral("caractere inválido (U+%1)")
                          .arg(uint(m_data[i].unicode()), 4, 16, QLatin1Char('0')));
    }
}

// Needs m_pos to be inside the text. A pair is taken whole, since checking its halves separately
// would refuse a valid character.
void XmlScanner::stepChar()
{
    const qsizetype at = m_pos;
    const bool pair =
        m_data[m_pos].isHighSurrogate() && m_pos + 1 < m_size && m_data[m_pos + 1].isLowSurrogate();
    m_pos += pair ? 2 : 1;
    checkChars(at, m_pos);
}

// Stops at the first character that cannot belong to the name and leaves m_pos on it, so the
// caller decides what may follow. An empty name is an error, so the returned view holds at least
// one character.
QStringView XmlScanner::readName()
{
    const qsizetype start = m_pos;
    while (m_pos < m_size) {
        char32_t cp = m_data[m_pos].unicode();
        int len = 1;
        if (m_data[m_pos].isHighSurrogate() && m_pos + 1 < m_size &&
            m_data[m_pos + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(m_data[m_pos], m_data[m_pos + 1]);
            len = 2;
        } else if (m_data[m_pos].isSurrogate()) {
            break;
        }
        if (m_pos == start ? !isNameStart(cp) : !isNameChar(cp))
            break;
        m_pos += len;
    }
    if (m_pos == start)
        fail(QStringLiteral("nome esperado"));
    return QStringView(m_data + start, m_pos - start);
}

// Starts on the ampersand and ends just past the semicolon. A null out means the reference is only
// checked, as for text between tags. Errors point at the ampersand rather than at the character
// where reading stopped.
void XmlScanner::readReference(QString *out)
{
    const qsizetype start = m_pos;
    ++m_pos; // '&'
    if (m_pos < m_size && m_data[m_pos] == u'#') {
        ++m_pos;
        const bool hex = m_pos < m_size && m_data[m_pos] == u'x';
        if (hex)
            ++m_pos;
        char32_t cp = 0;
        int digits = 0;
        while (m_pos < m_size && m_data[m_pos] != u';') {
            const char16_t c = m_data[m_pos].unicode();
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d < 0)
                failAt(start, QStringLiteral("referência de caractere inválida"));
            cp = cp * (hex ? 16 : 10) + char32_t(d);
            // Testing after each digit keeps cp from overflowing however many digits follow: the
            // largest value carried on is 0x10FFFF, and 16 times that plus 15 still fits in 32
            // bits. For "&#x41;" cp goes 4, then 4 * 16 + 1 = 65, the letter A.
            if (cp > 0x10FFFF)
                failAt(start, QStringLiteral("referência de caractere inválida"));
            ++digits;
            ++m_pos;
        }
        if (m_pos >= m_size || digits == 0 || !isXmlChar(cp))
            failAt(start, QStringLiteral("referência de caractere inválida"));
        ++m_pos; // ';'
        if (out) {
            // QString holds UTF-16, so a character above 0xFFFF needs two units: 0x1F600 is stored
            // as 0xD83D 0xDE00.
            if (cp > 0xFFFF) {
                out->append(QChar(QChar::highSurrogate(cp)));
                out->append(QChar(QChar::lowSurrogate(cp)));
            } else {
                out->append(QChar(char16_t(cp)));
            }
        }
        return;
    }
    const QStringView name = readName();
    if (m_pos >= m_size || m_data[m_pos] != u';')
        failAt(start, QStringLiteral("referência sem ';'"));
    ++m_pos;
    static const struct
    {
        QLatin1StringView name;
        QChar c;
    } predefined[] = {{QLatin1StringView("lt"), u'<'},
                      {QLatin1StringView("gt"), u'>'},
                      {QLatin1StringView("amp"), u'&'},
                      {QLatin1StringView("quot"), u'"'},
                      {QLatin1StringView("apos"), u'\''}};
    for (const auto &p : predefined) {
        if (name == p.name) {
            if (out)
                out->append(p.c);
            return;
        }
    }
    failAt(start, QStringLiteral("entidade não declarada &%1;").arg(name));
}

QString XmlScanner::readAttributeValue()
{
    if (m_pos >= m_size || (m_data[m_pos] != u'"' && m_data[m_pos] != u'\''))
        fail(QStringLiteral("valor de atributo sem aspas"));
    const QChar quote = m_data[m_pos++];
    QString out;
    // run marks the start of plain characters not yet copied. They are appended in one piece when
    // a reference, a blank or the closing quote interrupts them, and run must then be moved past
    // the interruption. For a&amp;b this appends "a", the ampersand, then "b".
    qsizetype run = m_pos;
    auto flush = [&] {
        if (m_pos > run)
            out.append(QStringView(m_data + run, m_pos - run));
    };
    for (;;) {
        if (m_pos >= m_size)
            fail(QStringLiteral("valor de atributo sem fim"));
        const QChar c = m_data[m_pos];
        if (c == quote) {
            flush();
            ++m_pos;
            return out;
        }
        if (c == u'<')
            fail(QStringLiteral("'<' dentro de um valor de atributo"));
        if (c == u'&') {
            flush();
            // The replaced character goes straight to out, so a line break written as &#10; stays
            // a line break, while one typed in the value becomes a blank.
            readReference(&out);
            run = m_pos;
            continue;
        }
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            // Line breaks and tabs written as such read as blanks.
            flush();
            out.append(u' ');
            // A carriage return with its line feed counts as one line break and gives one blank,
            // not two.
            if (c == u'\r' && m_pos + 1 < m_size && m_data[m_pos + 1] == u'\n')
                ++m_pos;
            run = ++m_pos;
            continue;
        }
        stepChar();
    }
}

void XmlScanner::readStartTag()
{
    ++m_pos; // '<'
    m_name = readName();
    m_attrs.clear();
    for (;;) {
        // If skipBlanks() does not move past this point, two attributes touch, as in a="1"b="2",
        // which is refused. The check comes after those for the tag's end, which needs no blank
        // before it.
        const qsizetype before = m_pos;
        skipBlanks();
        if (m_pos >= m_size)
            fail(QStringLiteral("marca <%1> sem fim").arg(m_name));
        if (m_data[m_pos] == u'>') {
            ++m_pos;
            break;
        }
        if (m_data[m_pos] == u'/') {
            ++m_pos;
            if (m_pos >= m_size || m_data[m_pos] != u'>')
                fail(QStringLiteral("'>' esperado"));
            ++m_pos;
            // The tag <a/> must look like <a></a> to callers. The name is still pushed on m_open
            // below, and the next call of next() pops it and reports the end.
            m_pendingEnd = true;
            break;
        }
        if (m_pos == before)
            fail(QStringLiteral("espaço esperado entre atributos"));
        Attribute a;
        a.name = readName();
        skipBlanks();
        if (m_pos >= m_size || m_data[m_pos] != u'=')
            fail(QStringLiteral("'=' esperado depois do atributo %1").arg(a.name));
        ++m_pos;
        skipBlanks();
        a.value = readAttributeValue();
        m_attrs.push_back(std::move(a));
    }
    // A row may carry thousands of attributes: repeated names are looked for
    // through a hash there, not by comparing every pair.
    auto repeated = [this](QStringView name) {
        failAt(m_pos, QStringLiteral("atributo %1 repetido na marca <%2>").arg(name, m_name));
    };
    // Up to 8 attributes take at most 28 comparisons, which saves building a hash for small tags.
    if (m_attrs.size() <= 8) {
        for (size_t i = 1; i < m_attrs.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (m_attrs[i].name == m_attrs[j].name)
                    repeated(m_attrs[i].name);
    } else {
        QSet<QStringView> seen;
        seen.reserve(qsizetype(m_attrs.size()));
        for (const Attribute &a : m_attrs) {
            if (seen.contains(a.name))
                repeated(a.name);
            seen.insert(a.name);
        }
    }
    m_open.push_back(m_name);
    m_rootSeen = true;
}

// Needs an open element, since it reads m_open.back(); next() refuses an end tag when none is
// open. A mismatch is reported at the start of the tag.
void XmlScanner::readEndTag()
{
    const qsizetype start = m_pos;
    m_pos += 2; // "</"
    m_name = readName();
    skipBlanks();
    if (m_pos >= m_size || m_data[m_pos] != u'>')
        fail(QStringLiteral("'>' esperado"));
    ++m_pos;
    if (m_name != m_open.back())
        failAt(start, QStringLiteral("</%1> não fecha <%2>").arg(m_name, m_open.back()));
    m_open.pop_back();
    m_attrs.clear();
}

// A comment or CDATA section: its characters are checked, nothing is kept.
void XmlScanner::skipSection(QLatin1StringView open, QLatin1StringView close,
                             const QString &unclosed)
{
    const qsizetype start = m_pos;
    // The search starts after the opening mark, so the dashes of "<!--" cannot also serve as part
    // of the closing "-->".
    const qsizetype end = m_text.indexOf(close, m_pos + open.size());
    if (end < 0)
        failAt(start, unclosed);
    checkChars(m_pos + open.size(), end);
    m_pos = end + close.size();
}

// Blanks, comments and processing instructions, wherever they may stand.
void XmlScanner::readMisc()
{
    for (;;) {
        // Blanks are dropped only outside the root. Inside an element they are text and are left
        // to the loop in next().
        if (m_open.empty())
            skipBlanks();
        if (startsWith(QLatin1StringView("<!--"))) {
            skipSection(QLatin1StringView("<!--"), QLatin1StringView("-->"),
                        QStringLiteral("comentário sem fim"));
        } else if (startsWith(QLatin1StringView("<?"))) {
            const qsizetype start = m_pos;
            m_pos += 2;
            const QStringView target = readName();
            // The caller has already read the XML declaration, so another one is misplaced. The
            // whole target is compared, so a name such as xml-stylesheet passes.
            if (target.compare(QLatin1StringView("xml"), Qt::CaseInsensitive) == 0)
                failAt(start, QStringLiteral("declaração XML fora do início"));
            const qsizetype end = m_text.indexOf(QLatin1StringView("?>"), m_pos);
            if (end < 0)
                failAt(start, QStringLiteral("instrução de processamento sem fim"));
            checkChars(m_pos, end);
            m_pos = end + 2;
        } else if (startsWith(QLatin1StringView("<!DOCTYPE"))) {
            throw PacketError(QStringLiteral("declarações DOCTYPE não são aceitas"));
        } else {
            return;
        }
    }
}

XmlScanner::Token XmlScanner::next()
{
    // Reports the end owed by an empty-element tag before any more text is read. m_name is set
    // again from the stack and the attributes are dropped, as after a written end tag.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.back();
        m_open.pop_back();
        m_attrs.clear();
        return Token::End;
    }
    for (;;) {
        readMisc();
        if (m_open.empty()) {
            if (m_pos >= m_size)
                return Token::EndOfDocument;
            if (m_data[m_pos] != u'<')
                fail(QStringLiteral("texto fora do elemento principal"));
            if (m_rootSeen)
                fail(QStringLiteral("outro elemento depois do elemento principal"));
            // readMisc() has already taken comments and refused DOCTYPE, so no "<!" can be valid
            // here. Refusing "</" also keeps readEndTag() from running on an empty stack.
            if (startsWith(QLatin1StringView("</")) || startsWith(QLatin1StringView("<!")))
                fail(QStringLiteral("marca inesperada"));
            readStartTag();
            return Token::Start;
        }
        // Text inside an element: checked, not kept.
        while (m_pos < m_size && m_data[m_pos] != u'<') {
            if (m_data[m_pos] == u'&') {
                readReference(nullptr);
                continue;
            }
            if (startsWith(QLatin1StringView("]]>")))
                fail(QStringLiteral("']]>' fora de uma seção CDATA"));
            stepChar();
        }
        if (m_pos >= m_size)
            fail(QStringLiteral("o documento termina antes de </%1>").arg(m_open.back()));
        // Goes round again so that readMisc() consumes the section. This and the CDATA case must
        // come before the general "<!" test, which would refuse both.
        if (startsWith(QLatin1StringView("<!--")) || startsWith(QLatin1StringView("<?")))
            continue;
        if (startsWith(QLatin1StringView("<![CDATA["))) {
            skipSection(QLatin1StringView("<![CDATA["), QLatin1StringView("]]>"),
                        QStringLiteral("seção CDATA sem fim"));
            continue;
        }
        if (startsWith(QLatin1StringView("</"))) {
            readEndTag();
            return Token::End;
        }
        if (startsWith(QLatin1StringView("<!")))
            fail(QStringLiteral("marca inesperada"));
        readStartTag();
        return Token::Start;
    }
}

bool XmlScanner::readNextStartElement()
{
    return next() == Token::Start;
}

void XmlScanner::skipCurrentElement()
{
    // The element whose start tag was just read counts as the first level. For <a><b/></a>, called
    // after <a>, the depth goes 2, 1, 0. With no element left open, the end of the document stops
    // the loop.
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Token::Start:
            ++depth;
            break;
        case Token::End:
            --depth;
            break;
        case Token::EndOfDocument:
            return;
        }
    }
}

void XmlScanner::readToEnd()
{
    while (next() != Token::EndOfDocument) {
    }
}

} // namespace plat::packet
