/*
 * Sets up a read-only query of the entities on the main connection, or on none without the main
 * data module.
 */
#include "UdmLocalizaEmpresa.h"

#include "BaseDados.h"

TdmLocalizaEmpresa::TdmLocalizaEmpresa()
{
    cdsLocEmpresa.setConnection(dm ? &dm->Conexao : nullptr);
    cdsLocEmpresa.setCommandText(sql());
    cdsLocEmpresa.setReadOnly(true);
}

QString TdmLocalizaEmpresa::sql()
{
    return QStringLiteral("select EMPRESA, NOME, CODAUDESP\r\nfrom TABEMPRESA\r\norder by NOME");
}
