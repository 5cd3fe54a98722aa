// A timed run, not a test: the automatic relationship of the relationship
// editor's next-exercise revenue tab when every record of the generation
// benchmark's large exercise (ExercicioGrande.h) is unrelated, beside the
// time the generation of the exercise's 6th bimester takes. The tab is
// related twice, from the same rows: by the program (the state's
// correlations read once) and by the reference (one statement per prefix of
// each code), and every value of every row of the two is compared. Run it by
// hand:
//   build/tests/test_siops --gtest_also_run_disabled_tests --gtest_filter='*RelacionamentoGrande*'
#include "CorrelacaoReceitaReferencia.h"
#include "ExercicioGrande.h"
#include "GeracaoFixture.h"

#include "UdmRelacionar.h"

#include <QElapsedTimer>

#include <cstdio>

using testsupport::GeracaoFixture;

namespace {

// The correlation of every state: 1 000 codes each, 10000010 to 10010000
// (every revenue code of the exercise begins with one of their first seven
// characters), correlated with lines of the revenue catalogue, a title among
// them, and with a code the catalogue lacks.
QString correlacoes()
{
    return testsupport::grande::bloco(QStringLiteral(
        "DECLARE U INTEGER = 0; DECLARE K INTEGER; DECLARE UF VARCHAR(2); BEGIN\n"
        "WHILE (U < 27) DO BEGIN\n"
        "  UF = SUBSTRING('ACALAMAPBACEDFESGOMAMGMSMTPAPBPEPIPRRJRNRORRRSSCSESPTO' FROM U * 2 + 1 "
        "FOR 2);\n"
        "  K = 1; WHILE (K <= 1000) DO BEGIN\n"
        "    INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES ('1' || LPAD(:K * "
        "10, 7, '0'), DECODE(MOD(:K + :U, 8), 0, '11130311', 1, '11180111', 2, '11180141', 3, "
        "'17180121', 4, '17180151', 5, '17280111', 6, '11100000', '99990000'), :UF);\n"
        "    K = K + 1; END\n"
        "  U = U + 1; END\n"
        "END"));
}

// The large exercise as the next one: its revenue records without a SIOPS
// line and their codes in RECTAB, which the tab's statement joins. Built
// once beside the large exercise (the relationship only leaves its changes
// pending, never writes them).
QString seguinteSemRelacao(const QString &base, int n)
{
    return testsupport::baseDeBenchmark(
        QStringLiteral("ZELT2026_sem_relacao_%1_v%2.FDB")
            .arg(n)
            .arg(testsupport::grande::kVersaoDados),
        [&](const QString &arquivo) {
            if (!QFile::copy(base, arquivo))
                throw std::runtime_error("cannot copy " + base.toStdString());
            testsupport::exec(arquivo,
                              QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL;"
                                             "INSERT INTO RECTAB (CODRE, NOMRE) SELECT CODRE, "
                                             "'RECEITA ' || FICHA FROM RECDIS;"));
        });
}

int relacionadas(plat::ClientDataSet &cds)
{
    int r = 0;
    const plat::Field *conta = cds.fieldByName(QStringLiteral("CONTA_SIOPS_2016"));
    for (cds.first(); !cds.eof(); cds.next())
        r += conta->isNull() ? 0 : 1;
    cds.first();
    return r;
}

} // namespace

TEST_F(GeracaoFixture, DISABLED_RelacionamentoGrande)
{
    const int n = testsupport::grande::registros();
    const auto [base, baseSeguinte] = testsupport::grande::exercicios(n);
    testsupport::grande::contagens(base);
    const QString semRelacao = seguinteSemRelacao(base, n);
    for (int ano : {2025, 2026})
        QDir().mkpath(inst.raizDados() + QStringLiteral("ARQ%1").arg(ano));
    ASSERT_TRUE(QFile::link(base, inst.caminhoExercicio(2025)));
    ASSERT_TRUE(QFile::link(baseSeguinte, inst.caminhoExercicio(2026)));
    copiaCatalogos();
    inst.criaPcasp({correlacoes()});
    plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    plat::formatSettings().decimalSeparator = QLatin1Char(',');

    // The 6th bimester with the exercise's own next one.
    mod = std::make_unique<Tdm>();
    qint64 geracaoMs = 0;
    {
        TdmGeraBimestral g;
        PedidoGeracao p = preencha(g, 6);
        QElapsedTimer relogio;
        relogio.start();
        const ResultadoGeracao r = gera(g, p);
        geracaoMs = relogio.elapsed();
        ASSERT_EQ(r.falha.tipo, FalhaGeracao::Nenhuma) << r.falha.texto.toStdString();
    }
    std::printf("6º bimestre: geração dos arquivos %lld ms\n", geracaoMs);

    // The editor on the large exercise as the next one.
    mod.reset();
    ASSERT_TRUE(QFile::remove(inst.caminhoExercicio(2026)));
    ASSERT_TRUE(QFile::link(semRelacao, inst.caminhoExercicio(2026)));
    mod = std::make_unique<Tdm>();
    TdmRelacionar dados;
    ASSERT_TRUE(dados.CarregaCatalogo(TdmRelacionar::Pagina::Receita));
    plat::ClientDataSet &aba = dados.cdsRECEITA_S;
    std::vector<QStringList> linhas[2];
    qint64 ms[2] = {0, 0};
    int alteradas[2] = {0, 0};
    const char *nomes[2] = {"leitura única das correlações do estado",
                            "referência, uma consulta por prefixo"};
    for (int i = 0; i < 2; ++i) {
        const int total = dados.Abre(TdmRelacionar::Pagina::Receita, TdmRelacionar::Seguinte);
        QElapsedTimer relogio;
        relogio.start();
        if (i == 0) {
            dados.RelacionaAutomatico(TdmRelacionar::Pagina::Receita, TdmRelacionar::Seguinte);
        } else {
            relacionamento::RelacionaReceitaSeguinte(
                aba, dados.cdsXML, referencia::CorrelacaoReceitaPorPrefixo(dm->ConexaoPCASP),
                UF_ENTIDADE);
            aba.first();
        }
        ms[i] = relogio.elapsed();
        linhas[i] = testsupport::linhasDe(aba);
        alteradas[i] = aba.changeCount();
        std::printf("próximo exercício, Receita, %s: %lld ms, %d linhas, %d relacionadas, %d "
                    "alteradas (%.3f da geração)\n",
                    nomes[i], ms[i], total, relacionadas(aba), alteradas[i],
                    double(ms[i]) / double(geracaoMs));
        std::fflush(stdout);
    }
    EXPECT_EQ(linhas[0], linhas[1]);
    EXPECT_EQ(alteradas[0], alteradas[1]);
    EXPECT_GT(linhas[0].size(), 0u);
    std::printf("próximo exercício, Receita: %s; razão %.4f\n",
                linhas[0] == linhas[1] ? "linhas iguais" : "LINHAS DIFERENTES",
                double(ms[0]) / double(std::max<qint64>(ms[1], 1)));
}
