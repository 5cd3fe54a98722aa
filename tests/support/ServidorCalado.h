#pragma once

#include <QString>

namespace testsupport {

// A socket listening on a free port of 127.0.0.1; the port goes to `porta`.
// Throws when there is none.
int escutaEmPortaLivre(int &porta);

// A port of 127.0.0.1 that takes connections and never answers: a database
// server that froze. The kernel completes the connections by itself; nothing
// is ever read or written on them.
class ServidorCalado
{
public:
    ServidorCalado();
    ~ServidorCalado();
    ServidorCalado(const ServidorCalado &) = delete;
    ServidorCalado &operator=(const ServidorCalado &) = delete;

    int porta() const { return m_porta; }
    // "127.0.0.1/<port>", the Servidor of ZELT.INI.
    QString servidor() const;

private:
    int m_fd = -1;
    int m_porta = 0;
};

// A port of 127.0.0.1 where nothing listens: a server that is gone.
inline QString servidorAusente()
{
    return QStringLiteral("127.0.0.1/9");
}

} // namespace testsupport
