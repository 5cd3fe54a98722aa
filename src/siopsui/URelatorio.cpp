/*
 * Lets the user pick a bimester and a report kind, hands both to the window's own report module
 * and prints. The click handler runs guarded and under a wait window, which a callback given to
 * the module takes down before the preview shows. Where the report goes is a static member of the
 * module, set by RegistraImpressaoRelatorios for every instance at once.
 */
#include "URelatorio.h"
#include "JanelasSIOPS.h"

#include "Application.h"
#include "BaseDados.h"
#include "ElementosJanela.h"
#include "ImprimeRelatorio.h"
#include "Messages.h"
#include "UAguardeVista.h"
#include "UdmRelatorios.h"
#include "UdmSIOPS.h"
#include "funcoes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmRelatorio::TfrmRelatorio(QWidget *parent)
    : TForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmRelatorio"));
    setWindowTitle(QStringLiteral("..:: SIOPS ::.."));

    auto *grupoBimestre = new QGroupBox(QStringLiteral(" Selecione o Bimestre"), this);
    cboReferencia = new QComboBox(grupoBimestre);
    cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
    // The list only: the bimester is picked, never typed.
    cboReferencia->setEditable(false);
    cboReferencia->addItems(ListaBimestres());
    // Index -1 shows the placeholder and is what BtnImprimirClick takes as "no bimester chosen".
    cboReferencia->setCurrentIndex(-1);
    cboReferencia->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    cboReferencia->setMaxVisibleItems(12);
    auto *lb = new QVBoxLayout(grupoBimestre);
    lb->addWidget(cboReferencia);

    auto *grupoTipo = new QGroupBox(QStringLiteral(" Relatório "), this);
    rbReceita = new QRadioButton(QStringLiteral("Receita"), grupoTipo);
    rbDespesa = new QRadioButton(QStringLiteral("Despesa"), grupoTipo);
    rbReceita->setChecked(true);
    TipoRelatorio = new QButtonGroup(this);
    TipoRelatorio->addButton(rbReceita, 0);
    TipoRelatorio->addButton(rbDespesa, 1);
    auto *lt = new QHBoxLayout(grupoTipo);
    lt->addWidget(rbReceita);
    lt->addWidget(rbDespesa);

    auto *botoes = BotoesImprimirFechar(this, BtnImprimir, BtnFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupoBimestre);
    layout->addWidget(grupoTipo);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnImprimir, &QPushButton::clicked, this,
            [this] { plat::Application::guarded([this] { BtnImprimirClick(); }); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);

    // FormCreate.
    FDmSIOPS = std::make_unique<TdmSIOPS>();
    FDmRelatorio = std::make_unique<TdmRelatorio>();
}

// Released in reverse order of creation, so that the report module does not outlive the exercise
// context made before it.
TfrmRelatorio::~TfrmRelatorio()
{
    // FormDestroy.
    FDmRelatorio.reset();
    FDmSIOPS.reset();
}

void TfrmRelatorio::BtnImprimirClick()
{
    if (cboReferencia->currentIndex() < 0) {
        Mensagem(QStringLiteral("Escolha o Bimestre de Referência."), plat::MsgDlgType::Information,
                 plat::MsgButtons::Ok);
        cboReferencia->setFocus();
        return;
    }
    auto aguarde = MostraAguarde(this);
    TdmRelatorio &r = *FDmRelatorio;
    r.relatorio =
        TipoRelatorio->checkedId() == 1 ? QStringLiteral("Despesa") : QStringLiteral("Receita");
    // The position in the list is what becomes the bimester, so the order of ListaBimestres has to
    // agree with what DaLista expects.
    r.bimestre = Bimestre::DaLista(cboReferencia->currentIndex(), ANO_EXERCICIO);
    // The wait window goes before the preview shows, and also when
    // printing fails or nothing is printed.
    r.aoImprimir = [&aguarde] { aguarde.reset(); };
    // The callback refers to the local aguarde, while the module lives on after this call. It is
    // therefore cleared on both ways out, or a later print could reach a variable that is gone.
    // The rethrow leaves the message to the guarded click handler.
    try {
        r.IMPRIMIR();
    } catch (...) {
        r.aoImprimir = nullptr;
        throw;
    }
    r.aoImprimir = nullptr;
}

void AbreTelaRelatorio(QWidget *parent)
{
    // The constructor runs inside the guard too, as creating the data modules may raise. The
    // window lives on the stack, and its modules go with it when exec returns.
    plat::Application::guarded([parent] {
        TfrmRelatorio janela(parent);
        janela.exec();
    });
}

void RegistraImpressaoRelatorios()
{
    TdmRelatorio::saida = [](rpt::Report &r) { rpt::ImprimeRelatorio(r); };
}
