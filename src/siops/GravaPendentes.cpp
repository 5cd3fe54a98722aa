/*
 * Saves a dataset's pending edits and puts the outcome into words for the user. Row failures are
 * gathered by an error handler installed just for the save, and their list feeds one message. A
 * save that was aborted arrives as an exception instead and has its own message.
 */
#include "GravaPendentes.h"

#include "ClientDataSet.h"
#include "SqlConnection.h"
#include "funcoes.h"

std::vector<FalhaGravacao> GravaPendentes(plat::ClientDataSet &cds, const QString &campoChave,
                                          const std::function<void()> &antesDoCommit)
{
    cds.checkBrowseMode();
    std::vector<FalhaGravacao> falhas;
    // The handler reads the failed row through the fields; the dataset's
    // own handler, if any, is put back however the save ends.
    struct Restaura
    {
        plat::ClientDataSet &cds;
        // Copied before the handler is replaced below. The new handler refers to this function's
        // locals, so it must not stay on the dataset after the return.
        decltype(plat::ClientDataSet::onReconcileError) anterior;
        ~Restaura() { cds.onReconcileError = std::move(anterior); }
    } restaura{cds, cds.onReconcileError};
    cds.onReconcileError = [&](plat::ClientDataSet &d, plat::ClientDataSet::UpdateStatus,
                               const QString &mensagem) {
        falhas.push_back({d.fieldByName(campoChave)->asString(), mensagem});
    };
    // Success is judged by the list the handler filled. An exception raised here passes to the
    // caller, and the failures gathered so far are lost with it.
    cds.applyUpdatesAllOrNothing(nullptr, antesDoCommit);
    return falhas;
}

QString MensagemFalhas(const std::vector<FalhaGravacao> &falhas, const QString &rotuloChave)
{
    // An empty list still gives this sentence, so call it only after a failed save.
    QString texto = QStringLiteral("Não foi possível salvar as alterações: nada foi gravado e "
                                   "elas continuam pendentes.");
    for (const FalhaGravacao &f : falhas)
        texto += QuebraLinha() + rotuloChave + QLatin1Char(' ') + f.chave + QStringLiteral(": ") +
                 f.mensagem;
    return texto;
}

QString MensagemGravacaoInterrompida(const plat::EAbort &e)
{
    // The narrower type is tested first: once the commit was sent, the text cannot promise that
    // nothing was written.
    if (dynamic_cast<const plat::ECommitInDoubt *>(&e))
        return QStringLiteral(
            "A gravação foi interrompida quando o banco de dados já recebia a confirmação: "
            "quando ele voltar a responder, as alterações estarão gravadas por inteiro ou não "
            "estarão gravadas, nunca pela metade. Elas continuam pendentes na tela: confira os "
            "dados antes de gravar de novo.");
    return QStringLiteral("A gravação foi interrompida porque o banco de dados não respondeu: "
                          "nada foi gravado, e as alterações continuam pendentes. Grave de novo "
                          "quando ele voltar a responder.");
}
