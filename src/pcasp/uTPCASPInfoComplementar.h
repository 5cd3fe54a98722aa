#pragma once

#include "uIPCASP.h"

#include <QString>

#include <functional>

// The SQL fragments with which a query over the account movements yields
// the complementary information of the national balance matrix for one
// information type (0 to 9): "S" select items to put before the caller's
// own, "L" joins to put after its FROM table, "G" grouping items to put after
// its own, and from 2022 "A" the movement columns the information needs.
//
// The caller's statement provides the aliases A (the movement rows), X (up
// to 2021: the account's row of CONPLA_TCE) and B (the account's chart row);
// the joins bring C (TABEMPRESA), D, F and RE (RECTAB; D is TABCATEC in the
// 2018 expense joins) and E (TABFUNCAOSUBFUNCAO).
namespace InfoComplementar {

// What the fragments read of the engine.
struct Contexto
{
    QString exercicio;                 // FExercicio
    QString estado;                    // FEstado
    QString ufReceita;                 // F_UF_RECEITA
    std::function<int()> nivelReceita; // NivelReceita, asked by the revenue joins only
};

// Up to 2021 (tables for 2018, 2019, 2020-2021 and every other exercise,
// the exercise compared as text); "S", "L" and "G".
void Retorna(const Contexto &contexto, int tipo, const QString &parte, VarianteTexto &resultado);

// From 2022; "A", "S", "L" and "G". Before 2022 nothing; an exercise that is
// not a number raises the platform's conversion error.
void RetornaMSC(const Contexto &contexto, int tipo, const QString &parte, VarianteTexto &resultado);

} // namespace InfoComplementar
