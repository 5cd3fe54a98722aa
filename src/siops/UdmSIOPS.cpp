/*
 * Turns the entity's state and exercise year into SQL fragments and code translations for the
 * SIOPS queries. Building a TdmSIOPS reads both values from CADCLI, keeps them in globals, derives
 * four SQL fragments from per-state prefix tables, and then tests whether the next exercise's
 * database can be reached. The fragments are text to be pasted into larger statements, so they
 * depend on the table aliases used there. The code masks and the functions that take the state or
 * year as an argument need none of the globals; the one-argument source translation does, so it
 * must run after a successful load.
 */
#include "UdmSIOPS.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "SqlQuery.h"
#include "TrataErros.h"

#include <QStringList>

#include <array>
#include <memory>

// These globals start as zero, empty or false and are filled by DataModuleCreate. The four SQL
// texts are derived from UF_ENTIDADE at that moment, so changing the state later does not refresh
// them.
int ANO_EXERCICIO = 0;
QString UF_ENTIDADE;
bool EXISTE_BASE_SEGUINTE = false;
QString FILTRO_CODRE_UF;
QString SQL_FUNDEB_INICIAL;
QString SQL_RENUNCIA_INICIAL;
QString SQL_OUTRAS_ORC_INICIAL;

TdmSIOPS *dmSIOPS = nullptr;

namespace {

// One row of a state table: the states it covers (empty: every other state)
// and the revenue-code prefixes it lists. The first row naming the state wins.
struct LinhaUF
{
    QStringList ufs;
    QStringList prefixos;
};

// The returned reference points into the table, so the table must outlive it; the function-local
// statics below do. The state is compared exactly, including case: "rs" does not find the "RS" row
// and gets the catch-all row.
const QStringList &prefixosDe(const std::vector<LinhaUF> &tabela, const QString &uf)
{
    // An empty state list matches at once, so the catch-all row has to stay last or the rows below
    // it would never be reached.
    for (const LinhaUF &l : tabela)
        if (l.ufs.isEmpty() || l.ufs.contains(uf))
            return l.prefixos;
    // Reached only by a table without a catch-all row; such a table must still have at least one
    // row.
    return tabela.back().prefixos;
}

const std::vector<LinhaUF> &tabelaFiltroCodre()
{
    static const std::vector<LinhaUF> t = {
        {{"RS"}, {"9110", "9210", "9310", "9510", "9610", "9810", "9910"}},
        {{"RN", "RO", "PE", "SE"}, {"9110", "9210", "9310", "9510", "9610", "9810"}},
        {{"MG", "MS"}, {"91", "92", "93", "95", "96", "98", "99"}},
        {{"PR"}, {"91", "92", "93", "95", "98", "99"}},
        {{"BA"}, {"91", "92", "93", "96", "97", "98", "99"}},
        {{"CE"}, {"9110", "9210", "9310", "9510", "9810", "9910"}},
        {{"GO"}, {"91", "93", "95", "96"}},
        {{"MT"}, {"91", "93", "95", "99"}},
        {{"PA", "SP"}, {"91", "92", "93", "95", "99"}},
        {{}, {"9510"}},
    };
    return t;
}

const std::vector<LinhaUF> &tabelaFundeb()
{
    static const std::vector<LinhaUF> t = {
        {{"RS", "RN", "RO", "PE", "CE", "SE"}, {"9510", "9710"}},
        {{"BA"}, {"97"}},
        {{}, {"95", "97"}},
    };
    return t;
}

// A state without deductions of this kind still needs a prefix that matches nothing, because an
// empty list would produce "()" and break the SQL.
const std::vector<LinhaUF> &tabelaRenuncia()
{
    static const std::vector<LinhaUF> t = {
        {{"RS", "RN", "RO", "PE", "SE", "CE"}, {"9110"}},
        {{"MG", "PR", "MS", "BA"}, {"91"}},
        {{}, {"91919191919191919191"}}, // matches no code
    };
    return t;
}

// GO, MT, PA and SP list "91" here and have no row of their own in tabelaRenuncia. Giving one of
// them a row there means taking "91" out here, or the same deductions would count in both columns.
const std::vector<LinhaUF> &tabelaOutras()
{
    static const std::vector<LinhaUF> t = {
        {{"RS"}, {"9210", "9310", "9610", "9810", "9910"}},
        {{"RN", "RO", "PE", "SE"}, {"9210", "9810", "9310", "9610"}},
        {{"MG", "MS"}, {"92", "93", "98", "99"}},
        {{"BA"}, {"92", "93", "96", "98", "99"}},
        {{"PR"}, {"92", "93", "96", "98", "99"}},
        {{"GO"}, {"91", "93", "96"}},
        {{"MT"}, {"91", "93", "99"}},
        {{"CE"}, {"9210", "9810", "9310", "9910"}},
        {{"PA", "SP"}, {"91", "92", "93"}},
        {{}, {"9191919919191919"}}, // matches no code
    };
    return t;
}

// "(select COALESCE(SUM(B.valor)*-1, 0) ... ) AS <alias>, " for the
// initially budgeted deductions whose reference code has one of the prefixes.
QString condicaoDeducaoInicial(const QStringList &prefixos)
{
    QStringList termos;
    // Only %1 is replaced; the percent sign after it stays as the LIKE wildcard, so "9510" becomes
    // '9510%'. The outer parentheses keep the alternatives together when the caller adds an "and".
    for (const QString &p : prefixos)
        termos << QStringLiteral("(B.codre_ref like '%1%')").arg(p);
    return QLatin1Char('(') + termos.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The sub-select is correlated through R.CONTA_SIOPS_2016, so the enclosing statement must have a
// table aliased R with that column. The sum has its sign reversed and is 0 when no deduction
// matches. The text ends in a comma, so another column must follow it.
QString itemDeducaoInicial(const QStringList &prefixos, const QString &alias)
{
    return QStringLiteral("(select COALESCE(SUM(B.valor)*-1, 0) from recorc A INNER JOIN "
                          "recorc_deducoes b ON b.ficha = A.FICHA INNER JOIN RECDIS c ON c.codre "
                          "= b.CODRE where ") +
           condicaoDeducaoInicial(prefixos) +
           QStringLiteral(" and c.conta_siops_2016 = R.CONTA_SIOPS_2016) AS ") + alias +
           QStringLiteral(", ");
}

// 2022 source group -> 2021 suffix.
struct FonteAnterior
{
    int grupo;
    const char *sufixo;
};
// The array size must equal the number of entries: with fewer, the remaining slots would hold
// group 0 and a null suffix. Groups 755 and 756 share a suffix, so the mapping cannot be reversed.
constexpr std::array<FonteAnterior, 53> kFontesAnteriores{{
    {500, "001.0000"}, {501, "090.0000"}, {540, "112.0000"}, {541, "114.0000"}, {542, "118.0000"},
    {550, "120.0000"}, {551, "121.0000"}, {552, "122.0000"}, {553, "123.0000"}, {569, "124.0000"},
    {572, "125.0000"}, {573, "140.0000"}, {574, "130.0000"}, {599, "150.0000"}, {600, "214.0000"},
    {601, "215.0000"}, {602, "214.2100"}, {603, "215.2100"}, {621, "213.0000"}, {622, "212.0000"},
    {633, "220.0000"}, {634, "230.0000"}, {635, "240.0000"}, {659, "250.0000"}, {660, "311.0000"},
    {665, "312.0000"}, {669, "390.0000"}, {700, "510.0000"}, {701, "520.0000"}, {704, "530.0000"},
    {705, "540.0000"}, {706, "550.0000"}, {707, "560.0000"}, {749, "940.0000"}, {750, "610.0000"},
    {751, "620.0000"}, {752, "630.0000"}, {753, "950.0000"}, {754, "920.0000"}, {755, "930.0000"},
    {756, "930.0000"}, {757, "961.0000"}, {758, "962.0000"}, {800, "410.0000"}, {801, "420.0000"},
    {802, "430.0000"}, {803, "460.0000"}, {860, "971.0000"}, {861, "972.0000"}, {869, "979.0000"},
    {880, "910.0000"}, {898, "980.0000"}, {899, "990.0000"},
}};

// c(i, n) of the masks: n characters from the 1-based position i, fewer
// (or none) where the text ends.
QString c(const QString &s, int i, int n)
{
    return s.mid(i - 1, n);
}

// Dots are removed so that the masks can count positions, while a space becomes an underscore and
// keeps its place, so the digits after it do not shift.
QString preparaCodigo(const QString &valor)
{
    QString s = valor;
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    s.remove(QLatin1Char('.'));
    return s;
}

} // namespace

// For 2021 the database tried is ZELT2022.FDB.
bool TestaBaseSeguinte(int ano)
{
    return TestaConexaoBanco(QStringLiteral("ZELT") + QString::number(ano + 1) +
                                 QStringLiteral(".FDB"),
                             QStringLiteral("BS"));
}

TdmSIOPS::TdmSIOPS()
{
    try {
        DataModuleCreate();
    } catch (const plat::EGiveUp &) {
        // Given up at start-up the program ends; elsewhere nothing is made
        // (half made, it would give wrong answers).
        if (!plat::Application::startingUp())
            throw;
        plat::Application::terminate();
    } catch (const std::exception &e) {
        // Other errors go to the application's handler and construction still completes, with the
        // globals holding whatever was set before the failure.
        plat::Application::handleException(e);
    }
}

void TdmSIOPS::DataModuleCreate()
{
    if (!dm)
        throw plat::Exception(QStringLiteral("O módulo de dados principal não foi criado."));
    {
        plat::SqlQuery q(&dm->Conexao);
        q.setSql(QStringLiteral("SELECT MEXER, EST FROM CADCLI"));
        q.open();
        // Both are read before either is kept: an exercise that is not a
        // number must not leave a new state beside the old fragments.
        const QString uf = q.fieldByName(QStringLiteral("EST"))->asString();
        const int ano = q.fieldByName(QStringLiteral("MEXER"))->asInteger();
        UF_ENTIDADE = uf;
        ANO_EXERCICIO = ano;
    }
    SQL_OUTRAS_ORC_INICIAL = RETORNA_OUTRAS_ORC_INICIAL_UF(UF_ENTIDADE);
    SQL_RENUNCIA_INICIAL = RETORNA_RENUNCIA_INICIAL_UF(UF_ENTIDADE);
    SQL_FUNDEB_INICIAL = RETORNA_FUNDEB_INICIAL_UF(UF_ENTIDADE);
    FILTRO_CODRE_UF = RETORNA_FILTRO_CODRE_UF(UF_ENTIDADE);
    // Comes after the year is stored, since the file name is built from it.
    EXISTE_BASE_SEGUINTE = TestaBaseSeguinte(ANO_EXERCICIO);
}

// Groups the first eight characters as 1.1.1.1.2.1.1: "17180311" gives "1.7.1.8.03.1.1". Anything
// beyond is dropped, and a short code keeps all six dots, so "17" gives "1.7.....".
QString TdmSIOPS::RETORNA_RECEITA(const QString &VALOR)
{
    const QString s = preparaCodigo(VALOR);
    const QChar p = QLatin1Char('.');
    return c(s, 1, 1) + p + c(s, 2, 1) + p + c(s, 3, 1) + p + c(s, 4, 1) + p + c(s, 5, 2) + p +
           c(s, 7, 1) + p + c(s, 8, 1);
}

// Groups ten characters as 1.1.2.2.2.2: "3390300100" gives "3.3.90.30.01.00". With only eight
// digits the result ends in a dot.
QString TdmSIOPS::RETORNA_DESPESA(const QString &VALOR)
{
    const QString s = preparaCodigo(VALOR);
    const QChar p = QLatin1Char('.');
    return c(s, 1, 1) + p + c(s, 2, 1) + p + c(s, 3, 2) + p + c(s, 5, 2) + p + c(s, 7, 2) + p +
           c(s, 9, 2);
}

QString TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(const QString &FONTE_STN) const
{
    return RETORNA_FONTE_STN_ANTERIOR(FONTE_STN, ANO_EXERCICIO, EXISTE_BASE_SEGUINTE);
}

QString TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(const QString &FONTE_STN, int ano,
                                             bool existeBaseSeguinte)
{
    // Translation applies only to exercise 2021 with the next database present; otherwise the
    // source is returned unchanged.
    if (!(ano == 2021 && existeBaseSeguinte))
        return FONTE_STN;
    // The first two characters are kept and the next three are the group: "1.500.0000" gives
    // "1.001.0000", the rest being replaced by the suffix.
    const QString prefixo = FONTE_STN.left(2);
    QString grupo = FONTE_STN.mid(2, 3).trimmed();
    // A blank group becomes a number missing from the table, so it ends as an empty result instead
    // of a conversion error. Text that is not a number raises.
    if (grupo.isEmpty())
        grupo = QStringLiteral("99999");
    bool ok = false;
    const int n = grupo.toInt(&ok);
    if (!ok)
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(grupo));
    for (const FonteAnterior &f : kFontesAnteriores)
        if (f.grupo == n)
            return prefixo + QLatin1String(f.sufixo);
    // An unknown group gives an empty string, not the original source.
    return QString();
}

bool TdmSIOPS::VERIFICA_RELACIONAMENTOS(const QString &) const
{
    return false;
}

// Builds a condition on R.CODRE that a code passes only when it starts with none of the state's
// prefixes, hence "and" between the terms. The compared length follows each prefix, so "91" tests
// two characters and "9110" four.
QString TdmSIOPS::RETORNA_FILTRO_CODRE_UF(const QString &uf)
{
    QStringList termos;
    for (const QString &p : prefixosDe(tabelaFiltroCodre(), uf))
        termos << QStringLiteral("(SUBstring(R.CODRE FROM 1 For %1) <> '%2')").arg(p.size()).arg(p);
    // A single term already has its own parentheses; several need an outer pair to combine with
    // other conditions.
    if (termos.size() == 1)
        return termos.front() + QLatin1Char(' ');
    return QLatin1Char('(') + termos.join(QStringLiteral(" and  ")) + QStringLiteral(") ");
}

QString TdmSIOPS::RETORNA_FUNDEB_INICIAL_UF(const QString &uf)
{
    return itemDeducaoInicial(prefixosDe(tabelaFundeb(), uf), QStringLiteral("FUNDEBINICIAL"));
}

QString TdmSIOPS::RETORNA_RENUNCIA_INICIAL_UF(const QString &uf)
{
    return itemDeducaoInicial(prefixosDe(tabelaRenuncia(), uf), QStringLiteral("RENUNCIAINICIAL"));
}

QString TdmSIOPS::RETORNA_OUTRAS_ORC_INICIAL_UF(const QString &uf)
{
    return itemDeducaoInicial(prefixosDe(tabelaOutras(), uf), QStringLiteral("OUTRASorCINICIAL"));
}

// Gives the bare condition on B.codre_ref from the same tables as the columns above, so a
// statement using it selects the same deductions that those columns sum.
QString TdmSIOPS::RETORNA_CONDICAO_DEDUCAO_INICIAL_UF(DeducaoInicial tipo, const QString &uf)
{
    switch (tipo) {
    case DeducaoInicial::Outras:
        return condicaoDeducaoInicial(prefixosDe(tabelaOutras(), uf));
    case DeducaoInicial::Renuncia:
        return condicaoDeducaoInicial(prefixosDe(tabelaRenuncia(), uf));
    case DeducaoInicial::Fundeb:
        // Fundeb leaves the switch for the shared return below, which also gives the function a
        // result for a value outside the enumeration.
        break;
    }
    return condicaoDeducaoInicial(prefixosDe(tabelaFundeb(), uf));
}
