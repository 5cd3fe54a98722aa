#pragma once

#include <QApplication>

namespace ui {

// The program's application object: no exception may unwind through Qt's
// event loop, so every one that escapes an event handler is handed to the
// application-wide exception handler here.
class AplicacaoSiops : public QApplication
{
public:
    AplicacaoSiops(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ui
