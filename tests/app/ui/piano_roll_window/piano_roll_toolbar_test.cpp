/*
 * Checks the transport bar and the toolbar above the piano roll against the model they share.
 * Except for the tap tempo test, each test calls showWindow(), then either clicks a control and
 * reads the model, or changes the model and reads the control. Popovers also report to the model
 * through editorPopoverOpen(), which some checks read only after pending events have run. The last
 * two tests compare pictures: bars that lived through changes must look like bars made anew in the
 * same state. Language and appearance are shared by the process, so whatever changes them puts
 * them back.
 */
#include "app/ui/piano_roll_window/editor_transport_bar.h"
#include "app/ui/piano_roll_window/issues_toolbar_button.h"
#include "app/ui/piano_roll_window/piano_roll_edit_row.h"
#include "app/ui/piano_roll_window/piano_roll_toolbar.h"

#include "app/app_state_fixture.h"
#include "base/ui/repaint_watch.h"
#include "base/app_language.h"
#include "base/ui/popover_frame.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "base/ui/tool_button.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/history_list_view.h"
#include "editor/ui/toolbar/note_color_picker_view.h"
#include "editor/voices/voice_color_store.h"
#include "model/note_color_catalog.h"
#include "editor/ui/toolbar/song_settings_view.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "editor/ui/toolbar/undo_redo_button.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

using namespace orvel;

namespace {

// Stands in for the piano roll under the bars: counts the presses it gets.
class CanvasStandIn : public QWidget {
  public:
    int presses = 0;

  protected:
    // Overriding the handler leaves the press accepted, so it ends here and is not passed on to
    // the window.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Holds one window with both bars over the state from makeState(). The language is Japanese
// because captions and history texts are compared literally; tests that need English switch in
// passing.
class ToolbarTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        model().setDocument(MusicDocument{});
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test early, possibly with a popover open, but TearDown still
        // runs. The popup is closed first so that it does not outlive the window it belongs to.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The bars hold references to the model and the state, so the window goes while both still
        // exist.
        window.reset();
        AppLanguage::shared().setLanguage(m_language);
    }

    PianoRollViewModel &model() { return state->pianoRollVM(); }

    // The transport bar, the toolbar and a canvas stand-in in one window.
    void showWindow()
    {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        bar = new EditorTransportBar(model(), *state);
        toolbar = new PianoRollToolbar(model(), *state);
        canvas = new CanvasStandIn;
        canvas->setMinimumHeight(200);
        column->addWidget(bar);
        column->addWidget(toolbar);
        column->addWidget(canvas, 1);
        window->resize(1200, 400);
        window->show();
        // An ASSERT inside a helper returns only from the helper, so a test goes on after a
        // failure here, with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Each note is an undo step of its own, which the tests count on: addNotes(4) leaves four
    // steps. Every call starts again at tick 0 with pitch 60.
    void addNotes(int count)
    {
        for (int i = 0; i < count; ++i)
            model().addNote(NoteEvent(480 * i, 480, 60 + i, 100, QStringLiteral("ら")));
    }

    // A press where `target` is, delivered through the window system as a
    // real click is, so an open popup sees it first.
    void clickThroughTheWindowSystem(QWidget *target, std::optional<QPoint> at = std::nullopt)
    {
        // The optional point is in the target's own coordinates and defaults to its centre. The
        // target must lie inside the window for mapTo to work.
        const QPoint inWindow = target->mapTo(window.get(), at.value_or(target->rect().center()));
        // The event goes to the window's handle and not to a widget. Sent to the widget directly,
        // it would pass by an open popup, and the popover test would prove nothing.
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, inWindow);
        QCoreApplication::processEvents();
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, inWindow);
        QCoreApplication::processEvents();
    }

    // Delivers the click straight to the widget, whatever popup is open; enough for tests of what
    // a button does.
    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Owns the bars and the canvas through Qt's parent and child relation; the three plain
    // pointers below are valid only as long as this window lives.
    std::unique_ptr<QWidget> window;
    EditorTransportBar *bar = nullptr;
    PianoRollToolbar *toolbar = nullptr;
    CanvasStandIn *canvas = nullptr;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(ToolbarTest, UndoClickTakesOneStepAndALongPressOnlyOpensTheHistory)
{
    showWindow();
    UndoRedoButton *undo = bar->undoButton();
    EXPECT_TRUE(undo->isStepDisabled());
    EXPECT_TRUE(bar->redoButton()->isStepDisabled());
    click(undo); // disabled: nothing happens
    EXPECT_EQ(model().undoStack().size(), 0);

    addNotes(4);
    EXPECT_FALSE(undo->isStepDisabled());
    // A short click: four steps become three, and the one taken back goes to the redo button.
    click(undo);
    EXPECT_EQ(model().undoStack().size(), 3);
    EXPECT_FALSE(bar->redoButton()->isStepDisabled());

    QTest::mousePress(undo, Qt::LeftButton);
    // Held until the long press has opened the list, however late its timer fires.
    const bool opened = QTest::qWaitFor([&] { return undo->historyPopover() != nullptr; }, 30'000);
    // Released before the check on the result, so a failure does not leave the button held down.
    QTest::mouseRelease(undo, Qt::LeftButton);
    ASSERT_TRUE(opened);
    ASSERT_NE(undo->historyPopover(), nullptr);
    EXPECT_EQ(model().undoStack().size(), 3); // the release took no step
    EXPECT_TRUE(model().editorPopoverOpen());

    // The third entry of the list undoes three steps and closes the list.
    auto *list = undo->historyPopover()->findChild<HistoryListView *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 3);
    // Three rows of 32 plus 60 for the rest of the list: 156.
    EXPECT_EQ(list->height(), 3 * 32 + 60);
    // Index 2 stands for three steps back, which takes the stack from 3 to 0.
    click(list->rows()[2]);
    EXPECT_EQ(model().undoStack().size(), 0);
    EXPECT_EQ(undo->historyPopover(), nullptr);
    // The button drops its popover at once, but the model's flag is read only after pending events
    // have run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().editorPopoverOpen());
}

TEST_F(ToolbarTest, AMovedPressIsNoLongPress)
{
    showWindow();
    addNotes(2);
    UndoRedoButton *undo = bar->undoButton();
    QTest::mousePress(undo, Qt::LeftButton, {}, QPoint(2, 2));
    // Moves 4 beyond the allowed slop while the button is held, which must call the long press
    // off.
    QTest::mouseMove(undo, QPoint(2, 2) + QPoint(UndoRedoButton::kLongPressSlop + 4, 0));
    // Waits 150 ms past the long press time, so a timer still running would have fired by now.
    QTest::qWait(UndoRedoButton::kLongPressMs + 150);
    EXPECT_EQ(undo->historyPopover(), nullptr);
    QTest::mouseRelease(undo, Qt::LeftButton, {}, QPoint(2, 2));
}

TEST_F(ToolbarTest, ContextMenuListsStoredLabelsAndWorksWhileDisabled)
{
    showWindow();
    UndoRedoButton *redo = bar->redoButton();
    ASSERT_TRUE(redo->isStepDisabled());
    // With nothing to redo, the menu still has one line saying so, and the check below finds it
    // disabled.
    EXPECT_EQ(redo->menuTexts(), QStringList{QStringLiteral("履歴なし")});
    QMenu none;
    redo->fillContextMenu(none);
    ASSERT_EQ(none.actions().size(), 1);
    EXPECT_FALSE(none.actions()[0]->isEnabled());

    addNotes(5);
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // The texts are put together at each call, so they come out in the language set just before.
    const QStringList texts = bar->undoButton()->menuTexts();
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("1 ")));
    EXPECT_TRUE(texts[0].endsWith(model().undoHistoryLabels()[0])); // the stored key, untranslated
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    // Entries count from one step back, so index 2 reads as three steps back.
    EXPECT_EQ(bar->undoButton()->menuTexts()[2], QStringLiteral("3 個前まで戻す：") + model().undoHistoryLabels()[2]);

    QMenu menu;
    bar->undoButton()->fillContextMenu(menu);
    // Triggering an entry takes all its steps: of five, three move to the redo stack and two stay.
    menu.actions()[2]->trigger();
    EXPECT_EQ(model().undoStack().size(), 2);
    EXPECT_EQ(model().redoStack().size(), 3);
}

TEST_F(ToolbarTest, TransportButtonsCallTheHostAndTheLoopCapsuleFollowsTheRange)
{
    showWindow();
    QStringList calls;
    bar->onPlay = [&] { calls << QStringLiteral("play"); };
    bar->onStop = [&] { calls << QStringLiteral("stop"); };
    bar->onGoToStart = [&] { calls << QStringLiteral("start"); };
    bar->onPrevBar = [&] { calls << QStringLiteral("prev"); };
    bar->onNextBar = [&] { calls << QStringLiteral("next"); };
    click(bar->goToStartButton());
    click(bar->prevBarButton());
    click(bar->playButton());
    // The bar does not switch itself to playing after a click; the host tells it. Only then does
    // the same button call onStop instead of onPlay.
    bar->setPlaying(true);
    click(bar->playButton());
    click(bar->nextBarButton());
    EXPECT_EQ(calls, (QStringList{"start", "prev", "play", "stop", "next"}));

    click(bar->metronomeButton());
    EXPECT_TRUE(state->metronome().isEnabled());
    EXPECT_TRUE(bar->metronomeButton()->isSelected());

    // Switched on without a range: the symbol changes but nothing is selected.
    click(bar->loopButton());
    EXPECT_TRUE(model().loopEnabled());
    EXPECT_EQ(bar->loopButton()->symbol(), QStringLiteral("repeat.circle.fill"));
    EXPECT_FALSE(bar->loopButton()->isSelected());
    EXPECT_TRUE(bar->loopCapsule()->isHidden());

    model().setLoopStartTick(0);
    // The range is 7680 ticks, four bars of 1920. The 8.0 seconds expected below are 2 seconds a
    // bar, which is four beats at 120 a minute.
    model().setLoopEndTick(4 * 1920);
    EXPECT_TRUE(bar->loopButton()->isSelected());
    EXPECT_FALSE(bar->loopCapsule()->isHidden());
    EXPECT_EQ(bar->loopCapsuleText(), QStringLiteral("4小節 / 8.0秒"));

    // Clearing does more than switch the loop off: the end returns to 0, so no range is left and
    // the capsule hides.
    click(bar->loopClearButton());
    EXPECT_FALSE(model().loopEnabled());
    EXPECT_EQ(model().loopEndTick(), 0);
    EXPECT_TRUE(bar->loopCapsule()->isHidden());

    model().setQuantizeValue(QuantizeValue::TripletE);
    EXPECT_EQ(bar->gridPicker()->currentText(), QStringLiteral("1/8T"));
    // Emits the signal that a user's choice sends. Setting the index from code would not emit it,
    // so the model would not be asked to change.
    bar->gridPicker()->activated(2);
    EXPECT_EQ(model().quantizeValue(), QuantizeValue::Quarter);
    EXPECT_EQ(bar->lengthPicker()->count(), 8);
}

// The pixel of `widget` that stands out most from a dark ground (the
// lightest) or a light one (the darkest): the full colour of its text or
// symbol, since antialiased edges only lie between that and the ground.
QColor inkOf(QWidget *widget, Appearance look)
{
    const QImage image = widget->grab().toImage();
    // Starts from the ground's extreme, black for dark and white for light, so that any pixel that
    // differs in lightness from it takes over.
    QColor ink = look == Appearance::Dark ? QColor(Qt::black) : QColor(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison is strict, so among equally light pixels the first one found stays.
            if (look == Appearance::Dark ? c.lightness() > ink.lightness() : c.lightness() < ink.lightness())
                ink = c;
        }
    return ink;
}

TEST_F(ToolbarTest, SecondaryTextIsTheToolbarsOwnGreyInBothLooks)
{
    // The toolbar's secondary text is #8E8E97 dark and #5F5F69 light: the
    // picker captions, the unlit metronome and loop, the loop capsule, the
    // scale assist while off and the MIDI input while off.
    const Appearance before = StudioLook::appearance();
    showWindow();
    model().setLoopStartTick(0);
    model().setLoopEndTick(1920); // a range, the loop off: the capsule in grey
    QCoreApplication::processEvents();
    ASSERT_FALSE(bar->loopCapsule()->isHidden());
    QList<std::pair<const char *, QWidget *>> parts = {
        {"metronome", bar->metronomeButton()},
        {"loop", bar->loopButton()},
        {"loop capsule", bar->loopCapsule()},
        {"scale assist", toolbar->popoverButton(PianoRollToolbar::Popover::scaleAssist)},
        {"MIDI input", toolbar->popoverButton(PianoRollToolbar::Popover::midiInput)},
    };
    // The captions have no accessors of their own, so they are found as the labels beside each
    // picker, under its parent.
    for (QWidget *group : {bar->gridPicker()->parentWidget(), bar->lengthPicker()->parentWidget()}) {
        for (QLabel *label : group->findChildren<QLabel *>())
            parts.append({"picker caption", label});
    }
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        // The new appearance has to reach the widgets before they are grabbed.
        QCoreApplication::processEvents();
        // Dark grey has a lightness of about 147 and light grey of 100. With 3 allowed beyond the
        // grey and 30 towards the ground, dark ink passes from about 117 to 150, and light ink
        // from 97 to 130.
        const QColor grey(look == Appearance::Dark ? "#8E8E97" : "#5F5F69");
        for (const auto &[name, widget] : parts) {
            SCOPED_TRACE(std::string(name) + (look == Appearance::Dark ? " dark" : " light"));
            const QColor ink = inkOf(widget, look);
            // Never beyond the grey (the brighter secondary text of other
            // views would be), and close to it where a stroke is solid.
            if (look == Appearance::Dark)
                EXPECT_LE(ink.lightness(), grey.lightness() + 3) << ink.name().toStdString();
            else
                EXPECT_GE(ink.lightness(), grey.lightness() - 3) << ink.name().toStdString();
            EXPECT_LE(std::abs(ink.lightness() - grey.lightness()), 30) << ink.name().toStdString();
        }
    }
    // The appearance is shared by the process, so the next tests get back the one found at the
    // start.
    StudioLook::setAppearance(before);
}

TEST_F(ToolbarTest, AnOpenPopoverKeepsTheClosingClickOffTheRoll)
{
    showWindow();
    using Popover = PianoRollToolbar::Popover;
    // Each kind is opened and closed in turn in the same window, so one that left the flag set or
    // a popup open would show up here.
    for (Popover kind : {Popover::shortcuts, Popover::noteColor, Popover::midiInput, Popover::scaleAssist,
                         Popover::songSettings}) {
        SCOPED_TRACE(static_cast<int>(kind));
        click(toolbar->popoverButton(kind));
        ASSERT_NE(toolbar->shownPopover(kind), nullptr);
        EXPECT_TRUE(model().editorPopoverOpen());
        // Far right, clear of every popover.
        clickThroughTheWindowSystem(canvas, QPoint(canvas->width() - 10, canvas->height() - 10));
        EXPECT_EQ(toolbar->shownPopover(kind), nullptr);
        QCoreApplication::processEvents();
        EXPECT_FALSE(model().editorPopoverOpen());
        // The count is not reset between kinds, so it has to stay 0 over all five closing clicks.
        EXPECT_EQ(canvas->presses, 0);
    }
    // Hiding the toolbar with a popover open leaves the flag clear.
    click(toolbar->popoverButton(Popover::shortcuts));
    EXPECT_TRUE(model().editorPopoverOpen());
    toolbar->hide();
    // Read without running events: hiding the toolbar has to clear the flag by itself, at once.
    EXPECT_FALSE(model().editorPopoverOpen());
}

TEST_F(ToolbarTest, ToolsRecordButtonAndInstrument)
{
    showWindow();
    click(toolbar->toolButton(PianoRollTool::Pencil));
    EXPECT_EQ(model().currentTool(), PianoRollTool::Pencil);
    EXPECT_TRUE(toolbar->toolButton(PianoRollTool::Pencil)->isSelected());
    EXPECT_FALSE(toolbar->toolButton(PianoRollTool::Arrow)->isSelected());

    EXPECT_TRUE(toolbar->recordButton()->isHidden());
    // The record button belongs to this mode only; it is hidden before and must hide again in
    // preview mode below.
    input->setMode(MIDIInputManager::Mode::realtimeRecord);
    EXPECT_FALSE(toolbar->recordButton()->isHidden());
    EXPECT_EQ(toolbar->recordButton()->symbol(), QStringLiteral("record.circle.fill"));
    // The first click starts a count-in and not playback, so a second click can still call it off
    // with nothing played, as the empty list of plays shows.
    click(toolbar->recordButton());
    EXPECT_TRUE(metronome->isCountingIn());
    EXPECT_EQ(toolbar->recordButton()->symbol(), QStringLiteral("circle"));
    click(toolbar->recordButton()); // cancels the count-in
    EXPECT_FALSE(metronome->isCountingIn());
    EXPECT_TRUE(midi->plays.isEmpty());

    // Playback that recording did not start is stopped, not joined.
    midi->play(model().document(), 0, std::nullopt, std::nullopt, false);
    click(toolbar->recordButton());
    EXPECT_FALSE(midi->isPlaying());
    EXPECT_FALSE(metronome->isCountingIn());
    input->setMode(MIDIInputManager::Mode::preview);
    EXPECT_TRUE(toolbar->recordButton()->isHidden());

    ASSERT_EQ(toolbar->instrumentPicker()->count(), 5);
    // Choosing an instrument has to reach both the player and the stored settings, so both are
    // checked.
    toolbar->instrumentPicker()->activated(3);
    EXPECT_EQ(midi->instrument(), PreviewInstrument::organ);
    EXPECT_EQ(defaults()->value(MIDIPreviewPlayer::kInstrumentKey).toString(), QStringLiteral("organ"));
}

TEST_F(ToolbarTest, SecondRowFollowsTheSynthesisResults)
{
    showWindow();
    PianoRollEditRow *row = toolbar->editRow();
    // These switches have different types, so each is cast to QWidget to give the list a single
    // element type.
    for (QWidget *needsResults : {static_cast<QWidget *>(row->waveformSwitch()), static_cast<QWidget *>(row->pitchCurveSwitch()),
                                  static_cast<QWidget *>(row->f0ModeSwitch()), static_cast<QWidget *>(row->timingModeSwitch()),
                                  static_cast<QWidget *>(row->phonemeSwitch())})
        EXPECT_FALSE(needsResults->isEnabled());
    EXPECT_TRUE(row->issuesButton()->isEnabled());
    click(row->inspectorSwitch());
    EXPECT_TRUE(state->showNoteInspector());

    PitchCurve curve;
    curve.frequencies = QList<float>(400, 220.0f);
    // The original and the edited curve start out equal, so nothing counts as edited and the reset
    // button stays hidden until the vibrato changes something.
    model().setOriginalPitchCurve(curve);
    model().setEditedPitchCurve(curve);
    // Hidden on purpose, so that the curve showing later can only come from switching the edit
    // mode on.
    model().setShowPitchCurve(false);
    EXPECT_TRUE(row->f0ModeSwitch()->isEnabled());
    EXPECT_TRUE(row->f0Tools()->isHidden());

    click(row->f0ModeSwitch());
    EXPECT_TRUE(model().f0EditMode());
    EXPECT_TRUE(model().showPitchCurve()); // the edited curve is shown
    EXPECT_FALSE(row->f0Tools()->isHidden());
    EXPECT_EQ(row->rangeText(), QStringLiteral("範囲: 再生位置±0.5s"));
    EXPECT_TRUE(row->resetAllButton()->isHidden());

    click(row->vibratoButton());
    // The rest depends on a real edit, so the test stops here if the vibrato changed nothing.
    ASSERT_TRUE(model().isF0Edited());
    EXPECT_EQ(row->pitchCurveSwitch()->symbol(), QStringLiteral("scribble.variable"));
    EXPECT_FALSE(row->resetAllButton()->isHidden());

    click(row->resetAllButton());
    EXPECT_FALSE(model().isF0Edited());
    EXPECT_TRUE(row->resetAllButton()->isHidden());
    // The newest step is first in the labels. The reset is a step of its own, so the undo below
    // brings the vibrato edit back.
    EXPECT_EQ(model().undoHistoryLabels().first(), QStringLiteral("F0 / 全リセット"));
    model().undo();
    EXPECT_TRUE(model().isF0Edited());
    EXPECT_FALSE(row->resetAllButton()->isHidden());

    click(row->f0ModeSwitch());
    EXPECT_TRUE(model().showPitchCurve()); // switching off keeps the curve shown
}

TEST_F(ToolbarTest, IssueCounterShowsTheLiveIssues)
{
    showWindow();
    IssuesToolbarButton *issues = toolbar->editRow()->issuesButton();
    EXPECT_EQ(issues->symbol(), QStringLiteral("checkmark.bubble"));
    ValidationIssue warning;
    warning.severity = ValidationIssue::Severity::warning;
    ValidationIssue error = warning;
    error.severity = ValidationIssue::Severity::error;
    // One error among two warnings: the error symbol shows, and the name counts each severity
    // separately.
    model().setLiveIssues({warning, error, warning});
    EXPECT_EQ(issues->symbol(), QStringLiteral("exclamationmark.bubble.fill"));
    EXPECT_EQ(issues->accessibleName(), QStringLiteral("問題一覧（1 エラー / 2 警告）"));
    int opened = 0;
    toolbar->setOnOpenIssues([&] { ++opened; });
    click(issues);
    EXPECT_EQ(opened, 1);
}

// A check lists its issues anew after every edit; the counter is drawn
// again only when its counts change, and its name follows the language.
TEST_F(ToolbarTest, IssueCounterIsDrawnAgainOnlyWhenItsCountsChange)
{
    showWindow();
    IssuesToolbarButton *issues = toolbar->editRow()->issuesButton();
    const auto issuesOf = [](std::initializer_list<ValidationIssue::Severity> severities) {
        QList<ValidationIssue> list;
        for (ValidationIssue::Severity severity : severities) {
            ValidationIssue i;
            // Every list gets fresh ids, so two lists with equal counts still differ. A button
            // that compared the lists themselves would repaint and fail the check.
            i.id = ValidationIssue::freshID();
            i.severity = severity;
            list.append(i);
        }
        return list;
    };
    using S = ValidationIssue::Severity;
    model().setLiveIssues(issuesOf({S::warning, S::info}));
    // Draws the first counts before the filter is installed, so that this paint is not counted.
    QApplication::processEvents();
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            // False lets the event go on to the button; true would swallow its painting.
            return false;
        }
    } counter;
    issues->installEventFilter(&counter);
    // Starts from zero for each list, then runs events three times, because a repaint asked for
    // during one round may only happen in the next.
    const auto paintsAfter = [&](QList<ValidationIssue> list) {
        counter.paints = 0;
        model().setLiveIssues(std::move(list));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return counter.paints;
    };
    EXPECT_EQ(paintsAfter(issuesOf({S::warning, S::info})), 0);
    EXPECT_EQ(paintsAfter(issuesOf({S::info, S::warning, S::info})), 0) << "hints are not counted";
    // One warning becomes two, which changes the shown number, so a repaint must follow.
    EXPECT_GT(paintsAfter(issuesOf({S::warning, S::warning})), 0);
    EXPECT_EQ(issues->accessibleName(), QStringLiteral("問題一覧（2 警告）"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(issues->accessibleName(), QStringLiteral("Issues (2 warnings)"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

TEST_F(ToolbarTest, NoteColourPickerIsSetUpForTheCurrentTracksVoice)
{
    showWindow();
    using Popover = PianoRollToolbar::Popover;
    // Reads the popover at each call, since every opening may bring new content. It may be called
    // only while the note colour popover is open, because the popover is used without a null
    // check.
    auto picker = [&] {
        return qobject_cast<NoteColorPickerView *>(toolbar->shownPopover(Popover::noteColor)->content());
    };
    // A track without a voice: its own colour, no explanation, no reset.
    click(toolbar->popoverButton(Popover::noteColor));
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->explanation(), nullptr);
    EXPECT_EQ(picker()->resetButton(), nullptr);
    // The swatches are expected in the catalogue's order, so index 4 names the same colour in
    // both.
    const QString chosen = NoteColorCatalog::all()[4].hex;
    click(picker()->swatches()[4]);
    EXPECT_EQ(toolbar->shownPopover(Popover::noteColor), nullptr); // choosing closes it
    EXPECT_EQ(model().currentTrack().colorHex, chosen);

    // A voiced track whose voice has the user's colour offers the reset.
    MusicDocument song = model().document();
    song.tracks[0].characterName = QStringLiteral("MERROW");
    model().setDocument(song);
    // The colour is stored by voice name and not in the track, so the reset has to remove this
    // entry, as checked below.
    colors.setOverride(chosen, QStringLiteral("MERROW"));
    click(toolbar->popoverButton(Popover::noteColor));
    ASSERT_NE(picker(), nullptr);
    EXPECT_NE(picker()->explanation(), nullptr);
    ASSERT_NE(picker()->resetButton(), nullptr);
    click(picker()->resetButton());
    EXPECT_FALSE(colors.overrides().contains(QStringLiteral("MERROW")));
    EXPECT_EQ(toolbar->shownPopover(Popover::noteColor), nullptr);
}

TEST_F(ToolbarTest, SongSettingsCommitOnlyWhatWasChanged)
{
    showWindow();
    MusicDocument song;
    // Out of order on purpose: the tempo at tick 0 is the second entry. The settings have to find
    // it by its tick, so the checks below read index 1 for it and index 0 for the tempo at tick
    // 1920.
    song.tempoMap = {{1920, 90.0}, {0, 130.6}};
    model().setDocument(song);
    // Clears the history and the dirty flag after loading, so anything found in them later comes
    // from the popover.
    model().resetUndoHistory();
    model().setIsDirty(false);
    using Popover = PianoRollToolbar::Popover;

    // Opening and closing changes nothing.
    click(toolbar->popoverButton(Popover::songSettings));
    auto *settings = qobject_cast<SongSettingsView *>(toolbar->shownPopover(Popover::songSettings)->content());
    ASSERT_NE(settings, nullptr);
    // The field drops the fraction and does not round it: 130.6 shows as 130, not 131. Closing
    // must therefore not write the field's text back, or the song would lose its 0.6.
    EXPECT_EQ(settings->tempoField()->text(), QStringLiteral("130"));
    toolbar->shownPopover(Popover::songSettings)->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(model().document().tempoMap[1].bpm, 130.6);
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_FALSE(model().isDirty());

    // Return sets the typed tempo; closing without Return does too.
    click(toolbar->popoverButton(Popover::songSettings));
    // Fetched again after each opening, since the view from the previous opening may be gone.
    settings = qobject_cast<SongSettingsView *>(toolbar->shownPopover(Popover::songSettings)->content());
    settings->tempoField()->selectAll();
    QTest::keyClicks(settings->tempoField(), QStringLiteral("95.5"));
    QTest::keyClick(settings->tempoField(), Qt::Key_Return);
    EXPECT_EQ(model().document().tempoMap[1].bpm, 95.5);
    EXPECT_EQ(settings->tempoField()->text(), QStringLiteral("95"));
    settings->tempoField()->selectAll();
    QTest::keyClicks(settings->tempoField(), QStringLiteral("140"));
    // The typed 140 has not been confirmed with Return; hiding the popover is what commits it.
    toolbar->shownPopover(Popover::songSettings)->hide();
    EXPECT_EQ(model().document().tempoMap[1].bpm, 140.0);
    EXPECT_EQ(model().document().tempoMap[0].bpm, 90.0);

    // Letters restore the field and change nothing.
    click(toolbar->popoverButton(Popover::songSettings));
    settings = qobject_cast<SongSettingsView *>(toolbar->shownPopover(Popover::songSettings)->content());
    settings->tempoField()->selectAll();
    // Qt's number parsing accepts this word as a value, so a check that the text converts to a
    // number would let it through.
    QTest::keyClicks(settings->tempoField(), QStringLiteral("nan"));
    QTest::keyClick(settings->tempoField(), Qt::Key_Return);
    EXPECT_EQ(settings->tempoField()->text(), QStringLiteral("140"));
    EXPECT_EQ(model().document().tempoMap[1].bpm, 140.0);

    settings->denominatorPicker()->activated(2); // 8
    EXPECT_EQ(model().document().timeSignatures.first().denominator, 8);
    // Changing the denominator has to leave the other half of the time signature alone.
    EXPECT_EQ(model().document().timeSignatures.first().numerator, 4);
}

TEST_F(ToolbarTest, ATapSeriesIsOneUndoStep)
{
    model().resetUndoHistory();
    double now = 0.0;
    // The clock is handed in, so the test sets the time of each tap exactly and never has to wait.
    // No window is needed, as the view is driven by its methods.
    SongSettingsView settings(model(), [&] { return now; });
    for (double t : {0.0, 0.5, 1.0, 1.4}) {
        now = t;
        settings.tap();
    }
    // The mean of the three gaps is 1.4 / 3 = 0.467 s, which gives 128.6 and is rounded to 129.
    EXPECT_EQ(model().document().tempoMap.first().bpm, 129.0); // 60 / (1.4 / 3)
    EXPECT_EQ(model().undoStack().size(), 1);
    // A new series after a pause is a step of its own.
    now = 10.0;
    settings.tap();
    now = 10.25;
    settings.tap();
    // Only the new gap counts: 60 / 0.25 = 240. With the first four taps kept in, the mean gap
    // would be 10.25 / 5 = 2.05 s and the tempo about 29.
    EXPECT_EQ(model().document().tempoMap.first().bpm, 240.0);
    EXPECT_EQ(model().undoStack().size(), 2);
    settings.step(+1);
    EXPECT_EQ(model().document().tempoMap.first().bpm, 241.0);
    EXPECT_EQ(model().undoStack().size(), 3);
    // Two undos go from 241 to 240 and then to 129, so the single step and the second tap series
    // are undone separately.
    model().undo();
    model().undo();
    EXPECT_EQ(model().document().tempoMap.first().bpm, 129.0);
}

} // namespace

namespace {

// Every view of the two bars.
QList<QWidget *> barViews(QWidget &window, QWidget *canvas)
{
    QList<QWidget *> views;
    for (QWidget *view : window.findChildren<QWidget *>())
        if (view != canvas)
            views.append(view);
    return views;
}

} // namespace

// Both bars refresh at every song edit; what they show of it (the undo
// button once there is a step, the issue counter) is all that repaints, and
// a change of their own state shows as bars made with it do.
TEST_F(ToolbarTest, ASongEditRepaintsNoneOfTheBarsButtons)
{
    // The notes and the loop range exist before the bars are made, so the undo button is already
    // enabled and the capsule already visible. The edit below then gives neither a reason to
    // change.
    addNotes(3);
    model().setLoopStartTick(0);
    model().setLoopEndTick(4 * 1920);
    showWindow();
    orvel::testing::RepaintWatch watch;
    const QList<QWidget *> views = barViews(*window, canvas);
    // Guards against a search that finds next to nothing, which would let the loop below pass
    // without checking much.
    ASSERT_GT(views.size(), 20);
    for (QWidget *view : views)
        watch.watch({view});
    auto *issues = window->findChild<IssuesToolbarButton *>();
    ASSERT_TRUE(issues);
    // Counting begins after the window is up, so its first painting does not count.
    watch.start();
    // Takes the middle note, pitch 61, and raises it to 62: a change to the song that the bars
    // have no part in showing.
    NoteEvent note = model().document().tracks[0].notes[1];
    note.pitch += 1;
    model().updateNote(note, 0);
    orvel::testing::RepaintWatch::settle();
    for (QWidget *view : views) {
        // The issue counter may follow the edit, and what lies under it with it.
        if (view == issues || view->isAncestorOf(issues))
            continue;
        EXPECT_EQ(watch.paints(view), 0) << view->metaObject()->className() << " "
                                         << view->accessibleName().toStdString();
    }

    // The loop and the metronome switched on, in the bars and in bars made anew.
    model().setLoopEnabled(true);
    state->metronome().setEnabled(true);
    const QImage shown = orvel::testing::onScreen(*window);
    EXPECT_GT(watch.paints(bar->loopButton()), 0);
    EXPECT_GT(watch.paints(bar->metronomeButton()), 0);
    EXPECT_GT(watch.paints(bar->loopClearButton()), 0);
    // The old window is moved out before the new one is built, or showWindow() would destroy it.
    // The paint counts are read before this, because bar points at the new widgets afterwards.
    const std::unique_ptr<QWidget> before = std::move(window);
    before->hide();
    showWindow();
    // The first picture is of bars that were switched while on screen, the second of bars made
    // with the loop and metronome already on.
    EXPECT_EQ(shown, orvel::testing::onScreen(*window));

    // The other look reaches the bars as they are.
    const Appearance look = StudioLook::appearance();
    // Here the bars on screen take the change live, while the ones built below start out in the
    // new look.
    StudioLook::setAppearance(look == Appearance::Dark ? Appearance::Light : Appearance::Dark);
    const QImage switched = orvel::testing::onScreen(*window);
    const std::unique_ptr<QWidget> unswitched = std::move(window);
    unswitched->hide();
    showWindow();
    EXPECT_EQ(orvel::testing::pixelsDiffering(switched, orvel::testing::onScreen(*window)), 0);
    StudioLook::setAppearance(look);
}

// Each edit, undo and redo announces the song and both stacks, and the bar
// sets again only what each announcement changes: after every step it
// shows what a bar made anew on the same song shows, to the pixel.
TEST_F(ToolbarTest, AfterEditsUndoAndRedoTheTransportBarShowsWhatABarMadeAnewShows)
{
    addNotes(3);
    model().setLoopStartTick(0);
    model().setLoopEndTick(4 * 1920);
    showWindow();
    // The order matters: two undos and one redo leave a step to redo, which the new note then
    // drops. Counting the notes' steps alone, undo and redo go 3 and 0, 2 and 1, 1 and 2, 2 and 1,
    // 3 and 0.
    const struct {
        const char *what;
        std::function<void()> step;
    } steps[] = {
        {"an undo", [this] { model().undo(); }},
        {"a second undo", [this] { model().undo(); }},
        {"a redo", [this] { model().redo(); }},
        {"an edit that drops the redo", [this] { addNotes(1); }},
        {"a tempo change, which the loop's length follows",
         [this] {
             MusicDocument song = model().document();
             // At 60 beats a minute the four bars last 16 s, against 8 s at 120, so the capsule's
             // text has to change with the tempo.
             song.tempoMap = {TempoEvent{0, 60.0}};
             model().setDocument(song);
         }},
        {"an undo of the tempo", [this] { model().undo(); }},
        {"a new grid", [this] { model().setQuantizeValue(QuantizeValue::Eighth); }},
    };
    for (const auto &row : steps) {
        SCOPED_TRACE(row.what);
        const QString capsuleBefore = bar->loopCapsuleText();
        row.step();
        // Made inside the loop, so the comparison bar is gone again before the next step runs.
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *anew = new EditorTransportBar(model(), *state);
        column->addWidget(anew);
        // Takes up the spare height, so the new bar keeps its own height as the one in the window
        // does.
        column->addStretch(1);
        // The same width gives both bars the same room, without which their layouts could not be
        // compared by pixel.
        host.resize(window->size());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_EQ(bar->undoButton()->isStepDisabled(), anew->undoButton()->isStepDisabled());
        EXPECT_EQ(bar->undoButton()->menuTexts(), anew->undoButton()->menuTexts());
        EXPECT_EQ(bar->redoButton()->isStepDisabled(), anew->redoButton()->isStepDisabled());
        EXPECT_EQ(bar->redoButton()->menuTexts(), anew->redoButton()->menuTexts());
        EXPECT_EQ(bar->loopCapsuleText(), anew->loopCapsuleText());
        EXPECT_EQ(bar->gridPicker()->currentIndex(), anew->gridPicker()->currentIndex());
        // The tempo step is recognised by how its text starts, so this check runs only as long as
        // that wording stays. It makes sure that the two bars do not agree merely because neither
        // changed.
        if (QString::fromUtf8(row.what).startsWith(QStringLiteral("a tempo")))
            EXPECT_NE(bar->loopCapsuleText(), capsuleBefore);
        QCoreApplication::processEvents();
        // Pictures of different sizes cannot be compared pixel by pixel, so the test stops here if
        // the sizes differ.
        ASSERT_EQ(bar->size(), anew->size());
        EXPECT_EQ(orvel::testing::pixelsDiffering(bar->grab().toImage(), anew->grab().toImage()), 0);
    }
}
