#include "editor/cleanup/cleanup_run.h"

#include "editor/live_check/note_fix_applier.h"
#include "editor/piano_roll_view_model.h"
#include "validation/ambiguous_pattern.h"
#include "validation/cleanup/cleanup_stage.h"
#include "validation/cleanup/decided_fix.h"
#include "validation/cleanup_policy_store.h"
#include "validation/sung_note_checks.h"

namespace orvel {

namespace {

using Category = ValidationIssue::Category;

const QString &autoFixSuffix()
{
    static const QString suffix = QStringLiteral("（自動修正）");
    return suffix;
}

// Chord choices first (while the chord pass is on), then the ambiguous
// patterns, each settled by its policy or left for the user. Issues made
// from an import notice belong to the notice and are left alone.
void settleIssues(const QList<ValidationIssue> &issues, const CleanupOptions &options,
                  const CleanupPolicyStore &policies, MusicDocument &working, CleanupReport &report)
{
    if (options.chordToMonophonic) {
        for (const ValidationIssue &issue : issues) {
            if (issue.category == Category::chordAtSameTick && issue.suggestions.size() >= 2)
                report.pendingDecisions.append(issue);
        }
    }
    DecidedFix fixes(working, report);
    for (const ValidationIssue &issue : issues) {
        const std::optional<AmbiguousPattern> pattern = ambiguousPatternOfCategory(issue.category);
        if (!pattern || issue.noticeID)
            continue;
        if (!issue.noteID || issue.suggestions.isEmpty()) {
            report.pendingDecisions.append(issue);
            continue;
        }
        switch (policies.decision(*pattern)) {
        case CleanupDecision::ask:
            report.pendingDecisions.append(issue);
            break;
        case CleanupDecision::autoFix:
            fixes.apply(issue.suggestions.constFirst().action, *issue.noteID,
                        descriptionText(*pattern) + autoFixSuffix());
            break;
        case CleanupDecision::autoSkip:
            break;
        }
    }
}

// Whether a run left the song as it found it: no change counted or logged,
// and every track's notes and the song's maps as they were (the decided
// fixes and the final sort are not counted by the passes).
bool changedNothing(const MusicDocument &before, const MusicDocument &after, const CleanupReport &report)
{
    if (report.totalCount() != 0 || !report.entries.isEmpty() || before.tracks.size() != after.tracks.size())
        return false;
    for (qsizetype i = 0; i < before.tracks.size(); ++i) {
        if (!(before.tracks[i].notes == after.tracks[i].notes))
            return false;
    }
    return before.tempoMap == after.tempoMap && before.timeSignatures == after.timeSignatures
           && before.keySignatures == after.keySignatures;
}

} // namespace

CleanupReport runCleanup(PianoRollViewModel &model, const CleanupOptions &options, const CleanupProgress &progress)
{
    return runCleanup(model, options, progress, CleanupPolicyStore::shared());
}

CleanupReport runCleanup(PianoRollViewModel &model, const CleanupOptions &options, const CleanupProgress &progress,
                         const CleanupPolicyStore &policies)
{
    CleanupReport report;
    MusicDocument working = model.document();
    const bool nothingToSingBefore = SungNoteChecks::hasNoSungNotes(working);

    const QList<CleanupStage> stages = CleanupStage::selected(options);
    for (qsizetype i = 0; i < stages.size(); ++i) {
        if (progress)
            progress(stages.at(i).title, static_cast<double>(i) / static_cast<double>(stages.size()));
        stages.at(i).pass(working, report);
    }
    if (progress)
        progress(QStringLiteral("完了"), 1.0);

    const QList<ValidationIssue> issues = ValidationIssue::validate(working, model.currentTrackIndex(), false);
    settleIssues(issues, options, policies, working, report);

    NoteFixApplier::sortEveryTrack(working);
    report.endTime = QDateTime::currentDateTime();
    // A run that found nothing to fix leaves the song, its undo history and
    // its saved state alone.
    if (changedNothing(model.document(), working, report))
        return report;
    // The model still holds the song as it was, so the one step takes back
    // the passes and the decided fixes together.
    model.pushUndo(QStringLiteral("歌詞と音符を自動で直す"));
    report.sungNotesBecameZero = !nothingToSingBefore && SungNoteChecks::hasNoSungNotes(working);
    model.setDocument(std::move(working));
    model.setConversionLog(model.conversionLog() + report.entries);
    model.setIsDirty(true);
    return report;
}

} // namespace orvel
