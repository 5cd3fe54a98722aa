/*
 * Prepares the LOG_DB insert, finds out which user and CPF the audit rows belong to, and sets up
 * the key-column queries. The constructor wires the connection hooks, so BDLog picks its database
 * file from ZELT.INI at the moment it connects. The user lookups share sqlAux and leave their
 * result in vUsuarioAtivo and vUsuarioCPF, which getUsuarioCPF then uses as a cache. Where
 * estruturaDB() is true, the insert and the lookups also take the entity into account.
 */
#include "Dados_Log.h"

#include "Application.h"
#include "BaseDados.h"
#include "CaminhosZelt.h"
#include "ConexaoBanco.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Messages.h"
#include "Params.h"
#include "classe.cadcli.h"

#include <QFileInfo>

TdmLog *dmLog = nullptr;

namespace {

// Has no WHERE and ends in a space, so that each query can append its own condition. The LEFT JOIN
// keeps a column even when RDB$TYPES has no name for its type; TIPO_NOME is null then.
const char *const kCamposChave =
    "SELECT TRIM(RC.RDB$RELATION_NAME) AS TABELA, TRIM(S.RDB$FIELD_NAME) AS CAMPO, "
    "S.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO, TRIM(T.RDB$TYPE_NAME) AS "
    "TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO "
    "FROM RDB$RELATION_CONSTRAINTS RC "
    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
    "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = RC.RDB$RELATION_NAME AND "
    "RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = "
    "F.RDB$FIELD_TYPE ";

// The digits of a CPF as the family compares them: without "." and "-".
QString digitosCPF(const QString &cpf)
{
    // Also serves as the test for a missing CPF: an unfilled mask such as "   .   .   -  " is left
    // with blanks only and trims to empty.
    QString d = cpf;
    d.remove(QLatin1Char('.'));
    d.remove(QLatin1Char('-'));
    return d.trimmed();
}

} // namespace

TdmLog::TdmLog()
{
    dmLog = this;
    ConfiguraConexao(BDLog, QString(), QString());
    BDLog.beforeConnect = [this](plat::SqlConnection &c) { BDLogBeforeConnect(c); };
    BDLog.afterConnect = [this](plat::SqlConnection &c) { BDLogAfterConnect(c); };

    cdsPesq.setConnection(&BDLog);
    cdsPesq.beforeOpen = [this](plat::DataSet &) { sqlPesqBeforeOpen(); };
    // TABELA is compared with the name as the catalogue stores it, which is upper case for a table
    // created without quotes.
    qrPK.setCommandText(QLatin1String(kCamposChave) +
                        QStringLiteral("WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND "
                                       "RC.RDB$RELATION_NAME = :TABELA "
                                       "ORDER BY S.RDB$FIELD_POSITION"));
    // Sorting by index first keeps the columns of one constraint together, as a table may have
    // several.
    qrUnqIXU.setCommandText(QLatin1String(kCamposChave) +
                            QStringLiteral("WHERE RC.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND "
                                           "RC.RDB$RELATION_NAME = :TABELA AND "
                                           "RC.RDB$CONSTRAINT_NAME LIKE 'IXU_%' "
                                           "ORDER BY RC.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
    qrPK.setConnection(&BDLog);
    qrUnqIXU.setConnection(&BDLog);

    // As with every data module, a failure while creating goes to the
    // application's handler and the module stays.
    try {
        // A give-up after start-up ends here without a message; other standard exceptions go to
        // the handler.
        logEstruturaDB();
    } catch (const plat::EGiveUp &) {
        // Given up at start-up: the program ends.
        if (plat::Application::startingUp())
            plat::Application::terminate();
    } catch (const std::exception &e) {
        plat::Application::handleException(e);
    }
}

TdmLog::~TdmLog()
{
    // An exception leaving a destructor would end the program, so a failed disconnect is dropped.
    try {
        BDLog.close();
    } catch (...) {
    }
    // A module created later may have taken over the pointer; it is then left alone.
    if (dmLog == this)
        dmLog = nullptr;
}

void TdmLog::setConexaoProjeto(plat::SqlConnection *conexao)
{
    // Both lookups are closed before they change connection, so no result of the old database
    // stays open. Their command text is kept; until this call they work over BDLog.
    FCnxProjeto = conexao;
    qrPK.close();
    qrUnqIXU.close();
    qrPK.setConnection(conexao);
    qrUnqIXU.setConnection(conexao);
}

bool TdmLog::estruturaDB() const
{
    // True implies that dm and dm->Cadcli exist, which logEstruturaDB relies on when it reads the
    // entity number without a check of its own.
    return dm && dm->Cadcli && dm->Cadcli->EstruturaDB();
}

QString TdmLog::FiltraDB(const QString &alias, const QString &tpFiltro) const
{
    if (dm && dm->Cadcli)
        return dm->Cadcli->FiltraDB(alias, tpFiltro);
    return {};
}

void TdmLog::logEstruturaDB()
{
    sqlLog.close();
    const QString caminho = plat::Application::exeFilePath().trimmed();
    // Path, file name and version are the same for the whole run, so they go into the statement as
    // quoted literals. The commas matter when the pieces are joined: this one starts with a comma
    // and valores ends with one, giving ":SQL,'path', 'file', 'version')".
    const QString programa = QStringLiteral(", ") +
                             plat::quotedSql(QFileInfo(caminho).fileName().trimmed()) +
                             QStringLiteral(", ") + plat::quotedSql(VersaoExe().trimmed());
    // The cuts to 255 and 18 characters keep an overlong name or CPF from making the audit insert
    // fail.
    const QString valores = QStringLiteral(
        "TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR "
        "18)), :ACAO, :TABELA, :LOG, :SQL,");
    const bool multi = estruturaDB();
    if (multi)
        sqlLog.setSql(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, "
                                     "TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, VERSAOARQ) VALUES "
                                     "(:PK_LOG_DB, :DB, ") +
                      valores + plat::quotedSql(caminho) + programa + QLatin1Char(')'));
    else
        sqlLog.setSql(QStringLiteral("INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, "
                                     "CAMINHOARQ, NOMEARQ, VERSAOARQ) VALUES (") +
                      valores + plat::quotedSql(caminho) + programa + QLatin1Char(')'));
    sqlLog.params().clear();
    if (multi) {
        sqlLog.setParam(QStringLiteral("PK_LOG_DB"), plat::Variant(-1), plat::FieldType::Integer);
        // The entity number is read now; a later change of it does not reach this parameter by
        // itself.
        sqlLog.setParam(QStringLiteral("DB"), plat::Variant(dm->Cadcli->DB()),
                        plat::FieldType::Integer);
    }
    // The values start as nulls with a declared type, to be filled in before the insert is
    // executed. LOG and SQL are memos because their texts can be long.
    for (const char *nome : {"USUARIO", "CPF", "ACAO", "TABELA"})
        sqlLog.setParam(QLatin1String(nome), plat::Variant(), plat::FieldType::String);
    for (const char *nome : {"LOG", "SQL"})
        sqlLog.setParam(QLatin1String(nome), plat::Variant(), plat::FieldType::Memo);
}

// The statement must already have its WHERE and end in a space, as the entity filter and the ORDER
// BY are appended to it. Pass null for a column the SELECT leaves out. True means that a row was
// found, not that it holds a CPF, so callers test the digits themselves.
bool TdmLog::consultaSenha(const QString &sql, const plat::LikeFilter &filtro, QString *nome,
                           QString *cpf)
{
    sqlAux.close();
    QString texto = sql;
    if (estruturaDB())
        texto += FiltraDB(QString(), QStringLiteral("AND")) + QLatin1Char(' ');
    // With FIRST 1 the order decides which row is taken: the highest CPF, and a row with a CPF
    // before one where it is null.
    sqlAux.setSql(texto + QStringLiteral("ORDER BY CPF DESC"));
    filtro.bind(sqlAux.params());
    sqlAux.open();
    const bool achou = !sqlAux.eof();
    if (achou) {
        if (nome)
            *nome = sqlAux.fieldByName(QStringLiteral("NOME"))->asString().trimmed();
        if (cpf)
            *cpf = sqlAux.fieldByName(QStringLiteral("CPF"))->asString().trimmed();
    }
    sqlAux.close();
    return achou;
}

void TdmLog::setUsuarioCPF(const QString &zeltLogin, const QString &zeltUsuario,
                           const QString &zeltUsuarioCPF)
{
    const bool temLogin = !zeltLogin.trimmed().isEmpty();
    const bool temUsuario = !zeltUsuario.trimmed().isEmpty();
    const bool temCPF = !digitosCPF(zeltUsuarioCPF).isEmpty();
    // Looked up without connecting: while BDLog is closed, only a caller who gives both name and
    // CPF changes the active user.
    const bool conectado = BDLog.connected();
    // A login or a name is matched as typed, never as a pattern.
    plat::LikeFilter filtro;
    // Each call adds its value to filtro and returns the condition that refers to it. The calls
    // stand in the arguments of consulta, so the values are in place before the statement runs.
    const auto login = [&] {
        return filtro.like(QStringLiteral("TRIM(LOGIN)"), plat::LikeFilter::literal(zeltLogin));
    };
    const auto usuario = [&] {
        return filtro.like(QStringLiteral("TRIM(UPPER(NOME))"),
                           plat::LikeFilter::literal(zeltUsuario.toUpper()));
    };
    // One statement with its own parameters.
    const auto consulta = [&](const QString &colunas, const QString &condicao, QString *n,
                              QString *c) {
        const bool achou =
            consultaSenha(QStringLiteral("SELECT FIRST 1 ") + colunas +
                              QStringLiteral(" FROM SENHA WHERE ") + condicao + QLatin1Char(' '),
                          filtro, n, c);
        // Emptied after each lookup, or the next statement would be given the parameters of this
        // one too.
        filtro = {};
        return achou;
    };

    if (temUsuario && temCPF) {
        vUsuarioAtivo = zeltUsuario.trimmed();
        vUsuarioCPF = zeltUsuarioCPF.trimmed();
        return;
    }
    // Held in locals until a lookup is accepted, so a row without a CPF leaves the active user as
    // it was.
    QString nome, cpf;
    if (temLogin && temCPF && conectado &&
        consulta(QStringLiteral("NOME"), QLatin1Char('(') + login() + QLatin1Char(')'), &nome,
                 nullptr)) {
        vUsuarioAtivo = nome;
        vUsuarioCPF = zeltUsuarioCPF.trimmed();
        return;
    }
    // Without a CPF the attempts go from strict to loose: login and name together, then login
    // alone, then name alone. A row whose CPF has no digits counts as a miss and lets the next
    // attempt run.
    if (temLogin && temUsuario && conectado &&
        consulta(QStringLiteral("CPF"),
                 QLatin1Char('(') + login() + QStringLiteral(") AND (") + usuario() +
                     QLatin1Char(')'),
                 nullptr, &cpf) &&
        !digitosCPF(cpf).isEmpty()) {
        vUsuarioAtivo = zeltUsuario;
        vUsuarioCPF = cpf;
        return;
    }
    if (temLogin && !temCPF && conectado &&
        consulta(QStringLiteral("NOME, CPF"), QLatin1Char('(') + login() + QLatin1Char(')'), &nome,
                 &cpf) &&
        !digitosCPF(cpf).isEmpty()) {
        // Here the name stored in SENHA replaces the one the caller gave.
        vUsuarioAtivo = nome;
        vUsuarioCPF = cpf;
        return;
    }
    // Comes last because users may share a name; the row with the highest CPF then wins.
    if (temUsuario && !temCPF && conectado &&
        consulta(QStringLiteral("CPF"), QLatin1Char('(') + usuario() + QLatin1Char(')'), nullptr,
                 &cpf) &&
        !digitosCPF(cpf).isEmpty()) {
        vUsuarioAtivo = zeltUsuario;
        vUsuarioCPF = cpf;
    }
}

plat::Variant TdmLog::getUsuarioCPF(const QString &usuario, const QString &cpf)
{
    // A CPF given by the caller wins over the cache and replaces it, without a query.
    if (!digitosCPF(cpf).isEmpty()) {
        vUsuarioAtivo = usuario.trimmed();
        vUsuarioCPF = cpf.trimmed();
        return vUsuarioCPF;
    }
    // The cached CPF holds for one name, compared without regard to case. For another name while
    // disconnected the answer is null and the cache stays untouched.
    if (vUsuarioAtivo.trimmed().toUpper() != usuario.trimmed().toUpper()) {
        if (!BDLog.connected())
            return {};
        // The name is stored before the lookup, so a miss is remembered too: asking again for the
        // same name finds the CPF empty and returns null without another query.
        vUsuarioAtivo = usuario;
        vUsuarioCPF.clear();
        QString achado;
        plat::LikeFilter filtro;
        const QString nome = filtro.like(QStringLiteral("TRIM(UPPER(NOME))"),
                                         plat::LikeFilter::literal(usuario.toUpper()));
        if (consultaSenha(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (") + nome +
                              QStringLiteral(") "),
                          filtro, nullptr, &achado) &&
            !digitosCPF(achado).isEmpty()) {
            vUsuarioCPF = achado;
            return vUsuarioCPF;
        }
        return {};
    }
    if (!vUsuarioCPF.isEmpty())
        return vUsuarioCPF;
    return {};
}

QString TdmLog::GetEnvVarValue(const QString &nome)
{
    return LeVariavelAmbiente(nome);
}

QString TdmLog::camIniUsr()
{
    const QString pasta = plat::Application::exeDir();
    // The whole path counts, not just the last folder: "C:\Zelt\bin" goes on to PastaIniUsuario,
    // while "C:\Siops" is returned as it is.
    if (!pasta.toUpper().contains(QLatin1String("ZELT")))
        return pasta;
    return PastaIniUsuario(QStringLiteral("system.ini"), false);
}

QString TdmLog::VersaoArquivo(const QString &prefixo)
{
    const QString versao = VersaoExe();
    if (prefixo.trimmed().isEmpty())
        return versao;
    // Prefix "Log" with version "1.2" gives "Log (1.2)"; a blank prefix gives "1.2".
    return prefixo + QStringLiteral(" (") + versao + QLatin1Char(')');
}

void TdmLog::sqlPesqBeforeOpen()
{
    // A caller's own search is left alone. The default text stays in the dataset after the open,
    // until a caller replaces it.
    if (cdsPesq.commandText().trimmed().isEmpty())
        cdsPesq.setCommandText(QStringLiteral("SELECT * FROM LOG_DB WHERE ID = 0 ") +
                               FiltraDB(QString(), QStringLiteral("AND")));
}

void TdmLog::BDLogBeforeConnect(plat::SqlConnection &con)
{
    // Read at each connect, so a changed year takes effect at the next one; without the key the
    // file is ZELT2015.FDB.
    const plat::IniFile ini(CaminhoZeltIni());
    const QString ano =
        ini.readString(QStringLiteral("ZELT"), QStringLiteral("ano"), QStringLiteral("2015"));
    QString dll = ini.readString(QStringLiteral("ZELT"), QStringLiteral("DLL"),
                                 QStringLiteral("FBCLIENT.DLL"));
    // The default above covers a missing key, this one a key that is present but empty.
    if (dll.isEmpty())
        dll = QStringLiteral("FBCLIENT.DLL");
    const QString arquivo = QStringLiteral("ZELT") + ano + QStringLiteral(".FDB");
    // The connection gets its file and client library only after this test succeeds.
    if (TestaConexaoBanco(arquivo, QStringLiteral("D"))) {
        con.setParam(QStringLiteral("VendorLib"), dll);
        con.setDatabaseName(ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("B")) + arquivo));
        con.setParam(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
        return;
    }
    // The backup program is spared the message but still gets the exception below.
    if (RetornaNomeExecutavel() != Configuracao::ProgramaBackup().trimmed().toLower())
        plat::showMessage(QStringLiteral("Erro na Base de Dados"),
                          QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo +
                              QStringLiteral("!!! Verifique..."),
                          plat::MsgIcon::Error);
    // The user has been told; the attempt just fails.
    throw plat::EAbort();
}

void TdmLog::BDLogAfterConnect(plat::SqlConnection &con)
{
    // Runs after each connect, so a reconnected BDLog is given its context again.
    if (dm && dm->Cadcli)
        dm->Cadcli->setContextoDB(&con);
}
