/*
 * Turns the platform-neutral message and file requests into modal Qt dialogs, and their outcome
 * back into a plat::MsgResult or an optional path. A message box is configured, run and then read
 * by the button clicked; opening and saving share one routine, while the folder choice goes
 * through Qt's static picker. These paths hold an ArrowWhileModal for the whole dialog, so a busy
 * cursor set by the caller is covered and then uncovered. A cancelled file or folder choice comes
 * back as nullopt.
 */
#include "QtMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

#include <vector>

namespace ui {

namespace {

struct BoxButton
{
    QMessageBox::StandardButton button;
    const char16_t *text;
};

// In the order they appear; the first is the default button.
std::vector<BoxButton> buttonsOf(plat::MsgButtons b)
{
    static constexpr BoxButton ok{QMessageBox::Ok, u"OK"};
    static constexpr BoxButton cancel{QMessageBox::Cancel, u"Cancelar"};
    static constexpr BoxButton yes{QMessageBox::Yes, u"Sim"};
    static constexpr BoxButton no{QMessageBox::No, u"Não"};
    switch (b) {
    case plat::MsgButtons::Ok:
        return {ok};
    case plat::MsgButtons::OkCancel:
        return {ok, cancel};
    case plat::MsgButtons::YesNo:
        return {yes, no};
    case plat::MsgButtons::YesNoCancel:
        return {yes, no, cancel};
    }
    // Reached by a value that no case handles: the box still gets a button to close it, and the
    // list is never empty, which front() in configureMessageBox relies on.
    return {ok};
}

// A busy cursor set for long work must not hide that a box waits for the
// user: an arrow for as long as the box is up, then the busy cursor again.
class ArrowWhileModal
{
public:
    // Qt keeps override cursors on a stack, so the arrow is pushed over the busy cursor and one
    // restore uncovers it. Without an override nothing is pushed, and widgets keep their own
    // cursors.
    ArrowWhileModal()
        : m_active(QApplication::overrideCursor() != nullptr)
    {
        if (m_active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    // Goes by the remembered flag, not by a fresh look at the cursor: a restore without a push of
    // its own would take away the caller's cursor.
    ~ArrowWhileModal()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor stack a second time.
    ArrowWhileModal(const ArrowWhileModal &) = delete;
    ArrowWhileModal &operator=(const ArrowWhileModal &) = delete;

private:
    bool m_active;
};

std::optional<QString> runFileDialog(const plat::FileDialogRequest &req, bool save)
{
    // Declared before the dialog, so it is destroyed after it and the arrow lasts until the dialog
    // is gone.
    ArrowWhileModal arrow;
    QFileDialog dialog(QApplication::activeWindow());
    configureFileDialog(dialog, req, save);
    // Accepting with nothing selected counts as cancelling, which also keeps front() off an empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

QMessageBox::Icon toQtIcon(plat::MsgIcon icon)
{
    switch (icon) {
    case plat::MsgIcon::None:
        return QMessageBox::NoIcon;
    case plat::MsgIcon::Error:
        return QMessageBox::Critical;
    case plat::MsgIcon::Warning:
        return QMessageBox::Warning;
    case plat::MsgIcon::Information:
        return QMessageBox::Information;
    case plat::MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

void configureMessageBox(QMessageBox &qbox, const plat::MessageBox &box)
{
    qbox.setWindowTitle(box.caption);
    // Messages quote file names and database texts; none of them is markup.
    qbox.setTextFormat(Qt::PlainText);
    qbox.setText(box.text);
    qbox.setIcon(toQtIcon(box.icon));
    const auto boxButtons = buttonsOf(box.buttons);
    QMessageBox::StandardButtons all;
    for (const BoxButton &s : boxButtons)
        all |= s.button;
    // The buttons have to exist before button() can return them for their new texts; YesNo gives
    // the set Yes | No.
    qbox.setStandardButtons(all);
    for (const BoxButton &s : boxButtons)
        qbox.button(s.button)->setText(QString::fromUtf16(s.text));
    qbox.setDefaultButton(boxButtons.front().button);
    // Escape means the most cautious answer the box offers.
    const auto escape = box.buttons == plat::MsgButtons::Ok      ? QMessageBox::Ok
                        : box.buttons == plat::MsgButtons::YesNo ? QMessageBox::No
                                                                 : QMessageBox::Cancel;
    // Closing the box from its title bar also counts as this button, so a YesNo box dismissed that
    // way answers No although Yes is its default.
    qbox.setEscapeButton(escape);
}

plat::MsgResult resultOf(const QMessageBox &qbox)
{
    // Without a clicked button standardButton gives NoButton, which falls to the default case and
    // reads as Cancel.
    switch (qbox.standardButton(qbox.clickedButton())) {
    case QMessageBox::Ok:
        return plat::MsgResult::Ok;
    case QMessageBox::Yes:
        return plat::MsgResult::Yes;
    case QMessageBox::No:
        return plat::MsgResult::No;
    default:
        return plat::MsgResult::Cancel;
    }
}

void configureFileDialog(QFileDialog &dialog, const plat::FileDialogRequest &req, bool save)
{
    dialog.setWindowTitle(req.caption);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save must accept a name that does not exist yet; an open insists on a file that does.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!req.filter.isEmpty())
        dialog.setNameFilter(req.filter);
    dialog.setDefaultSuffix(req.defaultSuffix);
    // The start may name a folder or a file proposed in it.
    const QFileInfo start(req.directory);
    // With /data/out a folder, the dialog opens in it; with /data/out/a.txt, which is no folder,
    // it opens in /data/out and proposes a.txt. A folder that does not exist is therefore taken as
    // a file name in its parent.
    if (req.directory.isEmpty() || start.isDir()) {
        dialog.setDirectory(req.directory);
    } else {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
}

plat::MsgResult QtMessageService::show(const plat::MessageBox &box)
{
    ArrowWhileModal arrow;
    QMessageBox qbox(QApplication::activeWindow());
    configureMessageBox(qbox, box);
    qbox.exec();
    return resultOf(qbox);
}

std::optional<QString> QtMessageService::chooseFolder(const QString &caption, const QString &start)
{
    ArrowWhileModal arrow;
    const QString dir =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
    // Qt reports a cancelled folder choice as an empty string.
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<QString> QtMessageService::openFile(const plat::FileDialogRequest &req)
{
    return runFileDialog(req, false);
}

std::optional<QString> QtMessageService::saveFile(const plat::FileDialogRequest &req)
{
    return runFileDialog(req, true);
}

} // namespace ui
