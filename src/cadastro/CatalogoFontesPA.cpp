#include "CatalogoFontes.h"

namespace catalogo {

void secaoPA(Execucao &) {}

} // namespace catalogo
