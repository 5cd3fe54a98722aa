/*
 * Each member function here builds a fresh Contexto from the object's current state, exercise and
 * chart-model flag and passes it with its arguments to the function of the same name in regras,
 * returning that answer unchanged.
 */
#include "Verificacoes_Cadastro.h"

#include "RegrasFonte.h"

// The funding-source and application-code rules as operations of the
// registration-rules object, over the entity's state and exercise.

namespace {

regras::Contexto contextoRegras(TVerificacoesCadastro &v)
{
    // The values are matched to Contexto's fields by position, so reordering its two QString
    // fields would swap state and exercise without an error. The lambda refers to v, so the
    // context must not outlive the object.
    return {v.uf(), v.exercicio(), v.utilizaPlanoPadrao(),
            [&v] { return v.Verifica_CamaraExcecaoMG(); }};
}

} // namespace

bool TVerificacoesCadastro::VALIDA_FONRO_FR(const QString &X)
{
    return regras::VALIDA_FONRO_FR(contextoRegras(*this), X);
}

bool TVerificacoesCadastro::VALIDA_IDUSO_FR(const QString &X)
{
    return regras::VALIDA_IDUSO_FR(contextoRegras(*this), X);
}

bool TVerificacoesCadastro::VALIDA_GRUPO_FR(const QString &X)
{
    return regras::VALIDA_GRUPO_FR(contextoRegras(*this), X);
}

bool TVerificacoesCadastro::VALIDA_CODIGO_FR(const QString &X)
{
    return regras::VALIDA_CODIGO_FR(contextoRegras(*this), X);
}

bool TVerificacoesCadastro::VERIFICA_GRUPO_VINCULO(const QString &X)
{
    return regras::VERIFICA_GRUPO_VINCULO(contextoRegras(*this), X);
}

bool TVerificacoesCadastro::VALIDA_VINGRUPO(const QString &VINGRUPO)
{
    return regras::VALIDA_VINGRUPO(contextoRegras(*this), VINGRUPO);
}

bool TVerificacoesCadastro::VALIDA_APLICACAO(const QString &VINGRUPO, const QString &VINCODIGO)
{
    return regras::VALIDA_APLICACAO(contextoRegras(*this), VINGRUPO, VINCODIGO);
}
