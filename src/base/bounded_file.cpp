#include "base/bounded_file.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

BoundedFile::Result refused(BoundedFile::Refusal refusal, QString reason = {})
{
    BoundedFile::Result result;
    result.refusal = refusal;
    result.reason = std::move(reason);
    return result;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

BoundedFile::Result BoundedFile::read(const QString &path, int64_t maxBytes)
{
    // Non-blocking, so opening a FIFO without a writer returns at once; the
    // kind of file is then taken from the open descriptor, not from the
    // path, which could have been swapped in between.
    const Descriptor file(::open(QFile::encodeName(path).constData(),
                                 O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0)
        return refused(Refusal::Unreadable, qt_error_string(errno));
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        return refused(Refusal::Unreadable, qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return refused(Refusal::NotRegularFile);
    if (int64_t(status.st_size) > maxBytes)
        return refused(Refusal::TooLarge);

    // One byte more than the file held at the stat tells a file that has
    // grown since; growth is followed only up to the limit.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    int64_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return refused(Refusal::TooLarge);
            bytes.resize(qsizetype(std::min<int64_t>(maxBytes + 1, 2 * int64_t(bytes.size()))));
        }
        const ssize_t got = ::read(file.fd(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refused(Refusal::Unreadable, qt_error_string(errno));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return refused(Refusal::TooLarge);
    bytes.truncate(qsizetype(filled));
    Result result;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<QByteArray> BoundedFile::readOrWarn(const QString &path, int64_t maxBytes,
                                                  QStringView component)
{
    Result result = read(path, maxBytes);
    if (!result.ok() && result.refusal != Refusal::Unreadable) {
        qWarning().noquote()
            << QStringLiteral("[%1] ⚠ %2 は通常のファイルでないか大きすぎるため、読みませんでした")
                   .arg(component, path);
    }
    return std::move(result.bytes);
}

} // namespace orvel
