#pragma once

#include "ClientDataSet.h"
#include "GravaPendentes.h"

#include <QString>

#include <optional>
#include <vector>

// The parameters of the SIOPS module that the generation and the reports
// read: CADCLI.SIOPS_FONTE (leave out the sources of earlier years'
// resources) and the one row of PARAMSIOPS (whether the health fund is an
// entity of its own, and which). Each change leaves its row in LOG.
class TdmParamSIOPS
{
public:
    TdmParamSIOPS();
    ~TdmParamSIOPS();
    TdmParamSIOPS(const TdmParamSIOPS &) = delete;
    TdmParamSIOPS &operator=(const TdmParamSIOPS &) = delete;

    // --- CADCLI.SIOPS_FONTE ---------------------------------------------------
    // "S" reads as yes, anything else as no.
    static bool LeSIOPS_FONTE();
    // Every entity row takes "S" or "N", with the audit row, in one transaction.
    static void GravaSIOPS_FONTE(bool desconsiderar);

    // --- PARAMSIOPS -------------------------------------------------------------
    // CODIGO (the key), CODIGO_EMPRESA, USA_FUNDO; written by CODIGO only.
    plat::ClientDataSet cdsParamSIOPS{QStringLiteral("cdsParamSIOPS")};
    // Opens the row; a table without it gets the one row, CODIGO 1, as a
    // pending insert that OK writes (so nothing is written by looking).
    void AbreParametros();
    // Writes the pending change all or nothing, with its audit row; the
    // failed rows, or nothing when it committed.
    std::vector<FalhaGravacao> GravaParametros();

    // The name of an entity of TABEMPRESA, or nothing when there is none.
    static std::optional<QString> NomeEmpresa(int empresa);

    // The audit code of a PARAMSIOPS row: "USA_FUNDO = S, CODIGO_EMPRESA = 2".
    static QString CodigoLog(const QString &usaFundo, const QString &codigoEmpresa);
};
