#pragma once

#include <QString>

#include <functional>

namespace plat {
class ClientDataSet;
class SqlConnection;
} // namespace plat

// What the relationship editor's three buttons do to the dataset of its
// active tab: the automatic relationship by code prefixes against the SIOPS
// catalogue, and the export and import of the relationship exchange file.
// Nothing here writes to the database: every change stays pending in the
// tab's dataset until the editor saves. The editor shows the messages, the
// file dialogs and the wait window around these calls. Every call leaves the
// tab's dataset on its first row; a failure leaves the rows it had already
// changed changed and pending.
namespace relacionamento {

enum class Pagina { Receita, Despesa };

// A SIOPS revenue line that is a title and is never proposed: its last four
// characters are "0000" and its first four none of "1113", "1122", "1240".
bool EhContaTitulo(const QString &codigo);

// The previous revenue code (CODRE_ANT) that the PCASP reference database
// correlates with a revenue code of the next exercise for a state; empty when
// none is found after dropping the code's last characters one at a time.
using CorrelacaoReceita = std::function<QString(const QString &codigo, const QString &uf)>;
// The correlation over correlacao_receita of the PCASP reference database:
// the first row, by CODRE_ATUAL and then CODRE_ANT, whose CODRE_ATUAL begins
// with the code (as STARTING WITH: case, accents and blanks count) among the
// rows of the state (UF = uf). The state's rows are read once, on the first
// call, and again only for another state. The connection must outlive the
// function. A database without the table raises with a Portuguese message on
// the first call.
CorrelacaoReceita CorrelacaoReceitaPCASP(plat::SqlConnection &pcasp);

// Automatic relationship of the current exercise's revenue tab (fields
// CONTA_SIOPS_2016, CODRE, TIPO), the previous-code map giving each CODRE's
// code of the earlier classification (TdmSIOPS::RETORNA_CODRE_ANTERIOR).
// The catalogue (CODIGO, LINHA) is read, never moved nor filtered.
void RelacionaReceitaAtual(plat::ClientDataSet &receita, plat::ClientDataSet &catalogo,
                           const std::function<QString(const QString &codre)> &codreAnterior);
// Automatic relationship of the next exercise's revenue tab (CONTA_SIOPS_2016, CODRE).
void RelacionaReceitaSeguinte(plat::ClientDataSet &receita, plat::ClientDataSet &catalogo,
                              const CorrelacaoReceita &correlacao, const QString &uf);
// Automatic relationship of an expense tab of either exercise (CONTA_SIOPS_2016, CATEC).
void RelacionaDespesa(plat::ClientDataSet &despesa, plat::ClientDataSet &catalogo);

// The name the export writes to: the chosen one, with ".xml" appended when
// it holds ".XML" nowhere (in any case).
QString NomeArquivoExportacao(const QString &escolhido);
// Writes the related rows of the tab (revenue: CODRE, expense: CATEC) to the
// exchange file, whole or not at all; returns the number of rows written.
// A file that cannot be written raises with a Portuguese message.
int ExportaRelacionamento(plat::ClientDataSet &aba, Pagina pagina, const QString &arquivo);

// An exchange file holds one row per local code: anything larger is not one.
constexpr qint64 TamanhoMaximoArquivo = 16 * 1024 * 1024;
// Applies an exchange file to the tab; returns the number of rows the file
// holds (0: the editor says it found nothing to relate). A missing file, one
// larger than TamanhoMaximoArquivo, one that is not a data packet of the
// fields CONTA_SIOPS_2016 and CODIGO (text), one with a document type
// declaration or a SIOPS code longer than the tab's column raises with a
// Portuguese message before the tab is touched.
int ImportaRelacionamento(plat::ClientDataSet &aba, Pagina pagina, const QString &arquivo);

} // namespace relacionamento
