/*
 * Turns the gate's list of problems into what the user sees after a stopped run: log lines, an
 * alert and marks on notes. The functions share no state; the answer of offersIssuesList is meant
 * to be passed to alert, which adds the matching button. Wording of the problems comes from
 * SynthesisGate, while the limits, the framing lines and the mapping from problem kind to note
 * mark are decided here.
 */
#include "editor/synthesis_results/synthesis_stop.h"

#include "base/app_language.h"

#include <algorithm>

namespace orvel {

namespace {

using Kind = SynthesisGate::Kind;

// Folds the gate's finer kinds into the few marks a note can carry. The switch has no default, so
// a compiler that checks enum switches can point out a kind added later; until it is mapped, it
// yields no mark.
std::optional<NoteIssue> markFor(Kind kind)
{
    switch (kind) {
    case Kind::emptyLyric:
        return NoteIssue::EmptyLyric;
    case Kind::undefinedLyric:
    case Kind::macronAfterRest:
    case Kind::tooManyPhonemes:
    case Kind::afterStrandedSokuon:
        return NoteIssue::UnreadableLyric;
    case Kind::pitchTooLow:
    case Kind::beyondBarLimit:
        return NoteIssue::OutOfRange;
    case Kind::noSungNotes:
        break;
    }
    return std::nullopt;
}

} // namespace

bool SynthesisStop::offersIssuesList(const QList<SynthesisGate::Problem> &problems, bool inOpenSong,
                                     const MusicDocument &document)
{
    if (!inOpenSong)
        return false;
    if (!document.madeAsNewProject || !document.importNotices.isEmpty())
        return true;
    // From here on the song was made as a new project and has no import notices, so a single note
    // on any track, muted or not, is enough to offer the list.
    const bool anyNotes = std::any_of(document.tracks.cbegin(), document.tracks.cend(),
                                      [](const MusicTrack &track) { return !track.notes.isEmpty(); });
    if (anyNotes)
        return true;
    // An empty problem list gives false here, since any_of over nothing is false.
    return std::any_of(problems.cbegin(), problems.cend(),
                       [](const SynthesisGate::Problem &p) { return p.kind != Kind::noSungNotes; });
}

QStringList SynthesisStop::logLines(const QList<SynthesisGate::Problem> &problems)
{
    QStringList lines;
    if (problems.isEmpty())
        return lines;
    lines.append(QStringLiteral("⚠ ") + SynthesisGate::summary(problems));
    const QString indent = QStringLiteral("    ");
    // With 35 problems the log gets the summary, 30 problem lines and a closing line that counts
    // the other 5; with exactly 30 there is no closing line.
    for (qsizetype i = 0; i < std::min(problems.size(), kLoggedProblems); ++i)
        lines.append(indent + QStringLiteral("・") + problems[i].text);
    if (problems.size() > kLoggedProblems)
        lines.append(indent + localizedFormat(QStringLiteral("…ほか %d 音"), problems.size() - kLoggedProblems));
    return lines;
}

IssuesAlert SynthesisStop::alert(const QList<SynthesisGate::Problem> &problems, bool offersIssuesList)
{
    const AppLanguage &lang = AppLanguage::shared();
    IssuesAlert alert;
    alert.style = IssuesAlert::Style::warning;
    alert.message = lang.localized(QStringLiteral("合成を止めました"));
    alert.informative = SynthesisGate::detail(problems, kAlertProblems);
    if (offersIssuesList)
        alert.buttons.append({lang.localized(QStringLiteral("問題一覧を開く")), IssuesAlert::Role::accept});
    alert.buttons.append({lang.localized(QStringLiteral("閉じる")), IssuesAlert::Role::reject});
    return alert;
}

QHash<QUuid, NoteIssue> SynthesisStop::withGateMarks(QHash<QUuid, NoteIssue> marks,
                                                     const QList<SynthesisGate::Problem> &problems)
{
    for (const SynthesisGate::Problem &problem : problems) {
        const std::optional<NoteIssue> mark = markFor(problem.kind);
        // Existing marks are kept, and since new ones go into the same hash, the first markable
        // problem of a note also wins over later ones: emptyLyric followed by pitchTooLow leaves
        // EmptyLyric.
        if (mark && !problem.noteID.isNull() && !marks.contains(problem.noteID))
            marks.insert(problem.noteID, *mark);
    }
    return marks;
}

} // namespace orvel
