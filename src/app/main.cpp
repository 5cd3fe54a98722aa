#include "AplicacaoSiops.h"
#include "Application.h"
#include "BaseDados.h"
#include "FormatSettings.h"
#include "QtMessageService.h"
#include "UPrincipalSIOPS.h"

#include <memory>

int main(int argc, char **argv)
{
    ui::AplicacaoSiops app(argc, argv);
    plat::initFormatSettingsFromSystemLocale();
    plat::Application::setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));
    ui::QtMessageService mensagens;
    plat::setMessageService(&mensagens);

    // The order is fixed: each module relies on the ones made before it.
    auto modulo = std::make_unique<Tdm>();
    if (plat::Application::terminated())
        return 1;

    TfrmPrincipalSIOPS2022 principal;
    principal.showMaximized();
    if (plat::Application::terminated())
        return 1;
    const int rc = app.exec();
    plat::setMessageService(nullptr);
    return rc;
}
