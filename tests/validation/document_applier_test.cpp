// Each fix action carried out on a song, with its conversion-log rows.
#include "validation/document_applier.h"

#include "model/japanese_language_fixture.h"
#include "model/song_file.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Action = SuggestionAction;

// Builds a note without setting an identifier or velocity, so both keep the defaults of NoteEvent.
// The tests tell notes apart by that default identifier. The lyric is read as UTF-8 because the
// tests pass Japanese text.
NoteEvent makeNote(int64_t tick, int64_t duration, int64_t pitch, const char *lyric)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.lyric = QString::fromUtf8(lyric);
    return n;
}

// Every test starts from one track with three notes in a row: a at 0 (C4), b at 480 and c at 960
// (E4), where c has no lyric. The members a, b and c are copies taken at set-up, so they keep
// their identifiers and first values while the song's own notes change.
class DocumentApplierTest : public JapaneseLanguageFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base class's set-up, so the base has to be called by hand.
        JapaneseLanguageFixture::SetUp();
        song.tracks[0].notes = {makeNote(0, 480, 60, "あ"), makeNote(480, 480, 62, "い"), makeNote(960, 480, 64, "")};
        a = song.tracks[0].notes[0];
        b = song.tracks[0].notes[1];
        c = song.tracks[0].notes[2];
    }
    // Works on the fixture's song in place, so several calls in one test build on each other. The
    // fixed text "label" comes back as the action column of the rows.
    QList<ConversionLogEntry> apply(const Action &action, std::optional<QUuid> noteID = std::nullopt)
    {
        return DocumentApplier::apply(song, action, noteID, QStringLiteral("label"));
    }
    // Puts a row into one text as tick, action, before and after. The track index and note
    // identifier are not part of it, so tests that care about them check them separately. The
    // three texts are filled in by a single arg call, so a percent sign in one of them cannot be
    // taken for another place marker.
    static QStringList rowTexts(const QList<ConversionLogEntry> &rows)
    {
        QStringList texts;
        for (const auto &r : rows)
            texts.append(QStringLiteral("%1|%2|%3|%4").arg(r.tick).arg(r.action, r.before, r.after));
        return texts;
    }
    MusicDocument song;
    NoteEvent a, b, c;
};

TEST_F(DocumentApplierTest, NoteRelativeActionsNeedTheIssuesNote)
{
    // Without a note identifier, or with one that is not in the song, an action that works on the
    // issue's note changes nothing and logs nothing.
    EXPECT_TRUE(apply(Action::setLyric(QStringLiteral("か"))).isEmpty());
    EXPECT_TRUE(apply(Action::removeNote(), QUuid::createUuid()).isEmpty());
    auto rows = apply(Action::setLyric(QStringLiteral("か")), b.id);
    EXPECT_EQ(rowTexts(rows), QStringList{QStringLiteral("480|label|い|か")});
    EXPECT_EQ(rows[0].noteID, b.id);
    rows = apply(Action::removeNote(), a.id);
    EXPECT_EQ(rowTexts(rows), QStringList{QStringLiteral("0|label|あ|(休符)")});
    EXPECT_EQ(song.tracks[0].notes.size(), 2);
}

TEST_F(DocumentApplierTest, ActionsTheEditingModelCarriesOutChangeNothing)
{
    // The copy is an independent value, so it still shows the song as it was after each action has
    // been tried.
    const MusicDocument before = song;
    for (const Action &action : {Action::setVelocity(100), Action::prependSokuon(), Action::breathOnPreviousNote(),
                                 Action::keepAsIs(), Action::selectTrack(song.tracks[0].id)}) {
        EXPECT_TRUE(apply(action, a.id).isEmpty());
        EXPECT_EQ(song.tracks.size(), before.tracks.size());
        EXPECT_EQ(song.tracks[0].notes, before.tracks[0].notes);
    }
}

TEST_F(DocumentApplierTest, ListActions)
{
    // The edit for an unknown identifier is skipped without a row, while the edit that sets the
    // lyric already there is still logged as あ to あ.
    EXPECT_EQ(rowTexts(apply(Action::setLyrics({NoteLyricEdit{a.id, QStringLiteral("あ")}, NoteLyricEdit{QUuid::createUuid(), QStringLiteral("x")}}))),
              QStringList{QStringLiteral("0|label|あ|あ")});
    // The row shows the timing as asked for, 268435460+0, while the song gets the nearest allowed
    // one: the tick stops at tickCeiling, 268435455, and the duration is raised to 1.
    EXPECT_EQ(rowTexts(apply(Action::setTiming({NoteTimingEdit{b.id, tickCeiling + 5, 0}}))),
              QStringList{QStringLiteral("268435460|label|480+480|268435460+0")});
    EXPECT_EQ(song.tracks[0].notes[1].tick, tickCeiling);
    EXPECT_EQ(song.tracks[0].notes[1].duration, 1);
    EXPECT_EQ(song.tracks[0].notes[1].id, b.id); // not re-sorted
    // Pitches stop at 127, which is G9: 60 + 70 = 130 and 64 + 70 = 134 both end there. The rows
    // name pitches, not lyrics, for this action.
    EXPECT_EQ(rowTexts(apply(Action::transposeNotes({a.id, c.id}, 70))),
              (QStringList{QStringLiteral("0|label|C4|G9"), QStringLiteral("960|label|E4|G9")}));
    EXPECT_EQ(rowTexts(apply(Action::setBreath({a.id}, true))), QStringList{QStringLiteral("0|label|あ|あ ♪")});
    EXPECT_TRUE(song.tracks[0].notes[0].hasBreathAfter);
    // c has no lyric, so the before column is empty here, and the unknown identifier adds no row.
    EXPECT_EQ(rowTexts(apply(Action::removeNotes({c.id, QUuid::createUuid()}))),
              QStringList{QStringLiteral("960|label||(休符)")});
}

TEST_F(DocumentApplierTest, MovedNotesGoToOneMutedTrackOfThatName)
{
    // When none of the identifiers is found, no empty track is left behind.
    EXPECT_TRUE(apply(Action::moveNotesToNewTrack({QUuid::createUuid()}, QStringLiteral("伴奏"))).isEmpty());
    EXPECT_EQ(song.tracks.size(), 1);
    auto rows = apply(Action::moveNotesToNewTrack({c.id, b.id}, QStringLiteral("伴奏")));
    // Rows follow the order of the request, c before b, while the notes in the new track are
    // sorted by tick. A note without a lyric is named by its pitch, so c appears as E4.
    EXPECT_EQ(rowTexts(rows), (QStringList{QStringLiteral("960|label|E4|伴奏"), QStringLiteral("480|label|い|伴奏")}));
    ASSERT_EQ(song.tracks.size(), 2);
    EXPECT_TRUE(song.tracks[1].isMuted);
    EXPECT_EQ(song.tracks[1].notes[0].id, b.id); // sorted by tick
    // The muted track made by the first move has the same name, so it takes this note too and the
    // track count stays at 2.
    apply(Action::moveNotesToNewTrack({a.id}, QStringLiteral("伴奏")));
    ASSERT_EQ(song.tracks.size(), 2);
    EXPECT_EQ(song.tracks[1].notes.first().id, a.id);

    // A track of that name which is no longer muted is not used as the target, so the next move
    // makes a third track.
    song.tracks[1].isMuted = false;
    song.tracks[0].notes = {makeNote(0, 480, 60, "う")};
    apply(Action::moveNotesToNewTrack({song.tracks[0].notes[0].id}, QStringLiteral("伴奏")));
    EXPECT_EQ(song.tracks.size(), 3);
}

// A song never gets more tracks than it may have: at the limit a move to a
// track of its own is refused whole (its notes stay where they were, and a
// sequence's other steps are not made), while a muted track of the name
// still takes the notes.
TEST_F(DocumentApplierTest, MovesToNewTracksStopAtTheTrackLimit)
{
    const QString accompaniment = QStringLiteral("伴奏");
    const QString harmony = QStringLiteral("ハモリ");
    struct Case {
        const char *name;
        // The total before the action is this number plus one. With max - 2 the song is one below
        // the limit, and with max - 1 it is at the limit.
        qsizetype emptyTracks; // beside the one holding a, b and c
        QString lastTrackName;
        bool lastTrackMuted;
        bool secondMove; // b to the accompaniment, then c to the harmony
        bool applied;
    };
    const qsizetype max = MusicDocument::kMaxTracks;
    // The fifth row needs two new tracks where one fits, so even the first move, which would fit
    // alone, is refused. In the last row the harmony goes to the muted track already there, so a
    // single new track is needed and the song ends exactly at the limit.
    const Case cases[] = {
        {"room for one more", max - 2, {}, false, false, true},
        {"at the limit", max - 1, {}, false, false, false},
        {"at the limit, a muted track of the name", max - 1, accompaniment, true, false, true},
        {"at the limit, an unmuted track of the name", max - 1, accompaniment, false, false, false},
        {"room for one, two new tracks", max - 2, {}, false, true, false},
        {"room for one, the second name muted", max - 2, harmony, true, true, true},
    };
    const MusicDocument start = song;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts again from the fixture's song, since the action of the row before may
        // have changed it.
        song = start;
        song.tracks += QList<MusicTrack>(row.emptyTracks, MusicTrack{});
        // The name and mute state go to the last of the added tracks, not to the one holding the
        // notes.
        song.tracks.last().name = row.lastTrackName;
        song.tracks.last().isMuted = row.lastTrackMuted;
        // The lyric edit needs no track. It is in the sequence to show that a refused sequence
        // does not make its other steps either.
        QList<Action> steps{Action::moveNotesToNewTrack({b.id}, accompaniment),
                            Action::setLyrics({NoteLyricEdit{a.id, QStringLiteral("か")}})};
        if (row.secondMove)
            steps.append(Action::moveNotesToNewTrack({c.id}, harmony));
        const Action action = Action::sequence(steps);
        const MusicDocument before = song;

        // The check is asked before the action is applied, while the song is still unchanged, and
        // has to foretell what apply then does.
        EXPECT_EQ(DocumentApplier::exceedsTrackLimit(song, action), !row.applied);
        const QList<ConversionLogEntry> made = apply(action);
        EXPECT_LE(song.tracks.size(), max);
        if (row.applied) {
            // One row for each moved note and one for the lyric edit: 2 rows with a single move, 3
            // with both.
            EXPECT_EQ(made.size(), row.secondMove ? 3 : 2);
            EXPECT_NE(DocumentApplier::locateNote(song, b.id)->first, 0);
        } else {
            EXPECT_TRUE(made.isEmpty());
            // Comparing the written files covers everything the song file holds, not just the
            // notes and tracks.
            EXPECT_EQ(SongFile::write(song).bytes, SongFile::write(before).bytes);
        }
    }
}

TEST_F(DocumentApplierTest, AddedNotesAreClampedAndSorted)
{
    // The song has one track, so track index 5 matches nothing and nothing is added.
    EXPECT_TRUE(apply(Action::addNotes(5, {NoteSpec{0, 1, 60, {}}})).isEmpty());
    // The first note is brought into range: tick -5 becomes 0, duration 0 becomes 1 and pitch 200
    // becomes 127, shown as G9 because it has no lyric. The row has the corrected tick, unlike the
    // rows of a timing edit.
    const auto rows = apply(Action::addNotes(0, {NoteSpec{-5, 0, 200, {}}, NoteSpec{720, 240, 60, QStringLiteral("か")}}));
    EXPECT_EQ(rowTexts(rows), (QStringList{QStringLiteral("0|label||G9"), QStringLiteral("720|label||か")}));
    const auto &notes = song.tracks[0].notes;
    ASSERT_EQ(notes.size(), 5);
    EXPECT_EQ(notes[0].tick, 0);
    // The starts are now 0, 0, 480, 720 and 960. The added note at 0 comes after a, which was
    // there first, and the one at 720 falls at index 3.
    EXPECT_EQ(notes[1].duration, 1);
    EXPECT_EQ(notes[1].velocity, 100);
    EXPECT_EQ(notes[3].lyric, QStringLiteral("か"));
}

TEST_F(DocumentApplierTest, TemposInARangeAreReplaced)
{
    song.tempoMap = {TempoEvent{0, 120}, TempoEvent{960, 90}, TempoEvent{961, 80}};
    // Both ends of the range count, so the tempos at 0 and 960 are taken out and the one at 961
    // stays. The value that is not a number becomes 120, and 5000 is held to 1000.
    auto rows = apply(Action::setTempos(0, 960, {TempoPoint{0, 100}, TempoPoint{480, std::nan("")}, TempoPoint{720, 5000}}));
    EXPECT_EQ(rowTexts(rows), QStringList{QStringLiteral("0|label|テンポ 2 件|テンポ 3 件")});
    ASSERT_EQ(song.tempoMap.size(), 4);
    EXPECT_EQ(song.tempoMap[1].bpm, 120);
    EXPECT_EQ(song.tempoMap[2].bpm, 1000);
    EXPECT_EQ(song.tempoMap[3].tick, 961);
    // The end lies before the start, so no tempo is in the range, but the action is still logged
    // with 0 before and 0 after.
    rows = apply(Action::setTempos(100, 0, {}));
    EXPECT_EQ(rowTexts(rows), QStringList{QStringLiteral("100|label|テンポ 0 件|テンポ 0 件")});
}

TEST_F(DocumentApplierTest, InsertTimeMovesLaterNotesAndEventsButNotTickZeroEvents)
{
    // Inserting no time is no change, so it gives no row.
    EXPECT_TRUE(apply(Action::insertTime(0, 0)).isEmpty());
    song.timeSignatures.append(TimeSignatureEvent{960, 3, 4});
    song.keySignatures.append(KeySignatureEvent{960, -3});
    // This note stands 10 ticks below the end of the range, so a shift of 480 would carry it past
    // the end.
    song.tracks[0].notes.append(makeNote(tickCeiling - 10, 5, 60, "お"));
    const auto rows = apply(Action::insertTime(0, 480));
    EXPECT_EQ(rowTexts(rows), QStringList{QStringLiteral("0|label||+480tk")});
    const auto &notes = song.tracks[0].notes;
    // A note exactly at the insertion point moves as well. The tempo, time signature and key at
    // tick 0 stay, so the song still has its starting values at its beginning.
    EXPECT_EQ(notes[0].tick, 480);
    EXPECT_EQ(notes[2].tick, 1440);
    // Nothing leaves the song's tick range.
    EXPECT_EQ(notes[3].tick, tickCeiling);
    EXPECT_EQ(song.tempoMap[0].tick, 0);
    EXPECT_EQ(song.timeSignatures[0].tick, 0);
    EXPECT_EQ(song.timeSignatures[1].tick, 1440);
    // Keys move with the music, as the time ruler's insertion moves them.
    EXPECT_EQ(song.keySignatures[0].tick, 0);
    EXPECT_EQ(song.keySignatures[1].tick, 1440);
}

TEST_F(DocumentApplierTest, SignatureReplacedAndLaterSignaturesAligned)
{
    // After the change at 1920, the next 3/4 bar line is 1920 + 1440 = 3360. The signatures at
    // 2000 and 2100 would both go there, so the earlier one is dropped and the later one is kept.
    // Each of them gets its own row under the alignment label.
    song.timeSignatures = {TimeSignatureEvent{0, 4, 4}, TimeSignatureEvent{1920, 4, 4}, TimeSignatureEvent{2000, 2, 4},
                           TimeSignatureEvent{2100, 4, 4}};
    // 3/6 is sanitised to 3/4; its bars are 1440 ticks long.
    const auto rows = apply(Action::setTimeSignature(1920, 3, 6));
    EXPECT_EQ(rowTexts(rows), (QStringList{QStringLiteral("1920|label|4/4|3/4"),
                                           QStringLiteral("2000|拍子の位置を小節線へ合わせる|2/4（2000tk）|(削除)"),
                                           QStringLiteral("3360|拍子の位置を小節線へ合わせる|4/4（2100tk）|4/4（3360tk）")}));
    ASSERT_EQ(song.timeSignatures.size(), 3);
    EXPECT_EQ(song.timeSignatures[2].tick, 3360);
    // No signature stood at 9600, so the before column holds a dash instead of an old value.
    EXPECT_EQ(rowTexts(apply(Action::setTimeSignature(9600, 5, 8))), QStringList{QStringLiteral("9600|label|-|5/8")});
}

TEST_F(DocumentApplierTest, ListActionsFindNotesInEveryTrackInTheirOwnOrder)
{
    MusicTrack second;
    second.notes = {makeNote(0, 480, 67, "か"), makeNote(480, 480, 69, "き")};
    song.tracks.append(second);
    const NoteEvent ka = second.notes[0];
    const NoteEvent ki = second.notes[1];
    // A repeated identifier finds nothing the second time: its note is gone.
    const auto rows = apply(Action::removeNotes({ki.id, b.id, ki.id, a.id}));
    EXPECT_EQ(rowTexts(rows), (QStringList{QStringLiteral("480|label|き|(休符)"),
                                           QStringLiteral("480|label|い|(休符)"),
                                           QStringLiteral("0|label|あ|(休符)")}));
    EXPECT_EQ(rows[0].trackIndex, 1);
    EXPECT_EQ(rows[1].trackIndex, 0);
    ASSERT_EQ(song.tracks[0].notes.size(), 1);
    EXPECT_EQ(song.tracks[0].notes[0].id, c.id);
    ASSERT_EQ(song.tracks[1].notes.size(), 1);
    EXPECT_EQ(song.tracks[1].notes[0].id, ka.id);

    // The rows carry the index of the track each note came from, not of the one it went to. The
    // two emptied tracks stay in the song, which makes the new one the third.
    const auto moved = apply(Action::moveNotesToNewTrack({ka.id, c.id}, QStringLiteral("伴奏")));
    EXPECT_EQ(rowTexts(moved), (QStringList{QStringLiteral("0|label|か|伴奏"),
                                            QStringLiteral("960|label|E4|伴奏")}));
    EXPECT_EQ(moved[0].trackIndex, 1);
    EXPECT_EQ(moved[1].trackIndex, 0);
    EXPECT_TRUE(song.tracks[0].notes.isEmpty());
    EXPECT_TRUE(song.tracks[1].notes.isEmpty());
    ASSERT_EQ(song.tracks.size(), 3);
    EXPECT_EQ(song.tracks[2].notes.size(), 2);
}

TEST_F(DocumentApplierTest, NoTickTheApplierWritesLeavesTheSongsRange)
{
    song.tempoMap = {TempoEvent{0, 120}};
    // The tick below 0 is raised to 0 and the one above the range is lowered to its end. The range
    // of 0 to 0 takes out the old tempo at 0, so two tempos are left.
    auto rows =
        apply(Action::setTempos(0, 0, {TempoPoint{-480, 100}, TempoPoint{tickCeiling + 100, 90}}));
    ASSERT_EQ(song.tempoMap.size(), 2);
    EXPECT_EQ(song.tempoMap[0].tick, 0);
    EXPECT_EQ(song.tempoMap[1].tick, tickCeiling);

    song.timeSignatures = {TimeSignatureEvent{0, 4, 4}};
    rows = apply(Action::setTimeSignature(tickCeiling + 5, 3, 4));
    // As with a timing edit, the row shows the tick that was asked for, 268435460, while the
    // signature is stored at the end of the range.
    EXPECT_EQ(rowTexts(rows), QStringList{QStringLiteral("268435460|label|-|3/4")});
    EXPECT_EQ(song.timeSignatures.last().tick, tickCeiling);

    // A later signature whose bar line would lie past the range stops at its end.
    song.timeSignatures = {TimeSignatureEvent{0, 4, 4},
                           TimeSignatureEvent{tickCeiling - 100, 4, 4}};
    // Setting the same 4/4 at 0 still realigns what follows. The bar lines around 268435355 are at
    // 268435200 and 268437120, and the later one is past the range, so the signature stops at
    // 268435455.
    rows = apply(Action::setTimeSignature(0, 4, 4));
    EXPECT_EQ(rowTexts(rows).last(),
              QStringLiteral(
                  "268435455|拍子の位置を小節線へ合わせる|4/4（268435355tk）|4/4（268435455tk）"));
    EXPECT_EQ(song.timeSignatures.last().tick, tickCeiling);

    for (const auto &note : song.tracks[0].notes)
        EXPECT_LE(note.tick, tickCeiling);
}

TEST_F(DocumentApplierTest, InsertTimeShiftsNoticePlacesWithTheirNotes)
{
    ImportNoticeKind kind;
    kind.key = QStringLiteral("testKind");
    kind.message = QStringLiteral("x");
    // Both places have the same kind and track, so they end up in one notice, in the order they
    // were added: c first, then a.
    addImportNotice(song, kind, 0, c.id, c.tick, std::nullopt, 1, {});
    addImportNotice(song, kind, 0, a.id, a.tick, std::nullopt, 1, {});
    apply(Action::insertTime(480, 240));
    const auto &places = song.importNotices[0].places;
    ASSERT_EQ(places.size(), 2);
    // The insertion is at 480, so the place of c moves from 960 to 1200, as its note does, while
    // the place of a stays at 0 because it lies before the insertion.
    EXPECT_EQ(places[0].tick, 1200);
    EXPECT_EQ(places[1].tick, 0);
    EXPECT_EQ(song.tracks[0].notes[1].tick, 720);
}

TEST_F(DocumentApplierTest, SequencesRunDepthFirstInOrder)
{
    // The note identifier given to the sequence also reaches the steps of the nested one. Each
    // step sees the result of the one before it, so the second row starts from か. The last two
    // steps are logged too, although a had no breath mark and no note lies at or after 10000.
    const auto rows = apply(Action::sequence({Action::setLyric(QStringLiteral("か")),
                                              Action::sequence({Action::setLyric(QStringLiteral("き")),
                                                                Action::setBreath({a.id}, false)}),
                                              Action::insertTime(10000, 1)}),
                            a.id);
    EXPECT_EQ(rowTexts(rows), (QStringList{QStringLiteral("0|label|あ|か"), QStringLiteral("0|label|か|き"),
                                           QStringLiteral("0|label|き|き"), QStringLiteral("10000|label||+1tk")}));
}

} // namespace
} // namespace orvel
