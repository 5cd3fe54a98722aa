#include "Configuracao.h"

#include "Application.h"
#include "IniFile.h"

#include <QFile>

namespace Configuracao {

QString arquivo()
{
    return plat::Application::exeDir() + QStringLiteral("GeradorSIOPS.ini");
}

QString valor(const QString &chave, const QString &padrao)
{
    return plat::IniFile(arquivo()).readString(QStringLiteral("Configuracao"), chave, padrao);
}

QString UsuarioBanco()
{
    const QString env = qEnvironmentVariable("ZELT_DB_USER");
    if (!env.isEmpty())
        return env;
    return valor(QStringLiteral("UsuarioBanco"), QStringLiteral("OWJTHZU6"));
}

QString SenhaBanco()
{
    if (qEnvironmentVariableIsSet("ZELT_DB_PASSWORD"))
        return qEnvironmentVariable("ZELT_DB_PASSWORD");
    const QString file = qEnvironmentVariable("ZELT_DB_PASSWORD_FILE");
    if (!file.isEmpty()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll()).trimmed();
    }
    return valor(QStringLiteral("SenhaBanco"));
}

QString ProgramaServidor()
{
    return valor(QStringLiteral("ProgramaServidor"), QStringLiteral("qmr_servidor"));
}

QString DominioInstalacao()
{
    return valor(QStringLiteral("DominioInstalacao"));
}

QString AutorRelatorios()
{
    return valor(QStringLiteral("AutorRelatorios"), QStringLiteral("ZELT Sistemas"));
}

QString ContatoSuporte()
{
    return valor(QStringLiteral("ContatoSuporte"), QStringLiteral("o suporte técnico"));
}

QString ProgramaBackup()
{
    return valor(QStringLiteral("ProgramaBackup"), QStringLiteral("zeltbackup"));
}

QString AnalyticsPropertyID()
{
    return valor(QStringLiteral("AnalyticsPropertyID"));
}

QString AnalyticsBaseURL()
{
    return valor(QStringLiteral("AnalyticsBaseURL"));
}

QString AnalyticsAppName()
{
    return valor(QStringLiteral("AnalyticsAppName"));
}

} // namespace Configuracao
