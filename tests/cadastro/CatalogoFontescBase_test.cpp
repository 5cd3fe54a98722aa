// The state sections SP, PA, PE, MG, RO, RS, GO, MA, MT and MS written by
// ATUALIZA_FONTES into real exercise databases.

#include "CatalogoBase.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The order here fixes what each position means in Faixa::linhas, contagens and distintas, so a
// table added or moved must change the rows of kFaixas and the array size 6 too. For five of the
// tables the name is also the name of the key column, which distintas relies on.
const char *const kTabelas[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO",
                                "FONRO",     "VINGRUPO", "VINCODIGO"};

// One exercise of one state with the row counts expected after a run. A null muda ends the case
// after the first run, so tabela and reescreve are then not read.
struct Faixa
{
    const char *uf;
    int ano;
    // For RO 2022, {7, 3, 79, 26, 0, 0} means 7 rows in FONINDUSO, 3 in FONGRUPO, 79 in FONCODIGO,
    // 26 in FONRO and none in the two VIN tables.
    std::array<int, 6> linhas; // per table of kTabelas
    // A row changed by hand between two runs, and whether the second run
    // writes it again (a block without a marker of its own).
    const char *muda;
    // Table name, then " WHERE " in capitals with single spaces, then the condition that finds the
    // changed row. The first test cuts the text at that word.
    const char *tabela;
    // True expects the hand-made change to be gone after the second run, false expects it to be
    // still there.
    bool reescreve;
};

// clang-format off
const Faixa kFaixas[] = {
    {"RO", 2022, {7, 3, 79, 26, 0, 0}, "UPDATE FONCODIGO SET FONCODIGODESC = 'MUDADO' WHERE FONCODIGO = '500'", "FONCODIGO WHERE FONCODIGODESC = 'MUDADO'", false},
    {"RO", 2023, {7, 3, 86, 28, 0, 0}, "UPDATE FONCODIGO SET FONCODIGODESC = 'MUDADO' WHERE FONCODIGO = '500'", "FONCODIGO WHERE FONCODIGODESC = 'MUDADO'", true},
    {"RO", 2025, {5, 3, 88, 34, 0, 0}, "UPDATE FONRO SET DESCRICAO = 'MUDADO' WHERE FONRO = 7006", "FONRO WHERE DESCRICAO = 'MUDADO'", true},
    {"RS", 2023, {0, 3, 86, 28, 0, 0}, "UPDATE FONCODIGO SET FONCODIGODESC = 'MUDADO' WHERE FONCODIGO = '0500'", "FONCODIGO WHERE FONCODIGODESC = 'MUDADO'", false},
    {"RS", 2024, {0, 3, 88, 28, 0, 0}, "UPDATE FONRO SET DESCRICAO = 'MUDADO' WHERE FONRO = 3220", "FONRO WHERE DESCRICAO = 'MUDADO'", false},
    {"GO", 2021, {0, 2, 56, 0, 59, 59}, "UPDATE FONGRUPO SET FONGRUPODESC = 'MUDADO' WHERE FONGRUPO = '1'", "FONGRUPO WHERE FONGRUPODESC = 'MUDADO'", true},
    {"MA", 2022, {3, 79, 0, 0, 0, 0}, "UPDATE FONGRUPO SET FONGRUPODESC = 'MUDADO' WHERE FONGRUPO = '500'", "FONGRUPO WHERE FONGRUPODESC = 'MUDADO'", false},
    {"MA", 2023, {3, 86, 0, 0, 0, 0}, "UPDATE FONGRUPO SET FONGRUPODESC = 'MUDADO' WHERE FONGRUPO = '500'", "FONGRUPO WHERE FONGRUPODESC = 'MUDADO'", false},
    {"MA", 2024, {3, 88, 0, 0, 0, 0}, "UPDATE FONINDUSO SET DESCRICAO = 'MUDADO' WHERE FONINDUSO = '9'", "FONINDUSO WHERE DESCRICAO = 'MUDADO'", false},
    {"MT", 2023, {9, 3, 86, 30, 0, 0}, "UPDATE FONGRUPO SET FONGRUPODESC = 'MUDADO' WHERE FONGRUPO = '2'", "FONGRUPO WHERE FONGRUPODESC = 'MUDADO'", false},
    {"MT", 2024, {9, 3, 88, 32, 0, 0}, "UPDATE FONCODIGO SET FONCODIGODESC = 'MUDADO' WHERE FONCODIGO = '721'", "FONCODIGO WHERE FONCODIGODESC = 'MUDADO'", false},
    {"MS", 2020, {0, 2, 61, 0, 23, 23}, "UPDATE VINGRUPO SET VINGRUPONOME = 'MUDADO' WHERE VINGRUPO = '339'", "VINGRUPO WHERE VINGRUPONOME = 'MUDADO'", false},
    {"MS", 2021, {0, 2, 58, 0, 65, 65}, "UPDATE FONCODIGO SET FONCODIGODESC = 'MUDADO' WHERE FONCODIGO = '53'", "FONCODIGO WHERE FONCODIGODESC = 'MUDADO'", false},
    {"MS", 2023, {2, 86, 17, 0, 0, 0}, "UPDATE FONCODIGO SET FONCODIGODESC = 'MUDADO' WHERE FONCODIGO = '7350'", "FONCODIGO WHERE FONCODIGODESC = 'MUDADO'", false},
    {"MS", 2024, {2, 88, 16, 0, 0, 0}, "UPDATE FONGRUPO SET FONGRUPODESC = 'MUDADO' WHERE FONGRUPO = '720'", "FONGRUPO WHERE FONGRUPODESC = 'MUDADO'", false},
    // MG up to 2019: the block's clean-up takes away the "060" written
    // before it, which the next run writes again (CatalogoFontesPAMG_test).
    {"MG", 2019, {5, 16, 2, 0, 37, 37}, nullptr, nullptr, false},
    {"MG", 2020, {5, 16, 2, 0, 40, 40}, "UPDATE VINGRUPO SET VINGRUPONOME = 'MUDADO' WHERE VINGRUPO = '062'", "VINGRUPO WHERE VINGRUPONOME = 'MUDADO'", false},
    {"MG", 2022, {5, 16, 2, 0, 75, 75}, "UPDATE FONINDUSO SET DESCRICAO = 'MUDADO' WHERE FONINDUSO = '4'", "FONINDUSO WHERE DESCRICAO = 'MUDADO'", false},
    {"PA", 2020, {0, 0, 0, 151, 0, 0}, "UPDATE FONRO SET DESCRICAO = 'MUDADO' WHERE FONRO = 99999999", "FONRO WHERE DESCRICAO = 'MUDADO'", false},
    // Nothing is written.
    {"SP", 2023, {0, 0, 0, 0, 0, 0}, nullptr, nullptr, false},
    {"PA", 2021, {0, 0, 0, 0, 0, 0}, nullptr, nullptr, false},
    {"PE", 2021, {0, 0, 0, 0, 0, 0}, nullptr, nullptr, false},
    {"MA", 2020, {0, 0, 0, 0, 0, 0}, nullptr, nullptr, false},
    {"MT", 2021, {0, 0, 0, 0, 0, 0}, nullptr, nullptr, false},
};
// clang-format on

std::array<int, 6> contagens(CatalogoBase &b)
{
    std::array<int, 6> r{};
    // Runs to the size of the result, not of kTabelas, so the two must stay equal.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = b.conta(QString::fromLatin1(kTabelas[i]));
    return r;
}

// Empties the catalogue tables and the movements, and sets the entity's
// state and exercise: one database serves a table of cases, as building one
// from the scripts costs more than the case itself.
void reinicia(CatalogoBase &b, const char *uf, int ano)
{
    // Codes are deleted before the groups they refer to. RECORC goes too, because a movement left
    // by an earlier case would keep rows that a clean-up should delete. The UPDATE has no WHERE
    // and so sets each row of CADCLI. Constraints added by a test are not removed here.
    b.sql(QStringLiteral("DELETE FROM VINCODIGO; DELETE FROM VINGRUPO; DELETE FROM FONRO;"
                         "DELETE FROM FONCODIGO; DELETE FROM FONGRUPO; DELETE FROM FONINDUSO;"
                         "DELETE FROM FONTE_STN; DELETE FROM RECORC;"
                         "UPDATE CADCLI SET EST = '%1', MEXER = '%2';")
              .arg(QString::fromLatin1(uf))
              .arg(ano));
    // Messages and errors pile up on the shared object otherwise, and the checks for none or
    // exactly one message would count those of earlier cases.
    b.mensagens.clear();
    b.erros.clear();
}

// The distinct keys of each table of kTabelas.
std::array<int, 6> distintas(CatalogoBase &b)
{
    // COUNT(DISTINCT) skips NULL, so a row without a key, like a duplicated one, makes this result
    // smaller than that of contagens.
    std::array<int, 6> r{};
    for (size_t i = 0; i < r.size(); ++i) {
        const QString t = QString::fromLatin1(kTabelas[i]);
        // A code of VINCODIGO is unique only within its group. In MS 2020 the 23 rows all have
        // code '000', so counting the code alone would give 1 instead of 23.
        const QString chave = t == "VINCODIGO" ? QStringLiteral("VINGRUPO || VINCODIGO") : t;
        r[i] = b.coluna(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(chave, t))
                   .value(0)
                   .toInt();
    }
    return r;
}

// A movement row that uses every part given, so that the clean-ups keep them.
void usa(CatalogoBase &b, int ficha, const QString &foninduso, const QString &fongrupo,
         const QString &foncodigo, const QString &fonro, const QString &vingrupo = "001",
         const QString &vincodigo = "000")
{
    // FONINDUSO and FONRO go in without quotes, so callers must pass them as numeric text; the
    // other keys are quoted. The first arg fills %1, and the second call fills %2 to %7 in one
    // step, in the order given.
    b.sql(QStringLiteral("INSERT INTO RECORC (FICHA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "
                         "VINGRUPO, VINCODIGO, FONTE_STN) VALUES (%1, %2, '%3', '%4', %5, '%6', "
                         "'%7', '1.500');")
              .arg(ficha)
              .arg(foninduso, fongrupo, foncodigo, fonro, vingrupo, vincodigo));
}

} // namespace

// Each case runs twice where it has a change to make: first on emptied tables to check the counts,
// then after one row was altered by hand to see whether the block runs over its own result,
// without adding or losing rows.
TEST(CatalogoFontescBase, EveryBandOnAnEmptyDatabaseThenOnAnUpdatedOne)
{
    // The state and year given here only build the database; reinicia replaces them before each
    // run.
    CatalogoBase b("RO", 2022);
    for (const Faixa &f : kFaixas) {
        // The cases share these assertions, so a failure would not say which state and year it
        // belongs to without this trace.
        SCOPED_TRACE(std::string(f.uf) + " " + std::to_string(f.ano));
        reinicia(b, f.uf, f.ano);
        // A failed run ends the whole test, and the remaining cases are not tried.
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(contagens(b), f.linhas);
        EXPECT_TRUE(b.mensagens.shown.empty());
        if (!f.muda)
            continue;
        // One row per key.
        EXPECT_EQ(distintas(b), f.linhas);
        // The codes written by these blocks are all '000'. Where VINCODIGO stays empty the check
        // holds by itself.
        EXPECT_EQ(b.conta("VINCODIGO", "VINCODIGO <> '000'"), 0);
        // In SQL a NULL TIPO is not different from 'P', so this finds other values but not missing
        // ones.
        EXPECT_EQ(b.conta("FONCODIGO", "TIPO <> 'P'"), 0);

        b.sql(QString::fromLatin1(f.muda) + ";");
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        // Same counts as before: a second run that inserts its rows again instead of updating or
        // skipping them would show here.
        EXPECT_EQ(contagens(b), f.linhas);
        const QString tabela = QString::fromLatin1(f.tabela);
        // For "FONRO WHERE DESCRICAO = 'MUDADO'" onde is 5, so left(5) gives the table FONRO. "
        // WHERE " has 7 characters, so mid(12) gives the condition alone.
        const int onde = int(tabela.indexOf(" WHERE "));
        // A result of 1 means the altered description outlived the second run, and 0 that it was
        // overwritten. RO 2022 expects 1 and RO 2023 expects 0.
        EXPECT_EQ(b.conta(tabela.left(onde), tabela.mid(onde + 7)), f.reescreve ? 0 : 1);
        EXPECT_TRUE(b.mensagens.shown.empty());
    }
}

// The band test counts rows; this one compares texts and flags for a few rows of each state. The
// first block uses the state given to the constructor, the later ones switch it with reinicia.
TEST(CatalogoFontescBase, RowsAsTheStateTablesGiveThem)
{
    CatalogoBase b("RS", 2023);
    {
        ASSERT_TRUE(b.atualiza());
        // RS keys have four digits with a leading zero, '0500' where RO has '500'. The ORDER BY is
        // needed because the rows are compared as an ordered list.
        EXPECT_EQ(
            b.linhas("SELECT FONCODIGO, TIPO, FONCODIGODESC, VINCULADO FROM FONCODIGO "
                     "WHERE FONCODIGO IN ('0500', '0899') ORDER BY FONCODIGO"),
            (std::vector<QStringList>{{"0500", "P", "Recursos não Vinculados de Impostos", "N"},
                                      {"0899", "P", "Outros Recursos Vinculados", "N"}}));
        EXPECT_EQ(b.linhas("SELECT FONGRUPO, FONTIPO, FONGRUPODESC FROM FONGRUPO ORDER BY 1"),
                  (std::vector<QStringList>{{"1", "", "Recursos do Exercício Corrente"},
                                            {"2", "", "Recursos de Exercícios Anteriores"},
                                            {"9", "", "Recursos Condicionados"}}));
        // The list above shows FONTIPO as an empty string, which does not tell NULL from an empty
        // value; this check does.
        EXPECT_EQ(b.conta("FONGRUPO", "FONTIPO IS NULL"), 3);
        // FONRO is compared as a number, and 0 is a real row with its own description, not a
        // missing value.
        EXPECT_EQ(b.coluna("SELECT DESCRICAO FROM FONRO WHERE FONRO IN (0, 1001) ORDER BY FONRO"),
                  (QStringList{"Não se aplica",
                               "Identificação das despesas com manutenção e desenvolvimento do "
                               "ensino"}));
    }
    {
        // MS 2021: the marker's own text, so that the next run finds it.
        reinicia(b, "MS", 2021);
        ASSERT_TRUE(b.atualiza());
        EXPECT_EQ(b.linhas("SELECT FONCODIGODESC, VINCULADO FROM FONCODIGO WHERE FONCODIGO = '18'"),
                  (std::vector<QStringList>{{"Transferências do FUNDEB - Impostos 70%", "S"}}));
    }
    {
        // MS 2020: application groups with their code "000", standard.
        reinicia(b, "MS", 2020);
        ASSERT_TRUE(b.atualiza());
        // 23 is the full VINCODIGO count of MS 2020 in kFaixas, so no code may lack the standard
        // flag.
        EXPECT_EQ(b.conta("VINCODIGO", "VINCODIGO = '000' AND PADRAO = 'S'"), 23);
        // The join would return further rows if the group had more codes, so the single expected
        // row also proves that '515' has just one.
        EXPECT_EQ(b.linhas("SELECT G.VINGRUPONOME, C.VINCODIGONOME, C.DETALHAMENTO FROM VINGRUPO "
                           "G JOIN VINCODIGO C ON C.VINGRUPO = G.VINGRUPO WHERE G.VINGRUPO = "
                           "'515'"),
                  (std::vector<QStringList>{{"Código de Aplicação 515", "Código de Aplicação 515",
                                             "Código de Aplicação 515"}}));
    }
    {
        // MT 2023: both markers are rows of the block.
        reinicia(b, "MT", 2023);
        ASSERT_TRUE(b.atualiza());
        // The code must match as well as the start of the description. UPPER makes the comparison
        // independent of case, and the % leaves the rest of the text free.
        EXPECT_EQ(b.conta("FONCODIGO", "FONCODIGO = '502' AND UPPER(FONCODIGODESC) LIKE "
                                       "'RECURSOS N%'"),
                  1);
        EXPECT_EQ(b.conta("FONCODIGO",
                          "FONCODIGO = '501' AND UPPER(FONCODIGODESC) LIKE 'OUTROS RECURSOS N%'"),
                  1);
    }
}

// Rows are planted by hand before the run, and what is left afterwards shows which ones the
// clean-up took. RO is tested with a movement that protects some of them, MG without any movement.
TEST(CatalogoFontescBase, CleanUpsDeleteOnlyWhatNoMovementUses)
{
    // RO: codes no movement table uses go before the rows are written.
    CatalogoBase b("RO", 2022);
    for (int ano : {2022, 2023}) {
        SCOPED_TRACE(ano);
        reinicia(b, "RO", ano);
        // Two rows for each of the four tables, with keys told apart by description: 'SEM USO'
        // must go and 'EM USO' must stay.
        b.sql("INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('8', 'SEM USO');"
              "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('7', 'EM USO');"
              "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('5', 'SEM USO');"
              "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('4', 'EM USO');"
              "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('999', 'SEM USO');"
              "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('998', 'EM USO');"
              "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (9999, 'SEM USO');"
              "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (9998, 'EM USO');");
        // A single movement refers to the four 'EM USO' rows at once. It has to be there before
        // the run, as the clean-up looks at the movements.
        usa(b, 1, "7", "4", "998", "9998");
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        for (const char *t : {"FONINDUSO", "FONRO"})
            EXPECT_EQ(b.conta(t, "DESCRICAO = 'SEM USO'"), 0) << t;
        EXPECT_EQ(b.conta("FONGRUPO", "FONGRUPODESC = 'SEM USO'"), 0);
        EXPECT_EQ(b.conta("FONCODIGO", "FONCODIGODESC = 'SEM USO'"), 0);
        // One surviving row from each table adds up to 4.
        EXPECT_EQ(b.conta("FONINDUSO", "DESCRICAO = 'EM USO'") +
                      b.conta("FONRO", "DESCRICAO = 'EM USO'") +
                      b.conta("FONGRUPO", "FONGRUPODESC = 'EM USO'") +
                      b.conta("FONCODIGO", "FONCODIGODESC = 'EM USO'"),
                  4);
        // The rows of the block plus the protected '998': 80 in 2022 and 87 in 2023. A surviving
        // '999' would make it one more.
        EXPECT_EQ(b.conta("FONCODIGO"), (ano == 2022 ? 79 : 86) + 1);
    }

    // MG: the unused application codes go, all of them where group "088"
    // has codes, else only the standard ones; then the groups left empty.
    for (bool com088 : {false, true}) {
        SCOPED_TRACE(com088);
        reinicia(b, "MG", 2021);
        // None of these rows is used, since reinicia emptied RECORC. Group '500' has a
        // non-standard code, '501' a standard one and '502' no code at all, which covers the ways
        // a group can end up empty or be kept.
        b.sql("INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('9', 'SEM USO');"
              "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('77', 'SEM USO');"
              "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('500', 'PROPRIO');"
              "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) "
              "VALUES ('500', '001', 'PROPRIO', 'N');"
              "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('501', 'PADRAO');"
              "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) "
              "VALUES ('501', '001', 'PADRAO', 'S');"
              "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('502', 'VAZIO');");
        // Only the code is inserted, with no row for '088' in VINGRUPO, so it is the code that
        // switches the clean-up to the wider deletion.
        if (com088)
            b.sql("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) "
                  "VALUES ('088', '001', 'ANTIGO', 'N');");
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.conta("FONINDUSO", "FONINDUSO = '9'"), 0);
        EXPECT_EQ(b.conta("FONCODIGO", "FONCODIGO = '77'"), 0);
        // The code with PADRAO 'N' is deleted only when '088' has codes; its group then goes with
        // it, as it is left empty.
        EXPECT_EQ(b.conta("VINCODIGO", "VINGRUPO = '500'"), com088 ? 0 : 1);
        EXPECT_EQ(b.conta("VINGRUPO", "VINGRUPO = '500'"), com088 ? 0 : 1);
        EXPECT_EQ(b.conta("VINCODIGO", "VINGRUPO = '501'"), 0);
        // '501' becomes empty through the clean-up, while '502' was empty from the start; both
        // must go.
        EXPECT_EQ(b.conta("VINGRUPO", "VINGRUPO IN ('501', '502')"), 0);
        // The block leaves 47 groups of its own. Without codes in '088' the kept '500' makes it
        // 48.
        EXPECT_EQ(b.conta("VINGRUPO"), 47 + (com088 ? 0 : 1));
    }
}

// A check constraint makes the database refuse one row of the block. The run must then return
// false, undo its deletions as well as its writes, and report the error once, in both erros and
// the message shown.
TEST(CatalogoFontescBase, ABlockThatFailsHalfWayLeavesTheTablesAsTheyWere)
{
    struct Caso
    {
        const char *uf;
        int ano;
        // Must start with "ALTER TABLE" and the table name, separated by single spaces, because
        // the end of the loop reuses those three words to drop the constraint.
        const char *restricao; // a row the database refuses in the middle
        // Null stands for the general text in geral, as for RS.
        const char *texto;     // the start of VErros
    };
    const QString geral = QString("Atualizando Fontes ") + QChar(13) + "Erro: ";
    const Caso casos[] = {
        {"RO", 2023, "ALTER TABLE FONCODIGO ADD CONSTRAINT CK_TESTE CHECK (FONCODIGO <> '700')",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO "
         "de "
         "acordo com o SIGAP! \r\rERRO:"},
        {"MG", 2021, "ALTER TABLE VINGRUPO ADD CONSTRAINT CK_TESTE CHECK (VINGRUPO <> '055')",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO "
         "de "
         "acordo com o SICOM! \r\rERRO:"},
        {"MA", 2023, "ALTER TABLE FONGRUPO ADD CONSTRAINT CK_TESTE CHECK (FONGRUPO <> '700')",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela "
         "do "
         "TCE-MA em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!\r\rERRO:"},
        {"MT", 2024, "ALTER TABLE FONCODIGO ADD CONSTRAINT CK_TESTE CHECK (FONCODIGO <> '700')",
         "Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE RECURSOS "
         "conforme "
         "a tabela do APLIC.\rErro: "},
        {"MS", 2020, "ALTER TABLE VINGRUPO ADD CONSTRAINT CK_TESTE CHECK (VINGRUPO <> '310')",
         "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo "
         "com a tabela disponibilizada pelo SICOM.\rErro: "},
        {"RS", 2023, "ALTER TABLE FONRO ADD CONSTRAINT CK_TESTE CHECK (FONRO <> 2111)", nullptr},
    };
    CatalogoBase b("RO", 2023);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        // The tables are emptied before the constraint is added, so no row of an earlier case can
        // conflict with it.
        reinicia(b, c.uf, c.ano);
        // Stale rows a clean-up would delete, and one that a row rewrites.
        b.sql(QString::fromLatin1(c.restricao) + ";" +
              "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('8', 'SEM USO');"
              "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('999', 'SEM USO');"
              "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('1', 'ANTIGO');");
        // Taken after the stale rows are in, so it is {1, 1, 1, 0, 0, 0} and not all zeros. On
        // empty tables a deletion that was not undone would go unnoticed.
        const auto antes = contagens(b);
        EXPECT_FALSE(b.atualiza());
        EXPECT_EQ(contagens(b), antes);
        // Equal counts cannot reveal a row that was overwritten in place. The old description of
        // group '1' shows that updates were undone too.
        EXPECT_EQ(b.conta("FONGRUPO", "FONGRUPODESC = 'ANTIGO'"), 1);
        const QString texto = c.texto ? QString::fromUtf8(c.texto) : geral;
        // Only the start is compared, as the text of the database error follows it.
        EXPECT_TRUE(b.erros.startsWith(texto)) << b.erros.toStdString();
        // The constraint's name in the error proves that the run stopped at the planted refusal
        // and not for another reason.
        EXPECT_TRUE(b.erros.contains("CK_TESTE")) << b.erros.toStdString();
        // An ASSERT, because the next lines read shown[0], which does not exist if no message was
        // shown.
        ASSERT_EQ(b.mensagens.shown.size(), 1u);
        EXPECT_EQ(b.mensagens.shown[0].text, b.erros);
        EXPECT_EQ(b.mensagens.shown[0].icon, plat::MsgIcon::Error);
        // section keeps words 0 to 2, for example "ALTER TABLE FONCODIGO". Each case adds a
        // constraint of the same name, and reinicia does not remove it, so it must be dropped
        // before the next one.
        b.sql(QString::fromLatin1(c.restricao).section(' ', 0, 2) + " DROP CONSTRAINT CK_TESTE;");
    }
}
