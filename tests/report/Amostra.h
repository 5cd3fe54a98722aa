#pragma once

#include "Report.h"

#include <QString>

// The sample report of these tests: an expense listing by funding source and
// subfunction, 75 rows read from data/amostra.csv (accents, negative amounts,
// one empty amount), amounts in "#,0.00;-#,0.00", a logo with transparency.
namespace amostra {

QString dataDir();
rpt::Report relatorio(bool withRows = true);
QImage logo();
// The sample's rows over and over, `rows` of them, under a new source every
// 2 000 rows and a new subfunction every 150: a large report of many pages
// with groups running over page breaks.
rpt::Report grande(int rows);

} // namespace amostra
