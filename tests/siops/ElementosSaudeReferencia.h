#pragma once

#include <QString>

// The expense elements health spending uses, as they were found by testing
// each element of the catalogue against the budget records and the
// commitments (two correlated EXISTS per element): the reference that the
// statements reading those tables once are held to, row for row.
namespace referencia {

// The relationship editor's expense tab.
inline QString DespesaPorElemento()
{
    const QString partes = QStringLiteral(
        "(Z.CATEGORIA = T.CATEGORIA) AND (Z.GRUPO = T.GRUPO) AND (Z.MODALIDADE = T.MODALIDADE) "
        "AND (Z.ELEMENTO = T.ELEMENTO) AND (Z.DESDOBRO = T.DESDOBRO)");
    return QStringLiteral("SELECT T.CONTA_SIOPS_2016, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC "
                          "T WHERE (EXISTS (SELECT 1 FROM DESDIS Z WHERE ") +
           partes +
           QStringLiteral(" AND (NOT Z.EXTRA = 'S') AND (Z.FUNCAO = '10'))) OR (EXISTS (SELECT 1 "
                          "FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = Z.FICHA WHERE ") +
           partes +
           QStringLiteral(" AND (NOT D.EXTRA = 'S') AND (D.FUNCAO = '10'))) ORDER BY T.CATEC");
}

// The expense report's check: the used elements without a SIOPS line.
inline QString SemRelacionamentoPorElemento()
{
    return QStringLiteral(
        "SELECT   COUNT(*) AS TOT FROM TABCATEC AS T WHERE     (      (EXISTS (SELECT Z.CATEC "
        "FROM DESDIS Z WHERE (Z.CATEGORIA = T.CATEGORIA) AND (Z.GRUPO = T.GRUPO) AND "
        "(Z.MODALIDADE = T.MODALIDADE) AND (Z.ELEMENTO = T.ELEMENTO) AND (Z.DESDOBRO = "
        "T.DESDOBRO) AND (NOT Z.EXTRA = 'S') AND (Z.FUNCAO LIKE '10%')))      or      "
        "(EXISTS (SELECT Z.CATEC FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = Z.FICHA "
        "WHERE (Z.CATEGORIA = T.CATEGORIA) AND (Z.GRUPO = T.GRUPO) AND (Z.MODALIDADE = "
        "T.MODALIDADE) AND (Z.ELEMENTO = T.ELEMENTO) AND (Z.DESDOBRO = T.DESDOBRO) AND (NOT "
        "D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%')))      ) AND (T.CONTA_SIOPS_2016 IS NULL)");
}

} // namespace referencia
