// A timed run, not a test: generates the 2nd and the 6th bimester over a large
// generated exercise and reports where the time goes. Run it by hand:
//   build/tests/test_siops --gtest_also_run_disabled_tests --gtest_filter='*GeracaoGrande*'
// SIOPS_BENCH_FICHAS sets the number of revenue and of expense records
// (default 50000 each; ten revenue postings per record, and per expense
// record two commitments, with their liquidations and payments).
#include "GeracaoFixture.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

using testsupport::GeracaoFixture;

namespace {

QString blocoReceitas(int n)
{
    // Revenue records related in turn to the catalogue's lines (and a few to
    // nothing), with their forecast and ten postings each over the year; one
    // in twenty is a FUNDEB deduction of the record before it.
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; DECLARE C VARCHAR(30); "
               "BEGIN WHILE (I <= %1) DO BEGIN "
               "C = DECODE(MOD(I, 6), 0, '11180111', 1, '17180121', 2, '17280111', 3, '11180231', "
               "4, "
               "'17180151', NULL); "
               "IF (MOD(I, 20) = 0) THEN "
               "  INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (:I, "
               "'9517280111', 'N', NULL); "
               "ELSE BEGIN "
               "  INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (:I, '1112' || "
               ":I, 'N', :C); "
               "  INSERT INTO RECORC (FICHA, VALOR) VALUES (:I, 1000 + MOD(:I, 97)); "
               "END "
               "J = 1; WHILE (J <= 10) DO BEGIN "
               "  INSERT INTO RECEIT (PK_RECEIT, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
               "  (:I * 10 + :J, :I, IIF(MOD(:I, 20) = 0, :I - 1, NULL), "
               "   DATEADD(:J * 33 DAY TO DATE '01.01.2025'), IIF(MOD(:I, 20) = 0, -1, 1) * (10 + "
               "MOD(:I * :J, 89) / 100.0)); "
               "  J = J + 1; END "
               "I = I + 1; END END")
        .arg(n);
}

QString blocoDespesas(int n)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE F VARCHAR(20); DECLARE S "
               "VARCHAR(3); "
               "DECLARE K VARCHAR(12); DECLARE E INTEGER; "
               "BEGIN WHILE (I <= %1) DO BEGIN "
               "F = DECODE(MOD(I, 12), 0, '1.500', 1, '1.501', 2, '1.600', 3, '1.602', 4, '1.601', "
               "5, "
               "'1.603', 6, '1.621', 7, '1.631', 8, '1.634', 9, '1.635', 10, '1.659', '1.707'); "
               "S = DECODE(MOD(I, 8), 0, '122', 1, '301', 2, '302', 3, '303', 4, '304', 5, '305', "
               "6, '306', '421'); "
               "K = DECODE(MOD(I, 4), 0, '339030', 1, '339039', 2, '449052', '319011'); "
               "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, COMPFR_STN, FUNCAO, "
               "SUBFUNCAO, CFPRO, "
               "MODALIDADE, EXTRA, DOTAC) VALUES (:I, 2, :K, :F, 0, IIF(MOD(:I, 5) = 0, '04', "
               "'10'), :S, "
               "'10.' || :S || '.0001.2001', IIF(MOD(:I, 50) = 0, 35, 90), 'N', 5000 + MOD(:I, "
               "1000)); "
               "E = :I * 2; "
               "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, ANO_REF, FONTE_STN) VALUES "
               "(:E, :I, 300, DATEADD(MOD(:I, 300) DAY TO DATE '01.01.2025'), '2024', :F); "
               "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, FONTE_STN) VALUES "
               "(:E + 1, :I, 200, DATEADD(MOD(:I, 200) DAY TO DATE '01.02.2025'), :F); "
               "INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES "
               "(:E, :E, DATEADD(MOD(:I, 300) + 5 DAY TO DATE '01.01.2025'), 300); "
               "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) VALUES "
               "(:E, :E, 250, DATEADD(MOD(:I, 300) + 10 DAY TO DATE '01.01.2025')); "
               "INSERT INTO ORDCAI (PK_ORDCAI, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES "
               "(:I, 1, MOD(:I, 3) + 1, DATEADD(MOD(:I, 360) DAY TO DATE '01.01.2025'), 100, 40); "
               "I = I + 1; END END")
        .arg(n);
}

} // namespace

TEST_F(GeracaoFixture, DISABLED_GeracaoGrande)
{
    const int n = qEnvironmentVariableIntValue("SIOPS_BENCH_FICHAS") > 0
                      ? qEnvironmentVariableIntValue("SIOPS_BENCH_FICHAS")
                      : 50000;
    QElapsedTimer relogio;
    relogio.start();
    const QString base = inst.criaExercicio(2025);
    const QString catec =
        "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'A', '3190110000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'B', '3390300000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339039', 'C', '3390390000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('449052', 'D', '4490520000');"
        "INSERT INTO DESCON (CONTA, EMPRESA) VALUES (1, 2);"
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, FONTE_STN, TIPO_MSC) VALUES (1, 1, '1.500', "
        "'N');"
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, FONTE_STN, TIPO_MSC) VALUES (1, 2, '1.600', "
        "NULL);"
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, FONTE_STN, TIPO_MSC) VALUES (1, 3, '1.621', "
        "NULL);"
        "INSERT INTO PARAMSIOPS (CODIGO_EMPRESA) VALUES (2);";
    testsupport::exec(base, catec);
    auto bloco = [](const QString &b) { return "SET TERM ^ ;\n" + b + "^\nSET TERM ; ^\n"; };
    testsupport::exec(base, bloco(blocoReceitas(n)));
    testsupport::exec(base, bloco(blocoDespesas(n)));
    std::printf("exercício gerado: %d fichas de receita e de despesa, %d lançamentos, em %lld ms\n",
                n, n * 10 + n * 6, relogio.elapsed());
    copiaCatalogos();
    mod = std::make_unique<Tdm>();
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    for (int b : {2, 6}) {
        testsupport::TempDir pasta;
        TdmGeraBimestral g;
        preencha(g, b);
        g.CAMINHO_ARQUIVO = pasta.path();
        msgs.clear();
        relogio.restart();
        g.CALCULA_ARQUIVO();
        const qint64 total = relogio.elapsed();
        ASSERT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
        const auto t = g.ultimaExecucao();
        std::printf("%dº bimestre: %lld ms ao todo; carga dos dados (banco) %lld ms; gravação dos "
                    "arquivos (programa) %lld ms\n",
                    b, total, t.cargaMs, t.arquivosMs);
    }
}
