#pragma once

#include "Intercept.TForm.h"
#include "UdmFonteSTN.h"

#include <QColor>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace plat {
class DataSetModel;
}

// The modal search over the national (STN) funding sources of the exercise,
// from which the user picks one: by the code in its mask (untyped places
// match any digit) and by the description, optionally only the sources valid
// in the exercise. Closed with "&Confirmar" (or a double click), the picked
// source is the current row of CDSFonteSTN.
class TFrmFonteSTN : public TForm
{
    Q_OBJECT
public:
    explicit TFrmFonteSTN(QWidget *parent = nullptr);
    ~TFrmFonteSTN() override;

    TdmFonteSTN dados;
    plat::ClientDataSet &CDSFonteSTN;

    QLineEdit *editcodigo;
    QLineEdit *Editnome;
    QPushButton *Btnlocaliza;
    QCheckBox *ckValido;
    QTableView *gridpesquisa;
    plat::DataSetModel *modelo;
    QPlainTextEdit *MemoFonteSTN;
    QPushButton *BtnOk;
    QPushButton *btncancel;
    QWidget *pnlegenda;

    // The source of the current row (empty when there is none).
    QString FonteEscolhida() const;

    void BtnlocalizaClick();
    void ckValidoClick();

    // The legend's colours: current exercise's resources, earlier exercises'
    // resources, conditioned resources (sources beginning 1, 2 and 9).
    static QColor CorLegenda(int i);
    struct Cores
    {
        QColor fundo;
        QColor fonte;
    };
    // A cell of the grid: rows alternate; a source the exercise does not
    // accept is white on red; after 2021 a valid source takes the legend
    // colour of its first digit; the selected row is yellow.
    static Cores CorCelula(int recno, bool valido, bool aposDe2021, const QString &fonte,
                           bool selecionada);
    // The family's mask ("9.999.9999;1;": 9 an optional digit, then whether
    // literals are kept) as a Qt input mask with blanks for untyped places.
    static QString MascaraQt(const QString &mascara);

protected:
    void FormShow() override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void LinhaAtual();
};
