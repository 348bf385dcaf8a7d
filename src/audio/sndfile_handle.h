#pragma once

#include <QString>

#include <sndfile.h>

#include <memory>

namespace orvel {

// An open libsndfile file, closed when the handle goes.
struct SndfileCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// libsndfile keeps the reason of a failed open in one process-wide place,
// which a failed open on another thread overwrites. Every open therefore
// goes through these two calls, which open and, on failure, read that
// reason as one step under one lock: `error` (when given) is this open's
// own fault.

// A file Orvel writes, by its path: `mode` is SFM_WRITE, or SFM_RDWR for a
// staged file Orvel made itself. Reading goes through AudioFileOpener. The
// system's errno of a failed open is kept for the caller.
SndfileHandle openSndfileForWriting(const QString &path, int mode, SF_INFO &info,
                                    QString *error = nullptr);

// libsndfile's reader of an open descriptor, which it takes over whether
// the open succeeds or not (AudioFileOpener's one use).
SndfileHandle openSndfileForReading(int descriptor, SF_INFO &info, QString *error = nullptr);

// libsndfile's description of the last failure on the open `file`.
inline QString sndfileError(SNDFILE *file)
{
    Q_ASSERT(file);
    return QString::fromUtf8(sf_strerror(file));
}

} // namespace orvel
