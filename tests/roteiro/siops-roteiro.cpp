// The program itself, driven by a script on its standard input, as a user
// would drive it: the tests of its end run it as a process of its own, get
// it to the point where a click makes it wait on its server, and end it
// from outside.
//
// Lines it reads:
//   geracao <bimestre> <pasta>  opens the generation window and fills it
//   gravacao                    opens the funding-source window and changes
//                               the source of record 202 to 1.500
//   relatorio <bimestre>        opens the report window on the revenue
//   vai                         clicks what the last line prepared
// Lines it writes: "pronto" once its main window is up, "preparado" once a
// click is prepared, "clicou" as it clicks, and "mensagem: <text>" for each
// message box the program shows (answered with its default button).

#include "Programa.h"

#include "ClientDataSet.h"
#include "Field.h"
#include "UGeraBimestral.h"
#include "UPrincipalSIOPS.h"
#include "URelacionarFONTESTN.h"
#include "URelatorio.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

void diz(const char *linha)
{
    std::printf("%s\n", linha);
    std::fflush(stdout);
}

class Roteiro : public QObject
{
public:
    // Goes with the main window.
    explicit Roteiro(TfrmPrincipalSIOPS2022 &principal)
        : QObject(&principal)
        , m_principal(principal)
        , m_entrada(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_entrada, &QSocketNotifier::activated, this, [this] { le(); });
        // A message the program shows is told, and answered with its default.
        auto *mensagens = new QTimer(this);
        mensagens->setInterval(20);
        connect(mensagens, &QTimer::timeout, this, [] {
            if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                diz(("mensagem: " + m->text().simplified()).toUtf8().constData());
                m->done(m->defaultButton() ? m->standardButton(m->defaultButton())
                                           : QMessageBox::Ok);
            }
        });
        mensagens->start();
        diz("pronto");
    }

private:
    void le()
    {
        char c = 0;
        if (::read(STDIN_FILENO, &c, 1) <= 0) {
            m_entrada.setEnabled(false);
            return;
        }
        if (c != '\n') {
            m_linha += c;
            return;
        }
        const QStringList partes = QString::fromUtf8(m_linha).split(QLatin1Char(' '));
        m_linha.clear();
        executa(partes);
    }

    void executa(const QStringList &p)
    {
        const QString comando = p.value(0);
        if (comando == QLatin1String("vai")) {
            diz("clicou");
            if (m_clique)
                m_clique();
        } else if (comando == QLatin1String("geracao")) {
            m_principal.spGeraBim->click();
            auto *w = qobject_cast<TfrmGerarBimestral *>(m_principal.filhaAtiva());
            if (!w)
                return;
            w->cboReferencia->setCurrentIndex(p.value(1).toInt() - 1);
            w->edCaminho->setText(p.value(2));
            m_clique = [w] { w->btnGeraArq->click(); };
            diz("preparado");
        } else if (comando == QLatin1String("gravacao")) {
            m_principal.RelacionamentodaFONTSTN1->trigger();
            auto *w = qobject_cast<TfrmRelacionarFONTESTN *>(m_principal.filhaAtiva());
            if (!w)
                return;
            plat::ClientDataSet &cds = w->cdsFichas();
            if (!cds.locate(QStringLiteral("FICHA"), {202}))
                return;
            cds.edit();
            cds.fieldByName(QStringLiteral("FONTE_STN"))->setAsString(QStringLiteral("1.500"));
            cds.post();
            m_clique = [w] { w->btnOK->click(); };
            diz("preparado");
        } else if (comando == QLatin1String("relatorio")) {
            const int bimestre = p.value(1).toInt();
            // The window is a dialog of its own: prepared once it is open.
            auto *olha = new QTimer(this);
            olha->setInterval(10);
            connect(olha, &QTimer::timeout, this, [this, olha, bimestre] {
                auto *j = qobject_cast<TfrmRelatorio *>(QApplication::activeModalWidget());
                if (!j)
                    return;
                olha->stop();
                j->cboReferencia->setCurrentIndex(bimestre - 1);
                j->rbReceita->setChecked(true);
                m_clique = [j] { j->BtnImprimir->click(); };
                diz("preparado");
            });
            olha->start();
            QTimer::singleShot(0, &m_principal, [this] { m_principal.Relatrios1->trigger(); });
        }
    }

    TfrmPrincipalSIOPS2022 &m_principal;
    QSocketNotifier m_entrada;
    QByteArray m_linha;
    std::function<void()> m_clique;
};

} // namespace

int main(int argc, char **argv)
{
    return ExecutaPrograma(argc, argv,
                           [](TfrmPrincipalSIOPS2022 &principal) { new Roteiro(principal); });
}
