/*
 * Works out which complement codes go with a funding source and offers them to a grid, a text list
 * or an item list. Monta turns the request into a few keys, chooses one rule set by operation,
 * year and movement kind, and collects the codes of the rules that hold. Carrega wraps it: it
 * fills the target, tells whether a real complement was found, and reports failures through a
 * process-wide handler instead of passing them on, except EGiveUp. The two TPCASP methods only add
 * the engine's exercise and call Carrega.
 */
#include "uTPCASPComplementos.h"

#include "ComplementosSTN.h"
#include "Exceptions.h"
#include "Variant.h"
#include "funcoes.h"
#include "uTPCASP.h"
#include "uTPCASPTexto.h"

#include <QtGlobal>

#include <exception>
#include <initializer_list>
#include <span>

// The complements are rules over a few keys of the call: SRC, the source
// number (the three digits after the first of the source), the revenue code
// and the expense function. Each rule lists its alternatives and what it
// adds; rules of one group stop at the first that holds.

namespace Complementos {
namespace {

using namespace TextoPCASP;

// --- texts --------------------------------------------------------------------

struct Texto
{
    const char *codigo;
    const char *descricao;
};

// Up to 2021 the pension complements had texts of their own.
const Texto kTextosAte2021[] = {
    {"1111", "1111-Plano Previdênciario - Poder Executivo"},
    {"1121", "1121-Plano Previdênciario - Poder Legislativo"},
    {"1123", "1123-Plano Previdênciario - Tribunal de Contas dos Municípios"},
    {"2111", "2111-Plano Financeiro - Poder Executivo"},
    {"2121", "2121-Plano Financeiro - Poder Legislativo"},
    {"2123", "2123-Plano Financeiro - Tribunal de Contas dos Municípios"},
};

// Listed as a choice like the others, but it does not count as a complement found: Monta leaves
// algum alone for it.
const char *const kNaoSeAplica = "0";
// First exercise of the newer rule sets. It also decides whether descricao looks in
// kTextosAte2021.
constexpr int kAnoNovasFontes = 2022;

// The older texts win for the years they cover; a code missing there falls through to
// ComplementosSTN. The prefix is padded to four digits, so "0" is described as "0000-" and its
// text while the item's code stays "0". A code without a text gets an empty description but is
// still listed.
QString descricao(const char *codigo, bool ate2021)
{
    if (ate2021)
        for (const Texto &t : kTextosAte2021)
            if (qstrcmp(t.codigo, codigo) == 0)
                return QString::fromUtf8(t.descricao);
    const QString texto = ComplementosSTN::texto(QString::fromUtf8(codigo));
    if (texto.isEmpty())
        return {};
    return QStringLiteral("%1-").arg(QString::fromUtf8(codigo), 4, QLatin1Char('0')) + texto;
}

// --- source sets ----------------------------------------------------------------

// Sources that take no federal amendment (E1) and no state amendment (E2).
const std::initializer_list<const char *> kForaEmendaUniao = {
    "500", "501", "502", "540", "541", "542", "543", "544", "550", "551", "552",
    "553", "571", "572", "574", "576", "621", "622", "632", "633", "634", "701",
    "702", "705", "710", "718", "750", "751", "753", "754", "755", "756", "757",
    "758", "760", "800", "801", "802", "803", "860", "861", "862", "869", "880",
};
// The two sets differ on purpose of the rules: 570 is only in this one, so it can take federal but
// not state amendments, and 571 is only in the other, with the opposite effect.
const std::initializer_list<const char *> kForaEmendaEstado = {
    "500", "501", "502", "540", "541", "542", "543", "544", "550", "551", "552",
    "553", "570", "572", "574", "600", "601", "602", "603", "604", "621", "622",
    "631", "633", "662", "700", "702", "704", "706", "707", "708", "709", "712",
    "713", "714", "718", "750", "751", "752", "753", "755", "756", "757", "758",
    "760", "800", "801", "802", "803", "860", "861", "862", "869", "880", "898",
};

enum class Fora { Nenhum, EmendaUniao, EmendaEstado };

// --- rules ------------------------------------------------------------------------

// The keys of a call.
struct Chaves
{
    int ano = 0;
    // The two forms of SRC part ways when the source holds characters other than digits and dots.
    // Each condition picks its form with fonteDigitos, and codigoDigitos does the same for the
    // revenue code.
    QString src;        // from the source without dots
    QString srcDigitos; // from the digits of the source
    QString codigo;     // revenue code without dots
    QString codigoDigitos;
    QString funcao;
    int indicador = 0;
};

// One alternative of a rule; an empty list asks nothing.
struct Condicao
{
    // All the fields that are filled in must hold together; a choice between cases is written as
    // several Condicao in one rule. A Condicao left at its defaults holds for every call.
    std::initializer_list<const char *> fontes = {};  // SRC is one of them
    Fora fora = Fora::Nenhum;                         // SRC is not in the set
    const char *fonteNaoComeca = nullptr;             // SRC does not begin so
    std::initializer_list<const char *> codigos = {}; // the revenue code begins with one
    std::initializer_list<const char *> funcoes = {}; // the function begins with one
    bool indicador8 = false;                          // the caller's indicator is 8
    int desde = 0;                                    // the year is this or later
    bool fonteDigitos = false;                        // SRC from the digits of the source
    bool codigoDigitos = false; // the code's digits rather than the code without dots
};

struct Regra
{
    // A rule whose list is empty would never hold, so a rule for every call needs one default
    // Condicao.
    std::initializer_list<Condicao> quando; // any of them
    // Codes are added in this order, which is the order the target shows.
    std::initializer_list<const char *> adiciona;
    // 0 means no group: such a rule is tried whatever held before it.
    int grupo = 0; // within a group only the first rule that holds adds
};

bool vale(const Condicao &c, const Chaves &k)
{
    const QString &src = c.fonteDigitos ? k.srcDigitos : k.src;
    const QString &codigo = c.codigoDigitos ? k.codigoDigitos : k.codigo;
    if (c.fontes.size() && !UmDe(src, c.fontes))
        return false;
    if (c.fora == Fora::EmendaUniao && UmDe(src, kForaEmendaUniao))
        return false;
    if (c.fora == Fora::EmendaEstado && UmDe(src, kForaEmendaEstado))
        return false;
    if (c.fonteNaoComeca && src.startsWith(QLatin1String(c.fonteNaoComeca)))
        return false;
    if (c.codigos.size() && !ComecaComUm(codigo, c.codigos))
        return false;
    if (c.funcoes.size() && !ComecaComUm(k.funcao, c.funcoes))
        return false;
    if (c.indicador8 && k.indicador != 8)
        return false;
    // desde is 0 by default, so this passes for any exercise when the rule names no year.
    return k.ano >= c.desde;
}

const std::initializer_list<const char *> kPrevidenciaCapitalizacao = {"1111", "1121"};
const std::initializer_list<const char *> kPrevidenciaReparticao = {"2111", "2121"};
const std::initializer_list<const char *> kEmendasUniao = {"3110", "3120"};
const std::initializer_list<const char *> kEmendasEstado = {"3210", "3220"};
const std::initializer_list<const char *> kFontesOrdinarias = {"500", "501", "502"};

// clang-format off

// ComplementosFonte up to 2021: by SRC alone, the first row that holds.
const Regra kAte2021[] = {
    {{{.fontes = {"410"}}}, {"1111", "1121", "1123", kNaoSeAplica}, 1},
    {{{.fontes = {"420"}}}, {"2111", "2121", "2123", kNaoSeAplica}, 1},
    {{{.fontes = {"550"}}}, {"3110"}, 1},
    {{{.fontes = {"940"}}}, {kNaoSeAplica, "3110", "3120"}, 1},
    {{{.fonteNaoComeca = "97"}}, {kNaoSeAplica, "3110", "3120"}, 1},
};

// ComplementosFonte from 2022, revenues.
const Regra kReceita[] = {
    {{{.fontes = {"540", "541", "542"}, .codigos = {"1715", "1751"},
       .fonteDigitos = true, .codigoDigitos = true}},
     {"1070"}},
    {{{.fora = Fora::EmendaUniao, .codigos = {"171", "241"}},
      {.fontes = {"700"}, .codigos = {"132"}},
      {.fontes = {"621"}, .codigos = {"2411519"}, .desde = 2023},
      {.fontes = {"706"}, .codigos = {"1321020", "1321010"}, .desde = 2023},
      {.fontes = {"660"}, .codigos = {"1321010"}, .desde = 2023}},
     kEmendasUniao},
    {{{.fora = Fora::EmendaEstado, .codigos = {"172", "242"}, .desde = 2023},
      {.fontes = {"621"}, .codigos = {"2411519"}, .desde = 2023},
      {.fontes = {"706"}, .codigos = {"1321020", "1321010"}, .desde = 2023},
      {.fontes = {"710"}, .codigos = {"1321020"}, .desde = 2023}},
     kEmendasEstado},
    // Education and health, then the capitalised pension fund: the first that holds.
    {{{.fontes = {"711"}, .fonteDigitos = true},
      {.fontes = {"500", "502"},
       .codigos = {"111", "95", "171151", "171152", "172953", "172150", "172151", "172152",
                   "132101"},
       .fonteDigitos = true}},
     {"1001", "1002"}, 1},
    {{{.fontes = {"500", "502"}, .codigos = {"171961", "171962"}, .fonteDigitos = true}},
     {"1001", "1002"}, 1},
    {{{.fontes = {"718"}, .codigos = {"171961", "171962"}, .fonteDigitos = true}}, {"1001"}, 1},
    {{{.fontes = {"800"}}, {.fontes = kFontesOrdinarias, .indicador8 = true}},
     kPrevidenciaCapitalizacao, 1},
    {{{.fontes = {"801"}}, {.fontes = kFontesOrdinarias, .indicador8 = true}},
     kPrevidenciaReparticao},
};

// ComplementosFonte from 2022, expenses.
const Regra kDespesa[] = {
    {{{.fontes = {"500", "502"}, .funcoes = {"12"}}}, {"1001"}},
    {{{.fontes = {"500", "502"}, .funcoes = {"10"}}}, {"1002"}},
    {{{.fontes = {"718"}, .funcoes = {"12"}}}, {"1001"}},
    {{{.fontes = {"711"}}}, {"1001", "1002"}},
    {{{.fontes = {"540", "541", "542", "543"}}}, {"1070"}},
    {{{.fontes = {"800"}}, {.fontes = kFontesOrdinarias, .indicador8 = true}},
     kPrevidenciaCapitalizacao},
    {{{.fontes = {"801"}}, {.fontes = kFontesOrdinarias, .indicador8 = true}},
     kPrevidenciaReparticao},
    {{{.fora = Fora::EmendaUniao}}, kEmendasUniao},
    {{{.fora = Fora::EmendaEstado, .desde = 2023}}, kEmendasEstado},
};

// ComplementosFonteExercicio from 2022: every pension complement of each fund.
const Regra kExercicio[] = {
    {{{.fontes = {"500", "502", "711"}}}, {"1001", "1002"}},
    {{{.fontes = {"718"}}}, {"1001"}},
    {{{.fontes = {"540", "541", "542", "543"}}}, {"1070"}},
    {{{.fontes = {"800"}}, {.fontes = kFontesOrdinarias, .indicador8 = true}},
     {"1111", "1121", "1122", "1123", "1124", "1125", "1131", "1132", "1141", "1151"}},
    {{{.fontes = {"801"}}, {.fontes = kFontesOrdinarias, .indicador8 = true}},
     {"2111", "2121", "2122", "2123", "2124", "2125", "2131", "2132", "2141", "2151"}},
    {{{.fora = Fora::EmendaUniao}}, kEmendasUniao},
    {{{.fora = Fora::EmendaEstado, .desde = 2023}}, kEmendasEstado},
};

// Which rules a call follows.
struct Conjunto
{
    Operacao operacao;
    bool ate2021;
    // A row for any kind must stand below those for "R" and "D", or it would take their calls.
    const char *tipo; // nullptr: any movement kind
    bool naoSeAplicaPrimeiro;
    std::span<const Regra> regras;
};

// Only the first matching row is used. From 2022 a kind other than "R" or "D" gets just "0", from
// the row without rules. The yearly operation has no row up to 2021, so it yields an empty list.
const Conjunto kConjuntos[] = {
    {Operacao::Fonte, true, nullptr, false, kAte2021},
    {Operacao::Fonte, false, "R", true, kReceita},
    {Operacao::Fonte, false, "D", true, kDespesa},
    {Operacao::Fonte, false, nullptr, true, {}},
    {Operacao::Exercicio, false, nullptr, true, kExercicio},
};

// clang-format on

// --- loading the target -----------------------------------------------------------

// The first grid column whose field is one of the names (compared in upper case).
int colunaComplemento(const IGradePickList &grade, std::initializer_list<const char *> nomes)
{
    // The order of the grid decides, not the order of the names: with both fields present, the
    // leftmost column is used.
    for (int c = 0; c < grade.QuantidadeColunas(); ++c)
        if (UmDe(grade.NomeCampo(c).toUpper(), nomes))
            return c;
    return -1;
}

void carregaDestino(Operacao operacao, const Lista &lista, const DestinoComplementos &destino)
{
    QStringList codigos, descricoes;
    for (const ComplementoFonte &c : lista.itens) {
        codigos << c.codigo;
        descricoes << c.descricao;
    }
    // A grid is filled for both operations, a text list only by ComplementosFonte and an item list
    // only by ComplementosFonteExercicio. Another pairing leaves the target as it was.
    const bool fonte = operacao == Operacao::Fonte;
    // The variant may hold a null pointer, so both the alternative and the pointer are tested; a
    // null target is passed over in silence.
    if (auto *const *grade = std::get_if<IGradePickList *>(&destino); grade && *grade) {
        const int coluna = fonte ? colunaComplemento(**grade, {"COMPFR_STN", "DESC_COMPFR_STN"})
                                 : colunaComplemento(**grade, {"COMPFR_STN"});
        // A grid without the column is left alone, and the result of Carrega still tells whether
        // complements exist.
        if (coluna >= 0)
            (*grade)->DefinePickList(coluna, descricoes);
    } else if (auto *const *texto = std::get_if<QStringList *>(&destino); texto && *texto) {
        // Replaces the whole content with codes, whereas the other two targets receive
        // descriptions.
        if (fonte)
            **texto = codigos;
    } else if (auto *const *itens = std::get_if<IListaItens *>(&destino); itens && *itens) {
        if (!fonte)
            (*itens)->DefineItens(descricoes);
    }
}

const char *nomeOperacao(Operacao o)
{
    return o == Operacao::Fonte ? "ComplementosFonte" : "ComplementosFonteExercicio";
}

} // namespace

// Builds the list without touching any target. A blank source returns before the exercise is
// converted, so the conversion can fail only for a source that has text.
Lista Monta(const Pedido &pedido)
{
    Lista lista;
    const QString fonte = SemPontos(pedido.fonte).trimmed();
    if (fonte.isEmpty())
        return lista;
    Chaves k;
    k.ano = plat::Variant(pedido.exercicio).toInt();
    // The first digit is skipped: "1.500.0000" becomes "15000000", and SRC is "500".
    k.src = fonte.mid(1, 3);
    k.srcDigitos = SomenteNumeros(pedido.fonte).mid(1, 3);
    k.codigo = SemPontos(pedido.codigo);
    k.codigoDigitos = SomenteNumeros(pedido.codigo);
    // Only the first two characters count, so "12.361" is tested as "12".
    k.funcao = pedido.funcao.left(2);
    k.indicador = pedido.indicador;

    const bool ate2021 = k.ano < kAnoNovasFontes;
    // The code goes into the list even when its description is empty. A list that holds nothing
    // but "0" leaves algum false.
    const auto adiciona = [&](const char *codigo) {
        lista.itens.push_back({QLatin1String(codigo), descricao(codigo, ate2021)});
        if (qstrcmp(codigo, kNaoSeAplica) != 0)
            lista.algum = true;
    };
    for (const Conjunto &c : kConjuntos) {
        if (c.operacao != pedido.operacao || c.ate2021 != ate2021)
            continue;
        if (c.tipo && pedido.tipo != QLatin1String(c.tipo))
            continue;
        if (c.naoSeAplicaPrimeiro)
            adiciona(kNaoSeAplica);
        int grupoFeito = 0;
        for (const Regra &r : c.regras) {
            // For a revenue in 2023 with source 500, a code beginning with "111" and indicator 8,
            // the first group rule that holds adds 1001 and 1002 and the capitalised fund is
            // skipped. The rule for 2111 and 2121 has no group and is still added, giving 0, 1001,
            // 1002, 2111, 2121.
            if (r.grupo && r.grupo == grupoFeito)
                continue;
            bool vigente = false;
            // One alternative is enough, and the codes are added once however many of them hold.
            for (const Condicao &alt : r.quando)
                vigente = vigente || vale(alt, k);
            if (!vigente)
                continue;
            // Only the last group is remembered, and a rule without a group that holds resets it
            // to 0. The rules of one group therefore have to stand next to each other in the
            // table.
            grupoFeito = r.grupo;
            for (const char *codigo : r.adiciona)
                adiciona(codigo);
        }
        // Stops at the first set that fits; without it, an "R" or "D" call would also match the
        // row for any kind and list "0" twice.
        break;
    }
    return lista;
}

// Returns true only when a complement other than "0" was listed and the target step finished; a
// blank source and a reported failure both give false.
bool Carrega(const Pedido &pedido, const DestinoComplementos &destino)
{
    // A blank source leaves the target's present content in place. Any other source goes on to the
    // target, even with an empty list that clears it.
    if (SemPontos(pedido.fonte).trimmed().isEmpty())
        return false;
    try {
        // The list is complete before the target is touched, so a failure in the rules or in the
        // exercise leaves the target unchanged.
        const Lista lista = Monta(pedido);
        carregaDestino(pedido.operacao, lista, destino);
        return lista.algum;
    } catch (const plat::EGiveUp &) {
        // Has to come before the std::exception handler, which would otherwise report it as a
        // failure if it is one of that family.
        throw;
    } catch (const std::exception &e) {
        RegistraFalhaPCASP(QLatin1String(nomeOperacao(pedido.operacao)),
                           QString::fromUtf8(e.what()));
    } catch (...) {
        RegistraFalhaPCASP(QLatin1String(nomeOperacao(pedido.operacao)),
                           QStringLiteral("Erro desconhecido"));
    }
    return false;
}

} // namespace Complementos

namespace {

RegistroFalhaPCASP &registroFalha()
{
    // Created on first use, so the handler can be set from other start-up code whatever the order
    // of initialisation.
    static RegistroFalhaPCASP registro;
    return registro;
}

} // namespace

void setRegistroFalhaPCASP(RegistroFalhaPCASP registro)
{
    // Replaces the previous handler for the whole process. An empty one brings back the qWarning
    // output.
    registroFalha() = std::move(registro);
}

void RegistraFalhaPCASP(const QString &operacao, const QString &mensagem)
{
    if (registroFalha())
        registroFalha()(operacao, mensagem);
    else
        qWarning("PCASP: %s: %s", qUtf8Printable(operacao), qUtf8Printable(mensagem));
}

// --- TPCASP ---------------------------------------------------------------------

bool TPCASP::ComplementosFonte(const DestinoComplementos &Lista, const QString &Fonte,
                               const QString &Tipo, const QString &Funcao, const QString &Codigo,
                               int Indicador)
{
    // The request is filled by position and its texts follow one another, so swapping Funcao and
    // Codigo would compile and only change which rules hold.
    return Complementos::Carrega(
        {Complementos::Operacao::Fonte, FExercicio, Fonte, Tipo, Funcao, Codigo, Indicador}, Lista);
}

bool TPCASP::ComplementosFonteExercicio(const DestinoComplementos &Lista, const QString &Fonte,
                                        int Indicador)
{
    // Kind, function and revenue code stay empty because the rules in kExercicio look only at the
    // source, the indicator and the year.
    return Complementos::Carrega(
        {Complementos::Operacao::Exercicio, FExercicio, Fonte, {}, {}, {}, Indicador}, Lista);
}
