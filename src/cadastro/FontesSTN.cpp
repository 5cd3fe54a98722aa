/*
 * Holds the lists of valid funding source codes by year and tells whether a record's code counts
 * as missing or invalid for its year. Compact texts are expanded into full codes once, on first
 * use, and kept as ordered lists, numeric keys and lookup sets that are only read afterwards. The
 * verdict comes in two forms that must agree: an SQL condition for filtering in the database and a
 * C++ test for a value already in memory. A change to the white space, list or pattern rules of
 * one form has to be made in the other.
 */
#include "FontesSTN.h"

#include "Exceptions.h"
#include "FilterExpression.h"
#include "Params.h"

#include <QSet>

#include <map>

namespace FontesSTN {

namespace {

// "111-117" is every value from 111 to 117, written with the width of its ends.
QStringList expande(const char *lista)
{
    // Items keep the order in which they are written, and a range whose end is below its start
    // adds nothing.
    QStringList out;
    const QStringList itens =
        QString::fromLatin1(lista).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : itens) {
        const int traco = int(item.indexOf(QLatin1Char('-')));
        if (traco < 0) {
            out << item;
            continue;
        }
        const QString de = item.left(traco), ate = item.mid(traco + 1);
        // The width is what keeps leading zeros: "0211-0215" counts from 211 to 215 and gives
        // "0211" to "0215", not "211".
        for (int v = de.toInt(); v <= ate.toInt(); ++v)
            out << QStringLiteral("%1").arg(v, int(de.size()), 10, QLatin1Char('0'));
    }
    return out;
}

// Pairs every source with every detail: "116 117" with "0040 0060" gives 116.0040, 116.0060,
// 117.0040 and 117.0060.
QStringList comDetalhe(const char *fontes, const char *detalhes)
{
    QStringList out;
    for (const QString &f : expande(fontes))
        for (const QString &d : expande(detalhes))
            out << f + QLatin1Char('.') + d;
    return out;
}

// Sources (after the prefix digit) of each exercise that has a list.
const char *const k2019Base =
    "001 090 111-117 120-125 130 140 150-152 190 211-215 220 230 240 250 290 311 312 390 410 420 "
    "430 450 510 520 530 540 610 620 630 910 920 930 940 950 971 972 979 980 990";
const char *const k2020Extra = "550 560 961 962";
const char *const k2022 = "500 501 540-544 550-553 569-576 599-604 621 622 631-636 659-661 665 "
                          "669 700-711 715-718 749-761 799-803 860-862 869 880 898 899";
const char *const k2023Extra = "502 605 662 712-714 719";
const char *const k2024Extra = "720 721";

QStringList fontes2019()
{
    return comDetalhe(k2019Base, "0000") + comDetalhe("116 117", "0040 0060") +
           comDetalhe("410", "0111 0121 0131 0211-0215 0221 0222 0231 0232 0390 0511 0611 0621") +
           comDetalhe("420",
                      "0111 0121 0131 0211-0215 0221 0223 0231 0232 0390 0391 0511 0611 0621");
}

// Starts again from the base list and not from fontes2019(), so the long details of 410 and 420
// end with 2019 while 410.0000 and 420.0000 stay.
QStringList fontes2020()
{
    return comDetalhe(k2019Base, "0000") + comDetalhe(k2020Extra, "0000") +
           comDetalhe("116 117", "0040 0060") + comDetalhe("214 215", "2100");
}

QStringList fontes2021()
{
    return fontes2020() + comDetalhe("118 119 129 460", "0000") + comDetalhe("129", "0040 0060");
}

// From this year on a source has no detail part, so a full code is "1.500" where 2021 has
// "1.111.0000".
QStringList fontes2022()
{
    return expande(k2022);
}

QStringList fontes2023()
{
    return fontes2022() + expande(k2023Extra);
}

QStringList fontes2024()
{
    return fontes2023() + expande(k2024Extra);
}

QStringList comPrefixos(const QStringList &fontes, const QStringList &prefixos)
{
    QStringList out;
    for (const QString &p : prefixos)
        for (const QString &f : fontes)
            out << p + QLatin1Char('.') + f;
    return out;
}

// Years after 2024 reuse its list. Years before 2019 pass through unchanged and find no entry,
// which the lookups turn into an empty list.
int anoDaLista(int exercicio)
{
    return exercicio >= 2024 ? 2024 : exercicio;
}

// Built whole by the constructor. The codigos, chaves and conjuntos maps share the same years;
// complementos has its own, 2020, 2022 and 2023.
struct Listas
{
    std::map<int, QStringList> codigos;
    std::map<int, std::set<std::int32_t>> chaves;
    std::map<int, std::set<std::int32_t>> complementos;
    std::map<int, QSet<QString>> conjuntos; // the codes, for looking one up

    Listas()
    {
        const QStringList antigos{QStringLiteral("1"), QStringLiteral("2")};
        const QStringList novos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9")};
        codigos[2019] = comPrefixos(fontes2019(), antigos);
        codigos[2020] = comPrefixos(fontes2020(), antigos);
        codigos[2021] = comPrefixos(fontes2021(), antigos);
        codigos[2022] = comPrefixos(fontes2022(), novos);
        codigos[2023] = comPrefixos(fontes2023(), novos);
        codigos[2024] = comPrefixos(fontes2024(), novos);
        // Keys and sets are derived from the lists, so a new year must be in codigos before this
        // loop. It also needs anoDaLista raised, or that year keeps getting the 2024 list.
        for (const auto &[ano, lista] : codigos)
            for (const QString &c : lista) {
                chaves[ano].insert(chave(c));
                conjuntos[ano].insert(c);
            }

        const QStringList c2020 = expande("1111 1121-1125 1131 1132 1141 1151 2111 2121-2125 2131 "
                                          "2132 2141 2151 3110 3120");
        const QStringList c2022 = c2020 + expande("1001 1002 1070");
        const QStringList c2023 = c2022 + expande("3210 3220");
        for (const QString &c : c2020)
            complementos[2020].insert(c.toInt());
        for (const QString &c : c2022)
            complementos[2022].insert(c.toInt());
        for (const QString &c : c2023)
            complementos[2023].insert(c.toInt());
    }
};

const Listas &listas()
{
    // Built on the first call and alive until the program ends, so the references handed out by
    // the functions below stay valid.
    static const Listas l;
    return l;
}

const QSet<QString> &conjunto(int exercicio)
{
    static const QSet<QString> vazio;
    const auto &m = listas().conjuntos;
    auto it = m.find(anoDaLista(exercicio));
    return it == m.end() ? vazio : it->second;
}

// The white space other than the blank that a code may hold (tab, line
// breaks, vertical tab, form feed, no-break space), which the engine's TRIM
// leaves.
constexpr int kOutrosEspacos[] = {9, 10, 11, 12, 13, 160};

// Drops blanks only. A tab or line break at the end stays and makes temEspaco reject the code.
QString semBrancosFinais(const QString &fonte)
{
    QString codigo = fonte;
    while (codigo.endsWith(QLatin1Char(' ')))
        codigo.chop(1);
    return codigo;
}

// White space in a code whose blanks after it are gone.
bool temEspaco(const QString &codigo)
{
    for (QChar ch : codigo) {
        if (ch == QLatin1Char(' '))
            return true;
        for (int c : kOutrosEspacos)
            if (ch.unicode() == c)
                return true;
    }
    return false;
}

// The same on the code of <alias>.FONTE_STN, in the database.
QString condicaoSemEspaco(const QString &codigo)
{
    // Trailing blanks are forgiven, so only this test trims. The other characters are looked for
    // in the untrimmed column, where even one at the end disqualifies the code.
    QString c = QStringLiteral("POSITION(' ' IN TRIM(TRAILING FROM %1)) = 0").arg(codigo);
    for (int outro : kOutrosEspacos)
        c += QStringLiteral(" AND POSITION(ASCII_CHAR(%1) IN %2) = 0").arg(outro).arg(codigo);
    return c;
}

} // namespace

// Joins the ASCII digits and ignores the rest: "1.500" gives 1500 and "1.001.0000" gives 10010000.
// Text without digits gives 0, and a number too large for an int throws.
std::int32_t chave(const QString &codigo)
{
    QString digitos;
    for (QChar c : codigo)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    if (digitos.isEmpty())
        return 0;
    bool ok = false;
    const int v = digitos.toInt(&ok);
    if (!ok)
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digitos));
    return v;
}

const QStringList &codigos(int exercicio)
{
    static const QStringList vazia;
    const auto &m = listas().codigos;
    auto it = m.find(anoDaLista(exercicio));
    return it == m.end() ? vazia : it->second;
}

const std::set<std::int32_t> &chaves(int exercicio)
{
    static const std::set<std::int32_t> vazio;
    const auto &m = listas().chaves;
    auto it = m.find(anoDaLista(exercicio));
    return it == m.end() ? vazio : it->second;
}

// Does not go through anoDaLista, since its years differ: 2021 shares the 2020 set, and 2023
// serves all later years. Up to 2019 the set is empty.
const std::set<std::int32_t> &complementos(int exercicio)
{
    static const std::set<std::int32_t> vazio;
    const auto &m = listas().complementos;
    if (exercicio >= 2023)
        return m.at(2023);
    if (exercicio == 2022)
        return m.at(2022);
    if (exercicio == 2020 || exercicio == 2021)
        return m.at(2020);
    return vazio;
}

QString CondicaoSemFonte(const QString &alias)
{
    // The engine's TRIM takes blanks only: every other white space of the
    // code page becomes a blank first.
    QString codigo = alias + QStringLiteral(".FONTE_STN");
    // Each pass wraps the previous expression, ending in six nested REPLACE calls around the
    // column.
    for (int c : kOutrosEspacos)
        codigo = QStringLiteral("REPLACE(%1, ASCII_CHAR(%2), ' ')").arg(codigo).arg(c);
    // The null test is separate because TRIM of a null is null, and comparing that with '' is not
    // true.
    return QStringLiteral("(%1.FONTE_STN IS NULL OR TRIM(%2) = '')").arg(alias, codigo);
}

// In-memory counterpart of CondicaoSemFonte; a null string counts as empty.
bool SemFonte(const QString &fonte)
{
    return fonte.trimmed().isEmpty();
}

// For a year with a list, true for a null code or one that is neither listed nor accepted by a
// pattern. For a year without one, only a blank code counts and the patterns are ignored.
QString CondicaoSemFonteDoExercicio(const QString &alias, int exercicio, const QStringList &padroes)
{
    const QStringList &lista = codigos(exercicio);
    if (lista.isEmpty())
        return CondicaoSemFonte(alias);
    // A code of white space is in no list and matches no pattern.
    const QString codigo = alias + QStringLiteral(".FONTE_STN");
    // The listed codes hold only digits and dots, so they can be quoted by hand; the patterns come
    // from the caller and go through quotedSql.
    QString condicao =
        QStringLiteral("%1 NOT IN ('%2')").arg(codigo, lista.join(QStringLiteral("', '")));
    if (!padroes.isEmpty()) {
        QStringList likes;
        for (const QString &p : padroes)
            likes << codigo + QStringLiteral(" LIKE ") + plat::quotedSql(p);
        // A pattern rescues a code only if it has no inner white space, otherwise a wildcard could
        // accept a stray blank or tab.
        condicao += QStringLiteral(" AND NOT (") + condicaoSemEspaco(codigo) +
                    QStringLiteral(" AND (") + likes.join(QStringLiteral(" OR ")) +
                    QStringLiteral("))");
    }
    // A null column makes NOT IN unknown rather than true, so it needs its own test.
    return QStringLiteral("(%1 IS NULL OR (%2))").arg(codigo, condicao);
}

// Same verdict as CondicaoSemFonteDoExercicio, reached in steps whose order matters: blank, no
// list for the year, listed, white space, patterns.
bool SemFonteDoExercicio(const QString &fonte, int exercicio, const QStringList &padroes)
{
    if (SemFonte(fonte))
        return true;
    const QSet<QString> &lista = conjunto(exercicio);
    if (lista.isEmpty())
        return false;
    // The set matches exactly, so "1.500 " must lose its blank to be found as "1.500".
    const QString codigo = semBrancosFinais(fonte);
    if (lista.contains(codigo))
        return false;
    if (temEspaco(codigo))
        return true;
    // Patterns see the code with its trailing blanks, just as LIKE runs on the raw column in the
    // SQL form.
    for (const QString &p : padroes)
        if (plat::likeMatch(fonte, p))
            return false;
    return true;
}

} // namespace FontesSTN
