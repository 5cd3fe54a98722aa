#include "CatalogoFontes.h"

namespace catalogo {

void secaoCE(Execucao &) {}

} // namespace catalogo
