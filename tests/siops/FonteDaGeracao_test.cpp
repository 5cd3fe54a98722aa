// Which health expense records the check before a generation holds back as
// having no source: those whose figures no file of the exercise would take.

#include "GeracaoFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The codes of some records as the program reads them back, by record.
std::map<int, QString> fontesLidas(const QString &banco, const QString &fichas)
{
    std::map<int, QString> m;
    for (const QString &l :
         rows(banco, "SELECT FICHA, FONTE_STN FROM DESDIS WHERE FICHA IN (" + fichas + ")")) {
        const QString fonte = l.section(QLatin1Char('|'), 1);
        m[l.section(QLatin1Char('|'), 0, 0).toInt()] = fonte == "null" ? QString() : fonte;
    }
    return m;
}

} // namespace

// By exercise: the codes of the exercise's list and those its expense tables
// select (in 2022 "1.502" and "1.605", which its list lacks; before 2022
// "1.001.0040", "9.211.0000" or "1.707") are sources; a code of another band,
// "9.999", white space, or a code with white space in it are not. The
// condition the check runs in the database and the test of a value read
// back agree with each other and with the table.
TEST(FonteDaGeracao, SourcesTheFilesTakeAreNotHeldBack)
{
    struct Caso
    {
        int ano;
        const char *fonte; // SQL expression of the stored code
        bool semFonte;
    } casos[] = {
        // 2022: its list, and the patterns of its tables beyond the list.
        {2022, "'1.502'", false},
        {2022, "'2.502'", false},
        {2022, "'9.502'", false},
        {2022, "'1.502   '", false},
        {2022, "'1.502.0000'", false},
        {2022, "'1.605'", false}, // the 6th bimester's table VI
        {2022, "'1.600.0000'", false},
        {2022, "'1.761'", false},
        {2022, "'1.540'", false}, // in the list, though no table takes it
        {2022, "'1.001.0000'", true},
        {2022, "'1.214.0000'", true},
        {2022, "'1.720'", true}, // a source only from 2024
        {2022, "'1502'", true},
        {2022, "' 1.502'", true},
        {2022, "'1.502 x'", true},
        {2022, "'1.502' || ASCII_CHAR(9)", true},
        {2022, "'9.999'", true},
        {2022, "''", true},
        {2022, "NULL", true},
        // 2021: the old codes, in the list or taken by a table.
        {2021, "'1.214.0000'", false},
        {2021, "'1.214.0000  '", false},
        {2021, "'1.001.0040'", false},
        {2021, "'9.211.0000'", false},
        {2021, "'9.214.0000'", false},
        {2021, "'1.707'", false},
        {2021, "'2.604'", false},      // the 6th bimester's table V
        {2021, "'9.214.0000 '", true}, // LIKE with no "%" takes no blank after
        {2021, "'9.214.2100.0'", true},
        {2021, "'1.500'", true},
        {2021, "'1.502'", true},
        {2021, "'1.600'", true},
        {2021, "'9.500'", true},
        {2021, "'1.001.0040' || ASCII_CHAR(9)", true},
        // From 2023 "1.502" is in the list.
        {2023, "'1.502'", false},
        {2025, "'1.605.0000'", false},
        {2025, "'1.001.0000'", true},
        {2025, "'1600'", true},
        // Before 2019 there is no list: any code is a source.
        {2018, "'9.999'", false},
        {2018, "'1.502' || ASCII_CHAR(9)", false},
        {2018, "' '", true},
    };
    TempDir dir;
    const QString db = createDatabase(dir.file("ZELT.FDB"), {"exercicio.sql"});
    QString insercoes;
    for (int i = 0; i < int(std::size(casos)); ++i)
        insercoes += QStringLiteral("INSERT INTO DESDIS (FICHA, FONTE_STN) VALUES (%1, %2);")
                         .arg(i + 1)
                         .arg(QLatin1String(casos[i].fonte));
    exec(db, insercoes);
    QStringList todas;
    for (int i = 0; i < int(std::size(casos)); ++i)
        todas << QString::number(i + 1);
    const std::map<int, QString> lidas = fontesLidas(db, todas.join(", "));

    for (int ano : {2018, 2021, 2022, 2023, 2025}) {
        SCOPED_TRACE(ano);
        QStringList esperadas;
        for (int i = 0; i < int(std::size(casos)); ++i) {
            const Caso &c = casos[i];
            if (c.ano != ano)
                continue;
            if (c.semFonte)
                esperadas << QString::number(i + 1);
            EXPECT_EQ(TdmGeraBimestral::SemFonteNaGeracao(lidas.at(i + 1), ano), c.semFonte)
                << c.fonte;
        }
        QStringList lista;
        for (int i = 0; i < int(std::size(casos)); ++i)
            if (casos[i].ano == ano)
                lista << QString::number(i + 1);
        EXPECT_EQ(rows(db, "SELECT FICHA FROM DESDIS D WHERE FICHA IN (" + lista.join(", ") +
                               ") AND " + TdmGeraBimestral::CondicaoSemFonteNaGeracao("D", ano) +
                               " ORDER BY FICHA")
                      .join(' '),
                  esperadas.join(' '));
    }
}

// The patterns the check accepts are every source pattern that the expense
// tables' conditions of the band name, the 6th bimester's included, and no
// other.
TEST(FonteDaGeracao, PatternsAreThoseTheExpenseTablesName)
{
    static const QRegularExpression like(QStringLiteral("LIKE\\s+'([^']*)'"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (int ano : {2021, 2022, 2025}) {
        TdmGeraBimestral g;
        g.PARAMETRO_FONTE = QStringLiteral("_");
        PedidoGeracao p;
        p.bimestre = Bimestre(6, ano);
        QStringList nomeados;
        for (const auto &grupo : g.gruposDespesa(p))
            for (auto it = like.globalMatch(grupo.filtro); it.hasNext();)
                nomeados << it.next().captured(1);
        nomeados.removeDuplicates();
        QStringList aceitos = TdmGeraBimestral::PadroesFonte(ano);
        nomeados.sort();
        aceitos.sort();
        EXPECT_EQ(aceitos.join(' '), nomeados.join(' ')) << ano;
    }
    EXPECT_TRUE(TdmGeraBimestral::PadroesFonte(2022).contains("_.502%"));
    EXPECT_TRUE(TdmGeraBimestral::PadroesFonte(2021).contains("_.214.0000"));
}

namespace {

struct FonteDaGeracao2022 : GeracaoFixture
{
    FonteDaGeracao2022()
        : GeracaoFixture(2022)
    {}
};

} // namespace

// A generation of the 6th bimester of 2022 writes the initial dotation of
// every health record that the check lets through, and of none that it holds
// back: "1.502", which the exercise's list lacks, lands in table 4 as
// ordinary resources. Each record's dotation is an amount of its own, in a
// file of its own.
TEST_F(FonteDaGeracao2022, TheRecordsLetThroughAreThoseTheFilesTake)
{
    prepara("MG", false);
    struct Ficha
    {
        int ficha;
        const char *fonte; // SQL expression of the stored code
        int compfr;
        const char *subfuncao;
        double dotacao;
        bool nosArquivos;
    } fichas[] = {
        // From the fixture.
        {205, "'1.214.0000'", 0, "302", 13000, false},
        {214, "'1.707'", 0, "421", 900, true},
        {217, "'1.600'", 0, "302", 5000, true},
        // Added here.
        {301, "'1.502'", 0, "301", 1502.11, true},
        {302, "'2.500'", 0, "302", 2500.22, true},
        {303, "'1.761'", 1002, "303", 761.33, true},
        {304, "'1.755'", 0, "301", 755.44, true},
        {305, "'1.600.0000'", 0, "305", 600.55, true},
        {306, "'1.605'", 0, "301", 605.66, true},
        {307, "'1.600   '", 0, "304", 600.77, true},
        {308, "'9.999'", 0, "301", 999.88, false},
        {309, "NULL", 0, "301", 111.99, false},
        {310, "'1.001.0000'", 0, "301", 1001.10, false},
        {311, "'1.720'", 0, "301", 720.21, false},
    };
    QString insercoes;
    for (const Ficha &f : fichas)
        if (f.ficha > 300)
            insercoes +=
                QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, COMPFR_STN, "
                               "FUNCAO, SUBFUNCAO, CFPRO, MODALIDADE, EXTRA, DOTAC) VALUES (%1, 2, "
                               "'339039', %2, %3, '10', '%4', '10.%4.0001.2003', 90, 'N', %5);")
                    .arg(f.ficha)
                    .arg(QLatin1String(f.fonte))
                    .arg(f.compfr)
                    .arg(QLatin1String(f.subfuncao))
                    .arg(f.dotacao, 0, 'f', 2);
    const QString banco = inst.caminhoExercicio(2022);
    exec(banco, insercoes);
    ASSERT_EQ(rows(banco, "SELECT COUNT(*) FROM DESDIS WHERE EXTRA = 'N' AND FUNCAO = '10'"),
              QStringList{QString::number(std::size(fichas))})
        << "every health record of the exercise is in the table";

    QStringList todas;
    for (const Ficha &f : fichas)
        todas << QString::number(f.ficha);
    const std::map<int, QString> lidas = fontesLidas(banco, todas.join(", "));

    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    TdmGeraBimestral g;
    const FalhaGeracao falha = gera(g, preencha(g, 6)).falha;
    ASSERT_EQ(falha.tipo, FalhaGeracao::Nenhuma) << falha.texto.toStdString();
    const auto arquivos = arquivosDe(saida.path());

    QStringList retidas;
    for (const Ficha &f : fichas) {
        SCOPED_TRACE(f.ficha);
        const QByteArray valor =
            "V0:[>R$" + QByteArray::number(f.dotacao, 'f', 2).replace('.', ',') + "<]:-[13](";
        int vezes = 0;
        for (const auto &[nome, bytes] : arquivos)
            vezes += int(bytes.count(valor));
        EXPECT_EQ(vezes, f.nosArquivos ? 1 : 0);
        EXPECT_EQ(TdmGeraBimestral::SemFonteNaGeracao(lidas.at(f.ficha), 2022), !f.nosArquivos);
        if (!f.nosArquivos)
            retidas << QString::number(f.ficha);
    }
    EXPECT_EQ(rows(banco, "SELECT FICHA FROM DESDIS D WHERE D.EXTRA = 'N' AND D.FUNCAO = '10' "
                          "AND " +
                              TdmGeraBimestral::CondicaoSemFonteNaGeracao("D", 2022) +
                              " ORDER BY FICHA")
                  .join(' '),
              retidas.join(' '));
}
