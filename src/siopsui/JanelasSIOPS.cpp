/*
 * Holds the bimester list shared by the windows and fills the service table with the functions
 * that open them.
 */
#include "JanelasSIOPS.h"

#include "ServicosSiops.h"
#include "URelacionar.h"
#include "URelacionarFONTESTN.h"
#include "paramSIOPS.h"
#include "paramSIOPSArquivos.h"

const QStringList &ListaBimestres()
{
    // Built once and valid until the program ends. The order carries meaning: the generation
    // window passes the chosen index on, so index 5 must stay November and December.
    static const QStringList lista = {QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
                                      QStringLiteral("2º Bimestre (Março - Abril)"),
                                      QStringLiteral("3º Bimestre (Maio - Junho)"),
                                      QStringLiteral("4º Bimestre (Julho - Agosto)"),
                                      QStringLiteral("5º Bimestre (Setembro - Outubro)"),
                                      QStringLiteral("6º Bimestre (Novembro - Dezembro)")};
    return lista;
}

void RegistraJanelasFonteSTNParametros(ServicosSiops &servicos)
{
    // Created without a parent; the caller of the factory has to take ownership.
    servicos.criaRelacionarFONTESTN = [] { return new TfrmRelacionarFONTESTN; };
    servicos.abreConfiguracoesArquivos = AbreParamSIOPSArquivos;
    servicos.abreParametrosModulo = AbreParamSIOPS;
}

void RegistraJanelasRelacionamento(ServicosSiops &servicos)
{
    servicos.abreRelacionar = AbreTelaRelacionar;
}
