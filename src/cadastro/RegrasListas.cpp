/*
 * Stores sets of codes as sorted, merged ranges and tests or expands them. The Lista constructors
 * that take ranges, com and sem all go through normaliza, and the binary search in contem relies
 * on the order it leaves. Composta takes a code apart in contem and builds codes in valores by the
 * same rules, so a change to one must be mirrored in the other.
 */
#include "RegrasListas.h"

#include <algorithm>

namespace regras {

namespace {

// Sorts by lower bound, then joins ranges that overlap or touch: {5,7}, {1,3} and {4,4} become
// {1,7}.
std::vector<Faixa> normaliza(std::vector<Faixa> f)
{
    std::sort(f.begin(), f.end(), [](const Faixa &a, const Faixa &b) { return a.de < b.de; });
    std::vector<Faixa> r;
    for (const Faixa &x : f) {
        if (!r.empty() && x.de <= r.back().ate + 1)
            r.back().ate = std::max(r.back().ate, x.ate);
        else
            r.push_back(x);
    }
    return r;
}

} // namespace

Lista::Lista(std::initializer_list<Faixa> faixas)
    : m_faixas(normaliza(faixas))
{}

Lista::Lista(std::vector<Faixa> faixas)
    : m_faixas(normaliza(std::move(faixas)))
{}

bool Lista::contem(Valor v) const
{
    // Finds the first range that starts after v, so only the one before it can hold v. With {2,21}
    // and {23,25}, 22 is checked against {2,21} and fails.
    auto it = std::upper_bound(m_faixas.begin(), m_faixas.end(), v,
                               [](Valor x, const Faixa &f) { return x < f.de; });
    return it != m_faixas.begin() && v <= std::prev(it)->ate;
}

std::vector<Valor> Lista::valores() const
{
    std::vector<Valor> r;
    r.reserve(std::size_t(tamanho()));
    for (const Faixa &f : m_faixas)
        for (Valor v = f.de; v <= f.ate; ++v)
            r.push_back(v);
    return r;
}

Lista Lista::com(const Lista &outra) const
{
    std::vector<Faixa> f = m_faixas;
    f.insert(f.end(), outra.m_faixas.begin(), outra.m_faixas.end());
    Lista r;
    r.m_faixas = normaliza(std::move(f));
    return r;
}

// Cuts each range from left to right, which needs outra's ranges in ascending order: {1,10}
// without {3,4} and {8,8} leaves {1,2}, {5,7} and {9,10}.
Lista Lista::sem(const Lista &outra) const
{
    std::vector<Faixa> f;
    for (Faixa x : m_faixas) {
        for (const Faixa &y : outra.m_faixas) {
            if (y.ate < x.de || y.de > x.ate)
                continue;
            if (y.de > x.de)
                f.push_back({x.de, y.de - 1});
            x.de = y.ate + 1;
            if (x.de > x.ate)
                break;
        }
        if (x.de <= x.ate)
            f.push_back(x);
    }
    Lista r;
    r.m_faixas = normaliza(std::move(f));
    return r;
}

Valor Lista::tamanho() const
{
    Valor n = 0;
    for (const Faixa &f : m_faixas)
        n += f.ate - f.de + 1;
    return n;
}

Valor Composta::escala() const
{
    Valor escala = 1;
    for (int i = 0; i < m.casas; ++i)
        escala *= 10;
    return escala;
}

bool Composta::contem(Valor v) const
{
    if (v < 0)
        return false;
    // With four complement digits, 25001234 splits into first digit 2, source 500 and complement
    // 1234.
    const Valor escala = this->escala();
    const Valor complemento = v % escala;
    const Valor digito = v / escala / 1000;
    const Valor fonte = v / escala % 1000;
    if (!m.digitos.contem(digito))
        return false;
    // A pair barred by semZero falls through to outros instead of failing, because it may still
    // exist with other complements.
    if (complemento == 0) {
        const bool listada =
            m.fontes.contem(fonte) || (digito == m.digitoExtra && m.fontesExtra.contem(fonte));
        if (listada && !m.semZero.contem(digito * 1000 + fonte))
            return true;
    }
    for (const Complementos &c : m.outros) {
        if ((c.soDigito == 0 || c.soDigito == digito) && c.fontes.contem(fonte) &&
            c.complementos.contem(complemento))
            return true;
    }
    return false;
}

std::vector<Valor> Composta::valores() const
{
    const Valor escala = this->escala();
    auto codigo = [&](Valor digito, Valor fonte, Valor complemento) {
        return (digito * 1000 + fonte) * escala + complemento;
    };
    std::vector<Valor> r;
    for (Valor digito : m.digitos.valores()) {
        std::vector<Valor> fontes = m.fontes.valores();
        if (digito == m.digitoExtra)
            fontes = m.fontes.com(m.fontesExtra).valores();
        for (Valor fonte : fontes)
            if (!m.semZero.contem(digito * 1000 + fonte))
                r.push_back(codigo(digito, fonte, 0));
        for (const Complementos &c : m.outros)
            if (c.soDigito == 0 || c.soDigito == digito)
                for (Valor fonte : c.fontes.valores())
                    for (Valor complemento : c.complementos.valores())
                        r.push_back(codigo(digito, fonte, complemento));
    }
    // A code that two entries give is one code.
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

// Multiplies value by value, since scaling only the bounds would let in the numbers between: 1000
// times {2,3} gives 2000 and 3000, not 2500.
Lista vezes(Valor fator, std::initializer_list<Faixa> n)
{
    std::vector<Faixa> f;
    for (const Faixa &x : n) {
        for (Valor i = x.de; i <= x.ate; ++i)
            f.push_back(i * fator);
    }
    return Lista(std::move(f));
}

const Conjunto *listaDoExercicio(std::span<const PorExercicio> bandas, Valor exercicio)
{
    for (const PorExercicio &b : bandas) {
        if (exercicio >= b.de && exercicio <= b.ate)
            return b.lista;
    }
    return nullptr;
}

} // namespace regras
