/*
 * Runs one read on a small thread pool of its own and brings the result back through a single
 * callback. The constructor queues the work at once; the worker and the object share only a watch
 * and an end flag, through a shared pointer, so either may outlive the other. The worker's result
 * and a cancel both pass through deliver(), where the first to arrive wins and the later one is
 * dropped.
 */
#include "app/song_read/song_read.h"

#include "app/background_task.h"
#include "base/app_language.h"
#include "base/read_watch.h"

#include <atomic>

namespace orvel {

struct SongRead::Shared {
    ReadWatch watch;
    std::atomic<bool> workerEnded{false};
};

namespace {

class SongReadThreads : public QThreadPool {
  public:
    SongReadThreads()
    {
        setObjectName(QStringLiteral("SongReadPool"));
        setMaxThreadCount(SongRead::kMaxThreads);
    }
};

// The work under its watch: a stop noticed anywhere inside it, or asked for
// once it has ended, gives only the stop.
SongReadResult readWatched(ReadWatch &watch, AppLanguage::Lang language, const SongRead::Work &work)
{
    // A read called off while still queued ends here, without starting its work.
    if (watch.stopRequested())
        return SongReadResult::calledOff();
    const ReadWatch::Scope watched(watch);
    const AppLanguage::ThreadLanguage shown(language);
    try {
        SongReadResult result = work();
        // The work may return without having noticed a stop; its finished result is then dropped
        // too.
        return watch.stopRequested() ? SongReadResult::calledOff() : std::move(result);
    } catch (const ReadWatch::Stopped &) {
        return SongReadResult::calledOff();
    }
}

} // namespace

SongReadResult SongReadResult::of(MusicDocument song)
{
    SongReadResult result;
    result.song = std::move(song);
    return result;
}

SongReadResult SongReadResult::failed(QString failure)
{
    SongReadResult result;
    result.failure = std::move(failure);
    return result;
}

SongReadResult SongReadResult::calledOff()
{
    SongReadResult result;
    result.stopped = true;
    return result;
}

QThreadPool &SongRead::pool()
{
    static SongReadThreads pool;
    return pool;
}

void SongRead::finishUnderWay()
{
    finishPoolUnderWay(pool(), "SongRead", "song reads");
}

SongRead::SongRead(Work work, Finished finished, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_finished(std::move(finished)),
      m_running(true)
{
    // Resolved here rather than in the worker, so a language change while the read is queued does
    // not affect it.
    const AppLanguage::Lang language = AppLanguage::shared().resolved();
    runInBackground(
        pool(), this,
        [shared = m_shared, language, work = std::move(work)] {
            SongReadResult result = readWatched(shared->watch, language, work);
            // Set before the result travels back, so workerEnded() can be true while isRunning()
            // still is; after a cancel it can be the other way round.
            shared->workerEnded.store(true);
            return result;
        },
        [this](SongReadResult result) { deliver(std::move(result)); });
}

SongRead::~SongRead()
{
    m_shared->watch.requestStop();
}

double SongRead::progress() const
{
    return m_shared->watch.progress();
}

bool SongRead::workerEnded() const
{
    return m_shared->workerEnded.load();
}

void SongRead::cancel()
{
    if (!m_running)
        return;
    // The stop is asked for first, because the callback in deliver() may delete this read.
    m_shared->watch.requestStop();
    deliver(SongReadResult::calledOff());
}

void SongRead::deliver(SongReadResult result)
{
    if (!m_running)
        return; // called off before the worker's result came
    // Cleared before the callback, so a cancel() made from inside it returns without a second
    // call.
    m_running = false;
    // The call may delete this read: nothing of it is touched afterwards.
    const Finished finished = std::move(m_finished);
    finished(std::move(result));
}

} // namespace orvel
