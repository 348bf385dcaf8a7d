/*
 * Drives the piano-roll panel, its controller, the editor key filter, the shortcut sheet and the
 * main window's track list through real Qt widgets and synthetic key presses. The fixture builds
 * one application state holding a two-note song; the controller and the view both work on that
 * state, so a test changes the model or a flag and reads the result from the widgets, or works a
 * widget and reads the state. Hooks and callbacks that count calls take the place of menus,
 * keepers and sheets, and have to be set before the object that uses them is built. Events are
 * pumped by hand, so deferred deletions and queued work take effect only where a test asks for
 * them.
 */
#include "app/ui/piano_roll_window/add_track_button.h"
#include "app/ui/piano_roll_window/arrangement_track_row.h"
#include "app/ui/piano_roll_window/editor_key_filter.h"
#include "app/ui/piano_roll_window/editor_transport_bar.h"
#include "app/ui/piano_roll_window/keyboard_shortcut_sheet.h"
#include "app/ui/piano_roll_window/main_roll_pane.h"
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"
#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "app/ui/piano_roll_window/piano_roll_toolbar.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"

#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/canvas/canvas_scroll_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/track_header_card.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace orvel;

namespace {

// The colour a widget's own drawing inks over nothing: its most opaque
// pixel. With its children, or only the widget's own ground.
QColor inkOf(QWidget *widget, bool withChildren = true)
{
    // The image has the widget's logical size and starts fully transparent, so an alpha above zero
    // can only come from the widget's drawing. A widget that paints nothing yields the transparent
    // start colour.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(),
                   withChildren ? QWidget::DrawChildren : QWidget::RenderFlags());
    QColor ink(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > ink.alpha())
                ink = c;
    return ink;
}

// Holds what the tests share: the saved global settings, a panel controller, and an optional main
// window with its view and a text field. The view and the field belong to the main window through
// Qt parentage, so their pointers are usable only after openMain() and as long as that window
// lives. Panels come from the controller instead and need no main window.
class PianoRollWindowTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // Language and text size live in process-wide singletons, so their values are kept before
        // a test touches them and put back in TearDown(). Japanese is then set because many
        // expected texts below are literal Japanese strings.
        m_language = AppLanguage::shared().language();
        m_textSize = TextScale::shared().size();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        // With the home panel showing, the controller keeps its panel hidden and Space does not
        // play, so the usual starting point has it off. The tests about that case turn it on
        // themselves.
        state->setShowHome(false);
        MusicDocument song;
        MusicTrack track;
        // Two adjoining notes of 480 ticks, at pitch 60 (C4) with a lyric and at pitch 62 (D4)
        // with none. Later checks rely on these numbers, on the order and on the empty second
        // lyric.
        track.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("ら")),
                       NoteEvent(480, 480, 62, 100, QString())};
        song.tracks = {track};
        model().setDocument(song);
    }
    void TearDown() override
    {
        // An open popup grabs input for the whole application, so it goes first; left open, it
        // would take the key presses of the next test.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The controller goes before the main window, since its panel is a transient child of that
        // window. Remaining dialogs are closed afterwards.
        controller.reset();
        main.reset();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top))
                dialog->close();
        }
        // Closing only schedules deletion for objects that use deleteLater(), and no event loop
        // runs between tests. Sending the deferred deletions here destroys those widgets while the
        // state they point to still exists, and before the text size and language change under
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TextScale::shared().setSize(m_textSize);
        AppLanguage::shared().setLanguage(m_language);
    }

    PianoRollViewModel &model() { return state->pianoRollVM(); }

    // A main window at the given frame holding the main window's view.
    QMainWindow &openMain(QRect frame = {100, 100, 1440, 900})
    {
        // Replacing the pointer destroys an earlier main window together with its view and field.
        // The new view and field are children of the central widget, so nothing else has to delete
        // them.
        main = std::make_unique<QMainWindow>();
        main->setGeometry(frame);
        auto *central = new QWidget(main.get());
        auto *column = new QVBoxLayout(central);
        lineEdit = new QLineEdit(central);
        // Keys go to the window, not to the field, until a test focuses it.
        lineEdit->setFocusPolicy(Qt::ClickFocus);
        column->addWidget(lineEdit);
        view = new PianoRollView(*state, central);
        column->addWidget(view, 1);
        main->setCentralWidget(central);
        main->show();
        activate(main.get());
        // Activation may hand the focus to a child. It is cleared again so that a test starts with
        // no text field taking keys; SpacePlaysAndStopsInTheMainWindowAndTypesInAField depends on
        // that for its first presses.
        lineEdit->clearFocus();
        return *main;
    }

    static void activate(QWidget *window)
    {
        // Shows the window as well as activating it, so it must not be used on a window that is
        // expected to stay hidden. setActiveWindow() makes Qt treat the window as active without
        // waiting for a window manager, and the event pass delivers the resulting activation and
        // focus events.
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
    }

    PianoRollPanel *openPanel()
    {
        // Returns null when the controller made no panel, which is why callers assert on the
        // result. Since activate() shows the panel whatever the home flag says, tests about hidden
        // panels call the controller's show() directly.
        controller->show(*state);
        PianoRollPanel *panel = controller->panel();
        if (panel)
            activate(panel);
        return panel;
    }

    static void press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key is sent to the QWindow rather than to a widget, because the editor's key filter
        // works at that level; a key sent straight to a widget would go past it. windowHandle() is
        // null until the native window exists, so the window has to be shown first.
        QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    // Built afresh for each test, with no panel yet. Hooks can therefore be set on it at the start
    // of a test, before the first show() reads them.
    std::unique_ptr<PianoRollWindowController> controller =
        std::make_unique<PianoRollWindowController>();
    std::unique_ptr<QMainWindow> main;
    PianoRollView *view = nullptr;
    QLineEdit *lineEdit = nullptr;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
    TextScale::Size m_textSize = TextScale::Size::Standard;
};

} // namespace

// --- The panel and its controller ---------------------------------------------

TEST_F(PianoRollWindowTest, FirstPanelIsCentredOnTheMainWindowAndLaterOnesRestoreTheFrame)
{
    openMain();
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(state->pianoRollWindowOpen());
    EXPECT_EQ(panel->objectName(), QStringLiteral("OrvelPianoRoll"));
    EXPECT_TRUE(isPianoRollPanel(panel));
    EXPECT_FALSE(isPianoRollPanel(nullptr));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    // Centring on the main window at (100, 100) sized 1440 by 900: x is 100 + (1440 - 1180) / 2 =
    // 230, and y is 100 + (900 - 720) / 2 = 190.
    EXPECT_EQ(panel->pos(), QPoint(230, 190));
    EXPECT_EQ(panel->size(), QSize(1180, 720));
    EXPECT_EQ(panel->windowHandle()->transientParent(), main->windowHandle());

    panel->move(20, 30);
    QCoreApplication::processEvents();
    // Closing stores the frame in the settings under the same string as the object name. The
    // deferred deletions are then sent so that the old panel is really gone before another is
    // made.
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QByteArray stored = defaults()->value(QStringLiteral("OrvelPianoRoll")).toByteArray();
    ASSERT_FALSE(stored.isEmpty());

    // The next start restores that frame (as the screen allows) instead of
    // centring on the main window, which has moved meanwhile.
    main->setGeometry(400, 300, 1440, 900);
    // A second controller on the same state and settings stands for a new start of the program: it
    // has no panel of its own and can know the old frame only from the stored bytes.
    PianoRollWindowController next;
    next.show(*state);
    ASSERT_TRUE(next.panel());
    // Qt may adjust a restored frame to fit the screen, so the expected geometry can't be written
    // as constants. A plain tool window with the same minimum and starting size restores the same
    // bytes and shows what Qt makes of them here.
    QWidget probe(nullptr, Qt::Tool);
    probe.setMinimumSize(next.panel()->minimumSize());
    probe.resize(1180, 720);
    ASSERT_TRUE(probe.restoreGeometry(stored));
    EXPECT_EQ(next.panel()->geometry(), probe.geometry());
    // Centring on the moved main window would give 400 + 130 = 530 and 300 + 90 = 390, so any
    // other position shows that the stored frame was used.
    EXPECT_NE(next.panel()->pos(), QPoint(530, 390));
}

TEST_F(PianoRollWindowTest, AFrameThatDoesNotRestoreFallsBackToCentring)
{
    // The stored value has to be in place before the panel is built, since the frame is read then.
    // These bytes are no saved geometry, so restoring fails and the panel is centred: 50 + (1400 -
    // 1180) / 2 = 160 and 60 + (1000 - 720) / 2 = 200.
    defaults()->setValue(QStringLiteral("OrvelPianoRoll"), QByteArray("not a frame"));
    openMain({50, 60, 1400, 1000});
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->pos(), QPoint(160, 200));
}

TEST_F(PianoRollWindowTest, AFrameLeftMostlyOffTheScreenComesBackInside)
{
    openMain();
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    const QRect screen = panel->screen()->availableGeometry();
    // Leaves only a corner of roughly 60 by 40 pixels on the screen, which is the frame that
    // closing then stores.
    panel->move(screen.right() - 60, screen.bottom() - 40);
    QCoreApplication::processEvents();
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    PianoRollWindowController next;
    next.show(*state);
    ASSERT_TRUE(next.panel());
    const QRect frame = next.panel()->frameGeometry();
    EXPECT_TRUE(screen.contains(frame.topLeft())) << frame.x() << "," << frame.y();
    // Doubling the visible area and comparing it with the whole avoids a division, so no rounding
    // can let slightly less than half pass. The frame geometry is used so that the title bar
    // counts too.
    EXPECT_GE(2 * frame.intersected(screen).width() * frame.intersected(screen).height(),
              frame.width() * frame.height())
        << "at least half of it on the screen";
}

TEST_F(PianoRollWindowTest, ShowWhileTheHomePanelShowsBuildsThePanelHidden)
{
    state->setShowHome(true);
    // Calls the controller directly because openPanel() would make the panel visible. The panel is
    // still built and the open flag set, and a second show() must not reveal it either.
    controller->show(*state);
    ASSERT_TRUE(controller->panel());
    EXPECT_FALSE(controller->panel()->isVisible());
    EXPECT_TRUE(state->pianoRollWindowOpen());
    controller->show(*state);
    EXPECT_FALSE(controller->panel()->isVisible());

    state->setShowHome(false);
    // Changing the home flag is followed by an explicit updateVisibility(), which applies it to
    // the panel in both directions without closing it: the same panel is shown, then hidden.
    controller->updateVisibility(*state);
    EXPECT_TRUE(controller->panel()->isVisible());
    state->setShowHome(true);
    controller->updateVisibility(*state);
    EXPECT_FALSE(controller->panel()->isVisible());
}

TEST_F(PianoRollWindowTest, KeeperIsMadeWithThePanelAndInvalidatedWhenItCloses)
{
    // Counts through pointers to the test's own variables, because the controller owns the keeper
    // and drops it when the panel closes. Counters held inside the object could not be read after
    // that.
    struct Keeper : PianoRollPanelKeeping {
        int *updates;
        int *invalidations;
        Keeper(int *u, int *i) : updates(u), invalidations(i) {}
        void update() override { ++*updates; }
        void invalidate() override { ++*invalidations; }
    };
    int updates = 0;
    int invalidations = 0;
    std::function<bool()> hidden;
    // Set before the panel opens, since the keeper is made along with it. The predicate the
    // controller passes in is kept, so the test can ask for itself whether the panel ought to be
    // hidden.
    controller->hooks.makeKeeper = [&](QWidget *, std::function<bool()> isHidden) {
        hidden = isHidden;
        return std::make_unique<Keeper>(&updates, &invalidations);
    };
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(controller->levelKeeper());
    EXPECT_FALSE(hidden());
    state->setShowHome(true);
    // The predicate reads the current state, so it answers true as soon as the flag changes,
    // before updateVisibility() has run.
    EXPECT_TRUE(hidden());
    controller->updateVisibility(*state);
    // One update in all up to this point, counting the opening, the flag change and the call just
    // made.
    EXPECT_EQ(updates, 1);
    panel->close();
    EXPECT_EQ(invalidations, 1);
    EXPECT_FALSE(controller->levelKeeper());
    EXPECT_FALSE(controller->panel());
}

TEST_F(PianoRollWindowTest, CloseClearsTheOpenFlagAndKeepsTheCanvasOrigin)
{
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    QCoreApplication::processEvents();
    auto *scroll = panel->editorPanel()->rollPane()->canvasHost()->scrollState();
    ASSERT_TRUE(scroll);
    // The model reaches the scroll state through this pointer. Closing reads the origin from it
    // into savedCanvasOrigin, so it is set explicitly here and cleared below to cover both
    // outcomes.
    model().canvasClipView = scroll;
    scroll->setOrigin(QPointF(120, 340));
    panel->close();
    EXPECT_FALSE(state->pianoRollWindowOpen());
    ASSERT_TRUE(model().savedCanvasOrigin.has_value());
    EXPECT_EQ(*model().savedCanvasOrigin, QPointF(120, 340));
    EXPECT_FALSE(controller->panel());

    // A later show builds a new panel; with the canvas gone none is kept.
    PianoRollPanel *next = openPanel();
    ASSERT_TRUE(next);
    EXPECT_NE(next, panel);
    model().canvasClipView = nullptr;
    next->close();
    // The value saved by the first close does not linger: closing without a scroll state clears it
    // rather than leaving (120, 340) behind.
    EXPECT_FALSE(model().savedCanvasOrigin.has_value());
}

TEST_F(PianoRollWindowTest, RevealCases)
{
    // The ID is taken from the live document, as the notes get theirs when created. The second
    // note is used so that selecting it can't be confused with picking the first.
    const QUuid noteID = model().document().tracks[0].notes[1].id;

    // An unknown note without a tick does nothing at all.
    controller->setAppState(state.get());
    controller->reveal(QUuid::createUuid(), std::nullopt, model());
    EXPECT_FALSE(controller->panel());
    EXPECT_FALSE(model().pendingScrollToTick().has_value());
    EXPECT_FALSE(model().pendingScrollToNoteID().has_value());

    // An unknown note with a tick scrolls there and opens the panel.
    controller->reveal(QUuid::createUuid(), 3840, model());
    // Although the note is unknown, the given tick is enough to go on: it becomes the pending
    // scroll target and the panel opens.
    EXPECT_EQ(model().pendingScrollToTick(), 3840);
    ASSERT_TRUE(controller->panel());
    EXPECT_TRUE(controller->panel()->isVisible());
    controller->panel()->close();

    // A known note is selected alone and scrolled to.
    controller->reveal(noteID, std::nullopt, model());
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{noteID});
    EXPECT_EQ(model().pendingScrollToNoteID(), noteID);
    ASSERT_TRUE(controller->panel());
    controller->panel()->close();

    // Another model gets its scroll but no panel.
    PianoRollViewModel other(defaults());
    controller->reveal(std::nullopt, 960, other);
    EXPECT_EQ(other.pendingScrollToTick(), 960);
    EXPECT_FALSE(controller->panel());
}

TEST_F(PianoRollWindowTest, RevealFromAListWindowLeavesItKey)
{
    openMain();
    controller->setAppState(state.get());
    QWidget list;
    list.setWindowTitle(QStringLiteral("issues"));
    activate(&list);
    // Asserted first, because the check after reveal() means nothing unless the list really was
    // the active window beforehand.
    ASSERT_EQ(QApplication::activeWindow(), &list);
    controller->reveal(std::nullopt, 100, model());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &list);
    // The panel becomes visible without being activated, so someone stepping through a list can go
    // on using the arrow keys there.
    EXPECT_TRUE(controller->panel()->isVisible());

    // From the main window the panel takes the keyboard.
    activate(main.get());
    controller->reveal(std::nullopt, 200, model());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), controller->panel());
}

TEST_F(PianoRollWindowTest, PanelMinimumWidthFollowsTheTextSize)
{
    // The size is set before the panel is built, so the first check covers the minimum at
    // construction. The later switch to Large covers a change while the panel is open, where the
    // minimum has to shrink from 1170 to 1035.
    TextScale::shared().setSize(TextScale::Size::XLarge);
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->minimumWidth(), 1170);
    EXPECT_EQ(panel->minimumHeight(), 440);
    // Asks for less than the minimum in both directions; Qt enlarges the request to the minimum,
    // so the width can't fall below 1170.
    panel->resize(600, 300);
    EXPECT_GE(panel->width(), 1170);
    TextScale::shared().setSize(TextScale::Size::Large);
    EXPECT_EQ(panel->minimumWidth(), 1035);
}

// --- The key filter --------------------------------------------------------------

TEST_F(PianoRollWindowTest, ItsBarsAfterANewTextSizeAreTheBarsBuiltAtThatSize)
{
    // The bars, each as a picture, of a panel that opened at `opened` and
    // was then set to `now`, once their sizes are `settled` (when given).
    const auto bars = [&](TextScale::Size opened, TextScale::Size now, const QList<QImage> &settled) {
        // Each run gets a new controller, which closes the panel of the one before, and the text
        // size is set before opening so that the bars are built at that size.
        controller = std::make_unique<PianoRollWindowController>();
        TextScale::shared().setSize(opened);
        PianoRollPanel *panel = openPanel();
        panel->resize(1600, 900);
        TextScale::shared().setSize(now);
        QList<QWidget *> widgets;
        // Transport bars are gathered before toolbars in every run, so the same index means the
        // same bar when the two lists of pictures are compared.
        for (QWidget *bar : panel->findChildren<EditorTransportBar *>())
            widgets.append(bar);
        for (QWidget *bar : panel->findChildren<PianoRollToolbar *>())
            widgets.append(bar);
        // A text size change reaches the layout over several event passes, so this waits up to
        // five seconds for the bars to reach the reference sizes. The result is ignored on
        // purpose, since the size comparison below reports a mismatch with its bar. Without
        // reference sizes the timeout is zero and nothing is waited for.
        QTest::qWaitFor([&] {
            if (settled.size() != widgets.size())
                return false;
            for (qsizetype i = 0; i < widgets.size(); ++i) {
                if (widgets[i]->size() != settled[i].size())
                    return false;
            }
            return true;
        }, settled.isEmpty() ? 0 : 5'000);
        QCoreApplication::processEvents();
        QList<QImage> pictures;
        for (QWidget *bar : widgets)
            pictures.append(bar->grab().toImage());
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pictures;
    };
    using Size = TextScale::Size;
    const struct {
        Size from, to;
    } switches[] = {{Size::Standard, Size::Large}, {Size::Standard, Size::XLarge}, {Size::XLarge, Size::Standard}};
    for (const auto &c : switches) {
        SCOPED_TRACE(TextScale::rawValue(c.from).toStdString() + " to " + TextScale::rawValue(c.to).toStdString());
        // The bars built directly at the target size are the reference and have to come first,
        // because their sizes tell the second run when to take its pictures. Comparing whole
        // images also catches stale fonts, icons or spacing that leave the size unchanged.
        const QList<QImage> built = bars(c.to, c.to, {});
        const QList<QImage> switched = bars(c.from, c.to, built);
        ASSERT_EQ(built.size(), 2);
        ASSERT_EQ(switched.size(), built.size());
        for (qsizetype i = 0; i < switched.size(); ++i) {
            EXPECT_EQ(switched[i].size(), built[i].size()) << "bar " << i;
            EXPECT_TRUE(switched[i] == built[i]) << "bar " << i;
        }
    }
}

TEST_F(PianoRollWindowTest, SpacePlaysAndStopsInTheMainWindowAndTypesInAField)
{
    openMain();
    press(main.get(), Qt::Key_Space);
    EXPECT_EQ(midi->plays.size(), 1);
    EXPECT_TRUE(midi->isPlaying());
    // The same key stops playback when something is playing, so the number of plays stays at one
    // while the stops go up.
    press(main.get(), Qt::Key_Space);
    EXPECT_EQ(midi->stops, 1);
    EXPECT_EQ(midi->plays.size(), 1);

    // With a text field focused the filter lets Space through, and the field receives it as a
    // character. The unchanged play count shows that the key was not also acted upon.
    lineEdit->setFocus();
    QCoreApplication::processEvents();
    press(main.get(), Qt::Key_Space);
    EXPECT_EQ(lineEdit->text(), QStringLiteral(" "));
    EXPECT_EQ(midi->plays.size(), 1);

    // A field in another window types too.
    QWidget other;
    auto *field = new QLineEdit(&other);
    activate(&other);
    field->setFocus();
    press(&other, Qt::Key_Space);
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    EXPECT_EQ(midi->plays.size(), 1);
}

TEST_F(PianoRollWindowTest, KeysPassWhereTheEditorMustNotAct)
{
    openMain();
    // Reports whether the press started playback. That is enough here because nothing is playing
    // before each press, so a key that got through to the editor would have to add a play.
    auto pressSpaceIn = [&](QWidget *window) {
        const qsizetype before = midi->plays.size();
        press(window, Qt::Key_Space);
        return midi->plays.size() != before;
    };

    QWidget settings;
    // The settings window is recognised by its object name. It holds no text field, so a focused
    // field can't be what keeps the key from acting.
    settings.setObjectName(QStringLiteral("orvel.window.settings"));
    activate(&settings);
    EXPECT_FALSE(pressSpaceIn(&settings));

    activate(main.get());
    state->setShowHome(true);
    EXPECT_FALSE(pressSpaceIn(main.get()));
    state->setShowHome(false);

    QDialog sheet(main.get());
    // A window-modal dialog blocks its parent, so Space is passed over both in the main window
    // beneath it and in the dialog itself.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pressSpaceIn(main.get()));
    EXPECT_FALSE(pressSpaceIn(&sheet));
    sheet.close();

    // Sets up lyric editing as it appears to the filter: a note marked as being edited while a
    // popup is open. Both are undone afterwards so that the last check starts clean.
    model().setLyricEditingNoteID(model().document().tracks[0].notes[0].id);
    QMenu popover(main.get());
    popover.addAction(QStringLiteral("x"));
    popover.popup(QPoint(200, 200));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QApplication::activePopupWidget());
    EXPECT_FALSE(pressSpaceIn(main.get()));
    popover.close();
    model().setLyricEditingNoteID(std::nullopt);

    activate(main.get());
    // The counterpart to the checks above: once every obstacle is removed the same press in the
    // same window does act, so the earlier refusals were not caused by a broken setup.
    EXPECT_TRUE(pressSpaceIn(main.get()));
}

TEST_F(PianoRollWindowTest, EditingKeysActOnlyInThePanel)
{
    openMain();
    const QUuid first = model().document().tracks[0].notes[0].id;
    // A note is selected so that Ctrl+C would have something to copy. The empty clipboard after
    // the press in the main window then means that the key was ignored, not that there was nothing
    // to do.
    model().setSelectedNoteIDs({first});

    press(main.get(), Qt::Key_D);
    EXPECT_EQ(model().currentTool(), PianoRollTool::Arrow);
    press(main.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(model().clipboard().isEmpty());

    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    // Covers a letter with Shift, a bare letter and a letter with Alt in turn. The first two
    // choose a tool, while the Alt combination leaves Scissors in place.
    press(panel, Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(model().currentTool(), PianoRollTool::Pencil);
    press(panel, Qt::Key_F);
    EXPECT_EQ(model().currentTool(), PianoRollTool::Scissors);
    press(panel, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(model().currentTool(), PianoRollTool::Scissors);
    press(panel, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(model().clipboard().size(), 1);
    EXPECT_EQ(model().clipboard()[0].id, first);
}

TEST_F(PianoRollWindowTest, PasteWithAnEmptyClipboardIsTakenAndChangesNothing)
{
    openMain();
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(view->keyFilter());
    const qsizetype steps = model().undoStack().size();
    // The text is the control character that Ctrl+V produces: V is the 22nd letter, and 22 is
    // 0x16. Carrying it makes the event look like a real key press.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // Calls the filter directly to see its return value, which press() hides. True means the key
    // was consumed even though there was nothing to paste, so no other handler gets it, and the
    // undo stack must not gain an empty step.
    EXPECT_TRUE(view->keyFilter()->eventFilter(panel->windowHandle(), &paste));
    EXPECT_EQ(model().undoStack().size(), steps);
    EXPECT_EQ(model().document().tracks[0].notes.size(), 2);

    // Ctrl+Z is not the key map's: it goes on to the window.
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(view->keyFilter()->eventFilter(panel->windowHandle(), &undo));
}

TEST_F(PianoRollWindowTest, CtrlSlashInThePanelTogglesTheSheetNotTheGuide)
{
    openMain();
    int guides = 0;
    auto *guide = new QAction(QStringLiteral("guide"), main.get());
    guide->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    // An application-wide shortcut fires whichever window is active, so it competes for the same
    // key inside the panel. The count staying at zero shows that the panel takes Ctrl+/ first.
    guide->setShortcutContext(Qt::ApplicationShortcut);
    main->addAction(guide);
    QObject::connect(guide, &QAction::triggered, [&] { ++guides; });

    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    press(panel, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(state->showShortcutSheet());
    EXPECT_EQ(guides, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->editorPanel()->shortcutSheet());
    EXPECT_TRUE(panel->editorPanel()->shortcutSheet()->isVisible());

    // While the sheet is up no key reaches the editor; its close button
    // clears the flag.
    static_cast<KeyboardShortcutSheet *>(panel->editorPanel()->shortcutSheet())
        ->closeButton()
        ->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->showShortcutSheet());
    // The binding runs both ways: the close button clears the flag, and the cleared flag takes the
    // sheet away, so the accessor returns null again.
    EXPECT_FALSE(panel->editorPanel()->shortcutSheet());

    // In the main window the guide keeps its key.
    activate(main.get());
    press(main.get(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_FALSE(state->showShortcutSheet());
    EXPECT_EQ(guides, 1);
}

// The panel is a window of its own: the menus' keys reach their items from
// it, after the panel's own keys have had their turn.
TEST_F(PianoRollWindowTest, TheMenusKeysReachTheirItemsFromThePanelAfterItsOwn)
{
    openMain();
    int undos = 0, redos = 0, guides = 0;
    MenuCommands commands;
    // The commands are filled in before the main window is constructed from them. That window is
    // never shown here, yet its menu shortcuts still have to answer keys pressed in the panel.
    commands.undoSong = [&] { ++undos; };
    commands.redoSong = [&] { ++redos; };
    commands.userGuide = [&] { ++guides; };
    MainWindow menus(commands);
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    press(panel, Qt::Key_Z, Qt::ControlModifier);
    press(panel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(redos, 1);
    press(panel, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(state->showShortcutSheet()) << "the panel's own Ctrl+/";
    // The user guide is also a menu command, but the panel's own meaning of Ctrl+/ wins, whereas
    // undo and redo are not the panel's keys and go on to the menus.
    EXPECT_EQ(guides, 0);
}

TEST_F(PianoRollWindowTest, OneKeyFilterPerViewWhileItIsShown)
{
    openMain();
    EditorKeyFilter *filter = view->keyFilter();
    ASSERT_TRUE(filter);
    // The filter exists only while the view is shown: hiding removes it and showing makes one
    // again. The second show() finds the view already visible and must not add another.
    view->hide();
    EXPECT_FALSE(view->keyFilter());
    view->show();
    view->show();
    ASSERT_TRUE(view->keyFilter());
    // One press, one action: the filter acts at the window only.
    press(main.get(), Qt::Key_Right);
    // Right moves by one measure, and at 480 ticks a beat with four beats that is 1920. Two active
    // filters would have handled the press twice and ended at 3840.
    EXPECT_EQ(model().playheadTick(), 1920);
}

// --- The editor column -------------------------------------------------------------

TEST_F(PianoRollWindowTest, TrackHeaderAndSelectionReadout)
{
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    PianoRollEditorPanel *editor = panel->editorPanel();
    EXPECT_EQ(editor->noteCount()->text(), QStringLiteral("2 音符"));
    EXPECT_EQ(editor->trackName()->text(), QStringLiteral("Track 1"));

    // A track without a voice shows its own colour and, without a voice in
    // the settings, the long hint.
    MusicTrack track = model().currentTrack();
    track.colorHex = QStringLiteral("#123456");
    // Tracks are changed by editing a copy and handing it back, and the header has to follow from
    // the model's notification alone, as the test never refreshes it.
    model().setCurrentTrack(track);
    EXPECT_EQ(editor->trackDotColorHex(), QStringLiteral("#123456"));
    EXPECT_TRUE(editor->voiceLabel()->text().startsWith(QStringLiteral("声：まだ選ばれていません")));
    EXPECT_TRUE(editor->voiceLabel()->wordWrap());
    state->editConfig([](NEUTRINOConfig &c) { c.selectedCharacterName = QStringLiteral("MERROW"); });
    EXPECT_EQ(editor->voiceLabel()->text(), QStringLiteral("声：設定の声"));
    // With a voice, the voice's colour whatever the track's own.
    track.characterName = QStringLiteral("MERROW");
    model().setCurrentTrack(track);
    EXPECT_EQ(editor->voiceLabel()->text(), QStringLiteral("MERROW"));
    EXPECT_EQ(editor->trackDotColorHex(), model().voiceColors().colorHex(QStringLiteral("MERROW")));

    EXPECT_EQ(editor->selectionReadout()->text(), QString());
    const NoteList notes = model().document().tracks[0].notes;
    model().setSelectedNoteIDs({notes[1].id});
    // Pitch 62 is D4. The note has no lyric, so the text ends in the two separating spaces; with
    // both notes selected the readout describes the first, C4 with its lyric.
    EXPECT_EQ(editor->selectionReadout()->text(), QStringLiteral("選択: D4  "));
    model().setSelectedNoteIDs({notes[0].id, notes[1].id});
    EXPECT_EQ(editor->selectionReadout()->text(), QStringLiteral("選択: C4  ら"));
    // It follows the edits of the selected notes, and their undo.
    model().transposeSelectedNotes(1);
    EXPECT_EQ(editor->selectionReadout()->text(), QStringLiteral("選択: C#4  ら"));
    model().undo();
    EXPECT_EQ(editor->selectionReadout()->text(), QStringLiteral("選択: C4  ら"));
}

// The panel in the colours of its table, in both looks: its secondary texts
// in the softer grey, the line before the inspector in the border colour,
// its own ground in the window background.
TEST_F(PianoRollWindowTest, ThePanelDrawsInTheColoursOfItsTable)
{
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    panel->resize(1600, 720);
    PianoRollEditorPanel *editor = panel->editorPanel();
    model().setSelectedNoteIDs({model().document().tracks[0].notes[0].id});
    state->setShowNoteInspector(true);
    // The inspector slides in, so the colours are read only after the animation has stopped and
    // the line beside it has its final place.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor->inspectorAnimation()->state() == QAbstractAnimation::Stopped; },
        30'000));
    QWidget *header = editor->trackName()->parentWidget();
    QWidget *caption = nullptr;
    // There is no accessor for the caption, so it is found by its untranslated source text among
    // the labels next to the readout. If none matches, the pointer stays null and the check in the
    // loop below reports it.
    for (StudioLabel *label :
         editor->selectionReadout()->parentWidget()->findChildren<StudioLabel *>())
        if (label->source() == QStringLiteral("歌詞"))
            caption = label;
    QWidget *line = editor->inspectorSlot()->layout()->itemAt(0)->widget();

    // The look is shared by the whole program, so it is kept here and set back after the loop.
    const Appearance before = StudioLook::appearance();
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        const bool dark = look == Appearance::Dark;
        const QString secondary = dark ? QStringLiteral("#8e8e97") : QStringLiteral("#5f5f69");
        // Built anew for each look because the expected colours depend on it. Only the panel's
        // ground is rendered without children, since their more opaque pixels could otherwise be
        // taken for the ground.
        const struct {
            const char *name;
            QWidget *widget;
            bool withChildren;
            QString colour;
        } cases[] = {
            {"the track name", editor->trackName(), true,
             dark ? QStringLiteral("#efeff2") : QStringLiteral("#1d1d23")},
            {"the voice symbol", header->findChild<SymbolLabel *>(), true, secondary},
            {"the voice", editor->voiceLabel(), true, secondary},
            {"the note count", editor->noteCount(), true, secondary},
            {"the lyric caption", caption, true, secondary},
            {"the selection", editor->selectionReadout(), true, secondary},
            {"the line before the inspector", line, true,
             dark ? QStringLiteral("#0d0d11") : QStringLiteral("#bdbdc6")},
            {"the panel's ground", editor, false,
             dark ? QStringLiteral("#1e1e25") : QStringLiteral("#f4f4f7")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? ", dark" : ", light"));
            ASSERT_NE(c.widget, nullptr);
            const QColor ink = inkOf(c.widget, c.withChildren);
            const QColor expected(c.colour);
            // The differences of the three channels are added up and may come to 9, which leaves
            // room for blending and rounding. An ink of #61616c against #5f5f69 gives 2 + 2 + 3 =
            // 7 and passes.
            EXPECT_LE(std::abs(ink.red() - expected.red()) +
                          std::abs(ink.green() - expected.green()) +
                          std::abs(ink.blue() - expected.blue()),
                      9)
                << ink.name().toStdString() << " for " << c.colour.toStdString();
        }
    }
    StudioLook::setAppearance(before);
}

TEST_F(PianoRollWindowTest, TheCleanUpButtonShowsTheWandAndSparkles)
{
    PianoRollPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    StudioSymbolButton *cleanup = panel->editorPanel()->cleanupButton();
    EXPECT_EQ(cleanup->symbol(), QStringLiteral("wand.and.sparkles"));
    EXPECT_EQ(cleanup->labelText(), QStringLiteral("歌詞と音符を自動で直す…"));
}

TEST_F(PianoRollWindowTest, InspectorSlidesWithItsFlag)
{
    PianoRollPanel *panel = openPanel();
    panel->resize(1600, 720);
    PianoRollEditorPanel *editor = panel->editorPanel();
    EXPECT_FALSE(editor->inspectorSlot()->isVisible());
    state->setShowNoteInspector(true);
    EXPECT_EQ(editor->inspectorAnimation()->duration(), 180);
    // Read directly after the flag is set, with no event pass between, so the slide has to start
    // from within the state change itself.
    EXPECT_EQ(editor->inspectorAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(editor->inspectorAnimation()->endValue().toInt(), 261);
    // Yields false if the animation is still running after 30 seconds, which fails the test
    // instead of hanging it. The long limit only matters on a slow machine, as the slide itself is
    // set to 180 milliseconds.
    auto settled = [&] {
        return QTest::qWaitFor(
            [&] { return editor->inspectorAnimation()->state() == QAbstractAnimation::Stopped; },
            30'000);
    };
    ASSERT_TRUE(settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->inspectorSlot()->width(), 261);
    state->setShowNoteInspector(false);
    ASSERT_TRUE(settled());
    // Closing ends with the slot hidden, not merely narrowed, so it takes no part in the layout
    // while the flag is off.
    EXPECT_FALSE(editor->inspectorSlot()->isVisible());
}

TEST_F(PianoRollWindowTest, SheetsAreBoundToTheirFlagsBothWays)
{
    int helpsMade = 0;
    // The panel's hooks have to be in place before the panel is opened. Returning a plain dialog
    // lets the binding be tested without the real help content, and the counter shows how often a
    // sheet is made.
    controller->hooks.panel.makeCleanupHelpSheet = [&](QWidget *parent) {
        ++helpsMade;
        return new QDialog(parent);
    };
    PianoRollPanel *panel = openPanel();
    PianoRollEditorPanel *editor = panel->editorPanel();
    editor->cleanupHelpButton()->click();
    EXPECT_TRUE(editor->showCleanupHelp());
    ASSERT_TRUE(editor->cleanupHelpSheet());
    EXPECT_EQ(editor->cleanupHelpSheet()->windowModality(), Qt::WindowModal);
    // Dismissing the dialog from its own side has to clear the flag; further down the flag is
    // cleared instead and the dialog has to go.
    editor->cleanupHelpSheet()->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->showCleanupHelp());
    editor->cleanupHelpButton()->click();
    // The sheet is not reused: the second opening calls the hook again.
    EXPECT_EQ(helpsMade, 2);
    editor->setShowCleanupHelp(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->cleanupHelpSheet());

    // No bulk sheet in this build: the flag is left to whoever shows it.
    editor->bulkInputButton()->click();
    EXPECT_TRUE(state->showBulkLyric());
    EXPECT_FALSE(editor->bulkLyricSheet());
}

TEST_F(PianoRollWindowTest, ADropOpensOnlyTheFirstLocalFile)
{
    QList<QUrl> opened;
    EditorCommands commands;
    commands.openRecent = [&](const QUrl &url) { opened.append(url); };
    // The commands are handed to the state before the panel opens, so a drop finds openRecent
    // already set.
    state->editorCommands = commands;
    PianoRollPanel *panel = openPanel();
    PianoRollEditorPanel *editor = panel->editorPanel();
    const QList<QUrl> three{QUrl::fromLocalFile(QStringLiteral("/songs/a.ust")),
                            QUrl::fromLocalFile(QStringLiteral("/songs/b.ust")),
                            QUrl::fromLocalFile(QStringLiteral("/songs/c.ust"))};
    // True says that the drop was accepted, not that a file was opened, because opening waits for
    // the event loop. Of the three local files only the first is passed on.
    EXPECT_TRUE(editor->openDroppedURLs(three));
    EXPECT_TRUE(opened.isEmpty()); // next turn of the event loop
    QCoreApplication::processEvents();
    drain();
    EXPECT_EQ(opened, QList<QUrl>{three[0]});

    // A web address is not a local file, and an empty list has none, so both are refused at once.
    EXPECT_FALSE(editor->openDroppedURLs({QUrl(QStringLiteral("https://example.com/a.ust"))}));
    EXPECT_FALSE(editor->openDroppedURLs({}));
}

TEST_F(PianoRollWindowTest, ADropWithoutAnEditorOpensOneAndGivesUpAfterFortyChecks)
{
    int windowsOpened = 0;
    int gaveUp = 0;
    // Always answering that no editor is open makes every check fail, so the wait for the window
    // runs out and editorDidNotAppear is reported, once only.
    state->editorWindowIsOpen = [] { return false; };
    state->openEditorWindow = [&] { ++windowsOpened; };
    state->editorDidNotAppear = [&] { ++gaveUp; };
    PianoRollPanel *panel = openPanel();
    panel->editorPanel()->openDroppedURLs({QUrl::fromLocalFile(QStringLiteral("/songs/a.ust"))});
    QCoreApplication::processEvents();
    EXPECT_EQ(windowsOpened, 1);
    drain();
    EXPECT_EQ(gaveUp, 1);
}

TEST_F(PianoRollWindowTest, VelocityDividerKeepsTheLaneBetween40And300)
{
    // The drag distance is subtracted, so dragging up enlarges the lane. From 100, a drag of -250
    // gives 350, limited to 300; a drag of 100 gives 0, raised to 40; a drag of -20 gives 120,
    // inside the range. A distance that is not a number leaves the starting height.
    EXPECT_EQ(MainRollPane::laneHeightAfterDrag(100, -250), 300);
    EXPECT_EQ(MainRollPane::laneHeightAfterDrag(100, 100), 40);
    EXPECT_EQ(MainRollPane::laneHeightAfterDrag(100, -20), 120);
    EXPECT_EQ(MainRollPane::laneHeightAfterDrag(100, std::numeric_limits<double>::quiet_NaN()), 100);
}

// --- The shortcut sheet --------------------------------------------------------------

TEST_F(PianoRollWindowTest, ShortcutSheetKeepsItsSizeAtExtraLargeText)
{
    TextScale::shared().setSize(TextScale::Size::XLarge);
    int closes = 0;
    // The sheet gets a callback to ask for closing, so here it only counts; the Escape press below
    // has to arrive through it.
    KeyboardShortcutSheet sheet([&] { ++closes; });
    sheet.show();
    EXPECT_EQ(sheet.size(), QSize(560, 620));
    EXPECT_EQ(sheet.titleLabel()->font().pixelSize(), 20);
    ASSERT_FALSE(sheet.rowLabels().isEmpty());
    EXPECT_EQ(sheet.rowLabels().first()->font().pixelSize(), 18);
    // Measured in device-independent pixels, so the expected width holds on screens with any scale
    // factor.
    EXPECT_EQ(sheet.headerSymbol()->pixmap().deviceIndependentSize().width(), 26);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(PianoRollWindowTest, ShortcutTableKeysAndWording)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    const QList<KeyboardShortcutSheet::Group> groups = KeyboardShortcutSheet::makeGroups();
    // Asserted rather than expected, because the checks below index the groups up to 7 and would
    // read past the end of a shorter list.
    ASSERT_EQ(groups.size(), 8);
    const QList<int> sizes{8, 4, 5, 3, 4, 2, 3, 5};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(groups[i].items.size(), sizes[i]) << i;
    EXPECT_EQ(groups[0].title, QStringLiteral("Edit"));
    EXPECT_EQ(groups[0].items[0].key, QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(groups[0].items[1].key, QStringLiteral("Ctrl+Shift+Z"));
    EXPECT_EQ(groups[2].items[1].label, QStringLiteral("Move 1 measure"));
    EXPECT_EQ(groups[2].items[1].key, QStringLiteral("← / →"));
    EXPECT_EQ(groups[2].items[2].key, QStringLiteral("Home"));
    EXPECT_EQ(groups[2].items[4].key, QStringLiteral("Ctrl+Alt+R"));
    EXPECT_EQ(groups[3].items[1].key, QStringLiteral("Shift+↑ / Shift+↓"));
    EXPECT_EQ(groups[4].items[0].key, QStringLiteral("Double-click"));
    EXPECT_EQ(groups[7].items[0].key, QStringLiteral("Ctrl+/"));
    EXPECT_EQ(groups[7].items[1].key, QStringLiteral("F8 / fn+F8"));

    // The same keys in Japanese, where only worded keys change.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QList<KeyboardShortcutSheet::Group> ja = KeyboardShortcutSheet::makeGroups();
    EXPECT_EQ(ja[0].items[0].key, QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(ja[4].items[0].key, QStringLiteral("ダブルクリック"));
}

// --- The main window's view -----------------------------------------------------------

TEST_F(PianoRollWindowTest, ArrangementKeepsOneRowPerTrackAcrossNoteEdits)
{
    openMain();
    int shown = 0;
    // Replaces the callback that opens the panel, so openRoll() can be checked by a count without
    // creating a window.
    view->showPanel = [&](AppState &) { ++shown; };
    model().addTrack(QStringLiteral("Chorus"), QString());
    const QList<QUuid> ids{model().document().tracks[0].id, model().document().tracks[1].id};
    ASSERT_EQ(view->rowOrder(), ids);
    PianoRollTrackRow *first = view->row(ids[0]);
    ASSERT_TRUE(first);

    // Edits go to the current track, so the first one is made current before its notes are
    // changed; its row is the one compared afterwards.
    model().selectTrack(qsizetype(0));
    MusicTrack track = model().currentTrack();
    track.notes.append(NoteEvent(960, 480, 64, 100, QStringLiteral("る")));
    model().setCurrentTrack(track);
    // The same pointer means that the row was kept rather than rebuilt, so a note edit doesn't
    // throw away what the row holds, such as a name being typed.
    EXPECT_EQ(view->row(ids[0]), first);

    model().deleteTrack(1);
    EXPECT_EQ(view->rowOrder(), QList<QUuid>{ids[0]});
    EXPECT_FALSE(view->row(ids[1]));

    view->openRoll(0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(model().currentTrackIndex(), 0);
}

// A row that is only a strip of fixed height.
class PlainTrackRow : public PianoRollTrackRow {
  public:
    PlainTrackRow() { setFixedHeight(20); }
    // The row ignores its index and the column width, so neither can cause layout work of its own
    // while moves are being counted.
    void setTrackIndex(int) override {}
    void setColumnWidth(double) override {}
};

// Counts the moves of one widget.
class MoveCounter : public QObject {
  public:
    int moves = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            ++moves;
        // Returning false lets the event carry on to the widget, so counting does not change how
        // it behaves.
        return false;
    }
};

TEST_F(PianoRollWindowTest, ASongOfManyTracksIsLaidOutOnceNotOncePerRow)
{
    // The parts table is shared by all views. Restoring it in a destructor also covers the case
    // where a failing assertion leaves the test early.
    struct RestoreParts {
        PianoRollView::Parts saved = PianoRollView::parts();
        ~RestoreParts() { PianoRollView::parts() = saved; }
    } restore;
    // Swapped in before the main window is opened, because the view calls this factory for every
    // row it builds.
    PianoRollView::parts().makeRow = [](PianoRollView &, const QUuid &) { return new PlainTrackRow; };
    openMain();
    MoveCounter counter;
    // The add-track row lies beneath all the track rows, so each layout pass that takes in another
    // row pushes it down. That makes its move events a measure of how often the list was laid out.
    QWidget *addTrackRow = view->addTrackButton()->parentWidget();
    addTrackRow->installEventFilter(&counter);

    MusicDocument song;
    // Starts from an empty list so that the tracks and the collected IDs match index for index.
    song.tracks.clear();
    QList<QUuid> ids;
    for (int i = 0; i < 3000; ++i) {
        song.tracks.append(MusicTrack());
        ids.append(song.tracks.last().id);
    }
    model().setDocument(song);
    // Checked before any events are processed, so it covers the work done inside setDocument()
    // itself. Laying out after every row could move the strip up to 3000 times.
    EXPECT_LE(counter.moves, 1) << "the list below the rows moved once per row shown";
    QCoreApplication::processEvents();

    ASSERT_EQ(view->rowOrder(), ids);
    QLayout *rows = view->trackList()->widget()->layout();
    // For 3000 tracks that makes 3002 layout items. The rows have to fill the first positions in
    // track order, which the loop below verifies one by one.
    ASSERT_EQ(rows->count(), int(ids.size()) + 2) << "the rows, the add-track row and the stretch";
    for (int i = 0; i < ids.size(); ++i)
        ASSERT_EQ(rows->itemAt(i)->widget(), view->row(ids[i])) << i;
    EXPECT_EQ(rows->itemAt(int(ids.size()))->widget(), addTrackRow);
    EXPECT_TRUE(view->row(ids.last())->isVisible());
    EXPECT_GT(view->row(ids.last())->y(), view->row(ids.first())->y());
    addTrackRow->removeEventFilter(&counter);
}

// The rows are put back in order after a track comes or goes; a name being
// typed meanwhile stays in its field with the focus.
TEST_F(PianoRollWindowTest, ANewTrackKeepsTheRowsOrderAndTheFocusedField)
{
    openMain();
    model().addTrack(QStringLiteral("Chorus"), QString());
    model().addTrack(QStringLiteral("Bass"), QString());
    QList<QUuid> ids;
    for (const MusicTrack &track : model().document().tracks)
        ids.append(track.id);
    auto *second = qobject_cast<ArrangementTrackRow *>(view->row(ids[1]));
    ASSERT_TRUE(second);
    // Opens the name field of the middle track, whose row has to survive both a deletion above it
    // and an addition below it.
    second->card()->startRename();
    QLineEdit *name = second->card()->nameField();
    QTest::keyClicks(name, QStringLiteral("Alt"));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), name);

    // The order goes from Track 1, Chorus, Bass to Chorus, Bass, Lead. The row being renamed thus
    // moves from second to first place, and the ID list is brought into line in the same way.
    model().deleteTrack(0);
    model().addTrack(QStringLiteral("Lead"), QString());
    QCoreApplication::processEvents();
    ids.removeFirst();
    ids.append(model().document().tracks.last().id);
    EXPECT_EQ(view->rowOrder(), ids);
    EXPECT_EQ(view->row(ids[0]), second) << "the kept track keeps its row";
    QLayout *rows = view->trackList()->widget()->layout();
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(rows->itemAt(i)->widget(), view->row(ids[i])) << i;
    // Taking a widget out of a layout or hiding it can cost it the focus, and losing the focus
    // could end the renaming. Focus, visibility and typed text are therefore checked separately.
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("Alt"));
    EXPECT_EQ(model().document().tracks.first().name, QStringLiteral("Chorus")) << "not committed";
}

TEST_F(PianoRollWindowTest, SplitterStoresTheDraggedWidthUnclamped)
{
    // A view without a main window around it gets exactly the size asked for, which the widths
    // below depend on. The local name hides the fixture's pointer, which is null in this test.
    PianoRollView standalone(*state);
    PianoRollView *view = &standalone;
    view->resize(1000, 700);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columnWidth(), 300);
    view->beginSplitterDrag();
    view->dragSplitter(50);
    EXPECT_EQ(defaults()->value(QStringLiteral("orvel.editor.trackColumnWidth")).toDouble(), 350);
    EXPECT_EQ(view->columnWidth(), 350);
    // Distances count from the width at beginSplitterDrag(), not from the last step: 300 + 600 =
    // 900 is stored, where adding to the 350 before would give 950. The column itself is limited
    // to 520 in this 1000-pixel view, so the full wish remains in the settings for a wider window.
    view->dragSplitter(600);
    EXPECT_EQ(defaults()->value(QStringLiteral("orvel.editor.trackColumnWidth")).toDouble(), 900);
    EXPECT_EQ(view->columnWidth(), 520);

    defaults()->setValue(QStringLiteral("orvel.editor.trackColumnWidth"), QStringLiteral("wide"));
    // The setting was changed behind the view's back, so a resize by one pixel makes it work out
    // its column again. Text that is no number falls back to the default width of 300.
    view->resize(1001, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columnWidth(), 300);
}

TEST_F(PianoRollWindowTest, AddTrackUsesTheSettingsVoice)
{
    openMain();
    state->editConfig([](NEUTRINOConfig &c) { c.selectedCharacterName = QStringLiteral("MERROW"); });
    // The new track takes its voice from the settings at the moment it is added, so the voice is
    // chosen first. It also becomes the current track, at index 1 after the existing one.
    view->addTrack();
    ASSERT_EQ(model().document().tracks.size(), 2);
    EXPECT_EQ(model().document().tracks[1].characterName, QStringLiteral("MERROW"));
    EXPECT_EQ(model().currentTrackIndex(), 1);
}
