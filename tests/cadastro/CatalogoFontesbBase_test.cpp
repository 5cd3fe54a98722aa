// The state sections CE, RN, RR, PB, PI, TO, SE, BA and AL through
// ATUALIZA_FONTES on a real exercise database: the rows each exercise band
// leaves on empty tables, a second run that duplicates nothing and rewrites
// only the unguarded steps, and blocks that fail half-way.

#include "CatalogoBase.h"

#include <gtest/gtest.h>

namespace {

using Linhas = std::vector<QStringList>;

enum Tabela { Foninduso, Fongrupo, Foncodigo, Fonro, Vingrupo, Vincodigo, nTabelas };

const char *const kTabelas[nTabelas] = {"FONINDUSO", "FONGRUPO", "FONCODIGO",
                                        "FONRO",     "VINGRUPO", "VINCODIGO"};

// Each table's code and text, as one snapshot of what a run left.
const char *const kLeitura[nTabelas] = {
    "SELECT FONINDUSO, DESCRICAO FROM FONINDUSO ORDER BY 1, 2",
    "SELECT FONGRUPO, FONGRUPODESC, COALESCE(FONTIPO, '-') FROM FONGRUPO ORDER BY 1, 2",
    "SELECT FONCODIGO, FONCODIGODESC, TIPO, VINCULADO FROM FONCODIGO ORDER BY 1, 2",
    "SELECT FONRO, DESCRICAO FROM FONRO ORDER BY 1, 2",
    "SELECT VINGRUPO, VINGRUPONOME FROM VINGRUPO ORDER BY 1, 2",
    "SELECT VINGRUPO || '/' || VINCODIGO, VINCODIGONOME, DETALHAMENTO, PADRAO FROM VINCODIGO "
    "ORDER BY 1, 2",
};

// Every text a writer sets, emptied, to tell a rewritten step from a
// skipped one: a rewritten step fills an empty text again, plain
// descriptions included (they replace no text a row holds).
const char *const kRasura = "UPDATE FONINDUSO SET DESCRICAO = '';"
                            "UPDATE FONGRUPO SET FONGRUPODESC = '';"
                            "UPDATE FONCODIGO SET FONCODIGODESC = '';"
                            "UPDATE FONRO SET DESCRICAO = '';"
                            "UPDATE VINGRUPO SET VINGRUPONOME = '';"
                            "UPDATE VINCODIGO SET VINCODIGONOME = '';";

const char *const kLimpa = "DELETE FROM FONINDUSO; DELETE FROM FONGRUPO; DELETE FROM FONCODIGO;"
                           "DELETE FROM FONRO; DELETE FROM VINGRUPO; DELETE FROM VINCODIGO;";

struct Foto
{
    Linhas tabelas[nTabelas];
};

Foto foto(CatalogoBase &b)
{
    Foto f;
    for (int t = 0; t < nTabelas; ++t)
        f.tabelas[t] = b.linhas(QString::fromLatin1(kLeitura[t]));
    return f;
}

// One database serves every case: the entity's state and exercise change and
// the six tables are emptied between cases.
void prepara(CatalogoBase &b, const char *uf, int ano)
{
    b.sql(QString::fromLatin1(kLimpa) +
          QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = '%2';").arg(uf).arg(ano));
    b.mensagens.clear();
}

} // namespace

TEST(CatalogoFontesBBase, CadaFaixaNumaBaseVaziaEDepoisNumaAtualizada)
{
    const struct
    {
        const char *uf;
        int ano;
        int linhas[nTabelas]; // FONINDUSO FONGRUPO FONCODIGO FONRO VINGRUPO VINCODIGO
        // Tables whose step runs on every call and so restores the texts.
        std::vector<Tabela> reescritas;
        const char *caixa = nullptr; // the box every run shows
    } casos[] = {
        // VINCODIGO: the code "000" of every group, and the codes of the step.
        {"CE", 2019, {2, 0, 0, 62, 45, 49}, {Foninduso}},
        {"CE", 2021, {2, 0, 0, 132, 49, 49}, {Foninduso}},
        {"CE", 2022, {0, 71, 0, 180, 0, 0}, {}},
        {"CE", 2023, {0, 85, 0, 202, 0, 0}, {}},
        // "117"/"000" is already there from its group and stays as stored.
        {"RN", 2019, {2, 0, 0, 0, 54, 76}, {Foninduso}},
        // Four of the ten codes are the groups' "000", updated in place.
        {"RN", 2020, {2, 0, 0, 0, 57, 63}, {Foninduso}},
        {"RN", 2021, {2, 57, 4, 0, 0, 0}, {Foninduso, Fongrupo, Foncodigo}},
        {"RN", 2023, {3, 84, 21, 0, 0, 0}, {}},
        {"RR", 2018, {0, 43, 0, 0, 0, 0}, {Fongrupo}},
        {"RR", 2021, {2, 54, 0, 6, 0, 0}, {Foninduso, Fongrupo, Fonro}},
        // "2124" is written twice into one row.
        {"RR", 2022, {3, 78, 26, 1, 42, 42}, {}},
        {"RR", 2024, {3, 88, 28, 1, 42, 42}, {}},
        {"PB", 2019, {0, 2, 37, 0, 0, 0}, {Fongrupo, Foncodigo}},
        {"PB",
         2022,
         {3, 83, 26, 1, 42, 42},
         {Foninduso, Fongrupo, Foncodigo, Fonro, Vingrupo, Vincodigo}},
        {"PB", 2023, {3, 86, 28, 1, 42, 42}, {}},
        {"PI",
         2019,
         {2, 44, 0, 0, 28, 28},
         {Foninduso, Fongrupo, Vingrupo, Vincodigo},
         "TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A TABELA DO "
         "SAGRES 2019!"},
        {"PI", 2020, {2, 51, 0, 0, 28, 28}, {}},
        // The VAAT groups lost their text: the groups step runs again, but
        // adds only missing groups.
        {"PI", 2021, {2, 54, 0, 0, 31, 31}, {}},
        {"PI", 2022, {3, 81, 0, 0, 9, 9}, {}},
        {"PI", 2023, {3, 86, 0, 13, 9, 9}, {}},
        // The probe looks for the text of "9" as well.
        {"TO", 2022, {3, 73, 37, 1, 0, 0}, {Foninduso}},
        {"TO", 2024, {3, 87, 37, 1, 0, 0}, {Foninduso}},
        {"BA", 2023, {3, 86, 1, 28, 0, 0}, {}},
        {"SE", 2021, {0, 0, 0, 194, 0, 0}, {Fonro}},
        {"SE", 2022, {0, 0, 0, 297, 0, 0}, {Fonro}},
        {"SE", 2023, {0, 0, 0, 333, 0, 0}, {}},
        {"AL", 2022, {0, 0, 0, 0, 0, 0}, {}},
    };
    CatalogoBase b("CE", 2019);
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        prepara(b, c.uf, c.ano);
        const QStringList caixas =
            c.caixa ? QStringList{QString::fromUtf8(c.caixa)} : QStringList{};
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.mensagens.texts(), caixas);
        const Foto primeira = foto(b);
        for (int t = 0; t < nTabelas; ++t)
            EXPECT_EQ(int(primeira.tabelas[t].size()), c.linhas[t]) << kTabelas[t];

        // Second run on the updated tables, their texts replaced.
        b.sql(QString::fromLatin1(kRasura));
        const Foto rasurada = foto(b);
        b.mensagens.clear();
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.mensagens.texts(), caixas);
        const Foto segunda = foto(b);
        for (int t = 0; t < nTabelas; ++t) {
            const bool reescrita = std::find(c.reescritas.begin(), c.reescritas.end(), Tabela(t)) !=
                                   c.reescritas.end();
            EXPECT_EQ(segunda.tabelas[t], reescrita ? primeira.tabelas[t] : rasurada.tabelas[t])
                << kTabelas[t];
        }
    }
}

TEST(CatalogoFontesBBase, LinhasComoOsCatalogosAsDao)
{
    CatalogoBase b("CE", 2022);
    // A group already there: the groups step is skipped, the detail step runs.
    b.sql("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '500', 'Meu');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.coluna("SELECT FONGRUPODESC FROM FONGRUPO"), QStringList("Meu"));
    EXPECT_EQ(b.conta("FONRO"), 180);
    EXPECT_EQ(b.conta("FONRO", "FONRO > 2147483647"), 90);
    EXPECT_EQ(b.linhas("SELECT FONRO, DESCRICAO FROM FONRO WHERE FONRO IN (1500000000, "
                       "2500000000) ORDER BY 1"),
              (Linhas{{"1500000000", "Recursos não vinculados de Impostos"},
                      {"2500000000", "Recursos não vinculados de Impostos-Exerc. Anter."}}));

    // RN 2019: the last of the names of a group stays, for the group and its
    // code "000"; the code "117"/"000" keeps its group's name.
    prepara(b, "RN", 2019);
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    const QString defensoria =
        "Recursos vinculados ao RPPS - Plano Previdenciário - Defensoria Pública do Estado";
    EXPECT_EQ(b.linhas("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '410'"),
              (Linhas{{defensoria}}));
    EXPECT_EQ(b.linhas("SELECT VINCODIGONOME, DETALHAMENTO, PADRAO FROM VINCODIGO WHERE "
                       "VINGRUPO = '410' AND VINCODIGO = '000'"),
              (Linhas{{defensoria, defensoria, "S"}}));
    EXPECT_EQ(b.coluna("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '116'"),
              QStringList("Transferências do FUNDEB - Destinação 40%"));
    EXPECT_EQ(b.coluna("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '117' AND "
                       "VINCODIGO = '000'"),
              b.coluna("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '117'"));

    // RR 2022: "2124" ends with its second text; RR 2021: the computed details.
    prepara(b, "RR", 2022);
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.coluna("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '2124'"),
              QStringList("Benefícios Previdenciários - Ministério Público de Contas - Fundo em "
                          "Repartição (Plano Previdenciário)"));
    prepara(b, "RR", 2021);
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.coluna("SELECT FONRO FROM FONRO ORDER BY FONRO"),
              QStringList({"0", "2016", "2017", "2018", "2019", "2020"}));
    EXPECT_EQ(b.coluna("SELECT DESCRICAO FROM FONRO WHERE FONRO = 2020"),
              QStringList("Recursos de 2020 Não Comprometidos (Livres)"));

    // PB 2019: the group "1" keeps the blank at the end of its text.
    prepara(b, "PB", 2019);
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.linhas("SELECT FONGRUPO, FONTIPO, '[' || FONGRUPODESC || ']' FROM FONGRUPO "
                       "ORDER BY 1"),
              (Linhas{{"1", "1", "[Recursos do Exercício Corrente ]"},
                      {"2", "91", "[Recursos de Exercícios Anteriores]"}}));

    // TO 2022 with detail 0 already there: no second one. The source codes
    // are written over the whole table: "1001" keeps its text, as the
    // catalogue holds only a plain one, and takes the flags.
    prepara(b, "TO", 2022);
    b.sql("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 0, 'Meu');"
          "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, TIPO, VINCULADO) "
          "VALUES ('1001', 'Educação', 'S', 'S');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.linhas("SELECT FONRO, DESCRICAO FROM FONRO"), (Linhas{{"0", "Meu"}}));
    EXPECT_EQ(b.linhas("SELECT FONCODIGO, FONCODIGODESC, TIPO, VINCULADO FROM FONCODIGO WHERE "
                       "FONCODIGO IN ('0000', '1001', '9010') ORDER BY 1"),
              (Linhas{{"0000", "SEM MARCADOR", "P", "N"},
                      {"1001", "Educação", "P", "N"},
                      {"9010", "Código de Fonte 9010", "P", "N"}}));
    EXPECT_EQ(b.conta("FONCODIGO"), 37);

    // BA 2024 with "605" and "704" but not "721": the 88 groups, the stored
    // ones found in place; they keep their texts, as the catalogue holds
    // only plain descriptions of them.
    prepara(b, "BA", 2024);
    b.sql("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '605', 'A');"
          "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '704', 'B');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.conta("FONGRUPO"), 88);
    EXPECT_EQ(b.conta("FONGRUPO", "FONGRUPODESC IN ('A', 'B')"), 2);
    // The details: "0" and the national complements of 2023 with their texts.
    EXPECT_EQ(b.linhas("SELECT FONRO, DESCRICAO FROM FONRO WHERE FONRO IN (0, 2122, 3210) "
                       "ORDER BY 1"),
              (Linhas{{"0", "Não se Aplica"},
                      {"2122", "Benefícios previdenciários - Tribunal de Contas - Fundo em "
                               "Repartição (Plano Financeiro)"},
                      {"3210", "Transf.Estados Emenda Parlam. individual"}}));
}

TEST(CatalogoFontesBBase, DescricaoSimplesNaoTomaOLugarDeUmTextoGuardado)
{
    // RR 2021 rewrites its groups on every call: "111" has only a plain
    // description here, "990" the court's own text.
    CatalogoBase b("RR", 2021);
    b.sql("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('111', 'Receita de Impostos');"
          "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('990', 'Outra');"
          "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('112', '');");
    const QString leitura = "SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO IN "
                            "('111', '112', '113', '990') ORDER BY 1";
    const Linhas esperadas = {{"111", "Receita de Impostos"},
                              {"112", "Fonte de Recursos 112"},
                              {"113", "Fonte de Recursos 113"},
                              {"990", "Outros Recursos Vinculados"}};
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.linhas(leitura), esperadas);
        EXPECT_EQ(b.conta("FONGRUPO"), 54);
    }
}

TEST(CatalogoFontesBBase, FiltroDaEntidade)
{
    // Entity 1 writes its own use identifiers beside those of entity 2.
    CatalogoBase b("CE", 2021);
    b.sql("INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO, DB) VALUES (1, '1', 'Dois', "
          "2);");
    ASSERT_TRUE(b.atualiza(1)) << b.erros.toStdString();
    EXPECT_EQ(b.linhas("SELECT DB, FONINDUSO, DESCRICAO FROM FONINDUSO ORDER BY DB, FONINDUSO"),
              (Linhas{{"1", "1", "Recursos do Exercício Corrente"},
                      {"1", "2", "Recursos de Exercícios Anteriores"},
                      {"2", "1", "Dois"}}));
    EXPECT_EQ(b.conta("VINGRUPO", "DB = 1"), 49);
}

TEST(CatalogoFontesBBase, BlocoQueFalhaAMeioDeixaAsTabelasComoEstavam)
{
    const struct
    {
        const char *uf;
        int ano;
        const char *recusa; // a check that refuses one row of the block
        const char *texto;  // start of Erros
        int fonCodigo;      // FONCODIGO rows left by a block before the failing one
    } casos[] = {
        {"CE", 2021, "ALTER TABLE FONRO ADD CONSTRAINT RECUSA CHECK (FONRO <> 2990000003)",
         "Atualizando Fontes \rErro: ", 0},
        {"RR", 2023, "ALTER TABLE VINGRUPO ADD CONSTRAINT RECUSA CHECK (VINGRUPO <> '560')",
         "Atualizando Fontes \rErro: ", 0},
        {"PI", 2022, "ALTER TABLE FONGRUPO ADD CONSTRAINT RECUSA CHECK (FONGRUPO <> '700')",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o "
         "SAGRES 2022! \r\rERRO:",
         0},
        {"TO", 2023, "ALTER TABLE FONRO ADD CONSTRAINT RECUSA CHECK (FONRO <> 0)",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o "
         "SICAP 2023! \r\rERRO:",
         0},
        {"BA", 2023, "ALTER TABLE FONGRUPO ADD CONSTRAINT RECUSA CHECK (FONGRUPO <> '899')",
         "Atualizando Fontes \rErro: ", 1},
        {"BA", 2024, "ALTER TABLE FONRO ADD CONSTRAINT RECUSA CHECK (FONRO <> 3220)",
         "Atualizando Fontes \rErro: ", 1},
        {"SE", 2022, "ALTER TABLE FONRO ADD CONSTRAINT RECUSA CHECK (FONRO <> 98800000)",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o "
         "SAGRES 2022! \r\rERRO:",
         0},
    };
    CatalogoBase b("CE", 2021);
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        prepara(b, c.uf, c.ano);
        // Rows the block updates before it fails.
        b.sql(
            "INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO) VALUES (7, '1', 'Meu');"
            "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (7, '500', 'Meu');");
        const Foto antes = foto(b);
        const QString recusa = QString::fromLatin1(c.recusa);
        b.sql(recusa + ';');
        EXPECT_FALSE(b.atualiza());
        b.sql(recusa.left(recusa.indexOf(" ADD ")) + " DROP CONSTRAINT RECUSA;");

        EXPECT_TRUE(b.erros.startsWith(QString::fromUtf8(c.texto))) << b.erros.toStdString();
        ASSERT_EQ(b.mensagens.shown.size(), 1u);
        EXPECT_EQ(b.mensagens.texts().value(0), b.erros);
        const Foto depois = foto(b);
        for (int t = 0; t < nTabelas; ++t) {
            if (t == Foncodigo)
                EXPECT_EQ(int(depois.tabelas[t].size()), c.fonCodigo);
            else
                EXPECT_EQ(depois.tabelas[t], antes.tabelas[t]) << kTabelas[t];
        }
    }
}
