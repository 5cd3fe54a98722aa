#include "Instalacao.h"
#include "RegistroErros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::Instalacao;

namespace {

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(RegistroErros, OneLinePerFailureInTheSettingsFolder)
{
    Instalacao inst;
    EXPECT_EQ(ArquivoRegistroErros(), inst.pastaExe() + QStringLiteral("GeradorSIOPS.log"));
    RegistraErro(QStringLiteral("PCASP ComplementosFonte"),
                 QStringLiteral("Table unknown\nFONTE_COMPL\r\nAt line 1"));
    RegistraErro(QStringLiteral("PCASP ComplementosFonteExercicio"), QStringLiteral("ção"));
    const QList<QByteArray> linhas = le(ArquivoRegistroErros()).split('\n');
    ASSERT_EQ(linhas.size(), 3); // two lines and the empty rest after the last break
    EXPECT_TRUE(
        linhas[0].endsWith("PCASP ComplementosFonte: Table unknown | FONTE_COMPL | At line 1"));
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(": ção").toUtf8()));
}

TEST(RegistroErros, ALargeLogIsMovedAsideAndAnUnwritableOneIsNoFailure)
{
    Instalacao inst;
    const QString log = ArquivoRegistroErros();
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024 * 1024 + 1, 'x'));
    }
    RegistraErro(QStringLiteral("teste"), QStringLiteral("depois"));
    EXPECT_EQ(QFile(log + QStringLiteral(".1")).size(), 1024 * 1024 + 1);
    EXPECT_TRUE(le(log).endsWith("teste: depois\n"));

    // A log that cannot be opened (a folder stands in its place, which no
    // rights can append to): the line goes to the standard error output and
    // nothing raises.
    QFile::remove(log);
    QFile::remove(log + QStringLiteral(".1"));
    ASSERT_TRUE(QDir().mkdir(log));
    EXPECT_NO_THROW(RegistraErro(QStringLiteral("teste"), QStringLiteral("sem arquivo")));
    EXPECT_TRUE(QFileInfo(log).isDir());
}
