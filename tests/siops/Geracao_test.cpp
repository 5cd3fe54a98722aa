/*
 * Checks the bimonthly generation from its small parts up to whole runs: how amounts and lines are
 * written, how catalogues are read, how tables and SQL conditions are built, and which files a run
 * leaves. A run test calls prepara first, sets the decimal separator where its files are compared,
 * gets a request from preencha and hands it to gera, then reads the returned failure, the message
 * boxes, the recorded window and the output folder. The scenario tests compare byte for byte,
 * either with stored folders or between the two ways of loading. The format settings are shared by
 * the whole process, so a test that changes them must put them back.
 */
#include "GeracaoFixture.h"

#include "Campos.h"
#include "DiscoPequeno.h"
#include "Exceptions.h"
#include "SqlQuery.h"
#include "UArquivoIMPT.h"
#include "UdmSIOPS.h"
#include "Win1252.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <numeric>
#include <utility>

using testsupport::GeracaoFixture;

// Forwards to single steps of the engine, so that a test can run one of them without a whole
// generation. Nothing is computed here, and a change to a signature in the engine has to be
// followed here too.
struct TdmGeraBimestralTeste
{
    using P = const PedidoGeracao &;
    // Rebuilds the in-memory tables for the request's bimester. It may be called again on the same
    // engine with another bimester, as the layout test does.
    static void estruturas(TdmGeraBimestral &g, P p) { g.CRIA_ESTRUTURAS(p); }
    static QString sqlInscritos(TdmGeraBimestral &g, P p, int l)
    {
        return g.SQL_RAP_INSCRITOS(p, l);
    }
    static QString sqlPagos(TdmGeraBimestral &g, P p, int l) { return g.SQL_RAP_PAGOS(p, l); }
    static QString sqlCancelados(TdmGeraBimestral &g, P p, int l)
    {
        return g.SQL_RAP_CANCEL_PRES(p, l);
    }
    static QString sqlConsorcio(TdmGeraBimestral &g, P p, int l)
    {
        return g.SQL_FONTE_CONSORCIO(p, l);
    }
    using LinhasGrupo = TdmGeraBimestral::LinhasGrupo;
    static auto entradasDespesa(TdmGeraBimestral &g, P p) { return g.ordenaDespesas(p); }
    // Takes the inputs as entradasDespesa sorted them and one expense table's condition. The
    // result is indexed by subfunction group, and each element holds row numbers for the three
    // inputs, not the rows themselves.
    template <typename Entradas>
    static auto linhasDosGrupos(const Entradas &e, const QString &condicao)
    {
        return TdmGeraBimestral::linhasDosGrupos(e, condicao);
    }
};

using testsupport::arquivosDe;

namespace {

// A readable account of how two files differ: the lines that differ, as text.
std::string diferenca(const QByteArray &esperado, const QByteArray &obtido)
{
    // Decodes before splitting, so that accents are readable in the failure text. A file that ends
    // in CR LF yields one empty element after its last line.
    const QStringList e = plat::fromWin1252(esperado).split(QStringLiteral("\r\n"));
    const QStringList o = plat::fromWin1252(obtido).split(QStringLiteral("\r\n"));
    QString out;
    for (qsizetype i = 0; i < std::max(e.size(), o.size()); ++i) {
        const QString a = i < e.size() ? e[i] : QStringLiteral("<nada>");
        const QString b = i < o.size() ? o[i] : QStringLiteral("<nada>");
        if (a != b)
            out += QStringLiteral("linha %1\n  - %2\n  + %3\n").arg(i + 1).arg(a, b);
    }
    // The caller asks for this account only when the bytes differ, so an empty one means that
    // decoding hid the difference. Without this text the failure would give no reason.
    if (out.isEmpty())
        out = QStringLiteral("(os bytes diferem fora do texto: fim de linha ou codificação)");
    return out.toStdString();
}

// Compares two folders in both directions, first by name and then by content. Only *.IMPT files
// count, because arquivosDe lists no others, and two folders without such files compare equal.
void comparaPastas(const QString &esperada, const QString &obtida)
{
    const auto e = arquivosDe(esperada);
    const auto o = arquivosDe(obtida);
    QStringList faltam, sobram;
    for (const auto &[nome, _] : e)
        if (!o.count(nome))
            faltam << nome;
    for (const auto &[nome, _] : o)
        if (!e.count(nome))
            sobram << nome;
    EXPECT_TRUE(faltam.isEmpty()) << "não gerados:\n  " << faltam.join("\n  ").toStdString();
    EXPECT_TRUE(sobram.isEmpty()) << "gerados a mais:\n  " << sobram.join("\n  ").toStdString();
    // A file absent from the second folder was already reported by name above, so only files found
    // on both sides reach the byte comparison.
    for (const auto &[nome, bytes] : e) {
        auto it = o.find(nome);
        if (it != o.end()) {
            EXPECT_TRUE(bytes == it->second) << nome.toStdString() << "\n"
                                             << diferenca(bytes, it->second);
        }
    }
}

// The scenario's name is also the name of its folder under expected/, so renaming one means
// renaming the other.
QString esperados(const char *cenario)
{
    return testsupport::pastaTestes() + QStringLiteral("expected/") + QLatin1String(cenario);
}

} // namespace

// ------------------------------------------------------------------ format

TEST(ArquivoIMPT, AmountsFieldsAndLineCodes)
{
    // There is no fixture here to restore the process-wide settings, so the test saves them and
    // puts them back itself. The checks in between are EXPECTs, which do not end the test when
    // they fail.
    const plat::FormatSettings antes = plat::formatSettings();
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    EXPECT_EQ(ArquivoIMPT::campoV(0, 1234.56, 13, "Dotação Inicial"),
              "V0:[>R$1234,56<]:-[13](Dotação Inicial);");
    EXPECT_EQ(ArquivoIMPT::valor(250.5), "250,50");
    EXPECT_EQ(ArquivoIMPT::valor(-12.3), "-12,30");
    // An amount without a value is written as zero, never as an empty text. Negative zero likewise
    // loses its sign, and large amounts get two decimals but no thousands separator.
    EXPECT_EQ(ArquivoIMPT::valor(plat::Variant()), "0,00");
    EXPECT_EQ(ArquivoIMPT::valor(-0.0), "0,00");
    EXPECT_EQ(ArquivoIMPT::valor(1234567.891), "1234567,89");
    // A fixed field keeps the marks and leaves the place of the amount empty.
    EXPECT_EQ(ArquivoIMPT::campoFixo(2, 53, "Total Até o Bimestre"),
              "V2:[>R$<]:-[53](Total Até o Bimestre);");
    // The separator is looked up at each call, so changing the setting takes effect at once.
    plat::formatSettings().decimalSeparator = QLatin1Char('.');
    EXPECT_EQ(ArquivoIMPT::valor(1500), "1500.00");
    plat::formatSettings() = antes;

    struct Caso
    {
        int n;
        const char *codigo;
        const char *linha;
    } casos[] = {{0, "01", "1"},   {4, "05", "5"},   {5, "12", "1625"},  {8, "15", "1628"},
                 {9, "06", "6"},   {10, "07", "7"},  {11, "16", "2131"}, {12, "08", "8"},
                 {15, "11", "11"}, {16, "17", "17"}, {99, "00", "100"}};
    for (const Caso &c : casos) {
        EXPECT_EQ(TdmGeraBimestral::Retorna_codigo_Linha("C", c.n), c.codigo) << c.n;
        EXPECT_EQ(TdmGeraBimestral::Retorna_codigo_Linha("L", c.n), c.linha) << c.n;
    }
}

TEST(ArquivoIMPT, WritesWholeFilesInWindows1252AndNeverHalfOne)
{
    testsupport::TempDir d;
    ArquivoIMPT::Arquivo a(d.file("Saída.IMPT"));
    ArquivoIMPT::Registro r;
    // campo adds the semicolon after its text, while bruto takes a piece that already carries its
    // own. The record becomes "52;", " ;", the amount field as it stands and "L1;", and the file's
    // line ends in CR LF.
    r.campo("52").campo(" ").bruto("V0:[>R$1,00<]:-[9](Ação);").campo("L1");
    a.linha(r);
    a.grava();
    QFile f(d.file("Saída.IMPT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In Windows-1252 each accented letter is one byte, E7 for "ç" and E3 for "ã"; UTF-8 would
    // give two for each.
    EXPECT_EQ(f.readAll(), QByteArray("52; ;V0:[>R$1,00<]:-[9](A\xE7\xE3o);L1;\r\n"));

    // A folder that does not exist: a Portuguese error, no file.
    ArquivoIMPT::Arquivo b(d.file("nao/existe/x.IMPT"));
    b.linha(r);
    try {
        // Reaching the next statement would mean that the failed write went unnoticed, so FAIL
        // stands right behind the call.
        b.grava();
        FAIL();
    } catch (const plat::Exception &e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível gravar o arquivo")) << e.what();
    }
    // The one file is "Saída.IMPT" from the first half. A second visible one would be something
    // the failed write left behind.
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files).size(), 1);
}

// ------------------------------------------------------------------ catalogues

TEST_F(GeracaoFixture, CataloguesLoadSortedAndRefuseWhatDoesNotFit)
{
    // prepara copies the four catalogues into the installation's TABDEF folder. The test then
    // renames, removes and overwrites them there, so the originals in the source tree stay as they
    // are.
    prepara("MG", false);
    plat::ClientDataSet cds{"cdsXMLDespesa"};
    TdmGeraBimestral::CarregaCatalogo(cds, "SIOPS_DESPESA_2023.XML");
    EXPECT_EQ(cds.recordCount(), 10);
    // The cursor stands on the first row after loading, and this is the lowest code, since the
    // rows come ordered by CODIGO. findKey below is given a code alone and relies on that order.
    EXPECT_EQ(cds.fieldByName("CODIGO")->asString(), "3000000000");
    ASSERT_TRUE(cds.findKey({plat::Variant("7000000000")}));
    EXPECT_EQ(cds.fieldByName("LINHA")->asString(), "#L20");
    EXPECT_EQ(cds.fieldByName("LINHA_NUMERO")->asInteger(), 20);
    EXPECT_FALSE(cds.findKey({plat::Variant("3390360000")})); // only in the 2018 edition
    for (const char *n :
         {"SIOPS_RECEITA_2021.XML", "SIOPS_DESPESA_2018.XML", "SIOPS_RECEITA_2016.XML"})
        EXPECT_NO_THROW(TdmGeraBimestral::CarregaCatalogo(cds, n)) << n;

    // The name is found without regard to case, as on Windows.
    QFile::rename(inst.pastaTabdef() + "SIOPS_DESPESA_2023.XML",
                  inst.pastaTabdef() + "siops_despesa_2023.xml");
    EXPECT_NO_THROW(TdmGeraBimestral::CarregaCatalogo(cds, "SIOPS_DESPESA_2023.XML"));

    // The renamed file is the one copy left and would still be found without regard to case, so it
    // has to go before a missing catalogue can be tested.
    QFile::remove(inst.pastaTabdef() + "siops_despesa_2023.xml");
    EXPECT_THROW(TdmGeraBimestral::CarregaCatalogo(cds, "SIOPS_DESPESA_2023.XML"),
                 plat::EDatabaseError);

    // Puts the given bytes in place of the catalogue under its usual name, so the same load call
    // meets a different content each time. Truncating keeps no tail of a longer earlier text.
    auto grava = [&](const QByteArray &xml) {
        QFile f(inst.pastaTabdef() + "SIOPS_DESPESA_2023.XML");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(xml);
    };
    // Start of a data packet up to the open FIELDS element. Each case adds its own field list and
    // must close FIELDS, METADATA and DATAPACKET itself, so that the field list is the reason for
    // the refusal and not the XML.
    const QByteArray cabeca =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    // LINHA_NUMERO as a text: refused.
    grava(cabeca +
          "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/><FIELD "
          "attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/><FIELD attrname=\"LINHA\" "
          "fieldtype=\"string\" WIDTH=\"5\"/><FIELD attrname=\"LINHA_NUMERO\" fieldtype=\"string\" "
          "WIDTH=\"5\"/><FIELD attrname=\"TAG\" fieldtype=\"string\" "
          "WIDTH=\"3\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>");
    EXPECT_THROW(TdmGeraBimestral::CarregaCatalogo(cds, "SIOPS_DESPESA_2023.XML"),
                 plat::EDatabaseError);
    // TAG missing: refused.
    grava(cabeca +
          "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/><FIELD "
          "attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/><FIELD attrname=\"LINHA\" "
          "fieldtype=\"string\" WIDTH=\"5\"/><FIELD attrname=\"LINHA_NUMERO\" "
          "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>");
    EXPECT_THROW(TdmGeraBimestral::CarregaCatalogo(cds, "SIOPS_DESPESA_2023.XML"),
                 plat::EDatabaseError);
    // Broken XML: refused, no crash.
    grava("<DATAPACKET><METADATA>");
    EXPECT_THROW(TdmGeraBimestral::CarregaCatalogo(cds, "SIOPS_DESPESA_2023.XML"),
                 plat::EDatabaseError);
}

// ------------------------------------------------------------------ tables and statements

TEST_F(GeracaoFixture, LayoutsFollowTheBimester)
{
    prepara("MG", false);
    // One engine serves three bimesters in turn, 2, 6 and 3. This shows that the layouts are built
    // afresh each time and not added to.
    TdmGeraBimestral g;
    PedidoGeracao p = preencha(g, 2);
    TdmGeraBimestralTeste::estruturas(g, p);
    EXPECT_EQ(g.cdsGeraArquivoRECEITA.fieldCount(), 12);
    EXPECT_EQ(g.cdsGeraArquivoDESPESA.fieldCount(), 11);
    EXPECT_FALSE(g.cdsGeraArquivoDESPESA.findField("SUBFUNCAO"));
    EXPECT_EQ(g.cdsGeraArquivoRAPInscritos.fieldCount(), 5 + 22);
    EXPECT_EQ(g.cdsRAPPagos.fieldCount(), 1 + 20);
    EXPECT_FALSE(g.cdsGeraArquivoRAPCancelados.findField("CODIGO"));
    // The V numbers have gaps, so code that walks them by number cannot count on each one.
    // fieldByName throws for a missing field, whereas findField gives null.
    for (const char *f : {"V2", "V5", "V29"})
        EXPECT_THROW(g.cdsGeraArquivoRAPInscritos.fieldByName(f), plat::EDatabaseError) << f;
    // The same field name has two types: text in this table and a number in the next. As text,
    // "10" sorts before "9", so code shared by the two must not count on numeric order.
    EXPECT_EQ(g.cdsGeraArquivoDispCaixa.fieldByName("LINHA_NUMERO")->dataType(),
              plat::FieldType::String);
    EXPECT_EQ(g.cdsGeraArquivoRAPCancelados.fieldByName("LINHA_NUMERO")->dataType(),
              plat::FieldType::Integer);

    p.bimestre = Bimestre(6, 2025);
    TdmGeraBimestralTeste::estruturas(g, p);
    EXPECT_TRUE(g.cdsGeraArquivoRECEITA.findField("V7"));
    // The ordinary layout has 11 fields, at positions 0 to 10. The 6th bimester's three extra ones
    // therefore stand at 11, 12 and 13, behind the others.
    EXPECT_EQ(g.cdsGeraArquivoDESPESA.field(11)->fieldName(), "SUBFUNCAO");
    EXPECT_EQ(g.cdsGeraArquivoDESPESA.field(12)->fieldName(), "FONTE_RECURSO_STN");
    EXPECT_EQ(g.cdsGeraArquivoDESPESA.field(13)->fieldName(), "V6");

    // Going back to an ordinary bimester must take V7 away again.
    p.bimestre = Bimestre(3, 2025);
    TdmGeraBimestralTeste::estruturas(g, p);
    EXPECT_FALSE(g.cdsGeraArquivoRECEITA.findField("V7"));
}

// The source-line conditions and the statements built on them prepare and
// run on Firebird for every line, with every alias the loaders use.
TEST_F(GeracaoFixture, SourceLineConditionsRunOnFirebird)
{
    prepara("MG", false);
    // The alias decides more than the prefix: in these cases Z is tested against 'N', and
    // CONS_FICHA and DESPES against 'SD'. COALESCE turns a null TIPO_MSC into 'N', so such a row
    // passes under Z and fails under the other two.
    EXPECT_EQ(TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(1, "Z"),
              " ((Z.FONTE_STN LIKE '_.500%' or Z.FONTE_STN LIKE '_.501%')  AND "
              "COALESCE(Z.TIPO_MSC, 'N') = 'N') ");
    EXPECT_EQ(TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(1, "CONS_FICHA"),
              " ((CONS_FICHA.FONTE_STN LIKE '_.500%' or CONS_FICHA.FONTE_STN LIKE '_.501%')  AND "
              "COALESCE(CONS_FICHA.TIPO_MSC, 'N') = 'SD') ");
    EXPECT_EQ(TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(2, "DESPES"),
              " (DESPES.FONTE_STN LIKE '_.500%'  AND COALESCE(DESPES.TIPO_MSC, 'N') = 'SD') ");
    EXPECT_EQ(TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(3, "Z"), " (Z.FONTE_STN LIKE '-1') ");
    EXPECT_EQ(
        TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(13, "Z"),
        " (Z.FONTE_STN LIKE '_.622%' OR Z.FONTE_STN LIKE '_.659%' OR Z.FONTE_STN LIKE '_.706%' "
        "OR Z.FONTE_STN LIKE '_.710%' OR Z.FONTE_STN LIKE '_.749%' OR Z.FONTE_STN LIKE '_.754%') ");
    EXPECT_EQ(TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(0, "Z"), "");
    EXPECT_EQ(TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(14, "Z"), "");

    TdmGeraBimestral g;
    const PedidoGeracao p = preencha(g, 2);
    for (int l = 1; l <= 13; ++l) {
        for (const char *tabela : {"DESCON_DETALHE Z", "CONSORCIO_FICHA CONS_FICHA", "DESPES"}) {
            // The alias is the last word: "DESCON_DETALHE Z" gives "Z", and "DESPES", which has no
            // blank, gives the table's own name.
            const QString alias = QString::fromLatin1(tabela).section(' ', -1);
            plat::SqlQuery q(&mod->Conexao);
            // No blank is needed after WHERE, since each condition begins with one.
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE").arg(tabela) +
                     TdmGeraBimestral::RETORNA_FILTRO_FONTE_LINHA(l, alias));
            // The count itself does not matter. Opening the query makes Firebird prepare and run
            // it, so a wrong column, alias or bracket shows up as an exception.
            EXPECT_NO_THROW(q.open()) << l << tabela;
        }
        for (const QString &sql : {TdmGeraBimestralTeste::sqlInscritos(g, p, l),
                                   TdmGeraBimestralTeste::sqlPagos(g, p, l),
                                   TdmGeraBimestralTeste::sqlCancelados(g, p, l),
                                   TdmGeraBimestralTeste::sqlConsorcio(g, p, l)}) {
            plat::SqlQuery q(&mod->Conexao);
            q.setSql(sql);
            EXPECT_NO_THROW(q.open()) << l << sql.toStdString();
        }
    }
}

// The expense-table filters of every year band and source parameter work on
// the in-memory expense rows.
TEST(FiltrosDespesa, SelectTheirSourcesInMemory)
{
    // Holds just the four fields that the filters look at. A condition that named another field
    // would need it added here.
    plat::ClientDataSet cds;
    for (auto [nome, tipo, tamanho] : {std::tuple{"FONTE_RECURSO_STN", plat::FieldType::String, 20},
                                       std::tuple{"COMPFR_STN", plat::FieldType::Integer, 0},
                                       std::tuple{"TIPO_MSC", plat::FieldType::String, 2},
                                       std::tuple{"SUBFUNCAO", plat::FieldType::String, 3}}) {
        plat::FieldDef f;
        f.name = QString::fromLatin1(nome);
        f.type = tipo;
        f.size = tamanho;
        cds.fieldDefs().push_back(f);
    }
    cds.createDataSet();
    // Adds one row: source code, COMPFR_STN, TIPO_MSC and subfunction. Between append and post the
    // row is still being edited, and it counts only once posted.
    auto linha = [&](const char *f, int c, const char *t, const char *s) {
        cds.append();
        cds.fieldByName("FONTE_RECURSO_STN")->setAsString(f);
        cds.fieldByName("COMPFR_STN")->setAsInteger(c);
        cds.fieldByName("TIPO_MSC")->setAsString(t);
        cds.fieldByName("SUBFUNCAO")->setAsString(s);
        cds.post();
    };
    // The rows are chosen so that a wrong filter changes a count. Of the three rows of subfunction
    // 122, table 3 of 2025 takes two; the three rows "1.001" of 421 differ in TIPO_MSC alone, and
    // tables 3 and 4 of 2021 each take one.
    linha("1.501", 0, "N", "122");
    linha("1.755", 0, "N", "122");
    linha("1.755", 1002, "N", "122");
    linha("2.500", 0, "N", "301");
    linha("1.761", 1002, "N", "301");
    linha("1.001", 0, "N", "421");
    linha("1.001", 0, "SD", "421");
    linha("1.001", 0, "X", "421");
    linha("1.707", 0, "N", "305");

    struct Caso
    {
        int ano;
        int tipo;
        const char *grupo;
        int esperado;
    } casos[] = {
        {2025, 3, " AND SUBFUNCAO LIKE '12%' ", 2},
        {2025, 4, " AND SUBFUNCAO = '301' ", 2},
        {2025, 90, " AND SUBFUNCAO = '305' ", 1},
        {2021, 3, " AND NOT(SUBFUNCAO LIKE '12%') AND NOT(SUBFUNCAO LIKE '3%') ", 1},
        {2021, 4, " AND NOT(SUBFUNCAO LIKE '12%') AND NOT(SUBFUNCAO LIKE '3%') ", 1},
    };
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard(&msgs);
    TdmGeraBimestral g;
    PedidoGeracao p;
    for (const Caso &c : casos) {
        // The year inside the bimester selects the band of conditions that gruposDespesa returns.
        p.bimestre = Bimestre(2, c.ano);
        for (const auto &grupo : g.gruposDespesa(p)) {
            if (grupo.tipo != c.tipo)
                continue;
            // The group's text starts with AND and is put behind the table's condition. An OR in
            // that condition must stand in brackets, because AND binds tighter and would otherwise
            // limit only the last alternative.
            cds.setFilter(grupo.filtro + QLatin1String(c.grupo));
            cds.setFiltered(true);
            EXPECT_EQ(cds.recordCount(), c.esperado) << c.ano << " " << c.tipo;
        }
    }
}

// Each expense table's subfunction groups, taken from the expense inputs
// sorted once, hold the rows, in the order, that filtering each input by the
// table's condition followed by the group's and sorting it by
// CODIGO;SUBFUNCAO gives: in every year band and with either source
// parameter, with equal keys, null and unlisted subfunctions and sources.
TEST(FiltrosDespesa, GroupsOfTheRowsSortedOnceAreWhatFilterAndSortGive)
{
    using plat::FieldType;
    using testsupport::fd;
    // The engine's result is read by position in this list, so the order must be the engine's own.
    // Some subfunctions belong to no group: "307" and "3011" equal none of the six codes, and the
    // last condition shuts out whatever starts with 3.
    static const char *const grupos[] = {
        " AND SUBFUNCAO LIKE '12%' ",
        " AND SUBFUNCAO = '301' ",
        " AND SUBFUNCAO = '302' ",
        " AND SUBFUNCAO = '303' ",
        " AND SUBFUNCAO = '304' ",
        " AND SUBFUNCAO = '305' ",
        " AND SUBFUNCAO = '306' ",
        " AND NOT(SUBFUNCAO LIKE '12%') AND NOT(SUBFUNCAO LIKE '3%') ",
    };
    // A null pointer becomes a null value and "" an empty text, two different cases for both the
    // filter and the sort. Five codes over hundreds of rows also give many equal keys.
    static const char *const codigos[] = {"3390300000", "3190110000", nullptr, "4490520000", ""};
    static const char *const fontes[] = {
        "1.001", "2.001", "1.211",      "1.501",      "1.755",      "1.761",  "1.500",
        "1.502", "1.600", "1.214.0000", "1.214.2100", "2.604",      "1.605",  "1.213",
        "1.621", "1.220", "1.632",      "1.215.2100", "1.230",      "1.634",  "1.240",
        "1.635", "1.290", "1.622",      "1.659",      "1.706",      "1.710",  "1.749",
        "1.754", "1.707", "1.660",      nullptr,      "1.215.0000", "1.500 ", "1.603"};
    // Includes near misses of "301", with a blank before or behind and with a further digit, which
    // a comparison that trims or matches prefixes would mix up.
    static const char *const subfuncoes[] = {"122", "128",  "12",   "1",    "301", "302", "303",
                                             "304", "305",  "306",  "307",  "3",   "421", nullptr,
                                             "",    "301 ", "3011", " 301", "301", "122"};
    static const char *const tipos[] = {"N", "SD", "X"};
    auto texto = [](const char *t) {
        return t ? plat::Variant(QString::fromLatin1(t)) : plat::Variant();
    };
    TdmGeraBimestral g;
    // Fills one input with repeatable rows. The step must not be a multiple of 5, or the first
    // code alone would be used; steps 1, 2 and 3 reach all five. Row 7 with step 3 gets code index
    // 1 (21 mod 5), source "1.502", COMPFR_STN 0, type "SD" and subfunction index 2 (22 mod 20),
    // which is "12".
    auto enche = [&](plat::ClientDataSet &cds, int linhas, int passo) {
        cds.close();
        // ID has to stay the first field, because the comparison reads column 0 to recognise a
        // row.
        cds.fieldDefs() = {fd("ID", FieldType::Integer),
                           fd("CODIGO", FieldType::String, 30),
                           fd("FONTE_RECURSO_STN", FieldType::String, 20),
                           fd("COMPFR_STN", FieldType::Integer),
                           fd("TIPO_MSC", FieldType::String, 2),
                           fd("SUBFUNCAO", FieldType::String, 10)};
        cds.createDataSet();
        for (int i = 0; i < linhas; ++i) {
            cds.append();
            cds.fieldByName("ID")->setAsInteger(i);
            cds.fieldByName("CODIGO")->setValue(texto(codigos[(i * passo) % std::size(codigos)]));
            cds.fieldByName("FONTE_RECURSO_STN")->setValue(texto(fontes[i % std::size(fontes)]));
            cds.fieldByName("COMPFR_STN")->setAsInteger(i % 4 == 0 ? 1002 : 0);
            cds.fieldByName("TIPO_MSC")->setValue(texto(tipos[(i / 5) % std::size(tipos)]));
            // The i / 7 term shifts the cycle every seven rows. With i * 3 alone, a given source,
            // which returns every 35 rows, would meet only four of the 20 subfunctions.
            cds.fieldByName("SUBFUNCAO")
                ->setValue(texto(subfuncoes[(i * 3 + i / 7) % std::size(subfuncoes)]));
            cds.post();
        }
    };
    enche(g.cdsDespesa, 900, 1);
    enche(g.cdsRestos, 500, 3);
    enche(g.cdsDespesaSEG, 300, 2);
    using Linhas = std::vector<int> TdmGeraBimestralTeste::LinhasGrupo::*;
    // Ties each dataset to the member that holds its row numbers, so that one loop can check the
    // three inputs alike.
    const std::pair<plat::ClientDataSet *, Linhas> entradas[] = {
        {&g.cdsDespesa, &TdmGeraBimestralTeste::LinhasGrupo::despesa},
        {&g.cdsRestos, &TdmGeraBimestralTeste::LinhasGrupo::restos},
        {&g.cdsDespesaSEG, &TdmGeraBimestralTeste::LinhasGrupo::seguinte}};
    // Turns row numbers into IDs. A row number is a position under the dataset's present filter
    // and order, so it has to be translated before either of them changes.
    auto ids = [](plat::ClientDataSet &cds, const std::vector<int> &linhas) {
        std::vector<int> r;
        for (int l : linhas)
            r.push_back(cds.valueAt(l, 0).toInt());
        return r;
    };
    // Counts the rows actually compared, for the check at the end.
    size_t comparadas = 0;
    for (int ano : {2021, 2025}) {
        for (const char *parametro : {"_", "1"}) {
            PedidoGeracao p;
            p.bimestre = Bimestre(6, ano);
            // cdsDespesaSEG is filled and its lists are compared too, so the request has to say
            // that the next exercise's database exists.
            p.exercicio.existeBaseSeguinte = true;
            // Must be set before gruposDespesa builds its conditions. "_" is LIKE's wildcard for
            // one character, so '_.500%' takes both 1.500 and 2.500, while '1.500%' takes only the
            // first.
            g.PARAMETRO_FONTE = QLatin1String(parametro);
            // The inputs are sorted once for each year and parameter, and every expense table
            // below draws its groups from this one result.
            const auto ordenadas = TdmGeraBimestralTeste::entradasDespesa(g, p);
            for (const auto &tabela : g.gruposDespesa(p)) {
                const auto linhas =
                    TdmGeraBimestralTeste::linhasDosGrupos(ordenadas, tabela.filtro);
                for (const auto &[cds, lista] : entradas) {
                    std::vector<int> obtidos[std::size(grupos)];
                    // The rows of all eight groups are translated first, as the filters set in the
                    // next loop move the positions.
                    for (size_t k = 0; k < std::size(grupos); ++k)
                        obtidos[k] = ids(*cds, linhas[k].*lista);
                    for (size_t k = 0; k < std::size(grupos); ++k) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 grupo %5")
                                         .arg(ano)
                                         .arg(QLatin1String(parametro))
                                         .arg(cds->name())
                                         .arg(tabela.tipo)
                                         .arg(11 + k)
                                         .toStdString());
                        // The reference way: filter by both conditions joined, sort, and take what
                        // remains from top to bottom.
                        cds->setFilter(tabela.filtro + QLatin1String(grupos[k]));
                        cds->setFiltered(true);
                        cds->setIndexFieldNames(QStringLiteral("CODIGO;SUBFUNCAO"));
                        std::vector<int> todas(size_t(cds->recordCount()));
                        std::iota(todas.begin(), todas.end(), 0);
                        // Compares IDs in sequence and not just as a set, so rows with equal
                        // CODIGO and SUBFUNCAO must also come in the same order.
                        EXPECT_EQ(obtidos[k], ids(*cds, todas));
                        comparadas += obtidos[k].size();
                    }
                    // The engine's row numbers count over the unfiltered input, so the filter must
                    // be off again before the next table's are translated.
                    cds->setFiltered(false);
                }
            }
        }
    }
    // Two empty lists also compare equal. This bound fails the test if the conditions stop
    // selecting rows.
    EXPECT_GT(comparadas, 2000u);
}

// ------------------------------------------------------------------ whole runs

namespace {

// One whole run: the municipality's state, the bimester, whether the next exercise's database is
// built, and the settings that change the output. ano comes last so that scenarios of 2025 can
// leave it out.
struct Cenario
{
    // Serves as the folder under expected/ and as the test's name, so it must be unique and made
    // of letters, digits and underscores, as GoogleTest requires.
    const char *nome;
    const char *uf;
    int bimestre;
    bool seguinte;
    QChar separador;
    const char *siopsFonte;
    int ano = 2025;
};

// A failing case names its scenario, not the bytes of the struct.
void PrintTo(const Cenario &c, std::ostream *os)
{
    *os << c.nome;
}

class Geracao : public GeracaoFixture, public ::testing::WithParamInterface<Cenario>
{
public:
    // The year is needed when the fixture builds its installation, before the test's body runs.
    // GoogleTest already has the parameter ready at construction.
    Geracao()
        : GeracaoFixture(GetParam().ano)
    {}
};

} // namespace

// Runs the scenario once and compares the output folder with the stored one. A missing file, an
// extra file and a differing byte each fail it.
TEST_P(Geracao, WritesEveryFileAsExpected)
{
    const Cenario c = GetParam();
    prepara(c.uf, c.seguinte, c.siopsFonte);
    plat::formatSettings().decimalSeparator = c.separador;
    TdmGeraBimestral g;
    const FalhaGeracao f = gera(g, preencha(g, c.bimestre)).falha;
    ASSERT_EQ(f.tipo, FalhaGeracao::Nenhuma) << f.texto.toStdString();
    // An ASSERT, since the next statement reads the first message and needs it to exist.
    ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(msgs.shown[0].text, "Arquivos Gerados Com Sucesso!");
    comparaPastas(esperados(c.nome), saida.path());
    EXPECT_EQ(tela.aguardeAberto, 0);
}

// Each scenario goes through both tests of Geracao and needs its folder under expected/. The two
// without the next exercise write a point as decimal separator, the others a comma, so both forms
// are covered.
INSTANTIATE_TEST_SUITE_P(
    Cenarios, Geracao,
    ::testing::Values(Cenario{"mg_2bim", "MG", 2, true, QLatin1Char(','), "N"},
                      Cenario{"mg_6bim", "MG", 6, true, QLatin1Char(','), "N"},
                      Cenario{"mg_6bim_sem_seguinte", "MG", 6, false, QLatin1Char('.'), "N"},
                      Cenario{"sp_2bim", "SP", 2, true, QLatin1Char(','), "S"},
                      Cenario{"go_2bim", "GO", 2, true, QLatin1Char(','), "S"},
                      // The last exercise of the old funding-source codes,
                      // with and without the next exercise's database.
                      Cenario{"mg_6bim_2021", "MG", 6, true, QLatin1Char(','), "N", 2021},
                      Cenario{"mg_6bim_2021_sem_seguinte", "MG", 6, false, QLatin1Char('.'), "N",
                              2021}),
    [](const auto &info) { return std::string(info.param.nome); });

// The grouped statements read exactly what the statements per source line
// and per revenue line read: every value of every table, then every byte.
TEST_P(Geracao, OneStatementPerTableReadsWhatOneStatementPerLineReads)
{
    const Cenario c = GetParam();
    prepara(c.uf, c.seguinte, c.siopsFonte);
    plat::formatSettings().decimalSeparator = c.separador;
    // The two loads need a folder each, or the second run would replace the files it is to be
    // compared with.
    testsupport::TempDir pastas[2];
    const auto tabelas = geraDeCadaForma(c.bimestre, pastas);
    // Something was compared: the payables tables hold amounts.
    int valores = 0;
    // linhasDe writes a field as name, type and value, such as "V3=dbl 98". Counting the V fields
    // that do not end in "=dbl 0" leaves out zero amounts, so a fixture without payables cannot
    // pass by comparing nothing.
    for (const char *t : {"cdsRAPInscritos", "cdsRAPPagos", "cdsRAPCancelPres"})
        for (const QStringList &l : tabelas[0].at(QLatin1String(t)))
            for (const QString &v : l)
                valores += v.startsWith(QLatin1Char('V')) && !v.endsWith(QLatin1String("=dbl 0"));
    EXPECT_GT(valores, 0);
    comparaPastas(pastas[0].path(), pastas[1].path());
}

// Sources that compare equal but differ in trailing blanks are told apart by
// LIKE: "-1" is source line 3, "-1 " is not. The grouped statements, which
// sum by source before testing the lines, keep them apart.
TEST_F(GeracaoFixture, GroupedStatementsKeepApartSourcesThatDifferInTrailingBlanks)
{
    prepara("MG", false);
    // Start shared by the four commitments; each one adds only its values.
    const QString despes = QStringLiteral(
        "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, ANO_RESTO, CFPRO_ANT, FONTE_STN, "
        "TIPO_MSC) VALUES ");
    testsupport::exec(
        inst.caminhoExercicio(2025),
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, EXTRA, BALCO, RPROC, "
                       "DOTAC) VALUES (9901, 2, '339030', '-1', 'S', '321110000', 'S', 0);") +
            despes + QStringLiteral("(9901, 9901, 100, '01.01.2025', 2024, '10.301', '-1', 'N');") +
            despes + QStringLiteral("(9902, 9901, 7, '01.01.2025', 2024, '10.301', '-1 ', 'N ');") +
            despes +
            QStringLiteral("(9903, 9901, -3, '02.01.2025', 2024, '10.301', '-1 ', NULL);") +
            despes + QStringLiteral("(9904, 9901, -2, '02.01.2025', 2024, '10.301', '-1', NULL);") +
            QStringLiteral(
                "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) "
                "VALUES (9901, 9901, 40, '10.01.2025');"
                "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) "
                "VALUES (9902, 9902, 5, '10.01.2025');"));
    testsupport::TempDir pastas[2];
    auto tabelas = geraDeCadaForma(6, pastas);
    // Line 3, inscribed in 2024 and processed: the "-1" commitments alone,
    // 100 and -2 inscribed, 40 paid, 2 cancelled.
    auto valor = [&](const char *tabela, const char *campo) {
        for (const QString &v : tabelas[0][QLatin1String(tabela)][2])
            if (v.startsWith(QLatin1String(campo) + QLatin1Char('=')))
                return v.section(QLatin1Char('='), 1);
        // An absent field gives a null text, which equals none of the expected values and so fails
        // the check.
        return QString();
    };
    EXPECT_EQ(valor("cdsRAPInscritos", "CODIGO"), "2 3");
    EXPECT_EQ(valor("cdsRAPInscritos", "V3"), "dbl 98");
    EXPECT_EQ(valor("cdsRAPPagos", "V0"), "dbl 40");
    EXPECT_EQ(valor("cdsRAPCancelPres", "V0"), "dbl 2");
}

TEST_F(GeracaoFixture, StatusRowsAndGaugesOfARun)
{
    prepara("MG", true);
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    TdmGeraBimestral g;
    gera(g, preencha(g, 6));
    const QStringList st = tela.arquivos();
    // The checks below read the first two and the last seven titles, nine in all, so a shorter
    // list must stop the test here.
    ASSERT_GE(st.size(), 9);
    EXPECT_EQ(st.first(), "Previsão e Execução das Receitas Orçamentárias ");
    EXPECT_EQ(st[1], "Previsão e Execução das Despesas Orçamentárias_Fonte - Recursos "
                     "Ordinários_Subfunção Administrativas");
    // The SUS Federal V group comes before SUS Estadual; the tables close the run.
    EXPECT_LT(st.indexOf("Previsão e Execução das Despesas Orçamentárias_Total_V_Fonte - SUS "
                         "Federal_Subfunção - 301 Atenção Básica"),
              st.indexOf("Previsão e Execução das Despesas Orçamentárias_Fonte - SUS "
                         "Estadual_Subfunção - 304 Vigilância sanitária"));
    EXPECT_EQ(
        st.mid(st.size() - 7),
        QStringList(
            {"Despesa Custeada Restos a Pagar Cancelados ", "Despesa Custeada Limite Não Cumprido",
             "Disponibilidade de Caixa ", "Despesa por fonte - Executadas em consórcio",
             "Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de "
             "Inscrição",
             "Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição",
             "Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição"}));
    // An image of 1 marks a file as done; a run that stops at a file leaves its row at 2.
    for (const auto &l : tela.status) {
        EXPECT_EQ(l.imagem, 1) << l.arquivo.toStdString();
        EXPECT_EQ(l.data, QDate::currentDate().toString("dd/MM/yyyy"));
    }
    EXPECT_EQ(tela.gerando, st.last());
    EXPECT_EQ(tela.todos.maximo, 3);
    EXPECT_EQ(tela.todos.posicao, 3);
    EXPECT_EQ(tela.aguardeVezes, 1);
    EXPECT_EQ(tela.aguardeAberto, 0);
}

// The failure comes back to the caller with the engine's text (the window
// shows it through TrataErro); the engine shows nothing for it.
TEST_F(GeracaoFixture, AFailureEndsTheRunAndComesBackAndLeavesNoLaterFile)
{
    prepara("MG", false);
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    // The table can be dropped only after prepara has built the database. One of the run's loads
    // reads it, so the failure comes from the engine in the middle of loading.
    testsupport::exec(inst.caminhoExercicio(2025), "DROP TABLE CONSORCIO_PDETALHE");
    TdmGeraBimestral g;
    const FalhaGeracao f = gera(g, preencha(g, 2)).falha;
    EXPECT_EQ(f.tipo, FalhaGeracao::Outra);
    EXPECT_TRUE(f.texto.contains("CONSORCIO_PDETALHE")) << f.texto.toStdString();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(tela.aguardeAberto, 0);
    // The data are loaded before any file is written.
    EXPECT_TRUE(arquivosDe(saida.path()).empty());
    // Status rows arrive with the writing of the files, not with the loading, so there is none
    // yet.
    EXPECT_TRUE(tela.status.empty());
}

TEST_F(GeracaoFixture, AnUnwritableFolderStopsAtTheFirstFile)
{
    prepara("MG", false);
    TdmGeraBimestral g;
    PedidoGeracao p = preencha(g, 2);
    // Replaces the folder that preencha had set. The final slash matters: the path is a plain
    // prefix of the names, so this one points into a folder that does not exist.
    p.caminho = saida.path() + "nao-existe/";
    const FalhaGeracao f = gera(g, p).falha;
    EXPECT_EQ(f.tipo, FalhaGeracao::Outra);
    EXPECT_TRUE(f.texto.contains("Não foi possível gravar o arquivo")) << f.texto.toStdString();
    ASSERT_EQ(tela.status.size(), 1u);
    EXPECT_EQ(tela.status[0].imagem, 2); // never marked done
}

// A full disk stops the run at the first file that does not fit, as any
// other write failure does; the file of an earlier run stays whole.
TEST_F(GeracaoFixture, AFullDiskStopsTheRunAndKeepsTheEarlierFile)
{
    // A small file system of its own, so that filling it touches no other disk. Mounting may need
    // rights the test does not have, and then the test is skipped.
    testsupport::DiscoPequeno disco;
    if (!disco.montado())
        GTEST_SKIP() << "tmpfs não pôde ser montado (precisa de root)";
    prepara("MG", false);
    // Must be the exact name of the first file a run of bimester 2 writes, or the run would not
    // meet the earlier file at all.
    const QString nome =
        QStringLiteral("2º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT");
    {
        QFile f(disco.file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    // Filled only after the earlier file is in place, as that one needs room too.
    disco.enche(0);
    TdmGeraBimestral g;
    PedidoGeracao p = preencha(g, 2);
    p.caminho = disco.path();
    const FalhaGeracao f = gera(g, p).falha;
    EXPECT_EQ(f.tipo, FalhaGeracao::Outra);
    EXPECT_TRUE(f.texto.contains(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": Não há espaço livre no disco.")
            .arg(disco.file(nome))))
        << f.texto.toStdString();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    ASSERT_EQ(tela.status.size(), 1u);
    EXPECT_EQ(tela.status[0].imagem, 2); // never marked done
    // The filling is undone before the folder is examined, since the last check accepts no entry
    // but the earlier file. It lists hidden files too, so a leftover temporary file would be
    // noticed.
    disco.esvazia();
    EXPECT_EQ(arquivosDe(disco.path()), (std::map<QString, QByteArray>{{nome, "antigo"}}));
    EXPECT_EQ(QDir(disco.path()).entryList(QDir::Files | QDir::Hidden), QStringList{nome});
}

// The link to the database breaks while the figures load (here an
// administrator ends the session): one message says so in Portuguese, with
// what the user can do and the engine's text after it, and the next run
// connects again.
TEST_F(GeracaoFixture, AConnectionLostMidRunSaysSoAndConnectsAgain)
{
    prepara("MG", false);
    // CURRENT_CONNECTION, asked through the module's own connection, gives the number of the very
    // session the engine will load with. The block closes the query before the run starts.
    int sessao = 0;
    {
        plat::SqlQuery q(&mod->Conexao);
        q.setSql("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
        q.open();
        sessao = q.fieldByName("ID")->asInteger();
    }
    // A recording window that also acts: when the Parte gauge reaches 1 it calls derruba, which
    // places the break in the middle of the loading.
    struct TelaQueDerruba : TelaGravada
    {
        std::function<void()> derruba;
        void definePosicao(Medidor m, int p) override
        {
            TelaGravada::definePosicao(m, p);
            if (m == Medidor::Parte && p == 1 && derruba)
                std::exchange(derruba, nullptr)();
        }
    } derrubada;
    const QString banco = inst.caminhoExercicio(2025);
    // exec opens the database by its path, so another session does this work. In Firebird,
    // deleting a row of MON$ATTACHMENTS ends the session it describes.
    derrubada.derruba = [&] {
        testsupport::exec(
            banco,
            QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(sessao));
    };
    TdmGeraBimestral g;
    const PedidoGeracao p = preencha(g, 2);
    // Has to come after preencha, which points the engine at the fixture's ordinary window.
    g.tela = &derrubada;
    msgs.clear();
    const FalhaGeracao f = gera(g, p).falha;
    EXPECT_EQ(f.tipo, FalhaGeracao::Conexao);
    EXPECT_EQ(f.texto, "A conexão com o banco de dados foi perdida durante a geração dos "
                       "arquivos.\rOs arquivos que não chegaram a ser gravados ficaram como "
                       "estavam. Verifique se o servidor está ligado e acessível pela rede e gere "
                       "os arquivos novamente.\r\rErro: connection shutdown");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_TRUE(arquivosDe(saida.path()).empty());
    EXPECT_EQ(derrubada.aguardeAberto, 0);

    msgs.clear();
    // The engine is new but the main data module is the one whose session was ended, so success
    // here means that its connection was opened again.
    TdmGeraBimestral outra;
    gera(outra, preencha(outra, 2));
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_EQ(msgs.shown.back().text, "Arquivos Gerados Com Sucesso!");
}

TEST_F(GeracaoFixture, ASecondRunReplacesFilesAndKeepsTheOnesItDoesNotWrite)
{
    prepara("MG", false);
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    // Two files from an earlier time, both holding "antigo". The fixture gives the first no
    // content in bimester 2, so no run writes it, while the second is written by each run.
    const QString velho =
        saida.file("2º_Bimestre_Previsão e Execução das Despesas Orçamentárias_Fonte - "
                   "Royalties_Subfunção - 301 Atenção Básica.IMPT");
    const QString receita =
        saida.file("2º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT");
    for (const QString &n : {velho, receita}) {
        QFile f(n);
        f.open(QIODevice::WriteOnly);
        f.write("antigo");
    }
    TdmGeraBimestral g;
    const PedidoGeracao p = preencha(g, 2);
    gera(g, p);
    // The second run meets the first one's own files and must replace them as well.
    gera(g, p);
    QFile v(velho);
    v.open(QIODevice::ReadOnly);
    EXPECT_EQ(v.readAll(), "antigo");
    QFile r(receita);
    r.open(QIODevice::ReadOnly);
    EXPECT_TRUE(r.readAll().startsWith("1;1.1.1.8.01.1.1;10;"));
    // No temporary file is left behind.
    for (const QString &n : QDir(saida.path()).entryList(QDir::Files))
        EXPECT_TRUE(n.endsWith(".IMPT")) << n.toStdString();
}

TEST_F(GeracaoFixture, ParametersFollowTheStateAndTheExercise)
{
    struct Caso
    {
        // uf, fonte and param go straight into the UPDATE, so param is SQL text and "NULL" means
        // no company code. The last two columns are what the run should derive: the health-fund
        // filter and the first character of the source patterns.
        const char *uf;
        const char *fonte;
        const char *param;
        const char *filtroFundo;
        const char *p;
    } casos[] = {
        {"MG", "S", "2", "AND Y.EMPRESA = 2", "_"},
        {"SP", "S", "2", "AND Z.VINGRUPO LIKE '3%' ", "_"},
        {"GO", "S", "2", "AND Y.EMPRESA = 2", "1"},
        {"GO", "N", "NULL", "", "_"},
    };
    prepara("MG", false);
    for (const Caso &c : casos) {
        // The module is released before the update and a new one built after it, so the engine
        // works from the changed rows and not from values read earlier.
        mod.reset();
        testsupport::exec(inst.caminhoExercicio(2025),
                          QStringLiteral("UPDATE CADCLI SET EST = '%1', SIOPS_FONTE = '%2'; UPDATE "
                                         "PARAMSIOPS SET CODIGO_EMPRESA = %3")
                              .arg(c.uf, c.fonte, c.param));
        mod = std::make_unique<Tdm>();
        TdmGeraBimestral g;
        const PedidoGeracao p = preencha(g, 1);
        gera(g, p);
        EXPECT_EQ(g.FILTRO_FUNDO, QString::fromUtf8(c.filtroFundo)) << c.uf;
        // arg replaces only the first "%1": the text becomes LIKE '_.501%' or, for GO with fonte
        // "S", LIKE '1.501%'. The percent sign at the end is LIKE's own wildcard.
        EXPECT_TRUE(
            g.gruposDespesa(p).front().filtro.contains(QStringLiteral("LIKE '%1.501%'").arg(c.p)))
            << c.uf;
    }
    // Before 2020 the health-fund filter is left as it was.
    mod.reset();
    // MEXER alone moves the exercise to 2019; the database file is still the one built for 2025.
    testsupport::exec(inst.caminhoExercicio(2025), "UPDATE CADCLI SET EST = 'SP', MEXER = '2019'");
    mod = std::make_unique<Tdm>();
    TdmGeraBimestral g;
    gera(g, preencha(g, 1));
    EXPECT_EQ(g.FILTRO_FUNDO, "");
}

TEST_F(GeracaoFixture, ReportsAfterTheFilesWhenAsked)
{
    struct Relatorio : IRelatorioGeracao
    {
        // Points to the test's own list, because gera destroys the report module as soon as the
        // reports are printed and a list inside it would be lost.
        std::vector<PedidoRelatorio> *pedidos;
        void IMPRIMIR(const PedidoRelatorio &p) override { pedidos->push_back(p); }
    };
    std::vector<PedidoRelatorio> pedidos;
    fabricaRelatorio = [&] {
        auto r = std::make_unique<Relatorio>();
        r->pedidos = &pedidos;
        return r;
    };
    prepara("MG", false);
    TdmGeraBimestral g;
    const PedidoGeracao p = preencha(g, 6);
    gera(g, p);
    // The factory is already set here, so this shows that it is the option, and not the presence
    // of a factory, that starts the reports.
    EXPECT_TRUE(pedidos.empty());
    imprimirRelatorios = true;
    gera(g, p);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].relatorio, "Receita");
    EXPECT_EQ(pedidos[1].relatorio, "Despesa");
    EXPECT_EQ(pedidos[1].bimestre.numero(), 6);
    // inicio is the first day of the year and not of the two months: for the 6th bimester it gives
    // 1 January, where the months alone would begin on 1 November.
    EXPECT_EQ(pedidos[0].bimestre.inicio(), QDate(2025, 1, 1));
    EXPECT_EQ(pedidos[0].bimestre.fim(), QDate(2025, 12, 31));
    EXPECT_EQ(DataSql(pedidos[0].bimestre.fim()), "'31.12.2025'");
    EXPECT_EQ(pedidos[0].bimestre.ano(), 2025);
}

// The demo exercise holds something for every file of an ordinary and of a
// 6th-bimester run.
TEST_F(GeracaoFixture, DemoExerciseFillsEveryFile)
{
    preparaDemo();
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    for (int b : {2, 6}) {
        // A folder for each bimester, so that the counts below see the files of one run only.
        testsupport::TempDir pasta;
        TdmGeraBimestral g;
        PedidoGeracao p = preencha(g, b);
        p.caminho = pasta.path();
        msgs.clear();
        gera(g, p);
        ASSERT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
        const auto arquivos = arquivosDe(pasta.path());
        int despesas = 0;
        for (const auto &[nome, bytes] : arquivos) {
            EXPECT_FALSE(bytes.isEmpty()) << nome.toStdString();
            despesas += nome.contains("Despesas Orçamentárias");
        }
        EXPECT_EQ(despesas, b == 6 ? 18 : 15);
        // The eight others are the revenue file and the seven closing tables, which makes 23 files
        // in bimester 2 and 26 in bimester 6. Their names contain "Despesa" or "Receitas" but not
        // the counted phrase.
        EXPECT_EQ(int(arquivos.size()), despesas + 8);
        // Every source group of the expense tables has a file of its own.
        for (const auto &grupo : g.gruposDespesa(p)) {
            bool achou = false;
            // A group's title is only part of a file's name, with the bimester before it and the
            // subfunction behind it, so it is looked for inside the name.
            for (const auto &arquivo : arquivos)
                achou = achou || arquivo.first.contains(grupo.titulo);
            EXPECT_TRUE(achou) << b << " " << grupo.titulo.toStdString();
        }
    }
}

// The folder box is the prefix of every name as it stands: without its
// trailing separator its last component prefixes the names in its parent.
TEST_F(GeracaoFixture, FileNamesAreFolderBimesterAndTitle)
{
    prepara("MG", false);
    TdmGeraBimestral g;
    PedidoGeracao p = preencha(g, 1);
    // path() ends in a separator, so "SIOPS" becomes the start of each name and no folder of that
    // name is needed.
    p.caminho = saida.path() + "SIOPS";
    gera(g, p);
    EXPECT_TRUE(QFile::exists(
        saida.file("SIOPS1º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT")));
    EXPECT_TRUE(QFile::exists(saida.file("SIOPS1º_Bimestre_Disponibilidade de Caixa.IMPT")));
    EXPECT_TRUE(QFile::exists(
        saida.file("SIOPS1º_Bimestre_Previsão e Execução das Despesas Orçamentárias_Fonte - "
                   "Recursos Ordinários_Subfunção Administrativas.IMPT")));
}
