/*
 * Blocks the caller of a database call in a nested event loop, so that windows still repaint,
 * until the call is done or given up. Each wait() pushes a frame on a stack, and waits may nest;
 * only the innermost frame's loop can be quit, so every check looks at the last frame. A timer and
 * wake() both lead to verifica(), which ends the loop, while the timer also keeps the notice box
 * current. An application-wide event filter, in place while the stack is not empty, drops input
 * and intercepts window closing.
 */
#include "EsperaBanco.h"

#include "Application.h"
#include "UserAction.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

// One wait's state. It lives on the stack of wait(), and m_quadros only points to it, so the
// pointer is valid until that call pops it.
struct EsperaBanco::Quadro
{
    plat::DbWait espera;
    QEventLoop laco;
    QElapsedTimer relogio;
    int aviso = 30;
    bool desistiu = false;
};

EsperaBanco::EsperaBanco(std::function<int()> segundosAviso, QObject *parent)
    : QObject(parent)
    , m_segundosAviso(std::move(segundosAviso))
    // The end of the program gives every wait up at once.
    , m_fim(plat::addEndHandler([this] { wake(); }))
{}

EsperaBanco::~EsperaBanco()
{
    // The handler captures this, so it must not outlive the object.
    plat::removeEndHandler(m_fim);
    // The box is created without a parent, so nothing else deletes it; a box never built is a null
    // pointer here, which delete accepts.
    delete m_caixa;
}

void EsperaBanco::marcaJanelaPrincipal(QWidget *janela)
{
    janela->setProperty(propriedadePrincipal, true);
}

QDialog *EsperaBanco::caixa() const
{
    return m_caixa && m_caixa->isVisible() ? m_caixa.data() : nullptr;
}

bool EsperaBanco::wait(const plat::DbWait &espera)
{
    Quadro q;
    q.espera = espera;
    // The threshold is at least one second: a setting of 0 becomes 1. Without a function it is 30.
    q.aviso = std::max(1, m_segundosAviso ? m_segundosAviso() : 30);
    q.relogio.start();
    m_quadros.push_back(&q);
    // Only the outermost wait installs the filter and the cursor, and the one that empties the
    // stack removes them. Override cursors stack up, so each set needs exactly one restore.
    if (m_quadros.size() == 1) {
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Polling four times a second notices a finished call even when no wake() comes, and keeps the
    // seconds in the box moving.
    QTimer relogio;
    relogio.setInterval(250);
    connect(&relogio, &QTimer::timeout, this, [this] {
        verifica();
        atualizaCaixa();
    });
    relogio.start();
    // A quit() issued before exec() has no effect, so a call that is already done must not enter
    // the loop.
    if (!q.espera.done())
        q.laco.exec();
    relogio.stop();
    // The frame has to leave the stack before q goes out of scope, and before the checks below
    // look at the wait under it.
    m_quadros.pop_back();
    if (m_quadros.empty()) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        if (m_caixa)
            m_caixa->hide();
    } else {
        // The wait below may have ended meanwhile: its loop is looked at again.
        QMetaObject::invokeMethod(this, &EsperaBanco::verifica, Qt::QueuedConnection);
        atualizaCaixa();
    }
    return !q.desistiu;
}

void EsperaBanco::wake()
{
    // Queued, so that the check runs later in this object's own thread, whichever thread calls
    // wake().
    QMetaObject::invokeMethod(this, &EsperaBanco::verifica, Qt::QueuedConnection);
}

void EsperaBanco::verifica()
{
    // Only the innermost loop can end: the others run below it, and are
    // looked at again as it ends.
    if (m_quadros.empty())
        return;
    Quadro &q = *m_quadros.back();
    // Completion is tested before the end request, so a call that has finished is not marked as
    // given up by this check when the program is ending.
    if (q.espera.done()) {
        q.laco.quit();
    } else if (plat::endRequested()) {
        q.desistiu = true;
        q.laco.quit();
    }
}

void EsperaBanco::atualizaCaixa()
{
    if (m_quadros.empty())
        return;
    Quadro &q = *m_quadros.back();
    // The quiet time the call reports takes precedence over the time since the wait began. The
    // division drops fractions: 1999 ms counts as 1 second.
    const qint64 segundos = (q.espera.quietMs ? q.espera.quietMs() : q.relogio.elapsed()) / 1000;
    if (q.espera.notice) {
        // The window tells it itself, and gives the work up itself.
        if (m_caixa)
            m_caixa->hide();
        return;
    }
    // With a threshold of 30, 29999 ms still hides the box and 30000 ms shows it. A quiet time
    // that falls back below the threshold takes a visible box away again.
    if (segundos < q.aviso) {
        if (m_caixa)
            m_caixa->hide();
        return;
    }
    // Built once, at the first wait that needs it, then hidden and reused by later ones.
    if (!m_caixa) {
        m_caixa = new QDialog;
        m_caixa->setObjectName(QString::fromLatin1(nomeCaixa()));
        m_caixa->setWindowTitle(plat::Application::title());
        m_caixa->setWindowModality(Qt::ApplicationModal);
        // The customised hints leave a title bar without a close button.
        m_caixa->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_texto = new QLabel(m_caixa);
        m_texto->setWordWrap(true);
        m_texto->setMinimumWidth(420);
        auto *icone = new QLabel(m_caixa);
        icone->setPixmap(m_caixa->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32));
        m_desistir = new QPushButton(QStringLiteral("Desistir"), m_caixa);
        m_desistir->setObjectName(QStringLiteral("btnDesistir"));
        auto *linha = new QHBoxLayout;
        linha->addWidget(icone, 0, Qt::AlignTop);
        linha->addWidget(m_texto, 1);
        auto *botoes = new QHBoxLayout;
        botoes->addStretch(1);
        botoes->addWidget(m_desistir);
        auto *lay = new QVBoxLayout(m_caixa);
        lay->addLayout(linha);
        lay->addLayout(botoes);
        connect(m_desistir, &QPushButton::clicked, this, [this] {
            if (m_quadros.empty())
                return;
            // The click applies to the wait that is innermost at that moment, not to the one that
            // built the box.
            m_quadros.back()->desistiu = true;
            m_quadros.back()->laco.quit();
        });
    }
    const QString tempo =
        segundos == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(segundos);
    const QString quem =
        q.espera.server.isEmpty()
            ? QStringLiteral("do banco de dados")
            : QStringLiteral("do servidor de banco de dados \"%1\"").arg(q.espera.server);
    m_texto->setText(QStringLiteral("Aguardando resposta %1 há %2.\n\nSe a resposta não vier, "
                                    "clique em \"Desistir\": a operação é interrompida, e o que "
                                    "ela gravaria não fica gravado pela metade.")
                         .arg(quem, tempo));
    // Later ticks only change the text; resizing and raising happen just when the box appears.
    if (!m_caixa->isVisible()) {
        // The busy cursor is for the windows behind it.
        m_caixa->setCursor(Qt::ArrowCursor);
        m_caixa->adjustSize();
        m_caixa->show();
        m_caixa->raise();
    }
}

// Input reaches the native QWindow first and the widget afterwards, so both have to be recognised;
// dropping the window's event would leave the button without its click.
bool EsperaBanco::daCaixa(QObject *obj) const
{
    if (!m_caixa)
        return false;
    if (auto *w = qobject_cast<QWidget *>(obj))
        return w == m_caixa || m_caixa->isAncestorOf(w);
    if (auto *janela = qobject_cast<QWindow *>(obj))
        return janela == m_caixa->windowHandle();
    return false;
}

bool EsperaBanco::doControle(QObject *obj) const
{
    if (m_quadros.empty())
        return false;
    auto *controle = qobject_cast<QWidget *>(m_quadros.back()->espera.ownControl);
    if (!controle)
        return false;
    if (auto *w = qobject_cast<QWidget *>(obj))
        return w == controle || controle->isAncestorOf(w);
    // The native window is shared by all its widgets, so its events pass here; those for widgets
    // other than the control are dropped when they reach the widget itself.
    if (auto *janela = qobject_cast<QWindow *>(obj))
        return janela == controle->window()->windowHandle();
    return false;
}

bool EsperaBanco::daPrincipal(QObject *obj)
{
    if (auto *janela = qobject_cast<QWindow *>(obj)) {
        // A QWindow does not carry the property, so the widget that owns it is looked up first.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == janela)
                return w->property(propriedadePrincipal).toBool();
        return false;
    }
    auto *w = qobject_cast<QWidget *>(obj);
    return w && w->isWindow() && w->property(propriedadePrincipal).toBool();
}

// Returning true stops the event from reaching its target; false lets it through.
bool EsperaBanco::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return !daCaixa(obj) && !doControle(obj);
    case QEvent::Close:
        if (daCaixa(obj))
            return false;
        // Closing the main window ends the program: what waits is given up
        // and everything unwinds to the end (the application ends its event
        // loops when asked to end).
        if (daPrincipal(obj)) {
            // Tested before spontaneous(), so a close() made by the program on the main window
            // also becomes an end request. The window itself stays open for now.
            plat::requestEnd();
            event->ignore();
            return true;
        }
        // Any other window the user closes would go from under the call.
        if (event->spontaneous()) {
            event->ignore();
            return true;
        }
        // Closes made by the program's own code go through.
        return false;
    default:
        return false;
    }
}
