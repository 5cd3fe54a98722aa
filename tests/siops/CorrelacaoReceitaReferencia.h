#pragma once

#include "Exceptions.h"
#include "Field.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "URelacionarAutomatico.h"

#include <memory>

// The correlation of the next exercise's revenue as it was asked of the
// PCASP database: one statement for each prefix of the code, from the whole
// code down to its first character, prepared again each time. The reference
// that the reading of a state's rows once is held to, code for code.
namespace referencia {

inline relacionamento::CorrelacaoReceita CorrelacaoReceitaPorPrefixo(plat::SqlConnection &pcasp)
{
    auto verificada = std::make_shared<bool>(false);
    return [&pcasp, verificada](const QString &codigo, const QString &uf) -> QString {
        if (!*verificada) {
            if (!pcasp.tableExists(QStringLiteral("CORRELACAO_RECEITA")))
                throw plat::Exception(
                    QStringLiteral("A base PCASP não tem a tabela de correlação das receitas "
                                   "(CORRELACAO_RECEITA). Atualize a base PCASP."));
            *verificada = true;
        }
        for (qsizetype n = codigo.size(); n > 0; --n) {
            plat::SqlQuery q(&pcasp);
            q.setSql(QStringLiteral("SELECT FIRST 1 CODRE_ANT FROM CORRELACAO_RECEITA "
                                    "WHERE CODRE_ATUAL STARTING WITH :CODIGO AND UF = :UF "
                                    "ORDER BY CODRE_ATUAL, CODRE_ANT"));
            q.setParam(QStringLiteral("CODIGO"), codigo.left(n));
            q.setParam(QStringLiteral("UF"), uf);
            q.open();
            if (!q.eof())
                return q.field(0)->asString().trimmed();
        }
        return {};
    };
}

} // namespace referencia
