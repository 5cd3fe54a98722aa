#pragma once

#include <QMainWindow>

class QMdiArea;

// The program's main window: an MDI frame in which each task opens.
class TfrmPrincipalSIOPS2022 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPrincipalSIOPS2022(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdi; }

private:
    QMdiArea *m_mdi;
};
