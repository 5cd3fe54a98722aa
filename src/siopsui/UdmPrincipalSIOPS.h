#pragma once

// The main window's questions to the exercise database before a
// generation or a report.
namespace TdmPrincipalSIOPS {

// Health expense records (function 10) of the budget that still lack their
// national funding source.
int TOT_FONT();

// The health-entity parameter of the file settings is still to be chosen
// (PARAMSIOPS.USA_FUNDO empty, or no row at all).
bool verificaEntidade();

} // namespace TdmPrincipalSIOPS
