#include "AplicacaoSiops.h"

#include "Application.h"

namespace ui {

AplicacaoSiops::AplicacaoSiops(int &argc, char **argv)
    : QApplication(argc, argv)
{
    plat::Application::setProcessMessagesHook([] { QCoreApplication::processEvents(); });
}

bool AplicacaoSiops::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        plat::Application::handleException(e);
    } catch (...) {
        plat::Application::guarded([] { throw; });
    }
    return false;
}

} // namespace ui
