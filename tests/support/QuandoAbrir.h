#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

// Acts once on the modal window of type Janela as soon as one is open: the
// step that opens it may turn the event loop a while before (a report reads
// its figures off the main thread meanwhile). `f` must close it. Keep the
// returned timer for as long as the step runs.
template <class Janela> std::unique_ptr<QTimer> quandoAbrir(std::function<void(Janela &)> f)
{
    auto olha = std::make_unique<QTimer>();
    olha->setInterval(10);
    QTimer *t = olha.get();
    QObject::connect(t, &QTimer::timeout, [t, f] {
        auto *j = qobject_cast<Janela *>(QApplication::activeModalWidget());
        if (!j)
            return;
        t->stop();
        f(*j);
    });
    olha->start();
    return olha;
}

} // namespace testsupport
