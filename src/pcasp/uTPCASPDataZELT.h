#pragma once

#include "uIPCASP.h"

namespace plat {
class SqlConnection;
}

// The engine's data access in this program: each statement runs over the
// connection it was given, or over the main data module's (Tdm::Conexao for
// the exercise database, Tdm::ConexaoPCASP for the PCASP reference
// database). It never opens, closes or owns a connection; a connection that
// is not yet open connects on the statement, with its before-connect
// handling.
class TPCASPDataZELT : public IPCASPDataAccess
{
public:
    explicit TPCASPDataZELT(plat::SqlConnection *conexao = nullptr,
                            plat::SqlConnection *conexaoPCASP = nullptr);

    DataPacket ExecutaSQLPCASP(const QString &sql) override;
    DataPacket ExecutaSQLPrincipal(const QString &sql) override;

private:
    plat::SqlConnection *GetConexao() const;
    plat::SqlConnection *GetConexaoPCASP() const;

    plat::SqlConnection *_conexao;
    plat::SqlConnection *_conexaoPCASP;
};
