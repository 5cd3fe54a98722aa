#include "CatalogoFontes.h"

namespace catalogo {

void secaoRN(Execucao &) {}

} // namespace catalogo
