#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// An outside file opened for reading only when it is a regular file. The
// open never blocks (a FIFO without a writer, a terminal), the kind of file
// is taken from the open descriptor rather than from the path, which could
// be swapped in between, and a symbolic link counts as what it names. A
// device (/dev/zero), a FIFO, a socket or a folder is refused without a
// byte read. The descriptor is closed with the object unless it was
// released to a new owner.
class ReadOnlyFile {
  public:
    enum class Refusal {
        None,
        Missing,        // nothing at the path, or a link to nothing
        Unreadable,     // the file system refused: no permission, I/O error, a loop of links
        NotRegularFile, // a device, FIFO, socket or folder
    };

    static ReadOnlyFile open(const QString &path);

    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile &&other) noexcept;
    ReadOnlyFile &operator=(ReadOnlyFile &&other) noexcept;
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // Bytes the file held when it was opened.
    int64_t size() const { return m_size; }
    Refusal refusal() const { return m_refusal; }
    // The file system's words for Missing and Unreadable.
    const QString &reason() const { return m_reason; }

    // Hands the descriptor over; the caller closes it from now on.
    int release();

  private:
    void reset();

    int m_fd = -1;
    int64_t m_size = 0;
    Refusal m_refusal = Refusal::None;
    QString m_reason;
};

} // namespace orvel
