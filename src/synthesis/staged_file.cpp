#include "synthesis/staged_file.h"

#include "base/replaceable_file.h"
#include "base/staging_folders.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

constexpr int kCreateAttempts = 16;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString StagedFile::stagedName(const QString &destinationName, quint64 random)
{
    return QLatin1String(kHiddenPrefix) + QString::number(random, 36) + QLatin1Char('-') +
           destinationName;
}

bool StagedFile::isStagedName(const QString &fileName)
{
    const QLatin1String prefix(kHiddenPrefix);
    if (!fileName.startsWith(prefix))
        return false;
    const qsizetype dash = fileName.indexOf(QLatin1Char('-'), prefix.size());
    if (dash < 0 || dash + 1 >= fileName.size())
        return false;
    // The number exactly as stagedName() writes it: read back and written
    // again it gives the same digits (no capitals, no leading zero, nothing
    // past 64 bits).
    const QString digits = fileName.mid(prefix.size(), dash - prefix.size());
    bool isNumber = false;
    const quint64 random = digits.toULongLong(&isNumber, 36);
    return isNumber && QString::number(random, 36) == digits;
}

StagedFile::StagedFile(const QString &destination) : m_destination(destination)
{
    const QFileInfo target(destination);
    if (destination.isEmpty() || target.fileName().isEmpty()) {
        m_error = systemError(ENOENT);
        return;
    }
    // Refused before anything is written, and again at the commit.
    if (!ReplaceableFile::check(destination, &m_error))
        return;
    // A file about to replace another keeps the other's permissions.
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(destination).constData(), &existing) == 0 &&
                          S_ISREG(existing.st_mode);
    // Listed first, so that a program killed while it writes leaves its
    // staged file where the next start looks.
    StagingFolders::record(target.absolutePath());
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        // Hidden, unique, and ending like the destination, for writers that
        // look at the extension.
        const QString candidate =
            target.absolutePath() + QLatin1Char('/') +
            stagedName(target.fileName(), QRandomGenerator::system()->generate64());
        const QByteArray encoded = QFile::encodeName(candidate);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            m_error = systemError(errno);
            return;
        }
        if (replaces)
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        m_path = candidate;
        return;
    }
    m_error = systemError(EEXIST);
}

StagedFile::~StagedFile()
{
    if (!m_committed && !m_path.isEmpty())
        QFile::remove(m_path);
}

bool StagedFile::commit()
{
    if (m_path.isEmpty())
        return false;
    // What holds the destination's name may have changed while the staged
    // file was written.
    if (!ReplaceableFile::check(m_destination, &m_error))
        return false;
    if (::rename(QFile::encodeName(m_path).constData(),
                 QFile::encodeName(m_destination).constData()) != 0) {
        m_error = systemError(errno);
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace orvel
