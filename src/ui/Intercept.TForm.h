#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

// The family's window class: every window of the program derives from it,
// so that showing one reports a page view to the usage analytics (its class
// name as page and title) unless the class is on FormulariosSemAnalytics.
// Each derived class declares Q_OBJECT: the page is the class name that Qt's
// meta-object system gives, and without the macro it would be the base's.
class TForm : public QDialog
{
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TForm() override;

    // The class name as pages are named.
    QString NomeClasse() const;

    // Sends the page view. The analytics client by default; tests replace it.
    static std::function<void(const QString &pagina)> EnviaPageView;
    static void RestauraEnviaPageView();

protected:
    // What the window does when shown and hidden (the old OnShow, OnHide).
    virtual void FormShow() {}
    virtual void FormHide() {}

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void DoShow();
};

// Classes whose windows send no page view: this program's wait window and
// entity search, and windows of the family's other programs.
const QStringList &FormulariosSemAnalytics();
