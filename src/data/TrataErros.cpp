#include "TrataErros.h"

#include "Application.h"
#include "BaseDados.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "WholeFile.h"
#include "classe.cadcli.h"
#include "uAppException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kZelt = QStringLiteral("ZELT");

QString comBarra(const QString &pasta)
{
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

// The file in a folder whose name matches without regard to case, or the
// name as given when none does.
QString achaArquivo(const QString &pasta, const QString &nome)
{
    const QString exato = comBarra(pasta) + nome;
    if (QFileInfo::exists(exato))
        return exato;
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return comBarra(pasta) + n;
    return exato;
}

// cut(t): the text up to and including the family folder "ZELT_8" (written
// in upper case); a text without it stays whole.
QString corta(const QString &t)
{
    QString r;
    for (int i = 0; i < t.size(); ++i) {
        if (t.mid(i, 6).toUpper() == QLatin1String("ZELT_8")) {
            r += QStringLiteral("ZELT_8");
            return r;
        }
        r += t[i];
    }
    return r;
}

QString terminaCom(const QString &t, const QString &sep)
{
    return t.endsWith(sep) ? t : t + sep;
}

int paraInteiro(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return v;
}

void criaPasta(const QString &pasta)
{
    if (QDir(pasta).exists())
        return;
    if (!QDir().mkpath(pasta))
        throw plat::Exception(QStringLiteral("Não é possível criar o diretório: ") + pasta);
}

// The values one call of RetornaCaminho works with.
struct Contexto
{
    QString servidor, servidorFotos, servidorTabdef, diretorio, diretorioTabdef, diretorioFotos;
    QString cb, cf, cbTabdef, rootDB, rootDir, rootTab;
    QString ano;
    QString sepS, sepW;
    int n = 1; // the "+n" of the kind

    int y() const { return paraInteiro(ano); }
    QString arq(int ano) const { return QStringLiteral("ARQ") + QString::number(ano); }
    QString fotos(const QString &sep) const
    {
        if (cf.trimmed().toUpper().endsWith(QLatin1String(".FDB")))
            return cf;
        return cf + QStringLiteral("FOTOS") + sep + QStringLiteral("ZELTFOTOS.FDB");
    }
};

enum class Casa { Exato, DuasLetras, TresLetras };

// One row of a rule table: which kinds it takes, the path it gives, and the
// folder it creates first (the result itself or another one).
struct Regra
{
    const char *tipo;
    Casa casa;
    std::function<QString(const Contexto &)> caminho;
    enum { Nada, CriaResultado, CriaOutra } cria = Nada;
    std::function<QString(const Contexto &)> outra = {};
};

// Kinds whose path the workstation itself opens (its own view of the
// folders); the others are handed to a database server as they are.
bool daEstacao(const Regra &r, bool servidor)
{
    if (!servidor)
        return true;
    static const QStringList locais = {"D",  "DF",  "DA", "DS", "TD",  "BKAD",
                                       "AP", "TPD", "DE", "DI", "RTM", "EXE"};
    return locais.contains(QLatin1String(r.tipo));
}

using C = Contexto;

const std::vector<Regra> &regrasServidor()
{
    static const std::vector<Regra> r = {
        {"D", Casa::Exato, [](const C &c) { return c.diretorio + c.arq(c.y()) + c.sepW; }},
        {"DF", Casa::Exato,
         [](const C &c) { return c.diretorioFotos + QStringLiteral("FOTOS") + c.sepW; }},
        {"B", Casa::Exato,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y()) + c.sepS; }},
        {"BF", Casa::Exato, [](const C &c) { return c.servidorFotos + ':' + c.fotos(c.sepS); }},
        {"DA", Casa::DuasLetras,
         [](const C &c) { return c.diretorio + c.arq(c.y() - c.n) + c.sepW; }},
        {"DS", Casa::DuasLetras,
         [](const C &c) { return c.diretorio + c.arq(c.y() + c.n) + c.sepW; }},
        {"BA", Casa::DuasLetras,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y() - c.n) + c.sepS; }},
        {"BP", Casa::DuasLetras,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y() + c.n) + c.sepS; }},
        {"BS", Casa::DuasLetras,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y() + c.n) + c.sepS; }},
        {"B2A", Casa::TresLetras,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y() - 2) + c.sepS; }},
        {"B3A", Casa::TresLetras,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y() - 3) + c.sepS; }},
        {"B4A", Casa::TresLetras,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y() - 4) + c.sepS; }},
        {"B5A", Casa::TresLetras,
         [](const C &c) { return c.servidor + ':' + c.cb + c.arq(c.y() - 5) + c.sepS; }},
        {"TD", Casa::Exato,
         [](const C &c) {
             return terminaCom(c.rootTab, c.sepW) + QStringLiteral("TABDEF") + c.sepW;
         },
         Regra::CriaResultado},
        {"TB", Casa::Exato,
         [](const C &c) {
             return terminaCom(c.servidorTabdef + ':' + c.cbTabdef, c.sepS) +
                    QStringLiteral("TABDEF") + c.sepS;
         }},
        {"BK", Casa::Exato, [](const C &c) { return c.cb + c.arq(c.y()) + c.sepS; }},
        {"BKF", Casa::Exato, [](const C &c) { return c.fotos(c.sepS); }},
        {"BKA", Casa::Exato, [](const C &c) { return c.cb + c.arq(c.y() - 1) + c.sepS; }},
        {"BKT", Casa::Exato,
         [](const C &c) { return c.cb + c.arq(c.y()) + c.sepS + QStringLiteral("TEMP") + c.sepS; }},
        {"BKAD", Casa::Exato,
         [](const C &c) {
             return c.diretorio + c.arq(c.y()) + c.sepW + QStringLiteral("BCK") + c.sepW;
         },
         Regra::CriaResultado},
        {"BKAB", Casa::Exato,
         [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("BCK") + c.sepW; },
         Regra::CriaOutra,
         [](const C &c) {
             return c.diretorio + c.arq(c.y()) + c.sepW + QStringLiteral("BCK") + c.sepW;
         }},
        {"AP", Casa::Exato, [](const C &c) { return c.diretorio; }},
        {"TPD", Casa::Exato,
         [](const C &c) {
             return c.diretorio + c.arq(c.y()) + c.sepW + QStringLiteral("TEMP") + c.sepW;
         },
         Regra::CriaResultado},
        {"TPB", Casa::Exato,
         [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("TEMP") + c.sepW; },
         Regra::CriaOutra,
         [](const C &c) {
             return c.diretorio + c.arq(c.y()) + c.sepW + QStringLiteral("TEMP") + c.sepW;
         }},
        {"DE", Casa::Exato,
         [](const C &c) {
             return c.diretorio + c.arq(c.y()) + c.sepW + QStringLiteral("EXPORTA") + c.sepW;
         },
         Regra::CriaResultado},
        {"DI", Casa::Exato,
         [](const C &c) {
             return c.diretorio + c.arq(c.y()) + c.sepW + QStringLiteral("IMPORTA") + c.sepW;
         },
         Regra::CriaResultado},
        {"RTM", Casa::Exato,
         [](const C &c) { return c.diretorio + QStringLiteral("RTM") + c.sepW; },
         Regra::CriaResultado},
        {"EXE", Casa::Exato, [](const C &c) { return terminaCom(c.rootDir, c.sepW); }},
    };
    return r;
}

// On a local installation the workstation opens everything itself, so one
// separator (the workstation's) serves every kind.
const std::vector<Regra> &regrasLocais()
{
    static const std::vector<Regra> r = {
        {"B", Casa::Exato, [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW; }},
        {"D", Casa::Exato, [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW; }},
        {"BK", Casa::Exato, [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW; }},
        {"BA", Casa::DuasLetras, [](const C &c) { return c.cb + c.arq(c.y() - c.n) + c.sepW; }},
        {"DA", Casa::DuasLetras, [](const C &c) { return c.cb + c.arq(c.y() - c.n) + c.sepW; }},
        {"B2A", Casa::TresLetras, [](const C &c) { return c.cb + c.arq(c.y() - 2) + c.sepW; }},
        {"B3A", Casa::TresLetras, [](const C &c) { return c.cb + c.arq(c.y() - 3) + c.sepW; }},
        {"B4A", Casa::TresLetras, [](const C &c) { return c.cb + c.arq(c.y() - 4) + c.sepW; }},
        {"BS", Casa::DuasLetras, [](const C &c) { return c.cb + c.arq(c.y() + c.n) + c.sepW; }},
        {"AP", Casa::Exato, [](const C &c) { return c.cb; }},
        {"BKAD", Casa::Exato,
         [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("BCK") + c.sepW; },
         Regra::CriaResultado},
        {"BKAB", Casa::Exato,
         [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("BCK") + c.sepW; },
         Regra::CriaResultado},
        {"TPB", Casa::Exato,
         [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("TEMP") + c.sepW; },
         Regra::CriaResultado},
        {"TPD", Casa::Exato,
         [](const C &c) { return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("TEMP") + c.sepW; },
         Regra::CriaResultado},
        {"DE", Casa::Exato,
         [](const C &c) {
             return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("EXPORTA") + c.sepW;
         },
         Regra::CriaResultado},
        {"DI", Casa::Exato,
         [](const C &c) {
             return c.cb + c.arq(c.y()) + c.sepW + QStringLiteral("IMPORTA") + c.sepW;
         },
         Regra::CriaResultado},
        {"RTM", Casa::Exato, [](const C &c) { return c.cb + QStringLiteral("RTM") + c.sepW; },
         Regra::CriaResultado},
        {"EXE", Casa::Exato, [](const C &c) { return terminaCom(c.rootDB, c.sepW); }},
    };
    return r;
}

QString tabdefLocal(const Contexto &c)
{
    return terminaCom(c.rootDB, c.sepW) + QStringLiteral("TABDEF") + c.sepW;
}

// Finds the rule of a kind; sets c.n from the kind's "+n" suffix.
const Regra *achaRegra(const std::vector<Regra> &regras, const QString &tipo, Contexto &c)
{
    for (const Regra &r : regras) {
        const QString nome = QLatin1String(r.tipo);
        switch (r.casa) {
        case Casa::Exato:
            if (tipo == nome)
                return &r;
            break;
        case Casa::TresLetras:
            if (tipo.left(3) == nome)
                return &r;
            break;
        case Casa::DuasLetras:
            if (tipo.left(2) == nome) {
                const QString sufixo = tipo.mid(2);
                c.n = sufixo.isEmpty() ? 1 : paraInteiro(sufixo);
                return &r;
            }
            break;
        }
    }
    return nullptr;
}

std::unique_ptr<TfrmAppException> &formExcecao()
{
    static std::unique_ptr<TfrmAppException> f;
    return f;
}

} // namespace

QString LeVariavelAmbiente(const QString &nome)
{
    return qEnvironmentVariable(nome.toLocal8Bit().constData());
}

QString RetornaNomeExecutavel()
{
    return QFileInfo(plat::Application::exeFilePath()).completeBaseName().toLower().trimmed();
}

void AtivaTratamentoExcecoes()
{
    if (!formExcecao())
        formExcecao() = std::make_unique<TfrmAppException>();
    TfrmAppException *f = formExcecao().get();
    plat::Application::setExceptionHandler([f](const std::exception &e) { f->AppException(e); });
}

QString RetornaPastaIni(const QString &arquivo, bool forcaCopia)
{
    if (RetornaNomeExecutavel() != Configuracao::ProgramaServidor().trimmed().toLower())
        AtivaTratamentoExcecoes();
    return PastaIniUsuario(arquivo, forcaCopia);
}

QString PastaIniUsuario(const QString &arquivo, bool forcaCopia)
{
    const QString pastaExe = plat::Application::exeDir();
    QString destino;
    const QString appdata = LeVariavelAmbiente(QStringLiteral("APPDATA"));
    if (!appdata.trimmed().isEmpty()) {
        const QString sep =
            appdata.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
        destino = appdata + sep + QStringLiteral("Dorvalik") + sep;
        const QString dominio = Configuracao::DominioInstalacao().trimmed().toUpper();
        if (!dominio.isEmpty() &&
            LeVariavelAmbiente(QStringLiteral("USERDOMAIN")).trimmed().toUpper() == dominio) {
            // One more level: the name of the folder that holds the program's folder.
            QString p = pastaExe;
            p.replace(QLatin1Char(' '), QLatin1Char('_'));
            const QStringList partes = p.trimmed().split(QLatin1Char('/'));
            if (partes.size() > 2) {
                const QString nome = partes.at(partes.size() - 3);
                if (!nome.trimmed().isEmpty())
                    destino += nome + sep;
            }
        }
        destino += QStringLiteral("ZELT_8") + sep;
    }

    const plat::IniFile ini(achaArquivo(pastaExe, QStringLiteral("ZELT.INI")));
    const bool porUsuario =
        ini.readString(kZelt, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed() ==
        QLatin1String("S");
    if (!porUsuario || destino.isEmpty())
        return pastaExe;

    const QString copia = achaArquivo(destino, arquivo);
    if (!QFileInfo::exists(copia) || forcaCopia) {
        if (!QDir().mkpath(destino))
            return pastaExe;
        const QString origem = achaArquivo(pastaExe, arquivo);
        if (!QFileInfo::exists(copia)) {
            try {
                // Whole or not at all: half a copy would be taken for the settings.
                plat::copyWholeFile(origem, destino + arquivo);
            } catch (const plat::Exception &) {
                return pastaExe;
            }
        }
    }
    return QFileInfo::exists(achaArquivo(destino, arquivo)) ? destino : pastaExe;
}

QString CaminhoZeltIni()
{
    return achaArquivo(RetornaPastaIni(QStringLiteral("ZELT.INI"), false),
                       QStringLiteral("ZELT.INI"));
}

QString RetornaCaminho(const QString &tipoDado)
{
    const plat::IniFile ini(CaminhoZeltIni());
    auto ler = [&](const char *chave) {
        return ini.readString(kZelt, QLatin1String(chave), QString());
    };
    Contexto c;
    c.servidor = ler("Servidor");
    c.servidorFotos = ler("ServidorFOTOS");
    c.servidorTabdef = ler("ServidorTABDEF");
    c.diretorio = ler("Diretorio_Servidor");
    c.diretorioTabdef = ler("Diretorio_Servidor_TABDEF");
    c.diretorioFotos = ler("Diretorio_Servidor_FOTOS");
    c.cb = ler("Caminho_Base_Dados");
    c.cf = ler("Caminho_Base_Fotos");
    c.cbTabdef = ler("Caminho_Base_Dados_TABDEF");
    c.ano = ler("Ano");
    if (c.diretorioTabdef.trimmed().isEmpty())
        c.diretorioTabdef = c.diretorio;
    if (c.diretorioFotos.trimmed().isEmpty())
        c.diretorioFotos = c.diretorio;
    if (c.servidorTabdef.isEmpty())
        c.servidorTabdef = c.servidor;
    c.rootDB = corta(c.cb);
    c.rootDir = corta(c.diretorio);
    c.rootTab = corta(c.diretorioTabdef);
    if (c.cbTabdef.isEmpty())
        c.cbTabdef = c.rootDB;
    c.sepS = ler("SO_Servidor").compare(QLatin1String("LINUX"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("/")
                 : QStringLiteral("\\");
    c.sepW = QStringLiteral("/");

    const QString tipo = tipoDado.toUpper();
    const bool servidor = !c.servidor.isEmpty();
    const Regra *r = achaRegra(servidor ? regrasServidor() : regrasLocais(), tipo, c);
    if (!r)
        return servidor ? QString() : ResolveCaminhoLocal(tabdefLocal(c));
    // Folder names were written on Windows, where case does not count.
    const QString resultado =
        daEstacao(*r, servidor) ? ResolveCaminhoLocal(r->caminho(c)) : r->caminho(c);
    if (r->cria == Regra::CriaResultado)
        criaPasta(resultado);
    else if (r->cria == Regra::CriaOutra)
        criaPasta(ResolveCaminhoLocal(r->outra(c)));
    return resultado;
}

QString ResolveCaminhoLocal(const QString &caminho)
{
    // "host:/path" goes to a server; only the workstation's own files are looked up.
    const int dois = int(caminho.indexOf(QLatin1Char(':')));
    if (dois > 0 || !caminho.startsWith(QLatin1Char('/')) || QFileInfo::exists(caminho))
        return caminho;
    const QStringList partes = caminho.split(QLatin1Char('/'));
    QString atual = QStringLiteral("/");
    for (int i = 1; i < partes.size(); ++i) {
        const QString &p = partes[i];
        if (p.isEmpty())
            continue;
        QString achado = p;
        if (!QFileInfo::exists(atual + p)) {
            const QStringList nomes = QDir(atual).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot);
            for (const QString &n : nomes)
                if (n.compare(p, Qt::CaseInsensitive) == 0) {
                    achado = n;
                    break;
                }
        }
        atual += achado;
        if (i + 1 < partes.size())
            atual += QLatin1Char('/');
    }
    return atual;
}

QString ServidorDaBase(const QString &database)
{
    const qsizetype dois = database.indexOf(QLatin1Char(':'));
    if (dois <= 0)
        return {};
    return database.left(dois).section(QLatin1Char('/'), 0, 0);
}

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

void classifica(FalhaConexao &f, const plat::EFirebirdError &e)
{
    f.detalhe = e.message();
    if (FalhaDeServidor(e) != FalhaServidor::Nenhuma) {
        f.causa = FalhaConexao::ServidorMudo;
        f.servidor = ServidorDaBase(f.caminho);
    } else if (e.hasCode(kIoError) && e.systemError() == ENOENT) {
        f.causa = FalhaConexao::BaseAusente;
    } else if (temAlgum(e, {kBadDbFormat, kDbCorrupt, kWrongOds, kBadOdsVer, kBugCheck}) ||
               (e.hasCode(kIoError) && e.systemError() == 0)) {
        // An I/O error without a system error: the file opened and was
        // shorter, or other, than a database.
        f.causa = FalhaConexao::BaseDanificada;
    } else {
        f.causa = FalhaConexao::Outra;
    }
}

} // namespace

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

FalhaConexao DiagnosticaConexaoBanco(const QString &arquivoBanco, const QString &tipo)
{
    FalhaConexao f;
    try {
        const plat::IniFile ini(CaminhoZeltIni());
        QString dll = ini.readString(kZelt, QStringLiteral("DLL"), QString());
        if (dll.isEmpty())
            dll = QStringLiteral("fbclient.dll");
        QString tipoBanco = tipo;
        const int d = int(tipoBanco.indexOf(QLatin1Char('D')));
        if (d >= 0)
            tipoBanco[d] = QLatin1Char('B');
        f.caminho = ResolveCaminhoLocal(RetornaCaminho(tipoBanco) + arquivoBanco);
        plat::SqlConnection con(QStringLiteral("FBConnection"));
        ConfiguraConexao(con, f.caminho, QString());
        con.setParam(QStringLiteral("VendorLib"), dll);
        con.open();
        con.close();
        return f;
    } catch (const plat::EFirebirdError &e) {
        classifica(f, e);
    } catch (const plat::EConvertError &e) {
        // No year (or a bad one): there is no database to look for.
        f.causa = FalhaConexao::BaseAusente;
        f.detalhe = e.message();
    } catch (const std::exception &e) {
        f.causa = FalhaConexao::Outra;
        f.detalhe = QString::fromUtf8(e.what());
        if (auto *p = dynamic_cast<const plat::Exception *>(&e))
            f.detalhe = p->message();
    } catch (...) {
        f.causa = FalhaConexao::Outra;
    }
    // Without its settings file nothing else can be right: that comes first.
    const QString zeltIni = CaminhoZeltIni();
    const QFileInfo info(zeltIni);
    if (!info.exists()) {
        f = {FalhaConexao::IniAusente, zeltIni, {}, {}};
    } else {
        QFile arquivo(zeltIni);
        if (info.isDir() || !arquivo.open(QIODevice::ReadOnly))
            f = {FalhaConexao::IniIlegivel,
                 zeltIni,
                 {},
                 info.isDir() ? QStringLiteral("é uma pasta") : arquivo.errorString()};
        else if (const QString problema = plat::IniFile(zeltIni).textProblem(); !problema.isEmpty())
            f = {FalhaConexao::IniIlegivel, zeltIni, {}, problema};
    }
    return f;
}

bool TestaConexaoBanco(const QString &arquivoBanco, const QString &tipo)
{
    return DiagnosticaConexaoBanco(arquivoBanco, tipo).causa == FalhaConexao::Nenhuma;
}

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

QString RetornaFiltroDB(const QString &alias, const QString &prefixo)
{
    if (dm && dm->Cadcli)
        return dm->Cadcli->FiltraDB(alias, prefixo);
    return {};
}

// ------------------------------------------------------------------ audit log

QString MaiusculasAZ(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

namespace {

QString acaoDoCodigo(const QString &codigo)
{
    static const std::pair<const char *, const char *> acoes[] = {
        {"I", "INCLUIU "}, {"A", "ALTEROU "}, {"E", "EXCLUIU "},
        {"X", "ESTORNOU"}, {"P", "PAGOU"},    {"AN", "ANULOU"},
    };
    for (const auto &[cod, acao] : acoes)
        if (codigo == QLatin1String(cod))
            return QString::fromLatin1(acao);
    return {};
}

} // namespace

void GravaLog(plat::SqlQuery &query, const QString &acao, const QString &tipo,
              const QString &codigo)
{
    // The server's clock, not the workstation's: every station logs on one time.
    QDate dia;
    QTime hora;
    {
        plat::SqlQuery relogio(query.connection(), QStringLiteral("qrRelogio"));
        relogio.setSql(
            QStringLiteral("SELECT CURRENT_TIME HORA,CURRENT_DATE DIA FROM RDB$DATABASE"));
        relogio.open();
        dia = relogio.fieldByName(QStringLiteral("DIA"))->asDate();
        hora = relogio.fieldByName(QStringLiteral("HORA"))->asTime();
        relogio.close();
    }
    const QString usuario = plat::IniFile(CaminhoZeltIni())
                                .readString(QStringLiteral("LOGIN"), QStringLiteral("Usuario"),
                                            QStringLiteral("ADMIN"));

    query.close();
    const QString filtro = RetornaFiltroDB(QString(), QStringLiteral("AND"));
    if (!filtro.trimmed().isEmpty()) {
        query.setSql(
            QStringLiteral("INSERT INTO LOG (PK_LOG,DB,USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) "
                           "VALUES (-1,:DB,:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) "));
        // The filter reads " AND DB = <n> ": the entity number follows the "=".
        const QString db = filtro.mid(filtro.indexOf(QLatin1Char('=')) + 1).trimmed().left(10);
        query.setParam(QStringLiteral("DB"), plat::Variant(db.toInt()), plat::FieldType::Integer);
    } else {
        query.setSql(QStringLiteral("INSERT INTO LOG (USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) "
                                    "VALUES (:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) "));
    }
    query.setParam(QStringLiteral("USUARIO"), usuario.left(40), plat::FieldType::String);
    query.setParam(QStringLiteral("DATA"), dia, plat::FieldType::Date);
    query.setParam(QStringLiteral("HORA"), hora, plat::FieldType::Time);
    query.setParam(QStringLiteral("ACAO"), acaoDoCodigo(acao), plat::FieldType::String);
    query.setParam(QStringLiteral("TIPO"), tipo.left(50), plat::FieldType::String);
    query.setParam(QStringLiteral("CODIGO"), codigo.left(40), plat::FieldType::String);
    query.execSql();
}

// ------------------------------------------------------------------ database-error texts

QString ExtraiTrechoAteAspas(int posicao, const QString &texto)
{
    const qsizetype inicio = std::max(posicao, 1) - 1;
    const qsizetype aspas = texto.indexOf(QLatin1Char('"'), inicio);
    const QString trecho = aspas < 0 ? texto.mid(inicio) : texto.mid(inicio, aspas - inicio + 1);
    return QLatin1Char('\n') + trecho;
}

namespace {

const QString CR = QStringLiteral("\r");

void caixaErro(const QString &texto)
{
    plat::Application::processMessages();
    plat::showMessage(QStringLiteral("Erro"), texto, plat::MsgIcon::Error);
}

void caixaAviso(const QString &texto)
{
    plat::Application::processMessages();
    plat::showMessage(QStringLiteral("Atenção"), texto, plat::MsgIcon::Warning);
}

// A connection of its own to the exercise database: the error may have left
// the program's connections in a state that cannot be queried.
std::unique_ptr<plat::SqlConnection> conexaoDescartavel()
{
    const plat::IniFile ini(CaminhoZeltIni());
    const QString ano = ini.readString(kZelt, QStringLiteral("Ano"), QString());
    const QString dll = ini.readString(kZelt, QStringLiteral("DLL"), QString());
    auto con = std::make_unique<plat::SqlConnection>(QStringLiteral("FBConnection"));
    ConfiguraConexao(*con,
                     ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("B")) + kZelt + ano +
                                         QStringLiteral(".FDB")),
                     QString());
    con->setParam(QStringLiteral("VendorLib"),
                  dll.isEmpty() ? QStringLiteral("fbclient.dll") : dll);
    con->open();
    return con;
}

QString valorParametroContas(plat::SqlConnection &con, const QString &parametro)
{
    plat::SqlQuery q(&con, QStringLiteral("qrParametro"));
    q.setSql(QStringLiteral("SELECT A.VALOR FROM CONFIG_ZELT A WHERE A.MODULO = 'CONTAS' AND "
                            "A.PARAMETRO = :PARAMETRO") +
             RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND")));
    q.setParam(QStringLiteral("PARAMETRO"), parametro, plat::FieldType::String);
    q.open();
    const QString valor =
        q.eof() ? QString() : q.fieldByName(QStringLiteral("VALOR"))->asString().trimmed();
    q.close();
    return valor;
}

// Rule of the detail discount key: whether the parameters say the balance is
// kept by the revenue record's detail, which is when the message helps.
bool controlaDescontoPorDetalhe()
{
    auto con = conexaoDescartavel();
    const QString receitaDetalhe = valorParametroContas(*con, QStringLiteral("RECEITA_DETALHE"));
    if (receitaDetalhe == QLatin1String("N") || receitaDetalhe == QLatin1String("ME"))
        return true;
    return valorParametroContas(*con, QStringLiteral("CTA_PAG_DESCO")) == QLatin1String("N");
}

struct Bloqueio
{
    bool bloqueado = false;
    QString nome, mensagem;
};

Bloqueio leBloqueio()
{
    auto con = conexaoDescartavel();
    plat::SqlQuery q(con.get(), QStringLiteral("qrBloqueio"));
    q.setSql(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
    q.open();
    Bloqueio b;
    if (!q.eof()) {
        b.bloqueado = q.fieldByName(QStringLiteral("BLOQBANCO"))->asString() == QLatin1String("S");
        b.nome = q.fieldByName(QStringLiteral("BLOQNOME"))->asString();
        b.mensagem = q.fieldByName(QStringLiteral("BLOQMSG"))->asString();
    }
    q.close();
    return b;
}

} // namespace

bool TrataErro(const QString &mensagem)
{
    const QString m = MaiusculasAZ(mensagem);
    auto tem = [&m](const char *s) { return m.contains(QLatin1String(s)); };
    bool mostrou = false;
    bool regra8Falhou = false;

    if (tem("UNQ1_DESCON_DETALHE") && tem("_RECEIT_DESCON_DETALHE") && tem("_DESCSUB") &&
        tem("_SUBORD")) {
        bool mostra = false;
        try {
            mostra = controlaDescontoPorDetalhe();
        } catch (...) {
            mostra = false;
        }
        if (mostra) {
            caixaAviso(
                QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos "
                               "de pagamento!") +
                CR + CR +
                QStringLiteral("Conforme parametrizado, o sistema está controlando o saldo "
                               "financeiro do desconto pelo Detalhamento da Ficha de "
                               "Receita. ") +
                CR + CR +
                QStringLiteral("Verifique se existe Detalhamento da Conta Corrente igual o "
                               "Detalhamento da Ficha de Receita. ") +
                CR + CR +
                QStringLiteral("OBS: Esta verificação ocorre independente do Detalhamento "
                               "da Conta Corrente possuir data de encerramento. ") +
                CR + CR + QStringLiteral("Descrição do problema: ") + CR + mensagem);
            mostrou = true;
        }
    }
    if (tem("DEADLOCK")) {
        caixaAviso(QStringLiteral("Ocorreram Problemas com conflito de transação! ") + CR + CR +
                   QStringLiteral("Tente novamente! Se persistir o problema entre em contato com "
                                  "seu representante ou suporte técnico, informando o problema "
                                  "abaixo.") +
                   CR + CR + QStringLiteral("Descrição do problema: ") + CR + mensagem);
        mostrou = true;
    }
    if (tem("VALOR_MENOR_ANULADO")) {
        const int pos = int(m.indexOf(QLatin1String("VALOR_MENOR_ANULADO"))) + 1;
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Erro de checagem! Com essa alteração o valor poderá ficar "
                                 "negativo devido já existir uma anulação! ") +
                  CR + QStringLiteral("A Operação será cancelada.") + CR + CR +
                  QStringLiteral(" Checagem:") + ExtraiTrechoAteAspas(pos, mensagem));
        mostrou = true;
    }
    if (tem("FK_")) {
        const int pos = int(m.indexOf(QLatin1String("FK_"))) + 1;
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Existem Registros que dependem do Registro que você está "
                                 "tentando alterar ou excluir...") +
                  CR + QStringLiteral("A Operação será cancelada.") + CR + CR +
                  QStringLiteral(" Erro de chave estrangeira:") +
                  ExtraiTrechoAteAspas(pos, mensagem));
        mostrou = true;
    }
    if (tem("UNIQUE INDEX") || tem("PK_")) {
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Violação de Chave Primária! Registro já Existe...") + CR + CR +
                  QStringLiteral("A Operação será cancelada.") + CR + m);
        mostrou = true;
    }
    if (tem("MUST HAVE A VALUE")) {
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Campo de Preenchimento Obrigatório!!!") + CR + CR +
                  QStringLiteral("Favor Informar um Valor"));
        mostrou = true;
    }
    if (tem("COLUMN UNKNOWN")) {
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Campo não encontrado na Tabela do Banco de Dados...") + CR +
                  QStringLiteral("Efetuar Atualização do TABDEF...") + CR + CR +
                  QStringLiteral("Pode ser Necessário Atualizar o Banco do Exercicio Anterior") +
                  CR + CR + QStringLiteral("Erro Campo Não Encontrado:") + m);
        mostrou = true;
    }
    if (m.contains(QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        m.contains(QStringLiteral("FALHA CATASTRÓFICA"))) {
        try {
            const Bloqueio b = leBloqueio();
            if (b.bloqueado)
                caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                          QStringLiteral("Operação não permitida, banco de dados bloqueado para "
                                         "manutenção!") +
                          CR + CR + QStringLiteral("A Operação será cancelada.") + CR + CR +
                          QStringLiteral("Usuário responsável pelo bloqueio: ") + b.nome + CR +
                          QStringLiteral("Mensagem do usuário: ") + b.mensagem + CR + CR +
                          QStringLiteral("Erro:") + mensagem);
            else
                caixaErro(mensagem);
            mostrou = true;
        } catch (...) {
            regra8Falhou = true;
        }
    }
    if (!mostrou || regra8Falhou)
        caixaErro(QStringLiteral("Ocorreram Problemas...") + CR + mensagem);
    return true;
}
