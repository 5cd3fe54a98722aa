#pragma once

#include "Intercept.TForm.h"
#include "UdmLocalizaEmpresa.h"

#include <optional>

class QPushButton;
class QTableView;

namespace plat {
class DataSetModel;
}

// The modal search over the entities of TABEMPRESA. Closed with OK (the
// button or a double-click on a row), the chosen row is the current one of
// cdsLocEmpresa.
class TFrmPesquisaEmpresa : public TForm
{
    Q_OBJECT
public:
    explicit TFrmPesquisaEmpresa(QWidget *parent = nullptr);
    ~TFrmPesquisaEmpresa() override;

    TdmLocalizaEmpresa dados;
    plat::ClientDataSet &cdsLocEmpresa;

    QTableView *gridpesquisa;
    QPushButton *btnOk;
    QPushButton *btnCancela;
    plat::DataSetModel *modelo;

    struct Escolhida
    {
        QString empresa;
        QString nome;
    };
    // Opens the search modally over the parent; the chosen entity's number
    // and name, or nothing when the user cancelled or there was none.
    static std::optional<Escolhida> Escolhe(QWidget *parent);

    // Background of a row as the family's search grids paint it: two shades
    // by the record number, one for the selected row.
    static QColor CorLinha(int recno, bool selecionada);

protected:
    void FormShow() override;

private:
    void LinhaAtual(int linha);
};
