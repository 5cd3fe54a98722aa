#pragma once

#include "ClientDataSet.h"

// The entities of table TABEMPRESA for the entity search window, by name.
class TdmLocalizaEmpresa
{
public:
    TdmLocalizaEmpresa();

    // EMPRESA, NOME, CODAUDESP.
    plat::ClientDataSet cdsLocEmpresa{QStringLiteral("cdsLocEmpresa")};

    static QString sql();
};
