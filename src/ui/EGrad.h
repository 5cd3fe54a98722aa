#pragma once

#include <QColor>
#include <QWidget>

#include <array>

// The family's gradient panel: a background that runs from one colour to
// another in 255 steps, and holds other controls.
class TQxGradient : public QWidget
{
    Q_OBJECT
public:
    enum TQxFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };

    explicit TQxGradient(QWidget *parent = nullptr);

    QColor BeginColor() const { return FBeginColor; }
    void setBeginColor(const QColor &c);
    QColor EndColor() const { return FEndColor; }
    void setEndColor(const QColor &c);
    TQxFillDirection Direction() const { return FDirection; }
    void setDirection(TQxFillDirection d);

    // The 255 colours between the two (entry 0 is the first colour).
    const std::array<QColor, 255> &Paleta() const { return FPaleta; }
    // The palette entry of line p of a gradient `extensao` pixels long (1 .. 254).
    static int IndicePaleta(int p, int extensao);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void MontaPaleta();

    QColor FBeginColor{0, 0, 255};
    QColor FEndColor{0, 0, 0};
    TQxFillDirection FDirection = fdTopToBottom;
    std::array<QColor, 255> FPaleta;
};
