#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace plat::packet {

// A pull reader of well-formed XML as data packets use it: elements,
// attributes, the five predefined entities and character references;
// comments, processing instructions, CDATA and text are checked and passed
// over. Document type declarations are refused (they could pull in outside
// files or expand without end). Reading takes time linear in the text, even
// for an element with tens of thousands of attributes. Errors raise
// PacketError with the line and column.
class XmlScanner
{
public:
    struct Attribute
    {
        QStringView name; // into the text
        QString value;    // entities replaced, blanks normalised as XML says
    };

    // The text after the XML declaration, which the caller has read.
    explicit XmlScanner(QString text);

    // Moves to the next element inside the current one: true on its start
    // tag, false on the end tag of the current one (or at the document's
    // end when no element is open).
    bool readNextStartElement();
    // Passes over the rest of the element whose start tag was just read.
    void skipCurrentElement();
    // Reads to the end of the document, checking what follows the root.
    void readToEnd();

    QStringView name() const { return m_name; }
    const std::vector<Attribute> &attributes() const { return m_attrs; }

private:
    enum class Token { Start, End, EndOfDocument };

    Token next();
    void readStartTag();
    void readEndTag();
    void readMisc();
    void skipSection(QLatin1StringView open, QLatin1StringView close, const QString &unclosed);
    QString readAttributeValue();
    QStringView readName();
    void readReference(QString *out);
    void skipBlanks();
    void stepChar(); // one character, which XML must allow
    bool startsWith(QLatin1StringView s) const;
    void checkChars(qsizetype from, qsizetype to) const;
    [[noreturn]] void fail(const QString &detail) const { failAt(m_pos, detail); }
    [[noreturn]] void failAt(qsizetype pos, const QString &detail) const;

    QString m_text;
    const QChar *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;

    std::vector<QStringView> m_open; // names of the open elements
    bool m_rootSeen = false;
    bool m_pendingEnd = false; // an empty-element tag: its end comes next

    QStringView m_name;
    std::vector<Attribute> m_attrs;
};

} // namespace plat::packet
