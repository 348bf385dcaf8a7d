/*
 * Runs an open and the read of its error text under one mutex, and hands the file back in a handle
 * that closes it.
 */
#include "audio/sndfile_handle.h"

#include <QFile>

#include <cerrno>
#include <mutex>

namespace orvel {
namespace {

// One lock for the whole process, as libsndfile's reason is one.
std::mutex &openingLock()
{
    static std::mutex lock;
    return lock;
}

template <typename Open> SndfileHandle openUnderLock(Open open, QString *error)
{
    const std::lock_guard lock(openingLock());
    SNDFILE *file = open();
    // Saved at once, because fetching and converting the text may change errno; it is put back
    // before returning.
    const int cause = errno;
    if (!file && error)
        *error = QString::fromUtf8(sf_strerror(nullptr));
    errno = cause;
    return SndfileHandle(file);
}

} // namespace

SndfileHandle openSndfileForWriting(const QString &path, int mode, SF_INFO &info, QString *error)
{
    Q_ASSERT(mode == SFM_WRITE || mode == SFM_RDWR);
    const QByteArray name = QFile::encodeName(path);
    return openUnderLock([&] { return sf_open(name.constData(), mode, &info); }, error);
}

SndfileHandle openSndfileForReading(int descriptor, SF_INFO &info, QString *error)
{
    // SF_TRUE makes sf_close() close the descriptor too, so the handle ends up owning both.
    return openUnderLock([&] { return sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE); }, error);
}

} // namespace orvel
