/*
 * Checks SuggestionAction as a plain value: equality, hashing, the notes it refers to and how its
 * ticks move when time is inserted. oneOfEach feeds several tests with one action per kind, and
 * its order is part of the contract, since list positions are compared with kind() and used to
 * index expected results. A kind added in the middle therefore shifts the positions used in
 * ReferencedNotes as well. The last two tests cover tick shifting, first on whole actions and then
 * on the bare arithmetic with its limits.
 */
#include "model/suggestion_action.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

using orvel::NoteLyricEdit;
using orvel::NoteSpec;
using orvel::NoteTimingEdit;
using orvel::SuggestionAction;
using orvel::TempoPoint;

namespace {

const QUuid a = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
const QUuid b = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000B}"));
// Serves as a track id in selectTrack and as a note id in the nested case of ReferencedNotes.
const QUuid c = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000C}"));

// One action of every case, in declaration order.
QList<SuggestionAction> oneOfEach()
{
    // The position of an entry must equal the numeric value of its kind, from setLyric at 0 to
    // sequence at 17.
    return {
        SuggestionAction::setLyric(QStringLiteral("あ")),
        SuggestionAction::prependSokuon(),
        SuggestionAction::breathOnPreviousNote(),
        SuggestionAction::setVelocity(80),
        SuggestionAction::removeNote(),
        SuggestionAction::setLyrics({{a, QStringLiteral("か")}}),
        SuggestionAction::removeNotes({a, b}),
        SuggestionAction::setTiming({{a, 480, 240}}),
        SuggestionAction::transposeNotes({a}, 12),
        SuggestionAction::moveNotesToNewTrack({a}, QStringLiteral("2番")),
        SuggestionAction::addNotes(1, {{960, 120, 60, QStringLiteral("ー")}}),
        SuggestionAction::setTempos(0, 960, {{0, 120.0}, {480, 60.0}}),
        SuggestionAction::insertTime(960, 480),
        SuggestionAction::setTimeSignature(0, 4, 4),
        SuggestionAction::setBreath({a}, true),
        SuggestionAction::keepAsIs(),
        SuggestionAction::selectTrack(c),
        SuggestionAction::sequence({SuggestionAction::removeNotes({b}), SuggestionAction::setLyric(QStringLiteral("ー"))}),
    };
}

} // namespace

TEST(SuggestionActionTest, CasesAreDistinctValuesInDeclarationOrder)
{
    const QList<SuggestionAction> actions = oneOfEach();
    QSet<SuggestionAction> qtSet;
    std::unordered_set<SuggestionAction> stdSet;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(static_cast<int>(actions[i].kind()), i);
        const SuggestionAction copy = actions[i];
        EXPECT_EQ(copy, actions[i]);
        // Both calls use the same seed, since equal values need equal hashes only under one seed.
        EXPECT_EQ(qHash(copy, 7), qHash(actions[i], 7));
        qtSet.insert(actions[i]);
        stdSet.insert(actions[i]);
    }
    // A smaller set would mean that two different kinds compare equal and one was dropped as a
    // duplicate.
    EXPECT_EQ(qtSet.size(), actions.size());
    EXPECT_EQ(stdSet.size(), size_t(actions.size()));
    EXPECT_EQ(SuggestionAction(), SuggestionAction::keepAsIs());
}

// The pairs differ in as little as possible: the order of two ids, a sign, one tick of duration.
// insertTime and setTimeSignature share the leading numbers 0 and 480, so the kind must count too,
// and a sequence inside a sequence is not flattened.
TEST(SuggestionActionTest, EqualityLooksAtEveryPayloadValueInOrder)
{
    const std::pair<SuggestionAction, SuggestionAction> different[] = {
        {SuggestionAction::setLyric(QStringLiteral("あ")), SuggestionAction::setLyric(QStringLiteral("ア"))},
        {SuggestionAction::removeNotes({a, b}), SuggestionAction::removeNotes({b, a})},
        {SuggestionAction::transposeNotes({a}, 12), SuggestionAction::transposeNotes({a}, -12)},
        {SuggestionAction::setTiming({{a, 0, 240}}), SuggestionAction::setTiming({{a, 0, 241}})},
        {SuggestionAction::addNotes(0, {}), SuggestionAction::addNotes(1, {})},
        {SuggestionAction::setBreath({a}, true), SuggestionAction::setBreath({a}, false)},
        {SuggestionAction::insertTime(0, 480), SuggestionAction::setTimeSignature(0, 480, 4)},
        {SuggestionAction::sequence({SuggestionAction::removeNote(), SuggestionAction::keepAsIs()}),
         SuggestionAction::sequence({SuggestionAction::keepAsIs(), SuggestionAction::removeNote()})},
        {SuggestionAction::sequence({SuggestionAction::sequence({})}), SuggestionAction::sequence({})},
    };
    for (const auto &[left, right] : different)
        EXPECT_NE(left, right) << static_cast<int>(left.kind());
}

// NaN is unequal to itself, so an action holding one is unequal even to itself, also inside a
// sequence. An equality shortcut for identical objects would break this.
TEST(SuggestionActionTest, TempoPointsCompareAsFloatingPointNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SuggestionAction withNaN = SuggestionAction::setTempos(0, 0, {{0, nan}});
    EXPECT_NE(withNaN, withNaN);
    EXPECT_NE(SuggestionAction::sequence({withNaN}), SuggestionAction::sequence({withNaN}));
    EXPECT_EQ(TempoPoint({0, -0.0}), TempoPoint({0, 0.0}));
    // The two zeros compare equal, so their hashes must match too, or a hash container could miss
    // an equal entry.
    EXPECT_EQ(qHash(TempoPoint{0, -0.0}), qHash(TempoPoint{0, 0.0}));
    EXPECT_EQ(qHash(SuggestionAction::setTempos(0, 0, {{0, -0.0}})),
              qHash(SuggestionAction::setTempos(0, 0, {{0, 0.0}})));
}

TEST(SuggestionActionTest, ReferencedNotes)
{
    const QList<SuggestionAction> actions = oneOfEach();
    // The sets start empty and just the positions whose actions name notes are filled. selectTrack
    // at 16 stays empty because its id is a track's, while the sequence at 17 takes b from its
    // first step.
    QList<QSet<QUuid>> expected(actions.size());
    expected[5] = {a};
    expected[6] = {a, b};
    expected[7] = {a};
    expected[8] = {a};
    expected[9] = {a};
    expected[14] = {a};
    expected[17] = {b};
    for (qsizetype i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i].referencedNoteIDs(), expected[i]) << i;

    // Ids are gathered through nested sequences: a comes from the outer level and c from the inner
    // one.
    const SuggestionAction nested = SuggestionAction::sequence(
        {SuggestionAction::setLyrics({{a, QString()}}),
         SuggestionAction::sequence({SuggestionAction::setTiming({{c, 0, 1}})})});
    EXPECT_EQ(nested.referencedNoteIDs(), QSet<QUuid>({a, c}));
}

TEST(SuggestionActionTest, ShiftingMovesEveryTickItCarries)
{
    // Ticks at 960 or later move by 480, so 959 stays and 960 becomes 1440. Durations and the
    // length given to insertTime are not ticks on the timeline and stay the same; for setTempos
    // the end of the range moves along with its points.
    const auto shift = [](const SuggestionAction &action) { return action.shiftingTicks(960, 480); };
    EXPECT_EQ(shift(SuggestionAction::setTiming({{a, 959, 100}, {b, 960, 100}})),
              SuggestionAction::setTiming({{a, 959, 100}, {b, 1440, 100}}));
    EXPECT_EQ(shift(SuggestionAction::addNotes(0, {{1000, 10, 60, QString()}})),
              SuggestionAction::addNotes(0, {{1480, 10, 60, QString()}}));
    EXPECT_EQ(shift(SuggestionAction::setTempos(0, 960, {{0, 120.0}, {960, 90.0}})),
              SuggestionAction::setTempos(0, 1440, {{0, 120.0}, {1440, 90.0}}));
    EXPECT_EQ(shift(SuggestionAction::insertTime(960, 480)), SuggestionAction::insertTime(1440, 480));
    EXPECT_EQ(shift(SuggestionAction::setTimeSignature(2000, 3, 4)), SuggestionAction::setTimeSignature(2480, 3, 4));
    EXPECT_EQ(shift(SuggestionAction::sequence({SuggestionAction::sequence({SuggestionAction::insertTime(960, 1)})})),
              SuggestionAction::sequence({SuggestionAction::sequence({SuggestionAction::insertTime(1440, 1)})}));
    // The five excluded kinds carry ticks. The others must come back unchanged even when the shift
    // starts at 0, including the sequence, whose steps here hold no ticks.
    for (const SuggestionAction &action : oneOfEach()) {
        if (action.kind() != SuggestionAction::Kind::addNotes && action.kind() != SuggestionAction::Kind::setTempos
            && action.kind() != SuggestionAction::Kind::insertTime && action.kind() != SuggestionAction::Kind::setTiming
            && action.kind() != SuggestionAction::Kind::setTimeSignature)
            EXPECT_EQ(action.shiftingTicks(0, 480), action) << static_cast<int>(action.kind());
    }
}

TEST(SuggestionActionTest, ShiftedTicksStayInsideTheSongAndNeverOverflow)
{
    constexpr int64_t ceiling = 268435455;
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    struct Case { int64_t tick; int64_t from; int64_t delta; int64_t moved; };
    // The start is inclusive, and results are held to 0 to 268435455: ceiling - 55 plus 480 would
    // end 425 too high and stops at the ceiling. In the rows with min and max, plain int64_t
    // addition can overflow, as 5 + max does, so the limit cannot simply be applied to a finished
    // sum.
    const Case cases[] = {
        {959, 960, 480, 959},
        {960, 960, 480, 1440},
        {ceiling - 55, 0, 480, ceiling},
        {100, 0, -480, 0},
        {max - 1, 0, 10, ceiling},
        {min + 1, min, -10, 0},
        {5, 0, max, ceiling},
        {5, 0, min, 0},
        {-20, -100, 5, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SuggestionAction::shiftedTick(c.tick, c.from, c.delta), c.moved) << c.tick << " " << c.delta;
}
