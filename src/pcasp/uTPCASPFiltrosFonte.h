#pragma once

#include "uIPCASP.h"

#include <QString>
#include <QStringList>

// The funding-source predicates of earmarked applications, by state and
// exercise. The engine answers them for its own state and exercise; they
// need nothing else. A text that is not a number as exercise raises the
// platform's conversion error in every kind that has year bands.
namespace FiltrosFonte {

// List texts of FiltroFonteTransferencia (kinds 0 to 2) and
// FiltroFonteAplicacao (kinds 0 to 7).
QStringList TextosTransferencia();
QStringList TextosAplicacao();

QString Transferencia(const QString &estado, const QString &exercicio, const QString &alias,
                      int tipo, const ListaControle &lista);
QString Aplicacao(const QString &estado, const QString &exercicio, const QString &alias, int tipo,
                  const ListaControle &lista);
QString AplicacaoDetalhada(const QString &estado, const QString &exercicio,
                           const QString &primeiroAlias, const QString &segundoAlias, int tipo,
                           const ListaControle &lista);

} // namespace FiltrosFonte
