// The synthesis views: the overlay during a run with a stall warning and
// with a take sung by the stand-in NEUTRINO (with a tooltip over its
// save-as button, and with the tracks its mixdown left out), the save-as
// dialog, and the synthesis log window after a failed run with its
// diagnosis.
#include "app/app_state.h"
#include "app/ui/synthesis_log/synthesis_log_window_controller.h"
#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/tool_button.h"
#include "editor/synthesis_results/left_out_tracks_line.h"
#include "quiet_wav_player.h"
#include "screenshot_scene.h"
#include "stand_in_singer.h"
#include "synthesis/neutrino_engine.h"
#include "synthesis/ui/export_save_dialog.h"
#include "synthesis/ui/quick_synth_overlay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using namespace orvel;
using screenshots::Shot;
using screenshots::StandInSinger;

// A window's lower-right corner with the overlay in it, as the main window
// places it.
struct OverlayHost {
    // The extra room widens the window and its right margin alike, so the overlay stays where it
    // was. With 240 the window is 1000 wide and the right margin 252, leaving the same 736 pixels
    // as 760 less two margins of 12.
    explicit OverlayHost(WAVPlayer &player, int roomAtRight = 0)
    {
        host.setWindowTitle(QStringLiteral("Orvel"));
        host.resize(760 + roomAtRight, 200);
        host.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(12, 12, 12 + roomAtRight, 12);
        // Takes up the height above and so pushes the overlay to the bottom.
        column->addStretch();
        overlay = new QuickSynthOverlay(player);
        overlay->setMinimumWidth(680);
        column->addWidget(overlay, 0, Qt::AlignRight | Qt::AlignBottom);
    }
    QWidget host;
    QuickSynthOverlay *overlay;
};

// Runs the event loop until the condition holds or the time is up. The condition is tested first,
// so one that already holds costs nothing. It does not tell the caller which of the two ended it,
// and it may overrun the limit by about one 50 ms round.
void wait(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Sings the first track of a fixture song with the stand-in NEUTRINO; the
// take's path, or none.
std::optional<QString> standInTake(Shot &shot)
{
    const std::optional<MusicDocument> song =
        shot.importFixture(QStringLiteral("songs/yuuyake.musicxml"));
    if (!song || song->tracks.isEmpty()) {
        // Records the reason here, so the caller only has to stop when it gets no path.
        shot.skip(QStringLiteral("the fixture song did not import"));
        return std::nullopt;
    }
    // Only the first track is handed to the singer, whatever else the song holds.
    return StandInSinger::sing(shot, song->documentWithTrack(0),
                               shot.scratchPath(QStringLiteral("synthesis-views")));
}

// A null or hidden upper window leaves just the host's picture. Otherwise it is drawn at its
// offset on screen: with the host at (200, 200), a panel at (900, 300) lands at (700, 100). What
// reaches beyond the host is cut off.
QPixmap composite(Shot &shot, QWidget *host, QWidget *above)
{
    QPixmap picture = shot.grab(host);
    QPainter p(&picture);
    if (above && above->isVisible())
        p.drawPixmap(above->geometry().topLeft() - host->geometry().topLeft(), shot.grab(above));
    return picture;
}

} // namespace

// The overlays share one player. The running and stopped states need no audio and come first; the
// others need a take, which is sung once and used for all of them.
ORVEL_SCREENSHOT_SCENE(synthesis_overlay)
{
    // Declared before every overlay, so it outlives them; each holds on to it.
    screenshots::QuietWAVPlayer player;
    {
        // The block ends this overlay before the player is given the take.
        OverlayHost running(player);
        running.host.move(200, 200);
        shot.eachLook([&] {
            // A new state is built in each look because its texts are translated, and a state kept
            // from the last look would show the wrong language.
            QuickSynthOverlay::State s;
            s.isSynthesizing = true;
            s.progress = 42.4;
            s.stage = AppLanguage::shared().localized(QStringLiteral("ニューラル推論"));
            s.eta = 125.7;
            // Does nothing when called; it is there so that the state has a handler for the log.
            s.onShowLog = [] {};
            s.stalledMessage = AppState::stallMessage();
            running.overlay->setState(s);
            shot.save(&running.host, QStringLiteral("synthesis-overlay-running"));
        });
        // The run stopped by the user, in the take's place.
        shot.eachLook([&] {
            QuickSynthOverlay::State s;
            s.stoppedNote = AppLanguage::shared().localized(QStringLiteral("合成を中止しました"));
            s.onShowLog = [] {};
            running.overlay->setState(s);
            shot.save(&running.host, QStringLiteral("synthesis-overlay-stopped"));
        });
    }

    const std::optional<QString> take = standInTake(shot);
    // The pictures above are already saved, so the scene ends normally without those that need a
    // take.
    if (!take)
        return true;
    player.load(*take);
    // Possible only once the take is loaded, as the duration comes from it. A take of 50 seconds
    // would stand at 19, so the scrub bar is caught partway.
    player.seek(player.duration() * 0.38);
    OverlayHost done(player);
    done.host.move(200, 200);
    shot.eachLook([&] {
        QuickSynthOverlay::State s;
        s.wavPath = *take;
        s.onShowLog = [] {};
        done.overlay->setState(s);
        done.host.show();
        // The waveform is not there as soon as the state is set, so events are run until it is.
        // After ten seconds the picture is taken with or without it.
        wait([&] { return bool(done.overlay->scrubBar()->waveform()); }, 10000);
        shot.save(&done.host, QStringLiteral("synthesis-overlay-take"));
    });

    // The take of a mixdown that left out the tracks without a voice, in a
    // corner as tall as the line under the take needs and the panel as wide
    // as the main window makes it.
    done.host.hide();
    OverlayHost leftOut(player);
    leftOut.host.resize(leftOut.host.width(), 320);
    // Lifts the minimum of 680 set by the constructor, so the panel takes its width from its own
    // content.
    leftOut.overlay->setMinimumWidth(0);
    leftOut.host.move(200, 200);
    MusicDocument band;
    // Cleared first, so that the numbers passed below count from the first name added here.
    band.tracks.clear();
    for (const char *name : {"Vocal", "Piano", "Bass", "Drums", "Strings", "Guitar", "Pad"}) {
        MusicTrack track;
        track.name = QString::fromUtf8(name);
        band.tracks.append(track);
    }
    shot.eachLook([&] {
        QuickSynthOverlay::State s;
        s.wavPath = *take;
        s.onShowLog = [] {};
        // Six of the seven tracks are left out, Piano to Pad at 1 to 6; Vocal at 0 is the one
        // sung.
        s.takeNotice = leftOutTracksLine(band, {1, 2, 3, 4, 5, 6});
        leftOut.overlay->setState(s);
        leftOut.host.show();
        wait([&] { return bool(leftOut.overlay->scrubBar()->waveform()); }, 10000);
        Shot::settle();
        shot.save(&leftOut.host, QStringLiteral("synthesis-overlay-take-left-out"));
    });

    // The tooltip over the save-as button, where the pointer rests; the
    // picture has room at the right for it.
    leftOut.host.hide();
    // The 240 pixels are where the tooltip can spread, since the joined picture ends at the host's
    // edge.
    OverlayHost hovered(player, 240);
    hovered.host.move(200, 200);
    StudioTooltipController &tooltip = StudioTooltipController::shared();
    // Kept for the end of the scene: the controller is shared, and the scenes run after this one
    // need its usual timing and pointer.
    const StudioTooltipController::Environment saved = tooltip.environment();
    StudioTooltipController::Environment env = saved;
    env.schedule = [](std::chrono::milliseconds, std::function<void()> action) { action(); };
    env.isApplicationActive = [] { return true; };
    ToolButton *button = hovered.overlay->saveAsButton();
    // The centre is mapped when the controller asks, by which time the host is shown and the
    // button has its place.
    env.pointer = [button] { return button->mapToGlobal(button->rect().center()); };
    tooltip.setEnvironment(env);
    shot.eachLook([&] {
        QuickSynthOverlay::State s;
        s.wavPath = *take;
        s.onShowLog = [] {};
        hovered.overlay->setState(s);
        hovered.host.show();
        wait([&] { return bool(hovered.overlay->scrubBar()->waveform()); }, 10000);
        Shot::settle();
        tooltip.hover(true, AppLanguage::shared().localized(
                                QStringLiteral("別名で保存 / 形式変換（WAV / M4A / AIFF）")));
        Shot::settle();
        QLabel stage;
        // The panel has to be drawn before the hover ends, because a hidden panel is left out of
        // the picture.
        stage.setPixmap(composite(shot, &hovered.host, tooltip.panel()));
        tooltip.hover(false, QString());
        // Below the host, which covers 200 to 400 down the screen.
        stage.move(200, 500);
        shot.save(&stage, QStringLiteral("synthesis-tooltip"));
    });
    // Needed before the overlay goes, as the staged pointer function holds the address of its
    // button.
    tooltip.setEnvironment(saved);
    return true;
}

// The dialog is made anew in each look, so none of its texts or colours carry over from the last
// one.
ORVEL_SCREENSHOT_SCENE(synthesis_save_as)
{
    shot.eachLook([&] {
        ExportSaveDialog dialog(QStringLiteral("output"));
        dialog.setDirectory(shot.scratchPath(QString()));
        dialog.setFormat(AudioExporter::Format::M4a);
        dialog.resize(820, 560);
        shot.save(&dialog, QStringLiteral("synthesis-save-as"));
    });
    return true;
}

// Nothing is run: the log, the progress and the result are written into the state, and the log
// window shows them as it would after a real failure.
ORVEL_SCREENSHOT_SCENE(synthesis_log)
{
    AppState state;
    state.editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/NEUTRINO"); });
    // The error line is the dynamic loader's message for a missing shared library, and 127 is the
    // status the loader exits with in that case. The long line is there to show wrapping.
    const QStringList log{
        QStringLiteral("=== NEUTRINO run started ==="),
        QStringLiteral("musicXMLtoLabel score/musicxml/output.musicxml"),
        QStringLiteral("✓ Label conversion finished"),
        QStringLiteral("[STDERR] ./bin/NEUTRINO: error while loading shared libraries: "
                       "libonnxruntime.so.1.17.0: cannot open shared object file: No such file or directory"),
        QStringLiteral("⚠ NEUTRINO exited with status 127"),
        QStringLiteral("The run reported 1 error; see the lines above. A long line wraps at word "
                       "boundaries inside the log panel so nothing is cut off at the right edge."),
        QStringLiteral("run finished"),
    };
    state.setSynthesisLog(log);
    state.setSynthesisProgress(40);
    state.setLastSynthesisSucceeded(false);
    SynthesisLogWindowController &controller = SynthesisLogWindowController::shared();
    shot.eachLook([&] {
        controller.show(state);
        Shot::settle(20);
        shot.save(controller.window(), QStringLiteral("synthesis-log-failed"));
    });
    // The controller is shared and outlives the local state its window shows, so the window is
    // closed while that state still exists.
    if (controller.window())
        controller.window()->close();
    // Lets the events left by the close run before the state is destroyed.
    Shot::settle();
    return true;
}
