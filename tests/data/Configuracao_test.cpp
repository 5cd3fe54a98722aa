/*
 * Checks where Configuracao takes the database password from and when it refuses a file. The file
 * named by ZELT_DB_PASSWORD_FILE comes first, and SenhaBanco in GeradorSIOPS.ini serves when that
 * file gives nothing. Warnings go to a ScriptedMessageService, so the tests can compare their
 * exact text. A warning is shown once per file in a run, which makes the expected messages depend
 * on the calls before.
 */
#include "Instalacao.h"

#include "Configuracao.h"
#include "EnvGuard.h"
#include "Messages.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::EnvGuard;
using testsupport::Instalacao;

namespace {

// The mode is set explicitly after writing, so the umask of whoever runs the tests has no say in
// it. A failed ASSERT leaves only this helper, not the test that called it.
void grava(const QString &arquivo, const QByteArray &conteudo, mode_t modo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    ::chmod(QFile::encodeName(arquivo).constData(), modo);
}

// One arg call fills both places marked %1, the name in the sentence and the one in the chmod
// command.
QString aviso(const QString &arquivo)
{
    return QStringLiteral("A senha do banco de dados no arquivo \"%1\" não foi usada: outros "
                          "usuários podem ler o arquivo.\rDeixe-o só para o dono (permissões "
                          "u=rw, 0600, ou menos):\rchmod 600 \"%1\"")
        .arg(arquivo);
}

} // namespace

// A password file that other users may read gives no password, as with
// PostgreSQL's: a warning names the file and the fix, once a run.
TEST(Configuracao, APasswordFileOthersMayReadIsIgnoredWithAWarning)
{
    Instalacao inst;
    plat::ScriptedMessageService msgs;
    // Declared after msgs and so destroyed before it, which means the installed service never
    // outlives its object.
    plat::ScopedMessageService guard(&msgs);
    // Keeps a password from the caller's environment out of the test, so that only the two files
    // can supply one.
    EnvGuard semSenha("ZELT_DB_PASSWORD");
    const QString ini = inst.pastaExe() + QStringLiteral("GeradorSIOPS.ini");
    const QString arquivo = inst.pastaExe() + QStringLiteral("senha.txt");
    grava(ini, "[Configuracao]\r\nSenhaBanco=do-ini\r\nAutorRelatorios=Contabilidade\r\n", 0600);
    grava(arquivo, "do-arquivo\n", 0600);
    EnvGuard comArquivo("ZELT_DB_PASSWORD_FILE", arquivo);

    // One permission bit for group or others is enough to refuse a file. With 0640 the password
    // file is skipped and the ini's "do-ini" is answered; with both files at 0644 nothing is left
    // and the password is empty.
    struct Caso
    {
        mode_t arquivo, ini;
        const char *senha;
        bool avisaArquivo, avisaIni;
    } casos[] = {
        {0600, 0600, "do-arquivo", false, false},
        {0400, 0600, "do-arquivo", false, false},
        {0640, 0600, "do-ini", true, false}, // the group may read it
        {0604, 0600, "do-ini", true, false}, // anyone may read it
        {0620, 0600, "do-ini", true, false}, // the group may change it
        {0644, 0644, "", true, true},
    };
    for (const Caso &c : casos) {
        // Prints the modes in octal, as in the table; in decimal 0640 would appear as 416.
        SCOPED_TRACE(testing::Message() << std::oct << c.arquivo << " " << c.ini);
        ::chmod(QFile::encodeName(arquivo).constData(), c.arquivo);
        ::chmod(QFile::encodeName(ini).constData(), c.ini);
        msgs.clear();
        EXPECT_EQ(Configuracao::SenhaBanco(), QString::fromLatin1(c.senha));
        // The second call must give the same password again, and it would add a second message if
        // the warning were not held back.
        EXPECT_EQ(Configuracao::SenhaBanco(), QString::fromLatin1(c.senha));
        QStringList esperados;
        // Static, because the code under test also remembers for the whole process. The first
        // refused case, 0640, expects the password file's warning, 0604 and 0620 expect none, and
        // the last case expects only the ini's. Reordering the table moves the warnings, not the
        // passwords.
        static bool jaAvisouArquivo = false, jaAvisouIni = false; // once a run
        if (c.avisaArquivo && !jaAvisouArquivo)
            esperados << aviso(arquivo);
        if (c.avisaIni && !jaAvisouIni)
            esperados << aviso(ini);
        // Updated only after the expected list is built, or the first warning would never be
        // expected.
        jaAvisouArquivo |= c.avisaArquivo;
        jaAvisouIni |= c.avisaIni;
        EXPECT_EQ(msgs.texts(), esperados);
        for (const auto &m : msgs.shown) {
            EXPECT_EQ(m.caption, QStringLiteral("Atenção"));
            EXPECT_EQ(m.icon, plat::MsgIcon::Warning);
        }
    }
    // The file's other settings are read as ever.
    EXPECT_EQ(Configuracao::AutorRelatorios(), QStringLiteral("Contabilidade"));
}

// A password file that is not there, a link to nothing or a folder gives no
// password: a warning names the file and what is wrong with it, once a run,
// instead of leaving the user with the server's refusal of an empty one.
TEST(Configuracao, APasswordFileThatLeadsToNoPasswordIsNamedWithWhatIsWrong)
{
    Instalacao inst;
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard(&msgs);
    EnvGuard semSenha("ZELT_DB_PASSWORD");
    grava(inst.pastaExe() + QStringLiteral("GeradorSIOPS.ini"),
          "[Configuracao]\r\nSenhaBanco=do-ini\r\n", 0600);
    // A blank and an accented letter in the name show that the path reaches the message unharmed.
    const QString ausente = inst.pastaExe() + QStringLiteral("não existe.txt");
    const QString link = inst.pastaExe() + QStringLiteral("senha");
    const QString sumiu = inst.pastaExe() + QStringLiteral("senha-antiga.txt");
    // The target is never created, so the link itself exists but leads nowhere.
    ASSERT_TRUE(QFile::link(sumiu, link));
    const QString pasta = inst.pastaExe() + QStringLiteral("segredos");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const struct
    {
        QString arquivo, problema;
    } casos[] = {
        {ausente, QStringLiteral("o arquivo não existe")},
        {link, QStringLiteral("é um link para \"%1\", que não existe").arg(sumiu)},
        {pasta, QStringLiteral("é uma pasta, não um arquivo")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        // Lives for one turn of the loop, so each case sets the variable anew.
        EnvGuard comArquivo("ZELT_DB_PASSWORD_FILE", c.arquivo);
        msgs.clear();
        // After the warning the search goes on to the ini, so a wrong file name does not hide a
        // password that is there.
        EXPECT_EQ(Configuracao::SenhaBanco(), QStringLiteral("do-ini"));
        EXPECT_EQ(Configuracao::SenhaBanco(), QStringLiteral("do-ini"));
        // Each of the three cases expects its own warning, so "once a run" counts by file and not
        // for the whole check.
        EXPECT_EQ(msgs.texts(),
                  QStringList{QStringLiteral("A senha do banco de dados não foi lida do arquivo "
                                             "\"%1\" (ZELT_DB_PASSWORD_FILE): %2.\rCorrija "
                                             "ZELT_DB_PASSWORD_FILE para que indique o arquivo que "
                                             "contém a senha.")
                                  .arg(c.arquivo, c.problema)});
        for (const auto &m : msgs.shown) {
            EXPECT_EQ(m.caption, QStringLiteral("Atenção"));
            EXPECT_EQ(m.icon, plat::MsgIcon::Warning);
        }
    }
}

// The ini is readable by everyone but holds no SenhaBanco, so there is nothing to protect: the
// user name is read and no warning appears.
TEST(Configuracao, SettingsWithoutAPasswordMayBeReadByAnyone)
{
    Instalacao inst;
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard(&msgs);
    EnvGuard semSenha("ZELT_DB_PASSWORD");
    EnvGuard semArquivo("ZELT_DB_PASSWORD_FILE");
    // Without this, a user name set in the caller's environment could be answered instead of
    // LEITOR.
    EnvGuard semUsuario("ZELT_DB_USER");
    grava(inst.pastaExe() + QStringLiteral("GeradorSIOPS.ini"),
          "[Configuracao]\r\nUsuarioBanco=LEITOR\r\n", 0644);
    EXPECT_EQ(Configuracao::SenhaBanco(), QString());
    EXPECT_EQ(Configuracao::UsuarioBanco(), QStringLiteral("LEITOR"));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}
