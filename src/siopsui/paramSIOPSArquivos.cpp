/*
 * Edits whether health has an entity of its own, and which one, on a parameter row held by the
 * window's data module. Changes on the screen go straight into the pending row through gravaCampo;
 * confirming saves that row, cancelling drops it. The widgets are not bound to the dataset, so
 * each handler has to keep both in step. The entity panel shows only while the answer is "Sim",
 * and leaving the code field looks up its name, opening the search when there is none.
 */
#include "paramSIOPSArquivos.h"

#include "Application.h"
#include "ElementosJanela.h"
#include "Field.h"
#include "LocalizaEmpresa.h"
#include "funcoes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFrmParamSIOPSArquivos::TFrmParamSIOPSArquivos(QWidget *parent)
    : TForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , cdsParamSIOPS(dados.cdsParamSIOPS)
{
    setObjectName(QStringLiteral("FrmParamSIOPSArquivos"));
    setWindowTitle(QStringLiteral("Na Geração.."));

    lblCabecalho = Cabecalho(QStringLiteral("Para os Arquivos ..."), this);

    DBRadioGroup2 = new QGroupBox(QStringLiteral("Possui entidade de Saúde separada ?"), this);
    DBRadioGroup2->setObjectName(QStringLiteral("DBRadioGroup2"));
    rbSim = new QRadioButton(QStringLiteral("Sim"), DBRadioGroup2);
    rbNao = new QRadioButton(QStringLiteral("Não"), DBRadioGroup2);
    opcoes = new QButtonGroup(this);
    opcoes->addButton(rbSim);
    opcoes->addButton(rbNao);
    auto *hr = new QHBoxLayout(DBRadioGroup2);
    hr->addWidget(rbSim);
    hr->addWidget(rbNao);

    PAINELEMPRESA = new QWidget(this);
    PAINELEMPRESA->setObjectName(QStringLiteral("PAINELEMPRESA"));
    editempresa = new QLineEdit(PAINELEMPRESA);
    editempresa->setObjectName(QStringLiteral("editempresa"));
    // An entity is a number: nothing else can be typed.
    editempresa->setValidator(new QIntValidator(0, 999999999, editempresa));
    editempresa->setMaximumWidth(80);
    SpeedButton4 = new QToolButton(PAINELEMPRESA);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setToolTip(QStringLiteral("Consulta tabela de Entidades"));
    SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    LABELEMPRESA = new QLabel(PAINELEMPRESA);
    LABELEMPRESA->setObjectName(QStringLiteral("LABELEMPRESA"));
    LABELEMPRESA->setMinimumWidth(280);
    auto *he = new QHBoxLayout(PAINELEMPRESA);
    he->setContentsMargins(0, 0, 0, 0);
    he->addWidget(new QLabel(QStringLiteral("Entidade"), PAINELEMPRESA));
    he->addWidget(editempresa);
    he->addWidget(SpeedButton4);
    he->addWidget(LABELEMPRESA, 1);
    PAINELEMPRESA->hide();

    QHBoxLayout *botoes = BotoesOkCancela(this, BitBtn1, BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCabecalho);
    layout->addWidget(DBRadioGroup2);
    layout->addWidget(PAINELEMPRESA);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Wraps a handler so that an exception is reported instead of escaping into Qt's event loop.
    // The method pointer is captured by value, because the returned lambda outlives this
    // constructor.
    const auto guardado = [this](void (TFrmParamSIOPSArquivos::*h)()) {
        return [this, h] { plat::Application::guarded([this, h] { (this->*h)(); }); };
    };
    // Both options share one handler, which reads the marks itself. As clicked comes only from the
    // user, FormShow can set the marks without changing the row.
    connect(rbSim, &QRadioButton::clicked, this,
            guardado(&TFrmParamSIOPSArquivos::DBRadioGroup2Change));
    connect(rbNao, &QRadioButton::clicked, this,
            guardado(&TFrmParamSIOPSArquivos::DBRadioGroup2Change));
    // Unlike textChanged, textEdited is not sent for setText or clear. Code that changes the field
    // by itself must call gravaCampo too.
    connect(editempresa, &QLineEdit::textEdited, this, [this](const QString &t) {
        plat::Application::guarded([this, t] { gravaCampo(QStringLiteral("CODIGO_EMPRESA"), t); });
    });
    connect(SpeedButton4, &QToolButton::clicked, this,
            guardado(&TFrmParamSIOPSArquivos::SpeedButton4Click));
    connect(BitBtn1, &QPushButton::clicked, this, guardado(&TFrmParamSIOPSArquivos::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, guardado(&TFrmParamSIOPSArquivos::BitBtn2Click));
    editempresa->installEventFilter(this);
}

// The field is a child widget and is deleted by the base class, after this class's own part is
// gone; a focus event sent on the way must not come back here.
TFrmParamSIOPSArquivos::~TFrmParamSIOPSArquivos()
{
    editempresa->removeEventFilter(this);
}

void TFrmParamSIOPSArquivos::FormShow()
{
    plat::Application::guarded([this] {
        // The row has to be open before its fields are read. If this raises, the rest is skipped
        // and the panel stays as the constructor left it, hidden.
        dados.AbreParametros();
        const QString usa = cdsParamSIOPS.fieldByName(QStringLiteral("USA_FUNDO"))->asString();
        // Neither option is marked until the user chooses one.
        opcoes->setExclusive(false);
        // An exclusive group would not let its marked button be unmarked, hence the switch around
        // these two lines. "S" marks "Sim", "N" marks "Não", and any other value leaves both
        // unmarked.
        rbSim->setChecked(usa == QLatin1String("S"));
        rbNao->setChecked(usa == QLatin1String("N"));
        opcoes->setExclusive(true);
        editempresa->setText(
            cdsParamSIOPS.fieldByName(QStringLiteral("CODIGO_EMPRESA"))->asString());
        if (!rbSim->isChecked()) {
            PAINELEMPRESA->hide();
            return;
        }
        mostraEmpresa(editempresa->text());
        PAINELEMPRESA->show();
    });
}

// An empty label is the sign of an unknown entity, and editempresaExit opens the search on it.
void TFrmParamSIOPSArquivos::mostraEmpresa(const QString &codigo)
{
    bool ok = false;
    // A typed code has at most nine digits and fits an int. Blank text fails the conversion and
    // gives no name, without a query.
    const int empresa = codigo.trimmed().toInt(&ok);
    const std::optional<QString> nome =
        ok ? TdmParamSIOPS::NomeEmpresa(empresa) : std::optional<QString>();
    LABELEMPRESA->setText(nome.value_or(QString()));
}

void TFrmParamSIOPSArquivos::gravaCampo(const QString &campo, const QString &valor)
{
    // With the dataset closed, as after a failed opening, there is no row to change and the value
    // is dropped.
    if (!cdsParamSIOPS.active())
        return;
    // Only a row at rest is put into edit; one already being changed keeps its other pending
    // values.
    if (cdsParamSIOPS.state() == plat::DataSet::State::Browse)
        cdsParamSIOPS.edit();
    plat::Field *f = cdsParamSIOPS.fieldByName(campo);
    // Blank text clears the field instead of storing an empty string; " 12 " is stored as "12".
    if (valor.trimmed().isEmpty())
        f->clear();
    else
        f->setAsString(valor.trimmed());
}

void TFrmParamSIOPSArquivos::DBRadioGroup2Change()
{
    if (!rbSim->isChecked() && !rbNao->isChecked())
        return;
    gravaCampo(QStringLiteral("USA_FUNDO"),
               rbSim->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    if (rbSim->isChecked()) {
        PAINELEMPRESA->show();
        return;
    }
    // Answering "Não" drops the entity from the screen and from the row together, or a code the
    // user no longer sees would be saved with the "N".
    PAINELEMPRESA->hide();
    editempresa->clear();
    gravaCampo(QStringLiteral("CODIGO_EMPRESA"), QString());
    LABELEMPRESA->clear();
}

bool TFrmParamSIOPSArquivos::eventFilter(QObject *obj, QEvent *event)
{
    // Losing the focus because the window is being hidden must not start the lookup, which could
    // open the search over a closing dialog. The event itself still goes on to the base class.
    if (obj == editempresa && event->type() == QEvent::FocusOut && isVisible())
        plat::Application::guarded([this] { editempresaExit(); });
    return TForm::eventFilter(obj, event);
}

void TFrmParamSIOPSArquivos::editempresaExit()
{
    // The search it may open takes the focus away again.
    if (m_saindo)
        return;
    m_saindo = true;
    // Lowers the flag on every way out, the early return and an exception included; left up, it
    // would turn off the check for good.
    struct Fim
    {
        bool &f;
        ~Fim() { f = false; }
    } fim{m_saindo};
    const QString codigo = editempresa->text().trimmed();
    gravaCampo(QStringLiteral("CODIGO_EMPRESA"), codigo);
    // A blank code is let through here, so the user can still move to another control;
    // BitBtn1Click refuses it when the answer is "Sim".
    if (codigo.isEmpty()) {
        LABELEMPRESA->clear();
        return;
    }
    mostraEmpresa(codigo);
    if (LABELEMPRESA->text().isEmpty())
        SpeedButton4Click();
}

void TFrmParamSIOPSArquivos::SpeedButton4Click()
{
    // Leaving the search without a choice empties the code as well, even one that was valid
    // before, and returns the focus to the field.
    if (const auto escolhida = TFrmPesquisaEmpresa::Escolhe(this)) {
        editempresa->setText(escolhida->empresa);
        LABELEMPRESA->setText(escolhida->nome);
    } else {
        editempresa->clear();
        LABELEMPRESA->clear();
        editempresa->setFocus();
    }
    // Serves both branches, as neither setText nor clear reaches the row by itself.
    gravaCampo(QStringLiteral("CODIGO_EMPRESA"), editempresa->text());
}

void TFrmParamSIOPSArquivos::BitBtn1Click()
{
    if (rbSim->isChecked() && editempresa->text().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Por favor, escolha uma entidade da saúde."),
                 plat::MsgDlgType::Information, plat::MsgButtons::Ok);
        editempresa->setFocus();
        return;
    }
    // Takes the text over once more, so that the row matches the screen whatever handler ran last.
    // After "Não" the text is empty and the field is cleared.
    gravaCampo(QStringLiteral("CODIGO_EMPRESA"), editempresa->text());
    // Failures come back as a list, and only an empty one counts as saved and closes the window.
    const std::vector<FalhaGravacao> falhas = dados.GravaParametros();
    if (!falhas.empty()) {
        // The choice stays on the screen and pending, for another try.
        Mensagem(MensagemFalhas(falhas, QStringLiteral("Código")), plat::MsgDlgType::Error,
                 plat::MsgButtons::Ok);
        return;
    }
    Mensagem(QStringLiteral("Salvo com sucesso!"), plat::MsgDlgType::Information,
             plat::MsgButtons::Ok);
    accept();
}

void TFrmParamSIOPSArquivos::BitBtn2Click()
{
    // A row in Browse has nothing pending, and a dataset that never opened has no row to cancel.
    if (cdsParamSIOPS.active() && cdsParamSIOPS.state() != plat::DataSet::State::Browse)
        cdsParamSIOPS.cancel();
    reject();
}

void AbreParamSIOPSArquivos(QWidget *parent)
{
    plat::Application::guarded([parent] {
        TFrmParamSIOPSArquivos janela(parent);
        janela.exec();
    });
}
