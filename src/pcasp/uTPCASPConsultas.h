#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// The text fragments of the engine's lookups are models in which {NAME}
// stands for a value; this fills them. Values are inserted as given, so a
// caller's text goes in as plat::quotedSql() of it or as QualificaAlias().
QString RenderizaModelo(const QString &modelo,
                        std::initializer_list<std::pair<const char *, QString>> valores);

// "D." for the alias D, empty for a blank alias (the columns then stand
// unqualified). Anything that is not an SQL identifier raises plat::Exception,
// so a caller's text can never change what a fragment does.
QString QualificaAlias(const QString &alias);
