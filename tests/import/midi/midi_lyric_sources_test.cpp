#include "import/midi/midi_lyric_sources.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A track whose notes start at the given ticks, singing the given lyrics.
MIDIRawTrack track(qsizetype index, const QList<int64_t> &noteTicks,
                   const QList<MIDITextEvent> &lyrics)
{
    MIDIRawTrack raw;
    raw.index = index;
    for (int64_t tick : noteTicks) {
        raw.notes.append(NoteEvent(tick, 240, 60));
        raw.channels.append(0);
    }
    raw.lyrics = lyrics;
    return raw;
}

// A lyric track copied onto several note tracks keeps its lyrics only on
// the tracks whose notes start with them; tracks whose lyrics differ, even
// by one text or one tick, are left alone.
TEST(MIDILyricSourcesTest, DuplicateLyricTracksKeepTheLyricsWhereTheNotesMatch)
{
    constexpr int64_t ppq = 480;
    const QList<MIDITextEvent> sung = {{0, "さ", 0}, {480, "く", 1}, {960, "ら", 2}};
    const QList<int64_t> onLyrics = {0, 480, 960};
    const QList<int64_t> offLyrics = {240, 720, 1200};
    const struct {
        const char *name;
        QList<MIDITextEvent> otherLyrics;
        bool otherKeeps;
    } cases[] = {
        {"a copy", sung, false},
        {"one text differs", {{0, "さ", 0}, {480, "く", 1}, {960, "る", 2}}, true},
        {"one tick differs", {{0, "さ", 0}, {480, "く", 1}, {1000, "ら", 2}}, true},
        {"one lyric fewer", {{0, "さ", 0}, {480, "く", 1}}, true},
        // Texts holding what a joined signature would use as separators.
        {"separators in a text", {{0, "さ|480:く", 0}, {960, "ら", 1}}, true},
    };
    for (const auto &c : cases) {
        QList<MIDIRawTrack> tracks = {track(0, onLyrics, sung), track(1, offLyrics, c.otherLyrics)};
        MIDILyricSources::thinDuplicateLyricTracks(tracks, ppq);
        EXPECT_EQ(tracks.at(0).lyrics, sung) << c.name;
        EXPECT_EQ(tracks.at(1).lyrics.isEmpty(), !c.otherKeeps) << c.name;
    }

    // With no track whose notes start with the lyrics, every copy keeps them.
    QList<MIDIRawTrack> unmatched = {track(0, offLyrics, sung), track(1, offLyrics, sung)};
    MIDILyricSources::thinDuplicateLyricTracks(unmatched, ppq);
    EXPECT_EQ(unmatched.at(0).lyrics, sung);
    EXPECT_EQ(unmatched.at(1).lyrics, sung);
}

} // namespace
} // namespace orvel
