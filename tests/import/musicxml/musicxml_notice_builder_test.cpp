/*
 * Checks which findings of an import become notices, on which track and at which tick they are
 * placed, and which ones are merged or left out. The tests build scores of one or two parts,
 * import them and look at the notices of one kind through noticesOf() and placeTexts(). One test
 * calls the number formatting of MusicXMLNoticeBuilder directly.
 */
#include "../musicxml_fixture.h"
#include "import/musicxml/musicxml_notice_builder.h"
#include "musicxml_test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

// An ornament, used as a finding that belongs to one note of one part.
const QString kTrill =
    QStringLiteral("<notations><ornaments><trill-mark/></ornaments></notations>");

QString noticeWords(const QString &text)
{
    return direction(QStringLiteral("<words>%1</words>").arg(text));
}

// A note without pitch that lasts four divisions, a whole bar under divisions(1). The extra text
// goes behind the duration.
QString drums(const QString &extra = {})
{
    return QStringLiteral(
               "<note><unpitched><display-step>C</display-step><display-octave>5</display-octave>"
               "</unpitched><duration>4</duration>%1</note>")
        .arg(extra);
}

TEST(MusicXMLNoticeBuilderTest, FindingsOfDroppedPartsAndMutedTracksAreLeftOut)
{
    // The sung part that both two-part scores share; it has no finding of its own.
    const QString sung = measure(divisions(1) + note("C", 5, 4, lyric("あ")));
    // The drum part beside the song is dropped, and so is its ornament.
    const MusicDocument dropped =
        importedSong(scoreWithParts(sung, measure(divisions(1) + drums(kTrill)), "Vocal", "Drums"));
    // The full summary is compared, so a notice about the trill would show up here beside the one
    // about the drums.
    EXPECT_EQ(noticeSummary(dropped), QStringList{"percussionDropped×1"});

    // A muted accompaniment's ornament is not reported while the song sounds.
    const MusicDocument muted = importedSong(
        scoreWithParts(sung, measure(divisions(1) + note("C", 3, 4, kTrill)), "Vocal", "Piano"));
    // The test must stop here if the piano part was not imported, as the next line reads the
    // second track.
    ASSERT_EQ(muted.tracks.size(), 2);
    EXPECT_TRUE(muted.tracks[1].isMuted);
    EXPECT_TRUE(noticesOf(muted, "ornaments").isEmpty());
    // On the sung track it is.
    const MusicDocument shown =
        importedSong(scoreWith(measure(divisions(1) + note("C", 5, 4, lyric("あ") + kTrill))));
    ASSERT_EQ(noticesOf(shown, "ornaments").size(), 1);
    // A finding on a note carries the index of its track, unlike the notices about the whole song.
    EXPECT_EQ(noticesOf(shown, "ornaments")[0].trackIndex, 0);
}

TEST(MusicXMLNoticeBuilderTest, WholeSongPlacesAreKeptOnce)
{
    // The same tempo word in two parts at one tick is one place; swing at
    // one tick is one place whatever its words.
    const QString first =
        measure(divisions(1) + noticeWords("Allegro") + noticeWords("Swing") + note("C", 5, 4, lyric("あ")));
    // Both directions stand at tick 0, as they do in the first part, but the swing words differ.
    const QString second = measure(divisions(1) + noticeWords("Allegro") + noticeWords("swing feel") +
                                   note("C", 4, 4, lyric("か")));
    const MusicDocument song = importedSong(scoreWithParts(first, second));
    EXPECT_EQ(placeTexts(song, "wordsOnlyTempoDefault"),
              QStringList{QStringLiteral("Allegro（♩=120）")});
    // The words of the first part are the ones kept.
    EXPECT_EQ(placeTexts(song, "swing"), QStringList{"Swing"});
    EXPECT_FALSE(noticesOf(song, "swing")[0].trackIndex.has_value());
}

TEST(MusicXMLNoticeBuilderTest, PlaceTicksFollowThePickupShift)
{
    // A pickup of three beats in 4/4: the part's ticks move one beat later,
    // except tick 0.
    const QString pickup =
        measure(divisions(1) + noticeWords("Andante") + note("G", 4, 1, lyric("あ")) +
                    note("A", 4, 1, lyric("い")) + noticeWords("rit.") + note("B", 4, 1, lyric("う")),
                " number=\"0\" implicit=\"yes\"");
    // The rit. stands after two beats, at tick 960. The three-beat pickup lacks one beat of a full
    // bar, so its ticks move by 480 and the rit. is found at 1440. "Andante" stands at tick 0 and
    // stays there.
    const MusicDocument song =
        importedSong(scoreWith(pickup + measure(note("C", 5, 4, lyric("え")), " number=\"1\"")));
    const QList<ImportNotice> tempoWords = noticesOf(song, "wordsOnlyTempoDefault");
    ASSERT_EQ(tempoWords.size(), 1);
    EXPECT_EQ(tempoWords[0].places[0].tick, 0);
    const QList<ImportNotice> rit = noticesOf(song, "ritAccel");
    ASSERT_EQ(rit.size(), 1);
    EXPECT_EQ(rit[0].places[0].tick, 1440);
}

TEST(MusicXMLNoticeBuilderTest, TempoNumberText)
{
    // Two decimals, or none where they round to a whole number.
    EXPECT_EQ(MusicXMLNoticeBuilder::tempoNumberText(96.5), "96.50");
    EXPECT_EQ(MusicXMLNoticeBuilder::tempoNumberText(120.004), "120");
    EXPECT_EQ(MusicXMLNoticeBuilder::tempoNumberText(1000), "1000");
}

TEST(MusicXMLNoticeBuilderTest, EveryFurtherTrackWithLyricsIsReported)
{
    // Both parts have lyrics but only one can be sung, so each track gets a notice of its own, the
    // second with two notes to count.
    const QString first = measure(divisions(1) + note("C", 5, 4, lyric("あ")));
    const QString second =
        measure(divisions(1) + note("A", 4, 2, lyric("か")) + note("G", 4, 2, lyric("き")));
    const MusicDocument song = importedSong(scoreWithParts(first, second, "Soprano", "Alto"));
    const QList<ImportNotice> unsung = noticesOf(song, "mxUnsungLyricLine");
    ASSERT_EQ(unsung.size(), 2);
    // The track that is not sung first, then the sung one.
    EXPECT_EQ(unsung[0].trackIndex, 1);
    // The count is the number of lyrics on the track, while the place is named after the track.
    EXPECT_EQ(unsung[0].count, 2);
    EXPECT_EQ(unsung[0].places[0].text, QStringLiteral("Alto"));
    // The fix selects the track by its id, so it is compared with the id from the same import.
    EXPECT_EQ(unsung[0].places[0].fixes,
              (QList<QList<SuggestionAction>>{{SuggestionAction::selectTrack(song.tracks[1].id)}}));
    EXPECT_EQ(unsung[1].trackIndex, 0);

    // With a single line of lyrics there is nothing to choose between.
    const MusicDocument single = importedSong(scoreWith(first));
    EXPECT_TRUE(noticesOf(single, "mxUnsungLyricLine").isEmpty());
}

} // namespace
} // namespace orvel::test
