#include "AplicacaoSiops.h"
#include "Application.h"
#include "BaseDados.h"
#include "Dados_Log.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "GoogleAnalytics.h"
#include "JanelasSIOPS.h"
#include "QtMessageService.h"
#include "RegistroErros.h"
#include "UPrincipalSIOPS.h"
#include "URelatorio.h"
#include "UdmRelatorios.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"
#include "Verificacoes_Cadastro.h"
#include "funcoes.h"
#include "uIPCASP.h"
#include "uTPCASPComplementos.h"

#include <memory>

int main(int argc, char **argv)
{
    // Before any thread exists, so that all of them inherit the block.
    ui::AplicacaoSiops::bloqueiaSinaisDeFim();
    ui::AplicacaoSiops app(argc, argv);
    // Whichever way main ends, usage hits under way get a bounded time first.
    const GoogleAnalyticsFimDaExecucao fimAnalytics;
    plat::initFormatSettingsFromSystemLocale();
    plat::Application::setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));
    ui::QtMessageService mensagens;
    plat::setMessageService(&mensagens);

    // The order is fixed: each module relies on the ones made before it.
    RegistraPCASP();
    RegistraVerificacoesCadastro();
    auto moduloPCASP = std::make_unique<TdmPCASP>();
    auto modulo = std::make_unique<Tdm>();
    // After the first connection: the Firebird client has set its handlers.
    app.encerraPorSinal();
    if (plat::Application::terminated())
        return 1;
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
    // The shared routine's question goes to the main data module's engine.
    PerguntaNovaEstruturaReceita = [] {
        if (!dm || !dm->PCASP_OBJ)
            throw plat::Exception(QStringLiteral("O motor do PCASP não está disponível."));
        return dm->PCASP_OBJ->NovaEstruturaReceita();
    };

    // What the engine answers for instead of raising still reaches the log.
    setRegistroFalhaPCASP([](const QString &operacao, const QString &mensagem) {
        RegistraErro(QStringLiteral("PCASP ") + operacao, mensagem);
    });

    // The reports: after a generation run and from the menu.
    RegistraRelatorios(TfrmPrincipalSIOPS2022::fabricaRelatorio);
    RegistraImpressaoRelatorios();
    TfrmPrincipalSIOPS2022::abreRelatorio = AbreTelaRelatorio;
    // The funding-source window and the parameter windows of the menu.
    RegistraJanelasFonteSTNParametros();
    // The relationship editor of the menu.
    RegistraJanelasRelacionamento();
    TfrmPrincipalSIOPS2022::atualizaFontes = [] {
        return dm->clVerificacoesCadastro().ATUALIZA_FONTES();
    };

    TfrmPrincipalSIOPS2022 principal;
    frmPrincipalSIOPS2022 = &principal;
    principal.showMaximized();
    if (plat::Application::terminated())
        return 1;
    plat::Application::endStartup();
    const int rc = app.exec();
    plat::setMessageService(nullptr);
    return rc;
}
