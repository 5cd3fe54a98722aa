#include "Instalacao.h"

#include "Configuracao.h"
#include "EnvGuard.h"
#include "Messages.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::EnvGuard;
using testsupport::Instalacao;

namespace {

void grava(const QString &arquivo, const QByteArray &conteudo, mode_t modo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    ::chmod(QFile::encodeName(arquivo).constData(), modo);
}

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
    plat::ScopedMessageService guard(&msgs);
    EnvGuard semSenha("ZELT_DB_PASSWORD");
    const QString ini = inst.pastaExe() + QStringLiteral("GeradorSIOPS.ini");
    const QString arquivo = inst.pastaExe() + QStringLiteral("senha.txt");
    grava(ini, "[Configuracao]\r\nSenhaBanco=do-ini\r\nAutorRelatorios=Contabilidade\r\n", 0600);
    grava(arquivo, "do-arquivo\n", 0600);
    EnvGuard comArquivo("ZELT_DB_PASSWORD_FILE", arquivo);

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
        SCOPED_TRACE(testing::Message() << std::oct << c.arquivo << " " << c.ini);
        ::chmod(QFile::encodeName(arquivo).constData(), c.arquivo);
        ::chmod(QFile::encodeName(ini).constData(), c.ini);
        msgs.clear();
        EXPECT_EQ(Configuracao::SenhaBanco(), QString::fromLatin1(c.senha));
        EXPECT_EQ(Configuracao::SenhaBanco(), QString::fromLatin1(c.senha));
        QStringList esperados;
        static bool jaAvisouArquivo = false, jaAvisouIni = false; // once a run
        if (c.avisaArquivo && !jaAvisouArquivo)
            esperados << aviso(arquivo);
        if (c.avisaIni && !jaAvisouIni)
            esperados << aviso(ini);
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

TEST(Configuracao, SettingsWithoutAPasswordMayBeReadByAnyone)
{
    Instalacao inst;
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard(&msgs);
    EnvGuard semSenha("ZELT_DB_PASSWORD");
    EnvGuard semArquivo("ZELT_DB_PASSWORD_FILE");
    EnvGuard semUsuario("ZELT_DB_USER");
    grava(inst.pastaExe() + QStringLiteral("GeradorSIOPS.ini"),
          "[Configuracao]\r\nUsuarioBanco=LEITOR\r\n", 0644);
    EXPECT_EQ(Configuracao::SenhaBanco(), QString());
    EXPECT_EQ(Configuracao::UsuarioBanco(), QStringLiteral("LEITOR"));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}
