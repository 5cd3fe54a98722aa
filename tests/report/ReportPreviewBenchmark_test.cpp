// A timed run, not a test: the preview of a large report (amostra::grande,
// 20 000 rows; SIOPS_BENCH_LINHAS sets another number). First as the preview
// used to open, every page laid out and then painted into the view before
// the window showed; then as it opens now, through ImprimeRelatorio, with a
// 5 ms timer on the main thread. Run it by hand:
//   build/tests/test_report --gtest_also_run_disabled_tests --gtest_filter='*PreviaGrande*'
#include "Amostra.h"
#include "ImprimeRelatorio.h"
#include "PagePainter.h"
#include "PreviewWatch.h"
#include "QuandoAbrir.h"
#include "RelatorioTeste.h"
#include "ReportLayout.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class ReportPreviewBenchmark : public testsupport::RelatorioTeste
{
};

} // namespace

TEST_F(ReportPreviewBenchmark, DISABLED_PreviaGrande)
{
    const int linhas = qEnvironmentVariableIntValue("SIOPS_BENCH_LINHAS") > 0
                           ? qEnvironmentVariableIntValue("SIOPS_BENCH_LINHAS")
                           : 20000;
    rpt::Report report = amostra::grande(linhas);
    report.output.openAfterExport = false;

    // Fonts and the like loaded once, before anything is timed.
    {
        const rpt::ReportLayout amostra(amostra::relatorio());
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        rpt::paintPage(painter, amostra, 0);
    }

    // Before: the whole layout, then every page painted as the view records
    // them, with the main thread on it all along.
    int paginas = 0;
    {
        QElapsedTimer relogio;
        relogio.start();
        const rpt::ReportLayout whole(report);
        const qint64 disposicao = relogio.restart();
        paginas = whole.pageCount();
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        rpt::preparePageLayout(printer, whole);
        QPrintPreviewWidget view(&printer);
        QObject::connect(&view, &QPrintPreviewWidget::paintRequested, [&](QPrinter *p) {
            QPainter painter(p);
            rpt::paintPages(painter, *p, whole);
        });
        view.updatePreview();
        const qint64 pintura = relogio.elapsed();
        std::printf("%d linhas, %d páginas\n", linhas, paginas);
        std::printf("antes, tudo antes de abrir: %lld ms sem evento (disposição %lld ms, "
                    "pintura das páginas %lld ms)\n",
                    disposicao + pintura, disposicao, pintura);
        std::fflush(stdout);
    }

    previa::Pulso pulso;
    previa::Abertura abertura(&pulso);
    qint64 ultima = -1;
    int paginasAoFim = -1;
    const auto olha = testsupport::quandoAbrir<QPrintPreviewDialog>([&](QPrintPreviewDialog &d) {
        previa::aguarda([&] { return !previa::calculando(d); }, 100000);
        ultima = pulso.decorrido();
        pulso.para();
        if (auto *widget = d.findChild<QPrintPreviewWidget *>())
            paginasAoFim = widget->pageCount();
        d.reject();
    });
    pulso.comeca();
    rpt::ImprimeRelatorio(report);
    std::printf("agora: janela aberta em %lld ms com %d páginas, primeira página pintada em "
                "%lld ms, última página em %lld ms (%d páginas); %d pulsos de 5 ms; maior "
                "intervalo sem evento: %lld ms\n",
                abertura.em, abertura.paginas, abertura.pintada, ultima, paginasAoFim,
                pulso.pulsos(), pulso.maior());
    EXPECT_EQ(paginasAoFim, paginas);
    EXPECT_LT(pulso.maior(), 250);
}
