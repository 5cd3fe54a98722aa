/*
 * Routes message boxes and file dialogs to one replaceable service and offers short functions on
 * top of it. messageDlg() and askYesNo() end in showMessage(), which gets the current service from
 * messages(): the installed g_service or, when that is null, a default that needs no window. Off
 * the main thread, messages() hands out a forwarder that carries the call across. Tests put a
 * scripted service in g_service through a scope guard; it records what was asked and answers from
 * queues.
 */
#include "Messages.h"

#include "Application.h"

namespace plat {

namespace {

// Shared by the default service and by a scripted one whose answers have run out, so both confirm
// alike: YesNoCancel gives Yes, OkCancel gives Ok.
MsgResult firstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    }
    return MsgResult::Ok;
}

// Without a user interface (command-line tools, tests that install nothing)
// a box is taken as confirmed and a dialog as cancelled.
class DefaultMessageService : public IMessageService
{
public:
    MsgResult show(const MessageBox &box) override { return firstButton(box.buttons); }
    std::optional<QString> chooseFolder(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest &) override { return std::nullopt; }
};

DefaultMessageService g_default;
IMessageService *g_service = nullptr;

// A box or dialog asked for on another thread is shown by the main thread,
// which owns the windows; the asking thread waits for the answer.
class MainThreadMessageService : public IMessageService
{
public:
    IMessageService *target = nullptr;

    MsgResult show(const MessageBox &box) override
    {
        return onMain([&] { return target->show(box); });
    }
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override
    {
        return onMain([&] { return target->chooseFolder(caption, start); });
    }
    std::optional<QString> openFile(const FileDialogRequest &req) override
    {
        return onMain([&] { return target->openFile(req); });
    }
    std::optional<QString> saveFile(const FileDialogRequest &req) override
    {
        return onMain([&] { return target->saveFile(req); });
    }

private:
    // Both f and result are captured by reference, so this relies on runOnMainThread() returning
    // only after f has run. The result type needs a default value because it is created before the
    // call.
    template <class F> static auto onMain(F f) -> decltype(f())
    {
        decltype(f()) result{};
        Application::runOnMainThread([&] { result = f(); });
        return result;
    }
};

} // namespace

QString msgDlgCaption(MsgDlgType t)
{
    switch (t) {
    case MsgDlgType::Warning:
        return QStringLiteral("Warning");
    case MsgDlgType::Error:
        return QStringLiteral("Error");
    case MsgDlgType::Information:
        return QStringLiteral("Information");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Confirm");
    case MsgDlgType::Custom:
        break;
    }
    return Application::title();
}

MsgIcon msgDlgIcon(MsgDlgType t)
{
    switch (t) {
    case MsgDlgType::Warning:
        return MsgIcon::Warning;
    case MsgDlgType::Error:
        return MsgIcon::Error;
    case MsgDlgType::Information:
        return MsgIcon::Information;
    case MsgDlgType::Confirmation:
        return MsgIcon::Question;
    case MsgDlgType::Custom:
        break;
    }
    return MsgIcon::None;
}

IMessageService &messages()
{
    IMessageService &service = g_service ? *g_service : g_default;
    if (!Application::offMainThread())
        return service;
    // With one forwarder per thread, setting target here cannot disturb a call under way on
    // another thread. It is set at each call because the installed service may have changed.
    thread_local MainThreadMessageService forward;
    forward.target = &service;
    return forward;
}

void setMessageService(IMessageService *service)
{
    g_service = service;
}

MsgResult showMessage(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons)
{
    return messages().show({caption, text, icon, buttons});
}

MsgResult messageDlg(const QString &text, MsgDlgType type, MsgButtons buttons)
{
    return showMessage(msgDlgCaption(type), text, msgDlgIcon(type), buttons);
}

bool askYesNo(const QString &text, const QString &caption)
{
    // An answer other than Yes counts as no. The default service answers Yes here, so without a
    // user interface the question is taken as agreed.
    return showMessage(caption, text, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

// The box is recorded even when no answer is queued. A queued answer is returned as it stands,
// with no check that the box offers that button.
MsgResult ScriptedMessageService::show(const MessageBox &box)
{
    shown.push_back(box);
    if (answers.empty())
        return firstButton(box.buttons);
    const MsgResult r = answers.front();
    answers.pop_front();
    return r;
}

namespace {

// An empty queue and a queued nullopt both read as a cancelled dialog, but the queued one is used
// up. The three dialogs share one queue, so answers must be queued in the order the dialogs will
// open.
std::optional<QString> nextFileAnswer(std::deque<std::optional<QString>> &queue)
{
    if (queue.empty())
        return std::nullopt;
    const bool answered = queue.front().has_value();
    const QString path = answered ? *queue.front() : QString();
    queue.pop_front();
    if (!answered)
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> ScriptedMessageService::chooseFolder(const QString &caption,
                                                            const QString &start)
{
    dialogs.push_back({caption, start, {}, {}});
    return nextFileAnswer(fileAnswers);
}

std::optional<QString> ScriptedMessageService::openFile(const FileDialogRequest &req)
{
    dialogs.push_back(req);
    return nextFileAnswer(fileAnswers);
}

std::optional<QString> ScriptedMessageService::saveFile(const FileDialogRequest &req)
{
    dialogs.push_back(req);
    return nextFileAnswer(fileAnswers);
}

QStringList ScriptedMessageService::texts() const
{
    QStringList out;
    for (const MessageBox &b : shown)
        out << b.text;
    return out;
}

// The former pointer is read before the new one goes in; it may be null, and putting null back
// restores the default. Nested guards must end in reverse order, and s must outlive its use here.
ScopedMessageService::ScopedMessageService(IMessageService *s)
    : m_previous(g_service)
{
    setMessageService(s);
}

ScopedMessageService::~ScopedMessageService()
{
    setMessageService(m_previous);
}

} // namespace plat
