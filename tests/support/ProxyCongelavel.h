#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace testsupport {

// A relay on 127.0.0.1 in front of a database server, that can freeze: a
// server process stopped in its tracks (or a network that drops every
// packet) as the program sees it. Frozen, it takes no new connection and
// passes nothing on, while the kernel still accepts connections and takes
// the bytes sent; thawed, everything held goes on where it stopped.
class ProxyCongelavel
{
public:
    // `servidor`: "127.0.0.1/<port>" of the real server.
    explicit ProxyCongelavel(const QString &servidor);
    ~ProxyCongelavel();
    ProxyCongelavel(const ProxyCongelavel &) = delete;
    ProxyCongelavel &operator=(const ProxyCongelavel &) = delete;

    // "127.0.0.1/<port>" of the relay, the Servidor of ZELT.INI.
    QString servidor() const;

    void congela() { m_congelado = true; }
    void descongela();
    bool congelado() const { return m_congelado; }
    // Freezes as the n-th request from now (n >= 1) comes from the program:
    // that request is held, as a server that stopped just then would hold
    // it. A request is what the program sends in one go before it waits
    // for the answer; the same steps of the program make the same count.
    void congelaNoPedido(long n);

    // Connections relayed so far; requests relayed (or held) so far.
    int conexoes() const { return m_conexoes; }
    long pedidos() const { return m_pedidos; }
    // Connections still open (the program's side not yet gone, or what it
    // sent not yet all passed on).
    int abertas() const { return m_abertas; }

private:
    void trabalha();

    int m_escuta = -1;
    int m_porta = 0;
    int m_portaServidor = 0;
    int m_acorda[2] = {-1, -1};
    std::atomic<bool> m_congelado{false};
    std::atomic<bool> m_fim{false};
    std::atomic<int> m_conexoes{0};
    std::atomic<long> m_pedidos{0};
    std::atomic<long> m_congelaEm{0}; // 0: no freeze waits for a request
    std::atomic<int> m_abertas{0};
    std::thread m_trabalho;
};

} // namespace testsupport
