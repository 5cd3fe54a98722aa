#pragma once

#include <QPointer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class ConexoesTrabalho;
class ITelaGeracao;
class QObject;
class TdmGeraBimestral;

// Runs the long part of a generation (loading the figures, writing the
// files) on a thread of its own, over attachments of its own to the same
// databases as the main data module's, while the main thread keeps running
// its event loop: the window goes on painting and answering, and whatever
// the engine shows reaches it as calls queued to the main thread. The engine
// is given back to its caller only when the run is over.
//
// A run that goes without any word for a while (Configuracao::
// AvisoServidorSemResposta) is waiting on the database server: the window is
// told so, and the user may give the run up. The run's attachments are then
// cut, so that even a call waiting on a server that no longer answers
// returns; the run ends at once (an attachment still being made, when the
// server answers or its connect timeout runs out), leaves the files it had
// not yet written as they were, and comes back as plat::EAbort.
//
// Installed on the engine when made; the engine must be destroyed first.
class ExecucaoGeracao
{
public:
    // `janela`: the main-thread object the engine's calls to its window are
    // queued through (the window itself).
    ExecucaoGeracao(TdmGeraBimestral &motor, QObject *janela);
    ~ExecucaoGeracao();
    ExecucaoGeracao(const ExecucaoGeracao &) = delete;
    ExecucaoGeracao &operator=(const ExecucaoGeracao &) = delete;

    bool emExecucao() const { return m_executando; }

    // Main thread: gives up the run under way (nothing without one).
    void desiste();

private:
    void executa(const std::function<void()> &parte);
    // Tells the window whether the run is waiting on the server.
    void vigia(std::chrono::seconds aviso, ITelaGeracao *tela);

    TdmGeraBimestral &m_motor;
    QPointer<QObject> m_janela;
    std::unique_ptr<ConexoesTrabalho> m_conexoes;
    bool m_executando = false;
    bool m_avisado = false;
    std::atomic<bool> m_desistiu{false};
    // When the run last gave word (a call to its window), on the steady clock.
    std::atomic<std::chrono::steady_clock::rep> m_ultimoSinal{0};
};
