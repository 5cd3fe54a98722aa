#include "BaseDados.h"

#include "Application.h"
#include "CaminhosZelt.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "Messages.h"
#include "classe.cadcli.h"
#include "uAppException.h"

#include <QDate>

QString UsuarioGA;
QString UsuarioNome;
QString CodEmpresa;

Tdm *dm = nullptr;

namespace {

const QString kCaptionErroBase = QStringLiteral("Erro na Base de Dados");

QString lerZelt(const QString &chave, const QString &padrao = {})
{
    return plat::IniFile(CaminhoZeltIni()).readString(QStringLiteral("ZELT"), chave, padrao);
}

// A database that cannot be opened. At start-up: tell the user, ask the
// program to end, and stop the connection attempt quietly (the message says
// all there is to say). Once the program runs a terminate request may not
// end it, so the failure goes to whoever opened the connection, with a
// message that says what the user can do.
[[noreturn]] void falhaAoAbrir(const FalhaConexao &falha, const QString &base,
                               const QString &ausente)
{
    if (!plat::Application::startingUp())
        throw EFalhaConexao(falha, TextoFalhaConexao(falha, base, ausente, false));
    plat::showMessage(kCaptionErroBase, TextoFalhaConexao(falha, base, ausente, true),
                      plat::MsgIcon::Error);
    plat::Application::terminate();
    throw plat::EAbort();
}

} // namespace

Tdm::Tdm(ServicosDados servicos)
    : servicos(std::move(servicos))
{
    dm = this;
    // A lost link is mended here, where the connection is.
    DefineReconexao(ReconectaBanco);
    ConfiguraConexao(Conexao, QString(), QString());
    ConfiguraConexao(ConexaoSeg, QString(), QString());
    ConfiguraConexao(ConexaoPCASP, QString(), QString());
    Conexao.beforeConnect = [this](plat::SqlConnection &c) { ConexaoBeforeConnect(c); };
    ConexaoSeg.beforeConnect = [this](plat::SqlConnection &c) { ConexaoSegBeforeConnect(c); };
    ConexaoPCASP.beforeConnect = [this](plat::SqlConnection &c) { ConexaoPCASPBeforeConnect(c); };
    // A session opened again (after a lost link) must carry the entity
    // context the family's views and triggers read, as the first one did.
    Conexao.afterConnect = [this](plat::SqlConnection &c) {
        if (Cadcli)
            Cadcli->setContextoDB(&c);
    };

    qrCliente.setConnection(&Conexao);
    qrCliente.setCommandText(QStringLiteral("select * from cadcli"));
    cdsCliente.setConnection(&Conexao);
    cdsCliente.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));
    cdsCliente.setReadOnly(true);
    cdsLogo.setConnection(&Conexao);
    cdsLogo.setCommandText(QStringLiteral("select * from LOGO"));
    cdsAux.setConnection(&Conexao);
    CdsPCasp.setConnection(&ConexaoPCASP);
    CdsConfig_ZELT.setConnection(&Conexao);
    CdsConfig_ZELT.setCommandText(QStringLiteral("SELECT * FROM CONFIG_ZELT"));
    qrAtu.setConnection(&Conexao);

    try {
        DataModuleCreate();
    } catch (const plat::EGiveUp &) {
        // Given up at start-up: the program ends.
        if (plat::Application::startingUp())
            plat::Application::terminate();
    } catch (const std::exception &e) {
        plat::Application::handleException(e);
    }
}

Tdm::~Tdm()
{
    // The registration object's connections go before the ones it was made from.
    cVCad.reset();
    Cadcli.reset();
    PCASP_OBJ.reset();
    try {
        Conexao.close();
        ConexaoSeg.close();
        ConexaoPCASP.close();
    } catch (...) {
    }
    if (dm == this)
        dm = nullptr;
    UsuarioGA.clear();
    UsuarioNome.clear();
    CodEmpresa.clear();
}

void Tdm::DataModuleCreate()
{
    if (!qrCliente.active())
        qrCliente.open();
    qrCliente.first();
    const QString mexer = qrCliente.fieldByName(QStringLiteral("MEXER"))->asString();
    const QString est = qrCliente.fieldByName(QStringLiteral("EST"))->asString();
    if (servicos.fabricaPCASP) {
        PCASP_OBJ = servicos.fabricaPCASP(est, mexer);
        auto segundo =
            servicos.fabricaPCASP(qrCliente.fieldByName(QStringLiteral("EST"))->asString(),
                                  qrCliente.fieldByName(QStringLiteral("MEXER"))->asString());
        if (servicos.entregaPCASPdm)
            servicos.entregaPCASPdm(std::move(segundo));
    }
    Cadcli = std::make_unique<TCadCli>(&Conexao, -1);
}

void Tdm::ConexaoBeforeConnect(plat::SqlConnection &con)
{
    const QString ano = lerZelt(QStringLiteral("ano"));
    QString dll = lerZelt(QStringLiteral("DLL"));
    const QString arquivo = QStringLiteral("ZELT") + ano + QStringLiteral(".FDB");
    const FalhaConexao falha = DiagnosticaConexaoBanco(arquivo, QStringLiteral("D"));
    if (falha.causa != FalhaConexao::Nenhuma)
        falhaAoAbrir(falha, QStringLiteral("Base de Dados do sistema"),
                     QStringLiteral("Base de Dados do sistema não encontrada !!!"));
    if (dll.isEmpty())
        dll = QStringLiteral("fbclient.DLL");
    con.setParam(QStringLiteral("VendorLib"), dll);
    con.setDatabaseName(ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("B")) + arquivo));
}

void Tdm::ConexaoPCASPBeforeConnect(plat::SqlConnection &con)
{
    QString dll = lerZelt(QStringLiteral("DLL"), QStringLiteral("FBCLIENT.DLL"));
    if (dll.isEmpty())
        dll = QStringLiteral("FBCLIENT.DLL");
    const QString arquivo = QStringLiteral("TCE_PCASP.FDB");
    const FalhaConexao falha = DiagnosticaConexaoBanco(arquivo, QStringLiteral("TD"));
    if (falha.causa != FalhaConexao::Nenhuma)
        falhaAoAbrir(falha, QStringLiteral("Base de Dados do PCASP"),
                     QStringLiteral("Base de Dados do PCASP (") + arquivo +
                         QStringLiteral(") não encontrada na pasta TABDEF!!!"));
    con.setParam(QStringLiteral("VendorLib"), dll);
    con.setDatabaseName(ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("TB")) + arquivo));
    con.setParam(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
}

void Tdm::ConexaoSegBeforeConnect(plat::SqlConnection &con)
{
    const QString ano = lerZelt(QStringLiteral("ano"));
    QString dll = lerZelt(QStringLiteral("DLL"));
    bool ok = false;
    const int n = ano.trimmed().toInt(&ok);
    if (!ok)
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(ano));
    const QString arquivo =
        QStringLiteral("ZELT") + QString::number(n + 1) + QStringLiteral(".FDB");
    // Optional: a missing database is no error. One that is there and cannot
    // be opened (its server does not answer) is.
    const FalhaConexao falha = DiagnosticaConexaoBanco(arquivo, QStringLiteral("DS"));
    if (falha.causa == FalhaConexao::BaseAusente)
        throw plat::EAbort();
    if (falha.causa != FalhaConexao::Nenhuma)
        throw EFalhaConexao(
            falha,
            TextoFalhaConexao(falha, QStringLiteral("Base de Dados de ") + QString::number(n + 1),
                              QString(), false));
    if (dll.isEmpty())
        dll = QStringLiteral("fbclient.DLL");
    con.setParam(QStringLiteral("VendorLib"), dll);
    con.setDatabaseName(ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("BS")) + arquivo));
}

TVerificacoesCadastro &Tdm::clVerificacoesCadastro()
{
    if (!cVCad) {
        if (!servicos.fabricaVerificacoes)
            throw plat::Exception(
                QStringLiteral("Regras de cadastro não disponíveis neste programa."));
        const bool padrao = servicos.utilizaPlanoPadrao ? servicos.utilizaPlanoPadrao() : false;
        // Nothing is kept when the creation fails: the next read tries again.
        cVCad = servicos.fabricaVerificacoes(this, CodEmpresa, Conexao.databaseName(),
                                             ConexaoPCASP.databaseName(), padrao, -1);
    }
    return *cVCad;
}

QString Tdm::RETORNA_PARAMETRO(const QString &modulo, const QString &parametro)
{
    CdsConfig_ZELT.close();
    CdsConfig_ZELT.setCommandText(
        QStringLiteral("SELECT * FROM CONFIG_ZELT A WHERE "
                       "A.MODULO = :MODULO AND A.PARAMETRO = :PARAMETRO"));
    CdsConfig_ZELT.setParam(QStringLiteral("MODULO"), modulo);
    CdsConfig_ZELT.setParam(QStringLiteral("PARAMETRO"), parametro);
    CdsConfig_ZELT.open();
    QString valor;
    if (!CdsConfig_ZELT.isEmpty()) {
        CdsConfig_ZELT.first();
        valor = CdsConfig_ZELT.fieldByName(QStringLiteral("VALOR"))->asString().trimmed();
    }
    CdsConfig_ZELT.close();
    return valor;
}

QString Tdm::tiraponto(const QString &x)
{
    QString s = x;
    s.remove(QLatin1Char('.'));
    return s;
}

QString VersaoExe()
{
    return plat::Application::fileVersion();
}

std::uint16_t UltimoDiaMes(std::uint16_t mes, std::uint16_t ano)
{
    const QDate primeiro = mes >= 12 ? QDate(ano + 1, 1, 1) : QDate(ano, mes + 1, 1);
    return static_cast<std::uint16_t>(primeiro.addDays(-1).day());
}

double Arredonda(double valor, int decimais)
{
    const QChar ponto = QLatin1Char('.');
    return plat::parseFloat(plat::formatFixed(valor, decimais, ponto), ponto);
}

QString RetornaFiltroDB(const QString &alias, const QString &prefixo)
{
    if (dm && dm->Cadcli)
        return dm->Cadcli->FiltraDB(alias, prefixo);
    return {};
}

namespace {

bool reconectando = false;

} // namespace

std::optional<ResultadoReconexao> ReconectaBanco()
{
    if (reconectando || !dm)
        return std::nullopt;
    reconectando = true;
    struct Fim
    {
        ~Fim() { reconectando = false; }
    } fim;

    const QString falhou = QStringLiteral("Não foi possível restabelecer a conexão com o banco de "
                                          "dados.\r"
                                          "Verifique a rede e o servidor e tente novamente.");
    try {
        dm->Conexao.close(); // rolls back what the lost link left open
    } catch (...) {
    }
    // The connection's own before-connect ends the program when the database
    // cannot be found; from here the program must go on, so look first (with
    // the old attachment gone, so that the look sees the file as it is now).
    const QString ano = plat::IniFile(CaminhoZeltIni())
                            .readString(QStringLiteral("ZELT"), QStringLiteral("ano"), QString());
    if (!TestaConexaoBanco(QStringLiteral("ZELT") + ano + QStringLiteral(".FDB"),
                           QStringLiteral("D")))
        return ResultadoReconexao{false, falhou};
    try {
        dm->Conexao.open();
    } catch (const plat::EAbort &) {
        return ResultadoReconexao{false, falhou};
    } catch (const std::exception &x) {
        return ResultadoReconexao{false, falhou + QStringLiteral("\r\r") + plat::messageOf(x)};
    }
    return ResultadoReconexao{true,
                              QStringLiteral("A conexão com o banco de dados foi restabelecida.\r"
                                             "O que ainda não estava gravado quando ela caiu foi "
                                             "desfeito: repita a operação.")};
}
