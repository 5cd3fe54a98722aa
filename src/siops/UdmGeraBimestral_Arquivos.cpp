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
#include <QHash>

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

// A null amount counts as zero, so a figure that was never filled in can still enter a sum.
double valorDe(const ClientDataSet &cds, const QString &campo)
{
    const Variant v = cds.fieldByName(campo)->value();
    return v.isNull() ? 0.0 : v.toDouble();
}

// Adds a loaded amount to an output field, rounding the sum.
void soma(ClientDataSet &saida, const QString &campo, double valor)
{
    // The output row must already be in edit or append state. Rounding after every addition keeps
    // binary residue from building up over many merged rows: 0.1 plus 0.2 is stored as 0.3. An
    // output field that is still null starts from zero.
    saida.fieldByName(campo)->setAsFloat(Arredonda(valorDe(saida, campo) + valor, 2));
}

void define(ClientDataSet &saida, const QString &campo, double valor)
{
    // Unlike soma, this replaces whatever the field held, so it suits the first amount of a row
    // just appended.
    saida.fieldByName(campo)->setAsFloat(Arredonda(valor, 2));
}

QString v(int n)
{
    return QStringLiteral("V%1").arg(n);
}

// A value column of a file: the number and the title written with it. The position of an entry in
// its array is also the number of the V field it describes, so entries cannot be reordered alone.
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

// The subfunction groups of every expense table, numbered from 11 in the
// order written: the end of each file's title, and the condition that,
// with the table's source condition, selects the group's rows.
struct GrupoSubfuncao
{
    const char16_t *nome;
    const char *condicao;
};
// The position k of an entry matters in three places: the type suffix 11 + k, the bit 1 << k in
// each row's group mask, and the index into the lists of linhasDosGrupos. No two conditions can
// hold for the same subfunction, so a row enters at most one group.
const GrupoSubfuncao kGrupos[TdmGeraBimestral::kGruposSubfuncao] = {
    {u"Administrativas", "SUBFUNCAO LIKE '12%'"},
    {u"301 Atenção Básica", "SUBFUNCAO = '301'"},
    {u"302 Assistência Hospitalar Ambulatorial", "SUBFUNCAO = '302'"},
    {u"303 Suporte Profilático Terapêutico", "SUBFUNCAO = '303'"},
    {u"304 Vigilância sanitária", "SUBFUNCAO = '304'"},
    {u"305 Vigilância Epidemiológica", "SUBFUNCAO = '305'"},
    {u"306 Alimentação Nutrição", "SUBFUNCAO = '306'"},
    {u"Informações complementares", "NOT(SUBFUNCAO LIKE '12%') AND NOT(SUBFUNCAO LIKE '3%')"},
};

} // namespace

// Maps a row's position, counted from 0, to its two-digit code ("C") or its line number (any other
// campo). The codes of positions 0 to 15 are 1 to 16 rearranged, so sorting by code gives another
// order than the loaded one: position 9 has code 06 and comes before position 5, which has code
// 12.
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
        // Positions 9 and 10 take up 6 and 7, the numbers skipped after position 4.
        codigo = seq - 3;
        linha = seq - 3;
    } else if (seq == 11) {
        // Position 11 closes the rearranged range with code 16, and its line number again lies far
        // from its code.
        codigo = 16;
        linha = 2131;
    } else if (seq >= 12 && seq <= 15) {
        // Positions 12 to 15 fill the remaining codes 8 to 11; from position 16 on, the number is
        // simply the position plus one.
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

// Lists every name a generation can write, including expense files that end up not written because
// their group has no rows. The names are joined from the same titles and by the same nomeArquivo
// as in the writers; a title changed in only one of the two places would let a name go unchecked.
std::vector<QString> TdmGeraBimestral::ArquivosDaGeracao(const PedidoGeracao &p) const
{
    std::vector<QString> nomes{nomeArquivo(p, QString::fromUtf16(kTituloReceita))};
    // Each expense table contributes one name per subfunction group, title first and group name
    // after, as GERA_ARQUIVO_DESPESA joins them.
    for (const GrupoDespesa &g : gruposDespesa(p))
        for (const GrupoSubfuncao &s : kGrupos)
            nomes.push_back(nomeArquivo(p, g.titulo + QString::fromUtf16(s.nome)));
    for (const char16_t *titulo :
         {kTituloRapCancelados, kTituloLimiteNaoCumprido, kTituloDispCaixa, kTituloConsorcio})
        nomes.push_back(nomeArquivo(p, QString::fromUtf16(titulo)));
    for (const TabelaPorAno &t : kTabelasPorAno)
        nomes.push_back(nomeArquivo(p, QString::fromUtf16(t.titulo)));
    return nomes;
}

// Stops at the first name with a problem. It has to run before any writer, since its message tells
// the user that no file was written.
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

// On success the catalogue's cursor stays on the row found, and the callers copy LINHA,
// LINHA_NUMERO and TAG from there. Nothing may move that cursor between this call and the copy.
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
    // Entry k describes field Vk. The last entry, V7, is written in the sixth bimester only.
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
    // The previous run left the output sorted by CODIGO. The index is dropped while rows are
    // merged and set again just before writing.
    out.setIndexFieldNames(QString());
    const QStringList origem{QStringLiteral("ORCADA_INICIAL"), QStringLiteral("ORCADA_ATUAL"),
                             QStringLiteral("REALIZADO"), QStringLiteral("DEDUCOES"),
                             QStringLiteral("FUNDEB")};
    // Runs parallel to origem: amount i goes to field V(destino[i]). Position 4 is skipped because
    // V4 is a computed total, so FUNDEB, the fifth amount, lands in V5.
    const int destino[] = {0, 1, 2, 3, 5};

    for (cdsReceita.first(); !cdsReceita.eof(); cdsReceita.next()) {
        // The lookup uses the code as loaded, while the output row carries the code
        // RETORNA_RECEITA returns. Rows absent from the catalogue add nothing to any total.
        if (!localizaCatalogo(cdsXMLReceita,
                              cdsReceita.fieldByName(QStringLiteral("CODRE"))->value()))
            continue;
        const QString codigo =
            TdmSIOPS::RETORNA_RECEITA(cdsReceita.fieldByName(QStringLiteral("CODRE"))->asString());
        // Different loaded codes may convert to the same output code, and their amounts are then
        // added up: 10.00 and 5.25 give one row with 15.25. Line, number and tag remain those of
        // the first row that brought the code.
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
    // The next exercise's initial forecast fills V7, which the file has only in the sixth
    // bimester, and it can be read only if that exercise's base exists.
    if (sexto && p.exercicio.existeBaseSeguinte) {
        for (cdsReceitaSEG.first(); !cdsReceitaSEG.eof(); cdsReceitaSEG.next()) {
            if (!localizaCatalogo(cdsXMLReceita,
                                  cdsReceitaSEG.fieldByName(QStringLiteral("CODRE"))->value()))
                continue;
            const QString codigo = TdmSIOPS::RETORNA_RECEITA(
                cdsReceitaSEG.fieldByName(QStringLiteral("CODRE"))->asString());
            // The next exercise only completes rows that the current one created; a code found
            // there alone gets no row.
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
        // Seven value fields in bimesters 1 to 5, V0 to V6, and V7 as the eighth in the sixth.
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

namespace {

// Field names are resolved once before a loop, so that each row is then read by number without a
// search by name.
int indiceDe(const ClientDataSet &cds, const QString &campo)
{
    return cds.fieldByName(campo)->index();
}

double numero(const Variant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// One part of the key an output row is found by: its text as locating
// compares it, told apart from a null and from the parts around it.
QString parteChave(const Variant &v)
{
    // A null becomes "-", which no text can produce, since every text starts with its length: an
    // empty one gives "0:".
    if (v.isNull())
        return QStringLiteral("-");
    const QString t = v.toString();
    // The length in front keeps joined parts apart: "1" and "23" give "1:12:23", while "12" and
    // "3" give "2:121:3". Without it both pairs would read "123" and their rows would merge.
    return QString::number(t.size()) + QLatin1Char(':') + t;
}

} // namespace

// Must run before linhasDosGrupos and the expense writers, which use row positions in the order
// set here. Changing the filter or the index of an input afterwards would make those positions
// point at other rows.
TdmGeraBimestral::EntradasDespesa TdmGeraBimestral::ordenaDespesas(const PedidoGeracao &p)
{
    // One sort of each input serves every table and group: a group's rows,
    // picked from the sorted rows in their order, are in the order that
    // filtering the input to them and sorting would give, ties included.
    auto ordena = [](ClientDataSet &cds) {
        EntradaDespesa e;
        e.cds = &cds;
        // Without a filter the positions cover the whole input, and the mask list below has one
        // entry per row.
        cds.setFiltered(false);
        cds.setIndexFieldNames(QStringLiteral("CODIGO;SUBFUNCAO"));
        e.grupos.assign(size_t(cds.recordCount()), 0);
        // Sets bit k in the mask of each row that group k's condition selects: subfunction 302 is
        // group 2, so its row gets the value 4. The eight groups fill the eight bits of the mask,
        // so a ninth would need a wider type.
        for (int k = 0; k < kGruposSubfuncao; ++k)
            for (int linha : cds.rowsMatching(QLatin1String(kGrupos[k].condicao)))
                e.grupos[size_t(linha)] |= std::uint8_t(1u << k);
        return e;
    };
    EntradasDespesa e;
    e.despesa = ordena(cdsDespesa);
    // Payables and the next exercise count only in the sixth bimester. In the others their entries
    // stay without a data set, which linhasDosGrupos takes as having no rows.
    if (p.bimestre.sexto()) {
        e.restos = ordena(cdsRestos);
        if (p.exercicio.existeBaseSeguinte)
            e.seguinte = ordena(cdsDespesaSEG);
    }
    return e;
}

// Evaluates the table's condition once per input and deals the matching rows out by their masks,
// rather than filtering again for each group. The result holds positions, not copies of rows.
std::array<TdmGeraBimestral::LinhasGrupo, TdmGeraBimestral::kGruposSubfuncao>
TdmGeraBimestral::linhasDosGrupos(const EntradasDespesa &e, const QString &condicao)
{
    // A row is in a table's group when it passes both conditions.
    std::array<LinhasGrupo, kGruposSubfuncao> grupos;
    // The member pointer tells which of a group's three lists to fill, so one routine serves all
    // three inputs.
    auto reparte = [&](const EntradaDespesa &entrada, std::vector<int> LinhasGrupo::*lista) {
        if (!entrada.cds)
            return;
        for (int linha : entrada.cds->rowsMatching(condicao))
            for (int k = 0; k < kGruposSubfuncao; ++k)
                if (entrada.grupos[size_t(linha)] & (1u << k))
                    (grupos[size_t(k)].*lista).push_back(linha);
    };
    reparte(e.despesa, &LinhasGrupo::despesa);
    reparte(e.restos, &LinhasGrupo::restos);
    reparte(e.seguinte, &LinhasGrupo::seguinte);
    return grupos;
}

// Writes one expense table as up to eight files, one per group. The type joins the table number
// and the group number: table 7 with the third group gives "7_13".
void TdmGeraBimestral::GERA_DESPESA_SUBFUNCOES(const PedidoGeracao &p,
                                               const EntradasDespesa &entradas, int tipo,
                                               const QString &condicao, const QString &titulo)
{
    const auto grupos = linhasDosGrupos(entradas, condicao);
    for (int k = 0; k < kGruposSubfuncao; ++k)
        GERA_ARQUIVO_DESPESA(p, entradas, grupos[size_t(k)],
                             QStringLiteral("%1_%2").arg(tipo).arg(11 + k), titulo,
                             QString::fromUtf16(kGrupos[k].nome));
}

// Builds one group's rows in the shared expense output, then writes them. The current expenses
// come first and create rows by code; in the sixth bimester payables and the next exercise are
// then merged by code, source and subfunction. The order matters, because the later steps look for
// the rows the first one made.
void TdmGeraBimestral::GERA_ARQUIVO_DESPESA(const PedidoGeracao &p, const EntradasDespesa &entradas,
                                            const LinhasGrupo &linhas, const QString &tipo,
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
    // The index left by the previous group has to go before rows are appended. The hashes below
    // keep record numbers, and these stay valid only while rows remain in the order they were
    // appended.
    out.setIndexFieldNames(QString());
    out.emptyDataSet();
    // Set by current expenses and payables, not by the next exercise, so a group with rows only in
    // the latter leaves no file.
    bool temLinhas = false;

    // Starts a row from the catalogue's current record, so localizaCatalogo must have succeeded
    // just before. The row stays open: the caller fills in the amounts and gravaNova posts it.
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
    // A row of an input, read by its position in the sorted rows.
    struct Linha
    {
        const ClientDataSet &cds;
        int posicao;
        Variant operator[](int campo) const { return cds.valueAt(posicao, campo); }
    };
    // The output rows by the keys rows merge under: the code alone, or the
    // code, source and subfunction. A key names the first row appended with
    // it, the one locating it would find, without a scan of the output for
    // every input row.
    QHash<QString, int> porCodigo, porChave;
    // All three parts must agree, and a null source or subfunction matches only another null.
    auto chaveDe = [](const Variant &codigo, const Variant &fonte, const Variant &subfuncao) {
        return parteChave(codigo) + parteChave(fonte) + parteChave(subfuncao);
    };
    // On a hit the output's cursor moves to the row, ready for editing; on a miss it stays where
    // it was and the caller appends.
    auto vaiPara = [&](const QHash<QString, int> &linhas, const QString &chave) {
        const auto it = linhas.constFind(chave);
        if (it == linhas.cend())
            return false;
        out.setRecNo(*it);
        return true;
    };
    // Posts the row being appended and files it under its keys as stored.
    auto gravaNova = [&] {
        // Posting comes first because the keys and the record number are read back from the stored
        // row.
        out.post();
        const Variant codigo = out.fieldByName(QStringLiteral("CODIGO"))->value();
        const QString porCod = parteChave(codigo);
        // Later rows with the same code are not filed here, so the code keeps leading to the first
        // one.
        if (!porCodigo.contains(porCod))
            porCodigo.insert(porCod, out.recNo());
        if (!sexto)
            return; // no source nor subfunction to merge by
        const QString chave =
            chaveDe(codigo, out.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->value(),
                    out.fieldByName(QStringLiteral("SUBFUNCAO"))->value());
        if (!porChave.contains(chave))
            porChave.insert(chave, out.recNo());
    };

    // Current expenses merge by code alone, even in the sixth bimester. Amounts of several sources
    // then share a row, which keeps the source and subfunction of the first row merged into it.
    if (!linhas.despesa.empty()) {
        temLinhas = true;
        const ClientDataSet &cds = *entradas.despesa.cds;
        const int cCodigo = indiceDe(cds, QStringLiteral("CODIGO"));
        const int cFonte = indiceDe(cds, QStringLiteral("FONTE_RECURSO_STN"));
        const int cSubfuncao = indiceDe(cds, QStringLiteral("SUBFUNCAO"));
        int origem[5];
        const char *nomes[5] = {"PREV_INICIAL", "PREV_ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO"};
        for (int k = 0; k < 5; ++k)
            origem[k] = indiceDe(cds, QLatin1String(nomes[k]));
        for (int posicao : linhas.despesa) {
            const Linha l{cds, posicao};
            if (!localizaCatalogo(cdsXMLDespesa, l[cCodigo]))
                continue;
            const QString codigo = TdmSIOPS::RETORNA_DESPESA(l[cCodigo].toString());
            if (vaiPara(porCodigo, parteChave(Variant(codigo)))) {
                out.edit();
                for (int k = 0; k < 5; ++k)
                    soma(out, v(k), numero(l[origem[k]]));
                out.post();
            } else {
                novaLinha(codigo);
                for (int k = 0; k < 5; ++k)
                    define(out, v(k), numero(l[origem[k]]));
                // Source and subfunction are stored only when the later merges need them as part
                // of the key.
                if (sexto) {
                    out.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->setValue(l[cFonte]);
                    out.fieldByName(QStringLiteral("SUBFUNCAO"))->setValue(l[cSubfuncao]);
                }
                gravaNova();
            }
        }
    }

    if (sexto) {
        // Rows of the payables and of the next exercise merge by code, source
        // and subfunction; `valor` is what the row adds to `campoSaida`, and
        // `fonteChave` the source it is merged under.
        auto funde = [&](const EntradaDespesa &entrada, const std::vector<int> &posicoes,
                         const QString &campoValor, const QString &campoSaida,
                         const std::function<QString(const Variant &)> &fonteChave) {
            const ClientDataSet &cds = *entrada.cds;
            const int cCodigo = indiceDe(cds, QStringLiteral("CODIGO"));
            const int cFonte = indiceDe(cds, QStringLiteral("FONTE_RECURSO_STN"));
            const int cSubfuncao = indiceDe(cds, QStringLiteral("SUBFUNCAO"));
            const int cValor = indiceDe(cds, campoValor);
            for (int posicao : posicoes) {
                const Linha l{cds, posicao};
                if (!localizaCatalogo(cdsXMLDespesa, l[cCodigo]))
                    continue;
                const QString codigo = TdmSIOPS::RETORNA_DESPESA(l[cCodigo].toString());
                const Variant fonte = l[cFonte];
                const Variant subfuncao = l[cSubfuncao];
                // The converted source serves the lookup only. A row appended after a miss keeps
                // the source as loaded and is filed under that one. An empty function means the
                // source is compared as it is.
                const Variant chaveFonte = fonteChave ? Variant(fonteChave(fonte)) : fonte;
                const double valor = numero(l[cValor]);
                if (vaiPara(porChave, chaveDe(Variant(codigo), chaveFonte, subfuncao))) {
                    out.edit();
                    soma(out, campoSaida, valor);
                    out.post();
                } else {
                    // A miss on source or subfunction adds a second row with the same code. If the
                    // expenses made a row for a code under source A, a payable of that code under
                    // source B gets its own row, with V5 as its only amount.
                    novaLinha(codigo);
                    define(out, campoSaida, valor);
                    out.fieldByName(QStringLiteral("FONTE_RECURSO_STN"))->setValue(fonte);
                    out.fieldByName(QStringLiteral("SUBFUNCAO"))->setValue(subfuncao);
                    gravaNova();
                }
            }
        };
        if (!linhas.restos.empty()) {
            temLinhas = true;
            // The amounts not processed go to V5; the empty last argument leaves their source
            // unconverted.
            funde(entradas.restos, linhas.restos, QStringLiteral("NPROCESSADO"),
                  QStringLiteral("V5"), {});
        }
        // The next exercise's sources are merged as the codes they replaced.
        if (p.exercicio.existeBaseSeguinte && !linhas.seguinte.empty())
            funde(entradas.seguinte, linhas.seguinte, QStringLiteral("PREV_INICIAL"),
                  QStringLiteral("V6"), [&](const Variant &fonte) {
                      // The source is trimmed before conversion, so padding cannot hide a known
                      // code.
                      return TdmSIOPS::RETORNA_FONTE_STN_ANTERIOR(
                          fonte.toString().trimmed(), p.ano(), p.exercicio.existeBaseSeguinte);
                  });
    }

    // Rows that all miss the catalogue leave no file at all.
    if (!temLinhas || out.recordCount() == 0)
        return;
    const QString nome = titulo + grupo;
    // The status is "2" while the file is being made and "1" once it is written. It comes after
    // the early return above, so a group without a file never changes status here.
    ATUALIZA_ESTATUS(p, nome, QStringLiteral("2"));
    Arquivo arq(nomeArquivo(p, nome));
    // Sorting is possible only now, when no stored record number will be used again.
    out.setIndexFieldNames(QStringLiteral("CODIGO"));
    for (out.first(); !out.eof(); out.next()) {
        Registro r;
        r.campo(out.fieldByName(QStringLiteral("TIPO"))->asString())
            .campo(out.fieldByName(QStringLiteral("CODIGO"))->asString())
            .campo(out.fieldByName(QStringLiteral("LINHA_NUMERO"))->asString());
        for (int k = 0; k < 5; ++k)
            r.bruto(campoV(p, k, out.fieldByName(v(k))->value(), colunas[k].coluna,
                           QString::fromUtf16(colunas[k].titulo)));
        // The sixth bimester writes V5 and V6 with their amounts. The others write V5 as 0 and
        // leave V6 out, giving six value fields instead of seven.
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
    // One definition serves both data sets, so the rows are numbered and written in the same
    // descending order of LINHA_NUMERO.
    const ClientDataSet::IndexDef decrescente{QStringLiteral("IndiceDecrescenteLinha"),
                                              {QStringLiteral("LINHA_NUMERO")},
                                              {QStringLiteral("LINHA_NUMERO")},
                                              {}};
    // Counts from 1 along the descending order, so the highest LINHA_NUMERO becomes L1. The
    // numbered tables further down start at L0.
    int linha = 1;
    carregada.addIndex(decrescente);
    carregada.setIndexName(decrescente.name);
    // Rows are added to whatever saida already holds and all of it is written below, so it has to
    // be empty on entry.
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
        // These tables have no code: a single blank takes its place so that the fields after it
        // keep their positions.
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
    // Both data sets go back to having no named index, so the descending order does not outlast
    // this call.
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
    // Leaves the row in append state: the caller must set the amounts and post it.
    saida.append();
    saida.fieldByName(QStringLiteral("TIPO"))->setAsString(tipo);
    saida.fieldByName(QStringLiteral("LINHA"))->setAsString(QStringLiteral("L%1").arg(n));
    // For position 5 this gives CODIGO "5555555512", with LINHA "L5" and LINHA_NUMERO "1625". The
    // prefix and the padded code keep the text the same length, so sorting by text follows the
    // number.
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
    // Set after all rows are in. The file follows the codes, so its L numbers do not run in
    // sequence: L9, with code 06, comes before L5, with code 12.
    saida.setIndexFieldNames(QStringLiteral("CODIGO"));
    for (saida.first(); !saida.eof(); saida.next()) {
        Registro r;
        r.campo(saida.fieldByName(QStringLiteral("TIPO"))->asString())
            .campo(saida.fieldByName(QStringLiteral("CODIGO"))->asString())
            .campo(saida.fieldByName(QStringLiteral("LINHA_NUMERO"))->asString());
        // The callback writes the value fields between the leading and the closing key fields. It
        // reads the current row of the same output and must not move its cursor.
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
        // The two totals are written by campoFixo, with no amount taken from the table.
        r.bruto(ArquivoIMPT::campoFixo(2, 53, QStringLiteral("Total Até o Bimestre")));
        r.bruto(
            ArquivoIMPT::campoFixo(3, 54, QStringLiteral("Total disponibilidade até o bimestre")));
    });
    grava(arq);
}

void TdmGeraBimestral::GERA_ARQUIVO_FONTE_CONSORCIO(const PedidoGeracao &p)
{
    ClientDataSet &out = cdsGeraArquivoFonteCons;
    // The order by CODIGO settles each row's position, and through it the output code and line
    // number. The loaded code itself is not carried over.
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
    // Captions repeat every three fields and only the year tells the groups apart: k = 4 takes
    // caption 1, followed by " - " and the year.
    QString s = QString::fromUtf16(t.titulos[k % 3]) + QStringLiteral(" - ") + QString::number(ano);
    if (t.parentesesDesiguais) {
        // The indexes count value fields from 0 over all ten years, so they hold only while each
        // year has three fields.
        if (k == 6 || k == 10)
            s.prepend(QLatin1Char('('));
        if (k == 14 || k == 21 || k == 22 || k == 24 || k == 25 || k == 27 || k == 28)
            s.append(QLatin1Char(')'));
    }
    return s;
}

} // namespace

// Writes a table of ten past years with three fields each: two loaded amounts and a total. The
// description t supplies data sets, captions, column numbers and closing totals, so all these
// tables share one routine.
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
        // The third field of each year, V2, V5 up to V29, is a total and is not stored; the
        // writing loop below gives it a fixed field.
        for (int k = 0; k < 30; ++k)
            if (k % 3 != 2)
                define(saida, v(k), valorDe(carregada, v(k + deslocamento)));
        saida.post();
    }
    Arquivo arq(nomeArquivo(p, QString::fromUtf16(t.titulo)));
    linhasNumeradas(saida, arq, [&](Registro &r) {
        for (int k = 0; k < 30; ++k) {
            // Years run backwards from the one before the exercise: for 2023, k = 0 to 2 is 2022,
            // k = 4 is 2021 and the last group, k = 27 to 29, is 2013.
            const int grupo = k / 3;
            const int coluna = t.colunas[grupo][k % 3];
            const QString cap = tituloPorAno(t, k, p.ano() - (grupo + 1));
            if (k % 3 == 2)
                r.bruto(ArquivoIMPT::campoFixo(k, coluna, cap));
            else
                r.bruto(campoV(p, k, saida.fieldByName(v(k))->value(), coluna, cap));
        }
        // The closing totals are texts ready to write, the same on every line, and they follow the
        // thirty yearly fields.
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
