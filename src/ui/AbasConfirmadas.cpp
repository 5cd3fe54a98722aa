#include "AbasConfirmadas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// The tab bar of TAbasConfirmadas: the user's ways of changing tab go
// through the widget's question.
class BarraConfirmada : public QTabBar
{
public:
    explicit BarraConfirmada(TAbasConfirmadas *abas)
        : QTabBar(abas)
        , m_abas(abas)
    {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Asked before the bar takes the press: a question shown while the
        // bar holds a pressed tab would leave it pressed.
        const int para =
            event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
        if (para >= 0 && para != currentIndex() && isTabEnabled(para) && isTabVisible(para)) {
            event->accept();
            m_abas->Confirma([this, para] { setCurrentIndex(para); });
            return;
        }
        QTabBar::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        m_abas->Confirma([this, event] { QTabBar::keyPressEvent(event); });
    }
    void wheelEvent(QWheelEvent *event) override
    {
        m_abas->Confirma([this, event] { QTabBar::wheelEvent(event); });
    }
    bool event(QEvent *event) override
    {
        // A tab's mnemonic.
        if (event->type() != QEvent::Shortcut)
            return QTabBar::event(event);
        bool tratado = false;
        m_abas->Confirma([this, event, &tratado] { tratado = QTabBar::event(event); });
        return tratado;
    }

private:
    TAbasConfirmadas *m_abas;
};

} // namespace

TAbasConfirmadas::TAbasConfirmadas(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBar(new BarraConfirmada(this));
}

void TAbasConfirmadas::Confirma(const std::function<void()> &tratamento)
{
    QTabBar *barra = tabBar();
    const int de = barra->currentIndex();
    {
        // The tab widget follows its bar's signal: held, it shows nothing.
        const QSignalBlocker bloqueio(barra);
        tratamento();
    }
    const int para = barra->currentIndex();
    if (para == de)
        return;
    {
        const QSignalBlocker bloqueio(barra);
        barra->setCurrentIndex(de);
    }
    if (!podeTrocar || podeTrocar(de, para))
        setCurrentIndex(para);
}

void TAbasConfirmadas::keyPressEvent(QKeyEvent *event)
{
    Confirma([this, event] { QTabWidget::keyPressEvent(event); });
}
