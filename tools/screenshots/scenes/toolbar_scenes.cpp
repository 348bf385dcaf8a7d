// The piano-roll transport bar and both toolbar rows at the editor's width,
// over a song sung through the stand-in NEUTRINO with the pitch-curve
// edit mode on, and each of the toolbar's popovers open.
#include "app/app_state.h"
#include "app/ui/piano_roll_window/editor_transport_bar.h"
#include "app/ui/piano_roll_window/piano_roll_toolbar.h"
#include "audio/metronome.h"
#include "audio/midi_input_manager.h"
#include "base/ui/popover_frame.h"
#include "editor/ui/toolbar/undo_redo_button.h"
#include "editor/piano_roll_view_model.h"
#include "screenshot_scene.h"
#include "stand_in_singer.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace orvel;
using orvel::screenshots::Look;
using orvel::screenshots::Shot;
using orvel::screenshots::StandInSinger;

namespace {

} // namespace

// Everything hangs on one AppState built for this scene. The model is filled and sung first, then
// edited, and only then are the bar and toolbar made over it. Each popover is afterwards opened,
// saved and hidden once per look.
ORVEL_SCREENSHOT_SCENE(toolbar)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/yuuyake.musicxml"));
    if (!song || song->tracks.isEmpty())
        return shot.skip(QStringLiteral("the fixture song did not import"));
    song->tracks[0].characterName = QStringLiteral("TestVoiceA");

    // The support folder and settings lie in the scene's scratch folder, so the run neither reads
    // the user's own nor changes them.
    AppStateEnvironment environment;
    environment.supportFolder = shot.scratchPath(QStringLiteral("toolbar-support"));
    environment.defaults = std::make_shared<QSettings>(shot.scratchPath(QStringLiteral("toolbar.conf")),
                                                       QSettings::IniFormat);
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    // Reports failure and touches no file.
    environment.moveToTrash = [](const QString &) { return false; };
    // Real timers, so delayed work runs only while events are processed, as when the shot settles.
    environment.schedule = [](int ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); };
    environment.observeTermination = false;
    AppState app(environment);
    PianoRollViewModel &model = app.pianoRollVM();
    model.setDocument(*song);
    model.setCurrentTrackIndex(0);
    if (!StandInSinger::singIntoModel(shot, model, shot.scratchPath(QStringLiteral("toolbar-synthesis"))))
        return true;

    // An edit history, a loop range, the f0 mode with a selection and an
    // edited curve, and a scale assist in warn mode.
    const NoteList &notes = model.document().tracks[0].notes;
    // Up to three separate edits, each on one note, give the history its entries; the bound covers
    // a song with fewer notes.
    for (int i = 0; i < 3 && i < notes.size(); ++i) {
        model.setSelectedNoteIDs({notes[i].id});
        model.transposeSelectedNotes(1);
    }
    // Taking back the last edit leaves something to redo as well as to undo.
    model.undo();
    model.setSelectedNoteIDs({notes[4].id, notes[5].id, notes[6].id});
    model.setShowPitchCurve(true);
    model.setF0EditMode(true);
    // Comes after the selection and the f0 mode, which the edit works with.
    model.applyVibrato(40, 5.5);
    model.setLoopStartTick(0);
    model.setLoopEndTick(model.document().ppq * 4 * 2);
    model.setLoopEnabled(true);
    // Half a beat past the ninth beat at 480 ticks per beat: tick 4560, beyond the loop's end at
    // 3840.
    model.setPlayheadTick(model.document().ppq * 9 + 240);
    model.setScaleAssist({ScaleAssistMode::Warn, ScaleType::Major, 7});
    app.midiInput().setMode(MIDIInputManager::Mode::realtimeRecord);
    app.metronome().setEnabled(true);

    // Declared after the app, so the bar and toolbar are destroyed before the model they refer to.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvel"));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new EditorTransportBar(model, app);
    auto *toolbar = new PianoRollToolbar(model, app);
    column->addWidget(bar);
    column->addWidget(toolbar);
    column->addStretch(1);
    window.resize(1280, bar->sizeHint().height() + toolbar->sizeHint().height() + 200);

    // Both languages with the flag on and off, then the first look again with its third value at
    // 2.
    QList<Look> looks{Look{true, QStringLiteral("ja")}, Look{true, QStringLiteral("en")},
                      Look{false, QStringLiteral("ja")}, Look{false, QStringLiteral("en")},
                      Look{true, QStringLiteral("ja"), 2}};
    shot.eachLook(looks, [&] {
        // The height is fitted again in each look, as the rows' needs can change with the texts
        // and their size.
        window.resize(1280, window.sizeHint().height());
        shot.save(&window, QStringLiteral("toolbar"));
    });

    using Popover = PianoRollToolbar::Popover;
    const std::pair<Popover, const char *> popovers[] = {
        {Popover::songSettings, "toolbar-song-settings"}, {Popover::scaleAssist, "toolbar-scale-assist"},
        {Popover::noteColor, "toolbar-note-color"},       {Popover::midiInput, "toolbar-midi-input"},
        {Popover::shortcuts, "toolbar-shortcuts"},
    };
    for (const auto &[kind, name] : popovers) {
        // The names are captured as copies of their own because a lambda cannot capture structured
        // bindings directly before C++20.
        shot.eachLook(looks, [&, kind = kind, name = name] {
            Shot::settle(2);
            // A toggle, so the popover must be closed at this point; hiding it at the end of each
            // pass sees to that.
            toolbar->togglePopover(kind);
            Shot::settle(5);
            // If the popover did not open there is no frame, and the picture is left out.
            if (PopoverFrame *frame = toolbar->shownPopover(kind)) {
                shot.saveWidget(frame, QString::fromUtf8(name));
                frame->hide();
            }
            Shot::settle(2);
        });
    }
    shot.eachLook(looks, [&] {
        Shot::settle(2);
        // The history belongs to the undo button in the transport bar, not to the toolbar, so it
        // is opened through the button and lists the edits made above.
        bar->undoButton()->showHistory();
        Shot::settle(5);
        if (PopoverFrame *frame = bar->undoButton()->historyPopover()) {
            shot.saveWidget(frame, QStringLiteral("toolbar-undo-history"));
            frame->hide();
        }
    });
    window.close();
    return true;
}
