#pragma once

#include "AbasConfirmadas.h"
#include "Intercept.TForm.h"
#include "Report.h"
#include "UPrincipalSIOPS.h"
#include "UdmRelacionar.h"

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class TFLista;

namespace plat {
class DataSetModel;
}

// The relationship editor: the entity's revenue records, expense elements
// and budget deductions, each with the SIOPS line it is related to, for the
// current exercise and (when its database exists) the next one. F2 picks a
// line from the catalogue; the popup clears; "&Salvar" writes the tab;
// "Imprimir" lists the tab. The main window opens it on one page, whose
// tabs the user does not switch.
class TFRelacionar : public TForm
{
    Q_OBJECT
public:
    using Pagina = TdmRelacionar::Pagina;
    using Aba = TdmRelacionar::Aba;

    // Where a listing goes: the preview unless a test puts its own here.
    static std::function<void(rpt::Report &)> saida;
    // How the pick list is shown: modally unless a test answers for the user.
    static std::function<int(TFLista &)> exibeLista;

    explicit TFRelacionar(QWidget *parent = nullptr);
    ~TFRelacionar() override;

    // What the main window does before showing it: the title, the page (its
    // tabs hidden) and whether the automatic relationship and the exchange
    // file are offered.
    void Prepara(const QString &titulo, Pagina pagina, bool botoes);

    TdmRelacionar dados;

    QLabel *lblTitulo;
    QTabWidget *RzPageControlTipo;
    QWidget *TabSheetReceita;
    QWidget *TabSheetDespesa;
    QWidget *TabSheetDeduz;
    // The two exercises' tabs of each page: leaving one with edits asks first.
    TAbasConfirmadas *RzPageControlR;
    TAbasConfirmadas *RzPageControlD;
    TAbasConfirmadas *RzPageControlA;
    QWidget *TabSheetR_BIM;
    QWidget *TabSheetR_ANU;
    QWidget *TabSheetD_BIM;
    QWidget *TabSheetD_ANU;
    QWidget *TabSheetA_BIM;
    QWidget *TabSheetA_ANU;
    QTableView *DBGridR_BIM;
    QTableView *DBGrid1;
    QTableView *DBGridD_BIM;
    QTableView *DBGridD_ANU;
    QTableView *DBGridDEDUZ;
    QTableView *DBGridDEDUZ_ANU;
    QLabel *lblF2;
    QLabel *StatusBar1;
    QPushButton *BitRelacionar;
    QPushButton *BntExportar;
    QPushButton *BntImportar;
    QPushButton *BntImprimir;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    QMenu *PopLimpar;
    QAction *LimparaCampo1;
    QAction *LimparTodosSIOPS1;

    // The page and tab the user is on.
    Pagina PaginaAtiva() const;
    Aba AbaAtiva() const;
    QTabWidget *Abas(Pagina pagina) const;
    QTableView *Grade(Pagina pagina, Aba aba) const;
    plat::DataSetModel *Modelo(Pagina pagina, Aba aba) const;

    // The page being left or closed has edits not saved.
    bool RegPendenteSalvar = false;

    void btnOKClick();
    void BntImprimirClick();
    void LimparaCampo1Click();
    void LimparTodosSIOPS1Click();
    // F2 on a grid: the pick list for its current row.
    void LocalizaConta(Pagina pagina, Aba aba);
    void BitRelacionarClick();
    void BntExportarClick();
    void BntImportarClick();

    // Colour of a cell: alternating rows, the relationship code in red when
    // it is empty or not a line of the page's catalogue, the selected row's
    // other cells in orange.
    static QColor CorCelula(int recno, bool colunaCodigo, bool codigoValido, bool selecionada);

    void reject() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void MontaPagina(Pagina pagina, QWidget *folha, TAbasConfirmadas *abas, QWidget *atual,
                     QWidget *seguinte, QTableView *gradeAtual, QTableView *gradeSeguinte);
    void Abertura();
    // Before the user leaves a tab with edits: whether to save them first.
    // False keeps the user on the tab (Cancel, or a save that failed).
    bool PodeSairDaAba(Pagina pagina, Aba aba);
    void CarregaAba(Pagina pagina, Aba aba);
    bool Grava(Pagina pagina, Aba aba, bool avisa);
    bool PodeFechar();
    void Posiciona(Pagina pagina, Aba aba);
    void MostraLinha(Pagina pagina, Aba aba);
    bool CodigoValido(Pagina pagina, Aba aba, int linha) const;

    struct GradeAba
    {
        QTableView *grade = nullptr;
        plat::DataSetModel *modelo = nullptr;
    };
    GradeAba m_grades[3][2];
    bool m_mostrada = false;
    // The tabs are being set up: none is loaded for it.
    bool m_montando = false;
};

// Opens the editor modally over the parent (the main window's menu entries).
// A window that cannot be made is reported, not raised.
void AbreTelaRelacionar(QWidget *parent, const QString &titulo,
                        TfrmPrincipalSIOPS2022::PaginaRelacionamento pagina, bool botoes);
