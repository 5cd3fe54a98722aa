#include "URelacionarAutomatico.h"

#include "Exceptions.h"

// Placeholder until the automatic relationship and the exchange file land.
namespace relacionamento {

namespace {
[[noreturn]] void naoDisponivel()
{
    throw plat::Exception(QStringLiteral("Operação ainda não disponível."));
}
} // namespace

bool EhContaTitulo(const QString &) { naoDisponivel(); }
CorrelacaoReceita CorrelacaoReceitaPCASP(plat::SqlConnection &) { naoDisponivel(); }
void RelacionaReceitaAtual(plat::ClientDataSet &, plat::ClientDataSet &,
                           const std::function<QString(const QString &)> &)
{
    naoDisponivel();
}
void RelacionaReceitaSeguinte(plat::ClientDataSet &, plat::ClientDataSet &, const CorrelacaoReceita &,
                              const QString &)
{
    naoDisponivel();
}
void RelacionaDespesa(plat::ClientDataSet &, plat::ClientDataSet &) { naoDisponivel(); }
QString NomeArquivoExportacao(const QString &) { naoDisponivel(); }
int ExportaRelacionamento(plat::ClientDataSet &, Pagina, const QString &) { naoDisponivel(); }
int ImportaRelacionamento(plat::ClientDataSet &, Pagina, const QString &) { naoDisponivel(); }

} // namespace relacionamento
