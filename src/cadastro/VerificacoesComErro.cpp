// The accounting consistency report: a fixed sequence of checks over the
// exercise database, and the once-per-database reconciliation of the
// commitments carried over from the previous exercise with the extra-budget
// forms that replaced them.

#include "Verificacoes_Cadastro.h"

#include "Consistencia.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Intercept.Tclientdataset.h"
#include "OrdensPagasSemEmpenho.h"
#include "ValorInteiro.h"
#include "funcoes.h"

using consistencia::secao;
using consistencia::texto;
using consistencia::valor;
using consistencia::verifica;

namespace {

const QString banner =
    QStringLiteral("  ********************    URGENTE ***************************");

// Builds a quoted day.month.year literal for direct use in SQL: "01.01" and 2020 give
// '01.01.2020'. The quotes are part of the result, so callers must not add their own.
QString dataLiteral(const char *diaMes, long long ano)
{
    return QStringLiteral("'%1.%2'").arg(QLatin1String(diaMes)).arg(ano);
}

// Commitments dated outside the exercise; blank lines after the rows.
void empenhosForaDoExercicio(QStringList &l, plat::ClientDataSet &cds, long long ano,
                             const QString &filtro, int linhasAoFim)
{
    // Both bounds are strict, so commitments dated exactly 1 January or 31 December belong to the
    // exercise and are not listed. The parentheses around the OR keep the EXTRA test and the
    // appended filter applying to both halves. That filter has to use the DESDIS name, because the
    // joined tables have no aliases here.
    const QString sql =
        QStringLiteral("SELECT DESPES.NEMPG,despes.TPEM,despes.DATAE,despes.VADEM FROM DESPES "
                       "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA AND DESDIS.DB=DESPES.DB "
                       "WHERE EXTRA='N' AND (DATAE<") +
        dataLiteral("01.01", ano) + QStringLiteral(" OR DATAE>") + dataLiteral("31.12", ano) +
        QStringLiteral(") ") + filtro;
    const int n = secao(
        l, cds, sql,
        {QString(), QStringLiteral("ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!"),
         QStringLiteral("SOLUÇÃO: Altere a data dos empenhos abaixo para o data correta ou zere o "
                        "valor do empenho!")},
        [](const plat::DataSet &d) {
            return QStringLiteral("Empenho Numero %1-%2 no valor de %3 !")
                .arg(texto(d, QStringLiteral("NEMPG")), texto(d, QStringLiteral("TPEM")),
                     valor(d, QStringLiteral("VADEM"), QStringLiteral("#,0.00")));
        });
    // The spacing depends on this section having produced something, so an exercise with no stray
    // commitments adds no blank lines to the report.
    if (n > 0)
        for (int i = 0; i < linhasAoFim; ++i)
            l << QString();
}

// Budget-module divergences of RR: the flag column of each funding-source
// field and how a line names it.
struct CampoDivergente
{
    const char *flag;
    const char *texto;
};

// The order is the order in which the names appear in a report line. Each text but the last ends
// in a comma and the last in a full stop, which the code that joins them relies on. The flags must
// match the column names that selecaoDivergente builds: a field added there needs an entry here as
// well.
constexpr CampoDivergente camposDivergentes[] = {
    {"FONINDUSO_DIFERENTE", " \"Identificador de Uso\" da Fonte de Recurso (IDUSO),"},
    {"FONCODIGO_DIFERENTE", " \"Código\" da Fonte de Recurso,"},
    {"FONGRUPO_DIFERENTE", " \"Grupo\" da Fonte de Recurso,"},
    {"FONRO_DIFERENTE", " \"Detalhamento\" da Fonte de Recurso (FONRO),"},
    {"VINGRUPO_DIFERENTE", " \"Grupo\" do Código de Aplicação,"},
    {"VINCODIGO_DIFERENTE", " \"Código\" do Código de Aplicação."},
};

// Builds one half of the accounts-against-budget comparison: a row for each form present in both
// tables with at least one differing field, and an S/N flag for each field. The inner join leaves
// out forms that exist on one side only. Both calls go through the same field list, so their
// columns line up for the UNION ALL.
QString selecaoDivergente(const char *tipo, const char *contas, const char *orcamento)
{
    static const char *const campos[] = {"FONINDUSO", "FONCODIGO", "FONGRUPO",
                                         "FONRO",     "VINGRUPO",  "VINCODIGO"};
    QStringList colunas, difere;
    for (const char *c : campos) {
        // IS DISTINCT FROM treats null as a comparable value: null against 5 counts as a
        // difference and null against null does not. A plain <> would yield unknown for the first
        // case, and the row would be lost.
        const QString cond = QStringLiteral("A.%1 IS DISTINCT FROM B.%1").arg(QLatin1String(c));
        // The field name is lowered, but the alias is unquoted, so SQL treats it without regard to
        // case: FONRO gives fonro_Diferente, which is read back as FONRO_DIFERENTE.
        colunas << QStringLiteral("CASE WHEN %1 THEN 'S' ELSE 'N' END AS %2_Diferente")
                       .arg(cond, QString::fromLatin1(c).toLower());
        difere << cond;
    }
    // The five values go in through a single arg call, which replaces all the markers at once and
    // does not look for markers inside the inserted text. Both type names, RECEITA and DESPESA,
    // fill the VARCHAR(7) exactly; a longer one would not fit.
    return QStringLiteral("SELECT CAST('%1' AS VARCHAR(7)) AS tipo, A.FICHA, %2 FROM %3 A "
                          "INNER JOIN %4 B ON B.FICHA = A.FICHA WHERE %5")
        .arg(QLatin1String(tipo), colunas.join(QStringLiteral(", ")), QLatin1String(contas),
             QLatin1String(orcamento), difere.join(QStringLiteral(" OR ")));
}

} // namespace

// Points the second connection at another database file and passes FDB to SET_CONTEXTO there
// before any query runs. That call sits inside the try, so a database that opens but refuses it
// also counts as not available. On every failure the connection is closed again; an ordinary error
// becomes false, while EGiveUp goes on to the caller.
bool TVerificacoesCadastro::ConectaBancoAnterior(const QString &caminho)
{
    try {
        ConexaoAnt->close();
        ConexaoAnt->setDatabaseName(caminho);
        ConexaoAnt->open();
        ConexaoAnt->executeDirect(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '") +
                                  QString::number(FDB) + QStringLiteral("');"));
        return true;
    } catch (const plat::EGiveUp &) {
        ConexaoAnt->close();
        throw;
    } catch (const plat::Exception &) {
        ConexaoAnt->close();
        return false;
    }
}

// Moves this year's carried-over commitments to the form that now stands for their former
// extra-budget account. The cadcli mark decides whether it runs: 'C' and 'V' stop it at once, and
// NULL lets a later call try again. Problems are reported as lines in lista; apart from EGiveUp,
// errors raised inside the main try block do not reach the caller.
void TVerificacoesCadastro::ConfereEmpenhosExtras(QStringList &lista)
{
    const long long ano = exercicioVinculo();
    if (ano < 2012 || CORR_EXTRA == QLatin1String("C") || CORR_EXTRA == QLatin1String("V"))
        return;

    // The previous exercise's database is named as this one with the year
    // before; a name without the year would be this very database.
    const QString atual = Conexao->databaseName();
    QString anterior = atual;
    // Every occurrence of the year is replaced, folders included: with Mexer "2020" and ano 2020,
    // "/dados2020/contas2020.fdb" becomes "/dados2019/contas2019.fdb". Both places must follow the
    // same yearly naming for the file to be found.
    anterior.replace(Mexer, QString::number(ano - 1));
    if (anterior == atual) {
        lista << QStringLiteral("*** Conferência dos empenhos extras não efetuada: o nome do banco "
                                "de dados não traz o exercício %1, e o banco do exercício "
                                "anterior não pode ser localizado ***")
                     .arg(Mexer);
        return;
    }

    // The value is inserted without quotes so that the same statement can write NULL as well as a
    // letter; callers pass 'V' or 'C' with the quotes included.
    const QString marca = QStringLiteral("update cadcli set corr_extra = %1 ") +
                          FiltraDBCadastro({}, QStringLiteral("WHERE"));
    if (!ConectaBancoAnterior(anterior)) {
        // This update runs before the transaction below exists. It leaves the mark at NULL, so the
        // reconciliation is attempted again once the earlier database can be opened.
        Conexao->executeDirect(marca.arg(QStringLiteral("NULL")));
        lista << QStringLiteral("*** Conferência dos empenhos extras não efetuada: o banco de "
                                "dados do exercício anterior não pôde ser aberto (%1) ***")
                     .arg(anterior);
        return;
    }

    // Closes the three datasets and then the previous connection on every way out from here,
    // exceptions included. It is declared outside the try, so it outlives the transaction: td is
    // finished before anything is closed. The early returns above come before it and do not need
    // it.
    struct Encerra
    {
        TVerificacoesCadastro &v;
        ~Encerra()
        {
            v.CDSAUX->close();
            v.CDSANT->close();
            v.CDSVERIFICA->close();
            v.ConexaoAnt->close();
        }
    } encerra{*this};

    try {
        // The "started" mark lives in the same transaction as the
        // corrections: an interrupted run leaves nothing behind, and the
        // row stays locked against a second run meanwhile.
        plat::Transaction td(*Conexao);
        // Both commits below first replace this 'V' with NULL or 'C', so a completed run does not
        // leave it behind.
        Conexao->executeDirect(marca.arg(QStringLiteral("'V'")));

        // The commitments to examine are those with a PKEMPE, the key that links them to a
        // commitment of the previous exercise. Leaving out nulls here means that each lookup below
        // has a real key.
        consistencia::abre(*CDSVERIFICA, QStringLiteral("SELECT PKEMP, PKEMPE, FICHA FROM DESPES "
                                                        "WHERE PKEMPE IS NOT NULL ") +
                                             FiltraDBCadastro({}, QStringLiteral("AND")));
        // Last year's side of the match: extra-budget commitments that still had a balance.
        // Rounding each amount to cents before subtracting keeps fractions below a cent from
        // counting as a balance; 100.00 committed, 60.00 paid and 40.00 cancelled gives 0 and is
        // left out. The column called ficha here holds the account code c.extra, not a form
        // number.
        consistencia::abre(
            *CDSANT,
            QStringLiteral(
                "select a.pkemp, a.nempg, a.tpem, c.extra as ficha from despes a inner join "
                "desdis b on b.ficha = a.ficha and b.db=a.db inner join extra c on c.extra = "
                "b.ficha_extra and c.empresa=b.empresa and c.db=b.db where b.extra = 'S' and "
                "substring(b.balco from 1 for 4) not in ('3237', '3211') and a.vadem > 0 and "
                "cast(a.vadem as numeric(14,2)) - (cast(a.vapag as numeric(14,2)) + cast(a.anula "
                "as numeric(14,2))) <> 0 ") +
                FiltraDBCadastro(QStringLiteral("b"), QStringLiteral("AND")) +
                QStringLiteral("order by a.pkemp "));
        // findKey searches by the fields of the active index, so this must be set before the loop.
        // The same holds for EXTRA_ANT on CDSAUX below.
        CDSANT->setIndexFieldNames(QStringLiteral("PKEMP"));
        // This year's side: for each form tied to an extra-budget account, the code that account
        // had before. It translates an old account code into a current form.
        consistencia::abre(*CDSAUX,
                           QStringLiteral("select a.ficha, b.extra_ant from desdis a "
                                          "inner join extra b on b.extra = a.ficha_extra "
                                          "and b.empresa=a.empresa and a.db=b.db ") +
                               FiltraDBCadastro(QStringLiteral("a"), QStringLiteral("where")));
        CDSAUX->setIndexFieldNames(QStringLiteral("EXTRA_ANT"));

        const QString corrige =
            QStringLiteral("UPDATE DESPES SET FICHA = :FICHA WHERE PKEMP = :PKEMP") +
            FiltraDBCadastro({}, QStringLiteral("AND"));
        bool alterou = false;
        int recusadas = 0;
        // Each commitment is resolved in two hops. For example, PKEMPE 512 finds PKEMP 512 in
        // CDSANT, whose ficha is account 30; account 30 is then sought as EXTRA_ANT in CDSAUX,
        // which gives form 845; DESPES.FICHA becomes 845. A miss at either hop leaves the
        // commitment as it is, without a line in the report.
        for (CDSVERIFICA->first(); !CDSVERIFICA->eof(); CDSVERIFICA->next()) {
            if (!CDSANT->findKey({CDSVERIFICA->fieldByName(QStringLiteral("PKEMPE"))->value()}))
                continue;
            if (!CDSAUX->findKey({CDSANT->fieldByName(QStringLiteral("FICHA"))->value()}))
                continue;
            const int ficha = CDSAUX->fieldByName(QStringLiteral("FICHA"))->asInteger();
            // A commitment already on the right form is not an alteration. If all of them are, the
            // run ends with the mark at NULL rather than 'C'.
            if (ficha == CDSVERIFICA->fieldByName(QStringLiteral("FICHA"))->asInteger())
                continue;
            plat::Params p;
            p.set(QStringLiteral("FICHA"), ficha);
            p.set(QStringLiteral("PKEMP"),
                  CDSVERIFICA->fieldByName(QStringLiteral("PKEMP"))->value());
            // Set before the update is tried, so that a run whose updates were all refused still
            // reaches the rollback branch and not the one for nothing to do.
            alterou = true;
            // PKEMP is expected to identify one row under the filter. Any result other than 1
            // counts as a refusal, and a single refusal undoes the whole run.
            if (Conexao->execute(corrige, p) != 1)
                ++recusadas;
        }

        if (!alterou) {
            // Nothing needed correcting, so the mark goes back to NULL and the check stays open:
            // commitments entered later can still be reconciled by another run.
            Conexao->executeDirect(marca.arg(QStringLiteral("NULL")));
            td.commit();
        } else if (recusadas == 0) {
            // 'C' is committed together with the corrections, so the mark cannot claim work that
            // was not saved. From then on the test at the top of the method skips this database.
            Conexao->executeDirect(marca.arg(QStringLiteral("'C'")));
            td.commit();
        } else {
            // All or nothing: the reconciliation is tried again next time.
            td.rollback();
            lista << QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras: %1 "
                                    "empenho(s) não puderam ser corrigidos ***")
                         .arg(recusadas);
        }
    } catch (const plat::EGiveUp &) {
        // Rethrown so that the broader handler below does not turn a request to give up into an
        // ordinary report line.
        throw;
    } catch (const plat::Exception &) {
        lista << QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras ***");
    }
}

// Builds the report by running the checks in a fixed order and appending their lines to one list;
// some run only for a given state, year or setting. The local cds is reused from check to check,
// so each must leave it without an active filter. Spacing in two of the checks looks at the whole
// list so far, which means that moving a check can change the layout as well as the order.
QStringList TVerificacoesCadastro::VERIFICACOES_COM_ERRO()
{
    QStringList l;
    TClientDataSet cds(QStringLiteral("CDS_AUX_VERIFICA"));
    cds.setConnection(Conexao.get());
    const auto filtro = [this](const char *alias, const char *prefixo) {
        return FiltraDBCadastro(QLatin1String(alias), QLatin1String(prefixo));
    };
    // The entity's unit code, when one was given, restricts two checks.
    const auto daEmpresa = [this](const char *coluna) {
        if (Empresa.trimmed().isEmpty())
            return QString();
        return QStringLiteral(" AND %1=%2")
            .arg(QLatin1String(coluna))
            .arg(cadastro::valorAparado(Empresa));
    };

    verifica(l, QStringLiteral("saldos de dotação negativos"), [&] {
        // The balance is rounded to cents before the test, so -0.004 becomes 0.00 and is not
        // reported, while -0.01 is.
        secao(l, cds,
              QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.SATUA FROM DESDIS A WHERE CAST(SATUA AS "
                             "NUMERIC(14,2))<0 AND (A.EXTRA = 'N') ") +
                  filtro("", "AND"),
              {banner,
               QStringLiteral("  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO "
                              "NEGATIVOS!!!"),
               QStringLiteral("  Providencie a correção da dotação através de decretos de "
                              "suplementação ou com anulação de empenhos!!!"),
               QStringLiteral("  Esse erro só ocorre em casos que o banco de dados esta com "
                              "problemas estruturais e com triggers de verificação de saldos "
                              "desligadas ou com mal funcionamento!!!"),
               QStringLiteral("  O banco deve ser enviado ao suporte técnico ou Representação "
                              "para correção e inspeção para verificar possível correção do "
                              "problema!!!"),
               QStringLiteral("  Após corrigir os saldos o script 8943 deve ser executado "
                              "novamente até que o banco possa ser enviado para correção !!!"),
               banner},
              [](const plat::DataSet &d) {
                  return QStringLiteral("%1 --SALDO DE DOTAÇÃO %2")
                      .arg(consistencia::fichaEntidade(d), valor(d, QStringLiteral("SATUA")));
              });
    });

    verifica(l, QStringLiteral("situação dos empenhos"), [&] {
        const long long ano = exercicioVinculo();
        // Sums the amounts for each commitment at 31 December and flags the negative ones. By
        // arithmetic PROCESSADO is VALIQ - VAPAG, the same as APROCESSAR, and NPROCESSADO is VADEM
        // - VALIQ, the same as ALIQUIDAR. With 100 committed, 80 liquidated and 90 paid, APAGAR is
        // 10, PROCESSADO is -10 and ALIQUIDAR is 20, so C_APAGAR and C_APROCESSAR are set and the
        // commitment is listed under both headings.
        const QString sql =
            QStringLiteral(
                "WITH A AS (SELECT S.PKEMP, S.NEMPG, S.TPEM, DD.EMPRESA, "
                "CAST(SUM(COALESCE(S.VADEM, 0)) AS NUMERIC(15,2)) AS VADEM, "
                "CAST(SUM(COALESCE(S.VALIQ, 0)) AS NUMERIC(15,2)) AS VALIQ, "
                "CAST(SUM(COALESCE(S.VAPAG, 0)) AS NUMERIC(15,2)) AS VAPAG, "
                "CAST(SUM(COALESCE(S.VALIQ, 0)) - SUM(COALESCE(S.VAPAG, 0)) AS NUMERIC(15,2)) "
                "AS APROCESSAR, "
                "CAST(SUM(COALESCE(S.VADEM, 0)) - SUM(COALESCE(S.VAPAG, 0)) AS NUMERIC(15,2)) "
                "AS APAGAR, "
                "CAST(SUM(COALESCE(S.VADEM, 0)) - SUM(COALESCE(S.VALIQ, 0)) AS NUMERIC(15,2)) "
                "AS ALIQUIDAR, "
                "CAST((SUM(COALESCE(S.VADEM, 0)) - SUM(COALESCE(S.VAPAG, 0))) - "
                "(SUM(COALESCE(S.VADEM, 0)) - SUM(COALESCE(S.VALIQ, 0))) AS NUMERIC(15,2)) "
                "AS PROCESSADO, "
                "CAST((SUM(COALESCE(S.VADEM, 0)) - SUM(COALESCE(S.VAPAG, 0))) - "
                "(SUM(COALESCE(S.VALIQ, 0)) - SUM(COALESCE(S.VAPAG, 0))) AS NUMERIC(15,2)) "
                "AS NPROCESSADO "
                "FROM CALCULA_SITUACAO(") +
            dataLiteral("31.12", ano) +
            QStringLiteral(") S INNER JOIN DESDIS DD ON DD.FICHA = S.FICHA AND DD.DB = S.DB "
                           "WHERE (DD.EXTRA = 'N' OR (DD.EXTRA = 'S' AND "
                           "SUBSTRING(DD.BALCO FROM 1 FOR 4) = '3211'))") +
            daEmpresa("DD.EMPRESA") + filtro("DD", "AND") +
            QStringLiteral(
                " GROUP BY S.PKEMP, S.NEMPG, S.TPEM, DD.EMPRESA), "
                "B AS (SELECT A.*, "
                "CASE WHEN A.APAGAR < 0 OR A.PROCESSADO < 0 OR A.NPROCESSADO < 0 THEN 1 ELSE 0 "
                "END AS C_APAGAR, "
                "CASE WHEN A.APROCESSAR < 0 THEN 1 ELSE 0 END AS C_APROCESSAR, "
                "CASE WHEN A.ALIQUIDAR < 0 THEN 1 ELSE 0 END AS C_ALIQUIDAR FROM A) "
                "SELECT * FROM B WHERE B.C_APAGAR >= 1 OR B.C_APROCESSAR >= 1 OR "
                "B.C_ALIQUIDAR >= 1 ORDER BY B.PKEMP");
        consistencia::abre(cds, sql);
        // One pass over the open result: the flag that selects its rows, the heading, and the
        // function that turns a row into a line.
        struct Passo
        {
            const char *filtro;
            QString cabecalho;
            consistencia::Linha linha;
        };
        const Passo passos[] = {
            {"C_APAGAR >= 1",
             QStringLiteral("Inconsistência encontrada com o valor a pagar dos seguintes "
                            "empenhos! Tire a situação do empenho e verifique a possível solução!"),
             [](const plat::DataSet &d) {
                 return QStringLiteral("EMPENHO:%1 A PAGAR:%2 A PAGAR PROCESSADO:%3 A PAGAR NÃO "
                                       "PROCESSADO: %4")
                     .arg(texto(d, QStringLiteral("NEMPG")), valor(d, QStringLiteral("APAGAR")),
                          valor(d, QStringLiteral("PROCESSADO")),
                          valor(d, QStringLiteral("NPROCESSADO")));
             }},
            {"C_APROCESSAR >= 1",
             QStringLiteral("Inconsistência encontrada com o valor a pagar processado dos "
                            "seguintes empenhos! Tire a situação do empenho e verifique a "
                            "possível solução!"),
             [](const plat::DataSet &d) {
                 return QStringLiteral("ENTIDADE:%1->   EMPENHO:%2     VALOR A PAGAR PROCESSADO "
                                       "ESTÁ NEGATIVO:%3")
                     .arg(texto(d, QStringLiteral("EMPRESA")), texto(d, QStringLiteral("NEMPG")),
                          valor(d, QStringLiteral("PROCESSADO")));
             }},
            {"C_ALIQUIDAR >= 1",
             QStringLiteral("Inconsistência encontrada com o valor Liquidado maior que o "
                            "empenhado dos seguintes empenhos! Tire a situação do empenho e "
                            "verifique a possível solução!"),
             [](const plat::DataSet &d) {
                 // %4: the line break of the family's messages.
                 return QStringLiteral("ENTIDADE:%1->   EMPENHO:%2/%3%4     EMPENHADO:%5%4     "
                                       "LIQUIDADO:%6%4%4")
                     .arg(texto(d, QStringLiteral("EMPRESA")),
                          valor(d, QStringLiteral("NEMPG"), QStringLiteral("000000")),
                          texto(d, QStringLiteral("TPEM")), QuebraLinha(),
                          valor(d, QStringLiteral("VADEM")), valor(d, QStringLiteral("VALIQ")));
             }},
        };
        // The query is opened once and narrowed three times, so the procedure behind it is not run
        // again for each heading. A heading is written only when its filter leaves rows.
        for (const Passo &p : passos) {
            cds.setFilter(QLatin1String(p.filtro));
            cds.setFiltered(true);
            if (cds.isEmpty())
                continue;
            l << p.cabecalho;
            for (cds.first(); !cds.eof(); cds.next())
                l << p.linha(cds);
        }
        // Later checks open other queries on the same cds; with the filter still active they would
        // be tested against C_ALIQUIDAR, a column those queries do not have.
        cds.setFiltered(false);
    });

    verifica(l, QStringLiteral("receitas fora do exercício"), [&] {
        const long long ano = exercicioVinculo();
        // No heading is passed because each line carries the full message and the remedy. As with
        // commitments, the first and last day of the year are accepted.
        secao(l, cds,
              QStringLiteral("SELECT NLANC, FICHA, DTLAN FROM RECEIT WHERE (DTLAN < ") +
                  dataLiteral("01.01", ano) + QStringLiteral(" OR DTLAN > ") +
                  dataLiteral("31.12", ano) + QStringLiteral(") ") + filtro("", "AND"),
              {}, [](const plat::DataSet &d) {
                  return QStringLiteral("Receita Numero %1 no dia %2! Não podem haver receitas "
                                        "efetuadas fora do exercício! Altere a data ou zere a "
                                        "receita!")
                      .arg(texto(d, QStringLiteral("NLANC")),
                           d.fieldByName(QStringLiteral("DTLAN"))
                               ->asDate()
                               .toString(plat::formatSettings().shortDateFormat));
              });
    });

    verifica(l, QStringLiteral("empenhos fora do exercício"), [&] {
        empenhosForaDoExercicio(l, cds, exercicioVinculo(), filtro("DESDIS", "AND"), 1);
        // This looks at the whole report and not at this check alone: the three blank lines also
        // appear when only an earlier check has written something.
        if (!l.isEmpty())
            l << QString() << QString() << QString();
    });

    verifica(l, QStringLiteral("empenhos extraorçamentários em fichas orçamentárias"), [&] {
        secao(l, cds,
              QStringLiteral("select a.*, b.empresa from despes a inner join desdis b on b.ficha "
                             "= a.ficha and b.db=a.db where b.extra ='N' and a.tpem = 'EX' ") +
                  filtro("b", "AND") + QStringLiteral("order by b.ficha, a.nempg"),
              {QStringLiteral("Os seguintes empenhos estão classificadas com fichas Orçamentárias "
                              "e com o Tipo do Empenho Extra-Orçamentário!!! "),
               QStringLiteral("Entre na tela de empenho e efetue a alteração ou reincorpore!!! ")},
              [](const plat::DataSet &d) {
                  return QStringLiteral("Empenho n.º %1 - Entidade: %2")
                      .arg(texto(d, QStringLiteral("NEMPG")), texto(d, QStringLiteral("EMPRESA")));
              });
    });

    verifica(l, QStringLiteral("empenhos fora do exercício"), [&] {
        empenhosForaDoExercicio(l, cds, exercicioVinculo(), filtro("DESDIS", "AND"), 3);
    });

    verifica(l, QStringLiteral("ordens de pagamento sem empenhos"), [&] {
        // The filter is built for alias a, which has to be the alias that the helper's query gives
        // to the filtered table.
        consistencia::secaoOrdensPagasSemEmpenhos(
            l, cds, consistencia::ordensPagasSemEmpenhos(filtro("a", "AND")));
    });

    if (PCASP == QLatin1String("S"))
        verifica(l, QStringLiteral("controle de variação das fichas de receita"), [&] {
            // A null control counts as '0' on both sides, so an empty value against '0' is not a
            // divergence, while an empty value against '1' is.
            secao(l, cds,
                  QStringLiteral("SELECT A.FICHA, B.CODRE, C.NOMRE, a.empresa FROM RECDIS A INNER "
                                 "JOIN RECORC B ON B.FICHA = A.FICHA and  B.DB=A.DB INNER JOIN "
                                 "RECTAB C ON C.CODRE = A.CODRE AND C.DB=A.DB WHERE "
                                 "COALESCE(A.CONTR_VARIACAO,'0') <> "
                                 "COALESCE(B.CONTR_VARIACAO,'0') ") +
                      filtro("A", "AND"),
                  {QStringLiteral("As seguintes Fichas de Receita estão com o Controle de Variação "
                                  "divergente do Orçamento com o Contas!!! ")},
                  [](const plat::DataSet &d) {
                      return QStringLiteral("Ficha n.º %1-%2 --- Entidade: %3")
                          .arg(texto(d, QStringLiteral("FICHA")), texto(d, QStringLiteral("CODRE")),
                               texto(d, QStringLiteral("EMPRESA")));
                  });
        });

    if (UF == QLatin1String("SP") && Mexer == QLatin1String("2020"))
        verifica(l, QStringLiteral("categoria econômica dos empenhos (AUDESP)"), [&] {
            // Reports commitments whose category exists in TABCATEC but is marked as excluded; a
            // null mark counts as not excluded. Because the join is an inner one on all five parts
            // of the category, a commitment with no matching entry in the table is not listed
            // here.
            secao(l, cds,
                  QStringLiteral("SELECT A.NEMPG, A.FICHA, A.CATEC FROM DESPES A INNER JOIN "
                                 "TABCATEC B ON B.CATEGORIA = A.CATEGORIA AND B.GRUPO = A.GRUPO "
                                 "AND B.MODALIDADE = A.MODALIDADE AND B.ELEMENTO = A.ELEMENTO AND "
                                 "B.DESDOBRO = A.DESDOBRO AND B.DB = A.DB INNER JOIN DESDIS C ON "
                                 "C.FICHA = A.FICHA AND C.DB = A.DB WHERE "
                                 "COALESCE(B.EXCLUIDO,'N') = 'S' ") +
                      daEmpresa("C.EMPRESA") + filtro("A", "AND") +
                      QStringLiteral(" ORDER BY A.NEMPG "),
                  {QStringLiteral("Os Empenhos abaixo estão com Categoria Econômica inválida para "
                                  "o AUDESP!!! ")},
                  [](const plat::DataSet &d) {
                      return QStringLiteral("Empenho n.º %1- Ficha: %2 --- Categoria: %3")
                          .arg(texto(d, QStringLiteral("NEMPG")), texto(d, QStringLiteral("FICHA")),
                               texto(d, QStringLiteral("CATEC")));
                  });
        });

    // Unlike the queries around it, this step updates DESPES. The checks above have therefore read
    // the commitments with the forms they had before any correction, and a change made here shows
    // in them only on the next report.
    verifica(l, QStringLiteral("conferência dos empenhos extras"),
             [&] { ConfereEmpenhosExtras(l); });

    if (UF == QLatin1String("RR"))
        verifica(l, QStringLiteral("fontes de recurso dos módulos contas e orçamento"), [&] {
            // Leaves only this check's lambda; the report itself goes on.
            if (exercicioVinculo() < 2018)
                return;
            // A UNION is ordered by column position: 1 is the type and 2 the form, so lines come
            // out by form number within each type.
            consistencia::abre(*CDSAUX, selecaoDivergente("RECEITA", "RECDIS", "RECORC") +
                                            QStringLiteral(" UNION ALL ") +
                                            selecaoDivergente("DESPESA", "DESDIS", "DESORC") +
                                            QStringLiteral(" ORDER BY 1, 2"));
            const std::pair<const char *, const char *> tipos[] = {
                {"DESPESA", "As seguintes Fichas da Despesa estão com informações divergentes no "
                            "módulo contas e no módulo orçamento:"},
                {"RECEITA", "As seguintes Fichas da Receita estão com informações divergentes no "
                            "módulo contas e no módulo orçamento:"},
            };
            for (const auto &[tipo, cabecalho] : tipos) {
                CDSAUX->setFilter(QStringLiteral("tipo = '%1' ").arg(QLatin1String(tipo)));
                CDSAUX->setFiltered(true);
                if (CDSAUX->isEmpty())
                    continue;
                // Separates this block from whatever came before it, but keeps the report from
                // opening with a blank line.
                if (!l.isEmpty())
                    l << QString();
                // The headings and field names are narrow literals with accented letters, hence
                // fromUtf8; the type and flag names are plain ASCII, for which QLatin1String is
                // enough.
                l << QString::fromUtf8(cabecalho);
                for (CDSAUX->first(); !CDSAUX->eof(); CDSAUX->next()) {
                    QString linha =
                        QStringLiteral("Ficha %1:").arg(texto(*CDSAUX, QStringLiteral("FICHA")));
                    // Appends the name of each differing field. The query returns only rows with
                    // at least one difference, so something always follows the colon.
                    for (const CampoDivergente &c : camposDivergentes)
                        if (texto(*CDSAUX, QLatin1String(c.flag)).trimmed() == QLatin1String("S"))
                            linha += QString::fromUtf8(c.texto);
                    // Closes the sentence when the last field of the table is not among the
                    // differences. With only FONCODIGO and FONRO flagged, the line ends in
                    // "(FONRO)," and the comma becomes a full stop; with VINCODIGO flagged it
                    // already ends in one.
                    if (linha.endsWith(QLatin1Char(',')))
                        linha[linha.size() - 1] = QLatin1Char('.');
                    l << linha;
                }
            }
            // CDSAUX belongs to the object and also serves the reconciliation. A type filter left
            // behind would be applied to rows that have no such column.
            CDSAUX->setFiltered(false);
            CDSAUX->setFilter(QString());
        });

    return l;
}
