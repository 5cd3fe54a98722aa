#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace plat {
class ClientDataSet;
class EAbort;
} // namespace plat

// One row of a save that failed: its key as the user knows it and the
// database's text.
struct FalhaGravacao
{
    QString chave;
    QString mensagem;
};

// Writes the pending edits of a window's dataset all or nothing: every
// changed row is tried; when any fails, the database keeps none of them and
// the dataset keeps them all, so the user can put the rows right and save
// again. antesDoCommit runs in the same transaction once every row went
// through (the audit row). An empty result is a save that committed.
std::vector<FalhaGravacao> GravaPendentes(plat::ClientDataSet &cds, const QString &campoChave,
                                          const std::function<void()> &antesDoCommit = {});

// The message of a failed save: nothing written, the edits still pending,
// then one line per failed row ("<rotulo> <chave>: <texto>").
QString MensagemFalhas(const std::vector<FalhaGravacao> &falhas, const QString &rotuloChave);

// The message of a save the user gave up while the database did not answer
// (the save raised plat::EAbort, or plat::ECommitInDoubt when the commit had
// already been sent): nothing was written by halves, and the edits are still
// pending on the screen.
QString MensagemGravacaoInterrompida(const plat::EAbort &e);
