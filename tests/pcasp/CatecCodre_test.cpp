/*
 * Checks how dotted budget codes are split into levels and turned into the keys that the states
 * use. SeparaTextoDelimitado cuts a text into parts, TCatec holds a code as six levels and writes
 * it dotted or as a state's key, and TCodre drops the dots and cuts the digits to a length that
 * depends on state and exercise. Each test is mainly a table of inputs with hand-written results.
 */
#include "Exceptions.h"
#include "uTCatecCodre.h"

#include <gtest/gtest.h>

TEST(SeparaTextoDelimitado, BlanksEndPartsAsDelimitersDo)
{
    // A blank next to a delimiter merges with it, so "3 .3" and "3. 3" give two parts, while
    // "3..3" has an empty one between. A delimiter at the very end adds an empty last part, but
    // not when a blank follows it. Quotes protect delimiters inside them, and a doubled quote
    // stands for one.
    struct Caso
    {
        const char *texto;
        QStringList partes;
    } casos[] = {
        {"3.3.90.30.01", {"3", "3", "90", "30", "01"}},
        {"3.3.90 30.01", {"3", "3", "90", "30", "01"}},
        {" 3.3 ", {"3", "3"}},
        {"3 .3", {"3", "3"}},
        {"3. 3", {"3", "3"}},
        {"3..3", {"3", "", "3"}},
        {".3", {"", "3"}},
        {"3.3.", {"3", "3", ""}},
        {"3. ", {"3"}},
        {"", {}},
        {"   ", {}},
        {"\"a.b\".c", {"a.b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"3\t3", {"3", "3"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(SeparaTextoDelimitado(QString::fromUtf8(c.texto), '.'), c.partes) << c.texto;
}

TEST(TCatec, LevelsDottedAndUndottedForms)
{
    struct Caso
    {
        const char *codigo;
        QStringList niveis; // category ... breakdown, sub-breakdown
        const char *pontuado;
        const char *mg, *al, *rs, *pa;
    } casos[] = {
        {"3.3.90.30.01",
         {"3", "3", "90", "30", "01", ""},
         "3.3.90.30.01",
         "3390300100",
         "3390300100000000",
         "33903001000000",
         "339030010000"},
        // A sixth level stands where the zeros would.
        {"3.3.90.30.01.01",
         {"3", "3", "90", "30", "01", "01"},
         "3.3.90.30.01.01",
         "3390300101",
         "3390300101",
         "3390300101",
         "3390300101"},
        // Further levels are joined without separators.
        {"3.3.90.30.01.02.0003",
         {"3", "3", "90", "30", "01", "020003"},
         "3.3.90.30.01.020003",
         "33903001020003",
         "",
         "",
         ""},
        {"3.3.90.30",
         {"3", "3", "90", "30", "", ""},
         "3.3.90.30",
         "33903000",
         "33903000000000",
         "339030000000",
         "3390300000"},
        // A blank ends a level too.
        {"3.3.90 30.01",
         {"3", "3", "90", "30", "01", ""},
         "3.3.90.30.01",
         "3390300100",
         "",
         "",
         ""},
        {"", {"", "", "", "", "", ""}, "...", "00", "00000000", "000000", "0000"},
    };
    for (const Caso &c : casos) {
        const TCatec t(QString::fromUtf8(c.codigo));
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ((QStringList{t.Categoria, t.Grupo, t.Modalidade, t.Elemento, t.Desdobro,
                               t.Subdesdobro}),
                  c.niveis);
        // The first four levels keep their dots even when empty, so an empty code reads "...". The
        // last two add a dot only when filled.
        EXPECT_EQ(t.ToString(), c.pontuado);
        // An empty expected key means that the row makes no claim for that state.
        const auto confere = [&](TPCASPUF uf, const char *esperado) {
            if (*esperado) {
                EXPECT_EQ(t.ToString(uf, "2025"), esperado) << SiglaUF(uf).toStdString();
            }
        };
        confere(UfMG, c.mg);
        confere(UfAL, c.al);
        confere(UfRS, c.rs);
        confere(UfPA, c.pa);
        // The exercise takes no part in the key.
        EXPECT_EQ(t.ToString(UfMG, "2013"), t.ToString(UfMG, "abc"));
    }
}

TEST(TCodre, UndottedCodeCutToTheStatesDigitsForTheExercise)
{
    const QString codigo = "1.1.1.2.50.0.1.00.00.00"; // 14 digits
    struct Caso
    {
        // The key is the leading digits of the undotted code, and the year can change how many: SP
        // takes 8 in 2018 and 10 in 2019, MT 10 in 2017 and 14 in 2018.
        TPCASPUF uf;
        const char *ano;
        const char *chave;
    } casos[] = {
        {UfSP, "2018", "11125001"},
        {UfSP, "2019", "1112500100"},
        {UfSP, "2020", "1112500100"},
        {UfSP, "2017", "11125001"},
        {UfMT, "2017", "1112500100"},
        {UfMT, "2018", "11125001000000"},
        {UfMA, "2020", "11125001"},
        {UfMA, "2021", "1112500100"},
        {UfMS, "2030", "111250010000"},
        {UfBA, "2018", "111250010000"},
        {UfPR, "2017", "111250010000"},
        // A state that keys on more digits than the code has takes it whole.
        {UfTO, "2025", "11125001000000"},
        {UfAL, "2017", "11125001000000"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TCodre(codigo).ToString(c.uf, c.ano), c.chave)
            << SiglaUF(c.uf).toStdString() << " " << c.ano;
    // A code shorter than the state's length is not filled with zeros.
    EXPECT_EQ(TCodre("1.1").ToString(UfSP, "2025"), "11");
    // Here the exercise chooses the length, so it must be a number, unlike in TCatec.
    EXPECT_THROW(TCodre(codigo).ToString(UfSP, "20X5"), plat::EConvertError);
}
