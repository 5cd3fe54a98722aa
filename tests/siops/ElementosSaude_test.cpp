// The expense elements health spending uses, as the relationship editor's
// expense tab lists them and as the expense report's check counts those
// without a SIOPS line. Read from the distinct keys of the budget records
// and of the commitments, they are the rows, in the order, and the count
// that testing each element against those tables gave.
#include "ElementosSaudeReferencia.h"
#include "GeracaoFixture.h"

#include "UdmRelacionar.h"
#include "UdmRelatorios.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

// A catalogue with a title line, elements that share their five parts,
// elements used only by a budget record, only by a commitment, by both or
// by none, and records that leave an element out: extra-budget, another
// function, a null function, a null modality, a null element code. A
// record keeps its modality as a number, apart from its code: record 3
// (33903001, modality 91) uses 33913001 and its commitment 33903001; record
// 5 (modality 9) uses 330930, whose modality "09" is the same number.
const QString kCatalogo = QStringLiteral(R"(
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('3390', 'Aplicacoes Diretas', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'Vencimentos', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319013', 'Obrigacoes Patronais', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('330930', 'Modalidade 09', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'Material de Consumo', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('33903000', 'Material Geral', '3390300000');
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('3390300001', 'Material Item', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('33903001', 'Generos Alimenticios', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339036', 'Servicos PF', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339039', 'Servicos PJ', '3390390000');
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339093', 'Indenizacoes', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('33913001', 'Generos Consorcio', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('449051', 'Obras', '4490510000');
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('449052', 'Equipamentos', NULL);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (1, '339030', '10', 90, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (2, '339030', '10', 90, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (3, '33903001', '10', 91, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (4, '339039', '10', 90, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (5, '330930', '10', 9, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (6, '319011', '10', 90, 'S', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (7, '319013', NULL, 90, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (8, '339036', '10', NULL, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (9, NULL, '10', 90, 'N', 1);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (10, '449051', '10', 90, 'N', 2);
INSERT INTO DESDIS (FICHA, CATEC, FUNCAO, MODALIDADE, EXTRA, DB) VALUES (11, '449052', '04', 90, 'N', 1);
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (1, 1, 10, '2025-01-10');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (2, 1, 10, '2025-01-11');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (3, 1, 10, '2025-01-12');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (4, 2, 10, '2025-01-10');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (5, 3, 10, '2025-01-10');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (6, 4, 10, '2025-01-10');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (7, 6, 10, '2025-01-10');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (8, 11, 10, '2025-01-10');
INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (9, 9, 10, '2025-01-10');
)");

int conta(const QString &base, const QString &sql)
{
    const QStringList r = testsupport::rows(base, sql);
    return r.size() == 1 ? r.front().toInt() : -1;
}

} // namespace

// Derived by hand from the catalogue above: each used element once, in
// CATEC order, related or not; the count takes the unrelated ones. Title
// lines whose modality is no number ("3", "33") are passed over as any
// unused element, where testing each element against the records failed on
// them (a record without an element code, or any record of group 3.3).
TEST(ElementosSaude, TheUsedElementsOnceEachInCodeOrder)
{
    const TempDir pasta;
    const QString base = testsupport::createDatabase(pasta.file(QStringLiteral("E.FDB")),
                                                     {QStringLiteral("exercicio.sql"), kCatalogo});
    const QStringList esperadas = {
        "null|330930|MODALIDADE 09",          "null|339030|MATERIAL DE CONSUMO",
        "3390300000|33903000|MATERIAL GERAL", "null|3390300001|MATERIAL ITEM",
        "null|33903001|GENEROS ALIMENTICIOS", "3390390000|339039|SERVICOS PJ",
        "null|33913001|GENEROS CONSORCIO",    "4490510000|449051|OBRAS"};
    EXPECT_EQ(testsupport::rows(base, TdmRelacionar::SQL_DESPESA()), esperadas);
    EXPECT_EQ(testsupport::rows(base, referencia::DespesaPorElemento()), esperadas);
    EXPECT_EQ(conta(base, TdmRelatorio::SQL_DESPESA_SEM_RELACIONAMENTO()), 5);
    EXPECT_EQ(conta(base, referencia::SemRelacionamentoPorElemento()), 5);

    testsupport::exec(base,
                      QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3', 'Despesas "
                                     "Correntes'); INSERT INTO TABCATEC (CATEC, NOME) VALUES "
                                     "('33', 'Outras Despesas Correntes')"));
    EXPECT_EQ(testsupport::rows(base, TdmRelacionar::SQL_DESPESA()), esperadas);
    EXPECT_EQ(conta(base, TdmRelatorio::SQL_DESPESA_SEM_RELACIONAMENTO()), 5);
}

// Every exercise the tests and the demo are built on: the same rows, in the
// same order, and the same count as the reference.
TEST(ElementosSaude, EveryFixtureGivesTheReferencesRowsAndCount)
{
    const auto dados = [](const char *nome) {
        return testsupport::textoDe(testsupport::pastaTestes() + QLatin1String(nome));
    };
    QString demo = testsupport::readScript(QStringLiteral("demo/exercicio.sql"));
    demo.replace(QStringLiteral(":ANO"), QStringLiteral("2025"));
    const struct
    {
        const char *nome;
        QStringList scripts;
    } casos[] = {
        {"fixture_2021", {dados("data/fixture_2021.sql")}},
        {"fixture_2022", {dados("data/fixture_2022.sql")}},
        {"relatorio_2025", {dados("data/fixture_2025.sql"), dados("data/relatorio_2025.sql")}},
        {"relatorio_2026", {dados("data/fixture_2026.sql"), dados("data/relatorio_2026.sql")}},
        {"demo", {demo}},
        {"catalogo", {kCatalogo}},
    };
    int usados = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const TempDir pasta;
        const QString base =
            testsupport::createDatabase(pasta.file(QStringLiteral("E.FDB")),
                                        QStringList{QStringLiteral("exercicio.sql")} + c.scripts);
        const QStringList linhas = testsupport::rows(base, TdmRelacionar::SQL_DESPESA());
        EXPECT_EQ(linhas, testsupport::rows(base, referencia::DespesaPorElemento()));
        EXPECT_EQ(conta(base, TdmRelatorio::SQL_DESPESA_SEM_RELACIONAMENTO()),
                  conta(base, referencia::SemRelacionamentoPorElemento()));
        usados += int(linhas.size());
    }
    EXPECT_GT(usados, 8) << "the fixtures use expense elements";
}
