#include "NomesFontesSTN.h"

#include <QStringList>

#include <algorithm>
#include <cstddef>

// The data file's bytes (NomesFontesSTNDados.cpp, generated at build time).
extern const unsigned char kNomesFontesSTNCsv[];
extern const std::size_t kNomesFontesSTNCsvTamanho;

namespace NomesFontesSTN {

namespace {

// One line a source: three digits, ";", the name. The header and any line
// of another shape name nothing.
std::map<QString, QString> le()
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(kNomesFontesSTNCsv),
                                            qsizetype(kNomesFontesSTNCsvTamanho));
    std::map<QString, QString> r;
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        const qsizetype separador = linha.indexOf(QLatin1Char(';'));
        if (separador < 0)
            continue;
        const QString fonte = linha.left(separador).trimmed();
        const QString nome = linha.mid(separador + 1).trimmed();
        const bool digitos = std::all_of(fonte.begin(), fonte.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (fonte.size() == 3 && digitos && !nome.isEmpty())
            r.emplace(fonte, nome);
    }
    return r;
}

} // namespace

const std::map<QString, QString> &nomes()
{
    static const std::map<QString, QString> tabela = le();
    return tabela;
}

QString nome(const QString &fonte)
{
    const auto &t = nomes();
    const auto i = t.find(fonte);
    return i == t.end() ? QString() : i->second;
}

} // namespace NomesFontesSTN
