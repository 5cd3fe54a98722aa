#pragma once

#include "ClientDataSet.h"
#include "Intercept.TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace plat {
class DataSetModel;
}

// The pick list of a SIOPS catalogue: the user finds a line by the start of
// its code and by words of its description, and picks it. The caller sets
// Arquivo, the captions of pNome and lblStatus and, to open it filtered,
// the text of edCodigo; shows it modally; and, when it ends with OK, reads
// the current row of cdsDados (CODIGO, TAG, LINHA). The list writes nothing.
class TFLista : public TForm
{
    Q_OBJECT
public:
    explicit TFLista(QWidget *parent = nullptr);
    ~TFLista() override;

    QString Arquivo; // full path of the catalogue file

    // The catalogue's lines, by CODIGO; the list never adds nor removes one.
    plat::ClientDataSet cdsDados{QStringLiteral("cdsDados")};

    QLabel *pNome;
    QLineEdit *edCodigo;
    QLineEdit *edPesquisa;
    QPushButton *BitPesquisar;
    QTableView *DBGrid1;
    plat::DataSetModel *modelo;
    QLabel *lblStatus;
    QPushButton *btnOK;
    QPushButton *btncancelar;

    // Reads Arquivo into cdsDados, unless it is already read. Raises when
    // the file is missing or is not a catalogue.
    void Carrega();
    // Keeps the lines whose code begins with edCodigo and whose description
    // holds edPesquisa, both without regard to case (all of them when both
    // are empty). Also run when edCodigo changes and on Enter in either edit.
    void BitPesquisarClick();

    // Background of a line: two shades by the record number, the title
    // lines in their own colour, the selected line in another (its text
    // bold when it is a title).
    static QColor CorLinha(int recno, bool titulo, bool selecionada);

protected:
    void FormShow() override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void DBGrid1DblClick(const QModelIndex &indice);
    void LinhaAtual();
    void PrimeiraLinha();
};
