#pragma once

#include <QLatin1String>
#include <QString>

#include <initializer_list>

// Small text tests the engine's rule tables are read with.
namespace TextoPCASP {

// The value is one of the list.
inline bool UmDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *s : lista)
        if (valor == QLatin1String(s))
            return true;
    return false;
}

// The value begins with one of the prefixes.
inline bool ComecaComUm(const QString &valor, std::initializer_list<const char *> prefixos)
{
    for (const char *p : prefixos)
        if (valor.startsWith(QLatin1String(p)))
            return true;
    return false;
}

inline QString SemPontos(QString texto)
{
    return texto.remove(QLatin1Char('.'));
}

} // namespace TextoPCASP
