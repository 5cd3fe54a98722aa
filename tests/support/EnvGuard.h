#pragma once

#include <QString>
#include <QtGlobal>

namespace testsupport {

// Sets (or, without a value, unsets) an environment variable for as long as
// it lives, and puts back what was there.
class EnvGuard
{
public:
    EnvGuard(const char *name, const QString &value)
        : EnvGuard(name)
    {
        qputenv(name, value.toUtf8());
    }
    explicit EnvGuard(const char *name)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qunsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace testsupport
