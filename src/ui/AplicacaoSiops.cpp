#include "AplicacaoSiops.h"

#include "AjusteTela.h"
#include "Application.h"
#include "Configuracao.h"
#include "EsperaBanco.h"
#include "UserAction.h"

#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTranslator>

#include <csignal>
#include <optional>
#include <thread>

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

int sinalFds[2] = {-1, -1};

sigset_t sinaisDeFim()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    return s;
}

} // namespace

void AplicacaoSiops::bloqueiaSinaisDeFim()
{
    const sigset_t s = sinaisDeFim();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

AplicacaoSiops::AplicacaoSiops(int &argc, char **argv)
    : QApplication(argc, argv)
{
    plat::Application::setProcessMessagesHook([] { QCoreApplication::processEvents(); });
    instalaTraducoesDoQt(*this);
    // Small and scaled screens: no window opens larger than the screen.
    AjustaJanelasNaTela(*this);
    m_esperaBanco = std::make_unique<EsperaBanco>(&Configuracao::AvisoServidorSemResposta);
    plat::setMainThreadDbWaiter(m_esperaBanco.get());
    // Asked to end (the system's signal, the main window closed while a
    // call waits): whatever waits on a database is given up at once,
    // background work is cut, and every event loop ends, however deep. The
    // action under way unwinds without writing anything more, and main()
    // closes what is left. No window may refuse.
    m_fim = plat::addEndHandler([] { exit(0); });
}

AplicacaoSiops::~AplicacaoSiops()
{
    plat::removeEndHandler(m_fim);
    plat::setMainThreadDbWaiter(nullptr);
}

bool AplicacaoSiops::instalaTraducoesDoQt(QCoreApplication &app)
{
    auto *traducao = new QTranslator(&app);
    if (!traducao->load(QStringLiteral("qtbase_pt_BR"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}

namespace {

// What the user does with the mouse or the keys starts an action of its
// own, also inside another (a dialog an action opened); anything else
// belongs to the action under way, or is one when none is.
bool comecaAcao(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Close:
        return true;
    default:
        return !plat::UserAction::underWay();
    }
}

} // namespace

bool AplicacaoSiops::notify(QObject *receiver, QEvent *event)
{
    // The database calls of one action are given up together.
    std::optional<plat::UserAction> acao;
    if (comecaAcao(event))
        acao.emplace(plat::UserAction::Kind::Boundary);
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
        plat::requestEnd();
    });
    // The signals wait, blocked, for a thread of their own; no thread is
    // ever interrupted by them.
    bloqueiaSinaisDeFim();
    std::thread([] {
        const sigset_t s = sinaisDeFim();
        for (;;) {
            int sinal = 0;
            if (sigwait(&s, &sinal) != 0)
                continue;
            const char c = 1;
            [[maybe_unused]] const auto n = ::write(sinalFds[0], &c, 1);
        }
    }).detach();
}

} // namespace ui
