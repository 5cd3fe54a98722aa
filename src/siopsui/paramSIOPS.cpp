/*
 * Edits one yes/no setting in a small dialog: showing it loads the stored value into the check
 * box, and confirming writes the box's state back through TdmParamSIOPS. One handler keeps the
 * caption and its colour in step with the box, after loading as well as after a click. Hiding the
 * window, however it was left, closes the main module's qrCliente.
 */
#include "paramSIOPS.h"

#include "Application.h"
#include "BaseDados.h"
#include "ElementosJanela.h"
#include "UdmParamSIOPS.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QColor TFrmParamSIOPS::CorMarcacao(bool marcado)
{
    return marcado ? QColor(0, 0, 255) : QColor(255, 0, 0);
}

TFrmParamSIOPS::TFrmParamSIOPS(QWidget *parent)
    : TForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmParamSIOPS"));
    setWindowTitle(QStringLiteral("Na Geração.."));

    lblCabecalho = Cabecalho(QStringLiteral("Nos Relatórios ..."), this);
    QFont negrito = lblCabecalho->font();
    grupo = new QGroupBox(
        QStringLiteral("Desconsiderar a FONTE_STN  de Recursos de anos anteriores?"), this);
    chSIOPS_FONTE = new QCheckBox(grupo);
    chSIOPS_FONTE->setObjectName(QStringLiteral("chSIOPS_FONTE"));
    chSIOPS_FONTE->setFont(negrito);
    auto *lg = new QVBoxLayout(grupo);
    lg->addWidget(chSIOPS_FONTE);

    QHBoxLayout *botoes = BotoesOkCancela(this, BitBtn1, BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCabecalho);
    layout->addWidget(grupo);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Qt sends clicked for the user's action but not for setChecked, so FormShow has to call the
    // handler itself.
    connect(chSIOPS_FONTE, &QCheckBox::clicked, this, [this] { chSIOPS_FONTEClick(); });
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { plat::Application::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFrmParamSIOPS::FormShow()
{
    plat::Application::guarded(
        [this] { chSIOPS_FONTE->setChecked(TdmParamSIOPS::LeSIOPS_FONTE()); });
    // Outside the guard on purpose of order: when the reading fails, the box keeps its state and
    // still gets a matching caption.
    chSIOPS_FONTEClick();
}

void TFrmParamSIOPS::chSIOPS_FONTEClick()
{
    const bool marcado = chSIOPS_FONTE->isChecked();
    chSIOPS_FONTE->setText(marcado ? QStringLiteral("Sim") : QStringLiteral("Não"));
    QPalette p = chSIOPS_FONTE->palette();
    // Both roles get the colour, so the caption shows it whichever of the two the widget style
    // draws with.
    p.setColor(QPalette::WindowText, CorMarcacao(marcado));
    p.setColor(QPalette::ButtonText, CorMarcacao(marcado));
    chSIOPS_FONTE->setPalette(p);
}

void TFrmParamSIOPS::BitBtn1Click()
{
    // A save that raises skips accept(), so the dialog stays open with the choice on it.
    TdmParamSIOPS::GravaSIOPS_FONTE(chSIOPS_FONTE->isChecked());
    accept();
}

void TFrmParamSIOPS::BitBtn2Click()
{
    // An edit still open on the row is dropped here, before FormHide closes the dataset.
    if (dm && dm->qrCliente.state() == plat::DataSet::State::Edit)
        dm->qrCliente.cancel();
    reject();
}

void TFrmParamSIOPS::FormHide()
{
    // The entity row is read again on its next use, with the new value.
    if (dm)
        dm->qrCliente.close();
}

void AbreParamSIOPS(QWidget *parent)
{
    plat::Application::guarded([parent] {
        TFrmParamSIOPS janela(parent);
        janela.exec();
    });
}
