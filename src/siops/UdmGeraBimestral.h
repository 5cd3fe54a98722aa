#pragma once

#include "ClientDataSet.h"
#include "PedidoGeracao.h"
#include "UTelaGeracao.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ArquivoIMPT {
class Arquivo;
}
namespace plat {
class SqlConnection;
}

// The generation engine: for the bimester of a PedidoGeracao it loads the
// exercise's figures, maps them onto SIOPS lines through the stored
// relationships and the SIOPS catalogues, and writes one ".IMPT" file per
// SIOPS table or sub-table under the request's path prefix, reporting its
// progress to the window's ITelaGeracao. Everything a run needs comes in the
// request and goes back in its ResultadoGeracao; the engine shows no box.
class TdmGeraBimestral
{
public:
    TdmGeraBimestral();
    ~TdmGeraBimestral();
    TdmGeraBimestral(const TdmGeraBimestral &) = delete;
    TdmGeraBimestral &operator=(const TdmGeraBimestral &) = delete;

    // Where the run's progress goes (the window); none: nowhere.
    ITelaGeracao *tela = nullptr;

    // How the remaining-payables tables (41, 42, 44, 52 and 53) and the
    // revenue's deductions are read. UmaConsultaPorTabela: every source line
    // and year of a table from one grouped statement, the payables still due
    // at the end of the exercise from one call of CALCULA_APAGAR, the revenue
    // and its deductions grouped once. UmaConsultaPorLinha: one statement per
    // source line or year with a sub-select per column, and the deductions
    // re-read for each revenue line; slow on a large exercise, kept as the
    // reference that the grouped statements are checked against.
    enum class Carga { UmaConsultaPorTabela, UmaConsultaPorLinha };
    Carga carga = Carga::UmaConsultaPorTabela;

    // One whole generation of the request. Never lets an exception out: a
    // failure ends the run and comes back in the result, shown nowhere (the
    // window shows it). The files not written by then stay as they were.
    ResultadoGeracao CALCULA_ARQUIVO(const PedidoGeracao &pedido);

    // How a failure of a run is told to the user (also one met while its
    // request was being made).
    FalhaGeracao falhaDe(const std::exception &e);

    // Runs the long part of a run (loading the figures and writing the
    // files), which talks to the window only through `tela`; whatever it
    // throws must come out of the executor. Without one it runs in place.
    std::function<void(const std::function<void()> &parte)> executor;
    // The attachments that long part reads through. Null: the main data
    // module's connections, which only a run in place (on the main thread)
    // uses; the executor gives a run on its own thread attachments of its own.
    plat::SqlConnection *conexao = nullptr;
    plat::SqlConnection *conexaoSeg = nullptr;

    // What the last run read of the exercise's own settings (CADCLI and
    // PARAMSIOPS) before loading the figures: the health-fund condition of
    // the cash query, and "1" where the entity reports the current
    // exercise's sources only ("_" otherwise).
    QString FILTRO_FUNDO;
    QString PARAMETRO_FONTE = QStringLiteral("_");

    // Code suffix ("C") or line number (any other text) of the n-th row of
    // the tables whose rows the engine numbers itself.
    static QString Retorna_codigo_Linha(const QString &campo, int seq);
    // SQL condition on <alias>.FONTE_STN of source line 1 to 13 of the cash,
    // consortium and remaining-payables tables; empty outside 1 to 13.
    static QString RETORNA_FILTRO_FONTE_LINHA(int linha, const QString &alias);

    // --- the catalogues, the loaded figures and the in-memory tables --------
    plat::ClientDataSet cdsXMLReceita{QStringLiteral("cdsXMLReceita")};
    plat::ClientDataSet cdsXMLDespesa{QStringLiteral("cdsXMLDespesa")};

    plat::ClientDataSet cdsReceita{QStringLiteral("cdsReceita")};
    plat::ClientDataSet cdsReceitaSEG{QStringLiteral("cdsReceitaSEG")};
    plat::ClientDataSet cdsDespesa{QStringLiteral("cdsDespesa")};
    plat::ClientDataSet cdsDespesaSEG{QStringLiteral("cdsDespesaSEG")};
    plat::ClientDataSet cdsRestos{QStringLiteral("cdsRestos")};
    plat::ClientDataSet cdsDispCaixa{QStringLiteral("cdsDispCaixa")};

    plat::ClientDataSet cdsGeraArquivoRECEITA{QStringLiteral("cdsGeraArquivoRECEITA")};
    plat::ClientDataSet cdsGeraArquivoDESPESA{QStringLiteral("cdsGeraArquivoDESPESA")};
    plat::ClientDataSet cdsGeraArquivoRAPCancelados{QStringLiteral("cdsGeraArquivoRAPCancelados")};
    plat::ClientDataSet cdsGeraArquivoRAPNaoCumprido{
        QStringLiteral("cdsGeraArquivoRAPNaoCumprido")};
    plat::ClientDataSet cdsGeraArquivoDispCaixa{QStringLiteral("cdsGeraArquivoDispCaixa")};
    plat::ClientDataSet cdsGeraArquivoFonteCons{QStringLiteral("cdsGeraArquivoFonteCons")};
    plat::ClientDataSet cdsGeraArquivoRAPInscritos{QStringLiteral("cdsGeraArquivoRAPInscritos")};
    plat::ClientDataSet cdsGeraArquivoRAPPagos{QStringLiteral("cdsGeraArquivoRAPPagos")};
    plat::ClientDataSet cdsGeraArquivoRAPCancelPres{QStringLiteral("cdsGeraArquivoRAPCancelPres")};

    plat::ClientDataSet cdsRAPCancelados{QStringLiteral("cdsRAPCancelados")};
    plat::ClientDataSet cdsRAPNaoCumprido{QStringLiteral("cdsRAPNaoCumprido")};
    plat::ClientDataSet cdsFonteCons{QStringLiteral("cdsFonteCons")};
    plat::ClientDataSet cdsRAPInscritos{QStringLiteral("cdsRAPInscritos")};
    plat::ClientDataSet cdsRAPPagos{QStringLiteral("cdsRAPPagos")};
    plat::ClientDataSet cdsRAPCancelPres{QStringLiteral("cdsRAPCancelPres")};

    // The remaining-payables tables by year of inscription, 41, 42 and 44:
    // what tells one from the others, one row each (kTabelasPorAno, in
    // UdmGeraBimestral_PorAno.cpp). One layout, one loader and one writer
    // read the row of their table.
    struct TabelaPorAno
    {
        int numero;
        plat::ClientDataSet TdmGeraBimestral::*carregada; // the figures by source line
        plat::ClientDataSet TdmGeraBimestral::*saida;     // the output table
        const char16_t *titulo;                           // of the file
        // Table 41: V0 and V1 hold the payables still due at the end of the
        // exercise, before the ten year pairs.
        bool apagar;
        // The loader: what it sums over which carried health commitments
        // (%FIM%: the period's end) and how a column picks processed or
        // unprocessed payables (%R%: S or N).
        const char *valor;
        const char *origem;
        const char *condicoes;
        const char *rproc;
        // The writer: the record's tag, ten groups of three columns with
        // their captions, then four fixed totals; the captions of 42 and 44
        // carry SIOPS's unbalanced parentheses.
        const char *tag;
        int colunas[10][3];
        const char16_t *titulos[3];
        const char16_t *totais[4]; // V30 .. V33, written whole
        bool parentesesDesiguais;

        int pares() const { return apagar ? 11 : 10; }       // V pairs of the loaded table
        int primeiroCampo() const { return apagar ? 3 : 0; } // of the year pairs
    };

    // The expense-table filters and titles of a run in the order written.
    struct GrupoDespesa
    {
        int tipo;
        QString titulo;
        QString filtro;
    };
    std::vector<GrupoDespesa> gruposDespesa(const PedidoGeracao &p) const;

    // The LIKE patterns of the source code ("_.502%", "_.214.0000") on which
    // the expense tables of an exercise select their rows, read from the
    // tables' own conditions, any first digit; those of the 6th bimester's
    // tables included. The health expense records of the budget reach the
    // files through these tables only: the other tables read the cash, the
    // consortia and the commitments.
    static const QStringList &PadroesFonte(int ano);
    // A health expense record of the exercise that the check before a
    // generation or a report holds back: without a source, or with a code
    // that is neither one of the exercise's national codes nor taken by one
    // of its PadroesFonte (FontesSTN::SemFonteDoExercicio). The value read
    // from a record, and the same as an SQL condition on <alias>.FONTE_STN.
    static bool SemFonteNaGeracao(const QString &fonte, int ano);
    static QString CondicaoSemFonteNaGeracao(const QString &alias, int ano);
    // Each expense table is written in this many subfunction groups.
    static constexpr int kGruposSubfuncao = 8;

    // Every file a run of the request may write, in the order written (an
    // expense group's file is written only when the group has rows).
    std::vector<QString> ArquivosDaGeracao(const PedidoGeracao &p) const;
    // Raises plat::Exception, naming the file, when the name of one of them
    // is too long for its folder: checked before any is written, so that a
    // run never stops halfway for it.
    void VerificaNomesArquivos(const PedidoGeracao &p) const;

    // Loads a SIOPS catalogue file of the table-definition folder into a
    // dataset of the five catalogue fields, sorted by CODIGO. Raises
    // plat::EDatabaseError when the file is missing, unreadable or lacks a
    // field of the right type. The folder is the installation's; a run
    // gives the one of its request.
    static void CarregaCatalogo(plat::ClientDataSet &cds, const QString &arquivo);
    static void CarregaCatalogo(plat::ClientDataSet &cds, const QString &pasta,
                                const QString &arquivo);

private:
    friend struct TdmGeraBimestralTeste;

    // Frame. The court systems come in the request.
    void CARREGA_PARAMETROS(const PedidoGeracao &p);
    void ATUALIZA_ESTATUS(const PedidoGeracao &p, const QString &ARQ, const QString &CONDICAO);
    void ALTERA_COMPONENTE(const QString &PROPRIEDADE, const plat::Variant &valor);
    void ATUALIZA_GAUGE(ITelaGeracao::Medidor g, int posicao, int maximo, bool passo);
    void PREPARA_DADOS(const PedidoGeracao &p);
    void CRIA_ESTRUTURAS(const PedidoGeracao &p);
    void CARREGA_DADOS(const PedidoGeracao &p);
    void GERA_ARQUIVOS(const PedidoGeracao &p);

    // In-memory tables.
    void CRIA_ESTRUTURA_RECEITA(const PedidoGeracao &p);
    void CRIA_ESTRUTURA_DESPESA(const PedidoGeracao &p);
    void CRIA_ESTRUTURA_RAP_CANCELADOS();
    void CRIA_ESTRUTURA_RAP_NAO_CUMPRIDO();
    void CRIA_ESTRUTURA_DISP_CAIXA();
    void CRIA_ESTRUTURA_FONTE_CONSORCIO();
    void CRIA_ESTRUTURA_RAP_INSCRITOS();
    void CRIA_ESTRUTURA_RAP_PAGOS();
    void CRIA_ESTRUTURA_RAP_CANCEL_PRES();

    // Loaders.
    void CARREGA_RECEITA(const PedidoGeracao &p);
    void CARREGA_DESPESA(const PedidoGeracao &p);
    void CARREGA_RAP_CANCELADOS(const PedidoGeracao &p);
    void CARREGA_RAP_NAO_CUMPRIDO(const PedidoGeracao &p);
    void CARREGA_DISP_CAIXA(const PedidoGeracao &p);
    void CARREGA_FONTE_CONSORCIO(const PedidoGeracao &p);
    void CARREGA_RAP_INSCRITOS(const PedidoGeracao &p);
    void CARREGA_RAP_PAGOS(const PedidoGeracao &p);
    void CARREGA_RAP_CANCEL_PRES(const PedidoGeracao &p);

    // Statements (public to the tests through the friend).
    QString SQL_RECEITA(const PedidoGeracao &p) const;
    QString SQL_RECEITA_SEG(const PedidoGeracao &p) const;
    QString SQL_DESPESA(const PedidoGeracao &p) const;
    QString SQL_RESTOS() const;
    QString SQL_DESPESA_SEG(const PedidoGeracao &p) const;
    QString SQL_DISP_CAIXA(const PedidoGeracao &p) const;
    QString SQL_FONTE_CONSORCIO(const PedidoGeracao &p, int linha) const;
    QString SQL_RAP_INSCRITOS(const PedidoGeracao &p, int linha) const;
    QString SQL_RAP_PAGOS(const PedidoGeracao &p, int linha) const;
    QString SQL_RAP_CANCEL_PRES(const PedidoGeracao &p, int linha) const;
    // The same figures in one pass: the revenue with its deductions grouped
    // once; V0 and V1 of table 41 for every source line; the year columns of
    // table 41, 42 or 44 for every source line and year.
    QString SQL_RECEITA_UMA_PASSAGEM(const PedidoGeracao &p) const;
    QString SQL_APAGAR_POR_LINHA() const;
    QString SQL_RAP_POR_ANO(const PedidoGeracao &p, const TabelaPorAno &t) const;
    // The reference statement of table 41, 42 or 44 for one source line.
    QString SQL_RAP_LINHA(const PedidoGeracao &p, const TabelaPorAno &t, int linha) const;
    // Tables 52 and 53: one year's commitments, liquidations and payments
    // (the reference), and every year of `anos` in one statement.
    QString SQL_RAP_CANCELADOS(const PedidoGeracao &p, int ano) const;
    QString SQL_RAP_NAO_CUMPRIDO(const PedidoGeracao &p, int ano) const;
    QString SQL_RAP_ANO_REF(const PedidoGeracao &p, const QString &modalidades,
                            const std::vector<int> &anos) const;
    using SqlAnoRef = QString (TdmGeraBimestral::*)(const PedidoGeracao &, int) const;
    void carregaAnoRef(const PedidoGeracao &p, plat::ClientDataSet &destino, SqlAnoRef sqlAno,
                       const QString &modalidades, int anoInicial, const std::vector<int> &numeros);
    void carregaRapPorAno(const PedidoGeracao &p, const TabelaPorAno &t);

    // Writers.
    QString nomeArquivo(const PedidoGeracao &p, const QString &titulo) const;
    // Writes a file whole and notes it on the status row being written.
    void grava(const ArquivoIMPT::Arquivo &arquivo);
    void GERA_ARQUIVO_RECEITA(const PedidoGeracao &p);
    // The expense rows every expense table reads: the exercise's, and in the
    // 6th bimester the payables to inscribe and the next exercise's budget
    // (when its database is there). Each input is sorted by CODIGO;SUBFUNCAO
    // once for all the tables, and each of its rows carries the subfunction
    // groups it falls in (bit k: group k, 11 + k in the files).
    struct EntradaDespesa
    {
        plat::ClientDataSet *cds = nullptr; // none: the input is not read
        std::vector<std::uint8_t> grupos;   // by position in the sorted rows
    };
    struct EntradasDespesa
    {
        EntradaDespesa despesa, restos, seguinte;
    };
    // One subfunction group of an expense table: the positions of its rows
    // in each sorted input, in order.
    struct LinhasGrupo
    {
        std::vector<int> despesa, restos, seguinte;
    };
    EntradasDespesa ordenaDespesas(const PedidoGeracao &p);
    // The rows of every subfunction group of the table whose source
    // condition is given, in the order the group's file reads them.
    static std::array<LinhasGrupo, kGruposSubfuncao> linhasDosGrupos(const EntradasDespesa &e,
                                                                     const QString &condicao);
    void GERA_DESPESA_SUBFUNCOES(const PedidoGeracao &p, const EntradasDespesa &entradas, int tipo,
                                 const QString &condicao, const QString &titulo);
    // tipo: "<expense group>_<subfunction group>", the first field of every record.
    void GERA_ARQUIVO_DESPESA(const PedidoGeracao &p, const EntradasDespesa &entradas,
                              const LinhasGrupo &linhas, const QString &tipo, const QString &titulo,
                              const QString &grupo);
    void GERA_ARQUIVO_RAP_CANCELADOS(const PedidoGeracao &p);
    void GERA_ARQUIVO_RAP_NAO_CUMPRIDO(const PedidoGeracao &p);
    void GERA_ARQUIVO_DISP_CAIXA(const PedidoGeracao &p);
    void GERA_ARQUIVO_FONTE_CONSORCIO(const PedidoGeracao &p);
    void GERA_ARQUIVO_RAP_INSCRITOS(const PedidoGeracao &p);
    void GERA_ARQUIVO_RAP_PAGOS(const PedidoGeracao &p);
    void GERA_ARQUIVO_RAP_CANCEL_PRES(const PedidoGeracao &p);
    void geraTabela52ou53(const PedidoGeracao &p, plat::ClientDataSet &carregada,
                          plat::ClientDataSet &saida, const QString &tipo, const QString &titulo);
    // Tables 41, 42 and 44, each by its row.
    static const TabelaPorAno kTabelasPorAno[3];
    static const TabelaPorAno &tabelaPorAno(int numero);
    void CRIA_ESTRUTURA_POR_ANO(const TabelaPorAno &t);
    void CARREGA_POR_ANO(const PedidoGeracao &p, const TabelaPorAno &t);
    void GERA_ARQUIVO_POR_ANO(const PedidoGeracao &p, const TabelaPorAno &t);
    // The catalogue row of a code that yields a record (not a title row).
    bool localizaCatalogo(plat::ClientDataSet &catalogo, const plat::Variant &codigo);

    std::unique_ptr<ITelaGeracao> m_telaVazia; // used while no window is given
    // What the run under way has done so far (its status rows and times).
    ResultadoGeracao m_resultado;

    ITelaGeracao &t();
    plat::SqlConnection &con() const;
    plat::SqlConnection &conSeg() const;
};
