/*
 * Paints a progress gauge as boxes, a bar or a gradually revealed image, with an optional
 * percentage. The setters ignore values out of range or unchanged; those that affect measurements
 * go through AlteraEstrutura, which may resize the widget, while the others only ask for a
 * repaint. Box count, bar length and percentage all derive from Fracao, so they stay in agreement.
 * Painting draws the frame first and then the inside, which is composed off screen.
 */
#include "EGauge.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Halves to the even neighbour, as the family's rounding does.
int arredonda(double v)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// Integer division rounded up, with the remainder test of the family's code
// (truncating division, one more for any remainder).
int divideParaCima(int a, int b)
{
    // 7 over 3 gives 3 and 6 over 3 gives 2; b must not be zero.
    return a / b + (a % b != 0 ? 1 : 0);
}

// A text colour that reads on a background: the given one when their
// lightness differs enough, else black or white, whichever differs more.
QColor legivelSobre(const QColor &texto, const QColor &fundo)
{
    const auto luz = [](const QColor &c) {
        return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    };
    const double claridade = luz(fundo);
    // Lightness runs from 0 to 1. White text (1.0) on a grey of 0.75 differs by only 0.25, so
    // black is used; on pure blue (0.114) it stays white.
    if (std::abs(luz(texto) - claridade) >= 0.4)
        return texto;
    return claridade > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

TQxGauge::TQxGauge(QWidget *parent)
    : QWidget(parent)
    , FColor(palette().color(QPalette::Button))
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Sized before AjustaTamanho, which works out the box width from the current width.
    resize(200, 18);
    AjustaTamanho();
}

// The common end of the setters that change the frame, the boxes, the image or the alignment.
void TQxGauge::AlteraEstrutura()
{
    if (FAutoSize)
        AjustaTamanho();
    update();
}

void TQxGauge::setAutoSize(bool v)
{
    if (v == FAutoSize)
        return;
    FAutoSize = v;
    AlteraEstrutura();
}

void TQxGauge::setBevelStyle(TQxGaugeBevel v)
{
    if (v == FBevelStyle)
        return;
    FBevelStyle = v;
    AlteraEstrutura();
}

void TQxGauge::setBorderStyle(TBorderStyle v)
{
    if (v == FBorderStyle)
        return;
    FBorderStyle = v;
    AlteraEstrutura();
}

void TQxGauge::setBoxColor(const QColor &v)
{
    if (v == FBoxColor)
        return;
    FBoxColor = v;
    update();
}

void TQxGauge::setBoxNumber(std::uint8_t v)
{
    if (v < 2 || v > 100 || v == FBoxNumber)
        return;
    FBoxNumber = v;
    if (!FAutoSize) {
        // The boxes keep their width: as many as fit in the gauge.
        const int largura = BoxWidth();
        // With auto size off, the number asked for is only a starting point. For 30 boxes 2 apart
        // in 196 usable pixels, BoxWidth gives 5, and 196 over 7 rounded up stores 28.
        FBoxNumber = std::uint8_t(divideParaCima(width() - 2 * FrameWidth(), largura + FBoxSpace));
    }
    AlteraEstrutura();
}

void TQxGauge::setBoxSpace(std::uint8_t v)
{
    if (v < 1 || v > 10 || v == FBoxSpace)
        return;
    FBoxSpace = v;
    AlteraEstrutura();
}

void TQxGauge::setGaugeStyle(TQxGaugeStyle v)
{
    if (v == FGaugeStyle)
        return;
    FGaugeStyle = v;
    AlteraEstrutura();
}

void TQxGauge::setImage(const QImage &v)
{
    // A deep copy, so the gauge does not depend on a pixel buffer the caller may own.
    FImage = v.copy();
    AlteraEstrutura();
}

void TQxGauge::setMargin(std::uint8_t v)
{
    if (v > 9 || v == FMargin)
        return;
    FMargin = v;
    AlteraEstrutura();
}

void TQxGauge::setMinValue(int v)
{
    // Refusing a minimum at or above the maximum, as setMaxValue does the other way round, keeps
    // the range from being empty, and Fracao divides by it.
    if (v >= FMaxValue || v == FMinValue)
        return;
    FMinValue = v;
    if (FProgress < FMinValue)
        FProgress = FMinValue;
    update();
}

void TQxGauge::setMaxValue(int v)
{
    if (v <= FMinValue || v == FMaxValue)
        return;
    FMaxValue = v;
    if (FProgress > FMaxValue)
        FProgress = FMaxValue;
    update();
}

void TQxGauge::setProgress(int v)
{
    // Clamped before the comparison, so pushing past the end of a full gauge repaints nothing.
    v = std::clamp(v, FMinValue, FMaxValue);
    if (v == FProgress)
        return;
    FProgress = v;
    update(AreaProgresso());
}

void TQxGauge::setShowPercent(bool v)
{
    if (v == FShowPercent)
        return;
    FShowPercent = v;
    update();
}

void TQxGauge::setColor(const QColor &v)
{
    if (v == FColor)
        return;
    FColor = v;
    update();
}

void TQxGauge::setAlign(TAlign v)
{
    if (v == FAlign)
        return;
    FAlign = v;
    AlteraEstrutura();
}

void TQxGauge::Add(int valor)
{
    setProgress(FProgress + valor);
    // Paints at once rather than through the event loop, so the gauge moves even while the caller
    // is in a long loop.
    repaint();
}

void TQxGauge::Initialize(int minimo, int maximo)
{
    setMinValue(minimo);
    setMaxValue(maximo);
    // Clamped like any other value: in a range from 10 to 50 the gauge starts at 10.
    setProgress(0);
    repaint();
}

// The thickness of one side, which is why the callers subtract it twice.
int TQxGauge::FrameWidth() const
{
    return (FBevelStyle != bvNone ? 1 : 0) + (FBorderStyle == bsSingle ? 1 : 0) + FMargin;
}

std::uint8_t TQxGauge::BoxWidth() const
{
    // A gauge narrowed to no box at all has no box width either.
    if (FBoxNumber == 0)
        return 0;
    // With a width of 200, a frame of 2 and 10 boxes 2 apart, 178 pixels are left and each box
    // gets 18, rounded up.
    const int livre = width() - 2 * FrameWidth() - FBoxSpace * (FBoxNumber - 1);
    return std::uint8_t(divideParaCima(livre, FBoxNumber));
}

double TQxGauge::Fracao() const
{
    return double(FProgress - FMinValue) / double(FMaxValue - FMinValue);
}

int TQxGauge::CaixasCheias() const
{
    // A quarter of 10 boxes is 2.5, which fills 2.
    return arredonda(Fracao() * FBoxNumber);
}

int TQxGauge::LarguraBarra(int largura) const
{
    return arredonda(largura * Fracao());
}

QString TQxGauge::TextoPercentual() const
{
    return QString::number(arredonda(Fracao() * 100)) + QLatin1Char('%');
}

QRect TQxGauge::AreaProgresso() const
{
    const int f = FrameWidth();
    return QRect(f, f, std::max(0, width() - 2 * f), std::max(0, height() - 2 * f));
}

QSize TQxGauge::sizeHint() const
{
    // The current size is the hint, so a layout is offered whatever AjustaTamanho last set.
    return size();
}

void TQxGauge::AjustaTamanho()
{
    // The resize below can come back here through resizeEvent; the flag stops that recursion.
    if (FAjustando)
        return;
    FAjustando = true;
    const int f = FrameWidth();
    // Only with these alignments is the width fitted to whole boxes. Ten boxes of 18 with gaps of
    // 2 and a frame of 2 turn a width of 200 into 202.
    if (FGaugeStyle == gsBoxes && (FAlign == alNone || FAlign == alLeft || FAlign == alRight)) {
        resize(BoxWidth() * FBoxNumber + 2 * f + FBoxSpace * (FBoxNumber - 1), height());
    } else if (FGaugeStyle == gsImage && !FImage.isNull()) {
        resize(FImage.width() + 2 * f, FImage.height() + 2 * f);
    }
    updateGeometry();
    FAjustando = false;
}

void TQxGauge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FAutoSize)
        AjustaTamanho();
}

void TQxGauge::PintaMoldura(QPainter &p)
{
    QRect r = rect();
    p.fillRect(r, FColor);
    auto linha = [&p](const QColor &c, int x1, int y1, int x2, int y2) {
        p.setPen(c);
        p.drawLine(x1, y1, x2, y2);
    };
    if (FBorderStyle == bsSingle) {
        p.setPen(palette().color(QPalette::Shadow));
        // One pixel less each way, because an outline is drawn one pixel beyond the rectangle's
        // width and height.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (FBevelStyle != bvNone && r.width() > 0 && r.height() > 0) {
        const QColor sombra = palette().color(QPalette::Dark);
        const QColor luz = palette().color(QPalette::Light);
        const QColor alto = FBevelStyle == bvLowered ? sombra : luz;
        const QColor baixo = FBevelStyle == bvLowered ? luz : sombra;
        linha(alto, r.left(), r.top(), r.right(), r.top());
        linha(alto, r.left(), r.top(), r.left(), r.bottom());
        // Drawn after the upper edges, so the corners they share take this colour.
        linha(baixo, r.left(), r.bottom(), r.right(), r.bottom());
        linha(baixo, r.right(), r.top(), r.right(), r.bottom());
    }
}

void TQxGauge::PintaProgresso(QPainter &p)
{
    const QRect area = AreaProgresso();
    if (area.isEmpty())
        return;
    QImage quadro(area.size(), QImage::Format_RGB32);
    quadro.fill(FColor);
    {
        // This painter ends with its block, before the finished image is drawn on the widget.
        QPainter q(&quadro);
        const int w = quadro.width(), h = quadro.height();
        switch (FGaugeStyle) {
        case gsBoxes: {
            const int bw = BoxWidth();
            const int n = CaixasCheias();
            for (int i = 0; i < n; ++i)
                q.fillRect(i * (bw + FBoxSpace), 0, bw, h, FBoxColor);
            break;
        }
        case gsBar:
            q.fillRect(0, 0, LarguraBarra(w), h, FBoxColor);
            break;
        case gsImage:
            if (!FImage.isNull()) {
                // The same fraction is taken of the image and of the area, so the image is
                // uncovered from the left at a constant scale instead of being squeezed.
                const int colunas = arredonda(FImage.width() * Fracao());
                const int destino = LarguraBarra(w);
                if (colunas > 0 && destino > 0)
                    q.drawImage(QRect(0, 0, destino, h), FImage,
                                QRect(0, 0, colunas, FImage.height()));
            }
            break;
        }
        if (FShowPercent) {
            const QString texto = TextoPercentual();
            q.setFont(font());
            const QFontMetrics fm(font());
            const int x = (w - fm.horizontalAdvance(texto)) / 2;
            const int y = (h - fm.height()) / 2;
            // The font colour where it reads against what lies beneath (the
            // white default over the bar), black or white where it would not
            // (over the empty part).
            const QColor fonte = palette().color(QPalette::WindowText);
            // Stays 0 for an image, whose text is then drawn entirely by the second part.
            int cheia = 0;
            if (FGaugeStyle == gsBar)
                cheia = LarguraBarra(w);
            else if (FGaugeStyle == gsBoxes)
                cheia = std::min(w, CaixasCheias() * (BoxWidth() + FBoxSpace));
            const struct
            {
                QRect parte;
                QColor fundo;
            } partes[] = {{QRect(0, 0, cheia, h), FBoxColor},
                          {QRect(cheia, 0, w - cheia, h), FColor}};
            // The same text is drawn at the same place for both parts, each clipped to its own
            // side, so a digit crossing the edge changes colour midway.
            for (const auto &p : partes) {
                if (p.parte.isEmpty())
                    continue;
                q.setClipRect(p.parte);
                q.setPen(FGaugeStyle == gsImage ? fonte : legivelSobre(fonte, p.fundo));
                q.drawText(x, y + fm.ascent(), texto);
            }
        }
    }
    p.drawImage(area.topLeft(), quadro);
}

void TQxGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The frame fills the whole widget, so it has to come before the progress.
    PintaMoldura(p);
    PintaProgresso(p);
}
