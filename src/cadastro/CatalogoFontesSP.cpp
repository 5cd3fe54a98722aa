#include "CatalogoFontes.h"

namespace catalogo {

void secaoSP2023(Execucao &) {}

void secaoSP2021(Execucao &) {}

} // namespace catalogo
