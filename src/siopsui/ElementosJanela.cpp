#include "ElementosJanela.h"

#include "DataSetModel.h"
#include "EGrad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>

QWidget *FaixaTitulo(const QString &texto, QWidget *pai, int altura, int aumento, QLabel **rotulo)
{
    auto *faixa = new TQxGradient(pai);
    faixa->setObjectName(QStringLiteral("pnlTitulo"));
    faixa->setDirection(TQxGradient::fdLeftToRight);
    faixa->setBeginColor(QColor(0x2F, 0x6A, 0x8A));
    faixa->setEndColor(QColor(0xC9, 0xDA, 0xE6));
    faixa->setFixedHeight(altura);
    auto *lbl = new QLabel(texto, faixa);
    lbl->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lbl->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + aumento);
    lbl->setFont(f);
    lbl->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *h = new QHBoxLayout(faixa);
    h->setContentsMargins(12, 0, 12, 0);
    h->addWidget(lbl);
    if (rotulo)
        *rotulo = lbl;
    return faixa;
}

DelegadoCores::DelegadoCores(plat::DataSetModel *modelo, Regra regra, QObject *pai)
    : QStyledItemDelegate(pai)
    , m_modelo(modelo)
    , m_regra(std::move(regra))
{}

void DelegadoCores::paint(QPainter *p, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    const CoresCelula c = m_regra(*m_modelo->dataSet(), index.row(), index.column(),
                                  option.state & QStyle::State_Selected);
    p->save();
    p->fillRect(option.rect, c.fundo);
    QFont f = option.font;
    f.setBold(c.negrito);
    p->setFont(f);
    p->setPen(c.letra);
    const QVariant alinhamento = index.data(Qt::TextAlignmentRole);
    const int flags =
        alinhamento.isValid() ? alinhamento.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    p->drawText(option.rect.adjusted(4, 0, -4, 0), flags | Qt::AlignVCenter,
                index.data(Qt::DisplayRole).toString());
    p->restore();
}

QLabel *Cabecalho(const QString &texto, QWidget *pai)
{
    auto *lbl = new QLabel(texto, pai);
    QFont f = lbl->font();
    f.setBold(true);
    lbl->setFont(f);
    return lbl;
}

QHBoxLayout *BotoesOkCancela(QWidget *pai, QPushButton *&ok, QPushButton *&cancela)
{
    ok = new QPushButton(QStringLiteral("OK"), pai);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    cancela = new QPushButton(QStringLiteral("Cancela"), pai);
    cancela->setObjectName(QStringLiteral("BitBtn2"));
    auto *linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(ok);
    linha->addWidget(cancela);
    return linha;
}
