/*
 * Builds the SQL conditions that sort accounting rows by the source of their money, for transfers,
 * for applications and for applications detailed by expense. Each public function passes moldura a
 * callback that gives the predicate of one kind; moldura returns one, joins the checked ones with
 * OR or fills the check list. A predicate starts as a model picked by kind and, where needed, by
 * year or state, and its tokens become real aliases only in renderiza, after any rewriting for the
 * second alias. The exercise is turned into a number only when a requested kind has year bands.
 */
#include "uTPCASPFiltrosFonte.h"

#include "uTPCASPExercicio.h"

#include <QRegularExpression>

#include <climits>
#include <functional>
#include <optional>
#include <vector>

// The predicates are kept as text models that read like the accounting
// rules they encode. A model names the caller's columns through alias tokens and may use
// a few macros; one renderer turns a model into SQL:
//
//   {A}          the alias of the part being built, with its point ("D.");
//                a blank alias leaves the column unqualified
//   {A1}         always the first alias (the account test of carried commitments)
//   {B}          the second alias
//   {src p q}    ({A}FONTE_STN LIKE 'p' OR {A}FONTE_STN LIKE 'q')
//   {likes p q}  ({A}fonte_stn like 'p') or ({A}fonte_stn like 'q')
//   {V} {V:B}    the COVID-19 application-code test on {A} or {B}
//   {EV:B}       the COVID-19 event-code test on {B}
//   {P}          the state's own predicate, inside a year band's model
//
// The part of a detailed kind for previous exercises' commitments (second
// alias) is its first-alias model rewritten: the programme classification of
// the previous exercise stands for function, subfunction and programme.

namespace FiltrosFonte {
namespace {

// --- year bands -------------------------------------------------------------

using PCASPAnos::ate;
using PCASPAnos::desde;
using PCASPAnos::entre;
using PCASPAnos::Exercicio;
using PCASPAnos::Faixa;
using PCASPAnos::sempre;

// One condition on the money for a span of years. The bands of a table follow one another without
// gap or overlap; a gap would leave the kind without a predicate in those years.
struct Banda
{
    Faixa faixa;
    const char *modelo;
};

// The model of the band that holds the exercise; the year is read only when
// the rule has bands.
template <typename Linhas, typename Filtro>
const auto *escolhe(const Linhas &linhas, Filtro pertence, Exercicio &ex)
{
    using Linha = std::remove_reference_t<decltype(*std::begin(linhas))>;
    // Only rows of the requested kind count. In kTransferencia kind 1 has an open band, so it
    // answers even for an exercise that is not a number, while kind 0 raises the conversion error.
    bool temFaixa = false;
    for (const Linha &l : linhas)
        if (pertence(l) && !l.faixa.sempre())
            temFaixa = true;
    // The first row that fits wins. The pointer leads into the table, which must outlive its use.
    for (const Linha &l : linhas)
        if (pertence(l) && (!temFaixa || l.faixa.contem(ex.ano())))
            return &l;
    // The cast gives both returns the same type, which the deduced return type needs.
    return static_cast<const Linha *>(nullptr);
}

// --- the renderer -----------------------------------------------------------

QString qualifica(const QString &alias)
{
    // D gives "D."; a blank alias gives nothing, so no column is left with a stray point before
    // it.
    return alias.trimmed().isEmpty() ? QString() : alias + QLatin1Char('.');
}

// {X} becomes {A} or {B} in expandeMacros, not yet an alias, so the test can still be moved to the
// second alias afterwards.
const QString kTesteCovid =
    QStringLiteral("(exists (select z.vingrupo from vincodigo z where z.vingrupo = {X}vingrupo and "
                   "z.vincodigo = {X}vincodigo and upper(filtropadrao) = 'COVID19'))");
const QString kTesteCovidEvento =
    QStringLiteral("(exists (select z.evgrupo from evcodigo z where z.evgrupo = {X}evgrupo and "
                   "z.evcodigo = {X}evcodigo and upper(z.filtropadrao) = 'COVID19'))");

// Leaves the alias tokens in place: {src 1.500% 1.502%} becomes ({A}FONTE_STN LIKE '1.500%' OR
// {A}FONTE_STN LIKE '1.502%'). Text without macros comes back unchanged, and itemDetalhado relies
// on this, as its second part passes through here twice.
QString expandeMacros(QString t)
{
    static const QRegularExpression lista(QStringLiteral("\\{(src|likes) ([^}]*)\\}"));
    QString saida;
    qsizetype pos = 0;
    auto it = lista.globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        // The text between macros is copied from t, which is never altered, so the match positions
        // remain valid.
        saida += t.mid(pos, m.capturedStart() - pos);
        const QStringList padroes = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList alternativas;
        if (m.captured(1) == QLatin1String("src")) {
            for (const QString &p : padroes)
                alternativas << QStringLiteral("{A}FONTE_STN LIKE '%1'").arg(p);
            // src brings its own brackets and can stand next to an AND as it is.
            saida +=
                QLatin1Char('(') + alternativas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        } else {
            for (const QString &p : padroes)
                alternativas << QStringLiteral("({A}fonte_stn like '%1')").arg(p);
            // likes has no outer brackets, so the model round it must supply them before an AND.
            saida += alternativas.join(QStringLiteral(" or "));
        }
        pos = m.capturedEnd();
    }
    saida += t.mid(pos);
    QString covidA = kTesteCovid, covidB = kTesteCovid, eventoB = kTesteCovidEvento;
    covidA.replace(QStringLiteral("{X}"), QStringLiteral("{A}"));
    covidB.replace(QStringLiteral("{X}"), QStringLiteral("{B}"));
    eventoB.replace(QStringLiteral("{X}"), QStringLiteral("{B}"));
    saida.replace(QStringLiteral("{V:B}"), covidB);
    saida.replace(QStringLiteral("{EV:B}"), eventoB);
    saida.replace(QStringLiteral("{V}"), covidA);
    return saida;
}

// The first-alias model as the second alias's: function, subfunction and
// programme come from the previous exercise's classification CFPRO_ANT.
QString paraSegundoAlias(QString t)
{
    // Case is ignored because the health models write funcao and the education ones FUNCAO. The
    // token must stand right before the name, so SUBFUNCAO is not caught.
    static const QRegularExpression funcao(QStringLiteral("\\{A\\}funcao = '(\\d+)'"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The order matters: the last step turns every remaining {A} into {B}, so the columns that
    // change their name must be rewritten before it. {A1} is a different token and keeps pointing
    // at the first alias.
    t.replace(QStringLiteral("{A}FUNCAO IS NOT NULL"), QStringLiteral("{A1}BALCO LIKE '3211%'"));
    // In a classification such as 12.365 the characters 4 to 6 are the subfunction, here 365.
    t.replace(QStringLiteral("{A}SUBFUNCAO"),
              QStringLiteral("SUBSTRING({B}CFPRO_ANT FROM 4 FOR 3)"));
    // FUNCAO = '12' becomes CFPRO_ANT LIKE '12%', because the classification begins with the
    // function.
    t.replace(funcao, QStringLiteral("{B}CFPRO_ANT LIKE '\\1%'"));
    t.replace(QStringLiteral("{A}CFPRO"), QStringLiteral("{B}CFPRO_ANT"));
    t.replace(QStringLiteral("{A}"), QStringLiteral("{B}"));
    return t;
}

QString renderiza(const QString &modelo, const QString &primeiro, const QString &segundo = {})
{
    // Macros go first because they bring in new {A} and {B} tokens. The token of a blank alias
    // simply disappears.
    QString t = expandeMacros(modelo);
    t.replace(QStringLiteral("{A1}"), qualifica(primeiro));
    t.replace(QStringLiteral("{A}"), qualifica(primeiro));
    t.replace(QStringLiteral("{B}"), qualifica(segundo));
    return t;
}

QString comPredicadoEstadual(const char *modelo, const QString &predicado)
{
    QString t = QLatin1String(modelo);
    // The predicate must go in before renderiza, since it can hold {V} and {A} tokens of its own.
    t.replace(QStringLiteral("{P}"), predicado);
    return t;
}

// --- the frame the three filters share --------------------------------------

// Kinds 0..n-1 are predicates; kind n is the OR of the checked kinds; kind
// n+1 fills the check list with the kind texts.
QString moldura(int n, int tipo, const ListaControle &lista, const QStringList &textos,
                const std::function<QString(int)> &item, bool aceitaNumeros)
{
    // The texts go in by kind number, so the position of a line in the check list is its kind.
    // This call returns no condition.
    if (tipo == n + 1) {
        // Both tests are needed: the variant may hold another alternative, or a list pointer that
        // is null. Either way nothing is filled.
        if (auto *const *l = std::get_if<IListaMarcavel *>(&lista); l && *l) {
            (*l)->Limpa();
            for (const QString &t : textos)
                (*l)->Adiciona(t);
        }
        return {};
    }
    QString texto;
    const auto junta = [&](int k) {
        const QString p = item(k);
        // A kind without a predicate adds nothing (never a dangling OR).
        if (p.trimmed().isEmpty())
            return;
        if (!texto.trimmed().isEmpty())
            texto += QStringLiteral(" OR ");
        // OR binds loosest in SQL, so the predicates can be joined without brackets of their own.
        texto += p;
    };
    if (tipo == n) {
        if (auto *const *l = std::get_if<IListaMarcavel *>(&lista); l && *l) {
            // The index of a line is taken as its kind, which holds as long as the list was filled
            // in kind order. A kind without a row adds nothing.
            for (int i = 0; i < (*l)->Quantidade(); ++i)
                if ((*l)->Marcado(i))
                    junta(i);
        } else if (const auto *numeros = std::get_if<std::vector<int>>(&lista);
                   numeros && aceitaNumeros) {
            // Numbers outside the known kinds are skipped, and the predicates come out in the
            // order of the numbers.
            for (int k : *numeros)
                if (k >= 0 && k < textos.size())
                    junta(k);
        }
    } else if (tipo >= 0 && tipo < n) {
        texto = item(tipo);
    }
    // The outer brackets let the caller join the result with AND. With no predicate the result is
    // empty text, not (), so the caller must test for that before adding an AND.
    return texto.trimmed().isEmpty() ? QString() : QLatin1Char('(') + texto + QLatin1Char(')');
}

// --- COVID-19 predicate of a state --------------------------------------------

struct LinhaEstado
{
    const char *uf; // nullptr: every other state
    const char *modelo;
    bool exigeAlias; // the row holds only when the alias is not blank
};

template <size_t N>
QString predicadoEstadual(const LinhaEstado (&linhas)[N], const QString &estado,
                          const QString &alias)
{
    // The first row that fits wins, so the row without a state must stay last.
    for (const LinhaEstado &l : linhas) {
        if (l.uf && estado != QLatin1String(l.uf))
            continue;
        // In MT a blank alias skips the FONRO row of kTransferenciaCovid and falls through to the
        // general {V} test.
        if (l.exigeAlias && alias.trimmed().isEmpty())
            continue;
        return QLatin1String(l.modelo);
    }
    return {};
}

// ===== FiltroFonteTransferencia ===============================================

const LinhaEstado kTransferenciaCovid[] = {
    {"MT", "({A}FONRO IN (72000,73000,74000,75000,76000,77000,80000) )", true},
    {"RS", "({A}FONRO IN (3140,3150,3160) )", true},
    {"SP", " ({V} OR ({A}vingrupo = '312')) ", false},
    {"RN", " ({V} OR ({A}FONCODIGO = '919')) ", false},
    {nullptr, " {V} ", false},
};

// One predicate for a kind over a span of years; a {P} in the model is filled with the state's
// condition.
struct LinhaTipo
{
    int tipo;
    Faixa faixa;
    const char *modelo;
};

// The brackets round {P} from 2022 keep a state condition that contains an OR, such as SP's, as
// one unit.
const LinhaTipo kTransferencia[] = {
    {0, ate(2021), "{P}"},
    {0, desde(2022), "(({P}) OR {A}FONTE_STN LIKE '_.602%' OR {A}FONTE_STN LIKE '_.603%' )"},
    {1, sempre, " ({A}compfr_stn = '3110') "},
    {2, sempre, " ({A}compfr_stn = '3120') "},
};

// ===== FiltroFonteAplicacao ===================================================

const LinhaEstado kAplicacaoCovid[] = {
    {"MT", "{A}FONRO in (72000,73000,74000,75000,76000,77000,80000)", false},
    {"RS", "{A}FONRO in (3140,3150,3160)", false},
    {"SP", "{V} or {A}VINGRUPO = '312'", false},
    {"RN", "{V} or {A}FONCODIGO = '919'", false},
    {nullptr, "{V}", false},
};

// In the LIKE patterns _ stands for one character, so _.500% takes 1.500 and 2.500 alike while
// 1.500% takes only the first. From 2022 kinds 2 and 3 share the sources _.54% and are told apart
// by COMPFR_STN: 1070 goes to kind 2, anything else to kind 3. COALESCE is what sends a null code
// to kind 3, as null <> 1070 is not true in SQL.
const LinhaTipo kAplicacao[] = {
    // Education, own resources (25 %).
    {0, ate(2021), "{src _.111%} or ({src _.001%} and {A}TIPO_MSC = 'ED')"},
    {0, desde(2022), "{src _.500% _.502%} and {A}COMPFR_STN = '1001'"},
    // Education, linked (100 %).
    {1, ate(2021), "{src _.120% _.121% _.122% _.123% _.124% _.125% _.130% _.140% _.150% _.190%}"},
    {1, desde(2022),
     "{src _.550% _.551% _.552% _.553% _.569% _.570% _.571% _.572% _.574% _.573% _.599%}"},
    // Fundeb, teaching professionals.
    {2, ate(2020), "{src _.112% _.114% _.116.0060% _.117.0060%}"},
    {2, entre(2021, 2021), "{src _.112% _.114% _.116.0060% _.117.0060% _.118% _.129.0060%}"},
    {2, desde(2022), "{src _.54%} and {A}COMPFR_STN = '1070'"},
    // Fundeb, others.
    {3, ate(2020), "{src _.113% _.115% _.116.0040% _.117.0040%}"},
    {3, entre(2021, 2021), "{src _.113% _.115% _.116.0040% _.117.0040% _.119% _.129.0040%}"},
    {3, desde(2022), "{src _.54%} and COALESCE({A}COMPFR_STN,0) <> 1070"},
    // COVID-19.
    {4, ate(2021), "{P}"},
    {4, desde(2022), "({P}) or {src _.602% _.603%}"},
    // Health, own resources (15 %).
    {5, ate(2019), "{src _.211%} or ({src _.001%} and {A}tipo_msc = 'SD')"},
    {5, entre(2020, 2021), "{src 1.211%} or ({src 1.001%} and {A}tipo_msc = 'SD')"},
    {5, desde(2022), "{src 1.500%} or ({src 1.502%} and COALESCE({A}COMPFR_STN,0) = 1002)"},
    // Health, linked (100 %).
    {6, ate(2019), "{src _.212% _.213% _.214% _.215% _.220% _.230% _.240% _.250% _.290%}"},
    {6, entre(2020, 2021),
     "{src _.212% _.213% _.214% _.215% _.220% _.230% _.240% _.250% _.290% 2.211% _.560%} or "
     "({src 2.001%} and coalesce({A}tipo_msc, 'N') = 'SD')"},
    {6, desde(2022),
     "{src _.622% _.621% _.600% _.601% _.631% _.632% _.633% _.634% _.635% _.659% _.707%} or "
     "({src 2.500% 2.502%} and coalesce({A}COMPFR_STN, '0') = '1002')"},
    // Unlinked resources.
    {7, ate(2021),
     "{A}CONTA IS NOT NULL and {src _.001% _.090% _.910%} and coalesce({A}tipo_msc, 'N') = 'N'"},
    {7, desde(2022),
     "{A}CONTA IS NOT NULL and {src _.50_% _.880%} and coalesce({A}compfr_stn, '0') = '0'"},
};

// ===== FiltroFonteAplicacaoDetalhada ==========================================

// Classes of education expense by programme and school type.
const char *const kClasseCreche =
    "({A}CFPRO LIKE '12.365%' OR {A}CFPRO LIKE '12.367%' or {A}CFPRO LIKE '12.368%' or "
    "{A}CFPRO LIKE '12.122%') AND {A}TIPO_ZELT IN ('CR')";
// Takes the same programmes as the class above; only the school type in TIPO_ZELT tells the two
// apart.
const char *const kClassePreEscola =
    "({A}CFPRO LIKE '12.365%' OR {A}CFPRO LIKE '12.367%' or {A}CFPRO LIKE '12.368%' or "
    "{A}CFPRO LIKE '12.122%') AND {A}TIPO_ZELT IN ('PE')";
// Programmes 12.361 and 12.366 count whatever the school type, while 12.367, 12.368 and 12.122,
// shared with the classes above, need EF. The text is a bare OR and depends on the brackets
// montaDetalhadas puts round it.
const char *const kClasseFundamental =
    "{A}CFPRO LIKE '12.361%' OR {A}CFPRO LIKE '12.366%' OR (({A}CFPRO LIKE '12.367%' or "
    "{A}CFPRO LIKE '12.368%' or {A}CFPRO LIKE '12.122%') AND {A}TIPO_ZELT = 'EF')";

// Where the money comes from, by year.
const Banda kProprios25[] = {
    {ate(2019), "{src _.111%} or ({src _.001%} AND {A}TIPO_MSC = 'ED')"},
    {entre(2020, 2021), "{src 1.111%} or ({src _.001%} AND {A}TIPO_MSC = 'ED')"},
    {desde(2022), "{src _.500% _.502%} AND COALESCE({A}COMPFR_STN,0) = 1001"},
};
// 2021 has its own band because it adds _.118 and _.129.0060 to the earlier sources. From 2022 one
// source group serves, and the code 1070 picks out this share of it.
const Banda kFundebProfissionais[] = {
    {ate(2020), "{src _.112% _.114% _.116.0060% _.117.0060%}"},
    {entre(2021, 2021), "{src _.112% _.114% _.116.0060% _.117.0060% _.118% _.129.0060%}"},
    {desde(2022), "{src _.54%} AND COALESCE({A}COMPFR_STN,0) = 1070"},
};
// From 2022 these classes take only a COMPFR_STN of 0 or null. A row with 1001 is therefore
// outside this table but inside kFundebOutrosFundamental.
const Banda kFundebOutrosInfantil[] = {
    {ate(2020), "{src _.113% _.115% _.116.0040% _.117.0040%}"},
    {entre(2021, 2021), "{src _.113% _.115% _.116.0040% _.117.0040% _.119% _.129.0040%}"},
    {desde(2022), "{src _.54%} AND COALESCE({A}COMPFR_STN,0) = 0"},
};
// The bands up to 2021 equal those of kFundebOutrosInfantil; from 2022 every code but 1070 is
// taken, null included.
const Banda kFundebOutrosFundamental[] = {
    {ate(2020), "{src _.113% _.115% _.116.0040% _.117.0040%}"},
    {entre(2021, 2021), "{src _.113% _.115% _.116.0040% _.117.0040% _.119% _.129.0040%}"},
    {desde(2022), "{src _.54%} AND COALESCE({A}COMPFR_STN,0) <> 1070"},
};

// A class of expense and the money that pays for it, kept apart so that classes can share a money
// table.
struct Composicao
{
    int tipo;
    const char *classe;
    const Banda *recursos;
    size_t quantidade;
};

template <size_t N>
constexpr Composicao compoe(int tipo, const char *classe, const Banda (&recursos)[N])
{
    // N comes from the array itself before it turns into a pointer, so quantidade follows the
    // table when a band is added or removed.
    return {tipo, classe, recursos, N};
}

// Kinds 0 to 9: (class) AND (money).
const Composicao kComposicoes[] = {
    compoe(0, kClasseCreche, kProprios25),
    compoe(1, kClassePreEscola, kProprios25),
    compoe(2, kClasseFundamental, kProprios25),
    compoe(4, kClasseCreche, kFundebProfissionais),
    compoe(5, kClassePreEscola, kFundebProfissionais),
    compoe(6, kClasseFundamental, kFundebProfissionais),
    compoe(7, kClasseCreche, kFundebOutrosInfantil),
    compoe(8, kClassePreEscola, kFundebOutrosInfantil),
    compoe(9, kClasseFundamental, kFundebOutrosFundamental),
};

// How the account of carried commitments enters the second-alias part.
enum class Conta {
    Prefixo,         // (A.BALCO LIKE '3211%') AND (the rewritten part)
    Nenhuma,         // the rewritten part alone
    NoLugarDaFuncao, // A.FUNCAO IS NOT NULL becomes A.BALCO LIKE '3211%'
};

// One kind over a span of years, with the models of both alias parts. The models are QString
// because many are put together at run time.
struct LinhaDetalhada
{
    int tipo;
    Faixa faixa;
    QString primeiro;
    // Acts on the second-alias part alone; the first part is rendered without an account test.
    Conta conta = Conta::Prefixo;
    // The model rewritten for the second alias when it is not the first's.
    QString segundo;
};

// This is still a macro, not SQL: it can be joined into a larger model and is expanded together
// with it.
const char *const kFontesEnsinoAte2021 =
    "{src _.120% _.121% _.122% _.123% _.124% _.125% _.130% _.140% _.150% _.190%}";

QString ensinoVinculado(const QString &fontes)
{
    // The sources in fontes bind only the first alternative. Subfunctions 362 to 364, and 122 and
    // 306 with school type EM, ES or EP, enter whatever the source.
    return QStringLiteral("({A}FUNCAO = '12' AND {A}SUBFUNCAO IN ('365','367','368','122','306') "
                          "AND {A}TIPO_ZELT IN ('CR', 'PE', 'EF') AND (%1)) OR "
                          "({A}FUNCAO = '12' AND {A}SUBFUNCAO IN ('362','363','364')) OR "
                          "({A}FUNCAO = '12' AND {A}SUBFUNCAO IN ('122','306') AND "
                          "{A}TIPO_ZELT IN ('EM', 'ES', 'EP'))")
        .arg(fontes);
}

QString ensinoVinculado2020(bool contaNaPrimeira)
{
    // With contaNaPrimeira the account test enters the first alternative alone, and that text
    // serves as the second alias's model. The test uses {A1}, which paraSegundoAlias leaves as it
    // is, so it reads BALCO from the first alias.
    return QStringLiteral("(%1{A}FUNCAO = '12' AND %2) OR "
                          "({A}FUNCAO = '12' AND {A}SUBFUNCAO NOT IN "
                          "('361','365','366','367','368','122') AND {src 1.111%}) OR "
                          "({src 1.001%} AND {A}TIPO_MSC = 'ED')")
        .arg(contaNaPrimeira ? QStringLiteral("{A1}BALCO LIKE '3211%' AND ") : QString(),
             QLatin1String(kFontesEnsinoAte2021));
}

// As a likes macro it expands to a bare chain of or, so each model that uses it puts it inside
// brackets.
const char *const kSaudeVinculadaAte2019 = "{likes _.212% _.213% _.214% _.215% _.220% _.230% "
                                           "_.240% _.250% _.290%}";

// com560 adds the source _.560. The first alias's model has it and the second's does not, which is
// why kind 12 carries two texts for 2020 and 2021.
QString saudeVinculada2020(bool com560)
{
    // The predicate the family used left its outer bracket open; it is
    // closed at the end, so the text stands on its own in any statement.
    return QStringLiteral(" ({A}funcao = '10' and ((%1 or ({A}fonte_stn like '_.001%' and "
                          "coalesce({A}tipo_msc, 'N') = 'N') or ({A}fonte_stn like '2.211%')%2 or "
                          "({A}fonte_stn like '2.001%' and coalesce({A}tipo_msc, 'N') = 'SD')))) ")
        .arg(QLatin1String(kSaudeVinculadaAte2019),
             com560 ? QStringLiteral(" or ({A}fonte_stn like '_.560%')") : QString());
}

std::vector<LinhaDetalhada> montaDetalhadas()
{
    std::vector<LinhaDetalhada> linhas;
    // Each band of a pair becomes a row: kind 0 gives one up to 2019, one for 2020 and 2021, and
    // one from 2022. Both texts go into a single arg call, so nothing inside the class text can be
    // taken for the place of the second argument.
    for (const Composicao &c : kComposicoes)
        for (size_t i = 0; i < c.quantidade; ++i)
            linhas.push_back(
                {c.tipo,
                 c.recursos[i].faixa,
                 QStringLiteral("(%1) AND (%2)")
                     .arg(QLatin1String(c.classe), QLatin1String(c.recursos[i].modelo)),
                 Conta::Prefixo,
                 {}});
    // Fundamental from 2022: the account test binds only the first
    // alternative of the class.
    for (LinhaDetalhada &l : linhas)
        if (l.tipo == 2 && l.faixa.de == 2022) {
            // The row is found by its first year, so moving the 2022 band of kProprios25 means
            // changing this test too; otherwise the row would keep the plain prefix.
            l.conta = Conta::Nenhuma;
            // Written with {A} like a first-alias model, because paraSegundoAlias still runs over
            // it.
            l.segundo = QStringLiteral(
                "((({A1}BALCO LIKE '3211%') AND ({A}CFPRO LIKE '12.361%' OR "
                "{A}CFPRO LIKE '12.366%') OR (({A}CFPRO LIKE '12.367%' or {A}CFPRO LIKE '12.368%' "
                "or {A}CFPRO LIKE '12.122%') and {A}TIPO_ZELT = 'EF'))) AND "
                "({src _.500% _.502%} AND COALESCE({A}COMPFR_STN,0) = 1001)");
        }

    // The bands do not overlap within a kind, so the order of these rows has no effect. COVID-19
    // has no row here because covidDetalhada answers it by state. Kinds 14 and 15 have open bands
    // and so never need the year.
    const LinhaDetalhada outras[] = {
        // Education, linked (100 %).
        {3,
         desde(2022),
         ensinoVinculado(QStringLiteral(
             "{src _.550% _.551% _.552% _.553% _.569% _.570% _.571% _.572% _.573% _.574% _.575% "
             "_.576% _.599%} OR ({src _.500% _.502%} AND COALESCE({A}COMPFR_STN,0) = 0)")),
         Conta::Nenhuma,
         {}},
        {3,
         entre(2021, 2021),
         ensinoVinculado(QLatin1String(kFontesEnsinoAte2021) +
                         QStringLiteral(" OR ({src _.001%} AND COALESCE({A}TIPO_MSC,'N') = 'N')")),
         Conta::Nenhuma,
         {}},
        {3, entre(2020, 2020), ensinoVinculado2020(false), Conta::Nenhuma,
         ensinoVinculado2020(true)},
        {3,
         ate(2019),
         QStringLiteral("{A}FUNCAO = '12' AND ") + QLatin1String(kFontesEnsinoAte2021),
         Conta::Prefixo,
         {}},
        // Health, own resources (15 %): the exact texts of the reports.
        {11,
         desde(2022),
         QStringLiteral(" ({A}funcao = '10' and ((({A}fonte_stn like '1.500%') or "
                        "({A}fonte_stn like '1.502%')) AND COALESCE({A}COMPFR_STN,0) = 1002  )) "),
         Conta::Prefixo,
         {}},
        {11,
         entre(2020, 2021),
         QStringLiteral(" ({A}funcao = '10' and ({A}fonte_stn like '1.211%' or "
                        "({A}fonte_stn like '1.001%' and {A}tipo_msc = 'SD') )) "),
         Conta::Prefixo,
         {}},
        {11,
         ate(2019),
         QStringLiteral(" ({A}funcao = '10' and ({A}fonte_stn like '_.211%' or "
                        "({A}fonte_stn like '_.001%' and {A}tipo_msc = 'SD'))) "),
         Conta::Prefixo,
         {}},
        // Health, linked (100 %); from 2020 the outer bracket is closed at
        // the end (the family's text left it open).
        {12,
         desde(2022),
         QStringLiteral(" ({A}funcao = '10' and (({likes _.600% _.601% _.602% _.603% _.621% _.622% "
                        "_.631% _.632% _.633% _.634% _.635% _.636% _.659% _.707% _.604%}"
                        "or ((({A}fonte_stn like '_.500%') OR ({A}fonte_stn like '_.502%')) and "
                        "coalesce({A}COMPFR_STN, 0) = 0 )"
                        "or ((({A}fonte_stn like '2.500%') OR ({A}fonte_stn like '2.502%')) and "
                        "coalesce({A}COMPFR_STN, 0) = 1002 )"
                        "    ) )) "),
         Conta::Prefixo,
         {}},
        {12, entre(2020, 2021), saudeVinculada2020(true), Conta::Prefixo,
         saudeVinculada2020(false)},
        {12,
         ate(2019),
         QStringLiteral(" ({A}funcao = '10' and ((") + QLatin1String(kSaudeVinculadaAte2019) +
             QStringLiteral("))) "),
         Conta::Prefixo,
         {}},
        // Unlinked resources and parliamentary amendments.
        {13,
         ate(2021),
         QStringLiteral("{A}FUNCAO IS NOT NULL and {src _.001% _.090% _.910%} and "
                        "coalesce({A}tipo_msc, 'N') = 'N'"),
         Conta::NoLugarDaFuncao,
         {}},
        {13,
         desde(2022),
         QStringLiteral("{A}FUNCAO IS NOT NULL and {src _.50_% _.880%} and "
                        "coalesce({A}compfr_stn, '0') = '0'"),
         Conta::NoLugarDaFuncao,
         {}},
        {14,
         sempre,
         QStringLiteral("{A}FUNCAO IS NOT NULL and {A}compfr_stn = '3110'"),
         Conta::NoLugarDaFuncao,
         {}},
        {15,
         sempre,
         QStringLiteral("{A}FUNCAO IS NOT NULL and {A}compfr_stn = '3120'"),
         Conta::NoLugarDaFuncao,
         {}},
    };
    linhas.insert(linhas.end(), std::begin(outras), std::end(outras));
    return linhas;
}

const std::vector<LinhaDetalhada> &detalhadas()
{
    // Built on the first call and unchanged after it, so the row pointers that escolhe returns
    // stay valid.
    static const std::vector<LinhaDetalhada> linhas = montaDetalhadas();
    return linhas;
}

// Kind 10 (COVID-19) by state and by which aliases are given.
struct LinhaCovid
{
    const char *uf;    // nullptr: every other state
    const char *ambos; // nullptr: as only the second alias
    const char *soSegundo;
    const char *soPrimeiro;
};

// In MT the codes 77000 and 80000 count only when their fonro row is marked COVID19; the others
// count by number alone. With both aliases MT and RS test coalesce({B}FONRO,{A}FONRO), so the
// first alias's code matters only where the second's is null. The row without a state answers
// whatever the others did not and must stay last.
const LinhaCovid kCovidDetalhada[] = {
    {"MT",
     "((coalesce({B}FONRO,{A}FONRO) IN (72000,73000,74000,75000,76000)) or "
     "(coalesce({B}FONRO,{A}FONRO) IN (77000,80000) and exists(select first 1 xf.fonro from "
     "fonro xf where xf.fonro = coalesce({B}FONRO,{A}FONRO) and xf.filtropadrao = 'COVID19')))",
     "(({B}FONRO IN (72000,73000,74000,75000,76000)) or ({B}FONRO IN (77000,80000) and "
     "exists(select first 1 xf.fonro from fonro xf where xf.fonro = {B}FONRO and "
     "xf.filtropadrao = 'COVID19')) OR (exists(select zX.evgrupo from evcodigo zX where "
     "zX.evgrupo = {B}evgrupo and zX.evcodigo = {B}evcodigo and "
     "upper(zX.filtropadrao) = 'COVID19')))",
     "(({A}FONRO IN (72000,73000,74000,75000,76000)) OR ({A}FONRO IN (77000,80000) and "
     "exists(select first 1 xf.fonro from fonro xf where xf.fonro = {A}FONRO and "
     "xf.filtropadrao = 'COVID19')))"},
    {"RS",
     "((coalesce({B}FONRO,{A}FONRO) IN (3140,3150,3160)) or (exists(select z.evgrupo from "
     "evcodigo z where z.evgrupo = {B}evgrupo and z.evcodigo = {B}evcodigo and "
     "upper(z.filtropadrao) = 'COVID19' and upper(z.filtropadrao) = 'COVID19')))",
     "({B}FONRO IN (3140,3150,3160))", "({A}FONRO IN (3140,3150,3160))"},
    {"SP", nullptr, "({V:B}) OR ({B}vingrupo = '312') OR {EV:B}", "({V}) OR ({A}vingrupo = '312')"},
    {"RN", nullptr, "({V:B}) OR ({B}foncodigo = '919') or {EV:B}",
     "({V}) OR ({A}FONCODIGO = '919')"},
    {nullptr, nullptr, "({V:B}) or {EV:B}", "{V}"},
};

QString covidDetalhada(const QString &estado, const QString &a1, const QString &a2)
{
    const bool tem1 = !a1.trimmed().isEmpty();
    const bool tem2 = !a2.trimmed().isEmpty();
    // Without any alias there is nothing to name, in every state.
    if (!tem1 && !tem2)
        return {};
    for (const LinhaCovid &l : kCovidDetalhada) {
        if (l.uf && estado != QLatin1String(l.uf))
            continue;
        // With both aliases in SP the null ambos leads to soSegundo, so only the second alias is
        // tested and the first plays no part.
        const char *modelo = tem1 && tem2 ? (l.ambos ? l.ambos : l.soSegundo)
                             : tem2       ? l.soSegundo
                                          : l.soPrimeiro;
        return renderiza(QLatin1String(modelo), a1, a2);
    }
    return {};
}

QString itemDetalhado(const QString &estado, Exercicio &ex, const QString &a1, const QString &a2,
                      int tipo)
{
    // Answered before the year rows are searched, so this kind never reads the exercise.
    if (tipo == taCovid19)
        return covidDetalhada(estado, a1, a2);
    const LinhaDetalhada *l = escolhe(
        detalhadas(), [tipo](const LinhaDetalhada &d) { return d.tipo == tipo; }, ex);
    if (!l)
        return {};
    QStringList partes;
    // Each alias that is given yields a part. With none the joined text is empty, and moldura then
    // adds nothing for this kind.
    if (!a1.trimmed().isEmpty())
        partes << renderiza(l->primeiro, a1, a2);
    if (!a2.trimmed().isEmpty()) {
        // The macros must be expanded before the rewriting. Left for renderiza, {src} would bring
        // in a fresh {A} and test the first alias's source instead of the second's.
        const QString reescrito =
            paraSegundoAlias(expandeMacros(l->segundo.isEmpty() ? l->primeiro : l->segundo));
        // Only Prefixo adds the account test here. For NoLugarDaFuncao it is already in the text,
        // put there by paraSegundoAlias.
        partes << renderiza(l->conta == Conta::Prefixo
                                ? QStringLiteral("({A1}BALCO LIKE '3211%') AND (") + reescrito +
                                      QLatin1Char(')')
                                : reescrito,
                            a1, a2);
    }
    // Kind 15 with aliases D and R gives D.FUNCAO IS NOT NULL and D.compfr_stn = '3120' OR D.BALCO
    // LIKE '3211%' and R.compfr_stn = '3120'. AND binds tighter than OR, so the two parts stay
    // apart.
    return partes.join(QStringLiteral(" OR "));
}

template <size_t N, size_t M>
QString itemComEstado(const LinhaTipo (&linhas)[N], const LinhaEstado (&estados)[M],
                      int tipoEstadual, const QString &estado, Exercicio &ex, const QString &alias,
                      int tipo)
{
    const LinhaTipo *l = escolhe(
        linhas, [tipo](const LinhaTipo &t) { return t.tipo == tipo; }, ex);
    if (!l)
        return {};
    QString modelo = QLatin1String(l->modelo);
    // tipoEstadual is the kind whose models hold {P}: 0 for transfers, 4 for applications. For SP
    // in 2023 kind 4 becomes ({V} or {A}VINGRUPO = '312') or {src _.602% _.603%}, which renderiza
    // then turns into SQL.
    if (tipo == tipoEstadual)
        modelo = comPredicadoEstadual(l->modelo, predicadoEstadual(estados, estado, alias));
    return renderiza(modelo, alias);
}

} // namespace

QStringList TextosTransferencia()
{
    // The position of a text is its kind number. A new one also needs a row in kTransferencia and
    // a larger count in the call to moldura.
    return {QStringLiteral("COVID-19"), QStringLiteral("Transf.União Emenda Parlam. individual"),
            QStringLiteral("Transf.União Emenda Parlam. bancada")};
}

QStringList TextosAplicacao()
{
    // These stand for kinds 0 to 7 in the order of kAplicacao; the 8 passed to moldura must stay
    // equal to their number.
    return {QStringLiteral("Ensino R.Próprios (25%)"),
            QStringLiteral("Ensino Vinculado (100%)"),
            QStringLiteral("Fundeb Magistério"),
            QStringLiteral("Fundeb Outros"),
            QStringLiteral("COVID-19"),
            QStringLiteral("Saúde R.Próprios (15%)"),
            QStringLiteral("Saúde Vínculado (100%)"),
            QStringLiteral("Recurso não Vinculado")};
}

QString Transferencia(const QString &estado, const QString &exercicio, const QString &alias,
                      int tipo, const ListaControle &lista)
{
    // One Exercicio serves the whole call, so the year is converted at most once however many
    // kinds are checked.
    Exercicio ex(exercicio);
    // Kinds 0 to 2 give one predicate, 3 joins the checked ones and 4 fills the list. Plain
    // numbers are not accepted here, so kind 3 with a vector of them returns empty text.
    return moldura(
        3, tipo, lista, TextosTransferencia(),
        [&](int k) {
            return itemComEstado(kTransferencia, kTransferenciaCovid, 0, estado, ex, alias, k);
        },
        false);
}

QString Aplicacao(const QString &estado, const QString &exercicio, const QString &alias, int tipo,
                  const ListaControle &lista)
{
    Exercicio ex(exercicio);
    // Kind 8 joins the checked kinds and 9 fills the list; as with transfers, a vector of numbers
    // yields empty text.
    return moldura(
        8, tipo, lista, TextosAplicacao(),
        [&](int k) { return itemComEstado(kAplicacao, kAplicacaoCovid, 4, estado, ex, alias, k); },
        false);
}

QString AplicacaoDetalhada(const QString &estado, const QString &exercicio,
                           const QString &primeiroAlias, const QString &segundoAlias, int tipo,
                           const ListaControle &lista)
{
    Exercicio ex(exercicio);
    QStringList textos;
    // The number of texts also limits which kinds a list of numbers may name, so each kind below
    // taMarcados needs one.
    for (int k = 0; k < taMarcados; ++k)
        textos << DescricaoAplicacao(k);
    // The final true lets the caller name the kinds by a vector of numbers as well as by a check
    // list. If both aliases are blank, every kind comes out empty and so does the result.
    return moldura(
        taMarcados, tipo, lista, textos,
        [&](int k) { return itemDetalhado(estado, ex, primeiroAlias, segundoAlias, k); }, true);
}

} // namespace FiltrosFonte
