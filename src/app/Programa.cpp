#include "Programa.h"

#include "AplicacaoSiops.h"
#include "Application.h"
#include "BaseDados.h"
#include "Dados_Log.h"
#include "FormatSettings.h"
#include "GoogleAnalytics.h"
#include "JanelasSIOPS.h"
#include "QtMessageService.h"
#include "RegistroErros.h"
#include "SqlConnection.h"
#include "UPrincipalSIOPS.h"
#include "URelatorio.h"
#include "UdmRelatorios.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"
#include "UserAction.h"
#include "Verificacoes_Cadastro.h"
#include "uIPCASP.h"
#include "uTPCASPComplementos.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

int ExecutaPrograma(int argc, char **argv,
                    const std::function<void(TfrmPrincipalSIOPS2022 &)> &aoIniciar)
{
    // A database call that never came back after the user gave it up keeps
    // its thread, and the client library's clean-up at the very end would
    // wait for it: then the program ends right after its own clean-up.
    // Everything it writes is on the disk by then (each file is forced to
    // the disk as it is written).
    int codigo = 1;
    struct FimSemChamadasPresas
    {
        const int &codigo;
        ~FimSemChamadasPresas()
        {
            if (plat::stuckDbThreads() == 0)
                return;
            std::fflush(nullptr);
            std::_Exit(codigo);
        }
    } fimSemChamadasPresas{codigo};

    // Before any thread exists, so that all of them inherit the block.
    ui::AplicacaoSiops::bloqueiaSinaisDeFim();
    ui::AplicacaoSiops app(argc, argv);
    // Whichever way main ends, usage hits under way get a bounded time first.
    const GoogleAnalyticsFimDaExecucao fimAnalytics;
    plat::initFormatSettingsFromSystemLocale();
    plat::Application::setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));
    ui::QtMessageService mensagens;
    plat::setMessageService(&mensagens);

    // The engines the main data module makes and the windows and modules
    // the main window opens: what each is given, built here.
    ServicosDados servicosDados;
    RegistraPCASP(servicosDados);
    RegistraVerificacoesCadastro(servicosDados);
    ServicosSiops servicos;
    // The reports: after a generation run and from the menu.
    RegistraRelatorios(servicos.fabricaRelatorio);
    servicos.abreRelatorio = AbreTelaRelatorio;
    // The funding-source window and the parameter windows of the menu.
    RegistraJanelasFonteSTNParametros(servicos);
    // The relationship editor of the menu.
    RegistraJanelasRelacionamento(servicos);
    servicos.atualizaFontes = [] { return dm->clVerificacoesCadastro().ATUALIZA_FONTES(); };

    // Start-up is one action: given up anywhere (its server does not
    // answer), the program ends, without asking again at every step.
    std::optional<plat::UserAction> inicio(std::in_place, plat::UserAction::Kind::Boundary);
    // The order is fixed: each module relies on the ones made before it.
    auto moduloPCASP = std::make_unique<TdmPCASP>();
    auto modulo = std::make_unique<Tdm>(std::move(servicosDados));
    // After the first connection: the Firebird client has set its handlers.
    app.encerraPorSinal();
    if (plat::Application::terminated()) {
        plat::setDbShuttingDown(true);
        return 1;
    }
    // The program-wide exercise context; the file writers, the reports and
    // the relationship editor format codes through it.
    auto moduloSIOPS = std::make_unique<TdmSIOPS>();
    dmSIOPS = moduloSIOPS.get();
    struct LimpaGlobais
    {
        ~LimpaGlobais()
        {
            frmPrincipalSIOPS2022 = nullptr;
            dmSIOPS = nullptr;
        }
    } limpaGlobais;
    auto moduloLog = std::make_unique<TdmLog>();

    // What the engine answers for instead of raising still reaches the log
    // (setRegistroFalhaPCASP says why it is one point for the program).
    setRegistroFalhaPCASP([](const QString &operacao, const QString &mensagem) {
        RegistraErro(QStringLiteral("PCASP ") + operacao, mensagem);
    });
    // Every report goes to the preview (TdmRelatorio::saida says why it is
    // one point for the program).
    RegistraImpressaoRelatorios();

    std::unique_ptr<TfrmPrincipalSIOPS2022> principal;
    if (!plat::Application::terminated()) {
        try {
            principal = std::make_unique<TfrmPrincipalSIOPS2022>(std::move(servicos));
            frmPrincipalSIOPS2022 = principal.get();
            principal->showMaximized();
        } catch (const plat::EAbort &) {
            plat::Application::terminate();
        }
    }
    if (plat::Application::terminated()) {
        plat::setDbShuttingDown(true);
        return 1;
    }
    inicio.reset();
    plat::Application::endStartup();
    if (aoIniciar)
        QTimer::singleShot(0, principal.get(), [&] { aoIniciar(*principal); });
    codigo = app.exec();
    // The windows are gone: what closes the databases now waits a little at
    // most on a server that does not answer.
    plat::setDbShuttingDown(true);
    plat::setMessageService(nullptr);
    return codigo;
}
