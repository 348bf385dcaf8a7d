// The issues window over a real UTAU song: the issues tab with its live
// issues (one row with its places open) after a few fixes, and the log tab
// with the rows those fixes recorded.
#include "editor/piano_roll_view_model.h"
#include "screenshot_scene.h"
#include "validation/issues_window/issues_summary.h"
#include "validation/ui/issue_row_delegate.h"
#include "validation/ui/issues_window_controller.h"
#include "validation/ui/row_list_view.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

using namespace orvel;
using screenshots::Shot;

// The UTAU project of the corpus with the most issues that have one fix.
std::optional<MusicDocument> songWithIssues(Shot &shot)
{
    const std::optional<QString> known = shot.corpusFile(QStringLiteral("ust/ritsu_furusato.ust"));
    if (!known)
        return std::nullopt;
    const std::optional<QString> folder = QFileInfo(*known).absolutePath();
    std::optional<MusicDocument> best;
    qsizetype bestCount = -1;
    for (const QString &name : QDir(*folder).entryList({QStringLiteral("*.ust")}, QDir::Files, QDir::Name)) {
        std::optional<MusicDocument> song = shot.importCorpus(QStringLiteral("ust/") + name);
        if (!song)
            continue;
        const QList<ValidationIssue> issues = ValidationIssue::validate(*song, 0, false);
        const qsizetype count = std::count_if(issues.cbegin(), issues.cend(), IssuesSummary::isBulkFixCandidate);
        if (count > bestCount) {
            bestCount = count;
            best = std::move(song);
        }
    }
    return best;
}

} // namespace

ORVEL_SCREENSHOT_SCENE(issues_window)
{
    const std::optional<MusicDocument> song = songWithIssues(shot);
    if (!song)
        return shot.skipWithoutCorpus();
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
