// The pitch-curve tools through the editing model, at 120 BPM and 480 ticks
// per quarter (960 ticks a second) on a curve of 5 ms frames.
#include "editor_fixture.h"

#include <cmath>
#include <numbers>

namespace orvel {
namespace {

using test::EditorFixture;
using test::note;
using test::song;
using test::track;

// Checks the pitch tools of the editing model by the frames they write and the undo steps they
// leave. Most tests load one flat curve as both the original and the edited one, run a tool, then
// read single frames back by time. Vibrato, smoothing and straightening work on a range taken from
// the selected notes or, with none selected, from the playhead, so the selection or playhead is
// set first. The brush takes its own position instead, and its calls join into one stroke until
// the drag flag is cleared.
constexpr double kFrame = 0.005;

float hz(double pitch)
{
    return static_cast<float>(440.0 * std::pow(2.0, (pitch - 69.0) / 12.0));
}

class PianoRollPitchEditsTest : public EditorFixture {
  protected:
    // Two seconds of curve: voiced at 220 Hz except frames 300...309.
    void loadCurve()
    {
        PitchCurve curve;
        curve.frameIntervalSec = kFrame;
        curve.frequencies = QList<float>(400, 220.0f);
        for (int i = 300; i < 310; ++i)
            curve.frequencies[i] = 0.0f;
        // Both curves start out equal, so isF0Edited() stays false until a tool really changes a
        // frame.
        model().setOriginalPitchCurve(curve);
        model().setEditedPitchCurve(curve);
    }
    // Dereferences the optional curve, so a curve must be loaded before this is called.
    const QList<float> &frames() const { return m_model->editedPitchCurve()->frequencies; }
    qsizetype undoCount() const { return m_model->undoStack().size(); }
    static qsizetype frameAt(double seconds)
    {
        // The small addend saves a quotient that rounding left just under a whole number:
        // 219.9999999 still gives frame 220, not 219.
        return static_cast<qsizetype>(std::trunc(seconds / kFrame + 1e-6));
    }
};

TEST_F(PianoRollPitchEditsTest, WithoutACurveNothingHappens)
{
    model().brushF0(1.0, 60.0);
    model().applyVibrato(40.0, 5.5);
    model().smoothF0(9);
    model().straightenF0();
    model().resetF0();
    // With no curve the tools must give up before they record an undo step, not merely leave the
    // frames alone.
    EXPECT_EQ(undoCount(), 0);
    EXPECT_FALSE(model().isDirty());
    EXPECT_FALSE(model().isF0Edited());
}

TEST_F(PianoRollPitchEditsTest, RangeIsTheSelectionOrASecondAroundThePlayhead)
{
    model().setDocument(song({track({note(960, 480), note(1920, 960)})}));
    model().setPlayheadTick(192); // 0.2 s
    auto range = model().f0EditRange();
    // 0.2 s minus half a second would be negative, so the start is held at 0 while the end stays
    // at 0.7 s.
    EXPECT_DOUBLE_EQ(range.start, 0.0);
    EXPECT_DOUBLE_EQ(range.end, 0.7);
    model().setPlayheadTick(960);
    range = model().f0EditRange();
    EXPECT_DOUBLE_EQ(range.start, 0.5);
    EXPECT_DOUBLE_EQ(range.end, 1.5);
    model().selectAllNotes();
    range = model().f0EditRange();
    // The range spans from the first selected start to the last selected end, 960 to 2880 ticks,
    // and includes the gap between the notes.
    EXPECT_DOUBLE_EQ(range.start, 1.0);
    EXPECT_DOUBLE_EQ(range.end, 3.0);
}

TEST_F(PianoRollPitchEditsTest, BrushClickPaintsTwiceTheHalfWidthVoicedOrNot)
{
    loadCurve();
    for (int64_t transpose : {int64_t{0}, int64_t{-12}}) {
        model().setF0TransposeSemitones(transpose);
        // Ends the stroke of the pass before; otherwise the second click would continue it and the
        // two would share one undo step.
        model().setF0BrushDragInProgress(false);
        model().brushF0(1.51, 69.0); // over the silent frames 300...309
        // The transpose is added to the painted pitch: 69 - 12 = 57, which is 220 Hz.
        const float expected = transpose == 0 ? 440.0f : 220.0f;
        // The brush reaches 20 ms to each side, so a click at 1.51 s paints frames 298 to 306,
        // both ends included.
        for (qsizetype i = frameAt(1.49); i <= frameAt(1.53); ++i)
            EXPECT_FLOAT_EQ(frames()[i], expected) << i;
        EXPECT_EQ(frames()[frameAt(1.49) - 1], 220.0f);
        EXPECT_EQ(frames()[frameAt(1.53) + 1], 0.0f);
    }
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("F0 / F0 ブラシ"));
    EXPECT_FALSE(model().isDirty()) << "the song file holds no curve";
}

TEST_F(PianoRollPitchEditsTest, ADragDrawsARampAndIsOneStep)
{
    loadCurve();
    model().brushF0(1.0, 60.0);
    model().brushF0(1.1, 62.0);
    model().setF0BrushDragInProgress(false);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FLOAT_EQ(frames()[frameAt(0.98)], hz(60.0));
    EXPECT_FLOAT_EQ(frames()[frameAt(1.0)], hz(60.0));
    // The ramp is linear in semitones. A ramp linear in Hz would give about 277.65 here instead of
    // 277.18, which the tolerance of 0.01 tells apart.
    EXPECT_NEAR(frames()[frameAt(1.05)], hz(61.0), 0.01);
    EXPECT_FLOAT_EQ(frames()[frameAt(1.1)], hz(62.0));
    EXPECT_FLOAT_EQ(frames()[frameAt(1.12)], hz(62.0));
    EXPECT_EQ(frames()[frameAt(1.12) + 1], 220.0f);
    EXPECT_EQ(frames()[frameAt(0.98) - 1], 220.0f);

    model().undo();
    EXPECT_FALSE(model().isF0Edited());
}

TEST_F(PianoRollPitchEditsTest, BrushSpansThatLeaveTheCurveChangeNoFrame)
{
    loadCurve();
    model().setIsDirty(false);
    // At 1.99 s the brush would reach 2.01 s, past the last frame, 399. The stroke is dropped
    // whole, not clipped to the frames that exist.
    for (double at : {1.99, 2.5}) {
        model().setF0BrushDragInProgress(false);
        model().brushF0(at, 60.0);
    }
    EXPECT_FALSE(model().isF0Edited());
    EXPECT_FALSE(model().isDirty());
    // The lead-in shifts score time onto the curve.
    model().setF0DisplayOffsetSec(0.1);
    model().setF0BrushDragInProgress(false);
    model().brushF0(1.0, 60.0);
    EXPECT_FLOAT_EQ(frames()[frameAt(1.1)], hz(60.0));
}

TEST_F(PianoRollPitchEditsTest, VibratoFollowsTheSineFromTheRangesFirstFrame)
{
    loadCurve();
    model().setDocument(song({track({note(960, 4), note(1344, 192)})}));
    model().setSelectedNoteIDs({model().document().tracks[0].notes[0].id}); // shorter than a frame
    model().setIsDirty(false);
    model().applyVibrato(40.0, 5.5);
    EXPECT_FALSE(model().isF0Edited());
    // The undo step is recorded even though the range is too short to change a frame.
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(model().isDirty());

    model().setSelectedNoteIDs({model().document().tracks[0].notes[1].id}); // 1.4 ... 1.6 s
    model().applyVibrato(40.0, 5.5);
    const qsizetype a = frameAt(1.4);
    const float amplitude = static_cast<float>(std::pow(2.0, 40.0 / 1200.0)) - 1.0f;
    EXPECT_EQ(frames()[a], 220.0f);
    // Seven frames in, the sine is at 0.19 of a cycle and raises the pitch; nineteen frames in, it
    // is at 0.52 and has just turned below zero.
    for (qsizetype i : {a + 7, a + 19}) {
        const auto factor = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * 5.5 * kFrame * double(i - a)) + 1.0);
        EXPECT_FLOAT_EQ(frames()[i], 220.0f * factor) << i;
    }
    EXPECT_EQ(frames()[305], 0.0f); // unvoiced frames stay silent
    EXPECT_EQ(frames()[frameAt(1.6) + 1], 220.0f);
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("F0 / ビブラート"));
}

TEST_F(PianoRollPitchEditsTest, SmoothingAndStraighteningActOnTheRange)
{
    loadCurve();
    PitchCurve curve = *model().editedPitchCurve();
    curve.frequencies[100] = 310.0f;
    model().setEditedPitchCurve(curve);
    model().setPlayheadTick(480); // 0.5 s: range 0 ... 1 s
    model().smoothF0(9);
    // (8 × 220 + 310) / 9 = 230. The exact value also shows that the averages read the curve as it
    // was before smoothing, not neighbours already smoothed.
    EXPECT_FLOAT_EQ(frames()[100], 230.0f);
    EXPECT_FLOAT_EQ(frames()[96], 230.0f);
    // The window reaches four frames each way, so frame 96 still sees the peak at 100 and frame 95
    // does not.
    EXPECT_EQ(frames()[95], 220.0f);

    // No note in the range: every voiced frame takes the median.
    model().straightenF0();
    EXPECT_EQ(frames()[100], 220.0f);
    EXPECT_EQ(model().undoHistoryLabels(),
              (QStringList{QStringLiteral("F0 / 直線化"), QStringLiteral("F0 / スムージング")}));
}

TEST_F(PianoRollPitchEditsTest, StraighteningSetsEachNotesFramesToItsPitch)
{
    loadCurve();
    model().setDocument(
        song({track({note(960, 240, 60), note(1440, 384, 67)})})); // 1.0-1.25 s, 1.5-1.9 s
    model().selectAllNotes();
    model().straightenF0();
    EXPECT_FLOAT_EQ(frames()[frameAt(1.1)], hz(60.0));
    EXPECT_EQ(frames()[frameAt(1.4)], 220.0f);          // between the notes: untouched
    EXPECT_FLOAT_EQ(frames()[frameAt(1.52)], hz(67.0)); // voiced or not
    EXPECT_TRUE(model().isF0Edited());

    // The reset is itself undoable, so undoing it brings the straightened curve back.
    model().resetF0();
    EXPECT_FALSE(model().isF0Edited());
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("F0 / 全リセット"));
    model().undo();
    EXPECT_TRUE(model().isF0Edited());
}

} // namespace
} // namespace orvel
