#pragma once

#include <QString>

// The family's settings file and the paths it yields: where ZELT.INI is, and
// the folder or database path of a short kind code. Nothing is cached: every
// call reads ZELT.INI again.

// Folder (ending with "/") that holds the settings file: the program's own
// folder, or the per-user copy on terminal servers. Installs the
// application's exception handler on the way, unless this program is the
// family's server program.
QString RetornaPastaIni(const QString &arquivo, bool forcaCopia = false);

// The settings folder as RetornaPastaIni finds it, without installing the
// exception handler (for the family's other per-user files).
QString PastaIniUsuario(const QString &arquivo, bool forcaCopia = false);

// Full path of ZELT.INI as found (the name is matched without regard to case).
QString CaminhoZeltIni();

// Folder or database path of a kind code ("B", "D", "TD", "TB", "BS", "BA2" ...).
// Raises plat::EConvertError for a non-numeric year or suffix and
// plat::Exception "Não é possível criar o diretório: <folder>" when a folder
// it must create cannot be made.
QString RetornaCaminho(const QString &tipo);

// A local path with each component matched without regard to case against
// what exists on disk (the family's files were named on Windows). Paths with
// a host ("srv:/...") and components that match nothing are left as they are.
QString ResolveCaminhoLocal(const QString &caminho);

// The running program's file name without extension, lower case, trimmed.
QString RetornaNomeExecutavel();

QString LeVariavelAmbiente(const QString &nome);
