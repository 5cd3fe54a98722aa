#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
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
// is aligned as the model says.
class DelegadoCores : public QStyledItemDelegate
{
public:
    using Regra = std::function<CoresCelula(const plat::ClientDataSet &, int linha, int coluna,
                                            bool selecionada)>;
    DelegadoCores(plat::DataSetModel *modelo, Regra regra, QObject *pai);

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    plat::DataSetModel *m_modelo;
    Regra m_regra;
};

// The bold line that heads a small settings window.
QLabel *Cabecalho(const QString &texto, QWidget *pai);

// The "OK" (default) and "Cancela" buttons of a small settings window, at
// the right of their row.
QHBoxLayout *BotoesOkCancela(QWidget *pai, QPushButton *&ok, QPushButton *&cancela);
