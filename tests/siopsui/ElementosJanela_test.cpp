// The owner-drawn grids the SIOPS windows share.

#include "ClientDataSet.h"
#include "DataSetModel.h"
#include "ElementosJanela.h"
#include "Field.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kReticencias = QStringLiteral("…");

// A grid of SIOPS codes that draws the selected row in bold, the codes shown
// in the expense mask as the relationship editor shows them.
struct GradeCodigos
{
    explicit GradeCodigos(const QStringList &codigos)
    {
        plat::FieldDef d;
        d.name = QStringLiteral("CODIGO");
        d.size = 30;
        ds.fieldDefs().push_back(d);
        ds.createDataSet();
        for (const QString &c : codigos) {
            ds.append();
            ds.fieldByName(QStringLiteral("CODIGO"))->setAsString(c);
            ds.post();
        }
        modelo = std::make_unique<plat::DataSetModel>(&ds);
        view.setModel(modelo.get());
        ConfiguraGrade(&view);
        delegado = new DelegadoCores(
            modelo.get(),
            [](const plat::ClientDataSet &, int, int, bool selecionada) {
                return CoresCelula{Qt::white, Qt::black, selecionada};
            },
            &view,
            [](int, const QString &t) {
                // 1.1.13.03.11.00: one digit, one digit, then pairs.
                QString r = t.left(1) + '.' + t.mid(1, 1);
                for (int i = 2; i < t.size(); i += 2)
                    r += '.' + t.mid(i, 2);
                return r;
            });
        view.setItemDelegate(delegado);
        view.resize(600, 300);
        view.show();
        QCoreApplication::processEvents();
    }

    // What row `linha` shows, selected or not, in the column as it is now.
    QString mostrado(int linha, bool selecionada) const
    {
        QStyleOptionViewItem opcao;
        opcao.initFrom(&view);
        opcao.font = view.font();
        opcao.rect = view.visualRect(modelo->index(linha, 0));
        if (selecionada)
            opcao.state |= QStyle::State_Selected;
        return delegado->TextoNaCelula(opcao, modelo->index(linha, 0));
    }

    plat::ClientDataSet ds{QStringLiteral("cdsCodigos")};
    std::unique_ptr<plat::DataSetModel> modelo;
    QTableView view;
    DelegadoCores *delegado = nullptr;
};

// A code is shown whole or visibly cut: never as a shorter code.
void inteiroOuCortado(const QString &mostrado, const QString &codigo, const char *onde)
{
    if (mostrado == codigo)
        return;
    ASSERT_TRUE(mostrado.endsWith(kReticencias)) << onde << ": " << mostrado.toStdString();
    EXPECT_TRUE(codigo.startsWith(mostrado.chopped(1))) << onde << ": " << mostrado.toStdString();
}

} // namespace

// A column fitted to its contents shows every code whole, also on the
// selected row, drawn in bold; a narrower one cuts the codes with "…".
TEST(DelegadoCores, ACodeIsShownWholeOrEndsInAnEllipsis)
{
    GradeCodigos g(
        {QStringLiteral("1113031100"), QStringLiteral("3390390000"), QStringLiteral("4490520000")});
    g.view.resizeColumnsToContents();
    for (int linha = 0; linha < 3; ++linha) {
        const QString codigo = g.modelo->index(linha, 0).data().toString();
        const QString mascarado = codigo.left(1) + '.' + codigo.mid(1, 1) + '.' + codigo.mid(2, 2) +
                                  '.' + codigo.mid(4, 2) + '.' + codigo.mid(6, 2) + '.' +
                                  codigo.mid(8, 2);
        EXPECT_EQ(g.mostrado(linha, true).toStdString(), mascarado.toStdString());
        EXPECT_EQ(g.mostrado(linha, false).toStdString(), mascarado.toStdString());
    }

    // Narrower than the bold text: the selected row is cut, and says so.
    const int largura = g.view.columnWidth(0);
    for (int menos : {2, 6, 20, largura - 12}) {
        g.view.setColumnWidth(0, largura - menos);
        for (bool selecionada : {true, false})
            inteiroOuCortado(g.mostrado(0, selecionada), QStringLiteral("1.1.13.03.11.00"),
                             selecionada ? "selected" : "not selected");
        EXPECT_NE(g.mostrado(0, true).toStdString(), "1.1.13.03.11.00") << menos;
    }
}
