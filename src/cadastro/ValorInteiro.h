#pragma once

#include <QString>

#include <cstdint>

// How the registration rules read codes and the exercise: one strict
// conversion for every rule, so that "0040", " 40" and "+40" are 40 while
// "40 ", "4.0", "" and "A" are conversion errors.
namespace cadastro {

// True when the text is empty once every character up to U+0020 is removed
// from both ends.
bool branco(const QString &texto);

// The text read as a decimal whole number: leading characters up to U+0020
// skipped, an optional sign, then only digits to the end. 64-bit, since
// some state codes pass the 32-bit range. Raises plat::EConvertError
// ("'<text>' is not a valid integer value") for anything else.
std::int64_t valor(const QString &texto);

// valor() of the text trimmed as for branco().
std::int64_t valorAparado(const QString &texto);

// The answer without raising: false when the text is not a whole number.
bool tentaValor(const QString &texto, std::int64_t &resultado);

} // namespace cadastro
