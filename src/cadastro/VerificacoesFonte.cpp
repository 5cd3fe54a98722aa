// The funding-source consistency report: revenue, expense and extra-budget
// forms and bank-account details must carry complete and matching
// funding-source parts. What can be copied into an extra-budget form from
// the form linked to it is copied first, and not reported.

#include "Verificacoes_Cadastro.h"

#include "Consistencia.h"
#include "Exceptions.h"
#include "FontesSTN.h"
#include "Intercept.Tclientdataset.h"
#include "ValorInteiro.h"
#include "funcoes.h"

using consistencia::fichaEntidade;
using consistencia::secao;
using consistencia::texto;
using consistencia::verifica;

namespace {

// The checks of a kind of form (revenue, expense): the condition on the
// form (alias A), the header of each kind, and when the check runs.
enum class Quando { Sempre, SoRO, SoSP };

// One row of the two tables below. The condition is pasted as text right after WHERE and followed
// by further AND terms, so a condition with OR at its top level must carry its own parentheses;
// without them those terms would bind only to the last alternative.
struct ChecagemFicha
{
    const char *condicao;
    const char *receita;
    const char *despesa;
    Quando quando;
    bool todasAsFichas; // not only the budget forms and those from 9000
};

constexpr ChecagemFicha checagensAntesDoFonro[] = {
    {"A.FONINDUSO IS NULL", "As seguintes fichas de receita estão com a fonte iduso vazio !!!",
     "As seguintes fichas de despesa estão com a fonte iduso vazio !!!", Quando::Sempre, false},
    {"(A.FONGRUPO IS NULL OR TRIM(A.FONGRUPO) = '')",
     "As seguintes fichas de receita estão com a fonte grupo vazio !!!",
     "As seguintes fichas de despesa estão com a fonte grupo vazio !!!", Quando::Sempre, false},
    {"(A.FONCODIGO IS NULL OR TRIM(A.FONCODIGO) = '')",
     "As seguintes fichas de receita estão com a fonte código vazio !!!",
     "As seguintes fichas de despesa estão com a fonte código vazio !!!", Quando::Sempre, false},
};

// The FONRO row must come after the FONRO step, which can fill that column in RECDIS or DESDIS
// from the linked extra-budget form; run earlier, the check would list forms that the same report
// is about to complete. In RO, the one state where that row applies, the step is attempted
// whatever HABIL_FONRO says.
constexpr ChecagemFicha checagensDepoisDoFonro[] = {
    {"A.FONRO IS NULL", "As seguintes fichas de receita estão com a fonte detalhada vazia !!!",
     "As seguintes fichas de despesa estão com a fonte detalhada vazia !!!", Quando::SoRO, false},
    {"(A.VINGRUPO IS NULL OR TRIM(A.VINGRUPO) = '')",
     "As seguintes fichas de receita estão com a vínculo grupo vazio !!!",
     "As seguintes fichas de despesa estão com a vínculo grupo vazio !!!", Quando::Sempre, false},
    {"(A.VINCODIGO IS NULL OR TRIM(A.VINCODIGO) = '')",
     "As seguintes fichas de receita estão com a vínculo código vazio !!!",
     "As seguintes fichas de despesa estão com a vínculo código vazio !!!", Quando::Sempre, false},
    {"TRIM(A.VINGRUPO) = '001' AND TRIM(A.VINCODIGO) = '001'",
     "As seguintes fichas de receita estão com a vínculo 001 001. Este vínculo é inválido para "
     "o AUDESP !!!",
     "As seguintes fichas de despesa estão com a vínculo 001 001. Este vínculo é inválido para "
     "o AUDESP !!!",
     Quando::SoSP, true},
};

// The parts an extra-budget form takes from its revenue or expense form.
constexpr const char *partesCopiadas[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"};

// The parts of the divergence solution, and the table each part is checked
// against (VINCODIGO within its VINGRUPO).
constexpr const char *partesDivergencia[] = {"VINGRUPO",  "VINCODIGO", "FONINDUSO", "FONGRUPO",
                                             "FONCODIGO", "FONTE_STN", "FONRO"};

bool vazio(const plat::DataSet &d, const QString &campo)
{
    return d.fieldByName(campo)->asString().trimmed().isEmpty();
}

} // namespace

// Builds the advice printed under a divergent form: one query for each part, and at most one
// sentence for each, from the first row that query returns. The order of partesDivergencia is the
// order of the sentences. The result is empty when no query finds a row.
QString TVerificacoesCadastro::VerificaDivergenciaFichaExtra(const QString &ficha,
                                                             const QString &fichaExtra)
{
    QString solucao;
    for (const char *p : partesDivergencia) {
        const QString parte = QLatin1String(p);
        const bool vingrupo = parte == QLatin1String("VINGRUPO");
        QString juncaoTabela = QStringLiteral("C.%1 = A.%1 AND C.DB = A.DB").arg(parte);
        if (parte == QLatin1String("VINCODIGO"))
            juncaoTabela = QStringLiteral("C.VINGRUPO = A.VINGRUPO AND ") + juncaoTabela;
        // With INNER, a VINGRUPO that is null or absent from its table gives no row and the loop
        // moves on. With LEFT, the other parts keep their row with nulls in it, and those nulls
        // are what the messages below tell apart.
        const QString juncao = vingrupo ? QStringLiteral("INNER") : QStringLiteral("LEFT");
        const QString sql =
            QStringLiteral(
                "SELECT %1 A.%2 AS A, B.%2 AS B, C.%2 AS C FROM DESDIS A %3 JOIN EXTRA B "
                "ON B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND B.DB = A.DB "
                "%3 JOIN %2 C ON %4 WHERE (A.FICHA = :FICHA OR B.EXTRA = :EXTRA) ")
                .arg(vingrupo ? QString() : QStringLiteral("DISTINCT"), parte, juncao,
                     juncaoTabela) +
            FiltraDBCadastro(QStringLiteral("A"), QStringLiteral("AND"));
        plat::Params params;
        params.set(QStringLiteral("FICHA"), cadastro::valorAparado(ficha));
        params.set(QStringLiteral("EXTRA"), cadastro::valorAparado(fichaExtra));
        plat::SqlQuery q(Conexao.get(), QStringLiteral("Q_AUX_TEMP"));
        q.setSql(sql);
        for (int i = 0; i < params.count(); ++i)
            q.setParam(params.at(i).name, params.at(i).value);
        q.open();
        if (q.eof())
            continue;
        // Written once, on the first part that returns a row, even if that part agrees. When rows
        // exist but no part earns a sentence, the caller gets this heading alone.
        if (solucao.isEmpty())
            solucao = QStringLiteral("Solução Ficha Desp. n° %1 - ").arg(ficha);
        const QString a = q.field(0)->asString().trimmed();
        const QString b = q.field(1)->asString().trimmed();
        const QString c = q.field(2)->asString().trimmed();
        // The order of the tests matters: C is joined on the form's own value, so an empty A also
        // leaves C empty, and testing C first would blame the catalogue for a part missing from
        // the form. With A = 01, B = 02 and C = 01 the last branch writes both values; with all
        // three equal nothing is added.
        if (a.isEmpty())
            solucao += QStringLiteral("Informe o %1 nos dados da Ficha, em: menu Despesa -> 5 - "
                                      "Fichas de Despesa -> 1 - Manutenção de Ficha \r\n")
                           .arg(parte);
        else if (b.isEmpty())
            solucao += QStringLiteral("Informe o %1 nos dados da Ficha Extra, em: menu Despesa -> "
                                      "5 - Fichas de Despesa -> 3 - Ficha Extra - Manutenção\r\n")
                           .arg(parte);
        else if (c.isEmpty())
            solucao += QStringLiteral("O %1 informado nas Ficha não existe em: menu Cadastros "
                                      "Auxiliares -> 6 - Vínculos (Código de Aplicação)\r\n")
                           .arg(parte);
        else if (a != b)
            solucao += QStringLiteral("Verrifique, os dados do %1 da Ficha e da Ficha Extra, os "
                                      "mesmo estão em desacordo. %1 Ficha: %2, Ficha Extra: %3\r\n")
                           .arg(parte, a, b);
    }
    return solucao;
}

// Repairs as well as reports: it may update EXTRA, RECDIS and DESDIS, so a call can change data
// even when the returned list is empty. Each step runs inside verifica, so a refused statement
// costs that step and not the rest. One dataset, cds, serves the steps in turn, and a step must be
// done with its rows before the next opens it.
QStringList TVerificacoesCadastro::VERIFICACOES_DESCON_DETALHE()
{
    QStringList l;
    TClientDataSet cds(QStringLiteral("CDS_DESCON_DETALHE"));
    cds.setConnection(Conexao.get());
    const QString filtro = FiltraDBCadastro(QStringLiteral("A"), QStringLiteral("AND"));
    // Every write names its rows by the entity as well.
    const QString daEntidade = FiltraDBCadastro({}, QStringLiteral("AND"));
    // The argument chave is the column holding the extra-budget form's number in the target table:
    // EXTRA in EXTRA itself, FICHA_EXTRA in RECDIS and DESDIS. The row d must have EMPRESA and
    // EXTRA among its columns, which is why both copying queries select them.
    const auto atualiza = [&](const QString &tabela, const QString &parte, const QString &chave,
                              const plat::Variant &valor, const plat::DataSet &d) {
        plat::Params p;
        p.set(QStringLiteral("VALOR"), valor);
        p.set(QStringLiteral("EMPRESA"), d.fieldByName(QStringLiteral("EMPRESA"))->value());
        p.set(QStringLiteral("EXTRA"), d.fieldByName(QStringLiteral("EXTRA"))->value());
        Conexao->execute(QStringLiteral("UPDATE %1 SET %2 = :VALOR WHERE EMPRESA = :EMPRESA AND "
                                        "%3 = :EXTRA")
                                 .arg(tabela, parte, chave) +
                             daEntidade,
                         p);
    };

    // Stays empty when the parameter cannot be read; the FONRO step further down then runs for RO
    // alone.
    QString habilFonro;
    verifica(l, QStringLiteral("parâmetro HABIL_FONRO"), [&] {
        habilFonro =
            RetornaParametroConfig(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO"));
    });

    // Extra-budget forms take the missing parts of their revenue forms and,
    // when some did, of their expense forms.
    verifica(l, QStringLiteral("fontes das fichas extras"), [&] {
        const std::pair<const char *, const char *> origens[] = {{"RECDIS", "REC"},
                                                                 {"DESDIS", "DES"}};
        for (const auto &[tabela, prefixo] : origens) {
            const QString t = QLatin1String(tabela);
            const QString p = QLatin1String(prefixo);
            QStringList colunas;
            // Both tables have columns of the same names, so those of the linked form are renamed
            // with the prefix: FONGRUPO of RECDIS arrives as REC_FONGRUPO, and the copying loop
            // rebuilds that name to find it.
            for (const char *parte : partesCopiadas)
                colunas << QStringLiteral("B.%1 AS %2_%1").arg(QLatin1String(parte), p);
            // Selects an extra-budget form when FONINDUSO, FONGRUPO or FONCODIGO is missing and
            // the linked form has at least one of them. Nulls do not meet the conditions on B, so
            // a form without a link drops out despite the LEFT JOIN. A form lacking only FONRO is
            // not chosen here and is left to the later FONRO step.
            consistencia::abre(
                cds, QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONINDUSO, A.FONGRUPO, "
                                    "A.FONCODIGO, A.FONRO, %1 FROM EXTRA A LEFT JOIN %2 B ON "
                                    "B.EMPRESA = A.EMPRESA AND B.FICHA_EXTRA = A.EXTRA AND "
                                    "A.DB=B.DB WHERE (A.FONINDUSO IS NULL OR A.FONGRUPO IS NULL OR "
                                    "TRIM(A.FONGRUPO) = '' OR A.FONCODIGO IS NULL OR "
                                    "TRIM(A.FONCODIGO) = '') AND (B.FONINDUSO IS NOT NULL OR "
                                    "TRIM(B.FONGRUPO) <> '' OR TRIM(B.FONCODIGO) <> '') ")
                             .arg(colunas.join(QStringLiteral(", ")), t) +
                         filtro);
            if (cds.isEmpty())
                break;
            for (cds.first(); !cds.eof(); cds.next())
                for (const char *parte : partesCopiadas) {
                    const QString origem = p + QLatin1Char('_') + QLatin1String(parte);
                    // The query asks for just one missing part, so each part is tested again here:
                    // a value already in the extra-budget form is kept, and an empty source is not
                    // copied. With FONGRUPO 01 present, FONCODIGO blank and REC_FONCODIGO 110,
                    // only FONCODIGO is updated.
                    if (vazio(cds, QLatin1String(parte)) && !vazio(cds, origem))
                        atualiza(QStringLiteral("EXTRA"), QLatin1String(parte),
                                 QStringLiteral("EXTRA"), cds.fieldByName(origem)->value(), cds);
                }
        }
    });

    const std::pair<const char *, const char *> formularios[] = {{"RECDIS", "REC"},
                                                                 {"DESDIS", "DES"}};
    for (const auto &[tabela, prefixo] : formularios) {
        const QString t = QLatin1String(tabela);
        const bool receita = t == QLatin1String("RECDIS");
        const auto checagem = [&](const ChecagemFicha &c) {
            if ((c.quando == Quando::SoRO && UF != QLatin1String("RO")) ||
                (c.quando == Quando::SoSP && UF != QLatin1String("SP")))
                return;
            const QString cabecalho = QString::fromUtf8(receita ? c.receita : c.despesa);
            verifica(l, cabecalho, [&] {
                // Without todasAsFichas the query keeps forms with EXTRA = 'N' and those numbered
                // 9000 or more: form 120 with EXTRA = 'S' is passed over, form 9005 is examined
                // whatever its EXTRA.
                secao(l, cds,
                      QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM %1 A WHERE %2 ")
                              .arg(t, QLatin1String(c.condicao)) +
                          (c.todasAsFichas ? QString()
                                           : QStringLiteral("AND (A.EXTRA = 'N' OR A.FICHA >= "
                                                            "9000) ")) +
                          filtro,
                      {cabecalho}, fichaEntidade);
            });
        };
        for (const ChecagemFicha &c : checagensAntesDoFonro)
            checagem(c);

        if (UF == QLatin1String("RO") || habilFonro == QLatin1String("S"))
            verifica(l, QStringLiteral("FONRO das fichas extras (%1)").arg(t), [&] {
                const QString origem = QLatin1String(prefixo) + QStringLiteral("_FONRO");
                // Picks the pairs where exactly one side has FONRO null. Where both have a value,
                // even a different one, nothing is copied; for forms from 9000 the divergence
                // check below shows the difference.
                consistencia::abre(
                    cds,
                    QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONRO, B.FONRO AS %1 FROM "
                                   "EXTRA A LEFT JOIN %2 B ON B.EMPRESA = A.EMPRESA AND "
                                   "B.FICHA_EXTRA = A.EXTRA AND B.DB=A.DB WHERE ((A.FONRO IS "
                                   "NULL AND B.FONRO IS NOT NULL) OR (A.FONRO IS NOT NULL AND "
                                   "B.FONRO IS NULL))  AND (B.EXTRA = 'N' OR B.FICHA >= 9000) ")
                            .arg(origem, t) +
                        filtro);
                for (cds.first(); !cds.eof(); cds.next()) {
                    // The copy goes both ways. FONRO null in EXTRA and 5 in the linked form stores
                    // 5 in EXTRA; the reverse stores it in RECDIS or DESDIS, on the entity's forms
                    // whose FICHA_EXTRA is that extra-budget form. If both sides read as empty,
                    // neither branch writes.
                    if (vazio(cds, QStringLiteral("FONRO")) && !vazio(cds, origem))
                        atualiza(QStringLiteral("EXTRA"), QStringLiteral("FONRO"),
                                 QStringLiteral("EXTRA"), cds.fieldByName(origem)->value(), cds);
                    else if (!vazio(cds, QStringLiteral("FONRO")) && vazio(cds, origem))
                        atualiza(t, QStringLiteral("FONRO"), QStringLiteral("FICHA_EXTRA"),
                                 cds.fieldByName(QStringLiteral("FONRO"))->value(), cds);
                }
            });

        for (const ChecagemFicha &c : checagensDepoisDoFonro)
            checagem(c);

        const QString cabecalho =
            receita ? QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso "
                                     "para as seguintes fichas de receita !!!")
                    : QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso "
                                     "para as seguintes fichas de despesa !!!");
        verifica(l, cabecalho, [&] {
            // In SQL a comparison with null is not true, so a null VINGRUPO, VINCODIGO, FONGRUPO,
            // FONCODIGO or FONTE_STN does not by itself bring a form into this list. FONINDUSO and
            // FONRO differ: null is turned into -1, so null against 5 counts as a divergence and
            // null against null does not.
            secao(l, cds,
                  QStringLiteral(
                      "SELECT A.EMPRESA, A.FICHA, A.FICHA_EXTRA FROM %1 A INNER JOIN EXTRA B ON "
                      "B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND B.DB=A.DB WHERE "
                      "A.FICHA >= 9000 AND (A.VINGRUPO <> B.VINGRUPO OR A.VINCODIGO <> B.VINCODIGO "
                      "OR A.FONGRUPO <> B.FONGRUPO OR A.FONCODIGO <> B.FONCODIGO OR A.FONTE_STN <> "
                      "B.FONTE_STN OR COALESCE(A.FONINDUSO, -1) <> COALESCE(B.FONINDUSO, -1) OR "
                      "COALESCE(A.FONRO, -1) <> COALESCE(B.FONRO, -1)) ")
                          .arg(t) +
                      filtro,
                  {cabecalho}, [&](const plat::DataSet &d) {
                      const QString ficha = texto(d, QStringLiteral("FICHA"));
                      const QString extra = texto(d, QStringLiteral("FICHA_EXTRA"));
                      // The advice runs seven queries for each listed form, through query objects
                      // of its own, so the row being read in cds keeps its place.
                      return QStringLiteral("Ficha %1 n.º %2 --- Ficha Extra: %3 --- Entidade: "
                                            "%4  \r\n%5")
                          .arg(receita ? QStringLiteral("Rec.") : QStringLiteral("Desp."), ficha,
                               extra, texto(d, QStringLiteral("EMPRESA")),
                               VerificaDivergenciaFichaExtra(ficha, extra));
                  });
        });
    }

    long long ano = 0;
    // Set only after exercicioVinculo has returned. If that raises, the flag stays false and both
    // groups of year-dependent checks below are skipped, while the lines already gathered are
    // still returned.
    bool anoLido = false;
    verifica(l, QStringLiteral("exercício"), [&] {
        ano = exercicioVinculo();
        anoLido = true;
    });

    if (anoLido && ano >= 2019) {
        // Built for alias A, so each query that uses it must give that alias to the table holding
        // the STN source; for the bank accounts that is DESCON_DETALHE, not DESCON.
        const QString semFonte = FontesSTN::CondicaoSemFonte(QStringLiteral("A"));
        verifica(l, QStringLiteral("Fonte STN das fichas extras"), [&] {
            // Forms whose BALCO starts with 3211 are exempt: 321110000 gives 3211 and is dropped.
            // A null BALCO makes the NOT IN test unknown, so that form is not listed either.
            secao(l, cds,
                  QStringLiteral("SELECT A.EMPRESA, A.EXTRA FROM EXTRA A WHERE ") + semFonte +
                      QStringLiteral(" AND (SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ") +
                      filtro,
                  {QStringLiteral("As seguintes Fichas Extras estão com a Fonte STN vazia!!! ")},
                  [](const plat::DataSet &d) {
                      return QStringLiteral("Extra n.º %1 --- Entidade: %2")
                          .arg(texto(d, QStringLiteral("EXTRA")),
                               texto(d, QStringLiteral("EMPRESA")));
                  });
        });
        verifica(l, QStringLiteral("Fonte STN das fichas de receita"), [&] {
            secao(l, cds,
                  QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM RECDIS A WHERE ") + semFonte +
                      QStringLiteral(" ") + filtro,
                  {QStringLiteral("As seguintes Fichas Extras de Receitas estão com a Fonte STN "
                                  "vazia!!! ")},
                  fichaEntidade);
        });
        verifica(l, QStringLiteral("Fonte STN das fichas de despesa"), [&] {
            secao(l, cds,
                  QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM DESDIS A WHERE ") + semFonte +
                      QStringLiteral(" AND (A.EXTRA = 'S' AND SUBSTRING(A.BALCO FROM 1 FOR 4) "
                                     "NOT IN ('3211')) ") +
                      filtro,
                  {QStringLiteral("As seguintes Fichas Extras de Despesas estão com a Fonte STN "
                                  "vazia!!! ")},
                  fichaEntidade);
        });
        verifica(l, QStringLiteral("Fonte STN dos detalhamentos de contas bancárias"), [&] {
            // One account can have several details without a source; DISTINCT folds them into a
            // single line for each account and entity.
            secao(l, cds,
                  QStringLiteral("SELECT DISTINCT B.EMPRESA, A.CONTA FROM DESCON_DETALHE A INNER "
                                 "JOIN DESCON B ON B.PK_DESCON = A.FK_DESCON WHERE ") +
                      semFonte,
                  {QStringLiteral("Detalhamentos de Contas Bancárias estão com a Fonte STN "
                                  "vazia!!! "),
                   QStringLiteral("Solução: Informe a Fonte STN para o Detalhamento da Conta "
                                  "através do cadastro de Conta Bancária.")},
                  [](const plat::DataSet &d) {
                      return QStringLiteral("Conta n.º %1 --- Entidade: %2")
                          .arg(texto(d, QStringLiteral("CONTA")),
                               texto(d, QStringLiteral("EMPRESA")));
                  });
        });
    }

    // Kept apart from the 2019 block because it has its own year and state limits: 2022 runs only
    // the STN checks, 2023 runs both, except in MT and MG, where this one is left out.
    if (UF != QLatin1String("MT") && UF != QLatin1String("MG") && anoLido && ano >= 2023)
        verifica(l, QStringLiteral("superávit financeiro das contas bancárias"), [&] {
            // A detail is listed when its own ISF or its account in CONPLA_TCE is marked P,
            // provided BALCO_ZELT begins with 3114. The chart is matched on DB as well as BALCO,
            // because each entity has its own copy.
            secao(l, cds,
                  QStringLiteral("SELECT DD.*,CASE WHEN (CT.IDENTIFICADOR_SUP_FINAN = 'P') THEN "
                                 "'PLANO' ELSE 'DET' END AS ERRADO FROM DESCON_DETALHE DD INNER "
                                 "JOIN DESCON D ON D.PK_DESCON = DD.FK_DESCON INNER JOIN "
                                 "CONPLA_TCE CT ON CT.BALCO = DD.BALCO_TCE AND CT.DB = DD.DB WHERE "
                                 "((DD.ISF = 'P') OR (CT.IDENTIFICADOR_SUP_FINAN = 'P')) AND "
                                 "DD.BALCO_ZELT LIKE '3114%' "),
                  {QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta "
                                  "Bancária) ou sua Conta Contábil com \"Identificador Superávit "
                                  "Financeiro\" igual a \"P\" "),
                   QStringLiteral("A partir de 2023 não é mais permitido!")},
                  [](const plat::DataSet &d) {
                      return QStringLiteral("Conta Bancária n.º %1 --- Detalhamento Número: %2")
                          .arg(texto(d, QStringLiteral("CONTA")),
                               texto(d, QStringLiteral("CONTADNUM")));
                  });
        });

    return l;
}
