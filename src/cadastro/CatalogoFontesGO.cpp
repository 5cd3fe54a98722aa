#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"

// GO: the source table of the state court (TCE-GO), from 2021.
namespace catalogo {

namespace {

const Linha kGrupos[] = {
    {"1", "1", "Recursos do Tesouro - Exercício Corrente"},
    {"2", "91", "Grupo de fonte 2"},
};

void bloco2021(Execucao &e)
{
    // No probe: the rows are written on every call. The 56 source codes
    // ("00" to "94") and the 59 application groups ("000" to "084") are
    // not included: only their counts and ends are known.
    e.passo(QStringLiteral("SELECT * FROM FONGRUPO"), {});
    e.grava(Gravador::GravaFongrupo, kGrupos);
}

} // namespace

void secaoGO(Execucao &e)
{
    const int exercicio = e.exercicio();
    if (exercicio >= 2022) {
        // Not included: 63 of its source codes ("00" to "86") and its 71
        // application groups ("000" to "097") are given only by count and
        // ends, and its marker, code "95" (2022) or "87" (from 2023), is
        // written by that step, so the block could never complete.
    } else if (exercicio == 2021) {
        e.bloco([&e] { bloco2021(e); });
    }
}

} // namespace catalogo
