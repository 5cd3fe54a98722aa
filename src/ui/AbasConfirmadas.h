#pragma once

#include <QTabWidget>

#include <functional>

// A tab widget that asks before the user leaves a tab: a click on another
// tab, the arrow keys or the wheel on its tab bar and Ctrl+Tab or
// Ctrl+PgUp/PgDown first call `podeTrocar` with the tab being left and the
// one chosen, and the tab changes only when it answers true. Until then the
// tab being left stays shown and the other is neither shown nor told. The
// program's own setCurrentIndex changes the tab without asking.
class TAbasConfirmadas : public QTabWidget
{
    Q_OBJECT
public:
    explicit TAbasConfirmadas(QWidget *parent = nullptr);

    std::function<bool(int de, int para)> podeTrocar;

    // Runs an input event's own handling with the change it would make held
    // back, then makes that change only if `podeTrocar` allows it.
    void Confirma(const std::function<void()> &tratamento);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
