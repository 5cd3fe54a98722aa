#pragma once

#include "Intercept.TForm.h"

#include <QColor>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The module parameter of Goiás: whether the reports and files leave out
// the STN sources of earlier years' resources (CADCLI.SIOPS_FONTE).
class TFrmParamSIOPS : public TForm
{
    Q_OBJECT
public:
    explicit TFrmParamSIOPS(QWidget *parent = nullptr);

    QLabel *lblCabecalho;
    QGroupBox *grupo;
    QCheckBox *chSIOPS_FONTE;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void chSIOPS_FONTEClick();
    void BitBtn1Click();
    void BitBtn2Click();

    // The box's caption colour: "Sim" in blue, "Não" in red.
    static QColor CorMarcacao(bool marcado);

protected:
    void FormShow() override;
    void FormHide() override;
};

// Opens the window modally over the parent (the main window's "Parâmetros
// Módulo"); a failure is reported, not raised.
void AbreParamSIOPS(QWidget *parent);
