// Government functions and subfunctions accepted by state and exercise: the
// national lists, with the codes some state courts added or left out.

#include "ListaCodigos.h"
#include "ValorInteiro.h"
#include "Verificacoes_Cadastro.h"
#include "funcoes.h"

#include <cstdint>
#include <limits>

namespace {

// Both year bounds of a row are inclusive, so an open end is simply the extreme value of the type
// and aplica compares it like any real year.
constexpr std::int64_t desdeSempre = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t emDiante = std::numeric_limits<std::int64_t>::max();
// A null pointer marks a row for every state. aplica compares the pointer first, so no text is
// built from it.
constexpr const char *qualquerUF = nullptr;

const char *const funcoesNacionais = "1-28, 99";
const char *const funcoesMT = "1-28, 77, 99";

// The national subfunctions.
const char *const L0 = "31, 32, 61, 62, 91, 92, 121-131, 151-153, 181-183, 211, 212, 241-244, "
                       "271-274, 301-306, 331-334, 361-368, 391, 392, 421-423, 451-453, 481, "
                       "482, 511, 512, 541-545, 571-573, 605-609, 631, 632, 661-665, 691-695, "
                       "721, 722, 751-754, 781-785, 811-813, 841-847, 997, 999";

// Qualquer ignores the standard-plan flag, Padrao needs it set and Outro needs it clear.
enum class Plano { Qualquer, Padrao, Outro };

// The state, the years and the plan choose the row; the remaining fields judge the code. When
// qualquerCodigo is true the two lists are not consulted.
struct RegraSubfuncao
{
    const char *uf; // qualquerUF: every state
    std::int64_t de, ate;
    Plano plano;
    bool qualquerCodigo;
    const char *mais;  // added to L0
    const char *menos; // taken from it
};

// The first row that matches decides.
const RegraSubfuncao regrasSubfuncao[] = {
    {"CE", desdeSempre, emDiante, Plano::Qualquer, false, "", ""},
    {"RR", 2014, emDiante, Plano::Padrao, true, "", ""},
    {"RR", 2014, emDiante, Plano::Outro, false, "", "847"},
    {"ES", 2014, emDiante, Plano::Qualquer, false, "", ""},
    {"PI", 2014, emDiante, Plano::Qualquer, false, "", ""},
    {"PI", desdeSempre, 2013, Plano::Qualquer, false, "601, 604", ""},
    {"MS", 2020, emDiante, Plano::Qualquer, false, "", ""},
    {"MS", desdeSempre, 2019, Plano::Qualquer, false, "601, 602", ""},
    {"PA", 2018, emDiante, Plano::Qualquer, false, "", ""},
    {"PA", desdeSempre, 2017, Plano::Qualquer, false, "601-604", "847, 997"},
    {"MT", 2016, emDiante, Plano::Qualquer, false, "601-604, 779", "368, 847"},
    {"MT", desdeSempre, 2015, Plano::Qualquer, false, "601-604, 779", "608, 609, 847"},
    {"PE", 2014, emDiante, Plano::Qualquer, false, "", "847"},
    {"PE", desdeSempre, 2013, Plano::Qualquer, false, "601-604", "608, 609, 847"},
    {"RJ", 2015, emDiante, Plano::Qualquer, false, "", "847"},
    {"RJ", desdeSempre, 2014, Plano::Qualquer, false, "601-604", "847"},
    {"SP", 2023, emDiante, Plano::Qualquer, false, "", ""},
    {"SP", desdeSempre, 2022, Plano::Qualquer, false, "601-604", ""},
    {"GO", desdeSempre, emDiante, Plano::Qualquer, false, "601-604", ""},
    {"MG", 2020, emDiante, Plano::Qualquer, false, "", "368"},
    {"MG", desdeSempre, 2019, Plano::Qualquer, false, "601-604", ""},
    {qualquerUF, 2014, emDiante, Plano::Qualquer, false, "", ""},
    {qualquerUF, desdeSempre, 2013, Plano::Qualquer, false, "601-604", ""},
};

bool aplica(const RegraSubfuncao &r, const QString &uf, std::int64_t ano, bool planoPadrao)
{
    if (r.uf != qualquerUF && uf != QLatin1String(r.uf))
        return false;
    if (ano < r.de || ano > r.ate)
        return false;
    // With the flag set, a Padrao row compares true with true and applies, while an Outro row
    // compares false with true and does not. With the flag clear the two swap.
    return r.plano == Plano::Qualquer || (r.plano == Plano::Padrao) == planoPadrao;
}

bool aceita(const RegraSubfuncao &r, std::int64_t codigo)
{
    if (r.qualquerCodigo)
        return true;
    using cadastro::listaContem;
    // A code in menos is refused even when L0 holds it. For PE in 2013, 608 lies within L0's
    // 605-609 but menos names it, while 602 is missing from L0 and passes through mais.
    return (listaContem(L0, codigo) || listaContem(r.mais, codigo)) &&
           !listaContem(r.menos, codigo);
}

// The digits of the code as one number; false for a code without digits.
bool codigoDeDigitos(const QString &x, std::int64_t &codigo)
{
    const QString digitos = SomenteNumeros(x).trimmed();
    if (digitos.isEmpty())
        return false;
    codigo = cadastro::valor(digitos);
    return true;
}

} // namespace

bool TVerificacoesCadastro::VALIDA_FUNCAO(const QString &X)
{
    std::int64_t codigo = 0;
    if (!codigoDeDigitos(X, codigo))
        return false;
    // MT answers before the exercise is looked at, so its extra function 77 is accepted in every
    // exercise.
    if (UF == QLatin1String("MT"))
        return cadastro::listaContem(funcoesMT, codigo);
    // RR takes any code that has digits under the standard plan, and up to 2013 under the other
    // one. Mexer is converted only when the flag is clear.
    if (UF == QLatin1String("RR") && (VUtilizaPlanoPadrao || cadastro::valor(Mexer) <= 2013))
        return true;
    return cadastro::listaContem(funcoesNacionais, codigo);
}

bool TVerificacoesCadastro::VALIDA_SUBFUNCAO(const QString &X, const QString &ANO)
{
    std::int64_t codigo = 0;
    if (!codigoDeDigitos(X, codigo))
        return false;
    // An empty ANO means the exercise held in Mexer.
    const std::int64_t ano = cadastro::valor(ANO.isEmpty() ? Mexer : ANO);
    // A state's own rows must stay above the qualquerUF rows, which would otherwise answer for it.
    // RR in 2013 has no row of its own and reaches the last one, which adds 601-604.
    for (const RegraSubfuncao &r : regrasSubfuncao) {
        if (aplica(r, UF, ano, VUtilizaPlanoPadrao))
            return aceita(r, codigo);
    }
    return true; // unreachable: the last rows take every state
}

bool TVerificacoesCadastro::VALIDA_FUNCAOSUBFUNCAO(const QString &, const QString &)
{
    return true;
}
