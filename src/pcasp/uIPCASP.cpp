/*
 * Turns application kind numbers into their texts and implements the in-memory check list, whose
 * item positions are meant to match those numbers. Out-of-range indexes are tolerated throughout:
 * they read as empty or unchecked, and marking them does nothing.
 */
#include "uIPCASP.h"

#include <array>

namespace {

// Position is the kind number, so 10 gives "COVID-19"; reordering entries would relabel kinds.
const std::array<const char *, 16> kDescricaoAplicacao = {
    "Ensino Infantil - Creche (R.Próprios-25%)",
    "Ensino Infantil - Pré-Escola (R.Próprios-25%)",
    "Ensino Fundamental (R.Próprios-25%)",
    "Ensino Vinculado (100%)",
    "Fundeb Prof. Educação Básica - Infantil - Creche",
    "Fundeb Prof. Educação Básica - Infantil - Pré-Escola",
    "Fundeb Prof .Educação Básica - Fundamental",
    "Fundeb Outros - Infantil - Creche",
    "Fundeb Outros - Infantil - Pré-Escola",
    "Fundeb Outros - Fundamental",
    "COVID-19",
    "Saúde (R.Próprios-15%)",
    "Saúde Vínculado(100%)",
    "Recurso não Vinculado",
    "Transf.União Emenda Parlam. individual",
    "Transf.União Emenda Parlam. bancada",
};

} // namespace

QString DescricaoAplicacao(int tipo)
{
    if (tipo < 0 || tipo >= int(kDescricaoAplicacao.size()))
        return {};
    // The accented literals are decoded as UTF-8.
    return QString::fromUtf8(kDescricaoAplicacao[size_t(tipo)]);
}

void TListaMarcavel::Limpa()
{
    m_itens.clear();
}

void TListaMarcavel::Adiciona(const QString &texto)
{
    // New items go to the end, unchecked, so the filling order fixes each item's index.
    m_itens.push_back({texto, false});
}

bool TListaMarcavel::Marcado(int indice) const
{
    return indice >= 0 && indice < Quantidade() && m_itens[size_t(indice)].marcado;
}

void TListaMarcavel::Marca(int indice, bool marcado)
{
    if (indice >= 0 && indice < Quantidade())
        m_itens[size_t(indice)].marcado = marcado;
}

QString TListaMarcavel::Texto(int indice) const
{
    return indice >= 0 && indice < Quantidade() ? m_itens[size_t(indice)].texto : QString();
}
