/*
 * Runs each command on a thread of its own and lists the threads in one process-wide registry
 * behind a single mutex. Starting a hit first frees the threads that have ended, then checks the
 * closed flag and the limit. The registry entry and the hit's thread share one cancellation
 * object: the thread finds it through a thread-local pointer, and shutdown reaches it through the
 * registry to interrupt the hit.
 */
#include "GA.Invoker.h"

#include <QDeadlineTimer>
#include <QThread>

bool TGACancelamento::Cancelado() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelado;
}

bool TGACancelamento::AoCancelar(std::function<void()> f)
{
    std::lock_guard lock(m_mutex);
    // Tested under the lock Cancela takes, so f is either kept in time to be called or refused,
    // never kept unnoticed after the cancellation.
    if (m_cancelado)
        return false;
    m_aoCancelar = std::move(f);
    return true;
}

void TGACancelamento::Limpa()
{
    std::lock_guard lock(m_mutex);
    m_aoCancelar = nullptr;
}

void TGACancelamento::Cancela()
{
    // Called under the lock, so that Limpa cannot return (and the hit free
    // what f reaches) while f runs.
    std::lock_guard lock(m_mutex);
    m_cancelado = true;
    // f must not call back into this object: the mutex is already held and is not recursive.
    if (m_aoCancelar)
        m_aoCancelar();
    m_aoCancelar = nullptr;
}

namespace {

thread_local std::shared_ptr<TGACancelamento> t_cancelamento;

struct Execucao
{
    QThread *thread;
    std::shared_ptr<TGACancelamento> cancelamento;
};

// The hits in flight. Never freed: a thread left running at the very end of
// the run may still be inside its QThread object.
struct Registro
{
    std::mutex mutex;
    std::vector<Execucao> ativos;
    int maximo = TGoogleAnalyticsInvoker::MaximoPadrao;
    bool fechado = false;

    // Frees the threads that have ended (caller holds the lock).
    void recolhe()
    {
        for (auto it = ativos.begin(); it != ativos.end();) {
            if (it->thread->isFinished()) {
                it->thread->wait();
                delete it->thread;
                it = ativos.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The caller holds the lock. One deadline covers the whole list: with 500 ms, if the first
    // thread takes 400, the others share the remaining 100.
    bool aguarda(QDeadlineTimer prazo)
    {
        for (const Execucao &e : ativos)
            e.thread->wait(prazo);
        recolhe();
        return ativos.empty();
    }
};

Registro &registro()
{
    static Registro *r = new Registro;
    return *r;
}

bool inicia(std::shared_ptr<ICommand> comando)
{
    Registro &r = registro();
    // Held from the count to the new entry, so two callers cannot both take the last free place.
    std::lock_guard lock(r.mutex);
    r.recolhe();
    // With a limit of 8 and 8 entries left after the sweep, a ninth command is dropped.
    if (r.fechado || int(r.ativos.size()) >= r.maximo)
        return false;
    auto cancelamento = std::make_shared<TGACancelamento>();
    QThread *t = QThread::create([comando = std::move(comando), cancelamento]() mutable {
        t_cancelamento = cancelamento;
        try {
            comando->Execute();
        } catch (...) {
            // A failing hit ends its thread; nobody is told.
        }
        // The command goes first, so that whatever its destruction runs still finds this thread's
        // cancellation object.
        comando.reset();
        t_cancelamento.reset();
    });
    r.ativos.push_back({t, std::move(cancelamento)});
    t->start();
    return true;
}

} // namespace

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::New()
{
    return std::make_shared<TGoogleAnalyticsInvoker>();
}

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::Add(std::shared_ptr<ICommand> Value)
{
    FList.push_back(std::move(Value));
    return shared_from_this();
}

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::Execute()
{
    for (const auto &comando : FList)
        inicia(comando);
    return shared_from_this();
}

int TGoogleAnalyticsInvoker::Maximo()
{
    Registro &r = registro();
    std::lock_guard lock(r.mutex);
    return r.maximo;
}

void TGoogleAnalyticsInvoker::DefineMaximo(int maximo)
{
    Registro &r = registro();
    std::lock_guard lock(r.mutex);
    r.maximo = maximo;
}

int TGoogleAnalyticsInvoker::EmAndamento()
{
    Registro &r = registro();
    std::lock_guard lock(r.mutex);
    r.recolhe();
    return int(r.ativos.size());
}

bool TGoogleAnalyticsInvoker::Aguarda(int ms)
{
    Registro &r = registro();
    std::lock_guard lock(r.mutex);
    return r.aguarda(QDeadlineTimer(ms));
}

bool TGoogleAnalyticsInvoker::Encerra(int msEspera, int msInterrupcao)
{
    Registro &r = registro();
    std::lock_guard lock(r.mutex);
    // Stays set after the return, so later commands are dropped until Reabre.
    r.fechado = true;
    if (r.aguarda(QDeadlineTimer(msEspera)))
        return true;
    for (const Execucao &e : r.ativos)
        e.cancelamento->Cancela();
    // Cancelling does not stop a thread by itself, so the rest get a second deadline; by default
    // the two waits total at most 2000 ms.
    if (r.aguarda(QDeadlineTimer(msInterrupcao)))
        return true;
    // Left running: forget them without freeing anything they use.
    r.ativos.clear();
    return false;
}

void TGoogleAnalyticsInvoker::Reabre()
{
    Registro &r = registro();
    std::lock_guard lock(r.mutex);
    r.fechado = false;
}

std::shared_ptr<TGACancelamento> TGoogleAnalyticsInvoker::CancelamentoAtual()
{
    return t_cancelamento;
}
