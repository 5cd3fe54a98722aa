#pragma once

#include "SqlConnection.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The main thread's wait for a database call that takes long. The windows
// keep painting; clicks and keys meanwhile are dropped (the window that made
// the call is in the middle of it) and the cursor says the program is busy;
// after the seconds of the setting a box says what the program waits for
// and offers "Desistir", which gives the call up.
class EsperaBanco : public QObject, public plat::DbWaiter
{
    Q_OBJECT
public:
    // `segundosAviso`: read as each wait begins, so that a changed setting counts.
    explicit EsperaBanco(std::function<int()> segundosAviso, QObject *parent = nullptr);
    ~EsperaBanco() override;

    bool wait(const plat::DbWait &espera) override;
    void wake() override;

    // The box, while it is shown (windows tests look for it).
    QDialog *caixa() const;
    static const char *nomeCaixa() { return "EsperaBanco"; }

    // The program's main window: closing it while a call waits ends the
    // program (the call is given up), instead of being refused.
    static void marcaJanelaPrincipal(QWidget *janela);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    struct Quadro;
    void verifica();
    void atualizaCaixa();
    bool daCaixa(QObject *obj) const;
    // The innermost wait's own control (a window's give-up button).
    bool doControle(QObject *obj) const;
    static bool daPrincipal(QObject *obj);
    static constexpr const char *propriedadePrincipal = "siopsJanelaPrincipal";

    std::function<int()> m_segundosAviso;
    std::vector<Quadro *> m_quadros; // the waits under way, the innermost last
    QPointer<QDialog> m_caixa;
    QLabel *m_texto = nullptr;
    QPushButton *m_desistir = nullptr;
    int m_fim = 0;
};
