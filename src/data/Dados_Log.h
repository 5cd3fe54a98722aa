#pragma once

#include "ClientDataSet.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "Variant.h"

#include <QString>

// The family's data module of the detailed audit table LOG_DB: the active
// user's name and CPF from table SENHA, the prepared LOG_DB insert, and the
// primary-key and unique-index columns of a table. It works over a
// connection of its own to the exercise database, which connects only when
// an operation needs it.
class TdmLog
{
public:
    TdmLog();  // prepares the insert (logEstruturaDB); connects nothing
    ~TdmLog(); // disconnects BDLog
    TdmLog(const TdmLog &) = delete;
    TdmLog &operator=(const TdmLog &) = delete;

    plat::SqlConnection BDLog{QStringLiteral("BDLog")};
    plat::SqlQuery sqlLog{&BDLog, QStringLiteral("sqlLog")};
    plat::SqlQuery sqlAux{&BDLog, QStringLiteral("sqlAux")};
    // Log search: an empty command text opens an empty result of LOG_DB,
    // which callers replace with their own search.
    plat::ClientDataSet cdsPesq{QStringLiteral("cdsPesq")};
    // Columns of a table's primary key and of its unique constraints named
    // "IXU_...": TABELA, CAMPO, POSICAO, TIPO, TIPO_NOME, TAMANHO; parameter TABELA.
    plat::ClientDataSet qrPK{QStringLiteral("qrPK")};
    plat::ClientDataSet qrUnqIXU{QStringLiteral("qrUnqIXU")};

    QString CaminhoLOG;

    plat::SqlConnection *ConexaoProjeto() const { return FCnxProjeto; }
    // Points the key lookups at another connection.
    void setConexaoProjeto(plat::SqlConnection *conexao);

    void logEstruturaDB();
    // Resolves the active user and CPF from what the caller knows.
    void setUsuarioCPF(const QString &zeltLogin, const QString &zeltUsuario,
                       const QString &zeltUsuarioCPF);
    // The active user's CPF, or a null variant when it cannot be told.
    plat::Variant getUsuarioCPF(const QString &usuario, const QString &cpf);
    QString FiltraDB(const QString &alias, const QString &tpFiltro) const;
    static QString GetEnvVarValue(const QString &nome);
    // Folder of the user settings file "system.ini".
    static QString camIniUsr();
    static QString VersaoArquivo(const QString &prefixo = {});

    const QString &UsuarioAtivo() const { return vUsuarioAtivo; }
    const QString &UsuarioCPF() const { return vUsuarioCPF; }

private:
    void sqlPesqBeforeOpen();
    void BDLogBeforeConnect(plat::SqlConnection &con);
    void BDLogAfterConnect(plat::SqlConnection &con);
    bool estruturaDB() const;
    // First row of a user lookup on SENHA, or false.
    bool consultaSenha(const QString &sql, const plat::LikeFilter &filtro, QString *nome,
                       QString *cpf);

    plat::SqlConnection *FCnxProjeto = nullptr;
    QString vUsuarioAtivo;
    QString vUsuarioCPF;
};

// The one audit-log data module of the run (null outside it).
extern TdmLog *dmLog;
