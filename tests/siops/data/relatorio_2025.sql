-- What the revenue and expense report tests add to the generation fixture:
-- the revenue codes (the relationship check reads them), every record
-- related (the reports print nothing otherwise; 339047 to a line that the
-- report's catalogue lacks), the entity's address, the names of the sources
-- and subfunctions, and a health record of a source that the expense report
-- leaves out (1.700). The expected reports under tests/siops/expected are
-- worked out by hand from these rows (see gera_relatorios.py there).
UPDATE CADCLI SET ENDERE = 'RUA DAS FLORES, 10 - CENTRO';
UPDATE RECDIS SET CONTA_SIOPS_2016 = '11130311' WHERE FICHA = 105;
UPDATE TABCATEC SET CONTA_SIOPS_2016 = '3390470000' WHERE CATEC = '339047';
INSERT INTO RECTAB (CODRE, NOME) SELECT CODRE, MIN(NOME) FROM RECDIS GROUP BY CODRE;

INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'Recursos não Vinculados de Impostos');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.501', 'Outros Recursos não Vinculados');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.502', 'Recursos Vinculados à Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.600', 'SUS Federal - Manutenção');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.602', 'SUS Federal - Covid-19');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.604', 'SUS Federal - Agentes Comunitários');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.621', 'SUS Estadual');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.631', 'Convênios da União - Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.635', 'Royalties do Petróleo - Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.659', 'Outros Recursos Vinculados à Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.700', 'Outras Transferências da União');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.707', 'Transferências da União - LC 173/2020');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.600', 'SUS Federal - Manutenção');

INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('122', 'Administração Geral');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('301', 'Atenção Básica');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('302', 'Assistência Hospitalar e Ambulatorial');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('303', 'Suporte Profilático e Terapêutico');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('304', 'Vigilância Sanitária');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('305', 'Vigilância Epidemiológica');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('306', 'Alimentação e Nutrição');
INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('421', 'Custódia e Reintegração Social');

INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, COMPFR_STN, FUNCAO, SUBFUNCAO, CFPRO, MODALIDADE, EXTRA, DOTAC) VALUES (250, 2, '339030', '1.700', 0, '10', '301', '10.301.0001.2013', 90, 'N', 777);
INSERT INTO DESPES (PKEMP, FICHA, PKEMP_ORIGEM, VADEM, DATAE, FONTE_STN) VALUES (50, 250, NULL, 77, '10.02.2025', '1.700');
INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (50, 50, '10.02.2025', 77);
INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN) VALUES (50, 50, 77, '10.02.2025');
