#pragma once

#include "Intercept.TForm.h"
#include "UJanelaFilha.h"

#include <QColor>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class TdmRelatorio;
class TdmSIOPS;

namespace plat {
class ClientDataSet;
class DataSetModel;
} // namespace plat

// The health expense records of the exercise with their national (STN)
// funding source: F2 gives a record without one its source from the search
// window, "&Salvar" writes them. A record whose code is not a source of the
// exercise counts as one without a source. Opened by the main window's check
// before a generation or report, it lists only the records without a source
// and refuses to go until each has one, however it is closed ("&Fechar", "Sair",
// the title bar, another task), unless the program itself is closing.
class TfrmRelacionarFONTESTN : public TForm, public IJanelaFilha
{
    Q_OBJECT
public:
    explicit TfrmRelacionarFONTESTN(QWidget *parent = nullptr);
    ~TfrmRelacionarFONTESTN() override;

    plat::ClientDataSet &cdsFichas() const;

    QLabel *lblTitulo;
    QTableView *DBGrid1;
    plat::DataSetModel *dsFichas;
    QLabel *StatusBar1;
    QLabel *lblF2;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    // The save was asked for by closing: no success notice.
    bool RegPendenteSalvar = false;

    void DBGrid1KeyDown(int tecla);
    void DBGrid1TitleClick(int coluna);
    // "&Salvar"; false when nothing was written (the user was told why and
    // the edits stay pending).
    bool btnOKClick();
    void btncancelarClick();

    // A cell of the grid: rows alternate, the first column is red while the
    // record lacks its source, the selected row is orange and bold.
    static QColor CorCelula(int recno, int coluna, bool semFonte, bool selecionada);

    // --- IJanelaFilha ---------------------------------------------------------
    bool AlteracoesPendentes() const override;
    bool GravaAlteracoes() override;
    // Opened on the records without a source: false, with the message that
    // asks for them and the first such record selected, while one lacks it.
    bool PodeFechar() override;

    void reject() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void SelecionaFonteSTN();
    // Puts the dataset's cursor on the grid's current row.
    void LinhaAtual();
    void vaiParaLinha(int linha);

    std::unique_ptr<TdmSIOPS> FDmSIOPS;
    std::unique_ptr<TdmRelatorio> FDmRelatorio;
    // The filter the window was opened with: it decides whether it may close
    // with records still without a source.
    QString m_filtro;
    bool m_carregado = false;
};
