/*
 * Opens a path for reading and accepts only regular files. open() returns an object either way:
 * one that owns the descriptor and knows the size, or one that holds a refusal and its reason. The
 * descriptor moves with the object, leaves it through release(), and is otherwise closed by
 * reset().
 */
#include "base/read_only_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace orvel {

ReadOnlyFile ReadOnlyFile::open(const QString &path)
{
    ReadOnlyFile file;
    auto refuse = [&file](Refusal refusal, int cause) {
        file.m_refusal = refusal;
        file.m_reason = cause != 0 ? qt_error_string(cause) : QString();
        return std::move(file);
    };
    // Non-blocking, so opening a FIFO without a writer returns at once.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int cause = errno;
        return refuse(cause == ENOENT ? Refusal::Missing : Refusal::Unreadable, cause);
    }
    file.m_fd = fd;
    struct stat status {};
    // Asking the descriptor, not the path, judges the very file that was opened, even if the path
    // is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        // Saved before reset(), whose close() may overwrite errno.
        const int cause = errno;
        file.reset();
        return refuse(Refusal::Unreadable, cause);
    }
    if (!S_ISREG(status.st_mode)) {
        file.reset();
        return refuse(Refusal::NotRegularFile, 0);
    }
    file.m_size = int64_t(status.st_size);
    return file;
}

ReadOnlyFile::~ReadOnlyFile()
{
    reset();
}

// The source is left with -1, so its destructor closes nothing.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_refusal(other.m_refusal),
      m_reason(std::move(other.m_reason))
{
}

ReadOnlyFile &ReadOnlyFile::operator=(ReadOnlyFile &&other) noexcept
{
    if (this != &other) {
        // Closes the descriptor held so far, which the next line would otherwise leak.
        reset();
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_refusal = other.m_refusal;
        m_reason = std::move(other.m_reason);
    }
    return *this;
}

int ReadOnlyFile::release()
{
    return std::exchange(m_fd, -1);
}

void ReadOnlyFile::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace orvel
