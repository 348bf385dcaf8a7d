// The menus' keys from every window the user works in: the main window and
// the real floating panels (piano roll, mixer, home), each key checked by
// what it does there.
#include "app/app_state_fixture.h"
#include "app/web_services/null_web_services.h"
#include "app/ui/shell/app_menu_bar.h"
#include "app/ui/home/home_panel.h"
#include "app/ui/home/home_window_controller.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"
#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "app/ui/piano_roll_window/piano_roll_toolbar.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "base/app_language.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace orvel {
namespace {

// Holds a two-note song, the main window and the three panel controllers. The commands from
// countingCommands() only count their calls, so a test can tell which command a key reached
// without the command's real effect. A window must go through activate() before press(), which
// needs its window handle and relies on the focus being settled.
class MenuKeysTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // The second test looks up menu items by their Japanese titles, so the language must not
        // depend on the machine.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, true);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, true);
        makeState();
        state->setShowHome(false);
        state->editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/N"); });
        MusicDocument song;
        MusicTrack track;
        // Two notes, so that selecting all can be told from a selection of one.
        track.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("ら")),
                       NoteEvent(480, 480, 62, 100, QStringLiteral("り"))};
        song.tracks = {track};
        state->pianoRollVM().setDocument(song);
    }
    void TearDown() override
    {
        // Panels and main window go while the state and services they use still exist. The flush
        // then carries out deletions they have posted, so no widget is left over for the next
        // test.
        homes.reset();
        mixers.reset();
        rolls.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Stands in for the shell's commands. Entries not set here stay empty.
    MenuCommands countingCommands()
    {
        MenuCommands c;
        c.undoSong = [this] { ++undos; };
        c.redoSong = [this] { ++redos; };
        c.mixer = [this] { ++mixerToggles; };
        c.tutorial = [this] { ++tutorials; };
        c.runMixdown = [this](MixdownKind kind) { mixdowns.append(kind); };
        // Counts the reads but passes on the state's real answer, so a mixdown is available or not
        // just as in the program. The count shows whether a key press made the menus look at their
        // states.
        c.mixdownUnavailableReason = [this](MixdownKind kind) {
            ++reasonReads;
            return state->mixdownUnavailableReason(kind);
        };
        return c;
    }

    static void activate(QWidget *w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        // Tells Qt directly which window is active, so the result does not hang on the window
        // manager granting the request above.
        QApplication::setActiveWindow(w);
        // Lets the activation and focus events arrive before a key is sent.
        QCoreApplication::processEvents();
    }

    // The key goes to the window, not to a widget, so Qt finds the receiver by focus and shortcuts
    // as it does for a real key press.
    static void press(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w->windowHandle(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    int undos = 0, redos = 0, mixerToggles = 0, tutorials = 0, reasonReads = 0;
    QList<MixdownKind> mixdowns;
    NullWebServices services;
    std::unique_ptr<MainWindow> window;
    // Controllers of the test's own, not the shared ones: each test starts without panels and can
    // destroy them in TearDown.
    std::unique_ptr<PianoRollWindowController> rolls = std::make_unique<PianoRollWindowController>();
    std::unique_ptr<MixerPanelController> mixers = std::make_unique<MixerPanelController>();
    std::unique_ptr<HomeWindowController> homes = std::make_unique<HomeWindowController>();
};

// What each key does in each window. The piano-roll window's focus sits on
// a toolbar control, where a click leaves it, not in the note area.
TEST_F(MenuKeysTest, TheMenusKeysFromEveryWindow)
{
    MainWindowParts parts;
    parts.editor = [](AppState &s) -> QWidget * { return new PianoRollView(s); };
    window = std::make_unique<MainWindow>(*state, services, countingCommands(), parts);
    activate(window.get());

    rolls->show(*state);
    PianoRollPanel *roll = rolls->panel();
    ASSERT_TRUE(roll);
    mixers->show(*state);
    QWidget *mixer = mixers->panel();
    ASSERT_TRUE(mixer);
    // The home panel is opened with its flag on, and the flag is then taken back. The panel object
    // has to outlive that, as the rows below show it again through this pointer.
    state->setShowHome(true);
    homes->show(*state);
    HomePanel *home = homes->panel();
    ASSERT_TRUE(home);
    state->setShowHome(false);

    PianoRollViewModel &model = state->pianoRollVM();
    // Copied from the model after the song was set, so the ids compared below are those the model
    // uses.
    const NoteList notes = model.document().tracks[0].notes;
    const QSet<QUuid> both{notes[0].id, notes[1].id};

    // The one thing a row's key may do; the loop checks that the other effects did not happen.
    enum class Effect { undo, mixer, tutorial, mixdown, nothing, selectAllNotes, copyNotes };
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    };
    const Key undoKey{Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"};
    const Key mixerKey{Qt::Key_F8, Qt::NoModifier, "F8"};
    // Shift+/ with Ctrl: X11 matches it as Ctrl+?, other desktops as the
    // key with both modifiers.
    const Key tutorialX11{Qt::Key_Question, Qt::ControlModifier, "Ctrl+? (X11)"};
    const Key tutorialKey{Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier,
                          "Ctrl+Shift+?"};
    const Key mixdownKey{Qt::Key_R, Qt::ControlModifier, "Ctrl+R"};
    const Key selectAllKey{Qt::Key_A, Qt::ControlModifier, "Ctrl+A"};
    const Key copyKey{Qt::Key_C, Qt::ControlModifier, "Ctrl+C"};
    struct Row {
        const char *window;
        QWidget *target;
        bool home;
        Key key;
        Effect effect;
    };
    // The same key can differ by window: Ctrl+A and Ctrl+C act on notes in the piano-roll window
    // alone, because there they belong to the note editing, while undo and the mixer key work from
    // each window listed.
    const QList<Row> rows{
        {"main window", window.get(), false, undoKey, Effect::undo},
        {"main window", window.get(), false, mixerKey, Effect::mixer},
        {"main window", window.get(), false, tutorialX11, Effect::tutorial},
        {"main window", window.get(), false, tutorialKey, Effect::tutorial},
        {"main window", window.get(), false, mixdownKey, Effect::mixdown},
        {"main window", window.get(), false, selectAllKey, Effect::nothing},
        {"main window", window.get(), false, copyKey, Effect::nothing},
        {"piano roll", roll, false, undoKey, Effect::undo},
        {"piano roll", roll, false, mixerKey, Effect::mixer},
        {"piano roll", roll, false, tutorialX11, Effect::tutorial},
        {"piano roll", roll, false, mixdownKey, Effect::mixdown},
        {"piano roll", roll, false, selectAllKey, Effect::selectAllNotes},
        {"piano roll", roll, false, copyKey, Effect::copyNotes},
        {"mixer", mixer, false, undoKey, Effect::undo},
        {"mixer", mixer, false, mixerKey, Effect::mixer},
        {"mixer", mixer, false, tutorialX11, Effect::tutorial},
        {"mixer", mixer, false, mixdownKey, Effect::mixdown},
        {"mixer", mixer, false, selectAllKey, Effect::nothing},
        {"home panel", home, true, undoKey, Effect::undo},
        {"home panel", home, true, mixerKey, Effect::mixer},
        {"home panel", home, true, tutorialX11, Effect::tutorial},
        {"home panel", home, true, tutorialKey, Effect::tutorial},
        // No song to mix down while the home panel shows.
        {"home panel", home, true, mixdownKey, Effect::nothing},
        {"home panel", home, true, copyKey, Effect::nothing},
    };
    QWidget *toolbarControl = roll->editorPanel()->toolbar()->instrumentPicker();
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.window) + ", " + row.key.name);
        // Set before the key is pressed, because whether a mixdown is available depends on it:
        // Ctrl+R runs one from the mixer but does nothing from the home panel.
        state->setShowHome(row.home);
        activate(row.target);
        // Done after activate(), since activating a window can move the focus back to another
        // widget.
        if (row.target == roll)
            toolbarControl->setFocus(Qt::MouseFocusReason);
        // A start from which each outcome shows. With the second note selected and an empty
        // clipboard, Ctrl+A in the piano roll gives two ids and no clipboard notes; Ctrl+C there
        // keeps the one id and gives one clipboard note; the other rows must leave both as they
        // are.
        model.setSelectedNoteIDs({notes[1].id});
        model.setClipboard({});
        undos = mixerToggles = tutorials = 0;
        mixdowns.clear();

        press(row.target, row.key.key, row.key.modifiers);
        // All effects are checked in each row, so a key handled twice (a count of 2) or by a
        // second command as well is caught.
        EXPECT_EQ(undos, row.effect == Effect::undo ? 1 : 0);
        EXPECT_EQ(mixerToggles, row.effect == Effect::mixer ? 1 : 0);
        EXPECT_EQ(tutorials, row.effect == Effect::tutorial ? 1 : 0);
        EXPECT_EQ(mixdowns.size(), row.effect == Effect::mixdown ? 1 : 0);
        EXPECT_EQ(model.selectedNoteIDs(),
                  row.effect == Effect::selectAllNotes ? both : QSet<QUuid>{notes[1].id});
        EXPECT_EQ(model.clipboard().size(), row.effect == Effect::copyNotes ? 1 : 0);
    }
}

// In every window a text field keeps the edit keys, the Edit menu's text
// commands reach it, and typing into it reads no menu state; a key that is
// an item's reads the states afresh.
TEST_F(MenuKeysTest, AFieldKeepsItsKeysAndTypingReadsNoMenuState)
{
    MainWindowParts parts;
    parts.editor = [](AppState &s) -> QWidget * { return new PianoRollView(s); };
    window = std::make_unique<MainWindow>(*state, services, countingCommands(), parts);
    activate(window.get());
    rolls->show(*state);
    mixers->show(*state);
    state->setShowHome(true);
    homes->show(*state);
    state->setShowHome(false);
    ASSERT_TRUE(rolls->panel() && mixers->panel() && homes->panel());

    const struct {
        const char *name;
        QWidget *target;
        bool home;
    } windows[] = {{"main window", window.get(), false},
                   {"piano roll", rolls->panel(), false},
                   {"mixer", mixers->panel(), false},
                   {"home panel", homes->panel(), true}};
    PianoRollViewModel &model = state->pianoRollVM();
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        state->setShowHome(w.home);
        // Placed straight into the window without a layout. A child added to a window already on
        // screen stays hidden until its own show(), and a hidden field could not take the focus.
        auto *field = new QLineEdit(w.target);
        field->show();
        activate(w.target);
        // After activate(), so the field is the last to ask for the focus.
        field->setFocus();
        // With nothing selected, a Ctrl+A that slipped through to the notes would show up as a
        // selection.
        model.setSelectedNoteIDs({});
        // The previous round leaves the same text on the system clipboard, which would let the
        // copy check below pass by itself.
        QApplication::clipboard()->clear();

        // Reset here because showing and activating the windows may have read the states already.
        reasonReads = 0;
        QTest::keyClicks(field, QStringLiteral("la la"));
        EXPECT_EQ(field->text(), QStringLiteral("la la"));
        EXPECT_EQ(reasonReads, 0) << "typing reads no menu state";

        press(w.target, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), QStringLiteral("la la"));
        // The field handles Ctrl+A itself, yet the key also belongs to a menu item, so the states
        // are read on the way.
        EXPECT_GT(reasonReads, 0) << "an item's key reads the states first";
        press(w.target, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("la la"));
        // The text was selected and copied, and neither key reached the notes.
        EXPECT_TRUE(model.selectedNoteIDs().isEmpty());
        EXPECT_TRUE(model.clipboard().isEmpty());

        // The Edit menu's items act on the same field.
        AppMenuBar *menus = window->appMenuBar();
        // Brings the items up to date with the current focus. The menu bar is the main window's,
        // while the field may sit in a panel, so the items have to find it across windows.
        menus->refresh();
        QAction *cut = menus->action(QStringLiteral("切り取り"));
        ASSERT_TRUE(cut && cut->isEnabled());
        // Works on the selection that Ctrl+A left: the whole text goes to the clipboard and the
        // field is empty.
        cut->trigger();
        EXPECT_EQ(field->text(), QString());
        QAction *paste = menus->action(QStringLiteral("貼り付け"));
        ASSERT_TRUE(paste && paste->isEnabled());
        paste->trigger();
        // The second paste adds to the first at the cursor: "la la" twice gives "la lala la", with
        // no space at the join.
        paste->trigger();
        EXPECT_EQ(field->text(), QStringLiteral("la lala la"));

        // The field still exists but no longer has the focus, which alone must turn Copy off after
        // the refresh.
        field->clearFocus();
        menus->refresh();
        QAction *copy = menus->action(QStringLiteral("コピー"));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->isEnabled()) << "nothing to copy without a text field";
        // The windows stay open for the whole test, so the field is removed here and cannot take
        // the focus in a later round.
        delete field;
    }
}

} // namespace
} // namespace orvel
