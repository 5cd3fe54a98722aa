#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include <algorithm>
#include <functional>

// What the tests of the preview watch while it opens: the main thread's
// event loop, and the window as it shows.
namespace previa {

// A timer of 5 ms on the main thread: how often it fired, and the longest
// time between two firings (or from the start to the first), which is how
// long the thread did nothing else.
class Pulso
{
public:
    Pulso()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 agora = m_relogio.elapsed();
            m_maior = std::max(m_maior, agora - m_ultimo);
            m_ultimo = agora;
            ++m_pulsos;
        });
    }
    void comeca()
    {
        m_relogio.start();
        m_ultimo = 0;
        m_timer.start();
    }
    void para() { m_timer.stop(); }
    qint64 maior() const { return m_maior; }
    int pulsos() const { return m_pulsos; }
    qint64 decorrido() const { return m_relogio.elapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
    qint64 m_maior = 0;
    int m_pulsos = 0;
};

// Turns the event loop until `pronto` holds, looking at every turn of a 5 ms
// timer, for at most `voltas` turns; whether it came to hold.
inline bool aguarda(const std::function<bool()> &pronto, int voltas = 3000)
{
    if (pronto())
        return true;
    QEventLoop laco;
    QTimer timer;
    int feitas = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (pronto() || ++feitas >= voltas)
            laco.quit();
    });
    timer.start(5);
    laco.exec();
    return pronto();
}

// Turns the event loop for `n` turns of a 5 ms timer.
inline void voltas(int n)
{
    int feitas = 0;
    aguarda([&] { return ++feitas > n; }, n + 1);
}

// The page count of a preview ("/ 12").
inline QLabel *contagem(const QPrintPreviewDialog &dialog)
{
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text().startsWith(QLatin1String("/ ")))
            return label;
    return nullptr;
}

// Whether a preview says it still counts its pages.
inline bool calculando(const QPrintPreviewDialog &dialog)
{
    const QLabel *label = contagem(dialog);
    return label && label->text().endsWith(QLatin1String(" (calculando...)"));
}

// Dark pixels of a widget as it paints now.
inline int tinta(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    int escuros = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++escuros;
    return escuros;
}

// The first preview window that shows, as it shows: its pages, its page
// count, and the dark pixels of its view (the text of the pages it shows);
// and when its view first paints, by the pulse's clock.
class Abertura : public QObject
{
public:
    explicit Abertura(const Pulso *pulso = nullptr)
        : m_pulso(pulso)
    {
        qApp->installEventFilter(this);
    }
    ~Abertura() override { qApp->removeEventFilter(this); }

    bool vista = false;
    qint64 em = -1;      // ms
    qint64 pintada = -1; // ms
    int paginas = -1;
    QString contagem; // "/ 3 (calculando...)"
    int tinta = 0;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (vista && pintada < 0 && event->type() == QEvent::Paint) {
            auto *view = qobject_cast<QGraphicsView *>(obj->parent());
            if (view && view->viewport() == obj &&
                qobject_cast<QPrintPreviewDialog *>(view->window()))
                pintada = m_pulso ? m_pulso->decorrido() : 0;
        }
        if (!vista && event->type() == QEvent::Show) {
            if (auto *d = qobject_cast<QPrintPreviewDialog *>(obj)) {
                vista = true;
                if (m_pulso)
                    em = m_pulso->decorrido();
                auto *widget = d->findChild<QPrintPreviewWidget *>();
                paginas = widget ? widget->pageCount() : -1;
                if (const QLabel *rotulo = previa::contagem(*d))
                    contagem = rotulo->text();
                if (auto *view = d->findChild<QGraphicsView *>())
                    tinta = previa::tinta(*view->viewport());
            }
        }
        return QObject::eventFilter(obj, event);
    }

private:
    const Pulso *m_pulso;
};

} // namespace previa
