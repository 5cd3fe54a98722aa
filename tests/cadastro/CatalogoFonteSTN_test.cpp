/*
 * Tests the FONTE_STN catalogue in three ways: the rows catalogoFonteSTN returns for an exercise,
 * the statements and writes atualizaFonteSTN makes against a recorder, and the table contents
 * after CatalogoBase runs the update on a database. kFaixas holds the expected size, ends and
 * marker of the blocks and feeds both the list test and the first database test. The expected
 * names come from sufixo and from the CSV read by nomesDoArquivo, so they do not depend on the
 * compiled tables. The database tests insert their rows before calling atualiza, because its
 * probes and clean-ups decide from what is already stored. Several of them run it twice to show
 * that a finished block is left alone.
 */
#include "CatalogoBase.h"
#include "CatalogoFontes.h"
#include "ExecucaoGravada.h"
#include "FontesSTN.h"
#include "NomesFontesSTN.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <set>

using catalogo::Linha;

namespace {

// The literals and the fields of Linha are UTF-8 char pointers; decoding both sides here makes the
// comparisons work on characters, accents included, and not on pointers.
QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

// Expected shape of one exercise's block. primeira and ultima are the first and last rows by
// position, not the lowest and highest codes: the 2022 block opens with "9.715" and goes on with
// the ascending rest.
struct Faixa
{
    int ano;
    int linhas;
    const char *primeira;
    const char *ultima;
    const char *marcador; // the row whose presence ends the block ("" none)
};

// The later counts are sources times three prefixes: 86 sources give 258 rows in 2023, and "720"
// and "721" bring 88 sources and 264 rows from 2024. The 2027 entry repeats the 2024 figures, so a
// later exercise must still get that block.
const Faixa kFaixas[] = {
    {2019, 186, "1.001.0000", "2.990.0000", ""},
    {2020, 130, "1.001.0000", "2.990.0000", "1.214.2100"},
    {2021, 142, "1.001.0000", "2.990.0000", "1.129.0040"},
    {2022, 237, "9.715", "9.899", "9.715"},
    {2023, 258, "1.500", "9.899", "9.605"},
    {2024, 264, "1.500", "9.899", "9.721"},
    {2027, 264, "1.500", "9.899", "9.721"},
};

// The ending a name must have, from the exercise and the first character of the code. The leading
// blank is part of the result, so it can be appended directly to a published name: "2.502" in 2025
// ends in " (Exerc.Anterior)".
QString sufixo(int ano, QChar prefixo)
{
    // Up to 2020 there are two endings, and a prefix other than '1' counts as previous exercises.
    if (ano <= 2020)
        return prefixo == '1' ? texto(" - Recursos do Exercício Corrente")
                              : texto(" - Recursos de Exercícios Anteriores");
    // With no ending in 2021, "1.001.0000" and "2.001.0000" share one name, and the endsWith check
    // of the list test passes for whatever name it gets.
    if (ano == 2021)
        return {};
    return prefixo == '1'   ? texto(" (Exerc.Corrente)")
           : prefixo == '2' ? texto(" (Exerc.Anterior)")
                            : texto(" (Recursos Condicionados)");
}

} // namespace

TEST(CatalogoFonteSTN, EachBlockHoldsTheCodesOfItsExerciseWithTheirSuffixes)
{
    EXPECT_TRUE(catalogo::catalogoFonteSTN(2018).empty());
    for (const Faixa &f : kFaixas) {
        SCOPED_TRACE(f.ano);
        const auto linhas = catalogo::catalogoFonteSTN(f.ano);
        // An assertion and not an expectation, because front() and back() below need a list that
        // is not empty.
        ASSERT_EQ(int(linhas.size()), f.linhas);
        EXPECT_EQ(texto(linhas.front().a), texto(f.primeira));
        EXPECT_EQ(texto(linhas.back().a), texto(f.ultima));

        // Exactly the codes of the exercise's list, 2019 with two more.
        std::set<QString> codigos, esperados;
        for (const Linha &l : linhas)
            codigos.insert(texto(l.a));
        for (const QString &c : FontesSTN::codigos(f.ano))
            esperados.insert(c);
        if (f.ano == 2019)
            esperados.insert({"1.410.0391", "2.410.0391"});
        // Sets drop duplicates, so equal sets alone would let a repeated code through; the size
        // check that follows catches it.
        EXPECT_EQ(codigos, esperados);
        EXPECT_EQ(int(codigos.size()), f.linhas); // each code once
        if (*f.marcador) {
            EXPECT_TRUE(codigos.count(texto(f.marcador)));
        }

        // Groups in prefix order (2022: its marker first), each ascending;
        // every name ends with its prefix's suffix; FUNCAO from 2022.
        QString anterior;
        // anterior starts empty, which sorts before any code, so the first row compared passes.
        // Comparing as text is enough, since codes within a block have the same width and begin
        // with their prefix.
        for (size_t i = 0; i < linhas.size(); ++i) {
            const QString codigo = texto(linhas[i].a);
            // The leading "9.715" of 2022 is neither compared nor remembered. If it were stored in
            // anterior, the next row, which starts the ascending run, would fail.
            if (!(f.ano == 2022 && i == 0)) {
                EXPECT_LT(anterior, codigo);
                anterior = codigo;
            }
            const QString nome = texto(linhas[i].b);
            const QString suf = sufixo(f.ano, codigo[0]);
            EXPECT_TRUE(nome.endsWith(suf)) << codigo.toStdString() << " " << nome.toStdString();
            // Strictly longer, so a row made of the suffix alone fails; in 2021, with no suffix,
            // this demands a name that is not empty.
            EXPECT_GT(nome.size(), suf.size());
            EXPECT_LE(nome.size(), 249);
            EXPECT_EQ(f.ano >= 2022, !texto(linhas[i].c).isEmpty()) << codigo.toStdString();
        }
    }
}

TEST(CatalogoFonteSTN, TellingRows)
{
    struct Caso
    {
        int ano;
        // A null funcao leaves the function text unchecked, as for "9.899" in 2024; any other
        // value must match exactly.
        const char *codigo, *nome, *funcao;
    };
    // Several codes appear under two exercises because their wording differs: "1.501" says
    // "enquadrem" without a final stop in 2022 and "enquadram" with one in 2025, and "9.898"
    // changes its name between 2022 and 2023.
    const Caso casos[] = {
        {2019, "1.001.0000", "Recursos Ordinários - Recursos do Exercício Corrente", ""},
        {2019, "2.001.0000", "Recursos Ordinários - Recursos de Exercícios Anteriores", ""},
        {2020, "2.990.0000", "Outros Recursos Vinculados - Recursos de Exercícios Anteriores", ""},
        {2021, "1.001.0000", "Recursos Ordinários", ""},
        {2021, "2.001.0000", "Recursos Ordinários", ""},
        {2022, "9.898", "Recursos não classificados – a classificar (Recursos Condicionados)",
         "Classificação temporária enquanto não se identifica a correta vinculação."},
        {2022, "1.501", "Outros Recursos não Vinculados (Exerc.Corrente)",
         "Outros recursos não vinculados que não se enquadrem na especificação acima"},
        {2023, "9.898", "Recursos a Classificar (Recursos Condicionados)",
         "Classificação temporária enquanto não se identifica a correta vinculação."},
        {2025, "1.501", "Outros Recursos não Vinculados (Exerc.Corrente)",
         "Outros recursos não vinculados que não se enquadram na especificação acima."},
        {2024, "9.899", "Outros Recursos Vinculados (Recursos Condicionados)", nullptr},
        {2023, "1.540",
         "Transferências do FUNDEB - Impostos e Transferências de Impostos (Exerc.Corrente)",
         nullptr},
        {2025, "2.502", "Recursos não vinculados da compensação de impostos (Exerc.Anterior)",
         nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        bool achou = false;
        for (const Linha &l : catalogo::catalogoFonteSTN(c.ano))
            if (texto(l.a) == texto(c.codigo)) {
                achou = true;
                EXPECT_EQ(texto(l.b), texto(c.nome));
                if (c.funcao) {
                    EXPECT_EQ(texto(l.c), texto(c.funcao));
                }
            }
        // Without this flag a code absent from the list would pass, since the comparisons in the
        // loop would never run.
        EXPECT_TRUE(achou);
    }

    // 2024: the current and previous 721 carry one blank more than 9.721.
    QString n1, n9;
    for (const Linha &l : catalogo::catalogoFonteSTN(2024)) {
        if (texto(l.a) == "1.721")
            n1 = texto(l.b);
        if (texto(l.a) == "9.721")
            n9 = texto(l.b);
    }
    // left() keeps the name up to the parenthesis, including the blank that belongs to the suffix,
    // so "1.721" must end there in two blanks where "9.721" has one. If neither row were found, an
    // empty text would be compared with a single blank and the test would fail.
    EXPECT_EQ(n1.left(n1.indexOf('(')), n9.left(n9.indexOf('(')) + ' ');
}

namespace {

// The published names as the data file gives them, read here on their own.
QMap<QString, QString> nomesDoArquivo()
{
    QFile f(QStringLiteral(SIOPS_SOURCE_DIR "/src/cadastro/dados/fontes-stn-2023.csv"));
    // An expectation, because GoogleTest's fatal assertions need a function returning void. If the
    // file does not open, the run goes on and value(0) yields an empty header instead of reading
    // out of range.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QMap<QString, QString> r;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(linhas.value(0), "codigo;nome");
    // The name is everything after the first semicolon, so a semicolon inside a name would be
    // kept. The header is skipped by mid(1).
    for (const QString &l : linhas.mid(1))
        r.insert(l.section(';', 0, 0), l.section(';', 1));
    return r;
}

// "500-502, 540" as the codes it stands for.
QStringList faixas(const QString &lista)
{
    QStringList r;
    for (const QString &item : lista.split(", ")) {
        const QStringList ab = item.split('-');
        // A single number splits into one part, so front and back are the same and the loop runs
        // once; "500-502" gives 500, 501 and 502.
        for (int v = ab.front().toInt(); v <= ab.back().toInt(); ++v)
            r << QString::number(v);
    }
    return r;
}

} // namespace

TEST(CatalogoFonteSTN, TheNamesCompiledInAreThoseOfTheDataFile)
{
    // The national sources of 2023, less "605", which the file does not name.
    QStringList fontes = faixas("500-502, 540-544, 550-553, 569-576, 599-605, 621, 622, 631-636, "
                                "659-662, 665, 669, 700-719, 749-761, 799-803, 860-862, 869, 880, "
                                "898, 899");
    // Guards the hand-written ranges: a slip in one of them shows up here and not as a puzzling
    // difference in the key comparison below.
    ASSERT_EQ(fontes.size(), 86);
    fontes.removeOne("605");
    const QMap<QString, QString> arquivo = nomesDoArquivo();
    // QMap returns its keys in ascending order, so the ranges above must stay ascending too; with
    // three-digit codes, text order and numeric order agree.
    EXPECT_EQ(arquivo.keys(), fontes);
    ASSERT_EQ(int(NomesFontesSTN::nomes().size()), 85);
    // value() gives an empty string for a source the file lacks, so a compiled name under an
    // unknown source is reported as a difference.
    for (const auto &[fonte, nome] : NomesFontesSTN::nomes())
        EXPECT_EQ(nome, arquivo.value(fonte)) << fonte.toStdString();
    EXPECT_EQ(NomesFontesSTN::nome("605"), QString());
}

TEST(CatalogoFonteSTN, From2023TheNamesAreThePublishedOnes)
{
    const QMap<QString, QString> arquivo = nomesDoArquivo();
    for (int ano : {2023, 2024, 2026}) {
        SCOPED_TRACE(ano);
        int publicados = 0;
        for (const Linha &l : catalogo::catalogoFonteSTN(ano)) {
            const QString codigo = texto(l.a), nome = texto(l.b), funcao = texto(l.c);
            // Drops the prefix and its dot: "1.540" becomes "540". This works because codes from
            // 2022 on carry no detail part, unlike "1.001.0000".
            const QString fonte = codigo.mid(2);
            SCOPED_TRACE(codigo.toStdString());
            if (arquivo.contains(fonte)) {
                ++publicados;
                EXPECT_EQ(nome, arquivo.value(fonte) + sufixo(ano, codigo[0]));
            } else {
                // "605", "720" and "721": a plain name that keeps a stored one.
                EXPECT_TRUE(catalogo::ehTextoSimples(nome));
                EXPECT_TRUE(
                    catalogo::semMarca(nome).startsWith("Fonte de Recursos STN " + fonte + ' '));
            }
            // Function texts the table's own for "501" and "898" only.
            EXPECT_EQ(catalogo::ehTextoSimples(funcao), fonte != "501" && fonte != "898");
        }
        // 85 published sources under three prefixes make 255 rows. That leaves 3 of the 258 rows
        // of 2023, for "605", and 9 of the 264 of 2024, for "605", "720" and "721". Without the
        // count, names that stopped matching the file could all slip into the other branch.
        EXPECT_EQ(publicados, 85 * 3);
    }
}

TEST(CatalogoFonteSTN, GuardsAndCleanUpsByExercise)
{
    struct Caso
    {
        int ano;
        QStringList existentes; // probes that find a row
        bool escreve;
        QStringList executados;
    };
    // Looks at the tenth character, which a short code such as "1.001" lacks and "1.001.0000" has.
    // The update below turns the first into the second.
    const QString curto = "select * from fonte_stn where substring(fonte_stn from 10 for 1) = ''";
    const QString alonga = "UPDATE FONTE_STN SET FONTE_STN = FONTE_STN||'.0000' where "
                           "substring(fonte_stn from 10 for 1) = ''";
    const QString apaga1941 = "DELETE FROM FONTE_STN WHERE FONTE_STN = '1.941.0000'";
    const QString m1941 = "SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.941.0000'";
    const QString m2020 = "SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.214.2100'";
    const QString m2022 = "SELECT FONTE_STN FROM FONTE_STN WHERE FONTE_STN = '9.715'";
    // The trailing blank belongs to the key: the recorder's answers are stored under the whole
    // statement text, so these strings have to follow the probes character for character.
    const QString m2023 = "SELECT * FROM FONTE_STN WHERE FONTE_STN = '9.605' ";
    const QString m2024 = "SELECT FONTE_STN FROM FONTE_STN WHERE FONTE_STN = '9.721' ";
    // 2019 writes only when there is something old to convert, a "1.941.0000" or a short code.
    // From 2020 the rule is reversed: the block is written unless its marker is found, and in 2020
    // a short code forces it even then. In 2019 the lengthening comes before the deletion, so a
    // stored "1.941" would become "1.941.0000" and be deleted as well.
    const Caso casos[] = {
        {2018, {}, false, {}},
        {2019, {}, false, {}},
        {2019, {m1941}, true, {apaga1941}},
        {2019, {curto}, true, {alonga, apaga1941}},
        {2020, {}, true, {}},
        {2020, {m2020}, false, {}},
        {2020, {m2020, curto}, true, {alonga}},
        {2022, {}, true, {}},
        {2022, {m2022}, false, {}},
        {2023, {m2023}, false, {}},
        {2026, {m2024}, false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.ano).arg(c.existentes.join('|')).toStdString());
        // A new recorder for each case, since its lists of calls and statements would otherwise
        // carry over; the probe answers must be set before the update runs.
        ExecucaoGravada e("SC", c.ano);
        for (const QString &s : c.existentes)
            e.existe[s] = true;
        catalogo::atualizaFonteSTN(e);
        EXPECT_EQ(!e.chamadas.empty(), c.escreve);
        EXPECT_EQ(e.executados, c.executados);
        if (c.escreve) {
            EXPECT_EQ(e.passos, QStringList{"SELECT * FROM FONTE_STN"});
        }
    }
    // 2023 and later delete the sources no movement table uses first.
    ExecucaoGravada e("SC", 2023);
    catalogo::atualizaFonteSTN(e);
    ASSERT_EQ(e.executados.size(), 1);
    EXPECT_TRUE(e.executados[0].startsWith("DELETE FROM FONTE_STN A WHERE NOT EXISTS"));
    EXPECT_EQ(e.blocos, 1);
}

TEST(CatalogoFonteSTNBase, EveryBandOnAnEmptyTableThenOnAnUpdatedOne)
{
    for (const Faixa &f : kFaixas) {
        SCOPED_TRACE(f.ano);
        CatalogoBase b("SC", f.ano);
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        // 2019 converts an older catalogue only: an empty table stays empty.
        const int esperadas = f.ano == 2019 ? 0 : f.linhas;
        EXPECT_EQ(b.conta("FONTE_STN"), esperadas);
        if (esperadas == 0)
            continue;
        EXPECT_EQ(b.conta("FONTE_STN", "FUNCAO IS NOT NULL"), f.ano >= 2022 ? f.linhas : 0);
        EXPECT_EQ(
            b.coluna(QString("SELECT NOME FROM FONTE_STN WHERE FONTE_STN = '%1'").arg(f.ultima)),
            QStringList{texto(catalogo::catalogoFonteSTN(f.ano).back().b)});
        // New keys: negative, one each.
        EXPECT_EQ(b.linhas("SELECT COUNT(DISTINCT PK_FONTE_STN), MAX(PK_FONTE_STN), "
                           "MIN(PK_FONTE_STN) FROM FONTE_STN"),
                  (std::vector<QStringList>{
                      {QString::number(f.linhas), "-1", QString::number(-f.linhas)}}));

        // A second run finds its marker and writes nothing: a name changed
        // meanwhile stays.
        b.sql(QString("UPDATE FONTE_STN SET NOME = 'MUDADO' WHERE FONTE_STN = '%1';")
                  .arg(f.primeira));
        // In 2022 the renamed row is the marker itself. Its probe selects by FONTE_STN and not by
        // NOME, so the new name does not hide it and the block stays unwritten.
        ASSERT_TRUE(b.atualiza());
        EXPECT_EQ(b.conta("FONTE_STN"), f.linhas);
        EXPECT_EQ(b.conta("FONTE_STN", "NOME = 'MUDADO'"), 1);
        EXPECT_TRUE(b.mensagens.shown.empty());
    }
}

TEST(CatalogoFonteSTNBase, Exercise2019ConvertsTheOldCatalogue)
{
    CatalogoBase b("SC", 2019);
    // One row for each outcome: a code to delete, a short code whose long form is in the list, and
    // a short code whose long form is not.
    b.sql("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.941.0000', 'VELHA');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.001', 'CURTA');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.777', 'FORA DA LISTA');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.conta("FONTE_STN", "FONTE_STN = '1.941.0000'"), 0);
    // The short codes got their detail; the one in the list took its name.
    EXPECT_EQ(b.coluna("SELECT NOME FROM FONTE_STN WHERE FONTE_STN = '1.001.0000'"),
              QStringList{"Recursos Ordinários - Recursos do Exercício Corrente"});
    EXPECT_EQ(b.conta("FONTE_STN", "FONTE_STN = '1.777.0000'"), 1);
    // The 186 rows of the list plus "1.777.0000". The stored "1.001" adds nothing to the count,
    // because once lengthened it is one of the 186 and is updated in place.
    EXPECT_EQ(b.conta("FONTE_STN"), 186 + 1);
    // The conversion removed what starts it, both "1.941.0000" and the short codes, so a second
    // run has nothing to do.
    ASSERT_TRUE(b.atualiza());
    EXPECT_EQ(b.conta("FONTE_STN"), 186 + 1);
}

TEST(CatalogoFonteSTNBase, Exercise2020WithItsMarkerAndNoShortCodeWritesNothing)
{
    CatalogoBase b("SC", 2020);
    b.sql("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.214.2100', 'JA');");
    ASSERT_TRUE(b.atualiza());
    // Only the marker row is there: had the block run, the table would hold its 130 rows.
    EXPECT_EQ(b.conta("FONTE_STN"), 1);
}

TEST(CatalogoFonteSTNBase, AShortCodeBringsTheBlockBackDespiteItsMarker)
{
    CatalogoBase b("SC", 2021);
    b.sql("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.129.0040', 'JA');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.001', 'CURTA');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.777', 'FORA DA LISTA');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    // The marker and "2.001", once lengthened, are both among the 142 codes of the list; only
    // "1.777.0000" comes on top.
    EXPECT_EQ(b.conta("FONTE_STN"), 142 + 1);
    // In key order "1.777.0000" comes first and keeps its stored name, while "2.001.0000" takes
    // the name of the list.
    EXPECT_EQ(b.coluna("SELECT NOME FROM FONTE_STN WHERE FONTE_STN IN ('2.001.0000', "
                       "'1.777.0000') ORDER BY FONTE_STN"),
              (QStringList{"FORA DA LISTA", "Recursos Ordinários"}));
    EXPECT_EQ(b.conta("FONTE_STN", "CHAR_LENGTH(FONTE_STN) < 10"), 0);
}

TEST(CatalogoFonteSTNBase, AnExerciseThatIsNotANumberIsReported)
{
    CatalogoBase b("SC", 2023);
    // The update takes the exercise from CADCLI.MEXER, so overwriting it after construction is
    // enough to make the conversion to a number fail.
    b.sql("UPDATE CADCLI SET MEXER = 'XX';");
    EXPECT_FALSE(b.atualiza());
    EXPECT_EQ(b.erros, QString("Atualizando Fontes ") + QChar(13) +
                           "Erro: 'XX' is not a valid integer value");
    // The same text goes to the accumulated errors and to a single message shown to the user.
    EXPECT_EQ(b.mensagens.texts(), QStringList{b.erros});
}

TEST(CatalogoFonteSTNBase, Exercise2022KeepsRowsOutsideTheBlock)
{
    CatalogoBase b("SC", 2022);
    b.sql("INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.501', 'VELHO', 'USO');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.999', 'OUTRA');");
    ASSERT_TRUE(b.atualiza());
    // "1.501" is one of the 237 and is rewritten, name and function text both. "1.999" stays
    // although nothing uses it, because the deletion of unused sources starts with 2023.
    EXPECT_EQ(b.conta("FONTE_STN"), 237 + 1);
    EXPECT_EQ(b.linhas("SELECT NOME, FUNCAO FROM FONTE_STN WHERE FONTE_STN = '1.501'"),
              (std::vector<QStringList>{
                  {"Outros Recursos não Vinculados (Exerc.Corrente)",
                   "Outros recursos não vinculados que não se enquadrem na especificação acima"}}));
}

TEST(CatalogoFonteSTNBase, From2023SourcesNoMovementUsesAreDeletedFirst)
{
    for (int ano : {2023, 2025}) {
        SCOPED_TRACE(ano);
        CatalogoBase b("SC", ano);
        // "1.990" has no user and must go, even with a DESDIS row whose source is NULL. "1.991" is
        // held by an expense in DESPES and "1.992" by an account in DESCON_DETALHE, so both must
        // survive.
        b.sql("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.990', 'SEM USO');"
              "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.991', 'EMPENHADA');"
              "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.992', 'NA CONTA');"
              "INSERT INTO DESDIS (FICHA, FONTE_STN) VALUES (1, NULL);"
              "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, FONTE_STN) "
              "VALUES (1, 1, 10, '2023-01-02', '1.991');"
              "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, FONTE_STN) VALUES (1, 1, '1.992');");
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.conta("FONTE_STN", "FONTE_STN = '1.990'"), 0);
        EXPECT_EQ(b.conta("FONTE_STN", "FONTE_STN IN ('1.991', '1.992')"), 2);
        // The survivors are outside the list and add to it: 258 + 2 = 260 rows in 2023 and 264 + 2
        // = 266 in 2025.
        EXPECT_EQ(b.conta("FONTE_STN"), (ano == 2023 ? 258 : 264) + 2);
    }
}

TEST(CatalogoFonteSTNBase, ABlockThatFailsHalfWayLeavesTheTableAsItWas)
{
    CatalogoBase b("SC", 2023);
    // A row the database refuses in the middle of the block.
    b.sql("ALTER TABLE FONTE_STN ADD CONSTRAINT CK_TESTE CHECK (FONTE_STN <> '2.540');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.990', 'SEM USO');");
    EXPECT_FALSE(b.atualiza());
    // "1.990" is unused, so the clean-up deletes it before the rows are written. Finding it alone
    // here shows that the deletion was rolled back together with the rows that preceded "2.540".
    EXPECT_EQ(b.coluna("SELECT FONTE_STN FROM FONTE_STN"), QStringList{"1.990"});
    ASSERT_EQ(b.mensagens.shown.size(), 1u);
    EXPECT_EQ(b.mensagens.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_TRUE(b.erros.startsWith(QString("Atualizando Fontes ") + QChar(13) + "Erro: "))
        << b.erros.toStdString();
    EXPECT_TRUE(b.erros.contains("CK_TESTE")) << b.erros.toStdString();
    EXPECT_EQ(b.mensagens.shown[0].text, b.erros);

    // Once the database takes the row, the block is written whole.
    b.sql("ALTER TABLE FONTE_STN DROP CONSTRAINT CK_TESTE;");
    // Drops the message of the failed run, so that the last check speaks for the second run only.
    b.mensagens.clear();
    EXPECT_TRUE(b.atualiza());
    // Exactly 258 and not 259: this time the deletion of the unused "1.990" holds.
    EXPECT_EQ(b.conta("FONTE_STN"), 258);
    EXPECT_TRUE(b.mensagens.shown.empty());
}

TEST(CatalogoFonteSTNBase, PublishedNamesReplaceStoredOnesAndPlainOnesNever)
{
    CatalogoBase b("SC", 2025);
    // Three kinds of source: "1.502" has a published name but a plain function text, "1.720" is
    // plain in both, and "9.898" has real texts in both. The DESDIS rows keep all three from being
    // deleted as unused before the block is written.
    b.sql("INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.502', "
          "'Recursos Vinculados à Saúde - Impostos', 'Minha função');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.720', 'Meu 720');"
          "INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('9.898', 'X', 'Y');"
          "INSERT INTO DESDIS (FICHA, FONTE_STN) VALUES (1, '1.502');"
          "INSERT INTO DESDIS (FICHA, FONTE_STN) VALUES (2, '1.720');"
          "INSERT INTO DESDIS (FICHA, FONTE_STN) VALUES (3, '9.898');");
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    // A real text replaces the stored one, while a plain text only fills a gap: "1.502" keeps its
    // function text, "1.720" keeps its name and gains a function text, and "9.898" loses both old
    // values.
    const std::vector<QStringList> esperadas = {
        {"1.502", "Recursos não vinculados da compensação de impostos (Exerc.Corrente)",
         "Minha função"},
        {"1.720", "Meu 720", "Fonte de Recursos STN 720."},
        {"9.898", "Recursos a Classificar (Recursos Condicionados)",
         "Classificação temporária enquanto não se identifica a correta vinculação."},
    };
    const QString leitura = "SELECT FONTE_STN, NOME, FUNCAO FROM FONTE_STN WHERE FONTE_STN IN "
                            "('1.502', '1.720', '9.898') ORDER BY 1";
    EXPECT_EQ(b.linhas(leitura), esperadas);
    EXPECT_EQ(b.conta("FONTE_STN"), 264);
    // A word of a published name finds its sources.
    EXPECT_EQ(b.conta("FONTE_STN", "NOME CONTAINING 'SUS' AND FONTE_STN STARTING WITH '1.'"), 6);
    ASSERT_TRUE(b.atualiza());
    EXPECT_EQ(b.linhas(leitura), esperadas);
}

TEST(CatalogoFonteSTNBase, NoKeyLeftBelowTheLowestFailsTheBlockAndWritesNothing)
{
    CatalogoBase b("SC", 2023);
    // New keys go below the lowest in use, and -2147483648 is the least a 32-bit integer can hold,
    // so no new row can get one. The DESDIS row matters: without it "1.500" would be deleted as
    // unused and its key would no longer block the others.
    b.sql("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (-2147483648, '1.500', "
          "'EM USO');"
          "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (5, '1.990', 'SEM USO');"
          "INSERT INTO DESDIS (FICHA, FONTE_STN) VALUES (1, '1.500');");
    const auto antes = b.linhas("SELECT PK_FONTE_STN, FONTE_STN, NOME FROM FONTE_STN ORDER BY 1");
    EXPECT_FALSE(b.atualiza());
    EXPECT_EQ(b.erros, QString("Atualizando Fontes ") + QChar(13) +
                           "Erro: A tabela FONTE_STN não tem chave livre para uma linha nova: a "
                           "menor chave em uso é -2147483648, o limite das chaves. Nada deste "
                           "bloco foi gravado.");
    EXPECT_EQ(b.mensagens.texts(), QStringList{b.erros});
    // The clean-up that ran before the first new row is undone too.
    EXPECT_EQ(b.linhas("SELECT PK_FONTE_STN, FONTE_STN, NOME FROM FONTE_STN ORDER BY 1"), antes);
}

TEST(CatalogoFonteSTNBase, CalledAloneAFailureReachesTheCaller)
{
    CatalogoBase b("SC", 2023);
    // Makes the routine fail while it runs.
    b.sql("DROP TABLE CADCONV_DETALHE;");
    auto v = b.objeto();
    // Called directly, the routine lets the exception out and shows nothing; through atualiza a
    // failure comes back as false, with the text in erros and one message. Code that calls it
    // alone has to handle the exception itself.
    EXPECT_THROW(v->ATUALIZA_FONTE_STN(), plat::Exception);
    EXPECT_EQ(b.conta("FONTE_STN"), 0);
    EXPECT_TRUE(b.mensagens.shown.empty());
}
