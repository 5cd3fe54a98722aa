#pragma once

#include <QString>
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

// A row lacks its source when FONTE_STN is null or holds only blanks: a
// blank code matches no source and its figures would silently drop out of
// every source line. The SQL condition on the table of the given alias, in
// brackets ("(TRIM(D.FONTE_STN) = '' OR D.FONTE_STN IS NULL)"), and the same
// test on a value read from such a row (a null reads as empty).
QString CondicaoSemFonte(const QString &alias);
bool SemFonte(const QString &fonte);

} // namespace FontesSTN
