#pragma once

#include "GA.Interfaces.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IInvoker
{
public:
    virtual ~IInvoker() = default;
    virtual std::shared_ptr<IInvoker> Add(std::shared_ptr<ICommand> Value) = 0;
    virtual std::shared_ptr<IInvoker> Execute() = 0;
};

// Lets the end of the run interrupt the request of a hit under way. A hit's
// thread finds its own with TGoogleAnalyticsInvoker::CancelamentoAtual().
class TGACancelamento
{
public:
    bool Cancelado() const;
    // Keeps f to be called (from another thread) when the run ends; answers
    // false, keeping nothing, when that has already happened.
    bool AoCancelar(std::function<void()> f);
    // Drops what AoCancelar kept; after it returns f is not running and will
    // not run.
    void Limpa();
    void Cancela();

private:
    mutable std::mutex m_mutex;
    bool m_cancelado = false;
    std::function<void()> m_aoCancelar;
};

// Runs commands off the caller's thread: Execute starts one short-lived
// thread per command added and returns at once.
//
// All invokers share one process-wide set of threads. At most Maximo() hits
// are in flight; a command that would exceed it is dropped (hits are
// best-effort, and a stalled network must not pile up threads). At the end of
// the run Encerra waits a bounded time for the hits under way, interrupts
// their requests, and after it no new thread is started.
class TGoogleAnalyticsInvoker final : public IInvoker,
                                      public std::enable_shared_from_this<TGoogleAnalyticsInvoker>
{
public:
    static std::shared_ptr<IInvoker> New();

    std::shared_ptr<IInvoker> Add(std::shared_ptr<ICommand> Value) override;
    // Starts every command of the list, in order; they stay in the list, so a
    // second Execute starts them again.
    std::shared_ptr<IInvoker> Execute() override;

    static constexpr int MaximoPadrao = 8;
    static int Maximo();
    static void DefineMaximo(int maximo);
    // Hits whose thread has not ended yet.
    static int EmAndamento();
    // Waits until no hit is in flight or ms have passed; true when none is left.
    static bool Aguarda(int ms);
    // End of the run: refuses new hits, waits up to msEspera for those under
    // way, interrupts the requests of the rest and waits up to msInterrupcao
    // more. A thread still running after that is left alone (its objects are
    // never freed). True when every hit has ended.
    static bool Encerra(int msEspera = 500, int msInterrupcao = 1500);
    // Accepts hits again after Encerra (tests).
    static void Reabre();

    // The interruption of the hit running on the calling thread; null on a
    // thread that is not a hit's.
    static std::shared_ptr<TGACancelamento> CancelamentoAtual();

private:
    std::vector<std::shared_ptr<ICommand>> FList;
};
