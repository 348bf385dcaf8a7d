/*
 * Checks when a MIDI file's plain text events count as lyrics, and which notes are offered the
 * texts one by one. Small helpers build raw tracks and texts by tick, at 480 ticks to the beat,
 * and the tests pass them straight to two functions: one gives a single verdict for a list of
 * tracks, the other pairs texts with notes and returns notices. Notices refer to notes by id, so
 * the tests keep the track they built and look the notes up in it.
 */
#include "import/midi/midi_text_lyrics.h"

#include "import/midi/midi_import_notice_kinds.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Notes are 100 ticks long at pitch 60. The channels list runs parallel to the notes, so each note
// appended needs its channel appended too.
MIDIRawTrack noteTrack(const QList<int64_t> &starts, int channel = 0, int64_t index = 1)
{
    MIDIRawTrack track;
    track.index = index;
    for (int64_t tick : starts) {
        track.notes.append(NoteEvent(tick, 100, 60));
        track.channels.append(channel);
    }
    return track;
}

// The index goes in as the third field, which keeps texts at the same tick apart by their order.
QList<MIDITextEvent> lyricTexts(const QList<int64_t> &ticks, const QString &text = QStringLiteral("あ"))
{
    QList<MIDITextEvent> events;
    for (qsizetype i = 0; i < ticks.size(); ++i)
        events.append({ticks[i], text, i});
    return events;
}

QList<int64_t> everyBeat(int count)
{
    QList<int64_t> ticks;
    for (int i = 0; i < count; ++i)
        ticks.append(i * 480);
    return ticks;
}

TEST(MIDITextLyricsTest, KaraokeFilesTakeTheirTextsAsLyrics)
{
    MIDIRawTrack withText = noteTrack({0});
    // Tick 5000 is far from the note at 0, so position cannot make this text a lyric and the flag
    // alone decides.
    withText.texts = lyricTexts({5000});
    EXPECT_TRUE(MIDITextLyrics::textEventsAreLyrics({withText}, true, 480));
    EXPECT_FALSE(MIDITextLyrics::textEventsAreLyrics({withText}, false, 480)); // a single text

    MIDIRawTrack tagged = noteTrack({});
    tagged.karaokeTag = true;
    // The tagged track has neither notes nor texts, yet its tag turns the other track's text into
    // lyrics.
    EXPECT_TRUE(MIDITextLyrics::textEventsAreLyrics({tagged, withText}, false, 480));
    // With no text in either track the answer is no, even with both the tag and the flag set.
    EXPECT_FALSE(MIDITextLyrics::textEventsAreLyrics({tagged, noteTrack({0})}, true, 480));
    EXPECT_TRUE(MIDITextLyrics::textLyricNotices({withText}, 480).isEmpty());
}

// Ten lyricTexts, eight of them on note starts: lyrics when the track has at most
// twice as many starts as there are lyricTexts; otherwise the eight are offered.
TEST(MIDITextLyricsTest, TextsOnNoteStartsAreLyricsWhenTheyCoverTheTrack)
{
    QList<int64_t> textTicks;
    for (int i = 0; i < 8; ++i)
        textTicks.append(i * 480 + 30); // within a thirty-second note of a start
    // These two lie far past the last start (20 * 480 = 9600). They raise the number of texts to
    // ten but match no note.
    textTicks += {100'000, 200'000};
    for (const auto &[starts, lyrics] : {std::pair{20, true}, std::pair{21, false}}) {
        MIDIRawTrack track = noteTrack(everyBeat(starts));
        track.texts = lyricTexts(textTicks);
        EXPECT_EQ(MIDITextLyrics::textEventsAreLyrics({track}, false, 480), lyrics) << starts;
        // The notices do not depend on the verdict above: eight are expected for 20 starts and for
        // 21.
        const MIDIPendingNotices offered = MIDITextLyrics::textLyricNotices({track}, 480);
        ASSERT_EQ(offered.size(), 8) << starts;
        EXPECT_EQ(offered[0].kind.key, MIDIImportNoticeKinds::midiTextNotLyrics().key);
        EXPECT_EQ(offered[3].noteID, track.notes[3].id);
        // The notice stands at the note's start, 1440, and not at the text's own tick, 1470.
        EXPECT_EQ(offered[3].tick, 3 * 480);
        EXPECT_FALSE(offered[3].trackID);
        const MIDIPendingNotice::Fixes fixes = offered[3].fixes(std::nullopt);
        EXPECT_EQ(fixes,
                  (MIDIPendingNotice::Fixes{
                      {SuggestionAction::setLyrics({{track.notes[3].id, QStringLiteral("あ")}})},
                      {SuggestionAction::keepAsIs()}}));
    }
}

TEST(MIDITextLyricsTest, OnlyKanaOrKanjiTextsAreOffered)
{
    MIDIRawTrack track = noteTrack(everyBeat(40));
    track.texts = lyricTexts({0, 480, 960}, QStringLiteral("Verse 1"));
    EXPECT_TRUE(MIDITextLyrics::textLyricNotices({track}, 480).isEmpty());
    // U+FFFD is what decoders put in place of bytes they cannot read, so such a text has no
    // syllable to offer.
    track.texts = lyricTexts({0, 480, 960}, QStringLiteral("\uFFFD"));
    EXPECT_TRUE(MIDITextLyrics::textLyricNotices({track}, 480).isEmpty());
    track.texts = lyricTexts({0, 480, 960}, QStringLiteral(" 春 "));
    const MIDIPendingNotices offered = MIDITextLyrics::textLyricNotices({track}, 480);
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0].text, QStringLiteral("春"));
}

TEST(MIDITextLyricsTest, EachTextTakesTheNearestFreeNote)
{
    // Notes at 0 (pitch 60), 20 and 20 again (pitch 64), 45 on the drum channel, 2000.
    MIDIRawTrack track;
    track.notes = {NoteEvent(0, 10, 60), NoteEvent(20, 10, 64), NoteEvent(20, 10, 64),
                   NoteEvent(45, 10, 70), NoteEvent(2000, 10, 60)};
    // Channel 9, counted from zero, is the General MIDI drum channel.
    track.channels = {0, 0, 0, 9, 0};
    track.texts = {{10, QStringLiteral("か"), 0},
                   {10, QStringLiteral("き"), 1},
                   {10, QStringLiteral("く"), 2},
                   {45, QStringLiteral("け"), 3},
                   {2000, QStringLiteral("こ"), 4}};
    // The three texts at tick 10 are 10 ticks from the notes at 0, 20 and 20, so the tie-break
    // decides. By the time け at 45 looks for a note, those three are taken and the drum note is
    // barred, so it gets no notice.
    const MIDIPendingNotices offered = MIDITextLyrics::textLyricNotices({track}, 480);
    QList<std::pair<QString, qsizetype>> given;
    for (const MIDIPendingNotice &notice : offered) {
        const auto note = std::find_if(track.notes.cbegin(), track.notes.cend(),
                                       [&](const NoteEvent &n) { return n.id == notice.noteID; });
        // An id that is not found would give index 5, one past the last note, and fail the
        // comparison below.
        given.append({*notice.text, note - track.notes.cbegin()});
    }
    // Equidistant: the higher pitch, then the earlier note; the drum note is never given a text.
    EXPECT_EQ(given, (QList<std::pair<QString, qsizetype>>{{QStringLiteral("か"), 1},
                                                           {QStringLiteral("き"), 2},
                                                           {QStringLiteral("く"), 0},
                                                           {QStringLiteral("こ"), 4}}));
}

} // namespace
} // namespace orvel
