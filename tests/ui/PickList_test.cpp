/*
 * Follows the descriptions from Complementos::Carrega into the two kinds of target it can fill: a
 * grid column, through TGradePickList, and a combo box, through TComboItens. Grade joins a
 * one-record data set, its model and a table view. The loader fills the list of one column, and
 * that column's delegate then offers it in an editor and writes the choice back to the record.
 */
#include "PickList.h"

#include "ClientDataSet.h"
#include "DataSetModel.h"
#include "uTPCASPComplementos.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <memory>

namespace {

// An expense-record grid as the funding-source windows show it.
struct Grade
{
    // Needs at least one field name, because the first field receives the value of the single
    // record. That record gives the tests a row 0 to edit.
    explicit Grade(const QStringList &campos)
    {
        for (const QString &c : campos) {
            plat::FieldDef d;
            d.name = c;
            d.size = 200;
            ds.fieldDefs().push_back(d);
        }
        // The field definitions must be complete before the data set is created from them.
        ds.createDataSet();
        ds.append();
        ds.fieldByName(campos.first())->setAsString("1");
        ds.post();
        modelo = std::make_unique<plat::DataSetModel>(&ds);
        view.setModel(modelo.get());
    }
    // Destruction runs in reverse order, view, model, data set, so neither the view nor the model
    // outlives what it points to.
    plat::ClientDataSet ds{"cdsFichas"};
    std::unique_ptr<plat::DataSetModel> modelo;
    QTableView view;
};

const QStringList kDescricoes2023 = {
    "0000-Não se Aplica", "3110-Transf.União Emenda Parlam. individual",
    "3120-Transf.União Emenda Parlam. bancada", "3210-Transf.Estados Emenda Parlam. individual",
    "3220-Transf.Estados Emenda Parlam. bancada"};

} // namespace

TEST(PickList, TheComplementColumnOfAGridGetsAPickListEditor)
{
    Grade g({"FICHA", "FONTE_STN", "compfr_stn"});
    TGradePickList alvo(&g.view);
    ASSERT_EQ(alvo.QuantidadeColunas(), 3);
    EXPECT_EQ(alvo.NomeCampo(2), "compfr_stn");
    // A column past the last one gives an empty name.
    EXPECT_EQ(alvo.NomeCampo(7), "");

    EXPECT_TRUE(Complementos::Carrega(
        {Complementos::Operacao::Exercicio, "2023", "1.660", {}, {}, {}, 0}, &alvo));
    EXPECT_EQ(alvo.PickList(2), kDescricoes2023);
    EXPECT_TRUE(alvo.PickList(1).isEmpty());

    // The editor drops the list down and writes the chosen text to the record.
    const QModelIndex celula = g.modelo->index(0, 2);
    auto *delegate = g.view.itemDelegateForColumn(2);
    ASSERT_NE(delegate, nullptr);
    // The editor has the view as parent but is owned here; declared after the grid, it is
    // destroyed first and leaves the view's children in time.
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(&g.view, QStyleOptionViewItem(), celula));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(2), kDescricoes2023[2]);
    combo->setCurrentIndex(3);
    delegate->setModelData(combo, g.modelo.get(), celula);
    EXPECT_EQ(g.ds.fieldByName("compfr_stn")->asString(), kDescricoes2023[3]);
    // Reads the text back from the record, the other direction of setModelData.
    delegate->setEditorData(combo, celula);
    EXPECT_EQ(combo->currentText(), kDescricoes2023[3]);

    // Loaded again, the same column's list is replaced, not added to.
    EXPECT_FALSE(Complementos::Carrega(
        {Complementos::Operacao::Exercicio, "2021", "1.660", {}, {}, {}, 0}, &alvo));
    // For 2021 the loader returns false, and the old list is emptied all the same.
    EXPECT_TRUE(alvo.PickList(2).isEmpty());
    // The delegate stays the same object, so the pointer taken earlier can still be used.
    EXPECT_EQ(g.view.itemDelegateForColumn(2), delegate);
    // Without items the column keeps the plain editor.
    std::unique_ptr<QWidget> simples(
        delegate->createEditor(&g.view, QStyleOptionViewItem(), celula));
    EXPECT_EQ(qobject_cast<QComboBox *>(simples.get()), nullptr);
}

TEST(PickList, ComplementosFonteTakesTheDescriptionColumnToo)
{
    Grade g({"FICHA", "DESC_COMPFR_STN", "COMPFR_STN"});
    TGradePickList alvo(&g.view);
    EXPECT_TRUE(Complementos::Carrega(
        {Complementos::Operacao::Fonte, "2023", "1.660", "D", "10.301", "", 0}, &alvo));
    // Both columns are present, and only the description column, number 1, receives the list.
    EXPECT_EQ(alvo.PickList(1), kDescricoes2023);
    EXPECT_TRUE(alvo.PickList(2).isEmpty());
}

TEST(PickList, AComboBoxTakesTheDescriptions)
{
    QComboBox combo;
    // An item from before, which must be gone after loading.
    combo.addItem("antigo");
    TComboItens alvo(&combo);
    EXPECT_TRUE(Complementos::Carrega(
        {Complementos::Operacao::Exercicio, "2023", "1.660", {}, {}, {}, 0}, &alvo));
    QStringList itens;
    for (int i = 0; i < combo.count(); ++i)
        itens << combo.itemText(i);
    EXPECT_EQ(itens, kDescricoes2023);
}
