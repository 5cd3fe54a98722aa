-- PCASP reference database (TCE_PCASP.FDB): the state audit courts' tables
-- of the public-sector chart of accounts, read only by this program.

CREATE TABLE VERSAO (
    VERSAO INTEGER NOT NULL,
    DATA DATE
);
