/*
 * Prints the revenue and expense listings of a bimester from the exercise database. IMPRIMIR sets
 * the source condition, runs the reading through le (on work connections when it goes to the
 * background), and hands the resulting rows and a prepared layout to the shared output function.
 * The reading first refuses to go on while accounts lack a SIOPS line, then opens the datasets,
 * whose afterOpen handlers fill in codes and names from the XML catalogues. In the sixth bimester
 * the rows are copied to cdsAux, where the next exercise's forecast and, for expenses, the
 * unprocessed commitments are merged in. The catalogues must be loaded before a dataset opens, and
 * the source condition made before SQL_DESPESA is built.
 */
#include "UdmRelatorios.h"

#include "BaseDados.h"
#include "ConexoesTrabalho.h"
#include "ElementosSaude.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Params.h"
#include "SqlQuery.h"
#include "UdmGeraBimestral.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"
#include "funcoes.h"
#include "uIPCASP.h"
#include "uTPCASPFiltrosFonte.h"

#include <QImage>

// Shared by all instances: it must be set before the first print, since imprime throws when it is
// empty.
std::function<void(rpt::Report &)> TdmRelatorio::saida;

namespace {

// The second section is for negative values, so deductions, which the statements multiply by -1,
// print with their minus sign.
const QString kFormato = QStringLiteral("#,0.00;-#,0.00");

// Opens a dataset on a statement of a connection, with its rows in the
// order of the index fields (none: as the database returns them).
void abre(plat::ClientDataSet &cds, plat::SqlConnection &con, const QString &sql,
          const QString &indice = {},
          const std::vector<std::pair<QString, plat::Variant>> &params = {})
{
    // The dataset may still be open from an earlier print on another connection, so it is closed
    // before its connection, statement and index change. The old index is cleared first because it
    // names fields of the previous result.
    cds.close();
    cds.setIndexFieldNames(QString());
    cds.setConnection(&con);
    cds.setCommandText(sql);
    // The names are those of the statement just set (DATAINI for :DATAINI), so parameters are
    // given after the command text. Statements that carry their dates as literals leave the list
    // empty.
    for (const auto &[nome, valor] : params)
        cds.setParam(nome, valor);
    cds.setIndexFieldNames(indice);
    // On cdsReceita and cdsDespesa this also runs the afterOpen handler, so their codes and names
    // are already filled in when abre returns.
    cds.open();
    cds.first();
}

int contaLinhas(plat::SqlConnection &con, const QString &sql, const QString &campo)
{
    // Reads the first row without testing for the end: the statement must be an ungrouped
    // COUNT(*), which returns one row even when nothing matches.
    plat::SqlQuery q(&con);
    q.setSql(sql);
    q.open();
    return q.fieldByName(campo)->asInteger();
}

rpt::Column coluna(const QString &campo, const QString &titulo, double largura, bool valor)
{
    rpt::Column c;
    c.field = campo;
    c.heading = titulo;
    c.width = largura;
    // Text columns keep the defaults of rpt::Column; a value column also takes part in the sums
    // that the group headers show.
    if (valor) {
        c.alignment = rpt::Alignment::Right;
        c.displayFormat = kFormato;
        c.sum = true;
    }
    return c;
}

// The groups of the expense reports: by source, then by subfunction; each
// header shows the group's sums, known before its first row is printed.
std::vector<rpt::Group> gruposDespesa()
{
    rpt::Group fonte;
    fonte.field = QStringLiteral("FONTE_RECURSO_STN");
    fonte.caption = QStringLiteral("Fonte: ");
    fonte.labelFields = {QStringLiteral("FONTE_RECURSO_STN"), QStringLiteral("NOME_FONTE_STN")};
    rpt::Group subfuncao;
    subfuncao.field = QStringLiteral("SUBFUNCAO");
    subfuncao.caption = QStringLiteral("Subfunção: ");
    subfuncao.labelFields = {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME_SUBFUNCAO")};
    // Outer group first. This matches the start of the index IMPRIME_DESPESA gives the rows
    // (FONTE_RECURSO_STN;SUBFUNCAO;CATEC); with rows in another order the same source would open
    // its group several times.
    return {fonte, subfuncao};
}

// A null figure counts as zero, so a SUM over nothing but nulls can still be added to a line.
double numero(const plat::Field *f)
{
    return f->isNull() ? 0.0 : f->value().toDouble();
}

} // namespace

// The steps depend on their order: the handlers that look names up are attached after both
// catalogues are in memory, and the layouts, which need neither, come last.
TdmRelatorio::TdmRelatorio()
{
    // DataModuleCreate: the exercise context, then both catalogues; a
    // missing file leaves nothing made.
    FDmSIOPS = std::make_unique<TdmSIOPS>();
    TdmGeraBimestral::CarregaCatalogo(cdsXMLReceita, QStringLiteral("SIOPS_RECEITA_2021.XML"));
    TdmGeraBimestral::CarregaCatalogo(cdsXMLDespesa, QStringLiteral("SIOPS_DESPESA_2018.XML"));
    // The reports look names up in the catalogue's own order.
    cdsXMLReceita.setIndexFieldNames(QString());
    cdsXMLDespesa.setIndexFieldNames(QString());

    // The handlers hold this object's address, so the destructor takes them off before it closes
    // the datasets.
    cdsReceita.afterOpen = [this](plat::DataSet &) { cdsReceitaAfterOpen(); };
    cdsDespesa.afterOpen = [this](plat::DataSet &) { cdsDespesaAfterOpen(); };

    cdsFichas.setConnection(&dm->Conexao);
    cdsFichas.setCommandText(SQL_FICHAS());
    // The rows come from a join of six tables, so the table that receives the edits has to be
    // named: changes go to DESDIS alone.
    cdsFichas.setUpdateTableName(QStringLiteral("DESDIS"));
    // The fields of the health expense records, as the funding-source window shows them.
    const struct
    {
        const char *nome;
        plat::FieldType tipo;
        int tamanho;
    } campos[] = {{"FICHA", plat::FieldType::Integer, 0},
                  {"FONTE_STN", plat::FieldType::String, 10},
                  {"EMPRESA", plat::FieldType::Integer, 0},
                  {"SUBFUNCAO", plat::FieldType::String, 3},
                  {"FUNCAO", plat::FieldType::String, 2},
                  {"TIPO", plat::FieldType::String, 2},
                  {"DOTAC", plat::FieldType::Float, 0},
                  {"CATEC", plat::FieldType::String, 12},
                  {"NOME", plat::FieldType::String, 60},
                  {"CODLO", plat::FieldType::String, 8},
                  {"CFPRO", plat::FieldType::String, 21},
                  {"COD_APLICACAO", plat::FieldType::String, 7},
                  {"VINGRUPONOME", plat::FieldType::String, 40},
                  {"VINCODIGONOME", plat::FieldType::String, 40},
                  {"FONINDUSO", plat::FieldType::Integer, 0},
                  {"FONGRUPO", plat::FieldType::String, 3},
                  {"FONCODIGO", plat::FieldType::String, 4},
                  {"FONCODIGODESC", plat::FieldType::String, 250},
                  {"FONGRUPODESC", plat::FieldType::String, 70}};
    // Names and order follow the select list of kCamposFichas, column for column; a column added
    // to one must be added to the other. The size matters for the strings and is 0 for the numeric
    // fields.
    for (const auto &c : campos) {
        plat::FieldDef d;
        d.name = QString::fromLatin1(c.nome);
        d.type = c.tipo;
        d.size = c.tamanho;
        cdsFichas.addPersistentField(d);
    }
    // Done once per object, because it appends columns to the layouts: a second call would print
    // each column twice.
    montaLayouts();
}

TdmRelatorio::~TdmRelatorio()
{
    // DataModuleDestroy: the context goes and the tables close.
    FDmSIOPS.reset();
    cdsAux.reset();
    for (plat::ClientDataSet *cds : {&cdsReceita, &cdsDespesa, &cdsReceitaSEG, &cdsDespesaSEG,
                                     &cdsRestos, &cdsXMLReceita, &cdsXMLDespesa, &cdsFichas}) {
        // The handler goes first, so nothing can call back into an object that is being destroyed.
        cds->afterOpen = nullptr;
        cds->close();
    }
}

namespace {

// DISTINCT drops identical rows that the joins may produce. The application code is built with ||,
// which yields null when either part is null, so a record without its group or its code shows no
// COD_APLICACAO.
const QString kCamposFichas = QStringLiteral(
    "SELECT DISTINCT D.FICHA, D.fonte_stn, D.EMPRESA, D.SUBFUNCAO, D.funcao, D.TIPO, "
    "D.DOTAC, T.CATEC, T.NOME, D.CODLO, D.CFPRO, D.VINGRUPO ||'-'|| D.VINCODIGO AS "
    "COD_APLICACAO, VG.VINGRUPONOME, VC.VINCODIGONOME, D.FONINDUSO, D.FONGRUPO, "
    "D.FONCODIGO, FC.FONCODIGODESC, FG.FONGRUPODESC FROM DESDIS D ");

// The joins of the descriptive columns, inner or left.
QString juncoesFichas(const QString &tipo)
{
    // The word is put in front of each join: "LEFT" gives "LEFT JOIN TABCATEC AS T ... LEFT JOIN
    // FONCODIGO AS FC ...". VINCODIGO is matched on group and code together, as a match on the
    // code alone could bring in rows of other groups. The closing space separates the text from
    // the WHERE that the callers add.
    return tipo + QStringLiteral(" JOIN TABCATEC AS T ON T.CATEC = D.CATEC ") + tipo +
           QStringLiteral(" JOIN FONCODIGO AS FC ON FC.FONCODIGO = D.FONCODIGO ") + tipo +
           QStringLiteral(" JOIN FONGRUPO AS FG ON FG.FONGRUPO = D.FONGRUPO ") + tipo +
           QStringLiteral(" JOIN VINGRUPO AS VG on VG.VINGRUPO = D.VINGRUPO ") + tipo +
           QStringLiteral(" JOIN VINCODIGO AS VC on VC.VINGRUPO = D.VINGRUPO and VC.VINCODIGO = "
                          "D.VINCODIGO ");
}

} // namespace

QString TdmRelatorio::SQL_FICHAS()
{
    // With inner joins, a record that lacks one of its descriptive rows is left out here;
    // SQL_FICHAS_TELA is the variant that keeps it.
    return kCamposFichas + juncoesFichas(QStringLiteral("INNER")) +
           QStringLiteral("WHERE D.EXTRA = 'N' AND D.funcao = '10' ORDER BY T.CATEC");
}

QString TdmRelatorio::SQL_FICHAS_TELA(const QString &filtro)
{
    // Outer joins: a record whose element, group, code or application row is
    // missing must still be listed, or its missing source could never be given
    // and the generation would stay blocked.
    return kCamposFichas + juncoesFichas(QStringLiteral("LEFT")) +
           QStringLiteral("WHERE D.EXTRA = 'N' AND D.funcao = '10' ") + filtro +
           QStringLiteral("ORDER BY D.Ficha");
}

void TdmRelatorio::montaLayouts()
{
    // The field names are the aliases of the revenue statements. SQL_RECEITA and
    // SQL_RECEITA_UMA_PASSAGEM both have to return them, because the same layout prints either
    // result.
    const QString receitas[][2] = {
        {QStringLiteral("ORCADA_INICIAL"),
         QStringLiteral("Previsão Inicial das Receitas Brutas (a)")},
        {QStringLiteral("ORCADA_ATUAL"),
         QStringLiteral("Previsão Atualizada das Receitas Brutas (b)")},
        {QStringLiteral("REALIZADO"), QStringLiteral("Receitas Realizadas Brutas (c)")},
        {QStringLiteral("DEDUCOES"), QStringLiteral("Deduções das Receitas (d)")},
        {QStringLiteral("FUNDEB"), QStringLiteral("Dedução Para Formação do FUNDEB (f)")},
    };
    auto receita = [&](rpt::Report &r, bool sexto) {
        r.orientation = sexto ? rpt::Orientation::Landscape : rpt::Orientation::Portrait;
        // The widths add up to the same total in both reports: 22 + 68 + 5 x 20 = 190 in portrait,
        // and for revenue 24 + 115 + 6 x 23 = 277 in landscape. A new column has to take its width
        // from another one, normally the description.
        const double valor = sexto ? 23 : 20;
        r.columns.push_back(coluna(QStringLiteral("CODRE_FORMATADO"),
                                   QStringLiteral("Código Antigo"), sexto ? 24 : 22, false));
        r.columns.push_back(coluna(QStringLiteral("NOME_RECEITA"), QStringLiteral("Descrição"),
                                   sexto ? 115 : 68, false));
        for (const auto &c : receitas)
            r.columns.push_back(coluna(c[0], c[1], valor, true));
        // The statements return ORCADA_ANO_SEGUINTE in the sixth bimester only, so the ordinary
        // layout must not ask for it.
        if (sexto)
            r.columns.push_back(coluna(QStringLiteral("ORCADA_ANO_SEGUINTE"),
                                       QStringLiteral("Receitas Orçadas"), valor, true));
    };
    receita(RelReceita, false);
    receita(RelReceitaSexto, true);

    const QString despesas[][2] = {
        {QStringLiteral("PREV_INICIAL"), QStringLiteral("Dotação\nInicial")},
        {QStringLiteral("PREV_ATUAL"), QStringLiteral("Dotação\nAtualizada")},
        {QStringLiteral("EMPENHADO"), QStringLiteral("Despesas\nEmpenhadas")},
        {QStringLiteral("LIQUIDADO"), QStringLiteral("Despesas\nLiquidadas")},
        {QStringLiteral("PAGO"), QStringLiteral("Despesas\nPagas")},
    };
    auto despesa = [&](rpt::Report &r, bool sexto) {
        r.orientation = sexto ? rpt::Orientation::Landscape : rpt::Orientation::Portrait;
        const double valor = sexto ? 23 : 20;
        r.columns.push_back(coluna(QStringLiteral("CATEC_FORMATADO"),
                                   QStringLiteral("Código - Catec"), sexto ? 24 : 22, false));
        // The sixth-bimester expense layout has seven value columns, one more than revenue, and
        // its description gives up 23 for it: 24 + 92 + 7 x 23 = 277.
        r.columns.push_back(coluna(QStringLiteral("NOME_DESPESA_SIOPS"),
                                   QStringLiteral("Descrição"), sexto ? 92 : 68, false));
        for (const auto &c : despesas)
            r.columns.push_back(coluna(c[0], c[1], valor, true));
        if (sexto) {
            r.columns.push_back(coluna(
                QStringLiteral("RESTOS"),
                QStringLiteral("Inscritas em Restos a\nPagar Não Processados"), valor, true));
            r.columns.push_back(coluna(QStringLiteral("ORCADA_ANO_SEGUINTE"),
                                       QStringLiteral("Despesas\nOrçadas"), valor, true));
        }
        r.groups = gruposDespesa();
    };
    despesa(RelDespesa, false);
    despesa(RelDespesaSexto, true);
}

std::shared_ptr<IPCASP> TdmRelatorio::RETORNA_PCASP() const
{
    // Null when there is no data module or no engine; MONTA_FILTRO_FONTE_TOTAL then builds the
    // condition from FiltrosFonte instead.
    return dm ? dm->PCASP_OBJ : nullptr;
}

void TdmRelatorio::IMPRIMIR(const PedidoRelatorio &pedido)
{
    relatorio = pedido.relatorio;
    bimestre = pedido.bimestre;
    aoImprimir = pedido.aoImprimir;
    // The callback belongs to this request. It is dropped on every way out, exceptions included,
    // so that a later IMPRIMIR() without a request cannot call into a caller that is gone. The
    // report name and the bimester stay set.
    struct Fim
    {
        TdmRelatorio *r;
        ~Fim() { r->aoImprimir = nullptr; }
    } fim{this};
    IMPRIMIR();
}

void TdmRelatorio::IMPRIMIR()
{
    // A missing next-exercise database does not stop the print: the user is told, and the forecast
    // column stays without figures.
    if (bimestre.sexto() && !EXISTE_BASE_SEGUINTE)
        Mensagem(QStringLiteral("Base de ") + QString::number(ANO_EXERCICIO + 1) +
                     QStringLiteral(" não encontrada. As informações de previsão ficarão sem "
                                    "preencher."),
                 plat::MsgDlgType::Information, plat::MsgButtons::Ok);
    const bool receita = relatorio == QLatin1String("Receita");
    // An unknown report name ends here with nothing read or printed, and without calling
    // aoImprimir.
    if (!receita && relatorio != QLatin1String("Despesa"))
        return;
    // The entity row and the engine are the main thread's: the source
    // condition is made before the reading.
    if (!receita)
        MONTA_FILTRO_FONTE_TOTAL();
    // The check may run on the worker thread, so it leaves its text here and the message is shown
    // once the reading is over. Clearing it keeps an earlier print's warning from showing again.
    m_aviso.clear();
    plat::ClientDataSet *linhas = nullptr;
    // In the sixth bimester linhas points into cdsAux, so that dataset is released only when this
    // method ends, after the report has been printed or an exception has left.
    struct Fim
    {
        TdmRelatorio *r;
        ~Fim() { r->cdsAux.reset(); }
    } fim{this};
    le([&] { linhas = receita ? IMPRIME_RECEITA() : IMPRIME_DESPESA(); });
    // No rows pointer means that the relationship check refused the print. aoImprimir is still
    // called, before the message, so the caller learns that the reading has ended. A report with
    // zero rows is a different case: its pointer is set and it prints.
    if (!linhas) {
        if (aoImprimir)
            aoImprimir();
        if (!m_aviso.isEmpty())
            Mensagem(m_aviso, plat::MsgDlgType::Information, plat::MsgButtons::Ok);
        return;
    }
    // This must follow the same test as the statements: the sixth-bimester layouts ask for columns
    // that exist only in that bimester's rows.
    rpt::Report &rel = receita ? (bimestre.sexto() ? RelReceitaSexto : RelReceita)
                               : (bimestre.sexto() ? RelDespesaSexto : RelDespesa);
    imprime(rel, *linhas);
}

void TdmRelatorio::le(const std::function<void()> &leitura)
{
    // The datasets keep their rows, not the reading's connections.
    struct Fim
    {
        TdmRelatorio *r;
        ~Fim()
        {
            // A connection other than the two of dm was lent for this reading alone, so the
            // dataset lets go of it and keeps its rows. When the reading ran in the foreground the
            // connections are dm's own and stay attached.
            for (plat::ClientDataSet *cds : {&r->cdsReceita, &r->cdsDespesa, &r->cdsReceitaSEG,
                                             &r->cdsDespesaSEG, &r->cdsRestos})
                if (cds->connection() && cds->connection() != &dm->Conexao &&
                    cds->connection() != &dm->ConexaoSeg)
                    cds->setConnection(nullptr);
            // With the pointers empty, con() and conSeg() fall back to the connections of dm.
            r->m_conexao = nullptr;
            r->m_conexaoSeg = nullptr;
            r->m_sinal = nullptr;
        }
    } fim{this};
    // In the foreground the work connections stay unset, so the same reading runs unchanged on the
    // connections of dm.
    if (!lerEmSegundoPlano) {
        leitura();
        return;
    }
    ConexoesTrabalho conexoes(QStringLiteral("ConexaoRelatorio"));
    ExecutaEmSegundoPlano(conexoes, [&](const std::function<void()> &sinal) {
        // Set before the reading starts: the statements ask con() and conSeg() for their
        // connection, and would otherwise use the main thread's connections from the worker.
        m_conexao = &conexoes.conexao();
        m_conexaoSeg = &conexoes.conexaoSeg();
        m_sinal = sinal;
        leitura();
    });
}

plat::SqlConnection &TdmRelatorio::con() const
{
    return m_conexao ? *m_conexao : dm->Conexao;
}

plat::SqlConnection &TdmRelatorio::conSeg() const
{
    return m_conexaoSeg ? *m_conexaoSeg : dm->ConexaoSeg;
}

// ----------------------------------------------------------------- checks

QString TdmRelatorio::SQL_DESPESA_SEM_RELACIONAMENTO()
{
    // An element without a SIOPS line counts only if ElementosDaSaude also returns it for the
    // condition LIKE '10%'; other unrelated elements do not hold up the report.
    return QStringLiteral("SELECT COUNT(*) AS TOT FROM TABCATEC T INNER JOIN (") +
           ElementosDaSaude(QStringLiteral("LIKE '10%'")) +
           QStringLiteral(") U ON U.CATEC = T.CATEC WHERE (T.CONTA_SIOPS_2016 IS NULL)");
}

// True means that the report may go on. On false, m_aviso holds the text for the user, naming the
// first exercise where a relationship is missing; the next exercise is not counted once the
// current one has failed.
bool TdmRelatorio::VERIFICA_SEM_RELACIONAMENTO(const QString &tipo)
{
    QString sql, campo, descricao;
    if (tipo == QLatin1String("Receita")) {
        sql = QStringLiteral("SELECT   COUNT(*) AS TOT_REC FROM RECDIS R INNER JOIN RECTAB ON "
                             "RECTAB.CODRE=R.CODRE WHERE         (R.EXTRA='N') AND "
                             "(R.CONTA_SIOPS_2016 IS NULL) AND") +
              FILTRO_CODRE_UF;
        campo = QStringLiteral("TOT_REC");
        descricao = QStringLiteral("Receita");
    } else {
        sql = SQL_DESPESA_SEM_RELACIONAMENTO();
        campo = QStringLiteral("TOT");
        descricao = QStringLiteral("Despesa");
    }
    // The same statement serves both exercises; only the connection and the year in the message
    // change.
    auto falta = [&](plat::SqlConnection &con, int ano) {
        sinal();
        if (contaLinhas(con, sql, campo) <= 0)
            return false;
        m_aviso = QStringLiteral("Existem Contas de %1 do Ano %2 sem Relacionamento! Acesse o Menu "
                                 "Relacionamento das Tabelas!")
                      .arg(descricao)
                      .arg(ano);
        return true;
    };
    if (falta(con(), ANO_EXERCICIO))
        return false;
    // The next exercise is checked only when its figures will be read. The order of the tests also
    // keeps conSeg() from being asked for when there is no such database.
    if (bimestre.sexto() && EXISTE_BASE_SEGUINTE && falta(conSeg(), ANO_EXERCICIO + 1))
        return false;
    return true;
}

void TdmRelatorio::MONTA_FILTRO_FONTE_TOTAL()
{
    // The client row may already be open and standing elsewhere, so it is opened if needed and
    // moved to its first record before it is read.
    if (!dm->qrCliente.active())
        dm->qrCliente.open();
    dm->qrCliente.first();
    const QString mexer = dm->qrCliente.fieldByName(QStringLiteral("MEXER"))->asString();
    const QString est = dm->qrCliente.fieldByName(QStringLiteral("EST"))->asString();
    bool ok = false;
    const int exercicio = mexer.trimmed().toInt(&ok);
    // An empty or non-numeric MEXER stops the print here: the year decides which list of sources
    // applies, and there is no default for it.
    if (!ok)
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(mexer));
    QString siopsFonte;
    {
        plat::SqlQuery q(&dm->Conexao);
        q.setSql(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI"));
        q.open();
        if (!q.eof())
            siopsFonte = q.fieldByName(QStringLiteral("SIOPS_FONTE"))->asString();
    }
    // "S" limits the sources to those whose code begins with 1; any other value, or no CADCLI row,
    // accepts any first character.
    const bool soDoExercicio = siopsFonte == QLatin1String("S");
    // Kept for SQL_DESPESA_SEG, which chooses its excluded source by this year.
    m_exercicio = exercicio;

    if (exercicio <= 2021) {
        QString f = QStringLiteral(
            "(D.FONTE_STN LIKE '1.001%' OR D.FONTE_STN LIKE '1.211%' OR D.FONTE_STN LIKE '1.212%' "
            "OR D.FONTE_STN LIKE '1.213%' OR D.FONTE_STN LIKE '1.214%' OR D.FONTE_STN LIKE "
            "'1.215%' OR D.FONTE_STN LIKE '1.220%' OR D.FONTE_STN LIKE '1.230%' OR  D.FONTE_STN "
            "LIKE '1.240%' OR D.FONTE_STN LIKE '1.290%') ");
        // Turns the first digit into a one-character wildcard: LIKE '1.211%' becomes LIKE
        // '_.211%', which matches 2.211 as well as 1.211. Searching with the opening quote limits
        // the change to the start of each pattern.
        if (!soDoExercicio)
            f.replace(QStringLiteral("'1."), QStringLiteral("'_."));
        PARAMETRO_FONTE_TOTAL = f;
        return;
    }
    // The health kinds of the engine: own resources (15 %) and linked money.
    auto detalhada = [&](TTipoAplicacao tipo) {
        if (auto pcasp = RETORNA_PCASP())
            return pcasp->FiltroFonteAplicacaoDetalhada(QStringLiteral("D"), QString(), tipo);
        return FiltrosFonte::AplicacaoDetalhada(est, mexer, QStringLiteral("D"), QString(), tipo,
                                                ListaControle{});
    };
    // The outer brackets matter: SQL_DESPESA joins this text with AND, and without them an OR
    // branch would let in records of other functions. Some sources also depend on the complement:
    // 755 counts when COMPFR_STN is null or 0, 501 when it is null, 0 or 1002, and 761 only when
    // it is 1002.
    QString f =
        QStringLiteral("((") + detalhada(taSaude15) + QStringLiteral(") OR ") +
        QStringLiteral("(") + detalhada(taSaudeVinculado) + QStringLiteral(")  ") +
        QStringLiteral("OR (D.FONTE_STN LIKE '_.755%' AND COALESCE(D.COMPFR_STN,0) = 0) ") +
        QStringLiteral("OR (D.FONTE_STN LIKE '_.710%') OR (D.FONTE_STN LIKE '_.749%') OR "
                       "(D.FONTE_STN LIKE '_.754%')") +
        QStringLiteral("OR (D.FONTE_STN LIKE '_.501%' AND (COALESCE(D.COMPFR_STN,0) = 0 "
                       "or COALESCE(D.COMPFR_STN,0) = 1002)) ") +
        QStringLiteral("OR (D.FONTE_STN LIKE '_.706%') ") +
        QStringLiteral("OR (D.FONTE_STN LIKE '_.761%' AND COALESCE(D.COMPFR_STN,0) = 1002) ") +
        QStringLiteral("OR (D.FONTE_STN LIKE '_.605%') ") + QStringLiteral(")");
    // The reverse of the replacement used up to 2021: '_.605%' becomes '1.605%'. It runs on the
    // finished text, so it also reaches the patterns that came from the engine. Both EhSAEPC() and
    // the "S" mark are needed.
    if (EhSAEPC() && soDoExercicio)
        f.replace(QStringLiteral("_."), QStringLiteral("1."));
    PARAMETRO_FONTE_TOTAL = f;
}

// ------------------------------------------------------------- statements

namespace {

QString deducoes(const QString &condicao, const Bimestre &b, const QString &fecho)
{
    // A correlated sub-select: A is the record of the posting, B the record it reduces. The
    // condition must begin with AND, and the closing text ties B to the outer SIOPS line, closes
    // the bracket and names the column. The total is multiplied by -1, and a line without postings
    // in the period gets null.
    return QStringLiteral("(select sum(receit.varec) * -1  from RECEIT  inner join RECDIS A on "
                          "A.FICHA = RECEIT.FICHA  left join DESPES on DESPES.PKEMP = "
                          "RECEIT.PKEMP  left join RECDIS B on B.FICHA = RECEIT.FICHADEDUZ  where "
                          "(A.EXTRA = 'N') ") +
           condicao + QStringLiteral("   AND RECEIT.DTLAN >= ") + DataSql(b.inicio()) +
           QStringLiteral("    AND RECEIT.DTLAN <= ") + DataSql(b.fim()) + QStringLiteral("  ") +
           fecho;
}

// Where, grouping and order of both revenue statements.
QString fimReceita()
{
    // A SIOPS line stays if it has an initial forecast or movement in MES. Grouping by the SIOPS
    // line leaves one row per line, and the lookup by CODRE in IMPRIME_RECEITA counts on that.
    return QStringLiteral(" INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N') "
                          "AND ") +
           FILTRO_CODRE_UF +
           QStringLiteral(" GROUP BY R.conta_siops_2016 HAVING (SUM(A.ORCADA_INICIAL) <> 0 or "
                          "(SUM(A.MES) <> 0)) ORDER BY 1");
}

} // namespace

QString TdmRelatorio::SQL_RECEITA() const
{
    // The three deduction columns divide the postings by the start of their own record's code: 91
    // goes to RENUNCIA, 95 and 97 to FUNDEB, the rest to DEDUCOES, so no posting counts twice. The
    // casts of empty text and null reserve columns that are filled after opening; their declared
    // lengths limit what fits.
    return QStringLiteral("SELECT    R.conta_siops_2016 AS CODRE,    SUM(A.ORCADA_INICIAL) AS "
                          "\"ORCADA_INICIAL\", ") +
           SQL_OUTRAS_ORC_INICIAL + SQL_RENUNCIA_INICIAL + SQL_FUNDEB_INICIAL +
           QStringLiteral("   SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\",    SUM(A.ATUAL) AS "
                          "\"REALIZADO\", ") +
           deducoes(QStringLiteral("   AND ((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE "
                                   "'97%') AND (NOT A.CODRE LIKE '91%')) "),
                    bimestre,
                    QStringLiteral("   AND B.conta_siops_2016 = R.conta_siops_2016)  AS "
                                   "\"DEDUCOES\", ")) +
           deducoes(QStringLiteral("   AND (A.CODRE LIKE '91%')  "), bimestre,
                    QStringLiteral("   AND B.conta_siops_2016 = R.conta_siops_2016)  AS "
                                   "\"RENUNCIA\", ")) +
           deducoes(QStringLiteral("   AND ((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%')) "),
                    bimestre,
                    QStringLiteral("   AND B.conta_siops_2016 = R.conta_siops_2016) AS "
                                   "\"FUNDEB\", ")) +
           (bimestre.sexto() ? QStringLiteral(" cast (null as FLOAT) as ORCADA_ANO_SEGUINTE ,  ")
                             : QString()) +
           QStringLiteral(" cast('' as varchar(30)) as CODRE_FORMATADO ,  cast('' as varchar "
                          "(250)) as NOME_RECEITA  FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A ") +
           fimReceita();
}

QString TdmRelatorio::SQL_RECEITA_SEG() const
{
    // The period of the current exercise, as the next exercise's figures
    // are read (only their initial forecast counts).
    return QStringLiteral("SELECT    R.conta_siops_2016 AS CODRE,    SUM(A.ORCADA_INICIAL) AS "
                          "\"ORCADA_INICIAL\"  FROM RECEITA_NIVEL(") +
           DataSql(bimestre.inicio()) + QLatin1Char(',') + DataSql(bimestre.fim()) +
           QStringLiteral(") A ") + fimReceita();
}

QString TdmRelatorio::SQL_RECEITA_UMA_PASSAGEM() const
{
    // The revenue rows and the deduction postings in one stream, grouped
    // once by SIOPS line: a posting counts for the line of the record it
    // reduces, in the column its own record's code gives. A line with only
    // deductions falls to the HAVING, as it has no row in the statement
    // with sub-selects; a posting whose reduced record has no line counts
    // nowhere, as there. The budgeted deductions are summed by line once,
    // apart, each column under its state condition.
    const QString deducoes =
        QStringLiteral("((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE "
                       "LIKE '91%'))");
    const QString renuncia = QStringLiteral("(A.CODRE LIKE '91%')");
    const QString fundeb = QStringLiteral("((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'))");
    using D = TdmSIOPS::DeducaoInicial;
    // A CASE without ELSE gives null, which SUM ignores. The columns are tested one by one, so a
    // deduction that meets two state conditions would count in both.
    const auto inicial = [](D tipo, const QString &nome) {
        return QStringLiteral("SUM(CASE WHEN ") +
               TdmSIOPS::RETORNA_CONDICAO_DEDUCAO_INICIAL_UF(tipo, UF_ENTIDADE) +
               QStringLiteral(" THEN B.valor END) AS ") + nome;
    };
    // Deduction rows carry the line in CHAVE and null in LINHA and in the forecast. For a line
    // with nothing else the sums are null, and null <> 0 is not true, so HAVING drops it. Example:
    // a record with forecast 1000 and two postings of 100 and 50 under code 95 become one row with
    // ORCADA_INICIAL 1000 and FUNDEB -150. The casts give the null columns a numeric type for the
    // UNION.
    return QStringLiteral(
               "SELECT V.CODRE, V.ORCADA_INICIAL, COALESCE(I.OUTRAS * -1, 0) AS "
               "OUTRASorCINICIAL, COALESCE(I.RENUNCIA * -1, 0) AS RENUNCIAINICIAL, "
               "COALESCE(I.FUNDEB * -1, 0) AS FUNDEBINICIAL, V.ORCADA_ATUAL, V.REALIZADO, "
               "V.DEDUCOES, V.RENUNCIA, V.FUNDEB, ") +
           (bimestre.sexto() ? QStringLiteral("cast (null as FLOAT) as ORCADA_ANO_SEGUINTE, ")
                             : QString()) +
           QStringLiteral(
               "cast('' as varchar(30)) as CODRE_FORMATADO, cast('' as varchar (250)) as "
               "NOME_RECEITA FROM (SELECT CHAVE, MAX(LINHA) AS CODRE, SUM(ORCADA_INICIAL) AS "
               "ORCADA_INICIAL, SUM(ORCADA_ATUAL) AS ORCADA_ATUAL, SUM(REALIZADO) AS REALIZADO, "
               "SUM(DEDUCAO) * -1 AS DEDUCOES, SUM(RENUNCIA) * -1 AS RENUNCIA, SUM(FUNDEB) * -1 "
               "AS FUNDEB FROM (SELECT R.conta_siops_2016 AS CHAVE, R.conta_siops_2016 AS LINHA, "
               "A.ORCADA_INICIAL, A.ORCADA_ATUAL, A.ATUAL AS REALIZADO, A.MES, CAST(NULL AS "
               "NUMERIC(15,2)) AS DEDUCAO, CAST(NULL AS NUMERIC(15,2)) AS RENUNCIA, CAST(NULL AS "
               "NUMERIC(15,2)) AS FUNDEB FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A INNER JOIN "
               "RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND ") +
           FILTRO_CODRE_UF +
           QStringLiteral(" UNION ALL SELECT B.conta_siops_2016, NULL, NULL, NULL, NULL, NULL, "
                          "CASE WHEN ") +
           deducoes + QStringLiteral(" THEN RECEIT.VAREC END, CASE WHEN ") + renuncia +
           QStringLiteral(" THEN RECEIT.VAREC END, CASE WHEN ") + fundeb +
           QStringLiteral(" THEN RECEIT.VAREC END FROM RECEIT INNER JOIN RECDIS B ON B.FICHA = "
                          "RECEIT.FICHADEDUZ INNER JOIN RECDIS A ON A.FICHA = RECEIT.FICHA LEFT "
                          "JOIN DESPES ON DESPES.PKEMP = RECEIT.PKEMP WHERE (A.EXTRA = 'N') AND "
                          "B.conta_siops_2016 IS NOT NULL AND RECEIT.DTLAN >= ") +
           DataSql(bimestre.inicio()) + QStringLiteral(" AND RECEIT.DTLAN <= ") +
           DataSql(bimestre.fim()) +
           QStringLiteral(") GROUP BY CHAVE HAVING (SUM(ORCADA_INICIAL) <> 0 or (SUM(MES) <> "
                          "0))) V LEFT JOIN (SELECT C.conta_siops_2016 AS CHAVE, ") +
           inicial(D::Outras, QStringLiteral("OUTRAS")) + QStringLiteral(", ") +
           inicial(D::Renuncia, QStringLiteral("RENUNCIA")) + QStringLiteral(", ") +
           inicial(D::Fundeb, QStringLiteral("FUNDEB")) +
           QStringLiteral(" FROM recorc A INNER JOIN recorc_deducoes B ON B.ficha = A.FICHA INNER "
                          "JOIN RECDIS C ON C.codre = B.CODRE WHERE C.conta_siops_2016 IS NOT NULL "
                          "GROUP BY 1) I ON I.CHAVE = V.CHAVE ORDER BY 1");
}

QString TdmRelatorio::SQL_DESPESA() const
{
    // Elements related to the same SIOPS line are added together within a source and subfunction.
    // The updated figure is the initial one plus the changes: 1000 with changes of -200 gives 800.
    // PARAMETRO_FONTE_TOTAL follows an AND, so an empty condition would make the statement
    // invalid. RESTOS and ORCADA_ANO_SEGUINTE start at 0 and are filled in later by
    // IMPRIME_DESPESA.
    return QStringLiteral(
               "SELECT   D.empresa,   C.CONTA_SIOPS_2016 AS \"CATEC\",   D.FONTE_STN as "
               "\"FONTE_RECURSO_STN\",   ft.nome as NOME_FONTE_STN,   D.SUBFUNCAO,   tbs.nome as "
               "NOME_SUBFUNCAO,   SUM(A.DOTAC) AS \"PREV_INICIAL\",   (SUM(A.DOTAC)+SUM(A.ALTDO)) "
               "AS \"PREV_ATUAL\",   SUM(A.EMPATUAL) AS \"EMPENHADO\",   SUM(A.LIQATUAL) AS "
               "\"LIQUIDADO\",   SUM(A.PAGOATUAL) AS \"PAGO\", ") +
           (bimestre.sexto() ? QStringLiteral("  cast(0 as float) as RESTOS,   cast(0 as float) as "
                                              "ORCADA_ANO_SEGUINTE, ")
                             : QString()) +
           QStringLiteral("  cast('' as varchar(250)) as NOME_DESPESA_SIOPS,   cast('' as "
                          "varchar(30)) as CATEC_FORMATADO from DESPESA_NIVEL(:DATAINI,:DATAFIM) "
                          "AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C "
                          "ON C.CATEC = A.CATEC left join tabsubfuncao as tbs on tbs.subfuncao = "
                          "D.subfuncao left join fonte_stn ft on D.fonte_stn = ft.fonte_stn WHERE "
                          "    (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') AND ") +
           PARAMETRO_FONTE_TOTAL + QStringLiteral(" GROUP BY 1,2,3,4,5,6");
}

QString TdmRelatorio::SQL_RESTOS() const
{
    // Taken at 31 December of the year in CADCLI, whatever the dates of the bimester. It does not
    // use the source condition, so it can return combinations that SQL_DESPESA lacks;
    // IMPRIME_DESPESA appends a line for those.
    return QStringLiteral(
        "SELECT C.fonte_stn as FONTE_RECURSO_STN, ft.nome as NOME_FONTE_STN, tbs.nome as "
        "NOME_SUBFUNCAO, D.CONTA_SIOPS_2016 AS CATEC ,C.SUBFUNCAO , "
        "CAST(COALESCE(SUM(A.NPROCESSADO),0) AS DOUBLE PRECISION) AS \"NPROCESSADO\" FROM "
        "CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) A INNER JOIN DESPES B ON B.PKEMP = "
        "A.PKEMP INNER JOIN DESDIS C ON C.FICHA = A.FICHA INNER JOIN TABCATEC AS D ON D.CATEC = "
        "A.catec LEFT JOIN tabsubfuncao as tbs on tbs.subfuncao = C.subfuncao left join fonte_stn "
        "ft on C.fonte_stn = ft.fonte_stn WHERE  C.funcao = '10' group by 1,2,3,4,5 order by 1");
}

QString TdmRelatorio::SQL_DESPESA_SEG() const
{
    // The year read by MONTA_FILTRO_FONTE_TOTAL decides which source is left out: 212 up to 2021,
    // 622 after. A record with a null source is left out too, as NOT LIKE on null is not true.
    const QString parte = m_exercicio <= 2021 ? QStringLiteral("212") : QStringLiteral("622");
    // Only the initial budget is read, so one month is enough: for a 2023 bimester the period is
    // '01.01.2024' to '31.01.2024'.
    const QString seguinte = QString::number(bimestre.ano() + 1);
    return QStringLiteral("SELECT D.EMPRESA, C.CONTA_SIOPS_2016 AS CATEC, ft.nome as "
                          "NOME_FONTE_STN, tbs.nome as NOME_SUBFUNCAO, D.FONTE_STN as "
                          "FONTE_RECURSO_STN, D.SUBFUNCAO,SUM(A.DOTAC) AS PREV_INICIAL FROM "
                          "DESPESA_NIVEL('01.01.") +
           seguinte + QStringLiteral("', '31.01.") + seguinte +
           QStringLiteral("') AS A INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA INNER JOIN TABCATEC "
                          "AS C ON C.CATEC = A.CATEC LEFT JOIN tabsubfuncao as tbs on "
                          "tbs.subfuncao = D.subfuncao left join fonte_stn ft on D.fonte_stn = "
                          "ft.fonte_stn WHERE (D.EXTRA = 'N')  AND (D.FUNCAO like '10%')  AND "
                          "(D.FONTE_STN not like '_.") +
           parte + QStringLiteral("%') GROUP BY 1, 2, 3, 4, 5, 6 ");
}

// ---------------------------------------------------------------- reports

plat::ClientDataSet *TdmRelatorio::IMPRIME_RECEITA()
{
    if (!VERIFICA_SEM_RELACIONAMENTO(QStringLiteral("Receita")))
        return nullptr;
    sinal();
    // Either statement returns the columns that the layout prints; carga chooses between one pass
    // and a sub-select per column.
    abre(cdsReceita, con(),
         carga == Carga::UmaPassagem ? SQL_RECEITA_UMA_PASSAGEM() : SQL_RECEITA(),
         QStringLiteral("CODRE"),
         {{QStringLiteral("DATAINI"), bimestre.inicio()},
          {QStringLiteral("DATAFIM"), bimestre.fim()}});
    // Outside the sixth bimester there is nothing to merge, and the opened dataset is printed as
    // it stands, in CODRE order.
    if (!bimestre.sexto())
        return &cdsReceita;

    const bool seguinte = EXISTE_BASE_SEGUINTE;
    sinal();
    if (seguinte)
        abre(cdsReceitaSEG, conSeg(), SQL_RECEITA_SEG(), QStringLiteral("CODRE"));
    // Copied after opening, so the copy already has its codes and names. The merge then edits the
    // copy and leaves cdsReceita as it was read.
    copiaParaAux(cdsReceita);
    if (seguinte) {
        // One row per code on both sides: the next exercise's forecast is
        // assigned; its codes without a current row are not printed.
        for (cdsReceitaSEG.first(); !cdsReceitaSEG.eof(); cdsReceitaSEG.next()) {
            sinal();
            const plat::Variant codigo =
                cdsReceitaSEG.fieldByName(QStringLiteral("CODRE"))->value();
            // A null code is skipped before the search, so it cannot be matched to a current row.
            if (codigo.isNull() || !cdsAux->locate(QStringLiteral("CODRE"), {codigo}))
                continue;
            cdsAux->edit();
            cdsAux->fieldByName(QStringLiteral("ORCADA_ANO_SEGUINTE"))
                ->setValue(cdsReceitaSEG.fieldByName(QStringLiteral("ORCADA_INICIAL"))->value());
            cdsAux->post();
        }
    }
    // The sixth-bimester listing is ordered by the masked code, not by CODRE as in the other
    // bimesters.
    cdsAux->setIndexFieldNames(QStringLiteral("CODRE_FORMATADO"));
    cdsAux->first();
    return cdsAux.get();
}

plat::ClientDataSet *TdmRelatorio::IMPRIME_DESPESA()
{
    // The source condition was made on the main thread, before the reading.
    if (!VERIFICA_SEM_RELACIONAMENTO(QStringLiteral("Despesa")))
        return nullptr;
    sinal();
    // Source and subfunction lead because the report breaks its groups on them.
    const QString ordem = QStringLiteral("FONTE_RECURSO_STN;SUBFUNCAO;CATEC");
    abre(cdsDespesa, con(), SQL_DESPESA(), ordem,
         {{QStringLiteral("DATAINI"), bimestre.inicio()},
          {QStringLiteral("DATAFIM"), bimestre.fim()}});
    if (!bimestre.sexto())
        return &cdsDespesa;

    sinal();
    abre(cdsRestos, con(), SQL_RESTOS());
    const bool seguinte = EXISTE_BASE_SEGUINTE;
    sinal();
    if (seguinte)
        abre(cdsDespesaSEG, conSeg(), SQL_DESPESA_SEG());
    copiaParaAux(cdsDespesa);
    plat::ClientDataSet &aux = *cdsAux;
    // The three fields that identify an expense line. The values given to locate below must keep
    // this order, which differs from the printing order.
    const QString chave = QStringLiteral("CATEC;FONTE_RECURSO_STN;SUBFUNCAO");
    auto f = [&aux](const char *nome) { return aux.fieldByName(QString::fromLatin1(nome)); };

    // A line that the current exercise lacks: the codes and names of the
    // row it comes from, no figures of the exercise.
    auto novaLinha = [&](plat::ClientDataSet &de, const QString &fonte) {
        const plat::Variant catec = de.fieldByName(QStringLiteral("CATEC"))->value();
        aux.append();
        f("CATEC")->setValue(catec);
        f("CATEC_FORMATADO")->setValue(FDmSIOPS->RETORNA_DESPESA(catec.toString()));
        if (!catec.isNull() && cdsXMLDespesa.locate(QStringLiteral("CODIGO"), {catec}))
            f("NOME_DESPESA_SIOPS")
                ->setValue(cdsXMLDespesa.fieldByName(QStringLiteral("DESCRICAO"))->value());
        f("FONTE_RECURSO_STN")->setValue(fonte);
        for (const char *c : {"NOME_FONTE_STN", "SUBFUNCAO", "NOME_SUBFUNCAO"})
            f(c)->setValue(de.fieldByName(QString::fromLatin1(c))->value());
        // Zeros instead of nulls, so that later rows with the same key can be added and the
        // columns summed.
        for (const char *c : {"PREV_INICIAL", "PREV_ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO",
                              "RESTOS", "ORCADA_ANO_SEGUINTE"})
            f(c)->setValue(0.0);
    };

    for (cdsRestos.first(); !cdsRestos.eof(); cdsRestos.next()) {
        sinal();
        const double restos = numero(cdsRestos.fieldByName(QStringLiteral("NPROCESSADO")));
        const plat::Variant fonte =
            cdsRestos.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->value();
        // Found means that the current exercise has this line and the amount is added to it;
        // otherwise the line is appended, so no amount is lost from the report.
        if (aux.locate(chave, {cdsRestos.fieldByName(QStringLiteral("CATEC"))->value(), fonte,
                               cdsRestos.fieldByName(QStringLiteral("SUBFUNCAO"))->value()})) {
            aux.edit();
            // Added, not assigned, since several rows may fall on one key: 10.10 and then 5.25
            // give 15.35. Rounding to cents at each step keeps binary fractions from building up.
            f("RESTOS")->setValue(Arredonda(numero(f("RESTOS")) + restos, 2));
        } else {
            novaLinha(cdsRestos, fonte.toString());
            // Replaces the text given to novaLinha with the value as read, so a null source stays
            // null instead of becoming an empty string.
            f("FONTE_RECURSO_STN")->setValue(fonte);
            f("RESTOS")->setValue(Arredonda(restos, 2));
        }
        aux.post();
    }

    if (seguinte) {
        for (cdsDespesaSEG.first(); !cdsDespesaSEG.eof(); cdsDespesaSEG.next()) {
            sinal();
            const double orcada = numero(cdsDespesaSEG.fieldByName(QStringLiteral("PREV_INICIAL")));
            const plat::Variant fonte =
                cdsDespesaSEG.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->value();
            // The next exercise may number its sources differently, so the search uses the code
            // that RETORNA_FONTE_STN_ANTERIOR gives for the current one. Two new sources that lead
            // to the same earlier code add up on one line: 100 and 50 show as 150.
            const QString anterior =
                FDmSIOPS->RETORNA_FONTE_STN_ANTERIOR(fonte.toString().trimmed());
            if (aux.locate(chave,
                           {cdsDespesaSEG.fieldByName(QStringLiteral("CATEC"))->value(), anterior,
                            cdsDespesaSEG.fieldByName(QStringLiteral("SUBFUNCAO"))->value()})) {
                aux.edit();
                f("ORCADA_ANO_SEGUINTE")
                    ->setValue(Arredonda(numero(f("ORCADA_ANO_SEGUINTE")) + orcada, 2));
            } else {
                // A line that exists only in the next exercise keeps that exercise's own source
                // code, not the converted one used for the search.
                novaLinha(cdsDespesaSEG, fonte.toString());
                f("FONTE_RECURSO_STN")->setValue(fonte);
                f("ORCADA_ANO_SEGUINTE")->setValue(Arredonda(orcada, 2));
            }
            aux.post();
        }
    }
    // Set after both merges, so the appended lines move from the end into their source and
    // subfunction groups.
    aux.setIndexFieldNames(ordem);
    aux.first();
    return &aux;
}

void TdmRelatorio::copiaParaAux(plat::ClientDataSet &origem)
{
    // A new dataset for each print, so no rows or fields of the previous one remain.
    cdsAux = std::make_unique<plat::ClientDataSet>(QStringLiteral("cdsAux"));
    std::vector<plat::FieldDef> defs = origem.currentFieldDefs();
    // The copy is only a work table: without the required and read-only flags lines can be
    // appended with some fields empty and computed columns can be edited, and without an origin
    // the fields are tied to no database column.
    for (plat::FieldDef &d : defs) {
        d.required = false;
        d.readOnly = false;
        d.origin.clear();
    }
    cdsAux->fieldDefs() = defs;
    // The merge is never written back, so no record of changes is kept.
    cdsAux->setLogChanges(false);
    cdsAux->createDataSet();
    for (origem.first(); !origem.eof(); origem.next()) {
        sinal();
        cdsAux->append();
        // Copied by position, which works because the fields were created from the source's own
        // definitions in the same order.
        for (int i = 0; i < origem.fieldCount(); ++i)
            cdsAux->field(i)->setValue(origem.field(i)->value());
        cdsAux->post();
    }
    origem.first();
}

// The SIOPS code and name of every row: the first catalogue line (in the
// catalogue's order) whose code begins with the row's code. A row without
// one keeps them empty and is printed all the same.
void TdmRelatorio::preencheNomes(plat::ClientDataSet &linhas, plat::ClientDataSet &catalogo,
                                 const QString &codigo, const QString &formatado,
                                 const QString &nome, QString (*mascara)(const QString &))
{
    // The fields written here are not in the dataset's index, so a posted row keeps its place and
    // the loop meets each row once.
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        sinal();
        const plat::Variant v = linhas.fieldByName(codigo)->value();
        if (v.isNull())
            continue;
        plat::LocateOptions opcoes;
        opcoes.partialKey = true;
        // The partial search stops at the first line that begins with the code. With 17180000
        // before 17180121 in the catalogue, a row with 1718 gets the name of 17180000. This is why
        // the catalogues must have no index of their own.
        if (!catalogo.locate(QStringLiteral("CODIGO"), {v.toString()}, opcoes))
            continue;
        linhas.edit();
        // The mask is applied to the catalogue's full code, so a shortened code in the row is
        // still printed complete.
        linhas.fieldByName(formatado)->setValue(
            mascara(catalogo.fieldByName(QStringLiteral("CODIGO"))->asString()));
        linhas.fieldByName(nome)->setValue(
            catalogo.fieldByName(QStringLiteral("DESCRICAO"))->value());
        linhas.post();
    }
    linhas.first();
}

void TdmRelatorio::cdsReceitaAfterOpen()
{
    // Runs inside open(), on whichever thread does the reading, and touches only the dataset and
    // the catalogue in memory.
    preencheNomes(cdsReceita, cdsXMLReceita, QStringLiteral("CODRE"),
                  QStringLiteral("CODRE_FORMATADO"), QStringLiteral("NOME_RECEITA"),
                  &TdmSIOPS::RETORNA_RECEITA);
}

void TdmRelatorio::cdsDespesaAfterOpen()
{
    preencheNomes(cdsDespesa, cdsXMLDespesa, QStringLiteral("CATEC"),
                  QStringLiteral("CATEC_FORMATADO"), QStringLiteral("NOME_DESPESA_SIOPS"),
                  &TdmSIOPS::RETORNA_DESPESA);
}

void TdmRelatorio::RelDespesaPreviewFormCreate(rpt::Report &rel)
{
    // Serves both reports despite its name: relatorio chooses the opening words, and the period is
    // the first and last day of the bimester in the system's short date format.
    const QString formato = plat::formatSettings().shortDateFormat;
    const QString periodo = bimestre.inicio().toString(formato) + QStringLiteral(" a ") +
                            bimestre.fim().toString(formato);
    rel.title = (relatorio == QLatin1String("Receita") ? QStringLiteral("Receitas de ")
                                                       : QStringLiteral("Despesas de ")) +
                periodo;
}

rpt::PageHeader CabecalhoEntidade()
{
    rpt::PageHeader cabecalho;
    {
        // Uses the main connection, so it belongs on the main thread; imprime calls it after the
        // reading has ended. Without a CADCLI row the name, lines and exercise stay empty and the
        // report still prints.
        plat::SqlQuery q(&dm->Conexao);
        q.setSql(QStringLiteral("SELECT CLNT1, ENDERE, CGC, MEXER FROM CADCLI"));
        q.open();
        if (!q.eof()) {
            cabecalho.entity = q.fieldByName(QStringLiteral("CLNT1"))->asString().trimmed();
            const QString endereco = q.fieldByName(QStringLiteral("ENDERE"))->asString().trimmed();
            cabecalho.lines << endereco
                            << QStringLiteral("CNPJ: ") +
                                   q.fieldByName(QStringLiteral("CGC"))->asString().trimmed();
            cabecalho.exercise = q.fieldByName(QStringLiteral("MEXER"))->asString().trimmed();
        }
    }
    // The entity's logo, unless it is marked not to be shown; a picture
    // that does not load leaves the header without one.
    plat::ClientDataSet &logo = dm->cdsLogo;
    // Closed and opened again, so a logo changed since the last print is picked up.
    logo.close();
    logo.open();
    logo.first();
    // The picture is used when there is a row with a LOGO field and MOSTRA is not "N"; an empty
    // MOSTRA therefore shows it.
    if (!logo.eof() && logo.findField(QStringLiteral("LOGO")) &&
        logo.fieldByName(QStringLiteral("MOSTRA"))->asString().trimmed() != QLatin1String("N")) {
        const plat::Variant bytes = logo.fieldByName(QStringLiteral("LOGO"))->value();
        // A null or non-binary value is passed over, which leaves the header's picture empty.
        if (bytes.type() == plat::Variant::Type::Bytes)
            cabecalho.logo = QImage::fromData(bytes.toBytes());
    }
    logo.close();
    return cabecalho;
}

void TdmRelatorio::imprime(rpt::Report &rel, plat::ClientDataSet &linhas)
{
    // The layouts live as long as the object and are used again, so the rows of the previous print
    // have to go first; columns and groups stay.
    rel.clearRows();
    rel.addRows(linhas);
    rel.header = CabecalhoEntidade();
    RelDespesaPreviewFormCreate(rel);
    // Called when the report is complete but not yet shown, so the caller can end its waiting
    // state before the output takes over. It also runs when the missing output raises the
    // exception below.
    if (aoImprimir)
        aoImprimir();
    if (!saida)
        throw plat::Exception(QStringLiteral("Não há onde mostrar o relatório."));
    saida(rel);
}

void RegistraRelatorios(FabricaRelatorioGeracao &fabrica)
{
    // Each call builds a new TdmRelatorio, which loads both catalogues, so a missing catalogue
    // file shows up when the report object is made, not at registration. The caller owns the
    // result through the interface.
    fabrica = []() -> std::unique_ptr<IRelatorioGeracao> {
        return std::make_unique<TdmRelatorio>();
    };
}
