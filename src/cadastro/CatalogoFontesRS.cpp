#include "CatalogoFontes.h"

namespace catalogo {

void secaoRS(Execucao &) {}

} // namespace catalogo
