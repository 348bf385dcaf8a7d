/*
 * Checks how grace notes, which have no duration in MusicXML, get time from the notes around them,
 * and what is reported when they get none. A table of cases runs whole imports and compares the
 * resulting notes as one line of text. The notice tests then look at graces that found no room or
 * had no lyric and at the fixes offered for them, and the last test calls the placement functions
 * directly. Ticks are 480 to the quarter throughout.
 */
#include "../musicxml_fixture.h"
#include "import/musicxml/grace_notes.h"
#include "musicxml_test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

// Writes a note as start+length, pitch and lyric, such as "720+240 D4い". A note without a lyric
// ends after its pitch, so a missing syllable shows up as a difference.
QString notesText(const NoteList &notes)
{
    QStringList out;
    for (const NoteEvent &n : notes)
        out.append(
            QStringLiteral("%1+%2 %3%4").arg(n.tick).arg(n.duration).arg(n.pitchName(), n.lyric));
    return out.join(u' ');
}

// The lyric element is left out when the text is empty, which the cases for chord members and
// silent graces rely on.
QString typed(const char *type, const QString &lyricText = {})
{
    QString extra = QStringLiteral("<type>%1</type>").arg(QString::fromLatin1(type));
    if (!lyricText.isEmpty())
        extra += lyric(lyricText);
    return extra;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct GraceCase {
    const char *name;
    QString body; // measure content after <divisions>1</divisions>
    QString notes;
};

QList<GraceCase> graceCases()
{
    // Lasts from 0 to 960, so in the cases that start with it the next main note is due at 960.
    const QString half = note("C", 4, 2, lyric("あ"));
    const QString slashed = QStringLiteral(" slash=\"yes\"");
    // A slashed eighth takes its 240 from the note before, which shrinks from 960 to 720. Without
    // the slash the main note starts 240 later and is shorter by as much, and so is its chord. A
    // whole note grace is held to a quarter, so 1920 - 480 = 1440 is left before it. A steal time
    // of 50 percent replaces the written type: half of 960 is 480, although an eighth is 240.
    return {
        {"slashed_grace_takes_from_the_note_before",
         half + grace("D", 4, typed("eighth", "い"), slashed) + note("E", 4, 1, lyric("う")),
         "0+720 C4あ 720+240 D4い 960+480 E4う"},
        {"grace_on_the_beat_delays_the_main_note_and_its_chord",
         half + grace("D", 4, typed("eighth", "い")) + note("E", 4, 1, lyric("う")) +
             note("G", 4, 1, "<chord/>"),
         "0+960 C4あ 960+240 D4い 1200+240 E4う 1200+240 G4"},
        {"grace_without_type_counts_as_sixteenth",
         half + grace("D", 4, lyric("い")) + note("E", 4, 1, lyric("う")),
         "0+960 C4あ 960+120 D4い 1080+360 E4う"},
        {"grace_of_a_whole_note_counts_as_a_quarter",
         note("C", 4, 4, lyric("あ")) + grace("D", 4, typed("whole", "い"), slashed) +
             note("E", 4, 1, lyric("う")),
         "0+1440 C4あ 1440+480 D4い 1920+480 E4う"},
        {"steal_time_previous_takes_its_share",
         half + grace("D", 4, typed("eighth", "い"), " steal-time-previous=\"50\"") +
             note("E", 4, 1, lyric("う")),
         "0+480 C4あ 480+480 D4い 960+480 E4う"},
        {"graces_at_the_bar_end_end_where_they_stand",
         half + note("E", 4, 2, lyric("う")) + grace("D", 4, typed("eighth", "い")),
         "0+960 C4あ 960+720 E4う 1680+240 D4い"},
        {"grace_chord_sings_its_first_note",
         half + grace("D", 4, typed("eighth", "い")) + grace("F", 4, "<chord/>" + typed("eighth")) +
             note("E", 4, 1, lyric("う")),
         "0+960 C4あ 960+240 D4い 1200+240 E4う"},
        {"grace_without_lyric_is_left_out",
         half + grace("D", 4, typed("eighth")) + note("E", 4, 1, lyric("か")),
         "0+960 C4あ 960+480 E4か"},
    };
}

class GraceNotesTest : public testing::TestWithParam<GraceCase> {};

TEST_P(GraceNotesTest, GracesGetTheirTime)
{
    const GraceCase &c = GetParam();
    const MusicDocument song = importedSong(scoreWith(measure(divisions(1) + c.body)));
    ASSERT_FALSE(song.tracks.isEmpty());
    // Both sides become std::string so that a failure prints readable text.
    EXPECT_EQ(notesText(song.tracks[0].notes).toStdString(), c.notes.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, GraceNotesTest, testing::ValuesIn(graceCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// With 480 divisions to the quarter, one division is one tick, which allows a main note of only 4
// ticks. The bar still adds up: 960 + 4 + 956 = 1920.
TEST(GraceNotesNoticeTest, GracesWithLyricsWithoutRoomAreReportedWithAFix)
{
    // Three graces cannot share the first half (2 ticks) of a 4-tick note;
    // the rest before it has room for them as short notes.
    const QString body = QStringLiteral("<attributes><divisions>480</divisions></attributes>") +
                         rest(960) + grace("D", 4, typed("16th", "あ")) +
                         grace("E", 4, typed("16th", "い")) + grace("F", 4, typed("16th", "う")) +
                         note("G", 4, 4, lyric("え")) + rest(956);
    const MusicDocument song = importedSong(scoreWith(measure(body)));
    // The main note keeps its start and length, so a failed placement leaves no trace in the
    // notes.
    EXPECT_EQ(notesText(song.tracks[0].notes), "960+4 G4え");
    const QList<ImportNotice> notices = noticesOf(song, "mxGraceNotPlaced");
    ASSERT_EQ(notices.size(), 1);
    const ImportNotice::Place &place = notices[0].places[0];
    EXPECT_EQ(place.text, QStringLiteral("あ・い・う"));
    // Three sixteenths of 120 ticks are laid back to back so that the last ends at 960, where the
    // main note starts: 960 - 3 * 120 = 600.
    const QList<SuggestionAction> shortNotes = {
        SuggestionAction::addNotes(0, {NoteSpec{600, 120, 62, QStringLiteral("あ")},
                                       NoteSpec{720, 120, 64, QStringLiteral("い")},
                                       NoteSpec{840, 120, 65, QStringLiteral("う")}})};
    EXPECT_EQ(place.fixes, (QList<QList<SuggestionAction>>{shortNotes, {}}));
}

// A grace without a lyric is dropped on import, and its notice shows the pitch instead. The fix
// lets the grace sing か for the first 240 ticks, while the main note starts at 240 and holds the
// syllable with ー.
TEST(GraceNotesNoticeTest, GraceWithoutLyricOffersToSingTheSyllable)
{
    const MusicDocument song = importedSong(scoreWith(measure(
        divisions(1) + grace("D", 4, typed("eighth")) + note("E", 4, 1, lyric("か")) + rest(3))));
    const QList<ImportNotice> notices = noticesOf(song, "gracesWithoutLyric");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].places[0].text, QStringLiteral("D4"));
    const QUuid main = song.tracks[0].notes[0].id;
    const QList<SuggestionAction> restore = {SuggestionAction::sequence(
        {SuggestionAction::setTiming({NoteTimingEdit{main, 240, 240}}),
         SuggestionAction::setLyrics({NoteLyricEdit{main, QStringLiteral("ー")}}),
         SuggestionAction::addNotes(0, {NoteSpec{0, 240, 62, QStringLiteral("か")}})})};
    EXPECT_EQ(notices[0].places[0].fixes, (QList<QList<SuggestionAction>>{restore, {}}));
}

TEST(GraceNotesPlacementTest, PlacementsLeaveNotesAloneWhenNothingFits)
{
    PendingGrace g;
    g.pitch = 62;
    g.lyric = QStringLiteral("い");
    g.nominal = 240;
    // One note of one tick, from 0 to 1, fills the whole space before tick 1.
    QList<NoteEvent> notes = {NoteEvent(0, 1, 60, 100, QStringLiteral("あ"))};
    // Comparing with a full copy also catches a half-done attempt, such as a note that was
    // shortened before the placement failed.
    const QList<NoteEvent> before = notes;
    // Not even one tick free before tick 1, and a 1-tick main note has no half.
    EXPECT_FALSE(GraceNotes::placeBeforeTick({g}, notes, 1, 100));
    EXPECT_FALSE(GraceNotes::placeBeforeMainNote({g}, notes, 1, 1, 100).placed);
    EXPECT_EQ(notes, before);
    // An empty list is placed without changing anything.
    EXPECT_TRUE(GraceNotes::placeBeforeTick({}, notes, 1, 100));
    EXPECT_EQ(notes, before);
}

} // namespace
} // namespace orvel::test
