/*
 * Builds, places and paints a borderless wait window and holds the application's wait cursor while
 * it is shown. MostraAguarde gives the window to its caller, so window and cursor go together when
 * that pointer does, even through an exception. FormShow takes the cursor; FormHide or the
 * destructor gives it back, with a flag pairing one override with one restore. The position is
 * worked out again on show, because the target may have moved since construction.
 */
#include "UAguardeVista.h"

#include "Application.h"
#include "EGrad.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

TfrmAguardeVista *frmAguardeVista = nullptr;

std::unique_ptr<TfrmAguardeVista> MostraAguarde(QWidget *sobre, const QString &mensagem)
{
    // window() climbs from a child widget to its top-level window, which becomes the parent; the
    // centring below still uses the widget itself.
    auto espera = std::make_unique<TfrmAguardeVista>(sobre ? sobre->window() : nullptr);
    if (!mensagem.isEmpty())
        espera->Lmens1->setText(mensagem);
    espera->centraSobre(sobre);
    espera->show();
    // Paints synchronously, without waiting for an event loop that the caller is about to hold up.
    espera->repaint();
    return espera;
}

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : TForm(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(400, 100);

    // Created first because siblings stack in order of creation: the gradient must lie behind the
    // labels and the bar.
    Img = new TQxGradient(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setGeometry(0, 0, 400, 100);
    Img->setBeginColor(QColor(0xF4, 0xF8, 0xFD));
    Img->setEndColor(QColor(0xB7, 0xCC, 0xE8));

    Icone = new QLabel(this);
    Icone->setObjectName(QStringLiteral("Icone"));
    Icone->setGeometry(20, 30, 40, 40);
    Icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    lblCaption = new QLabel(QStringLiteral("Aguarde..."), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setGeometry(76, 14, 310, 24);
    QFont fonte = lblCaption->font();
    fonte.setPixelSize(16);
    fonte.setBold(true);
    lblCaption->setFont(fonte);
    // The background colours are fixed and light, so the text is fixed to black; a dark desktop
    // theme would otherwise make it light too.
    QPalette pal = lblCaption->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    lblCaption->setPalette(pal);

    Lmens1 = new QLabel(QStringLiteral("..."), this);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setGeometry(76, 40, 310, 30);
    Lmens1->setPalette(pal);
    Lmens1->setWordWrap(true);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(76, 70, 306, 16);
    Progress->setTextVisible(false);
    Progress->hide();

    centra();
}

void TfrmAguardeVista::centraSobre(QWidget *janela)
{
    m_sobre = janela;
    centra();
}

void TfrmAguardeVista::centra()
{
    // A target that is hidden, or destroyed and so cleared from the QPointer, gives way to the
    // screen. With no screen either, the rectangle stays empty and the window keeps its place.
    QRect alvo;
    if (m_sobre && m_sobre->isVisible())
        alvo = QRect(m_sobre->mapToGlobal(QPoint(0, 0)), m_sobre->size());
    else if (QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen())
        alvo = tela->availableGeometry();
    if (alvo.isEmpty())
        return;
    // Over a 1000 x 800 target at (0, 0) the centre is (499, 399), which puts the 400 x 100 window
    // at (300, 350).
    QRect r = frameGeometry();
    r.moveCenter(alvo.center());
    move(r.topLeft());
}

TfrmAguardeVista::~TfrmAguardeVista()
{
    // Destroyed while shown, the window never sees its own hide: the cursor
    // it set must not outlive it.
    RestauraCursor();
    // Another wait window may be going while the shared one lives on, so the pointer is cleared
    // just for its own window.
    if (frmAguardeVista == this)
        frmAguardeVista = nullptr;
}

void TfrmAguardeVista::RestauraCursor()
{
    // Hiding and then destroying the window comes here twice; the second call must not pop a
    // cursor that someone else set.
    if (!FCursorDeEspera)
        return;
    FCursorDeEspera = false;
    QApplication::restoreOverrideCursor();
}

void TfrmAguardeVista::FormShow()
{
    // A second show without a hide between them must not push a second cursor, as one restore
    // follows.
    if (!FCursorDeEspera) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorDeEspera = true;
    }
    centra();
    if (Tag == 99) {
        // A maximum of 1 keeps the bar hidden even with Tag 99; 2 shows it.
        Progress->setVisible(Progress->maximum() > 1);
        lblCaption->setText(QStringLiteral("Aguarde..."));
    } else {
        Progress->hide();
    }
}

void TfrmAguardeVista::setVisible(bool visible)
{
    TForm::setVisible(visible);
    // The caller goes on with its long work at once: let the window paint first.
    if (visible)
        plat::Application::processMessages();
}

void TfrmAguardeVista::FormHide()
{
    RestauraCursor();
}

void TfrmAguardeVista::closeEvent(QCloseEvent *event)
{
    TForm::closeEvent(event);
    // As the content of an MDI sub-window it deletes itself on closing, and later rather than now
    // because its own close event is still running.
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        deleteLater();
}

void TfrmAguardeVista::keyPressEvent(QKeyEvent *event)
{
    // No key closes the wait window (a dialog would close on Esc).
    event->accept();
}
