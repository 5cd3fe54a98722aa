#include "CatalogoFontes.h"

namespace catalogo {

void secaoMG(Execucao &) {}

} // namespace catalogo
