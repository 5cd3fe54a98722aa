// The revenue-to-source link rules: the SICOM MG maps, the search of the
// link table of the PCASP reference database by state, and the rules built
// on it.

#include "DbFixture.h"

#include "Application.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "Verificacoes_Cadastro.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace testsupport;

namespace {

// The MG rows of 2022 each carry their own number, so a result such as 4, 1 tells which rows were
// found and in which order. The three GO rows with the code 4.1.1.2.5.0.0.9 repeat one value and
// leave another blank, which the cases on duplicates and blanks rely on.
const char *const vinculos = R"(
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.1.9.9', '2022', 'MG', 'N', '1', '100', '1');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.9', '2022', 'MG', 'N', '2', '200', '2');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.1.0', '2022', 'MG', 'S', '3', '300', '3');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.1.5', '2022', 'MG', NULL, '4', '400', '4');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.1.5', '2021', 'MG', 'N', '5', '500', '5');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.1.5', '2022', 'GO', 'N', '6', '600', '6');
INSERT INTO TABRECEITA_FONTE VALUES ('9.1.1.1.2.5.0.0.1.0.7', '2022', 'MG', 'N', '7', '700', '7');
INSERT INTO TABRECEITA_FONTE VALUES ('9.1.1.1.2.5.0.0.1.9', '2022', 'MG', 'N', '8', '800', '8');
INSERT INTO TABRECEITA_FONTE VALUES ('9.9.9.1.0.0.0.0.1', '2022', 'MG', 'N', '9', '900', '9');
INSERT INTO TABRECEITA_FONTE VALUES ('9.9.9.1.0.0.0.9', '2022', 'MG', 'N', '10', '1000', '10');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.1', '2023', 'GO', 'N', '1', '1001', '10');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.9', '2023', 'GO', 'N', '2', '2001', '20');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.9', '2023', 'GO', 'N', '', '3001', '30');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.5.0.0.9', '2023', 'GO', 'N', '2', '2002', '20');
INSERT INTO TABRECEITA_FONTE VALUES ('4.1.1.2.6', '2023', 'GO', 'N', '5', '5001', '50');
INSERT INTO TABRECEITA_FONTE VALUES ('9.1.1.1.2.5.0.0.7', '2023', 'GO', 'N', '7', '7001', '70');
INSERT INTO TABRECEITA_FONTE VALUES ('9.1.1.1.2.5.0.9', '2023', 'GO', 'N', '8', '8001', '80');
)";

const QString cnpjCamara = QStringLiteral("12345678/0001-90");

// One entity of a state and exercise over the link table: the databases
// are built once per test program, and the entity row is rewritten before
// each object reads it.
struct Bases
{
    TempDir dir;
    QString pcasp;
    QString exercicio;
    Bases()
    {
        pcasp = createDatabase(dir.file("TCE_PCASP.FDB"), {"pcasp.sql", vinculos});
        exercicio = createDatabase(dir.file("ZELT.FDB"), {"exercicio.sql"});
        // The single row that objeto rewrites by an UPDATE without a WHERE; with one row no entity
        // number is needed, so -1 works.
        exec(exercicio, "INSERT INTO CADCLI (MEXER) VALUES ('')");
    }
    // Built at the first call and kept until the program ends. The tests share the one entity row,
    // so making another object rewrites it for them all.
    static Bases &uma()
    {
        static Bases b;
        return b;
    }

    // An empty caminhoPcasp means the shared reference database; a test passes the path of a
    // missing file to show whether a rule tries to open it.
    std::unique_ptr<TVerificacoesCadastro> objeto(const QString &uf, const QString &ano,
                                                  const QString &cgc = QStringLiteral("1"),
                                                  const QString &caminhoPcasp = {})
    {
        exec(exercicio, QStringLiteral("UPDATE CADCLI SET MEXER = '%1', EST = '%2', CGC = '%3'")
                            .arg(ano, uf, cgc));
        auto v = std::make_unique<TVerificacoesCadastro>(
            nullptr, QString(), exercicio, caminhoPcasp.isEmpty() ? pcasp : caminhoPcasp, false,
            -1);
        return v;
    }
};

// The chamber's CNPJ in the installation settings beside the program, for
// as long as it lives.
struct CamaraConfigurada
{
    TempDir dir;
    CamaraConfigurada()
    {
        QFile ini(dir.file("GeradorSIOPS.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Configuracao]\r\nCamaraExcecaoMG=" + cnpjCamara.toUtf8() + "\r\n");
        // Closed before the path is set, so the text is on disk by the time the settings can be
        // looked up.
        ini.close();
        // The program file itself need not exist: the path tells where its folder, and so the
        // settings file, is.
        plat::Application::setExeFilePath(dir.file("siops"));
    }
    // The path is program-wide, so it is taken back here, or later tests could still see a
    // configured chamber.
    ~CamaraConfigurada() { plat::Application::setExeFilePath(QString()); }
};

} // namespace

TEST(VinculoReceitaFonte, SicomMapsEveryGroupUpTo2022)
{
    auto v = Bases::uma().objeto("MG", "2022");
    std::map<QString, int> porGrupo;
    QList<int> outros;
    for (int g = -5; g <= 100; ++g) {
        const QString iduso = v->RetornaFoniduso_SICOMMG(QString::number(g));
        const QString grupo = v->RetornaFongrupo_SICOMMG(QString::number(g));
        EXPECT_EQ(iduso, grupo.left(1)) << g; // the use identifier heads its group
        ++porGrupo[grupo];
        // 34 groups share the value 40, so a count alone would not show that the right ones do.
        if (grupo == "40")
            outros << g;
    }
    // The 106 numbers tried, -5 to 100, split into 80 with a value and 26 without: 14 inside 0 to
    // 93, 5 below zero and 7 above 93.
    const std::map<QString, int> esperado = {
        {"00", 2}, {"10", 1}, {"11", 10}, {"12", 1},  {"13", 4},        {"14", 4},
        {"20", 1}, {"21", 4}, {"22", 5},  {"23", 1},  {"24", 4},        {"25", 6},
        {"30", 1}, {"31", 1}, {"32", 1},  {"40", 34}, {"", 14 + 5 + 7}, // the groups without a
                                                                        // value, and the 12 out of
                                                                        // 0..93
    };
    EXPECT_EQ(porGrupo, esperado);
    const QList<int> lista40 = {3,  4,  5,  8,  16, 17, 24, 30, 31, 33, 34, 35, 36, 57, 58, 60, 61,
                                62, 63, 64, 65, 68, 69, 81, 82, 83, 84, 85, 86, 87, 90, 91, 92, 93};
    EXPECT_EQ(outros, lista40);

    // Leading spaces and zeros are read as part of the number, so 055 is group 55, and a blank
    // group gives an empty string. Group 12 has the value 14 in 2022 and none in 2023.
    struct Caso
    {
        const char *ano, *grupo, *iduso, *fongrupo;
    } casos[] = {
        {"2022", "12", "1", "14"}, {"2023", "12", "", ""},     {"2022", "9", "", ""},
        {"2022", "94", "", ""},    {"2022", " ", "", ""},      {"2022", "", "", ""},
        {"2010", "0", "0", "00"},  {"2022", " 70", "0", "00"}, {"2022", "055", "1", "12"},
        {"2022", "42", "3", "32"}, {"2022", "56", "3", "31"},  {"2022", "-1", "", ""},
    };
    for (const Caso &c : casos) {
        auto o = Bases::uma().objeto("SP", c.ano); // the state is not tested
        EXPECT_EQ(o->RetornaFoniduso_SICOMMG(c.grupo), c.iduso) << c.ano << " " << c.grupo;
        EXPECT_EQ(o->RetornaFongrupo_SICOMMG(c.grupo), c.fongrupo) << c.ano << " " << c.grupo;
    }
    EXPECT_THROW(v->RetornaFongrupo_SICOMMG("1A"), plat::EConvertError);
    EXPECT_THROW(v->RetornaFoniduso_SICOMMG("12 "), plat::EConvertError);
    EXPECT_EQ(Bases::uma().objeto("MG", "2023")->RetornaFongrupo_SICOMMG("1A"), "")
        << "after 2022 the group is not read";
    // The exercise is converted before the group is looked at, so a malformed one throws even with
    // a good group.
    EXPECT_THROW(Bases::uma().objeto("MG", "20X2")->RetornaFongrupo_SICOMMG("12"),
                 plat::EConvertError);
}

TEST(VinculoReceitaFonte, SearchPrefixByStateAndCode)
{
    // The dots do not count. For MG the first code becomes 4112500101, and its first 8 digits,
    // 41125001, find the rows 4.1.1.2.5.0.0.1.5 and 4.1.1.2.5.0.0.1.9.9, hence 4 before 1. The
    // deduction 91112500101 is cut to 9111250010, which finds value 7 but not 9111250019 with
    // value 8. For GO the shorter 4112500 takes in 4.1.1.2.5.0.0.9 as well.
    struct Caso
    {
        const char *uf, *ano, *codre, *frg;
    } casos[] = {
        // MG: 8 digits, 10 for deductions (9 but not 999). FONTE_ORIGEM 'S'
        // is left out, an empty one is not; ordered by the code.
        {"MG", "2022", "4.1.1.2.5.0.0.1.0.1", "4, 1"},
        {"MG", "2022", "9.1.1.1.2.5.0.0.1.0.1", "7"},
        {"MG", "2022", "999.1.0.0.0.0.2", "9"},
        {"MG", "2021", "4.1.1.2.5.0.0.1.0.1", "5"},
        {"MG", "2020", "4.1.1.2.5.0.0.1.0.1", ""},
        // GO: 7 digits, 8 for deductions; a blank value is skipped and a
        // repeated one comes once.
        {"GO", "2023", "4.1.1.2.5.0.0.1.0.1", "1, 2"},
        {"GO", "2023", "9.1.1.1.2.5.0.0.1", "7"},
        {"GO", "2022", "4.1.1.2.5.0.0.1.5", "6"},
        // no link table for the state
        {"SP", "2022", "4.1.1.2.5.0.0.1.0.1", ""},
        {"MG", "2022", "", ""},
        {"GO", "2023", "x", ""},
    };
    for (const Caso &c : casos) {
        auto v = Bases::uma().objeto(c.uf, c.ano);
        EXPECT_EQ(v->RetornaFiltroVincReceita(c.codre, "FRG", "FRG"), c.frg)
            << c.uf << c.ano << " " << c.codre;
        EXPECT_FALSE(v->conexaoPCASP().connected()) << "the call opened it and closed it";
    }

    auto go = Bases::uma().objeto("GO", "2023");
    // Each filter is a column and a value. A blank value and an unknown column are passed over, so
    // FRG=1 alone decides and leaves 1001.
    const QStringList filtros = {"FRG=1", "FRC= ", "XYZ=5"};
    EXPECT_EQ(go->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "FRC", "FRC", &filtros), "1001");
    // The value is matched as a prefix: 200 finds 2001 and 2002.
    const QStringList frc = {"FRC=200"};
    EXPECT_EQ(go->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "FRC", "FRC", &frc),
              "2001, 2002");
    const QStringList aspas = {"FRG=1' OR '1'='1"};
    EXPECT_EQ(go->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "FRG", "FRG", &aspas), "")
        << "a value is a value, not SQL";
    EXPECT_EQ(go->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "frg, frc", "FRC"),
              "1001, 3001, 2001, 2002")
        << "rows repeated in every selected column come once";
    // Duplicates are judged on the pair of columns read, so 2 with 2001 and 2 with 2002 both stay
    // and 2 comes twice. The row whose FRG is blank drops out here, although it gave 3001 when FRC
    // was returned.
    EXPECT_EQ(go->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "FRG, FRC", "FRG"), "1, 2, 2");
}

TEST(VinculoReceitaFonte, ColumnsMustBeColumnsOfTheTable)
{
    auto v = Bases::uma().objeto("GO", "2023");
    // One unknown name and three pieces of SQL: a column list is accepted only when each of its
    // parts is a column of the table.
    for (const char *campo : {"NADA", "FRG from RDB$DATABASE --", "FRG, 1", "(select 1)"}) {
        EXPECT_THROW(v->RetornaFiltroVincReceita("4.1.1.2.5", campo, "FRG"), plat::EDatabaseError)
            << campo;
        // The call has to close the connection it opened on the error path as well.
        EXPECT_FALSE(v->conexaoPCASP().connected());
    }
    EXPECT_THROW(v->RetornaFiltroVincReceita("4.1.1.2.5", "FRG", "NADA"), plat::EDatabaseError);
    EXPECT_THROW(v->ValidaVinculoReceitaFonte("4.1.1.2.5", "1", "NADA"), plat::EDatabaseError);
    EXPECT_THROW(v->MontaFiltroVinculoReceitaFonte("A.X; DROP", "4.1.1.2.5", "FRG"),
                 plat::Exception);

    // Someone else's connection stays as it was.
    v->conexaoPCASP().open();
    EXPECT_EQ(v->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "FRG", "FRG"), "1, 2");
    EXPECT_THROW(v->RetornaFiltroVincReceita("4.1.1.2.5", "NADA", "NADA"), plat::EDatabaseError);
    // The connection was open before the calls, so neither the one that succeeded nor the one that
    // threw may close it.
    EXPECT_TRUE(v->conexaoPCASP().connected());

    // A reference database that cannot be opened raises.
    TempDir vazio;
    auto sem = Bases::uma().objeto("MG", "2022", "1", vazio.file("NADA.FDB"));
    EXPECT_THROW(sem->RetornaFiltroVincReceita("4.1.1.2.5", "FRG", "FRG"), plat::EDatabaseError);
    EXPECT_FALSE(sem->conexaoPCASP().connected());
}

TEST(VinculoReceitaFonte, ValidationAndFilterFromTheList)
{
    TempDir vazio;
    struct Caso
    {
        const char *uf, *ano, *codre, *fonte, *campo;
        bool valida;
        // The text is made to follow an existing condition, hence the leading AND. Empty means no
        // restriction.
        const char *filtro;
    } casos[] = {
        {"GO", "2023", "4.1.1.2.5.0.0.1.0.1", "3", "FRG", false,
         " AND ((FONGRUPO LIKE '1%') OR (FONGRUPO LIKE '2%')) "},
        {"GO", "2023", "4.1.1.2.5.0.0.1.0.1", "1.500", "FRG", true,
         " AND ((FONGRUPO LIKE '1%') OR (FONGRUPO LIKE '2%')) "},
        {"GO", "2023", "4.1.1.2.5.0.0.1.0.1", " 2", "frg", true,
         " AND ((FONGRUPO LIKE '1%') OR (FONGRUPO LIKE '2%')) "},
        {"GO", "2023", "4.1.1.2.5.0.0.1.0.1", "3", " vingrupo ", true, ""}, // never for GO
        {"MG", "2022", "4.1.1.2.5.0.0.1.0.1", "10", "VINGRUPO", true,
         " AND ((FONGRUPO LIKE '4%') OR (FONGRUPO LIKE '1%')) "},
        {"MG", "2022", "4.1.1.2.5.0.0.1.0.1", "2", "VINGRUPO", false,
         " AND ((FONGRUPO LIKE '4%') OR (FONGRUPO LIKE '1%')) "},
        {"MG", "2022", "4.1.1.2.5.0.0.1.0.1", "", "FRG", true,
         " AND ((FONGRUPO LIKE '4%') OR (FONGRUPO LIKE '1%')) "},
        {"MG", "2022", "", "1", "FRG", true, ""},
        {"MG", "2022", "4.1.1.2.5.0.0.1.0.1", "1", " ", true, ""},
        {"MG", "2022", "8.8", "1", "FRG", true, ""}, // no rule known for the code
    };
    // A source passes when it begins with a value of the list. GO gives 1, 2, so 1.500 passes and
    // 3 does not; MG gives 4, 1, so 10 passes by its first digit. With no source, no code, no
    // field or no link found there is nothing to refuse, and the answer is true.
    for (const Caso &c : casos) {
        auto v = Bases::uma().objeto(c.uf, c.ano);
        EXPECT_EQ(v->ValidaVinculoReceitaFonte(c.codre, c.fonte, c.campo), c.valida)
            << c.uf << " " << c.codre << " " << c.fonte << " " << c.campo;
        EXPECT_EQ(v->MontaFiltroVinculoReceitaFonte("FONGRUPO", c.codre, c.campo), c.filtro)
            << c.uf << " " << c.codre << " " << c.campo;
    }
    // SP never reaches the reference database, which need not exist.
    auto sp = Bases::uma().objeto("SP", "2022", "1", vazio.file("NADA.FDB"));
    EXPECT_EQ(sp->RetornaFiltroVincReceita("4.1.1.2.5", "FRG", "FRG"), "");
    EXPECT_TRUE(sp->ValidaVinculoReceitaFonte("4.1.1.2.5", "3", "FRG"));
    EXPECT_EQ(sp->MontaFiltroVinculoReceitaFonte("D.FONGRUPO", "4.1.1.2.5", "FRG"), "");
    EXPECT_EQ(sp->MontaFiltroVinculoReceitaFonte("", "4.1.1.2.5", "FRG"), "");
}

TEST(VinculoReceitaFonte, WhoUsesTheLinksAndTheSpecialChamber)
{
    TempDir vazio;
    // Without a configured chamber no entity is it, not even one without a CNPJ.
    EXPECT_FALSE(Bases::uma().objeto("MG", "2017", cnpjCamara)->Verifica_CamaraExcecaoMG());
    EXPECT_FALSE(Bases::uma().objeto("MG", "2017", "")->Verifica_CamaraExcecaoMG());

    // Has to be a named object: the setting lasts until the end of the test, and the two checks
    // above have to run before it exists.
    const CamaraConfigurada camaraConfigurada;
    struct Caso
    {
        const char *uf, *ano, *cgc;
        // The two are never both true in these cases: the chamber's exception, which holds in 2017
        // and no longer in 2018, turns the links off. The CNPJ has to match in full; the last case
        // lacks its final digit and counts as an ordinary MG entity.
        bool utiliza, camara;
    } casos[] = {
        {"GO", "2023", "1", true, false},
        {"GO", "2024", "1", false, false},
        {"MG", "2022", "1", true, false},
        {"MG", "2023", "1", false, false},
        {"SP", "2020", "1", false, false},
        {"MG", "2017", "12345678/0001-90", false, true},
        {"MG", "2018", "12345678/0001-90", true, false},
        {"SP", "2010", "12345678/0001-90", false, true}, // the state is not tested
        {"MG", "2017", "12345678/0001-9", true, false},
    };
    for (const Caso &c : casos) {
        auto v = Bases::uma().objeto(c.uf, c.ano, c.cgc);
        EXPECT_EQ(v->UtilizaVinculoReceitaFonte(), c.utiliza) << c.uf << c.ano << " " << c.cgc;
        EXPECT_EQ(v->Verifica_CamaraExcecaoMG(), c.camara) << c.uf << c.ano << " " << c.cgc;
    }
    // The chamber keeps the old rules: no search at all.
    auto camara = Bases::uma().objeto("MG", "2017", cnpjCamara, vazio.file("NADA.FDB"));
    // The reference path leads to no file, so a search would throw; the empty answer shows that
    // none was made.
    EXPECT_EQ(camara->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "FRG", "FRG"), "");
    // In 2018 the chamber does use the links, but the table holds no MG row for that exercise, so
    // the search finds nothing.
    auto seguinte = Bases::uma().objeto("MG", "2018", cnpjCamara);
    EXPECT_EQ(seguinte->RetornaFiltroVincReceita("4.1.1.2.5.0.0.1.0.1", "FRG", "FRG"), "");

    // The exercise has the letter O in place of a zero.
    EXPECT_THROW(Bases::uma().objeto("MG", "2O22")->UtilizaVinculoReceitaFonte(),
                 plat::EConvertError);
    EXPECT_THROW(Bases::uma().objeto("GO", "")->UtilizaVinculoReceitaFonte(), plat::EConvertError);
    EXPECT_THROW(Bases::uma().objeto("MG", "x")->RetornaFiltroVincReceita("4.1", "FRG", "FRG"),
                 plat::EConvertError);
}
