// The family's client dataset on real tables: key and entity columns,
// parameter DB, defaults of a new record, provisional keys.

#include "Campos.h"
#include "Instalacao.h"

#include "Application.h"
#include "BaseDados.h"
#include "Intercept.Tclientdataset.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "classe.cadcli.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using plat::FieldType;
using testsupport::fd;
using testsupport::somenteLeitura;

namespace {

// The trigger gives a key from the generator to each insert whose key is null or negative. It is
// switched off around the one stored row, which would otherwise lose its -1. The tests count on
// that -1 being taken. SET TERM keeps the semicolons inside the trigger body from ending the
// statement early.
const char *const kTabelas =
    "CREATE GENERATOR GEN_NOTA;"
    "CREATE TABLE NOTA (PK_NOTA INTEGER NOT NULL PRIMARY KEY, DB INTEGER NOT NULL, "
    "DESCRICAO VARCHAR(30));"
    "CREATE TABLE ITEM (PK_ORIGEM INTEGER, PK_ITEM INTEGER NOT NULL PRIMARY KEY, "
    "NOME VARCHAR(10));"
    "CREATE TABLE REQ (PK_AD_REQ INTEGER, NOME VARCHAR(10));"
    "SET TERM ^ ;"
    "CREATE TRIGGER NOTA_BI FOR NOTA BEFORE INSERT AS BEGIN "
    "IF (NEW.PK_NOTA IS NULL OR NEW.PK_NOTA < 0) THEN NEW.PK_NOTA = GEN_ID(GEN_NOTA, 100); END^"
    "SET TERM ; ^"
    "ALTER TRIGGER NOTA_BI INACTIVE;"
    "INSERT INTO NOTA (PK_NOTA, DB, DESCRICAO) VALUES (-1, -1, 'gravada');"
    "ALTER TRIGGER NOTA_BI ACTIVE;";

constexpr plat::ProviderFlags kChave = plat::pfInUpdate | plat::pfInWhere | plat::pfInKey;

struct InterceptadorFixture : ::testing::Test
{
    // Declaration order matters: banco is built from dir, and con, declared last, is destroyed
    // before the folder object.
    testsupport::TempDir dir;
    QString banco = dir.file("interceptador.fdb");
    std::unique_ptr<plat::SqlConnection> con;

    void SetUp() override
    {
        testsupport::createDatabase(banco, {kTabelas});
        con = testsupport::connectTo(banco);
    }

    // Reads the first column of a query straight from the table, so it shows what was really saved
    // and not the rows a dataset still holds in memory.
    std::vector<int> chaves(const QString &sql)
    {
        plat::SqlQuery q(con.get());
        q.setSql(sql);
        q.open();
        std::vector<int> r;
        for (; !q.eof(); q.next())
            r.push_back(q.field(0)->asInteger());
        return r;
    }
};

} // namespace

TEST_F(InterceptadorFixture, KeyAndEntityColumnsOnARealTable)
{
    TClientDataSet cds(QStringLiteral("cdsNota"));
    cds.setConnection(con.get());
    // The test never sets :DB; open() has to fill it. Left null, the comparison would match no row
    // and the count below would be 0.
    cds.setCommandText("SELECT * FROM NOTA WHERE DB = :DB ORDER BY PK_NOTA");
    cds.open();

    // Without a main data module there is no entity: -1, as an integer.
    const plat::Params::Param *p = cds.params().find("DB");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, FieldType::Integer);
    EXPECT_EQ(p->value.toInt(), -1);
    ASSERT_EQ(cds.recordCount(), 1);

    EXPECT_EQ(cds.CampoPK(), "PK_NOTA");
    EXPECT_EQ(cds.CampoDB(), "DB");
    EXPECT_EQ(cds.fieldByName("PK_NOTA")->providerFlags(), kChave);
    EXPECT_EQ(cds.fieldByName("DB")->providerFlags(), kChave);
    EXPECT_FALSE(cds.fieldByName("DESCRICAO")->isKey());
    // NOT NULL in the table, yet a row may be posted without them.
    EXPECT_FALSE(cds.fieldByName("PK_NOTA")->required());
    EXPECT_FALSE(cds.fieldByName("DB")->required());

    cds.append();
    EXPECT_EQ(cds.fieldByName("PK_NOTA")->asInteger(), -2) << "the stored row holds -1";
    // An empty DB must get through post(). The row is deleted before applyUpdates, so the null
    // never meets the table's NOT NULL. Its key -2 stays used up, which is why the next rows start
    // at -3.
    cds.fieldByName("DB")->clear();
    cds.fieldByName("DESCRICAO")->setAsString("sem entidade");
    cds.post();
    cds.deleteRecord();

    std::set<int> provisorias;
    for (const char *d : {"um", "dois", "três"}) {
        cds.append();
        EXPECT_EQ(cds.fieldByName("DB")->asInteger(), -1);
        const int k = cds.fieldByName("PK_NOTA")->asInteger();
        EXPECT_TRUE(k >= -10000 && k <= -1) << k;
        provisorias.insert(k);
        cds.fieldByName("DESCRICAO")->setAsString(d);
        cds.post();
    }
    EXPECT_EQ(provisorias, (std::set<int>{-3, -4, -5})) << "pending rows never share a key";

    // The database's trigger gives every new row its real key.
    EXPECT_EQ(cds.applyUpdates(0), 0);
    const auto gravadas = chaves("SELECT PK_NOTA FROM NOTA ORDER BY PK_NOTA");
    ASSERT_EQ(gravadas.size(), 4u);
    EXPECT_EQ(gravadas[0], -1);
    for (size_t i = 1; i < gravadas.size(); ++i)
        EXPECT_GT(gravadas[i], 0);
}

TEST_F(InterceptadorFixture, ProvisionalKeysSkipEveryKeyAnotherRowHolds)
{
    TClientDataSet cds;
    // No connection or table here: the key column is recognised from the field names alone.
    cds.fieldDefs() = {fd("PK_X", FieldType::Integer), fd("NOME", FieldType::String, 20)};
    cds.createDataSet();
    ASSERT_EQ(cds.CampoPK(), "PK_X");
    EXPECT_EQ(cds.CampoDB(), "");

    // Returns the key that append() proposed, even when the row is then posted with another one,
    // so the expectations follow the counter itself.
    auto novo = [&](const char *nome, std::optional<int> chave = std::nullopt) {
        cds.append();
        const int dada = cds.fieldByName("PK_X")->asInteger();
        if (chave)
            cds.fieldByName("PK_X")->setAsInteger(*chave);
        cds.fieldByName("NOME")->setAsString(nome);
        cds.post();
        return dada;
    };
    EXPECT_EQ(novo("a"), -1);
    EXPECT_EQ(novo("oculta", -4), -2); // the user types a key the counter gives next but one
    cds.setFilter("NOME <> 'oculta'");
    cds.setFiltered(true);
    // The counter goes on from the proposed -2, not from the typed -4, and gives -3. The next step
    // would be -4, which the hidden row holds, so it moves on to -5.
    EXPECT_EQ(novo("b"), -3);
    EXPECT_EQ(novo("c"), -5) << "-4 is held by a row the filter hides";
    cds.setFiltered(false);
    EXPECT_EQ(cds.recordCount(), 4);
}

TEST_F(InterceptadorFixture, WhichPkColumnIsTheKey)
{
    // PK_ORIGEM is the first column of ITEM, so simply taking the first PK_ column would give the
    // wrong key.
    TClientDataSet item;
    item.setConnection(con.get());
    item.setCommandText("SELECT * FROM ITEM");
    item.open();
    EXPECT_EQ(item.CampoPK(), "PK_ITEM") << "PK_ORIGEM is never the key";
    EXPECT_FALSE(item.fieldByName("PK_ORIGEM")->isKey());
    EXPECT_EQ(item.fieldByName("PK_ITEM")->providerFlags(), kChave);

    TClientDataSet req;
    req.setConnection(con.get());
    req.setCommandText("SELECT * FROM REQ");
    req.open();
    EXPECT_EQ(req.CampoPK(), "");
    // With no key column found, a new record gets no provisional key and PK_AD_REQ stays null.
    req.append();
    EXPECT_TRUE(req.fieldByName("PK_AD_REQ")->isNull());
    req.cancel();

    // The names found are kept for the life of the dataset, even when it is
    // opened on another table later.
    TClientDataSet cds;
    cds.setConnection(con.get());
    cds.setCommandText("SELECT * FROM NOTA");
    cds.open();
    cds.close();
    cds.setCommandText("SELECT * FROM ITEM");
    cds.open();
    // The kept name PK_NOTA matches no column of ITEM, so PK_ITEM is neither marked as key nor
    // given a default.
    EXPECT_EQ(cds.CampoPK(), "PK_NOTA");
    EXPECT_FALSE(cds.fieldByName("PK_ITEM")->isKey());
    cds.append();
    EXPECT_TRUE(cds.fieldByName("PK_ITEM")->isNull());
    cds.cancel();
}

TEST_F(InterceptadorFixture, AFailingDefaultDoesNotStopTheNewRecord)
{
    TClientDataSet cds;
    // The read-only key makes its default fail, while DB can still take -1. The event, the Insert
    // state and the later post() must all survive that failure.
    cds.fieldDefs() = {fd("DB", FieldType::Integer), somenteLeitura(fd("PK_Y", FieldType::Integer)),
                       fd("NOME", FieldType::String, 20)};
    cds.createDataSet();
    bool evento = false;
    cds.onNewRecord = [&](plat::DataSet &) { evento = true; };
    cds.append();
    EXPECT_TRUE(evento);
    EXPECT_EQ(cds.state(), plat::DataSet::State::Insert);
    EXPECT_EQ(cds.fieldByName("DB")->asInteger(), -1);
    EXPECT_TRUE(cds.fieldByName("PK_Y")->isNull()) << "a read-only key cannot take the default";
    cds.fieldByName("NOME")->setAsString("x");
    cds.post();
    EXPECT_EQ(cds.recordCount(), 1);
}

// With a main data module on a multi-entity database the entity number
// comes from the entity record.
TEST(Interceptador, EntityNumberOfTheMainDataModule)
{
    testsupport::Instalacao inst(2025);
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard(&msgs);
    inst.criaExercicio(2025, {QString::fromLatin1(kTabelas)});
    // The version number has to be in the database before Tdm is built, so that the module starts
    // with it in place.
    testsupport::exec(inst.caminhoExercicio(2025), "UPDATE VERSAO SET NROSCRIPT = 20000");
    auto modulo = std::make_unique<Tdm>();
    ASSERT_TRUE(dm && dm->Cadcli);
    // Makes 5 the current entity; this must come before open(), which takes the value of :DB from
    // it.
    dm->Cadcli->refreshConnection(5);

    TClientDataSet cds;
    cds.setConnection(&dm->Conexao);
    cds.setCommandText("SELECT * FROM NOTA WHERE DB = :DB");
    cds.open();
    EXPECT_EQ(cds.params().find("DB")->value.toInt(), 5);
    EXPECT_TRUE(cds.isEmpty()) << "the stored row belongs to no entity";
    cds.append();
    EXPECT_EQ(cds.fieldByName("DB")->asInteger(), 5);
    cds.fieldByName("DESCRICAO")->setAsString("da entidade 5");
    cds.post();
    EXPECT_EQ(cds.applyUpdates(0), 0);
    // Reopening reads the row back from the table, which proves that it was saved under entity 5
    // and shows the trigger's key in place of the provisional one.
    cds.close();
    cds.open();
    ASSERT_EQ(cds.recordCount(), 1);
    EXPECT_GT(cds.fieldByName("PK_NOTA")->asInteger(), 0);

    // The module goes first, then the application-wide exception handler is cleared so that it
    // does not reach into later tests.
    modulo.reset();
    plat::Application::setExceptionHandler(nullptr);
}
