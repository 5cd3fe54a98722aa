/*
 * Makes a QMdiArea, owned by the window, its central widget and ends the title with the text
 * VersaoExe returns.
 */
#include "UPrincipalSIOPS.h"

#include "BaseDados.h"

#include <QMdiArea>

TfrmPrincipalSIOPS2022::TfrmPrincipalSIOPS2022(QWidget *parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
{
    setCentralWidget(m_mdi);
    setWindowTitle(QStringLiteral("Gerador de Arquivos - SIOPS - Sistema de Informações sobre "
                                  "Orçamentos Públicos e Saúde - ")
                   + VersaoExe());
}
