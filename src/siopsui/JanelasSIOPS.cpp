#include "JanelasSIOPS.h"

const QStringList &ListaBimestres()
{
    static const QStringList lista = {QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
                                      QStringLiteral("2º Bimestre (Março - Abril)"),
                                      QStringLiteral("3º Bimestre (Maio - Junho)"),
                                      QStringLiteral("4º Bimestre (Julho - Agosto)"),
                                      QStringLiteral("5º Bimestre (Setembro - Outubro)"),
                                      QStringLiteral("6º Bimestre (Novembro - Dezembro)")};
    return lista;
}
