#include "CatalogoFontes.h"

namespace catalogo {

void secaoTO(Execucao &) {}

} // namespace catalogo
