// A timed run, not a test: the relationship editor's expense tab and the
// expense report's check for unrelated elements, on an exercise with tens of
// thousands of budget records and commitments, with 40 elements in the
// catalogue and again with 3 000 (the 40 the records use and titles and
// elements no record uses, as a whole chart of elements has). Each is timed
// with its statement and with the reference that tests every element against
// the records (the rows and the count must be the same; with 3 000 elements
// the reference runs only when SIOPS_BENCH_REFERENCIA is set, as it takes
// many minutes). Run it by hand:
//   build/tests/test_siops --gtest_also_run_disabled_tests --gtest_filter='*ElementosGrande*'
// SIOPS_BENCH_REGISTROS sets the budget records (default 55 000, three
// commitments each); SIOPS_BENCH_PASTA the folder where the exercise is kept
// between runs (default bench/ beside the test program).
#include "ElementosSaudeReferencia.h"
#include "GeracaoFixture.h"

#include "SqlConnection.h"
#include "SqlQuery.h"
#include "UdmRelacionar.h"
#include "UdmRelatorios.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using testsupport::GeracaoFixture;

namespace {

// Bumped whenever the data below changes, so that an older file is not reused.
constexpr int kVersaoDados = 1;

// The 40 elements the records use (33900100 ... 33904000, a third of them
// related; ten only outside health) and n budget records over them, three
// in four of health, one in 97 extra, with three commitments each.
QString dados(int n)
{
    return QStringLiteral(
               "SET TERM ^ ;\nEXECUTE BLOCK AS\nDECLARE I INTEGER = 1; DECLARE K INTEGER; BEGIN\n"
               "WHILE (I <= 40) DO BEGIN\n"
               "  INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('3390' || LPAD(:I, "
               "2, '0') || '00', 'ELEMENTO ' || :I, IIF(MOD(:I, 3) = 0, '33900000' || LPAD(:I, "
               "2, '0'), NULL));\n"
               "  I = I + 1; END\n"
               "I = 1; WHILE (I <= %1) DO BEGIN\n"
               "  INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, "
               "MODALIDADE, EXTRA, DOTAC) VALUES (:I, MOD(:I, 3) + 1, '3390' || LPAD(MOD(:I, 40) "
               "+ 1, 2, '0') || '00', '1.500', IIF(MOD(:I, 4) = 0, '04', '10'), '301', 90, "
               "IIF(MOD(:I, 97) = 0, 'S', 'N'), 1000);\n"
               "  K = 0; WHILE (K < 3) DO BEGIN\n"
               "    INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (:I * 3 + :K, :I, 100, "
               "DATEADD(MOD(:I, 300) DAY TO DATE '01.01.2025'));\n"
               "    K = K + 1; END\n"
               "  I = I + 1; END\n"
               "END^\nSET TERM ; ^\n")
        .arg(n);
}

// The elements that make the catalogue 3 000: no record uses them.
const QString kSemUso = QStringLiteral(
    "SET TERM ^ ;\nEXECUTE BLOCK AS\nDECLARE I INTEGER = 1; BEGIN\n"
    "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('4', 'DESPESAS DE CAPITAL');\n"
    "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('4490', 'APLICACOES DIRETAS');\n"
    "WHILE (I <= 2958) DO BEGIN\n"
    "  INSERT INTO TABCATEC (CATEC, NOME) VALUES ('4490' || LPAD(:I, 4, '0'), 'SEM USO ' || :I);\n"
    "  I = I + 1; END\n"
    "END^\nSET TERM ; ^\n");
const QString kSemUsoFora = QStringLiteral("DELETE FROM TABCATEC WHERE CATEC STARTING WITH '4'");

QString baseGuardada(int n)
{
    return testsupport::baseDeBenchmark(
        QStringLiteral("ELEMENTOS2025_%1_v%2.FDB").arg(n).arg(kVersaoDados),
        [&](const QString &arquivo) {
            testsupport::createDatabase(arquivo, {QStringLiteral("exercicio.sql"), dados(n)});
            testsupport::exec(arquivo,
                              QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15000);"
                                             "INSERT INTO CADCLI (CGC, CLNT1, MEXER, EST) VALUES "
                                             "('12.345.678/0001-90', 'TESTE', '2025', 'RS');"));
        });
}

// A statement's rows and how long it took to read them all.
struct Leitura
{
    QStringList linhas;
    qint64 ms = 0;
};

Leitura le(plat::SqlConnection &con, const QString &sql)
{
    QElapsedTimer relogio;
    relogio.start();
    plat::SqlQuery q(&con);
    q.setSql(sql);
    q.open();
    Leitura l;
    for (; !q.eof(); q.next()) {
        QStringList c;
        for (int i = 0; i < q.fieldCount(); ++i)
            c << q.field(i)->asString();
        l.linhas << c.join(QLatin1Char('|'));
    }
    l.ms = relogio.elapsed();
    return l;
}

} // namespace

TEST_F(GeracaoFixture, DISABLED_ElementosGrande)
{
    const int n = qEnvironmentVariableIntValue("SIOPS_BENCH_REGISTROS") > 0
                      ? qEnvironmentVariableIntValue("SIOPS_BENCH_REGISTROS")
                      : 55000;
    const QString base = baseGuardada(n);
    testsupport::exec(base, kSemUsoFora);
    QDir().mkpath(inst.raizDados() + QStringLiteral("ARQ2025"));
    ASSERT_TRUE(QFile::link(base, inst.caminhoExercicio(2025)));
    mod = std::make_unique<Tdm>();
    {
        const QStringList c = testsupport::rows(
            base, QStringLiteral("SELECT (SELECT COUNT(*) FROM DESDIS), (SELECT COUNT(*) FROM "
                                 "DESPES) FROM RDB$DATABASE"));
        const QStringList quantos = c.value(0).split(QLatin1Char('|'));
        std::printf("dados: %s fichas de despesa, %s empenhos\n", qPrintable(quantos.value(0)),
                    qPrintable(quantos.value(1)));
        // A first read brings the pages into the cache: neither size pays for it.
        testsupport::rows(base, TdmRelacionar::SQL_DESPESA());
    }

    // The reference reads every record and commitment again for each element
    // no health record uses: with 3 000 elements it takes many minutes.
    const bool referenciaCheia = !qEnvironmentVariableIsEmpty("SIOPS_BENCH_REFERENCIA");
    qint64 tempos[2][2] = {};
    for (const bool cheio : {false, true}) {
        if (cheio)
            testsupport::exec(base, kSemUso);
        const int elementos =
            testsupport::rows(base, QStringLiteral("SELECT COUNT(*) FROM TABCATEC"))
                .value(0)
                .toInt();

        // The tab as the editor loads it.
        qint64 abaMs = 0;
        int linhasAba = 0;
        {
            TdmRelacionar editor;
            QElapsedTimer relogio;
            relogio.start();
            linhasAba = editor.Abre(TdmRelacionar::Pagina::Despesa, TdmRelacionar::Atual);
            abaMs = relogio.elapsed();
        }
        const auto con = testsupport::connectTo(base);
        const Leitura aba = le(*con, TdmRelacionar::SQL_DESPESA());
        const Leitura verifica = le(*con, TdmRelatorio::SQL_DESPESA_SEM_RELACIONAMENTO());
        EXPECT_EQ(linhasAba, aba.linhas.size());
        tempos[cheio][0] = abaMs;
        tempos[cheio][1] = verifica.ms;
        std::printf("%d elementos no catálogo (%d usados pela saúde, %s deles sem "
                    "relacionamento):\n  aba Despesa do editor: %lld ms (a consulta: %lld ms)\n"
                    "  verificação do relatório: %lld ms\n",
                    elementos, linhasAba, qPrintable(verifica.linhas.value(0)), abaMs, aba.ms,
                    verifica.ms);
        if (cheio && !referenciaCheia) {
            std::printf("  testando elemento a elemento: não medido (SIOPS_BENCH_REFERENCIA=1 "
                        "mede; leva muitos minutos)\n");
        } else {
            const Leitura abaRef = le(*con, referencia::DespesaPorElemento());
            const Leitura verificaRef = le(*con, referencia::SemRelacionamentoPorElemento());
            EXPECT_EQ(aba.linhas, abaRef.linhas);
            EXPECT_EQ(verifica.linhas, verificaRef.linhas);
            std::printf("  testando elemento a elemento: aba %lld ms, verificação %lld ms (%s)\n",
                        abaRef.ms, verificaRef.ms,
                        aba.linhas == abaRef.linhas && verifica.linhas == verificaRef.linhas
                            ? "mesmas linhas e contagem"
                            : "LINHAS OU CONTAGEM DIFERENTES");
        }
        std::fflush(stdout);
    }
    std::printf("3 000 elementos contra 40: aba %.2f vezes, verificação %.2f vezes\n",
                double(tempos[1][0]) / double(std::max<qint64>(tempos[0][0], 1)),
                double(tempos[1][1]) / double(std::max<qint64>(tempos[0][1], 1)));

    // Where the time goes whatever the catalogue: the commitments' keys, whose
    // parts this schema computes from their record, a look-up per part.
    {
        const auto con = testsupport::connectTo(base);
        const Leitura chaves =
            le(*con, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Z.CATEGORIA, Z.GRUPO, "
                                    "Z.MODALIDADE, Z.ELEMENTO, Z.DESDOBRO FROM DESPES Z INNER JOIN "
                                    "DESDIS D ON D.FICHA = Z.FICHA WHERE (NOT D.EXTRA = 'S') AND "
                                    "(D.FUNCAO = '10'))"));
        std::printf("as chaves distintas dos empenhos da saúde, lidas sozinhas: %lld ms\n",
                    chaves.ms);
    }

    testsupport::exec(base, kSemUsoFora);
}
