#pragma once

#include "ReportLayout.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace rpt {

// Paints one laid-out page with its top left corner at the painter's origin,
// at the resolution of the painter's device. Text items that hold `highlight`
// (without regard to case or accents) get a marker behind them: the preview's
// search result.
void paintPage(QPainter &painter, const ReportLayout &layout, int page,
               const QString &highlight = {});

// Sets the device to an A4 page in the layout's orientation without margins,
// so the painter's origin is the paper's corner.
void preparePageLayout(QPagedPaintDevice &device, const ReportLayout &layout);

// Paints every page on a paged device (a printer, a PDF writer) on which the
// painter is active, starting a new page between pages.
void paintPages(QPainter &painter, QPagedPaintDevice &device, const ReportLayout &layout,
                const QString &highlight = {});

} // namespace rpt
