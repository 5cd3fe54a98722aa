-- The next exercise of the report tests: its revenue codes and the names of
-- its sources and subfunctions.
INSERT INTO RECTAB (CODRE, NOME) SELECT CODRE, MIN(NOME) FROM RECDIS GROUP BY CODRE;
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'Recursos não Vinculados de Impostos');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.501', 'Outros Recursos não Vinculados');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.600', 'SUS Federal - Manutenção');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.621', 'SUS Estadual');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.634', 'Operações de Crédito - Saúde');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('122', 'Administração Geral');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('301', 'Atenção Básica');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('302', 'Assistência Hospitalar e Ambulatorial');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('304', 'Vigilância Sanitária');
-- A budget line of the line that the current exercise has only as
-- remaining payables (339030, 1.621, 305): one report line carries both.
INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, COMPFR_STN, FUNCAO, SUBFUNCAO, CFPRO, MODALIDADE, EXTRA, DOTAC) VALUES (232, 2, '339030', '1.621', 0, '10', '305', '10.305.0001.2004', 90, 'N', 450);
