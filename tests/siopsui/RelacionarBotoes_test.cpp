// The three buttons of the relationship editor's revenue and expense pages:
// the automatic relationship and the exchange file, from the window.

#include "RelacionarFixture.h"

#include "Application.h"
#include "ConfiguracaoSIOPS.h"
#include "EnvGuard.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>

using Pagina = TdmRelacionar::Pagina;

namespace {

struct Botoes : FixtureRelacionar
{
    // What the family shows as its plain notices: no icon, the program's title.
    static QStringList avisos(const plat::ScriptedMessageService &m)
    {
        QStringList r;
        for (const plat::MessageBox &b : m.shown)
            r << (b.icon == plat::MsgIcon::None ? QStringLiteral("") : QStringLiteral("! ")) +
                     b.text;
        return r;
    }
};

const QStringList kReceita = {"FICHA", "CONTA_SIOPS_2016"};
const QStringList kDespesa = {"CATEC", "CONTA_SIOPS_2016"};

const QString kAntes = QStringLiteral(
    "Após o Relacionamento Automático ser feito,\rfavor verificar se o mesmo foi feito "
    "corretamente !\rUtilize a impressão do Relacionamento para uma melhor visualização");
const QString kSucesso = QStringLiteral("Relacionamento Automático Executado com Sucesso!");

} // namespace

// Each tab proposes lines for its unrelated codes and keeps the related
// ones: the current revenue through the previous-code map, the next
// revenue through the PCASP database's correlation, the expense by its
// code's prefixes. The edits stay pending until "&Salvar".
TEST_F(Botoes, AutomaticRelationshipOfEachTab)
{
    preparaBases();
    inst.criaPcasp({QStringLiteral("INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) "
                                   "VALUES ('17180121', '17180151', 'MG')")});
    TFRelacionar &j = abre(Pagina::Receita);
    j.BitRelacionar->click();
    EXPECT_EQ(avisos(msgs), (QStringList{kAntes, kSucesso}));
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA, kReceita),
              (QStringList{"105 11180111", "101 17180121", "102 17180121", "103 17180151",
                           "104 17180311", "106 99999999"}));
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), 3);
    EXPECT_EQ(j.DBGridR_BIM->currentIndex().row(), 0);

    j.RzPageControlR->setCurrentIndex(1);
    msgs.clear();
    j.BitRelacionar->click();
    EXPECT_EQ(avisos(msgs), (QStringList{kAntes, kSucesso}));
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA_S, kReceita),
              (QStringList{"201 11180111", "202 17180151"}));

    // The expense page gives no notice before.
    msgs.clear();
    TFRelacionar &d = abre(Pagina::Despesa);
    d.BitRelacionar->click();
    EXPECT_EQ(avisos(msgs), QStringList{kSucesso});
    EXPECT_EQ(linhasDe(d.dados.cdsDESPESA, kDespesa),
              (QStringList{"339030 3390300000", "33903001 3390300000", "33903002 3390390000",
                           "339039 3390390000", "449052 4490520000"}));
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM TABCATEC WHERE CONTA_SIOPS_2016 IS NULL", 2025),
              QStringList{"4"})
        << "nothing is written before the save";

    // Without the catalogue nothing is proposed.
    msgs.clear();
    QFile::remove(inst.pastaTabdef() + XML_DESPESA());
    d.LimparTodosSIOPS1->trigger();
    d.BitRelacionar->click();
    EXPECT_EQ(avisos(msgs), QStringList{MensagemCatalogoAusente()});
    EXPECT_EQ(linhasDe(d.dados.cdsDESPESA, kDespesa).filter("null").size(), 5);
}

// What one tab exports, another import puts back: a revenue and an expense
// tab cleared and imported again are as they were. The name chosen gets
// ".xml" when it has none. The dialogs are the family's; they start in the
// user's documents until a file is exported or imported, then in its folder,
// kept in SIOPSZELT.INI for the next time.
TEST_F(Botoes, ExportThenImportRestoresTheTab)
{
    preparaBases();
    testsupport::TempDir usuario;
    const QString documentos = usuario.file("Meus Documentos");
    ASSERT_TRUE(QDir().mkpath(documentos));
    escreve(usuario.file("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + documentos.toUtf8() + "\"\n");
    testsupport::EnvGuard xdg("XDG_CONFIG_HOME", usuario.path());
    const auto pastaGuardada = [] {
        return plat::IniFile(Configuracao::ArquivoSIOPS())
            .readString("SIOPS", "PASTA_RELACIONAMENTO");
    };
    // A folder kept earlier that is gone counts as none.
    plat::IniFile(Configuracao::ArquivoSIOPS())
        .writeString("SIOPS", "PASTA_RELACIONAMENTO", saida.file("apagada"));
    QString inicio = documentos;
    struct Caso
    {
        Pagina pagina;
        const char *arquivo;
        int linhas;
    };
    for (const Caso &c :
         {Caso{Pagina::Receita, "receita", 3}, Caso{Pagina::Despesa, "despesa", 3}}) {
        SCOPED_TRACE(c.arquivo);
        msgs.clear();
        TFRelacionar &j = abre(c.pagina);
        plat::ClientDataSet &cds = j.dados.Dados(c.pagina, TdmRelacionar::Atual);
        const QStringList campos = {TdmRelacionar::CampoCodigo(c.pagina), "CONTA_SIOPS_2016"};
        const QStringList antes = linhasDe(cds, campos);
        const QString escolhido = saida.file(QString::fromLatin1(c.arquivo));
        msgs.fileAnswers = {escolhido};
        j.BntExportar->click();
        ASSERT_EQ(msgs.dialogs.size(), 1u);
        EXPECT_EQ(msgs.dialogs[0].caption, "Exportar Arquivos de Relacionamento");
        EXPECT_EQ(msgs.dialogs[0].filter, "Arquivos de Exportação (*.xml)");
        EXPECT_EQ(msgs.dialogs[0].directory, inicio);
        inicio = saida.path().chopped(1);
        EXPECT_EQ(pastaGuardada(), inicio);
        EXPECT_EQ(avisos(msgs), QStringList{"Exportado Com Sucesso!"});
        const QString arquivo = escolhido + ".xml";
        ASSERT_TRUE(QFile::exists(arquivo));
        plat::ClientDataSet pacote;
        pacote.loadFromFile(arquivo);
        EXPECT_EQ(pacote.recordCount(), c.linhas);

        j.LimparTodosSIOPS1->trigger();
        msgs.clear();
        msgs.fileAnswers = {arquivo};
        j.BntImportar->click();
        ASSERT_EQ(msgs.dialogs.size(), 1u);
        EXPECT_EQ(msgs.dialogs[0].caption, "Importar Arquivos de Relacionamento");
        EXPECT_EQ(msgs.dialogs[0].directory, inicio);
        EXPECT_EQ(avisos(msgs), QStringList{"Arquivo Importado Com Sucesso!"});
        EXPECT_EQ(linhasDe(cds, campos), antes);
    }
}

// Cancelled dialogs, and a file that is not there, change nothing and say
// nothing; a file without rows says so; a file that is not an exchange file
// is refused in Portuguese before the tab is touched.
TEST_F(Botoes, CancelledDialogsAndFilesThatRelateNothing)
{
    preparaBases();
    TFRelacionar &j = abre(Pagina::Receita);
    const QStringList antes = linhasDe(j.dados.cdsRECEITA, kReceita);
    msgs.fileAnswers = {std::nullopt, std::nullopt, saida.file("nao-existe.xml")};
    j.BntExportar->click();
    j.BntImportar->click();
    j.BntImportar->click();
    EXPECT_EQ(msgs.dialogs.size(), 3u);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_TRUE(QDir(saida.path()).entryList(QDir::Files).isEmpty());

    const QString vazio = saida.file("vazio.xml");
    escreve(vazio,
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS><FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
            "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/>"
            "</METADATA><ROWDATA></ROWDATA></DATAPACKET>");
    const QString estranho = saida.file("outro.xml");
    escreve(estranho,
            "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
            "<DATAPACKET Version=\"2.0\"/>");
    msgs.fileAnswers = {vazio, estranho};
    j.BntImportar->click();
    j.BntImportar->click();
    ASSERT_EQ(msgs.shown.size(), 2u);
    EXPECT_EQ(msgs.shown[0].text, "Nenhuma Conta Encontrada para Relacionamento no Arquivo!");
    EXPECT_TRUE(msgs.shown[1].text.contains("não é um arquivo de relacionamento válido"))
        << msgs.shown[1].text.toStdString();
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA, kReceita), antes);
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), 0);
}

// A file as the family's Windows programs write it: raw Windows-1252 under
// a declaration without encoding, rows with their RowState.
TEST_F(Botoes, ImportsAFileOfTheWindowsFamily)
{
    preparaBases();
    TFRelacionar &j = abre(Pagina::Receita);
    const QString arquivo = saida.file("RELACIONAMENTO.XML");
    escreve(arquivo,
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS><FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
            "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS>"
            "<PARAMS CHANGE_LOG=\"1 0 4\"/></METADATA><ROWDATA>"
            "<ROW RowState=\"4\" CONTA_SIOPS_2016=\"11180111\" CODIGO=\"1118.01\"/>"
            "<ROW RowState=\"4\" CONTA_SIOPS_2016=\"17180311\" CODIGO=\"1718.01.2.1.0\"/>"
            "<ROW RowState=\"4\" CONTA_SIOPS_2016=\"17280111\" CODIGO=\"\xC7\xC3O\"/>"
            "</ROWDATA></DATAPACKET>");
    msgs.fileAnswers = {arquivo};
    j.BntImportar->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivo Importado Com Sucesso!"});
    // The first revenue under each code takes the line, replacing its own.
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA, kReceita),
              (QStringList{"105 11180111", "101 null", "102 17180311", "103 17180151",
                           "104 17180311", "106 99999999"}));
}
