/*
 * Saves a report as a PDF or as an xlsx workbook and opens the exported workbook when asked. The
 * PDF is painted in memory from the page layout and then written in one go; the workbook gets the
 * report's bands as rows in a temporary file that is committed after the library closes it. Both
 * go through the whole-file writer, so a failed save leaves the older file in place, and write
 * failures reach the caller as a plat::Exception naming the file.
 */
#include "ReportFiles.h"

#include "Exceptions.h"
#include "PagePainter.h"
#include "ReportLayout.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <memory>
#include <optional>

#include <locale.h>

namespace rpt {

namespace {

// Callers pass just the bare reason, which goes on a second line, because the first line already
// names the file.
[[noreturn]] void cannotWrite(const QString &path, const QString &reason = {})
{
    QString text = QStringLiteral("Não foi possível gravar o arquivo \"%1\".")
                       .arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    throw plat::Exception(text);
}

QString xmlEscaped(const QString &text)
{
    // This escapes double quotes as well as the angle brackets and the ampersand, so the result
    // fits both element text and the quoted attributes below.
    return text.toHtmlEscaped();
}

// The document's XMP metadata as Qt writes it for PDF/A-1b, plus the author
// (Qt's writer has no author of its own). Its dates must match the ones of the
// document information that Qt writes as the file begins, to the second.
QByteArray xmpMetadata(const Report &report, bool pdfA)
{
    QDateTime now = QDateTime::currentDateTime();
    // At 950 ms this sleeps 55 ms and lands about 5 ms into the next second. Below the limit, at
    // least 99 ms remain for the writer to start within the same second.
    if (now.time().msec() > 900) {
        // Too close to the next second: Qt's own clock reading might fall in it.
        QThread::msleep(unsigned(1005 - now.time().msec()));
        now = QDateTime::currentDateTime();
    }
    const QDate d = now.date();
    const QTime t = now.time();
    QString date = QString::asprintf("%d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(),
                                     t.hour(), t.minute(), t.second());
    // Seconds east of UTC. Division truncates toward zero, so for -12600 both parts are negative,
    // -3 and -30, and are negated to print "-03:30".
    const int offset = now.offsetFromUtc();
    const int hours = (offset / 60) / 60;
    const int mins = (offset / 60) % 60;
    if (offset < 0)
        date += QString::asprintf("-%02d:%02d", -hours, -mins);
    else if (offset > 0)
        date += QString::asprintf("+%02d:%02d", hours, mins);
    else
        date += QLatin1Char('Z');

    QString xml = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n"
        "      <dc:title>\n"
        "        <rdf:Alt>\n"
        "          <rdf:li xml:lang=\"x-default\">%1</rdf:li>\n"
        "        </rdf:Alt>\n"
        "      </dc:title>\n");
    // Each piece is filled in before it is joined to the rest, so a "%1" inside a title or an
    // author is not taken for a placeholder of a later piece.
    xml = xml.arg(xmlEscaped(report.title));
    if (!report.output.author.isEmpty())
        xml += QStringLiteral("      <dc:creator>\n"
                              "        <rdf:Seq>\n"
                              "          <rdf:li>%1</rdf:li>\n"
                              "        </rdf:Seq>\n"
                              "      </dc:creator>\n")
                   .arg(xmlEscaped(report.output.author));
    xml += QStringLiteral(
               "    </rdf:Description>\n"
               "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" "
               "xmp:CreatorTool=\"%1\" xmp:CreateDate=\"%2\" xmp:ModifyDate=\"%2\"/>\n"
               "    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" "
               "pdf:Producer=\"%3\"/>\n")
               .arg(xmlEscaped(report.output.application), date,
                    QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    // Follows the same flag as the writer's PDF version; a file must not claim PDF/A conformance
    // in its metadata without being written as such.
    if (pdfA)
        xml +=
            QStringLiteral("    <rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
                           "rdf:about=\"\" pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n");
    xml += QStringLiteral("  </rdf:RDF>\n"
                          "</x:xmpmeta>\n"
                          "<?xpacket end='w'?>");
    return xml.toUtf8();
}

OpenFileHook &openHook()
{
    // Returned by reference, so setOpenFileHook can assign to it; it starts empty.
    static OpenFileHook hook;
    return hook;
}

} // namespace

void savePdf(const Report &report, const QString &path)
{
    // For callers without a layout at hand; one that already has it, such as a preview, can pass
    // it to the other overload and avoid laying out the pages twice.
    const ReportLayout layout(report);
    savePdf(report, layout, path);
}

void savePdf(const Report &report, const ReportLayout &layout, const QString &path)
{
    // Built in memory and written at once: the disk sees whole files only.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the buffer is read, so the
        // document is complete by then.
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(report.output.pdfA ? QPagedPaintDevice::PdfVersion_A1b
                                                : QPagedPaintDevice::PdfVersion_1_4);
        writer.setTitle(report.title);
        writer.setCreator(report.output.application);
        // Resolution and page layout must be set before the painter begins, as paintPage takes its
        // scale from the device.
        writer.setResolution(1200);
        // Keep this close to painter.begin(): the metadata's time must fall in the same second as
        // the one Qt writes when the document starts.
        writer.setDocumentXmpMetadata(xmpMetadata(report, report.output.pdfA));
        preparePageLayout(writer, layout);
        QPainter painter;
        if (!painter.begin(&writer))
            cannotWrite(path);
        paintPages(painter, writer, layout);
        if (!painter.end())
            cannotWrite(path);
    }
    try {
        plat::writeWholeFile(path, buffer.data());
    } catch (const plat::EFileWriteError &e) {
        cannotWrite(path, e.reason());
    }
}

namespace {

// Cell formats of one workbook, made once for each combination.
class Formats
{
public:
    explicit Formats(lxw_workbook *workbook)
        : m_workbook(workbook)
    {}

    // Equal arguments return the same pointer, so a long report needs just a handful of formats.
    // The workbook owns them and frees them in workbook_close, after which the pointers must not
    // be used.
    lxw_format *get(bool bold, Alignment alignment, const QString &displayFormat = {},
                    double size = 0, bool heading = false)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(int(bold))
                                .arg(int(alignment))
                                .arg(displayFormat)
                                .arg(size)
                                .arg(int(heading));
        auto it = m_formats.constFind(key);
        if (it != m_formats.constEnd())
            return it.value();
        lxw_format *f = workbook_add_format(m_workbook);
        if (bold)
            format_set_bold(f);
        // A size of 0 keeps the library's default, as an empty display format does for the number
        // format.
        if (size > 0)
            format_set_font_size(f, size);
        if (alignment == Alignment::Right)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (alignment == Alignment::Center)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (!displayFormat.isEmpty())
            format_set_num_format(f, spreadsheetNumberFormat(displayFormat).toUtf8().constData());
        // A heading may wrap to several lines; aligning at the bottom keeps short headings next to
        // the rule under them.
        if (heading) {
            format_set_text_wrap(f);
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
            format_set_bottom(f, LXW_BORDER_THIN);
        }
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_workbook;
    QHash<QString, lxw_format *> m_formats;
};

// The library writes numbers and column widths with the C library's printf,
// which follows the numeric locale: under the users' pt_BR it would put
// "630,5" into the sheet's XML, which spreadsheet programs refuse. This
// thread writes with the "C" numbers meanwhile; other threads are not touched.
class CNumbers
{
public:
    CNumbers()
    {
        // A null argument only asks for the thread's locale. The copy keeps all its other
        // categories, and just the numeric one is replaced.
        const locale_t current = uselocale(locale_t(nullptr));
        const locale_t base = duplocale(current);
        m_c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
        // On success newlocale takes over base, so it is freed here only when the call failed. The
        // thread then keeps its locale and the destructor does nothing.
        if (!m_c && base)
            freelocale(base);
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumbers()
    {
        if (!m_c)
            return;
        // The previous locale goes back first, because a locale still in use by a thread must not
        // be freed.
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
};

void writeText(lxw_worksheet *sheet, int row, int column, const QString &text, lxw_format *format)
{
    // Empty text leaves the cell out altogether, its format included.
    if (!text.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                               format);
}

} // namespace

void saveXlsx(const Report &report, const QString &path)
{
    // The library writes the workbook by name when it is closed: into the
    // file that then takes the older one's place whole.
    std::optional<plat::WholeFile> file;
    // The temporary file is made before any workbook exists, so a folder that refuses it is
    // reported at once.
    try {
        file.emplace(path);
    } catch (const plat::EFileWriteError &e) {
        cannotWrite(path, e.reason());
    }
    // Must live until workbook_close has returned, since that is when the library prints the
    // numbers into the sheet's XML.
    const CNumbers cNumbers;
    lxw_workbook *workbook = workbook_new(QFile::encodeName(file->temporaryPath()).constData());
    if (!workbook)
        cannotWrite(path);

    // Named variables keep the UTF-8 bytes alive while properties points into them; the library
    // makes its own copies. The casts are needed because its fields are not const.
    const QByteArray title = report.title.toUtf8();
    const QByteArray author = report.output.author.toUtf8();
    const QByteArray company = report.header.entity.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char *>(title.constData());
    properties.author = const_cast<char *>(author.constData());
    properties.company = const_cast<char *>(company.constData());
    workbook_set_properties(workbook, &properties);
    // The library always names itself as the application in docProps/app.xml;
    // the program's name goes into a custom property of that name.
    if (!report.output.application.isEmpty())
        workbook_set_custom_property_string(workbook, "Application",
                                            report.output.application.toUtf8().constData());

    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Relatório");
    Formats formats(workbook);
    const std::vector<Band> bands = buildBands(report);
    const int columns = int(report.columns.size());

    // The next free row. It moves on only for the parts that are present, so a missing entity or
    // title leaves no gap, while an empty string among the header lines does leave a blank row.
    int row = 0;
    const PageHeader &header = report.header;
    if (!header.entity.isEmpty())
        writeText(sheet, row++, 0, header.entity, formats.get(true, Alignment::Left, {}, 12));
    for (const QString &line : header.lines)
        writeText(sheet, row++, 0, line, nullptr);
    if (!header.exercise.isEmpty())
        writeText(sheet, row++, 0, QStringLiteral("Exercício: %1").arg(header.exercise), nullptr);
    if (!report.title.isEmpty())
        writeText(sheet, row++, 0, report.title, formats.get(true, Alignment::Left, {}, 12));
    if (columns > 0) {
        for (int c = 0; c < columns; ++c) {
            const Column &column = report.columns[size_t(c)];
            QString heading = column.heading;
            // The sheet wraps the heading to the column's width, so the line breaks chosen for
            // paper become spaces.
            heading.replace(QLatin1Char('\n'), QLatin1Char(' '));
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c),
                                   heading.toUtf8().constData(),
                                   formats.get(true, column.alignment, {}, 0, true));
            // Millimetres become the sheet's width unit, roughly one character: 20 mm gives about
            // 10.5. Columns of 7.6 mm or less get the minimum of 4.
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                                 std::max(4.0, column.width / 1.9), nullptr);
        }
        ++row;
    }

    for (const Band &band : bands) {
        // Everything except the detail rows is bold, such as group bands and the summary.
        const bool bold = band.kind != BandKind::Detail;
        for (const BandCell &cell : band.cells) {
            // Numbers are stored as numbers with a format, not as formatted text, so the
            // spreadsheet can still calculate with them.
            if (cell.numeric) {
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(cell.firstColumn),
                                       cell.number,
                                       formats.get(bold, cell.alignment, cell.displayFormat));
            } else {
                // Ordinary left-aligned detail text needs no format of its own and takes the
                // sheet's default.
                writeText(sheet, row, cell.firstColumn, cell.text,
                          bold || cell.alignment != Alignment::Left
                              ? formats.get(bold, cell.alignment)
                              : nullptr);
            }
        }
        ++row;
    }

    // A successful call need not reset errno, so it is cleared first, and it is read straight
    // after the close, before another call can change it.
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    const int systemError = errno;
    if (error != LXW_NO_ERROR) {
        // A file the library could not write: the system's reason (a full
        // disk) says more than the library's.
        const bool fileError = error == LXW_ERROR_CREATING_XLSX_FILE ||
                               error == LXW_ERROR_CREATING_TMPFILE ||
                               error == LXW_ERROR_ZIP_FILE_OPERATION ||
                               error == LXW_ERROR_ZIP_FILE_ADD || error == LXW_ERROR_ZIP_CLOSE;
        // errno is used only for errors about files and only when it was set; otherwise the
        // library's own text is shown. Throwing here drops the uncommitted temporary file, so the
        // target stays as it was.
        cannotWrite(path, fileError && systemError != 0 ? plat::systemErrorText(systemError)
                                                        : QString::fromUtf8(lxw_strerror(error)));
    }
    try {
        // Only now is the content complete; committing before workbook_close would put an
        // unfinished file under the target's name.
        file->commit();
    } catch (const plat::EFileWriteError &e) {
        cannotWrite(path, e.reason());
    }
    // Comes after the commit, so the other program finds the new file under its final name.
    if (report.output.openAfterExport)
        openExportedFile(path);
}

void setOpenFileHook(OpenFileHook hook)
{
    // Passing an empty function brings back opening through the desktop.
    openHook() = std::move(hook);
}

void openExportedFile(const QString &path)
{
    // The hook replaces the desktop call and gets the path as given; the desktop needs a file URL,
    // which is built from the absolute path.
    if (openHook()) {
        openHook()(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace rpt
