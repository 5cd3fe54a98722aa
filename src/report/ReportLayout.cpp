/*
 * Turns a report into positioned pages, with every measure in points. BandMaker reads the rows and
 * yields bands: group headers, details, group footers and the summary. ReportLayout measures each
 * band as it comes, stacks bands on the page being filled and, when one doesn't fit, turns that
 * page into text, rule and fill items and starts the next. The constructor fixes the header,
 * columns and body area first, because all later measuring depends on them. Pages can be made all
 * at once or in steps; until the last one is closed, their page numbers read "de ...".
 */
#include "ReportLayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rpt {

namespace {

// Page geometry, in points.
constexpr double kMargin = 10 * ReportLayout::mm;
// The logo is drawn in a square of this side, about 51 points, which is also the least height of a
// page header that has a logo.
constexpr double kLogoSize = 18 * ReportLayout::mm;
constexpr double kLogoGap = 3 * ReportLayout::mm;
constexpr double kGap = 4;         // between header, title and headings
constexpr double kCellPadding = 2; // left and right of a cell's text
// This padding and the three below go both above and under the text. A detail of one line is thus
// 2 * 1.5 + 9 = 12 points high, a group band 2 * 2 + 9 = 13 and a summary 2 * 3 + 10 = 16.
constexpr double kHeadingPadding = 2;
constexpr double kDetailPadding = 1.5;
constexpr double kGroupPadding = 2;
constexpr double kSummaryPadding = 3;
// The heavy rule frames the column headings and tops the summary; the light one tops group
// footers.
constexpr double kHeavyRule = 0.8;
constexpr double kLightRule = 0.4;

// Heights on the page come from lineHeight alone, not from the font's own metrics. Another font
// family can change widths, and so where text wraps, but not the step from line to line.
struct RoleStyle
{
    double pointSize;
    bool bold;
    double lineHeight;
};

// The one table of type sizes. Constructor, measure, paintBand and layOutHeader all take their
// line heights from here, so a change moves the measured heights and the painted text together.
RoleStyle style(FontRole role)
{
    switch (role) {
    case FontRole::Entity:
        return {11, true, 14};
    case FontRole::HeaderLine:
        return {8, false, 10};
    case FontRole::Title:
        return {11, true, 14};
    case FontRole::Heading:
        return {7, true, 9};
    case FontRole::Detail:
        return {7, false, 9};
    case FontRole::GroupBand:
        return {7, true, 9};
    case FontRole::Summary:
        return {8, true, 10};
    }
    return {7, false, 9};
}

// Group headers and footers share the default branch, here and in bandPadding, so both print in
// the same bold type with the same padding.
FontRole bandRole(BandKind kind)
{
    switch (kind) {
    case BandKind::Detail:
        return FontRole::Detail;
    case BandKind::Summary:
        return FontRole::Summary;
    default:
        return FontRole::GroupBand;
    }
}

// measure adds this twice to a band's height and paintBand starts the text this far below the
// band's top. Both must use the same value for the text to stay centred in its band.
double bandPadding(BandKind kind)
{
    switch (kind) {
    case BandKind::Detail:
        return kDetailPadding;
    case BandKind::Summary:
        return kSummaryPadding;
    default:
        return kGroupPadding;
    }
}

// Text is measured at a high resolution so that the layout (and with it the
// page breaks) is the same on every output, whatever its resolution.
constexpr double kMeasureDpi = 1200;

// A one-pixel image serves only to carry the resolution that font metrics are computed for. It is
// made on the first call and then shared.
const QPaintDevice &measureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Qt keeps the resolution as whole dots per metre, so it is rounded: 1200 / 0.0254 is
        // 47244.09, stored as 47244.
        const int dotsPerMeter = int(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Joins the label fields' values as read at the given row, leaving out blank ones so that no stray
// dash prints: "01" and "Obras" give "01 - Obras", "01" and an empty value just "01". A group
// without label fields shows the field it is grouped by. The caller puts the caption in front.
QString groupLabel(const Report &report, const Group &group, int row)
{
    QStringList parts;
    const QStringList fields =
        group.labelFields.isEmpty() ? QStringList{group.field} : group.labelFields;
    for (const QString &field : fields) {
        const QString text = report.value(row, field).toString().trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" - "));
}

// A label over the columns before the first summed one, then the sums.
Band sumBand(const Report &report, BandKind kind, int level, const QString &label,
             const std::vector<double> &sums)
{
    Band band;
    band.kind = kind;
    band.level = level;
    const int columns = int(report.columns.size());
    // Stays at the number of columns when none is summed, and the label then spans the whole
    // table. With four columns and sums in the last two, firstSum is 2 and the label covers
    // columns 0 and 1.
    int firstSum = columns;
    for (int c = 0; c < columns; ++c)
        if (report.columns[size_t(c)].sum) {
            firstSum = c;
            break;
        }
    BandCell labelCell;
    labelCell.firstColumn = 0;
    labelCell.lastColumn = std::max(0, (firstSum == columns ? columns : firstSum) - 1);
    labelCell.text = label;
    band.cells.push_back(labelCell);
    // A header without sums ends here. Its label still keeps to the columns before the first
    // summed one, so it lines up with the labels of bands that do have sums.
    if (sums.empty())
        return band;
    for (int c = 0; c < columns; ++c) {
        const Column &column = report.columns[size_t(c)];
        if (!column.sum)
            continue;
        BandCell cell;
        cell.firstColumn = cell.lastColumn = c;
        cell.numeric = true;
        // sums has one entry per column, summed or not, so the column's number is its index. The
        // cell keeps the raw number beside its formatted text.
        cell.number = sums[size_t(c)];
        cell.displayFormat = column.displayFormat;
        cell.text = cellText(column.displayFormat, plat::Variant(cell.number));
        cell.alignment = column.alignment;
        // A sum stays on one line; paintBand shrinks it when it is wider than its column.
        cell.wraps = false;
        band.cells.push_back(cell);
    }
    return band;
}

// "Página n de m"; "Página n de ..." while the count is not known yet.
QString pageNumberText(int pageNumber, int pageCount)
{
    // Called twice for a page: by layOutHeader with count 0, which gives "Página 3 de ...", and by
    // closeLayout once the count is known, which gives "Página 3 de 12".
    return QStringLiteral("Página %1 de %2")
        .arg(pageNumber)
        .arg(pageCount > 0 ? QString::number(pageCount) : QStringLiteral("..."));
}

} // namespace

// Makes the bands of a report in print order, a row at a time, so that a
// layout makes only the bands of the pages it has reached.
class BandMaker
{
public:
    // Keeps a reference to the report, which must outlive the maker and keep its rows, groups and
    // columns unchanged meanwhile. A report without rows or columns is done from the start and
    // yields no band, not even a summary.
    explicit BandMaker(const Report &report)
        : m_report(report)
        , m_rows(report.rowCount())
        , m_levels(int(report.groups.size()))
        , m_columns(int(report.columns.size()))
        , m_groupStart(size_t(m_levels), 0)
        , m_done(m_rows == 0 || report.columns.empty())
    {}

    bool done() const { return m_done; }

    // Appends the bands of the next row (the headers of the groups it opens,
    // its detail, the footers of the groups it closes) or, after the last
    // row, the summary.
    void next(std::vector<Band> &bands)
    {
        // Each call before done() turns true appends at least one band, which is what lets the
        // loops in buildBands and ensureBand end.
        if (m_done)
            return;
        if (m_row == m_rows) {
            bands.push_back(sumBand(m_report, BandKind::Summary, 0, m_report.summaryCaption,
                                    sumRows(0, m_rows - 1)));
            m_done = true;
            return;
        }
        const int r = m_row++;
        // Levels from this one inwards open here. When nothing changes it equals m_levels, and the
        // loop below doesn't run.
        const int opened = breakAt(r);
        for (int l = opened; l < m_levels; ++l) {
            m_groupStart[size_t(l)] = r;
            const Group &group = m_report.groups[size_t(l)];
            // The group's last row is found by looking ahead, since a header with sums prints
            // before the rows it adds up. The search stops at the end of the report because
            // breakAt returns 0 there, which is never greater than l.
            int last = r;
            while (breakAt(last + 1) > l)
                ++last;
            const std::vector<double> sums =
                group.sumsInHeader ? sumRows(r, last) : std::vector<double>();
            bands.push_back(sumBand(m_report, BandKind::GroupHeader, l,
                                    group.caption + groupLabel(m_report, group, r), sums));
        }
        Band detail;
        detail.kind = BandKind::Detail;
        detail.row = r;
        for (int c = 0; c < m_columns; ++c) {
            const Column &column = m_report.columns[size_t(c)];
            const plat::Variant v = m_report.value(r, column.field);
            BandCell cell;
            cell.firstColumn = cell.lastColumn = c;
            cell.text = cellText(column.displayFormat, v);
            cell.numeric = v.isNumeric();
            // Text and null-like values that aren't numeric leave 0 here; numeric tells them apart
            // from a real zero.
            cell.number = cell.numeric ? v.toDouble() : 0.0;
            cell.displayFormat = column.displayFormat;
            cell.alignment = column.alignment;
            // Only text may take more lines and make the row higher; a number is shrunk to fit
            // instead.
            cell.wraps = !cell.numeric;
            detail.cells.push_back(cell);
        }
        bands.push_back(std::move(detail));
        // The next row decides what ends here: the levels that it opens are the ones that this row
        // closes. Footers go from the innermost level outwards, the reverse of the headers.
        const int closing = breakAt(r + 1);
        for (int l = m_levels - 1; l >= closing; --l) {
            const Group &group = m_report.groups[size_t(l)];
            if (!group.footer)
                continue;
            // The footer's label is read at the group's first row, as the header's is, so both
            // show the same text even if a label field varies within the group.
            const int first = m_groupStart[size_t(l)];
            bands.push_back(sumBand(m_report, BandKind::GroupFooter, l,
                                    group.footerCaption + groupLabel(m_report, group, first),
                                    sumRows(first, r)));
        }
        // Without a caption there is no summary, so the maker is done along with the last row.
        // Otherwise one more call makes it.
        if (m_row == m_rows && m_report.summaryCaption.isEmpty())
            m_done = true;
    }

private:
    // The outermost group level whose value changes at row r (the number of
    // levels when none does); everything closes after the last row.
    int breakAt(int r)
    {
        if (r >= m_rows)
            return 0;
        // Each row is compared with the one before it just once and the answer kept, since header
        // look-ahead, opening and closing ask for the same rows again. A change in an outer level
        // also breaks the inner ones: rows (1,1), (1,1), (1,2), (2,2) with two levels give 0, 2,
        // 1, 0, so the last row opens a new inner group though its inner value is the same.
        while (int(m_breaks.size()) <= r) {
            const int k = int(m_breaks.size());
            int level = m_levels;
            // The first row has no predecessor and opens every level.
            if (k == 0) {
                level = 0;
            } else {
                for (int l = 0; l < m_levels; ++l) {
                    const QString &field = m_report.groups[size_t(l)].field;
                    if (m_report.value(k, field) != m_report.value(k - 1, field)) {
                        level = l;
                        break;
                    }
                }
            }
            m_breaks.push_back(level);
        }
        return m_breaks[size_t(r)];
    }

    // One entry per column, both row bounds included. Columns that aren't summed stay 0, and
    // values that aren't numeric are skipped.
    std::vector<double> sumRows(int first, int last) const
    {
        std::vector<double> sums(size_t(m_columns), 0.0);
        for (int c = 0; c < m_columns; ++c) {
            const Column &column = m_report.columns[size_t(c)];
            if (!column.sum)
                continue;
            // magnitude adds the terms without their signs and gives the scale for the rounding
            // test below. For -0.1 - 0.2 + 0.3 it is 0.6, so the limit is 3 * 2.2e-16 * 0.6, about
            // 4e-16, and the leftover 5.5e-17 becomes 0.
            double total = 0, magnitude = 0;
            int count = 0;
            for (int r = first; r <= last; ++r) {
                const plat::Variant v = m_report.value(r, column.field);
                if (v.isNumeric()) {
                    total += v.toDouble();
                    magnitude += std::fabs(v.toDouble());
                    ++count;
                }
            }
            // Amounts that cancel out leave a hair of binary rounding (-0.1
            // - 0.2 + 0.3 is -5.5e-17), which a spreadsheet shows as "-0,00":
            // a sum within the rounding error of its terms is zero.
            if (std::fabs(total) <= count * std::numeric_limits<double>::epsilon() * magnitude)
                total = 0;
            sums[size_t(c)] = total;
        }
        return sums;
    }

    const Report &m_report;
    const int m_rows;
    const int m_levels;
    const int m_columns;
    std::vector<int> m_groupStart; // first row of each open group
    std::vector<int> m_breaks;     // breakAt of the rows looked at so far
    int m_row = 0;
    bool m_done;
};

// Makes all bands in one go, without measuring or placing them, so none of the headers repeated at
// page tops appear here.
std::vector<Band> buildBands(const Report &report)
{
    std::vector<Band> bands;
    BandMaker maker(report);
    while (!maker.done())
        maker.next(bands);
    return bands;
}

ReportLayout::ReportLayout(const Report &report)
    : ReportLayout(report, Pace::Whole)
{}

// With a pace other than Whole the constructor returns before any page is made, and the report
// must stay alive and unchanged until the layout is complete, because the band maker still reads
// from it.
ReportLayout::ReportLayout(const Report &report, Pace pace)
    : m_orientation(report.orientation)
{
    // The settings are copied so that fonts, page headers and headings don't depend on the report
    // later. fontFamily must be set before the metrics below are made, since font() reads it from
    // here.
    m_header.title = report.title;
    m_header.orientation = report.orientation;
    m_header.header = report.header;
    m_header.columns = report.columns;
    m_header.groups = report.groups;
    m_header.summaryCaption = report.summaryCaption;
    m_header.fontFamily = report.fontFamily;
    m_header.output = report.output;

    // textWidth uses the role's value as an index into m_metrics, so this list must name the roles
    // in the order of the enum, with none left out.
    for (FontRole role :
         {FontRole::Entity, FontRole::HeaderLine, FontRole::Title, FontRole::Heading,
          FontRole::Detail, FontRole::GroupBand, FontRole::Summary})
        m_metrics.emplace_back(font(role), const_cast<QPaintDevice *>(&measureDevice()));

    const QSizeF a4(210 * mm, 297 * mm);
    m_paper = report.orientation == Orientation::Portrait ? a4 : a4.transposed();
    m_left = kMargin;
    m_right = m_paper.width() - kMargin;
    m_top = kMargin;

    // Paper is white and PDF/A allows no transparency: the logo is laid on
    // white once here.
    if (!report.header.logo.isNull()) {
        m_logo = QImage(report.header.logo.size(), QImage::Format_RGB32);
        m_logo.fill(Qt::white);
        QPainter p(&m_logo);
        p.drawImage(0, 0, report.header.logo);
    }

    // Page header: the entity's line, then as many lines as the longer of
    // the left column (address, CNPJ) and the right one (exercise, page).
    int rightLines =
        (report.header.exercise.isEmpty() ? 0 : 1) + (report.header.pageNumbers ? 1 : 0);
    // layOutHeader counts its rows by the same rule, and the two must agree or the header would
    // run into the title. Three lines on the left with exercise and page number on the right give
    // 3 rows and 14 + 3 * 10 = 44 points, raised to the logo's 51 when there is one.
    const int rows = std::max(int(report.header.lines.size()), rightLines);
    m_headerHeight =
        style(FontRole::Entity).lineHeight + rows * style(FontRole::HeaderLine).lineHeight;
    if (!m_logo.isNull())
        m_headerHeight = std::max(m_headerHeight, kLogoSize);
    const double contentWidth = m_right - m_left;
    m_titleLines =
        report.title.isEmpty() ? QStringList() : wrap(FontRole::Title, report.title, contentWidth);

    // Columns: millimetres, narrowed together when they do not fit.
    double total = 0;
    for (const Column &c : report.columns)
        total += std::max(0.0, c.width) * mm;
    // Columns only shrink and are never stretched. On portrait paper 210 - 2 * 10 = 190 mm are
    // free, so columns adding up to 240 mm are all scaled by 190 / 240, about 0.79. A negative
    // width counts as zero.
    const double scale = total > contentWidth ? contentWidth / total : 1.0;
    double x = m_left;
    for (const Column &c : report.columns) {
        const double w = std::max(0.0, c.width) * mm * scale;
        m_columnLeft.push_back(x);
        m_columnWidth.push_back(w);
        x += w;
    }
    // The tallest heading sets the height for all: with one of two lines it is 2 * 2 + 2 * 9 = 22
    // points.
    int headingLines = 0;
    for (size_t c = 0; c < report.columns.size(); ++c) {
        m_headingLines.push_back(wrap(FontRole::Heading, report.columns[c].heading,
                                      m_columnWidth[c] - 2 * kCellPadding));
        headingLines = std::max(headingLines, int(m_headingLines.back().size()));
    }
    m_headingHeight =
        report.columns.empty()
            ? 0
            : 2 * kHeadingPadding + headingLines * style(FontRole::Heading).lineHeight;

    // layOutHeader moves down the page by these same steps and must end at this height; a change
    // to one needs the same change in the other.
    m_bodyTop = m_top + m_headerHeight + kGap +
                m_titleLines.size() * style(FontRole::Title).lineHeight + kGap + m_headingHeight;
    m_bodyBottom = m_paper.height() - kMargin;

    m_maker = std::make_unique<BandMaker>(report);
    m_y = m_bodyTop;
    if (pace == Pace::Whole)
        finish();
}

// Defined here because the layout owns a BandMaker through a unique_ptr, and its type is complete
// only in this file.
ReportLayout::~ReportLayout() = default;

// Lays out up to count more pages and returns how many there are by then; a negative count asks
// for none. A page is closed only when a band that doesn't fit arrives or the bands run out, so
// the first band of the following page may already be placed on return.
int ReportLayout::layOutPages(int count)
{
    const size_t wanted = m_pages.size() + size_t(std::max(0, count));
    while (!m_complete && m_pages.size() < wanted)
        if (!placeNextBand())
            closeLayout();
    return pageCount();
}

void ReportLayout::finish()
{
    while (!m_complete)
        if (!placeNextBand())
            closeLayout();
}

// Makes bands until there is one at `band`; false when the report has no
// more.
bool ReportLayout::ensureBand(size_t band)
{
    // One call to the maker can add several bands, and each is measured at once, so m_geometry
    // keeps one entry per band at the same index.
    while (m_bands.size() <= band && m_maker && !m_maker->done()) {
        const size_t made = m_bands.size();
        m_maker->next(m_bands);
        for (size_t i = made; i < m_bands.size(); ++i)
            m_geometry.push_back(measure(m_bands[i]));
    }
    return band < m_bands.size();
}

// Places the next band on the page being filled, or on a new page when it
// does not fit; false when every band is placed.
bool ReportLayout::placeNextBand()
{
    const size_t i = m_nextBand;
    if (!ensureBand(i))
        return false;
    // Kind and level are copied, not held by reference: ensureBand below may append to m_bands and
    // move its elements.
    const BandKind kind = m_bands[i].kind;
    const int level = m_bands[i].level;
    // The groups that are still open where this band prints: a header
    // closes its own level and the inner ones, a footer the inner ones,
    // the summary every group.
    size_t stillOpen = m_open.size();
    if (kind == BandKind::GroupHeader)
        stillOpen = std::min(stillOpen, size_t(level));
    else if (kind == BandKind::GroupFooter)
        stillOpen = std::min(stillOpen, size_t(level) + 1);
    else if (kind == BandKind::Summary)
        stillOpen = 0;
    // m_open holds the band index of the header of each open group, with the level as position.
    // With levels 0 and 1 open, a level 1 header leaves only level 0; a level 0 footer also keeps
    // its own header, to be repeated if the footer starts a page.
    m_open.resize(stillOpen);

    double needed = m_geometry[i].height;
    if (kind == BandKind::GroupHeader) {
        // The group headers that follow one another and the first row
        // under them go on one page.
        size_t j = i + 1;
        // Two headers of 13 points and a detail of 12 need 38 together; with less room left, all
        // move to the next page, so no header is stranded at the bottom.
        while (ensureBand(j) && m_bands[j].kind == BandKind::GroupHeader)
            needed += m_geometry[j++].height;
        if (ensureBand(j) && m_bands[j].kind == BandKind::Detail)
            needed += m_geometry[j].height;
    }
    // The small tolerance keeps a band that ends exactly at the bottom from being pushed over by
    // rounding in the added heights. A first band that is too tall still goes on the first page,
    // as closing it would leave a page without bands.
    if (m_y + needed > m_bodyBottom + 1e-6 && !m_filling.empty()) {
        closePage();
        m_y = m_bodyTop;
        // Headers of the groups that continue are printed again at the top, outermost first. The
        // flag true marks such a repeat; the band's own first placing has false.
        for (int header : m_open) {
            m_filling.push_back({header, m_y, m_geometry[size_t(header)].height, true});
            m_y += m_geometry[size_t(header)].height;
        }
    }
    m_filling.push_back({int(i), m_y, m_geometry[i].height, false});
    m_y += m_geometry[i].height;
    // A header joins the open ones only after it is placed, or a page break just before it would
    // print it twice. In the same way a footer drops its group only once it is placed.
    if (kind == BandKind::GroupHeader)
        m_open.push_back(int(i));
    else if (kind == BandKind::GroupFooter)
        m_open.resize(std::min(m_open.size(), size_t(level)));
    ++m_nextBand;
    return true;
}

// What the filled page shows; its page count comes with the last page.
void ReportLayout::closePage()
{
    LaidOutPage page;
    // The page isn't in m_pages yet, so its number is the count plus one. What is stored is the
    // position of the page number among the page's texts, or -1, with one entry per page.
    m_pageNumberText.push_back(layOutHeader(page, pageCount() + 1, 0));
    for (const PlacedBand &placed : m_filling)
        paintBand(page, m_bands[size_t(placed.band)], m_geometry[size_t(placed.band)], placed.top);
    page.bands = std::move(m_filling);
    // A moved-from vector has no guaranteed content; clearing it makes sure the next page starts
    // empty.
    m_filling.clear();
    m_pages.push_back(std::move(page));
}

// The last page (a report without rows has one, blank under its headings),
// then the page count on every page.
void ReportLayout::closeLayout()
{
    closePage();
    const int count = pageCount();
    for (int p = 0; p < count; ++p) {
        const int text = m_pageNumberText[size_t(p)];
        // Only the words change. The item's rectangle spans the full text width and is aligned
        // right, so the longer or shorter text needs no new layout.
        if (text >= 0)
            m_pages[size_t(p)].texts[size_t(text)].lines = {pageNumberText(p + 1, count)};
    }
    // From here on the report is no longer read, and further calls to finish or layOutPages add
    // nothing.
    m_maker.reset();
    m_complete = true;
}

// Without hinting and kerning, a text's width grows almost in proportion to the size, which
// fitScale counts on.
QFont ReportLayout::font(FontRole role, double scale) const
{
    const RoleStyle s = style(role);
    QFont f(m_header.fontFamily);
    f.setPointSizeF(s.pointSize * scale);
    f.setBold(s.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Converts the measuring device's dots to points: 100 dots at 1200 per inch are 100 * 72 / 1200 =
// 6 points.
double ReportLayout::textWidth(FontRole role, const QString &text) const
{
    return m_metrics[size_t(role)].horizontalAdvance(text) * 72.0 / kMeasureDpi;
}

// Breaks at line ends in the text, then between words. Each paragraph gives at least one line,
// even an empty one, so empty text still takes up a line. A paragraph that fits has its runs of
// blanks reduced to one.
QStringList ReportLayout::wrap(FontRole role, const QString &text, double width) const
{
    QStringList out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        const QString simple = paragraph.simplified();
        if (textWidth(role, simple) <= width) {
            out << simple;
            continue;
        }
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || textWidth(role, candidate) <= width) {
                line = candidate;
            } else {
                out << line;
                line = word;
            }
            // A word wider than the column breaks where it must.
            while (line.size() > 1 && textWidth(role, line) > width) {
                // At least one character is taken each time, so the loop ends even when the width
                // is zero or negative. If three letters fit, "ABCDEFG" becomes "ABC", "DEF" and
                // "G", and the next word may still join the "G".
                int fit = 1;
                while (fit < line.size() && textWidth(role, line.left(fit + 1)) <= width)
                    ++fit;
                out << line.left(fit);
                line = line.mid(fit);
            }
        }
        out << line;
    }
    return out;
}

// Gives one factor for all the lines, taken from the widest, and never above 1. Text that fits,
// empty text and a width of zero or less keep their size.
double ReportLayout::fitScale(FontRole role, const QStringList &lines, double width) const
{
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, textWidth(role, line));
    if (widest <= width || widest <= 0 || width <= 0)
        return 1.0;
    // Widths follow the size closely (no hinting, no kerning); what rounding
    // is left is taken off step by step.
    double scale = width / widest;
    for (int step = 0; step < 20; ++step) {
        const QFontMetricsF metrics(font(role, scale),
                                    const_cast<QPaintDevice *>(&measureDevice()));
        double scaled = 0;
        for (const QString &line : lines)
            scaled = std::max(scaled, metrics.horizontalAdvance(line) * 72.0 / kMeasureDpi);
        if (scaled <= width)
            break;
        scale *= 0.99;
    }
    return scale;
}

// Adds logo, entity, side lines, title and column headings to the page and returns the index of
// the page number among its texts, or -1 when none is printed. closeLayout needs that index to
// fill in the final count.
int ReportLayout::layOutHeader(LaidOutPage &page, int pageNumber, int pageCount) const
{
    int pageNumberItem = -1;
    const PageHeader &header = m_header.header;
    double textLeft = m_left;
    if (!m_logo.isNull()) {
        page.logo = QRectF(m_left, m_top, kLogoSize, kLogoSize);
        textLeft += kLogoSize + kLogoGap;
    }
    const double width = m_right - textLeft;
    const RoleStyle entity = style(FontRole::Entity);
    const RoleStyle line = style(FontRole::HeaderLine);
    // A long entity name prints smaller rather than off the paper.
    if (!header.entity.isEmpty())
        page.texts.push_back({QRectF(textLeft, m_top, width, entity.lineHeight),
                              {header.entity},
                              entity.lineHeight,
                              FontRole::Entity,
                              Alignment::Left,
                              fitScale(FontRole::Entity, {header.entity}, width)});
    QStringList right;
    if (!header.exercise.isEmpty())
        right << QStringLiteral("Exercício: %1").arg(header.exercise);
    if (header.pageNumbers)
        right << pageNumberText(pageNumber, pageCount);
    const int rows = std::max(int(header.lines.size()), int(right.size()));
    for (int i = 0; i < rows; ++i) {
        // Left and right texts of a row share one rectangle and differ only in alignment.
        const QRectF rect(textLeft, m_top + entity.lineHeight + i * line.lineHeight, width,
                          line.lineHeight);
        if (i < header.lines.size())
            page.texts.push_back(
                {rect, {header.lines[i]}, line.lineHeight, FontRole::HeaderLine, Alignment::Left});
        if (i < right.size()) {
            // The page number is added last to the right column, so it is the last entry there
            // whether or not an exercise comes before it. The index is taken before the push, when
            // the size is the position the item will get.
            if (header.pageNumbers && i == right.size() - 1)
                pageNumberItem = int(page.texts.size());
            page.texts.push_back(
                {rect, {right[i]}, line.lineHeight, FontRole::HeaderLine, Alignment::Right});
        }
    }

    double y = m_top + m_headerHeight + kGap;
    if (!m_titleLines.isEmpty()) {
        const double lh = style(FontRole::Title).lineHeight;
        page.texts.push_back({QRectF(m_left, y, m_right - m_left, m_titleLines.size() * lh),
                              m_titleLines, lh, FontRole::Title, Alignment::Center});
        y += m_titleLines.size() * lh;
    }
    y += kGap;

    if (m_header.columns.empty())
        return pageNumberItem;
    const double tableRight = m_columnLeft.back() + m_columnWidth.back();
    page.rules.push_back({QLineF(m_left, y, tableRight, y), kHeavyRule});
    const double lh = style(FontRole::Heading).lineHeight;
    // Gets the number of lines back from the height: 22 points give (22 - 4) / 9 = 2. Adding 0.5
    // before cutting off the fraction guards against a result just under the whole number.
    const int lines = int((m_headingHeight - 2 * kHeadingPadding) / lh + 0.5);
    for (size_t c = 0; c < m_header.columns.size(); ++c) {
        const QStringList &text = m_headingLines[c];
        // Headings sit on the band's last lines, so one-line headings line up
        // with the last line of the two-line ones.
        const double top = y + kHeadingPadding + (lines - text.size()) * lh;
        page.texts.push_back({QRectF(m_columnLeft[c] + kCellPadding, top,
                                     m_columnWidth[c] - 2 * kCellPadding, text.size() * lh),
                              text, lh, FontRole::Heading, m_header.columns[c].alignment});
    }
    y += m_headingHeight;
    page.rules.push_back({QLineF(m_left, y, tableRight, y), kHeavyRule});
    return pageNumberItem;
}

// Needs the column positions and widths, so they must be set before any band is made. The lines
// are kept in the order of the cells, and paintBand pairs them by index instead of wrapping again.
ReportLayout::BandGeometry ReportLayout::measure(const Band &band) const
{
    BandGeometry g;
    const FontRole role = bandRole(band.kind);
    int lines = 1;
    for (const BandCell &cell : band.cells) {
        // From the left edge of the first column to the right edge of the last, less padding on
        // both sides, so that a label over several columns wraps at their joint width.
        const double width = m_columnLeft[size_t(cell.lastColumn)] +
                             m_columnWidth[size_t(cell.lastColumn)] -
                             m_columnLeft[size_t(cell.firstColumn)] - 2 * kCellPadding;
        QStringList text = cell.wraps ? wrap(role, cell.text, width) : QStringList{cell.text};
        lines = std::max(lines, int(text.size()));
        g.lines.push_back(std::move(text));
    }
    g.height = 2 * bandPadding(band.kind) + lines * style(role).lineHeight;
    return g;
}

void ReportLayout::paintBand(LaidOutPage &page, const Band &band, const BandGeometry &geometry,
                             double top) const
{
    // Taking the last column is valid because a report without columns yields no bands.
    const double tableRight = m_columnLeft.back() + m_columnWidth.back();
    const QRectF rect(m_left, top, tableRight - m_left, geometry.height);
    switch (band.kind) {
    case BandKind::GroupHeader:
        // Only the two outer levels get a fill; deeper headers stand out by their bold type alone.
        if (band.level < 2)
            page.fills.push_back({rect, band.level == 0 ? 225 : 240});
        break;
    case BandKind::GroupFooter:
        page.rules.push_back({QLineF(rect.topLeft(), rect.topRight()), kLightRule});
        break;
    case BandKind::Summary:
        page.rules.push_back({QLineF(rect.topLeft(), rect.topRight()), kHeavyRule});
        break;
    case BandKind::Detail:
        break;
    }
    const FontRole role = bandRole(band.kind);
    const double lh = style(role).lineHeight;
    const double padding = bandPadding(band.kind);
    for (size_t i = 0; i < band.cells.size(); ++i) {
        const BandCell &cell = band.cells[i];
        const QStringList &lines = geometry.lines[i];
        // Empty cells add no text item, though they still count in the band's height and in the
        // pairing of cells with lines.
        if (lines.size() == 1 && lines.front().isEmpty())
            continue;
        const double left = m_columnLeft[size_t(cell.firstColumn)] + kCellPadding;
        const double right = m_columnLeft[size_t(cell.lastColumn)] +
                             m_columnWidth[size_t(cell.lastColumn)] - kCellPadding;
        // A number never wraps: one too wide for its column prints smaller
        // instead of running over the next column's.
        page.texts.push_back({QRectF(left, top + padding, right - left, lines.size() * lh), lines,
                              lh, role, cell.alignment,
                              cell.wraps ? 1.0 : fitScale(role, lines, right - left)});
    }
}

// One text item per output line, in the order they were laid out, with wrapped lines joined by
// blanks. The page must be one already laid out, as the index isn't checked.
QString ReportLayout::pageText(int page) const
{
    QStringList out;
    for (const TextItem &item : m_pages[size_t(page)].texts)
        out << item.lines.join(QLatin1Char(' '));
    return out.join(QLatin1Char('\n'));
}

bool ReportLayout::matches(const TextItem &item, const QString &foldedText)
{
    // The search text must already be folded, which findText does once for all items. The empty
    // check matters because every string contains the empty one. Joining the lines lets a phrase
    // be found where it wraps between words.
    return !foldedText.isEmpty() &&
           foldForSearch(item.lines.join(QLatin1Char(' '))).contains(foldedText);
}

// Searches from the given page to the last and then from the first up to the given one: with five
// pages and a start at 3, the order is 3, 4, 0, 1, 2. Only pages laid out so far are searched.
int ReportLayout::findText(const QString &text, int fromPage) const
{
    const int count = pageCount();
    if (count == 0)
        return -1;
    fromPage = std::clamp(fromPage, 0, count - 1);
    const int hit = findText(text, fromPage, count);
    return hit >= 0 ? hit : findText(text, 0, fromPage);
}

// Searches from fromPage up to, but not including, endPage, both cut to the pages there are, and
// returns the first page with a match. Blank text or an empty range gives -1.
int ReportLayout::findText(const QString &text, int fromPage, int endPage) const
{
    const QString folded = foldForSearch(text.trimmed());
    if (folded.isEmpty())
        return -1;
    endPage = std::min(endPage, pageCount());
    for (int p = std::max(0, fromPage); p < endPage; ++p)
        for (const TextItem &item : m_pages[size_t(p)].texts)
            if (matches(item, folded))
                return p;
    return -1;
}

} // namespace rpt
