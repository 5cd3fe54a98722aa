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

    // SIGTERM and SIGINT end the event loop normally, so the windows close
    // and the databases are left cleanly. Call it after the first database
    // connection: the Firebird client sets handlers of its own there, which
    // stop the engine but leave the program running.
    void encerraPorSinal();
};

} // namespace ui
