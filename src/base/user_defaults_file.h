#pragma once

#include "base/bounded_file.h"
#include "base/user_defaults_notice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace orvel {

// One INI settings file as this process uses it.
//
// QSettings opens its file and reads it whole, so a FIFO there holds it
// until something writes to the FIFO; and it takes "<file>.lock" at every
// write, waiting as long as anything else holds that name (a folder or a
// FIFO: for ever, on the main thread). So no QSettings here works on the
// file itself. Every view works on a copy in a folder only this process
// writes, where Qt reads and writes its own INI format as before, and this
// class alone moves the bytes between the copy and the file.
//
// The file is judged once, when this object is made: nothing there, or a
// regular file within kMaxBytes, is read. Anything else is kept aside
// (keepFileAside) and the settings start from their defaults, with a new
// file at the first write; where it cannot be kept aside, the settings stay
// in memory and the path is never written. Only the entry judged is kept
// aside: another start judging the same file at the same moment may have
// moved it first and written a new file, which is left in place and taken
// in at this start's first write.
//
// A write the file refuses (the settings grown past kMaxBytes, the file
// read-only or immutable, the disk full, something else in its place) is
// logged and, the first time, told the user as a notice.
class UserDefaultsFile : public std::enable_shared_from_this<UserDefaultsFile> {
  public:
    // The largest settings file that is read. The bridge (orvel-mcp), which
    // shares no code with the application, holds the same bound.
    static constexpr int64_t kMaxBytes = 4 * 1024 * 1024;
    // How many names keepFileAside may try: "<path>.bad", "<path>.bad-2"...
    static constexpr int kAsideNames = 1000;

    // Points where another program may act while this one works on the
    // file; tests put that program's work there.
    struct Steps {
        // Between the judgement's look at what is at the path and the
        // rename that keeps it aside, once per name tried.
        std::function<void()> beforeKeepingAside;
        // Between the read of what another program wrote since and the write.
        std::function<void()> beforeWriting;
    };

    // `copyPath`: the copy's place, in a folder only this process writes.
    UserDefaultsFile(QString path, QString copyPath, Steps steps = {});
    UserDefaultsFile(const UserDefaultsFile &) = delete;
    UserDefaultsFile &operator=(const UserDefaultsFile &) = delete;

    const QString &path() const { return m_path; }
    // False when the file could not be kept aside: changes stay in memory.
    bool writesFile() const { return m_writesFile; }
    // What the judgement found, or that a write was refused, for the
    // window: the oldest notice not taken yet, each once. A new one is
    // announced on UserDefaultsNoticeBoard.
    std::optional<UserDefaultsNotice> takeNotice();

    // A new view of the settings, over the copy. Its changes reach the file
    // when Qt writes them to the copy on its own (a turn of the main
    // thread's event loop after the change) and when the view goes.
    std::shared_ptr<QSettings> open();

    // Writes every view's changes to the file, when there are any. What
    // another program wrote to the file since it was read or written here
    // is taken in first, except for the keys changed here too, which win,
    // as they do between Qt's own writers.
    void publish();

    // Makes the copy again from the settings last read or written here when
    // it is gone (a cleaner of the temporary folder took it, or its
    // folder): Qt would otherwise write a view's next changes over nothing,
    // and the file would lose every other key. Called before every write Qt
    // makes to the copy.
    void keepCopy();

  private:
    void keepCopyLocked();
    // What the file system says of the file (through links): a write by
    // anyone else changes it.
    struct Stamp {
        bool exists = false;
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);
    // The entry itself at the path (a link, not what it leads to).
    struct Entry {
        bool exists = false;
        qint64 device = 0;
        qint64 inode = 0;
        bool operator==(const Entry &) const = default;
    };
    static Entry entryAt(const QString &path);

    void judge();
    void keepAside(UserDefaultsNotice notice, const QString &what);
    bool startCopy(const QByteArray &bytes);
    std::optional<QByteArray> copyBytes(BoundedFile::Result *refused = nullptr);
    void tellUnwritten(UserDefaultsNotice::Cause cause, const QString &reason = {});
    void addNotice(UserDefaultsNotice notice);
    bool takeOutsideChanges(QSettings &copy, QByteArray &mine);
    void mergeOutside(QSettings &copy, const QByteArray &outside, QByteArray &mine);
    std::optional<QMap<QString, QVariant>> keysOf(const QByteArray &bytes);
    void warnOnce(const QString &line);

    const QString m_path;
    const QString m_copyPath;
    const Steps m_steps;
    bool m_writesFile = true;
    Entry m_judged; // what stood at the path when it was judged
    QList<UserDefaultsNotice> m_notices;
    bool m_unwrittenTold = false;
    QByteArray m_fileBytes; // the file as last read or written here
    Stamp m_fileStamp;      // and its stamp then
    int m_reads = 0;
    QSet<QString> m_warned;
    QMutex m_mutex;
};

} // namespace orvel
