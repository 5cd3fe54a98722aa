/*
 * Runs an SQL statement and returns its rows as a packet. Each public method picks its connection,
 * the one given to the constructor or else the data module's, and hands it to executa with the
 * SQL.
 */
#include "uTPCASPDataZELT.h"

#include "BaseDados.h"
#include "ClientDataSet.h"
#include "Exceptions.h"

namespace {

DataPacket executa(plat::SqlConnection *conexao, const QString &sql)
{
    if (!conexao)
        throw plat::EDatabaseError(
            QStringLiteral("Não há conexão com o banco de dados para a consulta do PCASP."),
            plat::DbErrorKind::Connection);
    // The dataset lives for this call only; the packet it leaves is detached.
    plat::ClientDataSet cds(QStringLiteral("cdsPCASPDataZELT"));
    cds.setConnection(conexao);
    cds.setCommandText(sql);
    cds.open();
    // UTF-8 keeps every character the database sent.
    return cds.saveToXml(plat::ClientDataSet::PacketEncoding::Utf8);
}

} // namespace

TPCASPDataZELT::TPCASPDataZELT(plat::SqlConnection *conexao, plat::SqlConnection *conexaoPCASP)
    : _conexao(conexao)
    , _conexaoPCASP(conexaoPCASP)
{}

plat::SqlConnection *TPCASPDataZELT::GetConexao() const
{
    // The data module is looked up on each call, so one created after this object is still found.
    // With neither connection the null result makes executa raise.
    if (_conexao)
        return _conexao;
    return dm ? &dm->Conexao : nullptr;
}

plat::SqlConnection *TPCASPDataZELT::GetConexaoPCASP() const
{
    if (_conexaoPCASP)
        return _conexaoPCASP;
    return dm ? &dm->ConexaoPCASP : nullptr;
}

DataPacket TPCASPDataZELT::ExecutaSQLPCASP(const QString &sql)
{
    return executa(GetConexaoPCASP(), sql);
}

DataPacket TPCASPDataZELT::ExecutaSQLPrincipal(const QString &sql)
{
    return executa(GetConexao(), sql);
}
