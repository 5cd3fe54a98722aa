#pragma once

#include "Exceptions.h"

#include <QString>

#include <exception>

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

// Why the database of TestaConexaoBanco does not open, so that the user is
// told the cause and not only that the database was not found.
struct FalhaConexao
{
    enum Causa {
        Nenhuma,        // it opens
        IniAusente,     // ZELT.INI is not there
        IniIlegivel,    // ZELT.INI cannot be read
        BaseAusente,    // the database file is not there (or ZELT.INI names none)
        BaseDanificada, // the file is there but is no sound database
        ServidorMudo,   // the database server does not answer
        Outra,          // anything else the engine refused (the login, ...)
    };
    Causa causa = Nenhuma;
    QString caminho;  // ZELT.INI or the database, as the causes concern them
    QString servidor; // the database server, for ServidorMudo
    QString detalhe;  // the system's or the engine's own text
};
FalhaConexao DiagnosticaConexaoBanco(const QString &arquivoBanco, const QString &tipo);

// The message of a failure. At start-up (`finaliza`) it ends with the
// program's end; once the program runs it says what the user can do and the
// program goes on. `base` names the database ("Base de Dados do sistema"); a
// database that is really missing gets `ausente`, the family's own message
// (without its ending).
QString TextoFalhaConexao(const FalhaConexao &f, const QString &base, const QString &ausente,
                          bool finaliza);

// A database that cannot be opened while the program runs. Nothing has been
// shown: the message (TextoFalhaConexao) is for whoever reports the failure.
class EFalhaConexao : public plat::EDatabaseError
{
public:
    EFalhaConexao(FalhaConexao falha, const QString &texto);
    const FalhaConexao &falha() const { return m_falha; }

private:
    FalhaConexao m_falha;
};

// What an error says about the link to the database server.
enum class FalhaServidor {
    Nenhuma,     // an error of the statement or of the data, not of the link
    SemResposta, // a new attachment was refused, or the server did not answer it
    Perdida,     // an established link broke: the server stopped, the network
                 // failed, or the session was ended under the program
};
FalhaServidor FalhaDeServidor(const std::exception &e);

// The server of a database name ("host:path" or "host/port:path"); empty
// for a local file.
QString ServidorDaBase(const QString &database);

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

namespace plat {
class SqlQuery;
}

// The settings folder as RetornaPastaIni finds it, without installing the
// exception handler (for the family's other per-user files).
QString PastaIniUsuario(const QString &arquivo, bool forcaCopia = false);

// The text with the letters a to z in upper case; accented letters keep
// their case, as the family's error tests compare them.
QString MaiusculasAZ(const QString &texto);

// Writes one row of the audit table LOG through the caller's query (closed
// and given a new statement): the database server's date and time, the user
// of ZELT.INI [LOGIN] Usuario, the action word of the code (I, A, E, X, P,
// AN), what was changed and its key. Database errors reach the caller.
void GravaLog(plat::SqlQuery &query, const QString &acao, const QString &tipo,
              const QString &codigo);

// Shows the Portuguese boxes for the text of a database error (one per rule
// that matches, the general box when none did). Always answers true.
bool TrataErro(const QString &mensagem);

// A line feed and the text from the 1-based position up to and including
// the next double quote (or to the end).
QString ExtraiTrechoAteAspas(int posicao, const QString &texto);
