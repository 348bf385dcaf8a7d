#pragma once

#include "app/background_task.h"

#include <QFuture>
#include <QThreadPool>

#include <utility>

namespace orvel {

// The threads pictures are decoded on, never Qt's global pool: Qt's raster
// engine splits a large fill over the global pool's threads while the main
// thread waits for them, so long decodes there would hold every window, and
// the AI channel with them, until they end.
class PictureDecodePool {
  public:
    // One decode may take the allocation limit's worth of memory, so only
    // two run at once; with two, a chosen picture does not wait behind the
    // voice icons read at start-up.
    static constexpr int kMaxThreads = 2;

    static QThreadPool &shared();

    // runInBackground on the picture threads.
    template <typename Work, typename Apply>
    static QFuture<void> run(QObject *context, Work work, Apply apply)
    {
        return runInBackground(shared(), context, std::move(work), std::move(apply));
    }

    // For the end of the program, once its event loop has ended and while
    // it still holds its single-instance socket: decodes not yet begun are
    // dropped, as nobody would see them, and those under way are waited for
    // however long they take, so that a start meanwhile finds the program
    // there but not answering, and ends, rather than running beside it on
    // the same home. A termination signal past its grace still ends the
    // program at once (TerminationSignals).
    static void finishUnderWay();
};

} // namespace orvel
