#!/usr/bin/env python3
"""Writes the four SIOPS catalogue data packets of the table-definition
folder (TABDEF) that the generation and the relationship windows read.

The packets are client-dataset XML data packets ("DATAPACKET Version 2.0"),
raw Windows-1252 text under a declaration without encoding, as the family's
table-definition module writes them. Fields: CODIGO (the SIOPS code without
mask), DESCRICAO, LINHA (the line label; "N" on title rows), LINHA_NUMERO and
TAG (empty on title rows).

Run it from anywhere: python3 db/tabdef/gera_catalogos.py
"""
import os
from xml.sax.saxutils import quoteattr

PASTA = os.path.dirname(os.path.abspath(__file__))

CAMPOS = ('<FIELDS><FIELD attrname="CODIGO" fieldtype="string" WIDTH="30"/>'
          '<FIELD attrname="DESCRICAO" fieldtype="string" WIDTH="255"/>'
          '<FIELD attrname="LINHA" fieldtype="string" WIDTH="5"/>'
          '<FIELD attrname="LINHA_NUMERO" fieldtype="i4"/>'
          '<FIELD attrname="TAG" fieldtype="string" WIDTH="3"/></FIELDS>')


def titulo(codigo, descricao, numero):
    return (codigo, descricao, 'N', numero, '')


def linha(codigo, descricao, numero, tag):
    return (codigo, descricao, '#L%d' % numero, numero, tag)


# SIOPS revenue lines (later national classification).
RECEITA_2021 = [
    titulo('10000000', 'RECEITAS CORRENTES', 1),
    titulo('11000000', 'Impostos, Taxas e Contribuições de Melhoria', 2),
    titulo('11100000', 'Impostos', 3),
    linha('11130311', 'Imposto sobre a Renda - Retido na Fonte - Trabalho - Principal', 8, '#C1'),
    linha('11180111', 'Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU - Principal', 10, '#C1'),
    linha('11180141', 'Imposto sobre Transmissão Inter Vivos de Bens Imóveis - ITBI - Principal', 12, '#C1'),
    linha('11180231', 'Imposto sobre Serviços de Qualquer Natureza - ISS - Principal', 14, '#C1'),
    titulo('17000000', 'Transferências Correntes', 20),
    linha('17180121', 'Cota-Parte do Fundo de Participação dos Municípios - Cota Mensal - Principal', 30, '#C1'),
    linha('171801219', 'Cota-Parte do FPM - Cota Mensal - Principal - Detalhamento', 31, '#C1'),
    linha('17180151', 'Cota-Parte do Imposto Sobre a Propriedade Territorial Rural - Principal', 32, '#C1'),
    linha('17180311', 'Transferências de Recursos do SUS - Bloco de Manutenção das Ações e Serviços Públicos de Saúde', 50, '#C2'),
    linha('17280111', 'Cota-Parte do ICMS - Principal', 40, '#C1'),
    linha('17280121', 'Cota-Parte do IPVA - Principal', 42, '#C1'),
    titulo('90000000', 'DEDUÇÕES DA RECEITA', 89),
    linha('97000001', 'Dedução da Receita para Formação do FUNDEB', 91, '#C3'),
    linha('99000001', 'Outras Deduções da Receita', 90, '#C3'),
]

# SIOPS revenue lines of the earlier classification, with the deduction
# lines (codes beginning with 49) that the deduction relationships use.
RECEITA_2016 = [
    titulo('10000000', 'RECEITAS CORRENTES', 1),
    linha('11120200', 'Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU', 10, '#C1'),
    linha('11120800', 'Imposto sobre Transmissão Inter Vivos de Bens Imóveis - ITBI', 12, '#C1'),
    linha('11130500', 'Imposto sobre Serviços de Qualquer Natureza - ISS', 14, '#C1'),
    linha('17210102', 'Cota-Parte do Fundo de Participação dos Municípios', 30, '#C1'),
    linha('17220101', 'Cota-Parte do ICMS', 40, '#C1'),
    titulo('49000000', 'DEDUÇÕES DA RECEITA CORRENTE', 89),
    linha('49510000', 'Dedução de Receita para a Formação do FUNDEB', 91, '#C3'),
    linha('49900000', 'Outras Deduções da Receita', 90, '#C3'),
]

# SIOPS expense lines the generation maps to (with the lines of the
# ordinary resources, 7 current and 8 capital expense).
DESPESA_2023 = [
    titulo('3000000000', 'DESPESAS CORRENTES', 1),
    linha('3190110000', 'Vencimentos e Vantagens Fixas - Pessoal Civil', 5, '#C2'),
    titulo('3390000000', 'Aplicações Diretas', 6),
    linha('3390300000', 'Material de Consumo', 7, '#C2'),
    linha('3390390000', 'Outros Serviços de Terceiros - Pessoa Jurídica', 8, '#C2'),
    titulo('4000000000', 'DESPESAS DE CAPITAL', 10),
    linha('4490510000', 'Obras e Instalações', 11, '#C2'),
    linha('4490520000', 'Equipamentos e Material Permanente', 12, '#C2'),
    linha('7000000000', 'Despesas Correntes - Recursos Ordinários', 20, '#C2'),
    linha('8000000000', 'Despesas de Capital - Recursos Ordinários', 21, '#C2'),
]

# SIOPS expense lines the relationships are chosen from (an older edition:
# it still has 3.3.90.36, which the generation's edition no longer lists).
DESPESA_2018 = [
    titulo('3000000000', 'DESPESAS CORRENTES', 1),
    linha('3190110000', 'Vencimentos e Vantagens Fixas - Pessoal Civil', 5, '#C2'),
    titulo('3390000000', 'Aplicações Diretas', 6),
    linha('3390300000', 'Material de Consumo', 7, '#C2'),
    linha('3390360000', 'Outros Serviços de Terceiros - Pessoa Física', 9, '#C2'),
    linha('3390390000', 'Outros Serviços de Terceiros - Pessoa Jurídica', 8, '#C2'),
    titulo('4000000000', 'DESPESAS DE CAPITAL', 10),
    linha('4490510000', 'Obras e Instalações', 11, '#C2'),
    linha('4490520000', 'Equipamentos e Material Permanente', 12, '#C2'),
]


def grava(nome, linhas):
    partes = ['<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA>',
              CAMPOS, '<PARAMS/></METADATA><ROWDATA>']
    for codigo, descricao, lin, numero, tag in linhas:
        partes.append('<ROW CODIGO=%s DESCRICAO=%s LINHA=%s LINHA_NUMERO="%d" TAG=%s/>' % (
            quoteattr(codigo), quoteattr(descricao), quoteattr(lin), numero, quoteattr(tag)))
    partes.append('</ROWDATA></DATAPACKET>')
    with open(os.path.join(PASTA, nome), 'wb') as f:
        f.write(''.join(partes).encode('cp1252'))


grava('SIOPS_RECEITA_2021.XML', RECEITA_2021)
grava('SIOPS_RECEITA_2016.XML', RECEITA_2016)
grava('SIOPS_DESPESA_2023.XML', DESPESA_2023)
grava('SIOPS_DESPESA_2018.XML', DESPESA_2018)
