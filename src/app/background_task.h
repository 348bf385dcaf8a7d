#pragma once

#include "base/signal_stack.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace orvel {

// Runs `work` on `pool` and then `apply(result)` on the main thread, unless
// `context` is gone by then. The future ends once the result was applied
// (or dropped). (The core links no QtConcurrent, and a continuation bound
// to a destroyed context is not safe in every Qt 6.)
template <typename Work, typename Apply>
QFuture<void> runInBackground(QThreadPool &pool, QObject *context, Work work, Apply apply)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QPointer<QObject> guard(context);
    pool.start([promise, guard, work = std::move(work), apply = std::move(apply)]() mutable {
        SignalStack::ensureForThisThread();
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [promise, guard, apply = std::move(apply), result = std::move(result)]() mutable {
                if (guard)
                    apply(std::move(result));
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return future;
}

// The same on Qt's global thread pool, which Qt's raster engine also paints
// large fills with while the main thread waits: pictures are decoded on
// PictureDecodePool instead.
template <typename Work, typename Apply>
QFuture<void> runInBackground(QObject *context, Work work, Apply apply)
{
    return runInBackground(*QThreadPool::globalInstance(), context, std::move(work),
                           std::move(apply));
}

// For the end of the program: drops the tasks of `pool` not yet begun and
// waits for those under way, however long they take, saying in the log how
// many there are ("[component] waiting for the <work> under way (n)").
void finishPoolUnderWay(QThreadPool &pool, const char *component, const char *work);

// finishPoolUnderWay on Qt's global pool, once the program's objects have
// gone and while it still holds its single-instance socket. A task there
// outlives its context: a NEUTRINO copy or repair, a voice remix, the mix of
// a multi-track run would otherwise still write into the home while a new
// start already runs on it. What has not begun is dropped, as nobody would
// see its result.
void finishBackgroundWorkUnderWay();

} // namespace orvel
