#pragma once

#include "editor/live_check/note_issue.h"
#include "model/music_document.h"
#include "synthesis/synthesis_gate.h"
#include "validation/issues_window/issues_alert.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUuid>

namespace orvel {

// What the editor says when the pre-synthesis gate stops a run: the lines
// for the synthesis log, the alert, whether the alert offers the issues
// list, and the marks the problem notes keep on the canvas.
struct SynthesisStop
{
    static constexpr qsizetype kLoggedProblems = 30;
    static constexpr qsizetype kAlertProblems = 12;

    // The list is offered for the open song unless it is a new, empty song
    // whose only complaint is that nothing is sung: the list would be empty.
    static bool offersIssuesList(const QList<SynthesisGate::Problem> &problems, bool inOpenSong,
                                 const MusicDocument &document);
    // The summary, then up to 30 problem lines, then how many were left out.
    static QStringList logLines(const QList<SynthesisGate::Problem> &problems);
    static IssuesAlert alert(const QList<SynthesisGate::Problem> &problems, bool offersIssuesList);
    // The gate's marks added to `marks` for problem notes the live check left
    // unmarked; the empty-song problem names no note and marks nothing.
    static QHash<QUuid, NoteIssue> withGateMarks(QHash<QUuid, NoteIssue> marks,
                                                 const QList<SynthesisGate::Problem> &problems);
};

} // namespace orvel
