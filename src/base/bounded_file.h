#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

class ReadOnlyFile;

// Reads a file of outside input whole, but only a regular file and only up
// to a size the caller names. A device (/dev/zero), a FIFO or a directory is
// refused without a byte read, so nothing blocks or grows for ever; a file
// above the size is refused before its bytes are read, and one that grows
// past it while being read is refused too.
class BoundedFile {
  public:
    enum class Refusal {
        Unreadable,     // the file system refused: missing, no permission, I/O error
        NotRegularFile, // a device, FIFO, socket or folder
        TooLarge,       // more bytes than the caller takes
    };

    struct Result {
        std::optional<QByteArray> bytes; // set exactly when the read succeeded
        Refusal refusal = Refusal::Unreadable;
        QString reason; // the file system's words for Unreadable
        bool ok() const { return bytes.has_value(); }
        // The readers' words for the refusal, as the log keeps them (a
        // Japanese key of the text table, or the file system's reason).
        QString refusalWords() const { return wordsFor(refusal, reason); }
    };

    // The words of refusalWords for `refusal`, `reason` for Unreadable.
    static QString wordsFor(Refusal refusal, const QString &reason);

    BoundedFile() = delete;

    static Result read(const QString &path, int64_t maxBytes);
    // The same for a file already opened through ReadOnlyFile (or a door
    // built on it), read from where it stands.
    static Result readOpened(const ReadOnlyFile &file, int64_t maxBytes);
    // The same for a file another program leaves behind: a missing or
    // unreadable one passes in silence (the caller treats it as not there),
    // while a device or an oversized file is refused with a warning under
    // `component`'s log prefix.
    static std::optional<QByteArray> readOrWarn(const QString &path, int64_t maxBytes,
                                                QStringView component);
};

} // namespace orvel
