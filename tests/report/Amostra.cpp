/*
 * Builds report fixtures in memory: one layout of columns and groups, filled either from a CSV
 * file or with generated rows. The small report comes first, and the large one takes its layout
 * and its cell values from it, so a change to the columns, groups or data file reaches both.
 * Nothing is cached, so each call draws the logo and reads the CSV again.
 */
#include "Amostra.h"

#include <QFile>
#include <QPainter>
#include <QTextStream>

namespace amostra {

// The macro must expand to a string literal, since it is joined to the path at compile time. The
// trailing slash lets callers append a bare file name.
QString dataDir()
{
    return QStringLiteral(SIOPS_SOURCE_DIR "/tests/report/data/");
}

QImage logo()
{
    QImage image(120, 80, QImage::Format_ARGB32);
    // A new QImage starts with undefined pixels, so the fill has to come before any painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 120, 40), QColor(0, 70, 160));
    p.setBrush(QColor(0, 150, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(40, 30, 40, 40));
    return image;
}

// Without rows, or when the CSV cannot be opened, the result is the complete layout with no data
// and no error.
rpt::Report relatorio(bool withRows)
{
    rpt::Report r;
    r.title = QStringLiteral("Despesas de 01/01/2024 a 30/04/2024");
    r.header.logo = logo();
    r.header.entity = QStringLiteral("Prefeitura Municipal de São José do Araguaia");
    r.header.lines = {QStringLiteral("Avenida Brasil, 1500 - Centro"),
                      QStringLiteral("CNPJ: 12.345.678/0001-90")};
    r.header.exercise = QStringLiteral("2024");
    r.output.author = QStringLiteral("Secretaria de Finanças");
    r.output.application = QStringLiteral("ZELT 8.0");
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    using rpt::Alignment;
    r.columns = {
        {QStringLiteral("CATEC_FORMATADO"),
         QStringLiteral("Código - Catec"),
         26,
         Alignment::Left,
         {},
         false},
        {QStringLiteral("NOME"), QStringLiteral("Descrição"), 56, Alignment::Left, {}, false},
        {QStringLiteral("PREV_INICIAL"), QStringLiteral("Dotação\nInicial"), 22, Alignment::Right,
         money, true},
        {QStringLiteral("PREV_ATUAL"), QStringLiteral("Dotação\nAtualizada"), 22, Alignment::Right,
         money, true},
        {QStringLiteral("EMPENHADO"), QStringLiteral("Despesas\nEmpenhadas"), 22, Alignment::Right,
         money, true},
        {QStringLiteral("LIQUIDADO"), QStringLiteral("Despesas\nLiquidadas"), 22, Alignment::Right,
         money, true},
        {QStringLiteral("PAGO"), QStringLiteral("Despesas\nPagas"), 20, Alignment::Right, money,
         true},
    };
    rpt::Group fonte;
    fonte.field = QStringLiteral("FONTE");
    fonte.caption = QStringLiteral("Fonte: ");
    fonte.labelFields = {QStringLiteral("FONTE"), QStringLiteral("NOME_FONTE")};
    fonte.footer = true;
    fonte.footerCaption = QStringLiteral("Total da fonte ");
    rpt::Group subfuncao;
    subfuncao.field = QStringLiteral("SUBFUNCAO");
    subfuncao.caption = QStringLiteral("Subfunção: ");
    subfuncao.labelFields = {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME_SUBFUNCAO")};
    // The source group comes first and the subfunction second; only the source sets a footer.
    r.groups = {fonte, subfuncao};
    if (!withRows)
        return r;

    QFile file(dataDir() + QStringLiteral("amostra.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return r;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const QStringList names = in.readLine().split(QLatin1Char(';'));
    while (!in.atEnd()) {
        const QStringList values = in.readLine().split(QLatin1Char(';'));
        QHash<QString, plat::Variant> row;
        // Stops at the shorter list, so a line with missing values simply leaves those fields out
        // of the row.
        for (int i = 0; i < names.size() && i < values.size(); ++i) {
            // The first six fields stay text, which keeps codes exactly as written. An empty
            // amount is left out instead of becoming 0.
            if (i >= 6) {
                // Amounts come as the database's FLOAT columns do: doubles.
                if (!values[i].isEmpty())
                    row.insert(names[i], values[i].toDouble());
            } else {
                row.insert(names[i], values[i]);
            }
        }
        r.addRow(row);
    }
    return r;
}

rpt::Report grande(int rows)
{
    const rpt::Report amostra = relatorio();
    const QStringList fields = amostra.fieldNames();
    rpt::Report r = relatorio(false);
    for (int i = 0; i < rows; ++i) {
        const int from = i % amostra.rowCount();
        QHash<QString, plat::Variant> row;
        for (const QString &field : fields)
            row.insert(field, amostra.value(from, field));
        // Replaces the copied value: row 4500 gives 4500 / 2000 = 2, hence "1.002".
        row.insert(QStringLiteral("FONTE"),
                   QStringLiteral("1.%1").arg(i / 2000, 3, 10, QLatin1Char('0')));
        // Cycles through 300 to 319: row 4500 gives 30 % 20 = 10, hence "310". Rows 1950 to 2099
        // share "313", so the source changes at row 2000 within one subfunction.
        row.insert(QStringLiteral("SUBFUNCAO"), QString::number(300 + (i / 150) % 20));
        r.addRow(row);
    }
    return r;
}

} // namespace amostra
