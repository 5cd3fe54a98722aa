#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Reading back what the report outputs wrote, with the command-line tools
// that scripts/install-deps.sh installs (poppler-utils, unzip), and
// comparing it with the expected files.
namespace saida {

// Runs a program; its standard output, or a failure text with its error.
struct ToolResult
{
    bool ok = false;
    QByteArray out;
    QString error;
};
ToolResult run(const QString &program, const QStringList &arguments);

// The text of a PDF ("pdftotext -layout"), each line with its blanks
// squeezed to one and empty lines dropped, each page after a line
// "[página N]": the form of the expected files in data/.
QString pdfText(const QString &pdf);
// A field of "pdfinfo" ("Pages", "Page size", "Title" ...).
QString pdfInfo(const QString &pdf, const QString &field);

// One cell of a worksheet.
struct Cell
{
    QString ref; // "C7"
    bool number = false;
    QString value;        // the text, or the number as written
    QString numberFormat; // format code of the cell's style ("General" when none)
};
// The cells of the first worksheet of an .xlsx file, row by row.
std::vector<Cell> xlsxCells(const QString &xlsx);
// A part of the package ("docProps/core.xml").
QString xlsxPart(const QString &xlsx, const QString &part);
// Expected cells from a file of lines "REF<TAB>s|n<TAB>value".
std::vector<Cell> expectedCells(const QString &file);

QString readText(const QString &file);
// Lines that differ, for a failure message a person can read.
QString lineDiff(const QString &expected, const QString &actual);

// Fails the running test when the text is not the expected file's, with the
// lines that differ.
void expectText(const QString &expectedFile, const QString &actual);
// Fails the running test when the cells of the first worksheet are not the
// expected file's: numbers to 1e-6 and in the money format
// "#,##0.00;-#,##0.00", the rest as written; ten cells at the most are named.
void expectCells(const QString &expectedFile, const QString &xlsx);

} // namespace saida
