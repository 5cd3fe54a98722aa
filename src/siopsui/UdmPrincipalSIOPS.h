#pragma once

#include <QString>

// The main window's questions to the exercise database before a
// generation or a report.
namespace TdmPrincipalSIOPS {

// Health expense records (function 10) of the budget without a national
// funding source of the exercise: none, only white space, or a code that is
// neither one of the exercise's nor one the exercise's expense tables select
// (TdmGeraBimestral::SemFonteNaGeracao). Their figures would fall out of
// every file.
int TOT_FONT();

// The same records as the funding-source window's filter (the text after
// its fixed conditions): what the checks counted is what it lists.
QString FILTRO_SEM_FONTE();

// The health-entity parameter of the file settings is still to be chosen
// (PARAMSIOPS.USA_FUNDO empty, or no row at all).
bool verificaEntidade();

} // namespace TdmPrincipalSIOPS
