/*
 * Relays bytes between a program and a local database server, and can stop doing so on demand. One
 * worker thread owns the list of connections and does all the polling, reading and writing; the
 * public methods only set atomics that it reads on each round. A pipe wakes it from poll() when it
 * must thaw or end. Bytes read from one side wait in a queue until the other side can take them,
 * which is what lets a freeze hold them without loss.
 */
#include "ProxyCongelavel.h"
#include "ServidorCalado.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

int conectaLocal(int porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(porta));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// One relayed connection: what one side sent and the other has not yet taken.
struct Par
{
    // fd[0] is the program's side and fd[1] the server's.
    int fd[2];
    std::vector<char> pendente[2]; // bytes read from fd[i], to go to fd[1 - i]
    bool aberto = true;            // false: a side failed, or ended and all it sent went on
    bool fim[2] = {false, false};  // fd[i] sent its last byte
};

} // namespace

ProxyCongelavel::ProxyCongelavel(const QString &servidor)
    : m_portaServidor(servidor.section(QLatin1Char('/'), 1).toInt())
{
    m_escuta = escutaEmPortaLivre(m_porta);
    if (::pipe(m_acorda) != 0) {
        ::close(m_escuta);
        throw std::runtime_error("no pipe");
    }
    m_trabalho = std::thread([this] { trabalha(); });
}

ProxyCongelavel::~ProxyCongelavel()
{
    // The flag is set before descongela() writes to the pipe, so the woken loop sees it and ends.
    // The descriptors may be closed only after the join, because the thread polls them until then.
    m_fim = true;
    descongela();
    m_trabalho.join();
    ::close(m_escuta);
    ::close(m_acorda[0]);
    ::close(m_acorda[1]);
}

QString ProxyCongelavel::servidor() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_porta);
}

void ProxyCongelavel::congelaNoPedido(long n)
{
    // With 5 requests counted so far, n = 2 sets the target to 7, and the second read from now
    // trips the freeze.
    m_congelaEm = m_pedidos + n;
}

void ProxyCongelavel::descongela()
{
    // Also cancels a freeze still waiting for its request. The byte written below ends the
    // worker's poll() at once, without waiting for its timeout.
    m_congelaEm = 0;
    m_congelado = false;
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(m_acorda[1], &c, 1);
}

void ProxyCongelavel::trabalha()
{
    std::vector<Par> pares;
    while (!m_fim) {
        std::vector<pollfd> fds;
        fds.push_back({m_acorda[0], POLLIN, 0});
        // This copy decides what is polled in the round. Frozen, only the pipe is in the list, so
        // waiting connections and bytes stay in the kernel.
        const bool congelado = m_congelado;
        if (!congelado) {
            fds.push_back({m_escuta, POLLIN, 0});
            // Each pair adds two entries from index 2 on, in the order of `pares`; the loop that
            // handles them counts on this. POLLOUT is asked for only when bytes wait, or poll()
            // would return at once on every idle connection.
            for (const Par &p : pares)
                for (int i = 0; i < 2; ++i)
                    fds.push_back(
                        {p.fd[i],
                         short((p.fim[i] ? 0 : POLLIN) | (p.pendente[1 - i].empty() ? 0 : POLLOUT)),
                         0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), congelado ? 20 : 200) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            char lixo[64];
            [[maybe_unused]] const auto n = ::read(m_acorda[0], lixo, sizeof lixo);
        }
        // Both values matter: with the copy true, fds[1] doesn't exist; with the member true, a
        // freeze came during poll() and nothing more may pass.
        if (congelado || m_congelado)
            continue;
        if (fds[1].revents & POLLIN) {
            const int cliente = ::accept(m_escuta, nullptr, nullptr);
            if (cliente >= 0) {
                const int alvo = conectaLocal(m_portaServidor);
                if (alvo < 0) {
                    ::close(cliente);
                } else {
                    pares.push_back({{cliente, alvo}, {}, true, {false, false}});
                    ++m_conexoes;
                    m_abertas = int(pares.size());
                }
            }
        }
        size_t k = 2;
        for (Par &p : pares) {
            if (m_congelado)
                break; // frozen by a request just read: nothing more goes
            if (k + 2 > fds.size())
                break; // accepted in this round: polled in the next
            for (int i = 0; i < 2; ++i, ++k) {
                const short ev = fds[k].revents;
                if (ev & POLLOUT) {
                    std::vector<char> &fila = p.pendente[1 - i];
                    const ssize_t n = ::send(p.fd[i], fila.data(), fila.size(), MSG_NOSIGNAL);
                    if (n > 0)
                        fila.erase(fila.begin(), fila.begin() + n);
                    else if (n < 0 && errno != EAGAIN)
                        p.aberto = false;
                }
                if (ev & (POLLIN | POLLHUP | POLLERR)) {
                    char buf[65536];
                    const ssize_t n = ::recv(p.fd[i], buf, sizeof buf, MSG_DONTWAIT);
                    if (n > 0 && i == 0) {
                        // Held if it is the request to freeze at: nothing
                        // more goes either way.
                        const long alvo = m_congelaEm;
                        // Each read from the program's side counts as one request. A target of 0
                        // never matches, as the count is at least 1 here.
                        if (++m_pedidos == alvo) {
                            m_congelaEm = 0;
                            m_congelado = true;
                        }
                    }
                    if (n > 0)
                        p.pendente[i].insert(p.pendente[i].end(), buf, buf + n);
                    else if (n == 0)
                        p.fim[i] = true;
                    else if (errno != EAGAIN)
                        p.aberto = false;
                }
            }
            // The end of either side closes the whole pair, but only after what that side sent has
            // been passed on.
            if ((p.fim[0] && p.pendente[0].empty()) || (p.fim[1] && p.pendente[1].empty()))
                p.aberto = false;
        }
        // Closing waits until the handling loop is over, since erasing a pair there would put the
        // rest out of step with `fds`.
        for (auto it = pares.begin(); it != pares.end();) {
            if (it->aberto) {
                ++it;
                continue;
            }
            ::close(it->fd[0]);
            ::close(it->fd[1]);
            it = pares.erase(it);
        }
        m_abertas = int(pares.size());
    }
    for (Par &p : pares) {
        ::close(p.fd[0]);
        ::close(p.fd[1]);
    }
}

} // namespace testsupport
