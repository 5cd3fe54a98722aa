// The compositions use.group.code.detail of a local funding source that the
// audit court of Maranhão accepts from 2018.

#include "ValorInteiro.h"
#include "Verificacoes_Cadastro.h"

#include <algorithm>
#include <cstdint>

namespace {

// The base from which composicoesMA derives the list of each exercise, so a change here also
// reaches 2018 and 2020 onwards. Details have six digits here and in the lists below.
const char *const composicoes2019[] = {
    "0.1.00.000000", "0.1.01.000000", "0.1.02.000000", "0.1.05.000015", "0.1.05.000016",
    "0.1.14.000001", "0.1.14.000002", "0.1.15.000049", "0.1.15.000050", "0.1.15.000051",
    "0.1.15.000052", "0.1.15.000053", "0.1.16.000000", "0.1.17.000000", "0.1.18.000000",
    "0.1.19.000000", "0.1.22.000054", "0.1.22.000055", "0.1.22.000056", "0.1.22.000057",
    "0.1.23.000054", "0.1.23.000055", "0.1.23.000056", "0.1.23.000057", "0.1.24.000054",
    "0.1.24.000055", "0.1.24.000056", "0.1.24.000057", "0.1.25.000054", "0.1.25.000055",
    "0.1.25.000056", "0.1.25.000057", "0.1.29.000000", "0.1.30.000000", "0.1.31.000000",
    "0.1.32.000000", "0.1.35.000000", "0.1.35.000001", "0.1.35.000099", "0.1.40.000000",
    "0.1.90.000021", "0.1.90.000022", "0.1.90.000023", "0.1.90.000024", "0.1.91.000025",
    "0.1.91.000026", "0.1.91.000027", "0.1.91.000028", "0.1.92.000000", "0.1.93.000000",
    "0.2.00.000000", "0.2.03.000000", "0.2.04.000000", "0.2.12.000000", "0.2.13.000000",
    "0.2.92.000000", "0.2.93.000000",
};

// 2018: the 2019 list without these, and with those.
const char *const fora2018[] = {
    "0.1.14.000001", "0.1.14.000002", "0.1.32.000000", "0.1.35.000000",
    "0.1.35.000001", "0.1.35.000099", "0.2.00.000000", "0.2.04.000000",
};
// With "000001" and "000002" taken out above, 0.1.14 has only the details 8 to 14 in 2018. The
// year's total is 57 - 8 + 7 = 56 compositions.
const char *const mais2018[] = {
    "0.1.14.000008", "0.1.14.000009", "0.1.14.000010", "0.1.14.000011",
    "0.1.14.000012", "0.1.14.000013", "0.1.14.000014",
};

// 2020 onwards: the 2019 list with these, every detail then written with
// nine digits (group and code in front).
const char *const mais2020[] = {
    "0.1.14.000003", "0.1.14.000004", "0.1.15.000054", "0.1.15.000055",
    "0.1.15.000056", "0.1.15.000057", "0.1.15.000058", "0.1.15.000059",
    "0.1.29.000001", "0.1.32.000001", "0.1.33.000000", "0.1.34.000000",
    "0.1.36.000002", "0.1.37.000000", "0.2.24.000054", "0.2.24.000055",
};

template <std::size_t N> QStringList lista(const char *const (&textos)[N])
{
    QStringList l;
    for (const char *t : textos)
        l << QString::fromLatin1(t);
    return l;
}

// 0.1.05.000015 -> 0.1.05.105000015
QString detalheDeNove(const QString &composicao)
{
    // All four parts are read without a check, so the text must have three points. One digit of
    // group, two of code and six of detail make the nine.
    const QStringList p = composicao.split(QLatin1Char('.'));
    return p[0] + QLatin1Char('.') + p[1] + QLatin1Char('.') + p[2] + QLatin1Char('.') + p[1] +
           p[2] + p[3];
}

QStringList composicoesMA(std::int64_t exercicio)
{
    QStringList l = lista(composicoes2019);
    if (exercicio == 2018) {
        for (const QString &c : lista(fora2018))
            l.removeAll(c);
        l << lista(mais2018);
    } else if (exercicio >= 2020) {
        // Added before the loop, so that these six-digit details are widened with the rest: 57 +
        // 16 = 73 compositions.
        l << lista(mais2020);
        for (QString &c : l)
            c = detalheDeNove(c);
    }
    // The additions stand at the end until here. Parts have fixed widths within an exercise, so
    // text order is also numeric order.
    std::sort(l.begin(), l.end());
    return l;
}

// Zeros in front up to the width; a longer text stays as it is.
QString CompletaZeros(QString &S, int width)
{
    // Pads the caller's own string: "5" becomes "05" for width 2, and an empty text becomes all
    // zeros.
    while (S.size() < width)
        S.prepend(QLatin1Char('0'));
    return S;
}

} // namespace

QStringList TVerificacoesCadastro::Composicoes(const QString &uf)
{
    const std::int64_t exercicio = cadastro::valor(Mexer);
    // Only the court of Maranhão keeps such a list.
    if (uf != QLatin1String("MA") || exercicio < 2018)
        return {};
    return composicoesMA(exercicio);
}

QString TVerificacoesCadastro::Composicao_valida_string(const QString &Desdobro)
{
    QString texto;
    int n = 0;
    for (const QString &c : Composicoes(UF)) {
        if (Desdobro.isEmpty() || c.contains(Desdobro)) {
            // With an empty Desdobro, n runs from 0 to 4 over the first five compositions; the
            // sixth finds 5, gets a carriage return in front and restarts the count, which gives
            // five to a line.
            if (n > 4) {
                texto += QLatin1Char('\r');
                n = 0;
            }
            texto += c + QStringLiteral("  ");
        }
        ++n;
    }
    return texto;
}

// Other states, and exercises outside 2018 to 2020, are accepted without consulting the list, and
// the four texts then stay as given.
bool TVerificacoesCadastro::Composicao_valida(QString &Foniduso, QString &FONGRUPO,
                                              QString &Foncodigo, QString &FONRO)
{
    if (UF != QLatin1String("MA"))
        return true;
    const std::int64_t exercicio = cadastro::valor(Mexer);
    int larguraDetalhe = 0;
    if (exercicio == 2018 || exercicio == 2019)
        larguraDetalhe = 6;
    else if (exercicio == 2020)
        larguraDetalhe = 9;
    else
        return true;

    // In 2019 "0", "1", "5" and "15" give "0.1.05.000015", which is listed. In 2020 the detail
    // must arrive as "105000015", since zeros alone would not make it match. The caller's four
    // texts stay padded afterwards, whatever the result.
    const QString composicao = CompletaZeros(Foniduso, 1) + QLatin1Char('.') +
                               CompletaZeros(FONGRUPO, 1) + QLatin1Char('.') +
                               CompletaZeros(Foncodigo, 2) + QLatin1Char('.') +
                               CompletaZeros(FONRO, larguraDetalhe);
    return Composicoes(UF).contains(composicao);
}
