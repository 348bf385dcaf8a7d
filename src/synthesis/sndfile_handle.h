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

inline SndfileHandle openSndfile(const QString &path, int mode, SF_INFO &info)
{
    return SndfileHandle(sf_open(QFile::encodeName(path).constData(), mode, &info));
}

// libsndfile's description of the last failure on `file` (or of the last
// failed open, for nullptr).
inline QString sndfileError(SNDFILE *file)
{
    return QString::fromUtf8(sf_strerror(file));
}

} // namespace orvel
