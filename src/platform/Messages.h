#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace plat {

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// One message box: what the user sees and may answer.
struct MessageBox
{
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
};

// The kinds of the family's message dialog; each has its own caption, the
// standard title of the kind in the program's resources.
enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };
QString msgDlgCaption(MsgDlgType t); // "Warning", "Error", "Information", "Confirm", program title
MsgIcon msgDlgIcon(MsgDlgType t);

struct FileDialogRequest
{
    QString caption;
    QString directory;
    QString filter; // Qt filter text: "Arquivos XML (*.xml)"
    QString defaultSuffix;
};

// Every box and dialog the program shows goes through this interface, so
// tests can script the answers and read the texts.
class IMessageService
{
public:
    virtual ~IMessageService() = default;
    virtual MsgResult show(const MessageBox &box) = 0;
    virtual std::optional<QString> chooseFolder(const QString &caption, const QString &start) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest &req) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest &req) = 0;
};

IMessageService &messages();
// Installs a service (not owned); nullptr restores the default, which
// answers every box with its first button and every dialog with nothing.
void setMessageService(IMessageService *service);

// Shortcuts.
MsgResult showMessage(const QString &caption, const QString &text, MsgIcon icon,
                      MsgButtons buttons = MsgButtons::Ok);
MsgResult messageDlg(const QString &text, MsgDlgType type, MsgButtons buttons);
// "Atenção" question with Yes and No.
bool askYesNo(const QString &text, const QString &caption = QStringLiteral("Atenção"));

// For tests: records every box and answers from a queue given in advance
// (an empty queue answers with the first button: Ok or Yes).
class ScriptedMessageService : public IMessageService
{
public:
    MsgResult show(const MessageBox &box) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override;
    std::optional<QString> openFile(const FileDialogRequest &req) override;
    std::optional<QString> saveFile(const FileDialogRequest &req) override;

    std::vector<MessageBox> shown;
    std::deque<MsgResult> answers;
    std::deque<std::optional<QString>> fileAnswers; // folder, open and save dialogs
    // Every folder, open and save dialog in the order asked (a folder dialog
    // fills caption and directory only); an empty fileAnswers answers nothing.
    std::vector<FileDialogRequest> dialogs;
    QStringList texts() const;
    void clear()
    {
        shown.clear();
        dialogs.clear();
    }
};

// Installs a scripted service for the lifetime of the guard.
class ScopedMessageService
{
public:
    explicit ScopedMessageService(IMessageService *s);
    ~ScopedMessageService();

private:
    IMessageService *m_previous;
};

} // namespace plat
