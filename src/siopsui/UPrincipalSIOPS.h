#pragma once

#include "ServicosSiops.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QWidget;
class TdmSIOPS;
class TfrmGerarBimestral;

// The program's main window: a banner with "Sair" at the top, the
// "BIMESTRAL" side bar with the generation button, the menu, the status bar
// and the MDI area in which each task opens, one maximised window at a time.
class TfrmPrincipalSIOPS2022 : public QMainWindow
{
    Q_OBJECT
public:
    using PaginaRelacionamento = ::PaginaRelacionamento;

    // `servicos`: the windows of other units its menu opens and what its
    // generation window is given.
    explicit TfrmPrincipalSIOPS2022(ServicosSiops servicos = {}, QWidget *parent = nullptr);
    ~TfrmPrincipalSIOPS2022() override;

    // What the window was given; the menu follows it when next shown.
    ServicosSiops &servicos() { return m_servicos; }

    static QString CaptionDesign();

    QMdiArea *mdiArea() const { return m_mdi; }
    // The visible active task window (its widget, not the MDI frame), or null.
    QWidget *filhaAtiva() const;

    // Opens a task as the only MDI child, maximised, after closing the one
    // open (the user is asked first when it has unsaved edits). Null when the
    // open child stays or cria gives nothing.
    QWidget *ABRE(const std::function<QWidget *()> &cria);
    template <class T> T *ABRE(QPointer<T> &Reference)
    {
        Reference = static_cast<T *>(ABRE([] { return new T(); }));
        return Reference;
    }

    // "Sair": closes the active child, or the program when none is open.
    void btnFecharClick();
    void spGeraBimClick();
    void Relatrios1Click();
    void RelacionamentodaFONTSTN1Click();
    void Relacionamentoda1Click();
    void RelacionamentodaReceitadeDeduoAdmDireta1Click();
    void RelacionamentodaDespesaAdmDireta1Click();
    void ConfiguraesdosArquivos1Click();
    void ParmetroFONTESTN1Click();
    void AtualizarFontes1Click();
    void VerificacoesConsistencia1Click();

    // Closes the active child, asking first about unsaved edits; false when
    // it stays (the user's edits could not be saved, it is busy, or it does
    // not let the user go yet).
    bool FechaFilhaAtiva();
    // The program itself is closing: a task window goes even when it would
    // not let the user leave it.
    bool Encerrando() const { return m_encerrando; }

    // --- components --------------------------------------------------------
    QLabel *Image1;
    QLabel *LBLENTIDADE;
    QToolButton *btnFechar;
    QWidget *Panel2;
    QLabel *RzGroup1;
    QToolButton *spGeraBim;
    QWidget *PCenter;
    QLabel *StatusBar1[4];

    QMenu *RelacionamentodasTabelas1;
    QAction *Relacionamentoda1;
    QAction *RelacionamentodaReceitadeDeduoAdmDireta1;
    QAction *RelacionamentodaDespesaAdmDireta1;
    QAction *RelacionamentodaFONTSTN1;
    QAction *AtualizarFontes1;
    QAction *Relatrios1;
    QAction *VerificacoesConsistencia1;
    QMenu *parametros;
    QAction *ConfiguraesdosArquivos1;
    QAction *ParmetroFONTESTN1;

    QPointer<TfrmGerarBimestral> frmGerarBimestral;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void AtualizaMenu();
    bool FilhaOcupada() const;
    void AbreRelacionarFONTESTN();
    void AbreRelacionamento(const QString &titulo, PaginaRelacionamento pagina, bool botoes);
    QMdiSubWindow *subJanelaAtiva() const;

    QMdiArea *m_mdi;
    ServicosSiops m_servicos;
    std::unique_ptr<TdmSIOPS> FDmSIOPS;
    bool m_encerrando = false;
};

// The program's main window once the program has made it (FECHA_FORM closes
// task windows through it).
extern TfrmPrincipalSIOPS2022 *frmPrincipalSIOPS2022;

// How a task window closes itself: through "Sair" when it is the main
// window's active child, else by itself.
void FECHA_FORM(QWidget *T);
// The window's caption becomes the program's version.
void CaptionForm(QWidget *NameForm);
