/*
 * Shows the lines of the consistency checks in a read-only text box and prints them as a report of
 * one column. CriaTelaVerificacoes runs the checks and gives the window their joined lines, which
 * it keeps unsplit. Screen and report each break them up with the same helper, so both show the
 * same rows. An empty list stands for "nothing found": a notice is shown and printing is off.
 */
#include "UVerificacoes.h"

#include "Application.h"
#include "BaseDados.h"
#include "ElementosJanela.h"
#include "ImprimeRelatorio.h"
#include "UPrincipalSIOPS.h"
#include "Verificacoes_Cadastro.h"
#include "classe.cadcli.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

std::function<void(rpt::Report &, QWidget *)> TfrmVerificacoes::saida =
    [](rpt::Report &r, QWidget *parent) { rpt::ImprimeRelatorio(r, parent); };

namespace {

// A line may carry its own breaks (CR, CR LF).
QStringList quebra(const QStringList &linhas)
{
    // CR LF has to come first, or a pair would match as two breaks and add an empty row:
    // "A\r\nB\nC" gives A, B and C.
    static const QRegularExpression quebraLinha(QStringLiteral("\r\n|\r|\n"));
    QStringList r;
    // An empty line splits into one empty string, so a blank separator keeps its row.
    for (const QString &l : linhas)
        r << l.split(quebraLinha);
    return r;
}

} // namespace

QString SemInconsistencias()
{
    return QStringLiteral("Nenhuma inconsistência encontrada.");
}

TfrmVerificacoes::TfrmVerificacoes(const QStringList &linhas, QWidget *parent)
    : TForm(parent)
    , m_linhas(linhas)
{
    setObjectName(QStringLiteral("frmVerificacoes"));
    setWindowTitle(QStringLiteral("Verificações de consistência"));

    QLabel *titulo = Cabecalho(QStringLiteral("Verificações de consistência"), this);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo->setPlainText(linhas.isEmpty() ? SemInconsistencias()
                                        : quebra(linhas).join(QLatin1Char('\n')));

    auto *botoes = BotoesImprimirFechar(this, BtnImprimir, BtnFechar);
    BtnImprimir->setEnabled(!linhas.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(Memo, 1);
    layout->addLayout(botoes);

    connect(BtnImprimir, &QPushButton::clicked, this,
            [this] { plat::Application::guarded([this] { BtnImprimirClick(); }); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { FECHA_FORM(this); });
}

void TfrmVerificacoes::BtnImprimirClick()
{
    QString entidade, exercicio;
    // Without the main data module or its Cadcli the report is still made, with entity and
    // exercise left empty.
    if (dm && dm->Cadcli) {
        entidade = dm->Cadcli->CLNT1();
        exercicio = dm->Cadcli->Exercicio();
    }
    rpt::Report r = RelatorioVerificacoes(m_linhas, entidade, exercicio);
    if (saida)
        saida(r, this);
}

rpt::Report RelatorioVerificacoes(const QStringList &linhas, const QString &entidade,
                                  const QString &exercicio)
{
    rpt::Report r;
    // The defaults go in first, so that what is set below prevails over them.
    rpt::applyOutputDefaults(r);
    r.title = QStringLiteral("Verificações de consistência");
    r.header.entity = entidade;
    r.header.exercise = exercicio;
    r.summaryCaption.clear();
    rpt::Column linha;
    linha.field = QStringLiteral("LINHA");
    linha.heading = QStringLiteral("Inconsistência");
    linha.width = 190;
    r.columns.push_back(linha);
    for (const QString &l : quebra(linhas))
        r.addRow({{QStringLiteral("LINHA"), plat::Variant(l)}});
    return r;
}

QWidget *CriaTelaVerificacoes()
{
    // Null when there is no main data module, so the caller must test the result. The window is
    // made without a parent and belongs to the caller.
    if (!dm)
        return nullptr;
    TVerificacoesCadastro &v = dm->clVerificacoesCadastro();
    // The checks read every table of the exercise: on a thread of their
    // own, the wait window up and the windows painting.
    QStringList linhas, fontes;
    // Both lists are locals filled by reference and read right after, so this call must not return
    // before the work is done.
    v.EmSegundoPlano([&] {
        linhas = v.VERIFICACOES_COM_ERRO();
        fontes = v.VERIFICACOES_DESCON_DETALHE();
    });
    // The blank line goes in only between two non-empty lists: 3 and 2 lines give 6, 0 and 2 give
    // 2. Added to empty lists, it would pass for an inconsistency.
    if (!linhas.isEmpty() && !fontes.isEmpty())
        linhas << QString();
    linhas << fontes;
    return new TfrmVerificacoes(linhas);
}
