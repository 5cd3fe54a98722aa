/*
 * Turns budget codes, together with the entity's state and exercise, into SQL text, and returns
 * accounts, yes/no answers or ready filter conditions. The lookups fill a model, run it through
 * acesso() and read the answer by way of a PacotePCASP; ExecutaSQLPCASP serves the tables by state
 * and year, ExecutaSQLPrincipal the sub-breakdowns of RS and the movement probes. The
 * expense-nature methods instead load one federal list into _CdsNMSC and search it in memory. They
 * share that data set, so each search sets a temporary filter and must remove it before the next
 * one starts. The ordinary-source filter runs no query and picks its text from a table of states.
 */
#include "uTPCASPConsultas.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "PacotePCASP.h"
#include "Params.h"
#include "uTCatecCodre.h"
#include "uTPCASP.h"
#include "uTPCASPTexto.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

// The expense and revenue lookups of the engine, its other small queries
// and the ordinary-source and expense-nature filters. Statements and
// fragments are models filled by RenderizaModelo; every value from a caller
// or from a stored row enters them through plat::quotedSql.

namespace {

using namespace TextoPCASP;

// Stored filters carry this mark, which looks like an SQL comment, where the account column
// belongs. Left in place, the server would skip it and the condition would lose its left side.
const QString kMarcadorConta = QStringLiteral("/*CONTA*/");
const QString kColunaConta = QStringLiteral("BALCO");

// --- account lookups ----------------------------------------------------------

const char *const kDespesa = "select * from TABCATEC where CATEC = {CATEC} and uf = {UF} "
                             "and ano = {ANO} ";
// The entity's own sub-breakdowns of RS, kept where the court's table lacks them.
const char *const kDespesaRS = "select * from tabcatec_sub where catecsub = {CATEC} "
                               "and valido = 'S' and importado = 'N' ";
const char *const kReceita = "select * from tabreceita where codre = {CODRE} and uf = {UF} "
                             "and ano = {ANO} ";

QString trocaMarcador(QString filtro)
{
    return filtro.replace(kMarcadorConta, kColunaConta);
}

// --- other queries ------------------------------------------------------------

const char *const kContrapartida =
    "select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' AND "
    "ANO={ANO} AND UF = {UF} ORDER BY GRUPO";

const char *const kArquivoAuxiliar = "select codigo,dados from arq_aux where nomearq = {NOME}";

// Month 0: the unit is open in the exercise.
const char *const kEmpresaAberta =
    "select first 1 a.empresa from tabempresa a where coalesce(a.abertura_diario, 'S') = 'S'  "
    "and (cast(a.data_ext as date) >= {INICIO} or a.data_ext is null) "
    "and (cast(a.data_inicio as date) <= {INICIO} or a.data_inicio is null){F}";

// One existence query. It asks for a single row because only the presence of a row matters, not
// its content.
struct Sonda
{
    // May use the marks INICIO, MES and F. F must stand where a whole "and ..." condition can be
    // inserted or left out, since it renders to nothing when no unit is given.
    const char *modelo;
    const char *colunaEmpresa; // the column the unit filter names
};

// Months 1 to 12: any of these finds a movement, in this order.
const Sonda kSondasMovimento[] = {
    // cash entries
    {"select first 1 a.reg from ordcai a inner join descon_detalhe b on b.conta = a.conta and "
     "b.contad = a.contad inner join descon c on c.conta = a.conta where a.dtlan > {INICIO} {F}"
     "and (cast(a.debit as numeric(14,2)) > 0  or cast(a.credi as numeric(14,2)) > 0) "
     "and extract(month from a.dtlan) = {MES}",
     "c.empresa"},
    // commitments
    {"select first 1 a.pkemp from despes a inner join desdis b on b.ficha = a.ficha where "
     "b.extra = 'N' and cast(a.vadem as numeric(14,2)) > 0 and extract(month from a.datae) = "
     "{MES} {F}",
     "b.empresa"},
    // liquidations
    {"select first 1 v.pkemp from viewliq v inner join despes a on a.pkemp = v.pkemp inner join "
     "desdis b on b.ficha = a.ficha where b.extra = 'N' and cast(v.vadem as numeric(14,2)) > 0 "
     "and extract(month from v.datae) = {MES} {F}",
     "b.empresa"},
    // expense-balance entries
    {"select first 1 a.nlanc from desald a inner join desdis b on b.ficha = a.ficha where "
     "b.extra = 'N' and cast(a.valor as numeric(14,2)) > 0 and extract(month from a.dtlan) = "
     "{MES} {F}",
     "b.empresa"},
    // revenue entries
    {"select first 1 a.nlanc from recalp a inner join recdis b on b.ficha = a.ficha where "
     "b.extra = 'N' and cast(a.valor as numeric(14,2)) > 0 and extract(month from a.dtlan) = "
     "{MES} {F}",
     "b.empresa"},
};

// The unit condition on a column, with its closing blank; empty for every unit.
QString filtroEmpresa(const QString &empresa, const char *coluna)
{
    // A unit made only of blanks counts as no unit. Otherwise the value is quoted as received,
    // without trimming.
    if (empresa.trimmed().isEmpty())
        return {};
    // The closing blank keeps the condition apart from what follows the mark: the cash model goes
    // straight on with "and (cast(" after {F}.
    return QStringLiteral("and ") + QLatin1String(coluna) + QStringLiteral("  = ") +
           plat::quotedSql(empresa) + QLatin1Char(' ');
}

// --- ordinary sources ---------------------------------------------------------

struct LinhaRecursoOrdinario
{
    // The search stops at the first row that names the state, so a state should stand in one row
    // only.
    std::initializer_list<const char *> estados;
    const char *modelo;
};

// clang-format off
const LinhaRecursoOrdinario kRecursoOrdinario[] = {
    {{"BA"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (0,01) ) "},
    {{"CE"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (1) ) "},
    {{"GO"}, " ((CAST({A}FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST({A}FONCODIGO AS "
             "INTEGER) IN (90,91,92,93) AND {A}VINGRUPO IN ('024','028','032'))) "},
    {{"MT", "MS"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (0,1) ) "},
    {{"PA"}, " ( CAST({A}FONGRUPO AS INTEGER) IN (1,3) ) "},
    {{"PI", "RR"}, " ( CAST({A}FONGRUPO AS INTEGER) IN (1,901) ) "},
    {{"SP"}, " ( CAST({A}FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
    {{"RS"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (0001,0020) ) "},
    {{"MG"}, " ( CAST({A}VINGRUPO AS INTEGER) IN (000,001) ) "},
    {{"AM"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (010) ) "},
    {{"AP", "MA", "RO"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (00,01) ) "},
    {{"RN"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (00,000) ) "},
    {{"PB"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (00,001,111) ) "},
    {{"RJ"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (0,00,11) ) "},
    {{"TO"}, " ( CAST({A}FONCODIGO AS INTEGER) IN (00) ) "},
};
// clang-format on

// --- expense natures ------------------------------------------------------------

const char *const kListaFederal =
    "select categoria c, grupo g, modalidade m, elemento e, desdobro d, tipo from tabcatec "
    "where uf = 'ZZ' and ano = {ANO} ";

// An expense-nature code by the levels of the federal list.
struct Niveis
{
    // The levels take 1, 1, 2, 2 and 2 characters: 33903001 splits into 3, 3, 90, 30 and 01. A
    // shorter code leaves its deeper levels empty, as 339030 does with d, and characters after the
    // eighth are ignored.
    QString c, g, m, e, d;
    explicit Niveis(const QString &catec)
    {
        const QString codigo = SemPontos(catec);
        c = codigo.mid(0, 1);
        g = codigo.mid(1, 1);
        m = codigo.mid(2, 2);
        e = codigo.mid(4, 2);
        d = codigo.mid(6, 2);
    }
};

// In GO some expense natures are listed under another group.
struct TrocaGrupo
{
    const char *estado;
    const char *cgme;
    const char *grupo;
};

// The key is category, group, modality and element joined, and only the group changes: 339094 is
// searched as 319094, and 319034 as 339034.
const TrocaGrupo kTrocasGrupo[] = {
    {"GO", "339094", "1"},
    {"GO", "339001", "1"},
    {"GO", "339003", "1"},
    {"GO", "319034", "3"},
};

// PADRAO receives a pattern that is already quoted, percent sign included, so the model adds no
// quotes of its own.
const char *const kFiltroNatureza = " TABCATEC.CATEC LIKE {PADRAO} ";
const char *const kFiltroNaturezaOutros = " TABCATEC.CATEC LIKE '99999999%' ";
// A condition that no code made of digits can meet. It keeps the caller's query valid while
// selecting nothing, unlike an empty filter, which sets no condition.
const char *const kFiltroNaturezaNenhuma = " TABCATEC.CATEC LIKE '-1%' ";

// From 2021 some natures of the expense tables also take the element 98.
struct Ampliacao
{
    std::initializer_list<const char *> estados; // of F_UF_DESPESA
    std::initializer_list<const char *> prefixos;
    const char *modelo;
};

// R is the filter built so far. Its own parentheses keep it whole beside the added alternatives,
// and the outer pair lets the result be joined to other conditions with "and".
const char *const kAmplia9098e9198 =
    " (({R}) OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')) ";

// Each state stands in one row, and the search ends at that row even when none of its prefixes
// fits. A new rule for a listed state therefore belongs in its existing row.
const Ampliacao kAmpliacoes[] = {
    {{"AC", "AM", "CE", "PB", "RN", "RS", "RO"}, {"33200101", "33200301"}, kAmplia9098e9198},
    {{"AL"}, {"332001", "332003"}, kAmplia9098e9198},
    {{"RR"}, {"33200101"}, kAmplia9098e9198},
    {{"SP"}, {"33909398"}, " (({R}) OR (TABCATEC.CATEC LIKE '339098%')) "},
};
constexpr int kAnoAmpliacao = 2021;

// Whether a row of the list passes the test; the list is left unfiltered.
bool haLinha(plat::ClientDataSet &lista, std::function<bool(const plat::ClientDataSet &)> teste)
{
    // The guard clears the filter on every way out, exceptions included. The list is shared
    // between calls, and the predicates capture local variables by reference, so one left behind
    // would hide rows and outlive what it refers to.
    struct Desfiltra
    {
        plat::ClientDataSet &l;
        ~Desfiltra()
        {
            l.setFiltered(false);
            l.setFilterPredicate({});
        }
    } desfiltra{lista};
    lista.setFilterPredicate(std::move(teste));
    lista.setFiltered(true);
    // The answer is worked out while the filter is still on; the guard's destructor runs only
    // afterwards.
    return !lista.isEmpty();
}

QString campo(const plat::ClientDataSet &ds, const char *nome)
{
    return ds.fieldByName(QLatin1String(nome))->asString();
}

} // namespace

// Copies the text between marks and puts each value in place of its mark. With A as "f.",
// "{A}FONCODIGO" becomes "f.FONCODIGO". Values go in exactly as given, so the caller must quote
// them first. A value whose mark the model lacks is ignored, which lets several models share one
// list of values.
QString RenderizaModelo(const QString &modelo,
                        std::initializer_list<std::pair<const char *, QString>> valores)
{
    // Only capital letters between braces form a mark; digits, lower case or an underscore would
    // leave the text as it is.
    static const QRegularExpression marca(QStringLiteral("\\{([A-Z]+)\\}"));
    QString saida;
    qsizetype pos = 0;
    // One pass, so a value that holds braces is never read as a mark.
    for (auto it = marca.globalMatch(modelo); it.hasNext();) {
        const auto m = it.next();
        saida += modelo.mid(pos, m.capturedStart() - pos);
        bool achou = false;
        for (const auto &[nome, valor] : valores)
            if (m.captured(1) == QLatin1String(nome)) {
                saida += valor;
                achou = true;
                break;
            }
        // A mark without a value stays in the text as written instead of vanishing.
        if (!achou)
            saida += m.captured(0);
        pos = m.capturedEnd();
    }
    // Adds what follows the last mark; for a model without marks this is the whole text.
    return saida + modelo.mid(pos);
}

// An alias is an identifier and cannot be quoted like a value, so its form is checked instead: a
// letter, then up to 62 letters, digits, "_" or "$". " f " gives "f.", a blank alias gives an
// empty prefix and leaves the columns unqualified, and "f;x" raises.
QString QualificaAlias(const QString &alias)
{
    static const QRegularExpression identificador(
        QStringLiteral("\\A[A-Za-z][A-Za-z0-9_$]{0,62}\\z"));
    const QString a = alias.trimmed();
    if (a.isEmpty())
        return {};
    if (!identificador.match(a).hasMatch())
        throw plat::Exception(
            QStringLiteral("Apelido de tabela inválido para o filtro do PCASP: “%1”.").arg(alias));
    return a + QLatin1Char('.');
}

// --- TPCASP ---------------------------------------------------------------------

TPCASPUF TPCASP::UFEntidade() const
{
    // A negative answer means the state is not known. Raising here keeps that number from being
    // cast to a TPCASPUF that names no state.
    const int uf = RetornaUF(FEstado);
    if (uf < 0)
        throw plat::Exception(
            QStringLiteral("Estado “%1” desconhecido: o PCASP não tem tabelas para ele.")
                .arg(FEstado));
    return TPCASPUF(uf);
}

// Looks the code up in the form its state and exercise use, then copies the first query's row, or
// the RS substitute, into the result. Only the two filters pass through trocaMarcador; the
// accounts are copied as stored.
std::shared_ptr<IPCASPDespesaResult> TPCASP::RetornaDespesa(const QString &catec)
{
    const TPCASPUF uf = UFEntidade();
    const TCatec natureza(catec);
    PacotePCASP linha(acesso().ExecutaSQLPCASP(RenderizaModelo(
        QLatin1String(kDespesa), {{"CATEC", plat::quotedSql(natureza.ToString(uf, FExercicio))},
                                  {"UF", plat::quotedSql(F_UF_DESPESA)},
                                  {"ANO", plat::quotedSql(FExercicio)}})));
    // The second query runs only for RS and only when the first found nothing. It searches by the
    // code as the caller wrote it, not by the form TCatec produced. The optional keeps its packet
    // alive for the reference p below.
    std::optional<PacotePCASP> sub;
    if (uf == UfRS && linha.vazio())
        sub.emplace(acesso().ExecutaSQLPrincipal(
            RenderizaModelo(QLatin1String(kDespesaRS), {{"CATEC", plat::quotedSql(catec)}})));
    const PacotePCASP &p = sub ? *sub : linha;
    auto r = std::make_shared<TPCASPDespesaResult>();
    r->SetFiltroDebito(trocaMarcador(p.texto(QStringLiteral("EMPENHO_DEBITO"))));
    r->SetFiltroCredito(trocaMarcador(p.texto(QStringLiteral("EMPENHO_CREDITO"))));
    r->SetContaDebito(p.texto(QStringLiteral("CONTA_VARIACAO")));
    r->SetContaCredito(p.texto(QStringLiteral("CONTA_COMPETEN")));
    return r;
}

// Works like RetornaDespesa but with a single query: the code is put in the form of the state and
// exercise, and no other table is tried when it is not found.
std::shared_ptr<IPCASPReceitaResult> TPCASP::RetornaReceita(const QString &codre)
{
    const TPCASPUF uf = UFEntidade();
    const TCodre codigo(codre);
    PacotePCASP p(acesso().ExecutaSQLPCASP(RenderizaModelo(
        QLatin1String(kReceita), {{"CODRE", plat::quotedSql(codigo.ToString(uf, FExercicio))},
                                  {"UF", plat::quotedSql(F_UF_RECEITA)},
                                  {"ANO", plat::quotedSql(FExercicio)}})));
    auto r = std::make_shared<TPCASPReceitaResult>();
    r->SetFILTRO_BALCO_PATRIM_V(trocaMarcador(p.texto(QStringLiteral("FILTRO_VARIACAO"))));
    r->SetFILTRO_BALCO_PATRIM_C(trocaMarcador(p.texto(QStringLiteral("FILTRO_COMPETEN"))));
    r->SetCONTA_BALCO_PATRIM_V(p.texto(QStringLiteral("CONTA_VARIACAO")));
    r->SetCONTA_BALCO_PATRIM_C(p.texto(QStringLiteral("CONTA_COMPETEN")));
    return r;
}

// Reads the groups of the exercise before the current one: with Ano() at 2024, the rows of 2023.
// The first row holding the account decides, and the answer is empty when the account is absent or
// that row is not a debit.
QString TPCASP::ContaContrapartidaEvento(const QString &conta)
{
    PacotePCASP p(acesso().ExecutaSQLPCASP(RenderizaModelo(
        QLatin1String(kContrapartida), {{"ANO", plat::quotedSql(QString::number(Ano() - 1))},
                                        {"UF", plat::quotedSql(F_UF_PLANO)}})));
    plat::ClientDataSet &grupo = p.dados();
    for (grupo.first(); !grupo.eof(); grupo.next()) {
        if (campo(grupo, "CONTA") != conta)
            continue;
        if (campo(grupo, "D_C") != QLatin1String("D"))
            return {};
        // The counterpart is the account on the row right after the debit, so the result depends
        // on the query's order.
        grupo.next();
        // The last account of the group has no counterpart after it.
        return grupo.eof() ? QString() : campo(grupo, "CONTA");
    }
    return {};
}

// The name is put in upper case before the comparison, so "plano.txt" looks for PLANO.TXT.
plat::Variant TPCASP::RetornaArquivoAuxiliar(const QString &nomeArquivo)
{
    PacotePCASP p(acesso().ExecutaSQLPCASP(RenderizaModelo(
        QLatin1String(kArquivoAuxiliar), {{"NOME", plat::quotedSql(nomeArquivo.toUpper())}})));
    return p.valor(QStringLiteral("DADOS"));
}

// Month 0 asks whether the unit is open, 1 to 12 whether the month has movement, and anything
// higher answers False without a query. A blank unit means all units.
bool TPCASP::EmpresaPossuiMovimento(std::uint8_t mes, const QString &empresa)
{
    const QString inicio = plat::quotedSql(QStringLiteral("01.01.") + FExercicio);
    // The column comes with the model because each query names the unit through a different alias.
    // The month is padded to two digits, so 3 is sent as '03'.
    const auto encontra = [&](const char *modelo, const char *coluna) {
        return !PacotePCASP(
                    acesso().ExecutaSQLPrincipal(RenderizaModelo(
                        QLatin1String(modelo), {{"INICIO", inicio},
                                                {"F", filtroEmpresa(empresa, coluna)},
                                                {"MES", plat::quotedSql(QStringLiteral("%1").arg(
                                                            int(mes), 2, 10, QLatin1Char('0')))}})))
                    .vazio();
    };
    if (mes == 0)
        return encontra(kEmpresaAberta, "a.empresa");
    // 13 and 14 are the closing periods, which hold no month's movement;
    // beyond them there is no month at all.
    if (mes > 12)
        return false;
    // Stops at the first probe that finds a row; a month without movement costs all the queries.
    for (const Sonda &s : kSondasMovimento)
        if (encontra(s.modelo, s.colunaEmpresa))
            return true;
    return false;
}

// For SP and the alias "f" this gives " ( CAST(f.FONGRUPO AS INTEGER) IN (1,4,91,94) ) ". A state
// without a row gives an empty text, which the caller must not join with a bare "and". The alias
// is checked first, so a bad one raises for any state.
QString TPCASP::FiltroRecursoOrdinario(const QString &alias)
{
    const QString a = QualificaAlias(alias);
    for (const LinhaRecursoOrdinario &l : kRecursoOrdinario)
        if (UmDe(FEstado, l.estados))
            return RenderizaModelo(QLatin1String(l.modelo), {{"A", a}});
    return {};
}

// Loads the list on first use and then reuses it while the data set stays active, with the rows of
// the exercise in force at loading. Callers receive the shared object itself, not a copy.
plat::ClientDataSet &TPCASP::NaturezasFederais()
{
    if (!_CdsNMSC->active())
        _CdsNMSC->loadFromXml(acesso().ExecutaSQLPCASP(
            RenderizaModelo(QLatin1String(kListaFederal), {{"ANO", plat::quotedSql(FExercicio)}})));
    return *_CdsNMSC;
}

// Tells whether the list holds the exact code, with all five levels equal, unlike
// FiltroNaturezaDespesa, which settles for a shorter match. An empty list answers False.
bool TPCASP::ListaNaturezaDespesa(const QString &catec, bool somenteAnalitica)
{
    plat::ClientDataSet &lista = NaturezasFederais();
    if (lista.isEmpty())
        return false;
    const Niveis n(catec);
    const auto chave = [&n](const char *tipo) {
        return [&n, tipo](const plat::ClientDataSet &l) {
            return campo(l, "C") == n.c && campo(l, "G") == n.g && campo(l, "M") == n.m &&
                   campo(l, "E") == n.e && campo(l, "D") == n.d &&
                   campo(l, "TIPO") == QLatin1String(tipo);
        };
    };
    if (somenteAnalitica)
        return haLinha(lista, chave("A"));
    // Without the restriction, a row of type S or of type A is enough; the second search runs only
    // if the first fails.
    return haLinha(lista, chave("S")) || haLinha(lista, chave("A"));
}

// Finds the longest part of the code that the list knows and returns a LIKE condition for it, then
// widens the condition for some states and years. An empty list returns an empty text, not the
// condition that selects nothing.
QString TPCASP::FiltroNaturezaDespesa(const QString &catec, const QString &detalhamento)
{
    plat::ClientDataSet &lista = NaturezasFederais();
    if (lista.isEmpty())
        return {};
    Niveis n(catec);
    // Taken before the group exchange below, so the prefixes of kAmpliacoes are compared with the
    // caller's own code. With 339093 and the detail 98 it is 33909398, which is the prefix listed
    // for SP.
    const QString comparacao =
        detalhamento.trimmed().isEmpty() ? SemPontos(catec) : n.c + n.g + n.m + n.e + detalhamento;
    for (const TrocaGrupo &t : kTrocasGrupo)
        if (FEstado == QLatin1String(t.estado) && n.c + n.g + n.m + n.e == QLatin1String(t.cgme)) {
            // Changes only the level used in the search and in the resulting pattern; comparacao
            // keeps the old group.
            n.g = QLatin1String(t.grupo);
            break;
        }

    // The deepest level the list knows: element, modality, group, category.
    const QString niveis[] = {n.c, n.g, n.m, n.e};
    QString resultado;
    // For 33903001 it tries 339030, then 3390, 33 and 3. If the list has 3390 but not 339030, the
    // pattern is '3390%'. The breakdown never takes part in the match.
    for (int profundidade = 4; profundidade >= 1 && resultado.isEmpty(); --profundidade) {
        const auto nivelConfere = [&](const plat::ClientDataSet &l) {
            const char *const colunas[] = {"C", "G", "M", "E"};
            for (int i = 0; i < profundidade; ++i)
                if (campo(l, colunas[i]) != niveis[i])
                    return false;
            return true;
        };
        if (!haLinha(lista, nivelConfere))
            continue;
        QString prefixo;
        for (int i = 0; i < profundidade; ++i)
            prefixo += niveis[i];
        resultado = RenderizaModelo(QLatin1String(kFiltroNatureza),
                                    {{"PADRAO", plat::quotedSql(prefixo + QLatin1Char('%'))}});
    }
    // Reached only when not even the category is in the list.
    if (resultado.isEmpty()) {
        // Category 7 falls to the list's "other natures" row when it has one.
        const bool outros =
            n.c == QLatin1String("7") && haLinha(lista, [](const plat::ClientDataSet &l) {
                return campo(l, "C") == QLatin1String("9") && campo(l, "G") == QLatin1String("9") &&
                       campo(l, "M") == QLatin1String("99") &&
                       campo(l, "E") == QLatin1String("99") && campo(l, "D") == QLatin1String("99");
            });
        resultado = QLatin1String(outros ? kFiltroNaturezaOutros : kFiltroNaturezaNenhuma);
    }

    // Runs after the fallback too, so even the condition that selects nothing can be widened here.
    // The state compared is F_UF_DESPESA, while the group exchange goes by FEstado.
    if (Ano() >= kAnoAmpliacao)
        for (const Ampliacao &a : kAmpliacoes)
            if (UmDe(F_UF_DESPESA, a.estados)) {
                // For SP in 2021, 33909398 with the pattern '339093%' also accepts codes starting
                // with 339098. A code outside the prefixes keeps its filter unchanged.
                if (ComecaComUm(comparacao, a.prefixos))
                    resultado = RenderizaModelo(QLatin1String(a.modelo), {{"R", resultado}});
                break;
            }
    return resultado;
}
