#include "CatalogoFontes.h"

namespace catalogo {

void secaoPI(Execucao &) {}

} // namespace catalogo
