/*
 * Relates local revenue, expense and deduction codes to SIOPS codes, for the current exercise and
 * the next. Each pair of page and tab has its own dataset; a table of page descriptions tells the
 * shared methods which columns and catalogue to use. Abre loads the rows, Relaciona and the
 * clearing methods change them in memory, and Grava sends the pending changes to the tab's
 * database. CarregaCatalogo fills the one catalogue dataset the pages share, so it has to be
 * called again when the page changes.
 */
#include "UdmRelacionar.h"

#include "BaseDados.h"
#include "CatalogoSIOPS.h"
#include "ElementosSaude.h"
#include "Exceptions.h"
#include "Field.h"
#include "URelacionarAutomatico.h"
#include "UdmRelatorios.h"
#include "UdmSIOPS.h"

namespace {

using Pagina = TdmRelacionar::Pagina;
using Aba = TdmRelacionar::Aba;

// What each page relates, as one row per page.
struct DescricaoPagina
{
    QString relacao;   // the relationship column
    QString catalogo;  // the catalogue file it relates against
    QString codigo;    // the local code
    QString nome;      // the local code's name
    QStringList chave; // the key the provider locates a row by for an update
    QString rotulo;    // the key as the user calls it in a failed save's message
    QString mascara;   // the SIOPS code's display mask (empty: as stored)
};

const DescricaoPagina &descricao(Pagina pagina)
{
    static const DescricaoPagina paginas[] = {
        {QStringLiteral("CONTA_SIOPS_2016"),
         XML_RECEITA(),
         QStringLiteral("CODRE"),
         QStringLiteral("NOMRE"),
         {QStringLiteral("FICHA")},
         QStringLiteral("Ficha"),
         QStringLiteral("9999.99.9.9")},
        {QStringLiteral("CONTA_SIOPS_2016"),
         XML_DESPESA(),
         QStringLiteral("CATEC"),
         QStringLiteral("NOME"),
         {QStringLiteral("CATEC")},
         QStringLiteral("Elemento"),
         QStringLiteral("9.9.99.99.99.99")},
        {QStringLiteral("CONTA_SIOPS"),
         XML_DEDUCAO(),
         QStringLiteral("CODRE_REF"),
         QStringLiteral("NOMRE"),
         {QStringLiteral("FICHA"), QStringLiteral("CODRE_REF")},
         QStringLiteral("Dedução"),
         QString()},
    };
    // The enumerator is the index, so the rows above must keep the order of Pagina: Receita,
    // Despesa, Deducao.
    return paginas[int(pagina)];
}

QStringList chave(Pagina pagina)
{
    return descricao(pagina).chave;
}

// Takes the key values in the order of chave(), the same order volta() passes to locate, so that a
// row can be found again after the cursor has moved.
std::vector<plat::Variant> valoresChave(plat::ClientDataSet &cds, Pagina pagina)
{
    std::vector<plat::Variant> v;
    for (const QString &c : chave(pagina))
        v.push_back(cds.fieldByName(c)->value());
    return v;
}

void volta(plat::ClientDataSet &cds, Pagina pagina, const std::vector<plat::Variant> &valores)
{
    cds.locate(chave(pagina).join(QLatin1Char(';')), valores);
}

} // namespace

// Each 9 takes one character of the code and other mask characters are copied. With 9999.99.9.9,
// "1112500" becomes "1112.50.0": the loop stops when the code runs out, so no dot trails.
// Characters beyond the mask are appended as they are. The code must come without dots, since a
// dot in it would use up a 9.
QString AplicaMascara(const QString &codigo, const QString &mascara)
{
    QString r;
    qsizetype i = 0;
    for (const QChar m : mascara) {
        if (i >= codigo.size())
            break;
        if (m == QLatin1Char('9'))
            r += codigo.at(i++);
        else
            r += m;
    }
    return r + codigo.mid(i);
}

TdmRelacionar::TdmRelacionar()
    : FDmSIOPS(std::make_unique<TdmSIOPS>())
{
    // Only the relationship column is ever edited: rows are neither added
    // nor removed.
    for (Pagina p : {Pagina::Receita, Pagina::Despesa, Pagina::Deducao})
        for (Aba a : {Atual, Seguinte}) {
            plat::ClientDataSet &cds = Dados(p, a);
            // The throw is what stops the operation, so code that runs over these datasets can
            // edit rows but not append or delete them.
            cds.onNewRecord = [](plat::DataSet &) { throw plat::EAbort(); };
            cds.beforeDelete = [](plat::DataSet &) { throw plat::EAbort(); };
        }
}

TdmRelacionar::~TdmRelacionar()
{
    for (Pagina p : {Pagina::Receita, Pagina::Despesa, Pagina::Deducao})
        for (Aba a : {Atual, Seguinte})
            Dados(p, a).close();
    cdsXML.close();
}

// Deducao leaves the switch and is served by the last return, which gives the function a result on
// each path. A page added to the enum needs its own case, or it would get the deduction datasets.
plat::ClientDataSet &TdmRelacionar::Dados(Pagina pagina, Aba aba)
{
    switch (pagina) {
    case Pagina::Receita:
        return aba == Atual ? cdsRECEITA : cdsRECEITA_S;
    case Pagina::Despesa:
        return aba == Atual ? cdsDESPESA : cdsDESPESA_S;
    case Pagina::Deducao:
        break;
    }
    return aba == Atual ? cdsDEDUZ : cdsDEDUZ_S;
}

// The current tab works on Conexao and the next exercise on ConexaoSeg. The check turns a missing
// data module into a message instead of a null dereference.
plat::SqlConnection &TdmRelacionar::Conexao(Aba aba) const
{
    if (!dm)
        throw plat::Exception(QStringLiteral("O módulo de dados principal não foi criado."));
    return aba == Atual ? dm->Conexao : dm->ConexaoSeg;
}

QString TdmRelacionar::CampoRelacao(Pagina pagina)
{
    return descricao(pagina).relacao;
}

QString TdmRelacionar::Catalogo(Pagina pagina)
{
    return descricao(pagina).catalogo;
}

QString TdmRelacionar::CampoCodigo(Pagina pagina)
{
    return descricao(pagina).codigo;
}

QString TdmRelacionar::CampoNome(Pagina pagina)
{
    return descricao(pagina).nome;
}

QString TdmRelacionar::RotuloChave(Pagina pagina)
{
    return descricao(pagina).rotulo;
}

// The text ends in "AND", so FILTRO_CODRE_UF must hold a complete condition. TIPO is selected here
// and not in SQL_RECEITA_S, which is why Abre looks for it with findField.
QString TdmRelacionar::SQL_RECEITA()
{
    return QStringLiteral("SELECT    R.CONTA_SIOPS_2016,    R.FICHA,    R.CODRE,    RECTAB.NOMRE,  "
                          "  RECTAB.TIPO FROM RECDIS R  INNER JOIN RECTAB ON RECTAB.CODRE=R.CODRE "
                          "WHERE (R.EXTRA='N') AND ") +
           FILTRO_CODRE_UF;
}

QString TdmRelacionar::SQL_RECEITA_S()
{
    // The next exercise's records with the current exercise's exclusions.
    return QStringLiteral("SELECT    R.CONTA_SIOPS_2016,    R.FICHA,    R.CODRE,    RECTAB.NOMRE  "
                          "FROM RECDIS R  INNER JOIN RECTAB ON RECTAB.CODRE=R.CODRE WHERE    "
                          "(R.EXTRA='N') AND ") +
           FILTRO_CODRE_UF;
}

QString TdmRelacionar::SQL_DESPESA()
{
    // The elements health spending uses: a budget record of function 10 with
    // the element's five parts, or a commitment of such a record.
    return QStringLiteral("SELECT T.CONTA_SIOPS_2016, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC "
                          "T INNER JOIN (") +
           ElementosDaSaude(QStringLiteral("= '10'")) +
           QStringLiteral(") U ON U.CATEC = T.CATEC ORDER BY T.CATEC");
}

// The left join keeps a deduction whose CODRE has no row in RECTAB, with a null name. The inner
// join to RECDIS is there for the EXTRA test and drops deductions without a matching FICHA.
QString TdmRelacionar::SQL_DEDUZ()
{
    return QStringLiteral(
        "SELECT D.CONTA_SIOPS, D.FICHA, D.CODRE_REF, RECTAB.NOMRE FROM RECORC_DEDUCOES D "
        "INNER JOIN RECDIS R ON R.FICHA = D.FICHA LEFT JOIN RECTAB ON RECTAB.CODRE = D.CODRE "
        "WHERE (R.EXTRA = 'N') AND (D.CODRE_REF LIKE '9510%')");
}

// Reloads the page from the database and returns its row count. Closing gives up the rows held so
// far, pending edits included, so a caller that wants to keep them asks TemAlteracoes first.
// Filter and index are reset before the open so that nothing from earlier use hides or reorders
// the new rows.
int TdmRelacionar::Abre(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    cds.close();
    cds.setFiltered(false);
    cds.setFilterPredicate({});
    cds.setIndexFieldNames(QString());
    cds.setConnection(&Conexao(aba));
    switch (pagina) {
    case Pagina::Receita:
        cds.setCommandText(aba == Atual ? SQL_RECEITA() : SQL_RECEITA_S());
        break;
    case Pagina::Despesa:
        cds.setCommandText(SQL_DESPESA());
        break;
    case Pagina::Deducao:
        cds.setCommandText(SQL_DEDUZ());
        break;
    }
    cds.open();

    // Updates find the row by its key and write the relationship alone.
    const QStringList campos = chave(pagina);
    const QString relacao = CampoRelacao(pagina);
    // On the revenue page FICHA becomes the key, CONTA_SIOPS_2016 the column to write, and CODRE
    // and NOMRE get no flags. NOMRE comes from the joined RECTAB, so it must stay out of an update
    // of RECDIS. For deductions, FICHA and CODRE_REF form the key together.
    for (int i = 0; i < cds.fieldCount(); ++i) {
        plat::Field *f = cds.field(i);
        if (campos.contains(f->fieldName(), Qt::CaseInsensitive))
            f->setProviderFlags(plat::pfInKey | plat::pfInWhere);
        else if (f->fieldName().compare(relacao, Qt::CaseInsensitive) == 0)
            f->setProviderFlags(plat::pfInUpdate | plat::pfInWhere);
        else
            f->setProviderFlags(0);
    }
    cds.fieldByName(relacao)->setDisplayLabel(QStringLiteral("Código SIOPS [F2]"));
    cds.fieldByName(CampoCodigo(pagina))->setDisplayLabel(QStringLiteral("CÓDIGO"));
    cds.fieldByName(CampoNome(pagina))->setDisplayLabel(QStringLiteral("DESCRIÇÃO"));
    if (plat::Field *tipo = cds.findField(QStringLiteral("TIPO")))
        tipo->setVisible(false);
    // The expense page needs no index, as its SQL already orders by CATEC.
    if (pagina == Pagina::Receita)
        cds.setIndexFieldNames(QStringLiteral("CODRE"));
    else if (pagina == Pagina::Deducao)
        cds.setIndexFieldNames(QStringLiteral("CODRE_REF"));
    cds.first();
    return cds.recordCount();
}

// Rebuilds the set of codes that may be chosen: headings and other lines EhLinhaRelacionavel turns
// down stay in cdsXML but not in m_validos. The flag goes down first and up last, so a load that
// fails midway leaves the catalogue marked as not loaded.
bool TdmRelacionar::CarregaCatalogo(Pagina pagina)
{
    m_catalogoCarregado = false;
    m_validos.clear();
    if (!ExisteCatalogo(Catalogo(pagina)))
        return false;
    CarregaCatalogoDe(cdsXML, CaminhoCatalogo(Catalogo(pagina)));
    // The field pointers are fetched once and read the current row at each step of the loop.
    const plat::Field *codigo = cdsXML.fieldByName(QStringLiteral("CODIGO"));
    const plat::Field *linha = cdsXML.fieldByName(QStringLiteral("LINHA"));
    for (cdsXML.first(); !cdsXML.eof(); cdsXML.next())
        if (EhLinhaRelacionavel(linha->asString()))
            m_validos.insert(codigo->asString());
    cdsXML.first();
    m_catalogoCarregado = true;
    return true;
}

// Without a loaded catalogue there is nothing to check against, so any code passes. With one, the
// match is exact: a code written with dots differs from the same code without them.
bool TdmRelacionar::CodigoValido(const QString &codigo) const
{
    return !m_catalogoCarregado || m_validos.contains(codigo);
}

bool TdmRelacionar::TemAlteracoes(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    if (!cds.active())
        return false;
    // Posts an edit still open first; otherwise a value just typed would not be in the change
    // count.
    cds.checkBrowseMode();
    return cds.changeCount() > 0;
}

std::vector<FalhaGravacao> TdmRelacionar::Grava(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    if (!cds.active())
        return {};
    // The dataset's connection is the tab's own database.
    std::vector<FalhaGravacao> falhas = GravaPendentes(cds, chave(pagina).last());
    cds.first();
    return falhas;
}

// Writes the chosen code to the current row, then to the rows below it that have none. With local
// code "1112" current, a blank "111250" takes the same code, "111253" with a code of its own keeps
// it, and "1113" is not touched. Deductions stop after the current row. The changes stay pending
// until Grava.
TdmRelacionar::Escolha TdmRelacionar::Relaciona(Pagina pagina, Aba aba, const QString &codigo,
                                                const QString &tag)
{
    // The refusals come before the dataset is looked at, so they apply even when it is empty. An
    // empty tag marks a heading, which cannot be related.
    if (tag.trimmed().isEmpty())
        return Escolha::Titulo;
    if (pagina == Pagina::Deducao && !codigo.startsWith(QLatin1String("49")))
        return Escolha::NaoEhDeducao;
    plat::ClientDataSet &cds = Dados(pagina, aba);
    // With no row to change the answer is still Relacionada, so that result does not prove a value
    // was written.
    if (!cds.active() || cds.isEmpty())
        return Escolha::Relacionada;
    plat::Field *relacao = cds.fieldByName(CampoRelacao(pagina));
    cds.edit();
    relacao->setAsString(codigo);
    cds.post();
    if (pagina == Pagina::Deducao)
        return Escolha::Relacionada;

    // The codes under this one that have no line yet take the same.
    const std::vector<plat::Variant> linha = valoresChave(cds, pagina);
    const QString campo = CampoCodigo(pagina);
    const QString prefixo = cds.fieldByName(campo)->asString();
    // The predicate stays in the dataset after this statement, so it holds copies of the field
    // name and prefix. An empty prefix would match each row.
    cds.setFilterPredicate([campo, prefixo](const plat::ClientDataSet &d) {
        return d.fieldByName(campo)->asString().startsWith(prefixo);
    });
    cds.setFiltered(true);
    try {
        // The walk edits neither the filtered field nor the one the rows are sorted by, so a post
        // does not move a row or drop it from the filter. The row set above is met again and
        // skipped, as it already has its code.
        for (cds.first(); !cds.eof(); cds.next()) {
            if (!relacao->asString().trimmed().isEmpty())
                continue;
            cds.edit();
            relacao->setAsString(codigo);
            cds.post();
        }
    } catch (...) {
        // The filter has to go on this path too, or the page would be left showing just the rows
        // under the prefix.
        cds.setFiltered(false);
        cds.setFilterPredicate({});
        throw;
    }
    cds.setFiltered(false);
    cds.setFilterPredicate({});
    // The cursor ended the walk at eof; with the filter gone, the key brings it back to the row
    // the user chose.
    volta(cds, pagina, linha);
    return Escolha::Relacionada;
}

void TdmRelacionar::LimpaCampo(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    if (!cds.active() || cds.isEmpty())
        return;
    cds.edit();
    // Clearing makes the column null rather than an empty string, which is what LimpaTodos tests
    // for.
    cds.fieldByName(CampoRelacao(pagina))->clear();
    cds.post();
}

void TdmRelacionar::LimpaTodos(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    if (!cds.active())
        return;
    plat::Field *relacao = cds.fieldByName(CampoRelacao(pagina));
    for (cds.first(); !cds.eof(); cds.next()) {
        // The test is for null alone: a value of blanks is still cleared, although Relaciona would
        // treat it as having no code.
        if (relacao->isNull())
            continue; // nothing to clear: no change to save
        cds.edit();
        relacao->clear();
        cds.post();
    }
    cds.first();
}

QString TdmRelacionar::PrefixoLista(Pagina pagina, Aba aba)
{
    if (pagina == Pagina::Deducao)
        return QStringLiteral("49");
    // True for revenue in the current tab and for expense in the next one; the other two
    // combinations get an empty prefix.
    const bool filtra = (pagina == Pagina::Receita) == (aba == Atual);
    plat::ClientDataSet &cds = Dados(pagina, aba);
    if (!filtra || !cds.active() || cds.isEmpty())
        return {};
    return cds.fieldByName(CampoCodigo(pagina))->asString().left(6).remove(QLatin1Char('.'));
}

QString TdmRelacionar::StatusLista(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    if (!cds.active() || cds.isEmpty())
        return {};
    return cds.fieldByName(CampoCodigo(pagina))->asString() + QStringLiteral(" - ") +
           cds.fieldByName(CampoNome(pagina))->asString();
}

QString TdmRelacionar::CodigoExibido(Pagina pagina, Aba aba, const QString &codigo)
{
    // Codes of the next exercise are shown as stored; the masks are applied to the current one
    // alone.
    return aba == Atual ? CodigoMascarado(pagina, codigo) : codigo;
}

QString TdmRelacionar::CodigoMascarado(Pagina pagina, const QString &codigo)
{
    const QString &mascara = descricao(pagina).mascara;
    return mascara.isEmpty() ? codigo : AplicaMascara(codigo, mascara);
}

namespace {

// Doubles as the guard for the automatic relation, export and import: the exception for deductions
// comes before any of them calls into relacionamento.
relacionamento::Pagina paginaTroca(Pagina pagina)
{
    if (pagina == Pagina::Deducao)
        throw plat::Exception(
            QStringLiteral("As deduções não têm relacionamento automático nem arquivo de troca."));
    return pagina == Pagina::Receita ? relacionamento::Pagina::Receita
                                     : relacionamento::Pagina::Despesa;
}

} // namespace

void TdmRelacionar::RelacionaAutomatico(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    // The expense rule is the same in both tabs, while revenue has one for each. These rules read
    // cdsXML, so the catalogue loaded last must be this page's.
    if (paginaTroca(pagina) == relacionamento::Pagina::Despesa)
        relacionamento::RelacionaDespesa(cds, cdsXML);
    else if (aba == Atual)
        relacionamento::RelacionaReceitaAtual(cds, cdsXML, [this](const QString &codre) {
            return FDmSIOPS->RETORNA_CODRE_ANTERIOR(codre);
        });
    else
        relacionamento::RelacionaReceitaSeguinte(
            cds, cdsXML, relacionamento::CorrelacaoReceitaPCASP(dm->ConexaoPCASP), UF_ENTIDADE);
    cds.first();
}

int TdmRelacionar::Exporta(Pagina pagina, Aba aba, const QString &arquivo)
{
    return relacionamento::ExportaRelacionamento(Dados(pagina, aba), paginaTroca(pagina), arquivo);
}

int TdmRelacionar::Importa(Pagina pagina, Aba aba, const QString &arquivo)
{
    plat::ClientDataSet &cds = Dados(pagina, aba);
    const int linhas = relacionamento::ImportaRelacionamento(cds, paginaTroca(pagina), arquivo);
    // Leaves the page on its first row, wherever the import stopped.
    cds.first();
    return linhas;
}

// Builds the printed list from the rows in memory, so unsaved changes appear in it. The columns
// exist in the revenue and expense datasets, not in the deduction ones, so those are the pages it
// can serve. A closed dataset gives a report with its header and no rows.
rpt::Report TdmRelacionar::Listagem(Pagina pagina, Aba aba)
{
    const bool receita = pagina == Pagina::Receita;
    rpt::Report rel;
    rel.title = receita ? QStringLiteral("Relacionamento das Tabelas [Receita]")
                        : QStringLiteral("Relacionamento das Tabelas [Despesa]");
    rel.summaryCaption.clear();
    auto coluna = [&rel](const QString &campo, const QString &titulo, double largura) {
        rpt::Column c;
        c.field = campo;
        c.heading = titulo;
        c.width = largura;
        rel.columns.push_back(c);
    };
    // The widths add up to 190 on both pages (28 + 14 + 34 + 114 and 28 + 30 + 132); keep the sum
    // when changing one.
    coluna(QStringLiteral("CONTA_SIOPS_2016"), QStringLiteral("Código Siops"), 28);
    if (receita) {
        coluna(QStringLiteral("FICHA"), QStringLiteral("Ficha"), 14);
        coluna(QStringLiteral("CODRE"), QStringLiteral("Código da Receita"), 34);
        coluna(QStringLiteral("NOMRE"), QStringLiteral("Descrição da Receita"), 114);
    } else {
        coluna(QStringLiteral("CATEC"), QStringLiteral("Código da Despesa"), 30);
        coluna(QStringLiteral("NOME"), QStringLiteral("Descrição da Despesa"), 132);
    }

    plat::ClientDataSet &cds = Dados(pagina, aba);
    if (cds.active()) {
        // The loop moves the dataset's own cursor, so the bookmark puts the user back on the row
        // they were on.
        const auto marca = cds.bookmark();
        for (cds.first(); !cds.eof(); cds.next()) {
            QHash<QString, plat::Variant> linha;
            for (const rpt::Column &c : rel.columns)
                linha.insert(c.field, cds.fieldByName(c.field)->value());
            // Inserting under a key already in the hash replaces its value, so the masked code
            // takes the place of the stored one. This has to follow the loop over the columns.
            linha.insert(
                QStringLiteral("CONTA_SIOPS_2016"),
                CodigoMascarado(pagina,
                                cds.fieldByName(QStringLiteral("CONTA_SIOPS_2016"))->asString()));
            rel.addRow(linha);
        }
        cds.gotoBookmark(marca);
    }
    rel.header = CabecalhoEntidade();
    return rel;
}
