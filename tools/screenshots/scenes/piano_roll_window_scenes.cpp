// The piano-roll window: the main window's arrangement of a ten-track
// song, the floating panel with a song open (also with the note inspector),
// and the keyboard-shortcut sheet.
#include "app/app_state.h"
#include "app/ui/piano_roll_window/keyboard_shortcut_sheet.h"
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"
#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "editor/piano_roll_view_model.h"
#include "screenshot_scene.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPropertyAnimation>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace orvel;
using orvel::screenshots::Shot;

namespace {

// Starts from a default-constructed environment and sets the clock, trash and timer hooks itself.
// The settings and support folder carry name, so the two scenes that call it do not share them.
std::unique_ptr<AppState> makeApp(Shot &shot, const QString &name)
{
    AppStateEnvironment environment;
    environment.supportFolder = shot.scratchPath(name + QStringLiteral("-support"));
    environment.defaults = std::make_shared<QSettings>(
        shot.scratchPath(name + QStringLiteral(".conf")), QSettings::IniFormat);
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    environment.moveToTrash = [](const QString &) { return false; };
    // Work handed to this hook runs from a timer, so it happens once events are processed, not
    // inside the call.
    environment.schedule = [](int ms, std::function<void()> work) {
        QTimer::singleShot(ms, std::move(work));
    };
    environment.observeTermination = false;
    auto app = std::make_unique<AppState>(environment);
    app->setShowHome(false);
    return app;
}

} // namespace

ORVEL_SCREENSHOT_SCENE(piano_roll_arrangement)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/ten_tracks.svp"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    std::unique_ptr<AppState> app = makeApp(shot, QStringLiteral("arrangement"));
    app->pianoRollVM().setDocument(*song);
    // Done after setDocument, since the track must be in the model to be selected.
    app->pianoRollVM().selectTrack(qsizetype(1));
    // Declared after app, so the window and the view it owns are destroyed before the state the
    // view was given.
    QWidget window;
    window.resize(1440, 820);
    auto *layout = new QVBoxLayout(&window);
    // No margins: the view fills the full 1440 x 820.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PianoRollView(*app, &window));
    shot.eachLook([&] { shot.save(&window, QStringLiteral("piano-roll-arrangement")); });
    return true;
}

ORVEL_SCREENSHOT_SCENE(piano_roll_panel)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/yuuyake.ust"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    std::unique_ptr<AppState> app = makeApp(shot, QStringLiteral("panel"));
    PianoRollViewModel &model = app->pianoRollVM();
    model.setDocument(*song);
    // The checks run before notes[3] is read: a song with no tracks, or with three notes or fewer
    // in the first, goes on without a selection.
    if (!model.document().tracks.isEmpty() && model.document().tracks[0].notes.size() > 3)
        model.setSelectedNoteIDs({model.document().tracks[0].notes[3].id});
    PianoRollWindowController controller;
    controller.show(*app);
    PianoRollPanel *panel = controller.panel();
    if (!panel)
        return shot.skip(QStringLiteral("no panel"));
    Shot::settle(20);
    // Taken before the inspector is opened, which the next step does for the rest of the scene.
    shot.eachLook([&] { shot.save(panel, QStringLiteral("piano-roll-panel")); });
    app->setShowNoteInspector(true);
    // The inspector slides in over 0.18 s.
    QElapsedTimer sliding;
    // The cap of 2 s is about eleven times the slide's length, so an animation that never stops
    // cannot hang the scene; the picture is then taken as it stands.
    sliding.start();
    while (panel->editorPanel()->inspectorAnimation()->state() != QAbstractAnimation::Stopped &&
           sliding.elapsed() < 2000)
        Shot::settle(1);
    Shot::settle(10);
    shot.eachLook({{true, QStringLiteral("ja"), 0}, {false, QStringLiteral("en"), 0}},
                  [&] { shot.save(panel, QStringLiteral("piano-roll-panel-inspector")); });
    panel->close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(piano_roll_shortcut_sheet)
{
    // The sheet needs no AppState; its callback does nothing here.
    KeyboardShortcutSheet sheet([] {});
    shot.eachLook([&] { shot.save(&sheet, QStringLiteral("piano-roll-shortcut-sheet")); });
    shot.eachLook({{true, QStringLiteral("ja"), 2}},
                  [&] { shot.save(&sheet, QStringLiteral("piano-roll-shortcut-sheet")); });
    return true;
}
