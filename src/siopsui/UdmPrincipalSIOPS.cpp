#include "UdmPrincipalSIOPS.h"

#include "BaseDados.h"
#include "PedidoGeracao.h"
#include "SqlQuery.h"
#include "UdmGeraBimestral.h"

namespace TdmPrincipalSIOPS {

QString FILTRO_SEM_FONTE()
{
    return QStringLiteral("and ") +
           TdmGeraBimestral::CondicaoSemFonteNaGeracao(QStringLiteral("D"), AnoExercicio()) +
           QLatin1Char(' ');
}

int TOT_FONT()
{
    // Records are many and the codes in use few: each code is judged once,
    // by the same rules as the window's, instead of the engine comparing
    // every record with the exercise's whole list.
    plat::SqlQuery q(&dm->Conexao);
    q.setSql(QStringLiteral("SELECT D.FONTE_STN, COUNT(*) AS REGISTROS FROM DESDIS D WHERE "
                            "D.EXTRA = 'N' and D.funcao = '10' GROUP BY D.FONTE_STN"));
    q.open();
    const int ano = AnoExercicio();
    int total = 0;
    for (; !q.eof(); q.next())
        if (TdmGeraBimestral::SemFonteNaGeracao(q.field(0)->asString(), ano))
            total += q.field(1)->asInteger();
    return total;
}

bool verificaEntidade()
{
    plat::SqlQuery q(&dm->Conexao);
    q.setSql(QStringLiteral("select USA_FUNDO from paramsiops"));
    q.open();
    return q.isEmpty() ||
           q.fieldByName(QStringLiteral("USA_FUNDO"))->asString().trimmed().isEmpty();
}

} // namespace TdmPrincipalSIOPS
