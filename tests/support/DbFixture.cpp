/*
 * Builds and reads the databases the tests run on. createDatabase makes a file and runs scripts in
 * it, and exec and rows each open a connection of their own through connectTo, so they see only
 * what was committed. baseDeBenchmark keeps costly databases between runs, and TempDir gives the
 * scratch folder. Failures to read a script, keep a file or make a folder are thrown.
 */
#include "DbFixture.h"

#include "Configuracao.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <stdexcept>

namespace testsupport {

QString scriptPath(const QString &name)
{
    return QStringLiteral(SIOPS_SOURCE_DIR "/db/") + name;
}

QString readScript(const QString &name)
{
    QFile f(scriptPath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing script " + name.toStdString());
    // Scripts are kept in UTF-8 in the repository.
    return QString::fromUtf8(f.readAll());
}

// Replaces a file already at that path. A script with a blank in it is run as SQL, so
// "exercicio.sql" is read from db/, and a file name must not contain blanks.
QString createDatabase(const QString &path, const QStringList &scripts, const QString &charset)
{
    QFile::remove(path);
    // Owned by the family's database user, as the installations are.
    plat::createDatabase(path, Configuracao::UsuarioBanco(), Configuracao::SenhaBanco(), charset);
    auto conn = connectTo(path);
    for (const QString &s : scripts)
        plat::executeScript(*conn, s.contains(QLatin1Char(' ')) ? s : readScript(s));
    conn->close();
    return path;
}

// The connection comes back open and belongs to the caller.
std::unique_ptr<plat::SqlConnection> connectTo(const QString &path, const QString &charset)
{
    auto conn = std::make_unique<plat::SqlConnection>(QStringLiteral("test"));
    conn->setDatabaseName(path);
    conn->setParam(QStringLiteral("User_Name"), Configuracao::UsuarioBanco());
    conn->setParam(QStringLiteral("Password"), Configuracao::SenhaBanco());
    conn->setParam(QStringLiteral("ServerCharSet"), charset);
    conn->open();
    return conn;
}

void exec(const QString &path, const QString &sql)
{
    auto conn = connectTo(path);
    plat::executeScript(*conn, sql);
}

// A row holding 7 and a null comes back as "7|null", so a null cannot be told from the text
// "null".
QStringList rows(const QString &path, const QString &query)
{
    auto conn = connectTo(path);
    plat::SqlQuery q(conn.get());
    q.setSql(query);
    q.open();
    QStringList l;
    for (; !q.eof(); q.next()) {
        QStringList cols;
        for (int i = 0; i < q.fieldCount(); ++i)
            cols << (q.field(i)->isNull() ? QStringLiteral("null") : q.field(i)->asString());
        l << cols.join(QLatin1Char('|'));
    }
    return l;
}

// The loop never ends, so SUSPEND is never reached. SET TERM makes ^ the terminator meanwhile, or
// the semicolons in the body would cut the procedure into pieces.
QString procedimentoSemFim()
{
    return QStringLiteral("SET TERM ^ ;\n"
                          "CREATE PROCEDURE SEM_FIM RETURNS (X BIGINT) AS\n"
                          "BEGIN\n"
                          "  X = 0;\n"
                          "  WHILE (1 = 1) DO X = X + 1;\n"
                          "  SUSPEND;\n"
                          "END^\n"
                          "SET TERM ; ^\n");
}

QString baseDeBenchmark(const QString &nome,
                        const std::function<void(const QString &arquivo)> &monta)
{
    QString pasta = qEnvironmentVariable("SIOPS_BENCH_PASTA");
    if (pasta.isEmpty())
        pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/bench");
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).absoluteFilePath(nome);
    // The name alone decides: a kept file is returned as it is, so a change in what monta builds
    // needs another name or the old file deleted.
    if (QFile::exists(arquivo))
        return arquivo;
    QElapsedTimer relogio;
    relogio.start();
    const QString parcial = arquivo + QStringLiteral(".parcial");
    // Left over from a build that was interrupted.
    QFile::remove(parcial);
    monta(parcial);
    if (!QFile::rename(parcial, arquivo))
        throw std::runtime_error("cannot keep " + arquivo.toStdString());
    std::printf("gerado em %lld ms: %s\n", relogio.elapsed(), qPrintable(arquivo));
    return arquivo;
}

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/siops-test-XXXXXX"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

} // namespace testsupport
