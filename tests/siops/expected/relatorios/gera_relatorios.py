#!/usr/bin/python3
"""Writes the expected outputs of the revenue and expense report tests.

The figures are worked out by hand from tests/siops/data/fixture_2025.sql,
relatorio_2025.sql and (next exercise) fixture_2026.sql, relatorio_2026.sql;
each row's sources are noted beside it. The names come from the catalogues
in db/tabdef (SIOPS_RECEITA_2021.XML, SIOPS_DESPESA_2018.XML).

Two files per report:
  <nome>.txt          the PDF's text as "pdftotext -layout" gives it, each line
                      with its blanks squeezed and empty lines dropped, each
                      page after "[página N]";
  <nome>-celulas.txt  the spreadsheet's cells: REF<TAB>s|n<TAB>value.

Where a text breaks into lines follows the report layout: A4 with 10 mm
margins, columns of the widths the reports give (in mm), text 2 pt from each
side of its column, broken between words when wider; the widths come from the
font's advance widths (DejaVu Sans, read with python3-fonttools), 7 pt for
headings (bold) and rows, bold for group bands. Headings sit on the last lines
of the heading band; a row's other cells stand on its first line.

Run after changing the fixture:  /usr/bin/python3 tests/siops/expected/relatorios/gera_relatorios.py
"""
import os

from fontTools.ttLib import TTFont

AQUI = os.path.dirname(os.path.abspath(__file__))
MM = 72 / 25.4
FONTES = '/usr/share/fonts/truetype/dejavu/'


class Fonte:
    def __init__(self, arquivo):
        f = TTFont(FONTES + arquivo)
        self.em = f['head'].unitsPerEm
        self.cmap = f.getBestCmap()
        self.hmtx = f['hmtx']

    def largura(self, texto, pontos):
        return sum(self.hmtx[self.cmap[ord(c)]][0] for c in texto) * pontos / self.em


REGULAR = Fonte('DejaVuSans.ttf')
NEGRITO = Fonte('DejaVuSans-Bold.ttf')


def quebra(texto, largura, fonte, pontos=7):
    linhas = []
    for paragrafo in texto.split('\n'):
        simples = ' '.join(paragrafo.split())
        if fonte.largura(simples, pontos) <= largura:
            linhas.append(simples)
            continue
        linha = ''
        for palavra in paragrafo.split():
            candidata = palavra if not linha else linha + ' ' + palavra
            if not linha or fonte.largura(candidata, pontos) <= largura:
                linha = candidata
            else:
                linhas.append(linha)
                linha = palavra
        linhas.append(linha)
    return linhas


def valor(v):
    """#,0.00;-#,0.00 with the separators of the tests (',' and '.')."""
    if v is None:
        return ''
    s = '%.2f' % abs(v)
    inteiro, dec = s.split('.')
    grupos = []
    while len(inteiro) > 3:
        grupos.insert(0, inteiro[-3:])
        inteiro = inteiro[:-3]
    grupos.insert(0, inteiro)
    return ('-' if v < 0 else '') + '.'.join(grupos) + ',' + dec


def numero(v):
    return ('%.2f' % v).rstrip('0').rstrip('.')


LETRAS = 'ABCDEFGHIJ'

ENTIDADE = 'PREFEITURA MUNICIPAL DE TESTE'
ENDERECO = 'RUA DAS FLORES, 10 - CENTRO'
CNPJ = 'CNPJ: 12.345.678/0001-90'


# Page geometry of the layout, in points: A4, 10 mm margins; a header of
# the entity's line (14) and two lines of 10; 4 between header, title (one
# line of 14) and headings; headings 9 a line plus 2 above and below; bands
# of a line height (9, the total 10) times their lines plus twice their
# padding (rows 1.5, groups 2, total 3). A group header goes to the next
# page with the headers that follow it and their first row.
PAPEL = {'retrato': 297 * MM, 'paisagem': 210 * MM}
ALTURA_LINHA = {'linha': 9, 'grupo': 9, 'total': 10}
MARGEM_BANDA = {'linha': 1.5, 'grupo': 2, 'total': 3}


def escreve(nome, titulo, colunas, bandas, orientacao):
    """colunas: (heading, width mm, is amount); bandas: ('grupo'|'linha'|'total', texts, amounts)."""
    uteis = [l * MM - 4 for (_, l, _) in colunas]
    cabec = [quebra(t, uteis[i], NEGRITO) for i, (t, _, _) in enumerate(colunas)]
    n = max(len(c) for c in cabec)
    linhas_cabec = []
    for i in range(n):
        partes = [c[i - (n - len(c))] for c in cabec if i >= n - len(c)]
        linhas_cabec.append(' '.join(partes))
    topo = 10 * MM + 14 + 2 * 10 + 4 + 14 + 4 + (4 + 9 * n)
    fundo = PAPEL[orientacao] - 10 * MM

    celulas = [('A1', 's', ENTIDADE), ('A2', 's', ENDERECO), ('A3', 's', CNPJ),
               ('A4', 's', 'Exercício: 2025'), ('A5', 's', titulo)]
    for i, (t, _, _) in enumerate(colunas):
        celulas.append(('%s6' % LETRAS[i], 's', t.replace('\n', ' ')))
    primeiro_valor = [i for i, c in enumerate(colunas) if c[2]][0]
    linha_planilha = 7
    impressas = []  # per band: its text lines and height
    for tipo, textos, valores in bandas:
        if tipo == 'linha':
            partes = [quebra(t, uteis[i], REGULAR) if t else [] for i, t in enumerate(textos)]
        else:
            largura = sum(l * MM for (_, l, _) in colunas[:primeiro_valor]) - 4
            fonte_pontos = 8 if tipo == 'total' else 7
            partes = [quebra(textos[0], largura, NEGRITO, fonte_pontos)]
        numeros = [valor(v) for v in valores]
        primeira = [p[0] for p in partes if p] + [x for x in numeros if x]
        texto = [' '.join(primeira)]
        altura_linhas = max([len(p) for p in partes] + [1])
        for k in range(1, altura_linhas):
            texto.append(' '.join(p[k] for p in partes if len(p) > k))
        impressas.append((tipo, texto, 2 * MARGEM_BANDA[tipo] + altura_linhas * ALTURA_LINHA[tipo]))
        for i, t in enumerate(textos):
            if t:
                celulas.append(('%s%d' % (LETRAS[i], linha_planilha), 's', t))
        for i, v in enumerate(valores):
            if v is not None:
                celulas.append(('%s%d' % (LETRAS[primeiro_valor + i], linha_planilha), 'n',
                                numero(v)))
        linha_planilha += 1

    paginas = [[]]
    y = topo
    for i, (tipo, texto, altura) in enumerate(impressas):
        precisa = altura
        if tipo == 'grupo':
            j = i + 1
            while j < len(impressas) and impressas[j][0] == 'grupo':
                precisa += impressas[j][2]
                j += 1
            if j < len(impressas) and impressas[j][0] == 'linha':
                precisa += impressas[j][2]
        if y + precisa > fundo + 1e-6 and paginas[-1]:
            paginas.append([])
            y = topo
        paginas[-1].extend(texto)
        y += altura
    saida = []
    for p, corpo in enumerate(paginas):
        saida += ['[página %d]' % (p + 1), ENTIDADE, ENDERECO + ' Exercício: 2025',
                  CNPJ + ' Página %d de %d' % (p + 1, len(paginas)), titulo]
        saida += linhas_cabec + corpo
    with open(os.path.join(AQUI, nome + '.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(saida) + '\n')
    with open(os.path.join(AQUI, nome + '-celulas.txt'), 'w', encoding='utf-8') as f:
        for c in celulas:
            f.write('\t'.join(c) + '\n')
    print('%s: %d página(s)' % (nome, len(paginas)))


def total(linhas, k):
    vs = [l[2 + k] for l in linhas]
    return sum(v for v in vs if v is not None)


# ------------------------------------------------------------------ revenue
RECEITA_COLUNAS = [
    ('Código Antigo', 22, False), ('Descrição', 68, False),
    ('Previsão Inicial das Receitas Brutas (a)', 20, True),
    ('Previsão Atualizada das Receitas Brutas (b)', 20, True),
    ('Receitas Realizadas Brutas (c)', 20, True),
    ('Deduções das Receitas (d)', 20, True),
    ('Dedução Para Formação do FUNDEB (f)', 20, True),
]
IRRF = 'Imposto sobre a Renda - Retido na Fonte - Trabalho - Principal'
IPTU = 'Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU - Principal'
TRANSF = 'Transferências Correntes'
FPM = 'Cota-Parte do Fundo de Participação dos Municípios - Cota Mensal - Principal'
FPM_DET = 'Cota-Parte do FPM - Cota Mensal - Principal - Detalhamento'
ICMS = 'Cota-Parte do ICMS - Principal'
FUNDEB = 'Dedução da Receita para Formação do FUNDEB'

# 2nd bimester, 01/01 to 30/04/2025, rows by CODRE. Forecast: RECORC (+
# RECORC_ALTERACAO up to the end); realised: RECEIT of the record in the
# period; deductions: postings of deduction records (not 91, 95, 97) that
# reduce a record of the line, sign changed; FUNDEB: those of 95 and 97.
RECEITA_2BIM = [
    # 11130311 <- 105 (related by relatorio_2025.sql): 300; 50 on 10/02
    ('1.1.1.3.03.1.1', IRRF, 300, 300, 50, None, None),
    # 11180111 <- 101: 1500 + 200 (10/03); 100 + 150.50 + 80; 154: 12.30, 156: 60
    ('1.1.1.8.01.1.1', IPTU, 1500, 1700, 330.50, 72.30, None),
    # 13210010 <- 107: not in the catalogue, printed without code and name
    ('', '', 100, 100, 0, None, None),
    # 17000000 <- 106: a title line of the catalogue; 70 on 10/02
    ('1.7.0.0.00.0.0', TRANSF, 700, 700, 70, None, None),
    # 17180121 <- 102: 2000 + 2500; FUNDEB from 152 (97...): 400 + 500
    ('1.7.1.8.01.2.1', FPM, 10000, 10000, 4500, None, 900),
    # 171801219 <- 103: the 9th digit falls out of the mask
    ('1.7.1.8.01.2.1', FPM_DET, 500, 500, 120.25, None, None),
    # 17280111 <- 104: 4 x 1000; 155 (96...): 40; FUNDEB from 151 (95...): 200 + 200
    ('1.7.2.8.01.1.1', ICMS, 8000, 8000, 4000, 40, 400),
    # 97000001 <- 152 (97 is not left out in MG): its own postings -400 - 500
    ('9.7.0.0.00.0.1', FUNDEB, 0, 0, -900, None, None),
]

# 6th bimester, 01/01 to 31/12/2025, rows by formatted code (the empty one
# first; the two 1.7.1.8.01.2.1 in their CODRE order). Next exercise's
# forecast from fixture_2026.sql: 101 1600, 102 11000, 103 600, 104 8500
# (108 has no current row and is not printed).
RECEITA_6BIM = [
    ('', '', 100, 100, 0, None, None, None),
    ('1.1.1.3.03.1.1', IRRF, 300, 300, 50, None, None, None),
    # 100 + 150.50 + 80 + 300; 12.30 + 60 + 5 (15/05)
    ('1.1.1.8.01.1.1', IPTU, 1500, 1700, 630.50, 77.30, None, 1600),
    ('1.7.0.0.00.0.0', TRANSF, 700, 700, 70, None, None, None),
    # 2000 + 2500 + 3000; FUNDEB 400 + 500 + 600
    ('1.7.1.8.01.2.1', FPM, 10000, 10000, 7500, None, 1500, 11000),
    ('1.7.1.8.01.2.1', FPM_DET, 500, 500, 120.25, None, None, 600),
    # 5 x 1000 (25/11 too); 40; FUNDEB 3 x 200
    ('1.7.2.8.01.1.1', ICMS, 8000, 8000, 5000, 40, 600, 8500),
    # -400 - 500 - 600
    ('9.7.0.0.00.0.1', FUNDEB, 0, 0, -1500, None, None, None),
]


def relatorio_receita(nome, titulo, colunas, linhas):
    orientacao = 'paisagem' if len(colunas) > 7 else 'retrato'
    n = len(colunas) - 2
    bandas = [('linha', [l[0], l[1]], list(l[2:])) for l in linhas]
    bandas.append(('total', ['TOTAL GERAL'], [total(linhas, k) for k in range(n)]))
    escreve(nome, titulo, colunas, bandas, orientacao)


relatorio_receita('receita_2bim', 'Receitas de 01/01/2025 a 30/04/2025', RECEITA_COLUNAS,
                  RECEITA_2BIM)
RECEITA_SEXTO_COLUNAS = [('Código Antigo', 24, False), ('Descrição', 115, False)] + \
    [(t, 23, True) for (t, _, _) in RECEITA_COLUNAS[2:]] + [('Receitas Orçadas', 23, True)]
relatorio_receita('receita_6bim', 'Receitas de 01/01/2025 a 31/12/2025', RECEITA_SEXTO_COLUNAS,
                  RECEITA_6BIM)
relatorio_receita('receita_6bim_sem_seguinte', 'Receitas de 01/01/2025 a 31/12/2025',
                  RECEITA_SEXTO_COLUNAS, [l[:7] + (None,) for l in RECEITA_6BIM])

# ------------------------------------------------------------------ expense
DESPESA_COLUNAS = [
    ('Código - Catec', 22, False), ('Descrição', 68, False),
    ('Dotação\nInicial', 20, True), ('Dotação\nAtualizada', 20, True),
    ('Despesas\nEmpenhadas', 20, True), ('Despesas\nLiquidadas', 20, True),
    ('Despesas\nPagas', 20, True),
]
DESPESA_SEXTO_COLUNAS = [('Código - Catec', 24, False), ('Descrição', 92, False)] + \
    [(t, 23, True) for (t, _, _) in DESPESA_COLUNAS[2:]] + \
    [('Inscritas em Restos a\nPagar Não Processados', 23, True), ('Despesas\nOrçadas', 23, True)]

FONTES = {
    '1.500': 'Recursos não Vinculados de Impostos', '1.501': 'Outros Recursos não Vinculados',
    '1.502': 'Recursos Vinculados à Saúde', '1.600': 'SUS Federal - Manutenção',
    '1.602': 'SUS Federal - Covid-19', '1.604': 'SUS Federal - Agentes Comunitários',
    '1.621': 'SUS Estadual', '1.631': 'Convênios da União - Saúde',
    '1.634': 'Operações de Crédito - Saúde', '1.635': 'Royalties do Petróleo - Saúde',
    '1.659': 'Outros Recursos Vinculados à Saúde',
    '1.707': 'Transferências da União - LC 173/2020', '2.600': 'SUS Federal - Manutenção',
}
SUBFUNCOES = {
    '122': 'Administração Geral', '301': 'Atenção Básica',
    '302': 'Assistência Hospitalar e Ambulatorial', '303': 'Suporte Profilático e Terapêutico',
    '304': 'Vigilância Sanitária', '305': 'Vigilância Epidemiológica',
    '306': 'Alimentação e Nutrição', '421': 'Custódia e Reintegração Social',
}
PJ = ('3.3.90.39.00.00', 'Outros Serviços de Terceiros - Pessoa Jurídica')
CONSUMO = ('3.3.90.30.00.00', 'Material de Consumo')
EQUIP = ('4.4.90.52.00.00', 'Equipamentos e Material Permanente')
VENC = ('3.1.90.11.00.00', 'Vencimentos e Vantagens Fixas - Pessoal Civil')
PF = ('3.3.90.36.00.00', 'Outros Serviços de Terceiros - Pessoa Física')
APLIC = ('3.3.90.00.00.00', 'Aplicações Diretas')
FORA = ('', '')  # 3390470000: not in the report's catalogue

# 2nd bimester, 01/01 to 30/04/2025: (source, subfunction, element, initial
# dotation, updated (DESALT up to the end), committed, liquidated, paid in
# the period). Record 250 (source 1.700) is left out by the source condition,
# 216 by its function (04); the carried records 301 to 303 are extra-budget.
DESPESA_2BIM = [
    ('1.500', '122', PJ, 2500, 2500, 100, 100, 100),          # 219
    ('1.500', '301', CONSUMO, 23000, 23000, 4500, 4000, 3000),  # 202 + 204 (3000): 3000 + 2000 - 500
    ('1.500', '301', EQUIP, 8000, 8000, 2500, 0, 0),          # 203
    ('1.501', '122', PJ, 5000, 5500, 1200, 1200, 1000),       # 201: +500 on 15/03
    ('1.502', '122', PJ, 1000, 1000, 50, 50, 50),             # 221
    ('1.600', '302', APLIC, 100, 100, 0, 0, 0),               # 214: a title line
    ('1.600', '302', PF, 400, 400, 0, 0, 0),                  # 213
    ('1.600', '302', PJ, 12000, 10000, 5000, 4000, 3500),     # 205: -2000 on 01/04
    ('1.600', '302', FORA, 50, 50, 0, 0, 0),                  # 215
    ('1.602', '305', CONSUMO, 1000, 1000, 300, 300, 300),     # 206
    ('1.604', '301', VENC, 4000, 4000, 0, 0, 0),              # 207 (committed in June)
    ('1.621', '304', CONSUMO, 2000, 2000, 0, 0, 0),           # 208
    ('1.631', '303', EQUIP, 6000, 6000, 6000, 0, 0),          # 209
    ('1.635', '301', PF, 300, 300, 0, 0, 0),                  # 218
    ('1.659', '301', PJ, 1000, 1000, 600, 600, 500),          # 240
    ('1.659', '302', PJ, 0, 0, 250, 250, 250),                # 241
    ('1.659', '306', PJ, 1500, 1500, 0, 0, 0),                # 210 (committed in November)
    ('1.707', '421', PJ, 700, 700, 0, 0, 0),                  # 211
    ('2.600', '302', CONSUMO, 900, 900, 900, 900, 900),       # 212
]

# 6th bimester, 01/01 to 31/12/2025, with the unprocessed payables still due
# on 31/12 (CALCULA_APAGAR: committed less liquidated, of function 10) and
# the next exercise's initial dotation (January 2026). Lines marked "restos"
# or "2026" exist only there.
DESPESA_6BIM = [
    ('1.500', '122', PJ, 2500, 2500, 100, 100, 100, 0, 0),
    # 202: 3000 + 2000 - 500 + 4000; 3000 + 1000 + 4000; 3000 + 4000; payables of
    # commitment 4: 1500 - 1000; 2026: 21000
    ('1.500', '301', CONSUMO, 23000, 23000, 8500, 8000, 7000, 500, 21000),
    ('1.500', '301', EQUIP, 8000, 8000, 2500, 0, 0, 2500, 0),
    # 201: 1200 + 800; 1200 + 500; 1000; payables 800 - 500; 2026: 5200
    ('1.501', '122', PJ, 5000, 5500, 2000, 1700, 1000, 300, 5200),
    ('1.502', '122', PJ, 1000, 1000, 50, 50, 50, 0, 0),
    ('1.600', '302', APLIC, 100, 100, 0, 0, 0, 0, 0),
    ('1.600', '302', PF, 400, 400, 0, 0, 0, 0, 0),
    # 205: 5000 + 1000; 4000; 3500; payables 1000 + 1000; 2026: 13000
    ('1.600', '302', PJ, 12000, 10000, 6000, 4000, 3500, 2000, 13000),
    ('1.600', '302', FORA, 50, 50, 0, 0, 0, 0, 0),
    ('1.602', '305', CONSUMO, 1000, 1000, 300, 300, 300, 0, 0),
    ('1.604', '301', VENC, 4000, 4000, 1500, 1500, 1000, 0, 0),
    ('1.621', '304', CONSUMO, 2000, 2000, 0, 0, 0, 0, 0),
    ('1.621', '304', PJ, 0, 0, 0, 0, 0, 0, 1000),             # 2026: record 230
    ('1.621', '305', CONSUMO, 0, 0, 0, 0, 0, 350, 450),       # restos: 303 (carried); 2026: 232
    ('1.631', '303', EQUIP, 6000, 6000, 6000, 0, 0, 6000, 0),
    ('1.634', '301', CONSUMO, 0, 0, 0, 0, 0, 0, 800),         # 2026: record 231
    ('1.635', '301', PF, 300, 300, 0, 0, 0, 0, 0),
    ('1.659', '301', PJ, 1000, 1000, 1000, 1000, 900, 0, 0),  # 240: 600 + 400; 500 + 400
    ('1.659', '302', PJ, 0, 0, 250, 250, 250, 0, 0),
    ('1.659', '306', PJ, 1500, 1500, 700, 700, 700, 0, 0),    # 210
    ('1.707', '421', PJ, 700, 700, 0, 0, 0, 0, 0),
    ('2.600', '302', CONSUMO, 900, 900, 900, 900, 900, 0, 0),
]


def relatorio_despesa(nome, titulo, colunas, linhas):
    orientacao = 'paisagem' if len(colunas) > 7 else 'retrato'
    n = len(colunas) - 2
    bandas = []
    for i, l in enumerate(linhas):
        fonte, sub = l[0], l[1]
        novo_grupo = i == 0 or linhas[i - 1][0] != fonte
        if novo_grupo:
            grupo = [m for m in linhas if m[0] == fonte]
            bandas.append(('grupo', ['Fonte: %s - %s' % (fonte, FONTES[fonte])],
                           [sum(m[3 + k] for m in grupo) for k in range(n)]))
        if novo_grupo or linhas[i - 1][1] != sub:
            grupo = [m for m in linhas if m[0] == fonte and m[1] == sub]
            bandas.append(('grupo', ['Subfunção: %s - %s' % (sub, SUBFUNCOES[sub])],
                           [sum(m[3 + k] for m in grupo) for k in range(n)]))
        bandas.append(('linha', [l[2][0], l[2][1]], list(l[3:3 + n])))
    bandas.append(('total', ['TOTAL GERAL'], [sum(m[3 + k] for m in linhas) for k in range(n)]))
    escreve(nome, titulo, colunas, bandas, orientacao)


relatorio_despesa('despesa_2bim', 'Despesas de 01/01/2025 a 30/04/2025', DESPESA_COLUNAS,
                  DESPESA_2BIM)
relatorio_despesa('despesa_6bim', 'Despesas de 01/01/2025 a 31/12/2025', DESPESA_SEXTO_COLUNAS,
                  DESPESA_6BIM)
# Without the next exercise: no 2026 lines, no 2026 dotation.
relatorio_despesa('despesa_6bim_sem_seguinte', 'Despesas de 01/01/2025 a 31/12/2025',
                  DESPESA_SEXTO_COLUNAS,
                  [l[:9] + (0,) for l in DESPESA_6BIM if l[8] or any(l[3:8]) or l[9] == 0])
