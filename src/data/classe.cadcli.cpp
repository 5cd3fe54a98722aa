/*
 * Keeps the registration record of one entity in memory and reads or writes single columns of
 * CADCLI on request. refreshConnection drives it: it opens the connection, passes the entity
 * number to the database, adds columns the tables lack and loads the record. Whether statements
 * are filtered by entity depends on the script number in VERSAO, which EstruturaDB reads and DB
 * and FiltraDB build on. Most reads share FQuery, and so does EstruturaDB, so a filter must be
 * obtained before FQuery receives its statement, not between setSql and open.
 */
#include "classe.cadcli.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QRegularExpression>

#include <set>
#include <utility>

namespace {

// The table and column must be spelled as the catalogue holds them, in capitals, and must name
// what the command adds; otherwise the column would seem missing and the command would run at each
// load.
struct ColunaNova
{
    const char *tabela;
    const char *coluna;
    const char *comando;
};

// Columns older databases may lack, added in this order.
const ColunaNova kColunasNovas[] = {
    {"CADCLI", "EST", "ALTER TABLE CADCLI ADD EST VARCHAR(2)"},
    {"CADCLI", "MEXER", "ALTER TABLE CADCLI ADD MEXER VARCHAR(4)"},
    {"CADCLI", "CGC", "ALTER TABLE CADCLI ADD CGC VARCHAR(18)"},
    {"CADCLI", "CLNT1", "ALTER TABLE CADCLI ADD CLNT1 VARCHAR(80)"},
    {"CADCLI", "CONTROLE_RESERVA", "ALTER TABLE CADCLI ADD CONTROLE_RESERVA VARCHAR(1)"},
    {"CADCLI", "CID", "ALTER TABLE CADCLI ADD CID VARCHAR(30)"},
    {"CADCLI", "SEMXML", "ALTER TABLE CADCLI ADD SEMXML VARCHAR(1)"},
    {"CADCLI", "CICLO_PPA", "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER"},
    {"CADCLI", "PCASP", "ALTER TABLE CADCLI ADD PCASP VARCHAR(1)"},
    {"CADCLI", "CIDADE_IBGE", "ALTER TABLE CADCLI ADD CIDADE_IBGE VARCHAR(7)"},
    {"CADCLI", "CARREGA_XML", "ALTER TABLE CADCLI ADD CARREGA_XML VARCHAR(1)"},
    {"CADCLI", "EMPRESA", "ALTER TABLE CADCLI ADD EMPRESA INTEGER"},
    {"TABEMPRESA", "TIPO", "ALTER TABLE TABEMPRESA ADD TIPO INTEGER"},
};

// The lock dates are DATE columns and the program hands them as the user
// reads them: the text is read with the user's short date format and sent
// as a date (the engine would read "04/11/2018" as April 11th). An empty
// text clears the date. Returns the text the property reads afterwards.
QString gravaData(plat::SqlConnection *conexao, const QString &coluna, const QString &valor,
                  const QString &filtroDB)
{
    const QString formato = plat::formatSettings().shortDateFormat;
    const QString texto = valor.trimmed();
    QDate data;
    if (!texto.isEmpty()) {
        // The text is checked before anything is sent, so an invalid date raises with the column
        // and the caller's kept text unchanged.
        data = QDate::fromString(texto, formato);
        if (!data.isValid())
            throw plat::EConvertError(QStringLiteral("'%1' is not a valid date").arg(valor));
    }
    plat::Params p;
    // The type is given even for a null, which by itself would not say that the parameter is a
    // date.
    p.set(QStringLiteral("VALOR"), data.isValid() ? plat::Variant(data) : plat::Variant(),
          plat::FieldType::Date);
    // The column name is joined in as text because a parameter cannot stand for a name; the
    // callers pass literals. With an empty filter every row of CADCLI is updated.
    conexao->execute(
        QStringLiteral("UPDATE CADCLI SET ") + coluna + QStringLiteral(" = :VALOR") + filtroDB, p);
    return data.isValid() ? data.toString(formato) : QString();
}

} // namespace

TCadCli::TCadCli(plat::SqlConnection *conexao, int db)
    : FQuery(std::make_unique<plat::SqlQuery>(conexao, QStringLiteral("FQuery")))
    , FQryAux(std::make_unique<plat::SqlQuery>(conexao, QStringLiteral("FQryAux")))
    , FCdsConfig_ZELT(std::make_unique<plat::ClientDataSet>(QStringLiteral("FCdsConfig_ZELT")))
    , FConexao(conexao)
    , FDB(db)
{
    // FDB already equals db here, so this call sees no change of entity; whether it loads the
    // record depends on the initial value of FAtualizado.
    refreshConnection(db);
}

// Defaulted here, where the types held by the unique_ptr members are complete.
TCadCli::~TCadCli() = default;

bool TCadCli::conectado() const
{
    return FConexao && FConexao->connected();
}

// Another entity makes the loaded record stale. A negative number forgets the script number, so
// VERSAO is read again, and does not open the connection; one that is already open is still used.
// The context is set before loading, so that the queries of the load run under the right entity.
void TCadCli::refreshConnection(int db)
{
    if (db != FDB)
        FAtualizado = false;
    FDB = db;
    if (db < 0)
        vNROSCRIPT = -1;
    else if (FConexao && !FConexao->connected())
        FConexao->open();
    if (conectado()) {
        setContextoDB(FConexao);
        if (!FAtualizado)
            atualizaECarrega();
    }
}

bool TCadCli::EstruturaDB()
{
    // A known script number is answered from memory. Without a connection the last answer is
    // repeated.
    if (!conectado() || vNROSCRIPT >= 0)
        return FEstruturaDB;
    FEstruturaDB = false;
    FQuery->close();
    FQuery->setSql(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    FQuery->open();
    // If VERSAO has no row the number stays negative, so the next call asks again.
    if (!FQuery->eof()) {
        vNROSCRIPT = FQuery->fieldByName(QStringLiteral("NROSCRIPT"))->asInteger();
        // Entity columns are counted on from script 15344: 15343 still answers false.
        FEstruturaDB = vNROSCRIPT > 15343;
    }
    FQuery->close();
    return FEstruturaDB;
}

// The -1 tells MontaFiltroDB to build no filter, for databases whose tables are not split by
// entity.
int TCadCli::DB()
{
    return EstruturaDB() ? FDB : -1;
}

// For alias "CC", prefix "WHERE" and entity 3 the result is "  WHERE CC.DB = 3 ". The blanks at
// both ends let it be joined to a statement as it is. A negative entity gives an empty string, so
// the prefix disappears too and the statement stays valid.
QString MontaFiltroDB(const QString &alias, const QString &prefixo, int db)
{
    if (db < 0)
        return {};
    QString cabeca;
    if (!prefixo.trimmed().isEmpty())
        cabeca = QLatin1Char(' ') + prefixo.trimmed() + QLatin1Char(' ');
    if (!alias.trimmed().isEmpty())
        cabeca += alias.trimmed() + QLatin1Char('.');
    return QLatin1Char(' ') + cabeca + QStringLiteral("DB = ") + QString::number(db) +
           QLatin1Char(' ');
}

QString TCadCli::FiltraDB(const QString &alias, const QString &tpFiltro)
{
    return MontaFiltroDB(alias, tpFiltro, DB());
}

void TCadCli::setContextoDB(plat::SqlConnection *conexao)
{
    if (!conexao || !conexao->connected())
        return;
    try {
        // FDB is sent directly, not DB(), so the context is set whatever the script number says.
        conexao->executeDirect(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ") +
                               plat::quotedSql(QString::number(FDB)) + QStringLiteral(");"));
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (const std::exception &) {
        // A database without the procedure has no multi-entity views either.
    }
}

void TCadCli::atualizaECarrega()
{
    // The cached parameters may belong to the previous entity, so they are dropped before the new
    // record is loaded.
    FECHA_CDS_PARAMETRO();
    try {
        std::set<std::pair<QString, QString>> existentes;
        FQuery->close();
        // Firebird pads catalogue names with blanks; without TRIM the pairs would not equal the
        // names in the table above.
        FQuery->setSql(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME) AS TBL, TRIM(RDB$FIELD_NAME) AS CLMN "
            "FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME IN ('CADCLI', 'TABEMPRESA')"));
        FQuery->open();
        while (!FQuery->eof()) {
            existentes.emplace(FQuery->fieldByName(QStringLiteral("TBL"))->asString(),
                               FQuery->fieldByName(QStringLiteral("CLMN"))->asString());
            FQuery->next();
        }
        FQuery->close();
        // The try surrounds the whole loop, so the first command that fails also ends the attempts
        // for the columns after it. Columns added before it are found in the catalogue next time
        // and skipped.
        for (const ColunaNova &c : kColunasNovas) {
            if (existentes.count({QLatin1String(c.tabela), QLatin1String(c.coluna)}))
                continue;
            FQryAux->close();
            FQryAux->setSql(QLatin1String(c.comando));
            FQryAux->execSql();
        }
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (const std::exception &) {
        // Without the right to alter tables the old columns will have to do.
    }

    FQuery->close();
    FQuery->setSql(QStringLiteral("SELECT CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, "
                                  "CC.CICLO_PPA, CC.CONTROLE_RESERVA, CC.CID, CC.ENDERE, "
                                  "CC.PCASP, CC.CIDADE_IBGE, CC.CARREGA_XML, CC.EMPRESA, "
                                  "CC.ORDCRE FROM CADCLI CC") +
                   FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")));
    FQuery->open();
    // Set only once the query has opened: if it raises, the flag stays false and the next
    // refreshConnection tries the load again.
    FAtualizado = true;
    auto texto = [&](const char *c) { return FQuery->fieldByName(QLatin1String(c))->asString(); };
    // Only a capital "S" counts as yes; an empty column reads as no.
    auto sim = [&](const char *c) { return texto(c) == QLatin1String("S"); };
    FEstado = texto("EST");
    FExercicio = texto("MEXER");
    FCNPJ = texto("CGC");
    FSEMXML = sim("SEMXML");
    FCLNT1 = texto("CLNT1");
    FCicloPPA = FQuery->fieldByName(QStringLiteral("CICLO_PPA"))->isNull()
                    ? 0
                    : FQuery->fieldByName(QStringLiteral("CICLO_PPA"))->asInteger();
    FCONTROLE_RESERVA = sim("CONTROLE_RESERVA");
    FCidade = texto("CID");
    FENDERECO = texto("ENDERE");
    FPCASP = sim("PCASP");
    FCidade_IBGE = texto("CIDADE_IBGE");
    FCarregaXML = sim("CARREGA_XML");
    FOrdcre = sim("ORDCRE");
    FQuery->close();
}

QString TCadCli::RETORNA_PARAMETRO(const QString &modulo, const QString &parametro)
{
    if (!conectado())
        return {};
    // The first request loads the parameters of the entity and later ones search them in memory. A
    // value changed in the database is therefore seen only after FECHA_CDS_PARAMETRO. A missing
    // parameter and a blank one both give an empty string.
    if (!FCdsConfig_ZELT->active()) {
        FCdsConfig_ZELT->setConnection(FConexao);
        FCdsConfig_ZELT->setCommandText(
            QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_ZELT A ") +
            FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")));
        FCdsConfig_ZELT->open();
        // findKey searches by the index, so its two values must come in this order: module, then
        // parameter.
        FCdsConfig_ZELT->setIndexFieldNames(QStringLiteral("MODULO;PARAMETRO"));
    }
    if (FCdsConfig_ZELT->findKey({modulo, parametro}))
        return FCdsConfig_ZELT->fieldByName(QStringLiteral("VALOR"))->asString().trimmed();
    return {};
}

void TCadCli::FECHA_CDS_PARAMETRO()
{
    FCdsConfig_ZELT->close();
}

QString TCadCli::GetCampo(const QString &campo)
{
    if (!conectado())
        return {};
    FQuery->close();
    // All columns are selected so that the name is looked up in the result and does not enter the
    // SQL; an absent column then gets the message below in place of a database error.
    FQuery->setSql(QStringLiteral("SELECT * FROM CADCLI ") +
                   FiltraDB(QString(), QStringLiteral("WHERE")));
    FQuery->open();
    const plat::Field *f = FQuery->findField(campo);
    if (!f) {
        FQuery->close();
        throw plat::Exception(QStringLiteral("Campo: ") + campo +
                              QStringLiteral(" não encontrado na tabela cadcli.\r\n"
                                             "Por favor atualizar o sistema ou entra em "
                                             "contato com o nosso suporte"));
    }
    // The text is copied before closing, because the field belongs to the open query.
    const QString valor = f->asString();
    FQuery->close();
    return valor;
}

void TCadCli::SetCampo(const QString &campo, const QString &valor)
{
    if (!conectado())
        return;
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    // The name becomes part of the statement, so it must be a plain identifier: "CID" passes, "CID
    // = 1" is refused before anything is sent.
    if (!ident.match(campo).hasMatch())
        throw plat::Exception(QStringLiteral("Nome de campo inválido: ") + campo);
    plat::Params p;
    // An empty text is stored as NULL. The members filled by atualizaECarrega are not touched, so
    // they keep the old value until the next load.
    p.set(QStringLiteral("VALOR"), valor.isEmpty() ? plat::Variant() : plat::Variant(valor));
    FConexao->execute(QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = :VALOR") +
                          FiltraDB(QString(), QStringLiteral("WHERE")),
                      p);
}

// Returns the column from the first row, or an empty string when there is no row or no connection.
// Callers build the filter within the argument, so EstruturaDB has finished with FQuery before it
// is used here.
QString TCadCli::consultaTexto(const QString &sql, const QString &coluna)
{
    if (!conectado())
        return {};
    FQuery->close();
    FQuery->setSql(sql);
    FQuery->open();
    const QString v = FQuery->eof() ? QString() : FQuery->fieldByName(coluna)->asString();
    FQuery->close();
    return v;
}

QString TCadCli::Empresa()
{
    // The table has no alias, so its own name serves as one: the filter reads CADCLI.DB.
    return consultaTexto(QStringLiteral("select empresa from cadcli ") +
                             FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
                         QStringLiteral("EMPRESA"));
}

bool TCadCli::Implantado()
{
    if (!conectado())
        return false;
    // A null ORCAMENTO is read as "IMPLANTADO" and answers true, while a missing row gives an
    // empty string and answers false.
    return consultaTexto(QStringLiteral("select coalesce(orcamento, 'IMPLANTADO') as orcamento "
                                        "from cadcli ") +
                             FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
                         QStringLiteral("ORCAMENTO")) == QLatin1String("IMPLANTADO");
}

QString TCadCli::EmpresaTipo()
{
    // The filter continues the ON condition, hence AND. With an inner join this selects the same
    // rows as a WHERE, and the statement stays complete when the filter is empty.
    return consultaTexto(QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on "
                                        "b.empresa = a.empresa ") +
                             FiltraDB(QStringLiteral("B"), QStringLiteral("AND")),
                         QStringLiteral("TIPO"));
}

QString TCadCli::CHAVE()
{
    return consultaTexto(QStringLiteral("select CHAVE FROM CADCLI ") +
                             FiltraDB(QString(), QStringLiteral("WHERE")),
                         QStringLiteral("CHAVE"));
}

QString TCadCli::TRAVA()
{
    // Kept once it is not blank. An empty date is asked for again on each call, so one set later
    // by another station is noticed, while a changed one is not.
    if (conectado() && FTRAVA.trimmed().isEmpty())
        FTRAVA = consultaTexto(QStringLiteral("select TRAVA FROM CADCLI ") +
                                   FiltraDB(QString(), QStringLiteral("WHERE")),
                               QStringLiteral("TRAVA"));
    return FTRAVA;
}

void TCadCli::setTRAVA(const QString &valor)
{
    // The kept text changes only after the update succeeded, and takes the date as reformatted.
    // Clearing the date empties it, so the next TRAVA() asks the database. Without a connection
    // nothing is stored.
    if (conectado())
        FTRAVA = gravaData(FConexao, QStringLiteral("TRAVA"), valor,
                           FiltraDB(QString(), QStringLiteral("WHERE")));
}

QString TCadCli::TRAVADIARIO()
{
    // Follows the rule of TRAVA() with a text of its own, so reading or setting one date leaves
    // the other alone.
    if (conectado() && FTRAVADIARIO.trimmed().isEmpty())
        FTRAVADIARIO = consultaTexto(QStringLiteral("select TRAVADIARIO FROM CADCLI ") +
                                         FiltraDB(QString(), QStringLiteral("WHERE")),
                                     QStringLiteral("TRAVADIARIO"));
    return FTRAVADIARIO;
}

void TCadCli::setTRAVADIARIO(const QString &valor)
{
    if (conectado())
        FTRAVADIARIO = gravaData(FConexao, QStringLiteral("TRAVADIARIO"), valor,
                                 FiltraDB(QString(), QStringLiteral("WHERE")));
}
