// The clean-up window: its options page, the report after a run over a
// UTAU song, a report with cards left to settle, and the help sheet.
#include "base/text_scale.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/cleanup/cleanup_help_sheet.h"
#include "editor/ui/cleanup/cleanup_sheet_view.h"
#include "editor/ui/cleanup/cleanup_window_controller.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "editor/voices/voice_color_store.h"
#include "screenshot_scene.h"
#include "validation/cleanup_policy_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

namespace {

using namespace orvel;
using screenshots::Shot;

struct CleanupHost {
    explicit CleanupHost(Shot &shot)
        : defaults(std::make_shared<QSettings>(shot.scratchPath(QStringLiteral("cleanup.conf")), QSettings::IniFormat)),
          colors(defaults), model(defaults, colors), policies(defaults),
          controller(
              [this](PianoRollViewModel &m, const CleanupOptions &options, const CleanupProgress &progress) {
                  return runCleanup(m, options, progress, policies);
              },
              &policies)
    {
    }

    void open(const MusicDocument &song)
    {
        model.setDocument(song);
        model.resetUndoHistory();
        model.setConversionLog({});
    }

    // A fresh sheet, applied, waited for.
    bool runToReport()
    {
        controller.show(model);
        Shot::settle(5);
        CleanupSheetView *sheet = controller.sheet();
        sheet->applyButton()->click();
        QElapsedTimer clock;
        clock.start();
        while (!sheet->reportView() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Shot::settle(10);
        return sheet->reportView() != nullptr;
    }

    std::shared_ptr<QSettings> defaults;
    VoiceColorStore colors;
    PianoRollViewModel model;
    CleanupPolicyStore policies;
    CleanupWindowController controller;
};

} // namespace

ORVEL_SCREENSHOT_SCENE(cleanup_window)
{
    CleanupHost host(shot);
    host.open(MusicDocument{});
    host.controller.show(host.model);
    shot.eachLook([&] { shot.save(host.controller.window(), QStringLiteral("cleanup-options")); });

    // A UTAU project with a lyric in katakana and a "を": the report has
    // rows.
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/yuuyake.ust"));
    if (!song || song->tracks.isEmpty())
        return shot.skip(QStringLiteral("the fixture song did not import"));
    // Each look runs on the imported song afresh, as a user would see it.
    shot.eachLook([&] {
        host.open(*song);
        if (host.runToReport())
            shot.save(host.controller.window(), QStringLiteral("cleanup-report"));
    });

    // Ghost notes left to the user, and the list scrolled to its end.
    MusicDocument ghosts = *song;
    for (int i = 0; i < 3 && i < ghosts.tracks[0].notes.size(); ++i)
        ghosts.tracks[0].notes[i * 5].velocity = 0;
    host.policies.set(CleanupDecision::ask, AmbiguousPattern::ghostVelocity);
    QList<screenshots::Look> looks{screenshots::Look{true, QStringLiteral("ja")},
                                   screenshots::Look{false, QStringLiteral("en")},
                                   screenshots::Look{true, QStringLiteral("ja"), 2}};
    shot.eachLook(looks, [&] {
        host.open(ghosts);
        if (!host.runToReport())
            return;
        QWidget *window = host.controller.window();
        // The report's body, laid out first: the pages before it keep
        // scroll areas of their own.
        window->show();
        Shot::settle(5);
        for (QScrollArea *body : window->findChildren<QScrollArea *>()) {
            if (body->isVisible())
                body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        }
        Shot::settle(5);
        shot.save(window, QStringLiteral("cleanup-decisions"));
    });

    CleanupHelpSheet help([] {});
    QList<screenshots::Look> helpLooks{screenshots::Look{true, QStringLiteral("ja")},
                                       screenshots::Look{true, QStringLiteral("en")},
                                       screenshots::Look{false, QStringLiteral("ja")},
                                       screenshots::Look{false, QStringLiteral("en")},
                                       screenshots::Look{false, QStringLiteral("ja"), 1}};
    shot.eachLook(helpLooks, [&] { shot.save(&help, QStringLiteral("cleanup-help")); });
    help.hide();
    host.controller.close();
    return true;
}
