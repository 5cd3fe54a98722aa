// A timed run, not a test: the revenue and the expense report of the 6th and
// the 1st bimester of the generation benchmark's large exercise
// (ExercicioGrande.h), each read by the program's statements and by the
// reference (the revenue's sub-selects per line and column), with every row
// compared, beside the time the generation of the same bimester's files
// takes. The exercise is copied and every record related, as the reports
// require. Run it by hand:
//   build/tests/test_siops --gtest_also_run_disabled_tests --gtest_filter='*RelatoriosGrande*'
#include "ExercicioGrande.h"
#include "GeracaoFixture.h"

#include "UdmRelatorios.h"

#include <QElapsedTimer>

#include <cstdio>

using testsupport::GeracaoFixture;

namespace {

const char *nomeCarga(TdmRelatorio::Carga c)
{
    return c == TdmRelatorio::Carga::UmaPassagem ? "uma passagem"
                                                 : "referência, subconsultas por linha";
}

} // namespace

TEST_F(GeracaoFixture, DISABLED_RelatoriosGrande)
{
    const int n = testsupport::grande::registros();
    const auto [base, baseSeguinte] = testsupport::grande::exercicios(n);
    testsupport::grande::contagens(base);
    for (int ano : {2025, 2026})
        QDir().mkpath(inst.raizDados() + QStringLiteral("ARQ%1").arg(ano));
    ASSERT_TRUE(QFile::copy(base, inst.caminhoExercicio(2025)));
    ASSERT_TRUE(QFile::link(baseSeguinte, inst.caminhoExercicio(2026)));
    testsupport::grande::relacionaTudo(inst.caminhoExercicio(2025));
    copiaCatalogos();
    mod = std::make_unique<Tdm>();
    plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    std::vector<rpt::Report> impressos;
    TdmRelatorio::saida = [&impressos](rpt::Report &r) { impressos.push_back(r); };

    for (int b : {6, 1}) {
        qint64 geracaoMs = 0;
        {
            TdmGeraBimestral g;
            PedidoGeracao p = preencha(g, b);
            QElapsedTimer relogio;
            relogio.start();
            const ResultadoGeracao r = gera(g, p);
            geracaoMs = relogio.elapsed();
            ASSERT_EQ(r.falha.tipo, FalhaGeracao::Nenhuma) << r.falha.texto.toStdString();
        }
        std::printf("%dº bimestre: geração dos arquivos %lld ms\n", b, geracaoMs);
        for (const char *relatorio : {"Receita", "Despesa"}) {
            std::vector<QStringList> linhas[2];
            qint64 ms[2] = {0, 0};
            const TdmRelatorio::Carga cargas[2] = {TdmRelatorio::Carga::UmaPassagem,
                                                   TdmRelatorio::Carga::SubconsultaPorLinha};
            for (int i = 0; i < 2; ++i) {
                TdmRelatorio r;
                r.relatorio = QString::fromLatin1(relatorio);
                r.bimestre = Bimestre(b, 2025);
                r.carga = cargas[i];
                impressos.clear();
                msgs.clear();
                QElapsedTimer relogio;
                relogio.start();
                r.IMPRIMIR();
                ms[i] = relogio.elapsed();
                ASSERT_EQ(impressos.size(), 1u) << msgs.texts().join(" | ").toStdString();
                linhas[i] = testsupport::linhasDe(impressos.front());
                std::printf("%dº bimestre, %s, %s: %lld ms, %zu linhas (%.2f da geração)\n", b,
                            relatorio, nomeCarga(cargas[i]), ms[i], linhas[i].size(),
                            double(ms[i]) / double(geracaoMs));
                std::fflush(stdout);
            }
            EXPECT_EQ(linhas[0], linhas[1]) << relatorio << " " << b;
            std::printf("%dº bimestre, %s: %s; razão %.3f\n", b, relatorio,
                        linhas[0] == linhas[1] ? "linhas iguais" : "LINHAS DIFERENTES",
                        double(ms[0]) / double(ms[1]));
        }
    }
    TdmRelatorio::saida = nullptr;
}
