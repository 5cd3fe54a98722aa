#include "UdmPrincipalSIOPS.h"

#include "BaseDados.h"
#include "FontesSTN.h"
#include "SqlQuery.h"

namespace TdmPrincipalSIOPS {

QString FILTRO_SEM_FONTE()
{
    return QStringLiteral("and ") + FontesSTN::CondicaoSemFonte(QStringLiteral("D")) +
           QLatin1Char(' ');
}

int TOT_FONT()
{
    plat::SqlQuery q(&dm->Conexao);
    q.setSql(QStringLiteral("SELECT DISTINCT COUNT(*) AS TOT_FONT FROM DESDIS D WHERE D.EXTRA = "
                            "'N' and D.funcao = '10' ") +
             FILTRO_SEM_FONTE());
    q.open();
    return q.fieldByName(QStringLiteral("TOT_FONT"))->asInteger();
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
