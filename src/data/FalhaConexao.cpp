#include "FalhaConexao.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <initializer_list>
#include <utility>

namespace {

bool temAlgum(const plat::EFirebirdError &e, std::initializer_list<long> codigos)
{
    for (long c : codigos)
        if (e.hasCode(c))
            return true;
    return false;
}

// Firebird status codes of the causes.
constexpr long kConnectReject = 335544421; // no answer in the connect timeout (or not Firebird)
constexpr long kBadDbFormat = 335544323;   // "file ... is not a valid database"
constexpr long kBugCheck = 335544333;      // "internal Firebird consistency check"
constexpr long kDbCorrupt = 335544335;     // "database file appears corrupt"
constexpr long kIoError = 335544344;       // "I/O error during ... operation for file"
constexpr long kWrongOds = 335544379;      // "unsupported on-disk structure"
constexpr long kBadOdsVer = 335544394;
constexpr long kNetworkError = 335544721;  // "Unable to complete network request to host"
constexpr long kNetConnectErr = 335544722; // "Failed to establish a connection"
constexpr long kNetReadErr = 335544726;    // "Error reading data from the connection"
constexpr long kNetWriteErr = 335544727;   // "Error writing data to the connection"
constexpr long kAttShutdown = 335544856;   // "connection shutdown"

} // namespace

FalhaConexao::Causa CausaDaFalha(const plat::EFirebirdError &e)
{
    if (FalhaDeServidor(e) != FalhaServidor::Nenhuma)
        return FalhaConexao::ServidorMudo;
    if (e.hasCode(kIoError) && e.systemError() == ENOENT)
        return FalhaConexao::BaseAusente;
    // An I/O error without a system error: the file opened and was shorter,
    // or other, than a database.
    if (temAlgum(e, {kBadDbFormat, kDbCorrupt, kWrongOds, kBadOdsVer, kBugCheck}) ||
        (e.hasCode(kIoError) && e.systemError() == 0))
        return FalhaConexao::BaseDanificada;
    return FalhaConexao::Outra;
}

FalhaServidor FalhaDeServidor(const std::exception &e)
{
    if (auto *f = dynamic_cast<const EFalhaConexao *>(&e))
        return f->falha().causa == FalhaConexao::ServidorMudo ? FalhaServidor::SemResposta
                                                              : FalhaServidor::Nenhuma;
    auto *fb = dynamic_cast<const plat::EFirebirdError *>(&e);
    if (!fb)
        return FalhaServidor::Nenhuma;
    if (temAlgum(*fb, {kNetReadErr, kNetWriteErr, kAttShutdown}))
        return FalhaServidor::Perdida;
    if (temAlgum(*fb, {kNetworkError, kNetConnectErr, kConnectReject}))
        return FalhaServidor::SemResposta;
    return FalhaServidor::Nenhuma;
}

EFalhaConexao::EFalhaConexao(FalhaConexao falha, const QString &texto)
    : plat::EDatabaseError(texto, plat::DbErrorKind::Connection)
    , m_falha(std::move(falha))
{}

QString TextoFalhaConexao(const FalhaConexao &f, const QString &base, const QString &ausente,
                          bool finaliza)
{
    // At start-up the program ends; later the user can mend the cause and
    // try again, the program still running.
    const QString fim = finaliza ? QStringLiteral(" O Sistema será finalizado.")
                        : f.causa == FalhaConexao::ServidorMudo
                            ? QStringLiteral(" Depois, tente novamente.")
                            : QStringLiteral(" Verifique a instalação e tente novamente.");
    const QString erro = f.detalhe.isEmpty() ? QString() : QStringLiteral("\r\rErro: ") + f.detalhe;
    const QString arquivo = QDir::toNativeSeparators(f.caminho);
    switch (f.causa) {
    case FalhaConexao::Nenhuma:
        return {};
    case FalhaConexao::IniAusente:
        return QStringLiteral("O arquivo de configuração ZELT.INI não foi encontrado na pasta "
                              "\"%1\" !!!")
                   .arg(QDir::toNativeSeparators(QFileInfo(f.caminho).absolutePath())) +
               fim;
    case FalhaConexao::IniIlegivel:
        return QStringLiteral("O arquivo de configuração \"%1\" não pôde ser lido (%2) !!!")
                   .arg(arquivo, f.detalhe) +
               fim;
    case FalhaConexao::BaseAusente:
        return ausente + fim;
    case FalhaConexao::BaseDanificada:
        return QStringLiteral("A %1 (\"%2\") está danificada ou não é um banco de dados "
                              "válido !!!")
                   .arg(base, arquivo) +
               fim + erro;
    case FalhaConexao::ServidorMudo:
        return QStringLiteral("O servidor de banco de dados \"%1\" não respondeu !!! Verifique se "
                              "ele está ligado e acessível pela rede.")
                   .arg(f.servidor) +
               fim + erro;
    case FalhaConexao::Outra:
        break;
    }
    return QStringLiteral("Não foi possível abrir a %1 (\"%2\") !!!").arg(base, arquivo) + fim +
           erro;
}
