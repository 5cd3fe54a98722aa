// The PI section's tables of the state court: the keys each step writes,
// read here from the court's lists as they are published (not from the
// section's own tables), their texts, and on a real database the block of
// 2014, which cleans the tables and rewrites the stored group codes before it
// writes, once; the block of 2019 with its warning box; the groups of 2021,
// marked by the VAAT groups; and nothing of a block that fails half-way.

#include "CatalogoBase.h"
#include "CatalogoFontes.h"
#include "ExecucaoGravada.h"
#include "ListasTribunal.h"

#include <gtest/gtest.h>

using catalogo::Gravador;

namespace {

using Linhas = std::vector<QStringList>;

using listas_tribunal::codigos;

// The application groups of a list, but "0", which the rules accept and the
// court's table does not hold.
QStringList grupos(const QString &lista)
{
    QStringList r = codigos(lista, 3);
    r.removeAll("000");
    return r;
}

// The court's lists.
const QString kGrupos2014 = "1-11, 901-911";
const QString kGrupos2019 =
    "1, 90, 110, 112-114, 120-125, 130, 140, 190, 212-215, 220, 221, 230, 240, 290, 311, 312, "
    "390, 410, 420, 430, 510, 520, 530, 610, 620, 630, 910, 920, 930, 940, 950, 970, 980, 990";
const QString kGrupos2020 =
    "1, 90, 112-117, 120-125, 130, 140, 190, 212-215, 220, 221, 230, 240, 290, 311, 312, 390, "
    "410, 420, 430, 510, 520, 530, 550, 610, 620, 630, 910, 920, 930, 940, 950, 961, 962, 971, "
    "972, 979, 980, 990";
const QString kGrupos2021 =
    "1, 90, 112-125, 129, 130, 140, 190, 212-215, 220, 221, 230, 240, 290, 311, 312, 390, 410, "
    "420, 430, 510, 520, 530, 550, 610, 620, 630, 910, 920, 930, 940, 950, 961, 962, 971, 972, "
    "979, 980, 990";
const QString kAplicacoesA = "0, 100, 110, 120, 130, 131, 200, 210, 220, 230, 240, 250, 260, 270, "
                             "280, 300, 310, 320, 330, 340, 400, 410, 420, 500, 510, 520, 530";
const QString kAplicacoes2018 =
    "0, 100, 110, 115, 120, 130, 135, 140, 150, 160, 170, 200, 210, 215, 220, 230, 240, 270, "
    "280, 300, 310, 315, 340, 345, 400, 410, 540, 550, 560";
const QString kAplicacoes2019a2021 =
    "0, 100, 110, 115, 116, 118-120, 129, 130, 135, 140, 150, 160, 170, 200, 210, 215, 220, "
    "230, 240, 270, 280, 300, 310, 315, 340, 345, 400, 540, 550, 560";
const QString kAplicacoesDesde2022 = "0, 120, 150, 200, 215, 220, 230, 300, 315, 999";
const QString kDetalhamentos = "1111, 1121, 2111, 2121, 3120, 3220, 7000-7004, 9120, 9999";

std::vector<ChamadaGravada> grava(int ano, Gravador g)
{
    ExecucaoGravada e("PI", ano);
    catalogo::secaoPI(e);
    return e.de(g);
}

QStringList chaves(const std::vector<ChamadaGravada> &cs)
{
    QStringList r;
    for (const auto &c : cs)
        r << c.a;
    return r;
}

} // namespace

TEST(CatalogoFontesPI, TabelasDoTribunalSaoAsListasDasRegras)
{
    const struct
    {
        int ano;
        Gravador g;
        QStringList esperadas; // in writing order
        int quantas;           // as the court's table counts them
    } casos[] = {
        {2019, Gravador::GravaFongrupo, codigos(kGrupos2019, 3), 44},
        {2020, Gravador::GravaFongrupo, codigos(kGrupos2020, 3), 51},
        {2021, Gravador::GravaFongrupo, codigos(kGrupos2021, 3), 54},
        // 2019 and 2020 hold the groups the rules accept for 2018.
        {2019, Gravador::GravaVinculo, grupos(kAplicacoes2018), 28},
        {2020, Gravador::GravaVinculo, grupos(kAplicacoes2018), 28},
        {2021, Gravador::GravaVinculo, grupos(kAplicacoes2019a2021), 31},
        {2022, Gravador::GravaVinculo, grupos(kAplicacoesDesde2022), 9},
        {2023, Gravador::GravaVinculo, grupos(kAplicacoesDesde2022), 9},
        {2030, Gravador::GravaVinculo, grupos(kAplicacoesDesde2022), 9},
        {2023, Gravador::GravaFonro, codigos(kDetalhamentos, 4), 13},
        {2030, Gravador::GravaFonro, codigos(kDetalhamentos, 4), 13},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.ano) + ' ' + nomeDoGravador(c.g));
        EXPECT_EQ(c.esperadas.size(), c.quantas);
        EXPECT_EQ(chaves(grava(c.ano, c.g)), c.esperadas);
    }
}

TEST(CatalogoFontesPI, TextosDasLinhas)
{
    // Source groups up to 2021: blank FONTIPO, plain texts; in 2021 the
    // VAAT's groups say so.
    for (int ano : {2019, 2020, 2021})
        for (const auto &c : grava(ano, Gravador::GravaFongrupo)) {
            EXPECT_EQ(c.b, "") << ano << ' ' << c.a.toStdString();
            EXPECT_TRUE(c.simplesEm(2)) << ano << ' ' << c.a.toStdString();
            const bool vaat = ano == 2021 && (c.a == "118" || c.a == "129");
            EXPECT_EQ(c.c, "Fonte de Recursos " + c.a + (vaat ? " - VAAT" : ""));
        }

    // Application groups: the group and its name only; "999" in the court's
    // words.
    for (int ano : {2019, 2021, 2023})
        for (const auto &c : grava(ano, Gravador::GravaVinculo)) {
            EXPECT_EQ(c.c + c.d + c.e, "") << c.a.toStdString();
            if (c.a == "999") {
                EXPECT_EQ(c.b, "Não se aplica");
            }
            EXPECT_EQ(c.simplesEm(1), c.a != "999") << ano << ' ' << c.a.toStdString();
        }

    // Details: the national complements with their texts, the court's own
    // codes plain, and "9999".
    QMap<QString, QString> textos;
    for (const auto &c : grava(2024, Gravador::GravaFonro)) {
        textos[c.a] = c.b;
        const bool proprio = c.a.startsWith('7') || c.a == "9120";
        EXPECT_EQ(c.simplesEm(1), proprio) << c.a.toStdString();
        EXPECT_FALSE(c.b.isEmpty()) << c.a.toStdString();
    }
    EXPECT_EQ(textos["9999"], "Não se Aplica");
    EXPECT_EQ(textos["3220"], "Transf.Estados Emenda Parlam. bancada");
    EXPECT_EQ(textos["7000"], "Detalhamento 7000");
}

namespace {

const char *const kTabelas[] = {"FONINDUSO", "FONGRUPO",  "FONCODIGO", "FONRO",
                                "VINGRUPO",  "VINCODIGO", "DESCON"};

// What a run may touch, keys included.
std::vector<Linhas> foto(CatalogoBase &b)
{
    std::vector<Linhas> r;
    for (const char *t : kTabelas)
        r.push_back(b.linhas(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t)));
    return r;
}

// Groups "1" and "12" that movements use, "5" that none uses, and an
// application group without codes.
const char *const kAntes =
    "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '1', 'Meu');"
    "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '12', 'Doze');"
    "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (3, '5', 'Sem uso');"
    "INSERT INTO DESCON (CONTA, FONGRUPO) VALUES (1, '1');"
    "INSERT INTO DESCON (CONTA, FONGRUPO) VALUES (2, '12');"
    "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (1, '777', 'Sem códigos');";

const QString kAviso2014 = "TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS "
                           "PARA A TABELA DO SAGRES 2014!";

} // namespace

TEST(CatalogoFontesPI, Bloco2014LimpaReescreveOsGruposEEscreveUmaVez)
{
    CatalogoBase b("PI", 2014);
    b.sql(kAntes);
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    ASSERT_EQ(b.mensagens.shown.size(), 1u);
    EXPECT_EQ(b.mensagens.shown[0].text, kAviso2014);
    EXPECT_EQ(b.mensagens.shown[0].icon, plat::MsgIcon::Information);

    // "1" and "12" stay, with three digits, "1" as the court's "001"; "5" went
    // and came back as the court's "005".
    QStringList esperados = codigos(kGrupos2014, 3) << "012";
    esperados.sort();
    EXPECT_EQ(b.coluna("SELECT FONGRUPO FROM FONGRUPO ORDER BY 1"), esperados);
    const QStringList tipos = {"1",  "2",  "3",  "4",  "5",  "6",  "2",  "2",  "2",  "2",  "2", "-",
                               "91", "92", "93", "94", "95", "96", "97", "92", "92", "92", "92"};
    EXPECT_EQ(b.coluna("SELECT COALESCE(FONTIPO, '-') FROM FONGRUPO ORDER BY FONGRUPO"), tipos);
    EXPECT_EQ(b.linhas("SELECT PK_FONGRUPO, FONGRUPO, FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO "
                       "IN ('001', '005', '012') ORDER BY 2"),
              (Linhas{{"1", "001", "TESOURO"},
                      {b.coluna("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '005'").value(0),
                       "005", "Fonte de Recursos 005"},
                      {"2", "012", "Doze"}}));
    EXPECT_EQ(b.linhas("SELECT CONTA, FONGRUPO FROM DESCON ORDER BY 1"),
              (Linhas{{"1", "1"}, {"2", "12"}}));

    // The court's application groups, "777" gone, each with its standard
    // code "000".
    const QStringList aplicacoes = grupos(kAplicacoesA);
    EXPECT_EQ(aplicacoes.size(), 26);
    EXPECT_EQ(b.coluna("SELECT VINGRUPO FROM VINGRUPO ORDER BY 1"), aplicacoes);
    EXPECT_EQ(b.coluna("SELECT VINGRUPO FROM VINCODIGO WHERE VINCODIGO = '000' AND PADRAO = 'S' "
                       "ORDER BY 1"),
              aplicacoes);
    EXPECT_EQ(b.conta("VINCODIGO"), 26);

    // Its standard codes mark it done: a second run touches nothing.
    const auto primeira = foto(b);
    b.mensagens.clear();
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(foto(b), primeira);
    EXPECT_TRUE(b.mensagens.shown.empty());

    // So does any standard code: nothing is cleaned or written.
    CatalogoBase c("PI", 2014);
    c.sql(QString(kAntes) + "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO) "
                            "VALUES (1, '777', '001', 'S');");
    const auto antes = foto(c);
    ASSERT_TRUE(c.atualiza()) << c.erros.toStdString();
    EXPECT_EQ(foto(c), antes);
    EXPECT_TRUE(c.mensagens.shown.empty());
}

TEST(CatalogoFontesPI, Bloco2019ReescreveEAvisaACadaVez)
{
    CatalogoBase b("PI", 2019);
    b.sql("INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (1, '170', 'Meu');");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        b.mensagens.clear();
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        ASSERT_EQ(b.mensagens.shown.size(), 1u);
        EXPECT_EQ(b.mensagens.shown[0].text,
                  QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM "
                                 "ATUALIZADOS PARA A TABELA DO SAGRES 2019!"));
        EXPECT_EQ(b.mensagens.shown[0].icon, plat::MsgIcon::Warning);
        EXPECT_EQ(b.coluna("SELECT VINGRUPO FROM VINGRUPO ORDER BY 1"), grupos(kAplicacoes2018));
        EXPECT_EQ(b.conta("VINCODIGO"), 28);
        // A stored group keeps its own name.
        EXPECT_EQ(b.linhas("SELECT PK_VINGRUPO, VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '170'"),
                  (Linhas{{"1", "Meu"}}));
    }
}

TEST(CatalogoFontesPI, GruposDe2021MarcadosPelosDoVAAT)
{
    const struct
    {
        const char *preparo;  // besides a stored "001" of type "1"
        const char *texto118; // after the run
        bool repete;          // the step runs again on the next call
    } casos[] = {
        {"", "Fonte de Recursos 118 - VAAT", false},
        // The first marker there, the second missing.
        {"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '118', "
         "'Complementação VAAT');",
         "Complementação VAAT", false},
        // A "118" whose text does not speak of the VAAT.
        {"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '118', "
         "'Minha 118');",
         "Minha 118", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.preparo);
        CatalogoBase b("PI", 2021);
        b.sql(QString("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONTIPO, FONGRUPODESC) "
                      "VALUES (1, '001', '1', 'Meu');") +
              c.preparo);
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_TRUE(b.mensagens.shown.empty());
        EXPECT_EQ(b.coluna("SELECT FONGRUPO FROM FONGRUPO ORDER BY 1"), codigos(kGrupos2021, 3));
        EXPECT_EQ(b.linhas("SELECT FONGRUPO, FONGRUPODESC, COALESCE(FONTIPO, '-') FROM FONGRUPO "
                           "WHERE FONGRUPO IN ('001', '118', '129', '990') ORDER BY 1"),
                  (Linhas{{"001", "Meu", "1"},
                          {"118", c.texto118, "-"},
                          {"129", "Fonte de Recursos 129 - VAAT", "-"},
                          {"990", "Fonte de Recursos 990", "-"}}));

        // A group gone since: only a step that runs again brings it back,
        // and it changes no stored row.
        const QString leitura =
            "SELECT PK_FONGRUPO, FONGRUPO, FONGRUPODESC, COALESCE(FONTIPO, '-') FROM FONGRUPO "
            "WHERE FONGRUPO <> '990' ORDER BY 2";
        const Linhas guardados = b.linhas(leitura);
        b.sql("DELETE FROM FONGRUPO WHERE FONGRUPO = '990';");
        const auto antes = foto(b);
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.conta("FONGRUPO"), c.repete ? 54 : 53);
        EXPECT_EQ(b.linhas(leitura), guardados);
        if (!c.repete) {
            EXPECT_EQ(foto(b), antes);
        }
    }
}

TEST(CatalogoFontesPI, BlocoQueFalhaAMeioDeixaAsTabelasComoEstavam)
{
    const struct
    {
        int ano;
        const char *preparo; // besides kAntes
        const char *recusa;  // a check that refuses one row of the block
    } casos[] = {
        // The last application group.
        {2014, "", "ALTER TABLE VINGRUPO ADD CONSTRAINT RECUSA CHECK (VINGRUPO <> '530')"},
        // A group code that is not a number, which a movement uses.
        {2014,
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO) VALUES (4, 'A1');"
         "INSERT INTO DESCON (CONTA, FONGRUPO) VALUES (3, 'A1');",
         nullptr},
        // The last application group: no warning box either.
        {2019, "", "ALTER TABLE VINGRUPO ADD CONSTRAINT RECUSA CHECK (VINGRUPO <> '560')"},
        // The last detail, after the other steps of the block.
        {2023, "", "ALTER TABLE FONRO ADD CONSTRAINT RECUSA CHECK (FONRO <> 9999)"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.ano) + ' ' + c.preparo);
        CatalogoBase b("PI", c.ano);
        b.sql(QString(kAntes) + c.preparo);
        const auto antes = foto(b);
        if (c.recusa)
            b.sql(QString(c.recusa) + ';');
        EXPECT_FALSE(b.atualiza());
        EXPECT_TRUE(b.erros.startsWith(
            QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                           "acordo com o SAGRES %1! \r\rERRO:")
                .arg(c.ano)))
            << b.erros.toStdString();
        ASSERT_EQ(b.mensagens.shown.size(), 1u);
        EXPECT_EQ(b.mensagens.texts().value(0), b.erros);
        EXPECT_EQ(foto(b), antes);
    }
}
