#include "OrdensPagasSemEmpenho.h"

#include "Consistencia.h"

namespace consistencia {

QString ordensPagasSemEmpenhos(const QString &filtroOrdens)
{
    // The accounting databases have no index on SUBORD (ORDPG, DB), and
    // Firebird 3 has no hash join: a NOT EXISTS, or an outer join to SUBORD
    // grouped, reads SUBORD again for every order. Here the paid orders and
    // SUBORD's rows are read once each into one stream, sorted once by
    // (ORDPG, DB); an order stays when its group holds no SUBORD row. SUBORD
    // rows with a null ORDPG or DB match no order and are left out, so an
    // order with a null in its key, which nothing can match, stays too.
    //
    // The orders found are fetched again by their RDB$DB_KEY and listed in
    // the order a scan of the table reads them: by record number. The key
    // holds the relation (bytes 1-2), the record number's upper byte and a
    // reserved one (3-4; which is which does not matter for the order, as
    // the other stays 0), then the number's lower 32 bits low byte first
    // (5-8), so the key itself does not sort by it.
    return QStringLiteral(
               "select o.* from (select x.ordem, max(x.empenho) over (partition by x.ordpg, x.db) "
               "as empenhos from (select a.rdb$db_key as ordem, a.ordpg, a.db, 0 as empenho "
               "from ordpag a where a.comp = 'S' ") +
           filtroOrdens +
           QStringLiteral(
               "union all select null, b.ordpg, b.db, 1 from subord b where b.ordpg is not null "
               "and b.db is not null) x) u inner join ordpag o on o.rdb$db_key = u.ordem "
               "where u.empenhos = 0 order by "
               "1099511627776 * ascii_val(substring(o.rdb$db_key from 3 for 1)) + "
               "4294967296 * ascii_val(substring(o.rdb$db_key from 4 for 1)) + "
               "16777216 * ascii_val(substring(o.rdb$db_key from 8 for 1)) + "
               "65536 * ascii_val(substring(o.rdb$db_key from 7 for 1)) + "
               "256 * ascii_val(substring(o.rdb$db_key from 6 for 1)) + "
               "ascii_val(substring(o.rdb$db_key from 5 for 1))");
}

int secaoOrdensPagasSemEmpenhos(QStringList &lista, plat::ClientDataSet &cds, const QString &sql)
{
    return secao(
        lista, cds, sql,
        {QStringLiteral("As seguintes Ordens de Pagamento estão pagas e não constam os "
                        "empenhos!!! "),
         QStringLiteral("Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! ")},
        [](const plat::DataSet &d) {
            return QStringLiteral("Ordem de Pagamento n.º %1 - Entidade: %2")
                .arg(texto(d, QStringLiteral("ORDPGSEQ")), texto(d, QStringLiteral("EMPRESA")));
        });
}

} // namespace consistencia
