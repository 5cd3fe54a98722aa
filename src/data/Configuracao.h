#pragma once

#include <QString>

// Settings of this installation that are not the family's ZELT.INI: the
// database login and a few texts. They live in "GeradorSIOPS.ini" beside the
// program (section [Configuracao]); the database user and password may also
// come from the environment (ZELT_DB_USER, ZELT_DB_PASSWORD or a file named
// by ZELT_DB_PASSWORD_FILE), which wins over the file. The password is never
// shown or logged; a file that other users may read does not give it (a
// warning names the file and the fix).
namespace Configuracao {

QString arquivo(); // path of GeradorSIOPS.ini
QString valor(const QString &chave, const QString &padrao = {});

QString UsuarioBanco();      // default "OWJTHZU6"
QString SenhaBanco();        // default empty (the embedded engine needs none)
QString ProgramaServidor();  // the family's server program, default "qmr_servidor"
QString DominioInstalacao(); // USERDOMAIN that adds a folder level, default empty
QString AutorRelatorios();   // author of PDF and spreadsheet output
QString ContatoSuporte();    // support contact of the corruption message
QString ProgramaBackup();    // the family's backup program, default "zeltbackup"

// Seconds a database server has to accept a new connection (default 15): a
// server that does not answer is reported then, not after the client
// library's three minutes. A live server answers at once.
int EsperaConexaoServidor();
// Seconds a generation goes without any answer from the database server
// before its window says it is waiting and offers to give up (default 30).
int AvisoServidorSemResposta();

// Usage analytics, all empty by default: without a property id no hit is
// built, without a base URL none is sent.
QString AnalyticsPropertyID(); // measurement property id ("G-" and ten letters or digits)
QString AnalyticsBaseURL();    // scheme and host of the collection endpoint, no trailing "/"
QString AnalyticsAppName();    // application name the hits carry

} // namespace Configuracao
