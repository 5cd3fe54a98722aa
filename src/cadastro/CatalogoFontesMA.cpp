#include "CatalogoFontes.h"

namespace catalogo {

void secaoMA(Execucao &) {}

} // namespace catalogo
