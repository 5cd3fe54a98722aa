/*
 * Decides whether a source detail code is acceptable for a state and exercise, and hands out the
 * list behind that decision. VALIDA_FONRO_FR gives the context and the code to aplica together
 * with a table of state rules. A rule reads the exercise, settles blank codes and years without a
 * list, and then asks naLista, which goes through listaFonro to the state's year bands and the
 * list of that exercise. The lists sit in one struct, whose bands point at its own members, and
 * many derive from the national lists S22, S23, S24, C26 and C28. PA in 2018 and AL are read by
 * position instead.
 */
#include "RegrasComuns.h"

// The source detail (FONRO) that each state court accepts, by exercise.

namespace regras {

namespace {

// The sources of the 2022 national codes as the detail lists of PA, CE, SE
// and AL write them.
const Lista &fontes2022()
{
    // Built once, on the first call, and returned by reference so that several tables can derive
    // from it. Ranges include both ends: 604 closes the range 599 to 604 of S22, so it has to be
    // taken out by name.
    static const Lista l = S22().sem({604, 711, {715, 718}, 898, 899});
    return l;
}

// The bands further down store addresses of lists in this same object, so a copy of the struct
// would still point into the one it was copied from. No list is computed from a sibling member;
// shared parts come from functions, which keeps the lists independent of declaration order.
struct Tabelas
{
    // C28 holds 28 values, so 27 remain: 2122 goes, while 2121 and 2123 to 2125 stay.
    const Lista BA_RS = C28().sem({2122});

    // With casas = 0 a code ends after the first digit and the source, four figures in all, which
    // is why fonroPA2018 looks up only four characters. Sources 970, 980 and 990 are tied to first
    // digit 1: 1970 is in the list, 2970 is not.
    const Composta PA2018{
        {.casas = 0,
         .digitos = {1, 2},
         .fontes = {1,   21,  {111, 120}, 130, 140, 190, {211, 221}, 230, 240, 290, 311,
                    312, 390, 410,        420, 450, 910, 920,        930, 940, 950},
         .digitoExtra = 1,
         .fontesExtra = {970, 980, 990}}};

    // A row of outros gives complements first and then the sources that may carry them: 40 and 60
    // go with 116 and 117, whereas 222 goes with 410 only and 223 with 420 only.
    const Composta PA2019{
        {.digitos = {1, 2},
         .fontes = {1,   90,  {111, 118}, {120, 125}, 130, 140, {150, 153}, 190, {211, 215},
                    220, 230, 240,        250,        290, 311, 312,        390, 410,
                    420, 430, 450,        510,        520, 530, 540,        550, 560,
                    570, 580, 610,        620,        630, 910, 920,        930, 940,
                    950, 971, 972,        979,        980, 990},
         .outros = {
             {{40, 60}, {116, 117}},
             {{111, 121, 131, {211, 215}, 221, 231, 232, 390, 391, 511, 611, 621}, {410, 420}},
             {{222}, {410}},
             {{223}, {420}},
         }}};

    // The closing 1 of the last row ties it to first digit 1, so source 111 takes those six
    // complements there but not under first digit 2. Sources 590, 961 and 962 are additions to the
    // PA2019 set.
    const Composta PA2020{
        {.digitos = {1, 2},
         .fontes = {1,   90,  {111, 118}, {120, 125}, 130, 140, {150, 153}, 190, {211, 215},
                    220, 230, 240,        250,        290, 311, 312,        390, 410,
                    420, 430, 450,        510,        520, 530, 540,        550, 560,
                    570, 580, 590,        610,        620, 630, 910,        920, 930,
                    940, 950, 961,        962,        971, 972, 979,        980, 990},
         .outros = {
             {{40, 60}, {116, 117}},
             {{131, 231}, {410, 420}},
             {{1111, 1121, 2111, 2121, 3110, 3120}, {111}, 1},
         }}};

    // The long row of complements from 1111 to 3120 belongs to source 1 here, again under first
    // digit 1 only, where PA2020 has its shorter row on source 111. Sources 119, 129 and 460 are
    // additions to the PA2020 set.
    const Composta PA2021{
        {.digitos = {1, 2},
         .fontes = {1,   90,  {111, 125}, 129, 130, 140, {150, 153}, 190, {211, 215}, 220, 230, 240,
                    250, 290, 311,        312, 390, 410, 420,        430, 450,        460, 510, 520,
                    530, 540, 550,        560, 570, 580, 590,        610, 620,        630, 910, 920,
                    930, 940, 950,        961, 962, 971, 972,        979, 980,        990},
         .outros = {
             {{1, 2}, {118, 570, 940}},
             {{3}, {570}},
             {{40, 60}, {116, 117, 129}},
             {{1111,
               {1121, 1125},
               1131,
               1132,
               1141,
               1151,
               2111,
               {2121, 2125},
               2131,
               2132,
               2141,
               2151,
               3110,
               3120},
              {1},
              1},
             {{2100}, {214, 215}},
         }}};

    // Gives back 898 and 899, which fontes2022 removes. A semZero entry joins first digit and
    // source, so 2500 is digit 2 with source 500. The two-figure complements 10 to 60 belong to
    // this exercise alone; complementosPA has four-figure ones such as 1010 and 1090, so the two
    // sets of rows are not interchangeable.
    const Composta PA2022{{.digitos = {1, 2},
                           .fontes = fontes2022().com({898, 899}),
                           .semZero = {2500},
                           .outros = {
                               {{10}, {749, 751}},
                               {{20, 30, 40, 50, 60}, {749}},
                               {{1001, 1002}, {500}},
                               {{1070}, {{540, 543}}},
                               {{1080}, {540}},
                               {{1111, 1121}, {800}},
                               {{2111, 2121}, {801}},
                               {{3110, 3120}, {500, 501}},
                           }}};

    // Complements of 2023 on, besides those that PA 2023 has with first digit 1 only.
    static std::vector<Complementos> complementosPA()
    {
        // Source 749 goes with 1010, 1020, 1040, 1050 and 1060, but not with 1090, which belongs
        // to 751. A change here reaches both PA2023 and PA2024.
        return {
            {{1001, 1002}, {500}},  {{1010, 1020, 1040, 1050, 1060}, {749}},
            {{1070}, {{540, 543}}}, {{1080}, {540}},
            {{1090}, {751}},        {{1111, 1121}, {800}},
            {{2111, 2121}, {801}},  {{3210, 3220}, {500, 501}},
        };
    }
    // The first vector arrives by value, so appending leaves the caller's rows untouched; the
    // result has the rows of a, then those of b.
    static std::vector<Complementos> juntos(std::vector<Complementos> a,
                                            const std::vector<Complementos> &b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Source 604 leaves the common sources and returns through fontesExtra with digit 2, so it
    // exists under that digit alone; 605 stays out. The two added rows are bound to first digit 1:
    // 3210 and 3220 go with 500 and 501 under either digit, but with 700 and 701 only under 1.
    const Composta PA2023{{.digitos = {1, 2},
                           .fontes = S23().sem({604, 605}),
                           .digitoExtra = 2,
                           .fontesExtra = {604},
                           .outros = juntos(complementosPA(), {
                                                                  {{3210, 3220}, {700, 701}, 1},
                                                                  {{3230}, {700}, 1},
                                                              })}};
    // Takes S24 whole, so 604 and 605 count under both digits, and the rows for 700 and 701 that
    // PA2023 adds do not apply.
    const Composta PA2024{{.digitos = {1, 2}, .fontes = S24(), .outros = complementosPA()}};

    // The shape of MA codes changes with the exercise: short numbers in 2018 and 2019, nine
    // figures in 2020, digit and source in 2021. Code 7 is in this list and in none of the later
    // three.
    const Lista MA2018{0, {7, 16}, {21, 28}, {49, 57}};
    const Lista MA2019{{0, 2}, 15, 16, {21, 28}, {49, 57}, 99};
    // Zero is not in this list, so a code worth 0 passes in 2019 and is refused in 2020.
    const Lista MA2020{100000000,
                       101000000,
                       102000000,
                       105000015,
                       105000016,
                       {114000001, 114000004},
                       {115000049, 115000059},
                       116000000,
                       117000000,
                       118000000,
                       119000000,
                       {122000054, 122000057},
                       {123000054, 123000057},
                       {124000054, 124000057},
                       {125000054, 125000057},
                       129000000,
                       129000001,
                       130000000,
                       131000000,
                       132000000,
                       132000001,
                       133000000,
                       134000000,
                       135000000,
                       135000001,
                       135000099,
                       136000001,
                       136000002,
                       137000000,
                       140000000,
                       {190000021, 190000024},
                       {191000025, 191000028},
                       192000000,
                       193000000,
                       200000000,
                       203000000,
                       204000000,
                       212000000,
                       213000000,
                       224000054,
                       224000055,
                       292000000,
                       293000000};
    // Digit and source without a complement, as in PA2018: 2111 is digit 2 with source 111.
    // Sources 991 and 992 exist only under digit 1.
    const Composta MA2021{
        {.casas = 0,
         .digitos = {1, 2},
         .fontes = {1,   90,         {111, 115}, {118, 125}, 129, 130, 140, {150, 152}, 190,
                    199, {211, 215}, 220,        230,        240, 250, 290, 311,        312,
                    390, 410,        420,        430,        450, 510, 520, 530,        540,
                    610, 620,        630,        910,        920, 930, 940, 950,        961,
                    962, 971,        972,        979,        980, 990},
         .digitoExtra = 1,
         .fontesExtra = {991, 992}}};

    // The year in a name is the first of its band: RO2017 also serves 2018 and RO2020 also serves
    // 2021. The isolated last value is 99 up to 2018 and 9999 from 2019 to 2021.
    const Lista RO2016{{0, 85}, 99};
    const Lista RO2017{{0, 97}, 99};
    const Lista RO2019{{0, 98}, 9999};
    const Lista RO2020{{0, 104}, 9999};
    const Lista RO2024 = C28().com({{7001, 7006}});

    // CE complements take six places, and this list knows first digit 1 only. Sources 410 and 420,
    // named in semZero, reappear in the last row with complements of their own.
    const Composta CE2019{
        {.casas = 6,
         .digitos = {1},
         .fontes = {1,   90,  {111, 115}, {120, 125}, 130, 140, 190, {211, 215}, 220, 230, 240,
                    290, 311, 312,        390,        410, 420, 430, 510,        520, 530, 540,
                    610, 620, 630,        920,        930, 940, 950, 979,        980, 990},
         .semZero = {1410, 1420},
         .outros = {
             {{1}, {125, 220, 312, 390, 940, 990}},
             {{2}, {125, 220, 312, 990}},
             {{3}, {990}},
             {{13101, 13102, 23101, 23102}, {410, 420}},
         }}};
    // First digit 2 is now allowed, so semZero names each source under both digits, as in 1410 and
    // 2410. Complement 1 goes with 410 and 420, complement 2 only with 410.
    const Composta CE2020{
        {.casas = 6,
         .digitos = {1, 2},
         .fontes = {1,   90,  {111, 115}, {120, 125}, 130, 140, 190, {211, 215}, 220, 230, 240, 290,
                    311, 312, 390,        410,        420, 430, 510, 520,        530, 540, 610, 620,
                    630, 920, 930,        940,        950, 961, 962, 971,        979, 980, 990},
         .semZero = {1410, 1420, 2410, 2420},
         .outros = {
             {{1}, {125, 220, 312, 390, 410, 420, 940, 990}},
             {{2}, {125, 220, 312, 410, 990}},
             {{3}, {990}},
         }}};
    // Detail complements of 2022 on that every later CE list shares.
    static std::vector<Complementos> detalhesCE(Lista de100100)
    {
        // Only the sources of 100100 vary between exercises, so the caller supplies them.
        // Complements starting with 11 belong to source 800 and those starting with 21 to source
        // 801; both sources are also named in the callers' semZero.
        return {
            {{100100}, std::move(de100100)},
            {{100200}, {500}},
            {{107000}, {{540, 543}}},
            {{111101, 111102, 112101, 112102}, {800}},
            {{211101, 211102, 212101, 212102}, {801}},
        };
    }
    // Complement 2 with source 899 has a row of its own because the closing 1 limits it to first
    // digit 1. composicaoCE has no such limit, so it cannot produce the 2022 list.
    const Composta CE2022{{.casas = 6,
                           .digitos = {1, 2},
                           .fontes = fontes2022().com({899}),
                           .semZero = {1800, 1801, 2800, 2801},
                           .outros = juntos(
                               {
                                   {{1}, {665, 749, 899}},
                                   {{2}, {665}},
                                   {{2}, {899}, 1},
                                   {{3}, {665}},
                               },
                               detalhesCE({500}))}};
    // CE from 2023: the same details over the sources of each exercise.
    static Composicao composicaoCE(const Lista &fontes)
    {
        // Source 718 can go with 100100 here because S23 and S24 contain it; fontes2022 removes
        // 715 to 718. The caller trims the sources for its exercise beforehand.
        return {.casas = 6,
                .digitos = {1, 2},
                .fontes = fontes,
                .semZero = {1800, 1801, 2800, 2801},
                .outros = juntos(
                    {
                        {{1}, {665, 749, 899}},
                        {{2}, {665, 899}},
                        {{3}, {665}},
                    },
                    detalhesCE({500, 718}))};
    }
    // Source 605 is out in 2023 and back in 2024, when 704 goes out instead; 711 and 898 are out
    // in both.
    const Composta CE2023{composicaoCE(S23().sem({605, 711, 898}))};
    const Composta CE2024{composicaoCE(S24().sem({704, 711, 898}))};

    // The MT lists up to 2021 are written in thousands: 49 stands for code 49000. This one also
    // serves every exercise before 2016.
    const Lista MT2016 =
        vezes(1000, {{2, 21}, {23, 25}, {27, 29}, 31, 32, 36, 37, {49, 60}}).com({0});
    // Against MT2016 this drops 21, 23 to 25, 27 and 28 and adds 38, 61 and 70, all in thousands.
    // It serves 2017 too.
    const Lista MT2018 = vezes(1000, {{2, 20}, 29, 31, 32, {36, 38}, {49, 61}, 70}).com({0});
    const Lista MT2019 = vezes(1000, {{2, 23}, 29, 31, 32, {36, 38}, {49, 61}, 70}).com({0});
    const Lista MT2020 =
        vezes(1000, {{2, 23}, 29, 31, 32, {36, 38}, {49, 61}, {70, 78}, 80, 82, 111, 112}).com({0});
    const Lista MT2021 =
        vezes(1000, {{2, 25}, {27, 29}, 31, 32, {36, 38}, {49, 61}, {70, 78}, {80, 82}, 111, 112})
            .com({0});
    // Codes are written in full from here on, so a new entry must not be divided by 1000. The list
    // serves 2022 as well as 2023.
    const Lista MT2023{0,       {600, 605}, 609,     700,     701,     750,     {800, 804},
                       901,     1001000,    1002000, 1070000, 1111000, 1121000, 2111000,
                       2121000, 3110000,    3110800, 3120000, 3120800, 3210000, 3220000};
    // Against MT2023, code 604 goes out and 699, 1001750 and 1002750 come in.
    const Lista MT2024{0,          {600, 603}, 605,     609,     {699, 701}, 750,
                       {800, 804}, 901,        1001000, 1001750, 1002000,    1002750,
                       1070000,    1111000,    1121000, 2111000, 2121000,    3110000,
                       3110800,    3120000,    3120800, 3210000, 3220000};

    // Only first digit 1 exists in 2021; digits 2 and 9 are allowed from PE2022 on.
    const Composta PE2021{{.digitos = {1},
                           .fontes = {1,   {90, 92},   {111, 117}, {120, 125}, 130, 140, {150, 152},
                                      190, {211, 215}, {218, 220}, 230,        240, 250, 290,
                                      311, 312,        390,        410,        420, 430, 510,
                                      520, 530,        531,        540,        560, 610, 620,
                                      630, 910,        920,        930,        940, 941, 950,
                                      961, 962,        971,        972,        979, 980, 990},
                           .outros = {
                               {{40, 60}, {116, 117}},
                               {{131, 231}, {410, 420}},
                               {{2100}, {214, 215}},
                           }}};
    // The sources are S22 without 575, 576, 604, 636, 708 to 711 and 715 to 718, written out
    // rather than derived, so a change to S22 does not reach this list.
    const Composta PE2022{{.digitos = {1, 2, 9},
                           .fontes = {500,        501, {540, 544}, {550, 553}, {569, 574},
                                      {599, 603}, 621, 622,        {631, 635}, {659, 661},
                                      665,        669, {700, 707}, {749, 761}, {799, 803},
                                      {860, 862}, 869, 880,        898,        899},
                           .outros = {
                               {{1001, 1002}, {500}},
                               {{1070}, {{540, 542}}},
                               {{3110, 3120}, {700}},
                           }}};
    static Composicao composicaoPE(const Lista &fontes)
    {
        // Differs from PE2022 in its sources and in letting 3210 and 3220 join 3110 and 3120 on
        // source 700.
        return {.digitos = {1, 2, 9},
                .fontes = fontes,
                .outros = {
                    {{1001, 1002}, {500}},
                    {{1070}, {{540, 542}}},
                    {{3110, 3120, 3210, 3220}, {700}},
                }};
    }
    const Composta PE2023{composicaoPE(S23())};
    const Composta PE2024{composicaoPE(S24())};

    // Source 550, named in semZero under both digits, has its complement in row 3110; the
    // neighbouring row 3120 does not carry it.
    const Composta SE2020{
        {.digitos = {1, 2},
         .fontes = {1,   {111, 115}, {120, 125}, 130, 140, {150, 152}, 190, {211, 215}, 220, 230,
                    240, 250,        290,        311, 312, 390,        410, 420,        430, 510,
                    520, 530,        540,        550, 610, 620,        630, 910,        920, 930,
                    940, 950,        961,        962, 971, 972,        979, 980,        990},
         .semZero = {1550, 2550},
         .outros = {
             {{1111, {1121, 1125}, 1131, 1132, 1141, 1151}, {410}},
             {{1401}, {940}},
             {{2111, {2121, 2125}, 2131, 2132, 2141, 2151}, {420}},
             {{3110}, {190, 290, 390, 550, 990}},
             {{3120}, {190, 290, 390, 990}},
             {{5173}, {1, 290, 390}},
             {{9719}, {290}},
             {{9819}, {290, 390}},
             {{9919}, {1, {213, 215}, 220, 290, 311, 390}},
         }}};
    // Three first digits are allowed, so semZero needs three entries for each source: 1706, 2706
    // and 9706 for 706. That source has complement 3110 and 707 has 7071 and 7072.
    const Composta SE2022{{.digitos = {1, 2, 9},
                           .fontes = fontes2022(),
                           .semZero = {1706, 1707, 2706, 2707, 9706, 9707},
                           .outros = {
                               {{1001, 1002}, {500}},
                               {{1070}, {{540, 542}}},
                               {{1111, 1121, 1122, 1124, 1131, 1132, 1141, 1151}, {800}},
                               {{2111, 2121, 2122, 2124, 2131, 2132, 2141, 2151}, {801}},
                               {{3110}, {599, 659, 669, 706}},
                               {{3120}, {599, 659, 669}},
                               {{7071, 7072}, {707}},
                           }}};
    // Unlike in 2022, source 898 stays among the sources; it is named in semZero under all three
    // digits and has complement 1401. The list serves every exercise from 2023 on, so later
    // national additions do not reach it.
    const Composta SE2023{{.digitos = {1, 2, 9},
                           .fontes = S23().sem({502, 605, 711, {715, 719}, 899}),
                           .semZero = {1706, 1707, 1898, 2706, 2707, 2898, 9706, 9707, 9898},
                           .outros = {
                               {{1001, 1002}, {500}},
                               {{1070}, {{540, 542}}},
                               {{1111, 1121, 1122, 1124, 1131, 1132, 1141, 1151}, {800}},
                               {{1401}, {898}},
                               {{2111, 2121, 2122, 2124, 2131, 2132, 2141, 2151}, {801}},
                               {{3110}, {599, 659, 669, 706}},
                               {{3120, 3210, 3220}, {599, 659, 669}},
                               {{7071, 7072}, {707}},
                           }}};

    const Lista ALfonte = fontes2022().com({898, 899});
    const Lista MG{0, 1001, 1002, 1070, 1111, 1121, 2111, 2121, 3110, 3120, 3210, 3220, 7000, 7001};
    const Lista PI{1111, 1121, 2111, 2121, 3120, 3220, {7000, 7004}, 9120, 9999};

    // Both years of a band are inclusive. Nothing covers the years before 2018, so the PA rule has
    // to answer those before it looks for a list.
    const PorExercicio PA[7] = {
        {2018, 2018, &PA2018},   {2019, 2019, &PA2019}, {2020, 2020, &PA2020},
        {2021, 2021, &PA2021},   {2022, 2022, &PA2022}, {2023, 2023, &PA2023},
        {2024, sempre, &PA2024},
    };
    // The bands stop at 2021 because the MA rule answers 2022 and later without a list.
    const PorExercicio MA[4] = {
        {2018, 2018, &MA2018},
        {2019, 2019, &MA2019},
        {2020, 2020, &MA2020},
        {2021, 2021, &MA2021},
    };
    // C26 and C28 return references to function-local statics, so the addresses stored here stay
    // valid to the end of the program.
    const PorExercicio RO[7] = {
        {2016, 2016, &RO2016},   {2017, 2018, &RO2017}, {2019, 2019, &RO2019},
        {2020, 2021, &RO2020},   {2022, 2022, &C26()},  {2023, 2023, &C28()},
        {2024, sempre, &RO2024},
    };
    const PorExercicio CE[5] = {
        {nunca, 2019, &CE2019}, {2020, 2021, &CE2020},   {2022, 2022, &CE2022},
        {2023, 2023, &CE2023},  {2024, sempre, &CE2024},
    };
    // These bands and those of CE leave no year uncovered, which lets naoBrancoNaLista serve both
    // states without a check on the exercise.
    const PorExercicio MT[7] = {
        {nunca, 2016, &MT2016},  {2017, 2018, &MT2018}, {2019, 2019, &MT2019},
        {2020, 2020, &MT2020},   {2021, 2021, &MT2021}, {2022, 2023, &MT2023},
        {2024, sempre, &MT2024},
    };
    const PorExercicio PE[4] = {
        {2021, 2021, &PE2021},
        {2022, 2022, &PE2022},
        {2023, 2023, &PE2023},
        {2024, sempre, &PE2024},
    };
    const PorExercicio SE[3] = {
        {2020, 2021, &SE2020},
        {2022, 2022, &SE2022},
        {2023, sempre, &SE2023},
    };
    // From 2023 (MG, PI, BA and RS).
    const PorExercicio desde2023MG[1] = {{2023, sempre, &MG}};
    const PorExercicio desde2023PI[1] = {{2023, sempre, &PI}};
    const PorExercicio desde2023BA[1] = {{2023, sempre, &BA_RS}};

    // AL has no entry: fonroAL reads its code by position and asks ALfonte directly. BA and RS
    // share one band array, so a change to it affects both.
    const BandasUF porUF[11] = {
        {"PA", PA},          {"MA", MA},          {"RO", RO},          {"CE", CE},
        {"MT", MT},          {"PE", PE},          {"SE", SE},          {"MG", desde2023MG},
        {"PI", desde2023PI}, {"BA", desde2023BA}, {"RS", desde2023BA},
    };
};

// PA 2018: a first digit and source, then for first digit 2 the year of
// origin, which must come before the exercise.
bool fonroPA2018(const QString &X, Valor ano)
{
    // The first four characters are digit and source. For 21112017 that is 2111, digit 2 with
    // source 111, and the remaining 2017 is the year of origin.
    if (!tabela<Tabelas>().PA2018.contem(valor(X.left(4))))
        return false;
    // Under first digit 1 whatever follows the fourth character is not examined.
    if (!X.startsWith(QLatin1Char('2')))
        return true;
    const QString origem = X.mid(4, 4);
    // A blank origin is given the exercise itself, which then fails the strict comparison below,
    // so first digit 2 requires a year: in 2018, 2017 passes while 2018 and blank are refused.
    const Valor anoOrigem = branco(origem) ? ano : valor(origem);
    return anoOrigem < ano;
}

// AL from 2022: first digit, source and complement read by position.
bool fonroAL(const QString &X)
{
    const Valor digito = valor(X.mid(0, 1));
    if (digito != 1 && digito != 2)
        return false;
    // ALfonte is one fixed list for every exercise from 2022 on, and so is C26 for the complement.
    if (!tabela<Tabelas>().ALfonte.contem(valor(X.mid(1, 3))))
        return false;
    Valor complemento = 0;
    // The complement is looked up only after it has been read as a number. For 15001001 the parts
    // are 1, 500 and 1001, and the code passes; complement 3210 is refused because C26 lacks it.
    // Characters after the eighth are not read.
    return cadastro::tentaValor(X.mid(4, 4), complemento) && C26().contem(complemento);
}

// The value of X in the state's list of the exercise.
bool naLista(const Contexto &c, Valor ano, const QString &X)
{
    return em(listaFonro(c.uf, ano), X);
}

// From 2023 a non-blank code in the state's list; before, anything.
bool desde2023(const Contexto &c, const QString &X)
{
    const Valor ano = exercicio(c);
    // This must come before the lookup, since the states using this rule have no band before 2023.
    if (ano < 2023)
        return true;
    return !branco(X) && naLista(c, ano, X);
}

// A blank code is refused; otherwise the list of the exercise.
bool naoBrancoNaLista(const Contexto &c, const QString &X)
{
    return !branco(X) && naLista(c, exercicio(c), X);
}

// Where the court's table leaves a case open the answer is that of the
// neighbouring cases: PA before 2018, MA before 2018 and SE before 2020
// refuse a blank code and pass any other, as no list applies yet; RS treats
// a blank code as MG, PI and BA do (passes before 2023, refused from 2023).
const Regra regrasFonro[] = {
    {"PA",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (branco(X))
             return false;
         // The code of 2018 may carry a year of origin after its first four figures, so it cannot
         // be looked up as one value like those of the other exercises.
         if (ano == 2018)
             return fonroPA2018(X, ano);
         return ano < 2018 || naLista(c, ano, X);
     }},
    {"MA",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         // A blank code is refused up to 2022 and accepted from 2023, when any other code passes
         // as well.
         if (branco(X))
             return ano >= 2023;
         if (ano >= 2023)
             return true;
         // In 2022 only a code worth zero passes.
         if (ano == 2022)
             return valor(X) == 0;
         return ano < 2018 || naLista(c, ano, X);
     }},
    {"RO",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         // Up to 2015 every code is refused, unlike PA, MA and SE, where years before the first
         // list let a non-blank code through.
         return ano > 2015 && naLista(c, ano, X);
     }},
    {"CE", naoBrancoNaLista},
    {"MT", naoBrancoNaLista},
    {"PE",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         return ano >= 2021 && naLista(c, ano, X);
     }},
    {"SE",
     [](const Contexto &c, const QString &X) {
         if (branco(X))
             return false;
         const Valor ano = exercicio(c);
         return ano < 2020 || naLista(c, ano, X);
     }},
    {"AL",
     [](const Contexto &c, const QString &X) {
         // The exercise is tested first, so before 2022 even a blank code passes.
         if (exercicio(c) < 2022)
             return true;
         return !branco(X) && fonroAL(X);
     }},
    {"MG", desde2023},
    {"PI", desde2023},
    {"BA", desde2023},
    {"RS",
     [](const Contexto &c, const QString &X) {
         const Valor ano = exercicio(c);
         if (ano < 2023)
             return true;
         if (branco(X))
             return false;
         // A code under four characters goes on only if it is worth zero: 0 reaches the list, 100
         // stops here.
         if (X.size() < 4 && valor(X) != 0)
             return false;
         return naLista(c, ano, X);
     }},
};

} // namespace

const Conjunto *listaFonro(const QString &uf, Valor ano)
{
    const BandasUF *b = daUF(tabela<Tabelas>().porUF, uf);
    // Null means that the state has no bands here, as with AL, or that no band covers the year.
    // For PA in 2018 the list returned holds only digit and source, not the year of origin.
    return b ? listaDoExercicio(b->bandas, ano) : nullptr;
}

bool VALIDA_FONRO_FR(const Contexto &c, const QString &X)
{
    return aplica(regrasFonro, c, X);
}

} // namespace regras
