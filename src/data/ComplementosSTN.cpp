/*
 * Looks up the Portuguese text of a complement code in a fixed table. The search goes from the
 * first row to the last and stops at the first equal code, so it needs no sorting or preparation
 * and keeps no state between calls. Callers get the text alone and add the code themselves if they
 * want it shown.
 */
#include "ComplementosSTN.h"

namespace ComplementosSTN {

namespace {

// One row of the table. Both pointers refer to string literals, which live as long as the program,
// so nothing is copied or freed.
struct Texto
{
    // Kept as text because it is compared as text: "01001" or "1001 " would not find "1001". A
    // repeated code would hide the later row.
    const char *codigo;
    // Holds accents and en dashes as UTF-8 bytes, so it must be decoded as UTF-8 and not as
    // Latin-1.
    const char *texto;
};

// The dash before "Fundo" is an en dash in 1111 to 1141.
const Texto kTextos[] = {
    {"0", "Não se Aplica"},
    {"1001", "Identificação das despesas com manutenção e desenvolvimento do ensino"},
    {"1002", "Identificação das despesas com ações e serviços públicos de saúde"},
    {"1070", "Identificação do percentual aplicado no pagamento da remuneração dos profissionais "
             "da educação básica em efetivo exercício"},
    {"1111", "Benefícios previdenciários - Poder Executivo – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1121", "Benefícios previdenciários - Poder Legislativo – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1122", "Benefícios previdenciários - Tribunal de Contas – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1123", "Benefícios previdenciários - Tribunal de Contas dos Municípios – Fundo em "
             "Capitalização (Plano Previdenciário)"},
    {"1124", "Benefícios previdenciários - Ministério Público de Contas – Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"1125", "Benefícios previdenciários - Ministério Público de Contas dos Municípios – Fundo em "
             "Capitalização (Plano Previdenciário)"},
    {"1131", "Benefícios previdenciários - Tribunal de Justiça – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1132", "Benefícios previdenciários - Tribunal de Justiça Militar – Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"1141", "Benefícios previdenciários - Ministério Público – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1151", "Benefícios previdenciários - Defensoria Pública - Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"2111",
     "Benefícios previdenciários - Poder Executivo - Fundo em Repartição (Plano Financeiro)"},
    {"2121",
     "Benefícios previdenciários - Poder Legislativo - Fundo em Repartição (Plano Financeiro)"},
    {"2122",
     "Benefícios previdenciários - Tribunal de Contas - Fundo em Repartição (Plano Financeiro)"},
    {"2123", "Benefícios previdenciários - Tribunal de Contas dos Municípios - Fundo em Repartição "
             "(Plano Financeiro)"},
    {"2124", "Benefícios previdenciários - Ministério Público de Contas - Fundo em Repartição "
             "(Plano Financeiro)"},
    {"2125", "Benefícios previdenciários - Ministério Público de Contas dos Municípios - Fundo em "
             "Repartição (Plano Financeiro)"},
    {"2131",
     "Benefícios previdenciários - Tribunal de Justiça - Fundo em Repartição (Plano Financeiro)"},
    {"2132", "Benefícios previdenciários - Tribunal de Justiça Militar - Fundo em Repartição "
             "(Plano Financeiro)"},
    {"2141",
     "Benefícios previdenciários - Ministério Público - Fundo em Repartição (Plano Financeiro)"},
    {"2151",
     "Benefícios previdenciários - Defensoria Pública - Fundo em Repartição (Plano Financeiro)"},
    {"3110", "Transf.União Emenda Parlam. individual"},
    {"3120", "Transf.União Emenda Parlam. bancada"},
    {"3210", "Transf.Estados Emenda Parlam. individual"},
    {"3220", "Transf.Estados Emenda Parlam. bancada"},
};

} // namespace

// The caller must pass the code already trimmed, since the comparison is exact.
QString texto(const QString &codigo)
{
    // A linear scan is enough for a table of a few dozen rows. The codes are plain digits, so
    // reading them as Latin-1 is exact.
    for (const Texto &t : kTextos)
        if (codigo == QLatin1String(t.codigo))
            return QString::fromUtf8(t.texto);
    // An unknown or empty code is not an error: the caller receives an empty string and can test
    // it with isEmpty().
    return {};
}

} // namespace ComplementosSTN
