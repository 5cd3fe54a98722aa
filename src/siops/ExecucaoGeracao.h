#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class ConexoesTrabalho;
namespace plat {
class BackgroundTask;
}
class ITelaGeracao;
class QObject;
class TdmGeraBimestral;

// Runs the long part of a generation (loading the figures, writing the
// files) on a thread of its own (plat::BackgroundTask), over attachments of
// its own to the same databases as the main data module's, while the main
// thread keeps its windows painting: whatever the engine shows reaches the
// window as calls queued to the main thread. The engine is given back to
// its caller only when the run is over.
//
// A run that goes without any word for a while (the waiter's setting,
// Configuracao::AvisoServidorSemResposta) is waiting on the database
// server: the window is told so, and its own button may give the run up.
// The run's attachments are then cut, so that even a call waiting on a
// server that no longer answers returns; the run ends at once, leaves the
// files it had not yet written as they were, and comes back as
// plat::EGiveUp. The end of the program gives it up the same way.
//
// Installed on the engine when made; the engine must be destroyed first.
class ExecucaoGeracao
{
public:
    // `janela`: the main-thread object the engine's calls to its window are
    // queued through (the window itself); `desistir`: its give-up button,
    // which stays clickable while the run waits.
    ExecucaoGeracao(TdmGeraBimestral &motor, QObject *janela, QObject *desistir = nullptr);
    ~ExecucaoGeracao();
    ExecucaoGeracao(const ExecucaoGeracao &) = delete;
    ExecucaoGeracao &operator=(const ExecucaoGeracao &) = delete;

    bool emExecucao() const { return m_tarefa != nullptr; }

    // Main thread: gives up the run under way (nothing without one).
    void desiste();

private:
    void executa(const std::function<void()> &parte);

    TdmGeraBimestral &m_motor;
    QPointer<QObject> m_janela;
    QPointer<QObject> m_desistir;
    std::unique_ptr<ConexoesTrabalho> m_conexoes;
    plat::BackgroundTask *m_tarefa = nullptr; // of the run under way
};
