#pragma once

#include <cstdint>
#include <string_view>

namespace cadastro {

// Whether a code is in a list written as the courts' tables write them:
// numbers and inclusive ranges ("600-604, 631, 659"); anything that is not
// a digit or a range hyphen separates ("215, 220 ou 999", "800 e 801",
// "240,280"). Leading zeros do not count: "001" is 1.
bool listaContem(std::string_view lista, std::int64_t codigo);

} // namespace cadastro
