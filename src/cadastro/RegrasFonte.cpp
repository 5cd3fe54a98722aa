/*
 * Decides by state and exercise whether a use identifier, a source group or a source code is
 * accepted, and supplies the national code lists that other rules build on. Each VALIDA function
 * hands its own rule table to aplica. A rule settles empty values and years without a list, then
 * tests the value against a constant list, a national list or one picked from year bands. Two
 * structs, reached through tabela, hold the state lists and their bands; listaGrupo and
 * listaCodigo read them without running the rules, so years that a rule handles by itself have to
 * be considered in both places.
 */
#include "RegrasComuns.h"

// The use identifier (FONINDUSO), source group (FONGRUPO) and source code
// (FONCODIGO) that each state court accepts, by exercise.
//
// Where a court's table leaves a case open, a blank or empty value is
// refused (as the neighbouring cases do) and any other value passes where no
// list applies yet (PB groups before 2018, RO groups up to 2015, RN groups
// up to 2020, PB codes before 2018). RN groups of 2021 of other than three
// characters are refused, as they are from 2022.

namespace regras {

namespace {

// Compares the text exactly, not its value: with "1" in the list, "01" and " 1" are refused,
// whereas em compares numbers.
bool textoEm(const QString &X, std::initializer_list<const char *> textos)
{
    for (const char *t : textos) {
        if (X == QLatin1String(t))
            return true;
    }
    return false;
}

// ---- Use identifier ----

const Lista de0a5{{0, 5}};
// Inner braces make a range, plain values stand alone: {{0, 4}} is every number from 0 to 4, while
// {1, 2, 9} is just those three.
const Lista de0a4{{0, 4}};
const Lista de0a6{{0, 6}};
// Shared by rules of all three tables and by the MG code bands, which store its address, so a
// change here touches many states at once.
const Lista um2{1, 2};
const Lista um2e9{1, 2, 9};

const Regra regrasIduso[] = {
    {"PA", [](const Contexto &, const QString &X) { return !X.isEmpty() && em(de0a5, X); }},
    {"MG",
     [](const Contexto &c, const QString &X) {
         // The exception of camaraExcecaoMG counts only before 2023, where it lets any non-empty
         // value through.
         if (exercicio(c) >= 2023)
             return !X.isEmpty() && em(um2, X);
         if (X.isEmpty())
             return false;
         return camaraExcecaoMG(c) || em(de0a4, X);
     }},
    {"MS",
     [](const Contexto &c, const QString &X) {
         const Valor ano = cadastro::valorAparado(c.exercicio);
         // Blank passes before 2022 only, though the range 0 to 5 lasts until the end of 2022. In
         // 2022, then, 0 is accepted and a blank is not.
         if (branco(X))
             return ano < 2022;
         const Valor v = valorAparado(X);
         if (ano >= 2014 && ano <= 2022)
             return de0a5.contem(v);
         // Reached both before 2014 and after 2022; in those years only 1 and 2 pass.
         return um2.contem(v);
     }},
    {"MA",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         const Valor ano = exercicio(c);
         // In these two exercises the identifier must be worth zero, so 1 passes in 2019, fails in
         // 2020 and passes again in 2022.
         if (ano == 2020 || ano == 2021)
             return valor(X) == 0;
         if (ano <= 2019)
             return true;
         return em(um2e9, X);
     }},
    {"MT",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         // The exercise is compared as text here.
         if (c.exercicio == QLatin1String("2015"))
             return em(de0a5, X);
         // Text order matches year order only while the exercise has four figures. This branch
         // also takes the years before 2015, so 6 and 9 pass in 2014 and 2016 but not in 2015.
         if (c.exercicio < QLatin1String("2022"))
             return em(Lista{{0, 6}, 9}, X);
         return em(Lista{{1, 9}}, X);
     }},
    {"GO", [](const Contexto &, const QString &X) { return !X.isEmpty() && em(de0a5, X); }},
    {"RN",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         // The years 2021 and up to 2018 match neither test and fall to the last return, where any
         // value passes, even an empty one.
         if (ano == 2019 || ano == 2020)
             return em(um2, X);
         if (ano >= 2022)
             return !X.isEmpty() && em(um2e9, X);
         return true;
     }},
    {"CE",
     [](const Contexto &c, const QString &X) {
         if (exercicio(c) <= 2018)
             return true;
         return !X.isEmpty() && em(um2, X);
     }},
    {"PI",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         // Every value is refused up to 2018, the reverse of CE and RR, which accept any value in
         // those years.
         if (ano <= 2018)
             return false;
         if (ano <= 2021)
             return em(um2, X);
         return !X.isEmpty() && em(um2e9, X);
     }},
    {"BA",
     [](const Contexto &c, const QString &X) {
         if (exercicio(c) <= 2022)
             return true;
         return !X.isEmpty() && em(um2e9, X);
     }},
    {"TO",
     [](const Contexto &c, const QString &X) { return exercicio(c) <= 2021 || em(um2e9, X); }},
    {"RR",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano <= 2018)
             return true;
         if (ano <= 2021)
             return !X.isEmpty() && em(um2, X);
         return em(um2e9, X);
     }},
    {"PB", [](const Contexto &c, const QString &X) { return exercicio(c) < 2022 || em(um2e9, X); }},
    {"RO",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         // From 2024 only the length counts: any text of up to four characters passes, the empty
         // one included.
         if (ano >= 2024)
             return X.size() <= 4;
         if (ano >= 2022)
             return !X.isEmpty() && em(de0a6, X);
         return true;
     }},
};

// ---- Source group ----

struct ListasGrupo
{
    // The year in a name is the first of its band: PI2014 serves 2014 to 2017.
    const Lista PI2014{{1, 11}, {901, 911}};
    const Lista PI2018{1,   110, {112, 120}, 130, 140, 190, 210, 220, 221, 230, 240, 290, 311,
                       312, 390, 410,        420, 910, 920, 930, 940, 950, 960, 970, 980, 990};
    const Lista PI2019{1,   90,  110, {112, 114}, {120, 125}, 130, 140, 190, {212, 215},
                       220, 221, 230, 240,        290,        311, 312, 390, 410,
                       420, 430, 510, 520,        530,        610, 620, 630, 910,
                       920, 930, 940, 950,        970,        980, 990};
    const Lista PI2020{1,   90,  {112, 117}, {120, 125}, 130, 140, 190, {212, 215}, 220, 221,
                       230, 240, 290,        311,        312, 390, 410, 420,        430, 510,
                       520, 530, 550,        610,        620, 630, 910, 920,        930, 940,
                       950, 961, 962,        971,        972, 979, 980, 990};
    const Lista PI2021{1,   90,  {112, 125}, 129, 130, 140, 190, {212, 215}, 220, 221,
                       230, 240, 290,        311, 312, 390, 410, 420,        430, 510,
                       520, 530, 550,        610, 620, 630, 910, 920,        930, 940,
                       950, 961, 962,        971, 972, 979, 980, 990};
    // Adding 712 to 714 and 719 closes the gaps of S22, so 700 to 719 is complete here; 760 and
    // 803 then come out.
    const Lista PI2022 = S22().com({{712, 714}, 719}).sem({760, 803});
    const Lista RR2014{{1, 11}, {901, 911}};
    const Lista RR2017{{1, 17}, {901, 915}, 917};
    const Lista RR2018{1,   {111, 121}, 130, 140, 190, {211, 221}, 230, 240, 290, 311, 312, 390,
                       410, 420,        450, 910, 920, 930,        940, 950, 970, 980, 990};
    const Lista RR2019{1,   90,  {111, 115}, {118, 125}, 130, 140, {150, 152}, 190, {211, 215}, 220,
                       230, 240, 250,        290,        311, 312, 390,        410, 420,        430,
                       510, 520, 530,        540,        550, 610, 620,        630, 910,        920,
                       930, 940, 950,        971,        972, 979, 980,        990};
    const Lista RR2021{1,   90,  {111, 125}, 129, 130, 140, {150, 152}, 190, {211, 215}, 220,
                       230, 240, 250,        290, 311, 312, 390,        410, 420,        430,
                       510, 520, 530,        540, 550, 610, 620,        630, 910,        920,
                       930, 940, 950,        961, 962, 971, 972,        979, 980,        990};
    // The RN list is the RR list of 2019 with three sources more, so any edit to RR2019 changes
    // what RN accepts in 2021.
    const Lista RN2021 = RR2019.com({560, 961, 962});
    const Lista MS2013{{0, 5}, 10, {12, 31}, 50, 51, 70, 71, {80, 82}, {88, 94}};
    const Lista MG2022{0, {10, 14}, {20, 25}, {30, 32}, 40};
    const Lista MA2022 = S22().sem({711}).com({719});
    // Sources that MG leaves out of the national list in every exercise from 2023; MG2024
    // therefore differs from MG2023 only by 720 and 721.
    const Lista MGsem{713, 757, 760, 803, 860, 861, 880};
    const Lista MG2023 = S23().sem(MGsem);
    const Lista MG2024 = S24().sem(MGsem);

    // The bands end in 2023. For 2024 on, both the PI rule and listaGrupo switch to S24 themselves
    // and have to stay in step.
    const PorExercicio PI[7] = {
        {2014, 2017, &PI2014}, {2018, 2018, &PI2018}, {2019, 2019, &PI2019}, {2020, 2020, &PI2020},
        {2021, 2021, &PI2021}, {2022, 2022, &PI2022}, {2023, 2023, &S23()},
    };
    // Nothing is listed from 2022 on, because the RR rule takes S22 or S24 directly in those
    // years.
    const PorExercicio RR[5] = {
        {2014, 2016, &RR2014}, {2017, 2017, &RR2017}, {2018, 2018, &RR2018},
        {2019, 2020, &RR2019}, {2021, 2021, &RR2021},
    };
    const PorExercicio MG[3] = {
        {nunca, 2022, &MG2022},
        {2023, 2023, &MG2023},
        {2024, sempre, &MG2024},
    };
};

const Regra regrasGrupo[] = {
    {"CE",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         // Only these three exercises accept anything; a later one is refused until it has a case
         // of its own. The lists are derived anew at each call.
         switch (exercicio(c)) {
         case 2022:
             return em(S22().sem({604, 711, {715, 718}, 760, 803}), X);
         case 2023:
             return em(S23().sem({711, 898}), X);
         case 2024:
             return em(S24().sem({704, 711, 898}), X);
         default:
             return false;
         }
     }},
    {"ES",
     [](const Contexto &, const QString &X) { return !branco(X) && um2.contem(valorAparado(X)); }},
    {"PB",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano < 2018)
             return !branco(X);
         // The group is compared as text here, so "1" passes and "01" does not. From 2022 the
         // comparison is by value.
         if (ano <= 2021)
             return textoEm(X, {"1", "2"});
         // Adds the sources 712 to 714 and 719, which S22 lacks and S23 already has, so both years
         // accept 700 to 719 in full.
         if (ano == 2022)
             return em(S22().com({{712, 714}, 719}), X);
         return em(nacional(ano), X);
     }},
    {"PI",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano <= 2013)
             return true;
         if (branco(X))
             return false;
         if (ano >= 2024)
             return em(S24(), X);
         return em(listaDoExercicio(tabela<ListasGrupo>().PI, ano), X);
     }},
    {"BA",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         // Before 2023 BA accepts no group at all, whereas its use identifier is free in those
         // years.
         if (ano < 2023)
             return false;
         return em(nacional(ano), X);
     }},
    {"TO",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano <= 2021)
             return true;
         if (branco(X))
             return false;
         if (ano == 2022)
             return em(S22().sem({604, 711, {715, 718}}), X);
         // Used for 2023 as well, so 720 and 721 pass in TO a year before nacional would bring
         // them in.
         return em(S24(), X);
     }},
    {"RR",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano <= 2013)
             return true;
         if (branco(X))
             return false;
         // With planoPadrao set, any non-blank group passes from 2014 on, before a list is
         // consulted.
         if (c.planoPadrao)
             return true;
         if (ano == 2022)
             return em(S22().sem({711}), X);
         if (ano >= 2023)
             return em(S24(), X);
         return em(listaDoExercicio(tabela<ListasGrupo>().RR, ano), X);
     }},
    {"RO",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (branco(X))
             return false;
         if (ano <= 2015)
             return true;
         // The range covers 1 to 3, so 1, 2, 3, 6 and 9 pass up to 2021 and only 1, 2 and 9 after
         // that.
         if (ano <= 2021)
             return em(Lista{{1, 3}, 6, 9}, X);
         return em(um2e9, X);
     }},
    {"RN",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         if (ano <= 2020)
             return true;
         // Counts the characters as given, with any surrounding blanks, so " 500" has four and is
         // refused.
         if (X.size() != 3)
             return false;
         if (ano == 2021)
             return em(tabela<ListasGrupo>().RN2021, X);
         return em(nacional(ano), X);
     }},
    {"MA",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         // MA changes scale here: small numbers up to 2021 (0 to 6, then 1 and 2), three-figure
         // national sources from 2022.
         if (ano <= 2019)
             return em(de0a6, X);
         if (ano <= 2021)
             return em(um2, X);
         if (ano == 2022)
             return em(tabela<ListasGrupo>().MA2022, X);
         return em(nacional(ano), X);
     }},
    {"PA",
     [](const Contexto &, const QString &X) {
         return !branco(X) && em(Lista{{1, 3}, 6, 9}, X);
     }},
    {"SP",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         // The three lists grow with the exercise: 8 and 98 come in from 2018, 19 from 2021.
         if (ano >= 2021)
             return em(Lista{{1, 8}, 19, {91, 98}}, X);
         if (ano >= 2018)
             return em(Lista{{1, 8}, {91, 98}}, X);
         return em(Lista{{1, 7}, {91, 97}}, X);
     }},
    {"MS",
     [](const Contexto &c, const QString &X) {
         const Valor ano = cadastro::valorAparado(c.exercicio);
         if (branco(X))
             return false;
         const Valor v = valorAparado(X);
         // The tests run from the latest year down, so each one needs only its lower limit: 2014
         // to 2022 take 1 and 2, and MS2013 is left for everything earlier.
         if (ano >= 2024)
             return S24().contem(v);
         if (ano == 2023)
             return S23().sem({757}).contem(v);
         if (ano >= 2014)
             return um2.contem(v);
         return tabela<ListasGrupo>().MS2013.contem(v);
     }},
    {"MG",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (branco(X))
             return false;
         // As with the use identifier, the MG exception no longer applies from 2023; before that
         // it is asked ahead of the list.
         if (ano >= 2023)
             return em(listaDoExercicio(tabela<ListasGrupo>().MG, ano), X);
         return camaraExcecaoMG(c) || em(tabela<ListasGrupo>().MG2022, X);
     }},
    {"GO", [](const Contexto &, const QString &X) { return !branco(X) && em(um2, X); }},
    {"MT",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         if (ano >= 2022)
             return em(um2e9, X);
         // These are separate values, not a range: from 2018 to 2021 groups 1 and 3 pass and 2
         // does not. Up to 2017, 9 passes too.
         if (ano >= 2018)
             return em(Lista{1, 3}, X);
         return em(Lista{1, 3, 9}, X);
     }},
    {"RS",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         // From 2023 the text must be exactly one of the three, so "01" is refused.
         return exercicio(c) <= 2022 || textoEm(X, {"1", "2", "9"});
     }},
};

// ---- Source code ----

struct ListasCodigo
{
    const Lista PB2021{
        1,   90,  {111, 115}, {118, 125}, 130, 140, {150, 152}, 190,       199, {211, 215}, 220,
        230, 240, 250,        290,        311, 312, 390,        410,       420, 430,        450,
        510, 520, 530,        540,        610, 620, 630,        910,       920, 930,        940,
        950, 961, 962,        971,        972, 979, 980,        {990, 993}};
    // Without 118, 119 and 199, the range 118 to 125 of 2021 shrinks to 120 to 125.
    const Lista PB2020 = PB2021.sem({118, 119, 199});
    const Lista PB2019{1,   90,  {111, 115}, {120, 125}, 130, 140, 190, {211, 213}, 220,
                       230, 240, 290,        311,        312, 390, 410, 420,        450,
                       910, 920, 930,        940,        950, 970, 980, 990};
    const Lista MA2018{{0, 3}, 5, {12, 19}, {22, 25}, {29, 31}, 40, {90, 93}};
    const Lista MA2019{{0, 5}, {12, 19}, {22, 25}, {29, 33}, 35, 40, {90, 93}};
    const Lista MA2020{{0, 5}, {12, 19}, {22, 25}, {29, 37}, 40, {90, 93}};
    const Lista MS2024{0,    1001, 1002, 1070, 1111, 1121, 2111, 2121,
                       3110, 3120, 3210, 3220, 7336, 7339, 7400, 7407};
    // The list of 2023 is that of 2024 plus 7350, so a code added to MS2024 is accepted in 2023
    // too.
    const Lista MS2023 = MS2024.com({7350});
    const Lista MS2013{0,  {2, 17}, {19, 21}, {23, 25}, {27, 29}, 31,       32,
                       36, 37,      {49, 53}, {56, 59}, 61,       {71, 74}, {501, 505}};
    const Lista MS2014{{0, 5}, 10, {12, 31}, {41, 44}, 47, 48,      50,
                       51,     70, 71,       {80, 82}, 86, {88, 94}};
    const Lista MS2019{{0, 5}, 10, {12, 34}, {41, 44}, 47, 48,       50,       51,
                       54,     60, 61,       70,       71, {80, 82}, {84, 86}, {88, 94}};
    const Lista MS2020{{0, 5}, 7,  10, {12, 34}, {41, 44}, 47,      48, 50,
                       51,     54, 55, 60,       61,       65,      68, 70,
                       71,     75, 76, {80, 82}, {84, 86}, {88, 94}};
    const Lista MS2021{{0, 5}, 7,  10, {12, 34}, {41, 44}, 47,       48,       {50, 55}, {59, 66},
                       68,     70, 71, 75,       76,       {80, 82}, {84, 86}, {88, 94}};
    const Lista GO2019{{0, 6}, 8, 10, {12, 32}, 50, 51, 58, {70, 78}, {89, 94}};
    const Lista GO2020 = GO2019.com({{80, 82}});
    // Against GO2020 this adds 79 and 83 to 86, which joins 70 to 86 into one range.
    const Lista GO2021{{0, 6}, 8, 10, {12, 32}, 50, 51, 58, {70, 86}, {89, 94}};
    const Lista GO2022{{0, 33}, {35, 44}, 50, 51, 58, {70, 86}, {90, 93}, 95, 869};
    const Lista GO2023 = GO2022.com({87, 98});
    const Lista MT2020{{0, 2},   12,       {14, 19}, {21, 27}, {29, 37},
                       {41, 47}, {50, 54}, {70, 72}, {81, 84}, {90, 94}};
    const Lista MT2019{{0, 2}, 12,       {14, 19}, {21, 27}, {29, 32},
                       37,     {41, 47}, {50, 54}, {81, 84}, {90, 94}};
    const Lista MT2018{{0, 2}, 12, {14, 19}, {21, 27}, {29, 32}, {41, 44},
                       46,     47, {50, 54}, 81,       82,       {90, 93}};
    // MT2017, MT2016, MT2015 and MToutros have no band; the MT rule picks them by the text of the
    // exercise.
    const Lista MT2017{{0, 2}, {12, 19}, {21, 27}, {29, 32}, {41, 44}, {50, 54}, 81, 82, {90, 93}};
    const Lista MT2016{{0, 2}, 12, {14, 19}, {21, 27}, 29, 30, {41, 43}, {50, 54}, 81, {90, 94}};
    const Lista MT2015{{0, 4}, {12, 19}, {21, 24}, 29, 30, {41, 43}, 80, 81, {90, 94}};
    const Lista MToutros{{0, 2}, {12, 19}, {21, 27}, 29, 30, {41, 43}, {50, 54}, 81, {90, 94}};

    const Lista RO2016{{0, 17}, {19, 22}, {90, 94}};
    const Lista RO2017{{0, 26}, 46, 81, {90, 94}};
    const Lista RO2018{{0, 26}, {90, 94}};
    const Lista RO2019{{0, 6}, {8, 17}, {19, 28}, {90, 94}};
    const Lista RO2020{{0, 6}, {8, 33}, {90, 94}};
    const Lista RO2024 = S24().sem({704});
    const Lista MG2023{{0, 7}, 10, 12, {14, 51}};
    // Up to 2022 the band points at the shared list um2. The camaraExcecaoMG exception is known
    // only to the rule, not to the band.
    const PorExercicio MG[2] = {{nunca, 2022, &um2}, {2023, sempre, &MG2023}};

    const PorExercicio RO[8] = {
        {2016, 2016, &RO2016}, {2017, 2017, &RO2017},   {2018, 2018, &RO2018},
        {2019, 2019, &RO2019}, {2020, 2021, &RO2020},   {2022, 2022, &S22()},
        {2023, 2023, &S23()},  {2024, sempre, &RO2024},
    };
    // From 2022 the accepted values come from C26 and C28, which the detail rules use as
    // complements, not from the national sources.
    const PorExercicio PB[5] = {
        {2018, 2019, &PB2019}, {2020, 2020, &PB2020},  {2021, 2021, &PB2021},
        {2022, 2022, &C26()},  {2023, sempre, &C28()},
    };
    const PorExercicio MA[3] = {
        {2018, 2018, &MA2018},
        {2019, 2019, &MA2019},
        {2020, 2021, &MA2020},
    };
    // The bands end in 2022; MS2023 and MS2024 are chosen inside the MS rule, which also checks
    // the length of the code.
    const PorExercicio MS[5] = {
        {nunca, 2013, &MS2013}, {2014, 2018, &MS2014}, {2019, 2019, &MS2019},
        {2020, 2020, &MS2020},  {2021, 2022, &MS2021},
    };
    const PorExercicio GO[5] = {
        {nunca, 2019, &GO2019}, {2020, 2020, &GO2020},   {2021, 2021, &GO2021},
        {2022, 2022, &GO2022},  {2023, sempre, &GO2023},
    };
    const PorExercicio MT[3] = {
        {2018, 2018, &MT2018},
        {2019, 2019, &MT2019},
        {2020, 2021, &MT2020},
    };
};

const Regra regrasCodigo[] = {
    {"PB",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         if (ano < 2018)
             return true;
         return em(listaDoExercicio(tabela<ListasCodigo>().PB, ano), X);
     }},
    {"RO",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         const Valor ano = exercicio(c);
         // Up to 2015 no code is accepted.
         return em(listaDoExercicio(tabela<ListasCodigo>().RO, ano), X);
     }},
    {"RN",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano == 2021) {
             if (branco(X))
                 return false;
             // Compared as trimmed text, so " 2100 " passes while "0" does not: zero has to be
             // written "0000".
             return textoEm(aparado(X), {"0000", "0040", "0060", "2100"});
         }
         // This is C26 without 1123, 1125, 1132, 2123, 2125 and 2132. From 2023 the whole of C28
         // applies, so those six pass then.
         if (ano == 2022)
             return em(Lista{0,    1001, 1002, 1070, 1111, 1121, 1122, 1124, 1131, 1141,
                             1151, 2111, 2121, 2122, 2124, 2131, 2141, 2151, 3110, 3120},
                       X);
         if (ano >= 2023)
             return em(C28(), X);
         return true;
     }},
    {"ES",
     [](const Contexto &, const QString &X) {
         if (branco(X))
             return false;
         // The same list for every exercise: that of RN in 2022 without 1001, 1002 and 1070.
         return Lista{0,    1111, 1121, 1122, 1124, 1131, 1141, 1151, 2111,
                      2121, 2122, 2124, 2131, 2141, 2151, 3110, 3120}
             .contem(valorAparado(X));
     }},
    {"MA",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano <= 2017)
             return true;
         // Since the years up to 2017 have already passed, a blank code is refused only from 2018
         // to 2022.
         if (branco(X))
             return ano >= 2023;
         if (ano >= 2023)
             return true;
         if (ano == 2022)
             return valor(X) == 0;
         return em(listaDoExercicio(tabela<ListasCodigo>().MA, ano), X);
     }},
    {"PA",
     [](const Contexto &, const QString &X) {
         // PA has one list for every exercise, and the first return value depends on the text not
         // being empty.
         return !X.isEmpty() && em(Lista{{0, 2},
                                         {4, 6},
                                         8,
                                         9,
                                         11,
                                         13,
                                         {15, 17},
                                         19,
                                         21,
                                         22,
                                         24,
                                         {29, 33},
                                         {36, 43},
                                         {45, 48},
                                         {50, 68},
                                         {70, 81}},
                                   X);
     }},
    {"MS",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         const Valor ano = exercicio(c);
         if (ano >= 2023) {
             // The length is taken after trimming. Zero is in both lists but has to be written
             // with at least four figures: "0000" passes and "0" does not.
             if (aparado(X).size() < 4)
                 return false;
             return em(ano == 2023 ? tabela<ListasCodigo>().MS2023 : tabela<ListasCodigo>().MS2024,
                       X);
         }
         return em(listaDoExercicio(tabela<ListasCodigo>().MS, ano), X);
     }},
    {"GO",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         // The GO bands cover every year, from the open start up to 2019 to the open end from
         // 2023, so no exercise is left without a list.
         return em(listaDoExercicio(tabela<ListasCodigo>().GO, exercicio(c)), X);
     }},
    {"MG",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         // Exactly three characters are required from 2023, so code 7 must be written "007".
         // Before that, 1 and 2 pass by value.
         if (exercicio(c) >= 2023)
             return X.size() == 3 && em(tabela<ListasCodigo>().MG2023, X);
         return camaraExcecaoMG(c) || em(um2, X);
     }},
    {"RR",
     [](const Contexto &c, const QString &X0) {
         // A blank code becomes -1, a value in neither C26 nor C28, so it is refused from 2022 on.
         // Up to 2021 the rule returns before the value is looked at, and blanks pass.
         const QString X = branco(X0) ? QStringLiteral("-1") : X0;
         const Valor ano = exercicio(c);
         if (ano <= 2021)
             return true;
         if (ano == 2022)
             return em(C26(), X);
         // Four characters are counted after trimming, so from 2023 zero has to be "0000"; in 2022
         // a plain "0" is enough.
         return aparado(X).size() == 4 && em(C28(), X);
     }},
    {"MT",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         const Valor ano = exercicio(c);
         if (ano >= 2023)
             return em(nacional(ano), X);
         // Against S22 this adds 662, 712 to 714 and 719, which leaves 502 and 605 as the only
         // sources of S23 still refused in 2022.
         if (ano == 2022)
             return em(S22().com({662, {712, 714}, 719}), X);
         // The bands cover 2018 to 2021. A null result means an earlier exercise, since the later
         // ones have returned already.
         if (const Conjunto *l = listaDoExercicio(tabela<ListasCodigo>().MT, ano))
             return em(l, X);
         // Earlier exercises are told apart by their text.
         if (c.exercicio == QLatin1String("2017"))
             return em(tabela<ListasCodigo>().MT2017, X);
         if (c.exercicio == QLatin1String("2015"))
             return em(tabela<ListasCodigo>().MT2015, X);
         if (c.exercicio == QLatin1String("2016"))
             return em(tabela<ListasCodigo>().MT2016, X);
         // Taken by any exercise whose text is none of the three above, 2014 and earlier included.
         return em(tabela<ListasCodigo>().MToutros, X);
     }},
    {"BA",
     [](const Contexto &c, const QString &X) {
         if (X.isEmpty())
             return false;
         // From 2020 codes 9, 55 and 97 are accepted besides those of the earlier list.
         if (exercicio(c) >= 2020)
             return em(Lista{{0, 4},
                             9,
                             10,
                             {14, 16},
                             {18, 24},
                             {28, 30},
                             42,
                             44,
                             50,
                             55,
                             {80, 86},
                             {90, 97}},
                       X);
         return em(Lista{{0, 4}, 10, {14, 16}, {18, 24}, {28, 30}, 42, 44, 50, {80, 86}, {90, 96}},
                   X);
     }},
    {"TO",
     [](const Contexto &c, const QString &X) {
         if (exercicio(c) <= 2021)
             return true;
         // Adds the eleven codes 9010 to 9020 to C26. The list stays the same after 2022, so 3210
         // and 3220, which C28 has, are not accepted.
         return !X.isEmpty() && em(C26().com({{9010, 9020}}), X);
     }},
    {"RS",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         if (ano <= 2022)
             return true;
         // The national codes have three figures, so a leading zero is needed to reach the length:
         // "0500" is looked up as 500, "500" is refused.
         return X.size() >= 4 && em(nacional(ano), X);
     }},
};

} // namespace

QString aparado(const QString &texto)
{
    qsizetype ini = 0;
    qsizetype fim = texto.size();
    // Removes the space and every control character below it, such as tab and line breaks, but not
    // wider Unicode blanks like the non-breaking space.
    while (ini < fim && texto.at(ini).unicode() <= 0x20)
        ++ini;
    // The limit fim > ini keeps the two ends from crossing: for a text of blanks alone both meet
    // at its end and the result is empty. For " 2100 " they stop at 1 and 5, which gives four
    // characters.
    while (fim > ini && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.mid(ini, fim - ini);
}

const Lista &S22()
{
    // The gaps are deliberate parts of the list: 502, 605, 662, 712 to 714 and 719 are not in it.
    // State lists derive from it with com and sem, so an edit here spreads to all of them.
    static const Lista l{500,        501,        {540, 544}, {550, 553}, {569, 576}, {599, 604},
                         621,        622,        {631, 636}, {659, 661}, 665,        669,
                         {700, 711}, {715, 718}, {749, 761}, {799, 803}, {860, 862}, 869,
                         880,        898,        899};
    return l;
}

const Lista &S23()
{
    // Holds everything in S22 plus 502, 605, 662, 712 to 714 and 719.
    static const Lista l{{500, 502}, {540, 544}, {550, 553}, {569, 576}, {599, 605},
                         621,        622,        {631, 636}, {659, 662}, 665,
                         669,        {700, 719}, {749, 761}, {799, 803}, {860, 862},
                         869,        880,        898,        899};
    return l;
}

const Lista &S24()
{
    // The two numbers are single values. Calling S23 here builds it first if needed, so the order
    // of first use does not matter.
    static const Lista l = S23().com({720, 721});
    return l;
}

const Lista &nacional(Valor ano)
{
    // Any year up to 2022 gets S22 and any year after 2023 gets S24, so the caller has to decide
    // beforehand whether a national list applies at all to an early exercise.
    return ano <= 2022 ? S22() : ano == 2023 ? S23() : S24();
}

const Lista &C26()
{
    // The name gives the number of values: 26 with zero and the two ranges of five, and 28 in C28
    // once 3210 and 3220 are added.
    static const Lista l{0,    1001, 1002,         1070, 1111, {1121, 1125}, 1131, 1132, 1141,
                         1151, 2111, {2121, 2125}, 2131, 2132, 2141,         2151, 3110, 3120};
    return l;
}

const Lista &C28()
{
    static const Lista l = C26().com({3210, 3220});
    return l;
}

bool VALIDA_IDUSO_FR(const Contexto &c, const QString &X)
{
    return aplica(regrasIduso, c, X);
}

bool VALIDA_GRUPO_FR(const Contexto &c, const QString &X)
{
    return aplica(regrasGrupo, c, X);
}

bool VALIDA_CODIGO_FR(const Contexto &c, const QString &X)
{
    return aplica(regrasCodigo, c, X);
}

const Conjunto *listaGrupo(const QString &uf, Valor ano)
{
    const ListasGrupo &l = tabela<ListasGrupo>();
    // S24 has no band for PI, so 2024 on is answered here, just as the PI rule does it.
    if (uf == QLatin1String("PI"))
        return ano >= 2024 ? &S24() : listaDoExercicio(l.PI, ano);
    if (uf == QLatin1String("RR"))
        return listaDoExercicio(l.RR, ano);
    if (uf == QLatin1String("MG"))
        return listaDoExercicio(l.MG, ano);
    // Before 2022 the MA rule uses plain small ranges, and this function returns null for them.
    if (uf == QLatin1String("MA") && ano >= 2022)
        return ano == 2022 ? &l.MA2022 : &nacional(ano);
    // Null does not mean that every group is refused: ES and SP have rules but no list here, and
    // RR from 2022 also yields null while its rule checks S22 or S24.
    return nullptr;
}

const Conjunto *listaCodigo(const QString &uf, Valor ano)
{
    const ListasCodigo &l = tabela<ListasCodigo>();
    // Only the bands are consulted, so years that a rule settles by itself have no list here, such
    // as MS from 2023, MA from 2022 and MT outside 2018 to 2021.
    return listaDoEstado({{"PB", l.PB},
                          {"RO", l.RO},
                          {"MA", l.MA},
                          {"MS", l.MS},
                          {"GO", l.GO},
                          {"MT", l.MT},
                          {"MG", l.MG}},
                         uf, ano);
}

} // namespace regras
