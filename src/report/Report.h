#pragma once

#include "Variant.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace plat {
class DataSet;
}

// The program's own report engine. A report is plain data (this header needs
// only QtCore and QtGui, so data modules can build one): a title, a page
// header, columns, groups and rows. ReportLayout lays it out on A4 pages; one
// page painter renders those pages to the preview, the printer and PDF, and the
// spreadsheet output writes the same bands as cells.
namespace rpt {

enum class Orientation { Portrait, Landscape };
enum class Alignment { Left, Center, Right };
// Where ImprimeRelatorio sends the report: the preview (from which the user
// prints or saves) or straight to a printer.
enum class Destination { Screen, Printer };

struct Column
{
    QString field;     // row value shown in the column
    QString heading;   // "\n" separates the lines of a heading ("Dotação\nInicial")
    double width = 20; // millimetres; the columns are narrowed together when too wide for the page
    Alignment alignment = Alignment::Left;
    QString displayFormat; // numbers: "#,0.00;-#,0.00"; empty: the value's own text
    bool sum = false;      // summed in the group bands and in the summary
};

// Consecutive rows with the same value of `field` make one group (the caller
// orders the rows). The header shows `caption` and the label, and, under the
// summed columns, the group's sums, known before its first row is printed.
struct Group
{
    QString field;
    QString caption;         // text before the label ("Fonte: ")
    QStringList labelFields; // values joined with " - " make the label; empty: `field`
    bool sumsInHeader = true;
    bool footer = false;   // a band after the group's last row with its sums
    QString footerCaption; // text before the label in the footer ("Total da fonte ")
};

struct PageHeader
{
    QImage logo;             // drawn at the top left of every page; null: none
    QString entity;          // first line, bold
    QStringList lines;       // under the entity name: address, "CNPJ: ..."
    QString exercise;        // "Exercício: <exercise>" at the right; empty: not shown
    bool pageNumbers = true; // "Página n de m" at the right
};

struct OutputSettings
{
    Destination destination = Destination::Screen;
    QString author;              // PDF and spreadsheet author
    QString application;         // spreadsheet application name, PDF creator
    bool pdfA = true;            // PDF/A-1b
    bool openAfterExport = true; // the spreadsheet is opened once written
};

class Report
{
public:
    QString title;
    Orientation orientation = Orientation::Portrait;
    PageHeader header;
    std::vector<Column> columns;
    std::vector<Group> groups;                              // outermost first
    QString summaryCaption = QStringLiteral("TOTAL GERAL"); // empty: no summary band
    QString fontFamily = QStringLiteral("DejaVu Sans");
    OutputSettings output;

    // Rows: values by field name (without regard to case); a field a row
    // lacks reads as null.
    void addRow(const QHash<QString, plat::Variant> &values);
    // Appends every row of an open dataset from its first record, with every
    // field the dataset has; the dataset is left on its first record.
    void addRows(plat::DataSet &dataSet);
    void clearRows();
    int rowCount() const { return int(m_rows.size()); }
    // The fields the rows carry, upper-cased, in the order first seen.
    QStringList fieldNames() const;
    plat::Variant value(int row, const QString &field) const;

private:
    int fieldIndex(const QString &field, bool create);
    QHash<QString, int> m_fieldIndex; // upper-case name -> position in a row
    std::vector<std::vector<plat::Variant>> m_rows;
};

// Sets the program's output defaults: author from the installation settings,
// application "ZELT 8.0", PDF/A on, the spreadsheet opened after export.
void applyOutputDefaults(Report &report);

// The text a cell shows for a value: numbers through the column's display
// format (with the user's separators), null as nothing, anything else as text.
QString cellText(const QString &displayFormat, const plat::Variant &value);

// The spreadsheet's number format for a display format: "#,0.00;-#,0.00"
// becomes "#,##0.00;-#,##0.00".
QString spreadsheetNumberFormat(const QString &displayFormat);

// Text folded for searching: lower case, accents dropped ("Previsão" ->
// "previsao").
QString foldForSearch(const QString &text);

} // namespace rpt
