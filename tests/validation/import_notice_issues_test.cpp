// Import notices as issues: places that drop out, counts, lyrics that follow
// the notes, withheld fixes and the place list.
#include "validation/import_notice_issues.h"

#include "model/japanese_language_fixture.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Action = SuggestionAction;

// The tests share one track of five touching notes and one notice kind. Each test records its
// notices first, then changes the song and asks for the issues again, so what it checks is how a
// recorded notice adapts to later edits.
class ImportNoticeIssuesTest : public JapaneseLanguageFixture {
protected:
    void SetUp() override
    {
        JapaneseLanguageFixture::SetUp();
        // The notes start at 0, 480, 960, 1440 and 1920, and each ends where the next begins. The
        // expected ticks and counts below come from these numbers.
        for (int i = 0; i < 5; ++i) {
            NoteEvent n;
            n.tick = i * 480;
            n.duration = 480;
            n.lyric = QStringLiteral("あ");
            song.tracks[0].notes.append(n);
        }
        kind.key = QStringLiteral("testKind");
        kind.severity = ValidationIssue::Severity::warning;
        // The issue text has the number of places where %d stands here.
        kind.message = QString::fromUtf8("直した所が %d か所あります");
        kind.detail = QString::fromUtf8("説明");
        // The buttons pair by position with the action lists passed in addPlaces: the first sets
        // the lyric, the second has an empty list.
        kind.buttons = {QString::fromUtf8("「い」にする"), QString::fromUtf8("このまま")};
    }
    void addPlaces()
    {
        // std::as_const keeps the range loop from detaching the shared Qt list while the notice is
        // being added to the same song.
        for (const NoteEvent &n : std::as_const(song.tracks[0].notes))
            addImportNotice(song, kind, 0, n.id, n.tick, QStringLiteral("あ"), 1,
                            {{Action::setLyric(QStringLiteral("い"))}, {}});
        // Sealing comes once, after the last place has been added.
        sealImportNotices(song);
    }
    // The issues are worked out from the song as it is at the call, so a test must call this again
    // after each edit.
    QList<ValidationIssue> issues() const { return ImportNoticeIssues::importNoticeIssues(song); }

    MusicDocument song;
    ImportNoticeKind kind;
};

TEST_F(ImportNoticeIssuesTest, CountShrinksWithPlacesThatNoLongerApply)
{
    addPlaces();
    auto list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].message, QString::fromUtf8("直した所が 5 か所あります"));
    EXPECT_EQ(list[0].jumpPlaces.size(), 5);
    // The end is one tick past the start of the last place, 1920 + 1, and not the end of its note
    // at 2400.
    EXPECT_EQ(list[0].endTick, 1921);
    EXPECT_EQ(list[0].suggestions.size(), 2);
    // A button whose action list is empty comes out as a keep-as-is suggestion.
    EXPECT_EQ(list[0].suggestions[1].action, Action::keepAsIs());

    // Taking away the notes at 0 and 480 leaves three places, the first of them at 960, so both
    // the count and the issue's own tick move.
    song.tracks[0].notes.removeFirst();
    song.tracks[0].notes.removeFirst();
    list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].message, QString::fromUtf8("直した所が 3 か所あります"));
    EXPECT_EQ(list[0].tick, 960);

    // With no place left the issue goes away altogether instead of reporting a count of 0.
    song.tracks[0].notes.clear();
    EXPECT_TRUE(issues().isEmpty());
}

TEST_F(ImportNoticeIssuesTest, EditedNotesWithholdFixesUntilUndone)
{
    kind.key = QStringLiteral("fermata"); // stays with a note that keeps its pitch
    addPlaces();
    // The copy is taken after the notices are recorded, so putting it back stands for an undo that
    // brings the notes back as they were recorded.
    const MusicDocument original = song;
    for (NoteEvent &n : song.tracks[0].notes)
        n.duration = 240;
    auto list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].detail->contains(QString::fromUtf8("この知らせの直す釦は出していません")));
    EXPECT_EQ(list[0].suggestions.size(), 1); // only the "このまま" button

    song = original;
    list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list[0].detail->contains(QString::fromUtf8("直す釦")));
}

TEST_F(ImportNoticeIssuesTest, QuotedLyricFollowsTheNote)
{
    kind.key = QStringLiteral("fermata");
    addPlaces();
    // The blanks around the lyric do not reach the quotation, which reads 「か」.
    song.tracks[0].notes[0].lyric = QStringLiteral(" か ");
    auto list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].detail->contains(QString::fromUtf8("「か」")));
    song.tracks[0].notes[0].lyric = QStringLiteral("ア"); // the same word in katakana
    list = issues();
    EXPECT_FALSE(list[0].detail->contains(QString::fromUtf8("「ア」")));
}

TEST_F(ImportNoticeIssuesTest, SongWideNoticeWithoutPlaces)
{
    // There is no track, note or lyric here, yet the message below still counts 1.
    addImportNotice(song, kind, std::nullopt, std::nullopt, 0, std::nullopt, 0, {});
    const auto list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].wholeSong);
    EXPECT_EQ(list[0].trackIndex, 0);
    EXPECT_EQ(list[0].message, QString::fromUtf8("直した所が 1 か所あります"));
    // The detail equals the text of the kind exactly, so no list of places is added to it.
    EXPECT_EQ(*list[0].detail, QString::fromUtf8("説明"));
}

TEST_F(ImportNoticeIssuesTest, NoticeFollowsItsTrackAndSpeaksForTheSongOnceItIsDeleted)
{
    for (int i = 1; i <= 2; ++i) {
        MusicTrack extra;
        extra.id = QUuid::createUuid();
        extra.name = QStringLiteral("track %1").arg(i);
        song.tracks.append(extra);
    }
    // A place of its own, with a note and a tick. The note sits on the last
    // track, which stays, so the place still applies once the notice's
    // track is gone: only the track's going may drop it.
    NoteEvent placed;
    placed.tick = 4800;
    placed.duration = 480;
    placed.lyric = QStringLiteral("あ");
    song.tracks[2].notes.append(placed);
    // The notice names track 1 while its note lies on track 2, so that the two can be removed
    // independently.
    addImportNotice(song, kind, 1, placed.id, placed.tick, QStringLiteral("あ"), 1, {});
    sealImportNotices(song);

    song.tracks.removeFirst(); // the notice's track is now the first
    auto list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list[0].wholeSong);
    EXPECT_EQ(list[0].trackIndex, 0);
    EXPECT_EQ(list[0].jumpNoteID, placed.id);
    EXPECT_EQ(list[0].tick, placed.tick);
    EXPECT_EQ(list[0].jumpPlaces, (QList<ValidationIssue::JumpPlace>{{placed.tick, placed.id}}));

    song.tracks.removeFirst(); // and now it is gone; index 1 would be past the end
    list = issues();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].wholeSong);
    EXPECT_EQ(list[0].trackIndex, 0);
    // The issue outlives its track but loses its place: there is nowhere left to jump to.
    EXPECT_TRUE(list[0].jumpPlaces.isEmpty());
    EXPECT_FALSE(list[0].jumpNoteID);
}

TEST_F(ImportNoticeIssuesTest, PlaceListStopsAtTheLimit)
{
    const BarRuler ruler(480, {});
    QList<ImportNoticeIssues::PlaceEntry> places;
    // One entry more than the limit of 100. Just the first has a lyric, so a quoted lyric and bare
    // positions are both covered.
    for (int i = 0; i < 101; ++i)
        places.append({0, i == 0 ? std::optional<QString>(QStringLiteral("x")) : std::nullopt});
    const QString text = ImportNoticeIssues::placesListText(places, ruler, 100, false);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("場所：") + ruler.positionLabel(0) + QString::fromUtf8("「x」・")));
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("…ほか 1 か所")));
    // A hundred listed places have 99 separators between them.
    EXPECT_EQ(text.count(QString::fromUtf8("・")), 99);
    // With true as the last argument the lyric stands in （） instead of 「」.
    EXPECT_TRUE(ImportNoticeIssues::placesListText(places.mid(0, 1), ruler, 100, true).endsWith(QString::fromUtf8("（x）")));
}

} // namespace
} // namespace orvel
