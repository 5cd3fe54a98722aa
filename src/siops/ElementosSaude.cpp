#include "ElementosSaude.h"

// One set of keys, the records' and the commitments', joined to the
// catalogue once. The modality keeps the type each table gives it, in a
// column of its own: a record's MODALIDADE is a number, a commitment's is
// text, and one column would compare them all as one or the other. The
// number is compared as the parts always were, converting the catalogue's
// text; that is done only once the other four parts match, so that a title
// element ("3", "33"), whose modality is no number, never reaches it.
QString ElementosDaSaude(const QString &funcao)
{
    const QString partes =
        QStringLiteral("(K.CATEGORIA = E.CATEGORIA) AND (K.GRUPO = E.GRUPO) AND "
                       "(K.ELEMENTO = E.ELEMENTO) AND (K.DESDOBRO = E.DESDOBRO)");
    return QStringLiteral(
               "SELECT DISTINCT E.CATEC FROM TABCATEC E INNER JOIN (SELECT DISTINCT Z.CATEGORIA, "
               "Z.GRUPO, Z.MODALIDADE AS MODALIDADE_FICHA, NULL AS MODALIDADE_EMPENHO, "
               "Z.ELEMENTO, Z.DESDOBRO FROM DESDIS Z WHERE (NOT Z.EXTRA = 'S') AND (Z.FUNCAO ") +
           funcao +
           QStringLiteral(") UNION ALL SELECT DISTINCT Z.CATEGORIA, Z.GRUPO, NULL, Z.MODALIDADE, "
                          "Z.ELEMENTO, Z.DESDOBRO FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = "
                          "Z.FICHA WHERE (NOT D.EXTRA = 'S') AND (D.FUNCAO ") +
           funcao + QStringLiteral(")) K ON ") + partes + QStringLiteral(" AND CASE WHEN ") +
           partes +
           QStringLiteral(" THEN (K.MODALIDADE_FICHA = E.MODALIDADE) OR (K.MODALIDADE_EMPENHO = "
                          "E.MODALIDADE) END");
}
