#include "CatalogoFontes.h"

namespace catalogo {

void secaoGO(Execucao &) {}

} // namespace catalogo
