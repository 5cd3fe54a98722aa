#pragma once

// What the funding-source and application-code rules share: how they read
// the exercise and the national lists they are written against.

#include "RegrasFonte.h"
#include "ValorInteiro.h"

namespace regras {

using cadastro::branco;
using cadastro::valor;
using cadastro::valorAparado;

// Open bounds of an exercise band.
constexpr Valor nunca = PorExercicio::nunca;
constexpr Valor sempre = PorExercicio::sempre;

// The tables of a rule, built on first use.
template <typename T> const T &tabela()
{
    static const T t;
    return t;
}

// A state's exercise bands, and the list of the band that holds the
// exercise for the state named among them (null for any other).
struct BandasDoEstado
{
    const char *uf;
    std::span<const PorExercicio> bandas;
};
inline const Conjunto *listaDoEstado(std::initializer_list<BandasDoEstado> estados,
                                     const QString &uf, Valor exercicio)
{
    for (const BandasDoEstado &e : estados)
        if (uf == QLatin1String(e.uf))
            return listaDoExercicio(e.bandas, exercicio);
    return nullptr;
}

// The text without the characters up to U+0020 at both ends (the blank
// test's trimming).
QString aparado(const QString &texto);

inline Valor exercicio(const Contexto &c)
{
    return cadastro::valor(c.exercicio);
}

// The value of X in the list (a conversion error when X is not a number).
inline bool em(const Conjunto &lista, const QString &X)
{
    return lista.contem(valor(X));
}

// No list (an exercise outside every band) holds nothing.
inline bool em(const Conjunto *lista, const QString &X)
{
    return lista && em(*lista, X);
}

inline bool camaraExcecaoMG(const Contexto &c)
{
    return c.camaraExcecaoMG && c.camaraExcecaoMG();
}

// Sources of the national STN codes of 2022, 2023 and from 2024, without
// their first digit.
const Lista &S22();
const Lista &S23();
const Lista &S24();
// S22 up to 2022, S23 in 2023, S24 from 2024.
const Lista &nacional(Valor ano);
// Source complements of the national catalogue (2022; from 2023).
const Lista &C26();
const Lista &C28();

} // namespace regras
