/*
 * Checks that a MIDIFixBuilder gives its fixes for a track on request, and that take hands them
 * over and leaves that one builder empty while its copies go on working.
 */
#include "import/midi/midi_fix_builder.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Fixes = MIDIFixBuilder::Fixes;

Fixes addedOn(int64_t track)
{
    return {{SuggestionAction::keepAsIs()}, {SuggestionAction::addNotes(track, {})}};
}

// Copies of a builder share its function; taking the fixes of one lets it go
// for that one only.
TEST(MIDIFixBuilderTest, ACopyStillBuildsOnceTheOriginalIsTaken)
{
    QList<std::optional<int64_t>> asked;
    MIDIFixBuilder built = [&asked](std::optional<int64_t> track) {
        asked.append(track);
        return track ? addedOn(*track) : Fixes{{SuggestionAction::keepAsIs()}};
    };
    const MIDIFixBuilder copy = built;
    EXPECT_EQ(built.take(3), addedOn(3));
    EXPECT_EQ(built(3), Fixes());
    EXPECT_EQ(copy(5), addedOn(5));
    EXPECT_EQ(copy(std::nullopt), (Fixes{{SuggestionAction::keepAsIs()}}));
    // The call on the emptied builder leaves no second 3 here, so its function was not run again.
    EXPECT_EQ(asked, (QList<std::optional<int64_t>>{3, 5, std::nullopt}));
}

TEST(MIDIFixBuilderTest, ConstantListsAreTheSameForEveryTrackUntilTaken)
{
    MIDIFixBuilder constant = MIDIFixBuilder::constant(addedOn(1));
    // The copy is made before the take below, so it must still answer after the original has been
    // emptied.
    const MIDIFixBuilder copy = constant;
    EXPECT_EQ(constant(std::nullopt), addedOn(1));
    EXPECT_EQ(constant(7), addedOn(1));
    EXPECT_EQ(constant.take(7), addedOn(1));
    EXPECT_EQ(constant(7), Fixes());
    EXPECT_EQ(copy(2), addedOn(1));
    // A builder made from nothing answers with an empty list.
    EXPECT_EQ(MIDIFixBuilder()(2), Fixes());
}

} // namespace
} // namespace orvel
