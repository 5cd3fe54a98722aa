/*
 * Checks a table model laid over a client dataset: which fields become columns, how cells are read
 * and written through the dataset, and how changes in the dataset come back as model signals. The
 * model tests share a fixture that fills three rows and then records the resets and changed rows
 * the model announces. Edits enter through setData, so each one exercises the dataset's own edit
 * and post along with the model's report of success or failure. The last test uses no model and
 * drives the dataset's observer list directly.
 */
#include "Application.h"
#include "Campos.h"
#include "ClientDataSet.h"
#include "DataSetModel.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace plat;
using testsupport::fd;

namespace {

// The format settings are global, so they are copied here before SetUp changes them and put back
// in TearDown. Members are destroyed in reverse order, so the model normally goes before the
// dataset it points to.
struct ModelTest : ::testing::Test
{
    FormatSettings saved = formatSettings();
    std::unique_ptr<ClientDataSet> ds = std::make_unique<ClientDataSet>(QStringLiteral("cdsGrade"));
    std::unique_ptr<DataSetModel> model;
    int resets = 0;
    std::vector<int> changedRows;

    void SetUp() override
    {
        formatSettings().decimalSeparator = QLatin1Char(',');
        formatSettings().thousandSeparator = QLatin1Char('.');
        // The hidden OCULTO sits between visible fields so that column numbers and field positions
        // differ: VALOR is the fourth field but column 2.
        ds->fieldDefs() = {fd("ID", FieldType::Integer), fd("NOME", FieldType::String, 10),
                           fd("OCULTO", FieldType::String, 5), fd("VALOR", FieldType::Float)};
        ds->createDataSet();
        ds->fieldByName("NOME")->setDisplayLabel(QStringLiteral("Nome"));
        ds->fieldByName("OCULTO")->setVisible(false);
        ds->fieldByName("VALOR")->setDisplayFormat(QStringLiteral("#,0.00"));
        for (int i = 1; i <= 3; ++i) {
            ds->append();
            ds->fieldByName("ID")->setAsInteger(i);
            ds->fieldByName("NOME")->setAsString(QStringLiteral("n%1").arg(i));
            ds->fieldByName("VALOR")->setAsFloat(1234.5 * i);
            ds->post();
        }
        model = std::make_unique<DataSetModel>(ds.get());
        // Connected only after the rows are posted and the model is built, so each test starts
        // with no resets and no changed rows.
        QObject::connect(model.get(), &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(
            model.get(), &QAbstractItemModel::dataChanged,
            [this](const QModelIndex &a, const QModelIndex &) { changedRows.push_back(a.row()); });
    }
    void TearDown() override { formatSettings() = saved; }

    QString text(int row, int col) const { return model->index(row, col).data().toString(); }
};

} // namespace

TEST_F(ModelTest, ShowsVisibleFieldsWithoutMovingTheCursor)
{
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(model->fieldIndex(2), ds->fieldByName("VALOR")->index());

    // recNo counts from 1 and model rows from 0, so the cursor stands on model row 1 while rows 0
    // and 2 are read.
    ds->setRecNo(2);
    EXPECT_EQ(text(0, 1), "n1");
    // The third row holds 1234.5 * 3 = 3703.5. Display text follows the field's format, while the
    // edit role gives the number without grouping or padding.
    EXPECT_EQ(text(2, 2), "3.703,50");
    EXPECT_EQ(model->index(2, 2).data(Qt::EditRole).toString(), "3703,5");
    EXPECT_EQ(model->index(0, 2).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(ds->recNo(), 2) << "painting never moves the cursor";
    EXPECT_FALSE(model->index(3, 0).data().isValid());
}

TEST_F(ModelTest, EditsGoThroughTheDatasetOnTheirRow)
{
    int posts = 0;
    ds->afterPost = [&](DataSet &) { ++posts; };
    // Starting on the last record proves that setData itself moves the cursor to the edited row.
    ds->setRecNo(3);
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("novo")));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(ds->fieldByName("NOME")->asString(), "novo");
    // The row was never applied anywhere, so editing it leaves it an insert.
    EXPECT_EQ(ds->updateStatus(), ClientDataSet::UpdateStatus::Inserted);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(changedRows, std::vector<int>{0});
    EXPECT_EQ(resets, 0);

    ASSERT_TRUE(model->setData(model->index(1, 2), QStringLiteral("2,5")));
    EXPECT_EQ(text(1, 2), "2,50");

    // A refused value: false, the dataset's own message, the row as it was.
    QString failed;
    QObject::connect(model.get(), &DataSetModel::editFailed, [&](const QString &m) { failed = m; });
    EXPECT_FALSE(model->setData(model->index(2, 0), QStringLiteral("abc")));
    EXPECT_EQ(failed, "'abc' is not a valid integer value");
    EXPECT_EQ(model->lastError(), failed);
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(text(2, 0), "3");
}

TEST_F(ModelTest, EditableFlagsFollowFieldAndDataset)
{
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    ds->fieldByName("ID")->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 0), 9));
    EXPECT_EQ(model->lastError(), "Field 'ID' cannot be modified");
    // Read-only on the dataset also covers NOME, whose own field still allows edits.
    ds->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(ModelTest, FollowsTheRowsOfTheDataset)
{
    ds->setFilter("ID >= 2");
    ds->setFiltered(true);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(text(0, 0), "2");
    EXPECT_GE(resets, 1);

    // A post that moves the row in the index resets the grid after the edit.
    ds->setFiltered(false);
    ds->setIndexFieldNames("NOME");
    // The filter and index changes above may reset the model too; only the edit's reset should
    // count. Renaming n1 to z turns the order into n2, n3, z, so the row lands at row 2.
    resets = 0;
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("z")));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(text(2, 1), "z");

    // Taken before the close, which empties the model; loading it brings back all three rows. This
    // local hides the fixture's member of the same name.
    const QByteArray saved = ds->saveToXml();
    ds->close();
    EXPECT_EQ(model->rowCount(), 0);
    ds->loadFromXml(saved);
    EXPECT_EQ(model->rowCount(), 3);
    ds->deleteRecord();
    EXPECT_EQ(model->rowCount(), 2);

    // Destroys the dataset first, the reverse of the fixture's usual order, while the model still
    // exists.
    ds.reset();
    EXPECT_EQ(model->rowCount(), 0) << "a model outliving its dataset shows nothing";
    EXPECT_EQ(model->columnCount(), 0);
}

TEST_F(ModelTest, AClosedDatasetHasNoColumnsForTheGrid)
{
    ds->close();
    EXPECT_EQ(model->columnCount(), 0) << "columns of fields that no longer exist";
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal).isValid());
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(model->fieldIndex(0), -1);

    // Persistent fields outlive the opening; the grid still waits for it.
    ClientDataSet persistent(QStringLiteral("cdsP"));
    persistent.addPersistentField(fd("A", FieldType::Integer));
    DataSetModel closedModel(&persistent);
    EXPECT_EQ(closedModel.columnCount(), 0);
    persistent.createDataSet();
    EXPECT_EQ(closedModel.columnCount(), 1);
    persistent.close();
    EXPECT_EQ(closedModel.columnCount(), 0);
}

TEST_F(ModelTest, AFaultInAnEditGoesToTheApplicationsHandler)
{
    QString handled;
    Application::setExceptionHandler([&](const std::exception &e) { handled = e.what(); });
    // Unlike a refused value, which is reported through editFailed, this exception comes from an
    // event handler and must reach the application's handler alone.
    ds->beforePost = [](DataSet &) { throw std::runtime_error("falha no handler"); };
    bool signalled = false;
    QObject::connect(model.get(), &DataSetModel::editFailed, [&] { signalled = true; });
    EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("novo")));
    // The handler is global and captures a local by reference, so it is removed before the test
    // returns.
    Application::setExceptionHandler(nullptr);
    EXPECT_EQ(handled, "falha no handler");
    EXPECT_FALSE(signalled) << "the handler shows it; a second box would repeat it";
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(text(0, 1), "n1");
}

TEST(DataSetObservers, OneRemovedWhileOthersAreToldIsNotToldAfterwards)
{
    ClientDataSet ds;
    ds.fieldDefs() = {fd("A", FieldType::Integer)};
    ds.createDataSet();
    int second = 0;
    int secondId = 0;
    // secondId is captured by reference because it is assigned only after this lambda is created.
    // The zero count below also relies on observers being told in the order they were added.
    int firstId = ds.addObserver([&](ClientDataSet::Change, int) { ds.removeObserver(secondId); });
    secondId = ds.addObserver([&](ClientDataSet::Change, int) { ++second; });
    ds.close();
    EXPECT_EQ(second, 0);
    ds.removeObserver(firstId);

    // Told of a close, a watcher finds the dataset closed and without fields.
    bool activeWhenTold = true;
    int fieldsWhenTold = -1;
    ds.open();
    ds.addObserver([&](ClientDataSet::Change, int) {
        activeWhenTold = ds.active();
        fieldsWhenTold = ds.fieldCount();
    });
    ds.close();
    EXPECT_FALSE(activeWhenTold);
    EXPECT_EQ(fieldsWhenTold, 0);
}
