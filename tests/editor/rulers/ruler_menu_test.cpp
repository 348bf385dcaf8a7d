/*
 * Exercises the ruler's context menus in two halves: building the items for a position, and
 * performing an action at a tick. Items come from tempoMenu, given a pointer x and a layout, or
 * from rulerMenu, given a tick. The perform tests put an answer into the dialogs object, run an
 * action, then read the document, the undo history and the values the dialog was shown. The model
 * keeps its state between cases, so the loops undo a recorded step before going on.
 */
#include "editor/editor_fixture.h"
#include "editor/rulers/fake_ruler_dialogs.h"
#include "editor/rulers/ruler_menu.h"
#include "editor/rulers/time_ruler_layout.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace orvel::test {
namespace {

using MenuAction = RulerMenuItem::Action;

class RulerMenuTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
    }

    // Searches depth first, so an item inside a submenu is found too. Null means the menu does not
    // offer the action, which several tests check for. The pointer leads into the given list and
    // is good only while that list lives.
    static const RulerMenuItem *find(const QList<RulerMenuItem> &items, MenuAction action)
    {
        for (const RulerMenuItem &item : items) {
            if (item.action == action)
                return &item;
            if (const RulerMenuItem *child = find(item.children, action))
                return child;
        }
        return nullptr;
    }

    void threeFourFromBarFive()
    {
        MusicDocument s = model().document();
        s.timeSignatures = {{0, 4, 4}, {4 * 1920, 3, 4}};
        model().setDocument(s);
    }

    FakeRulerDialogs dialogs;
};

TEST_F(RulerMenuTest, TempoLaneMenuDependsOnTheMarkerUnderThePointer)
{
    MusicDocument s = model().document();
    s.tempoMap = {{0, 120.7}, {960, 90.0}};
    model().setDocument(s);
    // 0.1 points per tick without scroll put the markers at x 0 and x 96. The pointer at 4 and at
    // 100 is 4 points from a marker; at 50 it is 46 from both, and 50 / 0.1 gives tick 500.
    const TimeRulerLayout layout{0.1, 0.0, 400.0, 38.0};

    const QList<RulerMenuItem> first = RulerMenuItem::tempoMenu(model(), layout, 4.0);
    ASSERT_EQ(first.size(), 1); // the song's first tempo cannot be deleted
    EXPECT_EQ(first[0].action, MenuAction::EditTempo);
    EXPECT_EQ(first[0].title, QStringLiteral("テンポを編集…  (120 BPM)"));

    const QList<RulerMenuItem> later = RulerMenuItem::tempoMenu(model(), layout, 100.0);
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[1].action, MenuAction::DeleteTempo);
    EXPECT_EQ(later[1].tick, 960);

    const QList<RulerMenuItem> empty = RulerMenuItem::tempoMenu(model(), layout, 50.0);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].action, MenuAction::AddTempo);
    EXPECT_EQ(empty[0].tick, 500);
}

TEST_F(RulerMenuTest, ItemTicksAreMovedDownToTheirUnits)
{
    // An eighth is 240 ticks, so 1000 goes down to 4 * 240 = 960 for the grid; the beat of 480
    // also gives 960, and the bar of 1920 gives 0.
    model().setQuantizeValue(QuantizeValue::Eighth);
    const QList<RulerMenuItem> items = RulerMenuItem::rulerMenu(model(), 1000);
    EXPECT_EQ(find(items, MenuAction::InsertGrid)->tick, 960);
    EXPECT_EQ(find(items, MenuAction::DeleteBeat)->tick, 960);
    EXPECT_EQ(find(items, MenuAction::InsertBar)->tick, 0);
    EXPECT_EQ(find(items, MenuAction::InsertGrid)->title, QStringLiteral("分解能（1/8）"));
    // Nothing to delete at the song start, though the first signature and key are there.
    EXPECT_FALSE(find(items, MenuAction::DeleteTimeSignature));
    EXPECT_FALSE(find(items, MenuAction::DeleteKeySignature));
}

TEST_F(RulerMenuTest, BarItemsUseTheBarLineOfTheMetreInForce)
{
    threeFourFromBarFive();
    // Bars of 3/4 start at 7680, 9120, 10560, ...; tick 10000 lies in the second.
    const QList<RulerMenuItem> items = RulerMenuItem::rulerMenu(model(), 10000);
    EXPECT_EQ(find(items, MenuAction::AddTimeSignature)->tick, 9120);
    EXPECT_EQ(find(items, MenuAction::InsertBar)->tick, 9120);
    EXPECT_EQ(find(items, MenuAction::DeleteBar)->tick, 9120);
    EXPECT_FALSE(find(items, MenuAction::DeleteTimeSignature));

    // Tick 7700 lies in the bar from 7680 to 9120, where the change itself sits, so the delete
    // item appears and carries the tick of the change, not the one asked for.
    const QList<RulerMenuItem> atChange = RulerMenuItem::rulerMenu(model(), 7700);
    EXPECT_EQ(find(atChange, MenuAction::DeleteTimeSignature)->tick, 7680);

    // The bar inserted there is a 3/4 bar.
    RulerMenuItem::perform(MenuAction::InsertBar, 9120, model(), dialogs);
    ASSERT_EQ(model().undoHistoryLabels().size(), 1);
    EXPECT_EQ(model().undoHistoryLabels().first(), QStringLiteral("時間を挿入"));
    model().undo();
    RulerMenuItem::perform(MenuAction::AddTimeSignature, 9120, model(), dialogs);
    EXPECT_EQ(dialogs.shownNumerator, QStringLiteral("3"));
}

TEST_F(RulerMenuTest, InsertAndDeleteItemsUseTheirUnitLengths)
{
    model().setDocument(song({track({note(0, 480), note(1920, 480), note(3840, 480)})}));
    model().setQuantizeValue(QuantizeValue::Quarter);
    struct Case
    {
        MenuAction action;
        QList<int64_t> starts;
    };
    // perform uses the tick as given: a bar inserted at 960 leaves the note at 0 alone and moves
    // 1920 to 3840. Deleting the bar at 1920 removes the note that starts there and pulls 3840
    // back to 1920; deleting the beat from 960 to 1440 only moves the later notes down by 480.
    const Case cases[] = {
        {MenuAction::InsertGrid, {0, 2400, 4320}},
        {MenuAction::InsertBeat, {0, 2400, 4320}},
        {MenuAction::InsertBar, {0, 3840, 5760}},
        {MenuAction::DeleteBar, {0, 1920}},
        {MenuAction::DeleteBeat, {0, 1440, 3360}},
    };
    for (const Case &c : cases) {
        RulerMenuItem::perform(c.action, c.action == MenuAction::DeleteBar ? 1920 : 960, model(), dialogs);
        QList<int64_t> starts;
        for (const NoteEvent &n : model().document().tracks[0].notes)
            starts.append(n.tick);
        EXPECT_EQ(starts, c.starts) << int(c.action);
        EXPECT_EQ(model().undoHistoryLabels().size(), 1);
        model().undo();
    }
}

TEST_F(RulerMenuTest, TempoAnswersKeepOrClampTheTempo)
{
    MusicDocument s = model().document();
    s.tempoMap = {{0, 132.5}, {1920, 500.0}};
    model().setDocument(s);

    struct Case
    {
        int64_t tick;
        std::optional<QString> answer;
        std::optional<double> stored; // none: nothing changed
    };
    // Text equal to what is stored keeps the tempo even out of range, so 500 survives at tick
    // 1920, while the same text over 132.5 is held to 400. Unreadable text keeps the old tempo but
    // still records a step; only a missing answer records none.
    const Case cases[] = {
        {0, QStringLiteral("132.5"), 132.5},
        {1920, QStringLiteral("500"), 500.0},
        {0, QStringLiteral("500"), 400.0},
        {0, QStringLiteral("5"), 20.0},
        {0, QStringLiteral("abc"), 132.5},
        {0, QStringLiteral(""), 132.5},
        {0, QStringLiteral(" 90"), 132.5},
        {0, QStringLiteral("nan"), 132.5},
        {0, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        dialogs.tempoAnswer = c.answer;
        RulerMenuItem::perform(MenuAction::EditTempo, c.tick, model(), dialogs);
        EXPECT_FALSE(dialogs.askedNew);
        const qsizetype steps = model().undoHistoryLabels().size();
        if (!c.stored) {
            EXPECT_EQ(steps, 0);
            continue;
        }
        EXPECT_EQ(steps, 1);
        for (const TempoEvent &e : model().document().tempoMap) {
            if (e.tick == c.tick)
                EXPECT_EQ(e.bpm, *c.stored) << c.answer->toStdString();
        }
        model().undo();
    }
    EXPECT_EQ(dialogs.shownTempo, QStringLiteral("132.5"));
}

TEST_F(RulerMenuTest, AddingATempoRepeatsTheOneInForce)
{
    dialogs.tempoAnswer = QStringLiteral("120");
    RulerMenuItem::perform(MenuAction::AddTempo, 3000, model(), dialogs);
    EXPECT_TRUE(dialogs.askedNew);
    ASSERT_EQ(model().document().tempoMap.size(), 2);
    EXPECT_EQ(model().document().tempoMap[1].tick, 3000);
    EXPECT_EQ(model().document().tempoMap[1].bpm, 120.0);
}

TEST_F(RulerMenuTest, TimeSignatureAnswersKeepUntouchedValues)
{
    MusicDocument s = model().document();
    s.timeSignatures = {{0, 40, 32}};
    model().setDocument(s);
    struct Case
    {
        QString numerator;
        std::optional<int64_t> denominator;
        int64_t storedNumerator;
        int64_t storedDenominator;
    };
    // The numerator is held to 1..32 when a new number is given: 0 and -3 become 1, 33 becomes 32.
    // The 40 already there stays, also for the text with a trailing space and the empty one, and a
    // missing denominator leaves 32.
    const Case cases[] = {
        {QStringLiteral("40"), 32, 40, 32}, {QStringLiteral("0"), 4, 1, 4},   {QStringLiteral("-3"), 1, 1, 1},
        {QStringLiteral("40 "), 8, 40, 8}, {QStringLiteral("33"), 2, 32, 2}, {QStringLiteral(""), std::nullopt, 40, 32},
    };
    for (const Case &c : cases) {
        dialogs.timeSignatureAnswer = RulerDialogs::TimeSignatureAnswer{c.numerator, c.denominator};
        RulerMenuItem::perform(MenuAction::AddTimeSignature, 1920 * 40 / 8, model(), dialogs);
        EXPECT_EQ(dialogs.shownNumerator, QStringLiteral("40"));
        EXPECT_EQ(dialogs.shownDenominator, 32);
        const TimeSignatureEvent added = model().document().timeSignatures.last();
        EXPECT_EQ(added.numerator, c.storedNumerator) << c.numerator.toStdString();
        EXPECT_EQ(added.denominator, c.storedDenominator) << c.numerator.toStdString();
        model().undo();
    }
}

TEST_F(RulerMenuTest, KeyAnswersKeepAKeyOutsideTheTable)
{
    MusicDocument s = model().document();
    s.keySignatures = {{0, 9}};
    model().setDocument(s);
    // An answer with no entry chosen: 9 fifths matches none of the table's keys, so nothing is
    // preselected and the stored key has to survive.
    dialogs.keySignatureAnswer = RulerDialogs::KeySignatureAnswer{};
    RulerMenuItem::perform(MenuAction::AddKeySignature, 0, model(), dialogs);
    EXPECT_FALSE(dialogs.shownKeyEntry);
    EXPECT_EQ(model().document().keySignatures.first().fifths, 9);

    // Here 9 is an entry of the table, not a count of fifths; it is stored as 2 fifths.
    dialogs.keySignatureAnswer = RulerDialogs::KeySignatureAnswer{9}; // D major
    RulerMenuItem::perform(MenuAction::AddKeySignature, 1920, model(), dialogs);
    EXPECT_EQ(model().document().keySignatures.last().fifths, 2);
    EXPECT_EQ(model().document().keySignatures.last().tick, 1920);

    const QList<RulerMenuItem> items = RulerMenuItem::rulerMenu(model(), 2000);
    ASSERT_TRUE(find(items, MenuAction::DeleteKeySignature));
    RulerMenuItem::perform(MenuAction::DeleteKeySignature, 1920, model(), dialogs);
    // One is left because the add at tick 0 replaced the key there instead of storing a second
    // one.
    EXPECT_EQ(model().document().keySignatures.size(), 1);
}

} // namespace
} // namespace orvel::test
