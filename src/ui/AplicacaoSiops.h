#pragma once

#include <QApplication>

#include <memory>

class EsperaBanco;

namespace ui {

// The program's application object: no exception may unwind through Qt's
// event loop, so every one that escapes an event handler is handed to the
// application-wide exception handler here.
class AplicacaoSiops : public QApplication
{
public:
    AplicacaoSiops(int &argc, char **argv);
    ~AplicacaoSiops() override;
    bool notify(QObject *receiver, QEvent *event) override;

    // SIGTERM and SIGINT end the program within a few seconds, whatever its
    // database server does: what waits on it is given up, and the event
    // loops end, so that the databases are left cleanly. Call it after the first database
    // connection: the Firebird client sets handlers of its own there, which
    // stop the engine but leave the program running.
    void encerraPorSinal();

    // Blocks SIGTERM and SIGINT in the calling thread, so that every thread
    // made afterwards (Qt's, the Firebird engine's) inherits the block and
    // encerraPorSinal receives them on a thread of its own: a signal that
    // interrupts a thread holding an embedded database leaves it unable to
    // detach. Call it first thing in main, before any thread exists.
    static void bloqueiaSinaisDeFim();

    // Qt's own dialogs and buttons (print, preview, page set-up, file
    // chooser) speak the program's language, Brazilian Portuguese, whatever
    // the machine's locale. False when the translation files are not
    // installed: those dialogs then stay in English.
    static bool instalaTraducoesDoQt(QCoreApplication &app);

private:
    // How the windows wait for a database call that takes long.
    std::unique_ptr<EsperaBanco> m_esperaBanco;
    int m_fim = 0;
};

} // namespace ui
