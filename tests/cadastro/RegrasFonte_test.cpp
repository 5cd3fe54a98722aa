/*
 * Pins the answers that the rules for funding sources and application codes give for a state and
 * exercise. Most tests are tables: confere builds a context for each row, runs the rule inside
 * responde and compares the resulting accepted, refused or conversion error answer with the one
 * expected. The list tests instead walk a space of candidate codes and compare how many a list
 * accepts with a fixed count, which catches both a lost code and an extra one. The last test asks
 * the same questions through TVerificacoesCadastro, where state and exercise come from a database
 * row instead of the test.
 */
#include "DbFixture.h"

#include "Exceptions.h"
#include "RegrasFonte.h"
#include "Verificacoes_Cadastro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>

using namespace testsupport;
using regras::Contexto;
using regras::Valor;

namespace {

// S: accepted, N: refused, E: conversion error.
enum Resposta { S, N, E };

// Words for the failure messages; a value other than S or N falls through to the conversion error
// text, so a new answer would need its own branch here.
const char *nome(Resposta r)
{
    return r == S ? "aceita" : r == N ? "recusa" : "erro de conversão";
}

// One row of the tables that confere runs: a single value judged by a rule for a state and an
// exercise.
struct Caso
{
    const char *uf;
    // Kept as text because the rules are also tried with exercises that are blank, padded or not a
    // number, such as "", " 2023 " and "x".
    const char *ano;
    const char *valor;
    // E is an expected outcome like the other two: a row can demand that the rule throws instead
    // of refusing.
    Resposta esperada;
};

// Builds the context a rule receives. Both flags default to false, so the tables check the
// ordinary case and the few checks that need a flag pass it explicitly.
Contexto contexto(const char *uf, const char *ano, bool planoPadrao = false, bool camara = false)
{
    // The chamber answer is handed over as a function, to be called by whoever needs it. It
    // captures camara by copy because the context outlives this call's parameters.
    return {QString::fromUtf8(uf), QString::fromUtf8(ano), planoPadrao,
            [camara] { return camara; }};
}

// Folds the three ways a rule can end into one value that can be compared. The rule comes in as a
// callable so that it runs inside the try block; passing its result would let the exception escape
// before this function starts.
template <typename F> Resposta responde(F &&regra)
{
    try {
        // For PA 2018, "1111" returns true and gives S, "2001" returns false and gives N, and
        // "2001x" never returns and gives E below.
        return regra() ? S : N;
    } catch (const plat::EConvertError &) {
        // A conversion error is the one exception that counts as an answer. Another type leaves
        // this function and makes GoogleTest fail the test, so an unrelated error cannot pass for
        // an expected E.
        return E;
    }
}

using Regra = bool (*)(const Contexto &, const QString &);

// Runs a table against one rule. It takes a plain function pointer, so it fits rules with one
// value; VALIDA_APLICACAO takes a group and a code and has its own loop further down.
void confere(Regra regra, std::initializer_list<Caso> casos)
{
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports all the
    // rows that differ.
    for (const Caso &c : casos) {
        // The context is built anew for each row with both flags false, so no row depends on the
        // one before it.
        const Resposta r = responde([&] { return regra(contexto(c.uf, c.ano), c.valor); });
        EXPECT_EQ(r, c.esperada) << c.uf << " " << c.ano << " \"" << c.valor << "\": " << nome(r)
                                 << " em vez de " << nome(c.esperada);
    }
}

// How many values of the space a list accepts.
template <typename Espaco> Valor conta(const regras::Conjunto &lista, Espaco &&espaco)
{
    // Counts visits, not distinct values: a space that visited an accepted code twice would count
    // it twice. The spaces used here therefore must not repeat a value.
    Valor n = 0;
    espaco([&](Valor v) { n += lista.contem(v) ? 1 : 0; });
    return n;
}

// Every first digit and source with the complements that any state court
// writes (and their neighbours), plus 0-99 and the largest complement.
auto codigosCompostos(int casas)
{
    // Returns a function that feeds each code to a visitor, so the codes need not be stored. casas
    // is captured by copy because that function is used after this call has ended.
    return [casas](auto &&visita) {
        // A set, because the neighbours overlap: 212 adds 211 and 213, which are also written
        // themselves. It keeps one of each and yields them in ascending order, and the tests rely
        // on both properties.
        std::set<Valor> complementos;
        for (Valor c = 0; c < 100; ++c)
            complementos.insert(c);
        // Complements of four digits. One that a list accepts but that is absent here, and is no
        // neighbour of these, is not visited and shows up as a difference from valores(). A new
        // code in the rules may thus need a new entry here.
        const Valor escritos4[] = {111,  121,  131,  211,  212,  213,  214,  215,  221,  222,  223,
                                   231,  232,  390,  391,  511,  611,  621,  1001, 1002, 1010, 1020,
                                   1040, 1050, 1060, 1070, 1080, 1090, 1111, 1121, 1122, 1123, 1124,
                                   1125, 1131, 1132, 1141, 1151, 1401, 2100, 2111, 2121, 2122, 2123,
                                   2124, 2125, 2131, 2132, 2141, 2151, 3110, 3120, 3210, 3220, 3230,
                                   5173, 7071, 7072, 9719, 9819, 9919, 9999};
        // The same for complements of six digits, which the CE rows use.
        const Valor escritos6[] = {13101,  13102,  23101,  23102,  100100, 100200, 107000, 111101,
                                   111102, 112101, 112102, 211101, 211102, 212101, 212102, 999999};
        if (casas == 4) {
            // Adding the values on both sides catches a range that is one too wide: 1001 brings in
            // 1000 and 1002, so a list that took 1000 by mistake would change the count.
            for (Valor c : escritos4)
                complementos.insert({c - 1, c, c + 1});
        } else {
            for (Valor c : escritos6)
                complementos.insert({c - 1, c, c + 1});
        }
        // Ten to the power of casas, the factor that moves first digit and source to the left of
        // the complement: 10000 for four digits and 1000000 for six.
        Valor escala = 1;
        for (int i = 0; i < casas; ++i)
            escala *= 10;
        // ds is the first digit and the three of the source together, so 2500 with complement 1001
        // gives 25001001. With six digits 2500 gives 2500000000, beyond a signed 32-bit integer,
        // so the product has to be computed in Valor. ds is the outer loop so that the codes come
        // out in ascending order.
        for (Valor ds = 0; ds < 10000; ++ds) {
            for (Valor c : complementos) {
                // The neighbour above the largest complement has one digit too many. Without this
                // check 1500 with 10000 would give 15010000, which is also 1501 with 0, and the
                // code would be visited twice.
                if (c < escala)
                    visita(ds * escala + c);
            }
        }
    };
}

// Visits every value from -1 up to and including fim.
auto ate(Valor fim)
{
    return [fim](auto &&visita) {
        // Starting at -1 makes a list that accepts a negative value show up in the count.
        for (Valor v = -1; v <= fim; ++v)
            visita(v);
    };
}

} // namespace

// Checks each list in two ways: contem() over a space of candidates must give the fixed count, and
// valores() must agree with it. If a court's list changes, the count of that state and exercise
// has to change along with it.
TEST(RegrasFonro, ComposedListsHoldTheCountsOfTheCourts)
{
    // Serves both tables of this test. The plain lists use just uf and ano, leave the other two
    // fields at 0 and carry their count as the second half of a pair.
    struct Contagem
    {
        const char *uf;
        int ano;
        // Digits of the complement, which choose both the candidates and the scale in
        // codigosCompostos: 4 for PA, PE and SE, 6 for CE.
        int casas;
        Valor codigos;
    } contagens[] = {
        {"PA", 2019, 4, 198}, {"PA", 2020, 4, 150}, {"PA", 2021, 4, 186}, {"PA", 2022, 4, 189},
        {"PA", 2023, 4, 216}, {"PA", 2024, 4, 218}, {"PA", 2031, 4, 218}, {"CE", 2019, 6, 62},
        {"CE", 2010, 6, 62},  {"CE", 2020, 6, 120}, {"CE", 2021, 6, 120}, {"CE", 2022, 6, 179},
        {"CE", 2023, 6, 204}, {"CE", 2024, 6, 208}, {"PE", 2021, 4, 73},  {"PE", 2022, 4, 222},
        {"PE", 2023, 4, 285}, {"PE", 2024, 4, 291}, {"SE", 2020, 4, 194}, {"SE", 2021, 4, 194},
        {"SE", 2022, 4, 297}, {"SE", 2023, 4, 333}, {"SE", 2030, 4, 333},
    };
    for (const Contagem &c : contagens) {
        const regras::Conjunto *lista = regras::listaFonro(c.uf, c.ano);
        // ASSERT, because the list is dereferenced on the next line and a null pointer would crash
        // the whole test program.
        ASSERT_NE(lista, nullptr) << c.uf << " " << c.ano;
        EXPECT_EQ(conta(*lista, codigosCompostos(c.casas)), c.codigos) << c.uf << " " << c.ano;
        // Listed one by one: the same codes, ascending.
        std::vector<Valor> aceitos;
        // Walks the same space again, this time keeping the accepted codes. No sorting is needed
        // because the space is visited in ascending order.
        codigosCompostos(c.casas)([&](Valor v) {
            if (lista->contem(v))
                aceitos.push_back(v);
        });
        // This comparison closes the gap that the count leaves: a code that the list holds outside
        // the visited space is absent from aceitos but present in valores(), so the two differ.
        EXPECT_EQ(lista->valores(), aceitos) << c.uf << " " << c.ano;
    }
    // Four-digit codes (first digit and source) and MA's nine-digit codes.
    EXPECT_EQ(conta(*regras::listaFonro("PA", 2018), ate(99999)), 83);
    // The range runs one digit past the four-digit codes, so a longer code that was accepted by
    // mistake would raise the count.
    EXPECT_EQ(conta(*regras::listaFonro("MA", 2021), ate(99999)), 120);
    EXPECT_EQ(conta(*regras::listaFonro("MA", 2020),
                    [](auto &&visita) {
                        // Builds the nine digits from the first three and the last three, with
                        // zeros between them: 105 and 15 give 105000015. That takes a million
                        // visits instead of a billion, but a code with other middle digits would
                        // not be seen.
                        for (Valor a = 0; a < 1000; ++a)
                            for (Valor b = 0; b < 1000; ++b)
                                visita(a * 1000000 + b);
                    }),
              74);
    // Plain lists, counted over every value up to 9999 and, above it, the
    // thousands with the endings MT writes (and their neighbours).
    const auto planos = [](auto &&visita) {
        // Up to 9999 each value is tried, so these codes need no list of candidates.
        for (Valor v = -1; v < 10000; ++v)
            visita(v);
        // Starts at 10 thousands, where the first loop ended, so no value comes twice. The highest
        // is 3999999. Endings on both sides of 750 and 800 test the edges: 1001750 comes from 1001
        // and 750, 3110800 from 3110 and 800.
        for (Valor a = 10; a < 4000; ++a)
            for (Valor b : {0, 1, 749, 750, 751, 799, 800, 801, 999})
                visita(a * 1000 + b);
    };
    const std::pair<Contagem, Valor> planas[] = {
        {{"MA", 2018, 0, 0}, 28}, {{"MA", 2019, 0, 0}, 23},  {{"RO", 2016, 0, 0}, 87},
        {{"RO", 2018, 0, 0}, 99}, {{"RO", 2019, 0, 0}, 100}, {{"RO", 2021, 0, 0}, 106},
        {{"RO", 2022, 0, 0}, 26}, {{"RO", 2023, 0, 0}, 28},  {{"RO", 2030, 0, 0}, 34},
        {{"MG", 2023, 0, 0}, 14}, {{"PI", 2024, 0, 0}, 13},  {{"BA", 2023, 0, 0}, 27},
        {{"RS", 2025, 0, 0}, 27}, {{"MT", 2016, 0, 0}, 43},  {{"MT", 2018, 0, 0}, 40},
        {{"MT", 2019, 0, 0}, 43}, {{"MT", 2020, 0, 0}, 55},  {{"MT", 2021, 0, 0}, 60},
        {{"MT", 2023, 0, 0}, 30}, {{"MT", 2024, 0, 0}, 32},
    };
    // Here n is the expected count; the casas and codigos of c are 0 and are not read.
    for (const auto &[c, n] : planas) {
        // Dereferenced at once, so a row may only name a state and exercise that keeps a list.
        const regras::Conjunto &lista = *regras::listaFonro(c.uf, c.ano);
        EXPECT_EQ(conta(lista, planos), n) << c.uf << " " << c.ano;
        const std::vector<Valor> valores = lista.valores();
        // The size must equal the count found through contem(), which exposes codes that lie
        // outside the values visited by planos.
        EXPECT_EQ(Valor(valores.size()), n) << c.uf << " " << c.ano;
        // is_sorted accepts equal neighbours, so this checks the order alone; a repeated code is
        // left to the size check above.
        EXPECT_TRUE(std::is_sorted(valores.begin(), valores.end())) << c.uf << " " << c.ano;
    }
    // No list where the state or the exercise keeps none.
    EXPECT_EQ(regras::listaFonro("SP", 2023), nullptr);
    // PE's lists begin in 2021 and MG's in 2023, so these are the last exercises before each of
    // them.
    EXPECT_EQ(regras::listaFonro("PE", 2020), nullptr);
    EXPECT_EQ(regras::listaFonro("MG", 2022), nullptr);
}

// Each state finds its own detail lists, in the exercises its court keeps
// one and in no other; AL reads its codes by position and keeps no list.
TEST(RegrasFonro, EachStateFindsItsListsByExercise)
{
    // Rows stand on both sides of a change: PE has no list in 2020 and one in 2021, and MA loses
    // its list between 2021 and 2022. Distant years such as 1990 and 2040 check that a state's
    // first or last list stays in force at that end.
    const struct
    {
        const char *uf;
        int ano;
        bool temLista;
    } casos[] = {
        {"PA", 2017, false}, {"PA", 2018, true},  {"PA", 2040, true},  {"MA", 2017, false},
        {"MA", 2018, true},  {"MA", 2021, true},  {"MA", 2022, false}, {"RO", 2015, false},
        {"RO", 2016, true},  {"RO", 2040, true},  {"CE", 1990, true},  {"CE", 2040, true},
        {"MT", 1990, true},  {"MT", 2040, true},  {"PE", 2020, false}, {"PE", 2021, true},
        {"SE", 2019, false}, {"SE", 2020, true},  {"SE", 2040, true},  {"MG", 2022, false},
        {"MG", 2023, true},  {"PI", 2022, false}, {"PI", 2040, true},  {"BA", 2022, false},
        {"BA", 2023, true},  {"RS", 2022, false}, {"RS", 2040, true},  {"AL", 2023, false},
        {"SP", 2023, false}, {"", 2023, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(regras::listaFonro(c.uf, c.ano) != nullptr, c.temLista) << c.uf << " " << c.ano;
    // BA and RS share one list; MG, PI and BA each have their own.
    EXPECT_EQ(regras::listaFonro("BA", 2023), regras::listaFonro("RS", 2030));
    // These compare addresses, not contents. The equality above holds only while BA and RS are
    // handed the same object, so a list built anew on each call would fail it even with identical
    // codes.
    EXPECT_NE(regras::listaFonro("MG", 2023), regras::listaFonro("PI", 2023));
    EXPECT_NE(regras::listaFonro("PI", 2023), regras::listaFonro("BA", 2023));
}

// Covers the source detail rule state by state. Rows mostly come in pairs that differ in one
// thing, the exercise or a digit, so a failing pair points to the boundary that moved: PA 2022
// accepts 15000000 and refuses 25000000.
TEST(RegrasFonro, StatesAndExercises)
{
    // Spelling matters as much as the number. PA 2022 accepts "015000000" despite the leading
    // zero, and RO and CE give a conversion error for a trailing space, whereas PA 2018 refuses
    // "2001    " without one. A blank exercise is an error for PE but harmless for SP, which has
    // no rule.
    confere(regras::VALIDA_FONRO_FR,
            {
                // States without a rule read nothing.
                {"SP", "2023", "", S},
                {"GO", "2020", "abc", S},
                {"", "", "x", S},
                {"SP", "", "1", S},
                // PA 2018: first digit and source, then the year of origin.
                {"PA", "2018", "20012017", S},
                {"PA", "2018", "20012018", N},
                {"PA", "2018", "2001", N},
                {"PA", "2018", "2001    ", N},
                {"PA", "2018", "1111", S},
                {"PA", "2018", "1121", N},
                {"PA", "2018", "1970", S},
                {"PA", "2018", "2970", N},
                {"PA", "2018", "2001x", E},
                {"PA", "2018", "", N},
                {"PA", "2017", "", N},
                {"PA", "2017", "abc", S},
                {"PA", "2019", "14100222", S},
                {"PA", "2019", "14200222", N},
                {"PA", "2019", "24200223", S},
                {"PA", "2019", "11160040", S},
                {"PA", "2019", "11150040", N},
                {"PA", "2020", "11111111", S},
                {"PA", "2020", "21111111", N},
                {"PA", "2021", "20010000", S},
                {"PA", "2021", "11290060", S},
                {"PA", "2021", "25700003", S},
                {"PA", "2022", "15000000", S},
                {"PA", "2022", "25000000", N},
                {"PA", "2022", "25001001", S},
                {"PA", "2022", "17490060", S},
                {"PA", "2022", "17510020", N},
                {"PA", "2022", "015000000", S},
                {"PA", "2023", "26040000", S},
                {"PA", "2023", "16040000", N},
                {"PA", "2023", "17003230", S},
                {"PA", "2023", "27003230", N},
                {"PA", "2023", "27013210", N},
                {"PA", "2023", "25013210", S},
                {"PA", "2024", "16050000", S},
                {"PA", "2024", "17003210", N},
                // MA: blank from 2023, 0 only in 2022, anything from 2023.
                {"MA", "2022", "", N},
                {"MA", "2023", "", S},
                {"MA", "2023", "ABC", S},
                {"MA", "2022", "0", S},
                {"MA", "2022", "0000", S},
                {"MA", "2022", "1", N},
                {"MA", "2022", "abc", E},
                {"MA", "2017", "", N},
                {"MA", "2017", "5", S},
                {"MA", "2018", "7", S},
                {"MA", "2018", "17", N},
                {"MA", "2019", "99", S},
                {"MA", "2020", "105000015", S},
                {"MA", "2020", "105000017", N},
                {"MA", "2021", "1991", S},
                {"MA", "2021", "2991", N},
                // RO
                {"RO", "2015", "abc", N},
                {"RO", "2015", "", N},
                {"RO", "2016", "85", S},
                {"RO", "2016", "99", S},
                {"RO", "2016", "86", N},
                {"RO", "2019", "9999", S},
                {"RO", "2020", "104", S},
                {"RO", "2020", "105", N},
                {"RO", "2022", "1125", S},
                {"RO", "2022", "3210", N},
                {"RO", "2023", "3210", S},
                {"RO", "2023", "2122", S},
                {"RO", "2024", "7006", S},
                {"RO", "2024", "7007", N},
                {"RO", "2024", "12 ", E},
                // CE: ten digits, above the 32-bit range for first digit 2.
                {"CE", "2023", "2500000000", S},
                {"CE", "2023", "1800000000", N},
                {"CE", "2023", "1800111101", S},
                {"CE", "2023", "1718100100", S},
                {"CE", "2023", "2500000000 ", E},
                {"CE", "2023", "   ", N},
                {"CE", "2019", "1410000000", N},
                {"CE", "2019", "1410013101", S},
                {"CE", "2019", "2001000000", N},
                {"CE", "2022", "2899000002", N},
                {"CE", "2022", "1899000002", S},
                {"CE", "2024", "1704000000", N},
                {"CE", "2024", "1705000000", S},
                // MT
                {"MT", "2017", "70000", S},
                {"MT", "2018", "21000", N},
                {"MT", "2016", "21000", S},
                {"MT", "2022", "3110800", S},
                {"MT", "2024", "1001750", S},
                {"MT", "2024", "604", N},
                {"MT", "2023", "604", S},
                // PE
                {"PE", "2020", "abc", N},
                {"PE", "2021", "", N},
                {"PE", "2021", "15310000", S},
                {"PE", "2021", "25310000", N},
                {"PE", "2022", "95000000", S},
                {"PE", "2022", "15750000", N},
                {"PE", "2023", "97003220", S},
                {"PE", "2023", "17190000", S},
                {"PE", "2023", "17200000", N},
                {"PE", "", "15000000", E},
                // SE
                {"SE", "2019", "abc", S},
                {"SE", "2019", "", N},
                {"SE", "2020", "10019919", S},
                {"SE", "2020", "19909919", N},
                {"SE", "2020", "15500000", N},
                {"SE", "2020", "15503110", S},
                {"SE", "2022", "17060000", N},
                {"SE", "2022", "17063110", S},
                {"SE", "2022", "97077072", S},
                {"SE", "2023", "18980000", N},
                {"SE", "2023", "98981401", S},
                // AL reads by position; a bad complement refuses.
                {"AL", "2021", "", S},
                {"AL", "2021", "abc", S},
                {"AL", "2022", "15001001", S},
                {"AL", "2022", "35000000", N},
                {"AL", "2022", "1500", N},
                {"AL", "2022", "150010019999", S},
                {"AL", "2022", "1500ABCD", N},
                {"AL", "2022", "15041001", N},
                {"AL", "2022", "28993120", S},
                {"AL", "2022", "28993220", N},
                {"AL", "2022", "A5000000", E},
                {"AL", "2022", "1", E},
                {"AL", "2022", "", N},
                // MG, PI, BA and RS from 2023.
                {"MG", "2022", "abc", S},
                {"MG", "2023", "", N},
                {"MG", "2023", "7001", S},
                {"MG", "2023", "7002", N},
                {"PI", "2022", "abc", S},
                {"BA", "2022", "abc", S},
                {"PI", "2023", "9999", S},
                {"PI", "2023", "7005", N},
                {"BA", "2023", "2122", N},
                {"BA", "2023", "3220", S},
                {"RS", "2022", "", S},
                {"RS", "2022", "abc", S},
                {"RS", "2023", "0", S},
                {"RS", "2023", "000", S},
                {"RS", "2023", "12", N},
                {"RS", "2023", "1", N},
                {"RS", "2023", "1001", S},
                {"RS", "2023", "2122", N},
                {"RS", "2023", "", N},
            });
}

// A blank value has no common answer: BA 2022 accepts it, MG 2023 refuses it and RN 2020 gives a
// conversion error. Code that treated blanks once for all states would break some of these rows.
TEST(RegrasFonte, UseIdentifier)
{
    // One state can change its answer from year to year: RN goes from an error on blank in 2020,
    // through accepting "x" in 2021, to refusing blank in 2022. MS tolerates spaces around both
    // value and exercise, as " 5 " and " 2023 " show.
    confere(regras::VALIDA_IDUSO_FR,
            {
                {"RO", "2024", "ABCD", S}, {"RO", "2024", "12345", N}, {"RO", "2023", "7", N},
                {"RO", "2023", "6", S},    {"RO", "2023", "", N},      {"RO", "2021", "x", S},
                {"MS", "2021", " ", S},    {"MS", "2022", " ", N},     {"MS", "2020", " 5 ", S},
                {"MS", " 2023 ", "3", N},  {"MS", "2013", "2", S},     {"MT", "2015", "6", N},
                {"MT", "2016", "6", S},    {"MT", "2016", "9", S},     {"MT", "2022", "0", N},
                {"MT", "2022", "9", S},    {"MT", "x", "9", S},        {"RN", "2020", "", E},
                {"RN", "2021", "x", S},    {"RN", "2022", "", N},      {"RN", "2022", "9", S},
                {"MG", "2023", "3", N},    {"MG", "2023", "2", S},     {"MG", "2023", "", N},
                {"MG", "2022", "4", S},    {"MG", "2022", "", N},      {"PA", "", "5", S},
                {"PA", "2020", "", N},     {"PA", "2020", "6", N},     {"GO", "2020", "0", S},
                {"MA", "2019", "x", S},    {"MA", "2020", "0", S},     {"MA", "2021", "1", N},
                {"MA", "2022", "9", S},    {"MA", "2022", "0", N},     {"PI", "2018", "1", N},
                {"PI", "2019", "", E},     {"PI", "2022", "", N},      {"PI", "2022", "9", S},
                {"BA", "2022", "", S},     {"BA", "2023", "9", S},     {"TO", "2021", "", S},
                {"TO", "2022", "", E},     {"RR", "2019", "", N},      {"RR", "2019", "9", N},
                {"RR", "2022", "", E},     {"PB", "2021", "x", S},     {"PB", "2022", "3", N},
                {"CE", "2018", "", S},     {"CE", "2019", "", N},      {"CE", "2019", "2", S},
                {"SP", "2019", "x", S},
            });
}

// Groups are not interchangeable with their numeric value everywhere: PB 2019 and RS 2023 accept
// "1" but refuse "01". Spaces around the group do no harm in ES and MS.
TEST(RegrasFonte, SourceGroup)
{
    // Several rows follow one group across exercises: PB refuses 720 in 2022 and accepts it in
    // 2024, and SP accepts 19 in 2021 but not in 2020.
    confere(regras::VALIDA_GRUPO_FR,
            {
                {"CE", "2025", "500", N},   {"CE", "2021", "500", N},   {"CE", "2022", "604", N},
                {"CE", "2022", "500", S},   {"CE", "2023", "898", N},   {"CE", "2023", "712", S},
                {"CE", "2024", "721", S},   {"CE", "2024", "704", N},   {"ES", "2000", " 2 ", S},
                {"ES", "2000", "3", N},     {"PB", "2019", "1", S},     {"PB", "2019", "01", N},
                {"PB", "2017", "x", S},     {"PB", "2017", " ", N},     {"PB", "2022", "712", S},
                {"PB", "2022", "720", N},   {"PB", "2022", "", E},      {"PB", "2024", "720", S},
                {"PI", "2013", "", S},      {"PI", "2016", "911", S},   {"PI", "2018", "111", N},
                {"PI", "2018", "960", S},   {"PI", "2021", "129", S},   {"PI", "2022", "760", N},
                {"PI", "2022", "719", S},   {"PI", "2023", "719", S},   {"BA", "2022", "500", N},
                {"BA", "2024", "721", S},   {"TO", "2021", "", S},      {"TO", "2022", "604", N},
                {"TO", "2023", "720", S},   {"RR", "2018", "555", N},   {"RR", "2017", "917", S},
                {"RR", "2020", "540", S},   {"RR", "2022", "711", N},   {"RO", "2015", "x", S},
                {"RO", "2016", "6", S},     {"RO", "2016", "4", N},     {"RO", "2022", "", N},
                {"RN", "2020", "x", S},     {"RN", "2021", "560", S},   {"RN", "2021", "56", N},
                {"RN", "2022", "056", N},   {"RN", "2024", "721", S},   {"MA", "2019", "6", S},
                {"MA", "2022", "719", S},   {"MA", "2022", "711", N},   {"PA", "2000", "9", S},
                {"SP", "2021", "19", S},    {"SP", "2020", "19", N},    {"SP", "2017", "8", N},
                {"MS", "2023", " 757 ", N}, {"MS", "2023", " 756 ", S}, {"MS", "2013", "88", S},
                {"MS", "2022", "2", S},     {"MG", "2022", "14", S},    {"MG", "2022", "15", N},
                {"MG", "2023", "713", N},   {"MG", "2023", "712", S},   {"GO", "2020", " ", N},
                {"MT", "2017", "9", S},     {"MT", "2018", "9", N},     {"RS", "2023", "1", S},
                {"RS", "2023", "01", N},    {"RS", "2022", "x", S},
            });
    // The standard chart model and the special MG chamber.
    EXPECT_TRUE(regras::VALIDA_GRUPO_FR(contexto("RR", "2018", true), "555"));
    // The standard chart flag lets RR 2018 accept 555, which the table above refuses without it,
    // but it does not excuse a blank group.
    EXPECT_FALSE(regras::VALIDA_GRUPO_FR(contexto("RR", "2018", true), " "));
    // With the chamber flag MG accepts even "x" in 2022. In 2023 the flag no longer prevents the
    // conversion, so the same text throws.
    EXPECT_TRUE(regras::VALIDA_GRUPO_FR(contexto("MG", "2022", false, true), "x"));
    EXPECT_THROW(regras::VALIDA_GRUPO_FR(contexto("MG", "2023", false, true), "x"),
                 plat::EConvertError);
}

// Here the width of the code often decides: MG 2023 accepts "014" but not "14", RS 2023 "0500" but
// not "500", and MS 2023 "0000" but not "0". Converting these codes to numbers before comparing
// would lose the difference.
TEST(RegrasFonte, SourceCode)
{
    // Too many zeros are refused as well: RR 2023 accepts "3210", even after a space, but not
    // "03210".
    confere(
        regras::VALIDA_CODIGO_FR,
        {
            {"RR", "2021", " ", S},     {"RR", "2022", " ", N},      {"RR", "2023", "3210", S},
            {"RR", "2023", " 3210", S}, {"RR", "2023", "03210", N},  {"RR", "2022", "3210", N},
            {"MG", "2023", "014", S},   {"MG", "2023", "14", N},     {"MG", "2023", "013", N},
            {"MG", "2022", "2", S},     {"MG", "2022", "3", N},      {"RN", "2021", "0040", S},
            {"RN", "2021", "40", N},    {"RN", "2021", " 0040 ", S}, {"RN", "2021", " ", N},
            {"RN", "2022", "", E},      {"RN", "2022", "1122", S},   {"RN", "2022", "1123", N},
            {"RN", "2023", "3220", S},  {"RN", "2020", "x", S},      {"MA", "2023", " ", S},
            {"MA", "2023", "xyz", S},   {"MA", "2022", " ", N},      {"MA", "2022", "0000", S},
            {"MA", "2022", "1", N},     {"MA", "2017", "x", S},      {"MA", "2018", "4", N},
            {"MA", "2019", "4", S},     {"MA", "2021", "37", S},     {"PB", "2017", "x", S},
            {"PB", "2017", "", N},      {"PB", "2020", "118", N},    {"PB", "2021", "118", S},
            {"PB", "2019", "970", S},   {"PB", "2022", "3210", N},   {"PB", "2023", "3210", S},
            {"RO", "2015", "5", N},     {"RO", "2016", "18", N},     {"RO", "2017", "46", S},
            {"RO", "2019", "18", N},    {"RO", "2021", "33", S},     {"RO", "2024", "704", N},
            {"RO", "2024", "705", S},   {"RO", "2023", "", N},       {"ES", "2000", " 1111 ", S},
            {"ES", "2000", "1123", N},  {"PA", "2000", "3", N},      {"PA", "2000", "81", S},
            {"MS", "2023", "7350", S},  {"MS", "2023", "0", N},      {"MS", "2023", "0000", S},
            {"MS", "2024", "7350", N},  {"MS", "2022", "59", S},     {"MS", "2013", "501", S},
            {"GO", "2022", "869", S},   {"GO", "2022", "87", N},     {"GO", "2023", "98", S},
            {"GO", "2020", "81", S},    {"MT", "2017", "13", S},     {"MT", "2016", "13", N},
            {"MT", "2014", "13", S},    {"MT", "2015", "4", S},      {"MT", "2022", "662", S},
            {"MT", "2023", "662", S},   {"MT", "2019", "37", S},     {"MT", "2018", "37", N},
            {"BA", "2019", "97", N},    {"BA", "2020", "97", S},     {"TO", "2022", "9015", S},
            {"TO", "2022", "9021", N},  {"TO", "2021", "", S},       {"RS", "2023", "500", N},
            {"RS", "2023", "0500", S},  {"RS", "2023", "0720", N},   {"RS", "2024", "0720", S},
            {"RS", "2022", "x", S},     {"RS", "2022", " ", N},
        });
    // The chamber flag frees the MG code and use identifier of 2017 from their lists, yet a blank
    // identifier is still refused, as the last of these lines checks.
    EXPECT_TRUE(regras::VALIDA_CODIGO_FR(contexto("MG", "2017", false, true), "x"));
    EXPECT_TRUE(regras::VALIDA_IDUSO_FR(contexto("MG", "2017", false, true), "x"));
    EXPECT_FALSE(regras::VALIDA_IDUSO_FR(contexto("MG", "2017", false, true), ""));
}

TEST(RegrasFonte, NationalSourceListsHoldTheirCounts)
{
    // RO's and MT's codes of 2022 on are the national source lists.
    auto fontes = [](const char *uf, const char *ano) {
        // Tries 0 to 9999 and counts the accepted codes. The rule is called without responde, so a
        // conversion error would end the test instead of being counted as a refusal.
        int n = 0;
        for (int v = 0; v < 10000; ++v) {
            // Pads to at least three digits: 5 becomes "005" and 1500 stays "1500". Each number is
            // thus tried in a single spelling and counted at most once.
            const QString t = QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
            n += regras::VALIDA_CODIGO_FR(contexto(uf, ano), t) ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(fontes("RO", "2022"), 79);
    EXPECT_EQ(fontes("RO", "2023"), 86);
    EXPECT_EQ(fontes("RO", "2024"), 87); // S24 without 704
    EXPECT_EQ(fontes("MT", "2024"), 88);
    // Written as a sum to show its origin: the 79 codes that RO has in 2022 plus the five named,
    // 84 in all.
    EXPECT_EQ(fontes("MT", "2022"), 79 + 5); // S22 with 662, 712-714, 719
}

// The group alone, without a code. A blank is accepted by CE, refused by ES and a conversion error
// for RN in 2019, so it has to be handled state by state.
TEST(RegrasAplicacao, ApplicationGroup)
{
    // Neighbouring rows mark where a list changes: PI accepts 250 from 2017 but not in 2016, RN
    // accepts 961 in 2020 but not in 2019, and GO 2023 refuses 96 and accepts 97.
    confere(regras::VERIFICA_GRUPO_VINCULO,
            {
                {"GO", "2019", "777", S}, {"GO", "2023", "777", S}, {"GO", "2023", "96", N},
                {"GO", "2023", "97", S},  {"GO", "2020", "", N},    {"PI", "2016", "250", N},
                {"PI", "2017", "250", S}, {"PI", "2013", "", S},    {"PI", "2014", "", N},
                {"PI", "2022", "999", S}, {"RR", "2018", "999", N}, {"RR", "2022", "345", S},
                {"MG", "2023", "", S},    {"MG", "2022", "93", S},  {"MG", "2021", "69", N},
                {"MG", "2019", "", N},    {"CE", "", "", S},        {"RN", "2019", "", E},
                {"RN", "2019", "961", N}, {"RN", "2020", "961", S}, {"RN", "2021", "", S},
                {"ES", "", " ", N},       {"ES", "", "761", S},     {"MS", "2013", "x", S},
                {"MS", "2013", "", N},    {"MS", "2021", "341", S}, {"MS", "2020", "341", N},
                {"SP", "2017", "0", S},   {"SP", "2018", "0", N},   {"SP", "2014", "140", N},
                {"SP", "2015", "140", S}, {"SP", "2015", "212", N}, {"SP", "2030", "901", S},
                {"SP", "2023", "", N},    {"RS", "2020", "10", N},  {"RS", "2020", "9", S},
                {"AM", "", "x", S},
            });
    // The table refuses 999 for RR 2018; the standard chart flag alone turns the answer round.
    EXPECT_TRUE(regras::VERIFICA_GRUPO_VINCULO(contexto("RR", "2018", true), "999"));
    // For application groups the chamber exception of MG stops earlier than for source groups:
    // 2019 still accepts "x" and 2020 already throws, whereas the source group goes on accepting
    // it in 2022.
    EXPECT_TRUE(regras::VERIFICA_GRUPO_VINCULO(contexto("MG", "2019", false, true), "x"));
    EXPECT_THROW(regras::VERIFICA_GRUPO_VINCULO(contexto("MG", "2020", false, true), "x"),
                 plat::EConvertError);

    // A blank group is refused everywhere, without reading anything.
    for (const char *uf : {"CE", "MG", "SP", "AM", "RN", "ES"})
        EXPECT_FALSE(regras::VALIDA_VINGRUPO(contexto(uf, "x"), "  ")) << uf;
    // A group that is not blank gets the answer that VERIFICA_GRUPO_VINCULO gives in the table
    // above. The two part on blanks, which that rule accepts for CE and this one refuses.
    EXPECT_TRUE(regras::VALIDA_VINGRUPO(contexto("GO", "2023"), "97"));

    // The SP group lists of the court, counted.
    auto grupos = [](const char *ano) {
        int n = 0;
        // Covers all groups of up to three digits, written without padding. It starts at 0 because
        // SP accepts "0" in 2017, and that group is part of the count of 72 below.
        for (int v = 0; v < 1000; ++v)
            n += regras::VERIFICA_GRUPO_VINCULO(contexto("SP", ano), QString::number(v)) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(grupos("2023"), 115);
    EXPECT_EQ(grupos("2022"), 123);
    EXPECT_EQ(grupos("2021"), 124);
    EXPECT_EQ(grupos("2020"), 123);
    EXPECT_EQ(grupos("2019"), 116);
    EXPECT_EQ(grupos("2018"), 84);
    EXPECT_EQ(grupos("2017"), 72); // SP 2017 or 0
}

// The code is judged together with its group: SP 2023 refuses code 4 in group 261 and accepts it
// in group 100, and RN 2020 accepts 40 in group 560 but not in 561.
TEST(RegrasAplicacao, GroupAndCode)
{
    // A row with two values, which Caso cannot hold. Some rows leave the exercise blank, and the
    // ES ones still expect a definite answer.
    struct CasoAplicacao
    {
        const char *uf;
        const char *ano;
        const char *grupo;
        const char *codigo;
        Resposta esperada;
    } casos[] = {
        {"SP", "2023", "261", "003", S},
        {"SP", "2023", "261", "4", N},
        {"SP", "2023", "100", "4", S},
        {"SP", "2023", "110", "000", S},
        {"SP", "2023", "110", " 0000 ", S},
        {"SP", "2023", "110", "1", N},
        {"SP", "2023", "999", "000", N},
        {"SP", "2023", "", "000", N},
        {"SP", "2022", "261", "3", N},
        {"SP", "2022", "261", "2", S},
        {"SP", "2020", "261", "1", N},
        {"SP", "2019", "100 ", "1", E},
        {"SP", "2018", " 100 ", "5", S},
        {"SP", "2017", "301", "5", N},
        {"SP", "2016", "300", "5", S},
        {"ES", "", "151", "30", S},
        {"ES", "", "151", "0", N},
        {"ES", "", "111", "0", S},
        {"ES", "", " 111 ", " 7 ", S},
        {"ES", "", "920", "20", S},
        {"ES", "", "920", "30", N},
        {"ES", "", "214", "210", S},
        {"ES", "", "999", "1", N},
        {"ES", "", "1", "", N},
        {"ES", "", "x", "1", E},
        {"RN", "2020", "560", "40", S},
        {"RN", "2020", "560", "000", S},
        {"RN", "2020", "560", "41", N},
        {"RN", "2020", "561", "40", N},
        {"RN", "2019", "116", "410", S},
        {"RN", "2019", "961", "410", N},
        {"RN", "2021", "x", "y", S},
        {"RN", "2021", " ", "y", N},
        {"RR", "2022", "345", "1", S},
        {"RR", "2022", "999", "1", N},
        {"RR", "2021", "999", "1", S},
        {"RR", "2022", "345", " ", N},
        {"MG", "", " ", " ", S},
        {"CE", "2023", "x", "y", S},
    };
    for (const CasoAplicacao &c : casos) {
        // Uses responde as confere does, so a text that cannot be converted counts as an answer:
        // ES with group "x" must give E, while RN 2021 accepts "x" with "y".
        const Resposta r = responde(
            [&] { return regras::VALIDA_APLICACAO(contexto(c.uf, c.ano), c.grupo, c.codigo); });
        EXPECT_EQ(r, c.esperada) << c.uf << " " << c.ano << " \"" << c.grupo << "\" \"" << c.codigo
                                 << "\": " << nome(r) << " em vez de " << nome(c.esperada);
    }
}

// The operations of the object answer for the entity it was made for.
TEST(RegrasFonte, OperationsOfTheRegistrationObject)
{
    // Declared first and therefore destroyed last, after the two objects that were given paths
    // inside it.
    TempDir dir;
    const QString db = createDatabase(dir.file("ZELT.FDB"), {"exercicio.sql"});
    // Two entities in one database, told apart by DB: 3 is CE in 2023 and 4 is RR in 2018. The
    // state of the first is stored in lower case on purpose for the check, since the rules of CE
    // must be found all the same.
    exec(db, "INSERT INTO VERSAO VALUES (15500);"
             "INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES ('2023', 'ce', '1', 3);"
             "INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES ('2018', 'RR', '2', 4);");
    // The last argument picks the CADCLI row by its DB value, so the calls below pass no state or
    // exercise.
    TVerificacoesCadastro ce(nullptr, {}, db, dir.file("PCASP.FDB"), false, 3);
    // Repeats two CE 2023 rows of the source detail table, one accepted and one refused, with a
    // value too large for a signed 32-bit integer.
    EXPECT_TRUE(ce.VALIDA_FONRO_FR("2500000000"));
    EXPECT_FALSE(ce.VALIDA_FONRO_FR("1800000000"));
    EXPECT_TRUE(ce.VALIDA_IDUSO_FR("2"));
    EXPECT_TRUE(ce.VALIDA_GRUPO_FR("712"));
    EXPECT_TRUE(ce.VALIDA_CODIGO_FR("x"));
    // The same blank group is accepted by this rule and refused by VALIDA_VINGRUPO on the next
    // line, so neither can stand in for the other.
    EXPECT_TRUE(ce.VERIFICA_GRUPO_VINCULO(""));
    EXPECT_FALSE(ce.VALIDA_VINGRUPO(""));
    EXPECT_TRUE(ce.VALIDA_APLICACAO("", ""));
    EXPECT_FALSE(ce.Verifica_CamaraExcecaoMG());

    // The true given here reaches the rules as the standard chart model: 555 and 999 are accepted
    // below, although the tables refuse both for RR 2018 without that flag.
    TVerificacoesCadastro rr(nullptr, {}, db, dir.file("PCASP.FDB"), true, 4);
    EXPECT_TRUE(rr.VALIDA_GRUPO_FR("555"));
    EXPECT_TRUE(rr.VERIFICA_GRUPO_VINCULO("999"));
    EXPECT_TRUE(rr.VALIDA_IDUSO_FR(""));
}
