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
// leaves them too, and StagedFile's ".orvel-<random>-<name>" files as well.
// Only names of exactly these forms go, and only from folders the program
// works in: a user's ".orvel-backup.rkproj" or ".mix_live-mine.wav" stays
// wherever it lies. Main thread only.
class StagedLeftovers {
  public:
    // How a live mix's staged file is named: the prefix, a UUID's 32 hex
    // digits in lower case, ".wav".
    static constexpr const char *kLiveMixPrefix = ".mix_live-";
    static QString liveMixName();
    static bool isLiveMixName(const QString &fileName);
    // A live mix's staged name or StagedFile's.
    static bool isStagedName(const QString &fileName);

    // `path` is a staged file whose work is about to start or is waiting
    // for the main thread (its folder is listed in StagingFolders first);
    // release() once it was named or removed.
    static void hold(const QString &path);
    static void release(const QString &path);

    // At the program's end, once the work under way has ended: removes the
    // files still held. How many went.
    static int removeHeld();

    struct Sweep {
        int removed = 0;
        // The folders that still hold a staged file: one written since
        // the start, or one that could not be removed.
        QStringList stillHolding;
    };
    // At a start, while this program is the one running on its home:
    // removes the live mixes' staged files and StagedFile's in `folders`
    // (each one folder, nothing below it) that were last written before
    // `startedAt`; a newer one may be another program's, still writing.
    static Sweep removeStale(const QStringList &folders, const QDateTime &startedAt);

    // Whether `folder` lies inside the synthesis output folder (a run's
    // folder or one within it), links resolved: a take elsewhere lies in
    // the user's own folder.
    static bool isInOutputFolder(const QString &folder, const QString &outputFolder);
};

} // namespace orvel
