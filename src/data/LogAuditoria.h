#pragma once

#include <QString>

namespace plat {
class SqlQuery;
}

// The family's audit table LOG: one row for each action a user takes.

// Writes one row through the caller's query (closed and given a new
// statement): the database server's date and time, the user of ZELT.INI
// [LOGIN] Usuario, the action word of the code (I, A, E, X, P, AN), what was
// changed and its key. Database errors reach the caller.
void GravaLog(plat::SqlQuery &query, const QString &acao, const QString &tipo,
              const QString &codigo);
