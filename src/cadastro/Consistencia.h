#pragma once

// What the two consistency reports share: a check that reports its own
// failure as a line, and the section that lists the rows of a query under
// its header lines.

#include "ClientDataSet.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace consistencia {

using Linha = std::function<QString(const plat::DataSet &)>;

// Runs one check. A failure (a query the database refuses, an exercise that
// is no number) becomes a line naming the check, and the report goes on.
void verifica(QStringList &lista, const QString &nome, const std::function<void()> &corpo);

// Replaces the dataset's rows with those of the statement.
void abre(plat::ClientDataSet &cds, const QString &sql, const plat::Params &params = {});

// The header lines when the statement returns rows, then one line per row.
// Returns the number of rows.
int secao(QStringList &lista, plat::ClientDataSet &cds, const QString &sql,
          const QStringList &cabecalho, const Linha &linha, const plat::Params &params = {});

// A column's value as text; an amount as the user's locale writes money.
QString texto(const plat::DataSet &d, const QString &campo);
QString valor(const plat::DataSet &d, const QString &campo,
              const QString &formato = QStringLiteral("#,##0.00"));

// The line of a form of an entity: "Ficha n.º <FICHA> --- Entidade: <EMPRESA>".
QString fichaEntidade(const plat::DataSet &d);

} // namespace consistencia
