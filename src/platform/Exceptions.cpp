/*
 * Builds the program's exceptions, which hold their text as a QString and as UTF-8, and gets a
 * readable message out of any standard exception.
 */
#include "Exceptions.h"

#include <algorithm>
#include <utility>

namespace plat {

// m_utf8 is made from m_message, as the parameter has been moved from by then; this relies on
// m_message being declared first.
Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{}

QString messageOf(const std::exception &e)
{
    if (auto *p = dynamic_cast<const Exception *>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

EDatabaseError::EDatabaseError(QString message, DbErrorKind kind)
    : Exception(std::move(message))
    , m_kind(kind)
{}

EFirebirdError::EFirebirdError(QString message, std::vector<long> gdsCodes, int sqlCode,
                               DbErrorKind kind, int systemError)
    : EDatabaseError(std::move(message), kind)
    , m_codes(std::move(gdsCodes))
    , m_sqlCode(sqlCode)
    , m_systemError(systemError)
{}

bool EFirebirdError::hasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

} // namespace plat
