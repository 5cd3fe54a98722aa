/*
 * Exercises plat::IniFile against real files in a temporary folder, for reading, rewriting,
 * deleting, caching and locking. A typical test puts raw bytes on disk, calls the class through a
 * newly built object, then checks the value returned or the exact bytes left in the file. The byte
 * checks go around the class, so a wrong encoding or line end can't be hidden by a reader that
 * makes the same mistake. Objects for one path meet through the file on disk, the parsed copy kept
 * between reads and a lock file beside the INI file, and the later tests check those three.
 */
#include "IniFile.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

using plat::IniFile;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. If the file doesn't
// open, the failure is recorded and the test goes on with an empty array.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A failed ASSERT leaves only this helper, not the test that called it. The QFile is flushed and
// closed on return, so the next read finds the whole content on disk.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// gtest builds a new fixture for each test, so every test starts with an empty folder, which
// QTemporaryDir deletes afterwards. No INI file exists until a test writes one.
class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("ZELT.INI")); }
    // Returns a new object at each call, so a value seen by a later call has come through the file
    // or through state shared between objects, not from a member of the earlier object.
    IniFile ini() const { return IniFile(path()); }
};

// A file of the family, with CR LF line ends, Windows-1252 bytes and the
// oddities hand editing leaves behind.
const QByteArray kZelt = "; configuracao do sistema\r\n"
                         "orphan=before any section\r\n"
                         "[Banco]\r\n"
                         "Servidor = localhost \r\n"
                         "Caminho=C:\\ZELT\\DADOS\\SIOPS.FDB\r\n"
                         "Lista=a, b;c\td\r\n"
                         "Aspas=\"  quoted  \"\r\n"
                         "Simples='x'\r\n"
                         "Meia=\"half\r\n"
                         "Mistas=\"ab'\r\n"
                         ";Comentado=1\r\n"
                         "linha sem igual\r\n"
                         "Vazio=\r\n"
                         "Dup=primeiro\r\n"
                         "dup=segundo\r\n"
                         "Sinal==x=y\r\n"
                         "\r\n"
                         "  [ Entidade ]  \r\n"
                         "Cidade=S\xe3o Paulo\r\n"
                         "CHAVE=\xc9\r\n"
                         "[banco]\r\n"
                         "Servidor=segundo bloco\r\n"
                         "SoNoSegundo=1\r\n";

struct ReadCase
{
    const char *section;
    const char *key;
    // The value "<def>" stands for "not found, default returned", which keeps a missing key apart
    // from one that is present but empty.
    QString expected;
};

// A line splits at its first equals sign, so "Sinal==x=y" gives "=x=y". Spaces around the value go
// first, then one matching pair of quotes, so the spaces inside "  quoted  " survive while "half
// and "ab' keep their unmatched marks. Only the first section of a name is searched: SoNoSegundo
// sits in the second [banco] and yields the default.
TEST_F(IniFileTest, ReadsValuesTheWayWindowsDoes)
{
    writeBytes(path(), kZelt);
    const ReadCase cases[] = {
        {"Banco", "Servidor", "localhost"},
        {"BANCO", "servidor", "localhost"}, // first section wins over [banco]
        {"Banco", "Caminho", "C:\\ZELT\\DADOS\\SIOPS.FDB"},
        {"Banco", "Lista", "a, b;c\td"},
        {"Banco", "Aspas", "  quoted  "},
        {"Banco", "Simples", "x"},
        {"Banco", "Meia", "\"half"},
        {"Banco", "Mistas", "\"ab'"},
        {"Banco", ";Comentado", "<def>"},
        {"Banco", "Comentado", "<def>"},
        {"Banco", "linha sem igual", "<def>"},
        {"Banco", "Vazio", ""},
        {"Banco", "Dup", "primeiro"},
        {"Banco", "Sinal", "=x=y"},
        {"Banco", "SoNoSegundo", "<def>"},
        {"Entidade", "Cidade", QStringLiteral("São Paulo")},
        {"ENTIDADE", "chave", QStringLiteral("É")},
        {"Nenhuma", "Servidor", "<def>"},
        {"", "orphan", "<def>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini().readString(c.section, c.key, QStringLiteral("<def>")), c.expected)
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, SectionAndKeyNamesIgnoreCaseOfAccentedLetters)
{
    // C7, C3 and DA are the Windows-1252 capitals Ç, Ã and Ú, while the lookup uses small letters.
    // Names must therefore be compared as decoded text, since folding ASCII letters alone would
    // miss both the section and the key.
    writeBytes(path(), "[Configura\xc7\xc3O]\nN\xdamero=1\n");
    EXPECT_EQ(ini().readString(QStringLiteral("configuração"), QStringLiteral("número")), "1");
}

TEST_F(IniFileTest, AcceptsLfLineEnds)
{
    QByteArray lf = kZelt;
    // Same content with only the line ends changed, so the expected values match those of the CR
    // LF tests.
    lf.replace("\r\n", "\n");
    writeBytes(path(), lf);
    EXPECT_EQ(ini().readString("Banco", "Servidor"), "localhost");
    EXPECT_EQ(ini().readString("Entidade", "Cidade"), QStringLiteral("São Paulo"));
    EXPECT_EQ(ini().readSections(), QStringList({"Banco", "Entidade"}));
}

// A Windows editor that saves the file as UTF-8 puts a byte-order mark
// before the first section; the file is read as what it says it is, and a
// write keeps the mark and the encoding.
TEST_F(IniFileTest, AByteOrderMarkIsSkippedAndTheFileReadAsUtf8)
{
    writeBytes(path(), "\xEF\xBB\xBF[ZELT]\r\nano=2025\r\nCaminho_Base_Dados=/dados/São Tomé/\r\n");
    // Were the mark taken as part of the first line, "[ZELT]" would not start with a bracket and
    // the section would be lost.
    EXPECT_EQ(ini().readString("ZELT", "ano"), "2025");
    EXPECT_EQ(ini().readString("zelt", "Caminho_Base_Dados"), QStringLiteral("/dados/São Tomé/"));
    EXPECT_EQ(ini().readSections(), QStringList{"ZELT"});
    // Covers both kinds of insertion: a new key inside an existing section, then a new section at
    // the end. The accented letters must come out as UTF-8, two bytes each, to agree with the
    // mark.
    ini().writeString("ZELT", "Servidor", QStringLiteral("ação"));
    ini().writeString("LOGIN", "Usuario", QStringLiteral("José"));
    EXPECT_EQ(readBytes(path()), "\xEF\xBB\xBF[ZELT]\r\nano=2025\r\nCaminho_Base_Dados=/dados/São "
                                 "Tomé/\r\nServidor=ação\r\n[LOGIN]\r\nUsuario=José\r\n");
    // The same letters in a file without the mark are Windows-1252 bytes.
    writeBytes(path(), "[ZELT]\r\nCidade=S\xe3o\r\n");
    EXPECT_EQ(ini().readString("ZELT", "Cidade"), QStringLiteral("São"));
    ini().writeString("ZELT", "Estado", QStringLiteral("Pará"));
    EXPECT_EQ(readBytes(path()), "[ZELT]\r\nCidade=S\xe3o\r\nEstado=Par\xe1\r\n");
}

// A file saved as UTF-8 without a mark (as Linux editors save it) is read as
// UTF-8 when its bytes are valid UTF-8, and stays so when written; bytes that
// are not UTF-8 are Windows-1252. A lone CR ends a line, as in a file saved
// by an old Mac editor, and new lines get the file's own line end.
TEST_F(IniFileTest, Utf8WithoutAMarkAndCrOnlyLineEndsAreRead)
{
    // The encoding is judged on the whole file. C3 as the last byte opens a two-byte sequence that
    // never ends, and C0 AF is a form UTF-8 forbids, so both files are Windows-1252 and the new é
    // is written as E9. A file of plain ASCII fits both encodings and also gets E9, as the "CR
    // only" row shows. In "CR CR LF" the first CR ends the value's line and the CR LF is an empty
    // line, so the new key goes between them.
    struct Caso
    {
        const char *what;
        QByteArray before;
        QString caminho;  // [ZELT] Caminho_Base_Dados as read
        QByteArray after; // after writing [ZELT] Servidor=Sé
    } casos[] = {
        {"UTF-8 without a mark",
         "[ZELT]\nano=2025\nCaminho_Base_Dados=/dados/S\xc3\xa3o Tom\xc3\xa9/\n",
         QStringLiteral("/dados/São Tomé/"),
         "[ZELT]\nano=2025\nCaminho_Base_Dados=/dados/S\xc3\xa3o "
         "Tom\xc3\xa9/\nServidor=S\xc3\xa9\n"},
        {"Windows-1252: not valid UTF-8", "[ZELT]\r\nano=2025\r\nCaminho_Base_Dados=/S\xe3o/\r\n",
         QStringLiteral("/São/"),
         "[ZELT]\r\nano=2025\r\nCaminho_Base_Dados=/S\xe3o/\r\nServidor=S\xe9\r\n"},
        {"a lead byte at the very end", "[ZELT]\nCaminho_Base_Dados=/\xc3", QStringLiteral("/Ã"),
         "[ZELT]\nCaminho_Base_Dados=/\xc3\nServidor=S\xe9"},
        {"an overlong form", "[ZELT]\nCaminho_Base_Dados=\xc0\xaf\n", QStringLiteral("À¯"),
         "[ZELT]\nCaminho_Base_Dados=\xc0\xaf\nServidor=S\xe9\n"},
        {"CR only", "[ZELT]\rano=2025\rCaminho_Base_Dados=/dados/\r[LOGIN]\rUsuario=X\r",
         QStringLiteral("/dados/"),
         "[ZELT]\rano=2025\rCaminho_Base_Dados=/dados/\rServidor=S\xe9\r[LOGIN]\rUsuario=X\r"},
        {"CR only, UTF-8, no final line end", "[ZELT]\rCaminho_Base_Dados=/\xc3\xa7/",
         QStringLiteral("/ç/"), "[ZELT]\rCaminho_Base_Dados=/\xc3\xa7/\rServidor=S\xc3\xa9"},
        {"CR CR LF: an empty line between", "[ZELT]\r\r\nCaminho_Base_Dados=/a/\r\r\n",
         QStringLiteral("/a/"), "[ZELT]\r\r\nCaminho_Base_Dados=/a/\rServidor=S\xe9\r\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.what);
        writeBytes(path(), c.before);
        EXPECT_EQ(ini().readString("zelt", "caminho_base_dados"), c.caminho);
        // The first section must be found under each kind of line end. With lone CRs left unsplit,
        // the whole file would be a single line.
        EXPECT_EQ(ini().readSections().first(), QStringLiteral("ZELT"));
        ini().writeString("ZELT", "Servidor", QStringLiteral("Sé"));
        EXPECT_EQ(readBytes(path()), c.after);
        // Reading back proves that the encoding chosen for the write is also the one detected on
        // the next read, for instance after an ASCII file has gained its first E9 byte.
        EXPECT_EQ(ini().readString("ZELT", "Servidor"), QStringLiteral("Sé"));
        EXPECT_EQ(ini().textProblem(), QString());
    }
    // A file saved as UTF-16 cannot be read as settings: that is said.
    writeBytes(path(), QByteArray("\xff\xfe[\0Z\0E\0L\0T\0]\0\r\0\n\0", 18));
    // The file holds 18 bytes: FF FE, then eight characters of two bytes each whose second byte is
    // zero. Those null bytes are what the message reports. For the readable files above, the
    // problem text is empty.
    EXPECT_EQ(ini().textProblem(),
              QStringLiteral("o arquivo contém bytes nulos: foi salvo em UTF-16 (\"Unicode\") ou "
                             "não é texto; salve-o como UTF-8 ou ANSI"));
}

// A file read as UTF-8 takes any character; a Windows-1252 file that must
// hold one its code page lacks becomes UTF-8 with a mark, every line keeping
// its text, instead of refusing the write every time.
TEST_F(IniFileTest, ACharacterTheCodePageLacksMakesTheFileUtf8WithAMark)
{
    writeBytes(path(), "\xEF\xBB\xBF[SIOPS]\r\nNOME=Gerg\xc5\x91\r\n");
    // The letter ő (C5 91) has no place in Windows-1252, but this file is already UTF-8, so
    // nothing needs converting and the mark stays single.
    ini().writeString("SIOPS", "NOME", QStringLiteral("Gergő Kft."));
    ini().writeString("SIOPS", "CAMINHO", QStringLiteral("/saída/ő ✓/"));
    // The literal is split after \xad because the following d and a are hex digits and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(readBytes(path()), "\xEF\xBB\xBF[SIOPS]\r\nNOME=Gerg\xc5\x91 Kft.\r\n"
                                 "CAMINHO=/sa\xc3\xad"
                                 "da/\xc5\x91 \xe2\x9c\x93/\r\n");

    // Conversion has to decode every old line, not just add a new one: E3 becomes C3 A3, and 80,
    // the euro sign, becomes E2 82 AC. Byte 81 has no character in the code page and is carried
    // over as U+0081, written C2 81, so that it isn't lost.
    writeBytes(path(), "; S\xe3o Paulo\r\n[SIOPS]\r\nNOME=Jos\xe9\r\nX=\x80\x81\r\n");
    ini().writeString("SIOPS", "CAMINHO", QStringLiteral("/Gergő/"));
    EXPECT_EQ(readBytes(path()), "\xEF\xBB\xBF; S\xc3\xa3o Paulo\r\n[SIOPS]\r\nNOME=Jos\xc3\xa9\r\n"
                                 "X=\xe2\x82\xac\xc2\x81\r\nCAMINHO=/Gerg\xc5\x91/\r\n");
    EXPECT_EQ(ini().readString("SIOPS", "NOME"), QStringLiteral("José"));
    EXPECT_EQ(ini().readString("SIOPS", "CAMINHO"), QStringLiteral("/Gergő/"));
    // A new file gets the mark at once when its first value needs it.
    QFile::remove(path());
    ini().writeString("SIOPS", "NOME", QStringLiteral("ő"));
    EXPECT_EQ(readBytes(path()), "\xEF\xBB\xBF[SIOPS]\r\nNOME=\xc5\x91\r\n");
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrder)
{
    writeBytes(path(), kZelt);
    // The second [banco] adds no entry of its own, because names differing only in case are one
    // section.
    EXPECT_EQ(ini().readSections(), QStringList({"Banco", "Entidade"}));
    // Dup appears once, in its first spelling. The commented line and the line without an equals
    // sign are not keys, and SoNoSegundo is absent because the list comes from the first block
    // only.
    EXPECT_EQ(ini().readSection("banco"),
              QStringList({"Servidor", "Caminho", "Lista", "Aspas", "Simples", "Meia", "Mistas",
                           "Vazio", "Dup", "Sinal"}));
    EXPECT_TRUE(ini().sectionExists("ENTIDADE"));
    EXPECT_FALSE(ini().sectionExists("Nenhuma"));
    // An empty value still counts as existing, so this call can tell "Vazio=" from a missing key
    // where reading with an empty default can't.
    EXPECT_TRUE(ini().valueExists("Banco", "vazio"));
    EXPECT_FALSE(ini().valueExists("Banco", "Comentado"));
    EXPECT_FALSE(ini().valueExists("Banco", "SoNoSegundo"));
}

// The whole value must be a number that fits, or the default comes back: "12abc" is not read as
// 12, and 99999999999 exceeds 32 bits. Hexadecimal may fill all 32 bits, so 0xFFFFFFFF is accepted
// and wraps to -1.
TEST_F(IniFileTest, ReadsNumbers)
{
    writeBytes(path(), "[N]\nDec=42\nNeg=-7\nHex=0x1F\nHexUp=0XfF\nAllBits=0xFFFFFFFF\n"
                       "Text=abc\nTrail=12abc\nBadHex=0xG1\nBare=0x\nFloat=1.5\nBig=99999999999\n"
                       "One=1\nZero=0\nTwo=2\n");
    // No value in the file is -100, so that result can only be the default.
    const std::pair<const char *, int> ints[] = {
        {"Dec", 42},     {"Neg", -7},     {"Hex", 31},     {"HexUp", 255},
        {"AllBits", -1}, {"Text", -100},  {"Trail", -100}, {"BadHex", -100},
        {"Bare", -100},  {"Float", -100}, {"Big", -100},   {"Missing", -100},
    };
    for (const auto &[key, expected] : ints)
        EXPECT_EQ(ini().readInteger("N", key, -100), expected) << key;

    EXPECT_TRUE(ini().readBool("N", "One", false));
    // Any number other than zero is true. Text that is not a number gives the default, which is
    // why the "Text" check below passes true and expects it back.
    EXPECT_TRUE(ini().readBool("N", "Two", false));
    EXPECT_FALSE(ini().readBool("N", "Zero", true));
    EXPECT_TRUE(ini().readBool("N", "Text", true));
    EXPECT_FALSE(ini().readBool("N", "Missing", false));
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    // An absent file is no error when reading: each call gives its default or an empty result,
    // without an exception.
    EXPECT_EQ(ini().readString("Banco", "Servidor", "x"), "x");
    EXPECT_EQ(ini().readInteger("Banco", "Porta", 3050), 3050);
    EXPECT_TRUE(ini().readSections().isEmpty());
    EXPECT_FALSE(ini().sectionExists("Banco"));
}

TEST_F(IniFileTest, SeesChangesMadeOnDiskBetweenReads)
{
    // One object is kept for all the reads here, unlike in most tests, to show that it doesn't
    // hold on to its first answer. Both contents have the same length, so size alone would not
    // reveal the change, and removing the file must also drop the old value.
    const IniFile file = ini();
    writeBytes(path(), "[A]\r\nK=1\r\n");
    EXPECT_EQ(file.readString("A", "K"), "1");
    writeBytes(path(), "[A]\r\nK=2\r\n");
    EXPECT_EQ(file.readString("A", "K"), "2");
    QFile::remove(path());
    EXPECT_EQ(file.readString("A", "K", "gone"), "gone");
}

// The file's modification time an hour back, as a settings file not
// touched lately has it.
void makeOld(const QString &path)
{
    // The first entry is the access time and the second the modification time. Setting them moves
    // the file's status change time to now, and that one can't be set back this way.
    timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Each file is opened and parsed once and kept while it does not change on
// disk, whatever path leads to it; a change is seen even when it keeps the
// size and the modification time; a write keeps what it wrote.
TEST_F(IniFileTest, AFileIsParsedOnceWhileItDoesNotChange)
{
    writeBytes(path(), "[ZELT]\r\nano=2025\r\n");
    makeOld(path());
    const QString link = dir.filePath(QStringLiteral("atalho.ini"));
    ASSERT_TRUE(QFile::link(path(), link));
    // The counters are compared with this starting point, so only the reads made below count.
    const auto before = plat::testing::iniReads(path());
    // Even rounds go through the symbolic link and odd ones through the real path, 25 each. A
    // single open for all 50 means both names lead to the same kept copy.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(IniFile(i % 2 ? path() : link).readString("zelt", "ANO"), "2025");
    EXPECT_EQ(plat::testing::iniReads(path()).opens - before.opens, 1);
    EXPECT_EQ(plat::testing::iniReads(path()).parses - before.parses, 1);

    // 2026 has as many characters as 2025 and the file is made old again, so size and modification
    // time give little away. The count goes from 1 to 2, one parse for the new content.
    writeBytes(path(), "[ZELT]\r\nano=2026\r\n");
    makeOld(path());
    EXPECT_EQ(ini().readString("ZELT", "ano"), "2026");
    EXPECT_EQ(plat::testing::iniReads(path()).parses - before.parses, 2);

    ini().writeString("ZELT", "ano", "2027");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ini().readString("ZELT", "ano"), "2027");
    // Still 2 after a write and ten reads: the write worked from the copy already parsed, and the
    // reads used what it left behind.
    EXPECT_EQ(plat::testing::iniReads(path()).parses - before.parses, 2);
}

// Readers on other threads (a generation reads settings on its worker) see
// one whole value or another while the file is rewritten, never a torn one.
TEST_F(IniFileTest, ThreadsReadWhileTheFileIsWritten)
{
    // The file must hold a valid year before the threads start. Otherwise an early reader would
    // get the default -1 and count it as wrong.
    ini().writeString("ZELT", "ano", "2000");
    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                const int ano = ini().readInteger("ZELT", "ano", -1);
                // The writer only stores 2000 to 2040. A cut value such as "20", or an empty or
                // missing one that gives -1, falls outside the range.
                if (ano < 2000 || ano > 2040)
                    ++wrong;
            }
        });
    for (int ano = 2001; ano <= 2040; ++ano)
        ini().writeInteger("ZELT", "ano", ano);
    stop = true;
    for (auto &r : readers)
        r.join();
    // Read only after the joins, when no reader can still add to the count.
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ini().readInteger("ZELT", "ano", -1), 2040);
}

struct WriteCase
{
    const char *name;
    QByteArray before;
    QByteArray after;
};

// Every case gets the same write, [Banco] Servidor=São José. A replaced line is rebuilt as key,
// equals sign and value, so "  SERVIDOR = old " loses its spaces but keeps its capitals. A comment
// counts as non-blank, so the new key lands after ";fim" and before the blank lines. With no final
// line end, a key added to the last section leaves the file without one, while an appended section
// ends its own lines.
TEST_F(IniFileTest, WriteStringChangesOnlyWhatItMust)
{
    const WriteCase cases[] = {
        {"replaces the line keeping the key's spelling and line end",
         "; c\r\n[Banco]\r\n  SERVIDOR = old \r\nCaminho=C:\\X\r\n",
         "; c\r\n[Banco]\r\nSERVIDOR=S\xe3o Jos\xe9\r\nCaminho=C:\\X\r\n"},
        {"replaces only the first of duplicated keys and sections",
         "[banco]\nservidor=a\nservidor=b\n[Banco]\nServidor=c\n",
         "[banco]\nservidor=S\xe3o Jos\xe9\nservidor=b\n[Banco]\nServidor=c\n"},
        {"adds the key after the section's last non-blank line",
         "[Banco]\r\nCaminho=x\r\n;fim\r\n\r\n\r\n[Outra]\r\nA=1\r\n",
         "[Banco]\r\nCaminho=x\r\n;fim\r\nServidor=S\xe3o Jos\xe9\r\n\r\n\r\n[Outra]\r\nA=1\r\n"},
        {"adds the key to a last section without a final line end",
         "[Outra]\nA=1\n[Banco]\nCaminho=x",
         "[Outra]\nA=1\n[Banco]\nCaminho=x\nServidor=S\xe3o Jos\xe9"},
        {"appends the section to a file with LF line ends", "[Outra]\nA=1\n",
         "[Outra]\nA=1\n[Banco]\nServidor=S\xe3o Jos\xe9\n"},
        {"appends the section after a last line without line end", "[Outra]\r\nA=1",
         "[Outra]\r\nA=1\r\n[Banco]\r\nServidor=S\xe3o Jos\xe9\r\n"},
        {"keeps bytes the code page leaves undefined", "[Outra]\r\nA=\x81\x8d\x9d\r\n",
         "[Outra]\r\nA=\x81\x8d\x9d\r\n[Banco]\r\nServidor=S\xe3o Jos\xe9\r\n"},
    };
    for (const auto &c : cases) {
        writeBytes(path(), c.before);
        ini().writeString("Banco", "Servidor", QStringLiteral("São José"));
        EXPECT_EQ(readBytes(path()), c.after) << c.name;
    }
}

TEST_F(IniFileTest, WriteCreatesMissingFileWithCrLf)
{
    // With no file there is no line end to copy, so CR LF is used. The second write must find the
    // section made by the first and add to it, not start another [Banco].
    ini().writeString("Banco", "Servidor", "localhost");
    ini().writeInteger("Banco", "Porta", 3050);
    EXPECT_EQ(readBytes(path()), "[Banco]\r\nServidor=localhost\r\nPorta=3050\r\n");
    EXPECT_EQ(ini().readInteger("banco", "porta", 0), 3050);
}

TEST_F(IniFileTest, DeleteKeyAndEraseSectionKeepTheRest)
{
    const QByteArray before =
        "; topo\r\n[A]\r\nK=1\r\nk=dup\r\nL=2\r\n\r\n[B]\r\nK=3\r\n[a]\r\nK=4\r\nM=5\r\n";

    writeBytes(path(), before);
    // Deleting goes further than writing: it takes K and k from [A] and K from [a] too. If only
    // the first went, "k=dup" would become the key's value and the key would still exist.
    ini().deleteKey("a", "k");
    EXPECT_EQ(readBytes(path()), "; topo\r\n[A]\r\nL=2\r\n\r\n[B]\r\nK=3\r\n[a]\r\nM=5\r\n");
    EXPECT_FALSE(ini().valueExists("A", "K"));

    writeBytes(path(), before);
    // Both [A] and [a] go, along with the blank line that closes the first. The comment above [A]
    // comes before any section and stays.
    ini().eraseSection("a");
    EXPECT_EQ(readBytes(path()), "; topo\r\n[B]\r\nK=3\r\n");
    EXPECT_FALSE(ini().sectionExists("A"));

    writeBytes(path(), before);
    ini().deleteKey("A", "Nenhuma");
    ini().eraseSection("Nenhuma");
    // When nothing matches, the bytes must stay exactly as they were, duplicates and mixed case
    // included.
    EXPECT_EQ(readBytes(path()), before);
}

TEST_F(IniFileTest, DeletingFromMissingFileCreatesNothing)
{
    // Nothing can be removed from an absent file, so no empty one may appear as a side effect.
    ini().deleteKey("A", "K");
    ini().eraseSection("A");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, UnwritableFolderRaisesPortugueseError)
{
    // The folder is a plain file, which not even root can write into.
    const QString notAFolder = dir.filePath(QStringLiteral("arquivo"));
    writeBytes(notAFolder, "x");
    // The first path has a plain file where its folder should be, and the second has folders that
    // don't exist and that a write is not expected to create.
    const QString paths[] = {notAFolder + QStringLiteral("/ZELT.INI"),
                             dir.filePath(QStringLiteral("nao/existe/ZELT.INI"))};
    for (const QString &p : paths) {
        IniFile file(p);
        try {
            file.writeString("Banco", "Servidor", "x");
            ADD_FAILURE() << "no exception for " << p.toStdString();
        } catch (const plat::Exception &e) {
            // Only the start of the message is compared, up to the path and colon. The reason that
            // follows differs between the two paths.
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Não foi possível gravar o arquivo de configuração ") + p + ": "))
                << e.what();
        }
    }
    EXPECT_EQ(readBytes(notAFolder), "x");
}

TEST_F(IniFileTest, WriteLeavesNoTemporaryFileBehind)
{
    writeBytes(path(), "[A]\r\nK=1\r\n");
    ini().writeString("A", "K", "2");
    // Hidden entries are listed as well, so a leftover with a name starting with a dot would show,
    // as would a lock file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"ZELT.INI"}));
}

// Written as it stands, the first value would turn into three lines, Servidor=x, [Outra] and
// Senha=y, adding a section nobody asked for. A lone CR is refused too because the reader takes it
// as a line end.
TEST_F(IniFileTest, ValuesThatWouldCorruptTheFileAreRefused)
{
    const QByteArray before = "[Banco]\r\nServidor=a\r\n";
    writeBytes(path(), before);
    struct Case
    {
        const char *what;
        QString section, key, value, detail;
    };
    const Case cases[] = {
        {"CR LF in value", "Banco", "Servidor", "x\r\n[Outra]\r\nSenha=y",
         "o valor da chave Servidor não pode conter quebras de linha."},
        {"LF in value", "Banco", "Servidor", "x\nSenha=y",
         "o valor da chave Servidor não pode conter quebras de linha."},
        {"CR in key", "Banco", "A\rB", "x",
         "o nome da chave A\rB não pode conter quebras de linha."},
        {"LF in section", "A]\n[B", "K", "x",
         "o nome da seção [A]\n[B] não pode conter quebras de linha."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ini().writeString(c.section, c.key, c.value);
            ADD_FAILURE() << "written";
        } catch (const plat::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo de "
                                                  "configuração ") +
                                       path() + ": " + c.detail);
        }
        // The refusal must come before anything is written, so the file is compared after each
        // case.
        EXPECT_EQ(readBytes(path()), before);
    }
    // The euro sign is byte 80 in Windows-1252, so unusual but valid characters still pass.
    ini().writeString("Banco", "Servidor", QStringLiteral("São Paulo €"));
    EXPECT_EQ(ini().readString("Banco", "Servidor"), QStringLiteral("São Paulo €"));
}

// A folder without write permission allows neither a temporary file nor a rename inside it, so the
// write has to change the existing file in place. The outer folder is opened to 0755 because
// QTemporaryDir makes it private, and the ordinary user must be able to pass through it.
TEST_F(IniFileTest, AWritableFileInAReadOnlyFolderIsWritten)
{
    const QString folder = dir.filePath(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/ZELT.INI");
    writeBytes(file, "[A]\r\nK=1\r\n");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(file).constData(), 0666);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // Root writes anywhere: the write runs as an ordinary user then.
    const uid_t euid = ::geteuid();
    // True only when the test ran as root and the switch worked, so the user is switched back only
    // if it was changed.
    const bool dropped = euid == 0 && ::seteuid(65534) == 0;
    // The exception is caught here so that the user and the folder's permissions are restored
    // below even when the write fails. Without write permission on the folder, an ordinary user
    // could not delete its content at the end.
    try {
        IniFile(file).writeString("A", "K", "2");
    } catch (const plat::Exception &e) {
        ADD_FAILURE() << e.what();
    }
    if (dropped) {
        EXPECT_EQ(::seteuid(euid), 0);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(readBytes(file), "[A]\r\nK=2\r\n");
}

TEST_F(IniFileTest, AWriteWaitsForTheLockOfAnotherWriter)
{
    writeBytes(path(), "[A]\r\nK=1\r\n");
    QLockFile other(path() + QStringLiteral(".lock"));
    // The lock must be held before the writer thread starts, or the write could finish first. A
    // timeout of 0 makes the attempt fail at once instead of waiting.
    ASSERT_TRUE(other.tryLock(0));
    std::thread writer([this] { ini().writeString("A", "K", "2"); });
    // Gives the writer ample time to reach the lock. The check below reads the bytes directly, so
    // it doesn't depend on how IniFile treats a locked file.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(readBytes(path()), "[A]\r\nK=1\r\n") << "written while another writer held the file";
    // Must come before the join, because the writer is waiting for this lock and the join waits
    // for the writer.
    other.unlock();
    writer.join();
    EXPECT_EQ(ini().readString("A", "K"), "2");
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".lock")));
}

} // namespace
