-- Demo copy of the PCASP reference database.
INSERT INTO VERSAO (VERSAO, DATA) VALUES (2025, '2025-01-02');
