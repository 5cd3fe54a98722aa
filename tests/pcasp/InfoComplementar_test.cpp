/*
 * Checks the SQL fragments that InfoComplementar builds for each type of complementary
 * information: select items (S), joins (L), group items (G) and, from RetornaMSC, column names
 * (A). The first tests compare the fragments with texts written by hand, through helpers that mark
 * the result before each call so that silence can be told from an empty answer. The fixture tests
 * then put the fragments into a whole query, prepare it on Firebird, ask the engine for the same
 * fragments, and read back the revenue natures found for sample movements. A change to one
 * fragment has to keep its S, L and G parts in step, since the items use table aliases that the
 * joins bring in.
 */
#include "BasesPCASP.h"
#include "Consultas.h"

#include "Exceptions.h"
#include "uTPCASPInfoComplementar.h"

#include <gtest/gtest.h>

#include <map>

// The expected texts are written by hand from the balance matrix's kinds of
// complementary information; each kind's expression is spelled out once.

namespace {

// Put into the result before each call. Type 0 answers with an empty text, so emptiness alone
// could not show that nothing was answered.
const QString kIntocado = QStringLiteral("<intocado>");

// Up to 2021.
const QString PO = "C.CONTA_MATRIZ";
// Only accounts starting with 1 or 2 get a value. The movement's own indicator wins over the
// account's, and when both are null the inner CASE falls to its ELSE and gives '2'.
const QString FP = "case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
                   "X.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end";
// The marker is null when the account is among the annex items up to 19 for the exercise held in
// cadcli, and 1 when it is not.
const QString DC_RELATORIO =
    "case when exists (select first 1 x.balco from stn_sql x where x.ANEXO = 'RGF02' AND x.ITEM "
    "<=19 AND x.BALCO LIKE '2%' AND x.EXERCICIO=(select first 1 cadcli.mexer from cadcli) and "
    "x.balco = a.balco) then null else 1 end";
// Accounts under 21 count whatever their indicator; those under 22 count only with 'F'. The test
// is on the matrix account of alias B, not on the movement's account.
const QString DC_DIVIDA = "case when B.CONTA_MATRIZ like '21%' THEN '1' when B.CONTA_MATRIZ like "
                          "'22%' AND coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' "
                          "else null end";
// Null and all-zero codes both end as NULL: a null becomes '0', and '0000' casts to 0. Other codes
// keep their text, leading zeros included.
const QString CF =
    "CASE WHEN CAST(COALESCE(A.COMPFR_STN, '0') AS INTEGER) = 0 THEN NULL ELSE A.COMPFR_STN END";
// There is no ELSE, so a movement that is neither 'ED' nor 'SD' gets null.
const QString ES = "CASE WHEN A.TIPO_MSC = 'ED' THEN '1' WHEN A.TIPO_MSC = 'SD' THEN '2' END";
// Brings in alias C, which PO and PO_MSC read, so the join texts begin with it.
const QString EMPRESA = "LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG";
// Brings in alias E, whose CONTA_MATRIZ is the FS item of types 7 and 9. Both function and
// subfunction must match.
const QString FUNCAO =
    "LEFT JOIN TABFUNCAOSUBFUNCAO E ON E.FUNCAO = A.CDFUNCAO AND E.SUBFUNCAO = A.CDSUBFUNCAO";

// From 2022.
const QString PO_MSC = "CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN "
                       "C.TIPO = 8 THEN '10132' ELSE '10131' END";
// Same rule as FP, but the fallback indicator comes from alias B instead of X.
const QString FP_MSC = "case when (a.balco like '1%' or a.balco like '2%') then (case "
                       "coalesce(a.isf, B.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) "
                       "else null end";
// Takes characters 5 to 8 of FONRO. The empty test comes before the integer cast because an empty
// text cannot be cast: '1500' stops there and gives NULL, '15000000' casts to 0 and gives NULL,
// and '15001001' gives '1001'.
const QString CO_MSC =
    "CASE   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS varchar(4)) = '' "
    "THEN NULL   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS INTEGER) = 0 "
    "THEN NULL   ELSE SUBSTRING(A.FONRO FROM 5 FOR 4) END";
const QString FR_MSC = "SUBSTRING(A.FONRO FROM 1 FOR 4)";

// The state and the owner of the revenue tables are separate arguments because the type 6 key
// follows the owner; see the PB cases below.
InfoComplementar::Contexto contexto(const QString &ano, const QString &estado = "SP",
                                    const QString &ufReceita = "SP", int niveis = 8)
{
    // The level count is handed over as a function. It captures the number by value, so the
    // context stays usable after this call returns.
    return {ano, estado, ufReceita, [niveis] { return niveis; }};
}

// Starts from the marker, so a call that leaves its result alone hands the marker back.
VarianteTexto pede(const InfoComplementar::Contexto &c, int tipo, const QString &parte)
{
    VarianteTexto r = kIntocado;
    InfoComplementar::Retorna(c, tipo, parte, r);
    return r;
}

// Only the exercise varies here; the state, the table owner and the level count keep the defaults
// of contexto.
VarianteTexto pedeMSC(const QString &ano, int tipo, const QString &parte)
{
    VarianteTexto r = kIntocado;
    InfoComplementar::RetornaMSC(contexto(ano), tipo, parte, r);
    return r;
}

// Anything but the marker counts as an answer: an empty text, a list of names, even an empty
// variant.
bool respondeu(const VarianteTexto &r)
{
    const auto *t = std::get_if<QString>(&r);
    return !t || *t != kIntocado;
}

// A variant without text becomes a visible marker, so a comparison fails with a readable message
// instead of std::get throwing.
QString texto(const VarianteTexto &r)
{
    const auto *t = std::get_if<QString>(&r);
    return t ? *t : QStringLiteral("<sem texto>");
}

QString texto(const QString &ano, int tipo, const QString &parte)
{
    return texto(pede(contexto(ano), tipo, parte));
}

// The revenue join of type 6, without the unit's join before it.
QString receita(const InfoComplementar::Contexto &c)
{
    // No answer and a missing unit join each give a marker of their own, so neither can pass for
    // an expected join text.
    const auto r = pede(c, 6, "L");
    if (!respondeu(r))
        return QStringLiteral("<nada>");
    QString t = texto(r);
    if (!t.startsWith(EMPRESA + " "))
        return "<sem a unidade> " + t;
    // The extra 1 skips the space between the two joins.
    return t.mid(EMPRESA.size() + 1);
}

// Builds the expected key for a width and a zero suffix. With 8 and '00', '97111201' becomes
// '1711120100' because every 9 turns into 1; '911120101' drops its first digit and becomes
// '1112010100'; '13210011' becomes '1321001100'. The 97 branch is not cut to the width, and ramo3
// replaces the branch of the 999 codes.
QString chave(int largura, const QString &sufixo,
              const QString &ramo3 = "WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0'")
{
    return "CASE WHEN A.CODRE LIKE '97%' THEN replace(A.CODRE, '9', '1') ||" + sufixo +
           " WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%') "
           "THEN substring(A.CODRE from 2 for " +
           QString::number(largura) + ") ||" + sufixo + " " + ramo3 +
           " ELSE substring(A.CODRE from 1 for " + QString::number(largura) + ")||" + sufixo +
           " END";
}

// Years with a table of their own stand beside 2017, later years and a text that is no number, so
// the loops also reach the table of the other exercises.
const char *const kAnosAte2021[] = {"2017", "2018", "2019", "2020", "2021", "2022", "2030", "abc"};

} // namespace

// --- up to 2021 ------------------------------------------------------------------

TEST(InfoComplementar, KindsOfEachTypeByExercise)
{
    // Type 3: the debt marker is the constant zero up to 2021, and the
    // report-annex test in the other exercises; constants are not grouped.
    EXPECT_EQ(texto("2018", 3, "S"), " " + PO + " AS PO, " + FP + " FP, '0' DC, ");
    EXPECT_EQ(texto("2018", 3, "G"), " ," + PO + "," + FP + " ");
    EXPECT_EQ(texto("2018", 3, "L"), EMPRESA);
    EXPECT_EQ(texto("2022", 3, "S"), " " + PO + " AS PO, " + FP + " FP, " + DC_RELATORIO + " DC, ");
    // The report-annex test is left out of the grouping too: it depends on the movement only
    // through a.balco, which the caller's own GROUP BY already holds, as in consulta below.
    EXPECT_EQ(texto("2022", 3, "G"), " ," + PO + "," + FP + " ");

    EXPECT_EQ(texto("2018", 8, "G"), " ," + PO + "," + FP + ",A.FONTE_STN ");
    EXPECT_EQ(texto("2019", 8, "S"),
              " " + PO + " AS PO, " + FP + " FP, A.FONTE_STN FR, " + DC_DIVIDA + " DC, ");
    // DC_DIVIDA reads B.CONTA_MATRIZ, which no other group item covers, so the whole expression
    // has to be grouped.
    EXPECT_EQ(texto("2019", 8, "G"), " ," + PO + "," + FP + ",A.FONTE_STN," + DC_DIVIDA + " ");
    EXPECT_EQ(texto("2017", 4, "S"),
              " " + PO + " AS PO, " + FP + " FP, A.FONTE_STN FR, " + CF + " CF, ");

    // Type 7: the expense nature of TABCATEC in 2018, the STN one after.
    EXPECT_EQ(texto("2018", 7, "S"), " " + PO +
                                         " AS PO, E.CONTA_MATRIZ AS FS, A.FONTE_STN FR, "
                                         "SUBSTRING(D.CONTA_MATRIZ FROM 1 FOR 8) AS ND, ");
    EXPECT_EQ(texto("2018", 7, "L"),
              EMPRESA + " LEFT JOIN TABCATEC D ON D.CATEC = A.CDCATEC " + FUNCAO);
    // The nature now comes from the movement's own A.CDCATEC_STN, so TABCATEC is no longer needed,
    // as the 2023 join shows.
    EXPECT_EQ(texto("2020", 7, "G"),
              " ," + PO + ",E.CONTA_MATRIZ,A.FONTE_STN," + CF + ",A.CDCATEC_STN," + ES + " ");
    EXPECT_EQ(texto("2023", 7, "L"), EMPRESA + " " + FUNCAO);

    // Type 9: none in 2018; the document year last.
    for (const char *parte : {"S", "L", "G"})
        EXPECT_FALSE(respondeu(pede(contexto("2018"), 9, parte))) << parte;
    EXPECT_TRUE(texto("2019", 9, "S").endsWith("A.ANO_DOC AS AI, "));
    EXPECT_EQ(texto("2019", 9, "G"),
              " ," + PO + ",E.CONTA_MATRIZ,A.FONTE_STN,A.CDCATEC_STN," + ES + ",A.ANO_DOC ");
    // The items change with the exercise: 2019 groups ES and has no CF, while 2025 selects CF and
    // has no ES.
    EXPECT_EQ(texto("2025", 9, "S"), " " + PO + " AS PO, E.CONTA_MATRIZ AS FS, A.FONTE_STN FR, " +
                                         CF + " CF, A.CDCATEC_STN AS ND, A.ANO_DOC AS AI, ");

    // Type 6: the revenue nature, of the revenue of origin in the others.
    EXPECT_EQ(texto("2021", 6, "S"),
              " " + PO + " AS PO, A.FONTE_STN FR, " + CF + " CF, D.CONTA_MATRIZ AS NR, ");
    // RE, the revenue of origin, serves when the code's own row D gives no matrix account. Only
    // the joins of these exercises bring RE in, so the item and the join must change together.
    EXPECT_EQ(texto("2022", 6, "G"),
              " ," + PO + ",A.FONTE_STN," + CF + ",COALESCE(D.CONTA_MATRIZ, RE.CONTA_MATRIZ) ");

    for (const char *ano : kAnosAte2021)
        for (const char *parte : {"S", "L", "G"})
            EXPECT_EQ(pede(contexto(ano), 0, parte), VarianteTexto(QString())) << ano << parte;
}

// Crosses exercises, types, level counts and part letters, out-of-range types and wrong letters
// included, and checks for each both whether there is an answer and what shape it has.
TEST(InfoComplementar, AnswersByTypeLetterAndExercise)
{
    int respostas = 0;
    for (const char *ano : kAnosAte2021)
        for (int tipo = -2; tipo <= 12; ++tipo)
            for (int niveis : {8, 9, 10, 11})
                for (const char *parte : {"S", "L", "G", "A", "s", "l", "", "SG"}) {
                    const auto r = pede(contexto(ano, "SP", "SP", niveis), tipo, parte);
                    // The size test is needed because contains is true for an empty text.
                    // Lowercase letters must get no answer, and type 9 has none in 2018.
                    const bool esperado = QString("SLG").contains(parte) &&
                                          QString(parte).size() == 1 && tipo >= 0 && tipo <= 9 &&
                                          !(QString(ano) == "2018" && tipo == 9);
                    EXPECT_EQ(respondeu(r), esperado) << ano << " " << tipo << " " << parte;
                    // Type 0 answers with an empty text, which has none of the shapes tested
                    // below.
                    if (!respondeu(r) || tipo == 0)
                        continue;
                    ++respostas;
                    const QString t = texto(r);
                    // The ends matter to the caller: S closes with a comma so that more columns
                    // can follow, and G opens with one so that it can follow columns already
                    // grouped.
                    const bool forma = QString(parte) == "S" ? t.startsWith(" ") && t.endsWith(", ")
                                       : QString(parte) == "G"
                                           ? t.startsWith(" ,") && t.endsWith(" ")
                                           : t.startsWith(EMPRESA);
                    EXPECT_TRUE(forma) << ano << " " << tipo << " " << parte;
                }
    // Guards against loops that check nothing. Eight exercises by nine types, less type 9 of 2018,
    // make 71; by four level counts and three letters that is 852 answers.
    EXPECT_GT(respostas, 800);
    // 2020 and 2021 share their table; an exercise that is no number takes
    // the table of the other exercises.
    for (int tipo = 0; tipo <= 9; ++tipo)
        for (const char *parte : {"S", "L", "G"}) {
            // Whole variants are compared, so the two exercises must also agree on where there is
            // no answer.
            EXPECT_EQ(pede(contexto("2020"), tipo, parte), pede(contexto("2021"), tipo, parte));
            EXPECT_EQ(pede(contexto("20X5"), tipo, parte), pede(contexto("2022"), tipo, parte));
        }
}

// --- the revenue joins of type 6 -------------------------------------------------

TEST(InfoComplementar, RevenueJoinsByLevelCountExerciseAndState)
{
    // 2018: the first characters of the code and two zeros, no validity.
    EXPECT_EQ(receita(contexto("2018", "SP", "SP", 8)),
              "LEFT JOIN RECTAB D ON D.CODRENUMERO = substring(A.CODRE FROM 1 FOR 8)||'00'");
    // Above 8 levels the key finds row F, and D is reached through F's revenue of origin. The NR
    // item can therefore read D at any level count. The key grows by two characters a level: 8+2,
    // 8+4, 12+2 and 14+2 for 8 to 11 levels.
    EXPECT_EQ(receita(contexto("2018", "BA", "BA", 10)),
              "LEFT JOIN RECTAB F ON F.CODRENUMERO = substring(A.CODRE FROM 1 FOR 12)||'00' "
              "LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM");
    EXPECT_EQ(receita(contexto("2018", "TO", "TO", 11)),
              "LEFT JOIN RECTAB F ON F.CODRENUMERO = substring(A.CODRE FROM 1 FOR 14)||'00' "
              "LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM");
    // In 2018 PB has no key of its own; the lookup in RECORC_DEDUCOES shows up in 2019.
    EXPECT_EQ(receita(contexto("2018", "PB", "PB", 8)),
              "LEFT JOIN RECTAB D ON D.CODRENUMERO = substring(A.CODRE FROM 1 FOR 8)||'00'");

    // From 2019 a CASE over the deduction codes, valid rows only.
    EXPECT_EQ(receita(contexto("2019", "SP", "SP", 9)),
              "LEFT JOIN RECTAB F ON F.CODRENUMERO = " + chave(8, "'0000'") +
                  " AND F.VALIDO = 'S' LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM");
    // 2020 also demands a matrix account on the row found, which 2019 does not.
    EXPECT_EQ(receita(contexto("2020", "RS", "RS", 11)),
              "LEFT JOIN RECTAB F ON F.CODRENUMERO = " + chave(14, "'00'") +
                  " AND F.VALIDO = 'S' AND F.CONTA_MATRIZ IS NOT NULL LEFT JOIN RECTAB D ON "
                  "D.CODRE = F.CODRE_ORIGEM");
    // The other exercises: a 999 code of level 8 takes the number of its
    // revenue of origin, and the revenue of origin is joined too.
    EXPECT_EQ(receita(contexto("2022", "MG", "MG", 8)),
              "LEFT JOIN RECTAB D ON D.CODRENUMERO = " +
                  chave(8, "'00'",
                        "WHEN (A.CODRE LIKE '999%') THEN (SELECT (SELECT H.NUMERO FROM "
                        "PEGA_NUMERO(Y.CODRE_ORIGEM) H) FROM RECTAB Y WHERE Y.CODRENUMERO = "
                        "A.CODRE)") +
                  " AND D.VALIDO = 'S' AND D.CONTA_MATRIZ IS NOT NULL LEFT JOIN RECTAB RE ON "
                  "RE.CODRE = D.CODRE_ORIGEM");
    // Three steps here: F by the key, D as the origin of F, and RE as the origin of D, for the
    // fallback in the NR item.
    EXPECT_EQ(receita(contexto("2022", "AC", "AC", 9)),
              "LEFT JOIN RECTAB F ON F.CODRENUMERO = " + chave(8, "'0000'") +
                  " AND F.VALIDO = 'S' AND F.CONTA_MATRIZ IS NOT NULL LEFT JOIN RECTAB D ON "
                  "D.CODRE = F.CODRE_ORIGEM LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM");

    // PB's revenue tables look deductions up in RECORC_DEDUCOES.
    const QString pb =
        "CASE WHEN A.CODRE LIKE '9%' AND A.CODRE NOT LIKE '999%' THEN (SELECT FIRST 1 "
        "SUBSTRING(REPLACE(Z.CODRE, '.', '') FROM 1 FOR 8)||'00' FROM RECORC_DEDUCOES Z WHERE "
        "Z.COD_TCE = A.CODRE ) WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0' ELSE "
        "substring(A.CODRE from 1 for 8)||'00' END";
    EXPECT_EQ(receita(contexto("2019", "PB", "PB", 8)),
              "LEFT JOIN RECTAB D ON D.CODRENUMERO = " + pb + " AND D.VALIDO = 'S'");
    // State PB with SP's tables gets the common key, and the next case, SP with PB's tables, gets
    // the lookup: the owner of the tables decides, not the state.
    EXPECT_EQ(receita(contexto("2019", "PB", "SP", 8)),
              "LEFT JOIN RECTAB D ON D.CODRENUMERO = " + chave(8, "'00'") + " AND D.VALIDO = 'S'");
    EXPECT_TRUE(receita(contexto("2023", "SP", "PB", 8)).contains(pb));

    // PA keeps ten characters of its nine-level codes from 2020.
    const QString pa2020 = receita(contexto("2020", "PA", "PA", 9));
    // Only the ELSE branch widens. Ten characters and '00' give the same 12 as eight and '0000',
    // so deductions and plain codes still yield keys of equal length.
    EXPECT_TRUE(pa2020.contains("ELSE substring(A.CODRE from 1 for 10)||'00' END"))
        << pa2020.toStdString();
    EXPECT_TRUE(pa2020.contains("THEN substring(A.CODRE from 2 for 8) ||'0000'"));
    EXPECT_TRUE(receita(contexto("2019", "PA", "PA", 9)).contains(chave(8, "'0000'")));

    // MS tells the deductions that run to a tenth character from the others.
    const QString ms = "WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT "
                       "LIKE '999%') AND (substring(a.codre from 10 for 1) <> '') THEN "
                       "substring(A.CODRE from 2 for 12)||%1 WHEN (A.CODRE LIKE '9%') AND "
                       "(A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%') AND "
                       "(substring(a.codre from 10 for 1) = '') THEN substring(A.CODRE from 2 for "
                       "12)||'000000'";
    // A tenth character tells the long deductions. '911120101' has nine, so its eight remaining
    // digits and six zeros make 14, the same length as twelve digits and '00'. For 2022 the long
    // branch ends in '0000' instead.
    EXPECT_TRUE(receita(contexto("2021", "MS", "MS", 10)).contains(ms.arg("'00'")));
    EXPECT_TRUE(receita(contexto("2022", "MS", "MS", 10)).contains(ms.arg("'0000'")));
    EXPECT_TRUE(receita(contexto("2019", "MS", "MS", 10)).contains(chave(12, "'00'")));

    // Without a level count of 8 to 11 there is no key: nothing, rather
    // than a join text whose row D nothing joins.
    for (const char *ano : kAnosAte2021)
        EXPECT_EQ(receita(contexto(ano, "SP", "SP", 7)), "<nada>") << ano;
    // Only the join needs the level count. The select items are still answered at 7 levels, so a
    // caller cannot take an answered S as proof that there is an L.
    EXPECT_TRUE(respondeu(pede(contexto("2017", "SP", "SP", 7), 6, "S")));
}

// --- from 2022 -------------------------------------------------------------------

TEST(InfoComplementar, BalanceMatrixFromTwentyTwentyTwo)
{
    // Before 2022 no type and no letter gets an answer, not even type 0, which in 2022 answers to
    // all four.
    for (int tipo = -1; tipo <= 10; ++tipo)
        for (const char *parte : {"A", "S", "L", "G"})
            EXPECT_FALSE(respondeu(pedeMSC("2021", tipo, parte))) << tipo << parte;
    EXPECT_EQ(pedeMSC("2022", 0, "A"), VarianteTexto(QStringList{"UG", "BALCO"}));
    for (const char *parte : {"S", "L", "G"})
        EXPECT_EQ(pedeMSC("2022", 0, parte), VarianteTexto(QString())) << parte;

    // These fragments are packed tighter than those of Retorna: no space after the commas and none
    // at the end of G. Function and subfunction are grouped one by one, though S joins them into a
    // single item.
    EXPECT_EQ(texto(pedeMSC("2022", 7, "G")),
              " ," + PO_MSC + ",A.CDFUNCAO,A.CDSUBFUNCAO," + FR_MSC + "," + CO_MSC + ",A.CDCATEC");
    EXPECT_EQ(texto(pedeMSC("2022", 7, "S")),
              " " + PO_MSC + " AS PO,A.CDFUNCAO||A.CDSUBFUNCAO AS FS," + FR_MSC + " FR," + CO_MSC +
                  " CO,A.CDCATEC AS ND,");
    EXPECT_EQ(texto(pedeMSC("2024", 3, "G")), " ," + PO_MSC + "," + FP_MSC);
    // The debt marker tests the movement's own account here, where DC_DIVIDA tests the matrix
    // account.
    EXPECT_EQ(texto(pedeMSC("2024", 8, "S")),
              " " + PO_MSC + " AS PO," + FP_MSC + " FP," + FR_MSC +
                  " FR,case when A.BALCO like '21%' THEN '1' when A.BALCO like '22%' AND "
                  "coalesce(a.isf, B.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else null end DC,");
    // The nature is cut straight from the revenue code, so no revenue table has to be joined; the
    // loop below expects just the unit's join for types 1 to 9.
    EXPECT_EQ(texto(pedeMSC("2024", 6, "S")), " " + PO_MSC + " AS PO," + FR_MSC + " FR," + CO_MSC +
                                                  " CO,SUBSTRING(A.CODRE FROM 1 FOR 8) AS NR,");
    // List comparison also fixes the order of the names.
    EXPECT_EQ(pedeMSC("2030", 9, "A"),
              VarianteTexto(QStringList{"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO",
                                        "FONRO", "ANO_DOC", "NDOC"}));
    EXPECT_EQ(pedeMSC("2030", 2, "A"), VarianteTexto(QStringList{"UG", "BALCO", "ISF"}));
    for (int tipo = 1; tipo <= 9; ++tipo)
        EXPECT_EQ(texto(pedeMSC("2023", tipo, "L")), EMPRESA) << tipo;
    for (const char *parte : {"A", "S", "L", "G"}) {
        EXPECT_FALSE(respondeu(pedeMSC("2023", 10, parte)));
        EXPECT_FALSE(respondeu(pedeMSC("2023", -1, parte)));
    }
    EXPECT_FALSE(respondeu(pedeMSC("2023", 1, "a")));
    // The exercise is read as a year before anything else.
    EXPECT_THROW(pedeMSC("20X5", 99, "Z"), plat::EConvertError);
}

// --- the engine and Firebird -----------------------------------------------------

namespace {

// One BasesPCASP serves all the tests of the suite, so a test should not count on tables being
// empty of what another inserted.
class InfoComplementarFirebird : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // MEXER is the exercise that the subquery of DC_RELATORIO reads from cadcli.
        bases = new BasesPCASP({}, {"INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES "
                                    "('1', '2022', 'SP', 'S');"});
    }
    static void TearDownTestSuite()
    {
        delete bases;
        bases = nullptr;
    }
    // An empty text means that the statement had no error.
    static QString erro(const QString &sql) { return erroDe(*bases->conExercicio, sql); }
    static QList<QStringList> linhas(const QString &sql)
    {
        return linhasDe(*bases->conExercicio, sql);
    }
    // A query over the movements per account as a caller writes it: the
    // fragments' items before and after its own, their joins after its
    // FROM table.
    static QString consulta(const QString &s, const QString &l, const QString &g,
                            const QString &onde = {})
    {
        // The aliases are a contract with the fragments: A is the movement, while X and B are both
        // the account, because some items read the indicator from X and others read columns of B.
        // With the empty fragments of type 0 it is still a valid query.
        return "SELECT" + s + " A.BALCO, COUNT(*) FROM CONDIA_TCE A" +
               " LEFT JOIN CONPLA_TCE X ON X.BALCO = A.BALCO" +
               " LEFT JOIN CONPLA_TCE B ON B.BALCO = A.BALCO " + l + onde + " GROUP BY A.BALCO" + g;
    }
    static BasesPCASP *bases;
};

BasesPCASP *InfoComplementarFirebird::bases = nullptr;

} // namespace

// Has Firebird judge what text comparison cannot: that each alias is joined, each column exists
// and each ungrouped item is allowed.
TEST_F(InfoComplementarFirebird, EveryStatementPrepares)
{
    int preparados = 0;
    const auto prepara = [&](const VarianteTexto &s, const VarianteTexto &l, const VarianteTexto &g,
                             const std::string &onde) {
        // Skips combinations that lack a part, such as type 9 in 2018 or the join of type 6 at 7
        // levels; half a set would not make a query.
        if (!respondeu(s) || !respondeu(l) || !respondeu(g))
            return;
        const QString sql = consulta(texto(s), texto(l), texto(g));
        ++preparados;
        const QString e = erro(sql);
        EXPECT_TRUE(e.isEmpty()) << onde << "\n" << sql.toStdString() << "\n" << e.toStdString();
    };
    // SP stands for the common revenue key; the other three have branches of their own.
    struct Estado
    {
        const char *estado, *ufReceita;
    } estados[] = {{"SP", "SP"}, {"PB", "PB"}, {"PA", "PA"}, {"MS", "MS"}};
    for (const char *ano : {"2017", "2018", "2019", "2020", "2021", "2022"})
        for (const Estado &e : estados)
            for (int niveis : {7, 8, 9, 10, 11})
                for (int tipo = 0; tipo <= 9; ++tipo) {
                    const auto c = contexto(ano, e.estado, e.ufReceita, niveis);
                    prepara(pede(c, tipo, "S"), pede(c, tipo, "L"), pede(c, tipo, "G"),
                            QString("%1 %2 %3 %4")
                                .arg(ano, e.estado)
                                .arg(niveis)
                                .arg(tipo)
                                .toStdString());
                }
    for (const char *ano : {"2022", "2025"})
        for (int tipo = 0; tipo <= 9; ++tipo) {
            prepara(pedeMSC(ano, tipo, "S"), pedeMSC(ano, tipo, "L"), pedeMSC(ano, tipo, "G"),
                    QString("MSC %1 %2").arg(ano).arg(tipo).toStdString());
            // The names are columns of the movements.
            const QStringList a = std::get<QStringList>(pedeMSC(ano, tipo, "A"));
            // The join turns UG and BALCO into 'A.UG, A.BALCO', so a name that is no column of the
            // movements makes the statement fail.
            EXPECT_TRUE(erro("SELECT A." + a.join(", A.") + " FROM CONDIA_TCE A").isEmpty())
                << tipo;
        }
    // Keeps the skipping above from hiding a general silence. Six exercises, four states, five
    // level counts and ten types make 1200; less 20 for type 9 of 2018 and 24 for type 6 at 7
    // levels, plus 20 from the balance matrix, that is 1176.
    EXPECT_GT(preparados, 1000);
}

// Here the caller gives just a state and an exercise, and the engine has to fill in the context
// itself. Each text looked for appears only with the right table owner and level count.
TEST_F(InfoComplementarFirebird, TheEngineHandsItsStateRevenueOwnerAndLevelCount)
{
    // No ESTADOS_PCASP row: every state keeps its own revenue tables.
    VarianteTexto pb, pa, ms, sp, msc;
    bases->motor("PB", "2019")->RetornaSQLInfoComplementar(6, "L", pb);
    EXPECT_TRUE(texto(pb).contains("FROM RECORC_DEDUCOES Z")) << texto(pb).toStdString();
    bases->motor("PA", "2020")->RetornaSQLInfoComplementar(6, "L", pa);
    EXPECT_TRUE(texto(pa).contains("ELSE substring(A.CODRE from 1 for 10)||'00' END"));
    bases->motor("MS", "2021")->RetornaSQLInfoComplementar(6, "L", ms);
    EXPECT_TRUE(texto(ms).contains("(substring(a.codre from 10 for 1) = '')"));
    // Before 2018 the old structure has 7 levels outside the states that
    // keep longer codes: no revenue key.
    sp = kIntocado;
    // The marker is set first because a variant left alone and one never assigned would otherwise
    // look the same to respondeu.
    bases->motor("SP", "2017")->RetornaSQLInfoComplementar(6, "L", sp);
    EXPECT_FALSE(respondeu(sp));
    bases->motor("SP", "2021")->RetornaSQLInfoComplementarMSC(6, "S", msc);
    // The variant began empty and must still be so, since 2021 has no balance matrix answer.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(msc));
    bases->motor("SP", "2022")->RetornaSQLInfoComplementarMSC(6, "A", msc);
    EXPECT_EQ(msc, VarianteTexto(QStringList{"UG", "BALCO", "CODRE", "FONRO"}));
}

TEST_F(InfoComplementarFirebird, TheRevenueKeyFindsTheRevenueNatureOfDeductions)
{
    // CODRENUMERO is the dotted code without dots plus two zeros, the form the 8-level key
    // produces. The 1321001100 row differs only in not being valid, and the RECORC_DEDUCOES row
    // ties '95111201' to revenue 1.1.1.2.01.01. Each movement has its own BALCO, so the results
    // come out in the order inserted.
    testsupport::exec(
        bases->exercicio,
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, CONTA_MATRIZ, VALIDO) VALUES "
        "('1.1.1.2.01.01', '1112010100', '11120101', 'S');"
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, CONTA_MATRIZ, VALIDO) VALUES "
        "('1.7.1.1.12.01', '1711120100', '17111201', 'S');"
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, CONTA_MATRIZ, VALIDO) VALUES "
        "('1.3.2.1.00.11', '1321001100', '13210011', 'N');"
        "INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR, COD_TCE) "
        "VALUES (1, 1, '1.1.1.2.01.01', '9.5.1.1.1.2', 0, '95111201');"
        // A revenue, a 97 deduction, another deduction, an invalid row.
        "INSERT INTO CONDIA_TCE (UG, BALCO, CODRE) VALUES (1, '1', '11120101');"
        "INSERT INTO CONDIA_TCE (UG, BALCO, CODRE) VALUES (1, '2', '97111201');"
        "INSERT INTO CONDIA_TCE (UG, BALCO, CODRE) VALUES (1, '3', '911120101');"
        "INSERT INTO CONDIA_TCE (UG, BALCO, CODRE) VALUES (1, '4', '13210011');"
        "INSERT INTO CONDIA_TCE (UG, BALCO, CODRE) VALUES (1, '5', '95111201');");
    // Runs the type 6 query and keeps the revenue nature of each movement. Left joins keep
    // unmatched movements, so there are always five entries. With the common key '95111201'
    // becomes '511120100', which no row has; PB's lookup turns it into '1112010100', but finds
    // nothing for '97111201' and '911120101'.
    const auto nr = [&](const InfoComplementar::Contexto &c) {
        QStringList r;
        // NR is the last item of S and the caller adds BALCO and the count after it, so it is
        // third from the end however many items come before.
        for (const QStringList &l : linhas(consulta(texto(pede(c, 6, "S")), texto(pede(c, 6, "L")),
                                                    texto(pede(c, 6, "G")), " WHERE A.UG = 1") +
                                           " ORDER BY A.BALCO"))
            r << l[l.size() - 3];
        return r;
    };
    // The 97 deduction becomes its revenue code with every 9 a 1; another
    // deduction drops its first digit; a row that is not valid is no match.
    EXPECT_EQ(nr(contexto("2020", "SP", "SP", 8)),
              (QStringList{"11120101", "17111201", "11120101", "<null>", "<null>"}));
    // 2018 keys on the first eight characters alone, valid or not.
    EXPECT_EQ(nr(contexto("2018", "SP", "SP", 8)),
              (QStringList{"11120101", "<null>", "<null>", "13210011", "<null>"}));
    // PB's deductions take their revenue from RECORC_DEDUCOES.
    EXPECT_EQ(nr(contexto("2020", "PB", "PB", 8)),
              (QStringList{"11120101", "<null>", "<null>", "<null>", "11120101"}));
}
