#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace plat {
class EFirebirdError;
}

// The hidden window behind the application-wide exception handler: turns
// whatever escaped an event handler into a Portuguese message box. It is
// never shown, so it needs no widget and lives with the data layer.
class TfrmAppException
{
public:
    // Looks at the kind of the error, in this order: an error of Firebird
    // itself (its code table, else the general rules), a database error of
    // the data-access layer (the database rules), a conversion error, and
    // anything else (the general rules). A lost database connection is
    // reconnected once; nothing here ends the program.
    void AppException(const std::exception &e);
};

// Installs the application-wide exception handler (once).
void AtivaTratamentoExcecoes();

// How connecting the exercise database again went, told in the same box as
// the lost link.
struct ResultadoReconexao
{
    bool restabelecida = false;
    QString texto;
};

// What the handler does when the link to the database broke, before it tells
// the user: the main data module connects its exercise database again (it
// says so when it is made) and answers how that went, or nothing while a
// reconnection is already at work. Until then the box is all.
void DefineReconexao(std::function<std::optional<ResultadoReconexao>()> reconecta);

// The message of the Firebird code table for an error of the engine: the
// first code of its status vector. Empty when the table does not know it.
QString TrataErroIB(const plat::EFirebirdError &e);

// Whether the error tells that an established link to the database broke:
// the engine could no longer read or write on it, or the attachment was shut
// down under the program (a server stopped, an administrator's order).
bool ConexaoPerdida(const std::exception &e);
