// A timed run, not a test: a generation (6th bimester, or the one
// SIOPS_BENCH_BIMESTRE names) through the generation window, measuring how long the main thread's
// event loop goes without an event while the run goes on (the window must repaint at least every
// 100 ms). Run it by hand:
//   build/tests/test_siopsui --gtest_also_run_disabled_tests --gtest_filter='*GeracaoPelaJanela*'
// It runs on the large exercise of the generation benchmark when one is
// there (SIOPS_BENCH_BASE names its file; else the largest
// build/tests/bench/ZELT2025_*.FDB that test_siops's DISABLED_GeracaoGrande
// left), and on the generation fixture otherwise.
//
// DISABLED_RelatoriosPelaJanela does the same for the revenue and the expense
// report of the bimester through the report window, with the program's
// waiter, on a copy of that exercise with every record related, until each
// report is filled and would go to the preview.
#include "../siops/ExercicioGrande.h"
#include "JanelasFixture.h"

#include "EGauge.h"
#include "EsperaBanco.h"
#include "UGeraBimestral.h"
#include "URelatorio.h"
#include "UdmRelatorios.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The exercise file of the generation benchmark, when there is one.
QString baseGrande()
{
    const QString dada = qEnvironmentVariable("SIOPS_BENCH_BASE");
    if (!dada.isEmpty())
        return QFileInfo(dada).isFile() ? QFileInfo(dada).absoluteFilePath() : QString();
    const QDir bench(QCoreApplication::applicationDirPath() + QStringLiteral("/bench"));
    const QFileInfoList bases =
        bench.entryInfoList({QStringLiteral("ZELT2025_*.FDB")}, QDir::Files, QDir::Size);
    return bases.isEmpty() ? QString() : bases.first().absoluteFilePath();
}

// Notes when the main thread handles each event while it is asked to.
class Intervalos : public QObject
{
public:
    bool medindo = false;
    qint64 maior = 0;
    qint64 eventos = 0;

    void comeca()
    {
        m_relogio.start();
        m_ultimo = 0;
        medindo = true;
    }

protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (medindo) {
            const qint64 agora = m_relogio.elapsed();
            maior = std::max(maior, agora - m_ultimo);
            m_ultimo = agora;
            ++eventos;
        }
        return QObject::eventFilter(obj, event);
    }

private:
    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
};

} // namespace

TEST_F(JanelasFixture, DISABLED_GeracaoPelaJanela)
{
    const QString grande = baseGrande();
    if (grande.isEmpty()) {
        prepara("MG", true);
        sql("UPDATE PARAMSIOPS SET USA_FUNDO = 'S'");
        std::printf("base: a das provas de geração (não há base grande)\n");
    } else {
        // The next exercise's file beside it, when there is one.
        QString seguinte = grande;
        seguinte.replace(QStringLiteral("ZELT2025"), QStringLiteral("ZELT2026"));
        for (int ano : {2025, 2026}) {
            const QString arquivo = ano == 2025 ? grande : seguinte;
            if (ano == 2026 && (arquivo == grande || !QFileInfo(arquivo).isFile()))
                continue;
            QDir().mkpath(inst.raizDados() + QStringLiteral("ARQ%1").arg(ano));
            ASSERT_TRUE(QFile::link(arquivo, inst.caminhoExercicio(ano)));
        }
        copiaCatalogos();
        mod = std::make_unique<Tdm>();
        std::printf("base: %s\n", qPrintable(grande));
    }
    plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    plat::formatSettings().decimalSeparator = QLatin1Char(',');

    TfrmGerarBimestral w;
    w.resize(1000, 700);
    w.show();
    const int bimestre = qEnvironmentVariableIntValue("SIOPS_BENCH_BIMESTRE") > 0
                             ? std::min(6, qEnvironmentVariableIntValue("SIOPS_BENCH_BIMESTRE"))
                             : 6;
    w.cboReferencia->setCurrentIndex(bimestre - 1);
    w.edCaminho->setText(saida.path());

    Intervalos intervalos;
    qApp->installEventFilter(&intervalos);
    // Something for the loop to do even when nothing else happens.
    QTimer pulso;
    pulso.setInterval(10);
    pulso.start();
    QTimer inicio;
    inicio.setInterval(0);
    QObject::connect(&inicio, &QTimer::timeout, [&] {
        if (w.EmExecucao()) {
            intervalos.comeca();
            inicio.stop();
        }
    });
    inicio.start();
    msgs.clear();
    QElapsedTimer relogio;
    relogio.start();
    w.btnGeraArq->click();
    const qint64 total = relogio.elapsed();
    intervalos.medindo = false;
    qApp->removeEventFilter(&intervalos);

    EXPECT_EQ(msgs.texts().last(), "Arquivos Gerados Com Sucesso!")
        << msgs.texts().join("\n").toStdString();
    const auto t = w.resultado().tempos;
    std::printf("%dº bimestre pela janela: %lld ms ao todo (carga %lld ms, gravação %lld ms); "
                "%lld eventos na linha principal; maior intervalo sem evento: %lld ms (meta: "
                "até 100 ms)\n",
                bimestre, total, t.cargaMs, t.arquivosMs, intervalos.eventos, intervalos.maior);
    EXPECT_LE(intervalos.maior, 100);
}

TEST_F(JanelasFixture, DISABLED_RelatoriosPelaJanela)
{
    const QString grande = baseGrande();
    if (grande.isEmpty()) {
        prepara("MG", false);
        testsupport::exec(inst.caminhoExercicio(2025),
                          testsupport::textoDe(testsupport::pastaTestes() +
                                               QStringLiteral("data/relatorio_2025.sql")));
        std::printf("base: a das provas de relatórios (não há base grande)\n");
    } else {
        QDir().mkpath(inst.raizDados() + QStringLiteral("ARQ2025"));
        ASSERT_TRUE(QFile::copy(grande, inst.caminhoExercicio(2025)));
        testsupport::grande::relacionaTudo(inst.caminhoExercicio(2025));
        copiaCatalogos();
        mod = std::make_unique<Tdm>();
        std::printf("base: cópia de %s\n", qPrintable(grande));
    }
    plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    plat::DbWaiter *antes = plat::mainThreadDbWaiter();
    EsperaBanco espera([] { return 30; });
    plat::setMainThreadDbWaiter(&espera);

    Intervalos intervalos;
    int impressos = 0;
    TdmRelatorio::saida = [&](rpt::Report &) {
        intervalos.medindo = false;
        ++impressos;
    };
    TfrmRelatorio w;
    w.show();
    const int bimestre = qEnvironmentVariableIntValue("SIOPS_BENCH_BIMESTRE") > 0
                             ? std::min(6, qEnvironmentVariableIntValue("SIOPS_BENCH_BIMESTRE"))
                             : 6;
    w.cboReferencia->setCurrentIndex(bimestre - 1);
    qApp->installEventFilter(&intervalos);
    QTimer pulso;
    pulso.setInterval(10);
    pulso.start();
    for (const char *relatorio : {"Receita", "Despesa"}) {
        (relatorio[0] == 'R' ? w.rbReceita : w.rbDespesa)->setChecked(true);
        intervalos.maior = 0;
        intervalos.eventos = 0;
        msgs.clear();
        QElapsedTimer relogio;
        relogio.start();
        intervalos.comeca();
        w.BtnImprimir->click();
        const qint64 total = relogio.elapsed();
        intervalos.medindo = false;
        std::printf("%dº bimestre, %s pela janela: %lld ms até o relatório pronto; %lld eventos na "
                    "linha principal; maior intervalo sem evento: %lld ms (meta: até 100 ms)\n",
                    bimestre, relatorio, total, intervalos.eventos, intervalos.maior);
        std::fflush(stdout);
        EXPECT_LE(intervalos.maior, 100) << relatorio;
    }
    qApp->removeEventFilter(&intervalos);
    TdmRelatorio::saida = nullptr;
    plat::setMainThreadDbWaiter(antes);
    EXPECT_EQ(impressos, 2) << msgs.texts().join("\n").toStdString();
}
