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

// A row lacks its source when FONTE_STN is null or holds only white space
// (blanks, tabs, line breaks, no-break spaces): such a code matches no source
// and its figures would silently drop out of every source line. The SQL
// condition on the table of the given alias, in brackets, and the same test
// on a value read from such a row (a null reads as empty).
QString CondicaoSemFonte(const QString &alias);
bool SemFonte(const QString &fonte);

// A row has no source of the exercise when it lacks one or when its code is
// neither one of the exercise's national codes written in full ("1.600",
// "1.214.0000") nor a code that one of `padroes` takes: the LIKE patterns
// ("_" any one character, "%" any run) on which the exercise's generation
// selects the rows it writes, so that "1.502", or "1.600.0000", counts in
// 2022 as the files take it. The figures of "9.999", of "1600" or of a 2021
// code in 2022 fall out of every file: no source. Blanks after the code do
// not count, as the database ignores them when it compares texts; any other
// white space in a code (a tab, a line break, a blank inside it) is a fault
// to put right, so the patterns do not take such a code. Before 2019 there is
// no list, and any code is a source.
QString CondicaoSemFonteDoExercicio(const QString &alias, int exercicio,
                                    const QStringList &padroes = {});
bool SemFonteDoExercicio(const QString &fonte, int exercicio, const QStringList &padroes = {});

} // namespace FontesSTN
