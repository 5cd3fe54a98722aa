/*
 * Fits windows to their screen by watching the application's Show events. AjustaJanelasNaTela
 * hangs one named filter on the application, the filter passes real windows to CabeNaTela, and
 * DesligaAjusteNaTela finds the filter by that name and deletes it.
 */
#include "AjusteTela.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

const char *const kNomeFiltro = "ui::AjusteNaTela";

class AjusteNaTela : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() == QEvent::Show && obj->isWidgetType()) {
            auto *w = static_cast<QWidget *>(obj);
            const Qt::WindowType tipo = w->windowType();
            if (w->isWindow() && tipo != Qt::Popup && tipo != Qt::ToolTip &&
                tipo != Qt::SplashScreen && tipo != Qt::Desktop)
                CabeNaTela(w);
        }
        return QObject::eventFilter(obj, event);
    }
};

} // namespace

void CabeNaTela(QWidget *janela)
{
    if (!janela || !janela->isWindow())
        return;
    QScreen *tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    const QRect moldura = janela->frameGeometry();
    // What the frame adds around the window; zero while there is none.
    const QSize extra = moldura.size() - janela->size();
    const QSize cabe = (area.size() - extra).expandedTo(janela->minimumSize());
    if (janela->width() > cabe.width() || janela->height() > cabe.height())
        janela->resize(janela->size().boundedTo(cabe));
    // Read again, since the resize may have changed it.
    const QRect f = janela->frameGeometry();
    // On an area 1920 wide from 0, a window 800 wide at 1500 moves to 1120. The inner max keeps
    // clamp's bounds in order when the window is wider than the area, which then starts at the
    // left edge.
    const int x =
        std::clamp(f.x(), area.left(), std::max(area.left(), area.right() + 1 - f.width()));
    const int y =
        std::clamp(f.y(), area.top(), std::max(area.top(), area.bottom() + 1 - f.height()));
    if (x != f.x() || y != f.y())
        janela->move(x, y);
}

void AjustaJanelasNaTela(QCoreApplication &app)
{
    // A second call adds no second filter.
    if (app.findChild<QObject *>(QLatin1String(kNomeFiltro), Qt::FindDirectChildrenOnly))
        return;
    auto *filtro = new AjusteNaTela(&app);
    filtro->setObjectName(QLatin1String(kNomeFiltro));
    app.installEventFilter(filtro);
}

void DesligaAjusteNaTela(QCoreApplication &app)
{
    // Deleting the object also removes the filter, and deleting null does nothing.
    delete app.findChild<QObject *>(QLatin1String(kNomeFiltro), Qt::FindDirectChildrenOnly);
}

} // namespace ui
