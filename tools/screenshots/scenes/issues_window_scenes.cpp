// The issues window over a UTAU project typed in romaji: the issues tab
// with its live issues (one row with its places open) after a few fixes,
// and the log tab with the rows those fixes recorded.
#include "editor/piano_roll_view_model.h"
#include "screenshot_scene.h"
#include "validation/issues_window/issues_summary.h"
#include "validation/ui/issue_row_delegate.h"
#include "validation/ui/issues_window_controller.h"
#include "validation/ui/row_list_view.h"

#include <QApplication>

using namespace orvel;
using screenshots::Shot;

ORVEL_SCREENSHOT_SCENE(issues_window)
{
    // Most lyrics are romaji, an issue with one fix each: more than the six
    // fixed below, so the list keeps rows.
    const std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/romaji.ust"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    PianoRollViewModel model(nullptr);
    model.setDocument(*song);
    model.refreshNoteIssues();

    // A few fixes from the list, so the log holds real rows.
    QList<PianoRollViewModel::IssueFix> fixes;
    for (const ValidationIssue &issue : model.liveIssues()) {
        if (IssuesSummary::isBulkFixCandidate(issue) && fixes.size() < 6)
            fixes.append({*issue.noteID, issue.suggestions.first()});
    }
    model.fixAllIssues(fixes, QStringLiteral("一括修正"));

    IssuesWindowController controller([](auto, auto, PianoRollViewModel &) {},
                                      [](const IssuesAlert &) { return IssuesAlert::Role::reject; });
    shot.eachLook([&] {
        controller.show(model);
        QWidget *window = controller.window();
        IssuesWindowView *view = controller.view();
        Shot::settle();
        view->issueList()->doItemsLayout();
        shot.save(window, QStringLiteral("issues_window-issues"));
        view->setTab(IssuesTab::log);
        Shot::settle();
        shot.save(window, QStringLiteral("issues_window-log"));
    });
    shot.eachLook({screenshots::Look{true, QStringLiteral("ja"), 2}}, [&] {
        controller.show(model);
        Shot::settle();
        controller.view()->issueList()->doItemsLayout();
        shot.save(controller.window(), QStringLiteral("issues_window-issues"));
    });
    controller.window()->close();
    return true;
}
