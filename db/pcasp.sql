-- PCASP reference database (TCE_PCASP.FDB): the state audit courts' tables
-- of the public-sector chart of accounts, read only by this program.

-- Versions of the database: NROVERSAO is the version of the accounting
-- events, NROVERSAOEVENTO the events' own numbering.
CREATE TABLE VERSAO (
    VERSAO INTEGER NOT NULL,
    DATA DATE,
    NROVERSAO INTEGER,
    NROVERSAOEVENTO INTEGER
);

-- One row per state: whether its entities use the standard model's (SP's)
-- revenue, expense and chart tables ("S") or the state's own, and the first
-- exercise in which the state's entities keep the PCASP chart.
CREATE TABLE ESTADOS_PCASP (
    UF VARCHAR(2) NOT NULL PRIMARY KEY,
    NOME VARCHAR(40),
    UTILIZA_RECEITA_PADRAO VARCHAR(1) DEFAULT 'N',
    UTILIZA_DESPESA_PADRAO VARCHAR(1) DEFAULT 'N',
    UTILIZA_PLANO_PADRAO VARCHAR(1) DEFAULT 'N',
    EXERC_INICIAL VARCHAR(4)
);

-- Expense natures by state and exercise, keyed by the undotted code of the
-- state's court (UF 'ZZ': the federal list). TIPO: 'S' synthetic, 'A'
-- analytic. The account filters use the marker /*CONTA*/ for the account.
CREATE TABLE TABCATEC (
    CATEC VARCHAR(20) NOT NULL,
    UF VARCHAR(2) NOT NULL,
    ANO VARCHAR(4) NOT NULL,
    DESCRICAO VARCHAR(250),
    TIPO VARCHAR(1),
    CATEGORIA VARCHAR(1),
    GRUPO VARCHAR(1),
    MODALIDADE VARCHAR(2),
    ELEMENTO VARCHAR(2),
    DESDOBRO VARCHAR(2),
    EMPENHO_DEBITO VARCHAR(1000),
    EMPENHO_CREDITO VARCHAR(1000),
    CONTA_VARIACAO VARCHAR(30),
    CONTA_COMPETEN VARCHAR(30),
    PRIMARY KEY (CATEC, UF, ANO)
);

-- Revenue codes by state and exercise (the undotted code cut to the state's
-- length), with the accounts of the patrimonial variation and of the accrual.
CREATE TABLE TABRECEITA (
    CODRE VARCHAR(20) NOT NULL,
    UF VARCHAR(2) NOT NULL,
    ANO VARCHAR(4) NOT NULL,
    DESCRICAO VARCHAR(250),
    FILTRO_VARIACAO VARCHAR(1000),
    CONTA_VARIACAO VARCHAR(30),
    FILTRO_COMPETEN VARCHAR(1000),
    CONTA_COMPETEN VARCHAR(30),
    PRIMARY KEY (CODRE, UF, ANO)
);

-- ---------------------------------------------------------------------------
-- Revenue-code correlation: for each state, a revenue code of the current
-- national classification (CODRE_ATUAL, undotted) and the code it had in the
-- classification that the SIOPS revenue catalogue follows (CODRE_ANT). The
-- relationship editor relates the next exercise's revenue through it.
CREATE TABLE CORRELACAO_RECEITA (
    CODRE_ATUAL VARCHAR(20) NOT NULL,
    CODRE_ANT VARCHAR(20),
    UF VARCHAR(2) NOT NULL
);
CREATE INDEX IX_CORRELACAO_RECEITA ON CORRELACAO_RECEITA (UF, CODRE_ATUAL);

-- ===================================================================
-- Event groups of the chart and auxiliary files.
-- ===================================================================

-- The accounts of each accounting event by group, in the order of the
-- group (D_C: the account's nature, D debit or C credit).
CREATE TABLE GRUPO (
    GRUPO INTEGER NOT NULL,
    EVENTO VARCHAR(10) NOT NULL,
    CONTA VARCHAR(21) NOT NULL,
    D_C VARCHAR(1),
    ANO VARCHAR(4) NOT NULL,
    UF VARCHAR(2) NOT NULL
);
CREATE INDEX IX_GRUPO_EVENTO ON GRUPO (EVENTO, ANO, UF, GRUPO);

-- Files the family's modules keep in the reference database, by name
-- (stored in upper case).
CREATE TABLE ARQ_AUX (
    CODIGO INTEGER NOT NULL PRIMARY KEY,
    NOMEARQ VARCHAR(100) NOT NULL,
    DADOS BLOB SUB_TYPE 0
);

-- ===================================================================
-- Revenue-to-source links of the state courts (MG's SICOM, GO): the
-- sources, source groups and application groups a revenue code may be
-- linked to, by exercise and state. FONTE_ORIGEM 'S' marks rows that the
-- link rules leave out.
-- ===================================================================
CREATE TABLE TABRECEITA_FONTE (
    CODRE VARCHAR(30) NOT NULL,
    EXERCICIO VARCHAR(4) NOT NULL,
    UF VARCHAR(2) NOT NULL,
    FONTE_ORIGEM VARCHAR(1),
    FRG VARCHAR(3),
    FRC VARCHAR(4),
    VINGRUPO VARCHAR(3)
);
CREATE INDEX IX_TABRECEITA_FONTE ON TABRECEITA_FONTE (UF, EXERCICIO, CODRE);
-- ============================================ end of revenue-to-source links
