/*
 * Checks the account-detail layouts that each state's court of accounts asks for, as stored by
 * ContaCorrente::Retorna for a state, exercise, type and letter. The first group of tests needs no
 * database: small helpers put a question, split the SQL text that comes back and compare it with
 * lists written out by hand, or walk a grid of states, years, types and letters for rules that
 * hold throughout. The second group puts the same questions to engines built over Firebird and has
 * the server judge the texts, first by accepting the statements and then by the rows they give.
 * Both groups start each question from a marker result, so an unanswered one can be told from an
 * empty answer.
 */
#include "BasesPCASP.h"
#include "Consultas.h"

#include "Exceptions.h"
#include "uTPCASPContaCorrente.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <set>

// The expected texts are written by hand from the courts' layouts. A plain
// name N stands for the column CONDIA_TCE.N; the legend's expressions are
// spelled out once below.

namespace {

// Put in the result before each question. An answer is recognised by this text being gone, so no
// layout may ever produce it.
const QString kIntocado = QStringLiteral("<intocado>");
// Handed in as the funding-source expression. Its brackets and small letters match no column name,
// so wherever it turns up in an expected text, the layout has passed the caller's expression
// through unchanged.
const QString kFonte = QStringLiteral("<fonte>");

// The movement's own indicator wins, and the account's is used where the movement has null. This
// bare form belongs in grouping texts; ISF_AS is the same expression with the alias a select list
// needs.
const QString ISF = QStringLiteral("COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)");
const QString ISF_AS = ISF + " AS ISF";
// The sub-detail needs its '00' default because in SQL a null operand makes the whole
// concatenation null, which would lose the expense nature too.
const QString CDCATEC_SUB =
    QStringLiteral("CONDIA_TCE.CDCATEC||'.'||COALESCE(CONDIA_TCE.SUBDESDOBRO, '00')");

// The answer of the layout of a chart state, from a result that holds a
// marker so that "nothing stored" shows.
VarianteTexto pede(const QString &uf, const QString &ano, int tipo, const QString &letra,
                   const QString &fonte = kFonte)
{
    // The marker must go in before the call: Retorna leaves the result alone for a type or letter
    // it does not answer, and respondeu relies on that.
    VarianteTexto r = kIntocado;
    ContaCorrente::Retorna({uf, ano, fonte}, tipo, letra, r);
    return r;
}

// A list counts as an answer whatever it holds, and so does an empty text. AC's type 0, which
// stores an empty text for S and G, is therefore answered, unlike a letter that stores nothing.
bool respondeu(const VarianteTexto &r)
{
    const auto *t = std::get_if<QString>(&r);
    return !t || *t != kIntocado;
}

// The name list of a type. An unanswered question leaves a text in the variant, so it comes back
// as the single item "<sem lista>" and fails a comparison with a readable value instead of
// throwing.
QStringList nomes(const QString &uf, const QString &ano, int tipo)
{
    const auto r = pede(uf, ano, tipo, "A");
    const auto *l = std::get_if<QStringList>(&r);
    return l ? *l : QStringList{"<sem lista>"};
}

// The counterpart of nomes for the text letters. An unanswered question returns "<intocado>"
// itself, while "<sem texto>" means that a list was stored where a text was asked for.
QString texto(const QString &uf, const QString &ano, int tipo, const QString &letra)
{
    const auto r = pede(uf, ano, tipo, letra);
    const auto *t = std::get_if<QString>(&r);
    return t ? *t : QStringLiteral("<sem texto>");
}

// The items of a text: split at the commas outside brackets and quotes.
QStringList itens(const QString &t)
{
    // Scans once, keeping the bracket depth and whether it stands inside a quoted literal. For
    // example "A, COALESCE(B, '0'), C" gives three items, because the comma after B is met at
    // depth 1.
    QStringList r;
    QString atual;
    int nivel = 0;
    bool aspas = false;
    for (const QChar ch : t) {
        // Brackets inside a literal must not move the depth. A doubled quote switches the flag
        // twice and so leaves it as it was, which keeps literals such as '' harmless.
        if (ch == '\'')
            aspas = !aspas;
        else if (!aspas && ch == '(')
            ++nivel;
        else if (!aspas && ch == ')')
            --nivel;
        // Only a comma at depth zero outside quotes ends an item. Any other comma is copied into
        // the current item with the rest of the characters.
        if (ch == ',' && !aspas && nivel == 0) {
            r << atual.trimmed();
            atual.clear();
        } else {
            atual += ch;
        }
    }
    // An empty text gives an empty list, not a list with one blank. After at least one comma the
    // last piece is added even when blank, so a trailing comma shows up as an extra empty item.
    if (!atual.trimmed().isEmpty() || !r.isEmpty())
        r << atual.trimmed();
    return r;
}

// Splits the answer of a layout directly. An unanswered question gives one item, "<intocado>", so
// it cannot pass for an empty list.
QStringList itens(const QString &uf, const QString &ano, int tipo, const QString &letra)
{
    return itens(texto(uf, ano, tipo, letra));
}

// Plain names as columns; anything with a blank, a bracket or a point is
// kept as written.
QStringList cols(std::initializer_list<QString> lista)
{
    // With this, "UG" becomes "CONDIA_TCE.UG", while "TABUNIDADE.CODTCE" or an expression with an
    // alias stays as it is. Names in small letters are not matched either, so those have to be
    // written with their table.
    QStringList r;
    static const QRegularExpression nome(QStringLiteral("^[A-Z_]+$"));
    for (const QString &s : lista)
        r << (nome.match(s).hasMatch() ? "CONDIA_TCE." + s : s);
    return r;
}

// Gives the comparison macros a real list. The round brackets of the call also keep the commas of
// the braces from being taken as separators of macro arguments.
QStringList lista(std::initializer_list<QString> l)
{
    return QStringList(l);
}

// "0-9, 11" as the set of numbers it names.
std::set<int> numeros(const QString &faixas)
{
    // The dash separates the ends of a range, so negative types cannot be written in this
    // notation; tests that need one ask for it directly.
    std::set<int> r;
    // Skipping empty parts makes "" the empty set, which the table of non-numeric exercises uses
    // for states where no type fails.
    for (const QString &f : faixas.split(',', Qt::SkipEmptyParts)) {
        const QStringList p = f.trimmed().split('-');
        // A single number has no second part and serves as its own upper end: "11" runs from 11 to
        // 11, and "0-9" from 0 to 9.
        for (int i = p[0].toInt(); i <= p.value(1, p[0]).toInt(); ++i)
            r.insert(i);
    }
    return r;
}

// The states the grid tests walk through. RS has no layout of its own here and brings the default
// one into the grid.
const char *const kEstados[] = {"AC", "AM", "BA", "GO", "MG", "MT", "PA", "PB",
                                "PE", "PI", "PR", "RO", "RR", "SE", "SP", "RS"};
// Spans the exercises at which layouts change, with years on both sides of each change tested
// below, such as 2013 and 2014 or 2022 and 2023.
const char *const kAnos[] = {"2012", "2013", "2014", "2015", "2016", "2017", "2018",
                             "2019", "2020", "2021", "2022", "2023", "2024"};
// A asks for the column names, S and G for the select and grouping texts, and TCES and TCEG for
// the court's variants of those two. Matching is exact, so "s" or "tces" gets no answer.
const char *const kLetras[] = {"A", "S", "G", "TCES", "TCEG"};

} // namespace

// --- which types each court knows -------------------------------------------------

TEST(ContaCorrente, TypesEachCourtKnowsByExercise)
{
    // One line per state and period with the same types. The years are mostly the ends of the
    // period, so a limit moved by a year breaks one of two neighbouring lines; tipos uses the
    // notation of numeros.
    struct Caso
    {
        const char *uf;
        std::initializer_list<const char *> anos;
        const char *tipos;
    } casos[] = {
        {"AC", {"2015", "2024"}, "0-9"},
        {"AM", {"2015", "2024"}, "0-33"},
        {"MG", {"2016", "2020"}, "0, 11-28"},
        {"MG", {"2021", "2022"}, "0, 11-31"},
        {"MG", {"2023", "2024"}, "0, 11-32"},
        {"BA", {"2013", "2015"}, "0-8, 19-25, 27-35, 99"},
        {"BA", {"2016", "2024"}, "1-11, 14, 17, 18, 99"},
        {"PA", {"2015", "2024"}, "0-15, 17, 18"},
        {"PB", {"2016", "2022"}, "0-10"},
        {"PE", {"2014", "2021"}, "0-7"},
        {"MT", {"2015"}, "0-27"},
        {"MT", {"2014", "2016", "2024", "20X5"}, "0-34, 37, 40-44, 47-50, 55-66, 68-83"},
        {"PI", {"2015", "2023"}, "0-21"},
        {"PR", {"2015", "2024"}, "0, 2, 3, 9, 14, 15"},
        {"RO", {"2014", "2016"}, "0-4"},
        {"RO", {"2017", "2020"}, "0-4, 6, 9-11, 13"},
        {"RO", {"2021", "2024"}, "0-17"},
        {"RR", {"2018", "2019"}, "0-21"},
        {"SE", {"2018", "2019"}, "0-21"},
        {"SP", {"2013", "2021"}, "0-38"},
        {"GO", {"2013", "2021"}, "0-38"},
    };
    for (const Caso &c : casos)
        for (const char *ano : c.anos) {
            // The probe runs from -5 to 120, past both ends of the listed types. Comparing whole
            // sets makes a type that answers without being listed fail just as a missing one does.
            const std::set<int> esperado = numeros(c.tipos);
            std::set<int> obtido;
            for (int tipo = -5; tipo <= 120; ++tipo)
                if (respondeu(pede(c.uf, ano, tipo, "A")))
                    obtido.insert(tipo);
            EXPECT_EQ(obtido, esperado) << c.uf << " " << ano;
        }
}

TEST(ContaCorrente, EveryOtherChartStateGetsTheDefaultLayoutForAnyType)
{
    // The dispatch is exact and case-sensitive: "sp" and "go" are no courts.
    for (const char *uf : {"AL", "AP", "CE", "DF", "ES", "MA", "MS", "RJ", "RN", "RS", "SC", "TO",
                           "XX", "", "sp", "go"})
        for (int tipo : {-5, 0, 1, 39, 99}) {
            SCOPED_TRACE(std::string(uf) + " " + std::to_string(tipo));
            // The exercise "20X5" is deliberate: the default layout does not read the year, so a
            // text that is no number must not disturb it.
            EXPECT_EQ(nomes(uf, "20X5", tipo), lista({"UG", "BALCO", "ISF"}));
            EXPECT_EQ(itens(uf, "2024", tipo, "S"), cols({"UG", "BALCO", ISF_AS}));
            // The default grouping text is one key joined with ||, not a list of columns. That is
            // why RS is left out of the item-by-item comparison of S and G further down.
            EXPECT_EQ(texto(uf, "2024", tipo, "G"),
                      "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, "
                      "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)");
            EXPECT_FALSE(respondeu(pede(uf, "2024", tipo, "TCES")));
            EXPECT_FALSE(respondeu(pede(uf, "2024", tipo, "L")));
        }
}

// --- invariants over every court, type, exercise and letter -----------------------

TEST(ContaCorrente, FormsOfEveryAnswer)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Z_]+$"));
    // Counts the answers actually examined. Without the floor at the end, a dispatch that answered
    // nothing would skip each check and still pass.
    int respostas = 0;
    for (const char *uf : kEstados)
        for (const char *ano : kAnos)
            for (int tipo = -1; tipo <= 100; ++tipo) {
                const std::string onde = std::string(uf) + " " + ano + " " + std::to_string(tipo);
                // Letters nobody answers.
                for (const char *letra : {"a", "s", "g", "AS", "", " A", "L", "tces"})
                    EXPECT_FALSE(respondeu(pede(uf, ano, tipo, letra))) << onde << " " << letra;
                // The name list is fetched once per type and serves as the reference for the other
                // letters: a text without names beside it is an error.
                const auto a = pede(uf, ano, tipo, "A");
                for (const char *letra : kLetras) {
                    const auto r = pede(uf, ano, tipo, letra);
                    if (!respondeu(r))
                        continue;
                    ++respostas;
                    // A type answers a text only where it answers its names.
                    EXPECT_TRUE(respondeu(a)) << onde << " " << letra;
                    if (QString(letra) == "A") {
                        ASSERT_TRUE(std::holds_alternative<QStringList>(r)) << onde;
                        // Names must be bare capitals, since callers put the table in front of
                        // them. The one exception is PA's type 7, whose list ends with two blank
                        // names.
                        const QStringList l = std::get<QStringList>(r);
                        EXPECT_FALSE(l.isEmpty()) << onde;
                        for (const QString &n : l)
                            EXPECT_TRUE(nome.match(n).hasMatch() ||
                                        (n.isEmpty() && QString(uf) == "PA" && tipo == 7))
                                << onde << " [" << n.toStdString() << "]";
                        continue;
                    }
                    ASSERT_TRUE(std::holds_alternative<QString>(r)) << onde << " " << letra;
                    const QString t = std::get<QString>(r);
                    // Every legend item resolved, every column named.
                    EXPECT_FALSE(t.contains('{') || t.contains('$') || t.contains('"'))
                        << onde << " " << letra;
                    // Catches the table prefix with no column behind it, as in "CONDIA_TCE.," or
                    // "CONDIA_TCE. AS", which would be left by an item with a missing name.
                    EXPECT_FALSE(t.contains(QRegularExpression("CONDIA_TCE\\.(?![A-Za-z])")))
                        << onde << " " << letra;
                    // Checking the depth after each character, and not just at the end, catches
                    // ")(", which adds up to zero but is malformed. Quotes only have to come in
                    // even number.
                    int nivel = 0, aspas = 0;
                    for (const QChar ch : t) {
                        aspas += ch == '\'';
                        nivel += ch == '(' ? 1 : ch == ')' ? -1 : 0;
                        EXPECT_GE(nivel, 0) << onde << " " << letra;
                    }
                    EXPECT_EQ(nivel, 0) << onde << " " << letra;
                    EXPECT_EQ(aspas % 2, 0) << onde << " " << letra;
                    // Grouping texts carry no alias, but for one exact key.
                    const bool chaveComAlias = QString(uf) == "PE" && tipo == 0;
                    // PE's type 0 is let through because its text ends in " AS ISF "; its exact
                    // wording is fixed in the rows of PB and PE.
                    if ((QString(letra) == "G" || QString(letra) == "TCEG") && !chaveComAlias) {
                        // The AS of a CAST is no alias, so " AS INTEGER" is taken out before
                        // looking for one. A grouping text with any other kind of cast would need
                        // the same allowance.
                        EXPECT_FALSE(QString(t).remove(" AS INTEGER").contains(" AS "))
                            << onde << " " << letra << ": " << t.toStdString();
                    }
                }
            }
    EXPECT_GT(respostas, 10000);
}

TEST(ContaCorrente, GroupingItemsAreTheSelectItemsWithoutTheirAliases)
{
    // Where G (and MG's TCEG) is a list, it holds the S (TCES) items bare:
    // the same ones, a few rows in another order. MG's type 20 groups by the
    // document year where its TCES shows the resource kind made of it.
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+[A-Z_]+$"));
    // Removes the alias at the end of each item and sorts, so order does not count. "CAST(X AS
    // INTEGER) AS FONGRUPO" becomes "CAST(X AS INTEGER)": the pattern is tied to the end, where
    // the cast's own AS never stands.
    const auto semAlias = [](QStringList l) {
        for (QString &s : l)
            s.remove(alias);
        std::sort(l.begin(), l.end());
        return l;
    };
    int comparados = 0;
    for (const char *uf : {"AC", "AM", "MG", "PI", "PR", "RR", "SE"})
        for (const char *ano : kAnos)
            for (int tipo = 0; tipo <= 40; ++tipo)
                for (const auto &[s, g] : {std::pair{"S", "G"}, std::pair{"TCES", "TCEG"}}) {
                    // Pairs with one side unanswered are passed over, as in AM's type 0, which has
                    // S but no G.
                    const auto rs = pede(uf, ano, tipo, s), rg = pede(uf, ano, tipo, g);
                    if (!respondeu(rs) || !respondeu(rg))
                        continue;
                    const QStringList is = itens(std::get<QString>(rs));
                    const QStringList ig = itens(std::get<QString>(rg));
                    if (QString(uf) == "MG" && tipo == 20 && QString(g) == "TCEG") {
                        EXPECT_TRUE(is.last().endsWith("AS  TIPORECURSO")) << ano;
                        EXPECT_EQ(ig.last(), "CONDIA_TCE.ANO_DOC") << ano;
                        // The differing last item of TCES is dropped and the document year is
                        // taken out of both lists. What remains must be the same set, so the
                        // exception covers nothing more than that one pair of items.
                        QStringList semTipo = is.mid(0, is.size() - 1), semAno = ig;
                        semTipo.removeAll("CONDIA_TCE.ANO_DOC");
                        semAno.removeAll("CONDIA_TCE.ANO_DOC");
                        EXPECT_EQ(semAlias(semTipo), semAlias(semAno)) << ano;
                        continue;
                    }
                    // Counted after the skips and the special case, so the floor below speaks of
                    // pairs that were really compared.
                    ++comparados;
                    EXPECT_EQ(semAlias(is), semAlias(ig))
                        << uf << " " << ano << " " << tipo << " " << g;
                }
    EXPECT_GT(comparados, 1000);
}

TEST(ContaCorrente, TheStandardModelAndGOShareOneLayout)
{
    // The types run past both ends of the layout, so the comparison also proves that GO and SP
    // leave the same questions unanswered: both results then still hold the marker.
    for (const char *ano : kAnos)
        for (int tipo = -1; tipo <= 40; ++tipo)
            for (const char *letra : kLetras)
                EXPECT_EQ(pede("GO", ano, tipo, letra), pede("SP", ano, tipo, letra))
                    << ano << " " << tipo << " " << letra;
}

// --- rows of each court, by hand --------------------------------------------------

TEST(ContaCorrente, RowsOfACAndAM)
{
    EXPECT_EQ(nomes("AC", "2024", 0), lista({"UG", "BALCO"}));
    // The comparison is with a stored empty text, not with the marker. AC's type 0 has names but
    // no columns to select or group by, and callers must be ready for that.
    EXPECT_EQ(pede("AC", "2024", 0, "S"), VarianteTexto(QString()));
    EXPECT_EQ(pede("AC", "2024", 0, "G"), VarianteTexto(QString()));
    EXPECT_EQ(nomes("AC", "2024", 4), lista({"UG", "BALCO", "NDOC", "ANO_DOC", "CODLO", "CDFUNCAO",
                                             "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV", "CDCATEC",
                                             "FONGRUPO", "FORN_IDENT", "FORN_TIPO"}));
    EXPECT_EQ(itens("AC", "2024", 1, "S"), cols({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT"}));
    EXPECT_EQ(itens("AC", "2024", 1, "G"), cols({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT"}));
    EXPECT_EQ(itens("AC", "2024", 5, "S"),
              cols({"UG", "BALCO", "BANCO", "AGENCIA", "DVAGENCIA", "CONTA_XML", "DVCONTA_XML",
                    "FONGRUPO", "VINGRUPO", "VINCODIGO"}));

    EXPECT_EQ(nomes("AM", "2024", 0), lista({"UG", "BALCO", "CODLO", "ISF"}));
    EXPECT_EQ(itens("AM", "2024", 0, "S"), cols({"UG", "BALCO", "CODLO", ISF_AS}));
    EXPECT_FALSE(respondeu(pede("AM", "2024", 0, "G")));
    // The name list leaves out UG although the select text begins with it, so the two cannot be
    // matched up by position for this type.
    EXPECT_EQ(nomes("AM", "2024", 2), lista({"FONCODIGO", "BANCO", "AGENCIA", "CONTA"}));
    EXPECT_EQ(itens("AM", "2024", 2, "S"), cols({"UG", "FONCODIGO", "BANCO", "AGENCIA", "CONTA"}));
    // The contract and the creditor each have a second source, used when the first is null. In the
    // G text below the same expressions stand without their aliases, in the same order.
    EXPECT_EQ(itens("AM", "2024", 13, "S"),
              cols({"UG", "COALESCE(CONDIA_TCE.CONTRATO, CONDIA_TCE.NUMCONTRATO) AS CONTRATO",
                    "ANO_CONTRATO", "CONTRATO_ADIT", "CONTRATO_ADIT_ANO",
                    "COALESCE(CONDIA_TCE.FORN_IDENT, DF_CONTR.AUDESP_NUMERO) AS FORN_IDENT",
                    "COALESCE(CONDIA_TCE.FORN_TIPO, DF_CONTR.CODTIP) AS FORN_TIPO",
                    "COALESCE(DESFOR.NOME, DF_CONTR.NOME) AS DESFOR_NOME"}));
    EXPECT_EQ(itens("AM", "2024", 13, "G"),
              cols({"UG", "COALESCE(CONDIA_TCE.CONTRATO, CONDIA_TCE.NUMCONTRATO)", "ANO_CONTRATO",
                    "CONTRATO_ADIT", "CONTRATO_ADIT_ANO",
                    "COALESCE(CONDIA_TCE.FORN_IDENT, DF_CONTR.AUDESP_NUMERO)",
                    "COALESCE(CONDIA_TCE.FORN_TIPO, DF_CONTR.CODTIP)",
                    "COALESCE(DESFOR.NOME, DF_CONTR.NOME)"}));
    // The resource kind depends on a half-open range: 8000 and 8999 give '2', while 9000 gives
    // '1'. A null FICHA_DES also gives '1', because the comparison is then not true and the ELSE
    // applies.
    EXPECT_EQ(itens("AM", "2024", 19, "S"),
              cols({"UG", "FONCODIGO", "CDFUNCAO", "CDSUBFUNCAO",
                    "SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1) AS CATEC_GRUPO", "ANO_DOC", "NDOC",
                    "CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END AS "
                    "TIPO_RECURSO"}));
    EXPECT_EQ(
        itens("AM", "2024", 22, "S"),
        cols({"UG", "ANO_CONV", "NUMCONV", "COALESCE(DESFOR.NOME, DF_CONC.NOME) AS DESFOR_NOME"}));
    EXPECT_EQ(itens("AM", "2024", 31, "G"), cols({"UG", "RECTAB.NOMRE"}));
    EXPECT_EQ(itens("AM", "2024", 33, "G"), cols({"UG", "CDPROGRAMA", "CDPROJATIV", "CDACAO"}));
}

TEST(ContaCorrente, RowsOfMG)
{
    // Types 29 and 32 are asked on both sides of the exercise in which they appear, 2021 and 2023,
    // so a start moved by a year is noticed.
    EXPECT_FALSE(respondeu(pede("MG", "2020", 29, "A")));
    EXPECT_EQ(nomes("MG", "2021", 29), lista({"UG", "BALCO", "FONCODIGO", "VINGRUPO", "ISF"}));
    EXPECT_TRUE(respondeu(pede("MG", "2023", 32, "A")));
    EXPECT_FALSE(respondeu(pede("MG", "2022", 32, "A")));

    EXPECT_EQ(itens("MG", "2024", 0, "S"), cols({"UG", "BALCO", ISF_AS}));
    for (const char *letra : {"G", "TCES", "TCEG"})
        EXPECT_FALSE(respondeu(pede("MG", "2024", 0, letra))) << letra;

    EXPECT_EQ(itens("MG", "2020", 21, "G"),
              cols({"UG", "BALCO", "FORN_IDENT", "FORN_TIPO", "FONCODIGO", "VINGRUPO"}));
    // The court's unit code and the funding-source code in the court's form.
    EXPECT_EQ(itens("MG", "2022", 11, "TCES"),
              cols({"UG", "BALCO", "CDCATEC", "TABUNIDADE.CODTCE", "CDFUNCAO", "CDSUBFUNCAO",
                    "CDPROGRAMA", "CDPROJATIV", "CDACAO", kFonte + " AS FONTERECURSO"}));
    // In the 2021 text the source is given only where the indicator, after its fallback, is 'F';
    // other movements get null. The 2020 text further down gives it without a condition.
    EXPECT_EQ(itens("MG", "2021", 16, "TCES"), cols({"UG", "BALCO", ISF_AS,
                                                     "CASE WHEN " + ISF + " = 'F' THEN " + kFonte +
                                                         " ELSE NULL END AS FONTERECURSO"}));
    EXPECT_EQ(itens("MG", "2021", 16, "TCEG"),
              cols({"UG", "BALCO", ISF,
                    "CASE WHEN " + ISF + " = 'F' THEN " + kFonte + " ELSE NULL END"}));
    EXPECT_EQ(itens("MG", "2020", 16, "TCES"),
              cols({"UG", "BALCO", ISF_AS, kFonte + " AS FONTERECURSO"}));

    // Type 20: the resource kind in TCES, the document year in TCEG.
    const QString tipoRecurso =
        "CASE WHEN ((CONDIA_TCE.ANO_DOC = (SELECT FIRST 1 CADCLI.MEXER FROM CADCLI)) OR "
        "(CONDIA_TCE.ANO_DOC IS NULL)) THEN '10000' ELSE '2'||CONDIA_TCE.ANO_DOC END AS  "
        "TIPORECURSO";
    // NULLIF first turns an empty action into null, so an empty and a missing one both become
    // '0000' and fall into the same group.
    const QString acao = "COALESCE(NULLIF(CONDIA_TCE.CDACAO, ''), '0000')";
    // With MEXER at 2024, a document year of 2024 or null gives '10000', and 2022 gives '22022',
    // the digit 2 followed by the year. The two blanks after AS are part of the compared text,
    // since items are trimmed only at their ends.
    EXPECT_EQ(itens("MG", "2021", 20, "TCES"),
              cols({"UG", "BALCO", "CDCATEC", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA",
                    "CDPROJATIV", acao + " AS CDACAO", kFonte + " AS FONTERECURSO", "FORN_IDENT",
                    "FORN_TIPO", tipoRecurso}));
    EXPECT_EQ(itens("MG", "2021", 20, "TCEG"),
              cols({"UG", "BALCO", "CDCATEC", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA",
                    "CDPROJATIV", acao, kFonte, "FORN_IDENT", "FORN_TIPO", "ANO_DOC"}));

    // CONTA is among the names but in none of the four texts, so a caller that reads result
    // columns by this name list will not find it there.
    EXPECT_EQ(nomes("MG", "2021", 22), lista({"UG", "BALCO", "ISF", "CONTA"}));
    for (const char *letra : {"S", "TCES"})
        EXPECT_EQ(itens("MG", "2021", 22, letra), cols({"UG", "BALCO", ISF_AS})) << letra;
    for (const char *letra : {"G", "TCEG"})
        EXPECT_EQ(itens("MG", "2021", 22, letra), cols({"UG", "BALCO", ISF})) << letra;

    // Type 14 groups the application before the source; from 2023 the
    // detailed source stands with a zero for null.
    const QString fonro = "COALESCE(CONDIA_TCE.FONRO,0)";
    EXPECT_EQ(itens("MG", "2023", 14, "G"),
              cols({"UG", "BALCO", "CDCATEC", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA",
                    "CDPROJATIV", "COALESCE(CONDIA_TCE.CDACAO, '0000')", "VINGRUPO", "VINCODIGO",
                    "FONINDUSO", "FONGRUPO", "FONCODIGO", fonro, "NDOC", "ANO_DOC"}));
    // The source columns come before VINGRUPO and VINCODIGO here, the reverse of the type 14 key
    // above. These comparisons are exact in order, unlike the sorted one for S and G.
    EXPECT_EQ(itens("MG", "2023", 12, "S"),
              cols({"UG", "BALCO", "CODRE", "FONINDUSO", "FONGRUPO", "FONCODIGO",
                    fonro + " AS FONRO", "VINGRUPO", "VINCODIGO"}));
    // Only the listed detail codes pass through: 3110 stays 3110, while 1500 or null becomes 0.
    // The two columns in small letters carry their table because cols prefixes capitals alone, and
    // the comparison is case-sensitive.
    EXPECT_EQ(itens("MG", "2023", 31, "TCES"),
              cols({"UG", "BALCO", "CODRE", "FONINDUSO", "FONGRUPO", "FONCODIGO", "VINGRUPO",
                    "CASE WHEN COALESCE(CONDIA_TCE.FONRO,0) not IN (3110,3120,3210,3220,7000,7001) "
                    "THEN 0 ELSE COALESCE(CONDIA_TCE.FONRO,0) end AS FONRO",
                    "NUMCONTRATO", "CONDIA_TCE.ano_contrato", "CONDIA_TCE.contrato",
                    kFonte + " AS FONTERECURSO", "COMPFR_STN"}));
    EXPECT_EQ(itens("MG", "2023", 30, "TCEG").last(), "CONDIA_TCE.TIPO_MOV");
    EXPECT_EQ(itens("MG", "2023", 30, "S").last(), "CONDIA_TCE.TIPO_MOV AS TIPOEMP_RPPS");
}

TEST(ContaCorrente, RowsOfBAAndPA)
{
    // BA's numbering changes with 2016: type 0 goes, and type 8 keeps its number but takes a
    // different list of columns, as shown below.
    EXPECT_EQ(nomes("BA", "2015", 0), lista({"UG", "BALCO", "ISF"}));
    EXPECT_FALSE(respondeu(pede("BA", "2016", 0, "A")));
    const QStringList oito = {"UG",       "BALCO",    "CDCATEC",     "CODLO",      "UO",
                              "UE",       "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV",
                              "FONGRUPO", "VINGRUPO", "VINCODIGO",   "DATA_XML"};
    EXPECT_EQ(nomes("BA", "2013", 8), oito);
    EXPECT_EQ(nomes("BA", "2014", 8), oito + lista({"NUMEROATO", "TIPOATO"}));
    EXPECT_EQ(nomes("BA", "2015", 8), oito + lista({"NUMEROATO", "TIPOATO"}));
    EXPECT_EQ(nomes("BA", "2016", 8),
              lista({"UG", "BALCO", "CODLO", "UO", "UE", "NDOC", "ANO_DOC"}));
    // Type 9 takes the movement's own ISF as a plain column, so a null stays null, while type 1
    // falls back on the account's indicator.
    EXPECT_EQ(itens("BA", "2016", 9, "S"), cols({"UG", "BALCO", "FONGRUPO", "ISF"}));
    EXPECT_EQ(itens("BA", "2016", 1, "S"), cols({"UG", "BALCO", ISF_AS}));
    EXPECT_EQ(itens("BA", "2015", 99, "S"), cols({"UG", "BALCO", "FICHA_DES"}));

    // Type 16 is a gap inside the range and 19 lies just past its end, so neither may be filled by
    // a neighbouring row.
    EXPECT_FALSE(respondeu(pede("PA", "2024", 16, "A")));
    EXPECT_FALSE(respondeu(pede("PA", "2024", 19, "A")));
    // The two blanks keep their places in the list, and code that turns names into columns has to
    // skip them. The select text has neither them nor FORN_TIPO.
    EXPECT_EQ(nomes("PA", "2024", 7), lista({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "", ""}));
    EXPECT_EQ(itens("PA", "2024", 7, "S"), cols({"UG", "BALCO", "FORN_IDENT"}));
    EXPECT_EQ(itens("PA", "2024", 4, "S"),
              cols({"UG", "BALCO", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV",
                    CDCATEC_SUB + " AS CDCATEC", "FONINDUSO", "FONGRUPO", "FONCODIGO"}));
    // Without a sub-detail in the list the expense nature stays the column.
    const QStringList s8 = itens("PA", "2024", 8, "S");
    // The select has 22 items, so the slice from index 22 shows the names that have no select
    // item; there must be exactly two.
    EXPECT_EQ(s8.size(), 22);
    EXPECT_EQ(s8[2], "CONDIA_TCE.CDCATEC");
    EXPECT_EQ(nomes("PA", "2024", 8).mid(22), lista({"EVTCE", "HISTOTCE"}));
    EXPECT_EQ(itens("PA", "2024", 9, "S"),
              cols({"UG", "BALCO", "FONINDUSO", "FONGRUPO", "FONCODIGO", ISF_AS}));
}

TEST(ContaCorrente, RowsAndKeysOfPBAndPE)
{
    // A quoted constant, so grouping by it puts all movements of this type into one group.
    EXPECT_EQ(texto("PB", "2024", 0, "G"), "'Sem conta corrente'");
    // In 2016 the source is named by the court's code, which the select takes from the VINCODIGO
    // table; in 2022 the movement's own FONCODIGO takes its place.
    EXPECT_EQ(nomes("PB", "2016", 4), lista({"UG", "BALCO", "CODRE", "VINCODIGO_TCE"}));
    EXPECT_EQ(itens("PB", "2021", 4, "S"),
              cols({"UG", "BALCO", "CODRE", "VINCODIGO.VINCODIGO_TCE"}));
    EXPECT_EQ(nomes("PB", "2022", 4), lista({"UG", "BALCO", "CODRE", "FONCODIGO"}));
    EXPECT_EQ(texto("PB", "2016", 4, "G"), "REPLACE(CONDIA_TCE.CODRE,'.','') ");
    // Compared letter for letter, with its runs of blanks. Revenues starting with 95 are looked up
    // among the deductions, the others in RECDIS. The last resort cuts to 8 characters before
    // removing the points, so '1112.50.01' becomes '1112.50.' and then '111250'; the deduction
    // branch removes the points first and cuts afterwards.
    const QString chave4 =
        "case  when CONDIA_TCE.CODRE like '95%' then (select first 1                            "
        "            left(replace(D.CODRE, '.', ''), 8)                                         "
        "from RECORC_DEDUCOES D                                         where D.COD_TCE = "
        "CONDIA_TCE.CODRE)  else coalesce((select first 1 RECDIS.COD_TCE                 from "
        "RECDIS                 inner join RECTAB on RECDIS.CODRE = RECTAB.CODRE                 "
        "where RECTAB.CODRENUMERO = CONDIA_TCE.CODRE), (replace(left(CONDIA_TCE.CODRE, 8), '.', "
        "''))) end || VINCODIGO.VINCODIGO_TCE || VINCODIGO.VINCODIGO_TCE";
    EXPECT_EQ(texto("PB", "2017", 4, "G"), chave4);
    EXPECT_EQ(texto("PB", "2022", 4, "G"), chave4);
    EXPECT_EQ(texto("PB", "2021", 3, "G"), "COALESCE(VINCODIGO.VINCODIGO_TCE, '00')");
    EXPECT_EQ(texto("PB", "2022", 3, "G"), "CONDIA_TCE.FONCODIGO");
    EXPECT_EQ(itens("PB", "2024", 8, "S"),
              cols({"UG", "BALCO", "CODLO", "ANO_DOC", "NDOC", "NUMLIQ", ISF_AS}));
    // Pads the unit to five digits: '12' becomes '0000012' and, from the right, '00012'. A null
    // unit makes the concatenation null, so the default 'XXXXX' takes its place and the rest of
    // the key survives.
    EXPECT_EQ(texto("PB", "2024", 9, "G"),
              "COALESCE(RIGHT('00000'||CONDIA_TCE.CODLO,5),'XXXXX')||CONDIA_TCE.NDOC||"
              "CONDIA_TCE.ANO_DOC ");

    EXPECT_EQ(texto("PE", "2014", 3, "G"),
              "REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)|| VINCODIGO.VINCODIGO_TCE), '.', '')");
    EXPECT_EQ(texto("PE", "2017", 3, "G"),
              "REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)||(CONDIA_TCE.VINGRUPO||"
              "CONDIA_TCE.VINCODIGO)), '.', '')");
    // Cutting the code to 8 characters before adding '000' keeps the result within the 11 that
    // RIGHT takes. '11125001' gives '11125001000' whole; a longer code without the cut would lose
    // characters at its start.
    EXPECT_EQ(texto("PE", "2020", 3, "G"),
              "REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for 8)||'000',11)||"
              "(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)), '.', '')");
    EXPECT_EQ(texto("PE", "2021", 3, "G"),
              "REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for 8)||'000',11)||"
              "(CONDIA_TCE.FONRO)), '.', '')");
    // CDCATEC is in the names of this type, as the next check shows, but not in its select text.
    EXPECT_EQ(itens("PE", "2021", 5, "S"),
              cols({"UG", "BALCO", "ANO_DOC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO"}));
    EXPECT_TRUE(nomes("PE", "2021", 5).contains("CDCATEC"));
    // 'F' becomes '1' and 'P' becomes '2'. Anything else, including null on both the movement and
    // the account, falls to '99', so this key is never null.
    const QString isfCodigo =
        "CASE   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) "
        "= 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, "
        "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END";
    EXPECT_EQ(texto("PE", "2024", 1, "G"), isfCodigo);
    EXPECT_EQ(texto("PE", "2024", 0, "G"),
              "CONDIA_TCE.UG||CONDIA_TCE.BALCO||" + isfCodigo + "  AS ISF ");
    EXPECT_EQ(texto("PE", "2015", 7, "G"), "(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO) ");
    EXPECT_EQ(nomes("PE", "2021", 7), lista({"UG", "BALCO", "FONRO"}));
}

TEST(ContaCorrente, RowsOfMT)
{
    // MT has one table for 2015 and another for every other exercise, so 2014 and 2016 must agree
    // with each other and not with the year between them.
    EXPECT_FALSE(respondeu(pede("MT", "2015", 28, "A")));
    for (const char *ano : {"2014", "2016"})
        EXPECT_EQ(nomes("MT", ano, 28), lista({"UG", "BALCO", "CODDIVIDA_FUNDADA", "PROCESSO"}));
    EXPECT_EQ(nomes("MT", "2024", 37), lista({"UG", "BALCO"}));
    EXPECT_EQ(itens("MT", "2024", 37, "S"), cols({"UG", "BALCO"}));

    const QStringList a24 = nomes("MT", "2024", 24);
    EXPECT_EQ(a24.size(), 16);
    EXPECT_FALSE(a24.contains("FONRO"));
    const QStringList s24 = itens("MT", "2024", 24, "S");
    EXPECT_EQ(s24.size(), 16);
    // The joined expense nature has no alias in this type, while types 11 and 26 call it CDCATEC.
    // Reading it by name works only for those.
    EXPECT_EQ(s24[9], CDCATEC_SUB);
    EXPECT_EQ(s24[13], "CONDIA_TCE.FONRO");

    EXPECT_TRUE(nomes("MT", "2015", 26).contains("CDPROGRAMA"));
    EXPECT_FALSE(nomes("MT", "2016", 26).contains("CDPROGRAMA"));
    for (const char *ano : {"2015", "2016"})
        EXPECT_TRUE(itens("MT", ano, 26, "S").contains(CDCATEC_SUB + " AS CDCATEC")) << ano;

    // For 2015 the select leaves out FORN_TIPO although the names list it; the other table selects
    // both.
    EXPECT_EQ(itens("MT", "2015", 3, "S"), cols({"UG", "BALCO", "FORN_IDENT"}));
    EXPECT_EQ(nomes("MT", "2015", 3), lista({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT"}));
    EXPECT_EQ(itens("MT", "2016", 3, "S"), cols({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT"}));
    EXPECT_EQ(itens("MT", "2024", 47, "S")[2], "COALESCE(CONDIA_TCE.FONINDUSO, 0) AS FONINDUSO");
    // The text names these two columns without their table, so the prefix that cols gives to plain
    // capitals is taken off again before comparing.
    EXPECT_EQ(itens("MT", "2024", 6, "S"),
              cols({"UG", "BALCO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "ORGAORECEBEDOR",
                    "ORGAOCONCESSOR", "FORN_TIPO", "FORN_IDENT"})
                  .replaceInStrings("CONDIA_TCE.ORGAO", "ORGAO"));
    EXPECT_EQ(itens("MT", "2024", 11, "S"),
              cols({"UG", "BALCO", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV",
                    CDCATEC_SUB + " AS CDCATEC", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"}));
    // The exercise is compared as text: "2015 " is not 2015.
    EXPECT_TRUE(respondeu(pede("MT", "2015 ", 28, "A")));
    // A shared row reads the same in both tables.
    EXPECT_EQ(pede("MT", "2015", 21, "S"), pede("MT", "2019", 21, "S"));
}

TEST(ContaCorrente, RowsOfPIPRRORRAndSE)
{
    // The list sizes are taken on each side of 2017 and 2021, the exercises at which RO's set of
    // types changes as well.
    EXPECT_FALSE(respondeu(pede("RO", "2020", 5, "A")));
    EXPECT_EQ(nomes("RO", "2021", 5).size(), 9);
    EXPECT_EQ(nomes("RO", "2016", 1).size(), 8);
    EXPECT_EQ(nomes("RO", "2017", 1).size(), 3);
    EXPECT_EQ(nomes("RO", "2020", 1).size(), 3);
    EXPECT_EQ(nomes("RO", "2021", 1).size(), 7);
    // The defaults follow the column: a text '00' for the code and a number 0 for the detail.
    EXPECT_EQ(itens("RO", "2016", 1, "S"),
              cols({"UG", "BALCO", "FONGRUPO", "COALESCE(CONDIA_TCE.FONCODIGO,'00') AS FONCODIGO",
                    "COALESCE(CONDIA_TCE.FONRO,0) AS FONRO", "VINGRUPO", "VINCODIGO", ISF_AS}));
    EXPECT_EQ(itens("RO", "2021", 5, "S"), cols({"UG", "BALCO", "BANCO", "AGENCIA", "CONTA",
                                                 "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"}));
    EXPECT_EQ(
        itens("RO", "2021", 14, "S"),
        cols({"UG", "BALCO", "CONTRATO", "CONDIA_TCE.ANO_CONTRATO AS ANO_CONTRATO_TCE", "CONVENIO",
              "CONDIA_TCE.ANO_CONV AS ANO_CONVENIO_TCE", "FORN_TIPO", "FORN_IDENT"}));
    for (const char *ano : {"2016", "2019", "2024"})
        EXPECT_FALSE(respondeu(pede("RO", ano, 0, "G"))) << ano;

    // Accounts whose first nine characters are 111110100 get type '0' whatever CONTA_TIPO holds;
    // all others keep their own. SE's type 2 uses the same expression further down.
    const QString caixa = "CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN "
                          "'0'   ELSE CONDIA_TCE.CONTA_TIPO END";
    // The 2023 form no longer looks at the account: '5' becomes '1', '6' becomes '2', and any
    // other value passes through unchanged.
    const QString cincoSeis = "CASE     WHEN CONDIA_TCE.CONTA_TIPO = '5' THEN '1'     WHEN "
                              "CONDIA_TCE.CONTA_TIPO = '6' THEN '2'     ELSE "
                              "CONDIA_TCE.CONTA_TIPO   END";
    // A null group counts as 0 before the cast, so it forms a group of its own number instead of a
    // null one.
    const QString grupoInt = "CAST(COALESCE(CONDIA_TCE.FONGRUPO,0) AS INTEGER)";
    // Builds the S and G forms of PI's type 2 from one list. The flag adds or leaves out the
    // aliases only, so the two expectations cannot drift apart in columns or order.
    const auto pi2 = [&](const QString &contaTipo, bool alias) {
        return cols({"UG", "FONINDUSO", "BALCO", "BANCO", "AGENCIA", "DVAGENCIA", "CONTA_XML",
                     "DVCONTA_XML", "CONTA", contaTipo + (alias ? " AS CONTA_TIPO" : ""),
                     alias ? ISF_AS : ISF, "FONRO", grupoInt + (alias ? " AS FONGRUPO" : ""),
                     "TIPO_MOV", "IE"});
    };
    EXPECT_EQ(itens("PI", "2022", 2, "S"), pi2(caixa, true));
    EXPECT_EQ(itens("PI", "2022", 2, "G"), pi2(caixa, false));
    EXPECT_EQ(itens("PI", "2023", 2, "S"), pi2(cincoSeis, true));
    EXPECT_EQ(nomes("PI", "2015", 15).size(), 8);
    EXPECT_EQ(nomes("PI", "2016", 15).size(), 9);
    EXPECT_EQ(nomes("PI", "2021", 20).size(), 6);
    EXPECT_EQ(nomes("PI", "2022", 20).size(), 8);
    // The document year appears twice in this key. Code that turns the items into a set or a map
    // by name would lose one of them.
    EXPECT_EQ(itens("PI", "2021", 20, "G").count("CONDIA_TCE.ANO_DOC"), 2);
    EXPECT_EQ(itens("PI", "2024", 1, "S"),
              cols({"UG", "FONINDUSO", "BALCO", "FONRO", grupoInt + " AS FONGRUPO", ISF_AS, "IE"}));
    // Type 7 lists its source group as the plain column.
    EXPECT_EQ(itens("PI", "2024", 7, "S")[10], "CONDIA_TCE.FONGRUPO");
    // Only the creditor's number is grouped, though the names also list its kind, FORN_TIPO.
    EXPECT_EQ(itens("PI", "2024", 3, "G"), cols({"UG", "BALCO", "FORN_IDENT", ISF}));
    EXPECT_TRUE(nomes("PI", "2024", 3).contains("FORN_TIPO"));

    // Takes the group from the joined FONGRUPO table and not from the movement: the court's number
    // first, then the table's own, then 0. NULLIF makes an empty text count as missing, so the
    // cast is not given ''.
    const QString grupoJoin = "CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOTCE, ''), "
                              "NULLIF(FONGRUPO.FONGRUPO, ''), 0) AS INTEGER)";
    EXPECT_EQ(nomes("RR", "2018", 1), lista({"UG", "BALCO", "FONGRUPO", "ISF"}));
    EXPECT_EQ(itens("RR", "2018", 1, "S"),
              cols({"UG", "BALCO", grupoJoin + " AS FONGRUPO", ISF_AS}));
    EXPECT_EQ(itens("RR", "2018", 1, "G"), cols({"UG", "BALCO", grupoJoin, ISF}));
    EXPECT_EQ(nomes("RR", "2019", 1).size(), 7);
    EXPECT_EQ(itens("RR", "2019", 1, "S"),
              cols({"UG", "BALCO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", ISF_AS}));
    EXPECT_EQ(nomes("RR", "2024", 10).count("ANO_DOC"), 2);
    EXPECT_EQ(nomes("RR", "2024", 10).size(), 8);
    EXPECT_EQ(nomes("RR", "2024", 17).size(), 10);
    // The same three source columns stand in another order in G and S, which does not change the
    // groups formed. The sorted comparison of S and G accepts it, so the order is fixed here.
    EXPECT_EQ(itens("RR", "2024", 15, "G").mid(11, 3),
              cols({"FONGRUPO", "FONCODIGO", "FONINDUSO"}));
    EXPECT_EQ(itens("RR", "2024", 15, "S").mid(11, 3),
              cols({"FONINDUSO", "FONGRUPO", "FONCODIGO"}));
    EXPECT_EQ(itens("RR", "2024", 3, "S"), cols({"UG", "BALCO", "FORN_IDENT", ISF_AS}));

    // For these types PR answers no G at all; type 0, checked next, does have one.
    for (int tipo : {2, 9, 14, 15})
        EXPECT_FALSE(respondeu(pede("PR", "2024", tipo, "G"))) << tipo;
    EXPECT_EQ(itens("PR", "2024", 0, "G"), cols({"UG", "BALCO", "VINGRUPO", "VINCODIGO", ISF}));

    EXPECT_EQ(itens("SE", "2024", 2, "S"),
              cols({"UG", "BALCO", "BANCO", "AGENCIA", "CONTA_XML", "DVCONTA_XML", "CONTA",
                    caixa + " AS CONTA_TIPO", ISF_AS, "IE"}));
    EXPECT_EQ(itens("SE", "2024", 16, "G"),
              cols({"UG", "BALCO", "CODLO", "NDOC", "ANO_DOC", "DATA_XML", "BANCO", "AGENCIA",
                    "CONTA_XML", "DVCONTA_XML", "CONTA_TIPO", "ORDPGSEQ", "CONTA", "NDOC_TIPO",
                    "PKEMP", "CDCATEC"}));
}

TEST(ContaCorrente, RowsOfTheStandardModel)
{
    const QStringList oito = {"UG",         "BALCO",      "CDCATEC",  "CODLO",
                              "UO",         "UE",         "CDFUNCAO", "CDSUBFUNCAO",
                              "CDPROGRAMA", "CDPROJATIV", "FONGRUPO", "VINGRUPO"};
    EXPECT_EQ(nomes("SP", "2013", 8), oito + lista({"VINCODIGO", "DATA_XML"}));
    // CA_COMPLETO sits between VINGRUPO and VINCODIGO, not at the end, so from there on the names
    // are one position ahead of the select text compared next.
    EXPECT_EQ(nomes("SP", "2014", 8),
              oito + lista({"CA_COMPLETO", "VINCODIGO", "DATA_XML", "NUMEROATO", "TIPOATO"}));
    EXPECT_EQ(itens("SP", "2014", 8, "S"),
              cols({"UG", "BALCO", "CDCATEC", "CODLO", "UO", "UE", "CDFUNCAO", "CDSUBFUNCAO",
                    "CDPROGRAMA", "CDPROJATIV", "FONGRUPO", "VINGRUPO", "VINCODIGO", "DATA_XML",
                    "NUMEROATO", "TIPOATO"}));
    // The limits differ by type: type 2 grows from 7 to 11 names in 2018, types 22 to 24 only in
    // 2021.
    EXPECT_EQ(nomes("SP", "2017", 2).size(), 7);
    EXPECT_EQ(nomes("SP", "2018", 2).size(), 11);
    for (int tipo : {22, 23, 24}) {
        EXPECT_EQ(nomes("SP", "2020", tipo).size(), 7) << tipo;
        EXPECT_EQ(nomes("SP", "2021", tipo).size(), 11) << tipo;
    }
    EXPECT_EQ(itens("SP", "2020", 30, "S"),
              cols({"UG", "BALCO", "ORGAORECEBEDOR", "BALCOC", "NATCONTRAPARTIDA", "DATA_XML"}));
    EXPECT_EQ(itens("SP", "2019", 30, "S"), cols({"UG", "BALCO", "ORGAORECEBEDOR"}));
    EXPECT_TRUE(itens("SP", "2024", 36, "S").contains("CONDIA_TCE.NATCONTRAPARTIDA"));
    // The select carries the document year twice and the names once, so positions in the two lists
    // do not correspond for this type.
    EXPECT_EQ(itens("SP", "2024", 38, "S").count("CONDIA_TCE.ANO_DOC"), 2);
    EXPECT_EQ(nomes("SP", "2024", 38).count("ANO_DOC"), 1);
    EXPECT_EQ(itens("SP", "2024", 1, "S"),
              cols({"UG", "BALCO", "FONGRUPO", "VINGRUPO", "VINCODIGO"}));
    EXPECT_EQ(itens("SP", "2024", 0, "S"), cols({"UG", "BALCO", ISF_AS}));
    EXPECT_EQ(nomes("SP", "2024", 14),
              lista({"UG", "BALCO", "UO", "UE", "DATA_XML", "ANO_DOC", "NDOC"}));
    EXPECT_EQ(nomes("SP", "2024", 28),
              lista({"UG", "BALCO", "CODLO", "UO", "UE", "NDOC", "ANO_DOC"}));
    // CA_COMPLETO names a part of the key that no select list shows.
    for (const char *ano : kAnos)
        for (int tipo = 0; tipo <= 38; ++tipo)
            EXPECT_FALSE(texto("SP", ano, tipo, "S").contains("CA_COMPLETO")) << ano << " " << tipo;
    for (const char *letra : {"G", "a", ""})
        EXPECT_FALSE(respondeu(pede("SP", "2024", 1, letra))) << letra;
}

// --- an exercise that is not a number -------------------------------------------

TEST(ContaCorrente, AnExerciseThatIsNotANumberFailsOnlyWhereALayoutReadsTheYear)
{
    // Each state is listed with the types for which "20X5" must throw. An empty list means that
    // its layout never turns the exercise into a number.
    struct Caso
    {
        const char *uf;
        const char *falham; // types whose answer reads the year
        bool todasAsLetras; // whatever the letter, or only for A, S and G
    } casos[] = {
        {"BA", "0-120", true},
        {"RO", "0-120", true},
        {"MG", "0-120", true},
        {"PI", "2, 15, 16, 20", true},
        {"RR", "1, 4-8, 12", false},
        {"SP", "2, 8, 9, 22-24, 27, 30", true},
        {"GO", "2, 8, 9, 22-24, 27, 30", true},
        {"PB", "3-6", true},
        {"PE", "2-5, 7", true},
        {"MT", "", true},
        {"AC", "", true},
        {"AM", "", true},
        {"PA", "", true},
        {"PR", "", true},
        {"SE", "", true},
        {"RS", "", true},
    };
    for (const Caso &c : casos)
        for (int tipo = 0; tipo <= 120; ++tipo)
            for (const char *letra : {"A", "S", "G", "X"}) {
                // The letter X is answered by nobody and so shows when the year is read. Where it
                // throws too, the conversion comes before the choice of letter; in RR it happens
                // only once a known letter has been found.
                const bool falha =
                    numeros(c.falham).count(tipo) && (c.todasAsLetras || QString(letra) != "X");
                SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(tipo) + " " + letra);
                if (falha)
                    EXPECT_THROW(pede(c.uf, "20X5", tipo, letra), plat::EConvertError);
                else
                    EXPECT_NO_THROW(pede(c.uf, "20X5", tipo, letra));
            }
    // BA converts the year before looking at the type, so even -1 throws. PB converts it only
    // inside types 3 to 6, so type 0 still answers with "abc" as its exercise.
    EXPECT_THROW(pede("BA", "20X5", -1, "A"), plat::EConvertError);
    EXPECT_EQ(nomes("PB", "abc", 0), lista({"UG", "BALCO"}));
}

// --- on Firebird ---------------------------------------------------------------

namespace {

// The tables the fragments name, joined under the names they expect.
const char kDe[] = " FROM CONDIA_TCE"
                   " LEFT JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO"
                   " LEFT JOIN DESFOR ON DESFOR.CODIF = CONDIA_TCE.CODIF"
                   " LEFT JOIN DESFOR DF_CONTR ON DF_CONTR.CODIF = CONDIA_TCE.CODIF"
                   " LEFT JOIN DESFOR DF_CONC ON DF_CONC.CODIF = CONDIA_TCE.CODIF"
                   " LEFT JOIN RECTAB ON RECTAB.CODRENUMERO = CONDIA_TCE.CODRE"
                   " LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO"
                   " LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO = CONDIA_TCE.VINGRUPO"
                   " AND VINCODIGO.VINCODIGO = CONDIA_TCE.VINCODIGO"
                   " LEFT JOIN DESCON ON CAST(DESCON.CONTA AS VARCHAR(20)) = CONDIA_TCE.CONTA"
                   " LEFT JOIN DESCON_DETALHE ON DESCON_DETALHE.CONTA = DESCON.CONTA"
                   " LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO = CONDIA_TCE.FONGRUPO";

// Holds one pair of databases and the engines made over them for the whole suite. The tests
// therefore share the data: rows written by one are still there for those that run after it.
class ContaCorrenteFirebird : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // RN's entities keep the standard chart model; every other state
        // its own chart.
        bases = new BasesPCASP({"INSERT INTO ESTADOS_PCASP VALUES ('RN', 'Rio Grande do Norte', "
                                "'N', 'N', 'S', '2015');"},
                               {"INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES "
                                "('1', '2024', 'MG', 'S');"});
    }
    static void TearDownTestSuite()
    {
        // The engines were made by bases and are released before it. Resetting the pointer then
        // keeps a deleted object from being reached.
        motores.clear();
        delete bases;
        bases = nullptr;
    }
    // An engine of the state, whose chart is its own (no ESTADOS_PCASP row).
    static IPCASP &motor(const QString &uf, const QString &ano)
    {
        // Engines are kept by state and exercise, for example under "PB2013". The lookup inserts
        // an empty pointer the first time, which is then filled, so later questions for the pair
        // reach the same engine.
        auto &m = motores[uf + ano];
        if (!m)
            m = bases->motor(uf, ano);
        return *m;
    }
    static VarianteTexto pedeAoMotor(const QString &uf, const QString &ano, int tipo,
                                     const QString &letra)
    {
        // The same protocol as pede, marker included, so the results of both can be compared
        // directly, unanswered questions too.
        VarianteTexto r = kIntocado;
        motor(uf, ano).RetornaCamposContaCorrente(tipo, letra, r);
        return r;
    }
    // An empty text means that the server accepted the statement; otherwise it is the error
    // message.
    static QString erro(const QString &sql) { return erroDe(*bases->conExercicio, sql); }
    static QList<QStringList> linhas(const QString &sql)
    {
        return linhasDe(*bases->conExercicio, sql);
    }
    static BasesPCASP *bases;
    static std::map<QString, std::shared_ptr<TPCASP>> motores;
};

BasesPCASP *ContaCorrenteFirebird::bases = nullptr;
std::map<QString, std::shared_ptr<TPCASP>> ContaCorrenteFirebird::motores;

} // namespace

TEST_F(ContaCorrenteFirebird, TheEngineAnswersWithTheLayoutOfItsChartState)
{
    // Asks the engine of one state and the layout of another, which should be its chart state.
    // Types and letters without an answer are compared as well, since both sides then hold the
    // marker.
    const auto igual = [](const QString &uf, const QString &ano, const QString &ufPlano) {
        for (int tipo = -1; tipo <= 40; ++tipo)
            for (const char *letra : kLetras)
                EXPECT_EQ(pedeAoMotor(uf, ano, tipo, letra), pede(ufPlano, ano, tipo, letra))
                    << uf.toStdString() << " " << ano.toStdString() << " " << tipo << " " << letra;
    };
    // RN is the one state given a row in ESTADOS_PCASP by the suite's setup, and that row is what
    // sends it to the standard chart.
    EXPECT_EQ(motor("RN", "2024").Get_UF_PLANO(), "SP");
    igual("RN", "2024", "SP");
    // PB before 2014 keeps the standard model's chart.
    igual("PB", "2013", "SP");
    igual("PB", "2014", "PB");
    igual("GO", "2019", "SP");
    igual("RS", "2019", "RS");
    igual("AM", "2019", "AM");
    // MG's texts carry the engine's own funding-source expression.
    const QString tces = std::get<QString>(pedeAoMotor("MG", "2023", 18, "TCES"));
    // Looks for the expression with its mixed case and double blank exactly as the engine writes
    // them. An equality with pede would fail here, because pede passes kFonte.
    EXPECT_TRUE(
        tces.contains(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo  AS "
                      "FONTERECURSO"))
        << tces.toStdString();
}

TEST_F(ContaCorrenteFirebird, EveryNameSelectAndGroupingTextPrepares)
{
    // Statements already tried are remembered by their text, so a layout that stays the same over
    // several exercises is prepared once.
    std::set<QString> feitos;
    int preparados = 0;
    std::set<QString> foraDaTabela;
    const auto prepara = [&](const QString &sql, const std::string &onde) {
        // insert reports false for a text already in the set. The count below is therefore of
        // different statements, not of questions asked.
        if (!feitos.insert(sql).second)
            return;
        ++preparados;
        const QString e = erro(sql);
        EXPECT_TRUE(e.isEmpty()) << onde << "\n" << sql.toStdString() << "\n" << e.toStdString();
    };
    for (const char *uf : kEstados)
        for (const char *ano : kAnos)
            for (int tipo = 0; tipo <= 100; ++tipo) {
                const std::string onde = std::string(uf) + " " + ano + " " + std::to_string(tipo);
                const auto a = pedeAoMotor(uf, ano, tipo, "A");
                if (!respondeu(a))
                    continue;
                // The names are columns of the movements but for the court
                // codes of PB, the standard model's complete-account marker
                // and PA's two blanks.
                QStringList colunas;
                // Names that are no columns of CONDIA_TCE are collected instead of selected. The
                // final check wants exactly the three known ones, so a fourth fails there or in
                // the prepared select, and a vanished one is noticed too.
                for (const QString &n : std::get<QStringList>(a)) {
                    if (n.isEmpty() || n == "CA_COMPLETO" || n == "VINCODIGO_TCE")
                        foraDaTabela.insert(n);
                    else
                        colunas << "CONDIA_TCE." + n;
                }
                prepara("SELECT " + colunas.join(", ") + " FROM CONDIA_TCE", onde + " A");
                for (const auto &[s, g] : {std::pair{"S", "G"}, std::pair{"TCES", "TCEG"}}) {
                    const auto rs = pedeAoMotor(uf, ano, tipo, s);
                    const auto rg = pedeAoMotor(uf, ano, tipo, g);
                    // Unanswered and stored-but-empty texts both end up empty here and are
                    // skipped, because neither can form a statement.
                    const QString ts = respondeu(rs) ? std::get<QString>(rs) : QString();
                    const QString tg = respondeu(rg) ? std::get<QString>(rg) : QString();
                    if (!ts.isEmpty())
                        prepara("SELECT " + ts + kDe, onde + " " + s);
                    if (tg.isEmpty())
                        continue;
                    // A list groups the select items; a key groups the
                    // movements by itself.
                    const bool chave = QString("PB PE RS").contains(uf);
                    // This text ends in an alias, which GROUP BY does not accept. The next test
                    // shows what can and cannot be done with it.
                    if (QString(uf) == "PE" && tipo == 0)
                        continue;
                    if (chave) {
                        // A key is selected in one statement and grouped in another, never both at
                        // once, because PB's type 4 does not allow the combination.
                        prepara("SELECT " + tg + kDe, onde + " " + g);
                        prepara("SELECT COUNT(*)" + QString(kDe) + " GROUP BY " + tg,
                                onde + " " + g);
                    } else {
                        // Firebird requires each selected column outside an aggregate to be
                        // covered by the grouping, so this statement also proves that no select
                        // item is missing from the grouping text.
                        prepara("SELECT " + ts + kDe + " GROUP BY " + tg, onde + " " + g);
                    }
                }
            }
    EXPECT_EQ(foraDaTabela, (std::set<QString>{"", "CA_COMPLETO", "VINCODIGO_TCE"}));
    EXPECT_GT(preparados, 600);
}

TEST_F(ContaCorrenteFirebird, TwoKeysKeptAsTheCourtsGiveThemThatCannotServeWhole)
{
    // PE's type 0 ends with an alias: it selects, but no GROUP BY takes it.
    const QString pe = std::get<QString>(pedeAoMotor("PE", "2024", 0, "G"));
    // The alias is valid in a select list, so the first statement is accepted; in the grouping the
    // same text is a syntax error.
    EXPECT_TRUE(erro("SELECT " + pe + kDe).isEmpty());
    EXPECT_FALSE(erro("SELECT COUNT(*)" + QString(kDe) + " GROUP BY " + pe).isEmpty());
    // PB's type 4 from 2017 looks the revenue up in sub-selects: it groups,
    // and it selects, but not both in one statement.
    const QString pb = std::get<QString>(pedeAoMotor("PB", "2017", 4, "G"));
    EXPECT_TRUE(erro("SELECT " + pb + kDe).isEmpty());
    EXPECT_TRUE(erro("SELECT COUNT(*)" + QString(kDe) + " GROUP BY " + pb).isEmpty());
    EXPECT_FALSE(erro("SELECT " + pb + QString(kDe) + " GROUP BY " + pb).isEmpty());
}

TEST_F(ContaCorrenteFirebird, KeysAndTheCourtsSourceCodeOverMovements)
{
    // Clears both tables first, so the rows below are the only ones. Two movements have no
    // indicator and take 'F' and 'P' from their accounts; the third has its own 'X', which must
    // win over the 'P' of account 211.
    testsupport::exec(
        bases->exercicio,
        "DELETE FROM CONDIA_TCE; DELETE FROM CONPLA_TCE;"
        "INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN) VALUES ('111110100', 'F');"
        "INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN) VALUES ('211', 'P');"
        "INSERT INTO CONDIA_TCE (UG, BALCO, ISF, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO) "
        "VALUES (1, '111110100', NULL, 1, '500', '02', '159');"
        "INSERT INTO CONDIA_TCE (UG, BALCO, ISF, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO) "
        "VALUES (1, '211', NULL, 2, '600', '0001', '001');"
        "INSERT INTO CONDIA_TCE (UG, BALCO, ISF) VALUES (2, '211', 'X');");
    // PE codes the indicator, the account's where the movement has none.
    const QString pe = std::get<QString>(pedeAoMotor("PE", "2024", 1, "G"));
    // The blanks after 1 and 2 belong there: the CASE mixes literals of one and two characters,
    // and Firebird pads the shorter to the length of '99'. The movement with 'X' matches neither
    // branch and gets '99'.
    EXPECT_EQ(linhas("SELECT " + pe + ", COUNT(*)" + kDe + " GROUP BY " + pe + " ORDER BY 1"),
              (QList<QStringList>{{"1 ", "1"}, {"2 ", "1"}, {"99", "1"}}));
    // The default key: unit, account and indicator in one text.
    const QString padrao = std::get<QString>(pedeAoMotor("RS", "2024", 5, "G"));
    // Unit 1, account 111110100 and the account's indicator F join to 1111110100F. The third
    // movement gives 2, 211 and its own X.
    EXPECT_EQ(linhas("SELECT " + padrao + kDe + " ORDER BY 1"),
              (QList<QStringList>{{"1111110100F"}, {"1211P"}, {"2211X"}}));
    // MG's source code in the court's form: up to 2022 the second digit of
    // the code and the last two of the application group, for financial
    // movements only in type 16; from 2023 use, group and code.
    const QString s16 = std::get<QString>(pedeAoMotor("MG", "2021", 16, "TCES"));
    // For the first movement, code '02' gives its second digit 2 and application group '159' its
    // last two, 59, which make 259. The other two have P and X as indicator, so their source is
    // null.
    EXPECT_EQ(linhas("SELECT " + s16 + kDe + " ORDER BY 1, 2, 3"),
              (QList<QStringList>{{"1", "111110100", "F", "259"},
                                  {"1", "211", "P", "<null>"},
                                  {"2", "211", "X", "<null>"}}));
    const QString s18 = std::get<QString>(pedeAoMotor("MG", "2023", 18, "TCES"));
    // Use 1, group 500 and code 02 join to 150002. Sorting by the second column, the account, puts
    // 111110100 before 211, and the source is the last column of that row.
    EXPECT_EQ(linhas("SELECT " + s18 + kDe + " WHERE CONDIA_TCE.UG = 1 ORDER BY 2").value(0).last(),
              "150002");
}
