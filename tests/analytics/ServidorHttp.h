#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

class QObject;

namespace testsupport {

// One request as it reached the server.
struct PedidoHttp
{
    QByteArray metodo;
    QByteArray alvo; // request target, exactly as sent
    std::vector<std::pair<QByteArray, QByteArray>> cabecalhos;

    QByteArray cabecalho(const QByteArray &nome) const; // first of that name, any case
    bool temCabecalho(const QByteArray &nome) const;
};

// A small HTTP server on 127.0.0.1 (never any other address), on a thread of
// its own so that a test may block while hits talk to it. Answers every
// request with 204, or never answers when `responde` is false.
class ServidorHttp
{
public:
    explicit ServidorHttp(bool responde = true);
    ~ServidorHttp();

    QString base() const; // "http://127.0.0.1:<port>"
    std::vector<PedidoHttp> pedidos() const;
    // Waits until at least n requests have arrived; false when ms pass first.
    bool esperaPedidos(size_t n, int ms = 5000) const;

private:
    void recebe(PedidoHttp pedido);

    bool m_responde;
    QThread m_thread;
    QObject *m_contexto = nullptr;
    quint16 m_porta = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<PedidoHttp> m_pedidos;
};

} // namespace testsupport
