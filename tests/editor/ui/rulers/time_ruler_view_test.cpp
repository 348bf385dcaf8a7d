/*
 * Sends real mouse events to a TimeRulerView and checks what reaches the model: playhead, loop,
 * inserted or deleted time, tempo and signature events, and undo steps. The fixture builds the
 * document, then the ruler over the same model, and hands it a fake for the questions, whose
 * answers a test sets before choosing a menu item. Menus are caught by a presenter instead of
 * being shown. Expected ticks follow from 6 ticks to a point; y = 6 lies in the tempo lane and y =
 * 30 below it.
 */
#include "editor/canvas/canvas_scroll_state.h"
#include "editor/rulers/fake_ruler_dialogs.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/side_view_fixture.h"
#include "editor/ui/rulers/time_ruler_view.h"

#include <QMenu>
#include <QScrollBar>

#include <memory>

using namespace orvel;

namespace orvel::test {
namespace {

class TimeRulerViewTest : public SideViewFixture
{
protected:
    void SetUp() override
    {
        SideViewFixture::SetUp();
        useJapanese();
        // 80 points per quarter: 1 tick = 1/6 point, a 4/4 bar 320 points.
        model().setDocument(song({track({note(0, 480), note(1920, 480), note(3840, 480)})}));
        ruler = std::make_unique<TimeRulerView>(model());
        ruler->resize(800, TimeRulerView::kHeight);
        dialogs = std::make_shared<FakeRulerDialogs>();
        ruler->setDialogs(dialogs);
    }

    QList<int64_t> noteStarts()
    {
        QList<int64_t> starts;
        for (const NoteEvent &n : model().document().tracks[0].notes)
            starts.append(n.tick);
        return starts;
    }

    // Right-clicks at `pos` and triggers the item titled `title` (searching submenus).
    bool chooseFromMenu(QPointF pos, const QString &title)
    {
        bool found = false;
        // The presenter runs inside press(), which delivers its event at once, so `found` is set
        // before the return. It holds `found` by reference and is good for this call only;
        // menuTitles() likewise sets its own before it presses.
        ruler->setMenuPresenter([&](QMenu &menu, QPoint) { found = trigger(menu, title); });
        press(*ruler, pos, Qt::NoModifier, Qt::RightButton);
        return found;
    }
    static bool trigger(QMenu &menu, const QString &title)
    {
        // Depth first: a submenu is searched before the title of the item that holds it, and the
        // first match ends the search, so one call triggers at most one action.
        for (QAction *action : menu.actions()) {
            if (action->menu() && trigger(*action->menu(), title))
                return true;
            if (action->text() == title) {
                action->trigger();
                return true;
            }
        }
        return false;
    }
    QStringList menuTitles(QPointF pos)
    {
        QStringList titles;
        ruler->setMenuPresenter([&](QMenu &menu, QPoint) {
            for (QAction *action : menu.actions()) {
                if (!action->isSeparator())
                    titles.append(action->text());
            }
        });
        press(*ruler, pos, Qt::NoModifier, Qt::RightButton);
        return titles;
    }

    std::unique_ptr<TimeRulerView> ruler;
    std::shared_ptr<FakeRulerDialogs> dialogs;
};

TEST_F(TimeRulerViewTest, ClickSeeksThroughTheHostOrMovesThePlayhead)
{
    press(*ruler, {100, 30});
    release(*ruler, {100, 30});
    EXPECT_EQ(model().playheadTick(), 600);

    QList<int64_t> seeks;
    ruler->onSeek = [&](int64_t tick) { seeks.append(tick); };
    press(*ruler, {40, 30});
    EXPECT_EQ(seeks, QList<int64_t>{240});
    EXPECT_EQ(model().playheadTick(), 600); // the host decides

    // In the tempo lane a marker within 10 points swallows the click, 11 points away it seeks.
    press(*ruler, {10, 6});
    EXPECT_EQ(seeks.size(), 1);
    press(*ruler, {11, 6});
    EXPECT_EQ(seeks, (QList<int64_t>{240, 66}));
}

TEST_F(TimeRulerViewTest, ShiftDragDrawsALoopAndAShortOneSwitchesOff)
{
    const Qt::KeyboardModifiers modifierSets[] = {Qt::ShiftModifier, Qt::ShiftModifier | Qt::AltModifier};
    for (Qt::KeyboardModifiers modifiers : modifierSets) {
        // Cleared on each pass, so the second cannot succeed on the loop the first left behind.
        model().clearLoop();
        drag(*ruler, {80, 30}, {400, 30}, modifiers);
        EXPECT_EQ(model().loopStartTick(), 480);
        EXPECT_EQ(model().loopEndTick(), 2400);
        EXPECT_TRUE(model().loopEnabled());
        EXPECT_TRUE(model().undoHistoryLabels().isEmpty()); // Shift wins over Alt: no time edit
    }
    // The loop from the last pass is still on, so the check below shows that the short drag itself
    // switches it off.
    drag(*ruler, {80, 30}, {85, 30}, Qt::ShiftModifier); // 30 ticks, under a sixteenth
    EXPECT_FALSE(model().loopEnabled());
}

TEST_F(TimeRulerViewTest, AltOrCtrlDragInsertsOrDeletesTimeAsOneStep)
{
    // Drag lengths snap to quarters: in the first case 117 points are 702 ticks, which round to
    // 480, one beat.
    model().setQuantizeValue(QuantizeValue::Quarter);
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        double from, to;
        QList<int64_t> starts;
        StudioColor overlay;
        QString label;
    };
    // Notes start at 0, 1920 and 3840. Inserting a bar at 320 points (tick 1920) moves only the
    // last two. Dragging back from 640 to 320 deletes ticks 1920 to 3840 with the note there and
    // pulls the last one to 1920. The drag to -200 stops at tick 0, so it deletes one bar, not the
    // 3120 ticks the pointer travelled.
    const Case cases[] = {
        {Qt::AltModifier, 0, 117, {480, 2400, 4320}, StudioColor::StudioSuccess, QStringLiteral("+1 拍 挿入")},
        {Qt::ControlModifier, 320, 640, {0, 3840, 5760}, StudioColor::StudioSuccess, QStringLiteral("+1 小節 挿入")},
        {Qt::AltModifier, 640, 320, {0, 1920}, StudioColor::StudioDanger, QStringLiteral("\u22121 小節 削除")},
        {Qt::ControlModifier, 320, -200, {0, 1920}, StudioColor::StudioDanger, QStringLiteral("\u22121 小節 削除")},
    };
    for (const Case &c : cases) {
        press(*ruler, {c.from, 30}, c.modifiers);
        move(*ruler, {c.to, 30});
        // The edit is pending only between press and release, so its label and colour must be read
        // before release() ends it.
        ASSERT_TRUE(ruler->timeEdit());
        EXPECT_EQ(RulerTimeEdit::label(ruler->timeEdit()->delta(), model().document()), c.label);
        // The band below the tempo lane shows the overlay's colour.
        const double bandX = (std::max(0.0, std::min(c.from, c.to)) + std::max(c.from, c.to)) / 2 - 40;
        const QColor shown = ruler->grab().toImage().pixelColor(QPoint(int(std::max(4.0, bandX)), 34));
        const QColor expected = StudioLook::color(c.overlay);
        // Only the lead of one channel over the other is tested; `expected` serves the failure
        // message.
        EXPECT_GT(c.overlay == StudioColor::StudioSuccess ? shown.green() - shown.red() : shown.red() - shown.green(), 10)
            << describe(shown) << " vs " << describe(expected);
        release(*ruler, {c.to, 30});
        EXPECT_FALSE(ruler->timeEdit());
        EXPECT_EQ(noteStarts(), c.starts) << c.label.toStdString();
        EXPECT_EQ(model().undoHistoryLabels().size(), 1);
        model().undo();
        EXPECT_EQ(noteStarts(), (QList<int64_t>{0, 1920, 3840}));
    }
    // A click without moving changes nothing.
    press(*ruler, {100, 30}, Qt::AltModifier);
    EXPECT_EQ(RulerTimeEdit::label(ruler->timeEdit()->delta(), model().document()), QStringLiteral("ドラッグで挿入/削除"));
    release(*ruler, {100, 30});
    EXPECT_TRUE(model().undoHistoryLabels().isEmpty());
}

TEST_F(TimeRulerViewTest, MenusReachTheirActionsAndQuestions)
{
    // Tempo lane: add a tempo change, answered through the double.
    dialogs->tempoAnswer = QStringLiteral("90");
    ASSERT_TRUE(chooseFromMenu({160, 6}, QStringLiteral("ここにテンポ変更を追加…")));
    ASSERT_EQ(model().document().tempoMap.size(), 2);
    EXPECT_EQ(model().document().tempoMap[1].tick, 960);
    EXPECT_EQ(model().document().tempoMap[1].bpm, 90.0);
    EXPECT_EQ(menuTitles({163, 6}), (QStringList{QStringLiteral("テンポを編集…  (90 BPM)"), QStringLiteral("テンポ変更を削除")}));
    EXPECT_EQ(menuTitles({3, 6}), QStringList{QStringLiteral("テンポを編集…  (120 BPM)")});
    ASSERT_TRUE(chooseFromMenu({163, 6}, QStringLiteral("テンポ変更を削除")));
    EXPECT_EQ(model().document().tempoMap.size(), 1);

    // Below the lane: a time signature from the bar that holds the click, then one bar inserted there.
    dialogs->timeSignatureAnswer = RulerDialogs::TimeSignatureAnswer{QStringLiteral("3"), 4};
    // 400 points are tick 2400, inside the bar from 1920 to 3840, so the change lands on 1920.
    ASSERT_TRUE(chooseFromMenu({400, 30}, QStringLiteral("ここから拍子を変更…")));
    EXPECT_EQ(model().document().timeSignatures.last().tick, 1920);
    EXPECT_EQ(model().document().timeSignatures.last().numerator, 3);
    EXPECT_TRUE(menuTitles({500, 30}).contains(QStringLiteral("この拍子変更を削除")));
    // 500 points are tick 3000, in the 3/4 bar that starts at 1920. The inserted bar is 3 * 480 =
    // 1440 ticks long, so 1920 becomes 3360 and 3840 becomes 5280.
    ASSERT_TRUE(chooseFromMenu({500, 30}, QStringLiteral("1小節")));
    EXPECT_EQ(noteStarts(), (QList<int64_t>{0, 3360, 5280}));

    // A cancelled question changes nothing.
    const int steps = int(model().undoHistoryLabels().size());
    // An empty answer stands for cancelling. The item is still found and triggered, so the undo
    // count is what shows that nothing was written.
    dialogs->keySignatureAnswer.reset();
    ASSERT_TRUE(chooseFromMenu({500, 30}, QStringLiteral("ここから調号を変更…")));
    EXPECT_EQ(model().undoHistoryLabels().size(), steps);
}

TEST_F(TimeRulerViewTest, FollowsTheCanvasScrollAndANewHost)
{
    model().setDocument(song({track({note(0, 480), note(400 * 1920, 480)})}));
    auto host = std::make_unique<PianoRollCanvasHost>(model());
    host->resize(820, 420);
    host->show();
    settle();
    EXPECT_EQ(ruler->scrollOffsetX(), host->scrollState()->origin().x());
    host->scrollTo({1000.0, 100.0});
    EXPECT_DOUBLE_EQ(ruler->scrollOffsetX(), 1000.0);
    // (1000 + 60) * 6 = 6360: the scroll offset is added before points become ticks.
    press(*ruler, {60, 30});
    EXPECT_EQ(model().playheadTick(), 6360);

    // Made again, the host shares a new scroll state; the ruler moves to it.
    host = std::make_unique<PianoRollCanvasHost>(model());
    // The old host was destroyed only after the new one was built, so its going must not take the
    // ruler off the new scroll state.
    host->resize(820, 420);
    host->show();
    settle();
    host->scrollTo({2000.0, 0.0});
    EXPECT_DOUBLE_EQ(ruler->scrollOffsetX(), 2000.0);
}

TEST_F(TimeRulerViewTest, PaintsInTheCurrentLook)
{
    const QColor darkBackground = ruler->grab().toImage().pixelColor(QPoint(200, 20));
    EXPECT_TRUE(near(darkBackground, StudioLook::color(StudioColor::StudioRaised))) << describe(darkBackground);
    StudioLook::setAppearance(Appearance::Light);
    // The same ruler is grabbed again, so it must not keep colours from before the switch.
    const QColor lightBackground = ruler->grab().toImage().pixelColor(QPoint(200, 20));
    EXPECT_TRUE(near(lightBackground, StudioLook::color(StudioColor::StudioRaised))) << describe(lightBackground);
}

} // namespace
} // namespace orvel::test
