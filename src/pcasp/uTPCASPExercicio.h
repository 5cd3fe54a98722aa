#pragma once

#include "Variant.h"

#include <QString>

#include <climits>
#include <optional>

// The year bands of the engine's rules and the exercise they are read
// against.
namespace PCASPAnos {

// Exercises a rule holds, both ends inclusive.
struct Faixa
{
    int de = INT_MIN;
    int ate = INT_MAX;
    constexpr bool sempre() const { return de == INT_MIN && ate == INT_MAX; }
    constexpr bool contem(int ano) const { return ano >= de && ano <= ate; }
};
inline constexpr Faixa sempre{};
constexpr Faixa ate(int ano)
{
    return {INT_MIN, ano};
}
constexpr Faixa desde(int ano)
{
    return {ano, INT_MAX};
}
constexpr Faixa entre(int de, int ate)
{
    return {de, ate};
}

// The engine's exercise, read as a number only when a rule asks for it: a
// text that is not one raises the platform's conversion error there and
// nowhere else.
class Exercicio
{
public:
    explicit Exercicio(const QString &texto)
        : m_texto(texto)
    {}
    const QString &texto() const { return m_texto; }
    int ano()
    {
        if (!m_ano)
            m_ano = plat::Variant(m_texto).toInt();
        return *m_ano;
    }

private:
    QString m_texto;
    std::optional<int> m_ano;
};

} // namespace PCASPAnos
