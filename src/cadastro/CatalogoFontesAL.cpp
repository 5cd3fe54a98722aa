#include "CatalogoFontes.h"

namespace catalogo {

void secaoAL(Execucao &) {}

} // namespace catalogo
