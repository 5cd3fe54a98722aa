// The units of the data layer include each other's headers in one direction
// only: a circle would tie every unit on it to all the others.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// unit -> the units whose headers it includes (its .h and .cpp together)
using Grafo = std::map<QString, std::set<QString>>;

Grafo includesDe(const QString &pasta)
{
    const QDir dir(pasta);
    const QStringList arquivos =
        dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    std::set<QString> cabecalhos;
    for (const QString &a : arquivos)
        if (a.endsWith(QLatin1String(".h")))
            cabecalhos.insert(a);
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    Grafo g;
    for (const QString &a : arquivos) {
        QFile f(dir.filePath(a));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString unidade = QFileInfo(a).completeBaseName();
        std::set<QString> &deps = g[unidade];
        auto it = include.globalMatch(QString::fromUtf8(f.readAll()));
        while (it.hasNext()) {
            const QString h = QFileInfo(it.next().captured(1)).fileName();
            const QString outra = QFileInfo(h).completeBaseName();
            if (cabecalhos.count(h) && outra != unidade)
                deps.insert(outra);
        }
    }
    return g;
}

// A circle as "A -> B -> A", or empty when there is none.
QString circulo(const Grafo &g)
{
    std::map<QString, int> estado; // 1: on the current path, 2: done
    QStringList caminho;
    std::function<QString(const QString &)> visita = [&](const QString &u) -> QString {
        estado[u] = 1;
        caminho << u;
        if (auto it = g.find(u); it != g.end())
            for (const QString &v : it->second) {
                if (estado[v] == 1)
                    return (caminho.mid(caminho.indexOf(v)) << v).join(QStringLiteral(" -> "));
                if (estado[v] == 0)
                    if (QString c = visita(v); !c.isEmpty())
                        return c;
            }
        estado[u] = 2;
        caminho.removeLast();
        return {};
    };
    for (const auto &[u, deps] : g)
        if (estado[u] == 0)
            if (QString c = visita(u); !c.isEmpty())
                return c;
    return {};
}

} // namespace

TEST(UnidadesDeDados, IncludeNoCircle)
{
    // The reading itself: a circle of three is found.
    const Grafo exemplo = {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}, {"D", {"A"}}};
    EXPECT_EQ(circulo(exemplo), "A -> B -> C -> A");

    const Grafo dados = includesDe(QStringLiteral(SIOPS_SOURCE_DIR "/src/data"));
    ASSERT_GT(dados.size(), 10u);
    ASSERT_TRUE(dados.at(QStringLiteral("BaseDados")).count(QStringLiteral("CaminhosZelt")))
        << "the includes were not read";
    EXPECT_EQ(circulo(dados), QString());
}
