#!/usr/bin/env python3
"""Writes the expected ".IMPT" files of the generation tests.

The figures below are worked out by hand from tests/siops/data/fixture_2025.sql
and fixture_2026.sql, and for the exercise 2021 from fixture_2021.sql and
fixture_2022.sql (each figure's sources are noted beside it); the record
layout is the SIOPS import format: fields each ended by ";", value fields
"V<k>:[>R$<amount><]:-[<column>](<caption>);", CR LF line ends, Windows-1252.
The files are committed; run this only after changing the fixture:
    python3 tests/siops/expected/gera_esperados.py
"""
import os
import shutil

AQUI = os.path.dirname(os.path.abspath(__file__))
ANO = 2025


def valor(v, sep):
    return ('%.2f' % v).replace('.', sep)


def campo_v(k, v, coluna, titulo, sep):
    return 'V%d:[>R$%s<]:-[%d](%s);' % (k, valor(v, sep), coluna, titulo)


def campo_fixo(k, coluna, titulo):
    return 'V%d:[>R$<]:-[%d](%s);' % (k, coluna, titulo)


def grava(pasta, nome, linhas):
    with open(os.path.join(pasta, nome + '.IMPT'), 'wb') as f:
        for l in linhas:
            f.write(l.encode('cp1252') + b'\r\n')


# ------------------------------------------------------------------ revenue
RECEITA_COLUNAS = [
    (17, 'Previsão Inicial das Receitas Brutas (a)'),
    (15, 'Previsão Atualizada das Receitas Brutas (b)'),
    (18, 'Receitas Realizadas Brutas (c)'),
    (6, 'Deduções das Receitas (d)'),
    (20, 'Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = (c-d)'),
    (5, 'Dedução Para Formação do FUNDEB (f)'),
    (24, 'Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f)'),
    (22, 'Receitas Orçadas'),
]
# catalogue: masked code -> (LINHA, LINHA_NUMERO, TAG)
CAT_RECEITA = {
    '1.1.1.8.01.1.1': ('#L10', 10, '#C1'),
    '1.7.1.8.01.2.1': ('#L30', 30, '#C1'),  # from 17180121, the first of the two codes
    '1.7.2.8.01.1.1': ('#L40', 40, '#C1'),
    '9.7.0.0.00.0.1': ('#L91', 91, '#C3'),
    '9.9.0.0.00.0.1': ('#L90', 90, '#C3'),
}


def receita(linhas, sexto, sep):
    """linhas: {code: (ini, atual, realizado, deducoes, fundeb[, orcado seguinte])}"""
    out = []
    for codigo in sorted(linhas):
        vals = linhas[codigo]
        lin, num, tag = CAT_RECEITA[codigo]
        v = [vals[0], vals[1], vals[2], vals[3], 0, vals[4], 0]
        if sexto:
            v.append(vals[5])
        s = '1;%s;%d;' % (codigo, num)
        for k, x in enumerate(v):
            s += campo_v(k, x, RECEITA_COLUNAS[k][0], RECEITA_COLUNAS[k][1], sep)
        out.append(s + lin + ';' + tag + ';')
    return out


# ------------------------------------------------------------------ expense
DESPESA_COLUNAS = [
    (13, 'Dotação Inicial'), (12, 'Dotação Atualizada'), (9, 'Despesas Empenhadas'),
    (10, 'Despesas Liquidadas'), (11, 'Despesas Pagas'),
    (14, 'Inscritas em restos a pagar não processados'), (8, 'Despesas Orçadas'),
]
CAT_DESPESA = {
    '3.1.90.11.00.00': ('#L5', 5, '#C2'),
    '3.3.90.30.00.00': ('#L7', 7, '#C2'),
    '3.3.90.39.00.00': ('#L8', 8, '#C2'),
    '4.4.90.52.00.00': ('#L12', 12, '#C2'),
    '7.0.00.00.00.00': ('#L20', 20, '#C2'),
    '8.0.00.00.00.00': ('#L21', 21, '#C2'),
}
PREV = 'Previsão e Execução das Despesas Orçamentárias_'
TABELAS = {
    3: PREV + 'Fonte - Recursos Ordinários_Subfunção ',
    4: PREV + 'Fonte - Impostos_Subfunção - ',
    86: PREV + 'Total_I_Fonte - SUS Federal_Subfunção - ',
    87: PREV + 'Total_II_Fonte - SUS Federal_Subfunção - ',
    88: PREV + 'Total_III_Fonte - SUS Federal_Subfunção - ',
    89: PREV + 'Total_IV_Fonte - SUS Federal_Subfunção - ',
    94: PREV + 'Total_V_Fonte - SUS Federal_Subfunção - ',
    6: PREV + 'Fonte - SUS Estadual_Subfunção - ',
    7: PREV + 'Fonte - Convênios_Subfunção - ',
    8: PREV + 'Fonte - Op Créditos_Subfunção - ',
    9: PREV + 'Fonte - Royalties_Subfunção - ',
    10: PREV + 'Fonte - Outras Fontes_Subfunção - ',
    90: PREV + 'Fonte_Inciso_I - LC 173_Subfunção - ',
}
GRUPOS = {
    11: 'Administrativas', 12: '301 Atenção Básica', 13: '302 Assistência Hospitalar Ambulatorial',
    14: '303 Suporte Profilático Terapêutico', 15: '304 Vigilância sanitária',
    16: '305 Vigilância Epidemiológica', 17: '306 Alimentação Nutrição',
    18: 'Informações complementares',
}


def despesa(tabela, grupo, linhas, sexto, sep):
    """linhas: list of (code, [V0..V4] (+ [V5, V6] in the 6th)), in CODIGO order."""
    out = []
    for codigo, vals in sorted(linhas, key=lambda l: l[0]):
        lin, num, tag = CAT_DESPESA[codigo]
        v = list(vals[:5]) + (list(vals[5:7]) if sexto else [0])
        s = '%d_%d;%s;%d;' % (tabela, grupo, codigo, num)
        for k, x in enumerate(v):
            s += campo_v(k, x, DESPESA_COLUNAS[k][0], DESPESA_COLUNAS[k][1], sep)
        out.append(s + lin + ';' + tag + ';')
    return TABELAS[tabela] + GRUPOS[grupo], out


# ------------------------------------------------------------------ tables 52 and 53
def tabela52ou53(tipo, numeros, valores, sep):
    """numeros: the line numbers in the order loaded (greatest first);
    valores: {line number: (committed, liquidated, paid)}"""
    out = []
    for i, n in enumerate(numeros, start=1):
        e, l, p = valores.get(n, (0, 0, 0))
        out.append('%s; ;%d;' % (tipo, n)
                   + campo_v(0, e, 9, 'Despesas Empenhadas', sep)
                   + campo_v(1, l, 10, 'Despesas Liquidadas', sep)
                   + campo_v(2, p, 11, 'Despesas Pagas', sep)
                   + 'L%d;#C3;' % i)
    return out


# ------------------------------------------------------------------ numbered rows
def codigo_linha(n):
    """(code suffix, line number) of the n-th numbered row."""
    if n <= 4:
        return n + 1, n + 1
    if n <= 8:
        return {5: (12, 1625), 6: (13, 1626), 7: (14, 1627), 8: (15, 1628)}[n]
    if n in (9, 10):
        return n - 3, n - 3
    if n == 11:
        return 16, 2131
    if n <= 15:
        return n - 4, n - 4
    return n + 1, n + 1


def numeradas(tipo, tag, valores_por_n, quantas):
    """rows n = 0 .. quantas-1, written in code-suffix order;
    valores_por_n(n) gives the V-fields text of row n."""
    linhas = []
    for n in range(quantas):
        suf, num = codigo_linha(n)
        linhas.append(('%02d' % suf, '%s;55555555%02d;%d;' % (tipo, suf, num)
                       + valores_por_n(n) + 'L%d;%s;' % (n, tag)))
    return [l for _, l in sorted(linhas)]


def caixa(fundo_por_n, sep):
    def vals(n):
        return (campo_v(0, fundo_por_n.get(n, 0), 51, 'Até o Bimestre (Fundo de Saúde)', sep)
                + campo_v(1, 0, 52, 'Até o Bimestre (Consórcios Públicos em Saúde)', sep)
                + campo_fixo(2, 53, 'Total Até o Bimestre')
                + campo_fixo(3, 54, 'Total disponibilidade até o bimestre'))
    return numeradas('38', '#C4', vals, 15)


def consorcio(valores_por_linha, sep):
    fontes = [1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]  # row n is source line fontes[n]

    def vals(n):
        e, l, p = valores_por_linha.get(fontes[n], (0, 0, 0))
        return (campo_v(0, e, 56, 'Despesas Empenhadas até o Bimestre', sep)
                + campo_v(1, l, 57, 'Despesas Liquidadas até o Bimestre', sep)
                + campo_v(2, p, 58, 'Despesas Pagas até o Bimestre', sep))
    return numeradas('40', '#C3', vals, 11)


POR_ANO = {
    41: ([(287, 288, 289), (261, 262, 263), (147, 148, 149), (135, 136, 137), (63, 64, 65),
          (66, 67, 68), (69, 70, 71), (72, 73, 74), (75, 76, 77), (144, 145, 146)],
         ('Inscritos Processados', 'Inscritos não Processados', 'Inscritos Total'),
         ['V30:[>R$<]:-[81](Total Exercícios Anteriores);',
          'V31:[>R$<]:-[82](Restos a Pagar Inscritos Processados);',
          'V32:[>R$<]:-[83](Restos a Pagar Inscritos não Processados);',
          'V33:[>R$<]:-[84](Restos a Pagar Inscritos Total);'], '#C28'),
    42: ([(315, 316, 317), (290, 291, 292), (267, 268, 269), (150, 151, 152), (138, 139, 140),
          (86, 87, 88), (89, 90, 91), (92, 93, 94), (95, 96, 97), (98, 99, 100)],
         ('Restos a Pagar Pagos Processados', 'Restos a Pagar Pagos não Processados',
          'Restos a Pagar Pagos Total'),
         ['V30:[>R$<]:-[81](Total Exercícios Anteriores);',
          'V31:[>R$<]:-[104](Restos a Pagar Pagos Processados);',
          'V32:[>R$<]:-[105](Restos a Pagar Pagos não Processados);',
          'V33:[>R$<]:-[106](Restos a Pagar Pagos Total);'], '#C25'),
    44: ([(318, 319, 320), (293, 294, 295), (264, 265, 266), (153, 154, 155), (141, 142, 143),
          (109, 110, 111), (112, 113, 114), (115, 116, 117), (118, 119, 120), (121, 122, 123)],
         ('Restos a Pagar Cancelados Processados', 'Restos a Pagar Cancelados não Processados',
          'Restos a Pagar Cancelados Total'),
         ['V30:[>R$<]:-[81](Total Exercícios Anteriores);',
          'V31:[>R$<]:-[127](Restos a Pagar Cancelados Processados);',
          'V32:[>R$<]:-[128](Restos a Pagar Cancelados não Processados);',
          'V33:[>R$<]:-[129](Restos a Pagar Cancelados Total);'], '#C25'),
}


def por_ano(tabela, valores, sep, ano=ANO):
    """valores: {source line: {V-field number: amount}} (fields of the file);
    group j of the columns is the year ano - j."""
    colunas, titulos, totais, tag = POR_ANO[tabela]

    def vals(n):
        linha = n + 1
        s = ''
        for k in range(30):
            g = k // 3
            cap = '%s - %d' % (titulos[k % 3], ano - (g + 1))
            if tabela != 41:  # SIOPS's own captions of 42 and 44
                if k in (6, 10):
                    cap = '(' + cap
                if k in (14, 21, 22, 24, 25, 27, 28):
                    cap = cap + ')'
            if k % 3 == 2:
                s += campo_fixo(k, colunas[g][2], cap)
            else:
                s += campo_v(k, valores.get(linha, {}).get(k, 0), colunas[g][k % 3], cap, sep)
        return s + ''.join(totais)
    return numeradas(str(tabela), tag, vals, 13)


# ------------------------------------------------------------------ scenarios
NUM52 = [2132, 1624, 793, 792, 791, 790, 789, 788, 787, 786]
NUM53 = [2133, 1623, 785, 784, 783, 782, 781, 780, 779]


def cenario(nome, uf, sexto, seguinte, sep):
    pasta = os.path.join(AQUI, nome)
    shutil.rmtree(pasta, ignore_errors=True)
    os.makedirs(pasta)
    bim = '6º_Bimestre_' if sexto else '2º_Bimestre_'

    def f(titulo, linhas):
        grava(pasta, bim + titulo, linhas)

    # Revenue. IPTU (101): forecast 1500, +200 re-estimate; realised 100 + 150.50
    # + 80 (+300 in June); deductions: restitution 12.30 (+5.00 in May) and
    # code 99 60.00 (the 91 waiver of 30.00 counts nowhere).
    # FPM (102 and the 9-character code of 103 share the masked code): forecast
    # 10000 + 500; realised 2000 + 2500 + 120.25 (+3000 in July); FUNDEB (97):
    # 400 + 500 (+600 in July).  ICMS (104): 8000; 1000 a month Jan-Apr (+1000
    # in November); deduction 96: 40; FUNDEB (95): 200 + 200 (+200 in Nov).
    # 9.7 line: the 97 record's own postings.  Next exercise: IPTU 1600, FPM
    # 11000 + 600, ICMS 8500.
    if not sexto:
        rec = {
            '1.1.1.8.01.1.1': (1500, 1700, 330.50, 72.30, 0),
            '1.7.1.8.01.2.1': (10500, 10500, 4620.25, 0, 900),
            '1.7.2.8.01.1.1': (8000, 8000, 4000, 40, 400),
            '9.7.0.0.00.0.1': (0, 0, -900, 0, 0),
        }
    else:
        s = seguinte
        rec = {
            '1.1.1.8.01.1.1': (1500, 1700, 630.50, 77.30, 0, 1600 if s else 0),
            '1.7.1.8.01.2.1': (10500, 10500, 7620.25, 0, 1500, 11600 if s else 0),
            '1.7.2.8.01.1.1': (8000, 8000, 5000, 40, 600, 8500 if s else 0),
            '9.7.0.0.00.0.1': (0, 0, -1500, 0, 0, 0),
        }
    # The state's filter keeps its own deduction records: SP keeps code 96
    # (-40.00), GO keeps code 99 (-60.00), both under 9.9.
    if uf == 'SP':
        rec['9.9.0.0.00.0.1'] = (0, 0, -40, 0, 0) + ((0,) if sexto else ())
    if uf == 'GO':
        rec['9.9.0.0.00.0.1'] = (0, 0, -60, 0, 0) + ((0,) if sexto else ())
    f('Previsão e Execução das Receitas Orçamentárias', receita(rec, sexto, sep))

    # Expense: (dotation, updated, committed, liquidated, paid[, unprocessed
    # remainders, next exercise's dotation]).
    s = 1 if seguinte else 0
    if not sexto:
        arquivos = [
            (3, 11, [('3.3.90.39.00.00', (5000, 5500, 1200, 1200, 1000))]),          # 201
            (4, 11, [('7.0.00.00.00.00', (3500, 3500, 150, 150, 150))]),             # 219 + 221
            (4, 12, [('3.3.90.30.00.00', (3000, 3000, 0, 0, 0)),                     # 204 (1002)
                     ('7.0.00.00.00.00', (20000, 20000, 4500, 4000, 3000)),          # 202
                     ('8.0.00.00.00.00', (8000, 8000, 2500, 0, 0))]),                # 203
            (86, 13, ([('3.3.90.30.00.00', (900, 900, 900, 900, 900))] if uf != 'GO' else [])  # 212 (2.600)
             + [('3.3.90.39.00.00', (12000, 10000, 5000, 4000, 3500))]),            # 205
            (87, 16, [('3.3.90.30.00.00', (1000, 1000, 300, 300, 300))]),            # 206
            (6, 15, [('3.3.90.30.00.00', (2000, 2000, 0, 0, 0))]),                   # 208
            (7, 14, [('4.4.90.52.00.00', (6000, 6000, 6000, 0, 0))]),                # 209
            (10, 12, [('3.3.90.39.00.00', (1000, 1000, 600, 600, 500))]),            # 240
            (10, 13, [('3.3.90.39.00.00', (0, 0, 250, 250, 250))]),                  # 241
            (10, 17, [('3.3.90.39.00.00', (1500, 1500, 0, 0, 0))]),                  # 210
            (90, 18, [('3.3.90.39.00.00', (700, 700, 0, 0, 0))]),                    # 211
        ]
    else:
        arquivos = [
            (3, 11, [('3.3.90.39.00.00', (5000, 5500, 2000, 1700, 1000, 300, 5200 * s))]),
            (4, 11, [('7.0.00.00.00.00', (3500, 3500, 150, 150, 150, 0, 0))]),
            (4, 12, [('3.3.90.30.00.00', (3000, 3000, 0, 0, 0, 0, 0)),
                     ('7.0.00.00.00.00', (20000, 20000, 8500, 8000, 7000, 500, 21000 * s)),
                     ('8.0.00.00.00.00', (8000, 8000, 2500, 0, 0, 2500, 0))]),
            (86, 13, [('3.3.90.30.00.00', (900, 900, 900, 900, 900, 0, 0)),
                      ('3.3.90.39.00.00', (12000, 10000, 6000, 4000, 3500, 2000, 13000 * s))]),
            (87, 16, [('3.3.90.30.00.00', (1000, 1000, 300, 300, 300, 0, 0))]),
            (94, 12, [('3.1.90.11.00.00', (4000, 4000, 1500, 1500, 1000, 0, 0))]),    # 207 (1.604)
            (6, 15, [('3.3.90.30.00.00', (2000, 2000, 0, 0, 0, 0, 0))]
             + ([('3.3.90.39.00.00', (0, 0, 0, 0, 0, 0, 1000))] if seguinte else [])),  # 2026's 230
            (6, 16, [('3.3.90.30.00.00', (0, 0, 0, 0, 0, 350, 0))]),                  # carried 303 only
            (7, 14, [('4.4.90.52.00.00', (6000, 6000, 6000, 0, 0, 6000, 0))]),
            (10, 12, [('3.3.90.39.00.00', (1000, 1000, 1000, 1000, 900, 0, 0))]),
            (10, 13, [('3.3.90.39.00.00', (0, 0, 250, 250, 250, 0, 0))]),
            (10, 17, [('3.3.90.39.00.00', (1500, 1500, 700, 700, 700, 0, 0))]),
            (90, 18, [('3.3.90.39.00.00', (700, 700, 0, 0, 0, 0, 0))]),
        ]
    for tabela, grupo, linhas in arquivos:
        titulo, conteudo = despesa(tabela, grupo, linhas, sexto, sep)
        f(titulo, conteudo)

    # 52: modality 35, reference 2024: 600 committed and liquidated, 500 paid;
    # reference 2023 (July, 6th only): 400 / 400 / 400.
    v52 = {1624: (600, 600, 500)}
    if sexto:
        v52[793] = (400, 400, 400)
    f('Despesa Custeada Restos a Pagar Cancelados', tabela52ou53('52', NUM52, v52, sep))
    # 53: modality 46, reference 2024: 250 / 250 / 250.
    f('Despesa Custeada Limite Não Cumprido', tabela52ou53('53', NUM53, {2133: (250, 250, 250)}, sep))

    # 38: health fund's account (entity 2), or the groups 3... in SP.
    # line 1 (n 0): 10000 - 2500 (+1000 in June); line 2 (n 2): 3000 - 500;
    # line 4 (n 5): 7000 (- 1000 in May); line 8 (n 9): the town hall's 1200, SP only.
    cx = {0: 8500 if sexto else 7500, 2: 2500, 5: 6000 if sexto else 7000}
    if uf == 'SP':
        cx[9] = 1200
    f('Disponibilidade de Caixa', caixa(cx, sep))

    # 40: line 1 (SD, report of February: 1000 - 100, 800, 700; of November,
    # 6th only: 500, 500, 500); line 4: April, 2000, 1500, 1200 - 200.
    cons = {1: (1400, 1300, 1200) if sexto else (900, 800, 700), 4: (2000, 1500, 1000)}
    f('Despesa por Fonte de Recursos - Executadas em Consórcios Públicos', consorcio(cons, sep))

    # 41: in bimesters 1-5 the file's V(x) is the year columns' V(x + 3):
    # line 1: 2024 unprocessed 1000 - 200; line 2: 2024 processed 800 (SD);
    # line 4: 2022 unprocessed 600 (- 100 in September); line 8: 2023 processed
    # 250 (no ANO_RESTO, dated 2023) and unprocessed 350.
    # In the 6th the file's V(x) is the loaded V(x): V0/V1 what is still
    # payable on 31.12 (line 1: 200 + 500 + 1000 processed, 300 + 500 + 2500 +
    # 300 not; line 2: 500; line 4: 500 + 500 processed, 1000 + 1000 + 500
    # not; line 8: 350 not; line 9: 6000 not; line 13: 100 processed).
    if not sexto:
        v41 = {1: {1: 800}, 2: {0: 800}, 4: {7: 600}, 8: {3: 250, 4: 350}}
    else:
        v41 = {1: {0: 1700, 1: 3600, 4: 800}, 2: {0: 500, 3: 800}, 4: {0: 1000, 1: 2500, 10: 500},
               8: {1: 350, 6: 250, 7: 350}, 9: {1: 6000}, 13: {0: 100}}
    f('Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição',
      por_ano(41, v41, sep))
    # 42: payments: line 1, 2024 unprocessed 400 (+100 in June); line 2, 2024
    # processed 300; line 8, 2023 processed 250.
    v42 = {1: {1: 500 if sexto else 400}, 2: {0: 300}, 8: {3: 250}}
    f('Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição', por_ano(42, v42, sep))
    # 44: cancellations: line 1, 2024 unprocessed 200; line 4, 2022
    # unprocessed 100 (September, 6th only).
    v44 = {1: {1: 200}}
    if sexto:
        v44[4] = {7: 100}
    f('Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição',
      por_ano(44, v44, sep))



# ------------------------------------------------------------------ exercise 2021
def cenario_2021(nome, seguinte, sep):
    """MG, 6th bimester of 2021 (fixture_2021.sql), with or without the 2022
    database (fixture_2022.sql). Up to 2021 the expense tables take the old
    source groups; the next exercise's expense rows are filtered by them too,
    and their source, mapped back to the 2021 form, keys the lookup."""
    ano = 2021
    pasta = os.path.join(AQUI, nome)
    shutil.rmtree(pasta, ignore_errors=True)
    os.makedirs(pasta)

    def f(titulo, linhas):
        grava(pasta, '6º_Bimestre_' + titulo, linhas)

    # Revenue. IPTU (101): forecast 1200 + 300 re-estimate; realised 400 +
    # 250.75; restitution (92, left out of the groups by MG's filter) 20.40,
    # its posting of 31.12.2020 not counted. FPM (102): 9000; 3000 + 3000;
    # FUNDEB (97, related to nothing: its own group has no code) 600 + 600,
    # the 999 of 31.12.2020 not counted. 2022: IPTU 1700, FPM 11000 (ISS 900
    # has no line of 2021).
    s = seguinte
    rec = {
        '1.1.1.8.01.1.1': (1200, 1500, 650.75, 20.40, 0, 1700 if s else 0),
        '1.7.1.8.01.2.1': (9000, 9000, 6000, 0, 1200, 11000 if s else 0),
    }
    f('Previsão e Execução das Receitas Orçamentárias', receita(rec, True, sep))

    # Expense: (dotation, updated, committed, liquidated, paid, unprocessed
    # at 31.12.2021, 2022 dotation). Left out: 215 (1.001.0000 with TIPO_MSC
    # X), 216 and 240-242 (group 250 is in no table of 2021), 217 (1.600, a
    # 2022 source), and of 2022 the 1.600 record (no filter of 2021 takes it).
    L39 = '3.3.90.39.00.00'
    arquivos = [
        # 1.001.0000: TIPO_MSC N (201; 202 whose null counts as N) to table 3.
        # 201: +500 dotation change; 2000 committed, 1500 liquidated, 1200
        # paid; 500 still unprocessed.
        (3, 11, [('3.3.90.30.00.00', (800, 800, 0, 0, 0, 0, 0)),
                 (L39, (5000, 5500, 2000, 1500, 1200, 500, 0))]),
        # 204 (1.211.0000) and 203 (1.001.0000 SD: 2500 committed, unprocessed).
        (4, 12, [('3.3.90.30.00.00', (3000, 3000, 0, 0, 0, 0, 0)),
                 ('4.4.90.52.00.00', (8000, 8000, 2500, 0, 0, 2500, 0))]),
        # 205 (1.214.0000): 5000 / 4000 / 3500, 1000 unprocessed. Its 2022
        # record keeps the old source, which maps to nothing: the lookup by
        # (code, "", subfunction) fails and the 13000 make a line of their own.
        (86, 13, [(L39, (12000, 12000, 5000, 4000, 3500, 1000, 0))]
         + ([(L39, (0, 0, 0, 0, 0, 0, 13000))] if seguinte else [])),
        (87, 16, [('3.3.90.30.00.00', (1000, 1000, 0, 0, 0, 0, 0))]),          # 206 (1.214.2100)
        (88, 14, [(L39, (600, 600, 0, 0, 0, 0, 0))]),                          # 207 (1.215.0000)
        (89, 12, [('3.3.90.30.00.00', (400, 400, 0, 0, 0, 0, 0))]),            # 208 (1.215.2100)
        (6, 15, [('3.3.90.30.00.00', (2000, 2000, 0, 0, 0, 0, 0))]),           # 209 (2.213.0000)
        (6, 16, [('3.3.90.30.00.00', (0, 0, 0, 0, 0, 350, 0))]),               # carried 303 only
        (7, 14, [('4.4.90.52.00.00', (6000, 6000, 0, 0, 0, 0, 0))]),           # 210 (1.220.0000)
        (8, 12, [('4.4.90.52.00.00', (1500, 1500, 0, 0, 0, 0, 0))]),           # 211 (1.230.0000)
        (9, 12, [(L39, (300, 300, 0, 0, 0, 0, 0))]),                           # 212 (1.240.0000)
        (10, 17, [(L39, (1500, 1500, 0, 0, 0, 0, 0))]),                        # 213 (1.290.0000)
        # 214 (1.707): all paid. Its 2022 record, 1.707 too, maps back to
        # 1.560.0000, so it does not meet the 2021 line: a line of its own.
        (90, 18, [(L39, (700, 700, 700, 700, 700, 0, 0))]
         + ([(L39, (0, 0, 0, 0, 0, 0, 900))] if seguinte else [])),
    ]
    for tabela, grupo, linhas in arquivos:
        titulo, conteudo = despesa(tabela, grupo, linhas, True, sep)
        f(titulo, conteudo)

    # 52: years 2021 (line 2132) down to 2012 (786): modality 35 of 2021 600,
    # modality 45 of 2012 300 (the 111 of 2011 is out of reach).
    f('Despesa Custeada Restos a Pagar Cancelados',
      tabela52ou53('52', NUM52, {2132: (600, 600, 600), 786: (300, 300, 300)}, sep))
    # 53: years 2020 (line 2133) down to 2012 (779): modality 96 of 2020 250
    # and of 2012 80 (the 90 of 2021 is the exercise itself: not counted).
    f('Despesa Custeada Limite Não Cumprido',
      tabela52ou53('53', NUM53, {2133: (250, 250, 250), 779: (80, 80, 80)}, sep))

    # 38: line 1 (1.500 N): 5000 - 1000; the detail on 1.001.0000 is on no line.
    f('Disponibilidade de Caixa', caixa({0: 4000}, sep))
    # 40: line 1 (SD), report of 2021: 1000 - 100, 800, 700 (2020's not).
    f('Despesa por Fonte de Recursos - Executadas em Consórcios Públicos',
      consorcio({1: (900, 800, 700)}, sep))

    # 41 (6th bimester: the file's V(x) is the loaded V(x)). Line 1 (1.500 N):
    # still payable on 31.12.2021: 31 processed 500 - 400, unprocessed 800 -
    # 500, and 36 (inscribed 2010) unprocessed 400 - 50; 2020 unprocessed
    # (V4) 1000 - 200. Line 4 (1.600): 33, 2019 processed (V6) 700, all paid.
    # Line 8 (1.621): 34 unprocessed 300 - 100 (its year 2011 is V31, which
    # the file does not carry). 35 (1.213.0000) is on no line.
    f('Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição',
      por_ano(41, {1: {0: 100, 1: 650, 4: 800}, 4: {6: 700}, 8: {1: 200}}, sep, ano))
    # 42: line 1, 2020 unprocessed 400 (36's 50 is of 2010: out of reach);
    # line 4, 2019 processed 700; line 8, 2011 unprocessed (V28) 100.
    f('Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição',
      por_ano(42, {1: {1: 400}, 4: {3: 700}, 8: {28: 100}}, sep, ano))
    # 44: line 1, 2020 unprocessed: the cancellation of 200.
    f('Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição',
      por_ano(44, {1: {1: 200}}, sep, ano))

cenario('mg_2bim', 'MG', False, True, ',')
cenario('mg_6bim', 'MG', True, True, ',')
cenario('mg_6bim_sem_seguinte', 'MG', True, False, '.')
cenario('sp_2bim', 'SP', False, True, ',')
cenario('go_2bim', 'GO', False, True, ',')
cenario_2021('mg_6bim_2021', True, ',')
cenario_2021('mg_6bim_2021_sem_seguinte', False, '.')
