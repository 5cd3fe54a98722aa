// The gauge's arithmetic (boxes, widths, the family's rounding) and what it paints.

#include "Imagens.h"

#include "EGauge.h"

#include <gtest/gtest.h>

TEST(TQxGauge, DefaultsAndAutomaticSize)
{
    TQxGauge g;
    EXPECT_EQ(g.BoxNumber(), 20);
    EXPECT_EQ(g.BoxSpace(), 1);
    EXPECT_EQ(g.Margin(), 1);
    EXPECT_EQ(g.Progress(), 20);
    EXPECT_EQ(g.MaxValue(), 100);
    EXPECT_EQ(g.BoxColor(), QColor(0, 0, 128));
    // Frame: lowered bevel 1 + margin 1. Boxes: ceil((200 - 4 - 19) / 20) = 9,
    // and the width fits them: 9 * 20 + 4 + 19.
    EXPECT_EQ(g.FrameWidth(), 2);
    EXPECT_EQ(g.BoxWidth(), 9);
    EXPECT_EQ(g.size(), QSize(203, 18));

    g.setBorderStyle(TQxGauge::bsSingle);
    EXPECT_EQ(g.FrameWidth(), 3);
    g.setBevelStyle(TQxGauge::bvNone);
    g.setMargin(0);
    EXPECT_EQ(g.FrameWidth(), 1);
    EXPECT_EQ(g.width(), g.BoxWidth() * 20 + 2 + 19);

    // Stretched by its owner, the gauge keeps the owner's width.
    g.setAlign(TQxGauge::alTop);
    g.resize(333, 18);
    EXPECT_EQ(g.width(), 333);
}

TEST(TQxGauge, SettersIgnoreWhatIsOutOfRange)
{
    TQxGauge g;
    g.setBoxNumber(1);
    g.setBoxNumber(101);
    EXPECT_EQ(g.BoxNumber(), 20);
    g.setBoxSpace(0);
    g.setBoxSpace(11);
    EXPECT_EQ(g.BoxSpace(), 1);
    g.setMargin(10);
    EXPECT_EQ(g.Margin(), 1);
    g.setProgress(150);
    EXPECT_EQ(g.Progress(), 100);
    g.setProgress(-5);
    EXPECT_EQ(g.Progress(), 0);
    g.setMaxValue(g.MinValue());
    EXPECT_EQ(g.MaxValue(), 100);
    g.setMinValue(100);
    EXPECT_EQ(g.MinValue(), 0);

    g.Add(30);
    g.Add(30);
    EXPECT_EQ(g.Progress(), 60);
    g.Add(100);
    EXPECT_EQ(g.Progress(), 100);

    // The minimum goes first, against the old maximum.
    g.Initialize(200, 300);
    EXPECT_EQ(g.MinValue(), 0);
    EXPECT_EQ(g.MaxValue(), 300);
    EXPECT_EQ(g.Progress(), 0);
}

TEST(TQxGauge, RoundingOfBoxesBarAndPercent)
{
    TQxGauge g;
    g.setBoxNumber(4);
    g.Initialize(0, 8);
    // Progress of 8 -> boxes of 4 (halves go to the even neighbour) and percent.
    struct
    {
        int progresso, caixas;
        const char *percentual;
        int barra100;
    } casos[] = {
        {0, 0, "0%", 0},   {1, 0, "12%", 12}, {2, 1, "25%", 25},   {3, 2, "38%", 38},
        {5, 2, "62%", 62}, {7, 4, "88%", 88}, {8, 4, "100%", 100},
    };
    for (const auto &c : casos) {
        g.setProgress(c.progresso);
        EXPECT_EQ(g.CaixasCheias(), c.caixas) << c.progresso;
        EXPECT_EQ(g.TextoPercentual(), c.percentual) << c.progresso;
        EXPECT_EQ(g.LarguraBarra(100), c.barra100) << c.progresso; // 12.5 -> 12, 62.5 -> 62
    }
    g.Initialize(0, 3);
    g.setProgress(1);
    EXPECT_EQ(g.TextoPercentual(), "33%");
    g.Initialize(0, 100);
    g.setProgress(50);
    EXPECT_EQ(g.TextoPercentual(), "50%");

    // A range not starting at 0: the share of the range.
    g.Initialize(0, 300);
    g.setMinValue(100);
    g.setProgress(200);
    EXPECT_EQ(g.TextoPercentual(), "50%");
}

TEST(TQxGauge, BoxCountAndWidthWithoutAutomaticSize)
{
    TQxGauge g;
    g.setAutoSize(false);
    g.resize(100, 18);
    // Width of 50 boxes: ceil((100 - 4 - 49) / 50) = 1; then as many as fit:
    // ceil((100 - 4) / (1 + 1)) = 48.
    g.setBoxNumber(50);
    EXPECT_EQ(g.BoxNumber(), 48);
    EXPECT_EQ(g.width(), 100);

    // The box width is held in 8 bits: ceil((6000 - 4 - 47) / 48) = 124, fine;
    // with 20 boxes ceil((6000 - 4 - 19) / 20) = 299, of which 43 is left.
    g.resize(6000, 18);
    EXPECT_EQ(g.BoxWidth(), 124);
    g.setBoxNumber(20);
    EXPECT_EQ(g.BoxWidth(), 299 - 256);
}

namespace {

bool mesmaCor(QRgb a, const QColor &b)
{
    return QColor(a).rgb() == b.rgb();
}

} // namespace

TEST(TQxGauge, PaintsItsBoxesInTheFrame)
{
    TQxGauge g;
    g.setColor(QColor(200, 200, 200));
    g.setProgress(50);
    const QImage img = Imagem(g);
    SalvaImagem(g, "TQxGauge_caixas");
    ASSERT_EQ(img.size(), QSize(203, 18));
    // Ten boxes of 9 pixels from x = 2, one apart; then the background.
    for (int i = 0; i < 20; ++i) {
        const int x = 2 + i * 10;
        const QColor esperada = i < 10 ? QColor(0, 0, 128) : QColor(200, 200, 200);
        EXPECT_TRUE(mesmaCor(img.pixel(x, 9), esperada)) << "box " << i;
        EXPECT_TRUE(mesmaCor(img.pixel(x + 8, 2), esperada)) << "box " << i;
        EXPECT_TRUE(mesmaCor(img.pixel(x + 9, 9), QColor(200, 200, 200))) << "gap " << i;
    }
    // Margin, and the lowered bevel: shadow above, light below.
    EXPECT_TRUE(mesmaCor(img.pixel(1, 1), QColor(200, 200, 200)));
    EXPECT_TRUE(mesmaCor(img.pixel(5, 0), g.palette().color(QPalette::Dark)));
    EXPECT_TRUE(mesmaCor(img.pixel(5, 17), g.palette().color(QPalette::Light)));
}

TEST(TQxGauge, PaintsABarWithThePercentAndAPicture)
{
    TQxGauge barra;
    barra.setGaugeStyle(TQxGauge::gsBar);
    barra.setShowPercent(true);
    barra.setColor(QColor(200, 200, 200));
    barra.setProgress(25);
    QImage img = Imagem(barra);
    SalvaImagem(barra, "TQxGauge_barra");
    // The bar covers Round(199 * 0.25) = 50 of the 199 inner columns.
    EXPECT_TRUE(mesmaCor(img.pixel(2 + 10, 9), QColor(0, 0, 128)));
    EXPECT_TRUE(mesmaCor(img.pixel(2 + 49, 3), QColor(0, 0, 128)));
    EXPECT_TRUE(mesmaCor(img.pixel(2 + 50, 3), QColor(200, 200, 200)));
    // The percentage reads wherever it lies: the white font colour over the
    // dark bar, black over the light empty part, where white would not show.
    const auto pontos = [](const QImage &i, bool claros) {
        int n = 0;
        for (int x = 80; x < 120; ++x)
            for (int y = 2; y < 16; ++y)
                n += claros ? QColor(i.pixel(x, y)).lightness() > 240
                            : QColor(i.pixel(x, y)).lightness() < 80;
        return n;
    };
    EXPECT_GT(pontos(img, false), 5) << "\"25%\" in black over the empty part";
    EXPECT_EQ(pontos(img, true), 0);
    barra.setProgress(100);
    img = Imagem(barra);
    EXPECT_GT(pontos(img, true), 5) << "\"100%\" in white over the bar";
    barra.setProgress(0);
    img = Imagem(barra);
    EXPECT_GT(pontos(img, false), 5) << "\"0%\" in black over the empty gauge";

    QImage figura(10, 10, QImage::Format_RGB32);
    figura.fill(Qt::red);
    TQxGauge imagem;
    imagem.setGaugeStyle(TQxGauge::gsImage);
    imagem.setImage(figura);
    EXPECT_EQ(imagem.size(), QSize(14, 14)) << "the picture and its frame";
    imagem.setColor(QColor(200, 200, 200));
    imagem.setProgress(50);
    img = Imagem(imagem);
    SalvaImagem(imagem, "TQxGauge_imagem");
    EXPECT_TRUE(mesmaCor(img.pixel(2 + 2, 7), Qt::red));
    EXPECT_TRUE(mesmaCor(img.pixel(2 + 7, 7), QColor(200, 200, 200)));
}
