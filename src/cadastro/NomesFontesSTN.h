#pragma once

#include <QString>

#include <map>

// The published names of the national (STN) funding sources in force from
// 2023, one per three-digit source, compiled in from
// dados/fontes-stn-2023.csv ("codigo;nome", UTF-8) as the national table
// gives them.
namespace NomesFontesSTN {

// Every source the table names ("500" to "899"), with its name.
const std::map<QString, QString> &nomes();

// The name of a source ("540"), without the suffix of a first digit; empty
// where the table gives none.
QString nome(const QString &fonte);

} // namespace NomesFontesSTN
