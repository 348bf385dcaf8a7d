// Tempo, signature and key edits, the song settings' tempo and key, and
// inserting and deleting time through the editing model.
#include "editor_fixture.h"

#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <limits>

namespace orvel {
namespace {

using test::EditorFixture;
using test::note;
using test::song;
using test::track;

// Drives the song-level edits of the editing model and checks three things after them: the stored
// events, the number of undo steps and the dirty flag. Tests that need notes or special events put
// a document in place with setDocument, which adds no undo step, so the counts cover the edits
// alone. Undo brings back the song, including its tempo and key, but not the loop, which lives
// beside the document. Edits that are refused must leave both the undo stack and the dirty flag
// untouched.
class PianoRollSongEditsTest : public EditorFixture {
  protected:
    QList<int64_t> tempoTicks() const
    {
        QList<int64_t> ticks;
        for (const TempoEvent &e : m_model->document().tempoMap)
            ticks.append(e.tick);
        return ticks;
    }
    qsizetype undoCount() const { return m_model->undoStack().size(); }
};

TEST_F(PianoRollSongEditsTest, SettingAnEventReplacesTheOneAtItsTickWithARepairedValue)
{
    struct Case {
        double bpm;
        double stored;
    };
    // Finite tempos are clamped to 1...1000. Infinity is not clamped to the upper end but becomes
    // 120, just as NaN does.
    const Case cases[] = {{0.0, 1.0},
                          {5000.0, 1000.0},
                          {std::numeric_limits<double>::infinity(), 120.0},
                          {std::numeric_limits<double>::quiet_NaN(), 120.0},
                          {97.5, 97.5}};
    for (const Case &c : cases) {
        model().setTempo(960, c.bpm);
        // Each pass writes to the same tick, so the map must stay at two events; the assertion
        // also guards the index used next.
        ASSERT_EQ(tempoTicks(), (QList<int64_t>{0, 960}));
        EXPECT_EQ(model().document().tempoMap[1].bpm, c.stored);
    }
    model().setTempo(480, 100.0); // earlier than the existing one: sorted into place
    EXPECT_EQ(tempoTicks(), (QList<int64_t>{0, 480, 960}));
    // Five replacements at tick 960 and one insertion at 480: replacing an event costs a step just
    // as adding one does.
    EXPECT_EQ(undoCount(), 6);
    EXPECT_TRUE(model().isDirty());

    // The numerator 0 is raised to 1, and the denominator 3, which is no power of two, becomes 4.
    // Below, 99 is cut to 64 while the valid 8 is kept.
    model().setTimeSignature(1920, 0, 3);
    model().setTimeSignature(3840, 99, 8);
    const auto &signatures = model().document().timeSignatures;
    EXPECT_EQ(signatures[1].numerator, 1);
    EXPECT_EQ(signatures[1].denominator, 4);
    EXPECT_EQ(signatures[2].numerator, 64);
    EXPECT_EQ(signatures[2].denominator, 8);
    model().setKeySignature(960, 12); // fifths are stored as given
    EXPECT_EQ(model().document().keySignatures[1].fifths, 12);
}

TEST_F(PianoRollSongEditsTest, RemovalsSpareTheSongsStart)
{
    MusicDocument start = model().document();
    // The second tempo shows that the event at tick 0 is kept for its position, not just because
    // it is the last one left.
    start.tempoMap.append(TempoEvent{960, 90.0});
    model().setDocument(start);

    model().removeTimeSignature(0);
    model().removeKeySignature(0);
    model().removeTempo(0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_FALSE(model().isDirty());
    EXPECT_EQ(model().document().timeSignatures.size(), 1);

    // Only tick 0 is refused. Elsewhere the step is recorded and the song marked dirty without
    // checking that an event was there to remove.
    model().removeKeySignature(480); // nothing there: still one step
    EXPECT_EQ(undoCount(), 1);
    EXPECT_TRUE(model().isDirty());
    model().removeTempo(960);
    EXPECT_EQ(tempoTicks(), (QList<int64_t>{0}));
}

TEST_F(PianoRollSongEditsTest, SongTempoAndKeyAreUndoableAndAGestureIsOneStep)
{
    MusicDocument start = model().document();
    // No tempo at tick 0 and a key that starts late: setSongTempo has to add an event, while
    // setSongKeySignature changes the existing one and keeps its tick.
    start.tempoMap = {TempoEvent{960, 90.0}};
    start.keySignatures = {KeySignatureEvent{1920, 2}};
    model().setDocument(start);

    model().setSongTempo(140.0);
    EXPECT_EQ(tempoTicks(), (QList<int64_t>{0, 960})); // put in front, not sorted in
    EXPECT_EQ(model().document().tempoMap[0].bpm, 140.0);
    model().setSongKeySignature(-3); // the first key, wherever it is
    ASSERT_EQ(model().document().keySignatures.size(), 1);
    EXPECT_EQ(model().document().keySignatures[0].tick, 1920);
    EXPECT_EQ(undoCount(), 2);

    // An unrelated later edit undone leaves the song settings in place.
    model().setTempo(3840, 60.0);
    // If the undo state lacked the song's tempo or key, this undo would bring back older values of
    // them.
    model().undo();
    EXPECT_EQ(model().document().tempoMap[0].bpm, 140.0);
    EXPECT_EQ(model().document().keySignatures[0].fifths, -3);

    // A drag: many values, one step that goes back to before the drag.
    model().beginSongSettingsGesture();
    for (double bpm = 141.0; bpm <= 160.0; bpm += 1.0)
        model().setSongTempo(bpm);
    model().endSongSettingsGesture();
    // Twenty tempo changes between begin and end add one step to the two already there.
    EXPECT_EQ(undoCount(), 3);
    model().undo();
    EXPECT_EQ(model().document().tempoMap[0].bpm, 140.0);

    // The tempo is already 140 after the undo, so the count stays at the two steps left.
    model().setSongTempo(140.0); // no change, no step
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(PianoRollSongEditsTest, ScaleAssistFollowsTheFirstKey)
{
    struct Case {
        int64_t fifths;
        int64_t root;
    };
    // The root is seven semitones per fifth, wrapped into 0...11: -7 gives -49, which wraps to 11,
    // and 7 gives 49, which wraps to 1. The starting root 5 matches none of the cases, so a root
    // left unchanged would show.
    for (const Case &c : {Case{-7, 11}, Case{-3, 3}, Case{0, 0}, Case{1, 7}, Case{7, 1}}) {
        model().setScaleAssist(ScaleAssist{ScaleAssistMode::Off, ScaleType::Major, 5});
        model().setSongKeySignature(c.fifths);
        model().setScaleAssistFromKeySignature();
        EXPECT_EQ(model().scaleAssist().rootPitch, c.root) << c.fifths;
        // Taking the scale from the key also switches the assist on when it was off.
        EXPECT_EQ(model().scaleAssist().mode, ScaleAssistMode::Display);
    }
    model().setScaleAssist(ScaleAssist{ScaleAssistMode::Lock, ScaleType::Major, 5});
    model().setScaleAssistFromKeySignature();
    EXPECT_EQ(model().scaleAssist().mode, ScaleAssistMode::Lock); // other modes stay
    // Eight fifths lie outside the -7...7 of standard key signatures, so the assist keeps its root
    // and mode.
    model().setSongKeySignature(8);
    const ScaleAssist before = model().scaleAssist();
    model().setScaleAssistFromKeySignature();
    EXPECT_EQ(model().scaleAssist(), before);
}

TEST_F(PianoRollSongEditsTest, InsertingTimeMovesSongAndLoopAndIsOneStep)
{
    model().setDocument(song({track({note(0, 480), note(960, 480)})}));
    model().setLoopStartTick(480);
    model().setLoopEndTick(1920);
    model().insertTime(480, 240);
    EXPECT_EQ(model().document().tracks[0].notes[1].tick, 1200);
    // A loop start exactly at the insertion point moves along with the time after it.
    EXPECT_EQ(model().loopStartTick(), 720);
    EXPECT_EQ(model().loopEndTick(), 2160);
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("時間を挿入"));
    EXPECT_TRUE(model().isDirty());

    // Undo restores the song but not the loop, which is no part of it.
    model().undo();
    EXPECT_EQ(model().document().tracks[0].notes[1].tick, 960);
    EXPECT_EQ(model().loopStartTick(), 720);
}

TEST_F(PianoRollSongEditsTest, LengthsBelowOneAreRefusedWithoutAStep)
{
    model().setDocument(song({track({note(960, 480)})}));
    model().insertTime(0, 0);
    model().insertTime(0, -480);
    model().deleteTime(0, 0);
    // The length is valid here; the negative start alone makes the edit refused, and it is not
    // clamped to 0.
    model().deleteTime(-1, 480);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_FALSE(model().isDirty());
    EXPECT_EQ(model().document().tracks[0].notes[0].tick, 960);
}

TEST_F(PianoRollSongEditsTest, DeletingTimeCollapsesOrShrinksTheLoop)
{
    model().setDocument(song({track({note(0, 480), note(960, 480)})}));
    struct Case {
        int64_t start, end;
        bool enabledAfter;
        int64_t startAfter, endAfter;
    };
    const Case cases[] = {
        {600, 900, false, 480, 480},  // wholly inside: collapses and switches off
        {0, 1920, true, 0, 1440},     // contains the stretch: shrinks, stays on
        {960, 1920, true, 480, 1440}, // starts at its end: moves back
    };
    for (const Case &c : cases) {
        model().setLoopEnabled(true);
        model().setLoopStartTick(c.start);
        model().setLoopEndTick(c.end);
        // Removes ticks 480 to 960. A loop edge inside the stretch lands on 480, and one at or
        // after its end moves back by 480, so 1920 becomes 1440.
        model().deleteTime(480, 480);
        EXPECT_EQ(model().loopEnabled(), c.enabledAfter) << c.start;
        EXPECT_EQ(model().loopStartTick(), c.startAfter) << c.start;
        EXPECT_EQ(model().loopEndTick(), c.endAfter) << c.start;
        // Restores the notes for the next case. The loop is not restored, which is why each pass
        // sets all of its values again.
        model().undo();
    }
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(PianoRollSongEditsTest, ImportNoticesMoveWithInsertedTime)
{
    MusicDocument imported = song({track({note(960, 480)})});
    const NoteEvent later = imported.tracks[0].notes[0];
    addImportNotice(imported, ImportNoticeKind::fermata(), 0, later.id, later.tick, std::nullopt, 1,
                    {});
    // Sealing comes after the notice is added and records the note under its id, so the tick is
    // now held twice: in the notice's place and in the sealed copy.
    sealImportNotices(imported);
    model().setDocument(imported);
    model().insertTime(0, 480);
    EXPECT_EQ(model().document().importNotices[0].places[0].tick, 1440);
    // The sealed copy has to shift with the place, or the two would disagree about where the note
    // stands.
    EXPECT_EQ(model().document().importNotices[0].sealed.value(later.id).tick, 1440);
    // Deletes the inserted stretch instead of undoing it, so the place moves back through the edit
    // itself and not through a restored document.
    model().deleteTime(0, 480);
    EXPECT_EQ(model().document().importNotices[0].places[0].tick, 960);
}

} // namespace
} // namespace orvel
