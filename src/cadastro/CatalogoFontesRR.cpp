#include "CatalogoFontes.h"

namespace catalogo {

void secaoRR(Execucao &) {}

} // namespace catalogo
