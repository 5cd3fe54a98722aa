/*
 * Exercises the replaceable service behind messages(), to which message boxes and file dialogs are
 * sent. A scripted service takes its answers from queues and records what it was asked, so a test
 * fills the queues, makes the calls and then reads the records. A scoped guard installs a service
 * and puts the former one back; the service is declared before its guard so that it outlives it.
 * The last test asks from a second thread while the main thread runs an event loop. The
 * application title and the hook are global, so tests that set them clear them.
 */
#include "Messages.h"

#include "Application.h"
#include "Exceptions.h"

#include <QEventLoop>

#include <thread>

#include <gtest/gtest.h>

using namespace plat;

namespace {

TEST(Messages, DefaultServiceAnswersFirstButtonAndNoDialog)
{
    // A null service puts the default one in force, which answers without showing anything and so
    // can't block a run.
    ScopedMessageService none(nullptr);
    const std::pair<MsgButtons, MsgResult> cases[] = {
        {MsgButtons::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, MsgResult::Ok},
        {MsgButtons::YesNo, MsgResult::Yes},
        {MsgButtons::YesNoCancel, MsgResult::Yes},
    };
    // The answer is the first button of each set: Ok for OkCancel, Yes for YesNoCancel.
    for (const auto &[buttons, expected] : cases)
        EXPECT_EQ(messages().show({"c", "t", MsgIcon::Question, buttons}), expected);
    EXPECT_EQ(messages().chooseFolder("c", "/tmp"), std::nullopt);
    EXPECT_EQ(messages().openFile({}), std::nullopt);
    EXPECT_EQ(messages().saveFile({}), std::nullopt);
}

TEST(Messages, InstallingAndRestoringServices)
{
    ScriptedMessageService outer;
    ScriptedMessageService inner;
    {
        ScopedMessageService a(&outer);
        {
            ScopedMessageService b(&inner);
            EXPECT_EQ(&messages(), &inner);
        }
        EXPECT_EQ(&messages(), &outer);
        // Null inside a scope selects the default service, which is neither of the two scripted
        // ones; outer is put back before its guard ends.
        setMessageService(nullptr);
        EXPECT_NE(&messages(), &outer);
        EXPECT_NE(&messages(), &inner);
        setMessageService(&outer);
    }
    EXPECT_NE(&messages(), &outer);
}

// Each kind brings its own caption and icon, except Custom, which takes the application title and
// has no icon.
TEST(Messages, DialogKindsHaveTheirCaptionAndIcon)
{
    Application::setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));
    const std::tuple<MsgDlgType, QString, MsgIcon> cases[] = {
        {MsgDlgType::Warning, QStringLiteral("Warning"), MsgIcon::Warning},
        {MsgDlgType::Error, QStringLiteral("Error"), MsgIcon::Error},
        {MsgDlgType::Information, QStringLiteral("Information"), MsgIcon::Information},
        {MsgDlgType::Confirmation, QStringLiteral("Confirm"), MsgIcon::Question},
        {MsgDlgType::Custom, QStringLiteral("Gerador de Arquivos - SIOPS"), MsgIcon::None},
    };
    ScriptedMessageService s;
    ScopedMessageService guard(&s);
    for (const auto &[type, caption, icon] : cases)
        messageDlg(QStringLiteral("texto"), type, MsgButtons::OkCancel);
    // Cleared before the checks, because a failed ASSERT leaves the test at once and would let the
    // title reach other tests.
    Application::setTitle({});

    ASSERT_EQ(s.shown.size(), std::size(cases));
    for (size_t i = 0; i < s.shown.size(); ++i) {
        EXPECT_EQ(s.shown[i].caption, std::get<1>(cases[i]));
        EXPECT_EQ(s.shown[i].icon, std::get<2>(cases[i]));
        EXPECT_EQ(s.shown[i].text, "texto");
        EXPECT_EQ(s.shown[i].buttons, MsgButtons::OkCancel);
    }
}

TEST(Messages, ScriptedServiceAnswersInOrderThenFirstButton)
{
    ScriptedMessageService s;
    ScopedMessageService guard(&s);
    // Two answers for four boxes: the third and fourth get their first button, Yes and Ok.
    s.answers = {MsgResult::No, MsgResult::Yes};

    EXPECT_FALSE(askYesNo(QStringLiteral("Excluir?")));
    EXPECT_TRUE(askYesNo(QStringLiteral("Gravar?"), QStringLiteral("Confirme")));
    EXPECT_TRUE(askYesNo(QStringLiteral("De novo?")));
    EXPECT_EQ(showMessage("c", "fim", MsgIcon::Information, MsgButtons::OkCancel), MsgResult::Ok);

    EXPECT_EQ(s.texts(), QStringList({"Excluir?", "Gravar?", "De novo?", "fim"}));
    // The first question gave no caption, so it shows the default one.
    EXPECT_EQ(s.shown[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(s.shown[1].caption, QStringLiteral("Confirme"));
    EXPECT_EQ(s.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(s.shown[0].icon, MsgIcon::Question);
}

TEST(Messages, ScriptedServiceAnswersAndRecordsDialogs)
{
    ScriptedMessageService s;
    // One queue serves all three dialogs in the order called. An empty entry stands for a dialog
    // closed without a choice, and so does a queue that has run out, as in the fourth call.
    s.fileAnswers = {QStringLiteral("/dados"), std::nullopt, QStringLiteral("/x/a.xml")};

    EXPECT_EQ(s.chooseFolder("Pasta", "/inicio"), QStringLiteral("/dados"));
    EXPECT_EQ(s.openFile({"Abrir", "/d", "Arquivos XML (*.xml)", "xml"}), std::nullopt);
    EXPECT_EQ(s.saveFile({"Salvar", "/x", "Arquivos XML (*.xml)", "xml"}),
              QStringLiteral("/x/a.xml"));
    EXPECT_EQ(s.saveFile({"Salvar", "/x", {}, {}}), std::nullopt);

    // The dialog left without an answer is recorded too, and none of them counts as a message box.
    ASSERT_EQ(s.dialogs.size(), 4u);
    EXPECT_EQ(s.dialogs[0].caption, "Pasta");
    EXPECT_EQ(s.dialogs[0].directory, "/inicio");
    EXPECT_EQ(s.dialogs[1].filter, "Arquivos XML (*.xml)");
    EXPECT_EQ(s.dialogs[2].defaultSuffix, "xml");
    EXPECT_TRUE(s.shown.empty());
}

// A box asked for on another thread is shown by the main thread (whose event
// loop runs meanwhile) and its answer goes back; so does a failure of the
// service, and processMessages does nothing there.
TEST(Messages, AnotherThreadsBoxesAreShownByTheMainThread)
{
    struct Servico : ScriptedMessageService
    {
        bool foraDaPrincipal = false;
        std::optional<QString> saveFile(const FileDialogRequest &) override
        {
            throw Exception(QStringLiteral("sem diálogo"));
        }
        MsgResult show(const MessageBox &box) override
        {
            // Once true it stays true, so a single call off the main thread is enough to fail the
            // check at the end.
            foraDaPrincipal = foraDaPrincipal || Application::offMainThread();
            return ScriptedMessageService::show(box);
        }
    } servico;
    servico.answers = {MsgResult::No};
    ScopedMessageService guard(&servico);
    int ganchos = 0;
    // The hook refers to a local counter, so it is removed before the test returns.
    Application::setProcessMessagesHook([&] { ++ganchos; });

    MsgResult resposta = MsgResult::Ok;
    QString falha;
    bool foraNaOutra = false;
    QEventLoop laco;
    std::thread outra([&] {
        foraNaOutra = Application::offMainThread();
        Application::processMessages();
        resposta = showMessage("Atenção", "Continua?", MsgIcon::Question, MsgButtons::YesNo);
        // The exception thrown by the service on the main thread arrives here. It must be caught
        // inside the thread, as one that leaves a thread's function ends the program.
        try {
            messages().saveFile({});
        } catch (const Exception &e) {
            falha = e.message();
        }
        // Queued, so that quit runs in the main thread's loop and after the box and the failure
        // have been dealt with.
        QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop has to run before the join: the other thread waits for its box to be answered here,
    // and joining first would leave each waiting for the other.
    laco.exec();
    // After the join the values written by the other thread can be read without a lock.
    outra.join();
    Application::setProcessMessagesHook({});

    EXPECT_TRUE(foraNaOutra);
    EXPECT_FALSE(Application::offMainThread());
    EXPECT_EQ(resposta, MsgResult::No);
    ASSERT_EQ(servico.shown.size(), 1u);
    EXPECT_EQ(servico.shown[0].text, "Continua?");
    EXPECT_FALSE(servico.foraDaPrincipal);
    EXPECT_EQ(falha, "sem diálogo");
    EXPECT_EQ(ganchos, 0);
}

} // namespace
