// The large exercise of the benchmarks: a municipality of about a million
// postings (SIOPS_BENCH_REGISTROS sets the size, default 100000), built once
// into SIOPS_BENCH_PASTA (default bench/ beside the test program) and kept
// there between runs. Delete the files there to build them again.
#pragma once

#include "DbFixture.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace testsupport::grande {

// Part of the kept files' names, next to the year and the size. Raise it whenever a generator
// below changes what it inserts: a file already built under the old name would otherwise be taken
// again with the old rows.
inline constexpr int kVersaoDados = 1;

// Peak resident memory of the whole process since it started. The figure is a high-water mark that
// never falls, so what is read after a second step still includes the first one's peak.
inline double picoMemoriaMb()
{
    // Zeroed first, so a failed getrusage() gives 0 MB and not a stray value.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // A peak of 204800 kB, for example, comes out as 200.0.
    return double(uso.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Wraps a PSQL body so that it runs as one server-side statement, which spares a round trip for
// each row. The body starts at its DECLAREs and stops at the last END without a terminator, since
// the ^ is added here; it must hold no ^ of its own. Inside an INSERT or SELECT a local variable
// takes a colon to tell it from a column, while plain PSQL conditions use it bare.
inline QString bloco(const QString &corpo)
{
    // With ^ as terminator the semicolons inside the body do not end the statement. The last line
    // puts ; back, so ordinary statements may follow the block in the same script.
    return QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS\n") + corpo +
           QStringLiteral("^\nSET TERM ; ^\n");
}

// Elements, bank accounts of three entities (the health fund is entity 2)
// and consortia.
inline QString cadastros()
{
    // Only 339036 has no SIOPS line, which gives relacionaTudo() an element to relate. The thirty
    // accounts fall ten to each entity, with four details each. Since I * 4 modulo 12 repeats
    // every three accounts, the entity also fixes the sources: account 1 is of entity 2 and its
    // details give 5, 6, 7 and 8, that is '1.603', '1.621', '1.631' and '1.634'. Consortium
    // details are numbered I * 100 + J, from 101 to 1220, without a clash because J stops at 20.
    return QStringLiteral(
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'A', "
               "'3190110000');"
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319013', 'B', "
               "'3190110000');"
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'C', "
               "'3390300000');"
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339039', 'D', "
               "'3390390000');"
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339093', 'E', "
               "'3390000000');"
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339036', 'F', NULL);"
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('449051', 'G', "
               "'4490510000');"
               "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('449052', 'H', "
               "'4490520000');"
               "INSERT INTO PARAMSIOPS (CODIGO_EMPRESA) VALUES (2);") +
           bloco(QStringLiteral(
               "DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN\n"
               "WHILE (I <= 30) DO BEGIN\n"
               "  INSERT INTO DESCON (CONTA, NOME, EMPRESA) VALUES (:I, 'CONTA ' || :I, "
               "MOD(:I, 3) + 1);\n"
               "  J = 1; WHILE (J <= 4) DO BEGIN\n"
               "    INSERT INTO DESCON_DETALHE (CONTA, CONTAD, FONTE_STN, TIPO_MSC) VALUES (:I, "
               ":J,\n"
               "      DECODE(MOD(:I * 4 + :J, 12), 0, '1.500', 1, '1.501', 2, '1.600', 3, '1.602', "
               "4, '1.601', 5, '1.603', 6, '1.621', 7, '1.631', 8, '1.634', 9, '1.635', 10, "
               "'1.659', '1.707'),\n"
               "      DECODE(MOD(:I, 3), 0, 'SD', 1, 'N', NULL));\n"
               "    J = J + 1; END\n"
               "  I = I + 1; END\n"
               "I = 1; WHILE (I <= 20) DO BEGIN\n"
               "  INSERT INTO CONSORCIO_FICHA (CODIGO, NOME, CFPRO, FONTE_STN, TIPO_MSC) VALUES "
               "(:I, 'C' || :I, '10.301.0001', DECODE(MOD(:I, 5), 0, '1.500', 1, '1.600', 2, "
               "'1.621', 3, '1.631', '1.659'), IIF(MOD(:I, 2) = 0, 'SD', 'N'));\n"
               "  I = I + 1; END\n"
               "I = 1; WHILE (I <= 12) DO BEGIN\n"
               "  INSERT INTO CONSORCIO_PREST (CODIGO, MESREF, ANOREF) VALUES (:I, LPAD(:I, 2, "
               "'0'), 2025);\n"
               "  J = 1; WHILE (J <= 20) DO BEGIN\n"
               "    INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODFICHA, CODIGOPREST, VLR_EMPENHADO, "
               "VLR_LIQUIDADO, VLR_PAGO, VLR_PAGOA) VALUES (:I * 100 + :J, :J, :I, 1000 + :J, "
               "900 + :J, 800 + :J, MOD(:J, 3));\n"
               "    J = J + 1; END\n"
               "  I = I + 1; END\n"
               "END"));
}

// Revenue: n records with twenty postings each; one record in ten is a
// deduction (FUNDEB 95 and 97, waivers 91, others) of the record before it.
inline QString receitas(int n)
{
    // Every tenth record is a deduction and its postings point to I - 1, which is already inserted
    // and is never a deduction itself. Record 10 gives 10 / 10 = 1, so its code is '9711180231'
    // followed by 10, and its postings are negative with FICHADEDUZ 9. Postings are numbered I *
    // 20 + J: record 1 takes 21 to 40, record 2 takes 41 to 60. Their dates lie 10 to 360 days
    // after 1 January, so none leaves 2025. Remainder 12 of 13 falls to the NULL default, as in
    // record 12; deductions get no SIOPS line at all.
    return bloco(
        QStringLiteral(
            "DECLARE I INTEGER = 1; DECLARE J INTEGER; DECLARE D INTEGER; BEGIN\n"
            "WHILE (I <= %1) DO BEGIN\n"
            "  D = IIF(MOD(I, 10) = 0, 1, 0);\n"
            "  IF (D = 1) THEN\n"
            "    INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (:I, DECODE(MOD(:I / "
            "10, 4), 0, '9511180111', 1, '9711180231', 2, '9111180111', '9211180141') "
            "|| :I, 'N');\n"
            "  ELSE BEGIN\n"
            "    INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (:I, "
            "'1' || LPAD(:I, 9, '0'), IIF(MOD(:I, 97) = 0, 'S', 'N'), DECODE(MOD(:I, 13), "
            "0, '11130311', 1, '11180111', 2, '11180141', 3, '11180231', 4, '17180121', "
            "5, '171801219', 6, '17180151', 7, '17180311', 8, '17280111', 9, '17280121', "
            "10, '11000000', 11, '99000001', NULL));\n"
            "    INSERT INTO RECORC (FICHA, VALOR) VALUES (:I, 20000 + MOD(:I * 7, 5000));\n"
            "    IF (MOD(I, 7) = 0) THEN\n"
            "      INSERT INTO RECORC_ALTERACAO (PK_RECORC_ALTERACAO, FICHA, DATA, VALOR) "
            "VALUES (:I, :I, DATEADD(MOD(:I, 300) DAY TO DATE '01.01.2025'), 1500);\n"
            "  END\n"
            "  J = 1; WHILE (J <= 20) DO BEGIN\n"
            "    INSERT INTO RECEIT (PK_RECEIT, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
            "(:I * 20 + :J, :I, IIF(:D = 1, :I - 1, NULL), DATEADD(:J * 18 - MOD(:I, 9) "
            "DAY TO DATE '01.01.2025'), IIF(:D = 1, -1, 1) * (50 + MOD(:I * :J, 997) / "
            "100.0));\n"
            "    J = J + 1; END\n"
            "  I = I + 1; END\n"
            "END")
            .arg(n));
}

// Expense of the exercise: n budget records of three entities, most of them
// health, with three commitments each, their liquidations, two payment
// apportionments each and an annulment in ten; one record in fifty makes up
// for cancelled payables or an unmet limit of an earlier year.
inline QString despesas(int n)
{
    // Each record owns four commitment numbers: I * 4 to I * 4 + 2 for its commitments and I * 4 +
    // 3 for the annulment. Record 10 has 40, 41 and 42, and annulment 43 takes 150 off 40.
    // Payments use E * 2 and E * 2 + 1, so they do not clash either. A commitment is worth 1000 to
    // 1499, its liquidation 800 to 999 and its two payments 550 to 599 together, dated in that
    // order and all within 2025. Modality 35 falls on records 50, 100 and so on, and 36 on 25, 75
    // and so on; just these carry ANO_REF, so record 50 gets 2024 - 1 = 2023.
    return bloco(
        QStringLiteral(
            "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE E INTEGER; DECLARE F VARCHAR(20); "
            "DECLARE T VARCHAR(2); DECLARE M INTEGER; BEGIN\n"
            "WHILE (I <= %1) DO BEGIN\n"
            "  F = DECODE(MOD(I, 20), 0, '1.500', 1, '1.501', 2, '1.600', 3, '1.602', 4, '1.601', "
            "5, '1.603', 6, '1.621', 7, '1.631', 8, '1.634', 9, '1.635', 10, '1.659', 11, '1.707', "
            "12, '1.502', 13, '1.604', 14, '1.605', 15, '1.755', 16, '1.761', 17, '1.632', 18, "
            "'1.706', '1.754');\n"
            "  T = DECODE(MOD(I, 7), 0, 'SD', 1, NULL, 'N');\n"
            "  M = IIF(MOD(I, 50) = 0, 35, IIF(MOD(I, 50) = 25, 36, 90));\n"
            "  INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, COMPFR_STN, TIPO_MSC, FUNCAO, "
            "SUBFUNCAO, CFPRO, MODALIDADE, EXTRA, DOTAC) VALUES (:I, MOD(:I, 3) + 1, "
            "DECODE(MOD(:I, 8), 0, '319011', 1, '319013', 2, '339030', 3, '339039', 4, '339093', "
            "5, '339036', 6, '449051', '449052'), :F, IIF(:F = '1.761', 1002, 0), :T, "
            "IIF(MOD(:I, 4) = 0, '04', '10'), DECODE(MOD(:I, 9), 0, '122', 1, '301', 2, '302', 3, "
            "'303', 4, '304', 5, '305', 6, '306', 7, '421', '128'), '10.301.0001.2001', :M, 'N', "
            "10000 + MOD(:I, 1000));\n"
            "  IF (MOD(I, 5) = 0) THEN\n"
            "    INSERT INTO DESALT (PK_DESALT, FICHA, DATA, VALOR) VALUES (:I, :I, "
            "DATEADD(MOD(:I, "
            "300) DAY TO DATE '01.01.2025'), 2000);\n"
            "  K = 0; WHILE (K < 3) DO BEGIN\n"
            "    E = I * 4 + K;\n"
            "    INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, ANO_REF, FONTE_STN, TIPO_MSC) "
            "VALUES (:E, :I, 1000 + MOD(:E, 500), DATEADD(MOD(:E, 330) DAY TO DATE '01.01.2025'), "
            "IIF(:M = 90, NULL, 2024 - MOD(:I / 50, 9)), :F, :T);\n"
            "    INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (:E, :E, "
            "DATEADD(MOD(:E, 330) + 10 DAY TO DATE '01.01.2025'), 800 + MOD(:E, 200));\n"
            "    INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) VALUES "
            "(:E * 2, :E, 300, DATEADD(MOD(:E, 330) + 15 DAY TO DATE '01.01.2025'));\n"
            "    INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) VALUES "
            "(:E * 2 + 1, :E, 250 + MOD(:E, 50), DATEADD(MOD(:E, 330) + 30 DAY TO DATE "
            "'01.01.2025'));\n"
            "    K = K + 1; END\n"
            "  IF (MOD(I, 10) = 0) THEN\n"
            "    INSERT INTO DESPES (PKEMP, FICHA, PKEMP_ORIGEM, VADEM, DATAE, FONTE_STN, "
            "TIPO_MSC) VALUES (:I * 4 + 3, :I, :I * 4, -150, DATEADD(MOD(:I, 300) + 20 DAY TO DATE "
            "'01.01.2025'), :F, :T);\n"
            "  I = I + 1; END\n"
            "END")
            .arg(n));
}

// Payables carried from the ten previous exercises: a processed and an
// unprocessed record per source and year, n commitments over them (most of
// health programmes, a quarter without a year of inscription, dated in that
// year), each with up to three payment apportionments in the exercise, the
// liquidation of the unprocessed ones, and a cancellation in five.
inline QString restos(int n)
{
    // Numbers start at 1000000 for records and 10000000 for commitments to stay clear of those of
    // despesas(). As 7 and 480 share no factor, the commitments visit all 480 records before
    // repeating one, and each copies its record's source and type. Commitment 7 takes record 49:
    // source '2.500', unprocessed, year 2017, number 10000014, value 509.1. It gets 7 mod 4 = 3
    // payments of 47.00, 47.01 and 47.02, and, as 7 mod 5 = 2, cancellation 10000015 of -17.
    // Payments and cancellation stay below 400 in total, under the smallest commitment of 500.
    return bloco(
        QStringLiteral(
            "DECLARE I INTEGER = 0; DECLARE R INTEGER; DECLARE E INTEGER; DECLARE A "
            "INTEGER; DECLARE F VARCHAR(20); DECLARE T VARCHAR(2); DECLARE P VARCHAR(1); "
            "DECLARE C VARCHAR(30); DECLARE D DATE; DECLARE X INTEGER; BEGIN\n"
            "WHILE (I < 480) DO BEGIN\n"
            "  INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, TIPO_MSC, FUNCAO, "
            "EXTRA, BALCO, RPROC, DOTAC) VALUES (1000000 + :I, MOD(:I, 3) + 1, "
            "DECODE(MOD(:I, 4), 0, '319011', 1, '339030', 2, '339039', '449052'), "
            "DECODE(MOD(:I / 2, 24), 0, '2.500', 1, '2.501', 2, '2.600', 3, '2.602', 4, "
            "'2.601', 5, '2.603', 6, '2.621', 7, '2.631', 8, '2.634', 9, '2.635', 10, "
            "'2.659', 11, '2.707', 12, '2.604', 13, '2.632', 14, '2.633', 15, '2.636', 16, "
            "'2.622', 17, '2.706', 18, '2.710', 19, '2.749', 20, '2.754', 21, '2.500', 22, "
            "'2.502', '2.660'), DECODE(MOD(:I / 2, 24), 21, 'SD', 0, 'N', NULL), NULL, "
            "'S', '321110000', IIF(MOD(:I, 2) = 0, 'S', 'N'), 0);\n"
            "  I = I + 1; END\n"
            "I = 1; WHILE (I <= %1) DO BEGIN\n"
            "  R = MOD(I * 7, 480);\n"
            "  SELECT FONTE_STN, TIPO_MSC, RPROC FROM DESDIS WHERE FICHA = 1000000 + :R INTO "
            ":F, :T, :P;\n"
            "  A = 2024 - MOD(I, 10);\n"
            "  C = IIF(MOD(I, 5) = 0, '12.361.0002', '10.301.0001');\n"
            "  D = IIF(MOD(I, 4) = 0, DATEADD(MOD(:I, 360) DAY TO CAST('01.01.' || :A AS "
            "DATE)), DATE '01.01.2025');\n"
            "  E = 10000000 + I * 2;\n"
            "  INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE, ANO_RESTO, CFPRO_ANT, "
            "FONTE_STN, TIPO_MSC) VALUES (:E, 1000000 + :R, 500 + MOD(:I * 13, 4000) / "
            "10.0, :D, IIF(MOD(:I, 4) = 0, NULL, :A), :C, :F, :T);\n"
            "  IF (P = 'S') THEN\n"
            "    INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (:E, :E, "
            ":D, 500 + MOD(:I * 13, 4000) / 10.0);\n"
            "  ELSE IF (MOD(I, 2) = 0) THEN\n"
            "    INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (:E, :E, "
            "DATEADD(MOD(:I, 300) DAY TO DATE '01.01.2025'), 200);\n"
            "  X = 0; WHILE (X < MOD(I, 4)) DO BEGIN\n"
            "    INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) "
            "VALUES (:E * 4 + :X, :E, 40 + MOD(:I, 60) + :X / 100.0, DATEADD(MOD(:I * 3 + "
            ":X * 97, 364) DAY TO DATE '01.01.2025'));\n"
            "    X = X + 1; END\n"
            "  IF (MOD(I, 5) = 2) THEN\n"
            "    INSERT INTO DESPES (PKEMP, FICHA, PKEMP_ORIGEM, VADEM, DATAE, ANO_RESTO, "
            "CFPRO_ANT, FONTE_STN, TIPO_MSC) VALUES (:E + 1, 1000000 + :R, :E, -(10 + "
            "MOD(:I, 90)), DATEADD(MOD(:I * 5, 364) DAY TO DATE '01.01.2025'), IIF(MOD(:I, "
            "4) = 0, NULL, :A), :C, :F, :T);\n"
            "  I = I + 1; END\n"
            "END")
            .arg(n));
}

// The cash book: n postings over the thirty bank accounts.
inline QString caixa(int n)
{
    // The detail number moves on after each round of thirty accounts, so 120 postings in a row
    // touch all 120 account details that cadastros() inserts. Posting 29 goes to account 30,
    // detail 1, and posting 30 to account 1, detail 2. Credits run from 100 to 176 and debits from
    // 40 to 92, so each posting adds to the balance.
    return bloco(QStringLiteral(
                     "DECLARE I INTEGER = 1; BEGIN\n"
                     "WHILE (I <= %1) DO BEGIN\n"
                     "  INSERT INTO ORDCAI (PK_ORDCAI, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES "
                     "(:I, MOD(:I, 30) + 1, MOD(:I / 30, 4) + 1, DATEADD(MOD(:I, 365) DAY TO DATE "
                     "'01.01.2025'), 100 + MOD(:I, 77), 40 + MOD(:I, 53));\n"
                     "  I = I + 1; END\n"
                     "END")
                     .arg(n));
}

// The next exercise: its revenue forecast and expense budget.
inline QString seguinte(int n)
{
    // This file does not receive cadastros(), so it brings the one element its budget records use.
    // Every revenue record here has a SIOPS line.
    return QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', "
                          "'C', '3390300000');") +
           bloco(
               QStringLiteral(
                   "DECLARE I INTEGER = 1; BEGIN\n"
                   "WHILE (I <= %1) DO BEGIN\n"
                   "  INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (:I, '1' "
                   "|| LPAD(:I, 9, '0'), 'N', DECODE(MOD(:I, 4), 0, '11180111', 1, '17180121', 2, "
                   "'17280111', '11130311'));\n"
                   "  INSERT INTO RECORC (FICHA, VALOR) VALUES (:I, 21000 + MOD(:I, 999));\n"
                   "  INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, COMPFR_STN, FUNCAO, "
                   "SUBFUNCAO, EXTRA, DOTAC) VALUES (:I, 2, '339030', DECODE(MOD(:I, 4), 0, "
                   "'1.500', 1, '1.600', 2, '1.621', '1.659'), 0, '10', DECODE(MOD(:I, 3), 0, "
                   "'122', 1, '301', '302'), 'N', 11000 + MOD(:I, 1000));\n"
                   "  I = I + 1; END\n"
                   "END")
                   .arg(n));
}

// %1 is the exercise year, filled in by baseGuardada(), so that the row agrees with the year in
// the file's name.
inline const QString kCadcli = QStringLiteral(
    "INSERT INTO VERSAO (NROSCRIPT) VALUES (15000);"
    "INSERT INTO CADCLI (CGC, CLNT1, CID, MEXER, EST, PCASP) VALUES ('12.345.678/0001-90', "
    "'PREFEITURA MUNICIPAL DE TESTE', 'TESTE', '%1', 'RS', 'S');");

// The exercise file of a year, built under its final name only once whole.
inline QString baseGuardada(int ano, int n, const QStringList &dados)
{
    // With year 2025 and size 100000 the name is ZELT2025_100000_v1.FDB. Here n is the size of the
    // whole exercise and not the share a generator receives, so both years of one size carry the
    // same number. The contents of dados are not part of the name.
    return testsupport::baseDeBenchmark(
        QStringLiteral("ZELT%1_%2_v%3.FDB").arg(ano).arg(n).arg(kVersaoDados),
        [&](const QString &arquivo) {
            // Everything is written to the path handed in, not to the name composed above, as the
            // file gets that name only when complete.
            testsupport::createDatabase(arquivo, {QStringLiteral("exercicio.sql")});
            testsupport::exec(arquivo, kCadcli.arg(ano));
            // The scripts run in the order of the list, so one that builds on another's rows must
            // come after it.
            for (const QString &d : dados)
                testsupport::exec(arquivo, d);
        });
}

// Prints how large the exercise came out, so that a benchmark's times can be read against the rows
// really in the file.
inline void contagens(const QString &base)
{
    // Declared before the query so that it is destroyed after it; the query holds a bare pointer
    // to this connection.
    const auto con = testsupport::connectTo(base);
    plat::SqlQuery q(con.get());
    // RDB$DATABASE has exactly one row, so the nine counts come back as nine columns of a single
    // row. CFPRO_ANT is filled only by restos(), which makes it the mark of carried commitments.
    q.setSql(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM RECDIS), (SELECT COUNT(*) FROM DESDIS), (SELECT COUNT(*) "
        "FROM DESPES), (SELECT COUNT(*) FROM DESPES WHERE CFPRO_ANT IS NOT NULL), (SELECT "
        "COUNT(*) FROM RECEIT), (SELECT COUNT(*) FROM LIQUIDACAO), (SELECT COUNT(*) FROM "
        "RATEIO_PAGAMENTO), (SELECT COUNT(*) FROM ORDCAI), (SELECT COUNT(*) FROM DESALT) + "
        "(SELECT COUNT(*) FROM RECORC_ALTERACAO) FROM RDB$DATABASE"));
    q.open();
    std::vector<int> c;
    // The column order here is the order the indexes below rely on; a count added in the middle of
    // the SELECT shifts them all.
    for (int i = 0; i < q.fieldCount(); ++i)
        c.push_back(q.field(i)->asInteger());
    // The total takes postings only. c[0] and c[1] are left out because they count records, and
    // c[3] because those commitments are already within c[2].
    std::printf("dados: %d fichas de receita, %d fichas de despesa, %d empenhos (%d de restos a "
                "pagar, anulações e cancelamentos incluídos); lançamentos: %d de receita, %d "
                "liquidações, %d rateios de pagamento, %d de caixa, %d alterações; %d ao todo\n",
                c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8],
                c[2] + c[4] + c[5] + c[6] + c[7] + c[8]);
}

// The size the benchmarks run at.
inline int registros()
{
    // Qt gives 0 when the variable is unset or is not a number, so both cases end in the default,
    // as zero and negative sizes do.
    const int n = qEnvironmentVariableIntValue("SIOPS_BENCH_REGISTROS");
    // At 100000 there are 20000 revenue records with 400000 postings and 200000 cash postings, and
    // about a million postings in all. Keep the size below 5000000: from there on n / 5 reaches
    // 1000000, where the record numbers of restos() begin. Below 50, n / 50 is 0 and the next
    // exercise has no revenue or budget records.
    return n > 0 ? n : 100000;
}

// The exercise of 2025 and the next one (2026) of n: their files.
inline std::pair<QString, QString> exercicios(int n)
{
    // n/5 revenue records with 20 postings each, n/5 budget records with
    // 3 commitments, n/2 carried commitments, 2n cash postings.
    return {
        baseGuardada(2025, n,
                     {cadastros(), receitas(n / 5), despesas(n / 5), restos(n / 2), caixa(2 * n)}),
        baseGuardada(2026, n, {seguinte(n / 50)})};
}

// Relates what the exercise leaves without a SIOPS line (one element and a
// revenue record in thirteen), as the reports require, in the file given.
inline void relacionaTudo(const QString &base)
{
    // The condition on CODRE leaves the deductions alone: their codes start with 9 and they have
    // no SIOPS line by design. The change is made in the file itself; a second call finds nothing
    // left to relate and alters nothing.
    testsupport::exec(base,
                      QStringLiteral("UPDATE TABCATEC SET CONTA_SIOPS_2016 = '3390360000' WHERE "
                                     "CONTA_SIOPS_2016 IS NULL;"
                                     "UPDATE RECDIS SET CONTA_SIOPS_2016 = '11180141' WHERE "
                                     "CONTA_SIOPS_2016 IS NULL AND CODRE STARTING WITH '1';"));
}

} // namespace testsupport::grande
