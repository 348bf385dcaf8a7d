// The first-run tutorial over a main window with a ten-track song: the
// track list, the first card, its voice button, the mixdown and the mixer
// buttons, one picture per step.
#include "app/app_state.h"
#include "app/web_services/null_web_services.h"
#include "app/ui/tutorial/coach_mark_overlay.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "editor/piano_roll_view_model.h"
#include "returning_user_environment.h"
#include "screenshot_scene.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QSettings>

using namespace orvel;

ORVEL_SCREENSHOT_SCENE(tutorial)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/ten_tracks.svp"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    const QString folder = shot.scratchPath(QStringLiteral("tutorial"));

    // The overlay is made by the scene; no first-run sheet covers it.
    AppStateEnvironment env = screenshots::returningUserEnvironment(folder);
    AppState state(env);
    state.editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/NEUTRINO"); });
    state.pianoRollVM().setDocument(*song);
    state.setShowHome(false);

    NullWebServices services;
    MainWindowParts parts;
    parts.editor = [](AppState &s) -> QWidget * {
        auto *view = new EditorView(s);
        view->setPaneContentFactory([&s](QWidget *parent) { return new PianoRollView(s, parent); });
        return view;
    };
    MainWindow window(state, services, MenuCommands{}, parts);
    window.resize(1440, 900);
    window.show();
    orvel::screenshots::Shot::settle(20);

    const struct {
        int step;
        const char *name;
    } steps[] = {{0, "tutorial-step1"}, {1, "tutorial-step2"}, {2, "tutorial-step3"},
                 {3, "tutorial-step4"}, {4, "tutorial-step5"}};
    shot.eachLook([&] {
        for (const auto &s : steps) {
            // Made per look: the steps take the interface language when built.
            auto *overlay = new CoachMarkOverlay(&window, [] {});
            overlay->show();
            for (int i = 0; i < s.step; ++i)
                overlay->goNext();
            // Past the fade in, with the ring and the arrow at rest.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 400)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            shot.save(&window, QString::fromLatin1(s.name));
            delete overlay;
        }
    });
    window.close();
    return true;
}
