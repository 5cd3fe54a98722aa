/*
 * Builds the object that answers registration rules for one entity and manages its connections.
 * The constructor opens the main connection, reads the entity's row and creates the working
 * datasets; that row supplies the exercise, held as text in Mexer, on which the STN source checks
 * depend. Queries on entity data are narrowed by FiltraDBCadastro with the number fixed at
 * creation. For background work the connections are closed and then used on the other thread,
 * where the connect handler sets the entity context again.
 */
#include "Verificacoes_Cadastro.h"

#include "BackgroundTask.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "FontesSTN.h"
#include "Intercept.Tclientdataset.h"
#include "classe.cadcli.h"

namespace {

std::unique_ptr<plat::SqlConnection> novaConexao(const QString &nome, const QString &database)
{
    auto c = std::make_unique<plat::SqlConnection>(nome);
    ConfiguraConexao(*c, database, QStringLiteral("WIN1252"));
    c->setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
    return c;
}

// The family's interceptor dataset: new rows get the entity number and a
// provisional key.
std::unique_ptr<plat::ClientDataSet> novoCds(const QString &nome, plat::SqlConnection *c)
{
    auto cds = std::make_unique<TClientDataSet>(nome);
    cds->setConnection(c);
    return cds;
}

// Raises instead of falling back to zero: an empty text, which is what Mexer holds when the entity
// has no row, would otherwise pass as exercise 0 and switch the year-based checks off.
int paraInteiro(const QString &texto)
{
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok)
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return v;
}

} // namespace

TVerificacoesCadastro::TVerificacoesCadastro(void *owner, const QString &codEmpresa,
                                             const QString &strConn, const QString &strConnPCASP,
                                             bool utilizaPlanoPadrao, int db)
    : _Owner(owner)
    , Empresa(codEmpresa)
    , FDB(db)
    , VUtilizaPlanoPadrao(utilizaPlanoPadrao)
{
    Conexao = novaConexao(QStringLiteral("Conexao"), strConn);
    // Every session of it carries the entity's context, also one opened
    // again on another thread.
    Conexao->afterConnect = [this](plat::SqlConnection &c) {
        c.executeDirect(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '") +
                        QString::number(FDB).trimmed() + QStringLiteral("');"));
    };
    // Opened only once the handler above is in place, since the handler runs at connect time and
    // the first session needs the context too. The other two connections are only configured here;
    // ConexaoAnt has no database name yet.
    Conexao->open();
    ConexaoPCASP = novaConexao(QStringLiteral("ConexaoPCASP"), strConnPCASP);
    ConexaoAnt = novaConexao(QStringLiteral("ConexaoAnt"), QString());

    if (FDB < 0) {
        plat::SqlQuery q(Conexao.get(), QStringLiteral("QEntidades"));
        q.setSql(QStringLiteral("select count(CGC) from cadcli "));
        q.open();
        // A negative number means no entity was chosen, which is accepted only while cadcli has at
        // most one row with a CGC; with two, the queries could not tell whose data to read.
        if (q.field(0)->asInteger() > 1)
            throw plat::Exception(QStringLiteral("Necessário informar o DB no construtor da classe "
                                                 "“TVerificacoesCadastro” do Projeto!"));
    }

    plat::SqlQuery q(Conexao.get(), QStringLiteral("QEntidade"));
    q.setSql(QStringLiteral("select mexer, est, CGC, PCASP, CORR_EXTRA from cadcli ") +
             FiltraDBCadastro(QString(), QStringLiteral("WHERE")));
    q.open();
    // Without a row the fields stay empty and construction still succeeds; the error comes later,
    // when exercicioNumero converts the empty Mexer. UF is put in upper case because it is
    // compared with literals such as RO and SP.
    if (!q.eof()) {
        Mexer = q.fieldByName(QStringLiteral("MEXER"))->asString();
        UF = q.fieldByName(QStringLiteral("EST"))->asString().toUpper();
        CGC = q.fieldByName(QStringLiteral("CGC"))->asString();
        CORR_EXTRA = q.fieldByName(QStringLiteral("CORR_EXTRA"))->asString();
        PCASP = q.fieldByName(QStringLiteral("PCASP"))->asString();
    }
    q.close();

    CDSAUX = novoCds(QStringLiteral("CDS_AUX_TEMP"), Conexao.get());
    CDSVERIFICA = novoCds(QStringLiteral("CDS_VERIFICA_TEMP"), Conexao.get());
    CDSANT = novoCds(QStringLiteral("CDS_ANT_TEMP"), ConexaoAnt.get());
}

TVerificacoesCadastro::~TVerificacoesCadastro()
{
    // Datasets before the connections they read from.
    CDSAUX.reset();
    CDSVERIFICA.reset();
    CDSANT.reset();
    Conexao.reset();
    ConexaoPCASP.reset();
    ConexaoAnt.reset();
}

// Each close has its own try, so a connection that fails to close does not keep the others open.
// Nothing may escape, because this also runs from a destructor, where an exception would end the
// program.
void TVerificacoesCadastro::fechaConexoes()
{
    for (plat::SqlConnection *c : {Conexao.get(), ConexaoPCASP.get(), ConexaoAnt.get()}) {
        try {
            c->close();
        } catch (...) {
        }
    }
}

void TVerificacoesCadastro::EmSegundoPlano(const std::function<void()> &trabalho)
{
    fechaConexoes();
    plat::BackgroundTask tarefa(Conexao->databaseName());
    tarefa.setCut([this] {
        for (plat::SqlConnection *c : {Conexao.get(), ConexaoPCASP.get(), ConexaoAnt.get()})
            c->cancel();
    });
    tarefa.run([&](const plat::BackgroundTask::Signal &) {
        // The guard closes the connections on the working thread also when trabalho raises, before
        // the exception leaves this function.
        struct Fecha
        {
            TVerificacoesCadastro &v;
            ~Fecha() { v.fechaConexoes(); }
        } fecha{*this};
        trabalho();
    });
}

QString TVerificacoesCadastro::FiltraDBCadastro(const QString &alias, const QString &prefixo) const
{
    return MontaFiltroDB(alias, prefixo, FDB);
}

int TVerificacoesCadastro::exercicioNumero() const
{
    return paraInteiro(Mexer);
}

QString TVerificacoesCadastro::RetornaParametroConfig(const QString &modulo,
                                                      const QString &parametro)
{
    plat::SqlQuery q(Conexao.get(), QStringLiteral("QParametro"));
    q.setSql(QStringLiteral("SELECT VALOR FROM CONFIG_ZELT WHERE modulo = :MODULO AND "
                            "parametro = :PARAMETRO ") +
             FiltraDBCadastro(QString(), QStringLiteral("AND")));
    q.setParam(QStringLiteral("MODULO"), modulo);
    q.setParam(QStringLiteral("PARAMETRO"), parametro);
    q.open();
    return q.eof() ? QString() : q.fieldByName(QStringLiteral("VALOR"))->asString().trimmed();
}

bool TVerificacoesCadastro::VALIDA_FONTESTN(const QString &F)
{
    const std::int32_t k = FontesSTN::chave(F);
    const int ano = exercicioNumero();
    if (ano < 2019)
        return true;
    return FontesSTN::chaves(ano).count(k) > 0;
}

// Gives the codes quoted and separated for an SQL IN list: 1500 and 1501 become '1500', '1501'. No
// codes give an empty string.
QString TVerificacoesCadastro::RETORNA_LISTA_FONTE_STN()
{
    QStringList itens;
    for (const QString &c : FontesSTN::codigos(exercicioNumero()))
        itens << QLatin1Char('\'') + c + QLatin1Char('\'');
    return itens.join(QStringLiteral(", "));
}

bool TVerificacoesCadastro::VALIDA_COMPL_FONTESTN(const QString &F)
{
    const std::int32_t k = FontesSTN::chave(F);
    const int ano = exercicioNumero();
    // Before the first list every complement passes, as every source does.
    if (ano < 2020)
        return true;
    return FontesSTN::complementos(ano).count(k) > 0;
}

QString TVerificacoesCadastro::RETORNA_FONTE_STN(const QString &FONTE_STN)
{
    if (FONTE_STN.trimmed().isEmpty() || exercicioNumero() != 2019)
        return FONTE_STN;
    // The view stays open for the next calls while nobody else reused the dataset.
    const QString sql = QStringLiteral("SELECT * FROM FONTE_STN ") +
                        FiltraDBCadastro(QString(), QStringLiteral("where")) +
                        QStringLiteral(" ORDER BY FONTE_STN");
    if (!CDSAUX->active() || CDSAUX->commandText() != sql) {
        CDSAUX->close();
        CDSAUX->setCommandText(sql);
        CDSAUX->open();
    }
    // The search goes by the index fields, so the index is set first. In this view the code
    // carries a suffix: 1001 is looked up as 1001.0000, and the stored form is returned; an empty
    // result means no match.
    CDSAUX->setIndexFieldNames(QStringLiteral("FONTE_STN"));
    if (CDSAUX->findKey({FONTE_STN + QStringLiteral(".0000")}))
        return CDSAUX->fieldByName(QStringLiteral("FONTE_STN"))->asString();
    return {};
}

void RegistraVerificacoesCadastro(ServicosDados &servicos)
{
    // Only the factory is stored here. The connection opens when it is called, so a database
    // failure or a missing entity number reaches that caller.
    servicos.fabricaVerificacoes = [](Tdm *owner, const QString &codEmpresa, const QString &strConn,
                                      const QString &strConnPCASP, bool utilizaPlanoPadrao,
                                      int db) {
        return std::make_shared<TVerificacoesCadastro>(owner, codEmpresa, strConn, strConnPCASP,
                                                       utilizaPlanoPadrao, db);
    };
}
