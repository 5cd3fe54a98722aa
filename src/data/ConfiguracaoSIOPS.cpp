/*
 * Remembers the last used folders as keys of one INI section: the public getters and setters pass
 * their key to lePasta or guardaPasta, which open the file anew on each call, so no state stays in
 * memory and neither lets a standard exception out.
 */
#include "ConfiguracaoSIOPS.h"

#include "CaminhosZelt.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "RegistroErros.h"

namespace Configuracao {

QString ArquivoSIOPS()
{
    return ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("D")) +
                               QStringLiteral("SIOPSZELT.INI"));
}

namespace {

const QString kSecaoSIOPS = QStringLiteral("SIOPS");

QString lePasta(const QString &chave)
{
    try {
        // The path is worked out inside the try, so a failure to resolve it also gives an empty
        // folder.
        return plat::IniFile(ArquivoSIOPS()).readString(kSecaoSIOPS, chave);
    } catch (const std::exception &) {
        return {};
    }
}

void guardaPasta(const QString &chave, const QString &pasta, const QString &contexto)
{
    try {
        plat::IniFile(ArquivoSIOPS()).writeString(kSecaoSIOPS, chave, pasta);
    } catch (const std::exception &e) {
        // The caller's context tells in the log which of the two folders was not kept.
        RegistraErro(contexto, plat::messageOf(e));
    }
}

const QString kPastaRelatorios = QStringLiteral("PASTA_RELATORIOS");
const QString kPastaRelacionamento = QStringLiteral("PASTA_RELACIONAMENTO");

} // namespace

QString PastaRelatorios()
{
    return lePasta(kPastaRelatorios);
}

void GuardaPastaRelatorios(const QString &pasta)
{
    guardaPasta(kPastaRelatorios, pasta, QStringLiteral("Pasta dos relatórios"));
}

QString PastaRelacionamento()
{
    return lePasta(kPastaRelacionamento);
}

void GuardaPastaRelacionamento(const QString &pasta)
{
    guardaPasta(kPastaRelacionamento, pasta, QStringLiteral("Pasta do relacionamento"));
}

} // namespace Configuracao
