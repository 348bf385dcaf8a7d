// Which notes stop NEUTRINO, whether a song has anything to sing, and which
// note lengths the score can write.
#include "validation/sung_note_checks.h"

#include "model/japanese_language_fixture.h"
#include "model/music_document.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The lyric is decoded as UTF-8 so that kana literals survive. Fields not set here keep the
// NoteEvent defaults, including the id, by which the kinds test looks up its result, so notes of
// one case need distinct ids.
NoteEvent checkNote(int64_t tick, int64_t duration, const char *lyric)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.lyric = QString::fromUtf8(lyric);
    return n;
}

// Both lists run in parallel: kinds must hold an entry for each note, because the test indexes it
// with the note's position.
struct KindCase
{
    const char *name;
    QList<NoteEvent> notes;
    // The kind of each note, in order; none for a singable note.
    QList<std::optional<SynthesisGateKind>> kinds;
};

class SungNoteChecksKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(SungNoteChecksKindTest, Kinds)
{
    const KindCase &c = GetParam();
    const auto kinds = SungNoteChecks::unsingableNoteKinds(c.notes);
    for (qsizetype i = 0; i < c.notes.size(); ++i) {
        const auto found = kinds.constFind(c.notes[i].id);
        // The enum is wrapped explicitly because std::nullopt and a bare enum value share no type
        // for the conditional. A note absent from the map therefore compares equal to an expected
        // "fine".
        const std::optional<SynthesisGateKind> actual =
            found == kinds.cend() ? std::nullopt : std::optional<SynthesisGateKind>(*found);
        EXPECT_EQ(actual, c.kinds[i]) << "note " << i;
    }
}

using K = SynthesisGateKind;
constexpr std::nullopt_t fine = std::nullopt;

// Touching is exact: a note from 0 lasting 480 ends at 480, so a macron at 480 passes and one at
// 481 fails. A blank note cannot carry a macron, but one with too many phonemes can. In
// StrandedSokuon the っ at 960 follows a rest from 480; it passes itself and the note after it is
// flagged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SungNoteChecksKindTest,
    ::testing::Values(
        KindCase{"FirstMacron", {checkNote(0, 480, "ー")}, {K::macronAfterRest}},
        KindCase{"MacronTouching", {checkNote(0, 480, "か"), checkNote(480, 480, "ー")}, {fine, fine}},
        KindCase{"MacronAfterGap", {checkNote(0, 480, "か"), checkNote(481, 480, "ー")}, {fine, K::macronAfterRest}},
        KindCase{"MacronAfterEmpty", {checkNote(0, 480, " "), checkNote(480, 480, "ー")}, {K::emptyLyric, K::macronAfterRest}},
        KindCase{"MacronAfterTooMany",
                 {checkNote(0, 480, "かきくけあ"), checkNote(480, 480, "ー")}, {K::tooManyPhonemes, fine}},
        KindCase{"StrandedSokuon",
                 {checkNote(0, 480, "あ"), checkNote(960, 480, "っ"), checkNote(1440, 480, "ー")},
                 {fine, fine, K::afterStrandedSokuon}},
        KindCase{"SokuonAfterSungNote",
                 {checkNote(0, 480, "あ"), checkNote(480, 480, "っ"), checkNote(960, 480, "ー")}, {fine, fine, fine}},
        KindCase{"PartlyReadable", {checkNote(0, 480, "か！")}, {fine}},
        KindCase{"Unreadable", {checkNote(0, 480, "xyz")}, {K::undefinedLyric}}),
    [](const auto &info) { return std::string(info.param.name); });

// Muting does not make a song empty: its notes still count. A track without notes and a document
// without tracks both do.
TEST(SungNoteChecksTest, NothingToSing)
{
    MusicDocument muted;
    muted.tracks[0].notes = {checkNote(0, 480, "あ")};
    muted.tracks[0].isMuted = true;
    EXPECT_FALSE(SungNoteChecks::hasNoSungNotes(muted));
    MusicDocument empty;
    EXPECT_TRUE(SungNoteChecks::hasNoSungNotes(empty));
    empty.tracks.clear();
    EXPECT_TRUE(SungNoteChecks::hasNoSungNotes(empty));
}

TEST(SungNoteChecksTest, ExplainableLengthsAtQuarter480)
{
    // One tick of rounding is forgiven, so 119 passes as 120 does, while 122 is two ticks off and
    // fails. Zero and negative lengths are accepted here.
    for (const int64_t d : {120, 119, 160, 1, 0, -5})
        EXPECT_TRUE(SungNoteChecks::isExplainableLength(d, 480)) << d;
    for (const int64_t d : {75, 122, 2, 3, 4})
        EXPECT_FALSE(SungNoteChecks::isExplainableLength(d, 480)) << d;
    // With 0 ticks per quarter there is no beat to measure against, and the length is accepted.
    EXPECT_TRUE(SungNoteChecks::isExplainableLength(100, 0));
    // Products near the 64-bit limit never overflow.
    EXPECT_NO_FATAL_FAILURE(SungNoteChecks::isExplainableLength(INT64_MAX, 480));
    EXPECT_NO_FATAL_FAILURE(SungNoteChecks::isExplainableLength(INT64_MAX / 5, 481));
}

class SungNoteChecksNameTest : public JapaneseLanguageFixture {};

TEST_F(SungNoteChecksNameTest, NoteLengthNames)
{
    struct Case
    {
        int64_t ticks;
        const char *name;
    };
    // At 480 ticks per quarter, 720 is 1.5 quarters and has a note name, while 1440 falls back to
    // beats. Beats are rounded to two decimals: 100 / 480 = 0.208 gives 0.21, and 1 / 480 = 0.002
    // would round to zero, so it reads as below 0.01.
    for (const Case &c : {Case{1920, "全音符"}, Case{720, "付点4分音符"}, Case{30, "64分音符"}, Case{1440, "3拍"},
                          Case{100, "0.21拍"}, Case{1, "0.01拍未満"}, Case{600, "1.25拍"}})
        EXPECT_EQ(SungNoteChecks::noteLengthName(c.ticks, 480), QString::fromUtf8(c.name)) << c.ticks;
    EXPECT_EQ(SungNoteChecks::noteLengthName(INT64_MAX, 1).isEmpty(), false);
}

} // namespace
} // namespace orvel
