/*
 * Runs the catalogue writers against a database built for each test and compares the stored rows
 * with the expected ones. A test seeds rows through Escrita, runs one or more blocks, and reads
 * the tables back through CatalogoBase. Inside a block, passo chooses the working set and its key
 * columns, and the grava calls that follow add or edit rows in it by that key; GravaVinculo is the
 * exception and works without a passo. A block that throws leaves the tables as they were before
 * it, which several tests check by making a late row fail.
 */
#include "CatalogoBase.h"
#include "ClientDataSet.h"
#include "Exceptions.h"
#include "ExecucaoCatalogo.h"

#include <gtest/gtest.h>

#include <deque>

using catalogo::Conjunto;
using catalogo::Gravador;
using catalogo::Linha;

namespace {

using Linhas = std::vector<QStringList>;

// One block on a fresh object of the fixture's database.
struct Escrita
{
    // The order of these three members matters: e is built on *v, and v works on the database in
    // base. Members are destroyed in reverse, so each goes before what it depends on.
    CatalogoBase base;
    std::unique_ptr<TVerificacoesCadastro> v;
    std::unique_ptr<ExecucaoCatalogo> e;

    // A negative entidade still needs a CADCLI row, so the fixture gets entity 1 while the object
    // itself is created with -1. With 3, both the row and the object get 3.
    explicit Escrita(int entidade = -1, const QString &antes = QString())
        : base("SC", 2023, entidade < 0 ? 1 : entidade)
    {
        // The seed rows go in before the object exists, so whatever it reads when created or later
        // already includes them.
        if (!antes.isEmpty())
            base.sql(antes);
        v = base.objeto(entidade);
        e = std::make_unique<ExecucaoCatalogo>(*v);
    }
    void bloco(const std::function<void()> &corpo) { e->bloco(corpo); }
};

} // namespace

TEST(CatalogoEscrita, EachWriterSetsItsColumns)
{
    Escrita t(-1,
              "INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.500', 'V', 'USO');"
              "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC, FONTIPO) VALUES ('607', 'G', 'X');");
    t.bloco([&] {
        t.e->passo("SELECT * FROM FONINDUSO ", "FONINDUSO");
        t.e->grava(Gravador::GravaFoninduso, Linha{"1", "Uso um"});
        t.e->passo("select * from fongrupo", "FONGRUPO");
        // A type of blanks is stored as null, on a new row such as 605 and also on 607, whose
        // seeded type 'X' is erased. Compare the function of FONTE_STN below, where a blank leaves
        // the stored text alone.
        t.e->grava(Gravador::GravaFongrupo, Linha{"605", "   ", "Sem tipo"});
        t.e->grava(Gravador::GravaFongrupo, Linha{"606", "T", "Com tipo"});
        t.e->grava(Gravador::GravaFongrupo, Linha{"607", "", "Tipo apagado"});
        t.e->passo("SELECT * FROM FONCODIGO ", "FONCODIGO");
        t.e->grava(Gravador::GravaFoncodigo, Linha{"0001", "", "Código ", "S"});
        t.e->passo("SELECT * FROM FONRO ", "FONRO");
        t.e->grava(Gravador::GravaFonro, Linha{"2211000000", "Acima de 32 bits"});
        // 2211000000 is above 2147483647, so the code has to be handled as a 64-bit number both
        // when it is stored and when it is looked up. The second call finds the first one's row
        // and only changes its description.
        t.e->grava(Gravador::GravaFonro, Linha{"2211000000", "Achado pelo número"});
        // The code is stored as a number: "0000001" reads back as 1.
        t.e->grava(Gravador::GravaFonro, Linha{"0000001", "Zeros à esquerda"});
        t.e->passo("SELECT * FROM VINCODIGO ", "VINGRUPO;VINCODIGO");
        t.e->grava(Gravador::GravaVincodigo, Linha{"310", "0000", "Primeiro"});
        // Both key columns match the row just added, so this edits it: one row is left, with the
        // second name.
        t.e->grava(Gravador::GravaVincodigo, Linha{"310", "0000", "Segundo"});
        t.e->passo("SELECT * FROM FONTE_STN", "FONTE_STN");
        t.e->grava(Gravador::GravaFonteStn, Linha{"1.500", "Novo", "  "});
        t.e->grava(Gravador::GravaFonteStn, Linha{"1.501", "Outro", "Função"});
        t.e->fechaPasso();
    });
    CatalogoBase &b = t.base;
    EXPECT_EQ(b.linhas("SELECT FONINDUSO, DESCRICAO FROM FONINDUSO"), (Linhas{{"1", "Uso um"}}));
    EXPECT_EQ(b.linhas("SELECT FONGRUPO, FONGRUPODESC, COALESCE(FONTIPO, 'nulo') FROM FONGRUPO "
                       "ORDER BY FONGRUPO"),
              (Linhas{{"605", "Sem tipo", "nulo"},
                      {"606", "Com tipo", "T"},
                      {"607", "Tipo apagado", "nulo"}}));
    // In SQL, joining null to a text gives null, so the brackets tell an empty type, "[]", from a
    // null one, which would read back as an empty text. The description keeps its trailing space.
    EXPECT_EQ(b.linhas("SELECT FONCODIGO, '[' || TIPO || ']', FONCODIGODESC, VINCULADO "
                       "FROM FONCODIGO"),
              (Linhas{{"0001", "[]", "Código ", "S"}}));
    EXPECT_EQ(b.linhas("SELECT FONRO, DESCRICAO FROM FONRO ORDER BY FONRO"),
              (Linhas{{"1", "Zeros à esquerda"}, {"2211000000", "Achado pelo número"}}));
    EXPECT_EQ(b.linhas("SELECT VINGRUPO, VINCODIGO, VINCODIGONOME FROM VINCODIGO"),
              (Linhas{{"310", "0000", "Segundo"}}));
    // A blank function keeps the stored one.
    EXPECT_EQ(b.linhas("SELECT FONTE_STN, NOME, COALESCE(FUNCAO, 'nulo') FROM FONTE_STN "
                       "ORDER BY FONTE_STN"),
              (Linhas{{"1.500", "Novo", "USO"}, {"1.501", "Outro", "Função"}}));
}

TEST(CatalogoEscrita, APlainTextNamesANewRowButNeverReplacesAStoredText)
{
    Escrita t(-1, "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('1', 'Meu uso');"
                  "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('2', '  ');"
                  "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('605', 'Meu grupo');"
                  "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('0001', 'Meu código');"
                  "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (5, 'Meu detalhe');"
                  "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) "
                  "VALUES ('310', '0000', 'Meu nome');"
                  "INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) "
                  "VALUES ('1.500', 'Meu nome', 'Minha função');"
                  "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.501', 'Velho');"
                  "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'Meu grupo');"
                  "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, DETALHAMENTO) "
                  "VALUES ('001', '000', 'Meu código', 'Meu detalhe');");
    // Owns the bytes behind the pointers that simples returns. It is declared outside the block
    // and only grows, so each pointer stays valid until the block has ended.
    std::deque<QByteArray> textos;
    auto simples = [&](const char *texto) {
        // textoSimples marks the text as a plain one, which the writers treat as a fallback; the
        // expected rows below show that the mark itself is not stored.
        textos.push_back(catalogo::textoSimples(QString::fromUtf8(texto)).toUtf8());
        return textos.back().constData();
    };
    t.bloco([&] {
        t.e->passo("SELECT * FROM FONINDUSO ", "FONINDUSO");
        t.e->grava(Gravador::GravaFoninduso, Linha{"1", simples("Uso 1")});
        // The stored description is only blanks, which counts as no text, so the plain one is
        // taken.
        t.e->grava(Gravador::GravaFoninduso, Linha{"2", simples("Uso 2")});
        t.e->grava(Gravador::GravaFoninduso, Linha{"3", simples("Uso 3")});
        t.e->passo("select * from fongrupo", "FONGRUPO");
        t.e->grava(Gravador::GravaFongrupo, Linha{"605", "", simples("Grupo 605")});
        // A row the block itself added takes the block's later text.
        t.e->grava(Gravador::GravaFongrupo, Linha{"700", "", simples("Primeiro")});
        t.e->grava(Gravador::GravaFongrupo, Linha{"700", "", simples("Segundo")});
        t.e->passo("SELECT * FROM FONCODIGO ", "FONCODIGO");
        // Being plain concerns just the one text: the description stays "Meu código", while "P"
        // and "N" are still written to the same row.
        t.e->grava(Gravador::GravaFoncodigo, Linha{"0001", "P", simples("Código 1"), "N"});
        t.e->passo("SELECT * FROM FONRO ", "FONRO");
        t.e->grava(Gravador::GravaFonro, Linha{"5", simples("Detalhe 5")});
        t.e->passo("SELECT * FROM VINCODIGO ", "VINGRUPO;VINCODIGO");
        t.e->grava(Gravador::GravaVincodigo, Linha{"310", "0000", simples("Nome simples")});
        t.e->passo("SELECT * FROM FONTE_STN", "FONTE_STN");
        // Real and plain texts may be mixed in one row: the real name replaces "Meu nome", the
        // plain function yields to "Minha função".
        t.e->grava(Gravador::GravaFonteStn, Linha{"1.500", "Nome real", simples("Função simples")});
        // This row was seeded without a function, so the plain text fills it, its final dot
        // included.
        t.e->grava(Gravador::GravaFonteStn, Linha{"1.501", "Novo", simples("Novo.")});
        t.e->fechaPasso();
        // "1" becomes group 001 and the empty code becomes 000, so this call meets both seeded
        // rows and keeps their texts. "2" has no stored row, so its plain text names the group,
        // the code and the detail.
        t.e->grava(Gravador::GravaVinculo, Linha{"1", simples("Grupo um"), "", "", ""});
        t.e->grava(Gravador::GravaVinculo, Linha{"2", simples("Grupo dois"), "", "", ""});
    });
    CatalogoBase &b = t.base;
    // Stored texts stay; blank ones and new rows take the plain text, unmarked;
    // the other columns are written as ever.
    EXPECT_EQ(b.linhas("SELECT FONINDUSO, DESCRICAO FROM FONINDUSO ORDER BY 1"),
              (Linhas{{"1", "Meu uso"}, {"2", "Uso 2"}, {"3", "Uso 3"}}));
    EXPECT_EQ(b.linhas("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO ORDER BY 1"),
              (Linhas{{"605", "Meu grupo"}, {"700", "Segundo"}}));
    EXPECT_EQ(b.linhas("SELECT FONCODIGODESC, TIPO, VINCULADO FROM FONCODIGO"),
              (Linhas{{"Meu código", "P", "N"}}));
    EXPECT_EQ(b.linhas("SELECT DESCRICAO FROM FONRO"), (Linhas{{"Meu detalhe"}}));
    EXPECT_EQ(b.linhas("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '310'"),
              (Linhas{{"Meu nome"}}));
    // A real text replaces a stored one.
    EXPECT_EQ(b.linhas("SELECT FONTE_STN, NOME, FUNCAO FROM FONTE_STN ORDER BY 1"),
              (Linhas{{"1.500", "Nome real", "Minha função"}, {"1.501", "Novo", "Novo."}}));
    EXPECT_EQ(b.linhas("SELECT VINGRUPO, VINGRUPONOME FROM VINGRUPO ORDER BY 1"),
              (Linhas{{"001", "Meu grupo"}, {"002", "Grupo dois"}}));
    // The row of group 310 has the four-digit code 0000 and is left out by this condition. PADRAO
    // is "S" on 001 too, although its seed gave no value: the call updates the row even where it
    // keeps the texts.
    EXPECT_EQ(b.linhas("SELECT VINGRUPO, VINCODIGONOME, DETALHAMENTO, PADRAO FROM VINCODIGO "
                       "WHERE VINCODIGO = '000' ORDER BY 1"),
              (Linhas{{"001", "Meu código", "Meu detalhe", "S"},
                      {"002", "Grupo dois", "Grupo dois", "S"}}));
}

TEST(CatalogoEscrita, GravaVinculoFormatsTheCodesAndFillsTheDefaults)
{
    // One call of GravaVinculo and the rows it must leave in the two tables it writes, the group
    // in VINGRUPO and the code in VINCODIGO.
    struct Caso
    {
        Linha linha;
        QStringList grupo;  // VINGRUPO, VINGRUPONOME
        QStringList codigo; // VINGRUPO, VINCODIGO, VINCODIGONOME, DETALHAMENTO, PADRAO
    };
    // Codes are read as numbers and written with three digits: "1" gives 001, " 5" gives 005,
    // "0042" gives 042 and an empty code gives 000. A blank code name takes the group's name, and
    // a blank detail takes the code name after that default: in the first case both end as "Grupo
    // um", in the second the detail is "Código", and in the third only the name falls back, to
    // "G".
    const Caso casos[] = {
        {{"1", "Grupo um", "", "", ""},
         {"001", "Grupo um"},
         {"001", "000", "Grupo um", "Grupo um", "S"}},
        {{"116", "Grupo", "Código", " 5", ""},
         {"116", "Grupo"},
         {"116", "005", "Código", "Código", "S"}},
        {{"0042", "G", "  ", "12", "Detalhe"}, {"042", "G"}, {"042", "012", "G", "Detalhe", "S"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linha.a);
        // A new database for each case, so the selects below need no condition and must return
        // exactly one row.
        Escrita t;
        t.bloco([&] { t.e->grava(Gravador::GravaVinculo, c.linha); });
        EXPECT_EQ(t.base.linhas("SELECT VINGRUPO, VINGRUPONOME FROM VINGRUPO"), Linhas{c.grupo});
        EXPECT_EQ(t.base.linhas("SELECT VINGRUPO, VINCODIGO, VINCODIGONOME, DETALHAMENTO, PADRAO "
                                "FROM VINCODIGO"),
                  Linhas{c.codigo});
    }

    // The last call for a group leaves its name; a code is found again.
    Escrita t;
    t.bloco([&] {
        // "2" and "002" are the same group once formatted, and so are the codes "1" and "001". The
        // second call therefore edits both rows of the first instead of adding to them.
        t.e->grava(Gravador::GravaVinculo, Linha{"2", "Antes", "A", "1", ""});
        t.e->grava(Gravador::GravaVinculo, Linha{"002", "Depois", "B", "001", ""});
    });
    EXPECT_EQ(t.base.linhas("SELECT VINGRUPO, VINGRUPONOME FROM VINGRUPO"),
              (Linhas{{"002", "Depois"}}));
    EXPECT_EQ(t.base.linhas("SELECT VINCODIGO, VINCODIGONOME FROM VINCODIGO"),
              (Linhas{{"001", "B"}}));

    // A group that is not a number fails its block: nothing of it stays.
    EXPECT_THROW(t.bloco([&] {
        // A valid row comes first on purpose: its absence afterwards shows that the failure of
        // "X1" takes back what the block had already written.
        t.e->grava(Gravador::GravaVinculo, Linha{"3", "Três", "", "", ""});
        t.e->grava(Gravador::GravaVinculo, Linha{"X1", "Errado", "", "", ""});
    }),
                 plat::EConvertError);
    // The one group left is 002, from the block before.
    EXPECT_EQ(t.base.conta("VINGRUPO"), 1);
}

TEST(CatalogoEscrita, ProbeResultAndWholeTableWorkingSets)
{
    Escrita t(-1, "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('605', 'Guardado');");
    // The probe finds nothing: its (empty) result takes the rows. A key the
    // table holds stays as stored; a key repeated edits the row just added.
    t.bloco([&] {
        // The probe must come before the passo that uses its result. A failing ASSERT returns only
        // from this lambda, so the test would go on after the block.
        ASSERT_FALSE(t.e->existeLinha("select fongrupo from fongrupo where fongrupo = '999' "));
        t.e->passo(QString(), "FONGRUPO", Conjunto::ResultadoSonda);
        // 605 is not in the empty result, so the writer cannot find it there, yet the stored
        // "Guardado" must survive and the block must not fail on the repeated key.
        t.e->grava(Gravador::GravaFongrupo, Linha{"605", "", "Não gravado"});
        t.e->grava(Gravador::GravaFongrupo, Linha{"700", "", "Primeiro"});
        t.e->grava(Gravador::GravaFongrupo, Linha{"700", "", "Segundo"});
    });
    EXPECT_EQ(t.base.linhas("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO ORDER BY FONGRUPO"),
              (Linhas{{"605", "Guardado"}, {"700", "Segundo"}}));

    // The whole table after the probe: found rows are updated, a key listed
    // twice ends with the second row's values.
    t.bloco([&] {
        ASSERT_FALSE(t.e->existeLinha("SELECT * FROM FONGRUPO WHERE FONGRUPO = '999'"));
        // Without the third argument the working set comes from this query and not from the probe,
        // so 605 is found and updated, unlike in the block above.
        t.e->passo("select * from fongrupo", "FONGRUPO");
        t.e->grava(Gravador::GravaFongrupo, Linha{"605", "", "Atualizado"});
        t.e->grava(Gravador::GravaFongrupo, Linha{"800", "", "Um"});
        t.e->grava(Gravador::GravaFongrupo, Linha{"800", "", "Dois"});
    });
    EXPECT_EQ(t.base.linhas("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO ORDER BY FONGRUPO"),
              (Linhas{{"605", "Atualizado"}, {"700", "Segundo"}, {"800", "Dois"}}));
}

TEST(CatalogoEscrita, ARowTheDatabaseRefusesFailsTheWholeBlock)
{
    Escrita t(-1, "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('1', 'Antes');");
    EXPECT_THROW(t.bloco([&] {
        // Runs ahead of the failing row, so that the check below also covers statements: row 1
        // must be back once the block has failed.
        t.e->executa("DELETE FROM FONGRUPO");
        t.e->passo("select * from fongrupo", "FONGRUPO");
        t.e->grava(Gravador::GravaFongrupo, Linha{"10", "", "Dez"});
        // The four-character code is the row the database refuses. The valid rows around it, 10
        // and 11, must not be stored either.
        t.e->grava(Gravador::GravaFongrupo, Linha{"1234", "", "Longo demais"});
        t.e->grava(Gravador::GravaFongrupo, Linha{"11", "", "Onze"});
    }),
                 plat::EDatabaseError);
    EXPECT_EQ(t.base.linhas("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO"),
              (Linhas{{"1", "Antes"}}));
    // A failed block must also close the working set; otherwise its pending rows could reach the
    // next block, which uses the same object.
    EXPECT_FALSE(t.e->cdsaux().active());

    // The same writer context goes on with the next block.
    t.bloco([&] {
        t.e->passo("select * from fongrupo", "FONGRUPO");
        t.e->grava(Gravador::GravaFongrupo, Linha{"12", "", "Doze"});
    });
    // Row 1 from the seed and row 12. A higher count would mean that rows of the failed block had
    // come along.
    EXPECT_EQ(t.base.conta("FONGRUPO"), 2);

    // A code that is not a number fails as well.
    EXPECT_THROW(t.bloco([&] {
        t.e->passo("SELECT * FROM FONRO ", "FONRO");
        // FONRO takes whole numbers only. The text fails in the conversion, hence EConvertError
        // here and not the EDatabaseError of the refused row.
        t.e->grava(Gravador::GravaFonro, Linha{"22.1", "Errado"});
    }),
                 plat::EConvertError);
    EXPECT_EQ(t.base.conta("FONRO"), 0);
}

TEST(CatalogoEscrita, NewKeysGoBelowTheLowestInUse)
{
    // One negative and one positive key: new keys must follow from the lowest, -5, and take no
    // notice of the highest, 7.
    Escrita t(-1, "INSERT INTO FONRO (PK_FONRO, FONRO) VALUES (-5, 1);"
                  "INSERT INTO FONRO (PK_FONRO, FONRO) VALUES (7, 2);");
    t.bloco([&] {
        t.e->passo("SELECT * FROM FONRO ", "FONRO");
        t.e->grava(Gravador::GravaFonro, Linha{"3", "a"});
        t.e->grava(Gravador::GravaFonro, Linha{"4", "b"});
    });
    t.bloco([&] {
        t.e->passo("SELECT * FROM FONRO ", "FONRO");
        // The second block continues from what the first one stored: -6 and -7 are in use by then,
        // so this row gets -8.
        t.e->grava(Gravador::GravaFonro, Linha{"5", "c"});
    });
    // Ordered by FONRO, the list shows the two seeded keys first and then the new ones in the
    // order they were written.
    EXPECT_EQ(t.base.coluna("SELECT PK_FONRO FROM FONRO ORDER BY FONRO"),
              (QStringList{"-5", "7", "-6", "-7", "-8"}));
}

TEST(CatalogoEscrita, NoNewKeyBelowTheLowestIntegerKey)
{
    const struct
    {
        const char *menor; // the lowest key stored
        int linhas;        // new rows the block writes
        // Space-separated, in the order the rows are written.
        const char *novas; // their keys, or nullptr: the block fails
    } casos[] = {
        {"-2147483646", 2, "-2147483647 -2147483648"},
        {"-2147483647", 2, nullptr},
        {"-2147483648", 1, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.menor);
        Escrita t(-1, QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO) VALUES (%1, 1);"
                                     "INSERT INTO FONRO (PK_FONRO, FONRO) VALUES (9, 2);")
                          .arg(c.menor));
        auto bloco = [&] {
            t.bloco([&] {
                // Work done before the keys run out. In the case that succeeds, the row with key 9
                // is gone from the result; in the others it must be back.
                t.e->executa("DELETE FROM FONRO WHERE FONRO = 2");
                t.e->passo("SELECT * FROM FONRO ", "FONRO");
                // Codes 10 and 11 differ from the seeded 1, so each call adds a row and needs a
                // new key. They also sort after it, which the expected order relies on.
                for (int i = 0; i < c.linhas; ++i)
                    t.e->grava(Gravador::GravaFonro,
                               Linha{QByteArray::number(10 + i).constData(), "nova"});
            });
        };
        const QString todas = "SELECT PK_FONRO FROM FONRO ORDER BY FONRO";
        if (c.novas) {
            bloco();
            EXPECT_EQ(t.base.coluna(todas), QStringList(c.menor) + QString(c.novas).split(' '));
            continue;
        }
        // The exact message is checked as well, so the exception is caught here instead of by
        // EXPECT_THROW.
        try {
            bloco();
            // Only records a failure and throws nothing, so the handler below does not run because
            // of it.
            ADD_FAILURE() << "the block went on past the lowest key";
        } catch (const plat::Exception &x) {
            // The message names -2147483648 in both failing cases. When the stored minimum is
            // -2147483647, that is the key the block's own first row had just taken.
            EXPECT_EQ(x.message(),
                      QString("A tabela FONRO não tem chave livre para uma linha nova: a menor "
                              "chave em uso é -2147483648, o limite das chaves. Nada deste bloco "
                              "foi gravado."));
        }
        // Nothing of the block stays, its clean-up included.
        EXPECT_EQ(t.base.coluna(todas), QStringList({c.menor, "9"}));
    }
}

TEST(CatalogoEscrita, AnEntitySeesAndWritesItsOwnRows)
{
    // Entity 3 gets its CADCLI row from the fixture, so only that of entity 4 is added here. The
    // seeded rows of 4 use the same codes that 3 is about to write.
    Escrita t(3, "INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES ('2023', 'SC', '2', 4);"
                 "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC, DB) VALUES ('605', 'De 4', 4);"
                 "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME, DB) VALUES ('001', 'De 4', 4);");
    t.bloco([&] {
        // filtro("where") adds the condition that limits the working set to the object's entity.
        // The 605 of entity 4 stays out of it, so the next call adds a row of its own with DB 3.
        t.e->passo("SELECT * FROM FONGRUPO " + t.e->filtro("where"), "FONGRUPO");
        t.e->grava(Gravador::GravaFongrupo, Linha{"605", "", "De 3"});
        // No filter is passed here: GravaVinculo has to keep to the object's entity by itself, and
        // leaves group 001 of entity 4 untouched.
        t.e->grava(Gravador::GravaVinculo, Linha{"1", "De 3", "", "", ""});
    });
    EXPECT_EQ(t.base.linhas("SELECT FONGRUPO, FONGRUPODESC, DB FROM FONGRUPO ORDER BY DB"),
              (Linhas{{"605", "De 3", "3"}, {"605", "De 4", "4"}}));
    EXPECT_EQ(t.base.linhas("SELECT VINGRUPO, VINGRUPONOME, DB FROM VINGRUPO ORDER BY DB"),
              (Linhas{{"001", "De 3", "3"}, {"001", "De 4", "4"}}));
    // A whole-table query without filter finds the other entity's row.
    t.bloco([&] {
        // The query alone decides which rows can be edited: the object still belongs to entity 3,
        // but the set holds only the row of 4, and that is the one changed.
        t.e->passo("select * from fongrupo where db = 4", "FONGRUPO");
        t.e->grava(Gravador::GravaFongrupo, Linha{"605", "", "Todos"});
    });
    EXPECT_EQ(t.base.conta("FONGRUPO", "FONGRUPODESC = 'Todos'"), 1);
}

TEST(CatalogoEscrita, ProbesStatementsAndTheSectionHandler)
{
    Escrita t(-1, "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('07');"
                  "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('65');");
    // contagem reads the count from the column named in the second argument, so the alias in the
    // query has to match it.
    EXPECT_EQ(t.e->contagem("SELECT CAST(COUNT(FONCODIGO) AS INTEGER) Q FROM FONCODIGO", "Q"), 2);
    EXPECT_EQ(t.e->contagem("SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '722';",
                            "Ocorrencias"),
              0);
    // linhas counts the rows returned, not the codes asked for: 07 and 65 exist, 68 does not.
    EXPECT_EQ(t.e->linhas("SELECT 1 FROM FONCODIGO WHERE FONCODIGO IN ('07', '65', '68')"), 2);
    EXPECT_TRUE(t.e->existeLinha("SELECT * FROM FONCODIGO WHERE FONCODIGO = '07'"));

    // A statement whose failure is ignored leaves the rest of the block.
    t.bloco([&] {
        // The failure is reported by the return value and not thrown, so the block goes on and the
        // deletion after it is kept.
        EXPECT_FALSE(t.e->executaIgnorandoFalha("DELETE FROM TABELA_QUE_NAO_EXISTE"));
        t.e->executa("DELETE FROM FONCODIGO WHERE FONCODIGO = '07'");
    });
    EXPECT_EQ(t.base.coluna("SELECT FONCODIGO FROM FONCODIGO"), QStringList{"65"});

    // A section with a handler of its own: its text and the message, one box.
    t.e->secaoComTratamento("Atualizando Fontes TESTE: ", [&] {
        t.bloco([&] {
            // This deletion works, but the next statement fails and throws, so the block takes it
            // back. The handler around the block then turns the exception into the error text and
            // one message box, and the test goes on.
            t.e->executa("DELETE FROM FONCODIGO");
            t.e->executa("DELETE FROM TABELA_QUE_NAO_EXISTE");
        });
    });
    EXPECT_TRUE(t.e->falhou());
    EXPECT_TRUE(t.v->Erros().startsWith("Atualizando Fontes TESTE: "))
        << t.v->Erros().toStdString();
    EXPECT_TRUE(t.v->Erros().contains("TABELA_QUE_NAO_EXISTE"));
    // ASSERT, since the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(t.base.mensagens.shown.size(), 1u);
    EXPECT_EQ(t.base.mensagens.shown[0].icon, plat::MsgIcon::Error);
    // Code 65 is still there: the section handles the error, but the block inside it was undone
    // first.
    EXPECT_EQ(t.base.conta("FONCODIGO"), 1);
}

TEST(CatalogoEscrita, AQueryOpenBeforeTheBlocksGoesOnAcrossThem)
{
    Escrita t(-1, "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('101');"
                  "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('102');"
                  "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('103');");
    plat::SqlQuery &q = t.e->qrx();
    // Closed first, so that the new text can be set whatever the query was used for before.
    q.close();
    q.setSql("SELECT FONCODIGO FROM FONCODIGO ORDER BY FONCODIGO");
    q.open();
    // Each pass runs a whole block between two steps of the open query. Ending a block must
    // neither close the query nor lose its position, or the loop would stop short of 103.
    for (; !q.eof(); q.next()) {
        // A named variable keeps the bytes alive while the block uses the pointer to them.
        const QByteArray codigo = q.field(0)->asString().toUtf8();
        t.bloco([&] {
            t.e->passo("select * from fongrupo", "FONGRUPO");
            t.e->grava(Gravador::GravaFongrupo, Linha{codigo.constData(), "", "Do código"});
        });
    }
    EXPECT_EQ(t.base.coluna("SELECT FONGRUPO FROM FONGRUPO ORDER BY FONGRUPO"),
              (QStringList{"101", "102", "103"}));
}

// Each operation of the object reads through a query of its own: the checks
// that run while the catalogue run walks its probe's rows leave them in place.
TEST(CatalogoEscrita, OtherChecksLeaveTheRunsProbeRowsInPlace)
{
    Escrita t(-1, "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('101');"
                  "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('102');"
                  "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('103');"
                  "INSERT INTO TABMUNICIPIO (CODIGO, NOME, UF, LATITUDE_MINIMA, LATITUDE_MAXIMA, "
                  "LONGITUDE_MINIMA, LONGITUDE_MAXIMA) VALUES "
                  "('4205407', 'FLORIANOPOLIS', 'SC', -27.9, -27.3, -48.6, -48.3);");
    plat::SqlQuery &q = t.e->qrx();
    q.setSql("SELECT FONCODIGO FROM FONCODIGO ORDER BY FONCODIGO");
    q.open();
    QStringList vistos;
    for (; !q.eof(); q.next()) {
        // Recorded before the checks run, so the list shows which row each step of the query
        // really reached.
        vistos << q.field(0)->asString();
        EXPECT_TRUE(t.v->VERIFICA_SE_ATUALIZA_PLANO()); // the chart is empty
        EXPECT_TRUE(t.v->GetIntervaloLatitude("4205407").startsWith("Latitude entre: -27"));
        // The seeded range runs from -48.6 to -48.3: -48.5 lies inside it, and -47 lies east of it
        // and is refused.
        EXPECT_TRUE(t.v->LongitudePermitida("4205407", "-48.5"));
        EXPECT_FALSE(t.v->LongitudePermitida("4205407", "-47"));
    }
    // All three codes, once each and in order. A check that reused this query would leave it on
    // other rows, and the list would differ.
    EXPECT_EQ(vistos, (QStringList{"101", "102", "103"}));
}
