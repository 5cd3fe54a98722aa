/*
 * Turns a short kind code into a folder or database path, using the settings in ZELT.INI.
 * RetornaCaminho loads those settings into a Contexto, picks the server or the local rule table by
 * whether a server is named, and lets achaRegra choose the row whose function builds the path.
 * PastaIniUsuario decides beforehand which folder's ZELT.INI counts, and may put a per-user copy
 * there. Paths the workstation opens go through ResolveCaminhoLocal before a folder is created, so
 * that folders already on disk under another case are reused. Only the constant rule tables
 * outlive a call.
 */
#include "CaminhosZelt.h"

#include "Application.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "WholeFile.h"
#include "uAppException.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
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
    // The exact name is tried first, which saves listing the folder and makes it win over a file
    // that differs only in case.
    const QString exato = comBarra(pasta) + nome;
    if (QFileInfo::exists(exato))
        return exato;
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return comBarra(pasta) + n;
    // This path does not exist, so callers can test it for existence.
    return exato;
}

// cut(t): the text up to and including the family folder "ZELT_8" (written
// in upper case); a text without it stays whole.
QString corta(const QString &t)
{
    // "/dados/zelt_8/base/" gives "/dados/ZELT_8": the folder name comes out in upper case and
    // without a separator after it, which is why users of the result add one with terminaCom.
    QString r;
    for (int i = 0; i < t.size(); ++i) {
        // Near the end of the text mid() returns fewer than six characters, which cannot match, so
        // no bounds check is needed.
        if (t.mid(i, 6).toUpper() == QLatin1String("ZELT_8")) {
            r += QStringLiteral("ZELT_8");
            return r;
        }
        r += t[i];
    }
    return r;
}

// Adds the separator only when it is missing, so a root cut by corta and a folder typed with its
// final separator give the same result. Empty text becomes the separator alone.
QString terminaCom(const QString &t, const QString &sep)
{
    return t.endsWith(sep) ? t : t + sep;
}

// Spaces around the number are accepted, but empty text is not: a missing "Ano" raises here, and
// DiagnosticaConexaoBanco reports that as an absent database.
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
    // mkpath also creates the missing parent folders, so a year folder that does not exist yet is
    // made along with its subfolder.
    if (!QDir().mkpath(pasta))
        throw plat::Exception(QStringLiteral("Não é possível criar o diretório: ") + pasta);
}

// The values one call of RetornaCaminho works with.
struct Contexto
{
    // The rules append "ARQ<year>" straight to diretorio and cb, so both settings must already end
    // with a separator. The three root fields are exempt, since they pass through terminaCom.
    QString servidor, servidorFotos, servidorTabdef, diretorio, diretorioTabdef, diretorioFotos;
    QString cb, cf, cbTabdef, rootDB, rootDir, rootTab;
    QString ano;
    // sepS is the separator of the database server's system and sepW the workstation's; a path
    // must use the one of the machine that will open it.
    QString sepS, sepW;
    int n = 1; // the "+n" of the kind

    // Converted on demand rather than when the settings are loaded, so kinds without a year, such
    // as "AP" or "RTM", still work when "Ano" is blank or invalid.
    int y() const { return paraInteiro(ano); }
    QString arq(int ano) const { return QStringLiteral("ARQ") + QString::number(ano); }
    QString fotos(const QString &sep) const
    {
        // The photo setting may name the database file itself, which is then used whole. Otherwise
        // it is a folder ending with a separator: "/d/" with "/" gives "/d/FOTOS/ZELTFOTOS.FDB".
        if (cf.trimmed().toUpper().endsWith(QLatin1String(".FDB")))
            return cf;
        return cf + QStringLiteral("FOTOS") + sep + QStringLiteral("ZELTFOTOS.FDB");
    }
};

// How much of the requested kind must equal the rule's code. Exato compares all of it; DuasLetras
// compares the first two characters and reads the rest as a number of years ("BA2" is "BA" with n
// = 2); TresLetras compares the first three and ignores the rest.
enum class Casa { Exato, DuasLetras, TresLetras };

// One row of a rule table: which kinds it takes, the path it gives, and the
// folder it creates first (the result itself or another one).
struct Regra
{
    // Must be in upper case, because RetornaCaminho converts the requested kind to upper case
    // before comparing.
    const char *tipo;
    Casa casa;
    std::function<QString(const Contexto &)> caminho;
    enum { Nada, CriaResultado, CriaOutra } cria = Nada;
    // Required when cria is CriaOutra, the one case in which it is called; calling an empty
    // std::function throws.
    std::function<QString(const Contexto &)> outra = {};
};

// Kinds whose path the workstation itself opens (its own view of the
// folders); the others are handed to a database server as they are.
bool daEstacao(const Regra &r, bool servidor)
{
    // Without a server there is no second machine, so every path is the workstation's own.
    if (!servidor)
        return true;
    // Keep this list in step with regrasServidor: a workstation kind left out would be returned
    // without matching its case to the disk, and a folder it creates could end up beside an
    // existing one.
    static const QStringList locais = {"D",  "DF",  "DA", "DS", "TD",  "BKAD",
                                       "AP", "TPD", "DE", "DI", "RTM", "EXE"};
    return locais.contains(QLatin1String(r.tipo));
}

using C = Contexto;

// Built on first use and constant afterwards, so the pointers achaRegra returns stay valid. The
// functions capture nothing and take all they need from the Contexto of the current call.
const std::vector<Regra> &regrasServidor()
{
    // With Ano 2024, servidor "srv", cb "/b/" and a LINUX server, "B" gives "srv:/b/ARQ2024/",
    // "BA2" gives "srv:/b/ARQ2022/" and "BS" gives "srv:/b/ARQ2025/". The "BK" kinds leave out the
    // host prefix. No kind fits two rows, so their order does not affect the result.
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
             // The separator is added after host and path are joined, because cbTabdef may be the
             // bare root that corta returned.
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
             // The returned path is built on cb, which the server understands, but the workstation
             // has to create the folder, so it does so through diretorio.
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
             // As for "BKAB", the folder is created through diretorio while the result is built on
             // cb.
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
    // Every row but "EXE" starts from cb, and "EXE" from its cut root; diretorio is not used and
    // no host is prefixed. "B", "D" and "BK" therefore give the same folder. Kinds without a row,
    // "TD" and "TB" among them, end in tabdefLocal.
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

// The answer for a kind that regrasLocais does not list: a root of "/dados/ZELT_8" gives
// "/dados/ZELT_8/TABDEF/".
QString tabdefLocal(const Contexto &c)
{
    return terminaCom(c.rootDB, c.sepW) + QStringLiteral("TABDEF") + c.sepW;
}

// Finds the rule of a kind; sets c.n from the kind's "+n" suffix.
const Regra *achaRegra(const std::vector<Regra> &regras, const QString &tipo, Contexto &c)
{
    // At most one rule fits a kind, and null means none did. The caller must pass the same
    // Contexto on to the rule's function, because the year offset is left in it.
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
                // No suffix means one year, so "BA" equals "BA1". A suffix that is not a number,
                // as in "BAX", raises EConvertError instead of counting as an unknown kind.
                c.n = sufixo.isEmpty() ? 1 : paraInteiro(sufixo);
                return &r;
            }
            break;
        }
    }
    return nullptr;
}

} // namespace

QString LeVariavelAmbiente(const QString &nome)
{
    // The temporary byte array lives until the end of the full expression, so the pointer is valid
    // during the call. Unset and empty variables both give an empty string.
    return qEnvironmentVariable(nome.toLocal8Bit().constData());
}

QString RetornaNomeExecutavel()
{
    // completeBaseName drops only what follows the last dot, so "a.b.exe" gives "a.b".
    return QFileInfo(plat::Application::exeFilePath()).completeBaseName().toLower().trimmed();
}

QString RetornaPastaIni(const QString &arquivo, bool forcaCopia)
{
    // Both names are trimmed and in lower case, so case and stray spaces in the setting do not
    // matter.
    if (RetornaNomeExecutavel() != Configuracao::ProgramaServidor().trimmed().toLower())
        AtivaTratamentoExcecoes();
    return PastaIniUsuario(arquivo, forcaCopia);
}

// Gives the program's folder unless APPDATA is set, TERMINAL_SERVICES is "S" and a copy of the
// file exists in the user's folder. A failure to create the folder or the copy falls back to the
// program's folder rather than reaching the caller.
QString PastaIniUsuario(const QString &arquivo, bool forcaCopia)
{
    const QString pastaExe = plat::Application::exeDir();
    QString destino;
    const QString appdata = LeVariavelAmbiente(QStringLiteral("APPDATA"));
    if (!appdata.trimmed().isEmpty()) {
        // The separator follows the style APPDATA itself uses, so the built path does not mix the
        // two.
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
            // A program folder "/opt/apps/zelt/" splits into "", "opt", "apps", "zelt", "", and
            // the third from the end is "apps". The count relies on the final slash. For "/zelt/"
            // that part is empty, and no level is added.
            if (partes.size() > 2) {
                const QString nome = partes.at(partes.size() - 3);
                if (!nome.trimmed().isEmpty())
                    destino += nome + sep;
            }
        }
        destino += QStringLiteral("ZELT_8") + sep;
    }

    // Read from the program's folder, not from the user's copy, because this setting decides
    // whether a copy is used at all.
    const plat::IniFile ini(achaArquivo(pastaExe, QStringLiteral("ZELT.INI")));
    const bool porUsuario =
        ini.readString(kZelt, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed() ==
        QLatin1String("S");
    if (!porUsuario || destino.isEmpty())
        return pastaExe;

    // When no copy exists yet, this is the path where one is expected, and the test below fails on
    // it.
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
    // Looked up again because the copy may have just been made; destino is the answer only if the
    // file is really there.
    return QFileInfo::exists(achaArquivo(destino, arquivo)) ? destino : pastaExe;
}

QString CaminhoZeltIni()
{
    // RetornaPastaIni gives just the folder, so the name is matched again here. Through it, this
    // call may also install the exception handler and create the user's copy.
    return achaArquivo(RetornaPastaIni(QStringLiteral("ZELT.INI"), false),
                       QStringLiteral("ZELT.INI"));
}

QString RetornaCaminho(const QString &tipoDado)
{
    const plat::IniFile ini(CaminhoZeltIni());
    // A missing key reads as empty text, which the fallbacks below treat like a blank setting.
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
    // These fallbacks come before the roots are cut, since rootTab is taken from diretorioTabdef.
    if (c.diretorioTabdef.trimmed().isEmpty())
        c.diretorioTabdef = c.diretorio;
    if (c.diretorioFotos.trimmed().isEmpty())
        c.diretorioFotos = c.diretorio;
    if (c.servidorTabdef.isEmpty())
        c.servidorTabdef = c.servidor;
    c.rootDB = corta(c.cb);
    c.rootDir = corta(c.diretorio);
    c.rootTab = corta(c.diretorioTabdef);
    // Needs rootDB, so it has to follow the cuts above.
    if (c.cbTabdef.isEmpty())
        c.cbTabdef = c.rootDB;
    // Any value other than LINUX, a missing one included, selects the backslash.
    c.sepS = ler("SO_Servidor").compare(QLatin1String("LINUX"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("/")
                 : QStringLiteral("\\");
    c.sepW = QStringLiteral("/");

    const QString tipo = tipoDado.toUpper();
    const bool servidor = !c.servidor.isEmpty();
    // achaRegra sets c.n, so it must run before the rule's function is called with c.
    const Regra *r = achaRegra(servidor ? regrasServidor() : regrasLocais(), tipo, c);
    // An unknown kind gives an empty path with a server and the TABDEF folder without one; neither
    // case creates a folder.
    if (!r)
        return servidor ? QString() : ResolveCaminhoLocal(tabdefLocal(c));
    // Folder names were written on Windows, where case does not count.
    const QString resultado =
        daEstacao(*r, servidor) ? ResolveCaminhoLocal(r->caminho(c)) : r->caminho(c);
    // The folder is created from the resolved path: if "bck" exists, a rule that says "BCK" finds
    // it and no second folder appears.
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
    // Paths with a host, relative paths and paths that already exist come back unchanged. A colon
    // anywhere after the first character counts as a host mark.
    if (dois > 0 || !caminho.startsWith(QLatin1Char('/')) || QFileInfo::exists(caminho))
        return caminho;
    const QStringList partes = caminho.split(QLatin1Char('/'));
    QString atual = QStringLiteral("/");
    // Starts at 1 because the part before the leading slash is empty. Empty parts are skipped, so
    // a double slash shrinks to one.
    for (int i = 1; i < partes.size(); ++i) {
        const QString &p = partes[i];
        if (p.isEmpty())
            continue;
        QString achado = p;
        // The folder is listed only when the exact name is absent. If nothing matches, the part
        // stays as given, and so do those below it, which lets the result name a folder still to
        // be created.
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
        // The empty part after a final slash counts in size(), so "/Dados/arq/" keeps its slash
        // while "/Dados/arq" gains none.
        if (i + 1 < partes.size())
            atual += QLatin1Char('/');
    }
    return atual;
}
