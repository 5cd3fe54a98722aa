#include "CatalogoFontes.h"

namespace catalogo {

// The court's detail codes of 2020 and later (194, 297 and 333 rows) are not
// included: our copy of its tables gives only how many codes they hold and
// their first and last codes, and a part of a table in a user's database
// would be worse than none. So no exercise writes anything.
void secaoSE(Execucao &) {}

} // namespace catalogo
