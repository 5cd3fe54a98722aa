/*
 * Checks the SQL filter fragments that the PCASP engines build for funding sources, first as text
 * and then as queries. The fixture opens the databases once per suite and keeps one engine per
 * state and year, because the state and the exercise decide which wording comes back. Small
 * builders in the first anonymous namespace compose the expected texts, which are compared
 * character by character, so spacing, letter case and pattern order count. The last two tests
 * reload a fixed set of rows and run the fragments on Firebird: one proves that they are valid
 * SQL, the other that they pick the intended records.
 */
#include "BasesPCASP.h"

#include "Exceptions.h"
#include "SqlQuery.h"

#include <gtest/gtest.h>

#include <map>

// The expected texts are written by hand from the accounting rules. src(a,
// ...) is their own notation: the alternatives a.FONTE_STN LIKE 'pattern' joined by OR,
// in one pair of brackets.

namespace {

// The brackets are there even for one pattern: src("D", {"_.111%"}) gives (D.FONTE_STN LIKE
// '_.111%'). A caller can therefore join the result to an AND or OR without adding brackets of its
// own.
QString src(const QString &a, std::initializer_list<const char *> padroes)
{
    QStringList alt;
    for (const char *p : padroes)
        alt << QStringLiteral("%1.FONTE_STN LIKE '%2'").arg(a, p);
    return "(" + alt.join(" OR ") + ")";
}

// The lower-case counterpart of src, used for the detailed health kinds. Here the brackets go
// round the single tests and none round the whole, so the caller must supply the outer pair before
// joining the result with an AND.
QString likes(const QString &a, std::initializer_list<const char *> padroes)
{
    QStringList alt;
    for (const char *p : padroes)
        alt << QStringLiteral("(%1.fonte_stn like '%2')").arg(a, p);
    return alt.join(" or ");
}

// Looks the record's link code up in vincodigo and accepts it when the row is marked COVID19 in
// upper or lower case. The column filtropadrao has no z. prefix here, while covidEvento has one;
// the texts are compared exactly, so the difference must stay.
QString covid(const QString &a)
{
    return "(exists (select z.vingrupo from vincodigo z where z.vingrupo = " + a +
           ".vingrupo and z.vincodigo = " + a + ".vincodigo and upper(filtropadrao) = 'COVID19'))";
}

// The same lookup as covid, but through the event code in evcodigo. The expected texts use it with
// the second alias, R, whose record carries the event columns.
QString covidEvento(const QString &a)
{
    return "(exists (select z.evgrupo from evcodigo z where z.evgrupo = " + a +
           ".evgrupo and z.evcodigo = " + a + ".evcodigo and upper(z.filtropadrao) = 'COVID19'))";
}

// Source patterns shared by the bands of linked education up to 2021 and by kind 1 of the
// application filter. The underscore stands for one character, so both 1.120 and 2.120 match the
// first pattern.
const char *const kDez[] = {"_.120%", "_.121%", "_.122%", "_.123%", "_.124%",
                            "_.125%", "_.130%", "_.140%", "_.150%", "_.190%"};
QString dez(const QString &a)
{
    // src takes an initializer_list, which cannot be made from an array, so the elements are
    // written out one by one. A pattern added to kDez has no effect until it is added here too.
    return src(a, {kDez[0], kDez[1], kDez[2], kDez[3], kDez[4], kDez[5], kDez[6], kDez[7], kDez[8],
                   kDez[9]});
}

// cfpro is a complete column expression and not derived from the alias, because the second alias
// reads CFPRO_ANT instead of CFPRO. The mix of OR and or belongs to the expected text. The result
// ends in an AND term, with the classification tests bracketed in front of it.
QString creche(const QString &cfpro, const QString &a, const char *tipo)
{
    return "(" + cfpro + " LIKE '12.365%' OR " + cfpro + " LIKE '12.367%' or " + cfpro +
           " LIKE '12.368%' or " + cfpro + " LIKE '12.122%') AND " + a + ".TIPO_ZELT IN ('" + tipo +
           "')";
}

// Classes 12.361 and 12.366 count by themselves, while 12.367, 12.368 and 12.122 also need
// TIPO_ZELT 'EF'. The text has OR at its top level and no outer brackets, so it must be bracketed
// before it is joined to a source test.
QString fundamental(const QString &cfpro, const QString &a)
{
    return cfpro + " LIKE '12.361%' OR " + cfpro + " LIKE '12.366%' OR ((" + cfpro +
           " LIKE '12.367%' or " + cfpro + " LIKE '12.368%' or " + cfpro + " LIKE '12.122%') AND " +
           a + ".TIPO_ZELT = 'EF')";
}

class Filtros : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        bases = new BasesPCASP({}, {"INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES "
                                    "('1', '2025', 'MG', 'S');"});
    }
    static void TearDownTestSuite()
    {
        delete bases;
        bases = nullptr;
        motores.clear();
    }
    // Creates the engine for a state and year on first use and returns the same one afterwards;
    // "MG" and "2023" share the key "MG2023". The reference stays good while the map holds the
    // shared pointer, which lets a test keep it across several calls.
    static IPCASP &motor(const QString &uf, const QString &ano)
    {
        auto &m = motores[uf + ano];
        // Indexing the map has already inserted an empty pointer for a new key, so the null test
        // means "not built yet". If building throws, the entry stays empty and the next call tries
        // again.
        if (!m)
            m = bases->motor(uf, ano);
        return *m;
    }
    // Takes the kind as a plain int, so that the tables below can hold numbers, and casts it to
    // the enum. By default it asks for the D part alone; an empty a with b set asks for the second
    // part alone. No list is passed, so this wrapper suits single kinds and not the checked ones.
    static QString det(const char *uf, const char *ano, int tipo, const QString &a = "D",
                       const QString &b = "")
    {
        return motor(uf, ano).FiltroFonteAplicacaoDetalhada(a, b, TTipoAplicacao(tipo));
    }
    // The kind numbers here are those of the application filter and differ from the detailed ones:
    // own health resources are 5 here and taSaude15 there.
    static QString apl(const char *uf, const char *ano, int tipo, const QString &a = "D")
    {
        return motor(uf, ano).FiltroFonteAplicacao(a, std::uint8_t(tipo));
    }
    static QString transf(const char *uf, const char *ano, int tipo, const QString &a = "D")
    {
        return motor(uf, ano).FiltroFonteTransferencia(a, std::uint8_t(tipo));
    }
    static BasesPCASP *bases;
    static std::map<QString, std::shared_ptr<TPCASP>> motores;
};

// Static members need one definition outside the class. The pointer stays null until
// SetUpTestSuite runs, so motor must not be called before that, for example from a static
// initialiser.
BasesPCASP *Filtros::bases = nullptr;
std::map<QString, std::shared_ptr<TPCASP>> Filtros::motores;

} // namespace

// --- the health kinds the reports use: exact text ------------------------------

TEST_F(Filtros, HealthOwnResourcesExactTextByBand)
{
    // From 2022 both source patterns need complement 1002, and a null complement is read as 0 and
    // so fails. The doubled spaces and brackets are part of the text being checked.
    EXPECT_EQ(det("MG", "2023", taSaude15),
              "( (D.funcao = '10' and (((D.fonte_stn like '1.500%') or (D.fonte_stn like "
              "'1.502%')) AND COALESCE(D.COMPFR_STN,0) = 1002  )) )");
    EXPECT_EQ(det("MG", "2022", taSaude15), det("MG", "2023", taSaude15));
    // In 2020 and 2021 the pattern asks for a leading 1, where 2019 took any first character. A
    // source 2.211 thus counts here in 2019 but not in 2020, when the linked health kind takes it
    // up through its own 2.211% test.
    const QString b2020 = "( (D.funcao = '10' and (D.fonte_stn like '1.211%' or (D.fonte_stn like "
                          "'1.001%' and D.tipo_msc = 'SD') )) )";
    EXPECT_EQ(det("MG", "2020", taSaude15), b2020);
    EXPECT_EQ(det("MG", "2021", taSaude15), b2020);
    EXPECT_EQ(det("MG", "2019", taSaude15),
              "( (D.funcao = '10' and (D.fonte_stn like '_.211%' or (D.fonte_stn like '_.001%' "
              "and D.tipo_msc = 'SD'))) )");
}

TEST_F(Filtros, HealthLinkedExactTextByBandWithTheMissingBracketClosed)
{
    // From 2022 the family's pieces close one bracket fewer than they open;
    // the last one is closed ("    ) " ") " becomes "    ) )) ").
    EXPECT_EQ(det("MG", "2023", taSaudeVinculado),
              "( (D.funcao = '10' and ((" +
                  likes("D", {"_.600%", "_.601%", "_.602%", "_.603%", "_.621%", "_.622%", "_.631%",
                              "_.632%", "_.633%", "_.634%", "_.635%", "_.636%", "_.659%", "_.707%",
                              "_.604%"}) +
                  "or (((D.fonte_stn like '_.500%') OR (D.fonte_stn like '_.502%')) and "
                  "coalesce(D.COMPFR_STN, 0) = 0 )"
                  "or (((D.fonte_stn like '2.500%') OR (D.fonte_stn like '2.502%')) and "
                  "coalesce(D.COMPFR_STN, 0) = 1002 )"
                  "    ) )) )");
    // 2020 and 2021: the same lack, closed at the end (")) " becomes "))) ").
    const QString nove = likes("D", {"_.212%", "_.213%", "_.214%", "_.215%", "_.220%", "_.230%",
                                     "_.240%", "_.250%", "_.290%"});
    // This band adds to the nine shared patterns the 001 sources with TIPO_MSC 'N' or null, and
    // the sources starting with 2 that the own-resources kind leaves out. The 2019 text has the
    // nine patterns and nothing more.
    const QString b2020 = "( (D.funcao = '10' and ((" + nove +
                          " or (D.fonte_stn like '_.001%' and coalesce(D.tipo_msc, 'N') = 'N')"
                          " or (D.fonte_stn like '2.211%') or (D.fonte_stn like '_.560%')"
                          " or (D.fonte_stn like '2.001%' and coalesce(D.tipo_msc, 'N') = "
                          "'SD')))) )";
    EXPECT_EQ(det("MG", "2021", taSaudeVinculado), b2020);
    EXPECT_EQ(det("MG", "2020", taSaudeVinculado), b2020);
    EXPECT_EQ(det("MG", "2019", taSaudeVinculado), "( (D.funcao = '10' and ((" + nove + "))) )");
}

// --- the other detailed kinds ---------------------------------------------------

TEST_F(Filtros, EducationKindsComposeClassAndMoneyByBand)
{
    // A detailed education fragment is a classification test joined by AND to a source test. The
    // parts are built once and combined in the table: the three classes in one direction, own
    // resources, the 1070 money and the remaining sources in the other.
    const QString cr = creche("D.CFPRO", "D", "CR"), pe = creche("D.CFPRO", "D", "PE");
    const QString ef = fundamental("D.CFPRO", "D");
    const QString proprios2019 =
        src("D", {"_.111%"}) + " or (" + src("D", {"_.001%"}) + " AND D.TIPO_MSC = 'ED')";
    // Compared with 2019 only the 111 pattern is narrowed to a leading 1; the 001 pattern with
    // TIPO_MSC 'ED' still takes any first character.
    const QString proprios2020 =
        src("D", {"1.111%"}) + " or (" + src("D", {"_.001%"}) + " AND D.TIPO_MSC = 'ED')";
    const QString proprios2022 =
        src("D", {"_.500%", "_.502%"}) + " AND COALESCE(D.COMPFR_STN,0) = 1001";
    const QString prof2020 = src("D", {"_.112%", "_.114%", "_.116.0060%", "_.117.0060%"});
    // 2021 adds _.118% and _.129.0060% to the list of 2020. From 2022 the lists give way to _.54%
    // and the complement 1070 decides.
    const QString prof2021 =
        src("D", {"_.112%", "_.114%", "_.116.0060%", "_.117.0060%", "_.118%", "_.129.0060%"});
    const QString prof2022 = src("D", {"_.54%"}) + " AND COALESCE(D.COMPFR_STN,0) = 1070";
    const QString outros2020 = src("D", {"_.113%", "_.115%", "_.116.0040%", "_.117.0040%"});
    const QString outros2021 =
        src("D", {"_.113%", "_.115%", "_.116.0040%", "_.117.0040%", "_.119%", "_.129.0040%"});
    // The two child-care classes accept complement 0 or null, while the fundamental class accepts
    // whatever is not 1070. A 1.540 source with complement 1001 is therefore outside kinds 7 and 8
    // but inside kind 9.
    const QString outrosInf2022 = src("D", {"_.54%"}) + " AND COALESCE(D.COMPFR_STN,0) = 0";
    const QString outrosFund2022 = src("D", {"_.54%"}) + " AND COALESCE(D.COMPFR_STN,0) <> 1070";
    // Both halves are bracketed because either may have an OR at its top level, and AND binds
    // tighter than OR in SQL.
    const auto e = [](const QString &classe, const QString &dinheiro) {
        return "((" + classe + ") AND (" + dinheiro + "))";
    };
    // The years sit on both sides of the band edges. Own resources (kinds 0 to 2) change in 2020
    // and 2022, whereas kinds 4 to 9 change in 2021 and 2022, which is why 2019 expects the
    // prof2020 text and 2021 expects the proprios2020 text.
    struct Caso
    {
        int tipo;
        const char *ano;
        QString esperado;
    } casos[] = {
        {0, "2019", e(cr, proprios2019)},  {0, "2020", e(cr, proprios2020)},
        {0, "2021", e(cr, proprios2020)},  {0, "2022", e(cr, proprios2022)},
        {1, "2019", e(pe, proprios2019)},  {1, "2021", e(pe, proprios2020)},
        {1, "2025", e(pe, proprios2022)},  {2, "2018", e(ef, proprios2019)},
        {2, "2020", e(ef, proprios2020)},  {2, "2023", e(ef, proprios2022)},
        {4, "2020", e(cr, prof2020)},      {4, "2021", e(cr, prof2021)},
        {4, "2022", e(cr, prof2022)},      {5, "2019", e(pe, prof2020)},
        {5, "2021", e(pe, prof2021)},      {5, "2024", e(pe, prof2022)},
        {6, "2020", e(ef, prof2020)},      {6, "2021", e(ef, prof2021)},
        {6, "2022", e(ef, prof2022)},      {7, "2020", e(cr, outros2020)},
        {7, "2021", e(cr, outros2021)},    {7, "2022", e(cr, outrosInf2022)},
        {8, "2015", e(pe, outros2020)},    {8, "2021", e(pe, outros2021)},
        {8, "2022", e(pe, outrosInf2022)}, {9, "2020", e(ef, outros2020)},
        {9, "2021", e(ef, outros2021)},    {9, "2022", e(ef, outrosFund2022)},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(det("MG", c.ano, c.tipo), c.esperado) << c.tipo << " " << c.ano;
}

TEST_F(Filtros, LinkedEducationHasFourBands)
{
    // Frame shared by the 2021 and 2022 bands. The source test sits inside the first alternative,
    // so subfunctions 362 to 364, and 122 or 306 with EM, ES or EP, count whatever their source.
    const auto vinculado = [](const QString &fontes) {
        return "((D.FUNCAO = '12' AND D.SUBFUNCAO IN ('365','367','368','122','306') AND "
               "D.TIPO_ZELT IN ('CR', 'PE', 'EF') AND (" +
               fontes +
               ")) OR (D.FUNCAO = '12' AND D.SUBFUNCAO IN ('362','363','364')) OR "
               "(D.FUNCAO = '12' AND D.SUBFUNCAO IN ('122','306') AND D.TIPO_ZELT IN ('EM', "
               "'ES', 'EP')))";
    };
    EXPECT_EQ(
        det("MG", "2022", taEnsinoVinculado),
        vinculado(src("D", {"_.550%", "_.551%", "_.552%", "_.553%", "_.569%", "_.570%", "_.571%",
                            "_.572%", "_.573%", "_.574%", "_.575%", "_.576%", "_.599%"}) +
                  " OR (" + src("D", {"_.500%", "_.502%"}) + " AND COALESCE(D.COMPFR_STN,0) = 0)"));
    EXPECT_EQ(det("MG", "2021", taEnsinoVinculado),
              vinculado(dez("D") + " OR (" + src("D", {"_.001%"}) +
                        " AND COALESCE(D.TIPO_MSC,'N') = 'N')"));
    // In 2020 the last alternative tests source 1.001 with TIPO_MSC 'ED' and says nothing about
    // the function. The middle one excludes the listed subfunctions, so 1.111 money there is not
    // taken through it.
    EXPECT_EQ(det("MG", "2020", taEnsinoVinculado),
              "((D.FUNCAO = '12' AND " + dez("D") +
                  ") OR (D.FUNCAO = '12' AND D.SUBFUNCAO NOT IN "
                  "('361','365','366','367','368','122') AND " +
                  src("D", {"1.111%"}) + ") OR (" + src("D", {"1.001%"}) +
                  " AND D.TIPO_MSC = 'ED'))");
    EXPECT_EQ(det("MG", "2019", taEnsinoVinculado), "(D.FUNCAO = '12' AND " + dez("D") + ")");
    // 2010 must give the same text as 2019: the lowest band is open at its lower end.
    EXPECT_EQ(det("MG", "2010", taEnsinoVinculado), det("MG", "2019", taEnsinoVinculado));
}

TEST_F(Filtros, UnlinkedAndAmendmentKinds)
{
    // The function test drops records with a null FUNCAO, such as the carried commitments in the
    // rows below. A null TIPO_MSC is read as 'N' and so passes.
    EXPECT_EQ(det("MG", "2021", taNaoVinculado), "(D.FUNCAO IS NOT NULL and " +
                                                     src("D", {"_.001%", "_.090%", "_.910%"}) +
                                                     " and coalesce(D.tipo_msc, 'N') = 'N')");
    // The second underscore in _.50_% stands for one more character, so 1.500 and 1.502 both
    // match. The complement is compared as the text '0' here, with null read as '0'.
    EXPECT_EQ(det("MG", "2022", taNaoVinculado), "(D.FUNCAO IS NOT NULL and " +
                                                     src("D", {"_.50_%", "_.880%"}) +
                                                     " and coalesce(D.compfr_stn, '0') = '0')");
    EXPECT_EQ(det("MG", "2022", taEmendaIndividual),
              "(D.FUNCAO IS NOT NULL and D.compfr_stn = '3110')");
    EXPECT_EQ(det("MG", "2010", taEmendaBancada),
              "(D.FUNCAO IS NOT NULL and D.compfr_stn = '3120')");
}

TEST_F(Filtros, SecondAliasPartsForCarriedCommitments)
{
    // The R part takes its classification from CFPRO_ANT, while source, complement and TIPO_ZELT
    // keep their names under the new alias. With both aliases the R part follows the D part after
    // an OR; with an empty first alias it stands alone and BALCO loses its prefix.
    const QString crR = creche("R.CFPRO_ANT", "R", "CR");
    // The general rule: the account test in front of the rewritten part.
    EXPECT_EQ(det("MG", "2019", taInfantilCreche25, "D", "R"),
              "((" + creche("D.CFPRO", "D", "CR") + ") AND (" + src("D", {"_.111%"}) + " or (" +
                  src("D", {"_.001%"}) +
                  " AND D.TIPO_MSC = 'ED')) OR (D.BALCO LIKE '3211%') "
                  "AND ((" +
                  crR + ") AND (" + src("R", {"_.111%"}) + " or (" + src("R", {"_.001%"}) +
                  " AND R.TIPO_MSC = 'ED'))))");
    // Fundamental from 2022: the account test binds the first alternative only.
    EXPECT_EQ(det("MG", "2022", taFundamental25, "", "R"),
              "((((BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.361%' OR R.CFPRO_ANT LIKE "
              "'12.366%') OR ((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or "
              "R.CFPRO_ANT LIKE '12.122%') and R.TIPO_ZELT = 'EF'))) AND (" +
                  src("R", {"_.500%", "_.502%"}) + " AND COALESCE(R.COMPFR_STN,0) = 1001))");
    // Linked education from 2021: no account test at all.
    EXPECT_EQ(det("MG", "2021", taEnsinoVinculado, "", "R"),
              "((R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) IN "
              "('365','367','368','122','306') AND R.TIPO_ZELT IN ('CR', 'PE', 'EF') AND (" +
                  dez("R") + " OR (" + src("R", {"_.001%"}) +
                  " AND COALESCE(R.TIPO_MSC,'N') = 'N'))) OR (R.CFPRO_ANT LIKE '12%' AND "
                  "SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) IN ('362','363','364')) OR "
                  "(R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) IN "
                  "('122','306') AND R.TIPO_ZELT IN ('EM', 'ES', 'EP')))");
    // Linked education in 2020: the account test on the first alternative.
    EXPECT_EQ(det("MG", "2020", taEnsinoVinculado, "", "R"),
              "((BALCO LIKE '3211%' AND R.CFPRO_ANT LIKE '12%' AND " + dez("R") +
                  ") OR (R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) NOT "
                  "IN ('361','365','366','367','368','122') AND " +
                  src("R", {"1.111%"}) + ") OR (" + src("R", {"1.001%"}) +
                  " AND R.TIPO_MSC = 'ED'))");
    // Health: the function comes from the previous classification.
    EXPECT_EQ(det("MG", "2023", taSaude15, "D", "R"),
              "( (D.funcao = '10' and (((D.fonte_stn like '1.500%') or (D.fonte_stn like "
              "'1.502%')) AND COALESCE(D.COMPFR_STN,0) = 1002  ))  OR (D.BALCO LIKE '3211%') AND "
              "( (R.CFPRO_ANT LIKE '10%' and (((R.fonte_stn like '1.500%') or (R.fonte_stn like "
              "'1.502%')) AND COALESCE(R.COMPFR_STN,0) = 1002  )) ))");
    // Linked health 2020-2021: the pattern _.560% is not among the second's.
    EXPECT_EQ(det("MG", "2021", taSaudeVinculado, "", "R"),
              "((BALCO LIKE '3211%') AND ( (R.CFPRO_ANT LIKE '10%' and ((" +
                  likes("R", {"_.212%", "_.213%", "_.214%", "_.215%", "_.220%", "_.230%", "_.240%",
                              "_.250%", "_.290%"}) +
                  " or (R.fonte_stn like '_.001%' and coalesce(R.tipo_msc, 'N') = 'N')"
                  " or (R.fonte_stn like '2.211%')"
                  " or (R.fonte_stn like '2.001%' and coalesce(R.tipo_msc, 'N') = 'SD')))) ))");
    // Unlinked and amendments: the account test stands for the function test.
    EXPECT_EQ(det("MG", "2022", taNaoVinculado, "D", "R"),
              "(D.FUNCAO IS NOT NULL and " + src("D", {"_.50_%", "_.880%"}) +
                  " and coalesce(D.compfr_stn, '0') = '0' OR D.BALCO LIKE '3211%' and " +
                  src("R", {"_.50_%", "_.880%"}) + " and coalesce(R.compfr_stn, '0') = '0')");
    EXPECT_EQ(det("MG", "2022", taEmendaIndividual, "", "R"),
              "(BALCO LIKE '3211%' and R.compfr_stn = '3110')");
}

TEST_F(Filtros, CovidByStateAndAliases)
{
    // Five numbers count outright. 77000 and 80000 count only if their row in fonro is marked
    // COVID19, so the same number can pass in one database and fail in another.
    const QString mtA = "((D.FONRO IN (72000,73000,74000,75000,76000)) OR (D.FONRO IN "
                        "(77000,80000) and exists(select first 1 xf.fonro from fonro xf where "
                        "xf.fonro = D.FONRO and xf.filtropadrao = 'COVID19')))";
    // For R alone the MT text also accepts a marked event code, which neither the D text nor the
    // text for both aliases does.
    const QString mtB = "((R.FONRO IN (72000,73000,74000,75000,76000)) or (R.FONRO IN "
                        "(77000,80000) and exists(select first 1 xf.fonro from fonro xf where "
                        "xf.fonro = R.FONRO and xf.filtropadrao = 'COVID19')) OR (exists(select "
                        "zX.evgrupo from evcodigo zX where zX.evgrupo = R.evgrupo and zX.evcodigo "
                        "= R.evcodigo and upper(zX.filtropadrao) = 'COVID19')))";
    // With both aliases the commitment's number wins and the expense record's number serves when
    // the commitment has none or the left join found no row.
    const QString c = "coalesce(R.FONRO,D.FONRO)";
    const QString mtAB = "((" + c + " IN (72000,73000,74000,75000,76000)) or (" + c +
                         " IN (77000,80000) and exists(select first 1 xf.fonro from fonro xf "
                         "where xf.fonro = " +
                         c + " and xf.filtropadrao = 'COVID19')))";
    // RS tests the event code only when both aliases are given. The upper test occurs twice in the
    // generated text, and the expected text has to repeat it.
    const QString rsAB = "((" + c +
                         " IN (3140,3150,3160)) or (exists(select z.evgrupo from "
                         "evcodigo z where z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and "
                         "upper(z.filtropadrao) = 'COVID19' and upper(z.filtropadrao) = "
                         "'COVID19')))";
    // SP expects this same text for R alone and for D with R: once R is given, D's own link code
    // is no longer read. RN with both aliases and the general rule below behave alike.
    const QString spB = "(" + covid("R") + ") OR (R.vingrupo = '312') OR " + covidEvento("R");
    const QString rnB = "(" + covid("R") + ") OR (R.foncodigo = '919') or " + covidEvento("R");
    const QString outroB = "(" + covid("R") + ") or " + covidEvento("R");
    struct Caso
    {
        const char *uf;
        QString a, b, esperado;
    } casos[] = {
        {"MT", "D", "", mtA},
        {"MT", "", "R", mtB},
        {"MT", "D", "R", mtAB},
        {"RS", "D", "", "(D.FONRO IN (3140,3150,3160))"},
        {"RS", "", "R", "(R.FONRO IN (3140,3150,3160))"},
        {"RS", "D", "R", rsAB},
        {"SP", "D", "", "(" + covid("D") + ") OR (D.vingrupo = '312')"},
        {"SP", "", "R", spB},
        {"SP", "D", "R", spB},
        {"RN", "D", "", "(" + covid("D") + ") OR (D.FONCODIGO = '919')"},
        {"RN", "D", "R", rnB},
        {"MG", "D", "", covid("D")},
        {"MG", "", "R", outroB},
        {"BA", "D", "R", outroB},
    };
    // The expected texts are stored without the outer pair of brackets, which the filter puts
    // round its result and the loop adds here.
    for (const Caso &k : casos)
        EXPECT_EQ(det(k.uf, "2025", taCovid19, k.a, k.b), "(" + k.esperado + ")")
            << k.uf << " [" << k.a.toStdString() << "," << k.b.toStdString() << "]";
    // With neither alias there is nothing to test, so the result is empty and a caller must not
    // put it after a WHERE.
    for (const char *uf : {"MT", "RS", "SP", "MG"})
        EXPECT_EQ(det(uf, "2025", taCovid19, "", ""), "") << uf;
    // Kind 10 has no year bands: the exercise is not read.
    EXPECT_EQ(det("RJ", "20X5", taCovid19), "(" + covid("D") + ")");
    // The previous call has already built and cached this engine, so the exception comes from the
    // filter itself: kinds with year bands convert the exercise to a number, and 20X5 is not one.
    EXPECT_THROW(det("RJ", "20X5", taSaude15), plat::EConvertError);
}

TEST_F(Filtros, OrOfCheckedKindsAndFillingTheList)
{
    TListaMarcavel lista;
    auto &m = motor("MG", "2023");
    EXPECT_EQ(m.FiltroFonteAplicacaoDetalhada("D", "", taPreencheLista, &lista), "");
    // ASSERT and not EXPECT, because the lines below read entries up to index 15 and make no sense
    // on a shorter list.
    ASSERT_EQ(lista.Quantidade(), 16);
    EXPECT_EQ(lista.Texto(0), "Ensino Infantil - Creche (R.Próprios-25%)");
    EXPECT_EQ(lista.Texto(6), "Fundeb Prof .Educação Básica - Fundamental");
    EXPECT_EQ(lista.Texto(12), "Saúde Vínculado(100%)");
    EXPECT_EQ(lista.Texto(15), "Transf.União Emenda Parlam. bancada");
    // Filling again clears the list first.
    m.FiltroFonteAplicacaoDetalhada("D", "", taPreencheLista, &lista);
    // Without the clearing the count would be 32.
    EXPECT_EQ(lista.Quantidade(), 16);

    const QString k11 = det("MG", "2023", taSaude15), k12 = det("MG", "2023", taSaudeVinculado);
    // Takes off the first and last character, turning "(A)" into "A". The combined result has one
    // outer pair for the whole, "(A OR B)", and not one pair for each kind, so the single results
    // must be stripped before they are joined.
    const auto semParenteses = [](const QString &s) { return s.mid(1, s.size() - 2); };
    lista.Marca(11);
    lista.Marca(12);
    EXPECT_EQ(m.FiltroFonteAplicacaoDetalhada("D", "", taMarcados, &lista),
              "(" + semParenteses(k11) + " OR " + semParenteses(k12) + ")");
    // The kinds can also come as numbers, without a list. 40 has no predicate and must drop out
    // without leaving a stray OR behind.
    EXPECT_EQ(m.FiltroFonteAplicacaoDetalhada("D", "", taMarcados, std::vector<int>{11, 12, 40}),
              "(" + semParenteses(k11) + " OR " + semParenteses(k12) + ")");
    // Asking for the checked kinds with no list gives the same empty result as a list with nothing
    // checked.
    EXPECT_EQ(m.FiltroFonteAplicacaoDetalhada("D", "", taMarcados), "");
    TListaMarcavel vazia;
    EXPECT_EQ(m.FiltroFonteAplicacaoDetalhada("D", "", taMarcados, &vazia), "");
    // A kind without a predicate, or beyond the range, gives nothing.
    EXPECT_EQ(m.FiltroFonteAplicacaoDetalhada("D", "", TTipoAplicacao(40)), "");

    // The other two filters share the frame, with their own texts.
    TListaMarcavel outra;
    // For this filter 9 fills the list and 8 means the checked kinds, since its own kinds run from
    // 0 to 7. The transfer filter below uses 4 and 3 in the same way, after its kinds 0 to 2.
    EXPECT_EQ(m.FiltroFonteAplicacao("D", 9, &outra), "");
    ASSERT_EQ(outra.Quantidade(), 8);
    // This label has a space before the bracket and the detailed list's label has none; the lists
    // have separate texts.
    EXPECT_EQ(outra.Texto(6), "Saúde Vínculado (100%)");
    outra.Marca(5);
    outra.Marca(7);
    EXPECT_EQ(m.FiltroFonteAplicacao("D", 8, &outra),
              "(" + semParenteses(apl("MG", "2023", 5)) + " OR " +
                  semParenteses(apl("MG", "2023", 7)) + ")");
    EXPECT_EQ(m.FiltroFonteAplicacao("D", 8, std::vector<int>{5}), "")
        << "a list of kind numbers is for the detailed filter only";
    EXPECT_EQ(m.FiltroFonteTransferencia("D", 4, &outra), "");
    // The same list object held eight entries before this call, so a count of three also shows
    // that the transfer filter clears it first.
    ASSERT_EQ(outra.Quantidade(), 3);
    EXPECT_EQ(outra.Texto(1), "Transf.União Emenda Parlam. individual");
    outra.Marca(2);
    EXPECT_EQ(m.FiltroFonteTransferencia("D", 3, &outra), "( (D.compfr_stn = '3120') )");
    EXPECT_EQ(m.FiltroFonteTransferencia("D", 9), "");
}

// --- FiltroFonteAplicacao and FiltroFonteTransferencia --------------------------

TEST_F(Filtros, ApplicationKindsByBand)
{
    // The wording differs from the detailed filter even where the subject is the same. From 2022
    // kind 5 takes 1.500 without looking at the complement and asks for 1002 on 1.502 alone, kind
    // 1 has no 575 or 576, and kind 6 leaves out 602 and 603, which kind 4 takes.
    struct Caso
    {
        const char *uf, *ano;
        int tipo;
        QString esperado;
    } casos[] = {
        {"MG", "2021", 0,
         src("D", {"_.111%"}) + " or (" + src("D", {"_.001%"}) + " and D.TIPO_MSC = 'ED')"},
        {"MG", "2022", 0, src("D", {"_.500%", "_.502%"}) + " and D.COMPFR_STN = '1001'"},
        {"MG", "2021", 1, dez("D")},
        {"MG", "2022", 1,
         src("D", {"_.550%", "_.551%", "_.552%", "_.553%", "_.569%", "_.570%", "_.571%", "_.572%",
                   "_.574%", "_.573%", "_.599%"})},
        {"MG", "2020", 2, src("D", {"_.112%", "_.114%", "_.116.0060%", "_.117.0060%"})},
        {"MG", "2021", 2,
         src("D", {"_.112%", "_.114%", "_.116.0060%", "_.117.0060%", "_.118%", "_.129.0060%"})},
        {"MG", "2022", 2, src("D", {"_.54%"}) + " and D.COMPFR_STN = '1070'"},
        {"MG", "2020", 3, src("D", {"_.113%", "_.115%", "_.116.0040%", "_.117.0040%"})},
        {"MG", "2021", 3,
         src("D", {"_.113%", "_.115%", "_.116.0040%", "_.117.0040%", "_.119%", "_.129.0040%"})},
        {"MG", "2022", 3, src("D", {"_.54%"}) + " and COALESCE(D.COMPFR_STN,0) <> 1070"},
        {"MG", "2021", 4, covid("D")},
        {"MG", "2022", 4, "(" + covid("D") + ") or " + src("D", {"_.602%", "_.603%"})},
        {"MT", "2021", 4, "D.FONRO in (72000,73000,74000,75000,76000,77000,80000)"},
        {"RS", "2021", 4, "D.FONRO in (3140,3150,3160)"},
        {"RS", "2022", 4, "(D.FONRO in (3140,3150,3160)) or " + src("D", {"_.602%", "_.603%"})},
        {"SP", "2021", 4, covid("D") + " or D.VINGRUPO = '312'"},
        {"RN", "2021", 4, covid("D") + " or D.FONCODIGO = '919'"},
        {"MG", "2019", 5,
         src("D", {"_.211%"}) + " or (" + src("D", {"_.001%"}) + " and D.tipo_msc = 'SD')"},
        {"MG", "2020", 5,
         src("D", {"1.211%"}) + " or (" + src("D", {"1.001%"}) + " and D.tipo_msc = 'SD')"},
        {"MG", "2022", 5,
         src("D", {"1.500%"}) + " or (" + src("D", {"1.502%"}) +
             " and COALESCE(D.COMPFR_STN,0) = 1002)"},
        {"MG", "2019", 6,
         src("D", {"_.212%", "_.213%", "_.214%", "_.215%", "_.220%", "_.230%", "_.240%", "_.250%",
                   "_.290%"})},
        {"MG", "2021", 6,
         src("D", {"_.212%", "_.213%", "_.214%", "_.215%", "_.220%", "_.230%", "_.240%", "_.250%",
                   "_.290%", "2.211%", "_.560%"}) +
             " or (" + src("D", {"2.001%"}) + " and coalesce(D.tipo_msc, 'N') = 'SD')"},
        {"MG", "2022", 6,
         src("D", {"_.622%", "_.621%", "_.600%", "_.601%", "_.631%", "_.632%", "_.633%", "_.634%",
                   "_.635%", "_.659%", "_.707%"}) +
             " or (" + src("D", {"2.500%", "2.502%"}) +
             " and coalesce(D.COMPFR_STN, '0') = '1002')"},
        {"MG", "2021", 7,
         "D.CONTA IS NOT NULL and " + src("D", {"_.001%", "_.090%", "_.910%"}) +
             " and coalesce(D.tipo_msc, 'N') = 'N'"},
        {"MG", "2022", 7,
         "D.CONTA IS NOT NULL and " + src("D", {"_.50_%", "_.880%"}) +
             " and coalesce(D.compfr_stn, '0') = '0'"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(apl(c.uf, c.ano, c.tipo), "(" + c.esperado + ")")
            << c.uf << " " << c.ano << " " << c.tipo;
    // 8 asks for the checked kinds, and no list is passed.
    EXPECT_EQ(apl("MG", "2022", 8), "");
    EXPECT_EQ(apl("MG", "2022", 11), "");
}

TEST_F(Filtros, TransferKindsExactText)
{
    // The transfer filter puts a space on either side of the general test, and the outer brackets
    // go round those spaces. The 2022 text wraps the same string, spaces included, before adding
    // sources 602 and 603.
    const QString v = " " + covid("D") + " ";
    struct Caso
    {
        const char *uf, *ano;
        int tipo;
        QString alias, esperado;
    } casos[] = {
        {"MT", "2021", 0, "D", "(D.FONRO IN (72000,73000,74000,75000,76000,77000,80000) )"},
        {"RS", "2021", 0, "D", "(D.FONRO IN (3140,3150,3160) )"},
        {"SP", "2021", 0, "D", " (" + covid("D") + " OR (D.vingrupo = '312')) "},
        {"RN", "2021", 0, "D", " (" + covid("D") + " OR (D.FONCODIGO = '919')) "},
        {"MG", "2021", 0, "D", v},
        {"MG", "2022", 0, "D",
         "((" + v + ") OR D.FONTE_STN LIKE '_.602%' OR D.FONTE_STN LIKE '_.603%' )"},
        {"RS", "2023", 0, "D",
         "(((D.FONRO IN (3140,3150,3160) )) OR D.FONTE_STN LIKE '_.602%' OR D.FONTE_STN LIKE "
         "'_.603%' )"},
        {"MG", "2025", 1, "D", " (D.compfr_stn = '3110') "},
        {"MG", "2025", 2, "D", " (D.compfr_stn = '3120') "},
        // MT and RS need the alias; without it the general test stands,
        // over the columns of the statement's only table.
        {"MT", "2021", 0, "",
         " (exists (select z.vingrupo from vincodigo z where z.vingrupo = vingrupo and "
         "z.vincodigo = vincodigo and upper(filtropadrao) = 'COVID19')) "},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(transf(c.uf, c.ano, c.tipo, c.alias), "(" + c.esperado + ")")
            << c.uf << " " << c.ano << " " << c.tipo;
    // Kinds 1 and 2 test the complement alone. The invalid exercise does no harm to kind 1, while
    // kind 0 has to read it to decide whether to add the 602 and 603 sources, and throws.
    EXPECT_EQ(transf("RJ", "20X5", 1), "( (D.compfr_stn = '3110') )");
    EXPECT_THROW(transf("RJ", "20X5", 0), plat::EConvertError);
}

// --- every fragment prepares and runs on Firebird --------------------------------

namespace {

// Expense records and carried commitments for the semantic checks.
const char *const kLinhas =
    "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CFPRO, FONTE_STN, COMPFR_STN, TIPO_MSC, "
    "TIPO_ZELT, FONRO, VINGRUPO, VINCODIGO, BALCO, EXTRA, DOTAC) VALUES "
    "(1, '10', '301', '10.301.0001.2001', '1.500', 1002, 'SD', NULL, NULL, '001', '0001', "
    "'3311', 'N', 0);"
    "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CFPRO, FONTE_STN, COMPFR_STN, FONRO, BALCO, "
    "EXTRA, DOTAC) VALUES (2, '10', '301', '10.301.0001.2001', '1.600', 0, 72000, '3311', 'N', "
    "0);"
    "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CFPRO, FONTE_STN, COMPFR_STN, BALCO, EXTRA, "
    "DOTAC) VALUES (3, '10', '302', '10.302.0001.2002', '1.500', 0, '3311', 'N', 0);"
    "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CFPRO, FONTE_STN, COMPFR_STN, TIPO_ZELT, "
    "BALCO, EXTRA, DOTAC) VALUES (4, '12', '361', '12.361.0001.2003', '1.500', 1001, 'EF', "
    "'3311', 'N', 0);"
    "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CFPRO, FONTE_STN, COMPFR_STN, BALCO, EXTRA, "
    "DOTAC) VALUES (5, '10', '301', '10.301.0001.2001', '2.500', 1002, '3311', 'N', 0);"
    "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CFPRO, FONTE_STN, COMPFR_STN, BALCO, EXTRA, "
    "DOTAC) VALUES (6, '10', '305', '10.305.0001.2004', '1.604', 0, '3311', 'N', 0);"
    "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CFPRO, FONTE_STN, COMPFR_STN, BALCO, EXTRA, "
    "DOTAC) VALUES (7, '04', '122', '04.122.0001.2005', '1.500', NULL, '3311', 'N', 0);"
    "INSERT INTO DESDIS (FICHA, FUNCAO, FONTE_STN, BALCO, EXTRA, DOTAC) VALUES "
    "(8, NULL, '1.500', '32110101', 'S', 0);"
    "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, CFPRO_ANT, FONTE_STN, COMPFR_STN, FONRO, "
    "VINGRUPO, VINCODIGO, EVGRUPO, EVCODIGO) VALUES (1, 8, 100, '2024-05-02', "
    "'10.301.0001.2001', '1.500', 1002, 77000, '001', '0001', '010', '0001');"
    "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, FILTROPADRAO) VALUES ('001', '0001', 'COVID19');"
    "INSERT INTO EVCODIGO (EVGRUPO, EVCODIGO, FILTROPADRAO) VALUES ('010', '0001', 'covid19');"
    "INSERT INTO FONRO (FONRO, NOME, FILTROPADRAO) VALUES (77000, 'COVID', 'COVID19');";

// Runs the statement and returns its first column as integers, in the order the server delivers
// them. With SELECT COUNT(*) the list has one element, and fetching it makes the server apply the
// filter to the rows.
QList<int> fichas(plat::SqlConnection &c, const QString &sql)
{
    plat::SqlQuery q(&c);
    q.setSql(sql);
    q.open();
    QList<int> r;
    for (; !q.eof(); q.next())
        r << q.field(0)->asInteger();
    return r;
}

// Returns 0 for balanced brackets, the number left open, or -1 as soon as one closes too early.
// "((a)" gives 1 and ")(" gives -1, although its totals agree.
int parentesesAbertos(const QString &s)
{
    int n = 0;
    bool literal = false;
    for (QChar ch : s) {
        // Brackets inside a quoted text do not count. A doubled quote within a literal flips the
        // flag twice and so leaves it as it was.
        if (ch == '\'')
            literal = !literal;
        else if (!literal && ch == '(')
            ++n;
        else if (!literal && ch == ')' && --n < 0)
            return -1;
    }
    return n;
}

// Empties the five tables before inserting, so each test that calls it starts from the same rows
// whatever ran earlier, and a second call does not duplicate them. DESPES goes first, as its row
// points to record 8 of DESDIS.
void recarregaLinhas(const QString &banco)
{
    testsupport::exec(banco, "DELETE FROM DESPES; DELETE FROM DESDIS; DELETE FROM VINCODIGO; "
                             "DELETE FROM EVCODIGO; DELETE FROM FONRO;");
    testsupport::exec(banco, kLinhas);
}

} // namespace

TEST_F(Filtros, EveryKindBandStateAndAliasPreparesOnFirebird)
{
    // With rows, so that conversions at run time are checked too.
    recarregaLinhas(bases->exercicio);
    plat::SqlConnection &c = *bases->conExercicio;
    // Both sides of the changes at 2020, 2021 and 2022 are covered, with 2018 and 2025 further out
    // in the open bands.
    const QStringList anos = {"2018", "2019", "2020", "2021", "2022", "2025"};
    const QStringList ufs = {"MG", "MT", "RS", "SP", "RN"};
    // The FROM clause has to fit the aliases. With an empty first alias DESDIS stands under its
    // own name, so that the unprefixed BALCO can be resolved; with both, the left join keeps
    // expense records that have no commitment.
    struct Aliases
    {
        QString a, b, from;
    } aliases[] = {
        {"D", "", "DESDIS D"},
        {"", "R", "DESPES R INNER JOIN DESDIS ON DESDIS.FICHA = R.FICHA"},
        {"D", "R", "DESDIS D LEFT JOIN DESPES R ON R.FICHA = D.FICHA"},
    };
    int preparados = 0;
    const auto prepara = [&](const QString &filtro, const QString &from, const QString &rotulo) {
        // A kind without a predicate gives an empty text, and a WHERE with nothing after it would
        // be a syntax error. Skipped texts are not counted, which the final check relies on.
        if (filtro.isEmpty())
            return;
        EXPECT_EQ(parentesesAbertos(filtro), 0) << rotulo.toStdString();
        const QString sql = "SELECT COUNT(*) FROM " + from + " WHERE " + filtro;
        // The exception is turned into a test failure with the label and the statement, so one bad
        // fragment does not hide the rest. The counter rises only after the query has run.
        try {
            fichas(c, sql);
            ++preparados;
        } catch (const std::exception &e) {
            ADD_FAILURE() << rotulo.toStdString() << ": " << e.what() << "\n" << sql.toStdString();
        }
    };
    for (const QString &uf : ufs)
        for (const QString &ano : anos) {
            IPCASP &m = motor(uf, ano);
            // The kinds below taMarcados are the single ones; taMarcados itself needs a list to
            // say what is checked.
            for (int k = 0; k < taMarcados; ++k)
                for (const Aliases &al : aliases)
                    prepara(
                        m.FiltroFonteAplicacaoDetalhada(al.a, al.b, TTipoAplicacao(k)), al.from,
                        QString("detalhada %1 %2 %3 [%4,%5]").arg(uf, ano).arg(k).arg(al.a, al.b));
            for (int k = 0; k < 8; ++k) {
                prepara(m.FiltroFonteAplicacao("D", std::uint8_t(k)), "DESDIS D",
                        QString("aplicacao %1 %2 %3").arg(uf, ano).arg(k));
                // An empty alias must leave the column names bare, so the table is named without
                // one.
                prepara(m.FiltroFonteAplicacao("", std::uint8_t(k)), "DESDIS",
                        QString("aplicacao %1 %2 %3 sem alias").arg(uf, ano).arg(k));
            }
            for (int k = 0; k < 3; ++k) {
                prepara(m.FiltroFonteTransferencia("D", std::uint8_t(k)), "DESDIS D",
                        QString("transferencia %1 %2 %3").arg(uf, ano).arg(k));
                prepara(m.FiltroFonteTransferencia("", std::uint8_t(k)), "DESDIS",
                        QString("transferencia %1 %2 %3 sem alias").arg(uf, ano).arg(k));
            }
        }
    // Guards against filters that wrongly come back empty and are skipped. The 30 engines give at
    // most 22 texts each from the two shorter filters, 660 in all, so the detailed filter has to
    // supply more than 1340.
    EXPECT_GT(preparados, 2000);
}

TEST_F(Filtros, FragmentsSelectTheRecordsTheyMean)
{
    recarregaLinhas(bases->exercicio);
    plat::SqlConnection &c = *bases->conExercicio;
    // The column is D.FICHA, so a different FROM must still define the alias D. The ordering makes
    // the comparison with a fixed list dependable.
    const auto seleciona = [&](const QString &filtro, const QString &from = "DESDIS D") {
        return fichas(c, "SELECT D.FICHA FROM " + from + " WHERE " + filtro + " ORDER BY 1");
    };
    const QString comRestos = "DESDIS D LEFT JOIN DESPES R ON R.FICHA = D.FICHA";
    // Record 1 has function 10, source 1.500 and complement 1002. Record 3 fails on its complement
    // of 0, and record 5 on its source 2.500.
    EXPECT_EQ(seleciona(det("MG", "2023", taSaude15)), (QList<int>{1}));
    // Records 2 and 6 come in by their sources 1.600 and 1.604, record 3 by 1.500 with complement
    // 0, and record 5 by 2.500 with 1002.
    EXPECT_EQ(seleciona(det("MG", "2023", taSaudeVinculado)), (QList<int>{2, 3, 5, 6}));
    // Record 7 has a null complement, read as '0'. Record 3 is also in the linked health result,
    // so these kinds are not mutually exclusive. Record 8 falls out for its null FUNCAO.
    EXPECT_EQ(seleciona(det("MG", "2023", taNaoVinculado)), (QList<int>{3, 7}));
    EXPECT_EQ(seleciona(det("MG", "2023", taFundamental25)), (QList<int>{4}));
    // The carried commitment (record 8, account 3211...) counts by its
    // previous classification and its own source.
    EXPECT_EQ(seleciona(det("MG", "2023", taSaude15, "D", "R"), comRestos), (QList<int>{1, 8}));
    // Record 2 has no commitment, so its own number 72000 is used. Record 8 takes 77000 from its
    // commitment, and the FONRO row for that number is marked.
    EXPECT_EQ(seleciona(det("MT", "2023", taCovid19, "D", "R"), comRestos), (QList<int>{2, 8}));
    EXPECT_EQ(seleciona(det("MG", "2023", taCovid19)), (QList<int>{1}));
    // Record 1 matched through D alone but is missing here, because with both aliases the MG text
    // reads R and record 1 has no commitment. Record 8 matches by its link code, and its event
    // code, stored as 'covid19', would match too.
    EXPECT_EQ(seleciona(det("MG", "2023", taCovid19, "D", "R"), comRestos), (QList<int>{8}));
    // Own health resources from 2022: every 1.500, and 1.502 with the complement.
    EXPECT_EQ(seleciona(apl("MG", "2023", 5)), (QList<int>{1, 3, 4, 7, 8}));
}
