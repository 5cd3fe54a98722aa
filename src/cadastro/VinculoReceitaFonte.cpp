// Which funding sources a revenue code may be linked to, for the states whose
// audit courts publish the link table (MG's SICOM and GO), from
// TABRECEITA_FONTE of the PCASP reference database.

#include "Verificacoes_Cadastro.h"

#include "Exceptions.h"
#include "ValorInteiro.h"
#include "funcoes.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// SICOM MG: use identifier and source group of an application-code group,
// up to 2022. The first row that holds the group answers; an empty pair
// means the group has none.
struct GrupoSICOM
{
    int de;
    int ate;
    const char *foninduso;
    const char *fongrupo;
};

// Rows are tried from top to bottom, so the wide last row must stay last and the rows with an
// empty pair must stay above it. Group 50 stops at 48 to 54 and gives 1 and 11, group 10 stops at
// 9 to 11 and gives nothing, and group 60 falls through to 4 and 40.
constexpr GrupoSICOM gruposSICOM[] = {
    {0, 0, "0", "00"},
    {70, 70, "0", "00"},

    {2, 2, "1", "10"},

    {21, 21, "1", "11"},
    {32, 32, "1", "11"},
    {48, 54, "1", "11"},
    {59, 59, "1", "11"},

    {55, 55, "1", "12"},

    {23, 23, "1", "13"},
    {76, 78, "1", "13"},

    {12, 12, "1", "14"},
    {79, 80, "1", "14"},
    {88, 88, "1", "14"},

    {1, 1, "2", "20"},

    {18, 19, "2", "21"},
    {66, 67, "2", "21"},

    {43, 47, "2", "22"},

    {6, 6, "2", "23"},

    {22, 22, "2", "24"},
    {71, 73, "2", "24"},

    {7, 7, "2", "25"},
    {13, 13, "2", "25"},
    {20, 20, "2", "25"},
    {74, 75, "2", "25"},
    {89, 89, "2", "25"},

    {29, 29, "3", "30"},
    {56, 56, "3", "31"},
    {42, 42, "3", "32"},

    {9, 11, "", ""},
    {14, 15, "", ""},
    {25, 28, "", ""},
    {37, 41, "", ""},

    // every other group from 3 to 93
    {3, 93, "4", "40"},
};

// Null means that no row applies. That differs from a row with an empty pair, though both callers
// below turn either case into an empty string.
const GrupoSICOM *grupoSICOM(const QString &vingrupo, long long exercicio)
{
    // A blank group is turned away before the conversion, so it cannot be looked up as a number.
    if (exercicio > 2022 || cadastro::branco(vingrupo))
        return nullptr;
    const std::int64_t g = cadastro::valor(vingrupo);
    for (const GrupoSICOM &l : gruposSICOM)
        if (g >= l.de && g <= l.ate)
            return &l;
    // Reached by negative groups and by those above 93.
    return nullptr;
}

// Upper case matters: the catalogue query compares this text exactly, and Firebird stores unquoted
// names in upper case.
const QString tabelaVinculo = QStringLiteral("TABRECEITA_FONTE");

// Columns of the link table, upper case.
QSet<QString> colunasVinculo(plat::SqlConnection &c)
{
    plat::SqlQuery q(&c, QStringLiteral("QColunasVinculo"));
    q.setSql(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                            "WHERE RDB$RELATION_NAME = :TABELA"));
    q.setParam(QStringLiteral("TABELA"), tabelaVinculo);
    q.open();
    QSet<QString> r;
    for (; !q.eof(); q.next())
        r.insert(q.field(0)->asString().trimmed().toUpper());
    return r;
}

// The names a caller gives for the select list and the returned column must
// be columns of the link table: they enter the statement as text.
void confereColunas(const QSet<QString> &colunas, const QStringList &nomes)
{
    for (const QString &n : nomes)
        if (!colunas.contains(n.trimmed().toUpper()))
            throw plat::EDatabaseError(QStringLiteral("A coluna \"%1\" não existe na tabela %2.")
                                           .arg(n.trimmed(), tabelaVinculo));
}

// The caller's column in its own statement: a name, optionally after an alias.
void confereIdentificador(const QString &campo)
{
    // Accepts FONTE or A.FONTE with blanks around it. Quotes, parentheses, inner blanks and a
    // second qualifier are refused, so the text cannot carry more SQL than one column reference.
    static const QRegularExpression nome(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*\\s*$"));
    if (!nome.match(campo).hasMatch())
        throw plat::Exception(QStringLiteral("Nome de coluna inválido: \"%1\".").arg(campo));
}

// Filters arrive as name=value. An item without the equals sign gives an empty name and an empty
// value, which the caller skips.
QString nomeFiltro(const QString &item)
{
    const qsizetype i = item.indexOf(QLatin1Char('='));
    return i < 0 ? QString() : item.left(i);
}

QString valorFiltro(const QString &item)
{
    const qsizetype i = item.indexOf(QLatin1Char('='));
    return i < 0 ? QString() : item.mid(i + 1);
}

} // namespace

long long TVerificacoesCadastro::exercicioVinculo() const
{
    return cadastro::valor(Mexer);
}

QString TVerificacoesCadastro::RetornaFoniduso_SICOMMG(const QString &VINGRUPO)
{
    const GrupoSICOM *g = grupoSICOM(VINGRUPO, exercicioVinculo());
    return g ? QString::fromLatin1(g->foninduso) : QString();
}

QString TVerificacoesCadastro::RetornaFongrupo_SICOMMG(const QString &VINGRUPO)
{
    const GrupoSICOM *g = grupoSICOM(VINGRUPO, exercicioVinculo());
    return g ? QString::fromLatin1(g->fongrupo) : QString();
}

// The query methods below do not ask this themselves. They choose by state and leave the year to
// the exercicio condition of their query.
bool TVerificacoesCadastro::UtilizaVinculoReceitaFonte()
{
    if (UF == QLatin1String("MG"))
        return !Verifica_CamaraExcecaoMG() && exercicioVinculo() < 2023;
    if (UF == QLatin1String("GO"))
        return exercicioVinculo() < 2024;
    return false;
}

// Looks up the rows whose revenue code starts with the leading digits of Codre and joins the
// non-blank values of CampoFonteRetorno with a comma and a space. An empty result means either
// that the state has no lookup here or that no row matched.
QString TVerificacoesCadastro::RetornaFiltroVincReceita(const QString &Codre,
                                                        const QString &CampoSQL,
                                                        const QString &CampoFonteRetorno,
                                                        const QStringList *Filtros)
{
    const QString digitos = SomenteNumeros(Codre);
    // Codes starting with 9, but not with 999, are compared on more digits: 10 instead of 8 in MG,
    // 8 instead of 7 in GO. In GO, 91112011 keeps all eight digits, while 99912011 is cut to
    // 9991201.
    const bool longo =
        digitos.startsWith(QLatin1Char('9')) && !digitos.startsWith(QLatin1String("999"));
    QString prefixo;
    QStringList condicoes;
    QStringList valores;
    if (UF == QLatin1String("MG") && !Verifica_CamaraExcecaoMG()) {
        prefixo = digitos.left(longo ? 10 : 8);
    } else if (UF == QLatin1String("GO")) {
        prefixo = digitos.left(longo ? 8 : 7);
        if (Filtros) {
            for (const QString &item : *Filtros) {
                const QString nome = nomeFiltro(item);
                const QString valor = valorFiltro(item);
                // The name is put into the statement as text, so only these two exact spellings
                // get through. A blank value would otherwise become a bare % pattern.
                if (cadastro::branco(valor) ||
                    (nome != QLatin1String("FRG") && nome != QLatin1String("FRC")))
                    continue;
                // The number is taken before the value is appended, so it equals the value's index
                // in valores. Skipped items leave no gap, and the binding loop further down relies
                // on that.
                const QString param = QStringLiteral("FILTRO%1").arg(valores.size());
                condicoes << QStringLiteral(" AND (") + nome + QStringLiteral(" LIKE CAST(:") +
                                 param + QStringLiteral(" AS VARCHAR(250))) ");
                valores << valor + QLatin1Char('%');
            }
        }
    }
    // With an empty prefix the pattern would be just %, matching every code of the year and state.
    if (prefixo.trimmed().isEmpty())
        return {};

    // The object's PCASP connection may already serve someone else: it is
    // left as this call found it.
    plat::SqlConnection &pcasp = *ConexaoPCASP;
    struct Desconecta
    {
        plat::SqlConnection &c;
        bool fecha;
        // Runs on exceptions too, such as a refused column name. The query is declared after this
        // object and is therefore destroyed first, before the connection closes.
        ~Desconecta()
        {
            if (fecha)
                c.close();
        }
    } desconecta{pcasp, !pcasp.connected()};
    pcasp.open();

    const QStringList colunasPedidas = CampoSQL.split(QLatin1Char(','));
    const QSet<QString> colunas = colunasVinculo(pcasp);
    confereColunas(colunas, colunasPedidas);
    confereColunas(colunas, {CampoFonteRetorno});

    plat::SqlQuery q(&pcasp, QStringLiteral("QFiltroVincReceita"));
    // Stored codes lose their dots because the prefix holds digits only. The coalesce keeps rows
    // whose fonte_origem is null, since a plain comparison with null would drop them.
    q.setSql(QStringLiteral("select distinct ") + CampoSQL + QStringLiteral(" from ") +
             tabelaVinculo +
             QStringLiteral(" where (replace (codre, '.', '') like CAST(:PREFIXO AS VARCHAR(40))) "
                            "  and exercicio = :EXERCICIO  and uf = :UF "
                            "  and coalesce(fonte_origem, '') <> 'S' ") +
             condicoes.join(QString()) +
             QStringLiteral("order by exercicio, uf, codre, frg, frc, vingrupo "));
    q.setParam(QStringLiteral("PREFIXO"), prefixo + QLatin1Char('%'));
    q.setParam(QStringLiteral("EXERCICIO"), Mexer);
    q.setParam(QStringLiteral("UF"), UF);
    for (qsizetype i = 0; i < valores.size(); ++i)
        q.setParam(QStringLiteral("FILTRO%1").arg(i), valores.at(i));
    q.open();

    // The returned column must also be in CampoSQL, because it is looked up in the query's result.
    // Both callers below pass the same name for the two.
    const plat::Field *retorno = q.fieldByName(CampoFonteRetorno.trimmed());
    QStringList lista;
    for (; !q.eof(); q.next()) {
        const QString v = retorno->asString();
        if (!v.trimmed().isEmpty())
            lista << v;
    }
    return lista.join(QStringLiteral(", "));
}

// Answers false only when links were found and none fits. Missing input or an empty list counts as
// valid, as there is nothing to check against.
bool TVerificacoesCadastro::ValidaVinculoReceitaFonte(const QString &Codre, const QString &Fonte,
                                                      const QString &CampoFonteRetorno,
                                                      const QStringList *Filtros)
{
    if (UF == QLatin1String("GO") &&
        CampoFonteRetorno.trimmed().toUpper() == QLatin1String("VINGRUPO"))
        return true;
    if (cadastro::branco(Codre) || cadastro::branco(Fonte) || cadastro::branco(CampoFonteRetorno))
        return true;
    const QString lista =
        RetornaFiltroVincReceita(Codre, CampoFonteRetorno, CampoFonteRetorno, Filtros);
    if (cadastro::branco(lista))
        return true;
    const QString fonte = Fonte.trimmed();
    // A linked value covers every source that begins with it: 1500 accepts 15000000, but not 150.
    for (const QString &item : lista.split(QLatin1Char(',')))
        if (fonte.startsWith(SomenteNumeros(item.trimmed())))
            return true;
    return false;
}

// CampoSQL here is a column of the caller's own statement, not of the link table as in
// RetornaFiltroVincReceita. The result is text to append to an existing WHERE clause, or empty for
// no restriction.
QString TVerificacoesCadastro::MontaFiltroVinculoReceitaFonte(const QString &CampoSQL,
                                                              const QString &Codre,
                                                              const QString &CampoFonteRetorno,
                                                              const QStringList *Filtros)
{
    if (UF == QLatin1String("GO") &&
        CampoFonteRetorno.trimmed().toUpper() == QLatin1String("VINGRUPO"))
        return {};
    if (cadastro::branco(CampoSQL) || cadastro::branco(Codre) ||
        cadastro::branco(CampoFonteRetorno))
        return {};
    // The caller's table is unknown here, so only the form of the name can be checked, not its
    // existence.
    confereIdentificador(CampoSQL);
    const QString lista =
        RetornaFiltroVincReceita(Codre, CampoFonteRetorno, CampoFonteRetorno, Filtros);
    if (cadastro::branco(lista))
        return {};
    QString r;
    for (const QString &item : lista.split(QLatin1Char(','))) {
        const QString d = SomenteNumeros(item).trimmed();
        // An item without digits would add LIKE '%', which lets through every non-null value.
        if (d.isEmpty())
            continue;
        // The first item opens the outer parenthesis and later ones are joined with OR. For the
        // list 100, 101 and the column F.COD the result is AND ((F.COD LIKE '100%') OR (F.COD LIKE
        // '101%')).
        r += r.isEmpty() ? QStringLiteral(" AND (") : QStringLiteral(" OR ");
        // Only digits: the literal needs no escaping.
        r += QLatin1Char('(') + CampoSQL + QStringLiteral(" LIKE '") + d + QStringLiteral("%')");
    }
    // Closes the parenthesis only if some item opened it.
    if (!r.isEmpty())
        r += QStringLiteral(") ");
    return r;
}
