// A timed run, not a test: generates the 6th and the 1st bimester of a large
// municipality's exercise twice, once with the grouped statements and once
// with the statements per source line (the reference), compares every value
// of every table of the two, and prints where the time goes. Run it by hand:
//   build/tests/test_siops --gtest_also_run_disabled_tests --gtest_filter='*GeracaoGrande*'
// SIOPS_BENCH_REGISTROS sets the size (default 100000: about 100 000 records
// and commitments and a million postings); SIOPS_BENCH_PASTA the folder where
// the generated exercise is kept between runs (default bench/ beside the test
// program). Delete the files there to build them again. SIOPS_BENCH_SAIDA, when
// set, names a folder that keeps every run's files (<bimester>bim_<load>/),
// so that two builds can be compared byte for byte.
#include "ExercicioGrande.h"
#include "GeracaoFixture.h"

#include <QElapsedTimer>

#include <cstdio>

using testsupport::GeracaoFixture;

namespace {

// Keeps a run's files under SIOPS_BENCH_SAIDA/<sub-folder>, when it is set.
void guardaArquivos(const std::map<QString, QByteArray> &arquivos, const QString &subpasta)
{
    const QString raiz = qEnvironmentVariable("SIOPS_BENCH_SAIDA");
    if (raiz.isEmpty())
        return;
    const QString pasta = QDir(raiz).absoluteFilePath(subpasta) + QLatin1Char('/');
    QDir().mkpath(pasta);
    for (const auto &[nome, bytes] : arquivos) {
        QFile f(pasta + nome);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot keep " + (pasta + nome).toStdString());
    }
}

struct Medida
{
    qint64 totalMs = 0;
    ResultadoGeracao::Tempos tempos;
    std::map<QString, std::vector<QStringList>> tabelas;
    std::map<QString, QByteArray> arquivos;
};

} // namespace

TEST_F(GeracaoFixture, DISABLED_GeracaoGrande)
{
    const int n = testsupport::grande::registros();
    const auto [base, baseSeguinte] = testsupport::grande::exercicios(n);
    testsupport::grande::contagens(base);
    for (int ano : {2025, 2026}) {
        QDir().mkpath(inst.raizDados() + QStringLiteral("ARQ%1").arg(ano));
        ASSERT_TRUE(QFile::link(ano == 2025 ? base : baseSeguinte, inst.caminhoExercicio(ano)));
    }
    copiaCatalogos();
    mod = std::make_unique<Tdm>();
    plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    plat::formatSettings().decimalSeparator = QLatin1Char(',');

    for (int b : {6, 1}) {
        Medida m[2];
        const TdmGeraBimestral::Carga cargas[2] = {TdmGeraBimestral::Carga::UmaConsultaPorTabela,
                                                   TdmGeraBimestral::Carga::UmaConsultaPorLinha};
        for (int i = 0; i < 2; ++i) {
            testsupport::TempDir saidaRun;
            TdmGeraBimestral g;
            PedidoGeracao p = preencha(g, b);
            p.caminho = saidaRun.path();
            g.carga = cargas[i];
            msgs.clear();
            QElapsedTimer relogio;
            relogio.start();
            const ResultadoGeracao r = gera(g, p);
            m[i].totalMs = relogio.elapsed();
            ASSERT_EQ(r.falha.tipo, FalhaGeracao::Nenhuma) << r.falha.texto.toStdString();
            ASSERT_EQ(msgs.texts().join(QLatin1Char('\n')).toStdString(),
                      "Arquivos Gerados Com Sucesso!");
            m[i].tempos = r.tempos;
            m[i].tabelas = testsupport::tabelasDe(g);
            m[i].arquivos = testsupport::arquivosDe(saidaRun.path());
            guardaArquivos(m[i].arquivos,
                           QStringLiteral("%1bim_%2").arg(b).arg(i == 0 ? "tabela" : "linha"));
            std::printf("%dº bimestre, %s: %lld ms ao todo; carga %lld ms (", b,
                        i == 0 ? "uma consulta por tabela" : "referência, uma consulta por linha",
                        m[i].totalMs, m[i].tempos.cargaMs);
            const char *separador = "";
            for (const auto &[nome, ms] : m[i].tempos.carregadores) {
                std::printf("%s%s %lld", separador, qPrintable(nome), ms);
                separador = ", ";
            }
            std::printf("); gravação %lld ms; pico de memória %.0f MB\n", m[i].tempos.arquivosMs,
                        testsupport::grande::picoMemoriaMb());
            std::fflush(stdout);
        }
        const QStringList diferencas = testsupport::diferencasEntre(m[1].tabelas, m[0].tabelas);
        EXPECT_TRUE(diferencas.isEmpty())
            << diferencas.mid(0, 20).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(m[0].arquivos == m[1].arquivos);
        std::printf("%dº bimestre: %s; %zu arquivos iguais; razão %.3f (carga %.3f)\n", b,
                    diferencas.isEmpty() ? "todos os valores iguais" : "VALORES DIFERENTES",
                    m[0].arquivos.size(), double(m[0].totalMs) / double(m[1].totalMs),
                    double(m[0].tempos.cargaMs) / double(m[1].tempos.cargaMs));
        std::fflush(stdout);
    }
    std::printf("pico de memória: %.0f MB\n", testsupport::grande::picoMemoriaMb());
}
