#pragma once

#include <QString>

// The program's error log: failures that an operation answers for instead of
// raising (a list left empty, a check answered False) are written here, so
// that support can tell why, instead of being lost. One line per failure,
// appended to "GeradorSIOPS.log" in the settings folder (the per-user one on
// terminal servers); the file is moved to "GeradorSIOPS.log.1" when it
// passes 1 MiB. Writing the log never raises: when the file cannot be
// written the line goes to the standard error output.
void RegistraErro(const QString &origem, const QString &mensagem);

// Path of the log file (tests; support).
QString ArquivoRegistroErros();
