#include "uTPCASPInfoComplementar.h"

#include "Variant.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace InfoComplementar {
namespace {

// A kind of complementary information: its expression and alias in the
// select items, and its grouping items (nullptr: it is a constant and is not
// grouped).
struct Especie
{
    const char *nome;
    const char *expressao;
    const char *alias;
    const char *agrupamento;
};

// --- up to 2021 -----------------------------------------------------------------

constexpr char kPO[] = "C.CONTA_MATRIZ";
constexpr char kFP[] = "case when (a.balco like '1%' or a.balco like '2%') then (case "
                       "coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) "
                       "else null end";
constexpr char kDCDivida[] = "case when B.CONTA_MATRIZ like '21%' THEN '1' when B.CONTA_MATRIZ "
                             "like '22%' AND coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) = 'F' "
                             "THEN '1' else null end";
// Null for a liability that the exercise's annex RGF02 lists among its
// items 1 to 19, else 1.
constexpr char kDCRelatorio[] =
    "case when exists (select first 1 x.balco from stn_sql x where x.ANEXO = 'RGF02' AND x.ITEM "
    "<=19 AND x.BALCO LIKE '2%' AND x.EXERCICIO=(select first 1 cadcli.mexer from cadcli) and "
    "x.balco = a.balco) then null else 1 end";
constexpr char kFR[] = "A.FONTE_STN";
constexpr char kCF[] =
    "CASE WHEN CAST(COALESCE(A.COMPFR_STN, '0') AS INTEGER) = 0 THEN NULL ELSE A.COMPFR_STN END";
constexpr char kNR[] = "D.CONTA_MATRIZ";
constexpr char kNROrigem[] = "COALESCE(D.CONTA_MATRIZ, RE.CONTA_MATRIZ)";
constexpr char kFS[] = "E.CONTA_MATRIZ";
constexpr char kND2018[] = "SUBSTRING(D.CONTA_MATRIZ FROM 1 FOR 8)";
constexpr char kND[] = "A.CDCATEC_STN";
constexpr char kES[] = "CASE WHEN A.TIPO_MSC = 'ED' THEN '1' WHEN A.TIPO_MSC = 'SD' THEN '2' END";
constexpr char kAI[] = "A.ANO_DOC";

// clang-format off
const Especie kEspecies[] = {
    {"PO", kPO, "AS PO", kPO},
    {"FP", kFP, "FP", kFP},
    {"DC zero", "'0'", "DC", nullptr},
    {"DC divida", kDCDivida, "DC", kDCDivida},
    {"DC relatorio", kDCRelatorio, "DC", nullptr},
    {"FR", kFR, "FR", kFR},
    {"CF", kCF, "CF", kCF},
    {"NR", kNR, "AS NR", kNR},
    {"NR origem", kNROrigem, "AS NR", kNROrigem},
    {"FS", kFS, "AS FS", kFS},
    {"ND 2018", kND2018, "AS ND", kND2018},
    {"ND", kND, "AS ND", kND},
    {"ES", kES, "AS ES", kES},
    {"AI", kAI, "AS AI", kAI},
};
// clang-format on

enum class Juncao {
    Nenhuma,
    Empresa, // the unit's row of TABEMPRESA
    Funcao,  // and the function and subfunction (in 2018 also the expense nature)
    Receita, // and the revenue nature
};

// The kinds of a type in S order, by table; SEM_RESPOSTA: the type has no
// row in that table.
constexpr const char *SEM_RESPOSTA = nullptr;

struct Linha
{
    int tipo;
    Juncao juncao;
    const char *especies[4]; // 2018, 2019, 2020 and 2021, other exercises
};

// clang-format off
const Linha kLinhas[] = {
    {0, Juncao::Nenhuma, {"", "", "", ""}},
    {1, Juncao::Empresa, {"PO", "PO", "PO", "PO"}},
    {2, Juncao::Empresa, {"PO, FP", "PO, FP", "PO, FP", "PO, FP"}},
    {3, Juncao::Empresa, {"PO, FP, DC zero", "PO, FP, DC zero", "PO, FP, DC zero", "PO, FP, DC relatorio"}},
    {4, Juncao::Empresa, {"PO, FP, FR", "PO, FP, FR", "PO, FP, FR", "PO, FP, FR, CF"}},
    {5, Juncao::Empresa, {"PO, FR", "PO, FR", "PO, FR", "PO, FR, CF"}},
    {6, Juncao::Receita, {"PO, FR, NR", "PO, FR, NR", "PO, FR, CF, NR", "PO, FR, CF, NR origem"}},
    {7, Juncao::Funcao, {"PO, FS, FR, ND 2018", "PO, FS, FR, ND, ES", "PO, FS, FR, CF, ND, ES", "PO, FS, FR, CF, ND"}},
    {8, Juncao::Empresa, {"PO, FP, DC zero, FR", "PO, FP, FR, DC divida", "PO, FP, FR, DC divida", "PO, FP, FR, DC relatorio"}},
    {9, Juncao::Funcao, {SEM_RESPOSTA, "PO, FS, FR, ND, ES, AI", "PO, FS, FR, CF, ND, ES, AI", "PO, FS, FR, CF, ND, AI"}},
};
// clang-format on

enum Tabela { T2018, T2019, T2020, TOutros };

Tabela tabelaDe(const QString &exercicio)
{
    if (exercicio == QLatin1String("2018"))
        return T2018;
    if (exercicio == QLatin1String("2019"))
        return T2019;
    if (exercicio == QLatin1String("2020") || exercicio == QLatin1String("2021"))
        return T2020;
    return TOutros;
}

const char kJuncaoEmpresa[] = "LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG";
const char kJuncaoNatureza2018[] = "LEFT JOIN TABCATEC D ON D.CATEC = A.CDCATEC";
const char kJuncaoFuncao[] =
    "LEFT JOIN TABFUNCAOSUBFUNCAO E ON E.FUNCAO = A.CDFUNCAO AND E.SUBFUNCAO = A.CDSUBFUNCAO";

// --- the revenue joins of type 6 ------------------------------------------------

// How much of the movement's revenue code A.CODRE makes the number of its
// RECTAB row, by the revenue code's level count.
struct Nivel
{
    int niveis;
    int largura2018; // 2018: the first characters, then '00'
    int largura;     // from 2019: the CASE key's width and suffix
    const char *sufixo;
};

const Nivel kNiveis[] = {
    {8, 8, 8, "'00'"},
    {9, 10, 8, "'0000'"},
    {10, 12, 12, "'00'"},
    {11, 14, 14, "'00'"},
};

const char kDeducao[] =
    "WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%')";
const char kCodigo999[] = "WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0'";
const char kCodigo999Origem[] =
    "WHEN (A.CODRE LIKE '999%') THEN (SELECT (SELECT H.NUMERO FROM PEGA_NUMERO(Y.CODRE_ORIGEM) H) "
    "FROM RECTAB Y WHERE Y.CODRENUMERO = A.CODRE)";
// PB's deductions take the revenue code of their entry in RECORC_DEDUCOES,
// looked up by the court's code.
const char kChavePB[] =
    "CASE WHEN A.CODRE LIKE '9%' AND A.CODRE NOT LIKE '999%' THEN (SELECT FIRST 1 "
    "SUBSTRING(REPLACE(Z.CODRE, '.', '') FROM 1 FOR 8)||'00' FROM RECORC_DEDUCOES Z WHERE "
    "Z.COD_TCE = A.CODRE ) WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0' ELSE substring(A.CODRE "
    "from 1 for 8)||'00' END";

QString chaveCase(Tabela t, const Nivel &n, const Contexto &c)
{
    const QString z = QLatin1String(n.sufixo);
    QStringList ramos;
    // A deduction of the 97 family becomes its revenue code, every 9 a 1.
    ramos << QStringLiteral("WHEN A.CODRE LIKE '97%' THEN replace(A.CODRE, '9', '1') ||") + z;
    // Any other deduction drops its first digit; MS tells the codes that
    // run to a tenth character from the shorter ones.
    if (t >= T2020 && c.estado == QLatin1String("MS") && n.niveis == 10) {
        ramos << QLatin1String(kDeducao) +
                     QStringLiteral(" AND (substring(a.codre from 10 for 1) <> '') THEN "
                                    "substring(A.CODRE from 2 for 12)||") +
                     (t == T2020 ? QStringLiteral("'00'") : QStringLiteral("'0000'"));
        ramos << QLatin1String(kDeducao) +
                     QStringLiteral(" AND (substring(a.codre from 10 for 1) = '') THEN "
                                    "substring(A.CODRE from 2 for 12)||'000000'");
    } else {
        ramos << QLatin1String(kDeducao) +
                     QStringLiteral(" THEN substring(A.CODRE from 2 for %1) ||").arg(n.largura) + z;
    }
    ramos << QLatin1String(t == TOutros && n.niveis == 8 ? kCodigo999Origem : kCodigo999);
    // PA keeps ten characters of its nine-level codes.
    const bool pa = t >= T2020 && c.estado == QLatin1String("PA") && n.niveis == 9;
    ramos << QStringLiteral("ELSE substring(A.CODRE from 1 for %1)||").arg(pa ? 10 : n.largura) +
                 (pa ? QStringLiteral("'00'") : z);
    return QStringLiteral("CASE ") + ramos.join(QLatin1Char(' ')) + QStringLiteral(" END");
}

// Nothing for a level count without a key (only exercises before 2018 have
// one): a join text without the row D would not prepare.
std::optional<QString> juncaoReceita(Tabela t, const Contexto &c)
{
    const int niveis = c.nivelReceita();
    const Nivel *n = nullptr;
    for (const Nivel &x : kNiveis)
        if (x.niveis == niveis)
            n = &x;
    if (!n)
        return std::nullopt;
    QString chave;
    if (t == T2018)
        chave = QStringLiteral("substring(A.CODRE FROM 1 FOR %1)||'00'").arg(n->largura2018);
    else if (c.ufReceita == QLatin1String("PB") && niveis == 8)
        chave = QLatin1String(kChavePB);
    else
        chave = chaveCase(t, *n, c);
    // Level 8 codes key the revenue itself; longer ones a row whose origin is
    // the revenue.
    const QString r = niveis == 8 ? QStringLiteral("D") : QStringLiteral("F");
    QString j = QStringLiteral("LEFT JOIN RECTAB %1 ON %1.CODRENUMERO = ").arg(r) + chave;
    if (t != T2018)
        j += QStringLiteral(" AND %1.VALIDO = 'S'").arg(r);
    if (t >= T2020)
        j += QStringLiteral(" AND %1.CONTA_MATRIZ IS NOT NULL").arg(r);
    if (niveis != 8)
        j += QStringLiteral(" LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM");
    if (t == TOutros)
        j += QStringLiteral(" LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM");
    return j;
}

std::optional<QString> juncoes(Juncao juncao, Tabela t, const Contexto &c)
{
    QStringList r;
    switch (juncao) {
    case Juncao::Nenhuma:
        return QString();
    case Juncao::Empresa:
        return QLatin1String(kJuncaoEmpresa);
    case Juncao::Funcao:
        r << QLatin1String(kJuncaoEmpresa);
        if (t == T2018)
            r << QLatin1String(kJuncaoNatureza2018);
        r << QLatin1String(kJuncaoFuncao);
        return r.join(QLatin1Char(' '));
    case Juncao::Receita:
        if (const auto receita = juncaoReceita(t, c))
            return QLatin1String(kJuncaoEmpresa) + QLatin1Char(' ') + *receita;
        return std::nullopt;
    }
    return std::nullopt;
}

// --- from 2022 ------------------------------------------------------------------

constexpr char kPOMSC[] = "CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN "
                          "C.TIPO = 8 THEN '10132' ELSE '10131' END";
constexpr char kFPMSC[] = "case when (a.balco like '1%' or a.balco like '2%') then (case "
                          "coalesce(a.isf, B.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' "
                          "end) else null end";
constexpr char kDCDividaMSC[] = "case when A.BALCO like '21%' THEN '1' when A.BALCO like '22%' "
                                "AND coalesce(a.isf, B.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' "
                                "else null end";
constexpr char kFRMSC[] = "SUBSTRING(A.FONRO FROM 1 FOR 4)";
// Characters 5 to 8 of the source code, null when empty or zero.
constexpr char kCOMSC[] =
    "CASE   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS varchar(4)) = '' "
    "THEN NULL   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS INTEGER) = 0 "
    "THEN NULL   ELSE SUBSTRING(A.FONRO FROM 5 FOR 4) END";
constexpr char kNRMSC[] = "SUBSTRING(A.CODRE FROM 1 FOR 8)";

// clang-format off
const Especie kEspeciesMSC[] = {
    {"PO", kPOMSC, "AS PO", kPOMSC},
    {"FP", kFPMSC, "FP", kFPMSC},
    {"DC zero", "'0'", "DC", nullptr},
    {"DC divida", kDCDividaMSC, "DC", kDCDividaMSC},
    {"FR", kFRMSC, "FR", kFRMSC},
    {"CO", kCOMSC, "CO", kCOMSC},
    {"NR", kNRMSC, "AS NR", kNRMSC},
    {"FS", "A.CDFUNCAO||A.CDSUBFUNCAO", "AS FS", "A.CDFUNCAO,A.CDSUBFUNCAO"},
    {"ND", "A.CDCATEC", "AS ND", "A.CDCATEC"},
    {"AI", kAI, "AS AI", kAI},
};

struct LinhaMSC
{
    int tipo;
    const char *campos;
    const char *especies;
};

const LinhaMSC kLinhasMSC[] = {
    {0, "UG, BALCO", ""},
    {1, "UG, BALCO", "PO"},
    {2, "UG, BALCO, ISF", "PO, FP"},
    {3, "UG, BALCO, ISF", "PO, FP, DC zero"},
    {4, "UG, BALCO, ISF, FONRO", "PO, FP, FR, CO"},
    {5, "UG, BALCO, FONRO", "PO, FR, CO"},
    {6, "UG, BALCO, CODRE, FONRO", "PO, FR, CO, NR"},
    {7, "UG, BALCO, CDCATEC, CDFUNCAO, CDSUBFUNCAO, FONRO", "PO, FS, FR, CO, ND"},
    {8, "UG, BALCO, ISF, FONRO", "PO, FP, FR, DC divida"},
    {9, "UG, BALCO, CDCATEC, CDFUNCAO, CDSUBFUNCAO, FONRO, ANO_DOC, NDOC", "PO, FS, FR, CO, ND, AI"},
};
// clang-format on

// --- rendering ------------------------------------------------------------------

QStringList lista(const char *texto)
{
    QStringList r;
    for (const QString &s : QString::fromUtf8(texto).split(QLatin1Char(','), Qt::SkipEmptyParts))
        r << s.trimmed();
    return r;
}

template <std::size_t N>
QList<const Especie *> especies(const Especie (&legenda)[N], const char *nomes)
{
    QList<const Especie *> r;
    for (const QString &nome : lista(nomes)) {
        const Especie *e = nullptr;
        for (const Especie &x : legenda)
            if (nome == QLatin1String(x.nome))
                e = &x;
        // A name the legend lacks is a fault of the tables, never of the input.
        if (!e)
            throw std::logic_error("espécie sem legenda: " + nome.toStdString());
        r << e;
    }
    return r;
}

// S: a blank, then each item as expression and alias followed by the
// separator. G: a blank, a comma, the grouping items, then the closing text.
QString selecao(const QList<const Especie *> &es, const QString &separador)
{
    QString s = QStringLiteral(" ");
    for (const Especie *e : es)
        s += QLatin1String(e->expressao) + QLatin1Char(' ') + QLatin1String(e->alias) + separador;
    return s;
}

QString agrupamento(const QList<const Especie *> &es, const QString &fim)
{
    QStringList g;
    for (const Especie *e : es)
        if (e->agrupamento)
            g << QLatin1String(e->agrupamento);
    return QStringLiteral(" ,") + g.join(QLatin1Char(',')) + fim;
}

} // namespace

void Retorna(const Contexto &contexto, int tipo, const QString &parte, VarianteTexto &resultado)
{
    const Tabela t = tabelaDe(contexto.exercicio);
    const Linha *linha = nullptr;
    for (const Linha &l : kLinhas)
        if (l.tipo == tipo)
            linha = &l;
    if (!linha || !linha->especies[t])
        return;
    const bool vazio = !linha->especies[t][0];
    if (parte == QLatin1String("L")) {
        if (const auto j = juncoes(linha->juncao, t, contexto))
            resultado = *j;
        return;
    }
    const bool s = parte == QLatin1String("S");
    if (!s && parte != QLatin1String("G"))
        return;
    if (vazio) {
        resultado = QString();
        return;
    }
    const auto es = especies(kEspecies, linha->especies[t]);
    resultado = s ? selecao(es, QStringLiteral(", ")) : agrupamento(es, QStringLiteral(" "));
}

void RetornaMSC(const Contexto &contexto, int tipo, const QString &parte, VarianteTexto &resultado)
{
    if (plat::Variant(contexto.exercicio).toInt() < 2022)
        return;
    const LinhaMSC *linha = nullptr;
    for (const LinhaMSC &l : kLinhasMSC)
        if (l.tipo == tipo)
            linha = &l;
    if (!linha)
        return;
    const bool vazio = !linha->especies[0];
    if (parte == QLatin1String("A")) {
        resultado = lista(linha->campos);
    } else if (parte == QLatin1String("L")) {
        resultado = vazio ? QString() : QString::fromLatin1(kJuncaoEmpresa);
    } else if (parte == QLatin1String("S")) {
        resultado = vazio ? QString()
                          : selecao(especies(kEspeciesMSC, linha->especies), QStringLiteral(","));
    } else if (parte == QLatin1String("G")) {
        resultado = vazio ? QString() : agrupamento(especies(kEspeciesMSC, linha->especies), {});
    }
}

} // namespace InfoComplementar
