// The loaders of a generation: the SQL that reads the bimester's figures from
// the exercise database (and the next exercise's in the 6th bimester) into the
// engine's datasets and working tables.
//
// The period's dates enter the statements as DataSql literals and the other
// texts as quoted literals (single quotes doubled); years and entity numbers
// are written as numbers. Everything comes from the run's request.
#include "UdmGeraBimestral.h"

#include "CatalogoSIOPS.h"
#include "Params.h"
#include "SqlQuery.h"

#include <array>
#include <map>
#include <memory>

using M = ITelaGeracao::Medidor;

namespace {

// Turns a text into a quoted literal, so it is meant for values; table names, aliases and whole
// conditions are joined into the statements as they are.
QString lit(const QString &s)
{
    return plat::quotedSql(s);
}

// The SIOPS code of an expense row: ordinary resources (groups 500 and 502
// without complement) go to the lines of current (7) or other (8) expense.
QString codigoDespesa(const QString &e, const QString &s)
{
    // Placeholder 1 is the alias of the table that has CONTA_SIOPS_2016 and placeholder 2 the
    // alias of the one that has FONTE_STN and COMPFR_STN. A null COMPFR_STN counts as 0, and a
    // null source fails the test and keeps the account's own code. For example, source 1.500
    // without complement on an account starting with 3 becomes 7000000000, while the same account
    // with complement 5 keeps its code.
    return QStringLiteral(
               "CASE WHEN (%2.FONTE_STN LIKE '_.500%' OR %2.FONTE_STN LIKE '_.502%') AND "
               "COALESCE(%2.COMPFR_STN,0)=0 THEN "
               "IIF(LEFT(%1.CONTA_SIOPS_2016,1)='3','7000000000','8000000000') ELSE "
               "%1.CONTA_SIOPS_2016 END AS CODIGO")
        .arg(e, s);
}

// Builds a sub-select correlated with the outer query through R.conta_siops_2016, so it fits only
// in a statement that names its RECDIS table R. Inside it, A is the record of the posting itself
// and B the record named by FICHADEDUZ, which the posting reduces; `condicao` therefore tests the
// posting's own code. The sum changes sign, and it is null rather than 0 when no posting matches.
QString subconsultaDeducoes(const QString &condicao, const Bimestre &b)
{
    return QStringLiteral("(select sum(receit.varec) * -1 from RECEIT "
                          "inner join RECDIS A on A.FICHA = RECEIT.FICHA "
                          "left join DESPES on DESPES.PKEMP = RECEIT.PKEMP "
                          "left join RECDIS B on B.FICHA = RECEIT.FICHADEDUZ "
                          "where (A.EXTRA = 'N') AND ") +
           condicao + QStringLiteral(" AND RECEIT.DTLAN >= ") + DataSql(b.inicio()) +
           QStringLiteral(" AND RECEIT.DTLAN <= ") + DataSql(b.fim()) +
           QStringLiteral(" AND B.conta_siops_2016 = R.conta_siops_2016)");
}

// The cut-off date is built by the database from CADCLI, not from the request, so statements that
// use this text always read the position at 31 December, whatever the bimester. It is a table
// expression and needs an alias after it.
const QString kApagarFimExercicio =
    QStringLiteral("CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI))");

// Condition on the year a commitment belongs to: ANO_RESTO when it is filled, otherwise the year
// of its date DATAE. It names DESPES directly, so the statement around it must have that table
// under that name. SQL_RAP_POR_ANO groups by the same expression, and the two have to change
// together for both load modes to agree.
QString anoInscricao(int ano)
{
    return QStringLiteral("(COALESCE(DESPES.ANO_RESTO,EXTRACT(YEAR FROM DESPES.DATAE))) = '%1'")
        .arg(ano);
}

// Opens a dataset on a statement: the provider's command text.
void abre(plat::ClientDataSet &cds, plat::SqlConnection &con, const QString &sql)
{
    // The dataset is closed before its connection and command change. Filter, filter text and
    // index are cleared because the same dataset may still carry those of an earlier load, which
    // would hide or reorder the new rows.
    cds.close();
    cds.setFiltered(false);
    cds.setFilter(QString());
    // As the index is dropped here, a caller that needs an order has to set it after this call, as
    // CARREGA_RECEITA does with CODRE.
    cds.setIndexFieldNames(QString());
    cds.setConnection(&con);
    cds.setCommandText(sql);
    cds.open();
}

// Copies a single-row result into a new row of a working table.
void copiaLinha(plat::SqlQuery &q, plat::ClientDataSet &destino, const QStringList &campos)
{
    // The query must be open on its row and the target already in append; posting is left to the
    // caller. Each name in `campos` has to exist on both sides, and values pass unchanged, nulls
    // included.
    for (const QString &c : campos)
        destino.fieldByName(c)->setValue(q.fieldByName(c)->value());
}

} // namespace

void TdmGeraBimestral::CarregaCatalogo(plat::ClientDataSet &cds, const QString &arquivo)
{
    CarregaCatalogoDe(cds, CaminhoCatalogo(arquivo));
}

void TdmGeraBimestral::CarregaCatalogo(plat::ClientDataSet &cds, const QString &pasta,
                                       const QString &arquivo)
{
    CarregaCatalogoDe(cds, CaminhoCatalogoEm(pasta, arquivo));
}

// ----------------------------------------------------------------- statements

QString TdmGeraBimestral::SQL_RECEITA(const PedidoGeracao &p) const
{
    // Revenue by SIOPS line, with the deductions read by two correlated sub-selects per line.
    // Postings whose code starts with 95 or 97 go to FUNDEB, those with 91 to neither column, and
    // the rest to DEDUCOES. The HAVING drops a line whose initial budget, current budget and MES
    // all sum to zero. filtroCodreUf is joined in as a bare condition after AND, so it must be a
    // complete condition and cannot be empty.
    return QStringLiteral("SELECT R.conta_siops_2016 AS CODRE, SUM(A.ORCADA_INICIAL) AS "
                          "ORCADA_INICIAL, SUM(A.ORCADA_ATUAL) AS ORCADA_ATUAL, SUM(A.ATUAL) AS "
                          "REALIZADO, ") +
           subconsultaDeducoes(QStringLiteral("((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE "
                                              "LIKE '97%') AND (NOT A.CODRE LIKE '91%'))"),
                               p.bimestre) +
           QStringLiteral(" AS DEDUCOES, ") +
           subconsultaDeducoes(QStringLiteral("((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'))"),
                               p.bimestre) +
           QStringLiteral(" AS FUNDEB FROM RECEITA_NIVEL(") + DataSql(p.bimestre.inicio()) +
           QLatin1Char(',') + DataSql(p.bimestre.fim()) +
           QStringLiteral(
               ") A INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND ") +
           p.exercicio.filtroCodreUf +
           QStringLiteral(" GROUP BY R.conta_siops_2016 HAVING (SUM(A.ORCADA_INICIAL) <> 0 or "
                          "SUM(A.ORCADA_ATUAL) <> 0 or (SUM(A.MES) <> 0)) ORDER BY 1");
}

QString TdmGeraBimestral::SQL_RECEITA_SEG(const PedidoGeracao &p) const
{
    // The next exercise contributes its initial budget alone, so there are no deduction
    // sub-selects here. The HAVING still looks at MES, which keeps a line that has movement but no
    // initial budget.
    return QStringLiteral("SELECT R.conta_siops_2016 AS CODRE, SUM(A.ORCADA_INICIAL) AS "
                          "ORCADA_INICIAL FROM RECEITA_NIVEL(") +
           DataSql(p.bimestre.inicio()) + QLatin1Char(',') + DataSql(p.bimestre.fim()) +
           QStringLiteral(
               ") A INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND ") +
           p.exercicio.filtroCodreUf +
           QStringLiteral(" GROUP BY R.conta_siops_2016 HAVING (SUM(A.ORCADA_INICIAL) <> 0 or "
                          "(SUM(A.MES) <> 0)) ORDER BY 1");
}

QString TdmGeraBimestral::SQL_DESPESA(const PedidoGeracao &p) const
{
    // GROUP BY refers to the first six columns by position: a new key must go before the sums and
    // be added to the list, and reordering the columns changes the grouping. The code is grouped
    // after its substitution, so different accounts of ordinary resources merge into one
    // 7000000000 or 8000000000 row per company, source, subfunction, mark and complement.
    return QStringLiteral("SELECT D.EMPRESA, ") +
           codigoDespesa(QStringLiteral("C"), QStringLiteral("D")) +
           QStringLiteral(", D.FONTE_STN AS FONTE_RECURSO_STN, D.SUBFUNCAO, COALESCE(D.TIPO_MSC, "
                          "'N') AS TIPO_MSC, COALESCE(D.COMPFR_STN,0) AS COMPFR_STN, SUM(A.DOTAC) "
                          "AS PREV_INICIAL, (SUM(A.DOTAC) + SUM(A.ALTDO)) AS PREV_ATUAL, "
                          "SUM(A.EMPATUAL) AS EMPENHADO, SUM(A.LIQATUAL) AS LIQUIDADO, "
                          "SUM(A.PAGOATUAL) AS PAGO FROM DESPESA_NIVEL(") +
           DataSql(p.bimestre.inicio()) + QStringLiteral(", ") + DataSql(p.bimestre.fim()) +
           QStringLiteral(") AS A INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA INNER JOIN TABCATEC "
                          "AS C ON C.CATEC = A.CATEC WHERE (D.EXTRA = 'N') AND (D.FUNCAO like "
                          "'10%') GROUP BY 1, 2, 3, 4, 5,6");
}

QString TdmGeraBimestral::SQL_RESTOS() const
{
    // The aliases are swapped compared with SQL_DESPESA: here C is DESDIS and D is TABCATEC, hence
    // the inverted arguments to codigoDespesa. No request is needed because the date comes from
    // kApagarFimExercicio. The first five columns are the grouping keys, by position.
    return QStringLiteral("SELECT C.fonte_stn AS FONTE_RECURSO_STN, COALESCE(C.COMPFR_STN,0) AS "
                          "COMPFR_STN, COALESCE(C.TIPO_MSC, 'N') AS TIPO_MSC, ") +
           codigoDespesa(QStringLiteral("D"), QStringLiteral("C")) +
           QStringLiteral(", C.SUBFUNCAO, CAST(COALESCE(SUM(A.NPROCESSADO),0) AS DOUBLE "
                          "PRECISION) AS NPROCESSADO FROM ") +
           kApagarFimExercicio +
           QStringLiteral(" A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON "
                          "C.FICHA = A.FICHA INNER JOIN TABCATEC AS D ON D.CATEC = A.catec WHERE  "
                          "C.funcao = '10' group by 1,2,3,4,5 order by 1");
}

QString TdmGeraBimestral::SQL_DESPESA_SEG(const PedidoGeracao &p) const
{
    // The dates are those of January of the following year: a request for 2023 reads '01.01.2024'
    // to '31.01.2024'. The statement has to run on the next exercise's connection.
    const QString y = QString::number(p.ano() + 1);
    return QStringLiteral("SELECT D.EMPRESA, ") +
           codigoDespesa(QStringLiteral("C"), QStringLiteral("D")) +
           QStringLiteral(
               ", COALESCE(D.COMPFR_STN,0) AS COMPFR_STN, COALESCE(D.TIPO_MSC, 'N') AS "
               "TIPO_MSC, D.FONTE_STN AS FONTE_RECURSO_STN, D.SUBFUNCAO, SUM(A.DOTAC) AS "
               "PREV_INICIAL FROM DESPESA_NIVEL('01.01.") +
           y + QStringLiteral("', '31.01.") + y +
           QStringLiteral("') AS A INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA INNER JOIN TABCATEC "
                          "AS C ON C.CATEC = A.CATEC WHERE (D.EXTRA = 'N') AND (D.FUNCAO like "
                          "'10%') GROUP BY 1, 2, 3, 4, 5, 6");
}

namespace {

// Health expense that makes up for cancelled payables (table 52) or for an
// unmet minimum (table 53) of an earlier year.
const QString kModalidadesCancelados = QStringLiteral("35,45,75,95");
// Both lists go as they are into an IN clause, so they must stay comma-separated and non-empty.
// The one-query-per-year statement and the single-pass one share them, which keeps the two modes
// on the same rows.
const QString kModalidadesNaoCumprido = QStringLiteral("36,46,76,96");

// Returns exactly one row for a year, since it aggregates without a GROUP BY, and the COALESCEs
// make the three values 0 when nothing matches. The sub-selects reuse the alias Y for their own
// DESPES, which hides the outer one: they are independent totals and are not tied to the outer
// row.
QString sqlRapAno(const QString &modalidades, const QDate &fim, int ano)
{
    // Shared by the three totals. It starts at the join, where Y must already be named, and ends
    // in AND, so each use has to continue with its own date condition: DATAE for commitments and
    // liquidations, DTLAN for payments.
    const QString comum = QStringLiteral("INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE "
                                         "D.MODALIDADE IN (") +
                          modalidades + QStringLiteral(") AND D.FUNCAO = '10' AND ");
    // ANO_REF is compared with a quoted year, such as '2023'; SQL_RAP_ANO_REF quotes its years in
    // the same way.
    const QString fimAno =
        QStringLiteral(" AND D.EXTRA = 'N' AND Y.ANO_REF = ") + lit(QString::number(ano));
    return QStringLiteral("SELECT COALESCE(SUM(Y.VADEM),0) AS EMPENHADO, "
                          "COALESCE((SELECT SUM(V.VADEM) FROM VIEWLIQ V INNER JOIN DESPES Y ON "
                          "Y.PKEMP = V.PKEMP ") +
           comum + QStringLiteral("V.DATAE <= ") + DataSql(fim) + fimAno +
           QStringLiteral("),0) AS LIQUIDADO, COALESCE((SELECT SUM(V.VALOR) FROM "
                          "RATEIO_PAGAMENTO V INNER JOIN DESPES Y ON Y.PKEMP = V.PKEMP ") +
           comum + QStringLiteral("V.DTLAN <= ") + DataSql(fim) + fimAno +
           QStringLiteral("),0) AS PAGO FROM DESPES Y ") + comum + QStringLiteral("Y.DATAE <= ") +
           DataSql(fim) + fimAno;
}

} // namespace

QString TdmGeraBimestral::SQL_RAP_CANCELADOS(const PedidoGeracao &p, int ano) const
{
    return sqlRapAno(kModalidadesCancelados, p.bimestre.fim(), ano);
}

QString TdmGeraBimestral::SQL_RAP_NAO_CUMPRIDO(const PedidoGeracao &p, int ano) const
{
    return sqlRapAno(kModalidadesNaoCumprido, p.bimestre.fim(), ano);
}

// Cash balance per funding source, built as one SELECT per printed row and joined by UNION ALL. A
// balance is the credits minus the debits of all postings up to the end of the bimester, with no
// start date, so it accumulates. CONSORCIO is a constant 0 in all the rows.
QString TdmGeraBimestral::SQL_DISP_CAIXA(const PedidoGeracao &p) const
{
    // The writer numbers the rows by their position: the order is made
    // explicit, and the constant rows come from the one-row system table.
    struct Linha
    {
        const char16_t *nome;
        int fonte; // 0: a constant row
    };
    static const Linha linhas[] = {
        {u"Fonte: Recursos Ordinários", 1},
        {u"Fonte: Receitas de Impostos e de Transferências de Impostos - Saúde", 0},
        {u"ASPS", 2},
        {u"NÃO ASPS", 0},
        {u"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal",
         0},
        {u"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal "
         u"- "
         u"Bloco de Manutenção ASPS",
         4},
        {u"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal "
         u"- "
         u"Bloco de Manutenção ASPS - COVID-19 - 21CO",
         5},
        {u"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal "
         u"- "
         u"Bloco de Estruturação ASPS",
         6},
        {u"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal "
         u"- "
         u"Bloco de Estruturação ASPS - COVID-19 - 21CO",
         7},
        {u"Fonte: Transferências Fundo a Fundo de recursos do SUS provenientes do Governo Estadual",
         8},
        {u"Fonte: Transferências de Convênios destinadas à Saúde", 9},
        {u"Fonte: Transferências da União - Inciso I do art. 5º da Lei Complementar 173/2020", 10},
        {u"Fonte: Operações de Crédito destinadas à Saúde", 11},
        {u"Fonte: Royalties do Petróleo destinados à Saúde", 12},
        {u"Outros Recursos Destinados à Saúde", 13},
    };
    QStringList selects;
    int ordem = 0;
    for (const Linha &l : linhas) {
        // The names are UTF-16 literals so that the accents survive, and they are quoted here,
        // before they take the place of the second placeholder.
        const QString nome = lit(QString::fromUtf16(l.nome));
        if (l.fonte == 0) {
            selects << QStringLiteral("SELECT %1 AS ORDEM, %2 AS NOME_LINHA, 0 AS FUNDO, 0 AS "
                                      "CONSORCIO FROM RDB$DATABASE")
                           .arg(ordem)
                           .arg(nome);
        } else {
            // The source filter is appended after the placeholders have been filled, so its
            // percent signs do not go through arg(). No blank follows WHERE because the filter
            // brings its own on both sides. FILTRO_FUNDO comes right after it and has to read as a
            // continuation of the condition.
            selects << QStringLiteral(
                           "SELECT %1 AS ORDEM, %2 AS NOME_LINHA, "
                           "COALESCE(SUM(OD.CREDI - OD.DEBIT),0) AS FUNDO, 0 AS "
                           "CONSORCIO FROM ORDCAI OD INNER JOIN DESCON_DETALHE Z ON "
                           "Z.CONTA = OD.CONTA AND Z.CONTAD = OD.CONTAD INNER JOIN DESCON "
                           "Y ON Y.CONTA = Z.CONTA WHERE")
                               .arg(ordem)
                               .arg(nome) +
                           RETORNA_FILTRO_FONTE_LINHA(l.fonte, QStringLiteral("Z")) + FILTRO_FUNDO +
                           QStringLiteral(" AND OD.DTLAN <= ") + DataSql(p.bimestre.fim());
        }
        // Advances for constant and queried rows alike, so ORDEM runs without gaps from 0 to 14.
        ++ordem;
    }
    // ORDEM serves the sorting and is left out of the result. Without the outer ORDER BY the
    // database would be free to return the united rows in another order.
    return QStringLiteral("SELECT NOME_LINHA, FUNDO, CONSORCIO FROM (") +
           selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") ORDER BY ORDEM");
}

QString TdmGeraBimestral::SQL_FONTE_CONSORCIO(const PedidoGeracao &p, int linha) const
{
    // Consortium figures of one source line, accumulated from the start of the year: MESREF up to
    // the bimester's last month, within the same ANOREF. The month is a quoted text padded to two
    // digits, '04' for the second bimester, so that '04' sorts before '10' in a text comparison.
    // The line must be between 1 and 13, because an empty filter would leave two ANDs side by
    // side.
    return QStringLiteral("SELECT COALESCE(SUM(CONS_P.VLR_EMPENHADO - CONS_P.VLR_EMPENHADOA), 0) "
                          "AS EMPENHADO, COALESCE(SUM(CONS_P.VLR_LIQUIDADO - "
                          "CONS_P.VLR_LIQUIDADOA), 0) AS LIQUIDADO, COALESCE(SUM(CONS_P.VLR_PAGO - "
                          "CONS_P.VLR_PAGOA), 0) AS PAGO FROM CONSORCIO_PDETALHE CONS_P INNER JOIN "
                          "CONSORCIO_FICHA CONS_FICHA ON CONS_FICHA.CODIGO = CONS_P.CODFICHA INNER "
                          "JOIN CONSORCIO_PREST CONS_PRE ON CONS_PRE.CODIGO = CONS_P.CODIGOPREST "
                          "WHERE CONS_PRE.MESREF <= ") +
           QStringLiteral("'%1'").arg(p.bimestre.fim().month(), 2, 10, QLatin1Char('0')) +
           QStringLiteral(" AND CONS_FICHA.CFPRO LIKE '10%' AND") +
           RETORNA_FILTRO_FONTE_LINHA(linha, QStringLiteral("CONS_FICHA")) +
           QStringLiteral("AND CONS_PRE.ANOREF = ") + QString::number(p.ano());
}

namespace {

// The funding-source lines 1 to 13: the STN source patterns of each, and the
// TIPO_MSC mark that splits the ordinary resources (line 1) from their
// health share (line 2).
struct LinhaFonte
{
    // Qualquer ignores TIPO_MSC; the other two values add a condition on it in
    // RETORNA_FILTRO_FONTE_LINHA.
    enum Marca { Qualquer, Ordinario, Saude };
    const char *padroes[7]; // up to the first null
    // The operator placed between the patterns, with its blanks; it stays empty when the line has
    // a single pattern and nothing to join.
    const char *juncao;
    Marca marca;
};

const LinhaFonte kLinhasFonte[13] = {
    {{"_.500%", "_.501%"}, " or ", LinhaFonte::Ordinario},
    {{"_.500%"}, "", LinhaFonte::Saude},
    {{"-1"}, "", LinhaFonte::Qualquer}, // no source: selects nothing
    {{"_.600%", "_.604%"}, " or ", LinhaFonte::Qualquer},
    {{"_.602%"}, "", LinhaFonte::Qualquer},
    {{"_.601%"}, "", LinhaFonte::Qualquer},
    {{"_.603%"}, "", LinhaFonte::Qualquer},
    {{"_.621%"}, "", LinhaFonte::Qualquer},
    {{"_.631%", "_.632%", "_.633%", "_.636%"}, " OR ", LinhaFonte::Qualquer},
    {{"_.707%"}, "", LinhaFonte::Qualquer},
    {{"_.634%"}, "", LinhaFonte::Qualquer},
    {{"_.635%"}, "", LinhaFonte::Qualquer},
    {{"_.622%", "_.659%", "_.706%", "_.710%", "_.749%", "_.754%"}, " OR ", LinhaFonte::Qualquer},
};

using TabelaPorAno = TdmGeraBimestral::TabelaPorAno;

// Ten previous exercises, each with a processed and an unprocessed column.
constexpr int kAnosRestos = 10;

// Puts the closing date in each place where the table's conditions have the %FIM% marker; a table
// with several dates gets the same one in all of them.
QString condicoesRap(const TabelaPorAno &t, const QDate &fim)
{
    return QString::fromLatin1(t.condicoes).replace(QLatin1String("%FIM%"), DataSql(fim));
}

// One year column of one source line, as the reference statement reads it.
QString corpoRap(const TabelaPorAno &t, const QDate &fim, const QString &filtro, bool processado,
                 int ano)
{
    // The text begins with t.origem, which must open with its own FROM since it follows directly
    // after a SUM. The %R% marker of t.rproc becomes S for the processed column and N for the
    // unprocessed one. `filtro` brings its own blanks, which is why the ANDs around it have none
    // on that side.
    return QLatin1String(t.origem) + QStringLiteral(" WHERE ") + condicoesRap(t, fim) +
           QStringLiteral(" AND") + filtro + QStringLiteral("AND ") +
           QString::fromLatin1(t.rproc).replace(
               QLatin1String("%R%"), processado ? QLatin1String("S") : QLatin1String("N")) +
           QStringLiteral(" AND ") + anoInscricao(ano);
}

// Health commitments whose payable is still due: this year's on a health
// programme, carried ones that came from one.
const QString kApagarSaude = QStringLiteral(
    " A INNER JOIN DESPES ON DESPES.PKEMP = A.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA = "
    "A.FICHA WHERE ((DESDIS.CFPRO LIKE '10%' AND DESDIS.EXTRA = 'N') OR (DESPES.CFPRO_ANT "
    "LIKE '10%' AND DESDIS.EXTRA = 'S'))");

} // namespace

QString TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(int linha, const QString &A)
{
    // An unknown line gives an empty text, not a condition that selects nothing, so callers that
    // join it between ANDs must stay within 1 to 13.
    if (linha < 1 || linha > 13)
        return QString();
    const LinhaFonte &l = kLinhasFonte[linha - 1];
    QStringList t;
    // Unused positions of the array are null and are skipped.
    for (const char *p : l.padroes)
        if (p)
            t << A + QStringLiteral(".FONTE_STN LIKE '") + QLatin1String(p) + QLatin1Char('\'');
    const QString fontes = t.join(QLatin1String(l.juncao));
    const QString marca =
        QStringLiteral(" AND COALESCE(") + A + QStringLiteral(".TIPO_MSC, 'N') = ");
    switch (l.marca) {
    case LinhaFonte::Ordinario:
        // The consortia mark their ordinary resources the other way round.
        return QStringLiteral(" ((") + fontes + QStringLiteral(") ") + marca +
               (A == QLatin1String("CONS_FICHA") ? QStringLiteral("'SD') ")
                                                 : QStringLiteral("'N') "));
    case LinhaFonte::Saude:
        return QStringLiteral(" (") + fontes + QStringLiteral(" ") + marca +
               QStringLiteral("'SD') ");
    case LinhaFonte::Qualquer:
        break;
    }
    return QStringLiteral(" (") + fontes + QStringLiteral(") ");
}

// The first year column aggregates the statement's own rows (processed, the
// year before the exercise), every other one is a sub-select; table 41's
// payables still due go first.
QString TdmGeraBimestral::SQL_RAP_LINHA(const PedidoGeracao &p, const TabelaPorAno &t,
                                        int linha) const
{
    // Builds one statement that returns a single row with all the year columns of a line. Columns
    // are named V plus a number, and carregaPorLinha copies them by name into the working table,
    // so the numbering must match that table's fields.
    const QString filtro = RETORNA_FILTRO_FONTE_LINHA(linha, QStringLiteral("DESPES"));
    QStringList itens;
    // Tables with payables still due take V0 and V1 for them, processed first. These two come from
    // the position at the end of the exercise, not from the table's own source.
    if (t.apagar) {
        for (const auto &[coluna, alias] : {std::pair{"PROCESSADO", "V0"}, {"NPROCESSADO", "V1"}})
            itens << QStringLiteral("COALESCE((SELECT SUM(A.%1) FROM ").arg(QLatin1String(coluna)) +
                         kApagarFimExercicio + kApagarSaude + QStringLiteral(" AND") + filtro +
                         QStringLiteral("),0) AS ") + QLatin1String(alias);
    }
    const QDate fim = p.bimestre.fim();
    const QString valor = QLatin1String(t.valor);
    for (int k = 1; k <= kAnosRestos; ++k) {
        const int ano = p.ano() - k;
        // Each year moves three numbers ahead but fills two of them, processed and then
        // unprocessed. In a 2023 request, k = 3 is the year 2020 and takes the columns
        // primeiroCampo() + 6 and + 7.
        const int campo = t.primeiroCampo() + 3 * (k - 1);
        // This column is summed from the rows of the outer statement, so it is right only while
        // the closing corpoRap call asks for the same year and for processed rows.
        if (k == 1)
            itens << QStringLiteral("COALESCE(SUM(%1),0) AS V%2").arg(valor).arg(campo);
        else
            itens << QStringLiteral("COALESCE((SELECT SUM(") + valor + QStringLiteral(") ") +
                         corpoRap(t, fim, filtro, true, ano) +
                         QStringLiteral("),0) AS V%1").arg(campo);
        // The unprocessed column is a sub-select for all ten years, the first included.
        itens << QStringLiteral("COALESCE((SELECT SUM(") + valor + QStringLiteral(") ") +
                     corpoRap(t, fim, filtro, false, ano) +
                     QStringLiteral("),0) AS V%1").arg(campo + 1);
    }
    // With no GROUP BY the outer query returns its row even when it finds no processed payables
    // for the previous year, so the sub-selects of the other columns are not lost.
    return QStringLiteral("SELECT ") + itens.join(QStringLiteral(", ")) + QLatin1Char(' ') +
           corpoRap(t, fim, filtro, true, p.ano() - 1);
}

QString TdmGeraBimestral::SQL_RAP_INSCRITOS(const PedidoGeracao &p, int linha) const
{
    return SQL_RAP_LINHA(p, tabelaPorAno(41), linha);
}

QString TdmGeraBimestral::SQL_RAP_PAGOS(const PedidoGeracao &p, int linha) const
{
    return SQL_RAP_LINHA(p, tabelaPorAno(42), linha);
}

QString TdmGeraBimestral::SQL_RAP_CANCEL_PRES(const PedidoGeracao &p, int linha) const
{
    return SQL_RAP_LINHA(p, tabelaPorAno(44), linha);
}

// ----------------------------------------------------------------- one pass

namespace {

// Sums value columns per source line over `base` (FROM ... WHERE ..., whose
// rows carry DESPES.FONTE_STN and DESPES.TIPO_MSC), also by the `chaves`
// ("expression AS name"). The rows are first summed by source and mark, so a
// line's condition is tested once per distinct source instead of once per
// row; the source's length keeps apart sources that compare equal but differ
// in trailing blanks, which LIKE tells apart. Each line then sums what its
// own condition selects, as its own statement would: lines that shared a
// source would each count it. Columns: the keys, then <prefix><line>.
QString somaPorLinha(const QStringList &chaves, const QList<std::pair<QString, QString>> &valores,
                     const QString &base)
{
    // These three are always the first columns of the inner query, and the positions 1, 2 and 3 of
    // its GROUP BY refer to them.
    QStringList interno{QStringLiteral("DESPES.FONTE_STN"), QStringLiteral("DESPES.TIPO_MSC"),
                        QStringLiteral("CHAR_LENGTH(DESPES.FONTE_STN) AS TAMANHO")};
    QStringList grupos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QStringList externo;
    for (const QString &c : chaves) {
        interno << c;
        // The position follows the three fixed columns: the first key becomes 4 and the second 5.
        // Keys must therefore enter the inner query before the sums do.
        grupos << QString::number(grupos.size() + 1);
        // The outer query knows a key by its name only, taken as the last word of the expression:
        // 'CASE ... END AS PAR' gives PAR. A key without a final name would break this.
        externo << c.section(QLatin1Char(' '), -1);
    }
    // Copied at this point because `externo` still holds just the keys; the value columns added
    // below must not reach the GROUP BY.
    const QStringList nomesChaves = externo;
    for (const auto &[valor, prefixo] : valores) {
        interno << QStringLiteral("SUM(") + valor + QStringLiteral(") AS S") + prefixo;
        // The CASE has no ELSE, so a line that matches no source yields null and not 0.
        // carregaRapPorAno deals with that by keeping its initial zeros.
        for (int l = 1; l <= 13; ++l)
            externo << QStringLiteral("SUM(CASE WHEN") +
                           TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(l,
                                                                        QStringLiteral("DESPES")) +
                           QStringLiteral("THEN DESPES.S") + prefixo + QStringLiteral(" END) AS ") +
                           prefixo + QString::number(l);
    }
    // The derived table is itself called DESPES, so the line filter written for the real table
    // works unchanged on the summed rows.
    QString sql = QStringLiteral("SELECT ") + externo.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM (SELECT ") + interno.join(QStringLiteral(", ")) +
                  QLatin1Char(' ') + base + QStringLiteral(" GROUP BY ") +
                  grupos.join(QStringLiteral(", ")) + QStringLiteral(") DESPES");
    // Without keys the result is a single row of totals; with them there is one row for each
    // combination found, and combinations without data do not appear.
    if (!nomesChaves.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + nomesChaves.join(QStringLiteral(", "));
    return sql;
}

} // namespace

// Gives the same columns as SQL_RECEITA, so CARREGA_RECEITA can switch between the two. The
// conditions on the posting's code are the same as there too, and a change to one statement has to
// be made in the other.
QString TdmGeraBimestral::SQL_RECEITA_UMA_PASSAGEM(const PedidoGeracao &p) const
{
    // The revenue rows and the deduction postings in one stream, grouped
    // once by SIOPS line: a deduction counts for the line of the record it
    // reduces. Deductions of a line without revenue rows fall to the HAVING,
    // as their line does in the statement with sub-selects, and the line's
    // code is read from the revenue rows only.
    const QString deducoes =
        QStringLiteral("((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE "
                       "LIKE '91%'))");
    const QString fundeb = QStringLiteral("((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'))");
    // Revenue rows fill both CHAVE and LINHA, while deductions fill CHAVE alone; MAX skips the
    // nulls. The unused amounts are null instead of 0, so a line without deductions still gets a
    // null, as a sub-select would give. The CASTs give the deduction columns their type in the
    // first half of the union. For example, revenue of 1000 with ordinary deductions of 30 and 20
    // results in REALIZADO 1000, DEDUCOES -50 and FUNDEB null.
    return QStringLiteral(
               "SELECT MAX(LINHA) AS CODRE, SUM(ORCADA_INICIAL) AS ORCADA_INICIAL, "
               "SUM(ORCADA_ATUAL) AS ORCADA_ATUAL, SUM(REALIZADO) AS REALIZADO, SUM(DEDUCAO) * -1 "
               "AS DEDUCOES, SUM(DEDUCAO_FUNDEB) * -1 AS FUNDEB FROM (SELECT R.conta_siops_2016 "
               "AS CHAVE, R.conta_siops_2016 AS LINHA, A.ORCADA_INICIAL, A.ORCADA_ATUAL, A.ATUAL "
               "AS REALIZADO, A.MES, CAST(NULL AS "
               "NUMERIC(15,2)) AS DEDUCAO, CAST(NULL AS NUMERIC(15,2)) AS DEDUCAO_FUNDEB FROM "
               "RECEITA_NIVEL(") +
           DataSql(p.bimestre.inicio()) + QLatin1Char(',') + DataSql(p.bimestre.fim()) +
           QStringLiteral(
               ") A INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND ") +
           p.exercicio.filtroCodreUf +
           QStringLiteral(
               " UNION ALL SELECT B.conta_siops_2016, NULL, NULL, NULL, NULL, NULL, CASE "
               "WHEN ") +
           deducoes + QStringLiteral(" THEN RECEIT.VAREC END, CASE WHEN ") + fundeb +
           QStringLiteral(" THEN RECEIT.VAREC END FROM RECEIT INNER JOIN RECDIS B ON B.FICHA = "
                          "RECEIT.FICHADEDUZ INNER JOIN RECDIS A ON A.FICHA = RECEIT.FICHA LEFT "
                          "JOIN DESPES ON DESPES.PKEMP = RECEIT.PKEMP WHERE (A.EXTRA = 'N') AND "
                          "B.conta_siops_2016 IS NOT NULL AND RECEIT.DTLAN >= ") +
           DataSql(p.bimestre.inicio()) + QStringLiteral(" AND RECEIT.DTLAN <= ") +
           DataSql(p.bimestre.fim()) + QStringLiteral(" AND (") + deducoes +
           QStringLiteral(" OR ") + fundeb +
           QStringLiteral(")) GROUP BY CHAVE HAVING (SUM(ORCADA_INICIAL) <> 0 or "
                          "SUM(ORCADA_ATUAL) <> 0 or (SUM(MES) <> 0)) ORDER BY 1");
}

QString TdmGeraBimestral::SQL_APAGAR_POR_LINHA() const
{
    // A single row with the columns P1 to P13, processed, and N1 to N13, unprocessed.
    // carregaRapPorAno puts them in slots 0 and 1 of their lines.
    return somaPorLinha({},
                        {{QStringLiteral("A.PROCESSADO"), QStringLiteral("P")},
                         {QStringLiteral("A.NPROCESSADO"), QStringLiteral("N")}},
                        QStringLiteral("FROM ") + kApagarFimExercicio + kApagarSaude);
}

QString TdmGeraBimestral::SQL_RAP_POR_ANO(const PedidoGeracao &p, const TabelaPorAno &t) const
{
    const QString ano =
        QStringLiteral("(COALESCE(DESPES.ANO_RESTO,EXTRACT(YEAR FROM DESPES.DATAE)))");
    // One row per year and kind. PAR is 0 for processed and 1 for unprocessed because the loader
    // adds it directly to the column number. The condition on RPROC limits the ELSE to 'N', and
    // the BETWEEN limits the years to the ten that have a column: 2013 to 2022 for a 2023 request.
    return somaPorLinha(
        {QStringLiteral("CASE WHEN DESDIS.RPROC = 'S' THEN 0 ELSE 1 END AS PAR"),
         ano + QStringLiteral(" AS ANO")},
        {{QLatin1String(t.valor), QStringLiteral("L")}},
        QLatin1String(t.origem) + QStringLiteral(" WHERE ") + condicoesRap(t, p.bimestre.fim()) +
            QStringLiteral(" AND DESDIS.RPROC IN ('S', 'N') AND ") + ano +
            QStringLiteral(" BETWEEN %1 AND %2").arg(p.ano() - kAnosRestos).arg(p.ano() - 1));
}

QString TdmGeraBimestral::SQL_RAP_ANO_REF(const PedidoGeracao &p, const QString &modalidades,
                                          const std::vector<int> &anos) const
{
    // The commitments, liquidations and payments of every year in one
    // stream, grouped by the year they make up for.
    QStringList casos, lista;
    // Each year is written as a text to compare with and as a number to return, for example WHEN
    // '2022' THEN 2022, so the loader can read ANO as an integer. `anos` cannot be empty, as both
    // the CASE and the IN list would then be invalid SQL.
    for (int a : anos) {
        casos << QStringLiteral("WHEN '%1' THEN %1").arg(a);
        lista << QStringLiteral("'%1'").arg(a);
    }
    const QString ano =
        QStringLiteral("CASE Y.ANO_REF ") + casos.join(QLatin1Char(' ')) + QStringLiteral(" END");
    // The IN list holds the same years as the CASE, so no row reaches the grouping with a null
    // year.
    const QString onde = QStringLiteral(" INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE "
                                        "D.MODALIDADE IN (") +
                         modalidades +
                         QStringLiteral(") AND D.FUNCAO = '10' AND D.EXTRA = 'N' AND Y.ANO_REF "
                                        "IN (") +
                         lista.join(QStringLiteral(", ")) + QStringLiteral(") AND ");
    const QString fim = DataSql(p.bimestre.fim());
    // Commitments, liquidations and payments each have their own branch of the union. Joining them
    // in one query would repeat a commitment's value for each of its liquidations. The branches
    // match by column position, and the first one sets the names and types.
    return QStringLiteral("SELECT ANO, SUM(EMPENHADO) AS EMPENHADO, SUM(LIQUIDADO) AS LIQUIDADO, "
                          "SUM(PAGO) AS PAGO FROM (SELECT ") +
           ano +
           QStringLiteral(" AS ANO, Y.VADEM AS EMPENHADO, CAST(NULL AS NUMERIC(15,2)) AS "
                          "LIQUIDADO, CAST(NULL AS NUMERIC(15,2)) AS PAGO FROM DESPES Y") +
           onde + QStringLiteral("Y.DATAE <= ") + fim + QStringLiteral(" UNION ALL SELECT ") + ano +
           QStringLiteral(", NULL, V.VADEM, NULL FROM VIEWLIQ V INNER JOIN DESPES Y ON Y.PKEMP "
                          "= V.PKEMP") +
           onde + QStringLiteral("V.DATAE <= ") + fim + QStringLiteral(" UNION ALL SELECT ") + ano +
           QStringLiteral(", NULL, NULL, V.VALOR FROM RATEIO_PAGAMENTO V INNER JOIN DESPES Y ON "
                          "Y.PKEMP = V.PKEMP") +
           onde + QStringLiteral("V.DTLAN <= ") + fim + QStringLiteral(") GROUP BY ANO");
}

// ----------------------------------------------------------------- loaders

void TdmGeraBimestral::CARREGA_RECEITA(const PedidoGeracao &p)
{
    ATUALIZA_GAUGE(M::Parte, 0, 2, false);
    CarregaCatalogo(cdsXMLReceita, p.exercicio.pastaCatalogos,
                    QStringLiteral("SIOPS_RECEITA_2021.XML"));
    // Both statements return the same column names, so what reads cdsReceita does not depend on
    // the mode.
    abre(cdsReceita, con(),
         carga == Carga::UmaConsultaPorLinha ? SQL_RECEITA(p) : SQL_RECEITA_UMA_PASSAGEM(p));
    // Set after the opening because abre clears the index.
    cdsReceita.setIndexFieldNames(QStringLiteral("CODRE"));
    cdsReceita.first();
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
    // The next exercise is read only in the 6th bimester and when its database exists; otherwise
    // conSeg() is not called and cdsReceitaSEG is not touched here.
    if (p.bimestre.sexto() && p.exercicio.existeBaseSeguinte) {
        abre(cdsReceitaSEG, conSeg(), SQL_RECEITA_SEG(p));
        cdsReceitaSEG.setIndexFieldNames(QStringLiteral("CODRE"));
        cdsReceitaSEG.first();
    }
}

void TdmGeraBimestral::CARREGA_DESPESA(const PedidoGeracao &p)
{
    CarregaCatalogo(cdsXMLDespesa, p.exercicio.pastaCatalogos,
                    QStringLiteral("SIOPS_DESPESA_2023.XML"));
    abre(cdsDespesa, con(), SQL_DESPESA(p));
    // The payables come from the current database and are loaded in any 6th bimester, while the
    // following year's budget also needs the next database.
    if (p.bimestre.sexto()) {
        abre(cdsRestos, con(), SQL_RESTOS());
        if (p.exercicio.existeBaseSeguinte)
            abre(cdsDespesaSEG, conSeg(), SQL_DESPESA_SEG(p));
    }
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
}

namespace {

// The years of tables 52 and 53, from the first down, and their line numbers.
struct AnosRef
{
    // Year of the first entry of `numeros`; each following entry stands for one year earlier, so
    // the order of the list decides which year gets which number.
    int anoInicial;
    std::vector<int> numeros;
    std::vector<int> anos() const
    {
        std::vector<int> a;
        for (size_t i = 0; i < numeros.size(); ++i)
            a.push_back(anoInicial - int(i));
        return a;
    }
};

// One row per year into a working table of tables 52 and 53.
void acrescentaAno(plat::ClientDataSet &destino, int numero, const plat::Variant &empenhado,
                   const plat::Variant &liquidado, const plat::Variant &pago)
{
    // Adds a row without looking for an existing one with the same number, so loading twice into a
    // table that was not emptied would duplicate the years.
    destino.append();
    destino.fieldByName(QStringLiteral("LINHA_NUMERO"))->setAsInteger(numero);
    destino.fieldByName(QStringLiteral("EMPENHADO"))->setValue(empenhado);
    destino.fieldByName(QStringLiteral("LIQUIDADO"))->setValue(liquidado);
    destino.fieldByName(QStringLiteral("PAGO"))->setValue(pago);
    destino.post();
}

} // namespace

// Fills the table with one row per year in the order of `numeros`, by either of two routes.
// `sqlAno` serves the one-query-per-year mode and `modalidades` the single-pass mode, so a caller
// must pass a pair that describes the same expenses.
void TdmGeraBimestral::carregaAnoRef(const PedidoGeracao &p, plat::ClientDataSet &destino,
                                     SqlAnoRef sqlAno, const QString &modalidades, int anoInicial,
                                     const std::vector<int> &numeros)
{
    const AnosRef r{anoInicial, numeros};
    const std::vector<int> anos = r.anos();
    plat::SqlQuery q(&con());
    if (carga == Carga::UmaConsultaPorLinha) {
        for (size_t i = 0; i < anos.size(); ++i) {
            q.close();
            // The statement always returns one row, so the fields can be read without testing for
            // the end of the data.
            q.setSql((this->*sqlAno)(p, anos[i]));
            q.open();
            acrescentaAno(destino, numeros[i], q.fieldByName(QStringLiteral("EMPENHADO"))->value(),
                          q.fieldByName(QStringLiteral("LIQUIDADO"))->value(),
                          q.fieldByName(QStringLiteral("PAGO"))->value());
        }
        return;
    }
    // What the reference reads as COALESCE(SUM(...),0) starts at that 0.
    const plat::Variant zero(plat::Decimal{0, 2});
    // Amounts by year, in the order committed, liquidated, paid. The single query returns rows
    // only for years that have data, in no fixed order, so they are collected here before being
    // written.
    std::map<int, std::array<plat::Variant, 3>> porAno;
    q.setSql(SQL_RAP_ANO_REF(p, modalidades, anos));
    q.open();
    for (; !q.eof(); q.next()) {
        auto &v = porAno[q.fieldByName(QStringLiteral("ANO"))->asInteger()];
        int k = 0;
        for (const char *c : {"EMPENHADO", "LIQUIDADO", "PAGO"}) {
            // A year may have commitments and no payment at all; its sum is then null and is
            // replaced by the zero.
            const plat::Variant x = q.fieldByName(QLatin1String(c))->value();
            v[size_t(k++)] = x.isNull() ? zero : x;
        }
    }
    // Walks the requested years and not the map, which gives the same number and order of rows as
    // the other mode, with zeros for the years that were not found.
    for (size_t i = 0; i < anos.size(); ++i) {
        const auto it = porAno.find(anos[i]);
        if (it == porAno.end())
            acrescentaAno(destino, numeros[i], zero, zero, zero);
        else
            acrescentaAno(destino, numeros[i], it->second[0], it->second[1], it->second[2]);
    }
}

void TdmGeraBimestral::CARREGA_RAP_CANCELADOS(const PedidoGeracao &p)
{
    ATUALIZA_GAUGE(M::Parte, 0, 2, false);
    carregaAnoRef(p, cdsRAPCancelados, &TdmGeraBimestral::SQL_RAP_CANCELADOS,
                  kModalidadesCancelados, p.ano(),
                  {2132, 1624, 793, 792, 791, 790, 789, 788, 787, 786});
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
}

void TdmGeraBimestral::CARREGA_RAP_NAO_CUMPRIDO(const PedidoGeracao &p)
{
    ATUALIZA_GAUGE(M::Parte, 0, 2, false);
    carregaAnoRef(p, cdsRAPNaoCumprido, &TdmGeraBimestral::SQL_RAP_NAO_CUMPRIDO,
                  kModalidadesNaoCumprido, p.ano() - 1,
                  {2133, 1623, 785, 784, 783, 782, 781, 780, 779});
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
}

void TdmGeraBimestral::CARREGA_DISP_CAIXA(const PedidoGeracao &p)
{
    ATUALIZA_GAUGE(M::Parte, 0, 2, false);
    // The result of the statement is the dataset itself, already in its final order, so nothing is
    // copied row by row here.
    abre(cdsDispCaixa, con(), SQL_DISP_CAIXA(p));
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
}

void TdmGeraBimestral::CARREGA_FONTE_CONSORCIO(const PedidoGeracao &p)
{
    ATUALIZA_GAUGE(M::Parte, 0, 2, false);
    plat::SqlQuery q(&con());
    for (int linha : {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        q.close();
        q.setSql(SQL_FONTE_CONSORCIO(p, linha));
        q.open();
        cdsFonteCons.append();
        cdsFonteCons.fieldByName(QStringLiteral("CODIGO"))->setAsInteger(linha);
        cdsFonteCons.fieldByName(QStringLiteral("V0"))
            ->setValue(q.fieldByName(QStringLiteral("EMPENHADO"))->value());
        cdsFonteCons.fieldByName(QStringLiteral("V1"))
            ->setValue(q.fieldByName(QStringLiteral("LIQUIDADO"))->value());
        cdsFonteCons.fieldByName(QStringLiteral("V2"))
            ->setValue(q.fieldByName(QStringLiteral("PAGO"))->value());
        // A row is posted for a line without movement too, with the zeros that the COALESCEs of
        // the statement return.
        cdsFonteCons.post();
    }
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
}

namespace {

// Thirteen source lines, each one query whose columns are named after the
// working table's value fields.
template <typename Sql>
void carregaPorLinha(plat::SqlConnection &con, plat::ClientDataSet &destino, Sql sql)
{
    // The list of columns comes from the working table, so a field added there must also be
    // produced by the statement that `sql` returns. CODIGO is excluded because it is the line
    // number and not a column of the query.
    QStringList campos;
    for (int i = 0; i < destino.fieldCount(); ++i)
        if (destino.field(i)->fieldName() != QLatin1String("CODIGO"))
            campos << destino.field(i)->fieldName();
    plat::SqlQuery q(&con);
    for (int linha = 1; linha <= 13; ++linha) {
        q.close();
        q.setSql(sql(linha));
        q.open();
        destino.append();
        destino.fieldByName(QStringLiteral("CODIGO"))->setAsInteger(linha);
        copiaLinha(q, destino, campos);
        destino.post();
    }
}

} // namespace

// Loads a year table with one or two queries in place of thirteen. The values are first gathered
// in memory by line and column number, then written as thirteen rows, so lines and years without
// data still appear with zeros.
void TdmGeraBimestral::carregaRapPorAno(const PedidoGeracao &p, const TabelaPorAno &t)
{
    // Every value the reference reads as COALESCE(SUM(...),0) starts at that 0.
    constexpr int kCampos = 3 * kAnosRestos + 3;
    // Indexed by line minus one and by the number in the field's name. kCampos is 33, so the
    // numbers 0 to 32 fit.
    std::vector<std::vector<plat::Variant>> v(
        13, std::vector<plat::Variant>(kCampos, plat::Variant(plat::Decimal{0, 2})));
    // Writes only real values: a null sum leaves the initial zero in place.
    auto guarda = [](plat::Variant &destino, const plat::Variant &valor) {
        if (!valor.isNull())
            destino = valor;
    };
    plat::SqlQuery q(&con());
    if (t.apagar) {
        // The query returns one row in all cases, so it is read without a loop. The two columns go
        // to slots 0 and 1, the V0 and V1 of SQL_RAP_LINHA.
        q.setSql(SQL_APAGAR_POR_LINHA());
        q.open();
        for (int l = 1; l <= 13; ++l) {
            guarda(v[l - 1][0], q.fieldByName(QStringLiteral("P%1").arg(l))->value());
            guarda(v[l - 1][1], q.fieldByName(QStringLiteral("N%1").arg(l))->value());
        }
        q.close();
    }
    q.setSql(SQL_RAP_POR_ANO(p, t));
    q.open();
    for (; !q.eof(); q.next()) {
        // Distance from the exercise, from 1 to 10 thanks to the BETWEEN of SQL_RAP_POR_ANO; a
        // year outside that range would give an index outside the row.
        const int k = p.ano() - q.fieldByName(QStringLiteral("ANO"))->asInteger();
        // The same numbering as in SQL_RAP_LINHA, with PAR choosing between the two columns of the
        // year. In a 2023 request, a row with ANO 2021 and PAR 1 has k = 2 and goes to
        // primeiroCampo() + 4.
        const int campo =
            t.primeiroCampo() + 3 * (k - 1) + q.fieldByName(QStringLiteral("PAR"))->asInteger();
        for (int l = 1; l <= 13; ++l)
            guarda(v[l - 1][campo], q.fieldByName(QStringLiteral("L%1").arg(l))->value());
    }
    // The table descriptor points to the member dataset to be filled, which lets the same code
    // serve tables 41, 42 and 44.
    plat::ClientDataSet &destino = this->*t.carregada;
    for (int l = 1; l <= 13; ++l) {
        destino.append();
        // Apart from CODIGO, a field's name must be one letter followed by its column number, as
        // V31 for slot 31. A name without a number would convert to 0 and take the value of slot
        // 0.
        for (int i = 0; i < destino.fieldCount(); ++i) {
            plat::Field *f = destino.field(i);
            if (f->fieldName() == QLatin1String("CODIGO"))
                f->setAsInteger(l);
            else
                f->setValue(v[l - 1][f->fieldName().mid(1).toInt()]);
        }
        destino.post();
    }
}

void TdmGeraBimestral::CARREGA_POR_ANO(const PedidoGeracao &p, const TabelaPorAno &t)
{
    ATUALIZA_GAUGE(M::Parte, 0, 2, false);
    // Both routes append the same thirteen rows to the dataset that `t` points to. The lambda
    // holds references to `p` and `t`, which is fine because it is used up before this call
    // returns.
    if (carga == Carga::UmaConsultaPorLinha)
        carregaPorLinha(con(), this->*t.carregada,
                        [this, &p, &t](int l) { return SQL_RAP_LINHA(p, t, l); });
    else
        carregaRapPorAno(p, t);
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
}

void TdmGeraBimestral::CARREGA_RAP_INSCRITOS(const PedidoGeracao &p)
{
    CARREGA_POR_ANO(p, tabelaPorAno(41));
}

void TdmGeraBimestral::CARREGA_RAP_PAGOS(const PedidoGeracao &p)
{
    CARREGA_POR_ANO(p, tabelaPorAno(42));
}

void TdmGeraBimestral::CARREGA_RAP_CANCEL_PRES(const PedidoGeracao &p)
{
    CARREGA_POR_ANO(p, tabelaPorAno(44));
}
