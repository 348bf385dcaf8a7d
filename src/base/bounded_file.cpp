/*
 * Reads files whole under a byte limit and turns each failure into a Result that carries a refusal
 * instead of bytes. read and readOrWarn both end in readOpened, which passes on the opener's
 * refusal, then checks the size, then reads to the end. Reading moves the descriptor's position,
 * so a second readOpened on the same file goes on from where the first stopped.
 */
#include "base/bounded_file.h"

#include "base/read_only_file.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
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

} // namespace

QString BoundedFile::wordsFor(Refusal refusal, const QString &reason)
{
    switch (refusal) {
    case Refusal::TooLarge:
        return QStringLiteral("ファイルが大きすぎます");
    case Refusal::NotRegularFile:
        return QStringLiteral("通常のファイルではありません");
    case Refusal::Unreadable:
        break;
    }
    return reason;
}

BoundedFile::Result BoundedFile::read(const QString &path, int64_t maxBytes)
{
    return readOpened(ReadOnlyFile::open(path), maxBytes);
}

BoundedFile::Result BoundedFile::readOpened(const ReadOnlyFile &file, int64_t maxBytes)
{
    switch (file.refusal()) {
    case ReadOnlyFile::Refusal::None:
        break;
    case ReadOnlyFile::Refusal::NotRegularFile:
        return refused(Refusal::NotRegularFile);
    case ReadOnlyFile::Refusal::Missing:
    case ReadOnlyFile::Refusal::Unreadable:
        return refused(Refusal::Unreadable, file.reason());
    }
    if (!file.isOpen()) // never opened at all
        return refused(Refusal::Unreadable);
    if (file.size() > maxBytes)
        return refused(Refusal::TooLarge);

    // One byte more than the file held at the stat tells a file that has
    // grown since; growth is followed only up to the limit.
    QByteArray bytes(qsizetype(file.size()) + 1, Qt::Uninitialized);
    int64_t filled = 0;
    for (;;) {
        // Doubling stops at maxBytes + 1, enough to prove a file too long: with a limit of 1000
        // and a size of 600, the buffer goes from 601 to 1001 bytes, and filling that is refused.
        // The new size must exceed filled, since a read of zero bytes returns 0 and would pass for
        // the end of the file.
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return refused(Refusal::TooLarge);
            bytes.resize(qsizetype(std::min<int64_t>(maxBytes + 1, 2 * int64_t(bytes.size()))));
        }
        const ssize_t got =
            ::read(file.descriptor(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            // A signal broke off the call before any byte came, so asking again loses nothing.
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
    // An empty file gets here with filled at 0 and succeeds with an empty array, not nullopt.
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
