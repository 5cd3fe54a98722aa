#pragma once

#include "ClientDataSet.h"
#include "ConexaoBanco.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "uAppException.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TCadCli;
class IPCASP;
class Tdm;
class TVerificacoesCadastro;

// Program-wide texts, empty for the whole run in this program.
extern QString UsuarioGA;
extern QString UsuarioNome;
extern QString CodEmpresa;

// What the program gives the main data module: the engines, which live in
// libraries above this one (RegistraPCASP and RegistraVerificacoesCadastro
// fill them in). An empty member: that engine is not in this program.
struct ServicosDados
{
    using FabricaPCASP =
        std::function<std::shared_ptr<IPCASP>(const QString &estado, const QString &exercicio)>;
    using FabricaVerificacoes = std::function<std::shared_ptr<TVerificacoesCadastro>(
        Tdm *owner, const QString &codEmpresa, const QString &strConn, const QString &strConnPCASP,
        bool utilizaPlanoPadrao, int db)>;
    FabricaPCASP fabricaPCASP;
    // Receives the second engine (the PCASP data module keeps it).
    std::function<void(std::shared_ptr<IPCASP>)> entregaPCASPdm;
    // The engine answer clVerificacoesCadastro passes on (false without one).
    std::function<bool()> utilizaPlanoPadrao;
    FabricaVerificacoes fabricaVerificacoes;
};

// The main data module: the three connections found through ZELT.INI, the
// entity record, the PCASP engine, the registration-rules object made on
// first use, and the shared datasets.
class Tdm
{
public:
    // Streams nothing from a resource: makes the components and runs the
    // creation steps with the engines it is given. A failure there goes to
    // the application's exception handler and leaves the later fields empty.
    explicit Tdm(ServicosDados servicos = {});
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // Connections.
    plat::SqlConnection Conexao{QStringLiteral("Conexao")};
    plat::SqlConnection ConexaoSeg{QStringLiteral("ConexaoSeg")};
    plat::SqlConnection ConexaoPCASP{QStringLiteral("FBConnection")};

    // Datasets other modules bind to by name.
    plat::ClientDataSet qrCliente{QStringLiteral("qrCliente")};
    plat::ClientDataSet cdsCliente{QStringLiteral("cdsCliente")};
    plat::ClientDataSet cdsLogo{QStringLiteral("cdsLogo")};
    plat::ClientDataSet cdsAux{QStringLiteral("cdsAux")};
    plat::ClientDataSet CdsPCasp{QStringLiteral("CdsPCasp")};
    plat::ClientDataSet CdsConfig_ZELT{QStringLiteral("CdsConfig_ZELT")};
    plat::SqlQuery qrAtu{nullptr, QStringLiteral("qrAtu")};

    // The engines it was given; the registration-rules object is made from
    // them on first use.
    ServicosDados servicos;

    QString FILTRO_TELA_STN;
    std::shared_ptr<IPCASP> PCASP_OBJ;
    std::unique_ptr<TCadCli> Cadcli;

    TVerificacoesCadastro &clVerificacoesCadastro();

    QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro);

    static QString tiraponto(const QString &x);

private:
    void ConexaoBeforeConnect(plat::SqlConnection &con);
    void ConexaoSegBeforeConnect(plat::SqlConnection &con);
    void ConexaoPCASPBeforeConnect(plat::SqlConnection &con);
    void DataModuleCreate();

    std::shared_ptr<TVerificacoesCadastro> cVCad;
};

// The one main data module of the run (null before start-up and after exit).
extern Tdm *dm;

// The entity condition of the main data module's entity record; empty while
// there is none.
QString RetornaFiltroDB(const QString &alias, const QString &prefixo);

// Closes and opens the exercise database connection of the main data module
// again after the link to the server was lost, and answers how it went for
// the box that tells the user. Never ends the program; answers nothing while
// it is already at work.
std::optional<ResultadoReconexao> ReconectaBanco();

// File version of the program: "major.minor.release.build".
QString VersaoExe();
std::uint16_t UltimoDiaMes(std::uint16_t mes, std::uint16_t ano);
// The value written in fixed notation with that many decimals and read
// back: halves away from zero, judged on the stored binary value. Reads no
// setting (a generation run calls it off the main thread).
double Arredonda(double valor, int decimais);
