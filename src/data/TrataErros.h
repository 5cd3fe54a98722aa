#pragma once

#include <QString>

// The family's settings file and the paths it yields: where ZELT.INI is,
// the folder or database path of a short kind code, and whether a database
// can be opened.

// Folder (ending with "/") that holds the settings file: the program's own
// folder, or the per-user copy on terminal servers. Installs the
// application's exception handler on the way, unless this program is the
// family's server program.
QString RetornaPastaIni(const QString &arquivo, bool forcaCopia = false);

// Full path of ZELT.INI as found (the name is matched without regard to case).
QString CaminhoZeltIni();

// Folder or database path of a kind code ("B", "D", "TD", "TB", "BS", "BA2" ...).
// Raises plat::EConvertError for a non-numeric year or suffix and
// plat::Exception "Não é possível criar o diretório: <folder>" when a folder
// it must create cannot be made.
QString RetornaCaminho(const QString &tipo);

// Whether the database <RetornaCaminho(kind')><file> opens, where kind' is
// the kind with its first "D" made "B". Never raises.
bool TestaConexaoBanco(const QString &arquivoBanco, const QString &tipo);

// The running program's file name without extension, lower case, trimmed.
QString RetornaNomeExecutavel();

// The entity condition of the main data module's entity record; empty while
// there is none.
QString RetornaFiltroDB(const QString &alias, const QString &prefixo);

QString LeVariavelAmbiente(const QString &nome);

// Installs the application-wide exception handler (once).
void AtivaTratamentoExcecoes();

// A local path with each component matched without regard to case against
// what exists on disk (the family's files were named on Windows). Paths with
// a host ("srv:/...") and components that match nothing are left as they are.
QString ResolveCaminhoLocal(const QString &caminho);
