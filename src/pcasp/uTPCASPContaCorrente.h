#pragma once

#include "uIPCASP.h"

#include <QString>

// The current-account key fields of the state audit courts: for a court's
// current-account type, the columns of CONDIA_TCE that tell its current
// accounts apart, by the state whose chart the engine uses (F_UF_PLANO).
namespace ContaCorrente {

// What the layouts read of the engine.
struct Contexto
{
    QString ufPlano;     // F_UF_PLANO
    QString exercicio;   // FExercicio, read as a number only where a layout asks
    QString filtroFonte; // FFiltroFonte: MG's funding-source code over CONDIA_TCE
};

// Stores the answer for the type in the form the letter names ("A" the
// names, "S" the select items, "G" the grouping text, MG also "TCES" and
// "TCEG"); a type or letter without an answer leaves the result as it came.
// A layout that needs the year of an exercise that is not a number raises
// the platform's conversion error.
void Retorna(const Contexto &contexto, int tipo, const QString &formato, VarianteTexto &resultado);

} // namespace ContaCorrente
