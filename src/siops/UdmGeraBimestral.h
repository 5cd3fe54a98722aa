#pragma once

#include "ClientDataSet.h"
#include "UTelaGeracao.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat {
class SqlConnection;
}
class TdmSIOPS;

// How a run ended when it did not write every file, and what the user reads
// about it.
struct FalhaGeracao
{
    enum Tipo {
        Nenhuma,      // every file written
        Interrompida, // given up (by the user, or by someone who has told why)
        Conexao,      // the database server did not answer or the link broke
        Outra,        // any other error: `texto` is its own text
    };
    Tipo tipo = Nenhuma;
    QString texto;
};

// The generation engine: for one bimester it loads the exercise's figures,
// maps them onto SIOPS lines through the stored relationships and the SIOPS
// catalogues, and writes one ".IMPT" file per SIOPS table or sub-table into
// the chosen folder, reporting its progress to the window's ITelaGeracao.
class TdmGeraBimestral
{
public:
    // Makes the report module of the optional reports (none until the
    // report module sets it).
    static std::function<std::unique_ptr<IRelatorioGeracao>()> fabricaRelatorio;

    TdmGeraBimestral();
    ~TdmGeraBimestral();
    TdmGeraBimestral(const TdmGeraBimestral &) = delete;
    TdmGeraBimestral &operator=(const TdmGeraBimestral &) = delete;

    // --- filled by the window before each run ------------------------------
    ITelaGeracao *tela = nullptr;
    QString DATA_INICIAL;    // "dd.mm.yyyy"
    QString DATA_FINAL;      // "dd.mm.yyyy", last day of the bimester's 2nd month
    QString CAMINHO_ARQUIVO; // output folder as typed: the prefix of every file name
    QString BIMESTRE_REF;    // "3º_Bimestre_"
    QString FILTRO_FUNDO;    // health-fund condition of the cash query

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

    // One whole generation. Never lets an exception out: a failure ends the
    // run and comes back, shown nowhere yet (the window shows it). The files
    // not written by then stay as they were.
    FalhaGeracao CALCULA_ARQUIVO();

    // Runs the long part of a run (loading the figures and writing the
    // files), which talks to the window only through `tela`; whatever it
    // throws must come out of the executor. Without one it runs in place.
    // Parameters, the closing message and the reports stay with the caller.
    std::function<void(const std::function<void()> &parte)> executor;
    // The attachments that long part reads through; null: the main data
    // module's connections.
    plat::SqlConnection *conexao = nullptr;
    plat::SqlConnection *conexaoSeg = nullptr;

    // Where the last run spent its time: loading the figures (the database's
    // statements and the rows they return) and writing the files.
    struct Tempos
    {
        qint64 cargaMs = 0;
        qint64 arquivosMs = 0;
        // Each loader's share of cargaMs, in the order they ran.
        std::vector<std::pair<QString, qint64>> carregadores;
    };
    Tempos ultimaExecucao() const { return m_tempos; }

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

    // The expense-table filters and titles in the order written (for the
    // window's tests and the reports).
    struct GrupoDespesa
    {
        int tipo;
        QString titulo;
        QString filtro;
    };
    std::vector<GrupoDespesa> gruposDespesa() const;

    // Loads a SIOPS catalogue file of the table-definition folder into a
    // dataset of the five catalogue fields, sorted by CODIGO. Raises
    // plat::EDatabaseError when the file is missing, unreadable or lacks a
    // field of the right type.
    static void CarregaCatalogo(plat::ClientDataSet &cds, const QString &arquivo);

private:
    friend struct TdmGeraBimestralTeste;

    bool sextoBimestre() const;
    QString P() const { return PARAMETRO_FONTE; }

    // Frame. The court systems come from the entity row, read beforehand on
    // the main thread.
    void CARREGA_PARAMETROS(bool saepc, bool audesp);
    FalhaGeracao falhaDe(const std::exception &e);
    void ATUALIZA_ESTATUS(const QString &ARQ, const QString &CONDICAO);
    void ALTERA_COMPONENTE(const QString &PROPRIEDADE, const plat::Variant &valor);
    void ATUALIZA_GAUGE(ITelaGeracao::Medidor g, int posicao, int maximo, bool passo);
    void PREPARA_DADOS();
    void CRIA_ESTRUTURAS();
    void CARREGA_DADOS();
    void GERA_ARQUIVOS();
    void imprimeRelatorios();

    // In-memory tables.
    void CRIA_ESTRUTURA_RECEITA();
    void CRIA_ESTRUTURA_DESPESA();
    void CRIA_ESTRUTURA_RAP_CANCELADOS();
    void CRIA_ESTRUTURA_RAP_NAO_CUMPRIDO();
    void CRIA_ESTRUTURA_DISP_CAIXA();
    void CRIA_ESTRUTURA_FONTE_CONSORCIO();
    void CRIA_ESTRUTURA_RAP_INSCRITOS();
    void CRIA_ESTRUTURA_RAP_PAGOS();
    void CRIA_ESTRUTURA_RAP_CANCEL_PRES();

    // Loaders.
    void CARREGA_RECEITA();
    void CARREGA_DESPESA();
    void CARREGA_RAP_CANCELADOS();
    void CARREGA_RAP_NAO_CUMPRIDO();
    void CARREGA_DISP_CAIXA();
    void CARREGA_FONTE_CONSORCIO();
    void CARREGA_RAP_INSCRITOS();
    void CARREGA_RAP_PAGOS();
    void CARREGA_RAP_CANCEL_PRES();

    // Statements (public to the tests through the friend).
    QString SQL_RECEITA() const;
    QString SQL_RECEITA_SEG() const;
    QString SQL_DESPESA() const;
    QString SQL_RESTOS() const;
    QString SQL_DESPESA_SEG() const;
    QString SQL_RAP_CANCELADOS(const QString &ano) const;
    QString SQL_RAP_NAO_CUMPRIDO(const QString &ano) const;
    QString SQL_DISP_CAIXA() const;
    QString SQL_FONTE_CONSORCIO(int linha) const;
    QString SQL_RAP_INSCRITOS(int linha) const;
    QString SQL_RAP_PAGOS(int linha) const;
    QString SQL_RAP_CANCEL_PRES(int linha) const;
    // The same figures in one pass: the revenue with its deductions grouped
    // once; V0 and V1 of table 41 for every source line; the year columns of
    // table 41, 42 or 44 for every source line and year.
    QString SQL_RECEITA_UMA_PASSAGEM() const;
    QString SQL_APAGAR_POR_LINHA() const;
    QString SQL_RAP_POR_ANO(int tabela) const;
    // Tables 52 and 53: every year of `anos` in one statement.
    QString SQL_RAP_ANO_REF(const QString &modalidades, const std::vector<int> &anos) const;
    void carregaAnoRef(plat::ClientDataSet &destino, const QString &modalidades, int anoInicial,
                       const std::vector<int> &numeros);
    void carregaRapPorAno(plat::ClientDataSet &destino, int tabela);

    // Writers.
    QString nomeArquivo(const QString &titulo) const;
    void GERA_ARQUIVO_RECEITA();
    void GERA_DESPESA_SUBFUNCOES(int tipo, const QString &condicao, const QString &titulo);
    // tipo: "<expense group>_<subfunction group>", the first field of every record.
    void GERA_ARQUIVO_DESPESA(const QString &tipo, const QString &titulo, const QString &grupo);
    void GERA_ARQUIVO_RAP_CANCELADOS();
    void GERA_ARQUIVO_RAP_NAO_CUMPRIDO();
    void GERA_ARQUIVO_DISP_CAIXA();
    void GERA_ARQUIVO_FONTE_CONSORCIO();
    void GERA_ARQUIVO_RAP_INSCRITOS();
    void GERA_ARQUIVO_RAP_PAGOS();
    void GERA_ARQUIVO_RAP_CANCEL_PRES();
    void geraTabela52ou53(plat::ClientDataSet &carregada, plat::ClientDataSet &saida,
                          const QString &tipo, const QString &titulo);
    void geraTabelaPorAno(plat::ClientDataSet &carregada, plat::ClientDataSet &saida, int tabela,
                          const QString &titulo, int deslocamento);
    // The catalogue row of a code that yields a record (not a title row).
    bool localizaCatalogo(plat::ClientDataSet &catalogo, const plat::Variant &codigo);

    std::unique_ptr<TdmSIOPS> FDmSIOPS;
    std::unique_ptr<IRelatorioGeracao> FDmRelatorio;
    std::unique_ptr<ITelaGeracao> m_telaVazia; // used while no window is given
    Tempos m_tempos;
    QString PARAMETRO_FONTE = QStringLiteral("_");

    ITelaGeracao &t();
    plat::SqlConnection &con() const;
    plat::SqlConnection &conSeg() const;
};
