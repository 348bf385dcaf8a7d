#pragma once

#include "base/app_language.h"
#include "editor/live_check/note_issue.h"
#include "model/music_document.h"
#include "model/validation_issue.h"
#include "validation/score_check.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvel {

// Runs the score check of the editor's live issues, with the note marks
// that follow from them, either on the calling thread or on one background
// thread of its own. Both share one ScoreCheck, so that whichever runs a
// check, the next one checks again only the tracks changed since.
//
// The background thread is started with the first background check and
// lives as long as this object: the lyric analyses it remembers are kept
// per thread. It is handed copies of the song (shared, not copied note by
// note) and reads nothing else the main thread owns: the voice ranges and
// the interface language come with each job. Only the latest job waits
// there: a newer one replaces it.
class LiveValidationWorker : public QObject {
    Q_OBJECT

  public:
    using NoteIssueMap = QHash<QUuid, NoteIssue>;

    struct Job
    {
        uint64_t ticket = 0;
        MusicDocument song;
        qsizetype currentTrackIndex = 0;
        ScoreCheck::VoiceRanges voiceRanges;
        // The language the issues' texts are written in.
        AppLanguage::Lang language = AppLanguage::Lang::Ja;
        // What the editor shows when it asks, so that the result can tell
        // whether it differs without the editor comparing long lists.
        QList<ValidationIssue> shownIssues;
        NoteIssueMap shownMarks;
    };

    struct Result
    {
        uint64_t ticket = 0;
        QList<ValidationIssue> issues;
        NoteIssueMap marks;
        // Against the job's shown issues and marks, which come back with it.
        bool issuesDiffer = true;
        bool marksDiffer = true;
        QList<ValidationIssue> shownIssues;
        // The issues the editor likely shows when this result lands: those
        // of the check before (while checks follow each other during a
        // drag, a job waits while the one before runs, so what it was asked
        // with is shown no longer), else the job's shown issues. For each
        // issue, the position of one of them that shows alike
        // (IssueRowsBefore), or -1, so that the issues list keeps what it
        // measured without comparing two long lists on the window's thread.
        QList<ValidationIssue> comparedIssues;
        std::vector<int> comparedPositions;
        NoteIssueMap shownMarks;
    };

    // What a check finds: the score check's issues of the job's song.
    using IssuesOf = std::function<QList<ValidationIssue>(ScoreCheck &check, const Job &job)>;

    explicit LiveValidationWorker(QObject *parent = nullptr);
    // With another way of finding the issues, for what is done around a check.
    explicit LiveValidationWorker(IssuesOf issuesOf, QObject *parent = nullptr);
    // Waits for a background check under way to end.
    ~LiveValidationWorker() override;

    // Checks on the calling thread, once a background check under way has ended.
    Result runHere(Job job);
    // Hands the job to the background thread.
    void runInBackground(Job job);
    // Waits until the background check of `ticket` has ended and hands its
    // result over; none when no such check is waiting or under way, or its
    // result was taken already.
    std::optional<Result> waitFor(uint64_t ticket);
    // The last background result not taken yet; an earlier one not taken
    // in time is dropped.
    std::optional<Result> takeFinished();
    // Values the editor no longer shows, destroyed on the background thread
    // when it runs: a long issue list takes milliseconds to free.
    void discard(QList<ValidationIssue> issues, NoteIssueMap marks);
    void discard(Result result);

    // Whether a background check is waiting or under way, or its result has
    // not been taken.
    bool isOutstanding() const;
    // How many checks have run to their end, on either thread.
    uint64_t checksRun() const { return m_checksRun.load(); }

  Q_SIGNALS:
    // A background check has ended; sent to this object's thread.
    void finished();

  private:
    Result check(Job &job);
    void serve();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_waiting;
    std::optional<uint64_t> m_running;
    std::optional<Result> m_done;
    QList<Result> m_discarded;
    bool m_stopping = false;
    std::thread m_thread;

    const IssuesOf m_issuesOf;
    // Held while a check runs, by whichever thread runs it.
    std::mutex m_checkMutex;
    ScoreCheck m_check;
    // The issues of the last check, under m_checkMutex.
    QList<ValidationIssue> m_lastIssues;
    std::atomic<uint64_t> m_checksRun = 0;
};

} // namespace orvel
