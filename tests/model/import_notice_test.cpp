/*
 * Follows import notices through their life in a song: places are added and merged, sealing stores
 * what the referenced notes looked like, and after edits a notice is asked which places still
 * apply and which fixes may still be offered. That question is answered against a SongNoteIndex,
 * which the tests build anew after an edit so that it reflects the song as it then stands. The
 * remaining tests cover shifting in time, removal, blank projects and the shortening of place
 * texts.
 */
#include "model/import_notice.h"

#include "model/music_document.h"
#include "model/song_import_notices.h"
#include "model/song_note_index.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Fixes = QList<QList<SuggestionAction>>;

// Takes everything but the key from fermata, so when two such kinds are treated differently, the
// key alone is the cause.
ImportNoticeKind kindWithKey(const QString &key)
{
    ImportNoticeKind kind = ImportNoticeKind::fermata();
    kind.key = key;
    return kind;
}

// A song of two tracks, with one note on the first track.
struct NoticeSong
{
    MusicDocument song;
    // Starts at tick 960, lasts 480 and has pitch 60. This copy stays as it was while tests edit
    // the one in the song; both carry the same id, so it also serves to look up places and seals.
    NoteEvent note{960, 480, 60, 100, QStringLiteral("ア")};

    NoticeSong()
    {
        // Relies on a new MusicDocument already having a track at index 0. The one appended below
        // becomes index 1.
        song.tracks[0].notes = {note};
        MusicTrack second;
        second.name = QStringLiteral("Track 2");
        song.tracks.append(second);
    }

    // Refers into the song's own list, so use it at once and don't hold it across a change that
    // adds or removes notes or tracks.
    NoteEvent &songNote() { return song.tracks[0].notes[0]; }

    // One sealed place of `key` about the note, with one fix that moves it
    // and one that keeps it.
    const ImportNotice &sealedPlace(const QString &key)
    {
        addImportNotice(song, kindWithKey(key), 0, note.id, note.tick, std::nullopt, 1,
                        {{SuggestionAction::setTiming({{note.id, note.tick, note.duration * 2}})},
                         {SuggestionAction::keepAsIs()}});
        sealImportNotices(song);
        return song.importNotices.last();
    }

    // Judges only the last notice in the list, against an index made at the moment of the call. It
    // needs at least one notice in the song.
    ImportNotice::PlaceStates states() const
    {
        return song.importNotices.last().currentPlaces(SongNoteIndex::of(song));
    }
};

// The expected answer for a notice with a single place: whether the place still applies, and
// whether its fixes are still offered. The two are separate because either can fail while the
// other holds.
ImportNotice::PlaceStates onePlace(bool applies, bool fixes)
{
    return {{applies}, {fixes}};
}

} // namespace

// Inherits the song, so each test starts with a fresh one and can use its members directly.
struct ImportNoticeTest : ::testing::Test, NoticeSong
{
};

TEST_F(ImportNoticeTest, PlacesMergeByKindKeyAndTrack)
{
    ImportNoticeKind otherWording = ImportNoticeKind::fermata();
    // Same key with another message: the place must still join the first notice, which keeps its
    // own wording. The counts add up, 2 + 3 = 5, while each call adds one place, so there are two.
    otherWording.message = QStringLiteral("別の文");
    addImportNotice(song, ImportNoticeKind::fermata(), 0, std::nullopt, 0, std::nullopt, 2, {});
    addImportNotice(song, ImportNoticeKind::fermata(), 1, std::nullopt, 10, std::nullopt, 1, {});
    addImportNotice(song, otherWording, 0, std::nullopt, 20, QStringLiteral("x → y"), 3, {});
    // Having no track is a group of its own. These two calls share a third notice and do not join
    // the one for track 0.
    addImportNotice(song, ImportNoticeKind::fermata(), std::nullopt, std::nullopt, 30, std::nullopt, 1, {});
    addImportNotice(song, ImportNoticeKind::fermata(), std::nullopt, std::nullopt, 40, std::nullopt, 1, {});

    ASSERT_EQ(song.importNotices.size(), 3);
    const ImportNotice &first = song.importNotices[0];
    EXPECT_EQ(first.kind, ImportNoticeKind::fermata());
    EXPECT_EQ(first.trackIndex, 0);
    EXPECT_EQ(first.count, 5);
    ASSERT_EQ(first.places.size(), 2);
    EXPECT_EQ(first.places[1].text, QStringLiteral("x → y"));
    EXPECT_EQ(song.importNotices[1].trackIndex, 1);
    EXPECT_EQ(song.importNotices[1].count, 1);
    EXPECT_EQ(song.importNotices[2].trackIndex, std::nullopt);
    EXPECT_EQ(song.importNotices[2].places.size(), 2);
    EXPECT_NE(song.importNotices[0].id, song.importNotices[1].id);
    EXPECT_FALSE(first.isSealed);

    // Counts from a hostile file saturate instead of overflowing.
    addImportNotice(song, ImportNoticeKind::fermata(), 1, std::nullopt, 0, std::nullopt,
                    std::numeric_limits<int64_t>::max(), {});
    // The count was already 1, so adding the largest value would run over; the sum stops at the
    // maximum.
    EXPECT_EQ(song.importNotices[1].count, std::numeric_limits<int64_t>::max());
}

TEST_F(ImportNoticeTest, SealingSnapshotsReferencedNotesOnce)
{
    // No note in the song has this id. It sits in an action nested inside a sequence, so finding
    // it shows that references are gathered from the inner actions of fixes too.
    const QUuid gone = QUuid::createUuid();
    addImportNotice(song, ImportNoticeKind::fermata(), 0, note.id, note.tick, std::nullopt, 1,
                    {{SuggestionAction::sequence({SuggestionAction::removeNotes({gone})})}});
    sealImportNotices(song);
    // A copy, so that the comparison after the second sealing has the notice as the first one left
    // it.
    const ImportNotice first = song.importNotices[0];
    ASSERT_TRUE(first.isSealed);
    EXPECT_EQ(first.referencedNoteIDs(), QSet<QUuid>({note.id, gone}));
    // Two notes are referenced, but only the one that exists in the song gets a seal.
    ASSERT_EQ(first.sealed.size(), 1);
    const ImportNotice::NoteSeal seal = first.sealed.value(note.id);
    EXPECT_EQ(seal.tick, 960);
    EXPECT_EQ(seal.duration, 480);
    EXPECT_EQ(seal.pitch, 60);
    // The song's lyric is katakana, and the seal holds it in hiragana. This is why retyping a
    // lyric in the other script does not count as a change.
    EXPECT_EQ(seal.lyric, QStringLiteral("あ"));

    // A second call leaves sealed notices alone and seals the new one.
    songNote().tick = 0;
    addImportNotice(song, ImportNoticeKind::glissando(), 0, note.id, 0, std::nullopt, 1, {});
    sealImportNotices(song);
    // The note has moved to tick 0 in the meantime. The first notice must keep its sealed 960, and
    // only the new one takes 0.
    EXPECT_EQ(song.importNotices[0], first);
    EXPECT_TRUE(song.importNotices[1].isSealed);
    EXPECT_EQ(song.importNotices[1].sealed.value(note.id).tick, 0);
}

// The key decides which edits make a place stale. A fermata place survives a move of its note but
// not a new pitch; a phoneme override falls with a new lyric, while a pitch offset does not. Fixes
// are judged apart from this: moving the fermata note by a single tick withdraws them, but a new
// lyric leaves them on offer, even where the place itself no longer applies.
TEST_F(ImportNoticeTest, WhichPlacesStillApplyAfterEdits)
{
    struct Case {
        const char *name;
        QString key;
        std::function<void(NoteEvent &)> edit;
        ImportNotice::PlaceStates states;
    };
    const Case cases[] = {
        {"untouched", QStringLiteral("fermata"), [](NoteEvent &) {}, onePlace(true, true)},
        {"fermata note moved", QStringLiteral("fermata"), [](NoteEvent &n) { n.tick += 1; }, onePlace(true, false)},
        {"fermata note re-texted", QStringLiteral("fermata"),
         [](NoteEvent &n) { n.lyric = QStringLiteral("ら"); }, onePlace(true, true)},
        {"fermata note transposed", QStringLiteral("fermata"), [](NoteEvent &n) { n.pitch = 62; },
         onePlace(false, false)},
        {"phoneme override re-texted", QStringLiteral("phonemeOverride"),
         [](NoteEvent &n) { n.lyric = QStringLiteral("ら"); }, onePlace(false, true)},
        {"phoneme override retyped in hiragana with spaces", QStringLiteral("phonemeOverride"),
         [](NoteEvent &n) { n.lyric = QStringLiteral(" あ "); }, onePlace(true, true)},
        {"pitch offset re-texted", QStringLiteral("pitchOffsetWhole"),
         [](NoteEvent &n) { n.lyric = QStringLiteral("ら"); }, onePlace(true, true)},
        {"lyric kind note stretched", QStringLiteral("elision"), [](NoteEvent &n) { n.duration = 10; },
         onePlace(false, false)},
        {"other kind note moved", QStringLiteral("tempoInsideNote"), [](NoteEvent &n) { n.tick = 0; },
         onePlace(false, false)},
    };
    for (const Case &c : cases) {
        // A new song for each case, separate from the one the test inherits, so that no edit
        // carries over to the next case.
        NoticeSong fixture;
        fixture.sealedPlace(c.key);
        c.edit(fixture.songNote());
        EXPECT_EQ(fixture.states(), c.states) << c.name;
    }
}

TEST_F(ImportNoticeTest, DeletedNotesMakePlacesStaleButUnsealedNoticesAlwaysApply)
{
    sealedPlace(QStringLiteral("fermata"));
    song.tracks[0].notes.clear();
    // The seal knows a note that the song no longer holds, so the place and its fixes both fall
    // away.
    EXPECT_EQ(states(), onePlace(false, false));

    // Before sealing nothing is known about the notes.
    MusicDocument fresh;
    // This place names a note that the song does not hold, yet it applies, as there is no seal to
    // compare with. The next call merges into the same notice, which is why two flags are expected
    // in each list.
    addImportNotice(fresh, ImportNoticeKind::fermata(), 0, QUuid::createUuid(), 0, std::nullopt, 1, {});
    addImportNotice(fresh, ImportNoticeKind::fermata(), 0, std::nullopt, 0, std::nullopt, 1, {});
    EXPECT_EQ(fresh.importNotices[0].currentPlaces(SongNoteIndex::of(fresh)),
              (ImportNotice::PlaceStates{{true, true}, {true, true}}));
}

TEST_F(ImportNoticeTest, NotesWithoutSealNeverMakeAPlaceStale)
{
    const QUuid missing = QUuid::createUuid();
    // The place itself names no note; only its fix does, and that note does not exist. Sealing
    // therefore finds nothing to store, and nothing can differ from it later.
    addImportNotice(song, ImportNoticeKind::fermata(), 0, std::nullopt, 0, std::nullopt, 1,
                    {{SuggestionAction::removeNotes({missing})}});
    sealImportNotices(song);
    // A note that appears later under that id does not matter either.
    NoteEvent later(0, 1, 10);
    later.id = missing;
    song.tracks[1].notes.append(later);
    EXPECT_EQ(states(), onePlace(true, true));
    EXPECT_FALSE(song.importNotices[0].sealedNoteChanged(missing, true, SongNoteIndex::of(song).notes));
}

// The fix names its target track by index, so it may be offered only while that index still means
// the track it was sealed for. In the last case the track stays at index 0, but the note has left
// it, and the fixes are withdrawn all the same.
TEST_F(ImportNoticeTest, FixesThatAddNotesFollowTheirTrack)
{
    // A fix that adds a grace note to the first track, next to the note.
    addImportNotice(song, ImportNoticeKind::gracesWithoutLyric(), 0, note.id, note.tick, std::nullopt, 1,
                    {{SuggestionAction::addNotes(0, {{900, 60, 62, QStringLiteral("ー")}})},
                     {SuggestionAction::keepAsIs()}});
    sealImportNotices(song);
    EXPECT_EQ(states(), onePlace(true, true));
    EXPECT_EQ(song.importNotices[0].currentTrackIndex(SongNoteIndex::of(song)), 0);

    struct Case {
        const char *name;
        std::function<void(MusicDocument &)> edit;
        // Where the notice's track stands after the edit, or none once the track is gone.
        std::optional<qsizetype> trackNow;
    };
    const Case cases[] = {
        {"a track inserted before it", [](MusicDocument &s) { s.tracks.prepend(MusicTrack()); }, 1},
        {"its track deleted",
         [](MusicDocument &s) {
             // The former second track moves up to index 0. The notice must not take it for its
             // own track, even though it now holds a note.
             s.tracks.removeFirst();
             s.tracks[0].notes.append(NoteEvent(0, 1, 60));
         },
         std::nullopt},
        {"tracks reordered", [](MusicDocument &s) { s.tracks.swapItemsAt(0, 1); }, 1},
        {"the note moved to the other track",
         [](MusicDocument &s) { s.tracks[1].notes.append(s.tracks[0].notes.takeFirst()); }, 0},
    };
    for (const Case &c : cases) {
        // The copy keeps the ids of tracks and notes, so the notice's references still find them
        // after the edit.
        MusicDocument edited = song;
        c.edit(edited);
        const SongNoteIndex index = SongNoteIndex::of(edited);
        const ImportNotice::PlaceStates now = edited.importNotices[0].currentPlaces(index);
        EXPECT_FALSE(now.fixesOffered[0]) << c.name;
        EXPECT_EQ(edited.importNotices[0].currentTrackIndex(index), c.trackNow) << c.name;
    }

    // A duplicated track appended after it changes nothing.
    MusicDocument duplicated = song;
    MusicTrack copy = duplicated.tracks[0];
    // The track and its notes need new ids, as otherwise two tracks would answer to the same ones.
    copy.id = QUuid::createUuid();
    for (NoteEvent &copied : copy.notes)
        copied.id = QUuid::createUuid();
    duplicated.tracks.append(copy);
    EXPECT_EQ(duplicated.importNotices[0].currentPlaces(SongNoteIndex::of(duplicated)), onePlace(true, true));
}

TEST_F(ImportNoticeTest, NoticedNotesOfSyllableKinds)
{
    const NoteEvent other(1920, 480, 62, 100, QStringLiteral("かき"));
    song.tracks[0].notes.append(other);
    addImportNotice(song, ImportNoticeKind::elision(), 0, note.id, note.tick, std::nullopt, 1, {});
    addImportNotice(song, ImportNoticeKind::elision(), 0, other.id, other.tick, std::nullopt, 1, {});
    addImportNotice(song, ImportNoticeKind::fermata(), 0, note.id, note.tick, std::nullopt, 1, {});
    sealImportNotices(song);
    // Both elision places are on the same track and so share one notice, and the notes of both are
    // reported.
    EXPECT_EQ(noticedNoteIDs(song, ImportNoticeKind::syllableSplitKeys()), QSet<QUuid>({note.id, other.id}));

    // The new lyric makes the second elision place stale, so its note drops out although the
    // notice is still there.
    song.tracks[0].notes[1].lyric = QStringLiteral("か");
    EXPECT_EQ(noticedNoteIDs(song, ImportNoticeKind::syllableSplitKeys()), QSet<QUuid>({note.id}));
    EXPECT_TRUE(noticedNoteIDs(song, {QStringLiteral("swing")}).isEmpty());
}

TEST_F(ImportNoticeTest, ShiftingMovesPlacesFixesAndSeals)
{
    addImportNotice(song, ImportNoticeKind::fermata(), 0, note.id, 959, std::nullopt, 1,
                    {{SuggestionAction::setTiming({{note.id, 960, 480}})}, {SuggestionAction::keepAsIs()}});
    addImportNotice(song, ImportNoticeKind::fermata(), 0, std::nullopt, 268435455 - 55, std::nullopt, 1, {});
    addImportNotice(song, ImportNoticeKind::fermata(), 0, std::nullopt, 960, std::nullopt, 1, {});
    sealImportNotices(song);

    // Places from tick 960 on move by 480. The one at 959 lies just before and stays, 960 becomes
    // 1440, and 268435400 stops at 268435455 instead of passing it.
    shiftImportNoticePlaces(song, 960, 480);
    // The shift touches the notices only, so the note has to be moved by the same amount, or it
    // would no longer match its seal.
    songNote().tick += 480;
    const ImportNotice &notice = song.importNotices[0];
    EXPECT_EQ(notice.places[0].tick, 959);
    EXPECT_EQ(notice.places[1].tick, 268435455);
    EXPECT_EQ(notice.places[2].tick, 1440);
    // Ticks inside fixes and seals are shifted by their own position, not by that of their place:
    // these stood at 960 and become 1440, while the place at 959 stayed.
    EXPECT_EQ(notice.places[0].fixes[0][0], SuggestionAction::setTiming({{note.id, 1440, 480}}));
    EXPECT_EQ(notice.sealed.value(note.id).tick, 1440);
    // The moved note still matches its seal, so its fixes stay on offer.
    EXPECT_EQ(notice.currentPlaces(SongNoteIndex::of(song)).fixesOffered[0], true);

    // Moving 959 back by 480000 would go below zero, so the place stops at 0.
    shiftImportNoticePlaces(song, 0, -480 * 1000);
    EXPECT_EQ(song.importNotices[0].places[0].tick, 0);

    const MusicDocument before = song;
    shiftImportNoticePlaces(song, 0, 0);
    EXPECT_EQ(song.importNotices, before.importNotices);
}

TEST_F(ImportNoticeTest, RemovingANotice)
{
    addImportNotice(song, ImportNoticeKind::fermata(), 0, std::nullopt, 0, std::nullopt, 1, {});
    addImportNotice(song, ImportNoticeKind::swing(), std::nullopt, std::nullopt, 0, std::nullopt, 1, {});
    addImportNotice(song, ImportNoticeKind::glissando(), 0, std::nullopt, 0, std::nullopt, 1, {});
    const QUuid swing = song.importNotices[1].id;
    // An id that no notice carries is ignored and removes nothing.
    removeImportNotice(song, QUuid::createUuid());
    EXPECT_EQ(song.importNotices.size(), 3);
    // Removal goes by id, not by position, and the remaining notices keep their order.
    removeImportNotice(song, swing);
    ASSERT_EQ(song.importNotices.size(), 2);
    EXPECT_EQ(song.importNotices[0].kind.key, QStringLiteral("fermata"));
    EXPECT_EQ(song.importNotices[1].kind.key, QStringLiteral("glissando"));
}

TEST_F(ImportNoticeTest, BlankNewProjectAndDerivedDocuments)
{
    // Hides the inherited song, because this test needs a document without a note.
    MusicDocument song;
    EXPECT_FALSE(isBlankNewProject(song));
    // Being empty is not enough: a document counts as a blank new project only with this flag set.
    song.madeAsNewProject = true;
    EXPECT_TRUE(isBlankNewProject(song));
    // A document without tracks still counts as blank. A single notice ends that, and so does a
    // single note further down.
    song.tracks.clear();
    EXPECT_TRUE(isBlankNewProject(song));
    addImportNotice(song, ImportNoticeKind::swing(), std::nullopt, std::nullopt, 0, std::nullopt, 1, {});
    EXPECT_FALSE(isBlankNewProject(song));
    // Both derived documents carry the notices over unchanged, although the song has no tracks at
    // this point.
    EXPECT_EQ(song.documentWithTrack(5).importNotices, song.importNotices);
    EXPECT_EQ(song.excerpt(0, 10).importNotices, song.importNotices);

    MusicDocument withNote;
    withNote.madeAsNewProject = true;
    withNote.tracks[0].notes.append(NoteEvent(0, 1, 60));
    EXPECT_FALSE(isBlankNewProject(withNote));
}

// Up to seven characters stay whole; a longer text keeps its first six and an ellipsis. Spaces and
// tabs at the ends are dropped before counting, but line breaks are not: "\n123456\n" counts as
// eight characters and keeps the break and 12345.
TEST_F(ImportNoticeTest, AbbreviatedPlaceText)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  3/4  "), QStringLiteral("3/4")},
        {QStringLiteral("\t1234567\t"), QStringLiteral("1234567")},
        {QStringLiteral("12345678"), QStringLiteral("123456…")},
        {QStringLiteral("\n123456\n"), QStringLiteral("\n12345…")},
        // Characters, not code units: a flag and a composed kana count once each.
        {QStringLiteral("🇯🇵🇯🇵🇯🇵🇯🇵🇯🇵🇯🇵🇯🇵"), QStringLiteral("🇯🇵🇯🇵🇯🇵🇯🇵🇯🇵🇯🇵🇯🇵")},
        {QStringLiteral("が\u3099ががががががが"), QStringLiteral("が\u3099ががががが…")},
        {QString(), QString()},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(abbreviatedPlaceText(text), expected) << text.toStdString();
}
