// A timed run, not a test: the accounting report's check of paid payment
// orders without commitments, on exercises of 5 000 to 100 000 orders whose
// SUBORD has no index, as the accounting databases have it. Each is timed
// with the program's statement and, up to 20 000 orders, with the reference
// that tests every order against SUBORD (the lines must be the same). Run it
// by hand:
//   build/tests/test_cadastro --gtest_also_run_disabled_tests --gtest_filter='*OrdensPagasGrande*'
// SIOPS_BENCH_PASTA sets the folder where the exercises are kept between
// runs (default bench/ beside the test program).

#include "DbFixture.h"
#include "OrdensPagas.h"

#include "Intercept.Tclientdataset.h"
#include "OrdensPagasSemEmpenho.h"
#include "SqlConnection.h"
#include "Verificacoes_Cadastro.h"
#include "classe.cadcli.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Bumped whenever the data below changes, so that an older file is not reused.
constexpr int kVersaoDados = 1;

QString baseGuardada(int n)
{
    return testsupport::baseDeBenchmark(
        QStringLiteral("ORDENS2025_%1_v%2.FDB").arg(n).arg(kVersaoDados),
        [&](const QString &arquivo) {
            testsupport::createDatabase(
                arquivo, {QStringLiteral("exercicio.sql"), testsupport::ordensGeradas(n, 1)});
            testsupport::exec(arquivo,
                              QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, CORR_EXTRA, "
                                             "DB) VALUES ('2025', 'BA', '11.111.111/0001-11', "
                                             "'C', 1);"));
        });
}

// Processor time of this process (the embedded engine's included), in ms.
qint64 processadorMs()
{
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return (qint64(uso.ru_utime.tv_sec) + uso.ru_stime.tv_sec) * 1000 +
           (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1000;
}

// A section's lines and how long reading them took.
struct Leitura
{
    QStringList linhas;
    qint64 ms = 0;
    qint64 processador = 0;
};

template <typename F> Leitura mede(F &&f)
{
    Leitura l;
    QElapsedTimer relogio;
    const qint64 antes = processadorMs();
    relogio.start();
    l.linhas = f();
    l.ms = relogio.elapsed();
    l.processador = processadorMs() - antes;
    return l;
}

QStringList secao(plat::SqlConnection &con, const QString &sql)
{
    TClientDataSet cds;
    cds.setConnection(&con);
    QStringList l;
    consistencia::secaoOrdensPagasSemEmpenhos(l, cds, sql);
    return l;
}

} // namespace

TEST(OrdensPagasBenchmark, DISABLED_OrdensPagasGrande)
{
    const QString filtro = MontaFiltroDB(QStringLiteral("a"), QStringLiteral("AND"), 1);
    for (const int n : {5000, 10000, 20000, 100000}) {
        const QString base = baseGuardada(n);
        const auto con = testsupport::connectTo(base);
        const QStringList quantos =
            testsupport::rows(base, QStringLiteral("SELECT (SELECT COUNT(*) FROM ORDPAG WHERE "
                                                   "COMP = 'S' AND DB = 1), (SELECT COUNT(*) FROM "
                                                   "SUBORD) FROM RDB$DATABASE"))
                .value(0)
                .split(QLatin1Char('|'));
        std::printf("%d ordens de pagamento (%s pagas da entidade 1), %s linhas no SUBORD:\n", n,
                    qPrintable(quantos.value(0)), qPrintable(quantos.value(1)));

        const Leitura nova =
            mede([&] { return secao(*con, consistencia::ordensPagasSemEmpenhos(filtro)); });
        std::printf("  uma leitura de cada tabela: %lld ms (processador %lld ms), %lld linhas "
                    "(meta: até 2000 ms com 100 000 ordens)\n",
                    nova.ms, nova.processador, qsizetype(nova.linhas.size()));
        if (n >= 100000) {
            EXPECT_LT(nova.ms, 2000);
        }

        const Leitura relatorio = mede([&] {
            TVerificacoesCadastro v(nullptr, QString(), base, QString(), false, 1);
            return v.VERIFICACOES_COM_ERRO();
        });
        EXPECT_EQ(relatorio.linhas, nova.linhas);
        std::printf("  o relatório inteiro: %lld ms (processador %lld ms)\n", relatorio.ms,
                    relatorio.processador);

        if (n <= 20000) {
            const Leitura ref =
                mede([&] { return secao(*con, referencia::OrdensPagasSemEmpenhos(filtro)); });
            EXPECT_EQ(nova.linhas, ref.linhas);
            std::printf("  referência, SUBORD lido por ordem: %lld ms (processador %lld ms); %s; "
                        "razão %.4f\n",
                        ref.ms, ref.processador,
                        nova.linhas == ref.linhas ? "mesmas linhas" : "LINHAS DIFERENTES",
                        double(nova.ms) / double(std::max<qint64>(ref.ms, 1)));
        } else {
            std::printf("  referência: não medida (SUBORD lido por ordem leva horas)\n");
        }
        std::fflush(stdout);
    }
}
