#pragma once

#include "ClientDataSet.h"
#include "Report.h"
#include "UTelaGeracao.h"

#include <QString>

#include <functional>
#include <memory>

class TdmSIOPS;
class IPCASP;
namespace plat {
class SqlConnection;
}

// The revenue and expense reports of a bimester, mapped onto the SIOPS lines:
// RelReceita and RelDespesa for bimesters 1 to 5, the landscape
// RelReceitaSexto and RelDespesaSexto for the 6th, which add the remaining
// payables to be inscribed and the next exercise's budget. Each report is a
// data object of the report engine, filled here and handed to `saida`.
//
// Made by the generation window (reports after the files), by the report
// window, and by the funding-source window, which uses only cdsFichas.
class TdmRelatorio : public IRelatorioGeracao
{
public:
    // Where a filled report goes. The program puts rpt::ImprimeRelatorio
    // here (the preview with the program's output defaults), which lives in
    // the report library's window part that this module does not link; a
    // test puts its own. One point for the whole program: three windows make
    // this module, and the funding-source window makes it without knowing of
    // reports at all, so no owner could hand the output to every instance.
    static std::function<void(rpt::Report &)> saida;

    // Loads the two SIOPS catalogues of the table-definition folder; a
    // missing or unreadable file raises the platform's error and nothing is
    // made.
    TdmRelatorio();
    ~TdmRelatorio() override;
    TdmRelatorio(const TdmRelatorio &) = delete;
    TdmRelatorio &operator=(const TdmRelatorio &) = delete;

    // --- set by the caller before IMPRIMIR -----------------------------------
    QString relatorio; // "Receita" or "Despesa"
    Bimestre bimestre; // its period; the 6th has reports of its own
    // Called when a report is filled, just before it goes out, and before
    // a message that nothing is printed (the caller closes its wait window
    // there, so that neither is under it).
    std::function<void()> aoImprimir;

    // How the revenue report reads its figures: the postings once for every
    // line (the program's way), or with the Parts' sub-selects per line and
    // column (the reference the tests and the benchmark compare it with).
    enum class Carga { UmaPassagem, SubconsultaPorLinha };
    Carga carga = Carga::UmaPassagem;
    // The figures of a report are read on a thread of their own, over
    // attachments of their own, while the main thread waits as for a long
    // database call (ExecutaEmSegundoPlano); otherwise on the caller's
    // thread over the main data module's connections.
    static inline bool lerEmSegundoPlano = true;

    // Prints the report that `relatorio` names for `bimestre`. Database
    // errors propagate to the caller.
    void IMPRIMIR();
    // The generation window's request: the fields above, then IMPRIMIR.
    void IMPRIMIR(const PedidoRelatorio &pedido) override;

    // The SIOPS catalogues (revenue 2021, expense 2018), in file order.
    plat::ClientDataSet cdsXMLReceita{QStringLiteral("cdsXMLReceita")};
    plat::ClientDataSet cdsXMLDespesa{QStringLiteral("cdsXMLDespesa")};
    // The report rows; their after-open handlers fill the SIOPS names.
    plat::ClientDataSet cdsReceita{QStringLiteral("cdsReceita")};
    plat::ClientDataSet cdsDespesa{QStringLiteral("cdsDespesa")};
    // The 6th bimester: next exercise's budget, remaining payables.
    plat::ClientDataSet cdsReceitaSEG{QStringLiteral("cdsReceitaSEG")};
    plat::ClientDataSet cdsDespesaSEG{QStringLiteral("cdsDespesaSEG")};
    plat::ClientDataSet cdsRestos{QStringLiteral("cdsRestos")};
    // The health expense records of the funding-source window; applying its
    // changes writes DESDIS by FICHA.
    plat::ClientDataSet cdsFichas{QStringLiteral("cdsFichas")};

    // The four layouts; their rows, header and title are filled when printed.
    rpt::Report RelReceita;
    rpt::Report RelDespesa;
    rpt::Report RelReceitaSexto;
    rpt::Report RelDespesaSexto;

    // The statement cdsFichas opens with unless its user sets another.
    static QString SQL_FICHAS();
    // The funding-source window's statement: every health record of the
    // budget, by FICHA, with the window's filter (a program text such as the
    // main window's records without a source, or empty) after the fixed
    // conditions.
    static QString SQL_FICHAS_TELA(const QString &filtro);
    // The count, as TOT, of the expense elements health spending uses that
    // have no SIOPS line: above 0, no expense report is printed.
    static QString SQL_DESPESA_SEM_RELACIONAMENTO();

private:
    friend struct TdmRelatorioTeste;

    std::shared_ptr<IPCASP> RETORNA_PCASP() const;

    // The reading of each report (on the reading's thread), and the rows it
    // leaves to print: cdsReceita, cdsDespesa or cdsAux.
    plat::ClientDataSet *IMPRIME_RECEITA();
    plat::ClientDataSet *IMPRIME_DESPESA();
    // Runs a report's reading where lerEmSegundoPlano says.
    void le(const std::function<void()> &leitura);
    // A sign of life of the reading (raises plat::EAbort once given up).
    void sinal() const
    {
        if (m_sinal)
            m_sinal();
    }
    plat::SqlConnection &con() const;
    plat::SqlConnection &conSeg() const;
    // False, with the message kept for the main thread to show, when a code
    // of that kind has no SIOPS line.
    bool VERIFICA_SEM_RELACIONAMENTO(const QString &tipo);
    void MONTA_FILTRO_FONTE_TOTAL();

    QString SQL_RECEITA() const;
    QString SQL_RECEITA_UMA_PASSAGEM() const;
    QString SQL_RECEITA_SEG() const;
    QString SQL_DESPESA() const;
    QString SQL_RESTOS() const;
    QString SQL_DESPESA_SEG() const;

    void preencheNomes(plat::ClientDataSet &linhas, plat::ClientDataSet &catalogo,
                       const QString &codigo, const QString &formatado, const QString &nome,
                       QString (*mascara)(const QString &));
    void cdsReceitaAfterOpen();
    void cdsDespesaAfterOpen();
    // The preview's title and the page header of the entity, then out.
    void imprime(rpt::Report &relatorio, plat::ClientDataSet &linhas);
    void RelDespesaPreviewFormCreate(rpt::Report &relatorio);
    // An in-memory copy of the rows' layout and rows (the 6th bimester).
    void copiaParaAux(plat::ClientDataSet &origem);
    void montaLayouts();

    std::unique_ptr<TdmSIOPS> FDmSIOPS;
    QString PARAMETRO_FONTE_TOTAL;
    int m_exercicio = 0; // MEXER of the entity, read before the reading
    // What the reading has to tell (a missing relationship).
    QString m_aviso;
    // While a reading runs: its connections and its sign of life.
    plat::SqlConnection *m_conexao = nullptr;
    plat::SqlConnection *m_conexaoSeg = nullptr;
    std::function<void()> m_sinal;
    std::unique_ptr<plat::ClientDataSet> cdsAux; // only while a 6th-bimester report is built
};

// The page header of the reports: the entity's name, address, CNPJ and
// exercise from the exercise database, and its logo unless it is marked not
// to be shown.
rpt::PageHeader CabecalhoEntidade();

// Gives the generation window the report module of its optional reports
// after the files. The program calls it once at start-up.
void RegistraRelatorios(FabricaRelatorioGeracao &fabrica);
