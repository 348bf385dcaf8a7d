/*
 * Imports short MusicXML scores and checks the notices worked out from them afterwards: fermatas,
 * further verses and bars of uneven length. Each test builds a measure from text helpers, imports
 * it, picks the notices of one kind and compares their places and fixes. A place holds a list of
 * alternative fixes, each a list of actions, and an empty list is an alternative that changes
 * nothing. Durations in the scores are in divisions, while the expected actions are in ticks at
 * 480 to the quarter.
 */
#include "../musicxml_fixture.h"
#include "base/app_language.h"
#include "import/musicxml/derived_notice_records.h"
#include "musicxml_test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Fixes = QList<QList<SuggestionAction>>;

const QString kFermata = QStringLiteral("<notations><fermata/></notations>");

// With one division to the quarter, C lies at 0 to 960, D at 960 to 1440 and the rest at 1440 to
// 1920. The two notes share one notice with two places, and the rest has a kind of its own.
TEST(DerivedNoticeRecordsTest, FermataFixes)
{
    const QString body = divisions(1) + direction("<words/>", "<sound tempo=\"100\"/>") +
                         note("C", 4, 2, lyric("あ") + kFermata) +
                         note("D", 4, 1, lyric("い") + kFermata) + rest(1, kFermata);
    const MusicDocument song = importedSong(scoreWith(measure(body)));
    const NoteList &notes = song.tracks[0].notes;
    const QUuid c = notes[0].id;
    const QUuid d = notes[1].id;
    const QList<ImportNotice> fermatas = noticesOf(song, "fermata");
    ASSERT_EQ(fermatas.size(), 1);
    ASSERT_EQ(fermatas[0].places.size(), 2);
    // Each note lengthened by its own length, the later note first.
    const SuggestionAction longerAll = SuggestionAction::sequence(
        {SuggestionAction::sequence({SuggestionAction::insertTime(1440, 480),
                                     SuggestionAction::setTiming({NoteTimingEdit{d, 960, 960}})}),
         SuggestionAction::sequence({SuggestionAction::insertTime(960, 960),
                                     SuggestionAction::setTiming({NoteTimingEdit{c, 0, 1920}})})});
    // The first alternative halves the tempo of 100 for the length of the note and restores it at
    // the note's end.
    EXPECT_EQ(
        fermatas[0].places[0].fixes,
        (Fixes{{SuggestionAction::setTempos(0, 960, {TempoPoint{0, 50}, TempoPoint{960, 100}})},
               {longerAll},
               {}}));
    // The joint lengthening stands in the first place only. Here its slot is empty, which keeps
    // the alternatives at the same positions in both places.
    EXPECT_EQ(fermatas[0].places[1].fixes,
              (Fixes{{SuggestionAction::setTempos(960, 1440,
                                                  {TempoPoint{960, 50}, TempoPoint{1440, 100}})},
                     {},
                     {}}));

    const QList<ImportNotice> rests = noticesOf(song, "fermataOnRest");
    ASSERT_EQ(rests.size(), 1);
    EXPECT_EQ(rests[0].places[0].tick, 1440);
    // Time is inserted at the rest's end, 1440 + 480 = 1920, by the rest's own length. No note
    // needs a new timing.
    EXPECT_EQ(rests[0].places[0].fixes,
              (Fixes{{SuggestionAction::sequence({SuggestionAction::insertTime(1920, 480)})}, {}}));
}

// Verse 2 has syllables for the first and third notes only, so there are two places for four
// notes.
TEST(DerivedNoticeRecordsTest, SecondVerseCanBeSungOrGivenItsOwnTrack)
{
    const QString body = divisions(1) + note("C", 4, 1, lyric("あ", "1") + lyric("か", "2")) +
                         note("D", 4, 1, lyric("い", "1")) +
                         note("E", 4, 1, lyric("う", "1") + lyric("く", "2")) +
                         note("F", 4, 1, lyric("え", "1"));
    const MusicDocument song = importedSong(scoreWith(measure(body)));
    const NoteList &n = song.tracks[0].notes;
    const QList<ImportNotice> verses = noticesOf(song, "secondVerse");
    ASSERT_EQ(verses.size(), 1);
    EXPECT_EQ(verses[0].count, 2);
    EXPECT_EQ(placeTexts(song, "secondVerse"),
              (QStringList{QStringLiteral("か"), QStringLiteral("く")}));
    // A note without a syllable in this verse gets ー, which holds the syllable before it.
    // Otherwise the first verse's words would remain there.
    const QList<NoteLyricEdit> edits = {{n[0].id, QStringLiteral("か")},
                                        {n[1].id, QStringLiteral("ー")},
                                        {n[2].id, QStringLiteral("く")},
                                        {n[3].id, QStringLiteral("ー")}};
    // The copies carry the first verse's lyrics, as they are read before any edit.
    QList<NoteSpec> copies;
    for (const NoteEvent &note : n)
        copies.append({note.tick, note.duration, note.pitch, note.lyric});
    // The second alternative depends on its order. The original notes move to the new track and
    // keep their ids, the copies fill their place in track 0, and the lyric edits, which go by id,
    // then reach the moved notes only.
    const Fixes expected = {
        {SuggestionAction::setLyrics(edits)},
        {SuggestionAction::sequence(
            {SuggestionAction::moveNotesToNewTrack({n[0].id, n[1].id, n[2].id, n[3].id},
                                                   AppLanguage::shared().localized("2番")),
             SuggestionAction::addNotes(0, copies), SuggestionAction::setLyrics(edits)})}};
    EXPECT_EQ(verses[0].places[0].fixes, expected);
    EXPECT_EQ(verses[0].places[1].fixes, (Fixes{{}, {}}));
}

// Once there is a third verse, each extra verse gets a kind with its number in the key, and the
// plain second verse kind is not used.
TEST(DerivedNoticeRecordsTest, FurtherVersesGetTheirOwnKinds)
{
    const QString body =
        divisions(1) + note("C", 4, 4, lyric("あ", "1") + lyric("か", "2") + lyric("さ", "3"));
    const MusicDocument song = importedSong(scoreWith(measure(body)));
    EXPECT_EQ(placeTexts(song, "mxOtherVerse_2"),
              QStringList{localizedFormat(QStringLiteral("%@番"), QStringLiteral("2")) +
                          QStringLiteral("：か")});
    EXPECT_EQ(placeTexts(song, "mxOtherVerse_3").size(), 1);
    EXPECT_TRUE(noticesOf(song, "secondVerse").isEmpty());
}

// With two divisions to the quarter, bar 2 has 3 / 2 = 1.5 beats, shown with two decimals. Bar 1
// has four beats, so bar 2 starts at 4 * 480 = 1920.
TEST(DerivedNoticeRecordsTest, MeasuresOffTheBarGrid)
{
    // Bar 2 is one and a half beats long; the short last bar is how the
    // song ends and is not reported.
    const QString measures = measure(divisions(2) + note("C", 4, 8, lyric("あ"))) +
                             measure(note("D", 4, 3, lyric("い")), " number=\"2\"") +
                             measure(note("E", 4, 8, lyric("う")), " number=\"3\"") +
                             measure(note("F", 4, 2, lyric("え")), " number=\"4\"");
    const MusicDocument song = importedSong(scoreWith(measures));
    EXPECT_EQ(placeTexts(song, "meterRebarred"),
              QStringList{localizedFormat(QStringLiteral("元の%@小節目（%@拍）"),
                                          QStringLiteral("2"), QStringLiteral("1.50"))});
    EXPECT_EQ(noticesOf(song, "meterRebarred")[0].places[0].tick, 1920);
}

// Numbers come first, by value, so 10 follows 2, and words come last. Keys of equal value fall
// back on text order, "01" before "1" and "+2" before "2". std::sort is not stable, so the
// comparison itself must settle such ties.
TEST(DerivedNoticeRecordsTest, VerseKeyOrder)
{
    QStringList keys = {"10", "chorus", "2", "1", "+2", "01"};
    std::sort(keys.begin(), keys.end(), DerivedNoticeRecords::verseKeyOrder);
    EXPECT_EQ(keys, (QStringList{"01", "1", "+2", "2", "10", "chorus"}));
}

} // namespace
} // namespace orvel::test
