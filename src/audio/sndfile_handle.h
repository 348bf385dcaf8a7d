#pragma once

#include <QFile>
#include <QString>

#include <sndfile.h>

#include <memory>

namespace orvel {

// An open libsndfile file, closed when the handle goes.
struct SndfileCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// A file Orvel writes, by its path: `mode` is SFM_WRITE, or SFM_RDWR for a
// staged file Orvel made itself. Reading goes through AudioFileOpener.
inline SndfileHandle openSndfileForWriting(const QString &path, int mode, SF_INFO &info)
{
    Q_ASSERT(mode == SFM_WRITE || mode == SFM_RDWR);
    return SndfileHandle(sf_open(QFile::encodeName(path).constData(), mode, &info));
}

// libsndfile's description of the last failure on `file` (or of the last
// failed open, for nullptr).
inline QString sndfileError(SNDFILE *file)
{
    return QString::fromUtf8(sf_strerror(file));
}

} // namespace orvel
