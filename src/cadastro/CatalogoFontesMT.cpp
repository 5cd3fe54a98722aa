#include "CatalogoFontes.h"

namespace catalogo {

void secaoMT(Execucao &) {}

} // namespace catalogo
