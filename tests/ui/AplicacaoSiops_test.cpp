/*
 * Installs Qt's Portuguese translation on the running application and reads the standard button
 * texts of a QDialogButtonBox, then deletes the translators and reads them again.
 */
#include "AplicacaoSiops.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

namespace {

TEST(AplicacaoSiops, QtsOwnDialogsSpeakPortuguese)
{
    ASSERT_TRUE(ui::AplicacaoSiops::instalaTraducoesDoQt(*qApp))
        << "qtbase_pt_BR.qm not found (package qt6-translations-l10n)";
    QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Cancelar"));
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
              QStringLiteral("Salvar"));
    // The other tests read Qt's texts as they come.
    qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly));
    // Deleting a QTranslator also uninstalls it. A fresh box is built so that its text is looked
    // up without the translation.
    QDialogButtonBox depois(QDialogButtonBox::Cancel);
    EXPECT_EQ(depois.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Cancel"));
}

} // namespace
