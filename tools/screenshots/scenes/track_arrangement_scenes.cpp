// The track arrangement with a six-part piano piece read from a MIDI file
// (one part sounding chords, a track of pedal marks without notes): the
// ruler with a loop and the playhead mid-song, the cards (one track
// soloed, one muted), the lanes, the splitter and the scroll bar; a voice
// list open under a card; and a card's colour popover.
#include "app/app_state.h"
#include "app/ui/piano_roll_window/arrangement_track_row.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "base/ui/popover_frame.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/track_header_card.h"
#include "screenshot_scene.h"

#include <QDateTime>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace orvel;
using orvel::screenshots::Shot;

namespace {

std::unique_ptr<AppState> arrangementApp(Shot &shot)
{
    AppStateEnvironment environment;
    environment.supportFolder = shot.scratchPath(QStringLiteral("track-arrangement-support"));
    environment.defaults = std::make_shared<QSettings>(
        shot.scratchPath(QStringLiteral("track-arrangement.conf")), QSettings::IniFormat);
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    environment.moveToTrash = [](const QString &) { return false; };
    environment.schedule = [](int ms, std::function<void()> work) {
        QTimer::singleShot(ms, std::move(work));
    };
    environment.observeTermination = false;
    auto app = std::make_unique<AppState>(environment);
    app->setShowHome(false);
    return app;
}

} // namespace

ORVEL_SCREENSHOT_SCENE(track_arrangement)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/piano_six_tracks.mid"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    std::unique_ptr<AppState> app = arrangementApp(shot);
    PianoRollViewModel &model = app->pianoRollVM();
    model.setDocument(*song);
    const qsizetype count = model.document().tracks.size();
    if (count >= 3) {
        model.toggleTrackSolo(1);
        model.toggleTrackSolo(2);
        model.toggleTrackMute(2);
    }
    if (count >= 4)
        model.toggleTrackMute(3);
    model.selectTrack(qsizetype(1));
    const int64_t ppq = model.document().ppq;
    model.setLoopStartTick(ppq * 16);
    model.setLoopEndTick(ppq * 24);
    model.setLoopEnabled(true);
    model.setPlayheadTick(ppq * 26); // past the loop, inside the first view

    QWidget window;
    window.resize(1280, 720);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new PianoRollView(*app, &window);
    layout->addWidget(view);
    shot.eachLook([&] { shot.save(&window, QStringLiteral("track-arrangement")); });

    model.setArrangePixelsPerBeat(4); // the widest view: most of the piece
    shot.eachLook({{true, QStringLiteral("ja"), 0}, {false, QStringLiteral("en"), 0}},
                  [&] { shot.save(&window, QStringLiteral("track-arrangement-zoomed-out")); });
    model.setArrangePixelsPerBeat(32);

    // The second track's voice list open under its card.
    if (count >= 2) {
        model.setExpandedVoiceTrackID(model.document().tracks[1].id);
        shot.eachLook({{true, QStringLiteral("ja"), 0}, {false, QStringLiteral("en"), 0}},
                      [&] { shot.save(&window, QStringLiteral("track-arrangement-voice-panel")); });
        model.setExpandedVoiceTrackID(std::nullopt);
    }

    if (!model.document().tracks.isEmpty()) {
        auto *row = qobject_cast<ArrangementTrackRow *>(view->row(model.document().tracks[0].id));
        if (row) {
            shot.eachLook({{true, QStringLiteral("ja"), 0}, {false, QStringLiteral("en"), 0}}, [&] {
                window.show();
                Shot::settle();
                row->card()->openColorPicker();
                Shot::settle();
                if (PopoverFrame *popover = row->card()->colorPopover())
                    shot.saveWidget(popover, QStringLiteral("track-arrangement-colour-popover"));
                if (PopoverFrame *popover = row->card()->colorPopover())
                    popover->hide();
            });
        }
    }
    return true;
}
