/*
 * Checks that firstNoteTick gives no value for a song without notes and otherwise the smallest
 * start tick, muted tracks included.
 */
#include "editor/synthesis_results/synthesis_alignment.h"
#include "editor/editor_fixture.h"

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

TEST(SynthesisAlignmentTest, FirstNoteTickIsTheEarliestOverAllTracks)
{
    EXPECT_EQ(firstNoteTick(song({track({})})), std::nullopt);
    EXPECT_EQ(firstNoteTick(song({track({note(960, 10)}), track({note(480, 10)}, true)})), 480);
}

} // namespace
} // namespace orvel
