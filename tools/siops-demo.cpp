// Creates a demo installation of the family in a folder: the program's
// folder with ZELT.INI, the exercise database of the demo year, the next
// exercise's database and the PCASP reference database, all from the SQL
// scripts of the repository. An installation that already exists is kept
// as it is (its data may have been changed by the user) unless --recreate
// is given.

#include "Configuracao.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "WholeFile.h"
#include "Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>

namespace {

QString scriptsDir = QStringLiteral(SIOPS_SOURCE_DIR "/db/");

// Every failure ends the creation with a message for the user.
struct Falha : std::runtime_error
{
    explicit Falha(const QString &texto)
        : std::runtime_error(texto.toStdString())
    {}
};

QString leScript(const QString &nome, int ano)
{
    QFile f(scriptsDir + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw Falha(QStringLiteral("script não encontrado: ") + f.fileName());
    QString s = QString::fromUtf8(f.readAll());
    s.replace(QStringLiteral(":ANO"), QString::number(ano));
    return s;
}

// A folder that cannot be created or written is found before anything is
// built, so the user reads which one instead of the database engine's text.
void preparaPasta(const QString &pasta)
{
    QDir().mkpath(pasta);
    QTemporaryFile teste(pasta + QStringLiteral(".teste-XXXXXX"));
    if (!QFileInfo(pasta).isDir() || !teste.open())
        throw Falha(QStringLiteral("não foi possível gravar na pasta ") + pasta);
}

void apaga(const QString &arquivo)
{
    if (QFileInfo::exists(arquivo) && !QFile::remove(arquivo))
        throw Falha(QStringLiteral("não foi possível apagar ") + arquivo);
}

void criaBanco(const QString &caminho, const QStringList &scripts, int ano, const QString &charset)
{
    apaga(caminho);
    try {
        plat::createDatabase(caminho, Configuracao::UsuarioBanco(), Configuracao::SenhaBanco(),
                             charset);
        plat::SqlConnection c;
        c.setDatabaseName(caminho);
        c.setParam(QStringLiteral("User_Name"), Configuracao::UsuarioBanco());
        c.setParam(QStringLiteral("Password"), Configuracao::SenhaBanco());
        for (const QString &s : scripts)
            plat::executeScript(c, leScript(s, ano));
        c.close();
    } catch (const plat::Exception &e) {
        QFile::remove(caminho);
        throw Falha(QStringLiteral("não foi possível criar o banco de dados ") + caminho +
                    QStringLiteral(": ") + e.message());
    }
}

// The SIOPS catalogue packets that the family's table-definition module
// keeps in the TABDEF folder.
void copiaCatalogos(const QString &tabdef)
{
    for (const char *nome : {"SIOPS_RECEITA_2021.XML", "SIOPS_DESPESA_2023.XML",
                             "SIOPS_DESPESA_2018.XML", "SIOPS_RECEITA_2016.XML"}) {
        const QString destino = tabdef + QLatin1String(nome);
        try {
            plat::copyWholeFile(scriptsDir + QStringLiteral("tabdef/") + QLatin1String(nome),
                                destino);
        } catch (const plat::EFileWriteError &e) {
            throw Falha(QStringLiteral("não foi possível copiar ") + destino +
                        QStringLiteral(": ") + e.reason());
        } catch (const plat::Exception &e) {
            throw Falha(e.message());
        }
    }
}

void gravaZeltIni(const QString &caminho, int ano, const QString &dados)
{
    try {
        plat::writeWholeFile(
            caminho, plat::toWin1252(QStringLiteral("[ZELT]\r\nano=%1\r\nDLL=\r\nServidor=\r\n"
                                                    "Caminho_Base_Dados=%2\r\n"
                                                    "TERMINAL_SERVICES=N\r\n"
                                                    "\r\n[LOGIN]\r\nUsuario=ADMIN\r\n")
                                         .arg(ano)
                                         .arg(dados)));
    } catch (const plat::EFileWriteError &e) {
        throw Falha(QStringLiteral("não foi possível gravar ") + caminho + QStringLiteral(": ") +
                    e.reason());
    }
}

// What the command line asks for: the folder, whether to rebuild it, or only
// the usage. Anything that looks like an option and is not one is refused
// before anything is created; a folder whose name starts with "-" is given
// after "--".
struct Pedido
{
    enum Acao { Criar, Ajuda, Erro };
    Acao acao = Criar;
    bool recria = false;
    QString pasta;
    QString erro;
};

Pedido lePedido(const QStringList &args)
{
    Pedido p;
    QStringList pastas;
    bool soPastas = false;
    for (const QString &a : args) {
        if (soPastas || !a.startsWith(QLatin1Char('-')))
            pastas << a;
        else if (a == QLatin1String("--"))
            soPastas = true;
        else if (a == QLatin1String("--recreate"))
            p.recria = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            p.acao = Pedido::Ajuda;
        else if (p.erro.isEmpty())
            p.erro = QStringLiteral("opção desconhecida: ") + a;
    }
    if (p.acao == Pedido::Ajuda)
        return p;
    if (p.erro.isEmpty() && pastas.size() != 1)
        p.erro = pastas.isEmpty() ? QStringLiteral("falta a pasta da instalação")
                                  : QStringLiteral("informe uma única pasta");
    if (!p.erro.isEmpty())
        p.acao = Pedido::Erro;
    else
        p.pasta = pastas.first();
    return p;
}

const char *const kUso =
    "uso: siops-demo [--recreate] [--] <pasta da instalação>\n"
    "\n"
    "Cria na pasta uma instalação de demonstração: o ZELT.INI, os bancos de dados do\n"
    "exercício, do exercício seguinte e do PCASP, e os catálogos do SIOPS. Uma\n"
    "instalação que já existe é mantida como está.\n"
    "\n"
    "  --recreate  refaz a instalação que já existe (os dados dela se perdem)\n"
    "  -h, --help  mostra esta ajuda\n"
    "  --          o que vem depois é a pasta, mesmo que comece com \"-\"\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Pedido pedido = lePedido(app.arguments().mid(1));
    if (pedido.acao == Pedido::Ajuda) {
        std::fputs(kUso, stdout);
        return 0;
    }
    if (pedido.acao == Pedido::Erro) {
        std::fprintf(stderr, "siops-demo: %s\n\n%s", qPrintable(pedido.erro), kUso);
        return 2;
    }
    const bool recria = pedido.recria;
    const int ano = 2025;
    const QString raiz = QDir(pedido.pasta).absolutePath() + QLatin1Char('/');
    const QString bin = raiz + QStringLiteral("bin/");
    const QString dados = raiz + QStringLiteral("ZELT_8/DADOS/");
    const QString tabdef = raiz + QStringLiteral("ZELT_8/TABDEF/");
    const QString exercicio = dados + QStringLiteral("ARQ%1/ZELT%1.FDB").arg(ano);
    const QString seguinte = dados + QStringLiteral("ARQ%1/ZELT%1.FDB").arg(ano + 1);
    if (QFileInfo::exists(exercicio) && !recria) {
        std::printf("Instalação de demonstração já existe em %s (use --recreate para refazê-la)\n",
                    qPrintable(raiz));
        return 0;
    }
    // The exercise database marks a whole installation: it goes first when
    // the installation is rebuilt and comes back last, under a provisional
    // name until it is complete, so an interrupted run is never taken for
    // an installation to keep.
    const QString provisorio = exercicio + QStringLiteral(".criando");
    try {
        for (const QString &pasta : {bin, QFileInfo(exercicio).path() + QLatin1Char('/'),
                                     QFileInfo(seguinte).path() + QLatin1Char('/'), tabdef})
            preparaPasta(pasta);
        apaga(exercicio);
        criaBanco(seguinte, {QStringLiteral("exercicio.sql"), QStringLiteral("demo/exercicio.sql")},
                  ano + 1, QStringLiteral("WIN1252"));
        copiaCatalogos(tabdef);
        criaBanco(tabdef + QStringLiteral("TCE_PCASP.FDB"),
                  {QStringLiteral("pcasp.sql"), QStringLiteral("demo/pcasp.sql")}, ano,
                  QStringLiteral("WIN1252"));
        gravaZeltIni(bin + QStringLiteral("ZELT.INI"), ano, dados);
        criaBanco(provisorio,
                  {QStringLiteral("exercicio.sql"), QStringLiteral("demo/exercicio.sql")}, ano,
                  QStringLiteral("WIN1252"));
        if (!QFile::rename(provisorio, exercicio))
            throw Falha(QStringLiteral("não foi possível gravar ") + exercicio);
    } catch (const std::exception &e) {
        QFile::remove(provisorio);
        std::fprintf(stderr, "Erro ao criar a instalação de demonstração: %s\n", e.what());
        return 1;
    }
    std::printf("Instalação de demonstração criada em %s\n", qPrintable(raiz));
    return 0;
}
