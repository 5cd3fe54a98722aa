#include "AplicacaoSiops.h"

#include "Application.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

int sinalFds[2] = {-1, -1};

extern "C" void aoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(sinalFds[0], &c, 1);
}

} // namespace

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

void AplicacaoSiops::encerraPorSinal()
{
    if (sinalFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, sinalFds) != 0)
        return;
    auto *notifier = new QSocketNotifier(sinalFds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(sinalFds[1], &c, 1);
        closeAllWindows();
        quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace ui
