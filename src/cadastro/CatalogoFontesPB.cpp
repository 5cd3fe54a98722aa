#include "CatalogoFontes.h"

namespace catalogo {

void secaoPB(Execucao &) {}

} // namespace catalogo
