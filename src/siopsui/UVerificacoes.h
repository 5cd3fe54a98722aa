#pragma once

#include "Intercept.TForm.h"
#include "Report.h"

#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// The consistency checks of the exercise: the lines of the accounting and
// the funding-source reports, read only, with printing.
class TfrmVerificacoes : public TForm
{
    Q_OBJECT
public:
    explicit TfrmVerificacoes(const QStringList &linhas, QWidget *parent = nullptr);

    // Where "Imprimir" sends the report: the preview by default; tests
    // replace it.
    static std::function<void(rpt::Report &, QWidget *parent)> saida;

    QPlainTextEdit *Memo;
    QPushButton *BtnImprimir;
    QPushButton *BtnFechar;

    const QStringList &linhas() const { return m_linhas; }
    void BtnImprimirClick();

private:
    QStringList m_linhas;
};

// What the window shows when every check passed.
QString SemInconsistencias();

// The lines as printed: one row per line, a line with breaks in it as
// several rows.
rpt::Report RelatorioVerificacoes(const QStringList &linhas, const QString &entidade,
                                  const QString &exercicio);

// Runs both reports over the main data module's exercise and makes the
// window with their lines.
QWidget *CriaTelaVerificacoes();
