// The track controls of the window benchmarks: mute and solo clicked and
// the volume fader dragged on the mixer's strip of the current track, each
// with its undo and redo, and a click on another track's lane in the main
// window's track view.
#include "app/ui/mixer/mixer_channel_strip.h"
#include "app/ui/mixer/mixer_view.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/track_lane_view.h"
#include "editor/ui/arrangement/track_toggle_button.h"
#include "editor/ui/arrangement/vertical_volume_slider.h"
#include "support/bench_windows.h"
#include "support/window_edit_lines.h"
#include "support/window_input.h"
#include "window_lines.h"

#include <functional>

// Each benchmark repeats one user action on the track at index 3, up to five times. A repetition
// calls startLine() first, then looks the widget up afresh, notes the model's value and measures
// the input. The mute, solo and gain lines go on to an undo and redo, checked against the noted
// value, while the track switch is checked against the current index. A recorded failure ends the
// loop, and the line is printed either way.
ORVEL_WINDOW_LINE_TARGETS(mute, "mute", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(muteUndo, "mute_undo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(muteRedo, "mute_redo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(solo, "solo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(soloUndo, "solo_undo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(soloRedo, "solo_redo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(gain, "gain", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(gainUndo, "gain_undo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(gainRedo, "gain_redo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(switchTrack, "switch_track", twoFrames);

namespace orvel::bench::window_lines {
namespace {

constexpr int kRepetitions = 5;
// Counts from zero, so this is the fourth track. switchTrack() also reads index 4, so the song
// needs at least five tracks.
constexpr int kTrack = 3;
constexpr int kFaderMoves = 4;

// Gives null when the mixer has three strips or fewer, which callers turn into a failed line. The
// strips are taken to stand in the order of the document's tracks.
MixerChannelStrip *trackStrip(BenchWindows &windows)
{
    const QList<MixerChannelStrip *> &strips = windows.mixer()->strips();
    return strips.size() > kTrack ? strips.at(kTrack) : nullptr;
}

// The reference points into the live document, so callers read one field at once and call again
// after an edit rather than keep it.
const MusicTrack &track(BenchWindows &windows)
{
    return windows.model().document().tracks.at(kTrack);
}

// Shared by mute and solo: the getter picks the button on the strip, and the member pointer picks
// the flag that the click must flip.
void toggle(BenchWindows &windows, const std::string &name,
            const std::function<QWidget *(MixerChannelStrip &)> &button, bool MusicTrack::*flag)
{
    EditLines lines(windows, name);
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i) {
        // When startLine() fails the strip is not looked up at all, so both cases end in the same
        // failure below.
        MixerChannelStrip *strip = windows.startLine(kTrack) ? trackStrip(windows) : nullptr;
        if (!strip) {
            lines.edit().fail("the mixer shows no strip of the track");
            break;
        }
        // Taken anew in each repetition, so the check works whichever way the flag starts. With
        // false here, the check below is true after the click and false once it is undone.
        const bool before = track(windows).*flag;
        lines.beforeEdit();
        lines.edit().measure([&] { click(button(*strip)); });
        lines.undoAndRedo([&] { return track(windows).*flag != before; });
    }
    lines.print();
}

} // namespace

void mute(benchmark::State &, BenchWindows &windows)
{
    toggle(windows, "mute", [](MixerChannelStrip &strip) { return strip.muteButton(); }, &MusicTrack::isMuted);
}

void solo(benchmark::State &, BenchWindows &windows)
{
    toggle(windows, "solo", [](MixerChannelStrip &strip) { return strip.soloButton(); }, &MusicTrack::isSolo);
}

// The fader pressed in its middle and dragged up a few points at a time;
// each move is one event of the line, the moves coming two frames apart.
void gain(benchmark::State &, BenchWindows &windows)
{
    EditLines lines(windows, "gain");
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i) {
        MixerChannelStrip *strip = windows.startLine(kTrack) ? trackStrip(windows) : nullptr;
        if (!strip) {
            lines.edit().fail("the mixer shows no strip of the track");
            break;
        }
        VerticalVolumeSlider *fader = strip->fader();
        const double before = track(windows).volume;
        // The centre is taken from a QRectF because QRect rounds to whole points: a height of 101
        // gives 50.5 here, not 50.
        const QPointF start = QRectF(fader->rect()).center();
        lines.beforeEdit();
        lines.edit().measure([&] { press(fader, start); }, false);
        // Counts from 1 so that the first move already travels: the offsets are 3, 6, 9 and 12
        // points, subtracted because y grows downwards.
        for (int move = 1; move <= kFaderMoves; ++move)
            lines.edit().measureMove([&] { moveTo(fader, start - QPointF(0, 3.0 * move)); }, kTwoFramesMs);
        // Released where the last move ended, 12 points above the start, so the release adds no
        // travel of its own.
        lines.edit().measure([&] { release(fader, start - QPointF(0, 3.0 * kFaderMoves)); }, false);
        // An exact comparison of doubles: it turns false after the undo only if the very same
        // volume comes back.
        lines.undoAndRedo([&] { return track(windows).volume != before; });
    }
    lines.print();
}

// A press on the lane of the track below the current one.
void switchTrack(benchmark::State &, BenchWindows &windows)
{
    WindowLine line(windows.meter(), windows.notes(), "switch_track");
    for (int i = 0; i < kRepetitions && !line.failed(); ++i) {
        // The row is found by the track's id, not by its position in the view, and only after
        // startLine() has succeeded.
        PianoRollTrackRow *row = windows.startLine(kTrack)
                                     ? windows.trackView()->row(windows.model().document().tracks.at(kTrack + 1).id)
                                     : nullptr;
        TrackLaneView *lane = row ? row->findChild<TrackLaneView *>() : nullptr;
        if (!lane) {
            line.fail("the track view shows no lane of the track");
            break;
        }
        line.measure([&] { click(lane); });
        line.endRepetition();
        // Read after the measured click, so the check costs the figure nothing. A failure here
        // also stops the loop.
        if (windows.model().currentTrackIndex() != kTrack + 1)
            line.fail("the click did not make the track current");
    }
    line.print();
}

} // namespace orvel::bench::window_lines
