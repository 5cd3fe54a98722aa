#pragma once

#include <QString>

namespace Configuracao {

// The program's own settings file, which it writes: SIOPSZELT.INI in the
// exercise's data folder (section [SIOPS]: the generation window's entity and
// output folder, the folders the reports and the relationship exchange file
// were last saved in).
QString ArquivoSIOPS();
// The folder a report was last saved in (PASTA_RELATORIOS; empty until then,
// or when the file cannot be read), and keeping it; a folder that cannot be
// kept goes to the error log, as it only spares the user a search.
QString PastaRelatorios();
void GuardaPastaRelatorios(const QString &pasta);
// The same for the folder a relationship exchange file was last exported to
// or imported from (PASTA_RELACIONAMENTO).
QString PastaRelacionamento();
void GuardaPastaRelacionamento(const QString &pasta);

} // namespace Configuracao
