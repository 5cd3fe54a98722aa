/*
 * Keeps a hit's parameters in an ordered list that is searched from the front.
 */
#include "GA.Interfaces.h"

TListaParametros::TListaParametros(std::initializer_list<Par> pares)
    : m_pares(pares)
{}

QString TListaParametros::Valor(const QString &nome) const
{
    for (const Par &p : m_pares)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

void TListaParametros::DefineValor(const QString &nome, const QString &valor)
{
    for (auto it = m_pares.begin(); it != m_pares.end(); ++it) {
        if (it->first.compare(nome, Qt::CaseInsensitive) != 0)
            continue;
        if (valor.isEmpty())
            m_pares.erase(it);
        else
            it->second = valor;
        // The search must end here, since erase has made the iterator invalid.
        return;
    }
    if (!valor.isEmpty())
        m_pares.emplace_back(nome, valor);
}

void TListaParametros::Adiciona(const QString &nome, const QString &valor)
{
    // Names are not checked: a repeated one is stored twice, and Valor and DefineValor then reach
    // only the first.
    m_pares.emplace_back(nome, valor);
}
