/*
 * Checks the editor's undo history, whose steps restore the song, the pitch curve or the phoneme
 * rows. An edit first pushes the state before it and then writes the new one; undo and redo move a
 * step from one stack to the other. Groups, mixer labels and gestures fold many writes into one
 * step. The tests drive the model through these paths and compare the restored data, the sizes and
 * labels of the stacks, and the notifications sent.
 */
#include "editor_fixture.h"

#include "editor/notes/lyric_edit_session.h"

#include <functional>

namespace orvel {
namespace {

using test::EditorFixture;
using test::NotificationLog;
using test::note;
using test::song;
using test::track;
using Property = PianoRollViewModel::Property;

class SnapshotUndoTest : public EditorFixture
{
protected:
    // One song edit as the editing operations make it: a step, then the change.
    void editPitch(int64_t pitch, const QString &label = QStringLiteral("編集"))
    {
        model().pushUndo(label);
        MusicDocument edited = model().document();
        edited.tracks[0].notes[0].pitch = pitch;
        model().setDocument(edited);
    }

    int64_t pitch() { return model().document().tracks[0].notes[0].pitch; }

    // Writes the curve without recording a step, so a test decides for itself when pushF0Undo
    // takes its snapshot.
    void loadCurve(QList<float> frames, double interval = 0.005)
    {
        PitchCurve curve;
        curve.frequencies = std::move(frames);
        curve.frameIntervalSec = interval;
        model().setEditedPitchCurve(curve);
    }
};

TEST_F(SnapshotUndoTest, KeepsTheNewestHundredSteps)
{
    model().setDocument(song({track({note(0, 480, 0)})}));
    // The pitch starts at 0 and ends at 101. The limit of 100 drops the step that held pitch 0, so
    // a hundred undos end at 1.
    for (int step = 1; step <= 101; ++step)
        editPitch(step);
    EXPECT_EQ(model().undoStack().size(), 100);
    for (int step = 0; step < 100; ++step)
        model().undo();
    EXPECT_EQ(pitch(), 1); // the first edit can no longer be undone
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_EQ(model().redoStack().size(), 100);
    // With nothing left to undo, the song stays as it is and the hundred steps to redo are kept.
    model().undo();
    EXPECT_EQ(pitch(), 1);
    for (int step = 0; step < 100; ++step)
        model().redo();
    EXPECT_EQ(pitch(), 101);
}

TEST_F(SnapshotUndoTest, UndoAndRedoMoveOneStepAndLeaveDirtyAlone)
{
    model().setDocument(song({track({note(0, 480, 60)})}));
    editPitch(62);
    editPitch(64);
    model().setIsDirty(true);
    model().undo();
    EXPECT_EQ(pitch(), 62);
    // Cleared by hand, so that the check below would catch a redo that marks the song as changed.
    model().setIsDirty(false);
    model().redo();
    EXPECT_EQ(pitch(), 64);
    EXPECT_FALSE(model().isDirty());
    model().undo();
    editPitch(70); // a new edit after an undo forgets what could be redone
    EXPECT_TRUE(model().redoStack().isEmpty());
    model().redo();
    EXPECT_EQ(pitch(), 70);
}

// Every edit records a step; the redo history it clears is announced only
// when there was something to redo, so its listeners hear each edit once.
TEST_F(SnapshotUndoTest, AnEditAnnouncesEachHistoryItChanges)
{
    model().setDocument(song({track({note(0, 480, 60)})}));
    // Made after the song is loaded, so that only the edit's own notices are counted.
    NotificationLog log(model());
    model().transposeSelectedNotes(1);
    EXPECT_EQ(log.count(Property::undoStack), 1);
    EXPECT_EQ(log.count(Property::redoStack), 0);
    EXPECT_EQ(log.count(Property::document), 1);

    model().undo();
    ASSERT_EQ(model().redoStack().size(), 1);
    log.clear();
    model().transposeSelectedNotes(1);
    EXPECT_EQ(log.count(Property::undoStack), 1);
    EXPECT_EQ(log.count(Property::redoStack), 1);
    EXPECT_TRUE(model().redoStack().isEmpty());
}

TEST_F(SnapshotUndoTest, EmptyHistoriesLeaveTheSongUntouched)
{
    NotificationLog log(model());
    model().undo();
    model().redo();
    EXPECT_EQ(log.count(Property::document), 0);
    EXPECT_EQ(log.count(Property::undoStack), 1); // the stacks still announce their write
    EXPECT_EQ(log.count(Property::redoStack), 1);
}

TEST_F(SnapshotUndoTest, TellsTheMixersOnlyWhenTheTrackMixChanges)
{
    struct Case { const char *name; std::function<void(MusicDocument &)> edit; bool mixChanged; };
    // Removing or reordering tracks counts as a mix change although no mix field is written;
    // editing notes or a name does not.
    const Case cases[] = {
        {"mute", [](MusicDocument &d) { d.tracks[0].isMuted = true; }, true},
        {"solo", [](MusicDocument &d) { d.tracks[1].isSolo = true; }, true},
        {"volume", [](MusicDocument &d) { d.tracks[0].volume = 0.75; }, true},
        {"pan", [](MusicDocument &d) { d.tracks[1].pan = -0.25; }, true},
        {"remove a track", [](MusicDocument &d) { d.tracks.removeLast(); }, true},
        {"reorder tracks", [](MusicDocument &d) { d.tracks.swapItemsAt(0, 1); }, true},
        {"note edit", [](MusicDocument &d) { d.tracks[0].notes[0].pitch = 70; }, false},
        {"rename", [](MusicDocument &d) { d.tracks[0].name = QStringLiteral("Lead"); }, false},
    };
    for (const Case &c : cases) {
        // Two tracks, because some edits write to index 1 or swap the pair.
        model().setDocument(song({track({note(0, 480)}), track({})}));
        int calls = 0;
        model().onTrackMixChanged = [&] { ++calls; };
        MusicDocument edited = model().document();
        c.edit(edited);
        EXPECT_TRUE(model().performDocumentEdit(QStringLiteral("AI：テスト"), edited));
        EXPECT_TRUE(model().isDirty());
        // The count adds up over the case: edit, undo and redo call back once each, giving 1, 2
        // and 3, or it stays 0 throughout.
        EXPECT_EQ(calls, c.mixChanged ? 1 : 0) << c.name;
        model().undo();
        EXPECT_EQ(calls, c.mixChanged ? 2 : 0) << c.name;
        model().redo();
        EXPECT_EQ(calls, c.mixChanged ? 3 : 0) << c.name;
        EXPECT_EQ(model().undoStack().last().label, QStringLiteral("AI：テスト"));
        // The callback holds a reference to calls, which ends with this pass of the loop, so it
        // has to be removed before then.
        model().onTrackMixChanged = nullptr;
    }
}

TEST_F(SnapshotUndoTest, PitchCurveStepsRestoreFramesWithTheCurrentInterval)
{
    model().pushF0Undo(QStringLiteral("全リセット"));
    EXPECT_TRUE(model().undoStack().isEmpty()); // no curve, nothing to record

    loadCurve({200.0f, 210.0f}, 0.01);
    model().pushF0Undo(QStringLiteral("全リセット"));
    ASSERT_EQ(model().undoStack().size(), 1);
    EXPECT_EQ(model().undoStack().last().label, QStringLiteral("F0 / 全リセット"));
    EXPECT_EQ(model().undoStack().last().kind(), UndoEntry::Kind::F0);
    // Takes the place of the edit that follows the snapshot. Its interval of 0.005 differs from
    // the recorded 0.01: undo brings back the old frames but keeps the 0.005.
    loadCurve({0.0f, 0.0f}, 0.005);

    NotificationLog log(model());
    model().undo();
    EXPECT_EQ(log.count(Property::editedPitchCurve), 1);
    EXPECT_EQ(model().editedPitchCurve()->frequencies, (QList<float>{200.0f, 210.0f}));
    EXPECT_EQ(model().editedPitchCurve()->frameIntervalSec, 0.005);
    model().redo();
    EXPECT_EQ(model().editedPitchCurve()->frequencies, (QList<float>{0.0f, 0.0f}));

    // After a failed load cleared the curve, the step is dropped on undo.
    model().undo();
    model().redo();
    model().setEditedPitchCurve(std::nullopt);
    // The total is 1 here and becomes 0: a step that cannot be restored leaves the undo stack
    // without entering the redo stack.
    const qsizetype total = model().undoStack().size() + model().redoStack().size();
    model().undo();
    EXPECT_EQ(model().undoStack().size() + model().redoStack().size(), total - 1);
    EXPECT_FALSE(model().editedPitchCurve().has_value());
}

TEST_F(SnapshotUndoTest, TimingStepsRestoreThePhonemeRows)
{
    model().pushTimingUndo(QStringLiteral("AI：タイミング"));
    EXPECT_TRUE(model().undoStack().isEmpty());

    const QList<Phoneme> before{{0, 500000, QStringLiteral("sil")}, {500000, 900000, QStringLiteral("a")}};
    model().setPhonemes(PhonemeList{before});
    model().pushTimingUndo(QStringLiteral("AI：タイミング"));
    EXPECT_EQ(model().undoStack().last().label, QStringLiteral("AI：タイミング"));
    model().movePhonemeBoundary(1, 0.06);
    // Makes sure the boundary really moved; otherwise the comparison after the undo would pass
    // without proving anything.
    ASSERT_NE(model().phonemes()->phonemes, before);
    model().undo();
    EXPECT_EQ(model().phonemes()->phonemes, before);
    model().setPhonemes(std::nullopt);
    model().redo(); // nothing to restore into: dropped
    EXPECT_TRUE(model().redoStack().isEmpty());
    EXPECT_FALSE(model().phonemes().has_value());
}

TEST_F(SnapshotUndoTest, AGroupIsUndoneAsOneStep)
{
    model().setDocument(song({track({note(0, 480, 60)})}));
    // One snapshot with pitch 60 stands for all five edits, so a single undo goes from 65 straight
    // back to 60, not to 64.
    model().openUndoGroup(QStringLiteral("一括修正"));
    for (int p = 61; p <= 65; ++p)
        editPitch(p); // each single fix records a step of its own, suppressed here
    model().closeUndoGroup();
    EXPECT_EQ(model().undoStack().size(), 1);
    EXPECT_EQ(model().undoGroupDepth(), 0);
    model().undo();
    EXPECT_EQ(pitch(), 60);
    EXPECT_EQ(model().redoHistoryLabels(), QStringList{QStringLiteral("一括修正")});
}

TEST_F(SnapshotUndoTest, AMixerDragIsOneStep)
{
    model().setDocument(song({track({})}));
    auto drag = [&](QList<double> volumes) {
        // A drag starts by leaving only a label. The first real change uses it up to record a
        // step, and later changes find none and record nothing.
        model().pendingMixUndoLabel = QStringLiteral("音量");
        for (double volume : volumes) {
            if (model().document().tracks[0].volume == volume)
                continue; // a value that changes nothing records nothing
            // Has to come before setDocument, since the step must hold the volume from before the
            // change.
            model().recordPendingMixUndo();
            MusicDocument edited = model().document();
            edited.tracks[0].volume = volume;
            model().setDocument(edited);
        }
    };
    drag({1.0}); // changes nothing: the label waits for the next change
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_TRUE(model().pendingMixUndoLabel.has_value());
    drag({0.9, 0.8, 0.7, 0.6});
    EXPECT_EQ(model().undoStack().size(), 1);
    EXPECT_FALSE(model().pendingMixUndoLabel.has_value());
    // The new label starts a second step, which holds 0.6, the last volume of the drag before.
    drag({0.5, 0.4});
    EXPECT_EQ(model().undoHistoryLabels(), (QStringList{QStringLiteral("音量"), QStringLiteral("音量")}));
    model().undo();
    EXPECT_EQ(model().document().tracks[0].volume, 0.6);
    model().undo();
    EXPECT_EQ(model().document().tracks[0].volume, 1.0);
}

// An undo from elsewhere (the AI channel) in the middle of a gesture that
// folds its changes into one step (a tempo drag, a brush stroke, typing a
// lyric) ends that step: the rest records its own, so undoing the step
// before the gesture never takes the rest back silently.
TEST_F(SnapshotUndoTest, AnUndoFromElsewhereEndsTheStepOfAGestureInProgress)
{
    const NoteEvent sung = note(0, 480, 60, QStringLiteral("あ"));
    const struct {
        const char *what;
        std::function<void()> begin;
        std::function<void()> more;
        std::function<void()> end;
        std::function<void()> checkUndone; // after undoing the rest of the gesture
    } gestures[] = {
        {"tempo drag", [this] { model().beginSongSettingsGesture(); model().setSongTempo(130.0); },
         [this] { model().setSongTempo(140.0); }, [this] { model().endSongSettingsGesture(); },
         [this] { EXPECT_EQ(model().document().tempoMap[0].bpm, 120.0); }},
        {"brush stroke", [this] { model().brushF0(0.5, 60.0); }, [this] { model().brushF0(0.6, 62.0); },
         [this] { model().setF0BrushDragInProgress(false); },
         [this] { EXPECT_EQ(model().editedPitchCurve()->frequencies, QList<float>(400, 220.0f)); }},
    };
    for (const auto &g : gestures) {
        SCOPED_TRACE(g.what);
        model().setDocument(song({track({sung})}));
        loadCurve(QList<float>(400, 220.0f));
        // Empties the history after loading, so that the count of 2 below is the AI step and the
        // rest of the gesture.
        model().resetUndoHistory();
        editPitch(62, QStringLiteral("AI step"));
        g.begin();
        // For the tempo drag this takes 130 back to 120 and leaves only the AI step. Setting 140
        // then records a step holding 120; without that step, the next undo would take back the
        // AI's pitch and leave the 140 in place.
        model().undo(); // the gesture's step so far
        g.more();
        g.end();
        EXPECT_EQ(model().undoStack().size(), 2) << "the rest of the gesture is a step of its own";
        model().undo();
        g.checkUndone();
        EXPECT_EQ(pitch(), 62) << "the AI's step is still there";
    }

    model().setDocument(song({track({sung})}));
    model().resetUndoHistory();
    editPitch(62, QStringLiteral("AI step"));
    // One session types both texts. The undo between them makes the second apply record a new
    // step, which holds the original lyric and not the first text typed.
    LyricEditSession typing(sung.id);
    typing.apply(model(), QStringLiteral("か"));
    model().undo();
    typing.apply(model(), QStringLiteral("かい"));
    EXPECT_EQ(model().undoStack().size(), 2);
    model().undo();
    EXPECT_EQ(model().document().tracks[0].notes[0].lyric, QStringLiteral("あ"));
    EXPECT_EQ(pitch(), 62);
}

TEST_F(SnapshotUndoTest, HistoryMenusShowTheNewestTwentyNewestFirst)
{
    model().setDocument(song({track({note(0, 480)})}));
    EXPECT_TRUE(model().undoHistoryLabels().isEmpty());
    // Twenty-five steps are well below the limit of the stack, so the cut to 20 belongs to the
    // menu: labels 24 down to 5.
    for (int step = 0; step < 25; ++step)
        editPitch(step, QString::number(step));
    const QStringList labels = model().undoHistoryLabels();
    ASSERT_EQ(labels.size(), 20);
    EXPECT_EQ(labels.first(), QStringLiteral("24"));
    EXPECT_EQ(labels.last(), QStringLiteral("5"));
    model().undo();
    model().undo();
    // The step undone last comes first, as it is the next to be redone.
    EXPECT_EQ(model().redoHistoryLabels(), (QStringList{QStringLiteral("23"), QStringLiteral("24")}));
}

TEST_F(SnapshotUndoTest, ResettingTheHistoryMarksASongSwap)
{
    model().setDocument(song({track({note(0, 480)})}));
    editPitch(70);
    editPitch(71);
    // Leaves one step on each stack, so the reset has something to clear in both.
    model().undo();
    // Read after the edits, so the rise by one comes from the reset alone.
    const int64_t swap = model().documentSwapSeq();
    model().resetUndoHistory();
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_TRUE(model().redoStack().isEmpty());
    EXPECT_EQ(model().documentSwapSeq(), swap + 1);
}

} // namespace
} // namespace orvel
