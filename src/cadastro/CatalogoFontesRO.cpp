#include "CatalogoFontes.h"

namespace catalogo {

void secaoRO(Execucao &) {}

} // namespace catalogo
