/*
 * Turns a written PDF or XLSX back into plain text or cells and fails the running test where these
 * depart from an expected file. Everything read from a report goes through run(), which starts a
 * command-line tool and hands back its output; the text or XML is then parsed here. Errors travel
 * as data: a tool that fails or a file that can't be read becomes message text or an empty result,
 * which the two expect functions then report as a mismatch. No state is kept between calls.
 */
#include "OutputFiles.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace saida {

ToolResult run(const QString &program, const QStringList &arguments)
{
    ToolResult r;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        // A tool that isn't installed ends here, so the message names the program.
        r.error = program + QStringLiteral(" não pôde ser executado: ") + p.errorString();
        return r;
    }
    p.waitForFinished(60000);
    r.out = p.readAllStandardOutput();
    // A crash and a non-zero exit code both count as failure. What the tool had already written
    // stays in r.out, while ok remains false.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.error =
            program + QStringLiteral(" falhou: ") + QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    r.ok = true;
    return r;
}

// When the tool fails, its error is returned in place of the text, so a comparison with the
// expected file shows the reason.
QString pdfText(const QString &pdf)
{
    const ToolResult r =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!r.ok)
        return r.error;
    // pdftotext ends each page with a form feed, so two pages "A\fB\f" split into "A", "B" and an
    // empty piece. Only that last piece is dropped; a blank page further up keeps its number.
    QStringList pages = QString::fromUtf8(r.out).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList out;
    for (int p = 0; p < pages.size(); ++p) {
        out << QStringLiteral("[página %1]").arg(p + 1);
        for (QString line : pages[p].split(QLatin1Char('\n'))) {
            line = line.replace(blanks, QStringLiteral(" ")).trimmed();
            if (!line.isEmpty())
                out << line;
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString pdfInfo(const QString &pdf, const QString &field)
{
    const ToolResult r = run(QStringLiteral("pdfinfo"), {pdf});
    if (!r.ok)
        return r.error;
    // The colon is part of the match, so asking for "Page" doesn't pick up the line "Pages: 2". A
    // field that isn't there gives an empty string.
    for (const QString &line : QString::fromUtf8(r.out).split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// unzip -p writes the part to standard output without unpacking to disk. A part that can't be
// extracted gives an empty string, which the XML readers here turn into an empty list.
QString xlsxPart(const QString &xlsx, const QString &part)
{
    const ToolResult r = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, part});
    return r.ok ? QString::fromUtf8(r.out) : QString();
}

namespace {

// Cells refer to these texts by position, so each <si> must add exactly one entry, even an empty
// one. A text with mixed formatting is split over several <t> elements, which are joined until the
// <si> closes.
QStringList sharedStrings(const QString &xml)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            current.clear();
        else if (reader.isStartElement() && reader.name() == QLatin1String("t"))
            current += reader.readElementText();
        else if (reader.isEndElement() && reader.name() == QLatin1String("si"))
            out << current;
    }
    return out;
}

// Format code of each cell style (index = the cell's "s").
QStringList styleFormats(const QString &xml)
{
    // Built-in formats have no numFmt element in the styles part, so the two expected here are put
    // in beforehand. Any other id without a numFmt comes out as "?".
    QHash<QString, QString> codes = {{QStringLiteral("0"), QStringLiteral("General")},
                                     {QStringLiteral("4"), QStringLiteral("#,##0.00")}};
    QStringList out;
    QXmlStreamReader reader(xml);
    // The styles part also has xf elements under cellStyleXfs. Counting those would shift the
    // list, and a cell's "s" would then pick the wrong format.
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto a = reader.attributes();
            if (reader.name() == QLatin1String("numFmt"))
                codes.insert(a.value(QLatin1String("numFmtId")).toString(),
                             a.value(QLatin1String("formatCode")).toString());
            else if (reader.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && reader.name() == QLatin1String("xf"))
                out << codes.value(a.value(QLatin1String("numFmtId")).toString(),
                                   QStringLiteral("?"));
        } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return out;
}

} // namespace

// The shared strings and styles are loaded first because the sheet holds only indexes into them. A
// cell is then filled between its opening and closing <c>.
std::vector<Cell> xlsxCells(const QString &xlsx)
{
    const QStringList strings =
        sharedStrings(xlsxPart(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    const QStringList formats = styleFormats(xlsxPart(xlsx, QStringLiteral("xl/styles.xml")));
    std::vector<Cell> cells;
    QXmlStreamReader reader(xlsxPart(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    Cell cell;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
            const auto a = reader.attributes();
            // Starting afresh keeps a cell that has no <v> from showing the value of the one
            // before it.
            cell = Cell();
            cell.ref = a.value(QLatin1String("r")).toString();
            type = a.value(QLatin1String("t")).toString();
            // A cell without "s" uses style 0, the first xf of cellXfs.
            const int style =
                a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : 0;
            cell.numberFormat = style < formats.size() ? formats[style] : QStringLiteral("?");
        } else if (reader.isStartElement() && reader.name() == QLatin1String("v")) {
            const QString v = reader.readElementText();
            if (type == QLatin1String("s")) {
                cell.value = strings.value(v.toInt());
            } else {
                cell.number = true;
                cell.value = v;
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
            cells.push_back(cell);
        }
    }
    return cells;
}

// Lines without exactly three fields are skipped. For an unreadable file readText() gives a
// message without tabs, so the list comes out empty and expectCells() stops on it.
std::vector<Cell> expectedCells(const QString &file)
{
    std::vector<Cell> cells;
    for (const QString &line : readText(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3)
            continue;
        Cell c;
        c.ref = parts[0];
        c.number = parts[1] == QLatin1String("n");
        c.value = parts[2];
        cells.push_back(c);
    }
    return cells;
}

QString readText(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(não foi possível ler %1)").arg(file);
    return QString::fromUtf8(f.readAll());
}

// Lines are compared by position, not aligned: one line inserted near the top makes the ones after
// it differ too. The shorter side is padded with "(nada)", and the list stops at 30 differences.
QString lineDiff(const QString &expected, const QString &actual)
{
    const QStringList e = expected.split(QLatin1Char('\n'));
    const QStringList a = actual.split(QLatin1Char('\n'));
    QStringList out;
    for (int i = 0; i < std::max(e.size(), a.size()) && out.size() < 30; ++i) {
        const QString el = e.value(i, QStringLiteral("(nada)"));
        const QString al = a.value(i, QStringLiteral("(nada)"));
        // Both texts go in with a single arg() call, so a "%3" inside the expected line is printed
        // as it is and not replaced by the other text.
        if (el != al)
            out << QStringLiteral("linha %1:\n  esperado: %2\n  obtido:   %3")
                       .arg(i + 1)
                       .arg(el, al);
    }
    return out.join(QLatin1Char('\n'));
}

void expectText(const QString &expectedFile, const QString &actual)
{
    const QString expected = readText(expectedFile);
    EXPECT_TRUE(expected == actual) << expectedFile.toStdString() << "\n"
                                    << lineDiff(expected, actual).toStdString();
}

void expectCells(const QString &expectedFile, const QString &xlsx)
{
    const auto expected = expectedCells(expectedFile);
    const auto actual = xlsxCells(xlsx);
    // Without this check, an expected file with no usable lines would match a workbook with no
    // cells.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(actual.size(), expected.size()) << expectedFile.toStdString();
    int failures = 0;
    // Only the positions both lists have are compared; a difference in length was reported just
    // above.
    for (size_t i = 0; i < std::min(actual.size(), expected.size()) && failures < 10; ++i) {
        const Cell &e = expected[i];
        const Cell &a = actual[i];
        bool same = e.ref == a.ref && e.number == a.number;
        // Numbers are compared by value because the same amount can be written in different ways:
        // "0.3" matches "0.30000000000000004". The format code must still match exactly.
        if (same && e.number)
            same = std::fabs(e.value.toDouble() - a.value.toDouble()) < 1e-6 &&
                   a.numberFormat == QLatin1String("#,##0.00;-#,##0.00");
        else if (same)
            same = e.value == a.value;
        if (!same) {
            ++failures;
            ADD_FAILURE() << expectedFile.toStdString() << ": esperado " << e.ref.toStdString()
                          << " " << e.value.toStdString() << ", obtido " << a.ref.toStdString()
                          << " " << a.value.toStdString() << " (" << a.numberFormat.toStdString()
                          << ")";
        }
    }
}

} // namespace saida
