#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orvel {

// The hidden files work is staged in before it takes its name, when the
// program ends before that name is given. A live mix is written on Qt's
// global pool as ".mix_live-<uuid>.wav" beside the take and named on the
// main thread; at the end the program waits for the mix, but its event loop
// is over and the naming never comes, so the file would stay, hidden and as
// large as the take several times over. A program killed while it writes
// leaves them too, and StagedFile's ".orvel-*" files as well. Main thread
// only.
class StagedLeftovers {
  public:
    // How a live mix's staged file is named: the prefix, a UUID, ".wav".
    static constexpr const char *kLiveMixPrefix = ".mix_live-";

    // `path` is a staged file whose work is under way or waiting for the
    // main thread; release() once it was named or removed.
    static void hold(const QString &path);
    static void release(const QString &path);

    // At the program's end, once the work under way has ended: removes the
    // files still held. How many went.
    static int removeHeld();

    // At a start, while this program is the one running on its home:
    // removes the live mixes' staged files and StagedFile's in `folders`
    // (each one folder, nothing below it) that were last written before
    // `startedAt`; a newer one may be another program's, still writing.
    // How many went.
    static int removeStale(const QStringList &folders, const QDateTime &startedAt);
};

} // namespace orvel
