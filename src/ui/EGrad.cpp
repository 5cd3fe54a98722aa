/*
 * Paints a widget's background as one-pixel lines, each filled with one of 255 precomputed
 * colours. A new begin or end colour rebuilds the palette and schedules a repaint; a new direction
 * only repaints, since the palette does not depend on it. Painting maps each line's position to a
 * palette entry, and the reversed directions mirror the position, not the palette.
 */
#include "EGrad.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Halves to the even neighbour, as the family's rounding does.
int arredonda(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

TQxGradient::TQxGradient(QWidget *parent)
    : QWidget(parent)
{
    resize(100, 100);
    MontaPaleta();
}

void TQxGradient::setBeginColor(const QColor &c)
{
    if (c == FBeginColor)
        return;
    FBeginColor = c;
    MontaPaleta();
    update();
}

void TQxGradient::setEndColor(const QColor &c)
{
    if (c == FEndColor)
        return;
    FEndColor = c;
    MontaPaleta();
    update();
}

void TQxGradient::setDirection(TQxFillDirection d)
{
    if (d == FDirection)
        return;
    FDirection = d;
    update();
}

void TQxGradient::MontaPaleta()
{
    // 255 entries, not 256: the last step stops one short of the end colour.
    auto canal = [](int inicio, int fim, int i) {
        // With blue going from 255 to 0, entry 254 is 255 - 254 = 1, not 0.
        return arredonda(inicio + i * (fim - inicio) / 255.0);
    };
    for (int i = 0; i < 255; ++i)
        FPaleta[size_t(i)] = QColor(canal(FBeginColor.red(), FEndColor.red(), i),
                                    canal(FBeginColor.green(), FEndColor.green(), i),
                                    canal(FBeginColor.blue(), FEndColor.blue(), i));
}

int TQxGradient::IndicePaleta(int p, int extensao)
{
    // For an extent of 100, p = 0 gives entry 1 and p = 100 gives 254, so entry 0 is not reached.
    return arredonda(253.0 / extensao * p + 1);
}

void TQxGradient::paintEvent(QPaintEvent *)
{
    const bool vertical = FDirection == fdTopToBottom || FDirection == fdBottomToTop;
    const int extensao = vertical ? height() : width();
    // The extent is a divisor in IndicePaleta.
    if (extensao <= 0)
        return;
    QPainter pintor(this);
    for (int p = 0; p <= extensao; ++p) {
        const QColor &cor = FPaleta[size_t(std::clamp(IndicePaleta(p, extensao), 0, 254))];
        switch (FDirection) {
        case fdTopToBottom:
            pintor.fillRect(0, p, width(), 1, cor);
            break;
        case fdBottomToTop:
            pintor.fillRect(0, extensao - p, width(), 1, cor);
            break;
        case fdLeftToRight:
            pintor.fillRect(p, 0, 1, height(), cor);
            break;
        case fdRightToLeft:
            pintor.fillRect(extensao - p, 0, 1, height(), cor);
            break;
        }
    }
}
