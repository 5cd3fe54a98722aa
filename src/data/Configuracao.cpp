#include "Configuracao.h"

#include "Application.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Messages.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtGlobal>

#include <cerrno>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace Configuracao {

namespace {

// Each warning about a password file is given once a run for each file;
// connections are also made on a generation's worker thread.
void avisaUmaVez(const QString &arquivo, const QString &texto)
{
    static std::mutex mutex;
    static QSet<QString> avisados;
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (avisados.contains(arquivo))
            return;
        avisados.insert(arquivo);
    }
    qWarning("%s", qPrintable(texto));
    plat::showMessage(QStringLiteral("Atenção"), texto, plat::MsgIcon::Warning);
}

// As with PostgreSQL's password file: a file that other users may read (or
// change) does not give the password; the user is told which file and how
// to mend it, once a run for each file.
bool senhaProtegida(const QString &arquivo)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(arquivo).constData(), &st) != 0 ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    avisaUmaVez(arquivo,
                QStringLiteral("A senha do banco de dados no arquivo \"%1\" não foi usada: outros "
                               "usuários podem ler o arquivo.\r"
                               "Deixe-o só para o dono (permissões u=rw, 0600, ou menos):\r"
                               "chmod 600 \"%1\"")
                    .arg(arquivo));
    return false;
}

// The password of the file that ZELT_DB_PASSWORD_FILE names. A name that
// leads to no password (no such file, a link to nothing, a folder, a file
// that cannot be read) is said, naming the file and what is wrong with it,
// rather than leaving the user with the server's refusal of an empty one.
std::optional<QString> senhaDoArquivo(const QString &arquivo)
{
    const QByteArray nome = QFile::encodeName(arquivo);
    struct stat st = {};
    QString problema;
    if (::lstat(nome.constData(), &st) != 0) {
        problema = QStringLiteral("o arquivo não existe");
    } else if (S_ISLNK(st.st_mode) && ::stat(nome.constData(), &st) != 0) {
        problema = QStringLiteral("é um link para \"%1\", que não existe")
                       .arg(QFileInfo(arquivo).symLinkTarget());
    } else if (S_ISDIR(st.st_mode)) {
        problema = QStringLiteral("é uma pasta, não um arquivo");
    } else if (!senhaProtegida(arquivo)) {
        return std::nullopt;
    } else {
        errno = 0;
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray conteudo = f.readAll();
            if (f.error() == QFileDevice::NoError)
                return QString::fromUtf8(conteudo).trimmed();
        }
        const int erro = errno;
        problema = QStringLiteral("o arquivo não pôde ser lido: %1")
                       .arg(erro ? plat::systemErrorText(erro) : f.errorString());
    }
    avisaUmaVez(arquivo, QStringLiteral("A senha do banco de dados não foi lida do arquivo \"%1\" "
                                        "(ZELT_DB_PASSWORD_FILE): %2.\r"
                                        "Corrija ZELT_DB_PASSWORD_FILE para que indique o arquivo "
                                        "que contém a senha.")
                             .arg(arquivo, problema));
    return std::nullopt;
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
    if (!file.isEmpty())
        if (const auto senha = senhaDoArquivo(file))
            return *senha;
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

} // namespace Configuracao
