/*
 * Builds small texts, SQL search conditions and message boxes from the arguments alone. The one
 * piece of shared state is this callback, empty until other code assigns it, which
 * PCASPNovaEstruturaReceita calls for its answer. Padding runs through RepeteCaractere and then
 * DireitaTexto, while MontaFiltroLike trims each search word with apara before handing it to the
 * filter.
 */
#include "funcoes.h"

#include "Exceptions.h"
#include "Params.h"

#include <QStringList>

std::function<bool()> PerguntaNovaEstruturaReceita;

plat::Variant IIFVariant(bool flag, const plat::Variant &a, const plat::Variant &b)
{
    return flag ? a : b;
}

QString SomenteNumeros(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

QString QuebraLinha()
{
    return QStringLiteral("\r");
}

void Mensagem(const QString &texto, plat::MsgDlgType tipo, plat::MsgButtons botoes)
{
    plat::messageDlg(texto, tipo, botoes);
}

void MensagemOK(const QString &texto, plat::MsgDlgType tipo)
{
    plat::messageDlg(texto, tipo, plat::MsgButtons::Ok);
}

bool PCASPNovaEstruturaReceita()
{
    // Calling an empty std::function would throw std::bad_function_call, so a readable message is
    // raised instead.
    if (!PerguntaNovaEstruturaReceita)
        throw plat::Exception(QStringLiteral("O motor do PCASP não está disponível."));
    return PerguntaNovaEstruturaReceita();
}

QString RepeteCaractere(int quantidade, QChar caractere)
{
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString DireitaTexto(const QString &texto, std::uint8_t quantidade)
{
    return texto.size() <= quantidade ? texto : texto.right(quantidade);
}

QString ZerosEsquerda(int valor, int largura)
{
    const QString digitos = QString::number(valor);
    const QString preenchido =
        RepeteCaractere(largura - int(digitos.size()), QLatin1Char('0')) + digitos;
    // A value of 7 with width 3 gives "007"; 12345 with width 3 gets no padding and is cut to
    // "345".
    return DireitaTexto(preenchido, static_cast<std::uint8_t>(largura));
}

QString TrocaEspacoSublinhado(const QString &texto)
{
    QString r = texto;
    r.replace(QLatin1Char(' '), QLatin1Char('_'));
    return r;
}

namespace {

// Blanks and control characters off both ends, as the family trims.
QString apara(const QString &s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && s[i].unicode() <= ' ')
        ++i;
    while (f > i && s[f - 1].unicode() <= ' ')
        --f;
    return s.mid(i, f - i);
}

} // namespace

QString MontaFiltroLike(const QString &campo, const QString &palavras, plat::LikeFilter &filtro)
{
    // An empty text still splits into one empty piece, so the result then holds a single test with
    // the pattern "%".
    const QStringList pedacos = palavras.split(QLatin1Char(';'));
    QStringList testes;
    for (qsizetype i = 0; i < pedacos.size(); ++i) {
        // The word goes through literal before the wildcards are added, so only the "%" signs
        // joined below act as wildcards. "ana; silva" gives "ANA%" and "%SILVA%".
        const QString p = plat::LikeFilter::literal(apara(pedacos[i]).toUpper());
        const QString padrao =
            i == 0 ? p + QLatin1Char('%') : QLatin1Char('%') + p + QLatin1Char('%');
        testes << QLatin1Char('(') + filtro.like(QStringLiteral("UPPER(%1)").arg(campo), padrao) +
                      QLatin1Char(')');
    }
    return testes.join(QStringLiteral(" AND "));
}
