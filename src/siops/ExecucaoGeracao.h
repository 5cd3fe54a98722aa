#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class QObject;
class TdmGeraBimestral;
namespace plat {
class SqlConnection;
}

// Runs the long part of a generation (loading the figures, writing the
// files) on a thread of its own, over attachments of its own to the same
// databases as the main data module's, while the main thread keeps running
// its event loop: the window goes on painting and answering, and whatever
// the engine shows reaches it as calls queued to the main thread. The engine
// is given back to its caller only when the run is over.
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

private:
    void executa(const std::function<void()> &parte);
    void preparaConexoes();

    TdmGeraBimestral &m_motor;
    QPointer<QObject> m_janela;
    std::unique_ptr<plat::SqlConnection> m_conexao;
    std::unique_ptr<plat::SqlConnection> m_conexaoSeg;
    bool m_executando = false;
};
