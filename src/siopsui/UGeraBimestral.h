#pragma once

#include "Intercept.TForm.h"
#include "UJanelaFilha.h"
#include "UTelaGeracao.h"

#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ExecucaoGeracao;
class TQxGauge;
class TdmGeraBimestral;
class TdmSIOPS;
class TfrmAguardeVista;

// The window in which the user generates the ".IMPT" files of a bimester:
// bimester, output folder, optional reports, and the run's progress in the
// status list and two gauges, which the generation engine drives through
// this window's ITelaGeracao.
class TfrmGerarBimestral : public TForm, public ITelaGeracao, public IJanelaFilha
{
    Q_OBJECT
public:
    // `fabricaRelatorio` makes the report module of the reports after the
    // files; without it "Imprimir Relatórios" stays disabled.
    explicit TfrmGerarBimestral(FabricaRelatorioGeracao fabricaRelatorio = {},
                                QWidget *parent = nullptr);
    ~TfrmGerarBimestral() override;

    // SIOPSZELT.INI in the program data folder.
    static QString ArquivoIni();
    // Where the files go for the folder text as typed: into the folder when
    // the whole text names one (a closing "/" forgotten), else the text is
    // the files' path prefix (folder and the start of their names).
    static QString CaminhoArquivos(const QString &digitado);
    // The picture of a status row's state (1 written, 2 being written,
    // 3 wrong data, 4 nothing found).
    static QIcon imagemStatus(int imagem);

    TdmGeraBimestral &motor() const { return *_dmGera; }
    // The request and the result of the window's last run.
    const PedidoGeracao &pedido() const { return m_pedido; }
    const ResultadoGeracao &resultado() const { return m_resultado; }

    void btnGeraArqClick();
    void btnAbrirClick();
    void btnEntidadeClick();
    void edEmpresaExit();
    void CheckRelClick();
    void btnVisualizarClick();
    // Gives up a run that waits on the database server.
    void btnDesistirClick();

    // Kept for the family's error list; a run reaches neither.
    void ESCREVE_ERRO(const QString &MSG, const QString &TIPO);
    void ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO, const QString &QuantasLin,
                         const QString &Erros);
    bool ERRO = false;

    // --- ITelaGeracao -------------------------------------------------------
    void defineTextoGerando(const QString &texto) override;
    void mostraTextoGerando(bool visivel) override;
    void adicionaStatus(const QString &arquivo, int imagem) override;
    void concluiStatus(const QString &data, int imagem) override;
    int posicao(Medidor m) const override;
    void definePosicao(Medidor m, int posicao) override;
    void defineMaximo(Medidor m, int maximo) override;
    void mostraAguarde() override;
    void fechaAguarde() override;
    void aguardandoServidor(int segundos) override;
    void servidorRespondeu() override;

    // --- IJanelaFilha ---------------------------------------------------------
    bool AlteracoesPendentes() const override { return false; }
    bool GravaAlteracoes() override { return true; }
    bool EmExecucao() const override { return m_executando; }

    // --- components -----------------------------------------------------------
    QComboBox *cboReferencia;
    QLineEdit *edCaminho;
    QPushButton *btnAbrir;
    QGroupBox *grpEntidade;
    QLineEdit *edEmpresa;
    QLabel *lblNome;
    QPushButton *btnEntidade;
    QCheckBox *CheckRel;
    QCheckBox *chReceitas;
    QCheckBox *chDespesas;
    QLabel *lblStatus;
    QTreeWidget *lstStatus;
    TQxGauge *GTodos;
    TQxGauge *GParte;
    QPushButton *btnGeraArq;
    QPushButton *btnVisualizar;
    QPlainTextEdit *Memo1;
    QListWidget *lstContador;
    QWidget *painelLegenda;
    QWidget *pnlEsperaServidor;
    QLabel *lblEsperaServidor;
    QPushButton *btnDesistir;
    QTreeWidgetItem *ilst = nullptr;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void GeraArquivos();
    // The existing folder takes new files and the names of every file of
    // the bimester under `caminho` (the files' path prefix) fit there;
    // otherwise the user is told why and nothing is loaded or written.
    bool PastaAceitaArquivos(const QString &pasta, const Bimestre &bimestre,
                             const QString &caminho);
    // One failure, one message: a run given up only says so in the window.
    void MostraFalha(const FalhaGeracao &falha);
    // How the last run ended: the box of success and the reports asked
    // for, or the failure.
    // The checks before a run, after the folder's name: the folder and the
    // files' names, then what reads the databases; false when one refused
    // the run (and told the user why). Raises what a read raised.
    bool VerificaAntesDeGerar(const QString &pasta);
    void MostraResultado();
    void abreAguarde();
    TQxGauge *medidor(Medidor m) const;

    std::unique_ptr<TdmSIOPS> FDmSIOPS;
    std::unique_ptr<IRelatorioGeracao> m_relatorios; // null: no reports
    std::unique_ptr<TdmGeraBimestral> _dmGera;
    std::unique_ptr<ExecucaoGeracao> m_execucao;
    std::unique_ptr<TfrmAguardeVista> m_aguarde;
    PedidoGeracao m_pedido;
    ResultadoGeracao m_resultado;
    bool m_aguardePedido = false; // the engine asked for the wait window
    bool m_executando = false;
};

// The family's list of inconsistencies found in a file ("Relatório de
// Inconsistência"); its print-out belongs to the reports.
class TFrmErros : public TForm
{
    Q_OBJECT
public:
    // Prints the list with the entity's header; "Imprimir" stays disabled
    // without it.
    static std::function<void(const QString &texto)> imprime;

    explicit TFrmErros(const QString &texto, QWidget *parent = nullptr);

    QPlainTextEdit *Memo;
    QPushButton *btnImprimir;
    QPushButton *btnSair;
};
