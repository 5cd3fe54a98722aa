#pragma once

#include "Intercept.TForm.h"

#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class TQxGradient;

// The wait window shown while a task window opens or a long step runs: a
// borderless 400 x 100 window in the middle of the screen (or of the window
// it waits over), with the wait cursor for as long as it is shown.
class TfrmAguardeVista : public TForm
{
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);
    ~TfrmAguardeVista() override;

    // 99 lets the progress bar show (when its maximum is above 1).
    int Tag = 0;

    TQxGradient *Img;
    QLabel *lblCaption;
    QLabel *Lmens1;
    QLabel *Icone;
    QProgressBar *Progress;

    void setVisible(bool visible) override;
    // Centred on that window from now on (on the screen without one).
    void centraSobre(QWidget *janela);

protected:
    void FormShow() override;
    void FormHide() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void RestauraCursor();
    void centra();

    bool FCursorDeEspera = false;
    QPointer<QWidget> m_sobre;
};

// The program's wait window while one exists.
extern TfrmAguardeVista *frmAguardeVista;

// A wait window shown and painted at once, before the long step that follows
// keeps the event loop from painting it; it goes however the step ends.
// Over a window it is centred on that window, and `mensagem` (what is being
// done) replaces the "..." line.
std::unique_ptr<TfrmAguardeVista> MostraAguarde(QWidget *sobre = nullptr,
                                                const QString &mensagem = {});
