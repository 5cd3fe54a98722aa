/*
 * Checks how message boxes and file dialogs are set up from the program's own descriptions, and
 * how a clicked button becomes a MsgResult. Each dialog is configured and inspected without being
 * executed, so no test waits for a user.
 */
#include "QtMessageService.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

using namespace plat;

namespace {

// Sorted, so that the comparison does not depend on the order in which the box returns its
// buttons.
QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (QAbstractButton *b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

TEST(QtMessageService, BoxesGetCaptionIconAndPortugueseButtons)
{
    struct Case
    {
        MsgIcon icon;
        MsgButtons buttons;
        QMessageBox::Icon qtIcon;
        QStringList texts; // sorted
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton escapeButton;
    };
    // Enter takes the affirmative button. Escape takes Cancel where there is one, No in a box of
    // Yes and No, and OK where it is the only button.
    const Case cases[] = {
        {MsgIcon::Error,
         MsgButtons::Ok,
         QMessageBox::Critical,
         {"OK"},
         QMessageBox::Ok,
         QMessageBox::Ok},
        {MsgIcon::Warning,
         MsgButtons::OkCancel,
         QMessageBox::Warning,
         {"Cancelar", "OK"},
         QMessageBox::Ok,
         QMessageBox::Cancel},
        {MsgIcon::Question,
         MsgButtons::YesNo,
         QMessageBox::Question,
         {"Não", "Sim"},
         QMessageBox::Yes,
         QMessageBox::No},
        {MsgIcon::Information,
         MsgButtons::YesNoCancel,
         QMessageBox::Information,
         {"Cancelar", "Não", "Sim"},
         QMessageBox::Yes,
         QMessageBox::Cancel},
        {MsgIcon::None,
         MsgButtons::Ok,
         QMessageBox::NoIcon,
         {"OK"},
         QMessageBox::Ok,
         QMessageBox::Ok},
    };
    for (const Case &c : cases) {
        QMessageBox box;
        // The text carries a tag and an ampersand on purpose: as plain text they must reach the
        // user literally, not as bold type.
        ui::configureMessageBox(
            box, {QStringLiteral("Aviso"), QStringLiteral("<b>a</b> & b"), c.icon, c.buttons});
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Aviso"));
        EXPECT_EQ(box.text(), QStringLiteral("<b>a</b> & b"));
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.icon(), c.qtIcon);
        EXPECT_EQ(buttonTexts(box), c.texts);
        // The cast gives both sides the same pointer type, as defaultButton() returns a
        // QPushButton and button() a QAbstractButton.
        EXPECT_EQ(static_cast<QAbstractButton *>(box.defaultButton()), box.button(c.defaultButton));
        EXPECT_EQ(box.escapeButton(), box.button(c.escapeButton));
    }
}

TEST(QtMessageService, ClickedButtonGivesTheAnswer)
{
    const std::pair<QMessageBox::StandardButton, MsgResult> cases[] = {
        {QMessageBox::Yes, MsgResult::Yes},
        {QMessageBox::No, MsgResult::No},
        {QMessageBox::Cancel, MsgResult::Cancel},
    };
    for (const auto &[button, expected] : cases) {
        QMessageBox box;
        ui::configureMessageBox(box, {"c", "t", MsgIcon::Question, MsgButtons::YesNoCancel});
        // A click is enough for the box to remember its clicked button, from which resultOf reads
        // the answer.
        box.button(button)->click();
        EXPECT_EQ(ui::resultOf(box), expected);
    }
    // The three-button box has no OK, so that answer needs a box of its own.
    QMessageBox ok;
    ui::configureMessageBox(ok, {"c", "t", MsgIcon::None, MsgButtons::Ok});
    ok.button(QMessageBox::Ok)->click();
    EXPECT_EQ(ui::resultOf(ok), MsgResult::Ok);
}

TEST(QtMessageService, FileDialogsGetFilterSuffixAndStart)
{
    QTemporaryDir dir;
    QFileDialog save;
    // The start path names a file: its folder becomes the dialog's directory and "siops.xml" the
    // preselected name. The last argument, true, asks for a save dialog.
    ui::configureFileDialog(
        save, {"Salvar", dir.filePath("siops.xml"), "Arquivos XML (*.xml)", "xml"}, true);
    EXPECT_EQ(save.windowTitle(), "Salvar");
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save.nameFilters(), QStringList({"Arquivos XML (*.xml)"}));
    EXPECT_EQ(save.defaultSuffix(), "xml");
    EXPECT_EQ(save.directory().absolutePath(), QDir(dir.path()).absolutePath());
    // value(0) gives an empty string if nothing is selected, so the check fails cleanly instead of
    // reading past the list.
    EXPECT_EQ(save.selectedFiles().value(0), dir.filePath("siops.xml"));

    QFileDialog open;
    // Here the start is only a folder, with filter and suffix left empty; the dialog opens in it
    // and accepts a single existing file.
    ui::configureFileDialog(open, {"Abrir", dir.path(), {}, {}}, false);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open.directory().absolutePath(), QDir(dir.path()).absolutePath());
}

} // namespace
