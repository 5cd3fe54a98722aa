/*
 * Folds a failure into one stamped line and appends it to the log file, turning to standard error
 * when that fails. The path is worked out afresh for each line, and one mutex covers the steps
 * that touch the file.
 */
#include "RegistroErros.h"

#include "CaminhosZelt.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

constexpr qint64 kTamanhoMaximo = 1024 * 1024;

QMutex &trava()
{
    // A local static is built on first use, so an error raised while other globals are still being
    // built can be logged too.
    static QMutex m;
    return m;
}

} // namespace

QString ArquivoRegistroErros()
{
    QString pasta;
    try {
        pasta = PastaIniUsuario(QStringLiteral("ZELT.INI"));
    } catch (...) {
        // Without a settings folder the log lies beside the program.
    }
    if (pasta.isEmpty())
        pasta = QStringLiteral("./");
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta + QStringLiteral("GeradorSIOPS.log");
}

void RegistraErro(const QString &origem, const QString &mensagem)
{
    // One line per failure: line breaks of the database's texts are folded.
    QString texto = mensagem;
    // The pair goes first: "a\r\nb" becomes "a | b", where folding each character alone would give
    // two bars.
    texto.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    texto.replace(QLatin1Char('\n'), QLatin1String(" | "));
    texto.replace(QLatin1Char('\r'), QLatin1String(" | "));
    const QByteArray linha =
        (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + origem +
         QLatin1String(": ") + texto + QLatin1Char('\n'))
            .toUtf8();

    const QMutexLocker lock(&trava());
    const QString caminho = ArquivoRegistroErros();
    QFile f(caminho);
    // The size is tested before writing, so the last line may carry the file past the limit.
    // QFile::rename does not overwrite, hence the removal first; one older file is kept.
    if (f.exists() && f.size() > kTamanhoMaximo) {
        QFile::remove(caminho + QStringLiteral(".1"));
        QFile::rename(caminho, caminho + QStringLiteral(".1"));
    }
    // The flush is part of the test because a buffered write can seem to succeed and fail only on
    // reaching the disk.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(linha) == linha.size() &&
        f.flush())
        return;
    std::fputs(linha.constData(), stderr);
}
