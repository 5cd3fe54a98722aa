#include "Configuracao.h"

#include "Application.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Messages.h"
#include "RegistroErros.h"
#include "TrataErros.h"

#include <QFile>
#include <QSet>
#include <QtGlobal>

#include <sys/stat.h>

namespace Configuracao {

namespace {

// As with PostgreSQL's password file: a file that other users may read (or
// change) does not give the password; the user is told which file and how
// to mend it, once a run for each file.
bool senhaProtegida(const QString &arquivo)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(arquivo).constData(), &st) != 0 ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    static QSet<QString> avisados;
    if (!avisados.contains(arquivo)) {
        avisados.insert(arquivo);
        const QString texto =
            QStringLiteral("A senha do banco de dados no arquivo \"%1\" não foi usada: outros "
                           "usuários podem ler o arquivo.\r"
                           "Deixe-o só para o dono (permissões u=rw, 0600, ou menos):\r"
                           "chmod 600 \"%1\"")
                .arg(arquivo);
        qWarning("%s", qPrintable(texto));
        plat::showMessage(QStringLiteral("Atenção"), texto, plat::MsgIcon::Warning);
    }
    return false;
}

} // namespace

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
    if (!file.isEmpty() && senhaProtegida(file)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll()).trimmed();
    }
    const plat::IniFile ini(arquivo());
    if (!ini.valueExists(QStringLiteral("Configuracao"), QStringLiteral("SenhaBanco")) ||
        !senhaProtegida(arquivo()))
        return {};
    return ini.readString(QStringLiteral("Configuracao"), QStringLiteral("SenhaBanco"));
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

namespace {

// A whole number of seconds above zero, else the default.
int segundos(const QString &chave, int padrao)
{
    bool ok = false;
    const int s = valor(chave).trimmed().toInt(&ok);
    return ok && s > 0 ? s : padrao;
}

} // namespace

int EsperaConexaoServidor()
{
    return segundos(QStringLiteral("EsperaConexaoServidor"), 15);
}

int AvisoServidorSemResposta()
{
    return segundos(QStringLiteral("AvisoServidorSemResposta"), 30);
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

QString ArquivoSIOPS()
{
    return ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("D")) +
                               QStringLiteral("SIOPSZELT.INI"));
}

namespace {

const QString kSecaoSIOPS = QStringLiteral("SIOPS");
const QString kPastaRelatorios = QStringLiteral("PASTA_RELATORIOS");

} // namespace

QString PastaRelatorios()
{
    try {
        return plat::IniFile(ArquivoSIOPS()).readString(kSecaoSIOPS, kPastaRelatorios);
    } catch (const std::exception &) {
        return {};
    }
}

void GuardaPastaRelatorios(const QString &pasta)
{
    try {
        plat::IniFile(ArquivoSIOPS()).writeString(kSecaoSIOPS, kPastaRelatorios, pasta);
    } catch (const plat::Exception &e) {
        RegistraErro(QStringLiteral("Pasta dos relatórios"), e.message());
    } catch (const std::exception &e) {
        RegistraErro(QStringLiteral("Pasta dos relatórios"), QString::fromUtf8(e.what()));
    }
}

} // namespace Configuracao
