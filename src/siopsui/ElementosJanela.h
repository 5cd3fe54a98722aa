#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace plat {
class ClientDataSet;
class DataSetModel;
} // namespace plat

// Pieces the SIOPS windows are built from, so that they look alike.

// The title band of a window: the family's blue gradient with the title in
// white bold, `aumento` points above the window's font.
QWidget *FaixaTitulo(const QString &texto, QWidget *pai, int altura, int aumento,
                     QLabel **rotulo = nullptr);

// How an owner-drawn grid paints a cell.
struct CoresCelula
{
    QColor fundo;
    QColor letra = Qt::black;
    bool negrito = false;
};

// A grid over a dataset whose cells take the colours a rule gives for their
// row (read by position, the cursor stays), column and selection; the text
// is aligned as the model says, and shown as `texto` gives it when there is
// one (a code in its display mask).
//
// A column fitted to its contents is wide enough for its texts in bold, the
// font of a selected row; in a narrower column a text ends in "…", so that a
// cut code never reads as another code.
class DelegadoCores : public QStyledItemDelegate
{
public:
    using Regra = std::function<CoresCelula(const plat::ClientDataSet &, int linha, int coluna,
                                            bool selecionada)>;
    using Texto = std::function<QString(int coluna, const QString &texto)>;
    DelegadoCores(plat::DataSetModel *modelo, Regra regra, QObject *pai, Texto texto = {});

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The text a cell shows in the given place and state: whole when it fits
    // in the font it is drawn with, else cut short with "…".
    QString TextoNaCelula(const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    CoresCelula cores(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QString textoExibido(const QModelIndex &index) const;

    plat::DataSetModel *m_modelo;
    Regra m_regra;
    Texto m_texto;
};

// The family's read-only grids: whole rows selected one at a time, no
// editing in place, no row numbers, white titles on blue.
void ConfiguraGrade(QTableView *grade);

// Fits a grid's column to its title and texts (in bold, as on the selected
// row), never narrower than `minima`.
void AjustaColuna(QTableView *grade, int coluna, int minima);

// The bold line that heads a small settings window.
QLabel *Cabecalho(const QString &texto, QWidget *pai);

// The "OK" (default) and "Cancela" buttons of a small settings window, at
// the right of their row.
QHBoxLayout *BotoesOkCancela(QWidget *pai, QPushButton *&ok, QPushButton *&cancela);

// The "&Imprimir" and "Fechar" buttons of a report window, at the right of
// their row.
QHBoxLayout *BotoesImprimirFechar(QWidget *pai, QPushButton *&imprimir, QPushButton *&fechar);
