#include "ClientDataSet.h"
#include "DiscoPequeno.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <functional>

#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::DiscoPequeno;
using testsupport::TempDir;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<não abre>";
    return f.readAll();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

QByteArray bigContent(qsizetype size)
{
    QByteArray b;
    while (b.size() < size)
        b += "linha de conteúdo novo;\r\n";
    return b.left(size);
}

// Ends the simulated full disk whichever way the test leaves.
struct FailAfter
{
    explicit FailAfter(qint64 n) { plat::testing::failWritesAfter(n); }
    ~FailAfter() { plat::testing::failWritesAfter(-1); }
};

// Runs as an ordinary user for as long as it lives, where the test runs as
// root (root writes into any folder).
struct OrdinaryUser
{
    uid_t was = ::geteuid();
    bool dropped = was == 0 && ::seteuid(65534) == 0;
    ~OrdinaryUser()
    {
        if (dropped) {
            EXPECT_EQ(::seteuid(was), 0);
        }
    }
};

// Writes as on a file system without unnamed files for as long as it lives.
struct NamedOnly
{
    explicit NamedOnly(bool named) { plat::testing::useNamedTemporaryFiles(named); }
    ~NamedOnly() { plat::testing::useNamedTemporaryFiles(false); }
};

void ageBy(const QString &path, time_t seconds)
{
    const timespec t[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, AT_SYMLINK_NOFOLLOW), 0)
        << path.toStdString();
}

bool isHiddenTemporaryOf(const QString &name, const QString &target)
{
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}\\.tmp$"));
    const auto m = re.match(name);
    return m.hasMatch() && m.captured(1) == target;
}

const QString kNoSpace =
    QStringLiteral("Não há espaço livre no disco. (código %1 do sistema)").arg(ENOSPC);

} // namespace

// A full disk, for real: the write fails, the old file is what it was, and
// nothing of the attempt stays in the folder. A buffered write that only
// failed when flushed at the end was once taken for a success here.
TEST(WholeFile, AFullDiskLeavesTheOldFileAndSaysWhy)
{
    DiscoPequeno disco;
    if (!disco.montado())
        GTEST_SKIP() << "tmpfs não pôde ser montado (precisa de root)";
    const QString alvo = disco.file(QStringLiteral("relatório.txt"));
    struct Caso
    {
        qint64 livres;
        qsizetype tamanho;
    } casos[] = {{0, 10}, {4096, 10000}, {8192, 100000}};
    for (const Caso &c : casos)
        for (bool named : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.tamanho << (named ? " named" : " unnamed"));
            NamedOnly mode(named);
            put(alvo, "antigo");
            disco.enche(c.livres);
            try {
                plat::writeWholeFile(alvo, bigContent(c.tamanho));
                ADD_FAILURE() << "gravou num disco cheio";
            } catch (const plat::EFileWriteError &e) {
                EXPECT_EQ(e.systemError(), ENOSPC);
                EXPECT_EQ(e.message(),
                          QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(alvo) +
                              kNoSpace);
            }
            EXPECT_EQ(bytesOf(alvo), "antigo");
            EXPECT_EQ(filesIn(disco.path()), QStringList{QStringLiteral("relatório.txt")});
            disco.esvazia();
            plat::writeWholeFile(alvo, bigContent(c.tamanho));
            EXPECT_EQ(bytesOf(alvo), bigContent(c.tamanho));
        }
}

// The same through the seam that fails a write after a number of bytes, for
// machines where no file system can be mounted.
TEST(WholeFile, AWriteThatFailsMidwayLeavesNoTrace)
{
    TempDir dir;
    const QString alvo = dir.file(QStringLiteral("a.IMPT"));
    for (qint64 n : {0, 1, 4095, 9999})
        for (bool named : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << (named ? " named" : " unnamed"));
            NamedOnly mode(named);
            put(alvo, "antigo");
            {
                FailAfter full(n);
                try {
                    plat::writeWholeFile(alvo, bigContent(10000));
                    ADD_FAILURE() << "no error";
                } catch (const plat::EFileWriteError &e) {
                    EXPECT_EQ(e.reason(), kNoSpace);
                }
            }
            EXPECT_EQ(bytesOf(alvo), "antigo");
            EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("a.IMPT")});
        }
    // A folder that is not there.
    try {
        plat::writeWholeFile(dir.file(QStringLiteral("não há/a.IMPT")), "x");
        ADD_FAILURE() << "no error";
    } catch (const plat::EFileWriteError &e) {
        EXPECT_EQ(e.reason(),
                  QStringLiteral("A pasta não existe. (código %1 do sistema)").arg(ENOENT));
    }
}

// While a write is under way the folder shows nothing of it where the file
// system has unnamed files; elsewhere it shows one hidden file beside the
// target. Either way the commit leaves the target alone in the folder.
TEST(WholeFile, TheContentWaitsInAnUnnamedFileOrElseInAHiddenOne)
{
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        NamedOnly mode(named);
        TempDir dir;
        const QString alvo = dir.file(QStringLiteral("a.IMPT"));
        put(alvo, "antigo");
        {
            plat::WholeFile f(alvo);
            f.write("novo");
            const QStringList during = filesIn(dir.path());
            if (named) {
                ASSERT_EQ(during.size(), 2);
                EXPECT_TRUE(isHiddenTemporaryOf(during[0], QStringLiteral("a.IMPT")))
                    << during[0].toStdString();
            } else {
                EXPECT_EQ(during, QStringList{QStringLiteral("a.IMPT")});
                EXPECT_TRUE(f.temporaryPath().startsWith(QStringLiteral("/proc/self/fd/")));
            }
            EXPECT_EQ(bytesOf(alvo), "antigo");
            // A library that only writes by name rewrites the same file.
            QFile byName(f.temporaryPath());
            ASSERT_TRUE(byName.open(QIODevice::WriteOnly | QIODevice::Truncate));
            byName.write("pelo nome");
            byName.close();
            f.commit();
        }
        EXPECT_EQ(bytesOf(alvo), "pelo nome");
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("a.IMPT")});
    }
}

// A writer killed (kill -9) midway, for real: a child process is killed
// while it writes, or with its file complete just before the rename. The
// target is the old file; an unnamed file leaves nothing; what a named one
// (or a linked one about to be renamed) leaves is removed by the next write
// into the folder once it is stale, by another program's run.
TEST(WholeFile, AWriterKilledMidwayLeavesNothingThatOutlivesTheNextWrite)
{
    enum Ponto { Escrevendo, AntesDoRename };
    struct Caso
    {
        bool named;
        Ponto ponto;
        int sobras; // hidden files right after the kill
    } casos[] = {
        {false, Escrevendo, 0},
        {false, AntesDoRename, 1},
        {true, Escrevendo, 1},
        {true, AntesDoRename, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << (c.named ? "named " : "unnamed ") << c.ponto);
        TempDir dir;
        const QString alvo = dir.file(QStringLiteral("SIOPS 6º Bimestre.IMPT"));
        put(alvo, "antigo");
        int pronto[2];
        ASSERT_EQ(::pipe(pronto), 0);
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            // The child: says where it stands, then waits for its end.
            ::close(pronto[0]);
            plat::testing::useNamedTemporaryFiles(c.named);
            auto avisaEEspera = [&] {
                const char x = 'x';
                (void)!::write(pronto[1], &x, 1);
                for (;;)
                    ::pause();
            };
            if (c.ponto == AntesDoRename)
                plat::testing::beforeRename(avisaEEspera);
            try {
                plat::WholeFile f(alvo);
                f.write(bigContent(100000));
                if (c.ponto == Escrevendo)
                    avisaEEspera();
                f.commit();
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(pronto[1]);
        char x = 0;
        ASSERT_EQ(::read(pronto[0], &x, 1), 1);
        ::close(pronto[0]);
        ASSERT_EQ(::kill(filho, SIGKILL), 0);
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);

        EXPECT_EQ(bytesOf(alvo), "antigo");
        QStringList sobras = filesIn(dir.path());
        sobras.removeAll(QStringLiteral("SIOPS 6º Bimestre.IMPT"));
        ASSERT_EQ(sobras.size(), c.sobras) << sobras.join(' ').toStdString();
        for (const QString &s : sobras) {
            EXPECT_TRUE(isHiddenTemporaryOf(s, QStringLiteral("SIOPS 6º Bimestre.IMPT")));
            ageBy(dir.file(s), 120);
        }
        plat::writeWholeFile(dir.file(QStringLiteral("outro.IMPT")), "x");
        EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("SIOPS 6º Bimestre.IMPT"),
                                                    QStringLiteral("outro.IMPT")}));
        EXPECT_EQ(bytesOf(alvo), "antigo");
    }
}

// The sweep removes a hidden file of ours that no writer holds and that has
// not changed for a minute, and nothing else: not the file of a writer at
// work (it holds a lock), not one just made, not other names, not folders
// or links.
TEST(WholeFile, TheSweepRemovesOnlyStaleTemporaryFilesOfOurs)
{
    TempDir dir;
    struct Arquivo
    {
        const char *nome;
        enum { Arquivo_, Pasta, Link } tipo;
        bool velho, preso, fica;
    } arquivos[] = {
        {".a.IMPT.Ab12cD.tmp", Arquivo::Arquivo_, true, false, false},
        {".ZELT.INI.999999.tmp", Arquivo::Arquivo_, true, false, false},
        {".b.IMPT.Ab12cD.tmp", Arquivo::Arquivo_, true, true, true},
        {".c.IMPT.Ab12cD.tmp", Arquivo::Arquivo_, false, false, true},
        {".d.IMPT.tmp", Arquivo::Arquivo_, true, false, true},
        {"e.IMPT.Ab12cD.tmp", Arquivo::Arquivo_, true, false, true},
        {".f.IMPT.Ab-2cD.tmp", Arquivo::Arquivo_, true, false, true},
        {".g.IMPT.Ab12cD.tmp", Arquivo::Pasta, true, false, true},
        {".h.IMPT.Ab12cD.tmp", Arquivo::Link, true, false, true},
    };
    int presa = -1;
    QStringList ficam = {QStringLiteral("novo.IMPT"), QStringLiteral("x")};
    put(dir.file(QStringLiteral("x")), "alvo do link");
    for (const Arquivo &a : arquivos) {
        const QString caminho = dir.file(QString::fromUtf8(a.nome));
        if (a.tipo == Arquivo::Pasta)
            ASSERT_TRUE(QDir().mkdir(caminho));
        else if (a.tipo == Arquivo::Link)
            ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("x")), caminho));
        else
            put(caminho, "meio arquivo");
        if (a.velho)
            ageBy(caminho, 120);
        if (a.preso) {
            presa = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(presa, LOCK_SH), 0);
        }
        if (a.fica && a.tipo != Arquivo::Pasta)
            ficam << QString::fromUtf8(a.nome);
    }
    plat::writeWholeFile(dir.file(QStringLiteral("novo.IMPT")), "x");
    ficam.sort();
    EXPECT_EQ(filesIn(dir.path()), ficam);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral(".g.IMPT.Ab12cD.tmp"))).isDir());
    ::close(presa);
}

// Where only the file may be written (not its folder) it is rewritten in
// place; a failure then puts its old bytes back, longer or shorter.
TEST(WholeFile, AFileInAReadOnlyFolderIsRewrittenInPlaceOrPutBack)
{
    TempDir dir;
    const QString pasta = dir.file(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString alvo = pasta + QStringLiteral("/ZELT.INI");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QByteArray velho = "[ZELT]\r\nano=2025\r\nServidor=antigo\r\n";
    struct Caso
    {
        QByteArray novo;
        qint64 falhaApos; // -1: no failure
    } casos[] = {
        {"[ZELT]\r\nano=2026\r\n", -1},
        {bigContent(5000), -1},
        {bigContent(5000), 40},
        {"[ZELT]\r\n", 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.falhaApos);
        ::chmod(QFile::encodeName(pasta).constData(), 0755);
        put(alvo, velho);
        ::chmod(QFile::encodeName(alvo).constData(), 0666);
        ::chmod(QFile::encodeName(pasta).constData(), 0555);
        {
            OrdinaryUser user;
            FailAfter full(c.falhaApos);
            try {
                plat::writeWholeFile(alvo, c.novo, plat::WriteFallback::InPlace);
                EXPECT_LT(c.falhaApos, 0) << "no error";
            } catch (const plat::EFileWriteError &e) {
                EXPECT_GE(c.falhaApos, 0) << e.what();
                EXPECT_EQ(e.reason(), kNoSpace);
            }
            // Without the fallback the folder's permission decides.
            EXPECT_THROW(plat::writeWholeFile(alvo, "x"), plat::EFileWriteError);
        }
        EXPECT_EQ(bytesOf(alvo), c.falhaApos < 0 ? c.novo : velho);
        EXPECT_EQ(filesIn(pasta), QStringList{QStringLiteral("ZELT.INI")});
    }
    ::chmod(QFile::encodeName(pasta).constData(), 0755);
}

TEST(WholeFile, NewFilesGetTheUsersPermissionsReplacedOnesKeepTheirs)
{
    TempDir dir;
    const mode_t before = ::umask(022);
    const QString novo = dir.file(QStringLiteral("novo.pdf"));
    plat::writeWholeFile(novo, "x");
    EXPECT_EQ(modeOf(novo), mode_t(0644));
    ::umask(027);
    const QString outro = dir.file(QStringLiteral("outro.pdf"));
    plat::writeWholeFile(outro, "x");
    EXPECT_EQ(modeOf(outro), mode_t(0640));
    ::umask(before);

    const QString privado = dir.file(QStringLiteral("GeradorSIOPS.ini"));
    put(privado, "a");
    ::chmod(QFile::encodeName(privado).constData(), 0600);
    plat::writeWholeFile(privado, "b");
    EXPECT_EQ(modeOf(privado), mode_t(0600));
    EXPECT_EQ(bytesOf(privado), "b");

    // A file made read-only stays as it is (root may write anything).
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QString protegido = dir.file(QStringLiteral("protegido.INI"));
    put(protegido, "antigo");
    ::chmod(QFile::encodeName(protegido).constData(), 0444);
    {
        OrdinaryUser user;
        try {
            plat::writeWholeFile(protegido, "novo");
            ADD_FAILURE() << "replaced a read-only file";
        } catch (const plat::EFileWriteError &e) {
            EXPECT_EQ(e.systemError(), EACCES);
        }
    }
    EXPECT_EQ(bytesOf(protegido), "antigo");

    // A name that just fits the file system still gets its temporary file.
    const QString longo = dir.file(QString(240, QLatin1Char('x')) + QStringLiteral("ção.IMPT"));
    plat::writeWholeFile(longo, "x");
    EXPECT_EQ(bytesOf(longo), "x");

    // A link stays a link; the file it points at gets the content.
    const QString real = dir.file(QStringLiteral("real.ini"));
    const QString link = dir.file(QStringLiteral("ZELT.INI"));
    put(real, "velho");
    ASSERT_TRUE(QFile::link(real, link));
    plat::writeWholeFile(link, "novo");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(real), "novo");
}

// Every writer of the program on a full disk: the error in Portuguese, the
// old file whole.
TEST(WholeFile, SettingsAndPacketsOnAFullDiskKeepTheOldFile)
{
    DiscoPequeno disco;
    if (!disco.montado())
        GTEST_SKIP() << "tmpfs não pôde ser montado (precisa de root)";
    const QString ini = disco.file(QStringLiteral("ZELT.INI"));
    const QString pacote = disco.file(QStringLiteral("RELACIONAMENTO.XML"));
    const QByteArray iniVelho = "[ZELT]\r\nano=2025\r\n";
    put(ini, iniVelho);

    plat::ClientDataSet ds(QStringLiteral("cds"));
    plat::FieldDef campo;
    campo.name = QStringLiteral("NOME");
    campo.type = plat::FieldType::String;
    campo.size = 200;
    ds.fieldDefs() = {campo};
    ds.createDataSet();
    ds.append();
    ds.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("antigo"));
    ds.post();
    ds.saveToFile(pacote);
    const QByteArray pacoteVelho = bytesOf(pacote);
    for (int i = 0; i < 40; ++i) {
        ds.append();
        ds.fieldByName(QStringLiteral("NOME"))->setValue(QString(190, QLatin1Char('n')));
        ds.post();
    }

    disco.enche(0);
    try {
        plat::IniFile(ini).writeString(QStringLiteral("ZELT"), QStringLiteral("Servidor"),
                                       QString(3000, QLatin1Char('s')));
        ADD_FAILURE() << "INI gravado num disco cheio";
    } catch (const plat::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo de configuração "
                                              "%1: ")
                                       .arg(ini) +
                                   kNoSpace);
    }
    try {
        ds.saveToFile(pacote);
        ADD_FAILURE() << "pacote gravado num disco cheio";
    } catch (const plat::EDatabaseError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(pacote) + kNoSpace);
    }
    EXPECT_EQ(bytesOf(ini), iniVelho);
    EXPECT_EQ(bytesOf(pacote), pacoteVelho);
    EXPECT_EQ(filesIn(disco.path()),
              (QStringList{QStringLiteral("RELACIONAMENTO.XML"), QStringLiteral("ZELT.INI")}));
}

// Asked before a run writes its first file: whether a folder takes new files
// (tried, as permission bits do not tell: root passes them all, and /proc
// takes nothing they allow), and whether a name fits, in the bytes it takes
// on disk. What the answers allow, a write does.
TEST(WholeFile, AFolderThatTakesNoFileAndANameTooLongAreToldBeforehand)
{
    TempDir dir;
    for (bool named : {false, true}) {
        NamedOnly modo(named);
        EXPECT_EQ(plat::folderWriteProblem(dir.path()), "") << named;
        EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << "the trial leaves nothing";
    }
    EXPECT_EQ(
        plat::folderWriteProblem(QStringLiteral("/proc/")),
        QStringLiteral("A pasta não aceita arquivos novos. (código %1 do sistema)").arg(ENOENT));
    const QString fechada = dir.file(QStringLiteral("fechada"));
    ASSERT_TRUE(QDir().mkpath(fechada));
    ::chmod(QFile::encodeName(fechada).constData(), 0555);
    {
        OrdinaryUser user;
        EXPECT_EQ(plat::folderWriteProblem(fechada),
                  QStringLiteral("Permissão negada. (código %1 do sistema)").arg(EACCES));
    }
    ::chmod(QFile::encodeName(fechada).constData(), 0755);
    DiscoPequeno disco;
    if (disco.somenteLeitura()) {
        EXPECT_EQ(plat::folderWriteProblem(disco.path()),
                  QStringLiteral("O disco só permite leitura. (código %1 do sistema)").arg(EROFS));
    }

    // A name: 255 bytes at most, "é" taking two.
    const QString muitoLongo =
        QStringLiteral("O nome do arquivo tem 256 bytes; a pasta aceita nomes de até 255 bytes.");
    struct Caso
    {
        QString nome;
        QString problema;
    } casos[] = {
        {QString(255, QLatin1Char('a')), QString()},
        {QString(256, QLatin1Char('a')), muitoLongo},
        {QString(127, QChar(0xE9)) + QLatin1Char('a'), QString()},
        {QString(128, QChar(0xE9)), muitoLongo},
    };
    for (const Caso &c : casos) {
        const QString alvo = dir.file(c.nome);
        EXPECT_EQ(plat::fileNameProblem(alvo), c.problema) << c.nome.size();
        if (c.problema.isEmpty()) {
            EXPECT_NO_THROW(plat::writeWholeFile(alvo, "x")) << c.nome.size();
            QFile::remove(alvo);
        } else {
            EXPECT_THROW(plat::writeWholeFile(alvo, "x"), plat::EFileWriteError);
        }
    }

    // A whole path: the system's 4096 bytes with the closing null, and the
    // temporary file's name beside the target, 12 bytes longer than "x.IMPT".
    QString pasta = dir.path() + QStringLiteral("p");
    while (QFile::encodeName(pasta).size() < 4083 - 7 - 250)
        pasta += QLatin1Char('/') + QString(250, QLatin1Char('d'));
    const qsizetype resta = 4083 - 7 - QFile::encodeName(pasta).size();
    ASSERT_GT(resta, 1);
    pasta += QLatin1Char('/') + QString(resta - 1, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString cabe = pasta + QStringLiteral("/x.IMPT");
    ASSERT_EQ(QFile::encodeName(cabe).size(), 4083);
    for (bool named : {false, true}) {
        NamedOnly modo(named);
        EXPECT_EQ(plat::fileNameProblem(cabe), "");
        EXPECT_NO_THROW(plat::writeWholeFile(cabe, "x")) << named;
        QFile::remove(cabe);
        const QString passa = pasta + QStringLiteral("/xy.IMPT");
        EXPECT_EQ(plat::fileNameProblem(passa),
                  "O caminho do arquivo tem 4084 bytes; o sistema aceita caminhos de até 4083 "
                  "bytes.");
        EXPECT_THROW(plat::writeWholeFile(passa, "x"), plat::EFileWriteError) << named;
    }
}
