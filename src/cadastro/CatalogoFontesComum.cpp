/*
 * Turns the national lists into rows that the state sections can write. A group gets its name from
 * the caller's own texts, else from the national catalogue, else from a plain description; the row
 * builders then copy code and name into a LinhasMontadas, which must outlive the rows read from
 * it. Exercises before 2022 give no groups or complements. The probe, message and clean-up helpers
 * stand on their own.
 */
#include "CatalogoFontesComum.h"

#include "ClientDataSet.h"
#include "ComplementosSTN.h"
#include "Field.h"
#include "FontesSTN.h"
#include "ValorInteiro.h"

#include <QLatin1StringView>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace catalogo {

void LinhasMontadas::adiciona(const QString &a, const QString &b, const QString &c,
                              const QString &d, const QString &e)
{
    // Each text is copied into the object, so callers may pass temporaries.
    m_linhas.push_back({guarda(a), guarda(b), guarda(c), guarda(d), guarda(e)});
}

void LinhasMontadas::adiciona(std::span<const Linha> linhas)
{
    // Only the pointers are copied here, so these texts must outlive the object, as those of a
    // static table do.
    m_linhas.insert(m_linhas.end(), linhas.begin(), linhas.end());
}

const char *LinhasMontadas::guarda(const QString &texto)
{
    // An empty text gives "", so no column of a built row is null.
    if (texto.isEmpty())
        return "";
    // A deque keeps its elements in place as it grows.
    m_textos.push_back(texto.toUtf8());
    return m_textos.back().constData();
}

namespace {

// The name of the current-exercise source "1.<grupo>" in the national
// catalogue of the exercise, without the suffix that marks the exercise.
QString nomeNacional(int exercicio, const QString &grupo)
{
    const QByteArray procurado = ("1." + grupo).toLatin1();
    for (const Linha &l : catalogoFonteSTN(exercicio)) {
        if (procurado != l.a)
            continue;
        QString nome = QString::fromUtf8(l.b);
        const QLatin1StringView sufixo(" (Exerc.Corrente)");
        if (nome.endsWith(sufixo))
            nome.chop(sufixo.size());
        return nome.trimmed();
    }
    return {};
}

} // namespace

std::vector<CodigoNome> gruposSTN(int exercicio, Nomes proprios)
{
    if (exercicio < 2022)
        return {};
    std::vector<QString> grupos;
    // "1.500" gives group "500"; codes that do not begin with "1." are passed over.
    for (const QString &codigo : FontesSTN::codigos(exercicio))
        if (codigo.startsWith(QLatin1String("1.")))
            grupos.push_back(codigo.mid(2));
    std::sort(grupos.begin(), grupos.end());

    std::vector<CodigoNome> r;
    for (const QString &g : grupos) {
        QString nome;
        // If a code stands twice in proprios, its last text counts; an empty one falls through to
        // the catalogue.
        for (const auto &[codigo, texto] : proprios)
            if (g == QLatin1String(codigo))
                nome = QString::fromUtf8(texto);
        if (nome.isEmpty())
            nome = nomeNacional(exercicio, g);
        if (nome.isEmpty())
            nome = descricaoSimples("Fonte de recursos", g);
        r.push_back({g, nome});
    }
    return r;
}

std::vector<CodigoNome> complementosSTN(int exercicio)
{
    std::vector<CodigoNome> r;
    if (exercicio < 2022)
        return r;
    for (std::int32_t c : FontesSTN::complementos(exercicio)) {
        const QString codigo = QString::number(c);
        // Code 0 is not looked up: if the list holds it, it reads "Detalhamento 0".
        QString nome = c != 0 ? ComplementosSTN::texto(codigo) : QString();
        if (nome.isEmpty())
            nome = descricaoSimples("Detalhamento", codigo);
        r.push_back({codigo, nome});
    }
    return r;
}

QString descricaoSimples(const char *tipo, const QString &codigo)
{
    return textoSimples(QString::fromUtf8(tipo) + QLatin1Char(' ') + codigo);
}

bool todasExistem(Execucao &e, std::initializer_list<const char *> sondas)
{
    // The first statement without a row ends the chain and later ones are not run; an empty chain
    // counts as true.
    for (const char *sql : sondas)
        if (!e.existeLinha(QString::fromUtf8(sql)))
            return false;
    return true;
}

QString textoFalha(const QString &texto)
{
    return texto + QStringLiteral("\r\rERRO:");
}

const Linha kGruposPorExercicio[3] = {
    {"1", "", "Recursos do Exercício Corrente"},
    {"2", "", "Recursos de Exercícios Anteriores"},
    {"9", "", "Recursos Condicionados"},
};

QString limpezaOitoTabelas(const char *tabela, const char *where)
{
    static const char *const referencias[] = {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "DESDIS",
                                              "DESORC",    "EXTRA",  "RECDIS",         "RECORC"};
    // The table's name is also the column compared, here and in the eight referring tables; a row
    // that any of them still uses is kept.
    const QString t = QString::fromLatin1(tabela);
    QString sql = QStringLiteral("DELETE FROM %1 %2 ").arg(t, QString::fromLatin1(where));
    for (int i = 0; i < int(std::size(referencias)); ++i) {
        // The conditions run two to a line.
        if (i > 0)
            sql += i % 2 ? QStringLiteral("            AND ") : QStringLiteral(" AND ");
        sql += QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)")
                   .arg(t, QString::fromLatin1(referencias[i]));
    }
    return sql;
}

LinhasMontadas codigosSTN(int exercicio, const char *prefixo, const char *naoVinculados,
                          Nomes proprios)
{
    const QStringList livres = QString::fromLatin1(naoVinculados).split(QLatin1Char(' '));
    LinhasMontadas r;
    for (const CodigoNome &g : gruposSTN(exercicio, proprios)) {
        // Whole codes are compared, without the prefix: with prefix "1" and the list "500 501",
        // group "500" gives "1500" with "N" and "540" gives "1540" with "S".
        const bool naoVinculado = !naoVinculados || livres.contains(g.codigo);
        r.adiciona(QString::fromLatin1(prefixo) + g.codigo, QStringLiteral("P"), g.nome,
                   naoVinculado ? QStringLiteral("N") : QStringLiteral("S"));
    }
    return r;
}

LinhasMontadas gruposSTNComoGrupos(int exercicio, Nomes proprios)
{
    LinhasMontadas r;
    for (const CodigoNome &g : gruposSTN(exercicio, proprios))
        r.adiciona(g.codigo, {}, g.nome);
    return r;
}

LinhasMontadas detalhamentosSTN(int exercicio, const Linha &primeira)
{
    LinhasMontadas r;
    // The first row goes in by pointer, so its texts must outlive the result; the complements
    // below are copied.
    r.adiciona(std::span(&primeira, 1));
    for (const CodigoNome &c : complementosSTN(exercicio))
        r.adiciona(c.codigo, c.nome);
    return r;
}

} // namespace catalogo
