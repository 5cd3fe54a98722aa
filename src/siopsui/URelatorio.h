#pragma once

#include "Intercept.TForm.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;
class TdmRelatorio;
class TdmSIOPS;

// The report window: the user picks a bimester and the revenue or the
// expense report and prints it (the preview, from which it goes to the
// printer, a PDF file or a spreadsheet).
class TfrmRelatorio : public TForm
{
    Q_OBJECT
public:
    // FormCreate: the window's own exercise context and report module; a
    // missing catalogue raises and no window is made.
    explicit TfrmRelatorio(QWidget *parent = nullptr);
    ~TfrmRelatorio() override;

    QComboBox *cboReferencia;
    QButtonGroup *TipoRelatorio; // id 0 "Receita", 1 "Despesa"
    QRadioButton *rbReceita;
    QRadioButton *rbDespesa;
    QPushButton *BtnImprimir;
    QPushButton *BtnFechar;

    TdmRelatorio &relatorio() { return *FDmRelatorio; }

    void BtnImprimirClick();

private:
    std::unique_ptr<TdmSIOPS> FDmSIOPS;
    std::unique_ptr<TdmRelatorio> FDmRelatorio;
};

// Opens the report window modally over the parent (the main window's
// "Relatório"). A window that cannot be made is reported, not raised.
void AbreTelaRelatorio(QWidget *parent);

// Sends the reports of the report module to the preview, with the program's
// output defaults (rpt::ImprimeRelatorio).
void RegistraImpressaoRelatorios();
