#pragma once

#include "Messages.h"

#include <QMessageBox>

class QFileDialog;

namespace ui {

// The program's boxes and file dialogs as Qt widgets, with Portuguese button
// texts and the active window as parent.
class QtMessageService : public plat::IMessageService
{
public:
    plat::MsgResult show(const plat::MessageBox &box) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override;
    std::optional<QString> openFile(const plat::FileDialogRequest &req) override;
    std::optional<QString> saveFile(const plat::FileDialogRequest &req) override;
};

// The pieces of QtMessageService that do not need a user, apart so that
// tests can check them without running a modal loop.
QMessageBox::Icon toQtIcon(plat::MsgIcon icon);
void configureMessageBox(QMessageBox &qbox, const plat::MessageBox &box);
// The answer of a configured box after it closed.
plat::MsgResult resultOf(const QMessageBox &qbox);
void configureFileDialog(QFileDialog &dialog, const plat::FileDialogRequest &req, bool save);

} // namespace ui
