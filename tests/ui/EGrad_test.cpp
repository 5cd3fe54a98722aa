// The gradient panel's palette, its line-to-colour rounding and its picture.

#include "Imagens.h"

#include "EGrad.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(TQxGradient, PaletteOf255Steps)
{
    TQxGradient g;
    EXPECT_EQ(g.size(), QSize(100, 100));
    EXPECT_EQ(g.BeginColor(), QColor(0, 0, 255));
    EXPECT_EQ(g.EndColor(), QColor(0, 0, 0));
    // Blue to black: entry i is 255 - i; the last step stops at 1, not 0.
    EXPECT_EQ(g.Paleta()[0], QColor(0, 0, 255));
    EXPECT_EQ(g.Paleta()[100], QColor(0, 0, 155));
    EXPECT_EQ(g.Paleta()[254], QColor(0, 0, 1));

    // Two channels rise and one falls, so each must be interpolated with its own sign and rounded,
    // not cut: 99.6 becomes 100.
    g.setBeginColor(QColor(10, 200, 0));
    g.setEndColor(QColor(250, 0, 100));
    // 10 + 128 * 240 / 255 = 130.47; 200 - 128 * 200 / 255 = 99.6; 128 * 100 / 255 = 50.2
    EXPECT_EQ(g.Paleta()[128], QColor(130, 100, 50));
}

TEST(TQxGradient, LineToPaletteIndex)
{
    // 253 / height * p + 1, halves to the even neighbour.
    EXPECT_EQ(TQxGradient::IndicePaleta(0, 100), 1);
    // A position equal to the height gives 253 + 1 = 254, the last entry of the palette, so the
    // index stays inside it.
    EXPECT_EQ(TQxGradient::IndicePaleta(100, 100), 254);
    EXPECT_EQ(TQxGradient::IndicePaleta(1, 506), 2); // 1.5
    EXPECT_EQ(TQxGradient::IndicePaleta(3, 506), 2); // 2.5
    EXPECT_EQ(TQxGradient::IndicePaleta(5, 506), 4); // 3.5
    // With a height of 253 the factor is 1, so no rounding takes part.
    for (int p = 0; p <= 253; ++p)
        EXPECT_EQ(TQxGradient::IndicePaleta(p, 253), p + 1);
}

TEST(TQxGradient, PaintsEachLineWithItsPaletteColour)
{
    TQxGradient g;
    g.resize(40, 506);
    QImage img = Imagem(g);
    SalvaImagem(g, "TQxGradient_vertical");
    for (int y : {0, 1, 3, 5, 253, 505})
        EXPECT_EQ(QColor(img.pixel(20, y)), g.Paleta()[size_t(TQxGradient::IndicePaleta(y, 506))])
            << y;
    EXPECT_EQ(QColor(img.pixel(0, 3)), QColor(img.pixel(39, 3))) << "lines span the width";

    g.setDirection(TQxGradient::fdBottomToTop);
    img = Imagem(g);
    // Upwards, the position is counted as height minus line: 506 - 505 = 1, so the bottom line has
    // entry 2 and not entry 1.
    EXPECT_EQ(QColor(img.pixel(20, 505)), g.Paleta()[size_t(TQxGradient::IndicePaleta(1, 506))]);

    g.resize(253, 30);
    g.setDirection(TQxGradient::fdRightToLeft);
    img = Imagem(g);
    // Sideways the width takes the height's place, here with a factor of 1: column 252 is position
    // 1, entry 2, and column 0 is position 253, entry 254.
    for (int x : {0, 100, 252})
        EXPECT_EQ(QColor(img.pixel(x, 10)), g.Paleta()[size_t(253 - x + 1)]) << x;
    g.setDirection(TQxGradient::fdLeftToRight);
    img = Imagem(g);
    EXPECT_EQ(QColor(img.pixel(7, 10)), g.Paleta()[8]);
}

TEST(TQxGradient, HoldsControlsAndSurvivesNoHeight)
{
    TQxGradient g;
    g.resize(300, 80);
    g.setBeginColor(QColor(255, 255, 255));
    g.setEndColor(QColor(40, 90, 160));
    auto *rotulo = new QLabel("Erros encontrados", &g);
    rotulo->move(10, 10);
    rotulo->adjustSize();
    SalvaImagem(g, "TQxGradient_painel");
    EXPECT_EQ(rotulo->parentWidget(), &g);

    // A height of 0 would be the divisor in 253 / height; painting must get through it without an
    // exception.
    g.resize(300, 0);
    EXPECT_NO_THROW(g.grab());
}
