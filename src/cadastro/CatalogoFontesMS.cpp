#include "CatalogoFontes.h"

namespace catalogo {

void secaoMS(Execucao &) {}

} // namespace catalogo
