// The end of a session in the shell's windows: a run cut short by closing
// the window that sings or by the Quit command.
#include "app/ui/shell/app_shell.h"

#include "app/editor_controller_fixture.h"
#include "app/main_window_state.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/main_window.h"
#include "base/app_language.h"
#include "base/private_temp_folder.h"
#include "base/support_folder.h"
#include "editor/piano_roll_view_model.h"
#include "support/message_box_answerer.h"
#include "support/singer_processes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>

namespace orvel {
namespace {

using testing::songOf;
using testing::sungTrack;

// The stand-in NEUTRINO ignores SIGTERM and never finishes while this lives.
class HangingSinger {
  public:
    HangingSinger() { qputenv("FAKE_NEUTRINO_MODE", "hang"); }
    ~HangingSinger() { qunsetenv("FAKE_NEUTRINO_MODE"); }
};

class AppShellQuitTest : public testing::EditorControllerFixture {
  protected:
    void SetUp() override
    {
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, true);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, true);
    }
    ~AppShellQuitTest() override { AppLanguage::shared().setLanguage(m_language); }
    void TearDown() override
    {
        // Closing the last window would ask about the song's unsaved edits.
        if (state)
            state->pianoRollVM().setIsDirty(false);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow *>(w))
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        // What a failed test left singing.
        if (singers && test::groupAlive(*singers))
            ::kill(-*singers, SIGKILL);
    }

    static void activate(QWidget *w)
    {
        w->raise();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }

    // A song with an unsaved edit whose snapshot cannot be written (a plain
    // file where its snapshots' folder should be), and the shell over it.
    void makeShellOverUnwritableSnapshots()
    {
        makeState();
        useStandIn();
        state->setShowHome(false);
        state->pianoRollVM().addNote(NoteEvent(0, 480, 60, 100, QStringLiteral("ら")));
        writeFile(state->autoSave().currentFolder(), "in the way");
        shell = std::make_unique<AppShell>(state.get());
    }

    static void pressQuit(QWidget *w)
    {
        QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    }

    // What the program's main loop does around a quit: the loop runs until
    // the quit ends it, and the windows closed on the way are deleted.
    static int runUntilQuit(std::function<void()> action)
    {
        QTimer ceiling;
        ceiling.setSingleShot(true);
        QObject::connect(&ceiling, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        ceiling.start(120'000);
        QTimer::singleShot(0, qApp, std::move(action));
        return QCoreApplication::exec();
    }

    // The scripts of runs left in the private temporary folder.
    static QStringList scriptsLeft()
    {
        return QDir(PrivateTempFolder::path()).entryList({QStringLiteral("*.sh")}, QDir::Files);
    }

    std::unique_ptr<AppShell> shell;
    std::optional<pid_t> singers;
    const AppLanguage::Lang m_language = AppLanguage::shared().language();
};

// However the run is cut short, it ends as a cancelled run: the program
// goes on (or quits) without a fault, the state and the windows still open
// hear that the run ended, no program of the run is left, and the song's
// unsaved edit is still there.
TEST_F(AppShellQuitTest, ARunCutShortByItsWindowOrTheQuitEndsCleanly)
{
    const HangingSinger hanging;
    enum class Cut { closingItsWindowWithAnotherOpen, quitCommand };
    for (const Cut cut : {Cut::closingItsWindowWithAnotherOpen, Cut::quitCommand}) {
        SCOPED_TRACE(cut == Cut::quitCommand ? "Ctrl+Q" : "closing its window");
        makeState();
        useStandIn();
        openSong(songOf(QStringLiteral("s"), {sungTrack(QStringLiteral("A"), QStringLiteral("TestVoiceA"))}));
        shell = std::make_unique<AppShell>(state.get());
        QPointer<MainWindow> singing = shell->openMainWindow();
        QPointer<MainWindow> other;
        if (cut == Cut::closingItsWindowWithAnotherOpen)
            other = shell->openMainWindow();

        auto *editor = singing->findChild<EditorView *>();
        ASSERT_NE(editor, nullptr);
        editor->controller().startSynthesis(MixdownKind::allTracks);
        ASSERT_TRUE(state->isSynthesizing()) << logText();
        std::optional<pid_t> &group = singers;
        ASSERT_TRUE(waitUntil([&] {
            group = test::processGroupMentioning(SupportFolder::musicFolder());
            return group.has_value();
        })) << logText();
        // The other window's edit, made while the run goes.
        state->pianoRollVM().setSongTempo(150);
        ASSERT_TRUE(state->pianoRollVM().isDirty());
        bool runEndHeard = false;
        QObject::connect(state.get(), &AppState::propertyChanged, state.get(), [&](AppState::Property p) {
            if (p == AppState::Property::isSynthesizing && !state->isSynthesizing())
                runEndHeard = true;
        });

        if (cut == Cut::closingItsWindowWithAnotherOpen) {
            activate(singing);
            singing->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return singing.isNull(); }, 30'000));
            EXPECT_TRUE(other && other->isVisible());
        } else {
            activate(singing);
            const int status = runUntilQuit([window = singing] { pressQuit(window); });
            EXPECT_EQ(status, 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(singing.isNull()) << "the quit closed the window";
        }

        EXPECT_FALSE(state->isSynthesizing());
        EXPECT_EQ(state->lastSynthesisSucceeded(), std::optional<bool>(false));
        EXPECT_TRUE(runEndHeard) << "the end of the run was announced";
        EXPECT_TRUE(waitUntil([&] { return !test::groupAlive(*group); }))
            << "a program of the run outlived it";
        EXPECT_TRUE(scriptsLeft().isEmpty()) << scriptsLeft().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(state->pianoRollVM().document().tempoMap.first().bpm, 150.0);
        EXPECT_TRUE(state->pianoRollVM().isDirty());

        TearDown();
        state.reset();
    }
}

// With the song's snapshot folder unwritable, the Quit command and the
// closing of the last main window say so, with the system's reason, before
// the quit begins: staying keeps the window and the song, quitting anyway
// goes on.
TEST_F(AppShellQuitTest, AQuitWhoseLastSnapshotFailsAsksFirst)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    enum class Way { quitCommand, closingTheLastWindow };
    for (const Way way : {Way::quitCommand, Way::closingTheLastWindow}) {
        for (const bool stay : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(way == Way::quitCommand ? "Ctrl+Q" : "closing the last window",
                                  stay ? "stay" : "quit anyway")
                             .toStdString());
            makeShellOverUnwritableSnapshots();
            QPointer<MainWindow> window = shell->openMainWindow();
            activate(window);

            // The user's answer, given once the question is up. A quit that
            // stays leaves the loop running.
            const bool endsLoop = stay && way == Way::quitCommand;
            test::MessageBoxAnswerer user(
                stay ? QStringLiteral("Cancel") : QStringLiteral("Quit Without Saving"), [endsLoop] {
                    if (endsLoop)
                        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(2); });
                });

            if (way == Way::quitCommand) {
                const int status = runUntilQuit([w = window] { pressQuit(w); });
                EXPECT_EQ(status, stay ? 2 : 0);
            } else {
                EXPECT_EQ(window->close(), !stay);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            const QList<QPair<QString, QString>> asked = user.asked();
            ASSERT_EQ(asked.size(), 1) << "asked once before the quit";
            EXPECT_EQ(asked[0].first, QStringLiteral("Your unsaved changes could not be autosaved"));
            EXPECT_TRUE(asked[0].second.contains(qt_error_string(ENOTDIR))) << asked[0].second.toStdString();
            EXPECT_EQ(window.isNull(), !stay);
            if (stay)
                EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(state->pianoRollVM().isDirty());
            TearDown();
            state.reset();
        }
    }
}

// The quit question is window-modal: the other main window still takes
// keys. Ctrl+Q there while the question is open quits nothing and asks
// nothing: the open question comes to the front, and its answer decides.
TEST_F(AppShellQuitTest, AQuitFromAnotherWindowWhileTheQuestionIsOpenWaitsForItsAnswer)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    makeShellOverUnwritableSnapshots();
    QPointer<MainWindow> first = shell->openMainWindow();
    QPointer<MainWindow> second = shell->openMainWindow();
    activate(first);

    QList<QPointer<QMessageBox>> questions;
    bool secondQuitTried = false;
    bool windowsStayed = false;
    bool questionInFront = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const QList<QMessageBox *> boxes = test::shownMessageBoxes();
        if (boxes.isEmpty())
            return;
        QMessageBox *box = boxes.last();
        if (!questions.contains(box))
            questions.append(box);
        if (!secondQuitTried) {
            secondQuitTried = true;
            activate(second);
            pressQuit(second);
            QCoreApplication::processEvents();
            windowsStayed = first && first->isVisible() && second && second->isVisible() &&
                            box->isVisible();
            questionInFront = QApplication::activeWindow() == box;
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Quit Without Saving"))
                button->click();
        }
    });
    user.start(20);

    const int status = runUntilQuit([w = first] { pressQuit(w); });
    user.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(secondQuitTried);
    EXPECT_TRUE(windowsStayed) << "the second Ctrl+Q quit while the question was open";
    EXPECT_TRUE(questionInFront);
    EXPECT_EQ(questions.size(), 1) << "the windows closing after the answer asked again";
    EXPECT_TRUE(first.isNull() && second.isNull()) << "the answer's quit closed the windows";
    TearDown();
    state.reset();
}

// A termination signal while the quit question is open ends the program
// as it ends every other: the last snapshot is tried once more, nothing
// more is asked, and nothing is left half closed.
TEST_F(AppShellQuitTest, ASignalWhileTheQuitQuestionIsOpenEndsTheProgramWithoutAsking)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    for (const int windows : {1, 2}) {
        SCOPED_TRACE(windows == 1 ? "one window" : "two windows");
        makeShellOverUnwritableSnapshots();
        QPointer<MainWindow> first = shell->openMainWindow();
        if (windows == 2)
            shell->openMainWindow();
        activate(first);

        QList<QPointer<QMessageBox>> questions;
        bool signalled = false;
        QTimer sender;
        QObject::connect(&sender, &QTimer::timeout, [&] {
            for (QMessageBox *box : test::shownMessageBoxes()) {
                if (questions.contains(box))
                    continue;
                questions.append(box);
                if (!signalled) {
                    signalled = true;
                    shell->quitWithoutAsking();
                }
            }
        });
        sender.start(20);
        const int status = runUntilQuit([w = first] { pressQuit(w); });
        sender.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(status, 0);
        EXPECT_TRUE(signalled);
        EXPECT_EQ(questions.size(), 1) << "the signal's quit asked";
        EXPECT_TRUE(state->pianoRollVM().isDirty());
        TearDown();
        state.reset();
    }
}

} // namespace
} // namespace orvel
