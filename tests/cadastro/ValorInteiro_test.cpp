/*
 * Checks how integer text is read: strictly, where leading spaces, a sign and leading zeros pass
 * but nothing may follow the digits, and trimmed, where white space at both ends goes first. Each
 * strict case runs through both the call that returns success and the one that throws.
 */
#include "ValorInteiro.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(ValorInteiro, LeituraEstrita)
{
    struct Caso
    {
        const char *texto;
        bool ok;
        std::int64_t valor;
    };
    // Both 64-bit limits pass, while 9223372036854775808, one above the maximum, is refused
    // instead of wrapping. A leading tab fails although leading spaces pass.
    const Caso casos[] = {
        {"0040", true, 40},
        {"  40", true, 40},
        {"+40", true, 40},
        {"-7", true, -7},
        {"2990000003", true, 2990000003LL},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"40 ", false, 0},
        {"4.0", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"A1", false, 0},
        {"\t40", false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        std::int64_t v = -1;
        EXPECT_EQ(cadastro::tentaValor(QString::fromLatin1(c.texto), v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.valor);
            EXPECT_EQ(cadastro::valor(QString::fromLatin1(c.texto)), c.valor);
        } else {
            EXPECT_THROW(cadastro::valor(QString::fromLatin1(c.texto)), plat::EConvertError);
        }
    }
}

TEST(ValorInteiro, BrancoEAparado)
{
    EXPECT_TRUE(cadastro::branco(QStringLiteral(" \t\r\n")));
    EXPECT_TRUE(cadastro::branco(QString()));
    EXPECT_FALSE(cadastro::branco(QStringLiteral(" 0 ")));
    EXPECT_EQ(cadastro::valorAparado(QStringLiteral("\t 0040 \r")), 40);
    EXPECT_THROW(cadastro::valorAparado(QStringLiteral("  ")), plat::EConvertError);
}

} // namespace
