/*
 * Writes the national catalogue and then the sections of the entity's state through one shared
 * Execucao, and answers whether everything went in.
 */
#include "ExecucaoCatalogo.h"
#include "Verificacoes_Cadastro.h"
#include "funcoes.h"

bool TVerificacoesCadastro::ATUALIZA_FONTES()
{
    // Hundreds of statements: the windows keep painting meanwhile.
    bool ok = false;
    EmSegundoPlano([&] { ok = atualizaFontes(); });
    return ok;
}

bool TVerificacoesCadastro::atualizaFontes()
{
    ExecucaoCatalogo e(*this);
    bool ok = true;
    try {
        catalogo::atualizaFonteSTN(e);
        for (const catalogo::SecaoUF &s : catalogo::secoes())
            if (UF == QLatin1String(s.uf))
                s.corpo(e);
    } catch (const plat::EGiveUp &) {
        // Giving up is passed on to the caller without an error box, once CDSAUX is closed.
        CDSAUX->close();
        CDSAUX->setIndexFieldNames(QString());
        throw;
    } catch (...) {
        ok = false;
        VErros = QStringLiteral("Atualizando Fontes \rErro: %1")
                     .arg(mensagemDaFalha(std::current_exception()));
        MensagemOK(VErros, plat::MsgDlgType::Error);
    }
    CDSAUX->close();
    CDSAUX->setIndexFieldNames(QString());
    // A section may handle its own failure without throwing, so the context is asked too.
    return ok && !e.falhou();
}

void TVerificacoesCadastro::ATUALIZA_FONTE_STN()
{
    ExecucaoCatalogo e(*this);
    catalogo::atualizaFonteSTN(e);
}
