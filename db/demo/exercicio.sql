-- Demo municipality: Vale do Sol (MG), a fictional municipality. The
-- exercise year is set by the creation tool (:ANO is replaced by it).

INSERT INTO VERSAO (NROSCRIPT) VALUES (15210);

INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA MUNICIPAL DE VALE DO SOL', 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'FUNDO MUNICIPAL DE SAÚDE DE VALE DO SOL', 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (3, 'CÂMARA MUNICIPAL DE VALE DO SOL', 3);

INSERT INTO CADCLI (CGC, CLNT1, CID, ENDERE, MEXER, EST, CHAVE, ORCAMENTO, EMPRESA, CONTROLE_RESERVA, ORDCRE,
                    CORR_EXTRA, PCASP, NIVEL_RECEITA, MASCARA_RECEITA, SEMXML, CICLO_PPA,
                    CIDADE_IBGE, CARREGA_XML, BLOQBANCO, SIOPS_FONTE)
VALUES ('18.457.218/0001-35', 'PREFEITURA MUNICIPAL DE VALE DO SOL', 'VALE DO SOL',
        'PRAÇA DA MATRIZ, 100', ':ANO', 'MG', 'VALEDOSOL', 'IMPLANTADO', 1, 'N', 'N', 'N', 'S', 8,
        '9.9.9.9.99.9.9.99.99.99', 'N', 2022, '3199999', 'N', 'N', 'S');

INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, DESCRICAO, VALOR, TIPO)
VALUES ('CONTAS', 'CONTROLE_EXTRA', 'Controle da fonte extraorçamentária', 'N', 'S/N');
INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, DESCRICAO, VALOR, TIPO)
VALUES ('CONTAS', 'HABIL_FONRO', 'Habilita o detalhamento da fonte', 'N', 'S/N');

INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'Recursos não Vinculados de Impostos');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.501', 'Outros Recursos não Vinculados');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.502', 'Recursos Vinculados à Saúde - Impostos');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.600', 'Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco de Manutenção das Ações e Serviços Públicos de Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.601', 'Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco de Estruturação da Rede de Serviços Públicos de Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.602', 'Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Recursos Destinados ao Enfrentamento da Covid-19');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.621', 'Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Estadual');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.631', 'Transferências do Governo Federal referentes a Convênios e Instrumentos Congêneres vinculados à Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.659', 'Outros Recursos Vinculados à Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.500', 'Recursos não Vinculados de Impostos');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.600', 'Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco de Manutenção das Ações e Serviços Públicos de Saúde');
INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('9.500', 'Recursos não Vinculados de Impostos (Recursos Condicionados)');
