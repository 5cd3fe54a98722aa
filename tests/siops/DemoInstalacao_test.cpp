// The demo installation tool, run as the user runs it.

#include "DbFixture.h"

#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Execucao
{
    int codigo = -1;
    QString saida;
    QString erros;
};

// The tool run with `args` in the folder `pasta` (the test's own when none).
Execucao siopsDemo(const QStringList &args, const QString &pasta = QString())
{
    const QString programa =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/siops-demo");
    if (!QFileInfo(programa).isExecutable())
        throw std::runtime_error("siops-demo não compilado: " + programa.toStdString());
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.start(programa, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString entidade(const QString &banco)
{
    auto c = connectTo(banco);
    plat::SqlQuery q(c.get());
    q.setSql(QStringLiteral("SELECT CLNT1 FROM CADCLI"));
    q.open();
    return q.field(0)->asString();
}

} // namespace

TEST(SiopsDemo, KeepsAnExistingInstallationUnlessRecreated)
{
    TempDir dir;
    const QString raiz = dir.file("demo");
    const QString exercicio = raiz + QStringLiteral("/ZELT_8/DADOS/ARQ2025/ZELT2025.FDB");

    Execucao e = siopsDemo({raiz});
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    for (const char *f :
         {"bin/ZELT.INI", "ZELT_8/DADOS/ARQ2025/ZELT2025.FDB", "ZELT_8/DADOS/ARQ2026/ZELT2026.FDB",
          "ZELT_8/TABDEF/TCE_PCASP.FDB", "ZELT_8/TABDEF/SIOPS_RECEITA_2021.XML",
          "ZELT_8/TABDEF/SIOPS_DESPESA_2023.XML"})
        EXPECT_TRUE(QFile::exists(raiz + QLatin1Char('/') + QLatin1String(f))) << f;
    EXPECT_EQ(entidade(exercicio), "PREFEITURA MUNICIPAL DE VALE DO SOL");

    // The user's own data stays.
    exec(exercicio, QStringLiteral("UPDATE CADCLI SET CLNT1 = 'DADOS DO USUÁRIO'"));
    e = siopsDemo({raiz});
    EXPECT_EQ(e.codigo, 0);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("já existe"))) << e.saida.toStdString();
    EXPECT_EQ(entidade(exercicio), "DADOS DO USUÁRIO");

    e = siopsDemo({QStringLiteral("--recreate"), raiz});
    EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_EQ(entidade(exercicio), "PREFEITURA MUNICIPAL DE VALE DO SOL");
}

// A folder that cannot be written is named in Portuguese, and a creation that
// stops half-way is not taken for an installation to keep: the next run
// builds it whole.
TEST(SiopsDemo, AnUnwritableFolderIsNamedAndLeavesNoHalfInstallation)
{
    TempDir dir;
    QFile arquivo(dir.file("arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    Execucao e = siopsDemo({dir.file("arquivo/demo")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(e.erros.toStdString(),
              (QStringLiteral("Erro ao criar a instalação de demonstração: não foi possível "
                              "gravar na pasta ") +
               dir.file("arquivo/demo/bin/") + QLatin1Char('\n'))
                  .toStdString());

    const QString raiz = dir.file("demo");
    const QString estorvo = raiz + QStringLiteral("/ZELT_8/DADOS/ARQ2026");
    ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/ZELT_8/DADOS")));
    QFile f(estorvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    e = siopsDemo({raiz});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("não foi possível gravar na pasta ") + estorvo))
        << e.erros.toStdString();
    EXPECT_FALSE(QFile::exists(raiz + QStringLiteral("/ZELT_8/DADOS/ARQ2025/ZELT2025.FDB")));

    ASSERT_TRUE(QFile::remove(estorvo));
    e = siopsDemo({raiz});
    EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_TRUE(QFile::exists(raiz + QStringLiteral("/ZELT_8/DADOS/ARQ2026/ZELT2026.FDB")));
    EXPECT_TRUE(QFile::exists(raiz + QStringLiteral("/ZELT_8/TABDEF/TCE_PCASP.FDB")));
}

// Only "--recreate" and the usage's own "-h"/"--help" are options: the usage
// goes to the standard output and ends well when asked for, to the error
// output with a non-zero end after any other option or a wrong number of
// folders, and in neither case is anything created, not even a folder named
// after the option.
TEST(SiopsDemo, OptionsItDoesNotKnowShowTheUsageAndCreateNothing)
{
    const std::string uso = "uso: siops-demo [--recreate] [--] <pasta da instalação>\n";
    struct Caso
    {
        QStringList args;
        int codigo;
        const char *erro; // the first line of the error output; none: the usage on stdout
    } casos[] = {
        {{"--help"}, 0, nullptr},
        {{"-h"}, 0, nullptr},
        {{"--recreate", "demo", "--help"}, 0, nullptr},
        {{"--ajuda"}, 2, "siops-demo: opção desconhecida: --ajuda"},
        {{"-x", "demo"}, 2, "siops-demo: opção desconhecida: -x"},
        {{"demo", "-"}, 2, "siops-demo: opção desconhecida: -"},
        {{"--recreate"}, 2, "siops-demo: falta a pasta da instalação"},
        {{}, 2, "siops-demo: falta a pasta da instalação"},
        {{"demo", "outra"}, 2, "siops-demo: informe uma única pasta"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        TempDir dir;
        const Execucao e = siopsDemo(c.args, dir.path());
        EXPECT_EQ(e.codigo, c.codigo);
        if (c.erro) {
            EXPECT_EQ(e.saida.toStdString(), "");
            EXPECT_EQ(e.erros.section('\n', 0, 0).toStdString(), c.erro);
            EXPECT_TRUE(e.erros.toStdString().find(uso) != std::string::npos)
                << e.erros.toStdString();
        } else {
            EXPECT_EQ(e.erros.toStdString(), "");
            EXPECT_EQ(e.saida.toStdString().substr(0, uso.size()), uso);
            EXPECT_TRUE(e.saida.contains("--recreate")) << e.saida.toStdString();
        }
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
}

// After "--" every argument is a folder, one whose name starts with "-" too.
TEST(SiopsDemo, AFolderStartingWithADashComesAfterTheDoubleDash)
{
    TempDir dir;
    const Execucao e = siopsDemo({"--recreate", "--", "-demo"}, dir.path());
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"-demo"});
    EXPECT_EQ(entidade(dir.file("-demo/ZELT_8/DADOS/ARQ2025/ZELT2025.FDB")),
              "PREFEITURA MUNICIPAL DE VALE DO SOL");
}
