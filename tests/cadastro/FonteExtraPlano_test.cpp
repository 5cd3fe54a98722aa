/*
 * Runs the objects handed out by the fixture against its database, checking how extra fund sources
 * are offered and validated and when the account chart is judged due for an update. The tests
 * write rows with SQL from small helpers, take an object and compare its answers and messages with
 * a table of cases. State and exercise sit in CADCLI, the switch for extra sources in CONFIG_ZELT
 * and the chart in CONPLA_TCE. Rows must be in place before the object is asked, and a change of
 * the parameter needs a new object, since a value once read is kept.
 */
#include "CatalogoBase.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

namespace {

// A lone carriage return, with no line feed: the messages are compared character by character.
const QString CR(QChar(13));

// Only inserts, so a caller that changes the value must first delete the old row or update it, or
// two rows would answer for the same parameter.
QString parametro(const QString &valor)
{
    return QStringLiteral("INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR) VALUES "
                          "('CONTAS', 'CONTROLE_EXTRA', '%1');")
        .arg(valor);
}

// The entity of the fixture's database moved to a state and exercise.
QString entidade(const QString &uf, int ano)
{
    // There is no WHERE clause, so every CADCLI row moves to the given state and exercise.
    return QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = '%2';").arg(uf).arg(ano);
}

} // namespace

// The parameter stays at 'S' throughout, so the obligation follows from state and exercise alone
// and can share one expected value with the existence check.
TEST(FonteExtra, ExistsForSPFrom2021AndGivesItsValues)
{
    struct Caso
    {
        const char *uf;
        int ano;
        bool existe;
    };
    // 2020 and 2021 sit on either side of the first valid exercise, RJ shows that a later year is
    // not enough, and "sp" shows that the state's letter case does not matter.
    const Caso casos[] = {{"SP", 2021, true},
                          {"SP", 2024, true},
                          {"SP", 2020, false},
                          {"RJ", 2023, false},
                          {"sp", 2022, true}};
    CatalogoBase b("SP", 2021);
    b.sql(parametro("S"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.uf).arg(c.ano).toStdString());
        b.sql(entidade(c.uf, c.ano));
        auto v = b.objeto();
        EXPECT_EQ(v->Existe_Fonte_Extra(), c.existe);
        EXPECT_EQ(v->Obriga_fonte_extra_tce(), c.existe);
        // The combined kind is the group followed by the code: "190" and "000" give "190000".
        // FONRO and FONINDUSO are empty even where the extra source exists, so an empty answer
        // does not by itself mean there is none.
        const std::pair<const char *, const char *> valores[] = {
            {"FONGRUPO", "19"},   {"vingrupo", "190"},
            {"VINCODIGO", "000"}, {"VinGrupoVinCodigo", "190000"},
            {"FONRO", ""},        {"FONINDUSO", ""}};
        for (const auto &[tipo, valor] : valores)
            EXPECT_EQ(v->Retorna_Fonte_Extra(tipo), c.existe ? QString(valor) : QString()) << tipo;
        // A non-empty start value tells a message that was cleared from one that was never
        // touched.
        QString msg = "antes";
        // The call is the left operand, so it runs in every case, but its result is binding only
        // where no extra source exists. There the wrong group "20" must pass and the message must
        // come back empty.
        EXPECT_TRUE(v->Valida_Fonte_Extra("", "20", "", "", "100", "000", "FICHA", msg) ||
                    c.existe);
        if (!c.existe) {
            EXPECT_EQ(msg, "");
            EXPECT_TRUE(v->Fonte_Extra_Valida("FONGRUPO", "20"));
            // Group 19 with 190 is what a budget record is refused for in SP from 2021; outside
            // that range the same values pass.
            EXPECT_TRUE(v->Valida_Fonte_Orcam("", "19", "", "", "190", "", "FICHA", msg));
            EXPECT_EQ(msg, "");
        }
    }
}

// An absent parameter is not remembered, but a value that was found is. One object is therefore
// kept across the changes, and a second one at the end shows what the database holds by then.
TEST(FonteExtra, TheParameterIsCachedOnceReadNonEmpty)
{
    CatalogoBase b("SP", 2022);
    auto v = b.objeto();
    EXPECT_FALSE(v->Obriga_fonte_extra_tce()); // missing: read again next time
    b.sql(parametro("S"));
    EXPECT_TRUE(v->Obriga_fonte_extra_tce());
    // Updates the row in place, because another parametro() call would add a second one.
    b.sql("UPDATE CONFIG_ZELT SET VALOR = 'N';");
    EXPECT_TRUE(v->Obriga_fonte_extra_tce()); // the value read answers for the object's life
    EXPECT_FALSE(b.objeto()->Obriga_fonte_extra_tce());
}

// Covers the three record kinds, accepted in any letter case, each with its own wording for a
// wrong group and a wrong application code. An unknown kind such as ESTORNO is refused without a
// message when the group is wrong.
TEST(FonteExtra, ValidationOfAnExtraRecord)
{
    struct Caso
    {
        const char *parametro;
        const char *fongrupo, *vingrupo, *vincodigo, *tipo;
        bool resultado;
        QString mensagem;
    };
    // The break follows the exclamation mark directly here, while the budget messages further down
    // have a blank before it; the exact comparison depends on that difference.
    const QString grupoFicha = "Conforme parametrizado, nas fichas extras deve ser informado o "
                               "Grupo da Fonte de Recurso Extra!" +
                               CR + "F.R.Grupo Extra: 19";
    const QString grupoReceita =
        "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta "
        "bancária com o Grupo da Fonte de Recurso Extra!" +
        CR + "F.R.Grupo Extra: 19";
    const QString grupoPagamento =
        "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária "
        "com o Grupo da Fonte de Recurso Extra!" +
        CR + "F.R.Grupo Extra: 19";
    const QString codigoFicha = "Conforme parametrizado, nas fichas extras deve ser informado o "
                                "Código de Aplicação Extra!" +
                                CR + "C.A.Grupo Extra: 190 e C.A.Código Extra: 000";
    const QString codigoReceita =
        "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta "
        "bancária com o Código de Aplicação Extra!" +
        CR + "C.A.Grupo Extra: 190 e C.A.Código Extra: 000";
    const QString codigoPagamento =
        "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária "
        "com o Código de Aplicação Extra!" +
        CR + "C.A.Grupo Extra: 190 e C.A.Código Extra: 000";
    // Without 'S' in the parameter, wrong values pass. With it, group and code are compared as
    // whole texts: " 19" fails for its leading blank, while "19" + "0000" passes because it joins
    // to "190000", just like "190" + "000".
    const Caso casos[] = {
        {"N", "20", "100", "000", "FICHA", true, ""},
        {"", "20", "100", "000", "FICHA", true, ""},
        {"S", "19", "190", "000", "ficha", true, ""},
        {"S", "19", "19", "0000", "FICHA", true, ""}, // the concatenation is what counts
        {"S", " 19", "190", "000", "FICHA", false, grupoFicha},
        {"S", "20", "190", "000", "Receita", false, grupoReceita},
        {"S", "20", "190", "000", "PAGAMENTO", false, grupoPagamento},
        {"S", "19", "190", "001", "FICHA", false, codigoFicha},
        {"S", "19", "100", "000", "RECEITA", false, codigoReceita},
        {"S", "19", "", "", "pagamento", false, codigoPagamento},
        {"S", "20", "190", "000", "ESTORNO", false, ""},
    };
    CatalogoBase b("SP", 2022);
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString("%1 [%2] %3%4 %5")
                         .arg(c.parametro, c.fongrupo, c.vingrupo, c.vincodigo, c.tipo)
                         .toStdString());
        b.sql("DELETE FROM CONFIG_ZELT;");
        // An empty parameter in the case means no row at all, not a row with an empty value.
        if (*c.parametro)
            b.sql(parametro(c.parametro));
        // Taken anew for each case, since an earlier object would go on answering with the
        // parameter it had cached.
        auto v = b.objeto();
        QString msg = "antes";
        EXPECT_EQ(v->Valida_Fonte_Extra("1", c.fongrupo, "0001", "2211000000", c.vingrupo,
                                        c.vincodigo, c.tipo, msg),
                  c.resultado);
        EXPECT_EQ(msg, c.mensagem);
    }
}

// The parameter is 'N' and still the extra groups are refused, so one object can serve all the
// cases.
TEST(FonteExtra, ValidationOfABudgetRecordIgnoresTheParameter)
{
    struct Caso
    {
        const char *fongrupo, *vingrupo, *tipo;
        bool resultado;
        QString mensagem;
    };
    // When both groups are extra (19 and 190), the message names the source group, so that one is
    // tested first. Blanks are not trimmed: " 19" and "190 " count as other groups and pass.
    const Caso casos[] = {
        {"20", "100", "FICHA", true, ""},
        {"19", "190", "FICHA", false,
         "Não é permitido cadastrar ficha orçamentária com Grupo da Fonte de Recurso Extra! " + CR +
             "F.R.Grupo Extra: 19"},
        {"19", "100", "receita", false,
         "Não é permitido lançar receita orçamentária em conta bancária com Grupo da Fonte de "
         "Recurso Extra! " +
             CR + "F.R.Grupo Extra: 19"},
        {"19", "100", "PAGAMENTO", false,
         "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária "
         "com Grupo da Fonte de Recurso Extra! " +
             CR + "F.R.Grupo Extra: 19"},
        {"20", "190", "FICHA", false,
         "Não é permitido cadastrar ficha orçamentária com Grupo do Código de Aplicação Extra! " +
             CR + "C.A.Grupo Extra: 190"},
        {"20", "190", "RECEITA", false,
         "Não é permitido lançar receita orçamentária em conta bancária com Grupo do Código de "
         "Aplicação Extra! " +
             CR + "C.A.Grupo Extra: 190"},
        {"20", "190", "Pagamento", false,
         "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária "
         "com Grupo do Código de Aplicação Extra! " +
             CR + "C.A.Grupo Extra: 190"},
        {"19", "100", "OUTRO", false, ""},
        {" 19", "190 ", "FICHA", true, ""},
    };
    CatalogoBase b("SP", 2021);
    b.sql(parametro("N"));
    auto v = b.objeto();
    for (const Caso &c : casos) {
        // The brackets make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(QString("[%1] [%2] %3").arg(c.fongrupo, c.vingrupo, c.tipo).toStdString());
        QString msg = "antes";
        EXPECT_EQ(v->Valida_Fonte_Orcam("", c.fongrupo, "", "", c.vingrupo, "999", c.tipo, msg),
                  c.resultado);
        EXPECT_EQ(msg, c.mensagem);
    }
}

namespace {

// A chart row: BALCO, TIPO and any further columns as "COL=value" pairs.
QString conta(const QString &balco, const QString &tipo, const QStringList &outras = {})
{
    // Columns and values grow in step. conta("2311", "A", {"USUARIO=ZELT"}) inserts (BALCO, TIPO,
    // USUARIO) with ('2311', 'A', 'ZELT').
    QStringList cols{"BALCO", "TIPO"}, vals{"'" + balco + "'", "'" + tipo + "'"};
    for (const QString &o : outras) {
        // Splits at the first equals sign, so a later one stays in the value.
        const qsizetype eq = o.indexOf('=');
        cols << o.left(eq);
        const QString v = o.mid(eq + 1);
        // NULL goes in unquoted to become a real null; a single blank, as in "GRUPO= ", is kept as
        // a quoted blank.
        vals << (v == "NULL" ? v : "'" + v + "'");
    }
    // Both texts are filled in by one arg() call, so a percent sign in a value is not taken for a
    // placeholder. The closing semicolon lets rows be joined with +.
    return QString("INSERT INTO CONPLA_TCE (%1) VALUES (%2);")
        .arg(cols.join(", "), vals.join(", "));
}

// A current chart: one analytic account with every attribute set.
const QString kAtual = conta("111111111", "A", {"N2=1", "GRUPO=X", "IDENTIFICADOR_SUP_FINAN=F"});

} // namespace

// The answer depends on state, exercise, chart model and the accounts present, so many cases are
// neighbours differing in one of these. Account 2311 in SC gives true for 2023 and false for 2024,
// and false again in 2023 once its USUARIO is ZELT.
TEST(AtualizaPlano, ByStateExerciseAndChart)
{
    struct Caso
    {
        const char *uf;
        int ano;
        // Handed to the fixture when the object is taken; SC in 2021 with the current chart gives
        // true with it and false without.
        bool padrao;
        QString contas; // rows besides the current chart's ("-": an empty chart)
        bool resposta;
    };
    const QString c23 = conta("2311", "A");
    const Caso casos[] = {
        // Stage 1.
        {"SC", 2024, false, "-", true},
        {"RS", 2014, true, "-", true},
        {"SC", 2024, false, "", false},
        {"SC", 2023, false, c23, true},
        {"SC", 2024, false, c23, false},
        {"SC", 2023, false, conta("2311", "A", {"USUARIO=ZELT"}), false},
        // Stage 2.
        {"SP", 2022, false, conta("352450001", "A"), true},
        {"RN", 2022, false, "", false},
        {"SP", 2023, false, "", true},
        {"AP", 2023, false, conta("113510801", "A", {"IDENTIFICADOR_SUP_FINAN=F"}), false},
        {"GO", 2023, false, conta("499920001", "A"), true},
        {"GO", 2022, false, conta("499920001", "A"), false},
        {"TO", 2022, false, "", true},
        {"TO", 2022, false, conta("72110", "S", {"FILTRO_TCE=X"}), false},
        {"RO", 2017, false, conta("452230100000000", "A", {"D_C=C"}), false},
        {"RO", 2018, false, "", true},
        // Stage 3: the standard chart model only.
        {"SC", 2021, true, "", true},
        {"SC", 2021, false, "", false},
        {"SC", 2021, true, conta("41121990", "A", {"D_C=C"}), false},
        {"SC", 2019, true, conta("812311101", "A", {"DETALHA_ABERTURA=S"}) + conta("12375010", "S"),
         true},
        {"SC", 2019, true, conta("812311101", "A", {"DETALHA_ABERTURA=S"}) + conta("12375010", "A"),
         false},
        // Stage 4.
        {"MT", 2016, false, "", true},
        {"MT", 2018, false, conta("21111010401", "S"), false},
        {"MT", 2015, false, "", false},
        {"MS", 2021, false, conta("113510801", "A", {"N2=1"}), false},
        {"MS", 2021, false, conta("113510801", "A", {"N2=1"}) + conta("9", "S"), true},
        {"PE", 2024, false, conta("237", "A", {"IDENTIFICADOR_SUP_FINAN= "}), true},
        {"PE", 2024, false, conta("237", "A", {"IDENTIFICADOR_SUP_FINAN=P"}), false},
        {"PI", 2020, false, conta("2312", "A", {"USUARIO=Z"}), true},
        // Stage 5.
        {"BA", 2024, false, "", true},
        {"BA", 2024, false, conta("6221100000000", "A"), false},
        {"BA", 2020, false, conta("6221100000000", "S"), false},
        {"PB", 2024, false, "-" + conta("1", "A", {"GRUPO= "}), true},
        {"PB", 2014, false, conta("121210601", "A", {"ESPECIFIC=(5)"}), false},
        {"PB", 2014, false, "", true},
        {"PA", 2019, false, conta("2188101010", "A"), true},
        {"PA", 2020, false, conta("2371", "A", {"USUARIO=Z"}), true},
        {"PA", 2021, false, "", false},
        {"RS", 2021, false, "", true},
        {"RS", 2021, false, conta("62110", "A", {"D_C=X"}), false},
        {"RS", 2018, false, "", false},
        // PR.
        {"PR", 2016, false, conta("33231", "S"), true},
        {"PR", 2016, false, "", false},
        {"PR", 2014, false, conta("1111102000000000000", "A"), true},
        {"PR", 2014, false, conta("853150", "S"), false},
        {"PR", 2014, false, "", true},
        {"PR", 2015, false, conta("853150", "S"), true},
        {"PR", 2015, false, conta("235810", "S"), false},
    };
    CatalogoBase b("SC", 2023);
    for (const Caso &c : casos) {
        SCOPED_TRACE(
            QString("%1 %2 %3 %4").arg(c.uf).arg(c.ano).arg(c.padrao).arg(c.contas).toStdString());
        b.sql(entidade(c.uf, c.ano) + "DELETE FROM CONPLA_TCE;");
        // A leading dash leaves out the current chart's row. Alone it means an empty chart;
        // followed by statements, as in the PB 2024 case, it loads just those rows.
        if (c.contas.startsWith('-')) {
            if (c.contas.size() > 1)
                b.sql(c.contas.mid(1));
        } else {
            b.sql(kAtual + c.contas);
        }
        EXPECT_EQ(b.objeto(-1, c.padrao)->VERIFICA_SE_ATUALIZA_PLANO(), c.resposta);
    }
}

// Neither an exercise that is not a number nor a missing chart table may be swallowed and turned
// into a yes or no.
TEST(AtualizaPlano, FailuresReachTheCaller)
{
    CatalogoBase b("SC", 2023);
    b.sql(kAtual + "UPDATE CADCLI SET MEXER = 'XX';");
    EXPECT_THROW(b.objeto()->VERIFICA_SE_ATUALIZA_PLANO(), plat::EConvertError);
    // The exercise is still 'XX' here, yet the database error is the one that surfaces, so the
    // chart is read before the exercise is converted. Dropping the table comes last because the
    // first check needs it.
    b.sql("DROP TABLE CONPLA_TCE;");
    EXPECT_THROW(b.objeto()->VERIFICA_SE_ATUALIZA_PLANO(), plat::EDatabaseError);
}
