#include "AplicacaoSiops.h"
#include "Application.h"
#include "BaseDados.h"
#include "Dados_Log.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "GoogleAnalytics.h"
#include "QtMessageService.h"
#include "UPrincipalSIOPS.h"
#include "UnitDMPCASP.h"
#include "funcoes.h"
#include "uIPCASP.h"

#include <memory>

int main(int argc, char **argv)
{
    ui::AplicacaoSiops app(argc, argv);
    // Whichever way main ends, usage hits under way get a bounded time first.
    const GoogleAnalyticsFimDaExecucao fimAnalytics;
    plat::initFormatSettingsFromSystemLocale();
    plat::Application::setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));
    ui::QtMessageService mensagens;
    plat::setMessageService(&mensagens);

    // The order is fixed: each module relies on the ones made before it.
    RegistraPCASP();
    auto moduloPCASP = std::make_unique<TdmPCASP>();
    auto modulo = std::make_unique<Tdm>();
    if (plat::Application::terminated())
        return 1;
    auto moduloLog = std::make_unique<TdmLog>();
    // The shared routine's question goes to the main data module's engine.
    PerguntaNovaEstruturaReceita = [] {
        if (!dm || !dm->PCASP_OBJ)
            throw plat::Exception(QStringLiteral("O motor do PCASP não está disponível."));
        return dm->PCASP_OBJ->NovaEstruturaReceita();
    };

    TfrmPrincipalSIOPS2022 principal;
    principal.showMaximized();
    if (plat::Application::terminated())
        return 1;
    const int rc = app.exec();
    plat::setMessageService(nullptr);
    return rc;
}
