/*
 * Turns text into a signed 64-bit integer under one strict grammar. tentaValor does the parsing
 * and reports failure through its return value; valor wraps it and raises instead; valorAparado
 * first trims both ends, with the same trim that branco uses. No state is kept between calls.
 */
#include "ValorInteiro.h"

#include "Exceptions.h"

#include <limits>

namespace cadastro {

namespace {

bool controleOuBranco(QChar c)
{
    return c.unicode() <= 0x20;
}

QString apara(const QString &texto)
{
    qsizetype ini = 0;
    qsizetype fim = texto.size();
    while (ini < fim && controleOuBranco(texto.at(ini)))
        ++ini;
    while (fim > ini && controleOuBranco(texto.at(fim - 1)))
        --fim;
    return texto.mid(ini, fim - ini);
}

} // namespace

bool branco(const QString &texto)
{
    return apara(texto).isEmpty();
}

bool tentaValor(const QString &texto, std::int64_t &resultado)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && texto.at(i) == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < n && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-'))) {
        negativo = texto.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    // Accumulate as a negative number so that the minimum value fits.
    std::int64_t v = 0;
    constexpr std::int64_t minimo = std::numeric_limits<std::int64_t>::min();
    for (; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        const int d = c.unicode() - '0';
        // Tested before multiplying, so v * 10 - d cannot overflow. With v at -922337203685477580,
        // d = 8 gives that same limit and reaches the minimum exactly; d = 9 gives
        // -922337203685477579 and is refused.
        if (v < (minimo + d) / 10)
            return false;
        v = v * 10 - d;
    }
    if (!negativo) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
        // refused.
        if (v == minimo)
            return false;
        v = -v;
    }
    resultado = v;
    return true;
}

std::int64_t valor(const QString &texto)
{
    std::int64_t v = 0;
    if (!tentaValor(texto, v))
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return v;
}

std::int64_t valorAparado(const QString &texto)
{
    return valor(apara(texto));
}

} // namespace cadastro
