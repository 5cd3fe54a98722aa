#pragma once

// The courts' code lists as the registration rules word them ("0, 10-14,
// 20-25 or 40"; "first digit 1 or 2; sources 001, 111-115; each with
// complement 0000 except 1550. Further complements: ..."), read into the
// codes they stand for, so that a test's expected keys come from the list's
// text and not from the tables the program writes.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace listas_tribunal {

using Numeros = std::vector<qint64>;

// "0, 10-14, 20-25, 30-32 or 40" as the numbers it names, in its order.
inline Numeros numeros(QString texto)
{
    Numeros r;
    texto.replace(QStringLiteral(" or "), QStringLiteral(", "));
    for (const QString &item : texto.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        for (qint64 v = item.section('-', 0, 0).toLongLong();
             v <= item.section('-', -1).toLongLong(); ++v)
            r.push_back(v);
    return r;
}

inline bool tem(const Numeros &lista, qint64 v)
{
    return std::find(lista.begin(), lista.end(), v) != lista.end();
}

inline QStringList comDigitos(const Numeros &lista, int digitos)
{
    QStringList r;
    for (qint64 v : lista)
        r << QStringLiteral("%1").arg(v, digitos, 10, QLatin1Char('0'));
    return r;
}

// A composed detail list as the rule words it: "first digit 1 or 2; sources
// 001, 090; with first digit 2 also source 604; each with complement 0000
// except 2500. Further complements: 0040, 0060 (116, 117); 3210, 3220 (500,
// 501; 700, 701 with first digit 1 only)." Its codes, ascending.
inline Numeros compostos(const QString &texto)
{
    const Numeros digitos = numeros(texto.section("first digit ", 1).section(';', 0, 0));
    const Numeros fontes = numeros(texto.section("; sources ", 1).section(';', 0, 0));
    std::map<qint64, Numeros> soDoDigito;
    static const QRegularExpression tambem("with first digit (\\d) also sources? ([^;]+);");
    for (auto m = tambem.globalMatch(texto); m.hasNext();) {
        const QRegularExpressionMatch x = m.next();
        soDoDigito[x.captured(1).toLongLong()] = numeros(x.captured(2));
    }
    const Numeros semZero =
        numeros(texto.section("complement 0000", 1).section('.', 0, 0).section(" except ", 1));
    auto codigo = [](qint64 d, qint64 f, qint64 c) { return (d * 1000 + f) * 10000 + c; };

    std::set<qint64> r;
    for (qint64 d : digitos) {
        Numeros todas = fontes;
        todas.insert(todas.end(), soDoDigito[d].begin(), soDoDigito[d].end());
        for (qint64 f : todas)
            if (!tem(semZero, d * 1000 + f))
                r.insert(codigo(d, f, 0));
    }
    // "complements (sources; sources with first digit 1 only)", split at
    // the semicolons outside the brackets.
    QString outros = texto.section("Further complements: ", 1);
    outros.chop(1);
    QStringList itens{QString()};
    int nivel = 0;
    for (qsizetype i = 0; i < outros.size(); ++i) {
        const QChar ch = outros[i];
        nivel += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        if (ch == ';' && nivel == 0) {
            itens << QString();
            ++i; // the blank after it
        } else {
            itens.back() += ch;
        }
    }
    for (const QString &item : itens) {
        const Numeros complementos = numeros(item.section(" (", 0, 0));
        QString grupos = item.section(" (", 1);
        grupos.chop(1);
        for (QString g : grupos.split("; ")) {
            Numeros ds = digitos;
            if (g.endsWith(" only")) {
                ds = {g.section("with first digit ", 1).section(' ', 0, 0).toLongLong()};
                g = g.section(" with first digit", 0, 0);
            }
            for (qint64 d : ds)
                for (qint64 f : numeros(g))
                    for (qint64 c : complementos)
                        r.insert(codigo(d, f, c));
        }
    }
    return Numeros(r.begin(), r.end());
}

// "1, 90, 112-114" as the codes it stands for, `casas` digits each, in list
// order.
inline QStringList codigos(const QString &texto, int casas)
{
    return comDigitos(numeros(texto), casas);
}

} // namespace listas_tribunal
