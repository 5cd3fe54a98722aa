#include "CatalogoFontes.h"

namespace catalogo {

void secaoBA(Execucao &) {}

} // namespace catalogo
