#pragma once

#include "Report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace rpt {

enum class BandKind { GroupHeader, Detail, GroupFooter, Summary };

// One cell of a band: a value under one column, or a label over several.
struct BandCell
{
    int firstColumn = 0;
    int lastColumn = 0;
    QString text;         // as printed
    bool numeric = false; // the cell holds a number (written as one to spreadsheets)
    double number = 0;
    QString displayFormat; // of a numeric cell
    Alignment alignment = Alignment::Left;
    bool wraps = true; // text breaks into lines at the column's width; numbers never do
};

struct Band
{
    BandKind kind = BandKind::Detail;
    int level = 0; // group level of a group header or footer
    int row = -1;  // row of a detail band
    std::vector<BandCell> cells;
};

// The rows as the bands they print as, in print order: group headers (with
// the sums of the whole group, computed before its first row), details, group
// footers and the summary. A report without rows has no bands.
std::vector<Band> buildBands(const Report &report);

enum class FontRole { Entity, HeaderLine, Title, Heading, Detail, GroupBand, Summary };

// What a page shows, in points from the paper's top left corner.
struct TextItem
{
    QRectF rect;
    QStringList lines; // one per printed line, each lineHeight high from rect.top()
    double lineHeight = 0;
    FontRole role = FontRole::Detail;
    Alignment alignment = Alignment::Left;
    // Below 1 for a line that may not wrap (a number, the entity's name) and
    // would not fit its space at the role's size: it prints that much smaller.
    double fontScale = 1.0;
};

struct RuleItem
{
    QLineF line;
    double width = 0.5;
};

struct FillItem
{
    QRectF rect;
    int gray = 230; // 0 black .. 255 white
};

struct PlacedBand
{
    int band = 0;
    double top = 0;
    double height = 0;
    bool repeated = false; // a group header printed again over its group's rows on a new page
};

struct LaidOutPage
{
    QRectF logo; // empty: no logo
    std::vector<FillItem> fills;
    std::vector<RuleItem> rules;
    std::vector<TextItem> texts;
    std::vector<PlacedBand> bands;
};

class BandMaker;

// How a layout is made: every page at once, or a few pages at a time, so a
// preview can show the first pages while the others are laid out.
enum class Pace { Whole, PageByPage };

// A report laid out on A4 pages: the page header, the title and the column
// headings on every page, the bands below them. A group header never ends a
// page: it moves to the next page with the group's first row. A group that
// runs over a page break has its header (and those of the groups around it)
// printed again at the top of the next page. Every page shows its number of
// the page count; while pages are still to be laid out, the count reads
// "...", and every page gets the count when the last one is laid out.
class ReportLayout
{
public:
    static constexpr double mm = 72.0 / 25.4; // points per millimetre

    // Lays out every page.
    explicit ReportLayout(const Report &report);
    // With Pace::PageByPage, no page is laid out yet: layOutPages() and
    // finish() lay them out. The rows are read from `report` until
    // complete(), so it must live (and stay as it is) until then.
    ReportLayout(const Report &report, Pace pace);
    ~ReportLayout();
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    // Whether every page is laid out and carries the page count.
    bool complete() const { return m_complete; }
    // Lays out up to `count` more pages (the rows under them made into bands
    // as they are reached); returns the number of pages laid out.
    int layOutPages(int count);
    void finish();

    QSizeF paperSize() const { return m_paper; } // points
    Orientation orientation() const { return m_orientation; }
    // The pages laid out so far: every page once complete().
    int pageCount() const { return int(m_pages.size()); }
    const LaidOutPage &page(int index) const { return m_pages[size_t(index)]; }
    // The bands of the pages laid out so far (and of a few rows past them).
    const std::vector<Band> &bands() const { return m_bands; }
    const QImage &logo() const { return m_logo; }
    double bodyTop() const { return m_bodyTop; }
    double bodyBottom() const { return m_bodyBottom; }
    // Left edge and width of each column, in points.
    const std::vector<double> &columnLeft() const { return m_columnLeft; }
    const std::vector<double> &columnWidth() const { return m_columnWidth; }

    // The font of a role at its size in points, times `scale`.
    QFont font(FontRole role, double scale = 1.0) const;

    // Every text of a page, one item a line, top to bottom.
    QString pageText(int page) const;
    // The first page at or after `fromPage` (going round to the first page)
    // with a text that contains `text`, without regard to case or accents;
    // -1 when none has.
    int findText(const QString &text, int fromPage) const;
    // The first page from `fromPage` up to, not including, `endPage` with a
    // text that contains `text`; -1 when none has.
    int findText(const QString &text, int fromPage, int endPage) const;
    // Whether a text item holds the searched text (the preview marks it).
    static bool matches(const TextItem &item, const QString &foldedText);

private:
    double textWidth(FontRole role, const QString &text) const;
    QStringList wrap(FontRole role, const QString &text, double width) const;
    double fitScale(FontRole role, const QStringList &lines, double width) const;
    // Returns the position in page.texts of the page number, -1 when none.
    int layOutHeader(LaidOutPage &page, int pageNumber, int pageCount) const;

    struct BandGeometry
    {
        double height = 0;
        std::vector<QStringList> lines; // per cell
    };
    BandGeometry measure(const Band &band) const;
    void paintBand(LaidOutPage &page, const Band &band, const BandGeometry &geometry,
                   double top) const;

    bool ensureBand(size_t band);
    bool placeNextBand();
    void closePage();
    void closeLayout();

    Report m_header;                      // title, header, columns and fonts (no rows)
    std::vector<QFontMetricsF> m_metrics; // by FontRole, at the measuring resolution
    Orientation m_orientation;
    QSizeF m_paper;
    QImage m_logo;
    double m_left = 0, m_right = 0, m_top = 0;
    double m_headerHeight = 0;
    QStringList m_titleLines;
    std::vector<QStringList> m_headingLines;
    double m_headingHeight = 0;
    double m_bodyTop = 0, m_bodyBottom = 0;
    std::vector<double> m_columnLeft, m_columnWidth;
    std::vector<Band> m_bands;
    std::vector<LaidOutPage> m_pages;

    // Where the layout stands: the bands still to be made, their
    // measurements, the next band to place, the groups open there, and the
    // page being filled.
    std::unique_ptr<BandMaker> m_maker;
    std::vector<BandGeometry> m_geometry;
    size_t m_nextBand = 0;
    std::vector<int> m_open; // the header band of each open group, outermost first
    double m_y = 0;
    std::vector<PlacedBand> m_filling;
    std::vector<int> m_pageNumberText; // per page, position of its page number in texts
    bool m_complete = false;
};

} // namespace rpt
