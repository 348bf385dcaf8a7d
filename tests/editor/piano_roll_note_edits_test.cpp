// Copy, paste, split, the edits of the selected notes, merging and bulk
// lyrics through the editing model: what they change, their undo steps and
// the dirty flag.
#include "editor_fixture.h"

#include "editor/notes/lyric_edit_session.h"
#include "import/zip_import.h"
#include "model/song_file.h"
#include "model/ticks.h"

#include <functional>

namespace orvel {
namespace {

using test::EditorFixture;
using test::note;
using test::NotificationLog;
using test::song;
using test::track;
using Property = PianoRollViewModel::Property;

class PianoRollNoteEditsTest : public EditorFixture {
  protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        model().setDocument(song({track({note(0, 480, 60, QStringLiteral("あ")),
                                         note(480, 480, 62, QStringLiteral("い")),
                                         note(960, 480, 64, QStringLiteral("う"))}),
                                  track({note(0, 960, 55, QStringLiteral("ら"))})}));
    }
    const NoteList &notes(qsizetype track = 0) const
    {
        return m_model->document().tracks[track].notes;
    }
    QUuid id(qsizetype index, qsizetype track = 0) const { return notes(track)[index].id; }
    void select(std::initializer_list<QUuid> ids) { model().setSelectedNoteIDs(QSet<QUuid>(ids)); }
    qsizetype undoCount() const { return m_model->undoStack().size(); }
};

TEST_F(PianoRollNoteEditsTest, CopyAndPasteAtThePlayheadIntoTheCurrentTrack)
{
    model().copySelectedNotes(); // nothing selected: the clipboard stays empty
    EXPECT_TRUE(model().clipboard().isEmpty());
    select({id(2), id(1), id(0, 1)}); // a note of another track is not copied
    model().copySelectedNotes();
    ASSERT_EQ(model().clipboard().size(), 2);
    EXPECT_EQ(model().clipboard()[0].id, id(1));

    model().selectTrack(qsizetype(1));
    model().setPlayheadTick(1920);
    model().pasteAtPlayhead();
    model().pasteAtPlayhead();
    ASSERT_EQ(notes(1).size(), 5);
    EXPECT_EQ(notes(1)[1].tick, 1920);
    EXPECT_EQ(notes(1)[3].tick, 2400);
    EXPECT_NE(notes(1)[1].id, notes(1)[2].id);
    // Only the notes of the last paste are selected.
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>({notes(1)[2].id, notes(1)[4].id}));
    EXPECT_EQ(undoCount(), 2);
    EXPECT_TRUE(model().isDirty());
}

TEST_F(PianoRollNoteEditsTest, SplittingReplacesTheNoteByTwoHalvesNeitherSelected)
{
    const NoteEvent original = notes()[1];
    select({original.id});
    model().splitNote(original, 720);
    ASSERT_EQ(notes().size(), 4);
    EXPECT_EQ(notes()[1].id, original.id);
    EXPECT_EQ(notes()[1].duration, 240);
    EXPECT_EQ(notes()[2].tick, 720);
    EXPECT_EQ(notes()[2].lyric, original.lyric);
    EXPECT_TRUE(model().selectedNoteIDs().isEmpty());
    EXPECT_EQ(undoCount(), 1);

    // A tick on the note's edge, or a note from another track, does nothing.
    model().splitNote(notes()[0], 0);
    model().splitNote(notes(1)[0], 240);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(PianoRollNoteEditsTest, SelectionEditsClampAndAlwaysRecordOneStep)
{
    struct Case {
        const char *name;
        int64_t pitchBefore;
        std::function<void(PianoRollViewModel &)> edit;
        std::function<int64_t(const NoteEvent &)> field;
        int64_t after;
    };
    const auto pitch = [](const NoteEvent &n) { return n.pitch; };
    const auto duration = [](const NoteEvent &n) { return n.duration; };
    const auto velocity = [](const NoteEvent &n) { return n.velocity; };
    const Case cases[] = {
        {"pitch 127 up", 127, [](auto &m) { m.transposeSelectedNotes(1); }, pitch, 127},
        {"pitch 0 down", 0, [](auto &m) { m.transposeSelectedNotes(-1); }, pitch, 0},
        {"pitch 120 up an octave", 120, [](auto &m) { m.transposeSelectedNotes(12); }, pitch, 127},
        {"length 0", 60, [](auto &m) { m.setDurationOfSelectedNotes(0); }, duration, 1},
        {"length far beyond the ceiling", 60,
         [](auto &m) { m.setDurationOfSelectedNotes(int64_t{1} << 40); }, duration, tickCeiling},
        {"length at the ceiling", 60, [](auto &m) { m.setDurationOfSelectedNotes(tickCeiling); },
         duration, tickCeiling},
        {"velocity 0", 60, [](auto &m) { m.setVelocityOfSelectedNotes(0); }, velocity, 1},
        {"velocity 200", 60, [](auto &m) { m.setVelocityOfSelectedNotes(200); }, velocity, 127},
    };
    const MusicDocument baseline = model().document();
    for (const Case &c : cases) {
        MusicDocument start = baseline;
        start.tracks[0].notes[0].pitch = c.pitchBefore;
        model().setDocument(start);
        model().setIsDirty(false);
        select({id(0)});
        const qsizetype steps = undoCount();
        c.edit(model());
        EXPECT_EQ(c.field(notes()[0]), c.after) << c.name;
        EXPECT_EQ(notes()[1], baseline.tracks[0].notes[1]) << c.name; // unselected: untouched
        EXPECT_EQ(undoCount(), steps + 1) << c.name;
        EXPECT_TRUE(model().isDirty()) << c.name;
    }
    // With nothing selected the step and the flag still come, no note changes.
    model().setSelectedNoteIDs({});
    model().setIsDirty(false);
    const MusicDocument before = model().document();
    model().setSlurOfSelectedNotes(true);
    EXPECT_EQ(notes(), before.tracks[0].notes);
    EXPECT_TRUE(model().isDirty());
}

// The views read the selected notes while an edit of them is announced: they
// get the notes as the edit left them, the same a search of the track finds,
// down to a second note under a selected identifier, which stays as it was.
TEST_F(PianoRollNoteEditsTest, TheSelectionReadDuringAnEditIsTheEditedNotes)
{
    QList<NoteEvent> many;
    for (int i = 0; i < 700; ++i)
        many.append(note(i * 480, 480, 40 + i % 40, QStringLiteral("あ")));
    many[650].id = many[3].id; // a second note under one identifier
    model().setDocument(song({track(many), track({note(0, 960, 55)})}));
    const auto searched = [this] {
        QList<NoteEvent> found;
        for (const NoteEvent &n : notes())
            if (model().selectedNoteIDs().contains(n.id))
                found.append(n);
        return found;
    };
    QList<NoteEvent> announced;
    QObject::connect(&model(), &PianoRollViewModel::propertyChanged, &model(), [&](Property property) {
        if (property == Property::document)
            announced = model().selectedNotes();
    });
    const std::pair<const char *, std::function<void(PianoRollViewModel &)>> edits[] = {
        {"transpose", [](auto &m) { m.transposeSelectedNotes(3); }},
        {"length", [](auto &m) { m.setDurationOfSelectedNotes(100); }},
        {"velocity", [](auto &m) { m.setVelocityOfSelectedNotes(7); }},
        {"slur", [](auto &m) { m.setSlurOfSelectedNotes(true); }},
    };
    const QSet<QUuid> selections[] = {
        {id(3), id(0, 1), QUuid::createUuid()}, // with a note of another track and none
        {id(0), id(255), id(256), id(699)},     // at the chunks' edges
        {},
    };
    for (const auto &[name, edit] : edits) {
        for (const QSet<QUuid> &ids : selections) {
            model().setSelectedNoteIDs(ids);
            announced = {QList<NoteEvent>{note(0, 1)}};
            edit(model());
            EXPECT_EQ(announced, searched()) << name << " " << ids.size();
            EXPECT_EQ(model().selectedNotes(), searched()) << name << " " << ids.size();
            model().undo();
            EXPECT_EQ(announced, searched()) << name << " undone " << ids.size();
            model().redo();
            EXPECT_EQ(announced, searched()) << name << " redone " << ids.size();
        }
    }
    // An undo and its redo hand back the answers found before and after
    // the edit, not a search of the track anew.
    model().selectAllNotes();
    const QList<NoteEvent> before = model().selectedNotes();
    model().transposeSelectedNotes(1);
    const QList<NoteEvent> after = model().selectedNotes();
    model().undo();
    EXPECT_TRUE(model().selectedNotes().isSharedWith(before));
    model().redo();
    EXPECT_TRUE(model().selectedNotes().isSharedWith(after));
    model().undo();

    model().setSelectedNoteIDs({id(3)});
    model().transposeSelectedNotes(1);
    ASSERT_EQ(model().selectedNotes().size(), 2);
    EXPECT_EQ(model().selectedNotes()[1], notes()[650]);
}

// The note inspector's count, first note and pitch range, read after an
// edit that hands the selection its notes and after one that does not (a
// drag writes the notes itself): the same a search of the track finds.
TEST_F(PianoRollNoteEditsTest, TheInspectorsOutlineIsThatOfTheSelectedNotesAfterAnyEdit)
{
    QList<NoteEvent> many;
    for (int i = 0; i < 700; ++i)
        many.append(note(i * 480, 480, 40 + i % 40, QStringLiteral("あ")));
    many[650].id = many[3].id; // a second note under one identifier
    model().setDocument(song({track(many), track({note(0, 960, 90)})}));
    const auto searched = [this] {
        NoteInspectorContents::Outline outline;
        for (const NoteEvent &n : notes())
            if (model().selectedNoteIDs().contains(n.id))
                outline.add(n);
        return outline;
    };
    // A drag's press keeps the song for its undo; every move writes.
    const auto dragWrite = [this](PianoRollViewModel &m) {
        m.pushUndo(QStringLiteral("move"));
        QList<NoteEvent> moved;
        for (const NoteEvent &n : notes())
            if (m.selectedNoteIDs().contains(n.id)) {
                NoteEvent up = n;
                up.pitch += 7;
                up.tick += 120;
                moved.append(up);
            }
        m.updateNotes(0, moved);
    };
    const std::pair<const char *, std::function<void(PianoRollViewModel &)>> edits[] = {
        {"transpose", [](auto &m) { m.transposeSelectedNotes(-5); }},
        {"a drag's write", dragWrite},
        {"two drags, then a note added", [&](auto &m) {
             dragWrite(m);
             dragWrite(m);
             m.addNote(note(1'000'000, 480, 100));
         }},
        {"delete", [](auto &m) { m.deleteNotes(m.selectedNoteIDs()); }},
    };
    QSet<QUuid> everyNote;
    for (const NoteEvent &n : notes())
        everyNote.insert(n.id);
    QSet<QUuid> allButOne = everyNote;
    allButOne.remove(id(699));
    const QSet<QUuid> selections[] = {
        {id(3), id(0, 1), QUuid::createUuid()}, // with a note of another track and none
        {id(0), id(255), id(256), id(699)},     // at the chunks' edges
        {id(42)},
        {},
        everyNote,
        allButOne,
        everyNote,
    };
    for (const auto &[name, edit] : edits) {
        for (const QSet<QUuid> &ids : selections) {
            SCOPED_TRACE(::testing::Message() << name << " of " << ids.size());
            model().setSelectedNoteIDs(ids);
            EXPECT_EQ(model().selectedNotesOutline(), searched()) << "before";
            const auto steps = undoCount();
            edit(model());
            EXPECT_EQ(model().selectedNotesOutline(), searched());
            EXPECT_EQ(NoteInspectorContents::Outline::of(model().selectedNotes()), searched());
            model().undo();
            EXPECT_EQ(model().selectedNotesOutline(), searched()) << "undone";
            model().redo();
            EXPECT_EQ(model().selectedNotesOutline(), searched()) << "redone";
            while (undoCount() > steps)
                model().undo();
        }
    }
    model().selectAllNotes();
    const NoteInspectorContents::Outline all = model().selectedNotesOutline();
    EXPECT_EQ(all.count, 700);
    EXPECT_EQ(all.first, notes()[0]);
    EXPECT_EQ(all.lowestPitch, 40);
    EXPECT_EQ(all.highestPitch, 79);
}

TEST_F(PianoRollNoteEditsTest, DeletionForgetsTheGivenIdentifiersEvenOutsideTheTrack)
{
    model().deleteNotes({});
    EXPECT_EQ(undoCount(), 0);
    const QUuid other = id(0, 1);
    select({id(1), other});
    model().deleteNotes({id(1), other});
    EXPECT_EQ(notes().size(), 2);
    EXPECT_EQ(notes(1).size(), 1); // only the current track loses notes
    EXPECT_TRUE(model().selectedNoteIDs().isEmpty());
}

TEST_F(PianoRollNoteEditsTest, BreathToggleActsOnSelectedNotesOfEveryTrack)
{
    model().toggleBreathOfSelectedNotes(); // empty selection: nothing at all
    EXPECT_EQ(undoCount(), 0);

    select({id(0), id(1)});
    model().toggleBreathOfSelectedNotes();
    EXPECT_TRUE(notes()[0].hasBreathAfter && notes()[1].hasBreathAfter);
    model().toggleBreathOfSelectedNotes(); // all had one: all lose it
    EXPECT_FALSE(notes()[0].hasBreathAfter || notes()[1].hasBreathAfter);

    // A selected note of another track counts as one without a breath.
    MusicDocument start = model().document();
    start.tracks[0].notes[0].hasBreathAfter = true;
    model().setDocument(start);
    select({id(0), id(0, 1)});
    model().toggleBreathOfSelectedNotes();
    EXPECT_TRUE(notes()[0].hasBreathAfter);
    EXPECT_TRUE(notes(1)[0].hasBreathAfter);
    EXPECT_EQ(undoCount(), 3);
}

TEST_F(PianoRollNoteEditsTest, LyricOfTheSelectionIsOneStepOnlyWhenSomethingDiffers)
{
    select({id(0), id(1)});
    model().setLyricOfSelectedNotes(QStringLiteral("が"));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(notes()[1].lyric, QStringLiteral("が"));
    model().setIsDirty(false);
    // Canonically equal text (the decomposed form) is no change.
    model().setLyricOfSelectedNotes(QStringLiteral("が").normalized(QString::NormalizationForm_D));
    model().setLyricOfSelectedNotes(QStringLiteral("が"));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(model().isDirty());
    // The text is stored as given, untrimmed.
    model().setLyricOfSelectedNotes(QStringLiteral(" が"));
    EXPECT_EQ(notes()[0].lyric, QStringLiteral(" が"));
}

// What a song file cannot carry is dropped from what the user types (it
// would be gone at the next open), so a typed lyric or track name reads back
// as it stands; the noncharacters a song file carries stay.
TEST_F(PianoRollNoteEditsTest, TypedLyricsAndNamesKeepOnlyWhatTheSongFileReadsBack)
{
    const QString lone(QChar(0xD800));
    const QString top = QString(QChar(0xDBFF)) + QChar(0xDFFF); // U+10FFFF
    const struct {
        QString typed;
        QString kept;
    } rows[] = {
        {QStringLiteral("か\uFFFEき"), QStringLiteral("かき")},
        {QStringLiteral("\uFFFFか"), QStringLiteral("か")},
        {QStringLiteral("か") + lone, QStringLiteral("か")},
        {QStringLiteral("か\uFDD0"), QStringLiteral("か\uFDD0")},
        {top + QStringLiteral("か"), top + QStringLiteral("か")},
    };
    const struct {
        const char *field;
        std::function<void(PianoRollViewModel &, const QString &)> type;
        std::function<QString(const MusicDocument &)> read;
    } fields[] = {
        {"note inspector",
         [this](PianoRollViewModel &m, const QString &text) {
             select({id(1)});
             m.setLyricOfSelectedNotes(text);
         },
         [](const MusicDocument &d) { return std::as_const(d.tracks[0].notes).at(1).lyric; }},
        {"lyric popover",
         [this](PianoRollViewModel &m, const QString &text) {
             LyricEditSession(id(1)).apply(m, text);
         },
         [](const MusicDocument &d) { return std::as_const(d.tracks[0].notes).at(1).lyric; }},
        {"track name", [](PianoRollViewModel &m, const QString &text) { m.renameTrack(1, text); },
         [](const MusicDocument &d) { return d.tracks[1].name; }},
    };
    const QString path = m_dir.filePath(QStringLiteral("typed.rkproj"));
    for (const auto &field : fields) {
        for (const auto &row : rows) {
            const std::string label = std::string(field.field) + " " + row.typed.toStdString();
            field.type(model(), row.typed);
            ASSERT_EQ(field.read(model().document()), row.kept) << label;
            ASSERT_FALSE(SongFile::writeToPath(model().document(), path)) << label;
            const ScoreImportResult opened = ZipImport::importScore(path);
            ASSERT_TRUE(opened.ok()) << label;
            EXPECT_EQ(field.read(*opened.document), row.kept) << label;
        }
    }
    model().applyBulkLyrics(QStringLiteral("\uFFFEか\uFFFFき"));
    EXPECT_EQ(notes()[0].lyric, QStringLiteral("か"));
    EXPECT_EQ(notes()[1].lyric, QStringLiteral("き"));
}

TEST_F(PianoRollNoteEditsTest, AddAndUpdateKeepTheTrackInTickOrder)
{
    NoteEvent added = note(480, 120, 70);
    model().addNote(added);
    EXPECT_EQ(notes()[2].id, added.id); // after the note already at 480
    EXPECT_EQ(undoCount(), 1);

    model().setIsDirty(false);
    NoteEvent stranger = note(0, 10);
    model().updateNote(stranger, 0); // not in the track: nothing, not even the flag
    EXPECT_FALSE(model().isDirty());

    NoteEvent moved = notes()[3];
    moved.tick = 100;
    model().updateNote(moved, 0);
    EXPECT_EQ(notes()[1].id, moved.id);
    EXPECT_EQ(undoCount(), 1); // the canvas records the step of a drag
    EXPECT_TRUE(model().isDirty());
}

TEST_F(PianoRollNoteEditsTest, UpdateNotesWritesAGroupOnceAndKeepsTickOrder)
{
    // A group move: the first two notes jump past the third, with a stranger
    // in the list that no note of the track carries.
    NoteEvent first = notes()[0];
    NoteEvent second = notes()[1];
    first.tick = 1440;
    second.tick = 1920;
    second.velocity = 30;
    const QUuid third = id(2);
    const NoteList otherTrack = notes(1);
    model().setIsDirty(false);
    NotificationLog log(model());
    model().updateNotes(0, {second, note(0, 10), first});

    ASSERT_EQ(notes().size(), 3);
    EXPECT_EQ(notes()[0].id, third);
    EXPECT_EQ(notes()[1].id, first.id);
    EXPECT_EQ(notes()[2].id, second.id);
    EXPECT_EQ(notes()[2].velocity, 30);
    EXPECT_EQ(notes(1), otherTrack);
    EXPECT_EQ(log.count(Property::document), 1);
    EXPECT_EQ(undoCount(), 0); // the gesture records its own step
    EXPECT_TRUE(model().isDirty());
}

TEST_F(PianoRollNoteEditsTest, UpdateNotesFindsItsNotesInAnyOrderAndTheLastOfARepeatedIdWins)
{
    // Each case moves notes of the track by their place: a whole group in the
    // track's order (a drag's), in another order, with a note the track does
    // not hold before, between or after them, and an identifier twice.
    const NoteEvent stranger = note(0, 10);
    const auto moved = [this](qsizetype index, int64_t tick) {
        NoteEvent n = notes()[index];
        n.tick = tick;
        n.pitch += 1;
        return n;
    };
    const MusicDocument start = model().document();
    const struct {
        const char *what;
        QList<qsizetype> places; // -1: the stranger
        QList<int64_t> ticks;
        QList<qsizetype> expectedOrder; // the places of the notes as they lie afterwards
        QList<int64_t> expectedTicks;
    } cases[] = {
        {"all in order", {0, 1, 2}, {240, 720, 1200}, {0, 1, 2}, {240, 720, 1200}},
        {"two in order", {0, 2}, {120, 1080}, {0, 1, 2}, {120, 480, 1080}},
        {"the last two", {1, 2}, {600, 1080}, {0, 1, 2}, {0, 600, 1080}},
        {"backwards", {2, 1, 0}, {1200, 720, 240}, {0, 1, 2}, {240, 720, 1200}},
        {"a stranger first", {-1, 0, 1}, {0, 1000, 1100}, {2, 0, 1}, {960, 1000, 1100}},
        {"a stranger last", {0, 1, -1}, {1000, 1100, 0}, {2, 0, 1}, {960, 1000, 1100}},
        {"a repeated id", {0, 1, 0}, {240, 720, 1500}, {1, 2, 0}, {720, 960, 1500}},
    };
    for (const auto &c : cases) {
        model().setDocument(start);
        const QList<QUuid> ids = {id(0), id(1), id(2)};
        QList<NoteEvent> replacements;
        for (qsizetype k = 0; k < c.places.size(); ++k)
            replacements.append(c.places[k] < 0 ? stranger : moved(c.places[k], c.ticks[k]));
        NotificationLog log(model());
        model().updateNotes(0, replacements);
        EXPECT_EQ(log.count(Property::document), 1) << c.what;
        ASSERT_EQ(notes().size(), 3) << c.what;
        for (qsizetype i = 0; i < 3; ++i) {
            EXPECT_EQ(notes()[i].id, ids[c.expectedOrder[i]]) << c.what << " at " << i;
            EXPECT_EQ(notes()[i].tick, c.expectedTicks[i]) << c.what << " at " << i;
            const bool wasMoved = c.places.contains(c.expectedOrder[i]);
            EXPECT_EQ(notes()[i].pitch, start.tracks[0].notes[c.expectedOrder[i]].pitch + (wasMoved ? 1 : 0))
                << c.what << " at " << i;
        }
        EXPECT_EQ(notes(1), start.tracks[1].notes) << c.what;
    }
}

TEST_F(PianoRollNoteEditsTest, UpdateNotesWithNothingToReplaceChangesNothing)
{
    model().setIsDirty(false);
    const NoteList before = notes();
    NoteEvent moved = notes()[0];
    moved.tick = 240;
    const struct {
        qsizetype track;
        QList<NoteEvent> notes;
    } cases[] = {
        {1, {moved}},        // the note lives in another track
        {2, {moved}},        // no such track
        {-1, {moved}},
        {0, {}},
        {0, {note(0, 10)}},  // no note of the track carries the id
    };
    for (const auto &c : cases) {
        NotificationLog log(model());
        model().updateNotes(c.track, c.notes);
        EXPECT_FALSE(log.any()) << c.track;
        EXPECT_FALSE(model().isDirty()) << c.track;
    }
    EXPECT_EQ(notes(), before);
}

TEST_F(PianoRollNoteEditsTest, MergeIsOneStepAndDropsAbsorbedNotesFromTheSelection)
{
    select({id(0)});
    model().mergeSelectedNotes(); // one note: nothing at all
    EXPECT_EQ(undoCount(), 0);
    EXPECT_FALSE(model().isDirty());

    MusicDocument start = model().document();
    start.tracks[0].notes[1].pitch = 60;
    model().setDocument(start);
    select({id(0), id(1), id(2)});
    const QUuid absorbed = id(1);
    model().mergeSelectedNotes();
    ASSERT_EQ(notes().size(), 2);
    EXPECT_EQ(notes()[0].duration, 960);
    EXPECT_TRUE(notes()[0].slurToNext);
    EXPECT_FALSE(model().selectedNoteIDs().contains(absorbed));
    EXPECT_EQ(undoCount(), 1);
    model().undo();
    EXPECT_EQ(notes().size(), 3);
}

TEST_F(PianoRollNoteEditsTest, BulkLyricsLayOneMoraPerNoteInStoredOrder)
{
    model().applyBulkLyrics(QStringLiteral("きょうは"));
    EXPECT_EQ(notes()[0].lyric, QStringLiteral("きょ"));
    EXPECT_EQ(notes()[1].lyric, QStringLiteral("う"));
    EXPECT_EQ(notes()[2].lyric, QStringLiteral("は"));
    model().applyBulkLyrics(QStringLiteral("らーめんです")); // more morae than notes
    EXPECT_EQ(notes()[0].lyric, QStringLiteral("らー"));
    EXPECT_EQ(notes()[2].lyric, QStringLiteral("ん"));
    model().applyBulkLyrics(QStringLiteral("か")); // fewer: the rest keep theirs
    EXPECT_EQ(notes()[0].lyric, QStringLiteral("か"));
    EXPECT_EQ(notes()[1].lyric, QStringLiteral("め"));
    model().setIsDirty(false);
    model().applyBulkLyrics(QString());
    EXPECT_EQ(undoCount(), 4);
    EXPECT_TRUE(model().isDirty());
}

TEST_F(PianoRollNoteEditsTest, PopoverStateNotifiesOnlyOnChange)
{
    model().setLyricEditingNoteID(id(0));
    NotificationLog log(model());
    model().setLyricEditingNoteID(id(0));
    model().setLyricEditingText(QString());
    EXPECT_FALSE(log.any());
    model().setLyricEditingNoteID(std::nullopt);
    EXPECT_EQ(log.count(Property::lyricEditingNoteID), 1);
}

} // namespace
} // namespace orvel
