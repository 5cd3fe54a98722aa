/*
 * Draws laid-out pages, whose coordinates are in points, on a device of any resolution. paintPages
 * calls paintPage for each page in order, and paintPage draws in layers, from the band fills up to
 * the text, since later drawing covers earlier. A paged device goes through preparePageLayout
 * first, so that the origin is the paper's corner before painting begins.
 */
#include "PagePainter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace rpt {

namespace {

Qt::Alignment qtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Left:
        return Qt::AlignLeft;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace

void paintPage(QPainter &painter, const ReportLayout &layout, int pageIndex,
               const QString &highlight)
{
    const LaidOutPage &page = layout.page(pageIndex);
    const QPaintDevice *device = painter.device();
    // A point is 1/72 inch, so at 1200 dpi the factor is 16.67 and a 72-point length covers 1200
    // device units.
    const double sx = device->logicalDpiX() / 72.0;
    const double sy = device->logicalDpiY() / 72.0;
    auto map = [&](const QRectF &r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    for (const FillItem &fill : page.fills)
        painter.fillRect(map(fill.rect), QColor(fill.gray, fill.gray, fill.gray));

    // Folded once here for all the items. A blank search folds to nothing and marks nothing. The
    // markers come after the fills and before the text, so they cover the band's gray but not the
    // letters.
    const QString folded = foldForSearch(highlight.trimmed());
    if (!folded.isEmpty())
        for (const TextItem &item : page.texts)
            if (ReportLayout::matches(item, folded))
                painter.fillRect(map(item.rect.adjusted(-1, 0, 1, 0)), QColor(255, 235, 59));

    if (!page.logo.isEmpty() && !layout.logo().isNull()) {
        // Kept in proportion inside its box, against the box's top left.
        const QSizeF box = page.logo.size();
        // Only the image's proportions matter here: 400x100 pixels in a 100x50 box give 100x25
        // points.
        QSizeF size = QSizeF(layout.logo().size()).scaled(box, Qt::KeepAspectRatio);
        painter.drawImage(map(QRectF(page.logo.topLeft(), size)), layout.logo());
    }

    for (const RuleItem &rule : page.rules) {
        QPen pen(Qt::black);
        pen.setWidthF(rule.width * sy);
        // Flat caps end the line exactly at its end points; the pen's default would run on by half
        // its width.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(rule.line.x1() * sx, rule.line.y1() * sy, rule.line.x2() * sx,
                                rule.line.y2() * sy));
    }

    painter.setPen(Qt::black);
    for (const TextItem &item : page.texts) {
        const QFont font = layout.font(item.role, item.fontScale);
        painter.setFont(font);
        // Text printed smaller keeps the baseline of the band's other texts.
        double drop = 0;
        // Both ascents are measured for the device, so the difference is already in device units
        // and is added after map, not before. With ascents of 150 and 120 the smaller text moves
        // down by 30.
        if (item.fontScale < 1)
            drop = QFontMetricsF(layout.font(item.role), painter.device()).ascent() -
                   QFontMetricsF(font, painter.device()).ascent();
        const Qt::Alignment align = qtAlignment(item.alignment) | Qt::AlignTop;
        for (int i = 0; i < item.lines.size(); ++i) {
            QRectF line = map(QRectF(item.rect.left(), item.rect.top() + i * item.lineHeight,
                                     item.rect.width(), item.lineHeight));
            line.translate(0, drop);
            // Each entry is drawn as one line and is not cut at the rectangle's edge, so text
            // slightly wider than its box stays whole.
            painter.drawText(line, int(align) | Qt::TextSingleLine | Qt::TextDontClip,
                             item.lines[i]);
        }
    }
    painter.restore();
}

void preparePageLayout(QPagedPaintDevice &device, const ReportLayout &layout)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     layout.orientation() == Orientation::Portrait
                                         ? QPageLayout::Portrait
                                         : QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void paintPages(QPainter &painter, QPagedPaintDevice &device, const ReportLayout &layout,
                const QString &highlight)
{
    for (int p = 0; p < layout.pageCount(); ++p) {
        // The device already has its first page when painting starts; calling newPage before page
        // 0 would leave a blank sheet in front.
        if (p > 0)
            device.newPage();
        paintPage(painter, layout, p, highlight);
    }
}

} // namespace rpt
