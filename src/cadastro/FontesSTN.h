#pragma once

#include <QStringList>

#include <cstdint>
#include <set>

// The national (STN) funding-source codes valid in each exercise and the
// valid source complements, as compiled lists.
namespace FontesSTN {

// Comparison key of a code: its digits as a 32-bit number ("" counts as 0).
// Raises plat::EConvertError when the digits do not fit.
std::int32_t chave(const QString &codigo);

// Codes of an exercise written in full ("1.500", "1.410.0213"); empty
// before 2019. Exercises from 2024 share one list.
const QStringList &codigos(int exercicio);
const std::set<std::int32_t> &chaves(int exercicio);

// Valid complements of an exercise (empty before 2020).
const std::set<std::int32_t> &complementos(int exercicio);

} // namespace FontesSTN
