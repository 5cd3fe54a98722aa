// Creates a demo installation of the family in a folder: the program's
// folder with ZELT.INI, the exercise database of the demo year, the next
// exercise's database and the PCASP reference database, all from the SQL
// scripts of the repository. An installation that already exists is kept
// as it is (its data may have been changed by the user) unless --recreate
// is given.

#include "Configuracao.h"
#include "SqlConnection.h"
#include "Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

QString scriptsDir = QStringLiteral(SIOPS_SOURCE_DIR "/db/");

QString leScript(const QString &nome, int ano)
{
    QFile f(scriptsDir + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("script não encontrado: " + f.fileName()).toStdString());
    QString s = QString::fromUtf8(f.readAll());
    s.replace(QStringLiteral(":ANO"), QString::number(ano));
    return s;
}

void criaBanco(const QString &caminho, const QStringList &scripts, int ano, const QString &charset)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile::remove(caminho);
    plat::createDatabase(caminho, Configuracao::UsuarioBanco(), Configuracao::SenhaBanco(), charset);
    plat::SqlConnection c;
    c.setDatabaseName(caminho);
    c.setParam(QStringLiteral("User_Name"), Configuracao::UsuarioBanco());
    c.setParam(QStringLiteral("Password"), Configuracao::SenhaBanco());
    for (const QString &s : scripts)
        plat::executeScript(c, leScript(s, ano));
    c.close();
}

// The SIOPS catalogue packets that the family's table-definition module
// keeps in the TABDEF folder.
void copiaCatalogos(const QString &tabdef)
{
    QDir().mkpath(tabdef);
    for (const char *nome : {"SIOPS_RECEITA_2021.XML", "SIOPS_DESPESA_2023.XML",
                             "SIOPS_DESPESA_2018.XML", "SIOPS_RECEITA_2016.XML"}) {
        const QString destino = tabdef + QLatin1String(nome);
        QFile::remove(destino);
        if (!QFile::copy(scriptsDir + QStringLiteral("tabdef/") + QLatin1String(nome), destino))
            throw std::runtime_error(("não foi possível copiar " + destino).toStdString());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool recria = args.removeAll(QStringLiteral("--recreate")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: siops-demo [--recreate] <pasta da instalação>\n");
        return 2;
    }
    const int ano = 2025;
    const QString raiz = QDir(args[0]).absolutePath() + QLatin1Char('/');
    const QString bin = raiz + QStringLiteral("bin/");
    const QString dados = raiz + QStringLiteral("ZELT_8/DADOS/");
    const QString tabdef = raiz + QStringLiteral("ZELT_8/TABDEF/");
    const QString exercicio = dados + QStringLiteral("ARQ%1/ZELT%1.FDB").arg(ano);
    if (QFile::exists(exercicio) && !recria) {
        std::printf("Instalação de demonstração já existe em %s (use --recreate para refazê-la)\n",
                    qPrintable(raiz));
        return 0;
    }
    try {
        QDir().mkpath(bin);
        QFile ini(bin + QStringLiteral("ZELT.INI"));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("não foi possível gravar ZELT.INI");
        ini.write(plat::toWin1252(QStringLiteral("[ZELT]\r\nano=%1\r\nDLL=\r\nServidor=\r\n"
                                                 "Caminho_Base_Dados=%2\r\nTERMINAL_SERVICES=N\r\n"
                                                 "\r\n[LOGIN]\r\nUsuario=ADMIN\r\n")
                                      .arg(ano)
                                      .arg(dados)));
        ini.close();
        criaBanco(exercicio, {QStringLiteral("exercicio.sql"), QStringLiteral("demo/exercicio.sql")},
                  ano, QStringLiteral("WIN1252"));
        criaBanco(dados + QStringLiteral("ARQ%1/ZELT%1.FDB").arg(ano + 1),
                  {QStringLiteral("exercicio.sql"), QStringLiteral("demo/exercicio.sql")}, ano + 1,
                  QStringLiteral("WIN1252"));
        copiaCatalogos(tabdef);
        criaBanco(tabdef + QStringLiteral("TCE_PCASP.FDB"),
                  {QStringLiteral("pcasp.sql"), QStringLiteral("demo/pcasp.sql")}, ano,
                  QStringLiteral("WIN1252"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Erro ao criar a instalação de demonstração: %s\n", e.what());
        return 1;
    }
    std::printf("Instalação de demonstração criada em %s\n", qPrintable(raiz));
    return 0;
}
