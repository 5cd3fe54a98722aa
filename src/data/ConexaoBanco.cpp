/*
 * Prepares and opens Firebird connections and explains why one fails. AbreConexaoAvulsa applies
 * ConfiguraConexao to a new connection, adds the client library and opens it.
 * DiagnosticaConexaoBanco tries such a connection, turns what it raises into a FalhaConexao, and
 * then checks ZELT.INI, whose faults replace the first finding.
 */
#include "ConexaoBanco.h"

#include "CaminhosZelt.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>

// Sets parameters without opening, so the caller can still add its own, as AbreConexaoAvulsa does.
void ConfiguraConexao(plat::SqlConnection &con, const QString &database, const QString &charset)
{
    con.setParam(QStringLiteral("DriverName"), QStringLiteral("Firebird"));
    con.setParam(QStringLiteral("DataBase"), database);
    con.setParam(QStringLiteral("RoleName"), QStringLiteral("RoleName"));
    con.setParam(QStringLiteral("User_Name"), Configuracao::UsuarioBanco());
    con.setParam(QStringLiteral("Password"), Configuracao::SenhaBanco());
    con.setParam(QStringLiteral("ServerCharSet"), charset);
    con.setParam(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    con.setParam(QStringLiteral("LocaleCode"), QStringLiteral("0000"));
    con.setParam(QStringLiteral("BlobSize"), QStringLiteral("-1"));
    con.setParam(QStringLiteral("CommitRetain"), QStringLiteral("False"));
    con.setParam(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
    con.setParam(QStringLiteral("IsolationLevel"), QStringLiteral("ReadCommitted"));
    con.setParam(QStringLiteral("Trim Char"), QStringLiteral("False"));
    // EsperaConexaoServidor returns 15 when the setting is not a whole number above zero, so the
    // timeout is never zero.
    con.setParam(QStringLiteral("ConnectTimeout"),
                 QString::number(Configuracao::EsperaConexaoServidor()));
}

std::unique_ptr<plat::SqlConnection> AbreConexaoAvulsa(const QString &database)
{
    const QString dll = plat::IniFile(CaminhoZeltIni())
                            .readString(QStringLiteral("ZELT"), QStringLiteral("DLL"), QString());
    auto con = std::make_unique<plat::SqlConnection>(QStringLiteral("FBConnection"));
    ConfiguraConexao(*con, database, QString());
    // Has to be set before open() so that it is in place when the connection is made.
    con->setParam(QStringLiteral("VendorLib"),
                  dll.isEmpty() ? QStringLiteral("fbclient.dll") : dll);
    con->open();
    return con;
}

FalhaConexao DiagnosticaConexaoBanco(const QString &arquivoBanco, const QString &tipo)
{
    FalhaConexao f;
    try {
        QString tipoBanco = tipo;
        const int d = int(tipoBanco.indexOf(QLatin1Char('D')));
        // Turns a workstation kind into its database counterpart: "DA2" becomes "BA2" and "BKAD"
        // becomes "BKAB".
        if (d >= 0)
            tipoBanco[d] = QLatin1Char('B');
        // Stored before the attempt so that the handlers below can use it; if RetornaCaminho
        // raises, it stays empty.
        f.caminho = ResolveCaminhoLocal(RetornaCaminho(tipoBanco) + arquivoBanco);
        // Opening is the whole test, so the connection is closed at once and then destroyed.
        AbreConexaoAvulsa(f.caminho)->close();
        return f;
    } catch (const plat::EAbort &) {
        throw; // the user gave the attempt up: there is nothing to tell
    } catch (const plat::EFirebirdError &e) {
        f.causa = CausaDaFalha(e);
        f.detalhe = e.message();
        if (f.causa == FalhaConexao::ServidorMudo)
            f.servidor = plat::databaseServer(f.caminho);
    } catch (const plat::EConvertError &e) {
        // No year (or a bad one): there is no database to look for.
        f.causa = FalhaConexao::BaseAusente;
        f.detalhe = e.message();
    } catch (const std::exception &e) {
        f.causa = FalhaConexao::Outra;
        f.detalhe = plat::messageOf(e);
    } catch (...) {
        f.causa = FalhaConexao::Outra;
    }
    // Without its settings file nothing else can be right: that comes first.
    const QString zeltIni = CaminhoZeltIni();
    // Reached only after a failure, since success has already returned. A fault found here
    // replaces all of f, so caminho then names ZELT.INI instead of the database.
    const QFileInfo info(zeltIni);
    if (!info.exists()) {
        f = {FalhaConexao::IniAusente, zeltIni, {}, {}};
    } else {
        QFile arquivo(zeltIni);
        if (info.isDir() || !arquivo.open(QIODevice::ReadOnly))
            f = {FalhaConexao::IniIlegivel,
                 zeltIni,
                 {},
                 info.isDir() ? QStringLiteral("é uma pasta") : arquivo.errorString()};
        else if (const QString problema = plat::IniFile(zeltIni).textProblem(); !problema.isEmpty())
            f = {FalhaConexao::IniIlegivel, zeltIni, {}, problema};
    }
    return f;
}

bool TestaConexaoBanco(const QString &arquivoBanco, const QString &tipo)
{
    return DiagnosticaConexaoBanco(arquivoBanco, tipo).causa == FalhaConexao::Nenhuma;
}
