/*
 * Pins which complements are offered for a funding source, how they are worded, and what reaches a
 * grid, a string list or a combo box. Complementos::Monta turns a Pedido into a list, and
 * Complementos::Carrega puts that list into a target and answers whether it offers anything. The
 * small builders below make the requests, and the fake targets start with a marker text, so that a
 * target left alone can be told from one that was emptied. The last test makes the same calls
 * through engines, which supply the exercise themselves.
 */
#include "BasesPCASP.h"

#include "uTPCASPComplementos.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

// The expected lists are written from the complement rules by hand: the
// codes in the order the lists show them.

namespace {

using Complementos::Operacao;
using Complementos::Pedido;

// Keeps order and repeats, so a comparison with the result also fails on a misplaced or doubled
// code.
QStringList codigos(const Complementos::Lista &l)
{
    QStringList r;
    for (const ComplementoFonte &c : l.itens)
        r << c.codigo;
    return r;
}

// Entry i belongs to the same item as entry i of codigos; the description test relies on that to
// find texts by position.
QStringList descricoes(const Complementos::Lista &l)
{
    QStringList r;
    for (const ComplementoFonte &c : l.itens)
        r << c.descricao;
    return r;
}

// The parameters are not in the order of Pedido's fields: kind comes before source here and after
// it there. fonte("2022", "D", "1.500", "12.361") becomes {Fonte, "2022", "1.500", "D", "12.361",
// "", 0}.
Pedido fonte(const char *ano, const char *tipo, const char *src, const char *funcao = "",
             const char *codigo = "", int indicador = 0)
{
    return {Operacao::Fonte, ano, src, tipo, funcao, codigo, indicador};
}

// Kind, function and revenue code stay empty, so the expected lists follow from the year, the
// source and the indicator alone.
Pedido exercicio(const char *ano, const char *src, int indicador = 0)
{
    return {Operacao::Exercicio, ano, src, {}, {}, {}, indicador};
}

// The full set of ten, which the exercise operation offers. From 2022 the operation by source
// offers just 1111 and 1121 of them. The order matters: the description test reads these entries
// by index.
const QStringList kCapitalizacao = {"1111", "1121", "1122", "1123", "1124",
                                    "1125", "1131", "1132", "1141", "1151"};
// The same endings as above with a leading 2, and likewise cut to 2111 and 2121 in the operation
// by source from 2022.
const QStringList kReparticao = {"2111", "2121", "2122", "2123", "2124",
                                 "2125", "2131", "2132", "2141", "2151"};

// A grid target that records what it is given.
struct GradeDeTeste : IGradePickList
{
    // The parameter hides the member of the same name and has been moved from by the time listas
    // is built, so the size must be read through this->campos. Each column starts with the marker
    // list "antiga".
    explicit GradeDeTeste(QStringList campos)
        : campos(std::move(campos))
        , listas(this->campos.size(), QStringList{"antiga"})
    {}
    int QuantidadeColunas() const override { return int(campos.size()); }
    QString NomeCampo(int c) const override { return campos[c]; }
    void DefinePickList(int c, const QStringList &itens) override
    {
        // Thrown before the assignment, so the column keeps its former list, as with a grid that
        // refuses the new one.
        if (falha)
            throw std::runtime_error("a grade recusou a lista");
        listas[c] = itens;
    }
    // Must stay declared before listas: members are initialized in declaration order, and listas
    // takes its size from this one.
    QStringList campos;
    QList<QStringList> listas;
    bool falha = false;
};

// Starts with a marker item, so a test can tell "never written" from "written empty".
struct ComboDeTeste : IListaItens
{
    void DefineItens(const QStringList &i) override { itens = i; }
    QStringList itens{"antigo"};
};

// Records the failures the operations log instead of raising.
struct Falhas
{
    Falhas()
    {
        // The handler is shared by the whole program and captures this, so the object must stay in
        // place while it is registered.
        setRegistroFalhaPCASP(
            [this](const QString &op, const QString &msg) { registradas << op + ": " + msg; });
    }
    // Without this the registered handler would keep pointing to a destroyed object, and the next
    // failure logged in another test would write through it.
    ~Falhas() { setRegistroFalhaPCASP({}); }
    // One entry for each failure, as "operation: message", in the order they happened.
    QStringList registradas;
};

} // namespace

// Walks the rules by era. Up to 2021 the source number decides alone, and even kind "X" gets a
// list. From 2022 expenses also look at the function and revenues at the revenue code. For
// example, 2022, "D", 1.500 with function 10.301 and indicator 8 gives 0, then 1002 for the
// function, then the two pension pairs for the indicator. No amendment codes follow, because 500
// is excluded from both kinds.
TEST(Complementos, ListsByExerciseSourceKindFunctionAndCode)
{
    const QStringList nenhum;
    struct Caso
    {
        Pedido pedido;
        QStringList esperados;
        // True when the list offers some code besides 0. A list of just 0 and an empty list both
        // give false, though the first still has an item to show.
        bool algum;
    } casos[] = {
        // Up to 2021: by the source number alone.
        {fonte("2021", "D", "1.410"), {"1111", "1121", "1123", "0"}, true},
        {fonte("2021", "R", "1.420.0000"), {"2111", "2121", "2123", "0"}, true},
        {fonte("2021", "D", "1.550"), {"3110"}, true},
        {fonte("2021", "D", "1.940"), {"0", "3110", "3120"}, true},
        {fonte("2021", "X", "2.500.0000"), {"0", "3110", "3120"}, true},
        {fonte("2021", "D", "1.970"), nenhum, false},
        {fonte("2019", "D", "1.979"), nenhum, false},
        // Expenses from 2022.
        {fonte("2022", "D", "1.500", "12.361"), {"0", "1001"}, true},
        {fonte("2022", "D", "1.502", "10.301"), {"0", "1002"}, true},
        {fonte("2022", "D", "1.500", "04.122"), {"0"}, false},
        {fonte("2022", "D", "1.500", "10.301", "", 8),
         {"0", "1002", "1111", "1121", "2111", "2121"},
         true},
        {fonte("2022", "D", "1.501", "04.122", "", 8), {"0", "1111", "1121", "2111", "2121"}, true},
        {fonte("2022", "D", "1.718", "12.361"), {"0", "1001"}, true},
        {fonte("2022", "D", "1.718", "10.301"), {"0"}, false},
        {fonte("2022", "D", "1.711"), {"0", "1001", "1002", "3110", "3120"}, true},
        {fonte("2022", "D", "1.543"), {"0", "1070"}, true},
        {fonte("2022", "D", "1.800"), {"0", "1111", "1121"}, true},
        {fonte("2022", "D", "1.801"), {"0", "2111", "2121"}, true},
        {fonte("2022", "D", "1.660"), {"0", "3110", "3120"}, true},
        {fonte("2023", "D", "1.660"), {"0", "3110", "3120", "3210", "3220"}, true},
        // 571 takes state amendments only, 570 federal ones only.
        {fonte("2023", "D", "1.571"), {"0", "3210", "3220"}, true},
        {fonte("2023", "D", "1.570"), {"0", "3110", "3120"}, true},
        // Revenues from 2022.
        {fonte("2023", "R", "1.706", "", "1.3.2.1.01.0.1"),
         {"0", "3110", "3120", "3210", "3220"},
         true},
        {fonte("2022", "R", "1.706", "", "1.3.2.1.01.0.1"), {"0"}, false},
        {fonte("2023", "R", "1.660", "", "1.3.2.1.01.0.1"), {"0", "3110", "3120"}, true},
        {fonte("2023", "R", "1.710", "", "1.3.2.1.02.0.1"), {"0", "3210", "3220"}, true},
        {fonte("2022", "R", "1.700", "", "1.3.2.9.00.1.1"), {"0", "3110", "3120"}, true},
        {fonte("2023", "R", "1.621", "", "2.4.1.1.51.9.1"),
         {"0", "3110", "3120", "3210", "3220"},
         true},
        {fonte("2022", "R", "1.600", "", "2.4.1.2.99.0.1"), {"0", "3110", "3120"}, true},
        {fonte("2022", "R", "1.600", "", "1.7.2.1.50.0.1"), {"0"}, false},
        {fonte("2023", "R", "1.660", "", "1.7.2.1.50.0.1"), {"0", "3210", "3220"}, true},
        {fonte("2022", "R", "1.540", "", "1.7.1.5.50.0.1"), {"0", "1070"}, true},
        {fonte("2022", "R", "1.543", "", "1.7.1.5.50.0.1"), {"0"}, false},
        {fonte("2022", "R", "1.600", "", "1.7.1.5.50.0.1"), {"0", "3110", "3120"}, true},
        // Education and health stop at their first match; the pay-as-you-go
        // pension pair does not.
        {fonte("2022", "R", "1.500", "", "1.1.1.2.50.0.1", 8),
         {"0", "1001", "1002", "2111", "2121"},
         true},
        {fonte("2022", "R", "1.711", "", "1.9.9.0.99.0.1"), {"0", "1001", "1002"}, true},
        {fonte("2022", "R", "1.502", "", "1.7.1.9.61.0.1"), {"0", "1001", "1002"}, true},
        {fonte("2022", "R", "1.718", "", "1.7.1.9.62.0.1"), {"0", "1001"}, true},
        {fonte("2022", "R", "1.501", "", "1.2.1.8.01.1.1", 8),
         {"0", "1111", "1121", "2111", "2121"},
         true},
        {fonte("2022", "R", "1.800", "", "1.2.1.8.01.1.1"), {"0", "1111", "1121"}, true},
        // The education rule reads the source's digits, the amendment
        // rules the source without dots.
        {fonte("2022", "R", "1-500", "", "1.1.1.2.50.0.1"), {"0", "1001", "1002"}, true},
        {fonte("2022", "D", "1-500", "12.361"), {"0", "3110", "3120"}, true},
        // The kind is compared exactly.
        {fonte("2023", "r", "1.660", "", "1.3.2.1.01.0.1"), {"0"}, false},
        {fonte("2023", "", "1.660"), {"0"}, false},
        // ComplementosFonteExercicio.
        {exercicio("2021", "1.500", 8), nenhum, false},
        {exercicio("2022", "1.500"), {"0", "1001", "1002"}, true},
        {exercicio("2022", "1.502", 8),
         QStringList{"0", "1001", "1002"} + kCapitalizacao + kReparticao, true},
        {exercicio("2022", "1.501", 8), QStringList{"0"} + kCapitalizacao + kReparticao, true},
        {exercicio("2022", "1.711"), {"0", "1001", "1002", "3110", "3120"}, true},
        {exercicio("2022", "1.718"), {"0", "1001"}, true},
        {exercicio("2022", "1.541"), {"0", "1070"}, true},
        {exercicio("2022", "1.800"), QStringList{"0"} + kCapitalizacao, true},
        {exercicio("2022", "2.801.0000"), QStringList{"0"} + kReparticao, true},
        {exercicio("2023", "1.660"), {"0", "3110", "3120", "3210", "3220"}, true},
        {exercicio("2022", "1.880"), {"0"}, false},
    };
    for (const Caso &c : casos) {
        const auto l = Complementos::Monta(c.pedido);
        // Function and indicator are not part of the label, so the three expense rows for 2022 and
        // 1.500 share one; the expected list in the message tells them apart.
        const std::string rotulo =
            (c.pedido.exercicio + " " + c.pedido.tipo + " " + c.pedido.fonte + " " +
             c.pedido.codigo + (c.pedido.operacao == Operacao::Exercicio ? " (exercício)" : ""))
                .toStdString();
        EXPECT_EQ(codigos(l), c.esperados) << rotulo;
        EXPECT_EQ(l.algum, c.algum) << rotulo;
    }
}

// Runs every source number from 0 to 999 through both operations, so a source added to or dropped
// from an exclusion rule shows up even if no table row names it. A source in uniao gets no 3110
// and 3120, and one in estados no 3210 and 3220. Thus 571, in the first set only, offers the state
// pair, and 570, in the second only, the federal one.
TEST(Complementos, AmendmentsFollowTheTwoExclusionSets)
{
    const std::set<int> uniao = {500, 501, 502, 540, 541, 542, 543, 544, 550, 551, 552,
                                 553, 571, 572, 574, 576, 621, 622, 632, 633, 634, 701,
                                 702, 705, 710, 718, 750, 751, 753, 754, 755, 756, 757,
                                 758, 760, 800, 801, 802, 803, 860, 861, 862, 869, 880};
    const std::set<int> estados = {500, 501, 502, 540, 541, 542, 543, 544, 550, 551, 552,
                                   553, 570, 572, 574, 600, 601, 602, 603, 604, 621, 622,
                                   631, 633, 662, 700, 702, 704, 706, 707, 708, 709, 712,
                                   713, 714, 718, 750, 751, 752, 753, 755, 756, 757, 758,
                                   760, 800, 801, 802, 803, 860, 861, 862, 869, 880, 898};
    // A set drops repeated numbers silently, so the sizes catch a slip in the typed lists before
    // the sweep relies on them.
    ASSERT_EQ(uniao.size(), 44u);
    ASSERT_EQ(estados.size(), 55u);
    int semUniao = 0, semEstados = 0;
    for (int src = 0; src < 1000; ++src) {
        // Padded to three digits: 7 becomes 1.007.
        const QString f = QStringLiteral("1.%1").arg(src, 3, 10, QLatin1Char('0'));
        for (auto op : {Operacao::Fonte, Operacao::Exercicio}) {
            const QStringList c =
                codigos(Complementos::Monta({op, "2023", f, "D", "04.122", "", 0}));
            // The two codes of a pair count as offered only when both are there, so a source that
            // should offer them fails if one is missing.
            const bool temUniao = c.contains("3110") && c.contains("3120");
            const bool temEstados = c.contains("3210") && c.contains("3220");
            EXPECT_EQ(temUniao, !uniao.count(src)) << src;
            EXPECT_EQ(temEstados, !estados.count(src)) << src;
            // Both operations visit the same source, so just one is counted; counting both would
            // give 88 and 110 instead of 44 and 55.
            if (op == Operacao::Fonte) {
                semUniao += !temUniao;
                semEstados += !temEstados;
            }
            // State amendments only from 2023.
            EXPECT_FALSE(codigos(Complementos::Monta({op, "2022", f, "D", "04.122", "", 0}))
                             .contains("3210"));
        }
    }
    EXPECT_EQ(semUniao, 44);
    EXPECT_EQ(semEstados, 55);
}

// The texts are compared letter by letter, accents and kinds of dash included, so any change of
// wording in the lists fails here. Code 0 is the one written differently in its description, as
// 0000.
TEST(Complementos, DescriptionsByEra)
{
    const auto antes = Complementos::Monta(fonte("2021", "D", "1.410"));
    EXPECT_EQ(descricoes(antes),
              (QStringList{"1111-Plano Previdênciario - Poder Executivo",
                           "1121-Plano Previdênciario - Poder Legislativo",
                           "1123-Plano Previdênciario - Tribunal de Contas dos Municípios",
                           "0000-Não se Aplica"}));
    EXPECT_EQ(descricoes(Complementos::Monta(fonte("2020", "D", "1.420"))),
              (QStringList{"2111-Plano Financeiro - Poder Executivo",
                           "2121-Plano Financeiro - Poder Legislativo",
                           "2123-Plano Financeiro - Tribunal de Contas dos Municípios",
                           "0000-Não se Aplica"}));
    // The zero entry comes first for this source, while in the two pension lists above it comes
    // last.
    EXPECT_EQ(descricoes(Complementos::Monta(fonte("2021", "D", "1.940"))),
              (QStringList{"0000-Não se Aplica", "3110-Transf.União Emenda Parlam. individual",
                           "3120-Transf.União Emenda Parlam. bancada"}));

    // Source 500 with indicator 8 gives the longest list used here: 0 at index 0, 1001 and 1002 at
    // 1 and 2, the ten codes of kCapitalizacao at 3 to 12 and the ten of kReparticao at 13 to 22.
    // That makes 23, and the indexes below depend on this layout.
    const auto depois = Complementos::Monta(exercicio("2023", "1.500", 8));
    const QStringList d = descricoes(depois);
    // No amendments: 500 is in both exclusion sets.
    ASSERT_EQ(d.size(), 23);
    EXPECT_EQ(d[0], "0000-Não se Aplica");
    EXPECT_EQ(d[1], "1001-Identificação das despesas com manutenção e desenvolvimento do ensino");
    EXPECT_EQ(d[2], "1002-Identificação das despesas com ações e serviços públicos de saúde");
    EXPECT_EQ(d[3], "1111-Benefícios previdenciários - Poder Executivo – Fundo em Capitalização "
                    "(Plano Previdenciário)");
    EXPECT_EQ(d[12], "1151-Benefícios previdenciários - Defensoria Pública - Fundo em "
                     "Capitalização (Plano Previdenciário)");
    EXPECT_EQ(d[18], "2125-Benefícios previdenciários - Ministério Público de Contas dos "
                     "Municípios - Fundo em Repartição (Plano Financeiro)");
    // An en dash before "Fundo" in 1111 to 1141, a hyphen in 1151 and 21xx.
    for (const ComplementoFonte &c : depois.itens) {
        // Skips 0, then the codes starting with 2, then 1001 and 1002 by their second digit, which
        // leaves the ten of kCapitalizacao.
        if (c.codigo.size() != 4 || !c.codigo.startsWith('1') || c.codigo[1] == '0')
            continue;
        const bool travessao = c.codigo != "1151";
        EXPECT_EQ(c.descricao.contains(" – Fundo em Capitalização"), travessao)
            << c.codigo.toStdString();
    }
    for (int i = 13; i < 23; ++i)
        EXPECT_TRUE(d[i].contains(" - Fundo em Repartição (Plano Financeiro)")) << i;
    EXPECT_EQ(descricoes(Complementos::Monta(exercicio("2023", "1.541"))).last(),
              "1070-Identificação do percentual aplicado no pagamento da remuneração dos "
              "profissionais da educação básica em efetivo exercício");
    // Skips 0, 3110 and 3120, leaving the pair that is new in 2023.
    EXPECT_EQ(descricoes(Complementos::Monta(exercicio("2023", "1.660"))).mid(3),
              (QStringList{"3210-Transf.Estados Emenda Parlam. individual",
                           "3220-Transf.Estados Emenda Parlam. bancada"}));
    // Every description begins with its four-digit code.
    for (const ComplementoFonte &c : depois.itens)
        EXPECT_TRUE(c.descricao.startsWith(c.codigo == "0" ? "0000-" : c.codigo + "-"));
}

// Each operation writes only to certain targets, and the answer does not tell whether it wrote: it
// is true whenever the list offers something, even if the target has no place for it. The marker
// texts are therefore what proves a write or its absence.
TEST(Complementos, WhatEachOperationLoadsIntoEachTarget)
{
    const Pedido f2023 = fonte("2023", "D", "1.660");
    const Pedido x2023 = exercicio("2023", "1.660");
    // Source 1.660 gives the same five entries in both operations in 2023, so one expected list
    // serves both.
    const QStringList descricoes2023 = descricoes(Complementos::Monta(f2023));

    { // ComplementosFonte: the first of COMPFR_STN or DESC_COMPFR_STN, in any case.
        // Both accepted names are present and the description column stands first, so it alone
        // gets the list; its lower-case name shows that case is ignored.
        GradeDeTeste g({"FICHA", "desc_compfr_stn", "COMPFR_STN"});
        EXPECT_TRUE(Complementos::Carrega(f2023, &g));
        EXPECT_EQ(g.listas[1], descricoes2023);
        EXPECT_EQ(g.listas[2], QStringList{"antiga"});
    }
    { // ComplementosFonteExercicio: COMPFR_STN only.
        // The same layout as before, but now the description column is passed over and the later
        // column is filled.
        GradeDeTeste g({"FICHA", "desc_compfr_stn", "Compfr_Stn"});
        EXPECT_TRUE(Complementos::Carrega(x2023, &g));
        EXPECT_EQ(g.listas[1], QStringList{"antiga"});
        EXPECT_EQ(g.listas[2], descricoes2023);
        // With no column to fill, the answer is still true and the grid keeps its marker.
        GradeDeTeste soDescricao({"DESC_COMPFR_STN"});
        EXPECT_TRUE(Complementos::Carrega(x2023, &soDescricao));
        EXPECT_EQ(soDescricao.listas[0], QStringList{"antiga"});
    }
    { // A string list takes the codes, from ComplementosFonte only.
        QStringList lista{"velho"};
        EXPECT_TRUE(Complementos::Carrega(f2023, &lista));
        EXPECT_EQ(lista, (QStringList{"0", "3110", "3120", "3210", "3220"}));
        // The call above replaced the marker, so it is put back before checking that the other
        // operation leaves the list alone.
        lista = QStringList{"velho"};
        EXPECT_TRUE(Complementos::Carrega(x2023, &lista));
        EXPECT_EQ(lista, QStringList{"velho"});
    }
    { // A combo box takes the descriptions, from ComplementosFonteExercicio only.
        ComboDeTeste combo;
        EXPECT_TRUE(Complementos::Carrega(f2023, &combo));
        EXPECT_EQ(combo.itens, QStringList{"antigo"});
        EXPECT_TRUE(Complementos::Carrega(x2023, &combo));
        EXPECT_EQ(combo.itens, descricoes2023);
        // Before 2022 the combo box ends empty.
        EXPECT_FALSE(Complementos::Carrega(exercicio("2021", "1.660"), &combo));
        // The combo box was filled two steps earlier, so its emptiness shows that the call cleared
        // it rather than skipped it.
        EXPECT_TRUE(combo.itens.isEmpty());
    }
    { // A source with nothing to offer empties the pick list.
        // Answering false does not mean that the target was left alone: a valid request with an
        // empty result still clears the old list, unlike the failures in the next test.
        GradeDeTeste g({"COMPFR_STN"});
        EXPECT_FALSE(Complementos::Carrega(fonte("2021", "D", "1.970"), &g));
        EXPECT_TRUE(g.listas[0].isEmpty());
    }
    // No target: the answer all the same.
    EXPECT_TRUE(Complementos::Carrega(f2023, {}));
    // The cast gives the null pointer a target type; a null string list counts as no target and is
    // not written to.
    EXPECT_TRUE(Complementos::Carrega(f2023, static_cast<QStringList *>(nullptr)));
}

// Separates the ways to get false without touching the target: an empty source, which is not
// logged, and an unreadable exercise or a failing target, which are. No exception reaches the
// caller in either case. The log is never cleared in between, so its size goes from 0 to 2 to 3.
TEST(Complementos, FailuresAnswerFalseAreLoggedAndLeaveTheTargetAlone)
{
    Falhas falhas;
    QStringList lista{"velho"};
    GradeDeTeste g({"COMPFR_STN"});

    // An empty source is no failure: False, target untouched, nothing logged.
    for (const char *vazio : {"", "...", " . "}) {
        // A source made of dots and blanks alone counts as empty, just like "".
        EXPECT_FALSE(Complementos::Carrega(fonte("2023", "D", vazio), &lista));
        EXPECT_FALSE(Complementos::Carrega(exercicio("2023", vazio), &g));
    }
    EXPECT_EQ(lista, QStringList{"velho"});
    EXPECT_EQ(g.listas[0], QStringList{"antiga"});
    EXPECT_TRUE(falhas.registradas.isEmpty());

    // An exercise that is not a number.
    EXPECT_FALSE(Complementos::Carrega(fonte("20X3", "D", "1.660"), &lista));
    // An empty exercise is a failure and is logged, whereas an empty source above is not.
    EXPECT_FALSE(Complementos::Carrega(exercicio("", "1.660"), &g));
    EXPECT_EQ(lista, QStringList{"velho"});
    EXPECT_EQ(g.listas[0], QStringList{"antiga"});
    // An ASSERT, because the lines below read both entries by index.
    ASSERT_EQ(falhas.registradas.size(), 2);
    EXPECT_TRUE(falhas.registradas[0].startsWith("ComplementosFonte: "));
    // The message repeats the text that could not be read as a number.
    EXPECT_TRUE(falhas.registradas[0].contains("20X3"));
    EXPECT_TRUE(falhas.registradas[1].startsWith("ComplementosFonteExercicio: "));

    // A target that fails.
    g.falha = true;
    EXPECT_FALSE(Complementos::Carrega(exercicio("2023", "1.660"), &g));
    ASSERT_EQ(falhas.registradas.size(), 3);
    // The entry is the operation's name followed by the text of the exception, unchanged, although
    // it is a standard exception and not one of the plat types.
    EXPECT_EQ(falhas.registradas[2], "ComplementosFonteExercicio: a grade recusou a lista");
}

// The engine adds the exercise it was built with, so the same call gives lists of different eras
// on different engines. The one CADCLI row says 2023, yet the 2021 engine follows the older rules:
// the lists depend on the engine's exercise and not on that row.
TEST(Complementos, ReachedThroughTheEngineWithItsExercise)
{
    // The empty first argument adds nothing to the reference database; the row goes into the
    // exercise database.
    BasesPCASP b({},
                 {"INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES ('1', '2023', 'SP', 'S');"});
    std::shared_ptr<IPCASP> m2023 = b.motor("SP", "2023");
    std::shared_ptr<IPCASP> m2021 = b.motor("SP", "2021");
    QStringList lista;
    EXPECT_TRUE(m2023->ComplementosFonte(&lista, "1.660", "D", "10.301", "", 0));
    EXPECT_EQ(lista, (QStringList{"0", "3110", "3120", "3210", "3220"}));
    // The same list is passed again and ends with one code, not six: its content is replaced, not
    // extended.
    EXPECT_TRUE(m2021->ComplementosFonte(&lista, "1.550", "D", "10.301", "", 0));
    EXPECT_EQ(lista, QStringList{"3110"});
    GradeDeTeste g({"COMPFR_STN"});
    EXPECT_TRUE(m2023->ComplementosFonteExercicio(&g, "1.718", 0));
    EXPECT_EQ(g.listas[0], descricoes(Complementos::Monta(exercicio("2023", "1.718"))));
    // The grid still holds the 2023 list, so the empty column afterwards shows that the 2021
    // engine cleared it.
    EXPECT_FALSE(m2021->ComplementosFonteExercicio(&g, "1.718", 0));
    EXPECT_TRUE(g.listas[0].isEmpty());
}
