#include "CatalogoFontes.h"

namespace catalogo {

// The court's 200 detail codes from 2022 are not included: our copy of its
// table gives only how many codes it holds, their first and last codes and
// one pair, and a part of the table in a user's database would be worse than
// none. So no exercise writes anything.
void secaoAL(Execucao &) {}

} // namespace catalogo
