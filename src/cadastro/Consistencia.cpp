/*
 * Builds report lines from checks and queries. verifica runs a check's body and turns a
 * plat::Exception into a line; secao loads a query through abre and passes each row to a
 * formatter, for which texto, valor and fichaEntidade supply the pieces. Lines are appended to the
 * caller's list, so those added before a failure stay.
 */
#include "Consistencia.h"

#include "Exceptions.h"

namespace consistencia {

void verifica(QStringList &lista, const QString &nome, const std::function<void()> &corpo)
{
    try {
        corpo();
    } catch (const plat::EGiveUp &) {
        // Passed on, so that giving up ends the report instead of becoming a line; this handler
        // must stay ahead of the general one.
        throw;
    } catch (const plat::Exception &e) {
        lista << QStringLiteral("*** ERRO na verificação de %1: %2 ***").arg(nome, e.message());
    }
}

void abre(plat::ClientDataSet &cds, const QString &sql, const plat::Params &params)
{
    cds.close();
    // The dataset is reused, and a filter or index left from the last query could hide rows or
    // name columns this one lacks.
    cds.setFiltered(false);
    cds.setFilter(QString());
    cds.setIndexFieldNames(QString());
    cds.setCommandText(sql);
    for (int i = 0; i < params.count(); ++i)
        cds.setParam(params.at(i).name, params.at(i).value, params.at(i).type);
    cds.open();
}

int secao(QStringList &lista, plat::ClientDataSet &cds, const QString &sql,
          const QStringList &cabecalho, const Linha &linha, const plat::Params &params)
{
    abre(cds, sql, params);
    if (cds.isEmpty())
        return 0;
    lista << cabecalho;
    int n = 0;
    for (cds.first(); !cds.eof(); cds.next(), ++n)
        lista << linha(cds);
    return n;
}

QString texto(const plat::DataSet &d, const QString &campo)
{
    return d.fieldByName(campo)->asString();
}

QString valor(const plat::DataSet &d, const QString &campo, const QString &formato)
{
    return plat::formatNumber(formato, d.fieldByName(campo)->value(), true);
}

QString fichaEntidade(const plat::DataSet &d)
{
    return QStringLiteral("Ficha n.º %1 --- Entidade: %2")
        .arg(texto(d, QStringLiteral("FICHA")), texto(d, QStringLiteral("EMPRESA")));
}

} // namespace consistencia
