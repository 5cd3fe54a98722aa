/*
 * Checks how the rows of a revenue or expense tab get related to SIOPS catalogue lines, by prefix
 * search, through a correlation stored in a database or from an exchange file, and how a tab is
 * exported to such a file. The helpers build in-memory catalogues and tabs from short lists; the
 * tests hand these to the relacionamento functions and compare the result, by local code, with the
 * expected pairs. A tab starts on its first row without pending changes, so changeCount and recNo
 * after a call tell what it wrote and where it left the cursor. Database tests create their own
 * database in a temporary folder and use the correlation as a function object taking a code and a
 * state. For the correlation and the expense import, a plain slower way runs on the same input as
 * a reference.
 */
#include "URelacionarAutomatico.h"

#include "Campos.h"
#include "ClientDataSet.h"
#include "CorrelacaoReceitaReferencia.h"
#include "DbFixture.h"
#include "Exceptions.h"
#include "SqlConnection.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using plat::ClientDataSet;
using plat::FieldDef;
using plat::FieldType;
using plat::Variant;
using relacionamento::Pagina;
using testsupport::fd;

namespace {

// Keeps null apart from empty: a null pointer gives a null Variant, "" gives an empty string. The
// tests need both, since a tab can hold an empty relationship as well as a null one.
Variant texto(const char *s)
{
    return s ? Variant(QString::fromUtf8(s)) : Variant();
}

// A SIOPS catalogue: title rows have LINHA "N" and no tag.
std::unique_ptr<ClientDataSet>
catalogo(const std::vector<std::pair<const char *, const char *>> &linhas)
{
    auto cds = std::make_unique<ClientDataSet>(QStringLiteral("cdsXML"));
    cds->fieldDefs() = {fd("CODIGO", FieldType::String, 30),
                        fd("DESCRICAO", FieldType::String, 255), fd("LINHA", FieldType::String, 5),
                        fd("LINHA_NUMERO", FieldType::Integer), fd("TAG", FieldType::String, 3)};
    cds->createDataSet();
    // LINHA_NUMERO counts from 1 in the order of the list, titles included, so the lists below are
    // written in ascending code order.
    int numero = 0;
    for (const auto &[codigo, linha] : linhas) {
        cds->append();
        cds->fieldByName("CODIGO")->setValue(texto(codigo));
        cds->fieldByName("DESCRICAO")->setValue(QStringLiteral("Linha %1").arg(codigo));
        cds->fieldByName("LINHA")->setValue(texto(linha));
        cds->fieldByName("LINHA_NUMERO")->setValue(++numero);
        // A LINHA that starts with '#' marks a line that can be related and gets a tag; "N" gets
        // an empty one. The tag is the same for every such line, so it cannot be used to tell two
        // lines apart.
        cds->fieldByName("TAG")->setValue(QString::fromLatin1(linha).startsWith('#') ? "#C1" : "");
        cds->post();
    }
    // Turns the appended rows into plain data, as if the catalogue had been loaded from a file.
    cds->mergeChangeLog();
    return cds;
}

// Titles stand before the lines under them, so a prefix search meets the title first: 1118 reaches
// 11180000 before 11180111. The exception is 11130000, which ends in four zeros but is a line. The
// only intra-budget line is 71180141: 71180141 can be found with its 7, while 77180121 has a
// counterpart only under 1, as 17180121.
std::unique_ptr<ClientDataSet> catalogoReceita()
{
    return catalogo({{"10000000", "N"},
                     {"11000000", "N"},
                     {"11100000", "N"},
                     {"11130000", "#L7"},
                     {"11130311", "#L8"},
                     {"11180000", "N"},
                     {"11180111", "#L10"},
                     {"11180141", "#L12"},
                     {"17000000", "N"},
                     {"17180121", "#L30"},
                     {"70000000", "N"},
                     {"71180141", "#L60"},
                     {"90000000", "N"},
                     {"97000001", "#L91"}});
}

// The title 3390000000 comes before the first line under 3390, and 3000000000 before the first
// under 3, so a search that stopped at the first match would end on a title. The expense test also
// relies on there being eight rows when it checks that no filter is left behind.
std::unique_ptr<ClientDataSet> catalogoDespesa()
{
    return catalogo({{"3000000000", "N"},
                     {"3190110000", "#L5"},
                     {"3390000000", "N"},
                     {"3390300000", "#L7"},
                     {"3390360000", "#L9"},
                     {"3390390000", "#L8"},
                     {"4000000000", "N"},
                     {"4490520000", "#L12"}});
}

// One row of a tab as the tests write it. The type reaches the dataset on the revenue page only;
// there "S" makes the row synthetic and the default "A" leaves it open to being related.
struct Linha
{
    const char *codigo; // CODRE or CATEC
    const char *conta;  // relationship before the call (null: unrelated)
    const char *tipo = "A";
};

// A tab of the editor as it opens: revenue (CONTA_SIOPS_2016, FICHA, CODRE,
// NOMRE, TIPO) sorted by CODRE, expense (CONTA_SIOPS_2016, CATEC, NOME)
// sorted by CATEC, without pending changes.
std::unique_ptr<ClientDataSet> aba(Pagina pagina, const std::vector<Linha> &linhas)
{
    auto cds = std::make_unique<ClientDataSet>(QStringLiteral("cdsABA"));
    const bool receita = pagina == Pagina::Receita;
    if (receita)
        cds->fieldDefs() = {fd("CONTA_SIOPS_2016", FieldType::String, 25),
                            fd("FICHA", FieldType::Integer), fd("CODRE", FieldType::String, 25),
                            fd("NOMRE", FieldType::String, 60), fd("TIPO", FieldType::String, 1)};
    else
        cds->fieldDefs() = {fd("CONTA_SIOPS_2016", FieldType::String, 25),
                            fd("CATEC", FieldType::String, 12), fd("NOME", FieldType::String, 60)};
    cds->createDataSet();
    // FICHA follows the order of the list, not the sorted order, and also makes up the revenue
    // name.
    int ficha = 0;
    for (const Linha &l : linhas) {
        cds->append();
        cds->fieldByName("CONTA_SIOPS_2016")->setValue(texto(l.conta));
        if (receita) {
            cds->fieldByName("FICHA")->setValue(++ficha);
            cds->fieldByName("CODRE")->setValue(texto(l.codigo));
            cds->fieldByName("NOMRE")->setValue(QStringLiteral("RECEITA %1").arg(ficha));
            cds->fieldByName("TIPO")->setValue(texto(l.tipo));
        } else {
            cds->fieldByName("CATEC")->setValue(texto(l.codigo));
            cds->fieldByName("NOME")->setValue(QStringLiteral("ELEMENTO %1").arg(l.codigo));
        }
        cds->post();
    }
    // Without this the rows just appended would count as pending changes, and changeCount could
    // not show what the call under test wrote.
    cds->mergeChangeLog();
    // From here on record numbers follow the code and not the list. In the expense test "3.0" is
    // listed fifth but becomes record 1. The index is replaced by the one test that compares
    // several orders.
    cds->setIndexFieldNames(receita ? QStringLiteral("CODRE") : QStringLiteral("CATEC"));
    cds->first();
    return cds;
}

// The relationship of each row by its local code ("<null>" when unrelated).
QHash<QString, QString> relacoes(const ClientDataSet &cds)
{
    const int conta = cds.fieldByName("CONTA_SIOPS_2016")->index();
    // findField gives null when the field is absent, which tells the two layouts apart: a tab with
    // CODRE is revenue, one without it is expense and is keyed by CATEC.
    const plat::Field *local = cds.findField("CODRE");
    const int codigo = local ? local->index() : cds.fieldByName("CATEC")->index();
    QHash<QString, QString> out;
    // Reads by row number through a const reference, so the current record stays where the tested
    // call left it and recNo can still be checked afterwards.
    for (int r = 0; r < cds.recordCount(); ++r) {
        const Variant v = cds.valueAt(r, conta);
        // The local code is the key, so of two rows with the same code the later one would replace
        // the earlier; the lists in these tests use distinct codes. An empty relationship stays ""
        // and does not turn into "<null>".
        out.insert(cds.valueAt(r, codigo).toString(),
                   v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return out;
}

// What one local code must be related to after a call. Null is compared as "<null>", so a row left
// with an empty text does not pass for an unrelated one.
struct Esperado
{
    const char *codigo;
    const char *conta; // null: unrelated
};

// Checks the listed codes and ignores other rows; changeCount is what reveals a write to a row not
// listed. A code absent from the tab gives an empty string, which equals neither "<null>" nor a
// SIOPS code, so a mistyped expectation fails instead of passing unnoticed.
void confere(const ClientDataSet &cds, const std::vector<Esperado> &esperados)
{
    const auto r = relacoes(cds);
    for (const Esperado &e : esperados)
        EXPECT_EQ(r.value(QString::fromUtf8(e.codigo)).toStdString(),
                  e.conta ? std::string(e.conta) : std::string("<null>"))
            << "local code " << e.codigo;
}

// Writes the bytes untouched, without text mode, so that Windows-1252 letters and broken packets
// reach the disk exactly as the test spells them. Returns the full path, ready to be passed to the
// import.
QString grava(const testsupport::TempDir &dir, const QString &nome, const QByteArray &bytes)
{
    const QString caminho = dir.file(nome);
    QFile f(caminho);
    // A short write counts as a failure too. Otherwise a truncated file could be refused by the
    // import for a reason other than the one the test is about.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
    return caminho;
}

// Gives an empty array when the file cannot be opened. The callers compare the result with a whole
// packet, so a missing file shows up as a failed comparison.
QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// An exchange packet as the family writes it: raw Windows-1252 under a
// declaration without encoding, all on one line.
QByteArray pacote(const QByteArray &linhas, const QByteArray &params = "<PARAMS/>")
{
    // The rows and parameters go in as given, unescaped, so a caller must write entities such as
    // &apos; itself. Both fields declare a width of 30 while the tab holds 25 characters of
    // CONTA_SIOPS_2016, which lets a test write a code that fits the file but not the tab. The
    // export test compares this text byte for byte, including the two blanks before DATAPACKET.
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
           "<FIELDS><FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
           "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS>" +
           params + "</METADATA><ROWDATA>" + linhas + "</ROWDATA></DATAPACKET>";
}

} // namespace

// Four trailing zeros make a title: 11100000 and even the bare 0000 are titles, while 1114000 has
// three zeros and is not. 11130000, 11220000 and 12400000 end in four zeros as well but are lines
// that can be related, so the ending alone does not decide. The nine-character 171800000 shows
// that the length does not matter.
TEST(RelacionamentoAutomatico, TitleRevenueLines)
{
    struct
    {
        const char *codigo;
        bool titulo;
    } casos[] = {
        {"11100000", true},  {"17000000", true},  {"0000", true},      {"11130000", false},
        {"11220000", false}, {"12400000", false}, {"11180111", false}, {"1113", false},
        {"1114000", false},  {"", false},         {"171800000", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(relacionamento::EhContaTitulo(QString::fromLatin1(c.codigo)), c.titulo)
            << c.codigo;
}

// The dots are dropped and the code is cut from the right, one character per try, until a line
// that is not a title begins with what is left. For 3.3.90.39.99 the tries are 33903999, 3390399
// and 339039, which finds 3390390000. Nine tries are the limit: a twelve-character code is down to
// four characters at the ninth, so 449099999999 still reaches 4490, while 440099999999 would need
// two characters, 44, at the eleventh.
TEST(RelacionamentoAutomatico, ExpenseByPrefixTries)
{
    auto cat = catalogoDespesa();
    auto despesa = aba(Pagina::Despesa, {
                                            {"3.3.90.39.99", nullptr},
                                            {"3.3.90.30.00", nullptr},
                                            {"3.3.90.36.01", "3390390000"},
                                            {"3.3.90.47.00", nullptr},
                                            {"3.0", nullptr},
                                            {"9.9.99", nullptr},
                                            {"440099999999", nullptr},
                                            {"449099999999", nullptr},
                                            {"3.3.90.39.98", ""},
                                        });
    // Moves off the first row, so that the recNo check below proves the call goes back to it and
    // did not just leave the cursor alone.
    despesa->setRecNo(4);
    relacionamento::RelacionaDespesa(*despesa, *cat);
    confere(*despesa, {
                          // Longest prefix with a line: 339039.
                          {"3.3.90.39.99", "3390390000"},
                          {"3.3.90.30.00", "3390300000"},
                          // Already related: kept.
                          {"3.3.90.36.01", "3390390000"},
                          // The title 3390000000 under 3390 is passed over.
                          {"3.3.90.47.00", "3390300000"},
                          // Only a title under 30: the shorter prefix 3 is tried.
                          {"3.0", "3190110000"},
                          // Nothing under 9: the empty prefix, which matches every
                          // line, is never tried.
                          {"9.9.99", nullptr},
                          // 44 would match, but only at the eleventh try.
                          {"440099999999", nullptr},
                          // 4490 matches at the ninth and last try.
                          {"449099999999", "4490520000"},
                          // An empty text is no relationship.
                          {"3.3.90.39.98", "3390390000"},
                      });
    // Six of the nine rows are written. The one already related and the two without a match are
    // not posted, so they add no pending change.
    EXPECT_EQ(despesa->changeCount(), 6);
    EXPECT_EQ(despesa->recNo(), 1);
    EXPECT_EQ(cat->recordCount(), 8) << "the catalogue is left unfiltered";
}

// The stored code first goes through the given map, then loses its dots and is shortened from the
// right. 1.1.1.8.01.1.1.00 becomes 1118011100 and sheds its two final zeros before 11180111
// matches. Here the first row under a prefix decides, and a title there sends the search to a
// shorter prefix. That is why 1.1.1.8.09.9.9 finds nothing: 11180 leads to 11180000, 111 to
// 11100000, 11 to 11000000 and 1 to 10000000, and its old relationship to a title is cleared.
TEST(RelacionamentoAutomatico, CurrentRevenueThroughThePreviousCodeMap)
{
    auto cat = catalogoReceita();
    auto receita = aba(Pagina::Receita, {
                                            {"1.1.1.8.01.1.1.00", nullptr},
                                            {"1112.50.0.1.00", nullptr},
                                            {"1.1.1.8.01.4.1", "11100000"},
                                            {"1.1.1.8.01.4.1.01", "11180111"},
                                            {"1.1.1.8.09.9.9", "17000000"},
                                            {"1.1.1.3.05", nullptr},
                                            {"1.7.1.8.01.2.1", nullptr, "S"},
                                            {"1.7.1.8.01.2.1.01", "17000000", "S"},
                                            {"7.7.1.8.01.2.1", nullptr},
                                            {"1.9.9", nullptr},
                                        });
    // Records the codes the map is asked for, to show that they arrive with their dots, in the
    // form the tab stores them.
    QStringList pedidos;
    auto anterior = [&](const QString &codre) {
        pedidos << codre;
        // One code is translated and the others come back unchanged. 1112.50.0.1.00 becomes
        // 1118.01.1.1, so the search must cope with dots in the answer of the map as well.
        return codre == QLatin1String("1112.50.0.1.00") ? QStringLiteral("1118.01.1.1") : codre;
    };
    relacionamento::RelacionaReceitaAtual(*receita, *cat, anterior);
    confere(*receita, {
                          {"1.1.1.8.01.1.1.00", "11180111"},
                          // An earlier-classification code is searched as its later one.
                          {"1112.50.0.1.00", "11180111"},
                          // A relationship ending in 0000 is proposed again.
                          {"1.1.1.8.01.4.1", "11180141"},
                          {"1.1.1.8.01.4.1.01", "11180111"},
                          // Every prefix leads to a title: the relationship goes.
                          {"1.1.1.8.09.9.9", nullptr},
                          // 1113....0000 is not a title.
                          {"1.1.1.3.05", "11130000"},
                          // Synthetic revenue is never touched.
                          {"1.7.1.8.01.2.1", nullptr},
                          {"1.7.1.8.01.2.1.01", "17000000"},
                          // Intra-budget revenue is searched as 1...
                          {"7.7.1.8.01.2.1", "17180121"},
                          // ... and one under titles only stays unrelated.
                          {"1.9.9", nullptr},
                      });
    EXPECT_TRUE(pedidos.contains(QStringLiteral("1112.50.0.1.00"))) << "the code goes as stored";
    // Five rows gain or change a line and one, 1.1.1.8.09.9.9, loses its relationship, which
    // counts as a change too. 1.9.9 was null and stays null, so it is not among the six.
    EXPECT_EQ(receita->changeCount(), 6);
    EXPECT_EQ(receita->recNo(), 1);
}

TEST(RelacionamentoAutomatico, NextRevenueThroughTheCorrelation)
{
    auto cat = catalogoReceita();
    auto receita = aba(Pagina::Receita, {
                                            {"1.1.1.8.01.1.1", nullptr},
                                            {"7.1.1.8.01.4.1", nullptr},
                                            {"9.5.1.0", nullptr},
                                            {"1.1.1.8.99.9.9", nullptr},
                                            {"1.3.0.0", nullptr},
                                            {"7.9.9", nullptr},
                                            {"1.1.1.3.03.1.1", "11130311"},
                                        });
    // The entry for 11130311 gives the very line its row already has. The final relationships
    // would therefore look the same if that row were looked up by mistake; the set of codes asked
    // for is what shows it.
    const QHash<QString, QString> correlacao = {
        {"11180111", "11180111"}, {"11180141", "11180141"}, {"9510", "97000001"},
        {"11189999", "11189999"}, {"11130311", "11130311"},
    };
    QSet<QString> pedidos;
    auto correlaciona = [&](const QString &codigo, const QString &uf) {
        // The check sits inside the callback so that it covers every lookup, not just the first.
        EXPECT_EQ(uf, QStringLiteral("MG"));
        pedidos.insert(codigo);
        return correlacao.value(codigo);
    };
    relacionamento::RelacionaReceitaSeguinte(*receita, *cat, correlaciona, QStringLiteral("MG"));
    confere(*receita, {
                          {"1.1.1.8.01.1.1", "11180111"},
                          // Looked up as 1..., related to the intra-budget line 7...
                          {"7.1.1.8.01.4.1", "71180141"},
                          // The next row is not intra-budget: looked up and related unchanged.
                          {"9.5.1.0", "97000001"},
                          // The previous code is searched by prefix, titles passed over.
                          {"1.1.1.8.99.9.9", "11180111"},
                          {"1.3.0.0", nullptr},
                          // Without a correlation an intra-budget row stays unrelated.
                          {"7.9.9", nullptr},
                          {"1.1.1.3.03.1.1", "11130311"},
                      });
    // For the row 7.1.1.8.01.4.1 the leading 7 becomes 1 before the lookup and is put back on the
    // answer, so the correlation sees 11180141 and the tab receives 71180141.
    EXPECT_TRUE(pedidos.contains(QStringLiteral("11180141")));
    EXPECT_FALSE(pedidos.contains(QStringLiteral("71180141")));
    EXPECT_FALSE(pedidos.contains(QStringLiteral("11130311"))) << "a related row is not looked up";
    // Four rows get a line: two in the 1118 group, the intra-budget one and 9.5.1.0. The two
    // without a correlation and the one already related are left unposted.
    EXPECT_EQ(receita->changeCount(), 4);
}

namespace {

// A code asked for under a state, and the previous code expected.
struct CasoCorrelacao
{
    const char *codigo;
    const char *uf;
    const char *anterior;
};

// Runs the cases in order on one correlation object, so its kept rows are reused or replaced as
// the state changes from case to case. The texts are read as UTF-8 because some codes hold
// accented letters. An expected "" means no correlation.
void confereCorrelacao(const relacionamento::CorrelacaoReceita &correlacao,
                       const std::vector<CasoCorrelacao> &casos)
{
    for (const CasoCorrelacao &c : casos)
        EXPECT_EQ(correlacao(QString::fromUtf8(c.codigo), QString::fromUtf8(c.uf)).toStdString(),
                  c.anterior)
            << "\"" << c.codigo << "\" \"" << c.uf << "\"";
}

} // namespace

// The order of the members matters. The folder must exist before the database is created in it,
// and the database before the connection is opened; destruction runs the other way, so the
// connection closes before the folder goes. The rows hold one current code under two states, and
// the seven-character 1718015, which longer codes reach by being shortened.
struct CorrelacaoPCASP : ::testing::Test
{
    testsupport::TempDir dir;
    QString base = testsupport::createDatabase(
        dir.file("TCE_PCASP.FDB"),
        {"pcasp.sql", "INSERT INTO CORRELACAO_RECEITA VALUES ('11180111', '11180111', 'MG');"
                      "INSERT INTO CORRELACAO_RECEITA VALUES ('11180111', '11120200', 'SP');"
                      "INSERT INTO CORRELACAO_RECEITA VALUES ('17180121', '17180121', 'MG');"
                      "INSERT INTO CORRELACAO_RECEITA VALUES ('1718015', '17180151', 'MG');"
                      "INSERT INTO CORRELACAO_RECEITA VALUES ('17280111', '17280111', 'MG');"});
    std::unique_ptr<plat::SqlConnection> conexao = testsupport::connectTo(base, "WIN1252");
};

// The rows of the state are taken in text order. For 1718 both 17180121 and 1718015 begin with the
// code, and the seventh character, 2 against 5, puts 17180121 first. Shortening stops before
// nothing is left, as an empty prefix would match any row: that is why 9 gives no correlation.
TEST_F(CorrelacaoPCASP, LooksUpByStateAndShorterCodes)
{
    confereCorrelacao(relacionamento::CorrelacaoReceitaPCASP(*conexao),
                      {
                          {"11180111", "MG", "11180111"},
                          {"11180111", "SP", "11120200"},
                          // The last character dropped until a code begins with what is left.
                          {"111801119", "MG", "11180111"},
                          {"17180159", "MG", "17180151"},
                          // Several codes begin with it: the lowest.
                          {"1718", "MG", "17180121"},
                          // No row of the state: never the state's first row through an empty code.
                          {"11180111", "RJ", ""},
                          {"9", "MG", ""},
                          // Values are data, not SQL nor patterns.
                          {"9' OR '1'='1", "MG", ""},
                          {"11180111", "M%", ""},
                      });
}

// Joins the two halves that other tests check apart: the correlation comes from the database and
// the catalogue from the file. 1.7.1.8.01.5.1.01 is asked as 1718015101 and loses three characters
// before the stored 1718015 begins with it, which gives 17180151. The third row is related to
// 17280121 although its correlation would lead to 17280111, so it shows that an existing
// relationship is kept.
TEST_F(CorrelacaoPCASP, RelatesTheNextRevenueWithTheCatalogueFile)
{
    ClientDataSet cat(QStringLiteral("cdsXML"));
    cat.loadFromFile(testsupport::scriptPath("tabdef/SIOPS_RECEITA_2021.XML"));
    auto receita = aba(Pagina::Receita, {
                                            {"1.1.1.8.01.1.1", nullptr},
                                            {"1.7.1.8.01.5.1.01", nullptr},
                                            {"1.7.2.8.01.1.1", "17280121"},
                                            {"7.7.2.8.01.1.1", nullptr},
                                            {"2.9.9.9", nullptr},
                                        });
    relacionamento::RelacionaReceitaSeguinte(
        *receita, cat, relacionamento::CorrelacaoReceitaPCASP(*conexao), QStringLiteral("MG"));
    confere(*receita, {
                          {"1.1.1.8.01.1.1", "11180111"},
                          {"1.7.1.8.01.5.1.01", "17180151"},
                          {"1.7.2.8.01.1.1", "17280121"},
                          // 77280111: the catalogue has no intra-budget line.
                          {"7.7.2.8.01.1.1", nullptr},
                          {"2.9.9.9", nullptr},
                      });
}

// Correlations that tell apart the ways of choosing "the first row under a
// prefix" (MG unless said): several prefixes of one code, ties on
// CODRE_ATUAL, a null CODRE_ANT among them, codes stored with blanks, in
// lower case, with accented letters (231 "ç", 199 "Ç", 233 "é", 201 "É") and
// with a control character, blank CODRE_ANT, and the rows of other states
// (SP, "mg", "" and " ").
const char *const kCorrelacoesLimite = R"(
INSERT INTO CORRELACAO_RECEITA VALUES ('1118', 'A1', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('111801', 'A2', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('11180111', 'A3', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('11180111', ' A0 ', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1718', 'B2', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1718', 'B10', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1718', 'B1', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1728', 'C1', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1728', NULL, 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('17289', 'C2', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1319', 'D1', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1319 ', 'D2', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1320  5', 'D3', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES (' 21', 'D4', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1a2b', 'E1', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1A2C', 'E2', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1' || ASCII_CHAR(231) || '1', 'E3', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('1' || ASCII_CHAR(199) || '1', 'E4', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('Z1', 'G2', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('Z' || ASCII_CHAR(233), 'G4', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('Z' || ASCII_CHAR(201), 'G3', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('Z' || ASCII_CHAR(1), 'G1', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('Z ', 'G0', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('9510', ' ', 'MG');
INSERT INTO CORRELACAO_RECEITA VALUES ('9520', 'S1', 'SP');
INSERT INTO CORRELACAO_RECEITA VALUES ('1118', 'S2', 'SP');
INSERT INTO CORRELACAO_RECEITA VALUES ('9530', 'L1', 'mg');
INSERT INTO CORRELACAO_RECEITA VALUES ('9540', 'V1', '');
INSERT INTO CORRELACAO_RECEITA VALUES ('9550', 'W1', ' ');
)";

// Builds the database from the limit rows above but holds no connection, so that each test can
// open its own, with the character set it needs. The folder is declared first because the database
// is created inside it.
struct CorrelacaoLimites : ::testing::Test
{
    testsupport::TempDir dir;
    QString base =
        testsupport::createDatabase(dir.file("TCE_PCASP.FDB"), {"pcasp.sql", kCorrelacoesLimite});
};

// What the correlation gives, worked out from the rows above.
TEST_F(CorrelacaoLimites, TheFirstRowUnderTheLongestPrefix)
{
    // No character set is named here, unlike in the fixture CorrelacaoPCASP, and the accented
    // codes below must still be told apart.
    auto conexao = testsupport::connectTo(base);
    // For each case the code is shortened until some row begins with it, and then the first of
    // those rows, by code and then by previous code, gives the answer. 17288 shrinks to 1728,
    // where the row with the null previous code precedes the one with C1; the answer is empty and
    // 172 is not tried. "1319 5" shrinks to "1319 " with its blank, which the plain 1319 does not
    // begin with, so D2 wins.
    confereCorrelacao(relacionamento::CorrelacaoReceitaPCASP(*conexao),
                      {
                          // 11180111 is the longest prefix; of its two rows the lower CODRE_ANT,
                          // trimmed.
                          {"111801119", "MG", "A0"},
                          // Under 111801 the shorter code comes first.
                          {"11180199", "MG", "A2"},
                          {"1118", "MG", "A1"},
                          // Ties on the code: by CODRE_ANT as text.
                          {"17189", "MG", "B1"},
                          // A null CODRE_ANT comes first: no correlation, and no shorter try.
                          {"17288", "MG", ""},
                          {"17289", "MG", "C2"},
                          // A stored trailing blank: the code sorts as without it, but only a
                          // code with the blank begins with it.
                          {"13195", "MG", "D1"},
                          {"1319 5", "MG", "D2"},
                          {"1320  59", "MG", "D3"},
                          {"1320 5", "MG", "D3"},
                          {" 219", "MG", "D4"},
                          // Letter case and accents count.
                          {"1A2B", "MG", "E2"},
                          {"1a2c", "MG", "E1"},
                          {"1\xC3\x87\x31", "MG", "E4"},
                          {"1\xC3\xA7", "MG", "E3"},
                          // "Z " sorts as "Z", before "Z" and a control character.
                          {"Z9", "MG", "G0"},
                          {"Z\xC3\xA9", "MG", "G4"},
                          // A blank CODRE_ANT is no correlation.
                          {"9510", "MG", ""},
                          // The state as the column compares it: case counts, trailing blanks
                          // do not.
                          {"1118", "SP", "S2"},
                          {"9530", "mg", "L1"},
                          {"1118", "MG ", "A1"},
                          {"9540", " ", "V1"},
                          {"9550", "", "W1"},
                          {"11180111", "RJ", ""},
                          {"8888", "MG", ""},
                          {"", "MG", ""},
                          // No row begins with more characters than the column holds (20):
                          // the shorter prefixes are tried.
                          {"11180111111111111111111111", "MG", "A0"},
                      });
}

namespace {

// Each stored code and its variations (longer, shorter, in either case,
// with blanks around) and codes that match nothing or look like SQL.
QStringList codigosDeTeste(const QString &base)
{
    // Fixed codes that match nothing, hold quotes or pattern characters, or mix blanks and
    // accents. The last one is longer than the column, and the comparison skips it.
    QStringList codigos = {"",          "9",
                           "8888",      "9' OR '1'='1",
                           "1%",        "1_18",
                           "Z",         "17288",
                           "1319 5",    "1320 5",
                           "1A2B",      "\xC3\xA9z",
                           "1\xC3\x87", "11180111111111111111111111"};
    // Each stored code gives eight variants. chopped(1) needs at least one character, which the
    // codes inserted above all have.
    for (const QString &c : testsupport::rows(base, "SELECT CODRE_ATUAL FROM CORRELACAO_RECEITA"))
        codigos << c << c + "9" << c.chopped(1) << c.toLower() << c.toUpper() << c + " "
                << c.trimmed() << " " + c;
    // Several rows share a code, such as the three of 1718, and many variants coincide, for
    // example lower case and upper case of a code made of digits. Dropping the repeats saves
    // statements without losing a case.
    codigos.removeDuplicates();
    return codigos;
}

} // namespace

// The state's rows read once give, for every code, what one statement per
// prefix gives, under several states, by a connection with the program's
// character set (NONE) and with WIN1252.
TEST_F(CorrelacaoLimites, SameAsOneStatementPerPrefix)
{
    const QStringList codigos = codigosDeTeste(base);
    const QStringList ufs = {"MG", "SP", "mg", "MG ", "", " ", "RJ", "M%"};
    for (const char *charset : {"", "WIN1252"}) {
        // A new connection per character set, with both lookups on it, so that a difference can
        // come only from the way of looking up and not from how the text is decoded.
        auto conexao = testsupport::connectTo(base, charset);
        auto porPrefixo = referencia::CorrelacaoReceitaPorPrefixo(*conexao);
        auto correlacao = relacionamento::CorrelacaoReceitaPCASP(*conexao);
        // States are the outer loop because the correlation keeps the rows of the last state asked
        // for: they serve all the codes of one state and are then replaced. One object goes
        // through all the states, so rows left over from the state before would show up as a
        // difference.
        for (const QString &uf : ufs)
            for (const QString &codigo : codigos) {
                // The statement refuses a parameter longer than the column.
                if (codigo.size() > 20)
                    continue;
                // Stops at the first difference, since one cause could otherwise repeat itself
                // over hundreds of combinations of code and state.
                ASSERT_EQ(correlacao(codigo, uf).toStdString(),
                          porPrefixo(codigo, uf).toStdString())
                    << "\"" << codigo.toStdString() << "\" \"" << uf.toStdString() << "\" "
                    << charset;
            }
    }
}

// The state's rows are read on the first call and kept for the calls that
// follow: rows removed after it are still found, until another state is
// asked for.
TEST_F(CorrelacaoLimites, ReadsTheStateOnce)
{
    auto conexao = testsupport::connectTo(base);
    auto correlacao = relacionamento::CorrelacaoReceitaPCASP(*conexao);
    // The first call reads the rows of MG; 11189 then shrinks to 1118 and gives A1.
    EXPECT_EQ(correlacao("11189", "MG").toStdString(), "A1");
    testsupport::exec(base, "DELETE FROM CORRELACAO_RECEITA");
    // The table is empty by now, so B1 can come only from the rows kept by the first call, even
    // though this code was not asked for before.
    EXPECT_EQ(correlacao("17189", "MG").toStdString(), "B1");
    // Another state forces a new read, which finds the emptied table; with the rows still there
    // the answer would be S2.
    EXPECT_EQ(correlacao("1118", "SP").toStdString(), "");
    // Only one state is kept at a time. Asking for SP discarded the rows of MG, so MG is read
    // again and no longer gives B1.
    EXPECT_EQ(correlacao("17189", "MG").toStdString(), "");
}

// A database that has no correlation table must lead to a message the user can act on, naming the
// table and asking for the PCASP database to be updated.
TEST(RelacionamentoAutomatico, PcaspDatabaseWithoutTheCorrelationTable)
{
    testsupport::TempDir dir;
    const QString base = testsupport::createDatabase(dir.file("ANTIGA.FDB"),
                                                     {"CREATE TABLE VERSAO (VERSAO INTEGER);"});
    auto conexao = testsupport::connectTo(base);
    // Created outside the try block: making the correlation must succeed even on this database,
    // and the refusal belongs to the first lookup, when the rows are read.
    auto correlacao = relacionamento::CorrelacaoReceitaPCASP(*conexao);
    try {
        correlacao(QStringLiteral("11180111"), QStringLiteral("MG"));
        FAIL() << "expected a refusal";
    } catch (const plat::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CORRELACAO_RECEITA"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Atualize a base PCASP"))) << e.what();
    }
}

// The extension is added to what the user chose and does not replace another one: rel.txt becomes
// rel.txt.xml. A path that already has ".xml" in it, in any letter case, stays as it is, also when
// it stands in the middle of the name or in a folder, as in /tmp/pasta.xml/rel. relxml lacks the
// dot and gets the extension.
TEST(ArquivoRelacionamento, ExportName)
{
    struct
    {
        const char *escolhido;
        const char *gravado;
    } casos[] = {
        {"/tmp/rel", "/tmp/rel.xml"},         {"/tmp/rel.XML", "/tmp/rel.XML"},
        {"/tmp/rel.Xml", "/tmp/rel.Xml"},     {"/tmp/rel.txt", "/tmp/rel.txt.xml"},
        {"/tmp/a.xml.bak", "/tmp/a.xml.bak"}, {"/tmp/pasta.xml/rel", "/tmp/pasta.xml/rel"},
        {"/tmp/relxml", "/tmp/relxml.xml"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(relacionamento::NomeArquivoExportacao(QString::fromLatin1(c.escolhido)),
                  QString::fromLatin1(c.gravado));
}

// The rows are listed out of order on purpose: the file must follow the sorted tab, with
// 1.1.1.8.01.1.1 before 1.7.1.8.01.2.1. The null and the empty relationship are both left out, so
// two of the four rows are written and the call returns 2.
TEST(ArquivoRelacionamento, ExportWritesTheFamilyPacket)
{
    testsupport::TempDir dir;
    auto receita = aba(Pagina::Receita, {
                                            {"1.7.1.8.01.2.1", "17180121"},
                                            {"1.1.1.8.01.4.1", nullptr},
                                            {"1.1.1.8.01.1.1", "11180111"},
                                            {"1.1.1.3.03.1.1", ""},
                                        });
    // Starts the export away from the first row, so that a file with both related rows shows it
    // reads the whole tab and not just from the cursor on.
    receita->setRecNo(3);
    const QString arquivo = dir.file("receita.xml");
    EXPECT_EQ(relacionamento::ExportaRelacionamento(*receita, Pagina::Receita, arquivo), 2);
    EXPECT_EQ(leArquivo(arquivo).toStdString(),
              pacote("<ROW CONTA_SIOPS_2016=\"11180111\" CODIGO=\"1.1.1.8.01.1.1\"/>"
                     "<ROW CONTA_SIOPS_2016=\"17180121\" CODIGO=\"1.7.1.8.01.2.1\"/>")
                  .toStdString());
    // Exporting reads the tab without editing it, so nothing is left for the user to save.
    EXPECT_EQ(receita->changeCount(), 0);
    EXPECT_EQ(receita->recNo(), 1);

    // A tab without relationships still writes a packet, without rows.
    auto vazia = aba(Pagina::Despesa, {{"3.3.90.39", nullptr}});
    // Writes over the file of the first export. The comparison below therefore also shows that
    // none of the old rows remain.
    EXPECT_EQ(relacionamento::ExportaRelacionamento(*vazia, Pagina::Despesa, arquivo), 0);
    EXPECT_EQ(leArquivo(arquivo).toStdString(), pacote("").toStdString());
}

// The folder nao/existe is not created beforehand, so the export cannot open its file. The failure
// must arrive as a plat::Exception with a readable message, and no file may appear at the path.
TEST(ArquivoRelacionamento, ExportToAnUnwritableFolder)
{
    testsupport::TempDir dir;
    auto despesa = aba(Pagina::Despesa, {{"3.3.90.39", "3390390000"}});
    const QString arquivo = dir.file("nao/existe/despesa.xml");
    try {
        relacionamento::ExportaRelacionamento(*despesa, Pagina::Despesa, arquivo);
        FAIL() << "expected a failure";
    } catch (const plat::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(arquivo));
}

// What one tab exports, a tab with the same codes and no relationships must take back unchanged.
// Both pages are tried because they import by different rules: revenue relates the first row under
// a code, expense every unrelated row under it. With full codes that do not begin one another, the
// two rules give the same result.
TEST(ArquivoRelacionamento, ExportThenImportRoundTrip)
{
    struct
    {
        Pagina pagina;
        std::vector<Linha> origem;
    } casos[] = {
        {Pagina::Receita,
         {{"1.1.1.8.01.1.1", "11180111"},
          {"1.1.1.8.01.4.1", "11180141"},
          {"1.3.2.1", nullptr},
          {"1.7.1.8.01.2.1", "17180121"}}},
        {Pagina::Despesa,
         {{"3.1.90.11", "3190110000"},
          {"3.3.90.30", "3390300000"},
          {"3.3.90.36", nullptr},
          {"3.3.90.39", "3390390000"}}},
    };
    for (const auto &c : casos) {
        testsupport::TempDir dir;
        auto origem = aba(c.pagina, c.origem);
        // A copy of the list, so that clearing the relationships for the target does not touch the
        // source rows still needed for the comparison.
        std::vector<Linha> semRelacao = c.origem;
        for (Linha &l : semRelacao)
            l.conta = nullptr;
        auto destino = aba(c.pagina, semRelacao);
        const QString arquivo = dir.file("rel.xml");
        // The row without a relationship is not written, hence 3 out of 4.
        EXPECT_EQ(relacionamento::ExportaRelacionamento(*origem, c.pagina, arquivo), 3);
        EXPECT_EQ(relacionamento::ImportaRelacionamento(*destino, c.pagina, arquivo), 3);
        // Compares the whole maps, so the fourth row must still be unrelated in the target as
        // well.
        EXPECT_EQ(relacoes(*destino), relacoes(*origem));
        EXPECT_EQ(destino->changeCount(), 3);
        EXPECT_EQ(destino->recNo(), 1);
    }
}

// One file goes into both pages, so that the same lines show where the rules differ. It mixes
// revenue and expense codes with lines that lack one side: an empty CODIGO, a missing CODIGO and a
// missing CONTA_SIOPS_2016.
TEST(ArquivoRelacionamento, ImportRulesOfEachPage)
{
    testsupport::TempDir dir;
    const QString arquivo =
        grava(dir, "rel.xml",
              pacote("<ROW CONTA_SIOPS_2016=\"11180111\" CODIGO=\"1.1.1.8\"/>"
                     "<ROW CONTA_SIOPS_2016=\"97000001\" CODIGO=\"9.a\"/>"
                     "<ROW CONTA_SIOPS_2016=\"3390390000\" CODIGO=\"3.3.90.39\"/>"
                     "<ROW CONTA_SIOPS_2016=\"3190110000\" CODIGO=\"3.1&apos;\"/>"
                     "<ROW CONTA_SIOPS_2016=\"3390300000\" CODIGO=\"\"/>"
                     "<ROW CONTA_SIOPS_2016=\"4490520000\"/>"
                     "<ROW CODIGO=\"4.4\"/>"));

    // 1.1.1.8.01.4.1 is listed first but sorts after 1.1.1.8.01.1.1, so "first under the code"
    // must follow the sorted tab for the expected row to be chosen.
    auto receita = aba(Pagina::Receita, {
                                            {"1.1.1.8.01.4.1", nullptr},
                                            {"1.1.1.8.01.1.1", "11100000"},
                                            {"9.A.1", nullptr},
                                            {"1.1.1.3", nullptr},
                                        });
    // The result counts the lines read from the file, seven here, and not the rows related, which
    // are two in this tab and three in the expense one.
    EXPECT_EQ(relacionamento::ImportaRelacionamento(*receita, Pagina::Receita, arquivo), 7);
    confere(*receita, {
                          // Only the first revenue under the code, its relationship replaced.
                          {"1.1.1.8.01.1.1", "11180111"},
                          {"1.1.1.8.01.4.1", nullptr},
                          // Revenue codes are compared without regard to case.
                          {"9.A.1", "97000001"},
                          // Rows without a local code relate nothing.
                          {"1.1.1.3", nullptr},
                      });
    EXPECT_EQ(receita->changeCount(), 2);

    auto despesa = aba(Pagina::Despesa, {
                                            {"3.3.90.39.01", nullptr},
                                            {"3.3.90.39.02", "3390360000"},
                                            {"3.3.90.39.03", nullptr},
                                            {"3.3.90.3", nullptr},
                                            {"3.1'90", nullptr},
                                            {"4.4.90.52", nullptr},
                                        });
    EXPECT_EQ(relacionamento::ImportaRelacionamento(*despesa, Pagina::Despesa, arquivo), 7);
    confere(*despesa, {
                          // Every unrelated element under the code; related ones kept.
                          {"3.3.90.39.01", "3390390000"},
                          {"3.3.90.39.02", "3390360000"},
                          {"3.3.90.39.03", "3390390000"},
                          {"3.3.90.3", nullptr},
                          // The code is matched literally, quote included.
                          {"3.1'90", "3190110000"},
                          // Neither an empty local code nor an empty SIOPS code relates.
                          {"4.4.90.52", nullptr},
                      });
    EXPECT_EQ(despesa->changeCount(), 3);
}

TEST(ArquivoRelacionamento, ImportsTheWindowsFamilyRawFile)
{
    testsupport::TempDir dir;
    // As the family's program saves it: a change log of inserted rows, a
    // local code with Windows-1252 letters ("ação"), no encoding declared.
    const QString arquivo = grava(
        dir, "RELACIONAMENTO.XML",
        pacote("<ROW RowState=\"4\" CONTA_SIOPS_2016=\"11180111\" CODIGO=\"1.1.1.8.01.1.1\"/>"
               "<ROW RowState=\"4\" CONTA_SIOPS_2016=\"99000001\" CODIGO=\"9.9.9-a\xE7\xE3o\"/>",
               "<PARAMS CHANGE_LOG=\"1 0 4 2 0 4\"/>"));
    // The second row is reached only if the bytes E7 and E3 are read as ç and ã, and if letter
    // case is ignored for accented letters too: the file says "ação", the tab "AÇÃO".
    auto receita = aba(Pagina::Receita, {
                                            {"1.1.1.8.01.1.1", nullptr},
                                            {"9.9.9-AÇÃO.01", nullptr},
                                            {"1.7.1.8.01.2.1", nullptr},
                                        });
    EXPECT_EQ(relacionamento::ImportaRelacionamento(*receita, Pagina::Receita, arquivo), 2);
    confere(*receita, {
                          {"1.1.1.8.01.1.1", "11180111"},
                          {"9.9.9-AÇÃO.01", "99000001"},
                          {"1.7.1.8.01.2.1", nullptr},
                      });
}

// A well-formed packet with no rows is accepted and gives 0; it is not an error, unlike the files
// in the next test.
TEST(ArquivoRelacionamento, EmptyFileRelatesNothing)
{
    testsupport::TempDir dir;
    const QString arquivo = grava(dir, "vazio.xml", pacote(""));
    auto despesa = aba(Pagina::Despesa, {{"3.3.90.39", nullptr}});
    EXPECT_EQ(relacionamento::ImportaRelacionamento(*despesa, Pagina::Despesa, arquivo), 0);
    EXPECT_EQ(despesa->changeCount(), 0);
}

TEST(ArquivoRelacionamento, RefusesWhatIsNotAnExchangeFile)
{
    // A row that would relate the revenue in the tab. Used in most of the refused files, it makes
    // a missing refusal visible as a changed tab.
    const QByteArray valida = "<ROW CONTA_SIOPS_2016=\"11180111\" CODIGO=\"1.1.1.8\"/>";
    // The opening of a packet up to its field list; together with the closing part below it lets a
    // case choose its own fields around a valid row.
    const QByteArray campos =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    const QByteArray fim =
        "</FIELDS><PARAMS/></METADATA><ROWDATA>" + valida + "</ROWDATA></DATAPACKET>";
    // Just a source for the entity case, which cuts off this declaration and puts its own, with a
    // DOCTYPE, in front of DATAPACKET.
    const QByteArray comEntidade = pacote("<ROW CONTA_SIOPS_2016=\"&x;\" CODIGO=\"1\"/>");
    QByteArray grande = pacote(valida);
    // The blanks go between two elements, so the packet stays well formed and is too large by no
    // more than its own length. Its size is then the one thing to refuse it for.
    grande.insert(grande.indexOf("<ROWDATA>"),
                  QByteArray(int(relacionamento::TamanhoMaximoArquivo), ' '));
    // Each file has one defect and the reason expected for it. The first three have the wrong
    // fields: one missing, one too many, one that is a number. The cut packet ends inside the
    // first FIELD tag. The long code fits the width of 30 declared in the file but exceeds the 25
    // characters of the tab.
    struct
    {
        const char *nome;
        QByteArray bytes;
        const char *motivo;
    } casos[] = {
        {"catalogo.xml",
         campos +
             "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
             "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>" +
             fim,
         "deve ter os campos de texto CONTA_SIOPS_2016 e CODIGO"},
        {"a_mais.xml",
         campos +
             "<FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
             "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
             "<FIELD attrname=\"OUTRO\" fieldtype=\"string\" WIDTH=\"30\"/>" +
             fim,
         "deve ter os campos de texto CONTA_SIOPS_2016 e CODIGO"},
        {"numero.xml",
         campos +
             "<FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"i4\"/>"
             "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>" +
             fim,
         "deve ter os campos de texto CONTA_SIOPS_2016 e CODIGO"},
        {"texto.xml", "isto n\xE3o \xE9 um pacote", "não é um arquivo de relacionamento válido"},
        {"cortado.xml", pacote(valida).left(120), "Pacote de dados inválido"},
        {"entidade.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY x SYSTEM "
         "\"file:///etc/passwd\">]>" +
             comEntidade.mid(comEntidade.indexOf("<DATAPACKET")),
         "DOCTYPE"},
        {"longo.xml",
         pacote(valida + "<ROW CONTA_SIOPS_2016=\"11180111111111111111111111\" CODIGO=\"1.1\"/>"),
         "o código SIOPS \"11180111111111111111111111\" tem mais de 25 caracteres"},
        {"grande.xml", grande, "é maior que 16 MB"},
    };
    for (const auto &c : casos) {
        testsupport::TempDir dir;
        const QString arquivo = grava(dir, QString::fromLatin1(c.nome), c.bytes);
        auto receita = aba(Pagina::Receita, {{"1.1.1.8.01.1.1", nullptr}});
        try {
            relacionamento::ImportaRelacionamento(*receita, Pagina::Receita, arquivo);
            ADD_FAILURE() << c.nome << ": expected a refusal";
        } catch (const plat::Exception &e) {
            // Two checks on one message: the specific reason here, and below it the general
            // wording that all these refusals share.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.motivo)))
                << c.nome << ": " << e.what();
            EXPECT_TRUE(
                e.message().contains(QStringLiteral("não é um arquivo de relacionamento válido")))
                << c.nome << ": " << e.what();
        }
        // Nothing may be written before the whole file has been accepted. The case of the long
        // code depends on this: its first row is valid and would relate the tab, and the defect
        // comes in the second.
        EXPECT_EQ(receita->changeCount(), 0) << c.nome;
    }
}

// A missing file and a folder given in place of a file each have their own message, and neither
// touches the tab.
TEST(ArquivoRelacionamento, MissingFileOrFolder)
{
    testsupport::TempDir dir;
    auto despesa = aba(Pagina::Despesa, {{"3.3.90.39", nullptr}});
    struct
    {
        QString caminho;
        const char *motivo;
    } casos[] = {
        {dir.file("nao_existe.xml"), "não encontrado"},
        {dir.path(), "não é um arquivo comum"},
    };
    for (const auto &c : casos) {
        try {
            relacionamento::ImportaRelacionamento(*despesa, Pagina::Despesa, c.caminho);
            ADD_FAILURE() << "expected a refusal of " << c.caminho.toStdString();
        } catch (const plat::Exception &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.motivo))) << e.what();
        }
    }
    EXPECT_EQ(despesa->changeCount(), 0);
}

// The expense import used to go through the tab once for every line of the
// file, writing each unrelated element under the line's code: that pass is
// the reference the one-pass import must equal, in its values and in the
// order its changes are logged (the order they are saved in).
TEST(ArquivoRelacionamento, ExpenseImportWritesWhatAPassPerLineWrote)
{
    struct Relacao
    {
        const char *conta;
        const char *codigo;
    };
    const std::vector<Relacao> arquivo = {
        {"3390390000", "3.3.90.39"},    // under a shorter code that comes later
        {"3390300000", "3.3.90.3"},     // a shorter code after a longer one
        {"3390360000", "3.3.90.39"},    // the same code again: relates nothing more
        {"3190110000", "3.1"},          // rows before and after the earlier ones
        {"4490520000", "4.4.90.52.99"}, // longer than any local code
        {"3000000000", "3"},            // everything left under 3
        {"3390300000", "3.1.90.11.0"},  // the whole local code
        {"9999999999", "\xC3\xA7"},     // a letter beyond ASCII
    };
    // Unsorted, with one row already related, one whose relationship is a blank and one without a
    // local code. The blank counts as unrelated, so 3.2 is taken by the line with code 3.
    const std::vector<Linha> linhas = {
        {"3.3.90.39.01", nullptr},
        {"3.1.90.11.0", nullptr},
        {"3.3.90.39.02", "3390360000"},
        {"3.3.90.30.01", nullptr},
        {"3.3.90.39.03", nullptr},
        {"3.1.91.13", nullptr},
        {"3.3.90.3", nullptr},
        {"4.4.90.52", nullptr},
        {nullptr, nullptr},
        {"3.2", " "},
        {"\xC3\xA7"
         "a",
         nullptr},
        {"3.3.90.39.04", nullptr},
    };
    QByteArray rows;
    // Turns each code from UTF-8 into one byte per character, as the packet expects: ç becomes the
    // single byte E7, the same in Latin-1 and Windows-1252.
    for (const Relacao &r : arquivo)
        rows += QByteArray("<ROW CONTA_SIOPS_2016=\"") + r.conta + "\" CODIGO=\"" +
                QString::fromUtf8(r.codigo).toLatin1() + "\"/>";
    testsupport::TempDir dir;
    const QString caminho = grava(dir, "rel.xml", pacote(rows));

    // Repeats the comparison under different orders of the tab, because the order in which the
    // rows are visited decides the order in which the changes are logged.
    for (const char *ordem : {"CATEC", "NOME", ""}) {
        SCOPED_TRACE(ordem);
        auto importada = aba(Pagina::Despesa, linhas);
        // Two equal tabs, one for the import and one for the pass per line, with the index changed
        // on both alike.
        auto referencia = aba(Pagina::Despesa, linhas);
        importada->setIndexFieldNames(QString::fromLatin1(ordem));
        referencia->setIndexFieldNames(QString::fromLatin1(ordem));
        EXPECT_EQ(relacionamento::ImportaRelacionamento(*importada, Pagina::Despesa, caminho),
                  int(arquivo.size()));

        plat::Field *conta = referencia->fieldByName("CONTA_SIOPS_2016");
        plat::Field *local = referencia->fieldByName("CATEC");
        // Lines outside, rows inside: a row written by an earlier line is no longer blank and is
        // skipped by the later ones. This gives the changes their order, first by line of the file
        // and then by row of the tab.
        for (const Relacao &r : arquivo) {
            for (referencia->first(); !referencia->eof(); referencia->next()) {
                // Trims first, so a relationship made of blanks counts as none. The row without a
                // local code gives an empty text, which begins with none of the codes in the file.
                if (!conta->asString().trimmed().isEmpty() ||
                    !local->asString().startsWith(QString::fromUtf8(r.codigo)))
                    continue;
                // Posting does not move the row within the index, because the field written is not
                // one the tab is sorted by; next() therefore goes on without skipping or repeating
                // a row.
                referencia->edit();
                conta->setValue(QString::fromUtf8(r.conta));
                referencia->post();
            }
        }
        referencia->first();

        EXPECT_EQ(relacoes(*importada), relacoes(*referencia));
        EXPECT_EQ(importada->changeCount(), 9);
        // The maps compared above have no order. The saved packet also carries the change log, so
        // rows written in another sequence make the texts differ.
        EXPECT_EQ(importada->saveToXml(ClientDataSet::PacketEncoding::Utf8).toStdString(),
                  referencia->saveToXml(ClientDataSet::PacketEncoding::Utf8).toStdString());
        EXPECT_EQ(importada->recNo(), 1);
    }
}
