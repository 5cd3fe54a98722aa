/*
 * Runs a QTcpServer on a thread of its own and keeps the request heads that clients send. The
 * constructor returns once the port is known. From then on readyRead gathers bytes, interpreta
 * turns a complete head into a PedidoHttp, and recebe stores it and wakes esperaPedidos. Sockets
 * and their buffers are touched only on the server thread; m_mutex guards the list that the test's
 * thread reads.
 */
#include "ServidorHttp.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>

namespace testsupport {

QByteArray PedidoHttp::cabecalho(const QByteArray &nome) const
{
    for (const auto &[n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    // An absent header and one with an empty value both give an empty array; temCabecalho tells
    // them apart.
    return {};
}

bool PedidoHttp::temCabecalho(const QByteArray &nome) const
{
    for (const auto &c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

PedidoHttp interpreta(const QByteArray &cabeca)
{
    PedidoHttp p;
    const QList<QByteArray> linhas = cabeca.split('\n');
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    p.metodo = primeira.value(0);
    p.alvo = primeira.value(1);
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray l = linhas[i].trimmed();
        const qsizetype dp = l.indexOf(':');
        // A line without a colon, or starting with one, is dropped. Only the first colon splits:
        // "X: a:b" gives "X" and "a:b".
        if (dp > 0)
            p.cabecalhos.emplace_back(l.left(dp).trimmed(), l.mid(dp + 1).trimmed());
    }
    return p;
}

} // namespace

ServidorHttp::ServidorHttp(bool responde)
    : m_responde(responde)
{
    m_thread.start();
    m_contexto = new QObject;
    m_contexto->moveToThread(&m_thread);
    // Blocks until the lambda has run on the server thread, so m_porta is set before base() can
    // read it without a lock.
    QMetaObject::invokeMethod(
        m_contexto,
        [this] {
            auto *servidor = new QTcpServer(m_contexto);
            servidor->listen(QHostAddress::LocalHost, 0);
            m_porta = servidor->serverPort();
            QObject::connect(servidor, &QTcpServer::newConnection, servidor, [this, servidor] {
                while (QTcpSocket *s = servidor->nextPendingConnection()) {
                    auto *buffer = new QByteArray;
                    QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                        *buffer += s->readAll();
                        // A head may come in several pieces; until its blank line shows up, the
                        // bytes wait in the buffer for the next readyRead.
                        const qsizetype fim = buffer->indexOf("\r\n\r\n");
                        if (fim < 0)
                            return;
                        recebe(interpreta(buffer->left(fim)));
                        buffer->clear();
                        if (m_responde) {
                            s->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n"
                                     "Connection: close\r\n\r\n");
                            s->disconnectFromHost();
                        }
                    });
                }
            });
        },
        Qt::BlockingQueuedConnection);
}

ServidorHttp::~ServidorHttp()
{
    // The server and its sockets hang below m_contexto and must be deleted on their own thread
    // while its event loop still runs, hence before quit().
    QMetaObject::invokeMethod(
        m_contexto, [this] { delete m_contexto; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString ServidorHttp::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_porta);
}

std::vector<PedidoHttp> ServidorHttp::pedidos() const
{
    std::lock_guard lock(m_mutex);
    return m_pedidos;
}

bool ServidorHttp::esperaPedidos(size_t n, int ms) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms),
                         [&] { return m_pedidos.size() >= n; });
}

void ServidorHttp::recebe(PedidoHttp pedido)
{
    {
        std::lock_guard lock(m_mutex);
        m_pedidos.push_back(std::move(pedido));
    }
    m_cv.notify_all();
}

} // namespace testsupport
