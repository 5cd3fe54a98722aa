#pragma once

#include <QString>

// The paid payment orders without commitments, as they were found by testing
// each order against SUBORD (a correlated NOT EXISTS, SUBORD read once per
// order): the reference that the statement reading each table once is held
// to, line for line.
namespace referencia {

inline QString OrdensPagasSemEmpenhos(const QString &filtroOrdens)
{
    return QStringLiteral("select a.* from ordpag a where a.comp = 'S' ") + filtroOrdens +
           QStringLiteral("and not exists (select b.ordpg from subord b where b.ordpg = a.ordpg "
                          "and b.db=a.db)");
}

} // namespace referencia

namespace testsupport {

// n payment orders of two entities (DB 1; one in ten of DB 2), ORDPGSEQ
// primeiro ... primeiro + n - 1 in the order they are inserted, their numbers
// ORDPG a permutation of primeiro ... primeiro + n - 1 (n must not be a
// multiple of 7919), four in five paid. Each has one to three SUBORD rows
// but one in 20 (none) and one in 31 (those of the other entity). A few
// orders have a null ORDPG (one in 211) or DB (one in 223), and a few
// SUBORD rows a null ORDPG (one in 37) or DB (one in 41).
inline QString ordensGeradas(int n, int primeiro)
{
    return QStringLiteral(
               "SET TERM ^ ;\nEXECUTE BLOCK AS\nDECLARE I INTEGER = 0; DECLARE K INTEGER; "
               "DECLARE D INTEGER; DECLARE S INTEGER; DECLARE J INTEGER; BEGIN\n"
               "WHILE (I < %1) DO BEGIN\n"
               "  K = %2 + MOD(I * 7919, %1);\n"
               "  D = IIF(MOD(I, 10) = 9, 2, 1);\n"
               "  INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (IIF(MOD(:I, "
               "211) = 5, NULL, :K), %2 + :I, :D, IIF(MOD(:I, 5) = 0, 'N', 'S'), IIF(MOD(:I, 223) "
               "= 7, NULL, :D));\n"
               "  J = IIF(MOD(I, 20) = 3, 0, 1 + MOD(I, 3));\n"
               "  S = IIF(MOD(I, 31) = 4, 3 - D, D);\n"
               "  WHILE (J > 0) DO BEGIN\n"
               "    INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (:K, :I, :S);\n"
               "    J = J - 1; END\n"
               "  IF (MOD(I, 37) = 11) THEN INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (NULL, "
               ":I, :D);\n"
               "  IF (MOD(I, 41) = 13) THEN INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (:K, :I, "
               "NULL);\n"
               "  I = I + 1; END\n"
               "END^\nSET TERM ; ^\n")
        .arg(n)
        .arg(primeiro);
}

} // namespace testsupport
