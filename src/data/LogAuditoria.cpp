/*
 * Stamps one user action with the database server's clock and the user name of the settings, and
 * inserts it as a row of LOG. The clock is read first, by a query of its own on the caller's
 * connection; only then is the caller's query closed and given its statement. The entity filter
 * picks between two statements: with a filter the row carries DB and a PK_LOG of -1, without one
 * neither column is named.
 */
#include "LogAuditoria.h"

#include "BaseDados.h"
#include "CaminhosZelt.h"
#include "IniFile.h"
#include "SqlQuery.h"

#include <QDate>
#include <QTime>

#include <utility>

namespace {

// The match is exact, so "a" is not "A". An unknown code gives a null string and raises nothing:
// the row is still written, with no action word.
QString acaoDoCodigo(const QString &codigo)
{
    static const std::pair<const char *, const char *> acoes[] = {
        {"I", "INCLUIU "}, {"A", "ALTEROU "}, {"E", "EXCLUIU "},
        {"X", "ESTORNOU"}, {"P", "PAGOU"},    {"AN", "ANULOU"},
    };
    for (const auto &[cod, acao] : acoes)
        if (codigo == QLatin1String(cod))
            return QString::fromLatin1(acao);
    return {};
}

} // namespace

void GravaLog(plat::SqlQuery &query, const QString &acao, const QString &tipo,
              const QString &codigo)
{
    // The server's clock, not the workstation's: every station logs on one time.
    QDate dia;
    QTime hora;
    {
        plat::SqlQuery relogio(query.connection(), QStringLiteral("qrRelogio"));
        relogio.setSql(
            QStringLiteral("SELECT CURRENT_TIME HORA,CURRENT_DATE DIA FROM RDB$DATABASE"));
        relogio.open();
        dia = relogio.fieldByName(QStringLiteral("DIA"))->asDate();
        hora = relogio.fieldByName(QStringLiteral("HORA"))->asTime();
        relogio.close();
    }
    const QString usuario = plat::IniFile(CaminhoZeltIni())
                                .readString(QStringLiteral("LOGIN"), QStringLiteral("Usuario"),
                                            QStringLiteral("ADMIN"));

    query.close();
    const QString filtro = RetornaFiltroDB(QString(), QStringLiteral("AND"));
    if (!filtro.trimmed().isEmpty()) {
        query.setSql(
            QStringLiteral("INSERT INTO LOG (PK_LOG,DB,USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) "
                           "VALUES (-1,:DB,:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) "));
        // The filter reads " AND DB = <n> ": the entity number follows the "=".
        const QString db = filtro.mid(filtro.indexOf(QLatin1Char('=')) + 1).trimmed().left(10);
        // A filter of " AND DB = 12 " leaves " 12 " after the "=", which trims to 12. Text that is
        // no number would be sent as 0.
        query.setParam(QStringLiteral("DB"), plat::Variant(db.toInt()), plat::FieldType::Integer);
    } else {
        query.setSql(QStringLiteral("INSERT INTO LOG (USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) "
                                    "VALUES (:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) "));
    }
    // Longer values are cut, not refused: a key of 60 characters is logged by its first 40.
    query.setParam(QStringLiteral("USUARIO"), usuario.left(40), plat::FieldType::String);
    query.setParam(QStringLiteral("DATA"), dia, plat::FieldType::Date);
    query.setParam(QStringLiteral("HORA"), hora, plat::FieldType::Time);
    query.setParam(QStringLiteral("ACAO"), acaoDoCodigo(acao), plat::FieldType::String);
    query.setParam(QStringLiteral("TIPO"), tipo.left(50), plat::FieldType::String);
    query.setParam(QStringLiteral("CODIGO"), codigo.left(40), plat::FieldType::String);
    query.execSql();
}
