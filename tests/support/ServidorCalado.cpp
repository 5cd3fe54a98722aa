/*
 * Opens a listening socket on a free loopback port and never accepts from it, so a client connects
 * and then waits for an answer.
 */
#include "ServidorCalado.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

int escutaEmPortaLivre(int &porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets bind() choose a free one; getsockname() then reads back
    // which it was, converted from network byte order below.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &tamanho) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("no port to listen on");
    }
    porta = ntohs(a.sin_port);
    return fd;
}

ServidorCalado::ServidorCalado()
{
    m_fd = escutaEmPortaLivre(m_porta);
}

ServidorCalado::~ServidorCalado()
{
    ::close(m_fd);
}

QString ServidorCalado::servidor() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_porta);
}

} // namespace testsupport
