// The ".IMPT" writers: they fill the output tables from the loaded figures,
// keyed by SIOPS code or numbered by row, and write one file per table or
// sub-table.
#include "UdmGeraBimestral.h"

#include "TrataErros.h"

#include "BaseDados.h"
#include "Exceptions.h"
#include "UArquivoIMPT.h"
#include "UdmSIOPS.h"
#include "WholeFile.h"
#include "funcoes.h"

#include <QFileInfo>

using ArquivoIMPT::Arquivo;
using ArquivoIMPT::Registro;
using plat::ClientDataSet;
using plat::Variant;

namespace {

// A value field with the request's decimal separator.
QString campoV(const PedidoGeracao &p, int k, const Variant &valor, int coluna,
               const QString &titulo)
{
    return ArquivoIMPT::campoV(k, valor, coluna, titulo, p.separadorDecimal);
}

double valorDe(const ClientDataSet &cds, const QString &campo)
{
    const Variant v = cds.fieldByName(campo)->value();
    return v.isNull() ? 0.0 : v.toDouble();
}

// Adds a loaded amount to an output field, rounding the sum.
void soma(ClientDataSet &saida, const QString &campo, double valor)
{
    saida.fieldByName(campo)->setAsFloat(Arredonda(valorDe(saida, campo) + valor, 2));
}

void define(ClientDataSet &saida, const QString &campo, double valor)
{
    saida.fieldByName(campo)->setAsFloat(Arredonda(valor, 2));
}

QString v(int n)
{
    return QStringLiteral("V%1").arg(n);
}

struct Coluna
{
    int coluna;
    const char16_t *titulo;
};

// The titles of the files that are one per table.
const char16_t *const kTituloReceita = u"Previsão e Execução das Receitas Orçamentárias";
const char16_t *const kTituloRapCancelados = u"Despesa Custeada Restos a Pagar Cancelados";
const char16_t *const kTituloLimiteNaoCumprido = u"Despesa Custeada Limite Não Cumprido";
const char16_t *const kTituloDispCaixa = u"Disponibilidade de Caixa";
const char16_t *const kTituloConsorcio =
    u"Despesa por Fonte de Recursos - Executadas em Consórcios Públicos";

// The subfunction groups of every expense table: the end of each file's
// title and the condition added to the table's.
struct Subfuncao
{
    const char16_t *nome;
    const char *condicao;
};
const Subfuncao kSubfuncoes[] = {
    {u"Administrativas", " AND SUBFUNCAO LIKE '12%' "},
    {u"301 Atenção Básica", " AND SUBFUNCAO = '301' "},
    {u"302 Assistência Hospitalar Ambulatorial", " AND SUBFUNCAO = '302' "},
    {u"303 Suporte Profilático Terapêutico", " AND SUBFUNCAO = '303' "},
    {u"304 Vigilância sanitária", " AND SUBFUNCAO = '304' "},
    {u"305 Vigilância Epidemiológica", " AND SUBFUNCAO = '305' "},
    {u"306 Alimentação Nutrição", " AND SUBFUNCAO = '306' "},
    {u"Informações complementares", " AND NOT(SUBFUNCAO LIKE '12%') AND NOT(SUBFUNCAO LIKE '3%') "},
};

} // namespace

QString TdmGeraBimestral::Retorna_codigo_Linha(const QString &campo, int seq)
{
    int codigo = 0;
    int linha = 0;
    if (seq >= 0 && seq <= 4) {
        codigo = seq + 1;
        linha = seq + 1;
    } else if (seq >= 5 && seq <= 8) {
        codigo = seq + 7;   // 12 .. 15
        linha = seq + 1620; // 1625 .. 1628
    } else if (seq == 9 || seq == 10) {
        codigo = seq - 3;
        linha = seq - 3;
    } else if (seq == 11) {
        codigo = 16;
        linha = 2131;
    } else if (seq >= 12 && seq <= 15) {
        codigo = seq - 4;
        linha = seq - 4;
    } else {
        codigo = seq + 1;
        linha = seq + 1;
    }
    if (campo == QLatin1String("C")) {
        // Padded to two digits; of a longer text only its last two.
        return ZerosEsquerda(codigo, 2);
    }
    return QString::number(linha);
}

QString TdmGeraBimestral::nomeArquivo(const PedidoGeracao &p, const QString &titulo) const
{
    // The folder may have been typed in another letter case than it has on disk.
    return ResolveCaminhoLocal(p.caminho) + p.bimestre.prefixoArquivos() + titulo +
           QStringLiteral(".IMPT");
}

std::vector<QString> TdmGeraBimestral::ArquivosDaGeracao(const PedidoGeracao &p) const
{
    std::vector<QString> nomes{nomeArquivo(p, QString::fromUtf16(kTituloReceita))};
    for (const GrupoDespesa &g : gruposDespesa(p))
        for (const Subfuncao &s : kSubfuncoes)
            nomes.push_back(nomeArquivo(p, g.titulo + QString::fromUtf16(s.nome)));
    for (const char16_t *titulo :
         {kTituloRapCancelados, kTituloLimiteNaoCumprido, kTituloDispCaixa, kTituloConsorcio})
        nomes.push_back(nomeArquivo(p, QString::fromUtf16(titulo)));
    for (const TabelaPorAno &t : kTabelasPorAno)
        nomes.push_back(nomeArquivo(p, QString::fromUtf16(t.titulo)));
    return nomes;
}

void TdmGeraBimestral::VerificaNomesArquivos(const PedidoGeracao &p) const
{
    for (const QString &nome : ArquivosDaGeracao(p)) {
        const QString problema = plat::fileNameProblem(nome);
        if (!problema.isEmpty())
            throw plat::Exception(
                QStringLiteral("Não é possível gravar o arquivo \"%1\": %2\rNenhum arquivo foi "
                               "gravado. Escolha uma pasta de caminho mais curto ou encurte o "
                               "início dos nomes dos arquivos.")
                    .arg(QFileInfo(nome).fileName(), problema));
    }
}

bool TdmGeraBimestral::localizaCatalogo(ClientDataSet &catalogo, const Variant &codigo)
{
    // A title row ("N") never yields a record: it is taken as absent.
    if (codigo.isNull() || !catalogo.findKey({Variant(codigo.toString())}))
        return false;
    return catalogo.fieldByName(QStringLiteral("LINHA"))->asString().trimmed() !=
           QLatin1String("N");
}

// ----------------------------------------------------------------- revenue

void TdmGeraBimestral::GERA_ARQUIVO_RECEITA(const PedidoGeracao &p)
{
    static const Coluna colunas[] = {
        {17, u"Previsão Inicial das Receitas Brutas (a)"},
        {15, u"Previsão Atualizada das Receitas Brutas (b)"},
        {18, u"Receitas Realizadas Brutas (c)"},
        {6, u"Deduções das Receitas (d)"},
        {20, u"Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = "
             u"(c-d)"},
        {5, u"Dedução Para Formação do FUNDEB (f)"},
        {24, u"Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f)"},
        {22, u"Receitas Orçadas"},
    };
    ClientDataSet &out = cdsGeraArquivoRECEITA;
    out.emptyDataSet();
    out.setIndexFieldNames(QString());
    const QStringList origem{QStringLiteral("ORCADA_INICIAL"), QStringLiteral("ORCADA_ATUAL"),
                             QStringLiteral("REALIZADO"), QStringLiteral("DEDUCOES"),
                             QStringLiteral("FUNDEB")};
    const int destino[] = {0, 1, 2, 3, 5};

    for (cdsReceita.first(); !cdsReceita.eof(); cdsReceita.next()) {
        if (!localizaCatalogo(cdsXMLReceita,
                              cdsReceita.fieldByName(QStringLiteral("CODRE"))->value()))
            continue;
        const QString codigo =
            TdmSIOPS::RETORNA_RECEITA(cdsReceita.fieldByName(QStringLiteral("CODRE"))->asString());
        if (out.locate(QStringLiteral("CODIGO"), {Variant(codigo)})) {
            out.edit();
            for (int i = 0; i < origem.size(); ++i)
                soma(out, v(destino[i]), valorDe(cdsReceita, origem[i]));
        } else {
            out.append();
            out.fieldByName(QStringLiteral("TIPO"))->setAsString(QStringLiteral("1"));
            out.fieldByName(QStringLiteral("LINHA"))
                ->setValue(cdsXMLReceita.fieldByName(QStringLiteral("LINHA"))->value());
            out.fieldByName(QStringLiteral("LINHA_NUMERO"))
                ->setValue(cdsXMLReceita.fieldByName(QStringLiteral("LINHA_NUMERO"))->value());
            out.fieldByName(QStringLiteral("TAG"))
                ->setValue(cdsXMLReceita.fieldByName(QStringLiteral("TAG"))->value());
            out.fieldByName(QStringLiteral("CODIGO"))->setAsString(codigo);
            for (int i = 0; i < origem.size(); ++i)
                define(out, v(destino[i]), valorDe(cdsReceita, origem[i]));
        }
        out.post();
    }

    const bool sexto = p.bimestre.sexto();
    if (sexto && p.exercicio.existeBaseSeguinte) {
        for (cdsReceitaSEG.first(); !cdsReceitaSEG.eof(); cdsReceitaSEG.next()) {
            if (!localizaCatalogo(cdsXMLReceita,
                                  cdsReceitaSEG.fieldByName(QStringLiteral("CODRE"))->value()))
                continue;
            const QString codigo = TdmSIOPS::RETORNA_RECEITA(
                cdsReceitaSEG.fieldByName(QStringLiteral("CODRE"))->asString());
            if (!out.locate(QStringLiteral("CODIGO"), {Variant(codigo)}))
                continue;
            out.edit();
            soma(out, QStringLiteral("V7"),
                 valorDe(cdsReceitaSEG, QStringLiteral("ORCADA_INICIAL")));
            out.post();
        }
    }

    Arquivo arq(nomeArquivo(p, QString::fromUtf16(kTituloReceita)));
    out.setIndexFieldNames(QStringLiteral("CODIGO"));
    for (out.first(); !out.eof(); out.next()) {
        Registro r;
        r.campo(out.fieldByName(QStringLiteral("TIPO"))->asString())
            .campo(out.fieldByName(QStringLiteral("CODIGO"))->asString())
            .campo(out.fieldByName(QStringLiteral("LINHA_NUMERO"))->asString());
        const int n = sexto ? 8 : 7;
        for (int k = 0; k < n; ++k) {
            // The base and the net totals are SIOPS's own sums: written as 0.
            const Variant valor =
                (k == 4 || k == 6) ? Variant(0.0) : out.fieldByName(v(k))->value();
            r.bruto(campoV(p, k, valor, colunas[k].coluna, QString::fromUtf16(colunas[k].titulo)));
        }
        r.campo(out.fieldByName(QStringLiteral("LINHA"))->asString())
            .campo(out.fieldByName(QStringLiteral("TAG"))->asString());
        arq.linha(r);
    }
    grava(arq);
}

// ----------------------------------------------------------------- expense

void TdmGeraBimestral::GERA_DESPESA_SUBFUNCOES(const PedidoGeracao &p, int tipo,
                                               const QString &condicao, const QString &titulo)
{
    auto posiciona = [&](ClientDataSet &cds, const QString &filtro) {
        cds.setFilter(filtro);
        cds.setFiltered(true);
        cds.setIndexFieldNames(QStringLiteral("CODIGO;SUBFUNCAO"));
        cds.first();
    };
    // The subfunction groups are numbered from 11 in the order written.
    int complemento = 11;
    for (const Subfuncao &g : kSubfuncoes) {
        const QString filtro = condicao + QLatin1String(g.condicao);
        posiciona(cdsDespesa, filtro);
        if (p.bimestre.sexto()) {
            if (p.exercicio.existeBaseSeguinte)
                posiciona(cdsDespesaSEG, filtro);
            posiciona(cdsRestos, filtro);
        }
        GERA_ARQUIVO_DESPESA(p, QStringLiteral("%1_%2").arg(tipo).arg(complemento), titulo,
                             QString::fromUtf16(g.nome));
        ++complemento;
        cdsDespesa.setFiltered(false);
    }
}

void TdmGeraBimestral::GERA_ARQUIVO_DESPESA(const PedidoGeracao &p, const QString &tipo,
                                            const QString &titulo, const QString &grupo)
{
    static const Coluna colunas[] = {
        {13, u"Dotação Inicial"},    {12, u"Dotação Atualizada"},
        {9, u"Despesas Empenhadas"}, {10, u"Despesas Liquidadas"},
        {11, u"Despesas Pagas"},     {14, u"Inscritas em restos a pagar não processados"},
        {8, u"Despesas Orçadas"},
    };
    ClientDataSet &out = cdsGeraArquivoDESPESA;
    const bool sexto = p.bimestre.sexto();
    out.setIndexFieldNames(QString());
    out.emptyDataSet();
    bool temLinhas = false;

    auto novaLinha = [&](const QString &codigo) {
        out.append();
        out.fieldByName(QStringLiteral("TIPO"))->setAsString(tipo);
        out.fieldByName(QStringLiteral("LINHA"))
            ->setValue(cdsXMLDespesa.fieldByName(QStringLiteral("LINHA"))->value());
        out.fieldByName(QStringLiteral("LINHA_NUMERO"))
            ->setValue(cdsXMLDespesa.fieldByName(QStringLiteral("LINHA_NUMERO"))->value());
        out.fieldByName(QStringLiteral("TAG"))
            ->setValue(cdsXMLDespesa.fieldByName(QStringLiteral("TAG"))->value());
        out.fieldByName(QStringLiteral("CODIGO"))->setAsString(codigo);
    };
    auto codigoDe = [&](ClientDataSet &cds) {
        return TdmSIOPS::RETORNA_DESPESA(cds.fieldByName(QStringLiteral("CODIGO"))->asString());
    };
    const QStringList origem{QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"),
                             QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO"),
                             QStringLiteral("PAGO")};

    if (cdsDespesa.recordCount() > 0) {
        temLinhas = true;
        for (; !cdsDespesa.eof(); cdsDespesa.next()) {
            if (!localizaCatalogo(cdsXMLDespesa,
                                  cdsDespesa.fieldByName(QStringLiteral("CODIGO"))->value()))
                continue;
            const QString codigo = codigoDe(cdsDespesa);
            if (out.locate(QStringLiteral("CODIGO"), {Variant(codigo)})) {
                out.edit();
                for (int k = 0; k < 5; ++k)
                    soma(out, v(k), valorDe(cdsDespesa, origem[k]));
            } else {
                novaLinha(codigo);
                for (int k = 0; k < 5; ++k)
                    define(out, v(k), valorDe(cdsDespesa, origem[k]));
                if (sexto) {
                    out.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))
                        ->setValue(
                            cdsDespesa.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->value());
                    out.fieldByName(QStringLiteral("SUBFUNCAO"))
                        ->setValue(cdsDespesa.fieldByName(QStringLiteral("SUBFUNCAO"))->value());
                }
            }
            out.post();
        }
    }

    if (sexto) {
        const QString chave = QStringLiteral("CODIGO;FONTE_RECURSO_STN;SUBFUNCAO");
        if (cdsRestos.recordCount() > 0) {
            temLinhas = true;
            for (cdsRestos.first(); !cdsRestos.eof(); cdsRestos.next()) {
                if (!localizaCatalogo(cdsXMLDespesa,
                                      cdsRestos.fieldByName(QStringLiteral("CODIGO"))->value()))
                    continue;
                const QString codigo = codigoDe(cdsRestos);
                const Variant fonte =
                    cdsRestos.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->value();
                const Variant subfuncao =
                    cdsRestos.fieldByName(QStringLiteral("SUBFUNCAO"))->value();
                const double np = valorDe(cdsRestos, QStringLiteral("NPROCESSADO"));
                if (out.locate(chave, {Variant(codigo), fonte, subfuncao})) {
                    out.edit();
                    soma(out, QStringLiteral("V5"), np);
                } else {
                    novaLinha(codigo);
                    define(out, QStringLiteral("V5"), np);
                    out.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->setValue(fonte);
                    out.fieldByName(QStringLiteral("SUBFUNCAO"))->setValue(subfuncao);
                }
                out.post();
            }
        }
        if (p.exercicio.existeBaseSeguinte && cdsDespesaSEG.recordCount() > 0) {
            for (cdsDespesaSEG.first(); !cdsDespesaSEG.eof(); cdsDespesaSEG.next()) {
                if (!localizaCatalogo(cdsXMLDespesa,
                                      cdsDespesaSEG.fieldByName(QStringLiteral("CODIGO"))->value()))
                    continue;
                const QString codigo = codigoDe(cdsDespesaSEG);
                const Variant fonte =
                    cdsDespesaSEG.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->value();
                const QString anterior = TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(
                    fonte.toString().trimmed(), p.ano(), p.exercicio.existeBaseSeguinte);
                const Variant subfuncao =
                    cdsDespesaSEG.fieldByName(QStringLiteral("SUBFUNCAO"))->value();
                const double orcado = valorDe(cdsDespesaSEG, QStringLiteral("PREV_INICIAL"));
                if (out.locate(chave, {Variant(codigo), Variant(anterior), subfuncao})) {
                    out.edit();
                    soma(out, QStringLiteral("V6"), orcado);
                } else {
                    novaLinha(codigo);
                    define(out, QStringLiteral("V6"), orcado);
                    out.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->setValue(fonte);
                    out.fieldByName(QStringLiteral("SUBFUNCAO"))->setValue(subfuncao);
                }
                out.post();
            }
        }
    }

    // Rows that all miss the catalogue leave no file at all.
    if (!temLinhas || out.recordCount() == 0)
        return;
    const QString nome = titulo + grupo;
    ATUALIZA_ESTATUS(p, nome, QStringLiteral("2"));
    Arquivo arq(nomeArquivo(p, nome));
    out.setIndexFieldNames(QStringLiteral("CODIGO"));
    for (out.first(); !out.eof(); out.next()) {
        Registro r;
        r.campo(out.fieldByName(QStringLiteral("TIPO"))->asString())
            .campo(out.fieldByName(QStringLiteral("CODIGO"))->asString())
            .campo(out.fieldByName(QStringLiteral("LINHA_NUMERO"))->asString());
        for (int k = 0; k < 5; ++k)
            r.bruto(campoV(p, k, out.fieldByName(v(k))->value(), colunas[k].coluna,
                           QString::fromUtf16(colunas[k].titulo)));
        const int ultimo = sexto ? 6 : 5;
        for (int k = 5; k <= ultimo; ++k)
            r.bruto(campoV(p, k, sexto ? out.fieldByName(v(k))->value() : Variant(0.0),
                           colunas[k].coluna, QString::fromUtf16(colunas[k].titulo)));
        r.campo(out.fieldByName(QStringLiteral("LINHA"))->asString())
            .campo(out.fieldByName(QStringLiteral("TAG"))->asString());
        arq.linha(r);
    }
    grava(arq);
    ATUALIZA_ESTATUS(p, nome, QStringLiteral("1"));
}

// ----------------------------------------------------------------- tables 52 and 53

void TdmGeraBimestral::geraTabela52ou53(const PedidoGeracao &p, ClientDataSet &carregada,
                                        ClientDataSet &saida, const QString &tipo,
                                        const QString &titulo)
{
    static const Coluna colunas[] = {
        {9, u"Despesas Empenhadas"}, {10, u"Despesas Liquidadas"}, {11, u"Despesas Pagas"}};
    const ClientDataSet::IndexDef decrescente{QStringLiteral("IndiceDecrescenteLinha"),
                                              {QStringLiteral("LINHA_NUMERO")},
                                              {QStringLiteral("LINHA_NUMERO")},
                                              {}};
    int linha = 1;
    carregada.addIndex(decrescente);
    carregada.setIndexName(decrescente.name);
    for (carregada.first(); !carregada.eof(); carregada.next()) {
        saida.append();
        saida.fieldByName(QStringLiteral("TIPO"))->setAsString(tipo);
        saida.fieldByName(QStringLiteral("LINHA"))->setAsString(QStringLiteral("L%1").arg(linha));
        saida.fieldByName(QStringLiteral("LINHA_NUMERO"))
            ->setValue(carregada.fieldByName(QStringLiteral("LINHA_NUMERO"))->value());
        saida.fieldByName(QStringLiteral("TAG"))->setAsString(QStringLiteral("#C3"));
        define(saida, QStringLiteral("V0"), valorDe(carregada, QStringLiteral("EMPENHADO")));
        define(saida, QStringLiteral("V1"), valorDe(carregada, QStringLiteral("LIQUIDADO")));
        define(saida, QStringLiteral("V2"), valorDe(carregada, QStringLiteral("PAGO")));
        saida.post();
        ++linha;
    }
    Arquivo arq(nomeArquivo(p, titulo));
    saida.addIndex(decrescente);
    saida.setIndexName(decrescente.name);
    for (saida.first(); !saida.eof(); saida.next()) {
        Registro r;
        r.campo(tipo)
            .campo(QStringLiteral(" "))
            .campo(saida.fieldByName(QStringLiteral("LINHA_NUMERO"))->asString());
        for (int k = 0; k < 3; ++k)
            r.bruto(campoV(p, k, saida.fieldByName(v(k))->value(), colunas[k].coluna,
                           QString::fromUtf16(colunas[k].titulo)));
        r.campo(saida.fieldByName(QStringLiteral("LINHA"))->asString())
            .campo(saida.fieldByName(QStringLiteral("TAG"))->asString());
        arq.linha(r);
    }
    grava(arq);
    carregada.setIndexName(QString());
    saida.setIndexName(QString());
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCELADOS(const PedidoGeracao &p)
{
    geraTabela52ou53(p, cdsRAPCancelados, cdsGeraArquivoRAPCancelados, QStringLiteral("52"),
                     QString::fromUtf16(kTituloRapCancelados));
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_NAO_CUMPRIDO(const PedidoGeracao &p)
{
    geraTabela52ou53(p, cdsRAPNaoCumprido, cdsGeraArquivoRAPNaoCumprido, QStringLiteral("53"),
                     QString::fromUtf16(kTituloLimiteNaoCumprido));
}

// ----------------------------------------------------------------- numbered tables

namespace {

// Appends a numbered row: TIPO, LINHA "L<n>", CODIGO "55555555<suffix>",
// LINHA_NUMERO, TAG.
void linhaNumerada(ClientDataSet &saida, const QString &tipo, int n, const QString &tag)
{
    saida.append();
    saida.fieldByName(QStringLiteral("TIPO"))->setAsString(tipo);
    saida.fieldByName(QStringLiteral("LINHA"))->setAsString(QStringLiteral("L%1").arg(n));
    saida.fieldByName(QStringLiteral("CODIGO"))
        ->setAsString(QStringLiteral("55555555") +
                      TdmGeraBimestral::Retorna_codigo_Linha(QStringLiteral("C"), n));
    saida.fieldByName(QStringLiteral("LINHA_NUMERO"))
        ->setAsString(TdmGeraBimestral::Retorna_codigo_Linha(QStringLiteral("L"), n));
    saida.fieldByName(QStringLiteral("TAG"))->setAsString(tag);
}

// The numbered rows in code order, each line framed by its key fields.
void linhasNumeradas(ClientDataSet &saida, Arquivo &arq,
                     const std::function<void(Registro &)> &valores)
{
    saida.setIndexFieldNames(QStringLiteral("CODIGO"));
    for (saida.first(); !saida.eof(); saida.next()) {
        Registro r;
        r.campo(saida.fieldByName(QStringLiteral("TIPO"))->asString())
            .campo(saida.fieldByName(QStringLiteral("CODIGO"))->asString())
            .campo(saida.fieldByName(QStringLiteral("LINHA_NUMERO"))->asString());
        valores(r);
        r.campo(saida.fieldByName(QStringLiteral("LINHA"))->asString())
            .campo(saida.fieldByName(QStringLiteral("TAG"))->asString());
        arq.linha(r);
    }
}

} // namespace

void TdmGeraBimestral::GERA_ARQUIVO_DISP_CAIXA(const PedidoGeracao &p)
{
    ClientDataSet &out = cdsGeraArquivoDispCaixa;
    // From the current row, in the order loaded: the position is the line.
    for (int n = 0; !cdsDispCaixa.eof(); cdsDispCaixa.next(), ++n) {
        linhaNumerada(out, QStringLiteral("38"), n, QStringLiteral("#C4"));
        define(out, QStringLiteral("V0"), valorDe(cdsDispCaixa, QStringLiteral("FUNDO")));
        define(out, QStringLiteral("V1"), valorDe(cdsDispCaixa, QStringLiteral("CONSORCIO")));
        out.post();
    }
    Arquivo arq(nomeArquivo(p, QString::fromUtf16(kTituloDispCaixa)));
    linhasNumeradas(out, arq, [&](Registro &r) {
        r.bruto(campoV(p, 0, out.fieldByName(QStringLiteral("V0"))->value(), 51,
                       QStringLiteral("Até o Bimestre (Fundo de Saúde)")));
        r.bruto(campoV(p, 1, out.fieldByName(QStringLiteral("V1"))->value(), 52,
                       QStringLiteral("Até o Bimestre (Consórcios Públicos em Saúde)")));
        r.bruto(ArquivoIMPT::campoFixo(2, 53, QStringLiteral("Total Até o Bimestre")));
        r.bruto(
            ArquivoIMPT::campoFixo(3, 54, QStringLiteral("Total disponibilidade até o bimestre")));
    });
    grava(arq);
}

void TdmGeraBimestral::GERA_ARQUIVO_FONTE_CONSORCIO(const PedidoGeracao &p)
{
    ClientDataSet &out = cdsGeraArquivoFonteCons;
    cdsFonteCons.setIndexFieldNames(QStringLiteral("CODIGO"));
    int n = 0;
    for (cdsFonteCons.first(); !cdsFonteCons.eof(); cdsFonteCons.next(), ++n) {
        linhaNumerada(out, QStringLiteral("40"), n, QStringLiteral("#C3"));
        for (int k = 0; k < 3; ++k)
            define(out, v(k), valorDe(cdsFonteCons, v(k)));
        out.post();
    }
    Arquivo arq(nomeArquivo(p, QString::fromUtf16(kTituloConsorcio)));
    static const Coluna colunas[] = {{56, u"Despesas Empenhadas até o Bimestre"},
                                     {57, u"Despesas Liquidadas até o Bimestre"},
                                     {58, u"Despesas Pagas até o Bimestre"}};
    linhasNumeradas(out, arq, [&](Registro &r) {
        for (int k = 0; k < 3; ++k)
            r.bruto(campoV(p, k, out.fieldByName(v(k))->value(), colunas[k].coluna,
                           QString::fromUtf16(colunas[k].titulo)));
    });
    grava(arq);
}

namespace {

using TabelaPorAno = TdmGeraBimestral::TabelaPorAno;

// The caption of V-field k with its year, and the parenthesis SIOPS's own
// layout of tables 42 and 44 carries in excess on nine fields.
QString tituloPorAno(const TabelaPorAno &t, int k, int ano)
{
    QString s = QString::fromUtf16(t.titulos[k % 3]) + QStringLiteral(" - ") + QString::number(ano);
    if (t.parentesesDesiguais) {
        if (k == 6 || k == 10)
            s.prepend(QLatin1Char('('));
        if (k == 14 || k == 21 || k == 22 || k == 24 || k == 25 || k == 27 || k == 28)
            s.append(QLatin1Char(')'));
    }
    return s;
}

} // namespace

void TdmGeraBimestral::GERA_ARQUIVO_POR_ANO(const PedidoGeracao &p, const TabelaPorAno &t)
{
    // In bimesters 1 to 5 the inscribed table is read one pair later: its
    // first pair holds the totals still payable at the end of the exercise.
    const int deslocamento = t.apagar && !p.bimestre.sexto() ? 3 : 0;
    ClientDataSet &carregada = this->*t.carregada;
    ClientDataSet &saida = this->*t.saida;
    const QString tipo = QString::number(t.numero);
    const QString tag = QLatin1String(t.tag);
    carregada.setIndexFieldNames(QStringLiteral("CODIGO"));
    int n = 0;
    for (carregada.first(); !carregada.eof(); carregada.next(), ++n) {
        linhaNumerada(saida, tipo, n, tag);
        for (int k = 0; k < 30; ++k)
            if (k % 3 != 2)
                define(saida, v(k), valorDe(carregada, v(k + deslocamento)));
        saida.post();
    }
    Arquivo arq(nomeArquivo(p, QString::fromUtf16(t.titulo)));
    linhasNumeradas(saida, arq, [&](Registro &r) {
        for (int k = 0; k < 30; ++k) {
            const int grupo = k / 3;
            const int coluna = t.colunas[grupo][k % 3];
            const QString cap = tituloPorAno(t, k, p.ano() - (grupo + 1));
            if (k % 3 == 2)
                r.bruto(ArquivoIMPT::campoFixo(k, coluna, cap));
            else
                r.bruto(campoV(p, k, saida.fieldByName(v(k))->value(), coluna, cap));
        }
        for (const char16_t *total : t.totais)
            r.bruto(QString::fromUtf16(total));
    });
    grava(arq);
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_INSCRITOS(const PedidoGeracao &p)
{
    GERA_ARQUIVO_POR_ANO(p, tabelaPorAno(41));
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_PAGOS(const PedidoGeracao &p)
{
    GERA_ARQUIVO_POR_ANO(p, tabelaPorAno(42));
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCEL_PRES(const PedidoGeracao &p)
{
    GERA_ARQUIVO_POR_ANO(p, tabelaPorAno(44));
}
