// Track operations and the track mix through the editing model: names,
// colours, voices, duplication and deletion, and one undo step per mixer drag.
#include "editor_fixture.h"

#include "import/import_limit.h"
#include "model/note_color_catalog.h"

#include <limits>

namespace orvel {
namespace {

using test::EditorFixture;
using test::note;
using test::song;
using test::track;

// Builds a track holding a single note of 480 ticks. With no voice argument the character name is
// a null QString, which these tests treat as a track without a voice.
MusicTrack named(const QString &name, const QString &voice = {})
{
    MusicTrack t = track({note(0, 480)});
    t.name = name;
    t.characterName = voice;
    return t;
}

class PianoRollTrackEditsTest : public EditorFixture {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it work on the model. The language
        // is fixed because undo labels and copy names are compared with Japanese literals below.
        EditorFixture::SetUp();
        useJapanese();
        model().onTrackMixChanged = [this] { ++mixChanges; };
    }

    // Returns a reference into the live document, so each call sees the result of the latest edit.
    // Copy an id out before an edit that moves or removes its track.
    const QList<MusicTrack> &tracks() const { return m_model->document().tracks; }
    qsizetype undoCount() const { return m_model->undoStack().size(); }

    // Starts at zero for each test, since GoogleTest constructs a new fixture object for every
    // one.
    int mixChanges = 0;
};

TEST_F(PianoRollTrackEditsTest, AddedTracksAreNumberedColouredAndCurrent)
{
    // The second track already has the name the next added track will get: two tracks exist, so
    // the default name uses number 3.
    model().setDocument(song({named(QStringLiteral("A")), named(QStringLiteral("Track 3"))}));
    model().setSelectedNoteIDs({tracks()[0].notes[0].id});
    EXPECT_EQ(model().addTrack(std::nullopt, QString()), 2);
    EXPECT_EQ(tracks()[2].name, QStringLiteral("Track 3")); // a name in use is not avoided
    EXPECT_EQ(tracks()[2].colorHex, NoteColorCatalog::allHexes()[2]);
    EXPECT_EQ(model().currentTrackIndex(), 2);
    EXPECT_TRUE(model().selectedNoteIDs().isEmpty());
    EXPECT_EQ(mixChanges, 0);

    // An empty name differs from std::nullopt: it is stored as given, while nullopt asks for the
    // numbered default. The voice also decides the colour here, in place of the track's position.
    model().addTrack(QString(), QStringLiteral("voiceA"));
    EXPECT_EQ(tracks()[3].name, QString());
    EXPECT_EQ(tracks()[3].colorHex, voiceColors().colorHex(QStringLiteral("voiceA")));
    EXPECT_EQ(undoCount(), 2);

    // The new track lands at index 26 and gets the first catalogue colour again, so choosing a
    // colour by position wraps round instead of reading past the list.
    QList<MusicTrack> many;
    for (int i = 0; i < 26; ++i)
        many.append(MusicTrack{});
    model().setDocument(song(many));
    model().addTrack(std::nullopt, QString());
    EXPECT_EQ(tracks()[26].colorHex, NoteColorCatalog::allHexes()[0]);
}

// A song the editor makes must open again, and opening refuses a song of
// more tracks than a file may hold.
TEST_F(PianoRollTrackEditsTest, NoTrackIsAddedPastWhatASongFileMayHold)
{
    // One below the limit, so the first add must succeed and fill the song, and every later
    // attempt meets the full case.
    QList<MusicTrack> full(ImportLimit::maxTracks - 1, MusicTrack{});
    model().setDocument(song(full));
    EXPECT_TRUE(model().canAddTrack());
    EXPECT_EQ(model().addTrack(std::nullopt, QString()), ImportLimit::maxTracks - 1);
    ASSERT_EQ(tracks().size(), ImportLimit::maxTracks);
    const qsizetype steps = undoCount();

    EXPECT_FALSE(model().canAddTrack());
    EXPECT_EQ(model().addTrack(std::nullopt, QString()), std::nullopt);
    EXPECT_EQ(model().duplicateTrack(0), std::nullopt);
    // insertTrack gives no result that is checked here, so a refusal shows only in the unchanged
    // track count and undo count.
    model().insertTrack(MusicTrack{}, 0);
    EXPECT_EQ(tracks().size(), ImportLimit::maxTracks);
    EXPECT_EQ(undoCount(), steps);

    // Deleting one track makes room for exactly one more, and the copy goes directly after its
    // source.
    model().deleteTrack(0);
    EXPECT_EQ(model().duplicateTrack(0), 1);
    EXPECT_EQ(tracks().size(), ImportLimit::maxTracks);
}

TEST_F(PianoRollTrackEditsTest, RenameAndVoiceRecordStepsOnlyForChanges)
{
    model().setDocument(song({named(QStringLiteral("Lead"))}));
    // Three calls that must leave no undo step: the name it already has, the missing voice it
    // already lacks, and an index beyond the only track.
    model().renameTrack(0, QStringLiteral("Lead"));
    model().setTrackVoice(0, QString());
    model().renameTrack(5, QStringLiteral("X"));
    EXPECT_EQ(undoCount(), 0);

    model().renameTrack(0, QString());
    // Labels are listed newest first, so value(0) is the latest step. On an empty list value(0)
    // yields an empty string, so a missing step fails the comparison without an out-of-range
    // access.
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("名前を変える"));
    model().setTrackVoice(0, QStringLiteral("voiceA"));
    EXPECT_EQ(tracks()[0].colorHex, voiceColors().colorHex(QStringLiteral("voiceA")));
    model().setTrackVoice(0, QString()); // no voice: the colour stays
    EXPECT_EQ(tracks()[0].colorHex, voiceColors().colorHex(QStringLiteral("voiceA")));
    EXPECT_EQ(model().undoHistoryLabels(), (QStringList{QStringLiteral("声"), QStringLiteral("声"),
                                                        QStringLiteral("名前を変える")}));
}

TEST_F(PianoRollTrackEditsTest, VoiceColourIsSharedByItsTracksAndOutsideUndo)
{
    model().setDocument(
        song({named(QStringLiteral("A"), QStringLiteral("voiceA")),
              named(QStringLiteral("B"), QStringLiteral("voiceA")), named(QStringLiteral("C"))}));
    // Applying the voice colour records no step. The transposition that follows therefore accounts
    // for the one step counted below.
    model().applyVoiceColor(QStringLiteral("voiceA"));
    model().transposeSelectedNotes(1); // an earlier, unrelated edit
    // Cleared so that the later isDirty check can only be satisfied by the colour change, which
    // must mark the song as changed even though it adds no undo step.
    model().setIsDirty(false);

    model().setTrackColor(QStringLiteral("#102030"), 0);
    EXPECT_EQ(tracks()[1].colorHex, QStringLiteral("#102030"));
    EXPECT_EQ(voiceColors().colorHex(QStringLiteral("voiceA")), QStringLiteral("#102030"));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_TRUE(model().isDirty());

    // Undoing the earlier edit keeps the song and the store in agreement.
    model().undo();
    // If undo brought back the colours held before the recolouring, these tracks would disagree
    // with the voice store, which still has #102030.
    EXPECT_EQ(tracks()[0].colorHex, QStringLiteral("#102030"));
    EXPECT_EQ(tracks()[1].colorHex, QStringLiteral("#102030"));
    model().redo();
    EXPECT_EQ(tracks()[0].colorHex, QStringLiteral("#102030"));

    // Back to the voice's own colour, again on every track of the voice.
    model().applyVoiceColorOfTrack(1);
    // Dropping the override makes the colour fall back to the palette entry for the voice. The
    // call named track 1 and the check reads track 0, which shows that the reset reaches both.
    EXPECT_FALSE(voiceColors().overrides().contains(QStringLiteral("voiceA")));
    EXPECT_EQ(tracks()[0].colorHex,
              VoiceColorStore::palette()[VoiceColorStore::paletteIndex(QStringLiteral("voiceA"))]);

    // A track without a voice keeps its colour in the song and in undo.
    model().setTrackColor(tracks()[2].colorHex, 2);
    // Setting the colour the track already has adds no step, so only the redone transposition is
    // counted.
    EXPECT_EQ(undoCount(), 1);
    model().setCurrentTrackColor(QStringLiteral("#445566"));
    EXPECT_EQ(tracks()[0].colorHex, QStringLiteral("#445566")); // current track 0 has a voice
    model().setTrackColor(QStringLiteral("#AABBCC"), 2);
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("色を変える…"));
    model().undo();
    EXPECT_EQ(tracks()[2].colorHex, named(QStringLiteral("C")).colorHex);
}

TEST_F(PianoRollTrackEditsTest, DuplicatesAreNamedAfterTheSourceAndReported)
{
    QList<std::pair<QUuid, QUuid>> reported;
    model().onTrackDuplicated = [&](QUuid source, QUuid copy) { reported.append({source, copy}); };
    MusicTrack lead = named(QStringLiteral("Lead"), QStringLiteral("voiceA"));
    lead.isMuted = true;
    lead.volume = 0.5;
    model().setDocument(song({lead, named(QStringLiteral("Other"))}));

    // Each copy is inserted right after its source and pushes older copies down. Three copies of
    // track 0 leave the order Lead, copy 3, copy 2, copy; duplicating index 1 then copies copy 3
    // and puts the result at index 2.
    EXPECT_EQ(model().duplicateTrack(0), 1);
    EXPECT_EQ(model().duplicateTrack(0), 1);
    EXPECT_EQ(model().duplicateTrack(0), 1);
    EXPECT_EQ(model().duplicateTrack(1), 2);
    QStringList names;
    for (const MusicTrack &t : tracks())
        names.append(t.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Lead"), QStringLiteral("Lead のコピー 3"),
                                  QStringLiteral("Lead のコピー 3 のコピー"),
                                  QStringLiteral("Lead のコピー 2"),
                                  QStringLiteral("Lead のコピー"), QStringLiteral("Other")}));
    // Index 3 is the second copy of Lead. The reference points into the document, so it is read
    // only before another edit.
    const MusicTrack &copy = tracks()[3];
    EXPECT_NE(copy.id, lead.id);
    EXPECT_NE(copy.notes[0].id, lead.notes[0].id);
    EXPECT_TRUE(copy.isMuted);
    EXPECT_EQ(copy.volume, 0.5);
    EXPECT_EQ(copy.characterName, lead.characterName);
    EXPECT_EQ(model().currentTrackIndex(), 2);
    EXPECT_EQ(reported.size(), 4);
    EXPECT_EQ(reported[0].first, lead.id);
    // Unlike adding a track, each duplication reports a mix change; the copy brings its source's
    // mute state and volume with it.
    EXPECT_EQ(mixChanges, 4);
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("トラックを複製"));
    EXPECT_EQ(model().duplicateTrack(9), std::nullopt);
}

TEST_F(PianoRollTrackEditsTest, DeletingKeepsTheSameTrackCurrentAndNeverTheLast)
{
    struct Case {
        qsizetype current, deleted, currentAfter;
    };
    // In order: deleting before the current track shifts its index from 2 to 1; deleting the
    // current last track falls back to the new last one; deleting after it changes nothing;
    // deleting a current middle track keeps index 1, where C now stands.
    for (const Case &c : {Case{2, 0, 1}, Case{2, 2, 1}, Case{0, 1, 0}, Case{1, 1, 1}}) {
        model().setDocument(song(
            {named(QStringLiteral("A")), named(QStringLiteral("B")), named(QStringLiteral("C"))}));
        model().setCurrentTrackIndex(c.current);
        const QUuid currentID = tracks()[c.current].id;
        model().deleteTrack(c.deleted);
        EXPECT_EQ(model().currentTrackIndex(), c.currentAfter) << c.current << "/" << c.deleted;
        // When the current track itself is deleted there is no surviving id to compare, so only
        // the index is checked.
        if (c.current != c.deleted) {
            EXPECT_EQ(tracks()[c.currentAfter].id, currentID);
        }
    }
    // Taken before the song is loaded, so the final check covers both loading and the refused
    // deletion: neither may report a mix change.
    const int changes = mixChanges;
    model().setDocument(song({named(QStringLiteral("A"))}));
    const qsizetype steps = undoCount();
    model().deleteTrack(0);
    EXPECT_EQ(tracks().size(), 1);
    EXPECT_EQ(undoCount(), steps);
    EXPECT_EQ(mixChanges, changes);
}

TEST_F(PianoRollTrackEditsTest, SelectingTracksAndTogglingTheVoiceList)
{
    model().setDocument(song({named(QStringLiteral("A")), named(QStringLiteral("B"))}));
    const QUuid note = tracks()[0].notes[0].id;
    model().setSelectedNoteIDs({note});
    model().selectTrack(tracks()[1].id);
    EXPECT_EQ(model().currentTrackIndex(), 1);
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{note}); // by identifier: kept
    model().selectTrack(qsizetype(0));
    EXPECT_TRUE(model().selectedNoteIDs().isEmpty()); // by index: cleared
    // An id that belongs to no track leaves the current track as it was.
    model().selectTrack(QUuid::createUuid());
    EXPECT_EQ(model().currentTrackIndex(), 0);

    const QUuid tapped = tracks()[0].id;
    // Tapping a track opens its list when none or another track's is open, and tapping the open
    // one again gives std::nullopt, meaning closed.
    EXPECT_EQ(PianoRollViewModel::toggledTrackID(tapped, std::nullopt), tapped);
    EXPECT_EQ(PianoRollViewModel::toggledTrackID(tapped, tapped), std::nullopt);
    EXPECT_EQ(PianoRollViewModel::toggledTrackID(tapped, tracks()[1].id), tapped);
}

TEST_F(PianoRollTrackEditsTest, MuteAndSoloAreStepsThatReportTheMix)
{
    model().setDocument(song({named(QStringLiteral("A")), named(QStringLiteral("B"))}));
    model().toggleTrackMute(0);
    model().toggleTrackMute(0);
    model().toggleTrackSolo(0);
    model().toggleTrackSolo(1);
    // Index 2 is past the last track, so this call adds neither a step nor a report. The four
    // before it each add one, even the second mute that cancels the first.
    model().toggleTrackMute(2);
    EXPECT_FALSE(tracks()[0].isMuted);
    EXPECT_TRUE(tracks()[0].isSolo && tracks()[1].isSolo);
    EXPECT_EQ(undoCount(), 4);
    EXPECT_EQ(mixChanges, 4);
    EXPECT_EQ(model().undoHistoryLabels(),
              (QStringList{QStringLiteral("ソロ"), QStringLiteral("ソロ"),
                           QStringLiteral("ミュート"), QStringLiteral("ミュート")}));
}

TEST_F(PianoRollTrackEditsTest, VolumeAndPanAreClampedAndIgnoreNonFiniteValues)
{
    struct Case {
        double value;
        double volume;
        double pan;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Volume is held to 0 to 1.5 and pan to -1 to 1, so 2.0 becomes 1.5 and 1.0. Order matters:
    // the 0.75 row must come just before the non-finite rows, which expect that value to remain.
    const Case cases[] = {{2.0, 1.5, 1.0},   {-0.3, 0.0, -0.3},  {-2.0, 0.0, -1.0},
                          {1.7, 1.5, 1.0},   {0.75, 0.75, 0.75}, {nan, 0.75, 0.75},
                          {inf, 0.75, 0.75}, {-inf, 0.75, 0.75}};
    for (const Case &c : cases) {
        model().setTrackVolume(c.value, 0);
        model().setTrackPan(c.value, 0);
        EXPECT_EQ(tracks()[0].volume, c.volume) << c.value;
        EXPECT_EQ(tracks()[0].pan, c.pan) << c.value;
    }
    // Without a pending label no step is recorded.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(PianoRollTrackEditsTest, ADragIsOneStepRestoringTheValueBeforeIt)
{
    model().setTrackVolume(1.5, 0);
    const int before = mixChanges;
    model().setIsDirty(false);
    model().setTrackVolume(1.6, 0); // 1.5 after clamping: no change at all
    EXPECT_EQ(mixChanges, before);
    EXPECT_FALSE(model().isDirty());

    model().setTrackVolume(1.0, 0);
    // The first real change uses up this label and records the state before it, here 1.0. The
    // other 19 changes find no label and add no step, so one undo goes from 0.5 straight back to
    // 1.0.
    model().pendingMixUndoLabel = AppLanguage::shared().localized(QStringLiteral("音量"));
    for (int step = 1; step <= 20; ++step)
        model().setTrackVolume(1.0 - 0.025 * step, 0);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("音量"));
    model().undo();
    EXPECT_EQ(tracks()[0].volume, 1.0);

    model().setTrackPan(0.0, 0); // unchanged: the pending label waits
    model().pendingMixUndoLabel = AppLanguage::shared().localized(QStringLiteral("パン"));
    model().setTrackPan(0.0, 0);
    EXPECT_TRUE(model().pendingMixUndoLabel.has_value());
    // The first pan value that differs takes the waiting label, so a drag that begins with an
    // unchanged value still gets its undo step.
    model().setTrackPan(0.5, 0);
    EXPECT_FALSE(model().pendingMixUndoLabel.has_value());
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("パン"));
}

} // namespace
} // namespace orvel
