#pragma once

#include "FalhaConexao.h"
#include "SqlConnection.h"

#include <QString>

#include <memory>

// Connections to the family's databases: their settings, a connection of
// one's own, and whether (and why not) a database opens.

// Gives a connection the family's settings: database user and password of
// the installation, dialect 3, read committed, waiting on locks, the time a
// server has to accept it, and the character set (empty: NONE).
void ConfiguraConexao(plat::SqlConnection &con, const QString &database, const QString &charset);

// A connection of its own, opened on a database with the family's settings
// and the client library ZELT.INI names ("fbclient.dll" when none). Raises
// what the opening raises.
std::unique_ptr<plat::SqlConnection> AbreConexaoAvulsa(const QString &database);

// Why the database <RetornaCaminho(kind')><file> does not open, where kind'
// is the kind with its first "D" made "B"; FalhaConexao::Nenhuma when it
// opens. A missing or unreadable ZELT.INI comes before any other cause.
FalhaConexao DiagnosticaConexaoBanco(const QString &arquivoBanco, const QString &tipo);

// Whether that database opens. Never raises.
bool TestaConexaoBanco(const QString &arquivoBanco, const QString &tipo);
