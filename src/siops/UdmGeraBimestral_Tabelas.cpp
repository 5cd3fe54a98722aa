// The in-memory tables of a generation: their layouts, rebuilt at the start
// of every run (which drops the rows of the previous one).
#include "UdmGeraBimestral.h"

#include <initializer_list>

namespace {

using plat::FieldDef;
using plat::FieldType;

// The text fields in these layouts all take the default size of 30, so raising or lowering it
// changes each table at once.
FieldDef texto(const char *nome, int tamanho = 30)
{
    FieldDef d;
    d.name = QString::fromLatin1(nome);
    d.type = FieldType::String;
    d.size = tamanho;
    return d;
}

FieldDef real(const QString &nome)
{
    FieldDef d;
    d.name = nome;
    d.type = FieldType::Float;
    return d;
}

FieldDef inteiro(const char *nome)
{
    FieldDef d;
    d.name = QString::fromLatin1(nome);
    d.type = FieldType::Integer;
    return d;
}

// V0 .. Vn-1 as floats.
void valores(std::vector<FieldDef> &defs, std::initializer_list<int> numeros)
{
    // The numbers are the field names' own, not a count: {7} adds V7 alone. Fields are appended in
    // the order listed.
    for (int n : numeros)
        defs.push_back(real(QStringLiteral("V%1").arg(n)));
}

// The value fields of the remaining-payables tables: pairs that leave every
// third number out (V0, V1, V3, V4, ...), `pares` pairs.
void valoresPorAno(std::vector<FieldDef> &defs, int pares)
{
    // Two pairs give V0, V1, V3 and V4. V2 does not exist in the table, so code that walks the
    // values must step by three; zero pairs add nothing.
    for (int k = 0; k < pares; ++k) {
        defs.push_back(real(QStringLiteral("V%1").arg(3 * k)));
        defs.push_back(real(QStringLiteral("V%1").arg(3 * k + 1)));
    }
}

// Closes the dataset before its layout changes, and drops the filter and index, which could name
// fields the new layout lacks. The definitions come by value so that they can be moved in.
void cria(plat::ClientDataSet &cds, std::vector<FieldDef> defs)
{
    cds.close();
    cds.setFiltered(false);
    cds.setFilter(QString());
    cds.setIndexFieldNames(QString());
    cds.fieldDefs() = std::move(defs);
    cds.createDataSet();
}

std::vector<FieldDef> cabecalho(bool comCodigo, bool linhaTexto)
{
    std::vector<FieldDef> d{texto("TIPO")};
    if (comCodigo)
        d.push_back(texto("CODIGO"));
    // LINHA_NUMERO is text in some tables and an integer in others, which changes how it sorts: as
    // text, "10" comes before "9".
    d.push_back(linhaTexto ? texto("LINHA_NUMERO") : inteiro("LINHA_NUMERO"));
    d.push_back(texto("LINHA"));
    d.push_back(texto("TAG"));
    return d;
}

std::vector<FieldDef> trabalhoPorAnoLinha()
{
    return {inteiro("LINHA_NUMERO"), real(QStringLiteral("EMPENHADO")),
            real(QStringLiteral("LIQUIDADO")), real(QStringLiteral("PAGO"))};
}

} // namespace

void TdmGeraBimestral::CRIA_ESTRUTURA_RECEITA(const PedidoGeracao &p)
{
    auto d = cabecalho(true, false);
    valores(d, {0, 1, 2, 3, 4, 5, 6});
    // The sixth bimester has one value more, V7, so code that fills this table must make the same
    // test before writing to it.
    if (p.bimestre.sexto())
        valores(d, {7});
    cria(cdsGeraArquivoRECEITA, std::move(d));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_DESPESA(const PedidoGeracao &p)
{
    auto d = cabecalho(true, false);
    valores(d, {0, 1, 2, 3, 4, 5});
    // In the sixth bimester the two text fields come between V5 and V6, so positions do not follow
    // the V numbers: go by name.
    if (p.bimestre.sexto()) {
        d.push_back(texto("SUBFUNCAO"));
        d.push_back(texto("FONTE_RECURSO_STN"));
        valores(d, {6});
    }
    cria(cdsGeraArquivoDESPESA, std::move(d));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_CANCELADOS()
{
    auto d = cabecalho(false, false);
    valores(d, {0, 1, 2});
    cria(cdsGeraArquivoRAPCancelados, std::move(d));
    // The working table goes with the output table, so neither keeps rows of an earlier run.
    cria(cdsRAPCancelados, trabalhoPorAnoLinha());
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_NAO_CUMPRIDO()
{
    auto d = cabecalho(false, false);
    valores(d, {0, 1, 2});
    cria(cdsGeraArquivoRAPNaoCumprido, std::move(d));
    cria(cdsRAPNaoCumprido, trabalhoPorAnoLinha());
}

void TdmGeraBimestral::CRIA_ESTRUTURA_DISP_CAIXA()
{
    auto d = cabecalho(true, true);
    valores(d, {0, 1});
    cria(cdsGeraArquivoDispCaixa, std::move(d));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_FONTE_CONSORCIO()
{
    auto d = cabecalho(true, true);
    valores(d, {0, 1, 2});
    cria(cdsGeraArquivoFonteCons, std::move(d));
    std::vector<FieldDef> w{inteiro("CODIGO")};
    valores(w, {0, 1, 2});
    // Here CODIGO is an integer, while the output table has it as text: matching the two needs a
    // conversion.
    cria(cdsFonteCons, std::move(w));
}

// Tables 41, 42 and 44: the loaded figures by source line (CODIGO) and the
// output table, both with the table's value pairs.
void TdmGeraBimestral::CRIA_ESTRUTURA_POR_ANO(const TabelaPorAno &t)
{
    auto d = cabecalho(true, true);
    valoresPorAno(d, t.pares());
    // The member pointer in the row picks the dataset, so one method serves the three tables. The
    // definitions are moved away here, which is why the second layout starts from a new vector.
    cria(this->*t.saida, std::move(d));
    std::vector<FieldDef> w{inteiro("CODIGO")};
    valoresPorAno(w, t.pares());
    cria(this->*t.carregada, std::move(w));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_INSCRITOS()
{
    CRIA_ESTRUTURA_POR_ANO(tabelaPorAno(41));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_PAGOS()
{
    CRIA_ESTRUTURA_POR_ANO(tabelaPorAno(42));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_CANCEL_PRES()
{
    CRIA_ESTRUTURA_POR_ANO(tabelaPorAno(44));
}
