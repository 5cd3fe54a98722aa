#include "CatalogoFontes.h"

// SP: the source groups and application codes of the state court's AUDESP.
namespace catalogo {

// Neither SP block (from 2023; 2021 and 2022) is included. Each writes the
// 17 source groups ("01" to "08", "19", "91" to "98") and then, after
// keeping the earlier names in NOME_ANT, rewrites the application codes:
// 137 rows from 2023 and 133 in 2021 and 2022, of which only the count, the
// ends and a few groups are known. The block's markers are two of those
// application codes, so without them it could never complete and would
// rewrite the groups on every call.
void secaoSP2023(Execucao &) {}

void secaoSP2021(Execucao &) {}

} // namespace catalogo
