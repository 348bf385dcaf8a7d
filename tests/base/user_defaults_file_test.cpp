// The user defaults judged and written as the program does, on the test's
// own files: what is no settings file is kept aside unread, a leftover lock
// never holds a write, and what another program wrote meanwhile is kept.
#include "base/user_defaults_file.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/user_defaults.h"
#include "model/log_capture.h"
#include "support/disk_entries.h"
#include "support/fifo_release.h"
#include "support/lock_releaser.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace orvel {
namespace {

using Cause = UserDefaultsNotice::Cause;

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A value as the file on disk holds it, read by Qt from a name no view of
// this process has used.
QVariant storedValue(const QString &path, const QString &key)
{
    static int reads = 0;
    const QString scratch = path + QStringLiteral(".check-%1").arg(++reads);
    QFile::remove(scratch);
    QFile::copy(path, scratch);
    const QVariant value = QSettings(scratch, QSettings::IniFormat).value(key);
    QFile::remove(scratch);
    return value;
}

class UserDefaultsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString scratch(const QString &name) const { return m_dir.filePath(name); }
    QString conf() const { return scratch(QStringLiteral("Orvel.conf")); }

    std::shared_ptr<UserDefaultsFile> judge()
    {
        return std::make_shared<UserDefaultsFile>(
            conf(), scratch(QStringLiteral("copy-%1.conf").arg(++m_copies)));
    }

    QTemporaryDir m_dir;
    int m_copies = 0;
};

// What the start must not read is found aside as it was, and the settings
// start from their defaults in a new file. A FIFO is let go after three
// seconds, should the judgement wait on it.
TEST_F(UserDefaultsFileTest, WhatIsNoSettingsFileIsKeptAsideUnread)
{
    const QByteArray large =
        "[General]\norvel.textScale=xLarge\nfill=" + QByteArray(5 * 1024 * 1024, 'x') + '\n';
    struct Case {
        const char *what;
        std::function<void(const QString &path)> make;
        std::function<void(const QString &aside)> found;
        Cause cause;
        QString fifo; // let go after three seconds
    };
    const QString elsewhere = scratch(QStringLiteral("elsewhere"));
    const Case cases[] = {
        {"a FIFO", [](const QString &path) { ASSERT_TRUE(test::makeFifo(path)); },
         [](const QString &aside) { EXPECT_TRUE(S_ISFIFO(test::entryMode(aside))); },
         Cause::NotRegularFile, conf()},
        {"a folder",
         [](const QString &path) {
             ASSERT_TRUE(QDir().mkpath(path));
             putFile(path + QStringLiteral("/notes.txt"), "mine");
         },
         [](const QString &aside) {
             EXPECT_TRUE(S_ISDIR(test::entryMode(aside)));
             EXPECT_EQ(test::bytesOf(aside + QStringLiteral("/notes.txt")), "mine");
         },
         Cause::NotRegularFile,
         {}},
        {"a link to a FIFO",
         [&](const QString &path) {
             ASSERT_TRUE(test::makeFifo(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, path));
         },
         [&](const QString &aside) {
             EXPECT_EQ(QFileInfo(aside).symLinkTarget(), elsewhere);
             EXPECT_TRUE(S_ISFIFO(test::entryMode(elsewhere)));
         },
         Cause::NotRegularFile, elsewhere},
        {"a file of 5 MiB",
         [&](const QString &path) { putFile(path, large); },
         [&](const QString &aside) { EXPECT_EQ(test::bytesOf(aside), large); },
         Cause::TooLarge,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(elsewhere);
        c.make(conf());
        std::optional<testing::FifoRelease> release;
        if (!c.fifo.isEmpty())
            release.emplace(c.fifo);
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        const std::shared_ptr<UserDefaultsFile> file = judge();
        EXPECT_LT(clock.elapsed(), 1000);
        if (release)
            EXPECT_FALSE(release->released()) << "the judgement waited on the FIFO";

        const QString aside = conf() + QStringLiteral(".bad");
        std::optional<UserDefaultsNotice> notice = file->takeNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->keptAs, aside);
        EXPECT_EQ(notice->cause, c.cause);
        EXPECT_FALSE(file->takeNotice()) << "told once";
        EXPECT_TRUE(log.captured().join(u'\n').contains(aside))
            << log.captured().join(u'\n').toStdString();
        c.found(aside);

        const std::shared_ptr<QSettings> view = file->open();
        EXPECT_FALSE(view->contains(QStringLiteral("orvel.textScale"))) << "the defaults";
        view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("large"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(S_ISREG(test::entryMode(conf()))) << "a new settings file";
        EXPECT_EQ(storedValue(conf(), QStringLiteral("orvel.textScale")), QStringLiteral("large"));
        c.found(aside);
        QDir(aside).removeRecursively();
        QFile::remove(aside);
        QFile::remove(conf());
    }
}

// With every name for keeping it aside taken, the FIFO stays where it is and
// nothing is written there: the settings live in memory for the session.
TEST_F(UserDefaultsFileTest, WhatCannotBeKeptAsideIsNeverWrittenOver)
{
    ASSERT_TRUE(test::makeFifo(conf()));
    putFile(conf() + QStringLiteral(".bad"), "older");
    for (int n = 2; n <= UserDefaultsFile::kAsideNames; ++n)
        putFile(conf() + QStringLiteral(".bad-%1").arg(n), "older");
    const testing::FifoRelease release(conf());
    LogCapture log;
    const std::shared_ptr<UserDefaultsFile> file = judge();
    EXPECT_FALSE(file->writesFile());
    const std::optional<UserDefaultsNotice> notice = file->takeNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->keptAs.isEmpty());
    EXPECT_FALSE(notice->failure.isEmpty());
    EXPECT_TRUE(log.captured().join(u'\n').contains(QStringLiteral("in memory")));

    const std::shared_ptr<QSettings> view = file->open();
    view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("large"));
    QCoreApplication::processEvents();
    file->publish();
    EXPECT_TRUE(S_ISFIFO(test::entryMode(conf())));
    EXPECT_EQ(file->open()->value(QStringLiteral("orvel.textScale")), QStringLiteral("large"));
    EXPECT_FALSE(release.released());
}

// A lock's name held by something no writer can take without waiting: the
// setting is written at once, the lock is left as it was, and the log says
// why it was not taken. A lock of a program that is gone is taken over.
TEST_F(UserDefaultsFileTest, ALeftoverLockNeverHoldsAWrite)
{
    const QString lock = conf() + QStringLiteral(".lock");
    const QString fifo = scratch(QStringLiteral("lock-fifo"));
    const QByteArray otherHost = "4242\nOrvel\nanother-host.example\n";
    using testing::releaseFifoReader;
    struct Case {
        const char *what;
        std::function<void()> make;
        std::function<bool()> release;
        std::function<void()> left;
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(lock)); },
         [&] { return QDir(lock).removeRecursively(); },
         [&] { EXPECT_TRUE(S_ISDIR(test::entryMode(lock))); }},
        {"a FIFO", [&] { ASSERT_TRUE(test::makeFifo(lock)); },
         [&] { return releaseFifoReader(lock); },
         [&] { EXPECT_TRUE(S_ISFIFO(test::entryMode(lock))); }},
        {"a link to a FIFO",
         [&] {
             ASSERT_TRUE(test::makeFifo(fifo));
             ASSERT_TRUE(QFile::link(fifo, lock));
         },
         [&] { return releaseFifoReader(fifo) && QFile::remove(lock); },
         [&] { EXPECT_TRUE(S_ISLNK(test::entryMode(lock))); }},
        {"a fresh lock of another host", [&] { putFile(lock, otherHost); },
         [&] { return QFile::remove(lock); }, [&] { EXPECT_EQ(test::bytesOf(lock), otherHost); }},
        {"a lock of a program that is gone",
         [&] { putFile(lock, "999999999\norvel\n" + QSysInfo::machineHostName().toUtf8() + '\n'); },
         [&] { return QFile::remove(lock); }, [&] { EXPECT_FALSE(QFileInfo::exists(lock)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        putFile(conf(), "[General]\norvel.hasSeenIntro=true\n");
        c.make();
        const std::shared_ptr<UserDefaultsFile> file = judge();
        const std::shared_ptr<QSettings> view = file->open();
        LogCapture log;
        testing::LockReleaser releaser(c.release);
        view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("large"));
        QCoreApplication::processEvents();
        releaser.stop();
        EXPECT_FALSE(releaser.needed()) << "the write waited on the lock";
        EXPECT_EQ(storedValue(conf(), QStringLiteral("orvel.textScale")), QStringLiteral("large"));
        EXPECT_EQ(storedValue(conf(), QStringLiteral("orvel.hasSeenIntro")),
                  QStringLiteral("true"));
        c.left();
        if (QFileInfo(lock).exists() || QFileInfo(lock).isSymLink())
            EXPECT_TRUE(log.captured().join(u'\n').contains(lock))
                << log.captured().join(u'\n').toStdString();
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        QFile::remove(fifo);
    }
}

// Another program's write since the start is taken in, as Qt's own writers
// merge: its new and removed keys stay, a key changed here too is ours, and
// this process's views see the merged settings.
TEST_F(UserDefaultsFileTest, WhatAnotherProgramWroteMeanwhileIsKept)
{
    putFile(conf(), "[General]\na=1\nb=1\nd=1\n");
    const std::shared_ptr<UserDefaultsFile> file = judge();
    const std::shared_ptr<QSettings> view = file->open();
    EXPECT_EQ(view->value(QStringLiteral("a")), QStringLiteral("1"));
    putFile(conf(), "[General]\na=2\nb=2\nc=33\n");
    view->setValue(QStringLiteral("b"), 5);
    QCoreApplication::processEvents();

    EXPECT_EQ(storedValue(conf(), QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(storedValue(conf(), QStringLiteral("b")), QStringLiteral("5"));
    EXPECT_EQ(storedValue(conf(), QStringLiteral("c")), QStringLiteral("33"));
    EXPECT_FALSE(storedValue(conf(), QStringLiteral("d")).isValid());
    EXPECT_EQ(view->value(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_FALSE(view->contains(QStringLiteral("d")));
}

// The private copy taken away while the program runs (a cleaner of the
// temporary folder, the copy alone or its folder too): the next change,
// written on a turn of the event loop or at once, still leaves every other
// key in the file.
TEST_F(UserDefaultsFileTest, ACopyTakenAwayLosesNoSetting)
{
    const struct {
        const char *what;
        bool folder;
        bool atOnce;
    } rows[] = {{"the copy, on a turn", false, false},
                {"the copy, at once", false, true},
                {"its folder, on a turn", true, false},
                {"its folder, at once", true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        putFile(conf(), "[General]\na=1\nb=2\n");
        const QString folder = scratch(QStringLiteral("private-%1").arg(++m_copies));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString copy = QDir(folder).filePath(QStringLiteral("copy.conf"));
        const auto file = std::make_shared<UserDefaultsFile>(conf(), copy);
        {
            const std::shared_ptr<QSettings> view = file->open();
            ASSERT_EQ(view->value(QStringLiteral("b")), QStringLiteral("2"));
            ASSERT_TRUE(row.folder ? QDir(folder).removeRecursively() : QFile::remove(copy));
            view->setValue(QStringLiteral("c"), 3);
            if (row.atOnce)
                syncUserDefaults(*view);
            else
                QCoreApplication::processEvents();
            EXPECT_EQ(storedValue(conf(), QStringLiteral("c")), QStringLiteral("3"));
        }
        EXPECT_EQ(storedValue(conf(), QStringLiteral("a")), QStringLiteral("1"));
        EXPECT_EQ(storedValue(conf(), QStringLiteral("b")), QStringLiteral("2"));
        EXPECT_EQ(storedValue(conf(), QStringLiteral("c")), QStringLiteral("3"));
    }
}

// A start with no settings file, or with one kept aside, has a copy from the
// first: the first write neither finds it missing nor says it was taken away.
TEST_F(UserDefaultsFileTest, AFreshStartsCopyIsThereFromTheStart)
{
    const struct {
        const char *what;
        bool folder;
    } rows[] = {{"no settings file", false}, {"a folder kept aside", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.folder)
            ASSERT_TRUE(QDir().mkpath(conf()));
        LogCapture log;
        const std::shared_ptr<UserDefaultsFile> file = judge();
        {
            const std::shared_ptr<QSettings> view = file->open();
            view->setValue(QStringLiteral("a"), 1);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(storedValue(conf(), QStringLiteral("a")), QStringLiteral("1"));
        const QString lines = log.captured().join(u'\n');
        EXPECT_FALSE(lines.contains(QStringLiteral("private copy"))) << lines.toStdString();
        QDir(conf() + QStringLiteral(".bad")).removeRecursively();
        QFile::remove(conf());
    }
}

// What took the file's place after the start is never replaced: a FIFO, a
// link to one, a folder. The read of what another program wrote since the
// start finds it first and refuses it. A link to a regular file is written
// through, as a settings file kept in a dotfiles folder is.
TEST_F(UserDefaultsFileTest, TheOutsideChangeReadRefusesWhatTookTheFilesPlace)
{
    const QString elsewhere = scratch(QStringLiteral("elsewhere"));
    struct Case {
        const char *what;
        std::function<void()> make;
        bool written;
        QString fifo; // let go after three seconds
    } cases[] = {
        {"a FIFO", [&] { ASSERT_TRUE(test::makeFifo(conf())); }, false, conf()},
        {"a link to a FIFO",
         [&] {
             ASSERT_TRUE(test::makeFifo(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, conf()));
         },
         false, elsewhere},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(conf())); }, false, {}},
        {"a link to a regular file",
         [&] {
             putFile(elsewhere, "[General]\nkept=yes\n");
             ASSERT_TRUE(QFile::link(elsewhere, conf()));
         },
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        putFile(conf(), "[General]\nkept=no\n");
        const std::shared_ptr<UserDefaultsFile> file = judge();
        const std::shared_ptr<QSettings> view = file->open();
        QFile::remove(conf());
        c.make();
        const mode_t before = test::entryMode(conf());
        const mode_t target = test::entryMode(elsewhere);
        std::optional<testing::FifoRelease> release;
        if (!c.fifo.isEmpty())
            release.emplace(c.fifo);
        LogCapture log;
        view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("large"));
        QCoreApplication::processEvents();
        EXPECT_EQ(test::entryMode(conf()), before) << "the entry stays what it was";
        EXPECT_EQ(test::entryMode(elsewhere) & S_IFMT, target & S_IFMT) << "and what it leads to";
        if (release)
            EXPECT_FALSE(release->released()) << "the write waited on the FIFO";
        if (c.written) {
            EXPECT_EQ(storedValue(elsewhere, QStringLiteral("orvel.textScale")),
                      QStringLiteral("large"));
            EXPECT_EQ(storedValue(elsewhere, QStringLiteral("kept")), QStringLiteral("yes"));
        } else {
            EXPECT_TRUE(
                log.captured().join(u'\n').contains(QStringLiteral("通常のファイルではありません")))
                << log.captured().join(u'\n').toStdString();
        }
        QDir(conf()).removeRecursively();
        QFile::remove(conf());
        QFile::remove(elsewhere);
    }
}

// What takes the file's place after the read of outside changes, just
// before the write, is never replaced either: the writer refuses it itself,
// and the user is told once. A link to a regular file is still written
// through.
TEST_F(UserDefaultsFileTest, TheWriteItselfReplacesOnlyARegularFile)
{
    const QString elsewhere = scratch(QStringLiteral("elsewhere"));
    struct Case {
        const char *what;
        std::function<void()> make;
        bool written;
        QString fifo; // let go after three seconds
    } cases[] = {
        {"a FIFO", [&] { ASSERT_TRUE(test::makeFifo(conf())); }, false, conf()},
        {"a link to a FIFO",
         [&] {
             ASSERT_TRUE(test::makeFifo(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, conf()));
         },
         false, elsewhere},
        {"a link to a regular file",
         [&] {
             putFile(elsewhere, "[General]\nkept=no\n");
             ASSERT_TRUE(QFile::link(elsewhere, conf()));
         },
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        putFile(conf(), "[General]\nkept=no\n");
        bool replaced = false;
        mode_t before = 0;
        mode_t target = 0;
        UserDefaultsFile::Steps steps;
        steps.beforeWriting = [&] {
            if (std::exchange(replaced, true))
                return;
            QFile::remove(conf());
            c.make();
            before = test::entryMode(conf());
            target = test::entryMode(elsewhere);
        };
        const auto file = std::make_shared<UserDefaultsFile>(
            conf(), scratch(QStringLiteral("copy-%1.conf").arg(++m_copies)), steps);
        const std::shared_ptr<QSettings> view = file->open();
        std::optional<testing::FifoRelease> release;
        if (!c.fifo.isEmpty())
            release.emplace(c.fifo);
        LogCapture log;
        view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("large"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(replaced) << "the write came to its door";
        EXPECT_EQ(test::entryMode(conf()), before) << "the entry stays what it was";
        EXPECT_EQ(test::entryMode(elsewhere) & S_IFMT, target & S_IFMT) << "and what it leads to";
        if (release)
            EXPECT_FALSE(release->released()) << "the write waited on the FIFO";
        const std::optional<UserDefaultsNotice> notice = file->takeNotice();
        if (c.written) {
            EXPECT_EQ(storedValue(elsewhere, QStringLiteral("orvel.textScale")),
                      QStringLiteral("large"));
            EXPECT_FALSE(notice);
        } else {
            EXPECT_TRUE(
                log.captured().join(u'\n').contains(QStringLiteral("通常のファイルではありません")))
                << log.captured().join(u'\n').toStdString();
            EXPECT_TRUE(notice);
            if (notice) {
                EXPECT_EQ(notice->kind, UserDefaultsNotice::Kind::unwritten);
                EXPECT_EQ(notice->cause, Cause::NotRegularFile);
            }
            view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("xLarge"));
            QCoreApplication::processEvents();
            EXPECT_FALSE(file->takeNotice()) << "told once";
        }
        QFile::remove(conf());
        QFile::remove(elsewhere);
    }
}

// The text size and the language are written at once through the settings'
// own sync: with the private copy taken away after another setting was
// written, a second reader of the file finds both that setting and the new
// value, at once and after the event loop's turn.
TEST_F(UserDefaultsFileTest, ATextSizeOrLanguageSetAfterTheCopyWentLosesNoSetting)
{
    const struct {
        const char *what;
        std::function<void(std::shared_ptr<QSettings>)> set;
        QString key;
        QString value;
    } rows[] = {
        {"the text size",
         [](std::shared_ptr<QSettings> view) {
             TextScale(std::move(view)).setSize(TextScale::Size::Large);
         },
         QStringLiteral("orvel.textScale"), QStringLiteral("large")},
        {"the language",
         [](std::shared_ptr<QSettings> view) {
             AppLanguage(std::move(view), [] { return QStringList(); })
                 .setLanguage(AppLanguage::Lang::En);
         },
         QStringLiteral("orvel.language"), QStringLiteral("en")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        putFile(conf(), "[General]\na=1\n");
        const QString copy = scratch(QStringLiteral("copy-%1.conf").arg(++m_copies));
        const auto file = std::make_shared<UserDefaultsFile>(conf(), copy);
        const std::shared_ptr<QSettings> view = file->open();
        view->setValue(QStringLiteral("other"), 2);
        QCoreApplication::processEvents();
        ASSERT_EQ(storedValue(conf(), QStringLiteral("other")), QStringLiteral("2"));
        ASSERT_TRUE(QFile::remove(copy));

        row.set(view);
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "after a turn" : "at once");
            if (turned)
                QCoreApplication::processEvents();
            EXPECT_EQ(storedValue(conf(), row.key), row.value);
            EXPECT_EQ(storedValue(conf(), QStringLiteral("other")), QStringLiteral("2"));
            EXPECT_EQ(storedValue(conf(), QStringLiteral("a")), QStringLiteral("1"));
        }
    }
}

// Two starts at once on one home both judge the FIFO at the settings file's
// place; the first keeps it aside before the second's rename, or has also
// written its new file by then. The second leaves the path alone: one kept
// file, the first's new file in place, and both starts' settings written,
// the second's taken in with the first's.
TEST_F(UserDefaultsFileTest, TwoStartsJudgingOneFileKeepItAsideOnce)
{
    const struct {
        const char *what;
        bool firstWrites;
    } rows[] = {{"after the first's rename", false}, {"after the first's new write", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(test::makeFifo(conf()));
        const testing::FifoRelease release(conf());
        std::shared_ptr<UserDefaultsFile> first;
        std::shared_ptr<QSettings> firstView;
        UserDefaultsFile::Steps steps;
        steps.beforeKeepingAside = [&] {
            if (first)
                return;
            first = judge();
            firstView = first->open();
            if (row.firstWrites) {
                firstView->setValue(QStringLiteral("first"), 1);
                syncUserDefaults(*firstView);
                ASSERT_TRUE(S_ISREG(test::entryMode(conf())));
            }
        };
        const auto second = std::make_shared<UserDefaultsFile>(
            conf(), scratch(QStringLiteral("copy-%1.conf").arg(++m_copies)), steps);
        ASSERT_TRUE(first) << "the second judgement came to its rename";
        EXPECT_FALSE(release.released()) << "a judgement waited on the FIFO";
        EXPECT_TRUE(second->writesFile());
        EXPECT_FALSE(second->takeNotice()) << "the first start kept it and says so";
        const std::optional<UserDefaultsNotice> kept = first->takeNotice();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->keptAs, conf() + QStringLiteral(".bad"));

        EXPECT_TRUE(S_ISFIFO(test::entryMode(conf() + QStringLiteral(".bad"))));
        EXPECT_FALSE(QFileInfo(conf() + QStringLiteral(".bad-2")).exists()) << "one kept file";
        if (!row.firstWrites) {
            firstView->setValue(QStringLiteral("first"), 1);
            syncUserDefaults(*firstView);
        }
        const std::shared_ptr<QSettings> secondView = second->open();
        secondView->setValue(QStringLiteral("second"), 2);
        syncUserDefaults(*secondView);
        EXPECT_TRUE(S_ISREG(test::entryMode(conf())));
        EXPECT_EQ(storedValue(conf(), QStringLiteral("first")), QStringLiteral("1"));
        EXPECT_EQ(storedValue(conf(), QStringLiteral("second")), QStringLiteral("2"));
        EXPECT_FALSE(QFileInfo(conf() + QStringLiteral(".bad-2")).exists());
        QFile::remove(conf() + QStringLiteral(".bad"));
        QFile::remove(conf());
    }
}

// Settings grown past what a start reads are not written: the next start
// would keep the file aside and lose every setting in it.
TEST_F(UserDefaultsFileTest, SettingsPastTheBoundStayInMemory)
{
    putFile(conf(), "[General]\nkept=yes\n");
    const std::shared_ptr<UserDefaultsFile> file = judge();
    const std::shared_ptr<QSettings> view = file->open();
    view->setValue(QStringLiteral("huge"), QString(int(UserDefaultsFile::kMaxBytes), u'x'));
    QCoreApplication::processEvents();
    EXPECT_EQ(test::bytesOf(conf()), "[General]\nkept=yes\n");
    EXPECT_EQ(view->value(QStringLiteral("huge")).toString().size(), UserDefaultsFile::kMaxBytes);
}

} // namespace
} // namespace orvel
