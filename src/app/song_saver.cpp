#include "app/song_saver.h"

#include "base/app_language.h"
#include "base/signal_stack.h"
#include "model/song_file.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace orvel {

struct SongSaver::Job {
    MusicDocument song;
    QString path;
    Done done;
    // The failure texts are in the language the save was asked in.
    AppLanguage::Lang language = AppLanguage::Lang::System;
    // Whoever takes the job first writes it: a worker, or finish() when no
    // worker has begun it.
    std::atomic<bool> taken{false};
    std::mutex mutex;
    std::condition_variable written;
    bool finished = false;
    std::optional<SongFileError> error;

    void write()
    {
        const AppLanguage::ThreadLanguage shown(language);
        std::optional<SongFileError> result = SongFile::writeToPath(song, path);
        // The copy's lists go here, not on the main thread.
        song = MusicDocument();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            error = std::move(result);
            finished = true;
        }
        written.notify_all();
    }

    void waitUntilWritten()
    {
        std::unique_lock<std::mutex> lock(mutex);
        written.wait(lock, [this] { return finished; });
    }
};

SongSaver::SongSaver(QObject *parent) : QObject(parent) {}

SongSaver::~SongSaver()
{
    // Nobody is left to tell; the file is still written whole.
    if (m_job && !m_job->taken.exchange(true))
        m_job->write();
    else if (m_job)
        m_job->waitUntilWritten();
}

void SongSaver::start(MusicDocument song, const QString &path, Done done)
{
    finish();
    auto job = std::make_shared<Job>();
    job->song = std::move(song);
    job->path = path;
    job->done = std::move(done);
    job->language = AppLanguage::shared().resolved();
    m_job = job;
    const QPointer<SongSaver> self(this);
    QThreadPool::globalInstance()->start([self, job] {
        if (job->taken.exchange(true))
            return;
        SignalStack::ensureForThisThread();
        job->write();
        QObject *mainThread = QCoreApplication::instance();
        if (!mainThread)
            return;
        QMetaObject::invokeMethod(
            mainThread,
            [self, job] {
                if (self)
                    self->land(job);
            },
            Qt::QueuedConnection);
    });
}

void SongSaver::finish()
{
    const std::shared_ptr<Job> job = m_job;
    if (!job)
        return;
    if (!job->taken.exchange(true))
        job->write();
    else
        job->waitUntilWritten();
    land(job);
}

void SongSaver::land(const std::shared_ptr<Job> &job)
{
    // Told once: by finish() or by the worker's message, whichever comes first.
    if (job != m_job)
        return;
    m_job.reset();
    Outcome outcome;
    outcome.path = job->path;
    {
        const std::lock_guard<std::mutex> lock(job->mutex);
        outcome.error = job->error;
    }
    if (job->done)
        job->done(outcome);
}

} // namespace orvel
