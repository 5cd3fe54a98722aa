/*
 * Matches an error's text and kind against rules and fills the text of the box a rule describes.
 * AplicaRegra runs the test, then MontaCaixa obtains the values and puts them in the template;
 * PrimeiraCaixa repeats this down a table until a box comes out. The functions in regra build the
 * tests as closures that own their keys, so a table can be made from literals and kept.
 */
#include "RegraErro.h"

#include <utility>

// Each letter is replaced in place and the length stays the same, so a position found in the
// result is also valid in the original text.
QString MaiusculasAZ(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// One digit is read after the "%": "%10" with the value "x" gives "x0". A placeholder beyond the
// list disappears, as "%3" does with two values.
QString PreencheModelo(const QString &modelo, const QStringList &valores)
{
    QString r;
    r.reserve(modelo.size());
    for (qsizetype i = 0; i < modelo.size(); ++i) {
        const QChar c = modelo[i];
        if (c == QLatin1Char('%') && i + 1 < modelo.size() && modelo[i + 1] >= QLatin1Char('1') &&
            modelo[i + 1] <= QLatin1Char('9')) {
            const qsizetype n = modelo[i + 1].unicode() - '1';
            if (n < valores.size())
                r += valores[n];
            // Steps over the digit; the loop's own increment steps over the "%".
            ++i;
            continue;
        }
        r += c;
    }
    return r;
}

namespace {

// The text is left empty here and filled in by MontaCaixa.
CaixaErro caixaDoTipo(TipoCaixa tipo)
{
    switch (tipo) {
    case TipoCaixa::Erro:
        return {QStringLiteral("Erro"), {}, plat::MsgIcon::Error};
    case TipoCaixa::Aviso:
        return {QStringLiteral("Atenção"), {}, plat::MsgIcon::Warning};
    case TipoCaixa::Estrutura:
        return {QStringLiteral("ERRO DE ESTRUTURA"), {}, plat::MsgIcon::Information};
    case TipoCaixa::Informacao:
        break;
    }
    return {QStringLiteral("Atenção"), {}, plat::MsgIcon::Information};
}

} // namespace

std::optional<CaixaErro> MontaCaixa(const RegraErro &regra, const QString &texto)
{
    QStringList valores;
    // An empty optional stops the box, while an empty list still gives one with its placeholders
    // removed. What the values function raises goes on to the caller.
    if (regra.valores) {
        std::optional<QStringList> v = regra.valores(texto);
        if (!v)
            return std::nullopt;
        valores = std::move(*v);
    }
    CaixaErro c = caixaDoTipo(regra.caixa);
    c.texto = PreencheModelo(QString::fromUtf8(regra.modelo), valores);
    c.reconecta = regra.reconecta;
    return c;
}

std::optional<CaixaErro> AplicaRegra(const RegraErro &regra, const QString &texto, TipoErro tipo)
{
    // The test comes first because obtaining the values may be costly, such as a database query.
    if (!regra.teste(texto, tipo))
        return std::nullopt;
    return MontaCaixa(regra, texto);
}

std::optional<CaixaErro> PrimeiraCaixa(const std::vector<RegraErro> &regras, const QString &texto,
                                       TipoErro tipo)
{
    // A rule that matches but has nothing to show does not end the search; the next rules still
    // get their turn.
    for (const RegraErro &r : regras)
        if (auto c = AplicaRegra(r, texto, tipo))
            return c;
    return std::nullopt;
}

namespace regra {

TesteErro contem(const char *chave)
{
    return [k = QString::fromUtf8(chave)](const QString &t, TipoErro) { return t.contains(k); };
}

TesteErro igual(const char *chave)
{
    return [k = QString::fromUtf8(chave)](const QString &t, TipoErro) { return t == k; };
}

// Only the text is raised to upper case, so the key must be written in capitals: tem("fk_") could
// not match "FK_X".
TesteErro tem(const char *chave)
{
    return [k = QString::fromUtf8(chave)](const QString &t, TipoErro) {
        return MaiusculasAZ(t).contains(k);
    };
}

namespace {

// The copies are needed because the array behind an initializer_list is gone by the time the test
// runs.
QStringList chavesDe(std::initializer_list<const char *> chaves)
{
    QStringList r;
    for (const char *c : chaves)
        r << QString::fromUtf8(c);
    return r;
}

} // namespace

// With no keys this test holds for every text, whereas alguma() with no keys holds for none.
TesteErro todas(std::initializer_list<const char *> chaves)
{
    return [ks = chavesDe(chaves)](const QString &t, TipoErro) {
        const QString m = MaiusculasAZ(t);
        for (const QString &k : ks)
            if (!m.contains(k))
                return false;
        return true;
    };
}

TesteErro alguma(std::initializer_list<const char *> chaves)
{
    return [ks = chavesDe(chaves)](const QString &t, TipoErro) {
        const QString m = MaiusculasAZ(t);
        for (const QString &k : ks)
            if (m.contains(k))
                return true;
        return false;
    };
}

// The second test runs only if the first one holds.
TesteErro e(TesteErro a, TesteErro b)
{
    return [a = std::move(a), b = std::move(b)](const QString &t, TipoErro k) {
        return a(t, k) && b(t, k);
    };
}

TesteErro ou(TesteErro a, TesteErro b)
{
    return [a = std::move(a), b = std::move(b)](const QString &t, TipoErro k) {
        return a(t, k) || b(t, k);
    };
}

TesteErro doTipo(plat::DbErrorKind tipo)
{
    // An error without a kind is an empty optional, which equals no kind, so this test fails for
    // it.
    return [tipo](const QString &, TipoErro k) { return k == tipo; };
}

TesteErro naoVazio()
{
    return [](const QString &t, TipoErro) { return !t.isEmpty(); };
}

TesteErro sempre()
{
    return [](const QString &, TipoErro) { return true; };
}

std::optional<QStringList> oTexto(const QString &texto)
{
    return QStringList{texto};
}

std::optional<QStringList> oTextoEmMaiusculas(const QString &texto)
{
    return QStringList{MaiusculasAZ(texto)};
}

} // namespace regra
