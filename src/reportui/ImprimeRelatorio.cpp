/*
 * Sets the output defaults first, since the choice between modal preview and print dialog reads
 * them, and blocks until the user is done.
 */
#include "ImprimeRelatorio.h"

#include "ReportPreview.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace rpt {

void ImprimeRelatorio(Report &report, QWidget *parent)
{
    applyOutputDefaults(report);
    if (!parent)
        parent = QApplication::activeWindow();
    if (report.output.destination == Destination::Screen) {
        ReportPreview preview(report, parent);
        preview.exec();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setCreator(report.output.application);
    QPrintDialog dialog(&printer, parent);
    // Cancelling prints nothing; a printer that cannot start makes printReport throw
    // plat::Exception, which passes on to the caller.
    if (dialog.exec() == QDialog::Accepted)
        printReport(report, printer);
}

} // namespace rpt
