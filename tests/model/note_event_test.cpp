/*
 * Pins down the limits and comparisons of NoteEvent. The constructors clamp tick, duration and
 * pitch, but the fields can be written directly afterwards without any check. endTick() and
 * pitchName() therefore have to cope with values no constructor would leave, and the tests assign
 * fields directly to reach them.
 */
#include "model/note_event.h"
#include "model/ticks.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(NoteEventTest, ConstructorClampsTickDurationAndPitchButNotVelocity)
{
    const NoteEvent note(-5, 0, 200, 300, QStringLiteral("ら"));
    EXPECT_EQ(note.tick, 0);
    EXPECT_EQ(note.duration, 1);
    EXPECT_EQ(note.pitch, 127);
    EXPECT_EQ(note.velocity, 300);
    EXPECT_EQ(note.lyric, QStringLiteral("ら"));
    EXPECT_FALSE(note.id.isNull());

    // Tick and duration are clamped separately, not their sum, so a constructed note may end as
    // late as twice tickCeiling.
    const NoteEvent huge(tickCeiling + 10, tickCeiling + 10, -1);
    EXPECT_EQ(huge.tick, tickCeiling);
    EXPECT_EQ(huge.duration, tickCeiling);
    EXPECT_EQ(huge.pitch, 0);
    EXPECT_EQ(huge.velocity, 100);
}

TEST(NoteEventTest, ConstructorWithAnIdKeepsItAndClampsAlike)
{
    const QUuid id = QUuid::fromString(QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    const NoteEvent given(id, -5, 0, 200, 300, QStringLiteral("ら"), true, true,
                          QStringLiteral("r a"));
    NoteEvent drawn(-5, 0, 200, 300, QStringLiteral("ら"), true, true, QStringLiteral("r a"));
    EXPECT_EQ(given.id, id);
    // The constructor without an id draws a new one, and equality includes it; only with the ids
    // made equal does the comparison show that both constructors clamp alike.
    drawn.id = id;
    EXPECT_EQ(given, drawn);
}

TEST(NoteEventTest, EqualityComparesAllFieldsIncludingId)
{
    const NoteEvent a(0, 480, 60);
    NoteEvent b = a;
    EXPECT_EQ(a, b);
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b); // differ only in id

    NoteEvent absent = a;
    NoteEvent empty = a;
    // Assigning a null QString still gives the optional a value, so this note has phonemes that
    // are empty, while the other has none.
    empty.sourcePhonemes = QString();
    EXPECT_NE(absent, empty); // absent and empty phonemes differ
}

TEST(NoteEventTest, EndTick)
{
    EXPECT_EQ(NoteEvent(tickCeiling, tickCeiling, 60).endTick(), 2 * tickCeiling);
    NoteEvent note(0, 1, 60);
    // The plain sum would overflow int64, which is undefined in C++, so the sign of the duration
    // decides which limit is returned.
    note.tick = std::numeric_limits<int64_t>::max();
    note.duration = 5;
    EXPECT_EQ(note.endTick(), tickCeiling); // overflow, positive duration
    note.tick = std::numeric_limits<int64_t>::min();
    note.duration = -5;
    EXPECT_EQ(note.endTick(), 0); // overflow, negative duration
}

TEST(NoteEventTest, PitchName)
{
    // The octave is pitch / 12 rounded down, minus 1: 60 gives 5 - 1 = 4. For -1 the quotient must
    // round down to -1, giving B-2; C++ division would cut it to 0.
    const std::pair<int64_t, const char *> cases[] = {{60, "C4"},  {0, "C-1"}, {127, "G9"},
                                                      {61, "C#4"}, {59, "B3"}, {-1, "B-2"}};
    for (const auto &[pitch, name] : cases) {
        NoteEvent note;
        note.pitch = pitch; // assigned directly, so outside 0...127 too
        EXPECT_EQ(note.pitchName(), QString::fromLatin1(name)) << pitch;
    }
}

TEST(NoteEventTest, LyricIsSourcePhonemes)
{
    NoteEvent note(0, 480, 60, 100, QStringLiteral("k a"));
    EXPECT_FALSE(note.lyricIsSourcePhonemes());
    note.sourcePhonemes = QStringLiteral("k a");
    EXPECT_TRUE(note.lyricIsSourcePhonemes());
    note.sourcePhonemes = QStringLiteral("s a");
    EXPECT_FALSE(note.lyricIsSourcePhonemes());
    note.lyric.clear();
    note.sourcePhonemes = QString();
    EXPECT_FALSE(note.lyricIsSourcePhonemes()); // empty never counts
}

} // namespace
} // namespace orvel
