#include "CatalogoFontes.h"

// PE: the source details of the state court's SAGRES.
namespace catalogo {

// The block of 2021 is not included: its 61 three-digit codes ("001" to
// "990") are known only by their count and ends, and the PE detail rule's
// list of 2021 holds eight-digit codes.
void secaoPE(Execucao &) {}

} // namespace catalogo
