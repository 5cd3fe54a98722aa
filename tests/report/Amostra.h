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

} // namespace amostra
