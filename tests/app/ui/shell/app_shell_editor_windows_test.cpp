// Several main windows over the one song: the menus' keys and the AI
// channel reach the editor of the window the user works in, and when the
// window that holds them is closed as the window manager closes it, the
// editor of a window left takes them at once. A command that finds no
// editor says why in the window.
#include "app/ui/shell/app_shell.h"

#include "ai/mcp_app_host.h"
#include "ai/mcp_command_layer.h"
#include "app/editor_controller_fixture.h"
#include "app/main_window_state.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/main_window.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/dialog_user_prompts.h"
#include "model/pitch_curve.h"
#include "model/song_file.h"
#include "support/message_box_answerer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <memory>

namespace orvel {
namespace {

using testing::songOf;
using testing::sungTrack;

class AppShellEditorWindowsTest : public testing::EditorControllerFixture {
  protected:
    // One main window and what its editor was asked to show.
    struct Seen {
        QPointer<MainWindow> window;
        QPointer<EditorView> editor;
        QStringList panels; // file panels, by title
        QStringList alerts; // the editor's own boxes: "text:informative text"
    };

    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, true);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, true);
        makeState();
        useStandIn();
        openSong(songOf(QStringLiteral("Two"), {lead()}));
        shell = std::make_unique<AppShell>(state.get());
        MainWindowParts parts;
        parts.editor = [this](AppState &s) -> QWidget * { return makeEditor(s); };
        shell->setMainWindowParts(parts);
    }
    ~AppShellEditorWindowsTest() override { AppLanguage::shared().setLanguage(m_language); }
    void TearDown() override
    {
        waitForRun();
        state->pianoRollVM().setIsDirty(false);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow *>(w) || qobject_cast<QMessageBox *>(w))
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
    }

    static MusicTrack lead() { return sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")); }

    QWidget *makeEditor(AppState &s)
    {
        if (editorless)
            return nullptr;
        EditorController::Environment env;
        env.musicFolder = music();
        env.neutrinoHealth = [this](const QString &) { return health; };
        auto *view = new EditorView(s, env);
        view->setPaneContentFactory([](QWidget *parent) { return new QWidget(parent); });
        auto seen = std::make_shared<Seen>();
        seen->editor = view;
        view->prompts().runFileDialog = [this, seen](QFileDialog &dialog) -> std::optional<QString> {
            seen->panels.append(dialog.windowTitle());
            return std::exchange(panelChoice, std::nullopt);
        };
        view->prompts().runBox = [seen](QMessageBox &box) {
            seen->alerts.append(box.text() + QLatin1Char(':') + box.informativeText());
            return box.property("orvelEscape").toInt();
        };
        opened.append(seen);
        return view;
    }

    // A new main window, on screen and key, as Ctrl+N leaves it.
    std::shared_ptr<Seen> openWindow()
    {
        MainWindow *w = shell->openMainWindow();
        std::shared_ptr<Seen> seen = opened.last();
        seen->window = w;
        EXPECT_TRUE(waitUntil([&] {
            drain();
            return seen->editor->controller().isOnScreen() && QApplication::activeWindow() == w;
        }));
        drain();
        return seen;
    }

    // The window made key the way the platform does it.
    void activate(const Seen &seen)
    {
        seen.window->windowHandle()->requestActivate();
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == seen.window; }));
        drain();
    }

    // The close the window manager sends (its title-bar button, or
    // WM_DELETE_WINDOW): an event to the window, which closes and goes.
    void closeAsWindowManager(Seen &seen)
    {
        QPointer<MainWindow> w = seen.window;
        QCloseEvent close;
        QCoreApplication::sendEvent(w->windowHandle(), &close);
        ASSERT_TRUE(close.isAccepted());
        ASSERT_FALSE(w->isVisible());
    }
    static void letClosedWindowsGo() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The editor all three bundles name, or none.
    std::optional<QUuid> holder() const
    {
        if (!state->editorCommands || !state->homeActions || !state->mixdownActions)
            return std::nullopt;
        const QUuid token = state->editorCommands->token;
        if (state->homeActions->token != token || state->mixdownActions->token != token)
            return std::nullopt;
        return token;
    }
    static QUuid tokenOf(const Seen &seen) { return seen.editor->controller().homeActionsToken(); }

    void press(const Seen &seen, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(seen.window->windowHandle(), key, modifiers);
        drain();
    }

    McpResponse call(const QString &line)
    {
        const std::optional<McpRequest> request = McpRequest::decode(line.toUtf8());
        EXPECT_TRUE(request) << line.toStdString();
        if (!request)
            return McpResponse::failure(std::nullopt, McpError::Code::badRequest, QStringLiteral("bad line"));
        // An open answers once the song has been read and landed.
        auto answer = std::make_shared<std::optional<McpResponse>>();
        McpCommandLayer::dispatch(*request, McpAppHost::makeHost(*state),
                                  [answer](const McpResponse &response) { *answer = response; });
        EXPECT_TRUE(waitUntil([&] {
            drain();
            return answer->has_value();
        })) << line.toStdString();
        return answer->value_or(McpResponse::failure(request->id, McpError::Code::notAvailable,
                                                     QStringLiteral("no answer")));
    }
    static std::string said(const McpResponse &response)
    {
        return McpCommandLayer::encodeResponse(response).toStdString();
    }
    McpResponse openOverAI(const QString &path)
    {
        return call(QStringLiteral(R"({"id":"o","command":"document.open","args":{"path":"%1"}})").arg(path));
    }

    // A pitch curve drawn over the take's and not sung since.
    void drawCurve()
    {
        PitchCurve sung;
        sung.frequencies = {440.0f, 440.0f, 440.0f};
        PitchCurve drawn = sung;
        drawn.frequencies[1] = 466.0f;
        state->pianoRollVM().setOriginalPitchCurve(sung);
        state->pianoRollVM().setEditedPitchCurve(drawn);
        ASSERT_TRUE(state->pianoRollVM().unsungEdits().pitch);
    }

    // Everything the user and the AI reach the editor by, each seen acting
    // in `left`'s editor: the AI channel's open before any window is made
    // key again, then the keys in `left` made key, then the AI's sing.
    void expectCommandsActIn(Seen &left)
    {
        ASSERT_TRUE(left.window && left.window->isVisible());
        EXPECT_EQ(holder(), tokenOf(left)) << "taken in the turn the other window closed";
        PianoRollViewModel &vm = state->pianoRollVM();
        left.panels.clear();
        left.alerts.clear();

        const QString other = writeSongFile(QStringLiteral("Other.rkproj"), songOf(QStringLiteral("Other"), {lead()}));
        const McpResponse open = openOverAI(other);
        EXPECT_TRUE(open.ok) << said(open);
        EXPECT_EQ(vm.document().title, QStringLiteral("Other"));

        activate(left);
        vm.addNote(NoteEvent(1920, 480, 64, 100, QStringLiteral("る")));
        ASSERT_TRUE(vm.isDirty());
        press(left, Qt::Key_S);
        EXPECT_TRUE(waitUntil([&] { drain(); return !vm.isDirty(); })) << "Ctrl+S";
        EXPECT_EQ(SongFile::read(bytesOf(other)).document.value_or(MusicDocument()).noteCount(), 3)
            << "the file holds the edit";

        press(left, Qt::Key_O);
        EXPECT_TRUE(waitUntil([&] { drain(); return left.panels.size() == 1; })) << "Ctrl+O";

        const QString exported = scratch(QStringLiteral("Other-export.musicxml"));
        panelChoice = exported;
        press(left, Qt::Key_E);
        EXPECT_TRUE(waitUntil([&] { drain(); return QFileInfo::exists(exported); })) << "Ctrl+E";
        EXPECT_EQ(left.panels.size(), 2);

        press(left, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(waitUntil([&] { drain(); return left.editor->controller().showSnapshotPrompt(); }))
            << "Ctrl+Shift+S";
        left.editor->controller().setShowSnapshotPrompt(false);
        activate(left); // the prompt had the keyboard

        // The quit question's "Sing the Edits" sings them in this window's
        // editor, which has no take to sing them over and says so.
        drawCurve();
        {
            const test::MessageBoxAnswerer user(QStringLiteral("直しを歌う"));
            press(left, Qt::Key_Q);
            EXPECT_TRUE(waitUntil([&] {
                drain();
                return left.alerts.contains(QStringLiteral("合成エラー:f0編集データがありません"));
            })) << left.alerts.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(user.asked().size(), 1);
        }
        EXPECT_TRUE(left.window->isVisible()) << "singing the edits does not quit";
        vm.setEditedPitchCurve(std::nullopt);
        vm.setOriginalPitchCurve(std::nullopt);

        const McpResponse sing = call(QStringLiteral(R"({"id":"s","command":"sing.start"})"));
        EXPECT_TRUE(sing.ok) << said(sing);
        EXPECT_TRUE(waitForRun()) << logText();
        EXPECT_EQ(state->lastSynthesisSucceeded(), std::optional<bool>(true)) << logText();
    }

    std::unique_ptr<AppShell> shell;
    QList<std::shared_ptr<Seen>> opened;
    std::optional<QString> panelChoice;
    bool editorless = false;
    const AppLanguage::Lang m_language = AppLanguage::shared().language();
};

// Ctrl+N, then the original window made key and closed: the window left
// takes every command at once. The same with the newer one closed, and once
// the last window is closed the AI channel says so.
TEST_F(AppShellEditorWindowsTest, ClosingAWindowLeavesTheCommandsWithTheWindowLeft)
{
    {
        SCOPED_TRACE("the original closed");
        const std::shared_ptr<Seen> original = openWindow();
        const std::shared_ptr<Seen> newer = openWindow();
        activate(*original);
        closeAsWindowManager(*original);
        EXPECT_EQ(holder(), tokenOf(*newer));
        letClosedWindowsGo();
        ASSERT_FALSE(original->editor);
        expectCommandsActIn(*newer);
        state->pianoRollVM().setIsDirty(false);
        closeAsWindowManager(*newer);
        letClosedWindowsGo();
    }
    {
        SCOPED_TRACE("the newer closed");
        const std::shared_ptr<Seen> original = openWindow();
        const std::shared_ptr<Seen> newer = openWindow();
        closeAsWindowManager(*newer);
        letClosedWindowsGo();
        expectCommandsActIn(*original);

        state->pianoRollVM().setIsDirty(false);
        closeAsWindowManager(*original);
        letClosedWindowsGo();
        const McpResponse sing = call(QStringLiteral(R"({"id":"s","command":"sing.start"})"));
        EXPECT_FALSE(sing.ok);
        EXPECT_EQ(sing.error ? sing.error->message : QString(),
                  QStringLiteral("編集の画面はすべて閉じられています"));
    }
}

// Three windows, two closed oldest first or newest first, each made key as
// it is closed: the one left takes the commands.
TEST_F(AppShellEditorWindowsTest, ThreeWindowsClosedInEitherOrder)
{
    for (const bool oldestFirst : {true, false}) {
        SCOPED_TRACE(oldestFirst ? "oldest first" : "newest first");
        const std::shared_ptr<Seen> a = openWindow(), b = openWindow(), c = openWindow();
        Seen &first = oldestFirst ? *a : *c;
        Seen &left = oldestFirst ? *c : *a;
        for (Seen *closing : {&first, b.get()}) {
            activate(*closing);
            closeAsWindowManager(*closing);
            ASSERT_TRUE(holder().has_value()) << "nobody took the commands";
            letClosedWindowsGo();
        }
        expectCommandsActIn(left);
        state->pianoRollVM().setIsDirty(false);
        closeAsWindowManager(left);
        letClosedWindowsGo();
    }
}

// With both windows open, the one made key takes Ctrl+S and the AI
// channel's open, back and forth.
TEST_F(AppShellEditorWindowsTest, TheWindowMadeKeyTakesTheCommands)
{
    const std::shared_ptr<Seen> original = openWindow();
    const std::shared_ptr<Seen> newer = openWindow();
    PianoRollViewModel &vm = state->pianoRollVM();
    const QString song = writeSongFile(QStringLiteral("Other.rkproj"), songOf(QStringLiteral("Other"), {lead()}));
    for (Seen *key : {original.get(), newer.get(), original.get()}) {
        Seen &other = key == original.get() ? *newer : *original;
        key->panels.clear();
        other.panels.clear();
        activate(*key);
        EXPECT_EQ(holder(), tokenOf(*key));

        // An edited song never saved: Ctrl+S asks this window where.
        state->setProjectFilePath(std::nullopt);
        vm.setIsDirty(true);
        press(*key, Qt::Key_S);
        EXPECT_TRUE(waitUntil([&] { drain(); return !key->panels.isEmpty(); })) << "Ctrl+S";
        EXPECT_TRUE(other.panels.isEmpty());

        vm.setIsDirty(false);
        const McpResponse open = openOverAI(song);
        EXPECT_TRUE(open.ok) << said(open);
        EXPECT_EQ(holder(), tokenOf(*key)) << "the open went to this window's editor";
        EXPECT_TRUE(key->alerts.isEmpty() && other.alerts.isEmpty());
    }
}

// A window whose editor never comes: a command gives up with a box over the
// window that says why, not a beep.
TEST_F(AppShellEditorWindowsTest, ACommandThatFindsNoEditorSaysSoInTheWindow)
{
    editorless = true;
    MainWindow *w = shell->openMainWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == w; }));
    state->pianoRollVM().setIsDirty(true);
    QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        drain();
        const QList<QMessageBox *> boxes = test::shownMessageBoxes();
        box = boxes.isEmpty() ? nullptr : boxes.first();
        return box != nullptr;
    }));
    EXPECT_EQ(box->text(), QStringLiteral("この操作を行えませんでした"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("操作を受け取る編集の画面が開いていません。"));
    EXPECT_EQ(box->parentWidget(), w);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);

    // A second command giving up while the box is up adds no second box.
    state->performEditorCommand(false, [](const EditorCommands &) {});
    drain();
    EXPECT_EQ(test::shownMessageBoxes().size(), 1);
    box->close();
}

} // namespace
} // namespace orvel
