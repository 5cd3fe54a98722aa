/*
 * Checks the rules of an entity's exercise against real databases: what an object reads of its
 * entity when created, which funding-source codes and complements an exercise accepts, and which
 * stored records count as having no source. Banco builds a fresh database with the entity rows a
 * test hands it, then makes the object under test, which takes its exercise from those rows. The
 * code lists are also tested alone, and the database condition and the in-program test run over
 * the same records so that they can be compared.
 */
#include "DbFixture.h"

#include "Exceptions.h"
#include "FontesSTN.h"
#include "Verificacoes_Cadastro.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The objects read a database that lies in dir, so a Banco must outlive each object it makes. The
// PCASP path names a file that is never created here, so only rules that stay off the reference
// database can run on it.
struct Banco
{
    TempDir dir;
    QString db;
    explicit Banco(const QString &cadcli)
    {
        db = createDatabase(dir.file("ZELT.FDB"), {"exercicio.sql"});
        // cadcli follows in the same script, so it must hold whole statements, each closed by its
        // semicolon.
        exec(db, "INSERT INTO VERSAO VALUES (15500);" + cadcli);
    }
    std::unique_ptr<TVerificacoesCadastro> objeto(int entidade = -1)
    {
        return std::make_unique<TVerificacoesCadastro>(nullptr, QString(), db,
                                                       dir.file("PCASP.FDB"), false, entidade);
    }
};

QString umaEntidade(const QString &ano, const QString &uf = "mg")
{
    return QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, PCASP, CORR_EXTRA, DB) VALUES "
                          "('%1', '%2', '11.111.111/0001-11', 'S', 'N', 3);")
        .arg(ano, uf);
}

} // namespace

TEST(VerificacoesCadastro, CreationReadsTheEntityContext)
{
    // The second row has no CGC, and creation without an entity number still succeeds with the
    // first row's values. In the next test the second row has a CGC and the same call throws.
    Banco b(umaEntidade("2023", "sp") +
            "INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES ('2023', 'SP', NULL, 4);");
    auto v = b.objeto();
    EXPECT_EQ(v->exercicio(), "2023");
    EXPECT_EQ(v->uf(), "SP"); // upper-cased
    EXPECT_EQ(v->cgc(), "11.111.111/0001-11");
    EXPECT_EQ(v->pcasp(), "S");
    EXPECT_EQ(v->corrExtra(), "N");
    EXPECT_EQ(v->Erros(), "");
    EXPECT_TRUE(v->conexao().connected());
    EXPECT_FALSE(v->conexaoPCASP().connected());
}

TEST(VerificacoesCadastro, TwoEntitiesNeedAnEntityNumber)
{
    Banco b(umaEntidade("2023") +
            "INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES ('2023', 'GO', '2', 5);");
    try {
        b.objeto();
        FAIL();
    } catch (const plat::Exception &e) {
        EXPECT_EQ(e.message(), "Necessário informar o DB no construtor da classe "
                               "“TVerificacoesCadastro” do Projeto!");
    }
    auto v = b.objeto(5); // with a number: no count, the entity's own row
    EXPECT_EQ(v->uf(), "GO");
    // Entity 7 has no row. Creation still succeeds with an empty exercise, and the failure comes
    // later, when a rule has to turn that exercise into a number.
    auto nada = b.objeto(7);
    EXPECT_EQ(nada->exercicio(), "");
    EXPECT_THROW(nada->VALIDA_FONTESTN("1.500"), plat::EConvertError);
}

TEST(VerificacoesCadastro, DatabaseThatCannotOpenPropagates)
{
    TempDir d;
    EXPECT_THROW(TVerificacoesCadastro(nullptr, {}, d.file("NADA.FDB"), {}, false, -1),
                 plat::EDatabaseError);
}

TEST(FontesSTN, ListSizesByExercise)
{
    // 2018 has an empty list; 2030 expects the same count of 264 as 2024, so an exercise past the
    // last list does not come out empty.
    const std::pair<int, int> tamanhos[] = {{2018, 0},   {2019, 184}, {2020, 130}, {2021, 142},
                                            {2022, 237}, {2023, 258}, {2024, 264}, {2030, 264}};
    for (auto [ano, n] : tamanhos) {
        EXPECT_EQ(FontesSTN::codigos(ano).size(), n) << ano;
        EXPECT_EQ(int(FontesSTN::chaves(ano).size()), n) << ano; // no two codes share a key
    }
    EXPECT_TRUE(FontesSTN::codigos(2019).contains("2.410.0213"));
    EXPECT_TRUE(FontesSTN::codigos(2022).contains("9.569"));
    // The key is the number left when the dots go, so leading zeros vanish: 01.500 and 1.500 both
    // give 1500. Eleven nines do not fit 32 bits and throw.
    EXPECT_EQ(FontesSTN::chave("1.410.0111"), 14100111);
    EXPECT_EQ(FontesSTN::chave("01.500"), 1500);
    EXPECT_THROW(FontesSTN::chave("99999999999"), plat::EConvertError);
}

// A record has no source of the exercise when its code is missing, only white
// space, or not one of the exercise's codes written in full; blanks after a
// code do not count. The condition the checks run in the database and the
// test the funding-source window makes of a value read back agree.
TEST(FontesSTN, WithoutASourceOfTheExerciseInTheDatabaseAndInTheProgram)
{
    struct Caso
    {
        const char *valor; // SQL expression of the stored code
        // True where the record counts as having no source in that exercise. 2018 has no codes to
        // compare with, so there only blank texts are true.
        bool sem2025, sem2021, sem2018;
    } casos[] = {
        {"NULL", true, true, true},
        {"''", true, true, true},
        {"'   '", true, true, true},
        {"ASCII_CHAR(9)", true, true, true},
        {"ASCII_CHAR(13) || ASCII_CHAR(10) || ' '", true, true, true},
        {"ASCII_CHAR(11) || ASCII_CHAR(12)", true, true, true},
        {"ASCII_CHAR(160)", true, true, true},
        {"'9.999'", true, true, false},
        {"'1600'", true, true, false},
        {"' 1.600'", true, true, false},
        {"'1.600' || ASCII_CHAR(9)", true, true, false},
        {"'x'", true, true, false},
        {"'1.600'", false, true, false},
        {"'1.600   '", false, true, false},
        {"'9.500'", false, true, false},
        {"'1.214.0000'", true, false, false},
        {"'2.129.0060'", true, false, false},
    };
    Banco b(umaEntidade("2025"));
    QString insercoes;
    // Numbers the records from 1 in the order of casos, so record i + 1 belongs to casos[i] when
    // the rows come back by FICHA.
    int ficha = 0;
    for (const Caso &c : casos)
        insercoes += QStringLiteral("INSERT INTO DESDIS (FICHA, FONTE_STN) VALUES (%1, %2);")
                         .arg(++ficha)
                         .arg(QLatin1String(c.valor));
    exec(b.db, insercoes);
    const QStringList lidos = rows(b.db, "SELECT FONTE_STN FROM DESDIS ORDER BY FICHA");
    ASSERT_EQ(lidos.size(), qsizetype(std::size(casos)));

    for (int ano : {2025, 2021, 2018}) {
        QStringList esperadas, doPrograma;
        for (int i = 0; i < int(std::size(casos)); ++i) {
            const Caso &c = casos[i];
            const bool sem = ano == 2025 ? c.sem2025 : ano == 2021 ? c.sem2021 : c.sem2018;
            if (sem)
                esperadas << QString::number(i + 1);
            // rows gives a NULL as the text null; it becomes a null string again before the
            // program's test sees it.
            const QString valor = lidos[i] == "null" ? QString() : lidos[i];
            if (FontesSTN::SemFonteDoExercicio(valor, ano))
                doPrograma << QString::number(i + 1);
        }
        EXPECT_EQ(rows(b.db, "SELECT FICHA FROM DESDIS D WHERE " +
                                 FontesSTN::CondicaoSemFonteDoExercicio("D", ano) +
                                 " ORDER BY FICHA"),
                  esperadas)
            << ano;
        EXPECT_EQ(doPrograma, esperadas) << ano;
    }
}

TEST(VerificacoesCadastro, ValidaFonteStnByExercise)
{
    struct Caso
    {
        const char *ano;
        const char *fonte;
        bool valida;
    } casos[] = {
        {"2022", "1.500", true},       {"2022", "2.500", true},      {"2022", "9.500", true},
        {"2022", "1500", true},        {"2022", "1.5.0.0", true},    {"2022", "1.500.0000", false},
        {"2022", "3.500", false},      {"2021", "1.129.0040", true}, {"2021", "1.129", false},
        {"2021", "9.500", false},      {"2018", "", true},           {"2018", "x", true},
        {"2018", "9.999", true},       {"2030", "1.721", true},      {"2023", "1.721", false},
        {"2019", "", false},           {"2024", "abc", false},       {"2020", "1.214.2100", true},
        {"2019", "1.214.2100", false}, {"2019", "2.420.0391", true}, {"2019", "2.410.0391", false},
    };
    for (const auto &c : casos) {
        Banco b(umaEntidade(c.ano));
        auto v = b.objeto();
        EXPECT_EQ(v->VALIDA_FONTESTN(c.fonte), c.valida) << c.ano << " " << c.fonte;
    }
}

TEST(VerificacoesCadastro, ComplementsListAndStoredForm)
{
    struct Caso
    {
        const char *ano;
        const char *compl_;
        bool valido;
    } casos[] = {
        {"2021", "1001", false}, {"2022", "1001", true},  {"2022", "3210", false},
        {"2023", "3220", true},  {"2021", "0000", false}, {"2023", "", false},
        {"2021", "1123", true},  {"2019", "0000", true},
    };
    for (const auto &c : casos) {
        Banco b(umaEntidade(c.ano));
        EXPECT_EQ(b.objeto()->VALIDA_COMPL_FONTESTN(c.compl_), c.valido)
            << c.ano << " " << c.compl_;
    }

    Banco b2022(umaEntidade("2022"));
    const QString lista = b2022.objeto()->RETORNA_LISTA_FONTE_STN();
    EXPECT_TRUE(lista.startsWith("'1.500', '1.501'")) << lista.left(40).toStdString();
    // The 237 codes of 2022, the size tested above, are joined by 236 commas.
    EXPECT_EQ(lista.count(','), 236);

    // In 2019 the short code is looked up in the FONTE_STN table and comes back in its stored
    // form, with four zeros added. A missing code, or one already in the long form, gives an empty
    // string, and a blank comes back unchanged; in 2022 the code returns as given.
    Banco b2019(umaEntidade("2019") +
                "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500.0000', 'X');");
    auto v = b2019.objeto();
    EXPECT_EQ(v->RETORNA_FONTE_STN("1.500"), "1.500.0000");
    EXPECT_EQ(v->RETORNA_FONTE_STN("1.501"), "");
    EXPECT_EQ(v->RETORNA_FONTE_STN("1.500.0000"), "");
    EXPECT_EQ(v->RETORNA_FONTE_STN("  "), "  ");
    EXPECT_EQ(b2022.objeto()->RETORNA_FONTE_STN("1.500"), "1.500");
}
