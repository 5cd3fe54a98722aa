#include "Intercept.TForm.h"

#include "GoogleAnalytics.h"

#include <QHideEvent>
#include <QShowEvent>

namespace {

void pageViewDoAnalytics(const QString &pagina)
{
    GoogleAnalyticsInstance()->PageView(pagina, pagina);
}

} // namespace

std::function<void(const QString &)> TForm::EnviaPageView = pageViewDoAnalytics;

void TForm::RestauraEnviaPageView()
{
    EnviaPageView = pageViewDoAnalytics;
}

const QStringList &FormulariosSemAnalytics()
{
    static const QStringList lista = {
        // This program's wait window and entity search.
        QStringLiteral("TfrmAguardeVista"),
        QStringLiteral("TFrmPesquisaEmpresa"),
        // Background, wait, loading and connecting windows of the family.
        QStringLiteral("TfrmFundo"),
        QStringLiteral("TfrmAguarde"),
        QStringLiteral("TfrmAguardeProcesso"),
        QStringLiteral("TfrmCarregando"),
        QStringLiteral("TfrmSplash"),
        QStringLiteral("TfrmConectando"),
        // Module update, folder, password and entity selection.
        QStringLiteral("TfrmAtualizaModulo"),
        QStringLiteral("TfrmAtualizador"),
        QStringLiteral("TfrmSelecionaPasta"),
        QStringLiteral("TfrmSenha"),
        QStringLiteral("TfrmTrocaSenha"),
        QStringLiteral("TfrmSelecionaEmpresa"),
        QStringLiteral("TfrmSelecionaEntidade"),
        // Main windows of the family's other programs.
        QStringLiteral("TfrmPrincipal"),
        QStringLiteral("TfrmPrincipalContabil"),
        QStringLiteral("TfrmPrincipalFolha"),
        QStringLiteral("TfrmPrincipalCompras"),
        QStringLiteral("TfrmPrincipalTributos"),
        QStringLiteral("TfrmPrincipalPatrimonio"),
        QStringLiteral("TfrmPrincipalAlmoxarifado"),
        // The default form of a new project.
        QStringLiteral("TForm1"),
    };
    return lista;
}

TForm::TForm(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{}

TForm::~TForm() = default;

QString TForm::NomeClasse() const
{
    return QString::fromLatin1(metaObject()->className());
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system's own show events (a restore from the task bar, the
    // echo of the first show) are not the program showing the window.
    if (event->spontaneous())
        return;
    FormShow();
    DoShow();
}

void TForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    FormHide();
}

void TForm::DoShow()
{
    const QString classe = NomeClasse();
    if (FormulariosSemAnalytics().contains(classe))
        return;
    // Usage counting is no business of the window being shown: whatever goes
    // wrong there stays there.
    try {
        if (EnviaPageView)
            EnviaPageView(classe);
    } catch (...) {
    }
}
