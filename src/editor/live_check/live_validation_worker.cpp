#include "editor/live_check/live_validation_worker.h"

#include "base/signal_stack.h"
#include "editor/live_check/issue_rows_before.h"
#include "editor/live_check/note_issue_marks.h"

#include <QMetaObject>

#include <utility>

namespace orvel {

LiveValidationWorker::LiveValidationWorker(QObject *parent)
    : LiveValidationWorker(
          [](ScoreCheck &check, const Job &job) {
              return check.run(job.song, job.currentTrackIndex, false, &job.voiceRanges);
          },
          parent)
{
}

LiveValidationWorker::LiveValidationWorker(IssuesOf issuesOf, QObject *parent)
    : QObject(parent), m_issuesOf(std::move(issuesOf))
{
}

LiveValidationWorker::~LiveValidationWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.reset();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

LiveValidationWorker::Result LiveValidationWorker::check(Job &job)
{
    std::lock_guard lock(m_checkMutex);
    const AppLanguage::ThreadLanguage language(job.language);
    Result result;
    result.ticket = job.ticket;
    result.issues = m_issuesOf(m_check, job);
    result.marks = NoteIssueMarks::build(result.issues, job.song);
    result.issuesDiffer = result.issues != job.shownIssues;
    // Checks that follow each other while the song is edited are each asked
    // with what was shown before the one ahead of them landed; what a check
    // replaces when it lands is mostly the issues of the one before. A new
    // song shows no issues until its first check.
    QList<ValidationIssue> last = std::exchange(m_lastIssues, result.issues);
    if (result.issuesDiffer) {
        result.comparedIssues = job.shownIssues.isEmpty() || m_checksRun == 0 ? job.shownIssues : std::move(last);
        result.comparedPositions = IssueRowsBefore::match(result.comparedIssues, result.issues);
    }
    result.marksDiffer = result.marks != job.shownMarks;
    result.shownIssues = std::move(job.shownIssues);
    result.shownMarks = std::move(job.shownMarks);
    ++m_checksRun;
    return result;
}

LiveValidationWorker::Result LiveValidationWorker::runHere(Job job)
{
    return check(job);
}

void LiveValidationWorker::runInBackground(Job job)
{
    // A job replaced before it ran is dropped here: it holds only shared lists.
    std::optional<Job> replaced;
    {
        std::lock_guard lock(m_mutex);
        replaced = std::exchange(m_waiting, std::move(job));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
    }
    m_changed.notify_all();
}

std::optional<LiveValidationWorker::Result> LiveValidationWorker::waitFor(uint64_t ticket)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        const bool waiting = m_waiting && m_waiting->ticket == ticket;
        const bool running = m_running && *m_running == ticket;
        return !waiting && !running;
    });
    if (m_done && m_done->ticket == ticket)
        return std::exchange(m_done, std::nullopt);
    return std::nullopt;
}

std::optional<LiveValidationWorker::Result> LiveValidationWorker::takeFinished()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_done, std::nullopt);
}

void LiveValidationWorker::discard(QList<ValidationIssue> issues, NoteIssueMap marks)
{
    Result result;
    result.issues = std::move(issues);
    result.marks = std::move(marks);
    discard(std::move(result));
}

void LiveValidationWorker::discard(Result result)
{
    {
        std::lock_guard lock(m_mutex);
        // Without a background thread there is no long list to spare the
        // caller: the result is dropped where it is.
        if (!m_thread.joinable() || m_stopping)
            return;
        m_discarded.append(std::move(result));
    }
    m_changed.notify_all();
}

bool LiveValidationWorker::isOutstanding() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.has_value() || m_running.has_value() || m_done.has_value();
}

void LiveValidationWorker::serve()
{
    // A crash here, a stack overflow included, leaves a report like one on
    // any other thread that runs the program's code.
    SignalStack::ensureForThisThread();
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return m_stopping || m_waiting || !m_discarded.isEmpty(); });
        if (m_stopping)
            return;
        if (!m_discarded.isEmpty()) {
            QList<Result> dropped = std::exchange(m_discarded, {});
            lock.unlock();
            dropped.clear();
            lock.lock();
            continue;
        }
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        m_running = job.ticket;
        lock.unlock();
        Result result = check(job);
        job = Job{};
        lock.lock();
        m_running.reset();
        std::optional<Result> unclaimed = std::exchange(m_done, std::move(result));
        m_changed.notify_all();
        lock.unlock();
        unclaimed.reset();
        QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
        lock.lock();
    }
}

} // namespace orvel
