/*
 * Answers two questions about an application code: whether its group is valid for the state and
 * exercise, and whether the code is valid within that group. The lists live in one shared Listas
 * object, where bands of exercises point to the list in force. VERIFICA_GRUPO_VINCULO picks the
 * state's bands and looks the group up; VALIDA_VINGRUPO adds a blank test in front of it.
 * VALIDA_APLICACAO hands the pair to a function of the state and does not call the group check, so
 * the two can differ on the same group. A state without a rule accepts everything.
 */
#include "RegrasComuns.h"

#include <QStringList>

// The application-code group (VINGRUPO) and code within the group
// (VINCODIGO) that each state court accepts, by exercise.
//
// Where a court's table leaves a case open, a blank or empty value is
// refused (as the neighbouring cases do) and any other value passes where no
// list applies (MS groups up to 2013, RR application codes outside 2022).

namespace regras {

namespace {

// Members are initialised in the order they are declared, so a list must stand below the one it
// derives from, and the bands below the lists. The bands hold addresses of members of this same
// object: a copy would still point into the original, so use the single instance that tabela
// gives.
struct Listas
{
    // SP groups of the state court.
    const Lista SP2023{100,        {110, 112}, 120,        121,        130,        131,
                       140,        141,        190,        {200, 207}, {210, 213}, 220,
                       221,        {230, 233}, {240, 243}, {250, 253}, {260, 269}, {271, 274},
                       {280, 288}, {291, 305}, {307, 313}, 320,        330,        340,
                       350,        351,        360,        361,        370,        400,
                       410,        411,        420,        430,        440,        450,
                       460,        470,        500,        510,        511,        {600, 606},
                       690,        700,        800,        801,        900,        901};
    // The SP lists are derived backwards from the newest exercise, each from the one after it. A
    // change to SP2023 therefore runs down through SP2019 unless a step removes it; SP2018 is
    // written out and starts a new chain.
    const Lista SP2022 = SP2023.sem({370, 690, 801, 901}).com({{610, 618}, {620, 622}});
    const Lista SP2021 = SP2022.sem({112, 313}).com({{275, 277}});
    const Lista SP2020 = SP2021.sem({190});
    const Lista SP2019 = SP2020.sem({312, {603, 606}, 800, 900});
    const Lista SP2018{
        100, 110, 111, 120, 121, 130, 131,        140,        141,        200,        {210, 213},
        220, 221, 230, 231, 240, 241, {250, 253}, {260, 269}, {271, 274}, {300, 311}, 320,
        330, 340, 350, 351, 360, 361, 400,        410,        411,        420,        430,
        440, 450, 460, 470, 500, 510, 511,        {600, 602}, {610, 618}, {620, 622}};
    // Taking 301-309 out of the range 300-311 leaves 300, 310 and 311.
    const Lista SP2017 = SP2018.sem({{301, 309}, 350, 351, 360, 361});
    // Group 0 is accepted only by the SPvinculo bands; the SP bands use SP2017, which lacks it.
    const Lista SP2017ou0 = SP2017.com({0});
    const Lista SP2016{
        0,   100, 110, 111, 120,        121,        130, 131, 140, 141, 200, {210, 213}, 220, 221,
        230, 231, 240, 241, {250, 253}, {260, 265}, 300, 310, 311, 320, 330, 340,        400, 410,
        411, 420, 430, 440, 450,        460,        470, 500, 510, 511, 600, {610, 612}, 620};
    const Lista SP2015 = SP2016.sem({212, 213});
    const Lista SP2014 = SP2015.sem({140, 141});

    // SP groups whose every code is accepted.
    const Lista qualquer2023{100, 112, 130,        190,        {200, 207}, 210,        212,
                             213, 220, 230,        232,        233,        240,        242,
                             243, 260, {264, 269}, {280, 288}, {291, 305}, {307, 309}, 312,
                             370, 400, 500,        800,        801,        900,        901};
    // These lists follow the same backward chain as the SP groups, down to 2019, with 2018 written
    // out again.
    const Lista qualquer2022 = qualquer2023.sem({370, 801, 901}).com({600});
    const Lista qualquer2021 = qualquer2022.sem({112});
    const Lista qualquer2020 = qualquer2021.sem({190, 286});
    const Lista qualquer2019 = qualquer2020.sem({312, 800, 900});
    const Lista qualquer2018{100, 130, 200,        210,        212, 213, 220, 230,
                             240, 260, {264, 269}, {300, 309}, 400, 500, 600};
    const Lista qualquer2017 = qualquer2018.sem({{301, 309}});

    // Shared by PI (2014, 2015 and 2017) and RR (2014 to 2021), so an edit for one state changes
    // the other.
    const Lista PIA{0,   100, 110, 120, 130, 131, 200, 210, 220, 230, 240, 250, 260, 270,
                    280, 300, 310, 320, 330, 340, 400, 410, 420, 500, 510, 520, 530};
    // Group 250 is left out in 2016 alone; the PI bands return to the full list in 2017.
    const Lista PIA2016 = PIA.sem({250});
    const Lista PI2018{0,   100, 110, 115, 120, 130, 135, 140, 150, 160, 170, 200, 210, 215, 220,
                       230, 240, 270, 280, 300, 310, 315, 340, 345, 400, 410, 540, 550, 560};
    const Lista PI2019{0,   100, 110, 115, 116, {118, 120}, 129, 130, 135, 140,
                       150, 160, 170, 200, 210, 215,        220, 230, 240, 270,
                       280, 300, 310, 315, 340, 345,        400, 540, 550, 560};
    const Lista PI2022{0, 120, 150, 200, 215, 220, 230, 300, 315, 999};
    // Read both by the RR band from 2022 and by aplicacaoRR.
    const Lista RRB{100, 110, {115, 120}, 130, 131, 135, 140, 150, 160, 170, 200, 210, 215,
                    220, 230, 240,        250, 260, 270, 280, 300, 310, 315, 320, 330, 340,
                    345, 400, 410,        420, 500, 510, 520, 530, 540, 550, 560};
    const Lista RN2020{1,   90,  {111, 117}, {120, 125}, 130, 140, {150, 152}, 190, {211, 215}, 220,
                       230, 240, 250,        290,        311, 312, 390,        410, 420,        430,
                       510, 520, 530,        540,        610, 620, 630,        910, 920,        930,
                       940, 950, 961,        962,        971, 972, 979,        980, 990};
    const Lista RN2019 = RN2020.sem({961, 962});
    const Lista ES{1,   90,  {111, 125}, 130, 140, {150, 152}, 190, {211, 215}, 220, 230, 240,
                   250, 290, 311,        312, 390, 410,        420, 430,        460, 510, 520,
                   530, 540, 550,        560, 610, 620,        630, 708,        709, 711, 761,
                   910, 920, 930,        940, 950, 961,        962, 971,        972, 979, 990};
    const Lista MS2018{0,  {2, 17},  {19, 21}, {23, 25}, {27, 29}, 31,       32,         36,
                       37, {49, 53}, 56,       57,       61,       {71, 74}, {501, 505}, 515};
    const Lista MS2019{0,  {2, 17}, {19, 21}, {23, 25}, {27, 29},   31, 32, {36, 38}, {49, 53}, 56,
                       57, 71,      72,       {74, 76}, {501, 505}, 515};
    const Lista MS2020{0,   {2, 17},    {19, 21},   {23, 25}, {27, 29}, 31,
                       32,  {36, 38},   {49, 53},   56,       57,       71,
                       72,  {74, 76},   {83, 87},   111,      121,      211,
                       212, {310, 312}, {331, 339}, 501,      502,      515};
    const Lista MS2021{0,   {2, 7},   18,  19,         21,         {23, 25}, {27, 29}, 31,
                       32,  {36, 53}, 56,  71,         72,         {74, 76}, {83, 87}, 111,
                       121, 211,      212, {310, 312}, {334, 341}, 501,      502,      515};
    const Lista GO2019{0,  {2, 17}, {19, 21}, {23, 25}, {27, 29}, 31,
                       32, 36,      37,       {49, 53}, {56, 65}, {71, 80}};
    // The GO lists grow forwards: each exercise keeps the groups of the one before, so an addition
    // to GO2019 reaches all the later ones.
    const Lista GO2020 = GO2019.com({81});
    const Lista GO2021 = GO2020.com({{82, 84}});
    const Lista GO2022 = GO2021.com({{85, 89}, {91, 95}});
    const Lista GO2023 = GO2022.com({97});
    const Lista MG2019{{0, 3}, 12, 13, {16, 19}, {22, 24}, 29, {42, 58}, 60, {88, 93}};
    const Lista MG2020{{0, 3},   {5, 8}, 12,       13,       {16, 19},
                       {22, 24}, 29,     {42, 47}, {53, 62}, {88, 93}};
    const Lista MG2021{{0, 3}, {5, 8}, 12,       13,       {16, 19}, {22, 24},
                       29,     30,     {42, 47}, {53, 68}, {88, 93}};
    const Lista MG2022{{0, 8}, 12, 13, {16, 24}, {29, 36}, {42, 47}, {53, 93}};

    // The group list of VALIDA_APLICACAO in SP.
    const PorExercicio SP[7] = {
        {nunca, 2017, &SP2017},  {2018, 2018, &SP2018}, {2019, 2019, &SP2019},
        {2020, 2020, &SP2020},   {2021, 2021, &SP2021}, {2022, 2022, &SP2022},
        {2023, sempre, &SP2023},
    };
    // Used by VERIFICA_GRUPO_VINCULO. It separates the exercises before 2017, which the SP bands
    // above answer with a single list, and it takes group 0 up to 2017.
    const PorExercicio SPvinculo[10] = {
        {nunca, 2014, &SP2014},   {2015, 2015, &SP2015}, {2016, 2016, &SP2016},
        {2017, 2017, &SP2017ou0}, {2018, 2018, &SP2018}, {2019, 2019, &SP2019},
        {2020, 2020, &SP2020},    {2021, 2021, &SP2021}, {2022, 2022, &SP2022},
        {2023, sempre, &SP2023},
    };
    // Must be read after the SP bands: it only tells whether the code matters, once the group is
    // known to be valid.
    const PorExercicio qualquer[7] = {
        {nunca, 2017, &qualquer2017},  {2018, 2018, &qualquer2018}, {2019, 2019, &qualquer2019},
        {2020, 2020, &qualquer2020},   {2021, 2021, &qualquer2021}, {2022, 2022, &qualquer2022},
        {2023, sempre, &qualquer2023},
    };
    // PI, RR and MS have no band before 2014; VERIFICA_GRUPO_VINCULO settles those exercises
    // before it searches.
    const PorExercicio PI[6] = {
        {2014, 2015, &PIA},    {2016, 2016, &PIA2016}, {2017, 2017, &PIA},
        {2018, 2018, &PI2018}, {2019, 2021, &PI2019},  {2022, sempre, &PI2022},
    };
    const PorExercicio RR[2] = {
        {2014, 2021, &PIA},
        {2022, sempre, &RRB},
    };
    const PorExercicio MS[4] = {
        {2014, 2018, &MS2018},
        {2019, 2019, &MS2019},
        {2020, 2020, &MS2020},
        {2021, sempre, &MS2021},
    };
    const PorExercicio GO[5] = {
        {nunca, 2019, &GO2019}, {2020, 2020, &GO2020},   {2021, 2021, &GO2021},
        {2022, 2022, &GO2022},  {2023, sempre, &GO2023},
    };
    // The last band closes at 2022, so a search from 2023 on finds no list.
    const PorExercicio MG[4] = {
        {nunca, 2019, &MG2019},
        {2020, 2020, &MG2020},
        {2021, 2021, &MG2021},
        {2022, 2022, &MG2022},
    };
};

// An exercise outside every band gives false, so a caller that wants to accept such an exercise
// must do so before calling.
bool naBanda(std::span<const PorExercicio> bandas, Valor ano, Valor v)
{
    const Conjunto *l = listaDoExercicio(bandas, ano);
    return l && l->contem(v);
}

// ES: the groups of the court, the codes each accepts besides 0 (none
// listed: any), and whether it accepts code 0.
struct GrupoES
{
    Lista grupos;
    Lista codigos;
    bool aceitaZero;
};

// No group appears in two rows, so the order of the rows does not affect the answer.
const std::vector<GrupoES> &gruposES()
{
    static const std::vector<GrupoES> g{
        {{1, {111, 115}, 118, 119, 211}, {}, true},
        {{125, 220, 312, 510, 520}, {}, false},
        {{151, 152}, {30, 70}, false},
        {{214, 215}, {210}, false},
        {{390}, {10, 90}, false},
        {{920}, {10, 20}, false},
    };
    return g;
}

// The exercise plays no part here, and a group in none of the rows is refused.
bool aplicacaoES(const QString &VINGRUPO, const QString &VINCODIGO)
{
    if (branco(VINGRUPO) || branco(VINCODIGO))
        return false;
    const Valor grupo = valorAparado(VINGRUPO);
    for (const GrupoES &g : gruposES()) {
        if (!g.grupos.contem(grupo))
            continue;
        const Valor codigo = valorAparado(VINCODIGO);
        // Zero is settled by the flag before the code list is read, since an empty list would
        // otherwise let it through. Group 125 takes 5 but not 0; group 151 takes 30 and 70, but
        // neither 0 nor 40.
        if (codigo == 0)
            return g.aceitaZero;
        return g.codigos.tamanho() == 0 || g.codigos.contem(codigo);
    }
    return false;
}

bool aplicacaoSP(const Contexto &c, const QString &VINGRUPO, const QString &VINCODIGO)
{
    if (branco(VINGRUPO) || branco(VINCODIGO))
        return false;
    const Valor ano = exercicio(c);
    const Valor grupo = ano <= 2018 ? valorAparado(VINGRUPO) : valor(VINGRUPO);
    if (!naBanda(tabela<Listas>().SP, ano, grupo))
        return false;
    const QString codigo = aparado(VINCODIGO);
    // The comparison is on the text, so "000" passes with any valid group while "0" goes on to the
    // tests below.
    if (codigo == QLatin1String("000") || codigo == QLatin1String("0000"))
        return true;
    if (ano >= 2021) {
        static const QStringList comCodigo{"261", "262", "263", "271", "272", "273", "274"};
        if (comCodigo.contains(VINGRUPO)) {
            const Valor v = valor(VINCODIGO);
            // Group 261 takes codes 1 and 2 from 2021 and code 3 from 2023. In 2022 code 3 falls
            // through to the last test, which refuses it because qualquer2022 lacks 261.
            if (v == 1 || v == 2 || (ano >= 2023 && v == 3))
                return true;
        }
    }
    // Any other code passes only when the group accepts every code. In 2023 group 110 takes "000"
    // but not "001", while group 100 takes both.
    return naBanda(tabela<Listas>().qualquer, ano, valorAparado(VINGRUPO));
}

bool aplicacaoRN(const Contexto &c, const QString &VINGRUPO, const QString &VINCODIGO)
{
    if (branco(VINGRUPO) || branco(VINCODIGO))
        return false;
    const Valor ano = exercicio(c);
    // Group 560 is accepted here in addition to RN2020, which the group check uses without it.
    if (ano == 2020 && !tabela<Listas>().RN2020.com({560}).contem(valorAparado(VINGRUPO)))
        return false;
    if (ano == 2019 && !tabela<Listas>().RN2019.contem(valorAparado(VINGRUPO)))
        return false;
    // This text passes in every exercise once the group is accepted. A plain "0" passes by value
    // in 2020 but is refused in 2019, whose codes do not include zero.
    if (aparado(VINCODIGO) == QLatin1String("000"))
        return true;
    if (ano == 2020)
        return Lista{0, 40, 60}.contem(valorAparado(VINCODIGO));
    if (ano == 2019)
        return Lista{116, 117, 410, 420}.contem(valorAparado(VINCODIGO));
    return true;
}

bool aplicacaoRR(const Contexto &c, const QString &VINGRUPO, const QString &VINCODIGO)
{
    if (branco(VINGRUPO) || branco(VINCODIGO))
        return false;
    // Only the group is looked up; the code need only be non-blank.
    if (exercicio(c) == 2022)
        return tabela<Listas>().RRB.contem(valorAparado(VINGRUPO));
    return true;
}

} // namespace

bool VERIFICA_GRUPO_VINCULO(const Contexto &c, const QString &X)
{
    const QString &uf = c.uf;
    const Listas &l = tabela<Listas>();
    if (uf == QLatin1String("PI") || uf == QLatin1String("RR")) {
        const Valor ano = exercicio(c);
        // This comes before the empty test, so up to 2013 even an empty group passes for PI and
        // RR.
        if (ano <= 2013)
            return true;
        if (X.isEmpty())
            return false;
        // Under the standard plan any non-empty group passes for RR, and its text is not converted
        // to a number.
        if (uf == QLatin1String("RR") && c.planoPadrao)
            return true;
        // The two arrays have different lengths and so different types; both sides are made spans
        // to give the conditional one type.
        return naBanda(uf == QLatin1String("PI") ? std::span<const PorExercicio>(l.PI)
                                                 : std::span<const PorExercicio>(l.RR),
                       ano, valor(X));
    }
    if (uf == QLatin1String("CE"))
        return true;
    // Only 2019 and 2020 have a list; in other exercises the group is accepted unread.
    if (uf == QLatin1String("RN")) {
        const Valor ano = exercicio(c);
        if (ano == 2020)
            return l.RN2020.contem(valor(X));
        if (ano == 2019)
            return l.RN2019.contem(valor(X));
        return true;
    }
    if (uf == QLatin1String("ES"))
        return !branco(X) && l.ES.contem(valor(X));
    if (uf == QLatin1String("MS")) {
        const Valor ano = exercicio(c);
        // Unlike PI and RR, MS refuses an empty group in the years up to 2013 too.
        if (X.isEmpty())
            return false;
        return ano <= 2013 || naBanda(l.MS, ano, valor(X));
    }
    if (uf == QLatin1String("SP")) {
        if (X.isEmpty())
            return false;
        return naBanda(l.SPvinculo, exercicio(c), valor(X));
    }
    if (uf == QLatin1String("GO")) {
        if (X.isEmpty())
            return false;
        const Valor v = valor(X);
        // Groups from 500 up pass in every exercise; the lists decide only the lower ones.
        return v >= 500 || naBanda(l.GO, exercicio(c), v);
    }
    if (uf == QLatin1String("RS"))
        return !X.isEmpty() && Lista{{0, 9}}.contem(valor(X));
    if (uf == QLatin1String("MG")) {
        const Valor ano = exercicio(c);
        if (ano >= 2023)
            return true;
        // The exception is asked for only up to 2019, and when it holds even an empty group
        // passes.
        if (ano <= 2019 && camaraExcecaoMG(c))
            return true;
        return !X.isEmpty() && naBanda(l.MG, ano, valor(X));
    }
    return true;
}

// Refuses a blank group even where VERIFICA_GRUPO_VINCULO would accept it, as for CE or for PI up
// to 2013.
bool VALIDA_VINGRUPO(const Contexto &c, const QString &VINGRUPO)
{
    return !branco(VINGRUPO) && VERIFICA_GRUPO_VINCULO(c, VINGRUPO);
}

// Null means there is no list to show, not that groups are refused: MG from 2023 gives null here
// while VERIFICA_GRUPO_VINCULO accepts every group. The list belongs to the shared tables and must
// not be freed.
const Conjunto *listaGrupoAplicacao(const QString &uf, Valor ano)
{
    if (uf == QLatin1String("MG"))
        return listaDoExercicio(tabela<Listas>().MG, ano);
    return nullptr;
}

// States not named here accept any pair, blank values included.
bool VALIDA_APLICACAO(const Contexto &c, const QString &VINGRUPO, const QString &VINCODIGO)
{
    if (c.uf == QLatin1String("SP"))
        return aplicacaoSP(c, VINGRUPO, VINCODIGO);
    if (c.uf == QLatin1String("ES"))
        return aplicacaoES(VINGRUPO, VINCODIGO);
    if (c.uf == QLatin1String("RN"))
        return aplicacaoRN(c, VINGRUPO, VINCODIGO);
    if (c.uf == QLatin1String("RR"))
        return aplicacaoRR(c, VINGRUPO, VINCODIGO);
    return true;
}

} // namespace regras
