#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>

// The family's progress gauge: a row of boxes, a bar or the left part of a
// picture, in a frame, with the done share as a percentage if asked.
class TQxGauge : public QWidget
{
    Q_OBJECT
public:
    enum TQxGaugeBevel { bvLowered, bvNone, bvRaised };
    enum TQxGaugeStyle { gsBoxes, gsBar, gsImage };
    enum TBorderStyle { bsNone, bsSingle };
    // How the owner places the gauge; the automatic size keeps its hands off
    // a gauge stretched across its owner.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

    explicit TQxGauge(QWidget *parent = nullptr);

    // Each setter ignores a value outside its range or equal to the current one.
    bool AutoSize() const { return FAutoSize; }
    void setAutoSize(bool v);
    TQxGaugeBevel BevelStyle() const { return FBevelStyle; }
    void setBevelStyle(TQxGaugeBevel v);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle v);
    QColor BoxColor() const { return FBoxColor; }
    void setBoxColor(const QColor &v);
    std::uint8_t BoxNumber() const { return FBoxNumber; }
    void setBoxNumber(std::uint8_t v); // 2 .. 100
    std::uint8_t BoxSpace() const { return FBoxSpace; }
    void setBoxSpace(std::uint8_t v); // 1 .. 10
    TQxGaugeStyle GaugeStyle() const { return FGaugeStyle; }
    void setGaugeStyle(TQxGaugeStyle v);
    const QImage &Image() const { return FImage; }
    void setImage(const QImage &v);
    std::uint8_t Margin() const { return FMargin; }
    void setMargin(std::uint8_t v); // 0 .. 9
    int MinValue() const { return FMinValue; }
    void setMinValue(int v); // below MaxValue
    int MaxValue() const { return FMaxValue; }
    void setMaxValue(int v); // above MinValue
    int Progress() const { return FProgress; }
    void setProgress(int v); // clamped to MinValue .. MaxValue
    bool ShowPercent() const { return FShowPercent; }
    void setShowPercent(bool v);
    QColor Color() const { return FColor; }
    void setColor(const QColor &v);
    TAlign Align() const { return FAlign; }
    void setAlign(TAlign v);

    void Add(int valor);
    // The minimum first, then the maximum, then progress 0.
    void Initialize(int minimo, int maximo);

    // Geometry and arithmetic of the painting.
    int FrameWidth() const;
    std::uint8_t BoxWidth() const; // held in 8 bits, as the family's gauge does
    double Fracao() const;         // the done share of the range
    int CaixasCheias() const;      // boxes painted
    int LarguraBarra(int largura) const;
    QString TextoPercentual() const;
    QRect AreaProgresso() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void AjustaTamanho();
    void AlteraEstrutura(); // the size follows when automatic; then a repaint
    void PintaMoldura(class QPainter &p);
    void PintaProgresso(class QPainter &p);

    bool FAutoSize = true;
    TQxGaugeBevel FBevelStyle = bvLowered;
    TBorderStyle FBorderStyle = bsNone;
    QColor FBoxColor{0, 0, 128};
    std::uint8_t FBoxNumber = 20;
    std::uint8_t FBoxSpace = 1;
    TQxGaugeStyle FGaugeStyle = gsBoxes;
    QImage FImage;
    std::uint8_t FMargin = 1;
    int FMinValue = 0;
    int FMaxValue = 100;
    int FProgress = 20;
    bool FShowPercent = false;
    QColor FColor;
    TAlign FAlign = alNone;
    bool FAjustando = false;
};
