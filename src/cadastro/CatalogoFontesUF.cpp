/*
 * Pairs each state with the function that writes its sources; SP has two rows, so a lookup must
 * not stop at the first match.
 */
#include "CatalogoFontes.h"

namespace catalogo {

std::span<const SecaoUF> secoes()
{
    // Static, because the returned span only points at these rows.
    static const SecaoUF tabela[] = {
        {"CE", secaoCE},     {"RN", secaoRN}, {"RR", secaoRR}, {"PB", secaoPB}, {"PI", secaoPI},
        {"TO", secaoTO},     {"SE", secaoSE}, {"BA", secaoBA}, {"AL", secaoAL}, {"SP", secaoSP2023},
        {"SP", secaoSP2021}, {"PA", secaoPA}, {"PE", secaoPE}, {"MG", secaoMG}, {"RO", secaoRO},
        {"RS", secaoRS},     {"GO", secaoGO}, {"MA", secaoMA}, {"MT", secaoMT}, {"MS", secaoMS},
    };
    return tabela;
}

} // namespace catalogo
