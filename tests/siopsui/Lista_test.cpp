#include "RelacionarFixture.h"

namespace {

// The pick list over the catalogues of the fixture's TABDEF folder.
struct Lista : FixtureRelacionar
{
    std::unique_ptr<TFLista> lista;

    TFLista &abreLista(const QString &catalogo, const QString &codigo = {})
    {
        lista = std::make_unique<TFLista>();
        lista->Arquivo = CaminhoCatalogo(catalogo);
        if (!codigo.isEmpty())
            lista->edCodigo->setText(codigo);
        lista->show();
        return *lista;
    }

    void TearDown() override
    {
        lista.reset();
        FixtureRelacionar::TearDown();
    }
};

} // namespace

// The code typed keeps the lines that begin with it; the description keeps
// those that hold it, without regard to case; both typed, both must hold;
// neither, the whole catalogue. What is typed is text: a quote or a wildcard
// finds nothing instead of breaking the search.
TEST_F(Lista, SearchesByCodePrefixAndByDescription)
{
    preparaBases();
    TFLista &l = abreLista(XML_DEDUCAO(), QStringLiteral("49"));
    EXPECT_EQ(l.windowTitle(), "LISTA");
    EXPECT_EQ(codigosDaLista(l), (QStringList{"49000000", "49510000", "49900000"}));
    EXPECT_EQ(l.DBGrid1->currentIndex().row(), 0);

    struct Caso
    {
        const char *codigo;
        const char *descricao;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"", "cota-parte", {"17210102", "17220101"}},
        {"", "COTA-PARTE", {"17210102", "17220101"}},
        {"1722", "cota", {"17220101"}},
        {"49", "dedução", {"49510000"}},
        {"", "'", {}},
        {"", "%", {}},
        {"", "_", {}},
        {"",
         "",
         {"10000000", "11120200", "11120800", "11130500", "17210102", "17220101", "49000000",
          "49510000", "49900000"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + "|" + c.descricao);
        l.edCodigo->setText(QString::fromUtf8(c.codigo));
        l.edPesquisa->setText(QString::fromUtf8(c.descricao));
        l.BitPesquisar->click();
        EXPECT_EQ(codigosDaLista(l), c.esperado);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();

    // Enter in the description box searches; the code box takes digits only.
    l.edPesquisa->setText(QStringLiteral("icms"));
    tecla(l.edPesquisa, Qt::Key_Return);
    EXPECT_EQ(codigosDaLista(l), QStringList{"17220101"});
    EXPECT_TRUE(l.isVisible()) << "Enter in a box is no OK";
    tecla(l.edPesquisa, Qt::Key_Down);
    EXPECT_EQ(l.focusWidget(), l.DBGrid1) << "the arrow goes down to the grid";
    l.edCodigo->clear();
    l.edCodigo->insert(QStringLiteral("4x9"));
    EXPECT_EQ(l.edCodigo->text(), "");
    EXPECT_EQ(l.edCodigo->maxLength(), 10);
}

// A double click on a line "N" is refused and the list stays; on any other
// line (an empty LINHA included: the caller decides) it closes with OK; Enter
// in the grid returns the current line, even a title.
TEST_F(Lista, DoubleClickRefusesTitleLinesAndEnterTakesTheCurrentLine)
{
    preparaBases();
    struct Caso
    {
        const char *linhaCatalogo; // LINHA given to line 49900000
        bool aceita;
    };
    for (const Caso c : {Caso{"N", false}, Caso{"", true}, Caso{"#L90", true}}) {
        SCOPED_TRACE(c.linhaCatalogo);
        msgs.clear();
        TFLista &l = abreLista(XML_DEDUCAO(), QStringLiteral("49"));
        // The line's LINHA as the case has it (the list reads only memory).
        plat::ClientDataSet &d = l.cdsDados;
        d.setReadOnly(false);
        ASSERT_TRUE(d.locate("CODIGO", {QStringLiteral("49900000")}));
        d.edit();
        d.fieldByName("LINHA")->setAsString(QString::fromLatin1(c.linhaCatalogo));
        d.post();
        emit l.DBGrid1->doubleClicked(l.modelo->index(2, 0));
        EXPECT_EQ(l.result() == QDialog::Accepted, c.aceita);
        EXPECT_EQ(l.isVisible(), !c.aceita);
        if (c.aceita) {
            EXPECT_EQ(d.fieldByName("CODIGO")->asString(), "49900000");
            EXPECT_TRUE(msgs.shown.empty());
        } else {
            ASSERT_EQ(msgs.shown.size(), 1u);
            EXPECT_EQ(msgs.shown[0].text, "A Conta Relacionada Não Pode Ser Título.");
            EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Information);
            EXPECT_EQ(msgs.shown[0].buttons, plat::MsgButtons::Ok);
        }
    }

    TFLista &l = abreLista(XML_DEDUCAO(), QStringLiteral("49"));
    l.DBGrid1->selectRow(0);
    tecla(l.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(l.result(), QDialog::Accepted);
    EXPECT_EQ(l.cdsDados.fieldByName("CODIGO")->asString(), "49000000");
    EXPECT_EQ(l.cdsDados.fieldByName("TAG")->asString(), "");
}

// Title lines in their own colour, alternating rows, the selected line
// orange (its text bold when a title).
TEST_F(Lista, TitleLinesHaveTheirOwnColour)
{
    EXPECT_EQ(TFLista::CorLinha(1, false, false), QColor(218, 218, 197));
    EXPECT_EQ(TFLista::CorLinha(2, false, false), QColor(249, 249, 247));
    EXPECT_EQ(TFLista::CorLinha(1, true, false), QColor(106, 181, 181));
    EXPECT_EQ(TFLista::CorLinha(2, true, true), QColor(255, 182, 108));

    preparaBases();
    TFLista &l = abreLista(XML_DEDUCAO(), QStringLiteral("49"));
    l.resize(700, 400);
    l.DBGrid1->selectRow(1);
    QCoreApplication::processEvents();
    const QImage img = l.DBGrid1->viewport()->grab().toImage();
    auto cor = [&](int linha) {
        const QRect r = l.DBGrid1->visualRect(l.modelo->index(linha, 0));
        return QColor(img.pixel(r.right() - 2, r.center().y()));
    };
    EXPECT_EQ(cor(0), QColor(106, 181, 181)) << "49000000 is a title";
    EXPECT_EQ(cor(1), QColor(255, 182, 108));
    EXPECT_EQ(cor(2), QColor(218, 218, 197));
    SalvaImagem(l, "lista_deducoes");
}

// A file that is not a catalogue is an error for the caller, and the editor
// says so instead of opening an empty list.
TEST_F(Lista, ABrokenCatalogueIsReportedAndNoListOpens)
{
    preparaBases();
    escreve(inst.pastaTabdef() + XML_RECEITA(), "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    TFLista l;
    l.Arquivo = CaminhoCatalogo(XML_RECEITA());
    EXPECT_THROW(l.Carrega(), plat::EDatabaseError);

    TFRelacionar &j = abre(Pagina::Receita);
    msgs.clear();
    bool abriu = false;
    TFRelacionar::exibeLista = [&](TFLista &) {
        abriu = true;
        return int(QDialog::Rejected);
    };
    tecla(j.DBGridR_BIM, Qt::Key_F2);
    EXPECT_FALSE(abriu);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_TRUE(msgs.shown[0].text.contains(XML_RECEITA())) << msgs.shown[0].text.toStdString();
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), 0);
}
