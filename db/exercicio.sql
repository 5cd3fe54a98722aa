-- Exercise database of the accounting family (ZELT<year>.FDB): the tables,
-- columns and procedures this program reads and writes. Default character
-- set WIN1252; the program connects with character set NONE and reads the
-- bytes as Windows-1252.

CREATE TABLE VERSAO (
    NROSCRIPT INTEGER NOT NULL
);

CREATE TABLE TABEMPRESA (
    EMPRESA INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(60),
    TIPO INTEGER,
    CODAUDESP INTEGER,
    DB INTEGER
);

CREATE TABLE CADCLI (
    CGC VARCHAR(18),
    CLNT1 VARCHAR(80),
    CID VARCHAR(30),
    ENDERE VARCHAR(30),
    MEXER VARCHAR(4),
    EST VARCHAR(2),
    CHAVE VARCHAR(30),
    ORCAMENTO VARCHAR(10),
    EMPRESA INTEGER,
    TRAVA DATE,
    TRAVADIARIO DATE,
    CONTROLE_RESERVA VARCHAR(1),
    ORDCRE VARCHAR(1),
    CORR_EXTRA VARCHAR(1),
    PCASP VARCHAR(1),
    NIVEL_RECEITA INTEGER,
    MASCARA_RECEITA VARCHAR(40),
    SEMXML VARCHAR(1),
    CICLO_PPA INTEGER,
    CIDADE_IBGE VARCHAR(7),
    CARREGA_XML VARCHAR(1),
    BLOQBANCO VARCHAR(1),
    BLOQNOME VARCHAR(40),
    BLOQMSG VARCHAR(200),
    SIOPS_FONTE VARCHAR(1),
    DB INTEGER
);

CREATE TABLE CONFIG_ZELT (
    MODULO VARCHAR(15) NOT NULL,
    PARAMETRO VARCHAR(15) NOT NULL,
    DESCRICAO VARCHAR(100),
    VALOR VARCHAR(250),
    TIPO VARCHAR(50),
    VALORESVALIDOS VARCHAR(100),
    DETALHAMENTO BLOB SUB_TYPE TEXT,
    DB INTEGER
);

CREATE GENERATOR GEN_LOG;

CREATE TABLE LOG (
    PK_LOG INTEGER NOT NULL PRIMARY KEY,
    DB INTEGER,
    USUARIO VARCHAR(40),
    DATA DATE,
    HORA TIME,
    ACAO VARCHAR(10),
    TIPO VARCHAR(50),
    CODIGO VARCHAR(40)
);

CREATE TABLE LOGO (
    LOGO BLOB SUB_TYPE 0,
    MOSTRA VARCHAR(1)
);

-- National (STN) funding sources of the exercise.
CREATE TABLE FONTE_STN (
    FONTE_STN VARCHAR(10) NOT NULL,
    NOME VARCHAR(200),
    FUNCAO BLOB SUB_TYPE TEXT,
    DB INTEGER
);

-- The family's detailed change log and its users.
CREATE GENERATOR GEN_LOG_DB;

CREATE TABLE LOG_DB (
    ID INTEGER,
    PK_LOG_DB INTEGER NOT NULL PRIMARY KEY,
    DB INTEGER,
    USUARIO VARCHAR(255),
    CPF VARCHAR(18),
    ACAO VARCHAR(20),
    TABELA VARCHAR(63),
    LOG BLOB SUB_TYPE TEXT,
    SQL BLOB SUB_TYPE TEXT,
    CAMINHOARQ VARCHAR(255),
    NOMEARQ VARCHAR(100),
    VERSAOARQ VARCHAR(30)
);

CREATE TABLE SENHA (
    LOGIN VARCHAR(20),
    NOME VARCHAR(60),
    CPF VARCHAR(18),
    DB INTEGER
);

SET TERM ^ ;

CREATE TRIGGER LOG_DB_BI FOR LOG_DB ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.PK_LOG_DB IS NULL OR NEW.PK_LOG_DB < 0) THEN
        NEW.PK_LOG_DB = GEN_ID(GEN_LOG_DB, 1);
END^

-- New rows carry a provisional negative key; the database gives the real one.
CREATE TRIGGER LOG_BI FOR LOG ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.PK_LOG IS NULL OR NEW.PK_LOG < 0) THEN
        NEW.PK_LOG = GEN_ID(GEN_LOG, 1);
END^

-- Sets the entity of this database session (read by the family's
-- multi-entity views and triggers).
CREATE PROCEDURE SET_CONTEXTO (NOME VARCHAR(31), VALOR VARCHAR(255))
AS
DECLARE VARIABLE R INTEGER;
BEGIN
    R = RDB$SET_CONTEXT('USER_SESSION', :NOME, :VALOR);
END^

SET TERM ; ^

-- ===================================================================
-- SIOPS generation: revenue and expense records with their SIOPS
-- relationships, budgets, postings, commitments (with the remaining
-- payables carried from earlier years), liquidations, payments, cash,
-- public consortia and the generation parameters; the procedures and the
-- view of the accounting product that compute the figures by period.
-- Amounts are NUMERIC(15,2); dates are DATE.
-- ===================================================================

-- Revenue records. CONTA_SIOPS_2016: the SIOPS revenue line (catalogue code
-- without mask) or NULL.
CREATE TABLE RECDIS (
    FICHA INTEGER NOT NULL PRIMARY KEY,
    CODRE VARCHAR(20) NOT NULL,
    NOME VARCHAR(120),
    EXTRA VARCHAR(1) DEFAULT 'N' NOT NULL,
    CONTA_SIOPS_2016 VARCHAR(30),
    DB INTEGER
);

-- Initial revenue forecast of a record, its re-estimates and the forecast
-- deductions (CODRE: the revenue code reduced; CODRE_REF: the deduction code).
CREATE TABLE RECORC (
    FICHA INTEGER NOT NULL PRIMARY KEY,
    VALOR NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DB INTEGER
);

CREATE TABLE RECORC_ALTERACAO (
    PK_RECORC_ALTERACAO INTEGER NOT NULL PRIMARY KEY,
    FICHA INTEGER NOT NULL,
    DATA DATE NOT NULL,
    VALOR NUMERIC(15,2) NOT NULL,
    DB INTEGER
);
CREATE INDEX IX_RECORC_ALTERACAO_FICHA ON RECORC_ALTERACAO (FICHA, DATA);

CREATE TABLE RECORC_DEDUCOES (
    PK_RECORC_DEDUCOES INTEGER NOT NULL PRIMARY KEY,
    FICHA INTEGER NOT NULL,
    CODRE VARCHAR(20) NOT NULL,
    CODRE_REF VARCHAR(20) NOT NULL,
    VALOR NUMERIC(15,2) NOT NULL,
    CONTA_SIOPS VARCHAR(30),
    DB INTEGER
);

-- Revenue postings. A deduction is posted on its own revenue record (codes
-- 9...) as a negative amount, FICHADEDUZ naming the record it reduces.
CREATE TABLE RECEIT (
    PK_RECEIT INTEGER NOT NULL PRIMARY KEY,
    FICHA INTEGER NOT NULL,
    FICHADEDUZ INTEGER,
    PKEMP INTEGER,
    DTLAN DATE NOT NULL,
    VAREC NUMERIC(15,2) NOT NULL,
    DB INTEGER
);
CREATE INDEX IX_RECEIT_FICHA ON RECEIT (FICHA, DTLAN);
CREATE INDEX IX_RECEIT_FICHADEDUZ ON RECEIT (FICHADEDUZ);

-- Expense elements. CONTA_SIOPS_2016: the SIOPS expense line or NULL.
CREATE TABLE TABCATEC (
    CATEC VARCHAR(12) NOT NULL PRIMARY KEY,
    NOME VARCHAR(60) NOT NULL,
    TIPO_CAT VARCHAR(1),
    VALIDO VARCHAR(1) DEFAULT 'S',
    EXCLUIDO VARCHAR(1),
    CONTA_SIOPS_2016 VARCHAR(30),
    DB INTEGER
);

-- Expense records (budget lines). A record of remaining payables carried
-- from earlier years is extra-budget (EXTRA 'S'), on a liability account
-- BALCO 3211..., processed (RPROC 'S') or not ('N').
CREATE TABLE DESDIS (
    FICHA INTEGER NOT NULL PRIMARY KEY,
    EMPRESA INTEGER,
    CATEC VARCHAR(12),
    FONTE_STN VARCHAR(20),
    COMPFR_STN INTEGER,
    TIPO_MSC VARCHAR(2),
    FUNCAO VARCHAR(2),
    SUBFUNCAO VARCHAR(3),
    CFPRO VARCHAR(30),
    MODALIDADE INTEGER,
    EXTRA VARCHAR(1) DEFAULT 'N' NOT NULL,
    BALCO VARCHAR(21),
    RPROC VARCHAR(1),
    DOTAC NUMERIC(15,2) DEFAULT 0 NOT NULL,
    CREDITO VARCHAR(2),
    NOME VARCHAR(120),
    DB INTEGER
);

-- Changes of a record's dotation (supplementary credits, reductions).
CREATE TABLE DESALT (
    PK_DESALT INTEGER NOT NULL PRIMARY KEY,
    FICHA INTEGER NOT NULL,
    DATA DATE NOT NULL,
    VALOR NUMERIC(15,2) NOT NULL,
    DB INTEGER
);
CREATE INDEX IX_DESALT_FICHA ON DESALT (FICHA, DATA);

-- Commitments. An annulment is a negative row whose PKEMP_ORIGEM names the
-- commitment it reduces. A carried commitment keeps its year of inscription
-- (ANO_RESTO) and its original programme (CFPRO_ANT); ANO_REF is the year a
-- compensating expense refers to (SIOPS tables 52 and 53).
CREATE TABLE DESPES (
    PKEMP INTEGER NOT NULL PRIMARY KEY,
    FICHA INTEGER NOT NULL,
    PKEMP_ORIGEM INTEGER,
    VADEM NUMERIC(15,2) NOT NULL,
    DATAE DATE NOT NULL,
    ANO_REF VARCHAR(4),
    ANO_RESTO INTEGER,
    CFPRO_ANT VARCHAR(30),
    FONTE_STN VARCHAR(20),
    TIPO_MSC VARCHAR(2),
    DB INTEGER
);
CREATE INDEX IX_DESPES_FICHA ON DESPES (FICHA, DATAE);
CREATE INDEX IX_DESPES_ORIGEM ON DESPES (PKEMP_ORIGEM);
-- The carried commitments and the compensating ones are few among many.
CREATE INDEX IX_DESPES_CFPRO_ANT ON DESPES (CFPRO_ANT);
CREATE INDEX IX_DESPES_ANO_REF ON DESPES (ANO_REF);

CREATE TABLE LIQUIDACAO (
    PK_LIQUIDACAO INTEGER NOT NULL PRIMARY KEY,
    PKEMP INTEGER NOT NULL,
    DATA DATE NOT NULL,
    VALOR NUMERIC(15,2) NOT NULL,
    DB INTEGER
);
CREATE INDEX IX_LIQUIDACAO_PKEMP ON LIQUIDACAO (PKEMP, DATA);

CREATE TABLE RATEIO_PAGAMENTO (
    PK_RATEIO_PAGAMENTO INTEGER NOT NULL PRIMARY KEY,
    PKEMP INTEGER NOT NULL,
    VALOR NUMERIC(15,2) NOT NULL,
    DTLAN DATE NOT NULL,
    DB INTEGER
);
CREATE INDEX IX_RATEIO_PAGAMENTO_PKEMP ON RATEIO_PAGAMENTO (PKEMP, DTLAN);

-- Bank accounts, their details by funding source, and the cash book
-- (credits are money in, debits money out).
CREATE TABLE DESCON (
    CONTA INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(60),
    EMPRESA INTEGER,
    DB INTEGER
);

CREATE TABLE DESCON_DETALHE (
    CONTA INTEGER NOT NULL,
    CONTAD INTEGER NOT NULL,
    FONTE_STN VARCHAR(20),
    TIPO_MSC VARCHAR(2),
    VINGRUPO VARCHAR(10),
    DB INTEGER,
    PRIMARY KEY (CONTA, CONTAD)
);

CREATE TABLE ORDCAI (
    PK_ORDCAI INTEGER NOT NULL PRIMARY KEY,
    CONTA INTEGER NOT NULL,
    CONTAD INTEGER NOT NULL,
    DTLAN DATE NOT NULL,
    CREDI NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DEBIT NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DB INTEGER
);
CREATE INDEX IX_ORDCAI_CONTA ON ORDCAI (CONTA, CONTAD, DTLAN);

-- Public consortia: the expense records the entity shares and the monthly
-- accountability reports with their amounts (the "A" columns annulled).
CREATE TABLE CONSORCIO_FICHA (
    CODIGO INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(60),
    CFPRO VARCHAR(30),
    FONTE_STN VARCHAR(20),
    TIPO_MSC VARCHAR(2),
    DB INTEGER
);

CREATE TABLE CONSORCIO_PREST (
    CODIGO INTEGER NOT NULL PRIMARY KEY,
    MESREF VARCHAR(2) NOT NULL,
    ANOREF INTEGER NOT NULL,
    DB INTEGER
);

CREATE TABLE CONSORCIO_PDETALHE (
    CODIGO INTEGER NOT NULL PRIMARY KEY,
    CODFICHA INTEGER NOT NULL,
    CODIGOPREST INTEGER NOT NULL,
    VLR_EMPENHADO NUMERIC(15,2) DEFAULT 0 NOT NULL,
    VLR_EMPENHADOA NUMERIC(15,2) DEFAULT 0 NOT NULL,
    VLR_LIQUIDADO NUMERIC(15,2) DEFAULT 0 NOT NULL,
    VLR_LIQUIDADOA NUMERIC(15,2) DEFAULT 0 NOT NULL,
    VLR_PAGO NUMERIC(15,2) DEFAULT 0 NOT NULL,
    VLR_PAGOA NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DB INTEGER
);

-- Generation parameters: whether the health fund is an entity of its own
-- (USA_FUNDO "S" or "N", empty until chosen) and which one (its bank
-- accounts make the cash table). One row, CODIGO 1.
CREATE TABLE PARAMSIOPS (
    CODIGO INTEGER DEFAULT 1 NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA INTEGER,
    USA_FUNDO VARCHAR(1),
    DB INTEGER
);

-- Liquidations (a reversal is a negative one). Carried processed payables
-- are entered liquidated at their inscription.
CREATE VIEW VIEWLIQ (PKEMP, VADEM, DATAE) AS
SELECT L.PKEMP, L.VALOR, L.DATA
FROM LIQUIDACAO L;

SET TERM ^ ;

-- Revenue figures of every revenue record for a period: the initial and the
-- updated forecast (re-estimates up to the end), what was realised in the
-- exercise before the period (ANTERIOR), in the period (MES) and up to its
-- end (ATUAL).
CREATE PROCEDURE RECEITA_NIVEL (DATA_INI DATE, DATA_FIM DATE)
RETURNS (
    FICHA INTEGER,
    ORCADA_INICIAL NUMERIC(15,2),
    ORCADA_ATUAL NUMERIC(15,2),
    ANTERIOR NUMERIC(15,2),
    MES NUMERIC(15,2),
    ATUAL NUMERIC(15,2))
AS
DECLARE VARIABLE INICIO_ANO DATE;
BEGIN
    INICIO_ANO = CAST('01.01.' || EXTRACT(YEAR FROM :DATA_INI) AS DATE);
    FOR SELECT R.FICHA,
               COALESCE((SELECT O.VALOR FROM RECORC O WHERE O.FICHA = R.FICHA), 0),
               COALESCE((SELECT SUM(A.VALOR) FROM RECORC_ALTERACAO A
                         WHERE A.FICHA = R.FICHA AND A.DATA <= :DATA_FIM), 0),
               COALESCE((SELECT SUM(L.VAREC) FROM RECEIT L
                         WHERE L.FICHA = R.FICHA AND L.DTLAN >= :INICIO_ANO
                           AND L.DTLAN < :DATA_INI), 0),
               COALESCE((SELECT SUM(L.VAREC) FROM RECEIT L
                         WHERE L.FICHA = R.FICHA AND L.DTLAN >= :DATA_INI
                           AND L.DTLAN <= :DATA_FIM), 0)
        FROM RECDIS R
        INTO :FICHA, :ORCADA_INICIAL, :ORCADA_ATUAL, :ANTERIOR, :MES
    DO
    BEGIN
        ORCADA_ATUAL = ORCADA_INICIAL + ORCADA_ATUAL;
        ATUAL = ANTERIOR + MES;
        SUSPEND;
    END
END^

-- Expense figures of every expense record (with its element) for a period:
-- the initial dotation, its changes up to the end, and what was committed,
-- liquidated and paid in the period.
CREATE PROCEDURE DESPESA_NIVEL (DATA_INI DATE, DATA_FIM DATE)
RETURNS (
    FICHA INTEGER,
    CATEC VARCHAR(12),
    DOTAC NUMERIC(15,2),
    ALTDO NUMERIC(15,2),
    EMPATUAL NUMERIC(15,2),
    LIQATUAL NUMERIC(15,2),
    PAGOATUAL NUMERIC(15,2))
AS
BEGIN
    FOR SELECT D.FICHA, D.CATEC, D.DOTAC,
               COALESCE((SELECT SUM(A.VALOR) FROM DESALT A
                         WHERE A.FICHA = D.FICHA AND A.DATA <= :DATA_FIM), 0),
               COALESCE((SELECT SUM(E.VADEM) FROM DESPES E
                         WHERE E.FICHA = D.FICHA AND E.DATAE >= :DATA_INI
                           AND E.DATAE <= :DATA_FIM), 0),
               COALESCE((SELECT SUM(V.VADEM) FROM DESPES E
                         INNER JOIN VIEWLIQ V ON V.PKEMP = E.PKEMP
                         WHERE E.FICHA = D.FICHA AND V.DATAE >= :DATA_INI
                           AND V.DATAE <= :DATA_FIM), 0),
               COALESCE((SELECT SUM(P.VALOR) FROM DESPES E
                         INNER JOIN RATEIO_PAGAMENTO P ON P.PKEMP = E.PKEMP
                         WHERE E.FICHA = D.FICHA AND P.DTLAN >= :DATA_INI
                           AND P.DTLAN <= :DATA_FIM), 0)
        FROM DESDIS D
        INTO :FICHA, :CATEC, :DOTAC, :ALTDO, :EMPATUAL, :LIQATUAL, :PAGOATUAL
    DO
        SUSPEND;
END^

-- What is still payable at a date, per commitment (annulments included):
-- liquidated but unpaid (PROCESSADO) and committed but not liquidated
-- (NPROCESSADO). Commitments with nothing left are not returned.
CREATE PROCEDURE CALCULA_APAGAR (DATA DATE)
RETURNS (
    PKEMP INTEGER,
    FICHA INTEGER,
    CATEC VARCHAR(12),
    EMPENHADO NUMERIC(15,2),
    LIQUIDADO NUMERIC(15,2),
    PAGO NUMERIC(15,2),
    PROCESSADO NUMERIC(15,2),
    NPROCESSADO NUMERIC(15,2))
AS
BEGIN
    FOR SELECT E.PKEMP, E.FICHA, D.CATEC,
               E.VADEM + COALESCE((SELECT SUM(A.VADEM) FROM DESPES A
                                   WHERE A.PKEMP_ORIGEM = E.PKEMP AND A.DATAE <= :DATA), 0),
               COALESCE((SELECT SUM(V.VADEM) FROM VIEWLIQ V
                         WHERE V.PKEMP = E.PKEMP AND V.DATAE <= :DATA), 0),
               COALESCE((SELECT SUM(P.VALOR) FROM RATEIO_PAGAMENTO P
                         WHERE P.PKEMP = E.PKEMP AND P.DTLAN <= :DATA), 0)
        FROM DESPES E
        INNER JOIN DESDIS D ON D.FICHA = E.FICHA
        WHERE E.PKEMP_ORIGEM IS NULL AND E.DATAE <= :DATA
        INTO :PKEMP, :FICHA, :CATEC, :EMPENHADO, :LIQUIDADO, :PAGO
    DO
    BEGIN
        -- An annulment takes first what was not liquidated; beyond that it
        -- cancels a liquidated amount (a processed payable, liquidated when
        -- it was inscribed, cancelled later), which is no longer payable.
        IF (LIQUIDADO > EMPENHADO) THEN
            LIQUIDADO = EMPENHADO;
        PROCESSADO = LIQUIDADO - PAGO;
        NPROCESSADO = EMPENHADO - LIQUIDADO;
        IF (PROCESSADO <> 0 OR NPROCESSADO <> 0) THEN
            SUSPEND;
    END
END^

SET TERM ; ^
-- =================================================== end of SIOPS generation

-- ===================================================================
-- Revenue and expense reports and the funding-source window: the names of
-- the subfunctions, and the state court's source groups, source codes and
-- application groups that the health expense records carry.
-- ===================================================================
CREATE TABLE TABSUBFUNCAO (
    SUBFUNCAO VARCHAR(3) NOT NULL PRIMARY KEY,
    NOME VARCHAR(100),
    DB INTEGER
);

CREATE TABLE FONGRUPO (
    FONGRUPO VARCHAR(3) NOT NULL,
    FONGRUPODESC VARCHAR(70),
    DB INTEGER
);

CREATE TABLE FONCODIGO (
    FONCODIGO VARCHAR(4) NOT NULL,
    FONCODIGODESC VARCHAR(250),
    DB INTEGER
);

CREATE TABLE VINGRUPO (
    VINGRUPO VARCHAR(3) NOT NULL,
    VINGRUPONOME VARCHAR(40),
    DB INTEGER
);

-- The revenue codes of the exercise (the records of RECDIS are entries of
-- these codes).
CREATE TABLE RECTAB (
    CODRE VARCHAR(20) NOT NULL PRIMARY KEY,
    NOME VARCHAR(120),
    DB INTEGER
);

-- The element of a commitment and the parts of an expense element
-- (category, group, modality, element, breakdown), as the elements, the
-- expense records and the commitments carry them; here they follow the
-- element code (CATEC 339039 is 3, 3, 90, 39, 00). DESDIS keeps its own
-- MODALIDADE.
ALTER TABLE TABCATEC ADD CATEGORIA COMPUTED BY (SUBSTRING(CATEC FROM 1 FOR 1));
ALTER TABLE TABCATEC ADD GRUPO COMPUTED BY (SUBSTRING(CATEC FROM 2 FOR 1));
ALTER TABLE TABCATEC ADD MODALIDADE COMPUTED BY (SUBSTRING(CATEC FROM 3 FOR 2));
ALTER TABLE TABCATEC ADD ELEMENTO COMPUTED BY (SUBSTRING(CATEC FROM 5 FOR 2));
ALTER TABLE TABCATEC ADD DESDOBRO COMPUTED BY (COALESCE(NULLIF(SUBSTRING(CATEC FROM 7 FOR 2), ''), '00'));
ALTER TABLE DESDIS ADD CATEGORIA COMPUTED BY (SUBSTRING(CATEC FROM 1 FOR 1));
ALTER TABLE DESDIS ADD GRUPO COMPUTED BY (SUBSTRING(CATEC FROM 2 FOR 1));
ALTER TABLE DESDIS ADD ELEMENTO COMPUTED BY (SUBSTRING(CATEC FROM 5 FOR 2));
ALTER TABLE DESDIS ADD DESDOBRO COMPUTED BY (COALESCE(NULLIF(SUBSTRING(CATEC FROM 7 FOR 2), ''), '00'));
ALTER TABLE DESPES ADD CATEC COMPUTED BY ((SELECT D.CATEC FROM DESDIS D WHERE D.FICHA = DESPES.FICHA));
ALTER TABLE DESPES ADD CATEGORIA COMPUTED BY ((SELECT SUBSTRING(D.CATEC FROM 1 FOR 1) FROM DESDIS D WHERE D.FICHA = DESPES.FICHA));
ALTER TABLE DESPES ADD GRUPO COMPUTED BY ((SELECT SUBSTRING(D.CATEC FROM 2 FOR 1) FROM DESDIS D WHERE D.FICHA = DESPES.FICHA));
ALTER TABLE DESPES ADD MODALIDADE COMPUTED BY ((SELECT SUBSTRING(D.CATEC FROM 3 FOR 2) FROM DESDIS D WHERE D.FICHA = DESPES.FICHA));
ALTER TABLE DESPES ADD ELEMENTO COMPUTED BY ((SELECT SUBSTRING(D.CATEC FROM 5 FOR 2) FROM DESDIS D WHERE D.FICHA = DESPES.FICHA));
ALTER TABLE DESPES ADD DESDOBRO COMPUTED BY ((SELECT COALESCE(NULLIF(SUBSTRING(D.CATEC FROM 7 FOR 2), ''), '00') FROM DESDIS D WHERE D.FICHA = DESPES.FICHA));
-- ========================================================= end of reports

-- ===================================================================
-- PCASP engine (TPCASP, TdmPCASP): the state court's chart of accounts,
-- the COVID-19 markers of the application codes, event codes and detailed
-- sources, and the columns its funding-source predicates name on the
-- expense records (alias of DESDIS) and on the commitments carried from
-- earlier exercises (alias of DESPES).
-- ===================================================================

-- The state court's chart of accounts of the entity.
CREATE TABLE CONPLA_TCE (
    BALCO VARCHAR(21) NOT NULL,
    TITCO VARCHAR(90),
    D_C VARCHAR(1),
    CREDIT DOUBLE PRECISION,
    DEBIT DOUBLE PRECISION,
    SALDO DOUBLE PRECISION,
    TIPO VARCHAR(1),
    GRUPO VARCHAR(1),
    ESPECIFIC VARCHAR(50),
    FUNCAO BLOB SUB_TYPE TEXT,
    DB INTEGER
);

-- Application codes (group and code) of the state court; FILTROPADRAO
-- 'COVID19' marks the money for the COVID-19 pandemic.
CREATE TABLE VINCODIGO (
    VINGRUPO VARCHAR(3) NOT NULL,
    VINCODIGO VARCHAR(4) NOT NULL,
    VINCODIGONOME VARCHAR(120),
    FILTROPADRAO VARCHAR(20),
    DB INTEGER
);

-- Event codes (group and code) of the state court.
CREATE TABLE EVCODIGO (
    EVGRUPO VARCHAR(3) NOT NULL,
    EVCODIGO VARCHAR(4) NOT NULL,
    EVCODIGONOME VARCHAR(120),
    FILTROPADRAO VARCHAR(20),
    DB INTEGER
);

-- Detailed sources (FONRO) of the state court.
CREATE TABLE FONRO (
    FONRO INTEGER NOT NULL,
    NOME VARCHAR(120),
    FILTROPADRAO VARCHAR(20),
    DB INTEGER
);

-- =================================================== end of PCASP engine

-- ===================================================================
-- PCASP engine lookups: the entity's own expense sub-breakdowns (RS) and
-- the expense-balance and revenue entries the movement probes of a unit
-- read (the columns they need are added with the engine's, above).
-- ===================================================================

-- Expense sub-breakdowns the entity created itself, with their accounts
-- (VALIDO 'S' in use; IMPORTADO 'S' once the court's table has them).
CREATE TABLE TABCATEC_SUB (
    CATECSUB VARCHAR(30) NOT NULL,
    NOME VARCHAR(120),
    VALIDO VARCHAR(1) DEFAULT 'S',
    IMPORTADO VARCHAR(1) DEFAULT 'N',
    EMPENHO_DEBITO VARCHAR(1000),
    EMPENHO_CREDITO VARCHAR(1000),
    CONTA_VARIACAO VARCHAR(30),
    CONTA_COMPETEN VARCHAR(30),
    DB INTEGER
);

-- Entries on the expense records' balances.
CREATE TABLE DESALD (
    NLANC INTEGER NOT NULL PRIMARY KEY,
    FICHA INTEGER NOT NULL,
    DTLAN DATE NOT NULL,
    VALOR NUMERIC(15,2) NOT NULL,
    DB INTEGER
);

-- Entries on the revenue records.
CREATE TABLE RECALP (
    NLANC INTEGER NOT NULL PRIMARY KEY,
    FICHA INTEGER NOT NULL,
    DTLAN DATE NOT NULL,
    VALOR NUMERIC(15,2) NOT NULL,
    DB INTEGER
);

-- ============================================== end of PCASP engine lookups

-- ===================================================================
-- PCASP engine, current-account layouts and balance-matrix fragments:
-- the daily account movements with the state court's detail columns
-- (CONDIA_TCE), and the tables and columns the engine's select, join and
-- grouping fragments name beside it: suppliers, the court's unit codes,
-- function and subfunction, report-annex items, the matrix codes of units,
-- revenues and expense natures, and the court's codes of revenues,
-- deductions, application codes, bank accounts and source groups.
-- ===================================================================

-- The movements of the accounts with the court's detail: the key columns
-- of every court's current accounts, and the balance-matrix columns (STN
-- source and complement, STN expense nature, MSC kind).
CREATE TABLE CONDIA_TCE (
    UG INTEGER,
    BALCO VARCHAR(21),
    BALCOC VARCHAR(21),
    ISF VARCHAR(1),
    IE VARCHAR(1),
    CODRE VARCHAR(20),
    CODLO VARCHAR(8),
    UO VARCHAR(10),
    UE VARCHAR(10),
    CDFUNCAO VARCHAR(2),
    CDSUBFUNCAO VARCHAR(3),
    CDPROGRAMA VARCHAR(4),
    CDPROJATIV VARCHAR(4),
    CDACAO VARCHAR(4),
    CDCATEC VARCHAR(12),
    SUBDESDOBRO VARCHAR(2),
    CDCATEC_STN VARCHAR(12),
    FONINDUSO INTEGER,
    FONGRUPO VARCHAR(3),
    FONCODIGO VARCHAR(4),
    FONRO INTEGER,
    VINGRUPO VARCHAR(3),
    VINCODIGO VARCHAR(4),
    FONTE_STN VARCHAR(20),
    COMPFR_STN INTEGER,
    FICHA_DES INTEGER,
    GRUPO_DES VARCHAR(10),
    FORN_TIPO VARCHAR(2),
    FORN_IDENT VARCHAR(14),
    PKEMP INTEGER,
    NDOC INTEGER,
    NDOCA INTEGER,
    ANO_DOC INTEGER,
    NDOC_TIPO VARCHAR(2),
    TPEM_NDOC VARCHAR(2),
    NUMLIQ INTEGER,
    ORDPGSEQ INTEGER,
    DOC_FIN VARCHAR(20),
    DOC_FIN_TIPO VARCHAR(2),
    BANCO VARCHAR(5),
    AGENCIA VARCHAR(10),
    DVAGENCIA VARCHAR(2),
    CONTA VARCHAR(20),
    CONTA_XML VARCHAR(20),
    DVCONTA_XML VARCHAR(2),
    CONTA_TIPO VARCHAR(2),
    CONTRATO VARCHAR(20),
    NUMCONTRATO VARCHAR(20),
    ANO_CONTRATO INTEGER,
    CONTRATO_TIPO VARCHAR(2),
    CONTRATO_XML VARCHAR(20),
    CONTRATO_ADIT VARCHAR(10),
    CONTRATO_ADIT_ANO INTEGER,
    CONVENIO VARCHAR(20),
    NUMCONV VARCHAR(20),
    ANO_CONV INTEGER,
    CONVENIO_TIPO VARCHAR(2),
    CONVENIO_ADIT VARCHAR(10),
    CONVENIO_ADIT_ANO INTEGER,
    CONTR_GESTAO VARCHAR(20),
    ANO_CONTR_GESTAO INTEGER,
    LICIT VARCHAR(20),
    NUMLIC VARCHAR(20),
    REGIMEDESPESA VARCHAR(2),
    CODIF INTEGER,
    DATA_XML DATE,
    DATAE DATE,
    DTREF DATE,
    MES INTEGER,
    EXERC_COMPET INTEGER,
    NUMEROATO VARCHAR(20),
    TIPOATO VARCHAR(2),
    ATO_DATA DATE,
    DECRETO VARCHAR(20),
    DECRETO_DATA DATE,
    DECRETO_TIPOALT VARCHAR(2),
    TIPO_RECURSO VARCHAR(2),
    TIPO_ALTERACAO_LOA VARCHAR(2),
    ORGAORECEBEDOR VARCHAR(20),
    ORGAOCONCESSOR VARCHAR(20),
    CODCONTRIBUICAO VARCHAR(10),
    AD_PERIODO VARCHAR(10),
    EVTCE VARCHAR(10),
    HISTOTCE VARCHAR(10),
    GRUPO VARCHAR(10),
    GRUPO_PAT VARCHAR(10),
    CHAPA_PAT VARCHAR(20),
    OBRA_NUMERO VARCHAR(20),
    OBRA_ANO INTEGER,
    CODDIVIDA_FUNDADA VARCHAR(20),
    PROCESSO VARCHAR(20),
    DESALD VARCHAR(20),
    DIVIDA VARCHAR(20),
    DIVIDACONSOLIDADA VARCHAR(1),
    NATCONTRAPARTIDA VARCHAR(1),
    TIPO_MOV VARCHAR(2),
    TIPO_MSC VARCHAR(2),
    DB INTEGER
);

-- Suppliers and other parties (of contracts and agreements too).
CREATE TABLE DESFOR (
    CODIF INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(100),
    CODTIP VARCHAR(2),
    AUDESP_NUMERO VARCHAR(14),
    DB INTEGER
);

-- The court's code of each budget unit.
CREATE TABLE TABUNIDADE (
    CODLO VARCHAR(8) NOT NULL,
    NOME VARCHAR(100),
    CODTCE VARCHAR(10),
    DB INTEGER
);

-- The balance-matrix code of each function and subfunction.
CREATE TABLE TABFUNCAOSUBFUNCAO (
    FUNCAO VARCHAR(2) NOT NULL,
    SUBFUNCAO VARCHAR(3) NOT NULL,
    CONTA_MATRIZ VARCHAR(10),
    DB INTEGER
);

-- The accounts of the items of the fiscal reports' annexes by exercise.
CREATE TABLE STN_SQL (
    EXERCICIO VARCHAR(4) NOT NULL,
    ANEXO VARCHAR(10) NOT NULL,
    ITEM INTEGER NOT NULL,
    BALCO VARCHAR(21)
);

SET TERM ^ ;

-- The number of a revenue code: its digits.
CREATE OR ALTER PROCEDURE PEGA_NUMERO (CODRE VARCHAR(20))
RETURNS (NUMERO VARCHAR(20))
AS
BEGIN
    NUMERO = REPLACE(:CODRE, '.', '');
    SUSPEND;
END^

-- Columns of tables that other parts of the program create: each is added
-- only when missing, so the order in which the parts define them does not
-- matter. It runs after every table of this script exists.
EXECUTE BLOCK AS
DECLARE VARIABLE TABELA VARCHAR(31);
DECLARE VARIABLE COLUNA VARCHAR(31);
DECLARE VARIABLE TIPO VARCHAR(40);
BEGIN
    FOR SELECT T, C, D FROM (
        SELECT 'CONPLA_TCE' T, 'IDENTIFICADOR_SUP_FINAN' C, 'VARCHAR(1)' D FROM RDB$DATABASE
        UNION ALL SELECT 'CONPLA_TCE', 'CONTA_MATRIZ', 'VARCHAR(21)' FROM RDB$DATABASE
        UNION ALL SELECT 'TABEMPRESA', 'CONTA_MATRIZ', 'VARCHAR(10)' FROM RDB$DATABASE
        UNION ALL SELECT 'TABCATEC', 'CONTA_MATRIZ', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'RECTAB', 'NOMRE', 'VARCHAR(120)' FROM RDB$DATABASE
        UNION ALL SELECT 'RECTAB', 'CODRENUMERO', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'RECTAB', 'CODRE_ORIGEM', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'RECTAB', 'CONTA_MATRIZ', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'RECTAB', 'VALIDO', 'VARCHAR(1)' FROM RDB$DATABASE
        UNION ALL SELECT 'RECDIS', 'COD_TCE', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'RECORC_DEDUCOES', 'COD_TCE', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'VINCODIGO', 'VINCODIGO_TCE', 'VARCHAR(10)' FROM RDB$DATABASE
        UNION ALL SELECT 'FONGRUPO', 'FONGRUPOTCE', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESCON', 'BANCO', 'VARCHAR(5)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESCON', 'AGENCIA', 'VARCHAR(10)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESCON_DETALHE', 'BALCO_TCE', 'VARCHAR(21)' FROM RDB$DATABASE
        -- the PCASP engine's own columns and the movement probes of a unit:
        -- its journal opening, its dates of start and extinction, the cash
        -- entry number, a revenue record's unit
        UNION ALL SELECT 'CADCLI', 'TCEMT_NIVELDETALHA', 'VARCHAR(1)' FROM RDB$DATABASE
        UNION ALL SELECT 'TABEMPRESA', 'ABERTURA_DIARIO', 'VARCHAR(1)' FROM RDB$DATABASE
        UNION ALL SELECT 'TABEMPRESA', 'DATA_INICIO', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'TABEMPRESA', 'DATA_EXT', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'ORDCAI', 'REG', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'RECDIS', 'EMPRESA', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'TIPO_ZELT', 'VARCHAR(2)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'FONRO', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'FONCODIGO', 'VARCHAR(4)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'VINGRUPO', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'VINCODIGO', 'VARCHAR(4)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'EVGRUPO', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'EVCODIGO', 'VARCHAR(4)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'CONTA', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'TIPO', 'VARCHAR(2)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'CODLO', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'FONINDUSO', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'DESDIS', 'FONGRUPO', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'COMPFR_STN', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'TIPO_ZELT', 'VARCHAR(2)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'FONRO', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'FONCODIGO', 'VARCHAR(4)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'VINGRUPO', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'VINCODIGO', 'VARCHAR(4)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'EVGRUPO', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'DESPES', 'EVCODIGO', 'VARCHAR(4)' FROM RDB$DATABASE
    ) INTO :TABELA, :COLUNA, :TIPO DO
        IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS F
                        WHERE F.RDB$RELATION_NAME = :TABELA AND F.RDB$FIELD_NAME = :COLUNA)) THEN
            EXECUTE STATEMENT 'ALTER TABLE ' || :TABELA || ' ADD ' || :COLUNA || ' ' || :TIPO;
END^

SET TERM ; ^
-- ====================================== end of current accounts and matrix

-- ===================================================================
-- Relationship editor: the kind of a revenue code (TIPO 'S' marks a
-- synthetic code, which the automatic relationship leaves alone). The
-- editor shows the code's name NOMRE, added above.
-- ===================================================================
ALTER TABLE RECTAB ADD TIPO VARCHAR(1);
-- ============================================ end of relationship editor

-- ===================================================================
-- Municipalities: latitude and longitude bounds by IBGE code, in decimal
-- degrees. MG's rows hold them without sign (south and west positive).
-- ===================================================================
CREATE TABLE TABMUNICIPIO (
    CODIGO VARCHAR(7) NOT NULL PRIMARY KEY,
    NOME VARCHAR(60),
    UF VARCHAR(2),
    LATITUDE_MINIMA DOUBLE PRECISION,
    LATITUDE_MAXIMA DOUBLE PRECISION,
    LONGITUDE_MINIMA DOUBLE PRECISION,
    LONGITUDE_MAXIMA DOUBLE PRECISION
);
-- ====================================================== end of municipalities
