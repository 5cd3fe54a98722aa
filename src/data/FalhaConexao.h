#pragma once

#include "Exceptions.h"

#include <QString>

#include <exception>

// Why a database of the family does not open, and what an error says about
// the link to the database server: values and texts only, so that the
// exception handler can tell a lost link without reaching for the settings.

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

// The cause of a database that would not open, read from the engine's error
// (ServidorMudo, BaseAusente, BaseDanificada or Outra).
FalhaConexao::Causa CausaDaFalha(const plat::EFirebirdError &e);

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
