#include "CatalogoFontes.h"

namespace catalogo {

std::span<const Linha> catalogoFonteSTN(int)
{
    return {};
}

} // namespace catalogo
