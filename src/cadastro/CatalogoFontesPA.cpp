#include "CatalogoFontes.h"

// PA: the source details of the state court's ECONTAS.
namespace catalogo {

// No block is included: each writes FONRO codes (86 in 2018, 151 in 2020,
// 185 in 2021, 189 in 2022, 216 from 2023) of which only the count, the
// ends and their form are known.
void secaoPA(Execucao &) {}

} // namespace catalogo
