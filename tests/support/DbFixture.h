#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace plat {
class SqlConnection;
}

namespace testsupport {

// The repository's SQL scripts (db/<name>).
QString scriptPath(const QString &name);
QString readScript(const QString &name);

// A database file built from scripts (names under db/, or literal SQL when
// the text contains a blank) in a folder that lives as long as the object.
// Connections are embedded and use the database user of the tests.
QString createDatabase(const QString &path, const QStringList &scripts,
                       const QString &charset = QStringLiteral("WIN1252"));

std::unique_ptr<plat::SqlConnection> connectTo(const QString &path,
                                               const QString &charset = QString());

// Runs one or more statements (separated by ';') on a database.
void exec(const QString &path, const QString &sql);

// The rows of a query on a database (as committed), columns joined by "|",
// "null" for a null.
QStringList rows(const QString &path, const QString &query);

// A selectable procedure SEM_FIM (X BIGINT) that never returns a row: a
// call that goes on until it is given up.
QString procedimentoSemFim();

// A database a benchmark builds once and keeps between runs: `nome` in
// SIOPS_BENCH_PASTA (default bench/ beside the test program). The first time
// `monta` builds it under a temporary name, given to it, which is renamed
// only when complete: an interrupted build is never taken for a whole one.
QString baseDeBenchmark(const QString &nome,
                        const std::function<void(const QString &arquivo)> &monta);

// A scratch folder for one test.
class TempDir
{
public:
    TempDir();
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString &name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
