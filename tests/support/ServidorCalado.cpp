#include "ServidorCalado.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

ServidorCalado::ServidorCalado()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof a;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(m_fd, 64) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &tamanho) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw std::runtime_error("no port to listen on");
    }
    m_porta = ntohs(a.sin_port);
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
