/*
 * Searches the list text directly, in one pass from left to right, and stops at the first number
 * or inclusive range that holds the code. An empty list holds nothing.
 */
#include "ListaCodigos.h"

namespace cadastro {

namespace {

bool digito(char c)
{
    return c >= '0' && c <= '9';
}

// The number that starts at i; i moves past it.
std::int64_t leNumero(std::string_view s, std::size_t &i)
{
    std::int64_t v = 0;
    for (; i < s.size() && digito(s[i]); ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

} // namespace

bool listaContem(std::string_view lista, std::int64_t codigo)
{
    std::size_t i = 0;
    while (i < lista.size()) {
        if (!digito(lista[i])) {
            ++i;
            continue;
        }
        const std::int64_t de = leNumero(lista, i);
        std::int64_t ate = de;
        // j looks ahead past blanks for a hyphen, and i follows only when a digit comes after it:
        // "605 - 609" gives 605 to 609, while a hyphen with no number behind it is skipped later
        // as a separator.
        std::size_t j = i;
        while (j < lista.size() && lista[j] == ' ')
            ++j;
        if (j < lista.size() && lista[j] == '-') {
            ++j;
            while (j < lista.size() && lista[j] == ' ')
                ++j;
            if (j < lista.size() && digito(lista[j])) {
                i = j;
                ate = leNumero(lista, i);
            }
        }
        if (codigo >= de && codigo <= ate)
            return true;
    }
    return false;
}

} // namespace cadastro
