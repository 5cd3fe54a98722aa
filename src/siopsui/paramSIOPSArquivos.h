#pragma once

#include "Intercept.TForm.h"
#include "UdmParamSIOPS.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

// The file settings of every state but São Paulo: whether the health fund
// is an entity of its own and which (PARAMSIOPS), which the cash table of
// the ".IMPT" files needs.
class TFrmParamSIOPSArquivos : public TForm
{
    Q_OBJECT
public:
    explicit TFrmParamSIOPSArquivos(QWidget *parent = nullptr);
    ~TFrmParamSIOPSArquivos() override;

    TdmParamSIOPS dados;
    plat::ClientDataSet &cdsParamSIOPS;

    QLabel *lblCabecalho;
    QGroupBox *DBRadioGroup2;
    QRadioButton *rbSim;
    QRadioButton *rbNao;
    QButtonGroup *opcoes;
    QWidget *PAINELEMPRESA;
    QLineEdit *editempresa;
    QToolButton *SpeedButton4;
    QLabel *LABELEMPRESA;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void DBRadioGroup2Change();
    void editempresaExit();
    void SpeedButton4Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void FormShow() override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    // The controls' values into the row (the data-aware controls' writes).
    void gravaCampo(const QString &campo, const QString &valor);
    void mostraEmpresa(const QString &codigo);
    bool m_saindo = false;
};

// Opens the window modally over the parent (the main window's
// "Configurações dos Arquivos"); a failure is reported, not raised.
void AbreParamSIOPSArquivos(QWidget *parent);
