#include "CatalogoFontes.h"

namespace catalogo {

void secaoSE(Execucao &) {}

} // namespace catalogo
