/*
 * Drains a thread pool: queued tasks are removed first, so that the wait covers only those already
 * running.
 */
#include "app/background_task.h"

#include <QtDebug>

namespace orvel {

void finishPoolUnderWay(QThreadPool &pool, const char *component, const char *work)
{
    pool.clear();
    // The count serves only the log line.
    if (const int underWay = pool.activeThreadCount(); underWay > 0)
        qInfo("[%s] waiting for the %s under way (%d)", component, work, underWay);
    pool.waitForDone();
}

void finishBackgroundWorkUnderWay()
{
    finishPoolUnderWay(*QThreadPool::globalInstance(), "BackgroundTask", "background tasks");
}

} // namespace orvel
