#pragma once

// The accounting report's check of paid payment orders (ORDPAG, COMP "S")
// that no commitment backs: no SUBORD row of the same order number and
// entity number.

#include "ClientDataSet.h"

#include <QString>
#include <QStringList>

namespace consistencia {

// Every column of those orders, in the order ORDPAG stores them.
// filtroOrdens narrows the orders (not SUBORD) by conditions on ORDPAG
// under the alias "a", each starting with AND (the entity filter); empty
// for none.
QString ordensPagasSemEmpenhos(const QString &filtroOrdens);

// The report's section for the orders a statement lists: the two header
// lines when there is one, then one line per order. Returns the number of
// orders.
int secaoOrdensPagasSemEmpenhos(QStringList &lista, plat::ClientDataSet &cds, const QString &sql);

} // namespace consistencia
