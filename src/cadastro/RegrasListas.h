#pragma once

// Building blocks of the state courts' code tables: lists of whole numbers
// written as the courts publish them (single values and ranges), lists of
// composed codes (first digit, three-digit source, complement), and tables
// that pick a list by exercise band.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace regras {

using Valor = std::int64_t;

// A value or an inclusive range of values.
struct Faixa
{
    Faixa(Valor v)
        : de(v)
        , ate(v)
    {}
    Faixa(Valor a, Valor b)
        : de(a)
        , ate(b)
    {}
    Valor de;
    Valor ate;
};

class Conjunto
{
public:
    virtual ~Conjunto() = default;
    virtual bool contem(Valor v) const = 0;
    // Every value the set holds, ascending.
    virtual std::vector<Valor> valores() const = 0;
};

// A list of whole numbers; "S23 without 757" is S23.sem({757}).
class Lista : public Conjunto
{
public:
    Lista() = default;
    Lista(std::initializer_list<Faixa> faixas);
    explicit Lista(std::vector<Faixa> faixas);
    bool contem(Valor v) const override;
    std::vector<Valor> valores() const override;
    Lista com(const Lista &outra) const;
    Lista sem(const Lista &outra) const;
    // How many values the list holds.
    Valor tamanho() const;

private:
    std::vector<Faixa> m_faixas; // sorted, disjoint, not adjacent
};

// Further complements of a composed list: the complements given for the
// listed sources, with every first digit of the list or with one only.
struct Complementos
{
    Lista complementos;
    Lista fontes;
    int soDigito = 0; // 0: every first digit of the list
};

// Codes made of a first digit, a three-digit source and a complement of
// `casas` digits (0: no complement). Each source of the list exists with
// complement 0 except the first digit and source pairs in `semZero`
// (written as the four digits, 2500 for first digit 2 and source 500).
struct Composicao
{
    int casas = 4;
    Lista digitos = {};
    Lista fontes = {};
    // Sources that exist with one first digit only ("with first digit 1
    // also 970, 980, 990").
    int digitoExtra = 0;
    Lista fontesExtra = {};
    Lista semZero = {};
    std::vector<Complementos> outros = {};
};

class Composta : public Conjunto
{
public:
    explicit Composta(Composicao c)
        : m(std::move(c))
    {}
    bool contem(Valor v) const override;
    std::vector<Valor> valores() const override;

private:
    Valor escala() const;

    Composicao m;
};

// "0 and 1000 × n for n = 2-21, 23-25": vezes(1000, {{2, 21}, {23, 25}}).com({0}).
Lista vezes(Valor fator, std::initializer_list<Faixa> n);

// One exercise band and its list; bounds included.
struct PorExercicio
{
    static constexpr Valor sempre = std::numeric_limits<Valor>::max();
    static constexpr Valor nunca = std::numeric_limits<Valor>::min();
    Valor de;
    Valor ate;
    const Conjunto *lista;
};

// The list of the band that holds the exercise; null when none does.
const Conjunto *listaDoExercicio(std::span<const PorExercicio> bandas, Valor exercicio);

} // namespace regras
