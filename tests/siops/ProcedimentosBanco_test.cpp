// The accounting database's own procedures, queried as the loaders and the
// reports query them.

#include "DbFixture.h"

#include "SqlConnection.h"
#include "SqlQuery.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace testsupport;

namespace {

// What CALCULA_APAGAR answers at a date, by commitment: processed and
// unprocessed amounts still payable.
std::map<int, std::pair<double, double>> aPagar(plat::SqlConnection &c, const QString &data)
{
    // The procedure is selected from like a table and takes its date as quoted text in
    // day.month.year form, which is how the callers below write it.
    plat::SqlQuery q(&c);
    q.setSql(QStringLiteral("SELECT PKEMP, PROCESSADO, NPROCESSADO FROM CALCULA_APAGAR('%1')")
                 .arg(data));
    q.open();
    // Keyed by PKEMP, so the order of the returned rows does not affect the comparisons, and a
    // commitment the procedure leaves out is simply absent.
    std::map<int, std::pair<double, double>> r;
    for (; !q.eof(); q.next())
        r[q.field(0)->asInteger()] = {q.field(1)->asFloat(), q.field(2)->asFloat()};
    return r;
}

} // namespace

// A cancellation takes first what is not yet liquidated; a processed payable
// (liquidated when it was inscribed) that is cancelled stops being payable
// instead of turning into a negative unprocessed amount.
TEST(CalculaApagar, CancellationsReduceTheUnliquidatedPartFirst)
{
    TempDir dir;
    const QString db = createDatabase(dir.file("ZELT2025.FDB"),
                                      {QStringLiteral("exercicio.sql"), QString::fromUtf8(R"(
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, EXTRA, DOTAC) VALUES (1, '339030', '10', 'N', 5000);
INSERT INTO DESDIS (FICHA, CATEC, EXTRA, BALCO, RPROC) VALUES (2, '339039', 'S', '321120000', 'S');
INSERT INTO DESDIS (FICHA, CATEC, EXTRA, BALCO, RPROC) VALUES (3, '339039', 'S', '321110000', 'N');
-- 1: a commitment of the exercise, partly liquidated and paid.
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (1, 1, 1000, '10.02.2025');
INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (1, 1, '20.02.2025', 600);
INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) VALUES (1, 1, 400, '25.02.2025');
-- 2: a processed payable of 2024, paid in part, then cancelled in part.
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, ANO_RESTO) VALUES (2, 2, 800, '02.01.2025', 2024);
INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (2, 2, '02.01.2025', 800);
INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) VALUES (2, 2, 300, '20.02.2025');
INSERT INTO DESPES (PKEMP, FICHA, PKEMP_ORIGEM, VADEM, DATAE, ANO_RESTO) VALUES (3, 2, 2, -200, '10.05.2025', 2024);
-- 4: a processed payable of 2023 cancelled whole in September.
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, ANO_RESTO) VALUES (4, 2, 400, '02.01.2025', 2023);
INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (3, 4, '02.01.2025', 400);
INSERT INTO DESPES (PKEMP, FICHA, PKEMP_ORIGEM, VADEM, DATAE, ANO_RESTO) VALUES (5, 2, 4, -400, '15.09.2025', 2023);
-- 6: an unprocessed payable of 2024, cancelled in part, then liquidated in part.
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, ANO_RESTO) VALUES (6, 3, 500, '02.01.2025', 2024);
INSERT INTO DESPES (PKEMP, FICHA, PKEMP_ORIGEM, VADEM, DATAE, ANO_RESTO) VALUES (7, 3, 6, -100, '10.03.2025', 2024);
INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (4, 6, '10.04.2025', 150);
)")});
    auto conn = connectTo(db);

    using P = std::pair<double, double>;
    // The earliest DATAE is 02.01.2025, so before it nothing is payable and the map is empty.
    EXPECT_EQ(aPagar(*conn, "30.06.2024"), (std::map<int, P>{}));
    // Commitment 1 has 600 - 400 = 200 processed and 1000 - 600 = 400 unprocessed. 2 still has 800
    // - 300 = 500, as its cancellation dates from May. 6 has lost 100 of its 500, with nothing
    // liquidated yet. The cancellations 3, 5 and 7 count under their PKEMP_ORIGEM and get no entry
    // of their own.
    EXPECT_EQ(aPagar(*conn, "31.03.2025"),
              (std::map<int, P>{{1, P(200, 400)}, {2, P(500, 0)}, {4, P(400, 0)}, {6, P(0, 400)}}));
    // The 200 cancelled in May leaves 2 with 500 - 200 = 300 processed and zero unprocessed, not
    // -200. The 150 liquidated in April splits the 400 of 6 into 150 and 250.
    EXPECT_EQ(
        aPagar(*conn, "30.06.2025"),
        (std::map<int, P>{{1, P(200, 400)}, {2, P(300, 0)}, {4, P(400, 0)}, {6, P(150, 250)}}));
    // The September cancellation takes all 400 of 4, which drops out of the answer instead of
    // staying with two zeros.
    EXPECT_EQ(aPagar(*conn, "31.12.2025"),
              (std::map<int, P>{{1, P(200, 400)}, {2, P(300, 0)}, {6, P(150, 250)}}));
}
