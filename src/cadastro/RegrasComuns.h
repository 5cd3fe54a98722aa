#pragma once

// What the funding-source and application-code rules share: how they read
// the exercise, how a state finds its rule, and the national lists they are
// written against.

#include "RegrasFonte.h"
#include "ValorInteiro.h"

#include <cstddef>
#include <span>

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

// One row of a per-state table: the state and its rule.
template <typename F> struct PorUF
{
    const char *uf;
    F *regra;
};
using Regra = PorUF<bool(const Contexto &, const QString &)>;
using RegraAplicacao = PorUF<bool(const Contexto &, const QString &, const QString &)>;

// One row of a per-state table of lists: the state and its exercise bands.
struct BandasUF
{
    const char *uf;
    std::span<const PorExercicio> bandas;
};

// The row of the state; null when the table has none.
template <typename Linha, std::size_t N>
const Linha *daUF(const Linha (&tabela)[N], const QString &uf)
{
    for (const Linha &l : tabela) {
        if (uf == QLatin1String(l.uf))
            return &l;
    }
    return nullptr;
}

// The answer of the state's rule. A state whose court has no such rule
// accepts every value, without reading it or the exercise.
template <typename F, std::size_t N, typename... Valores>
bool aplica(const PorUF<F> (&regras)[N], const Contexto &c, const Valores &...valores)
{
    const PorUF<F> *r = daUF(regras, c.uf);
    return !r || r->regra(c, valores...);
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
