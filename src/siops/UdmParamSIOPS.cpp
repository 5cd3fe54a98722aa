/*
 * Keeps two settings along separate paths: SIOPS_FONTE by a direct query and update, PARAMSIOPS
 * through a dataset that holds the edit until it is saved. AbreParametros must come before
 * GravaParametros, which reads the open row. Both writers add a log entry. The work goes through
 * the shared dm, which must exist by then; the constructor alone accepts its absence and leaves
 * the dataset without a connection.
 */
#include "UdmParamSIOPS.h"

#include "BaseDados.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "TrataErros.h"

TdmParamSIOPS::TdmParamSIOPS()
{
    cdsParamSIOPS.setConnection(dm ? &dm->Conexao : nullptr);
    cdsParamSIOPS.setCommandText(QStringLiteral("select * from PARAMSIOPS"));
    cdsParamSIOPS.setUpdateTableName(QStringLiteral("PARAMSIOPS"));
    cdsParamSIOPS.setUpdateMode(plat::ClientDataSet::UpdateMode::WhereKeyOnly);
}

TdmParamSIOPS::~TdmParamSIOPS()
{
    cdsParamSIOPS.close();
}

bool TdmParamSIOPS::LeSIOPS_FONTE()
{
    plat::SqlQuery q(&dm->Conexao, QStringLiteral("qrSIOPS_FONTE"));
    q.setSql(QStringLiteral(" select SIOPS_FONTE from cadcli"));
    q.open();
    // The eof test comes first, so an empty CADCLI reads as no; with more rows, the first one
    // decides.
    return !q.eof() &&
           q.fieldByName(QStringLiteral("SIOPS_FONTE"))->asString() == QLatin1String("S");
}

void TdmParamSIOPS::GravaSIOPS_FONTE(bool desconsiderar)
{
    const QString valor = desconsiderar ? QStringLiteral("S") : QStringLiteral("N");
    // The program runs on databases of one entity row: no entity filter.
    plat::Transaction tx(dm->Conexao);
    dm->Conexao.executeDirect(QStringLiteral("UPDATE CADCLI set SIOPS_FONTE = '") + valor +
                              QLatin1Char('\''));
    GravaLog(dm->qrAtu, QStringLiteral("A"), QStringLiteral("CADCLI"),
             QStringLiteral("SIOPS_FONTE = ") + valor);
    tx.commit();
}

void TdmParamSIOPS::AbreParametros()
{
    cdsParamSIOPS.close();
    cdsParamSIOPS.open();
    plat::Field *codigo = cdsParamSIOPS.fieldByName(QStringLiteral("CODIGO"));
    // Fields are taken after the open. The key carries pfInUpdate too, so that CODIGO 1 goes into
    // the insert of a new row.
    codigo->setProviderFlags(plat::pfInUpdate | plat::pfInWhere | plat::pfInKey);
    if (cdsParamSIOPS.isEmpty()) {
        cdsParamSIOPS.append();
        codigo->setAsInteger(1);
        cdsParamSIOPS.post();
    }
    cdsParamSIOPS.first();
}

QString TdmParamSIOPS::CodigoLog(const QString &usaFundo, const QString &codigoEmpresa)
{
    QString codigo = QStringLiteral("USA_FUNDO = ") + usaFundo;
    // An empty company is left out whole: "S" and "" give "USA_FUNDO = S".
    if (!codigoEmpresa.isEmpty())
        codigo += QStringLiteral(", CODIGO_EMPRESA = ") + codigoEmpresa;
    return codigo;
}

std::vector<FalhaGravacao> TdmParamSIOPS::GravaParametros()
{
    // Posts an edit still open, so that the status and the code below include it. Both are taken
    // before the save, while the row is still pending.
    cdsParamSIOPS.checkBrowseMode();
    const bool novo = cdsParamSIOPS.updateStatus() == plat::ClientDataSet::UpdateStatus::Inserted;
    const QString codigo =
        CodigoLog(cdsParamSIOPS.fieldByName(QStringLiteral("USA_FUNDO"))->asString(),
                  cdsParamSIOPS.fieldByName(QStringLiteral("CODIGO_EMPRESA"))->asString());
    return GravaPendentes(cdsParamSIOPS, QStringLiteral("CODIGO"), [&] {
        GravaLog(dm->qrAtu, novo ? QStringLiteral("I") : QStringLiteral("A"),
                 QStringLiteral("PARAMSIOPS"), codigo);
    });
}

std::optional<QString> TdmParamSIOPS::NomeEmpresa(int empresa)
{
    plat::SqlQuery q(&dm->Conexao, QStringLiteral("qrEmpresa"));
    q.setSql(QStringLiteral("select nome from TABEMPRESA where empresa = :EMPRESA"));
    q.setParam(QStringLiteral("EMPRESA"), plat::Variant(empresa), plat::FieldType::Integer);
    q.open();
    // No row gives nullopt, which a caller can tell from an entity whose name is blank.
    if (q.eof())
        return std::nullopt;
    return q.fieldByName(QStringLiteral("NOME"))->asString();
}
