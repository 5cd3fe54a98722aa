#include "Configuracao.h"
#include "ValorInteiro.h"
#include "Verificacoes_Cadastro.h"

bool TVerificacoesCadastro::Verifica_CamaraExcecaoMG()
{
    const std::int64_t ano = cadastro::valor(Mexer);
    const QString cnpj = Configuracao::valor(QStringLiteral("CamaraExcecaoMG")).trimmed();
    // No chamber configured matches no entity, not one without a CNPJ.
    return !cnpj.isEmpty() && CGC == cnpj && ano <= 2017;
}
