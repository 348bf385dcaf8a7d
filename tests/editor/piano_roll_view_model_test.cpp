/*
 * Drives the view model through its setters and checks what it then holds, which property
 * notifications it sends and which values survive a restart. The fixture supplies the model under
 * test and a restarted one that reads the same settings. Several tests write a whole song first,
 * because the track index, the zoom and the scroll are all adjusted when a document arrives.
 * Counts and revisions are sampled just before the write under test, so earlier set-up does not
 * show in them.
 */
#include "editor_fixture.h"

#include <functional>
#include <limits>

namespace orvel {
namespace {

using test::EditorFixture;
using test::NotificationLog;
using test::note;
using test::song;
using test::track;
using Property = PianoRollViewModel::Property;

class PianoRollViewModelTest : public EditorFixture
{
};

TEST_F(PianoRollViewModelTest, StartsWithABlankNewSong)
{
    EXPECT_TRUE(model().document().madeAsNewProject);
    EXPECT_EQ(model().document().tracks.size(), 1);
    // The zoom values here are the ones the notification test below writes back as equal values,
    // so changing a default means changing those rows too.
    EXPECT_EQ(model().pixelsPerBeat(), 80.0);
    EXPECT_EQ(model().noteHeight(), 14.0);
    EXPECT_EQ(model().arrangePixelsPerBeat(), 32.0);
    EXPECT_EQ(model().quantizeValue(), QuantizeValue::Sixteenth);
    EXPECT_EQ(model().defaultNoteLength(), QuantizeValue::Quarter);
    EXPECT_TRUE(model().showWaveform());
    EXPECT_EQ(model().f0BrushHalfSec(), 0.02);
    EXPECT_EQ(model().velocityLaneHeight(), 100.0);
}

TEST_F(PianoRollViewModelTest, EqualWritesNotifyOnlyWhereEveryWriteCounts)
{
    struct Case { const char *name; Property property; std::function<void(PianoRollViewModel &)> write; bool notifies; };
    // The rows marked false write the value a new model already holds, such as 80.0 for the zoom,
    // and must stay silent. The rows marked true also write what is there already, yet each write
    // has to reach the listeners.
    const Case cases[] = {
        {"isDirty", Property::isDirty, [](auto &m) { m.setIsDirty(false); }, false},
        {"pixelsPerBeat", Property::pixelsPerBeat, [](auto &m) { m.setPixelsPerBeat(80.0); }, false},
        {"selection", Property::selectedNoteIDs, [](auto &m) { m.setSelectedNoteIDs({}); }, false},
        {"scaleAssist", Property::scaleAssist, [](auto &m) { m.setScaleAssist(ScaleAssist{}); }, false},
        {"phonemes", Property::phonemes, [](auto &m) { m.setPhonemes(std::nullopt); }, false},
        {"liveIssues", Property::liveIssues, [](auto &m) { m.setLiveIssues({}); }, false},
        {"arrangeZoom", Property::arrangePixelsPerBeat, [](auto &m) { m.setArrangePixelsPerBeat(32.0); }, false},
        {"document", Property::document, [](auto &m) { m.setDocument(m.document()); }, true},
        {"lastExport", Property::lastSynthesisExport, [](auto &m) { m.setLastSynthesisExport(std::nullopt); }, true},
        {"logMapping", Property::lastSynthesisLogMapping, [](auto &m) { m.setLastSynthesisLogMapping({}); }, true},
        {"waveform", Property::waveform, [](auto &m) { m.setWaveform(nullptr); }, true},
        {"originalCurve", Property::originalPitchCurve, [](auto &m) { m.setOriginalPitchCurve(std::nullopt); }, true},
        {"editedCurve", Property::editedPitchCurve, [](auto &m) { m.setEditedPitchCurve(std::nullopt); }, true},
        {"undoStack", Property::undoStack, [](auto &m) { m.setUndoStack({}); }, true},
        {"redoStack", Property::redoStack, [](auto &m) { m.setRedoStack({}); }, true},
    };
    for (const Case &c : cases) {
        // A new log for each row counts only that row's write, so an earlier notification cannot
        // make up for a missing one.
        NotificationLog log(model());
        c.write(model());
        EXPECT_EQ(log.count(c.property), c.notifies ? 1 : 0) << c.name;
    }
    // A different value always notifies.
    NotificationLog log(model());
    model().setIsDirty(true);
    model().setPixelsPerBeat(120.0);
    EXPECT_EQ(log.count(Property::isDirty), 1);
    EXPECT_EQ(log.count(Property::pixelsPerBeat), 1);
}

TEST_F(PianoRollViewModelTest, CurrentTrackOutsideTheSongIsAFreshTrackThatCannotBeWritten)
{
    // One track and an index of 5 put the current track outside the list, and the getter then has
    // no stored track to return.
    model().setDocument(song({track({note(0, 480)})}));
    model().setCurrentTrackIndex(5);
    const MusicTrack first = model().currentTrack();
    const MusicTrack second = model().currentTrack();
    EXPECT_EQ(first.name, QStringLiteral("Track 1"));
    EXPECT_TRUE(first.notes.isEmpty());
    // Each read builds another track with its own id, so the id of such a track cannot be used to
    // find it again.
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.id, model().document().tracks[0].id);

    NotificationLog log(model());
    MusicTrack written = first;
    written.notes.append(note(0, 10));
    // The write is dropped whole: nothing is added to the song, no listener is called and the song
    // stays unmodified.
    model().setCurrentTrack(written);
    EXPECT_FALSE(log.any());
    EXPECT_FALSE(model().isDirty());
}

TEST_F(PianoRollViewModelTest, WritingTheCurrentTrackReplacesItAndMarksTheSongDirty)
{
    model().setDocument(song({track({}), track({})}));
    // The second of two tracks is edited, so a write that ignored the index would land in the
    // first and fail the check on it.
    model().setCurrentTrackIndex(1);
    MusicTrack edited = model().currentTrack();
    edited.notes.append(note(960, 480));
    model().setCurrentTrack(edited);
    EXPECT_EQ(model().document().tracks[1].notes.size(), 1);
    EXPECT_TRUE(model().document().tracks[0].notes.isEmpty());
    EXPECT_TRUE(model().isDirty());
}

TEST_F(PianoRollViewModelTest, SongChangesKeepTheTrackIndexInRangeAndResetZoomOnlyForNewTrackLists)
{
    const MusicDocument three = song({track({note(0, 480)}), track({}), track({})});
    model().arrangeViewportWidth = 100.0;
    model().setDocument(three);

    // An index past the end falls back to the last track: with 2 current, three tracks cut to two
    // give 1, and an empty list gives 0, not -1. A note edit leaves the track list alone and keeps
    // the zoom of 200, while adding or removing a track brings back 80.
    struct Case { const char *name; std::function<MusicDocument(MusicDocument)> edit; qsizetype current; qsizetype expectedIndex; double expectedZoom; bool scrollKept; };
    const Case cases[] = {
        {"note edit", [](MusicDocument d) { d.tracks[0].notes[0].pitch = 62; return d; }, 2, 2, 200.0, true},
        {"delete the current last track", [](MusicDocument d) { d.tracks.removeLast(); return d; }, 2, 1, 80.0, true},
        {"delete every track", [](MusicDocument d) { d.tracks.clear(); return d; }, 2, 0, 80.0, false},
        {"add a track", [](MusicDocument d) { d.tracks.append(MusicTrack{}); return d; }, 0, 0, 80.0, true},
        {"another song", [](MusicDocument) { return song({track({})}); }, 0, 0, 80.0, false},
    };
    for (const Case &c : cases) {
        // The song goes back first because the previous row left its own edited one, and loading
        // it can move the index and reset the zoom. Both are therefore set after it.
        model().setDocument(three);
        model().setCurrentTrackIndex(c.current);
        model().setPixelsPerBeat(200.0);
        model().setArrangeScrollX(50.0);
        // If the scroll had never reached 50, the rows that expect 0 would pass without testing
        // anything.
        ASSERT_EQ(model().arrangeScrollX(), 50.0) << c.name;
        // The edit works on a copy of the model's own document, so tracks it does not touch are
        // still the same tracks to the model.
        model().setDocument(c.edit(model().document()));
        EXPECT_EQ(model().currentTrackIndex(), c.expectedIndex) << c.name;
        EXPECT_EQ(model().pixelsPerBeat(), c.expectedZoom) << c.name;
        EXPECT_EQ(model().arrangeScrollX(), c.scrollKept ? 50.0 : 0.0) << c.name;
    }
}

TEST_F(PianoRollViewModelTest, ArrangeZoomIsReadClampedAndPersistedOnEveryWrite)
{
    struct Stored { QVariant value; double expected; };
    // Stored values are held between 4 and 320, so 1000 gives 320 and 1 gives 4. Text converts to
    // 0 and is then raised to 4, whereas a missing or infinite value gives the default of 32.
    const Stored stored[] = {
        {1000.0, 320.0}, {1.0, 4.0}, {QVariant(), 32.0}, {QStringLiteral("wide"), 4.0},
        {std::numeric_limits<double>::infinity(), 32.0}, {64.0, 64.0},
    };
    for (const Stored &s : stored) {
        // An invalid variant stands for a key that was never stored, so the key is removed to
        // clear the previous row's value.
        if (s.value.isValid())
            m_settings->setValue(QLatin1String(PianoRollViewModel::kArrangeZoomKey), s.value);
        else
            m_settings->remove(QLatin1String(PianoRollViewModel::kArrangeZoomKey));
        EXPECT_EQ(restartedModel()->arrangePixelsPerBeat(), s.expected) << s.value.toString().toStdString();
    }

    model().setArrangePixelsPerBeat(500.0);
    EXPECT_EQ(model().arrangePixelsPerBeat(), 320.0);
    // The clamped 320 is what gets stored, not the 500 that was asked for.
    EXPECT_EQ(restartedModel()->arrangePixelsPerBeat(), 320.0);
    model().setArrangePixelsPerBeat(std::numeric_limits<double>::infinity());
    EXPECT_EQ(model().arrangePixelsPerBeat(), 32.0);

    // An automation run neither reads nor writes the stored zoom.
    PianoRollViewModel automation(nullptr);
    EXPECT_EQ(automation.arrangePixelsPerBeat(), 32.0);
    automation.setArrangePixelsPerBeat(100.0);
    // The 32 left by the infinite write is still stored, so the automation model's 100 did not
    // reach the settings.
    EXPECT_EQ(restartedModel()->arrangePixelsPerBeat(), 32.0);
}

TEST_F(PianoRollViewModelTest, EveryChangeTheCheckCanSeeRaisesTheValidationRevision)
{
    MusicDocument base = song({track({note(0, 480), note(480, 480)})});
    base.tracks[0].characterName = QStringLiteral("VOICE");
    model().setDocument(base);
    // Edits that a content hash of tick, length, pitch, lyric and breath, the
    // first tempo and the first signature would all miss.
    const std::function<void(MusicDocument &)> edits[] = {
        [](MusicDocument &d) { d.tracks[0].notes[0].velocity = 0; },
        [](MusicDocument &d) { d.tracks[0].notes[0].slurToNext = true; },
        [](MusicDocument &d) { d.tempoMap.append(TempoEvent{7680, 90.0}); },
        [](MusicDocument &d) { d.timeSignatures.append(TimeSignatureEvent{7680, 3, 4}); },
    };
    for (const auto &edit : edits) {
        // Edits build on each other, since each starts from the document the previous one left;
        // every step still differs from the song before it.
        MusicDocument edited = model().document();
        edit(edited);
        const uint64_t before = model().validationRevision();
        model().setDocument(edited);
        // Only a rise is required, not a step of one, so a single change may raise the revision
        // more than once.
        EXPECT_GT(model().validationRevision(), before);
    }
    model().setDocument(song({track({}), track({})}));
    // Sampled after the new song is loaded, otherwise the load's own rise would hide a track
    // switch that raised nothing.
    uint64_t before = model().validationRevision();
    model().setCurrentTrackIndex(1);
    EXPECT_GT(model().validationRevision(), before);
    before = model().validationRevision();
    model().invalidateValidation(); // e.g. the voice ranges were read again
    EXPECT_GT(model().validationRevision(), before);
    before = model().validationRevision();
    model().setPlayheadTick(960);
    // Moving the playhead changes nothing the check looks at, so it must not make earlier results
    // stale.
    EXPECT_EQ(model().validationRevision(), before);
}

TEST_F(PianoRollViewModelTest, ClearLoopEmptiesTheRange)
{
    // A real range from 480 to 1920 is set first, so the zeros below come from clearing and not
    // from the initial state.
    model().beginLoopSelection(480);
    model().updateLoopSelection(480, 1920);
    model().clearLoop();
    EXPECT_FALSE(model().loopEnabled());
    EXPECT_EQ(model().loopStartTick(), 0);
    EXPECT_EQ(model().loopEndTick(), 0);
}

} // namespace
} // namespace orvel
