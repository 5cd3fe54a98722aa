/*
 * Splits dotted budget codes into parts and joins them again, dotted or as the undotted keys of
 * the per-state tables. TCatec cuts its text once, on construction, into public level fields, and
 * both of its ToString forms read those fields as they stand at the call. TCodre keeps the text
 * whole and cuts it only when asked. The zeros and digit counts come from the state tables in
 * uTPCASP.
 */
#include "uTCatecCodre.h"

#include "Variant.h"

namespace {

bool branco(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

QStringList SeparaTextoDelimitado(const QString &texto, QChar delimitador)
{
    QStringList partes;
    const qsizetype n = texto.size();
    qsizetype p = 0;
    const auto pulaBrancos = [&] {
        while (p < n && branco(texto[p]))
            ++p;
    };
    pulaBrancos();
    while (p < n) {
        QString parte;
        if (texto[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (texto[p] == QLatin1Char('"')) {
                    if (p + 1 < n && texto[p + 1] == QLatin1Char('"')) {
                        parte += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                parte += texto[p++];
            }
        } else {
            const qsizetype inicio = p;
            while (p < n && texto[p].unicode() > ' ' && texto[p] != delimitador)
                ++p;
            parte = texto.mid(inicio, p - inicio);
        }
        partes << parte;
        pulaBrancos();
        // Only a delimiter that is the very last character adds a part here: "3." gives "3" and
        // "", while in "3..90" the empty part comes from the next pass.
        if (p < n && texto[p] == delimitador) {
            if (p + 1 == n)
                partes << QString();
            do
                ++p;
            while (p < n && branco(texto[p]));
        }
    }
    return partes;
}

TCatec::TCatec(const QString &Value)
{
    SeparaNiveis(Value);
}

void TCatec::SeparaNiveis(const QString &Value)
{
    if (Value.isEmpty())
        return;
    const QStringList partes = SeparaTextoDelimitado(Value, QLatin1Char('.'));
    QString *const niveis[] = {&Categoria, &Grupo, &Modalidade, &Elemento, &Desdobro};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        // Levels past the fifth run together: "3.3.90.30.01.02.03" leaves "0203" in Subdesdobro. A
        // shorter code leaves the later fields empty.
        if (i < qsizetype(std::size(niveis)))
            *niveis[i] = partes[i];
        else
            Subdesdobro += partes[i];
    }
}

QString TCatec::ToString() const
{
    QString s = Categoria + QLatin1Char('.') + Grupo + QLatin1Char('.') + Modalidade +
                QLatin1Char('.') + Elemento;
    if (!Desdobro.isEmpty())
        s += QLatin1Char('.') + Desdobro;
    if (!Subdesdobro.isEmpty())
        s += QLatin1Char('.') + Subdesdobro;
    return s;
}

QString TCatec::ToString(TPCASPUF Uf, const QString &) const
{
    // For UfMT, "3.3.90.30.01" gives "33903001" followed by "0000".
    return Categoria + Grupo + Modalidade + Elemento + Desdobro +
           (Subdesdobro.isEmpty() ? ZerosDetalhamentoDespesa(Uf) : Subdesdobro);
}

TCodre::TCodre(const QString &Value)
    : Codre(Value)
{}

QString TCodre::ToString(TPCASPUF Uf, const QString &_Exerc) const
{
    QString codigo = Codre;
    codigo.remove(QLatin1Char('.'));
    // A code shorter than the limit stays whole. For UfSP in 2018 the limit is 8, so
    // "1.1.1.8.01.1.1.00" becomes "11180111".
    return codigo.left(DigitosCodigoReceita(Uf, plat::Variant(_Exerc).toInt()));
}
