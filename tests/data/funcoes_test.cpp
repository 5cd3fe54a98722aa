/*
 * Checks the text helpers, the variant chooser, the message wrappers, the revenue-structure
 * question and the LIKE filter builder, mostly by comparing a call with a literal result. The
 * filter is tested twice: first its SQL text and bound values alone, then the rows it finds in a
 * small Firebird table. Both follow the same order: MontaFiltroLike gives the condition and fills
 * the LikeFilter, the parameters are made from that SQL, and bind then sets their values. The
 * message and revenue tests put their own service or function in place of shared ones.
 */
#include "DbFixture.h"

#include "Exceptions.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "funcoes.h"

#include <gtest/gtest.h>

TEST(Funcoes, TextRoutines)
{
    EXPECT_EQ(SomenteNumeros("1.2-3/4"), "1234");
    EXPECT_EQ(SomenteNumeros("abc"), "");
    // Full-width digits count as decimal digits in Unicode, so a check by character class such as
    // QChar::isDigit would let them through.
    EXPECT_EQ(SomenteNumeros("１２"), "") << "only the digits 0 to 9";
    EXPECT_EQ(QuebraLinha(), "\r");
    EXPECT_EQ(RepeteCaractere(3, 'x'), "xxx");
    EXPECT_EQ(RepeteCaractere(0, 'x'), "");
    EXPECT_EQ(RepeteCaractere(-2, 'x'), "");
    EXPECT_EQ(DireitaTexto("abcdef", 2), "ef");
    EXPECT_EQ(DireitaTexto("abcdef", 10), "abcdef");
    EXPECT_EQ(DireitaTexto(QString(300, 'a') + "fim", 3), "fim") << "long texts too";
    EXPECT_EQ(TrocaEspacoSublinhado(" a b  c"), "_a_b__c");

    // The result has exactly largura characters: short numbers are filled from the left and long
    // ones lose their leading digits, so 12345 at width 3 gives 345. A minus sign counts as a
    // character and the zeros go before it, hence 0-5 for -5.
    struct
    {
        int valor, largura;
        const char *texto;
    } zeros[] = {{7, 3, "007"}, {12345, 3, "345"}, {5, 0, ""},
                 {0, 2, "00"},  {-5, 3, "0-5"},    {42, 2, "42"}};
    for (const auto &z : zeros)
        EXPECT_EQ(ZerosEsquerda(z.valor, z.largura), z.texto) << z.valor << " " << z.largura;
}

TEST(Funcoes, IIFVariantCopiesTheChosenValue)
{
    EXPECT_EQ(IIFVariant(true, plat::Variant(1), plat::Variant("b")).toInt(), 1);
    EXPECT_EQ(IIFVariant(false, plat::Variant(1), plat::Variant("b")).toString(), "b");
    // A null that is chosen stays null; it does not turn into zero or an empty text.
    EXPECT_TRUE(IIFVariant(false, plat::Variant(1), plat::Variant()).isNull());
}

TEST(Funcoes, MessagesGoThroughTheMessageService)
{
    plat::ScriptedMessageService msgs;
    // Declared after msgs and so destroyed before it: the guard must not outlive the service it
    // points to.
    plat::ScopedMessageService guard(&msgs);
    Mensagem("Gravado.", plat::MsgDlgType::Information, plat::MsgButtons::Ok);
    MensagemOK("Cuidado.", plat::MsgDlgType::Warning);
    MensagemOK("Falhou.", plat::MsgDlgType::Error);
    ASSERT_EQ(msgs.shown.size(), 3u);
    EXPECT_EQ(msgs.shown[0].text, "Gravado.");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Information);
    EXPECT_EQ(msgs.shown[0].caption, plat::msgDlgCaption(plat::MsgDlgType::Information));
    EXPECT_EQ(msgs.shown[1].icon, plat::MsgIcon::Warning);
    EXPECT_EQ(msgs.shown[1].buttons, plat::MsgButtons::Ok);
    EXPECT_EQ(msgs.shown[2].icon, plat::MsgIcon::Error);
}

TEST(Funcoes, NewRevenueStructureAsksTheEngine)
{
    // With no function set the question has no answer, and the call throws instead of assuming
    // one.
    PerguntaNovaEstruturaReceita = nullptr;
    EXPECT_THROW(PCASPNovaEstruturaReceita(), plat::Exception);
    PerguntaNovaEstruturaReceita = [] { return true; };
    EXPECT_TRUE(PCASPNovaEstruturaReceita());
    // The function is global, so it is cleared again for the tests that run later in the same
    // program.
    PerguntaNovaEstruturaReceita = nullptr;
}

// One test per word, its pattern a parameter: the typed text never becomes
// SQL, and a wildcard typed is escaped.
TEST(Funcoes, MontaFiltroLikeTexts)
{
    // Words are split at semicolons, trimmed and put in upper case. The first is sought at the
    // start of the name, later ones anywhere in it, so " abc ; def" gives ABC% and %DEF%. An empty
    // word still yields a pattern, one that matches any text.
    struct Caso
    {
        const char *palavras;
        QStringList padroes;
    } casos[] = {
        {" abc ; def\t", {"ABC%", "%DEF%"}},
        {"ação", {"AÇÃO%"}},
        {"", {"%"}},
        {"a;", {"A%", "%%"}},
        {"d'agua", {"D'AGUA%"}},
        {"50%;a_b\\", {"50\\%%", "%A\\_B\\\\%"}},
    };
    for (const Caso &c : casos) {
        plat::LikeFilter filtro;
        const QString condicao = MontaFiltroLike("NOME", QString::fromUtf8(c.palavras), filtro);
        QStringList testes;
        // Parameters are numbered from 1 and each cast is as long as its pattern in characters,
        // not UTF-8 bytes: AÇÃO% gives VARCHAR(5).
        for (qsizetype i = 0; i < c.padroes.size(); ++i)
            testes << QStringLiteral("(UPPER(NOME) LIKE CAST(:LIKE%1 AS VARCHAR(%2)) ESCAPE '\\')")
                          .arg(i + 1)
                          .arg(std::max<qsizetype>(1, c.padroes[i].size()));
        EXPECT_EQ(condicao, testes.join(" AND ")) << c.palavras;
        plat::Params p;
        // The parameters come from the names in the SQL, so this must run before bind sets their
        // values.
        p.syncWithSql(condicao);
        filtro.bind(p);
        QStringList valores;
        for (int i = 0; i < p.count(); ++i)
            valores << p.at(i).value.toString();
        EXPECT_EQ(valores, c.padroes) << c.palavras;
    }
}

// The condition runs on Firebird: a typed apostrophe is text, never the end
// of the literal.
TEST(Funcoes, MontaFiltroLikeFindsTheRowsOnTheDatabase)
{
    testsupport::TempDir dir;
    const QString banco = dir.file("nomes.fdb");
    testsupport::createDatabase(banco, {"CREATE TABLE PESSOA (NOME VARCHAR(40));"
                                        "INSERT INTO PESSOA VALUES ('Abcde Def');"
                                        "INSERT INTO PESSOA VALUES ('abc xyz');"
                                        "INSERT INTO PESSOA VALUES ('Olho d''agua');"
                                        "INSERT INTO PESSOA VALUES ('D''agua Santa');"
                                        "INSERT INTO PESSOA VALUES ('50% de Desconto');"
                                        "INSERT INTO PESSOA VALUES ('500 Lotes');"
                                        "INSERT INTO PESSOA VALUES ('Rua A_B');"
                                        "INSERT INTO PESSOA VALUES ('Rua AXB');"
                                        "INSERT INTO PESSOA VALUES ('C:\\Dados');"});
    // Declared after dir, so the connection is closed before the folder object is destroyed.
    auto con = testsupport::connectTo(banco);
    auto nomes = [&](const QString &palavras) {
        plat::SqlQuery q(con.get());
        plat::LikeFilter filtro;
        q.setSql("SELECT NOME FROM PESSOA WHERE " + MontaFiltroLike("NOME", palavras, filtro) +
                 " ORDER BY NOME");
        filtro.bind(q.params());
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << q.fieldByName("NOME")->asString();
        return r;
    };
    EXPECT_EQ(nomes("abc;def"), QStringList{"Abcde Def"});
    // The upper-case A sorts before the lower-case a, which fixes the order of these two rows.
    EXPECT_EQ(nomes("ABC"), (QStringList{"Abcde Def", "abc xyz"}));
    // Olho d'agua is left out because the first word must start the name. In the next case the
    // leading semicolon makes the first word empty, so d'agua is sought anywhere.
    EXPECT_EQ(nomes("d'agua"), QStringList{"D'agua Santa"});
    EXPECT_EQ(nomes(";d'agua"), (QStringList{"D'agua Santa", "Olho d'agua"}));
    EXPECT_EQ(nomes("x') OR (1=1"), QStringList{});
    // Were the typed % a wildcard, 500 Lotes would be found too; likewise Rua AXB in the next case
    // if _ were one.
    EXPECT_EQ(nomes("50%"), QStringList{"50% de Desconto"});
    EXPECT_EQ(nomes(";a_b"), QStringList{"Rua A_B"});
    // Escaped, a lone % asks for names that begin with a percent sign, and the table has none.
    EXPECT_EQ(nomes("%"), QStringList{});
    EXPECT_EQ(nomes("c:\\d"), QStringList{"C:\\Dados"});
    // Longer than the column: no row, and no truncation error.
    EXPECT_EQ(nomes(";" + QString(60, 'x')), QStringList{});
}
