#include "CatalogoFontes.h"

namespace catalogo {

void secaoPE(Execucao &) {}

} // namespace catalogo
