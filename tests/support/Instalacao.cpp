/*
 * Lays out an installation in a scratch folder: program folder, data folder, catalogues and the
 * ini file that ties them together. The constructor points the application's global executable
 * path there, and the destructor resets that state for the next test. Databases are made only on
 * request.
 */
#include "Instalacao.h"

#include "Application.h"

#include <QDir>
#include <QFile>

namespace testsupport {

Instalacao::Instalacao(int ano)
    : m_ano(ano)
{
    QDir().mkpath(pastaExe());
    QDir().mkpath(raizDados());
    QDir().mkpath(pastaTabdef());
    plat::Application::setExeFilePath(pastaExe() + QStringLiteral("siops"));
    escreveZeltIni();
}

Instalacao::~Instalacao()
{
    plat::Application::setExeFilePath(QString());
    plat::Application::resetTerminated();
    plat::Application::resetStartup();
}

// For 2025 this is ARQ2025/ZELT2025.FDB under the data folder; arg() fills both places.
QString Instalacao::caminhoExercicio(int ano) const
{
    return raizDados() + QStringLiteral("ARQ%1/ZELT%1.FDB").arg(ano);
}

// Rewrites the whole file, so extras from an earlier call are lost.
void Instalacao::escreveZeltIni(const QStringList &extras)
{
    QFile f(zeltIni());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The first occurrence of a key wins, so the extras come first.
    QByteArray txt = "[ZELT]\r\n";
    for (const QString &e : extras)
        txt += e.toUtf8() + "\r\n";
    txt += "ano=" + QByteArray::number(m_ano) + "\r\nCaminho_Base_Dados=" + raizDados().toUtf8() +
           "\r\n";
    f.write(txt);
}

// The extra scripts run before the VERSAO and CADCLI rows are inserted, so they cannot rely on
// them. A database already there for that year is replaced.
QString Instalacao::criaExercicio(int ano, const QStringList &scripts)
{
    QDir().mkpath(raizDados() + QStringLiteral("ARQ%1").arg(ano));
    const QString caminho = caminhoExercicio(ano);
    createDatabase(caminho, QStringList{QStringLiteral("exercicio.sql")} + scripts);
    exec(caminho, QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15000);"
                                 "INSERT INTO CADCLI (CGC, CLNT1, CID, MEXER, EST, PCASP) VALUES "
                                 "('12.345.678/0001-90', 'PREFEITURA MUNICIPAL DE TESTE', "
                                 "'TESTE', '%1', 'MG', 'S');")
                      .arg(ano));
    return caminho;
}

QString Instalacao::criaPcasp(const QStringList &scripts)
{
    const QString caminho = pastaTabdef() + QStringLiteral("TCE_PCASP.FDB");
    createDatabase(caminho, QStringList{QStringLiteral("pcasp.sql")} + scripts);
    return caminho;
}

} // namespace testsupport
