/*
 * Tests the choice between selecting a file in the file manager and opening its folder. Most tests
 * pass routes made by a fake desktop, which records each request and answers as the case tells it;
 * one installs those routes for the whole program and restores the previous ones. The last test
 * leaves the fake aside and sends a request over a private D-Bus daemon, to show that the call
 * returns before the refusal arrives. The fixture makes a temporary folder holding one real file
 * with an awkward name.
 */
#include "base/ui/reveal_in_file_manager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Records what the reveal asked of the desktop and answers as told.
struct FakeFileManager {
    // Takes accepts the request, Absent turns it down at once by returning false, and FailsLater
    // accepts it but also calls the failure callback.
    enum class Answer { Takes, Absent, FailsLater };
    Answer answer = Answer::Takes;
    bool folderOpens = true;
    QStringList shownItems;
    QList<QUrl> openedFolders;

    FileManagerRoutes routes()
    {
        // Both functions hold a pointer to this object, so it must outlive the routes and must not
        // be moved while they are in use.
        return {[this](const QStringList &items, std::function<void()> failed) {
                    shownItems += items;
                    // The callback runs before the route returns true, so the reveal must cope
                    // with a refusal that comes while it is still asking.
                    if (answer == Answer::FailsLater)
                        failed();
                    return answer != Answer::Absent;
                },
                [this](const QUrl &folder) {
                    openedFolders.append(folder);
                    return folderOpens;
                }};
    }
};

class RevealInFileManagerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The name has what a file URL must encode: an unencoded '#' would start a fragment and
        // cut the path short.
        take = dir.filePath(QStringLiteral("テイク #1 (final).wav"));
        QFile file(take);
        // The file has to exist, because a missing one is never offered for selection.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    QString take;
    FakeFileManager desktop;
};

TEST_F(RevealInFileManagerTest, AskTheFileManagerToSelectTheFileElseOpenItsFolder)
{
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const QString item = QUrl::fromLocalFile(take).toString(QUrl::FullyEncoded);
    // Once the file manager is absent, the folder route's own result decides the outcome: opened
    // gives true in the second row, not opened gives false in the third. The folder is asked for
    // in both.
    const struct {
        FakeFileManager::Answer answer;
        bool folderOpens;
        bool revealed;
        QList<QUrl> openedFolders;
    } cases[] = {
        {FakeFileManager::Answer::Takes, true, true, {}},
        {FakeFileManager::Answer::Absent, true, true, {folder}},
        {FakeFileManager::Answer::Absent, false, false, {folder}},
        // Taken, then refused: the folder opens after all.
        {FakeFileManager::Answer::FailsLater, true, true, {folder}},
    };
    for (const auto &c : cases) {
        // A new fake for each case keeps the recorded requests from adding up.
        FakeFileManager fake;
        fake.answer = c.answer;
        fake.folderOpens = c.folderOpens;
        EXPECT_EQ(revealInFileManager(take, fake.routes()), c.revealed) << int(c.answer);
        // The item is asked for exactly once, whatever the answer.
        EXPECT_EQ(fake.shownItems, QStringList{item});
        EXPECT_EQ(fake.openedFolders, c.openedFolders) << int(c.answer);
    }
    // The item is a well-formed file URL: spaces, '#' and kana encoded.
    EXPECT_FALSE(item.contains(QLatin1Char(' ')));
    EXPECT_FALSE(item.contains(QLatin1Char('#')));
    EXPECT_EQ(QUrl(item).toLocalFile(), take);
}

TEST_F(RevealInFileManagerTest, AMissingFileOpensItsFolderAndAMissingFolderNothing)
{
    // The file is gone but its folder is there, so the folder opens without a try at selecting
    // anything.
    EXPECT_TRUE(revealInFileManager(dir.filePath(QStringLiteral("gone.wav")), desktop.routes()));
    EXPECT_TRUE(desktop.shownItems.isEmpty());
    EXPECT_EQ(desktop.openedFolders, QList<QUrl>{QUrl::fromLocalFile(dir.path())});

    // Forgets the folder just opened, so the checks below see only what the next two calls ask
    // for.
    desktop.openedFolders.clear();
    EXPECT_FALSE(
        revealInFileManager(dir.filePath(QStringLiteral("no/such/take.wav")), desktop.routes()));
    // An empty path is refused too, and reaches neither route.
    EXPECT_FALSE(revealInFileManager(QString(), desktop.routes()));
    EXPECT_TRUE(desktop.shownItems.isEmpty());
    EXPECT_TRUE(desktop.openedFolders.isEmpty());
}

TEST_F(RevealInFileManagerTest, TheOneArgumentFormTakesTheRoutesSetForTheProgram)
{
    const FileManagerRoutes previous = setFileManagerRoutes(desktop.routes());
    EXPECT_TRUE(revealInFileManager(take));
    // The installed routes point into this test's fake desktop, which dies with the test, so they
    // must not stay behind.
    setFileManagerRoutes(previous);
    EXPECT_EQ(desktop.shownItems.size(), 1);
}

// The desktop's route on a bus of its own where no file manager answers:
// the request is handed over without waiting for an answer, and the refusal
// that comes back later is what opens the folder.
TEST_F(RevealInFileManagerTest, TheBusRouteHandsTheRequestOverWithoutWaiting)
{
    const QString daemonProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemonProgram.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    // A bus that starts no services: no file manager can be woken on it.
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    QFile configFile(config);
    ASSERT_TRUE(configFile.open(QIODevice::WriteOnly));
    configFile.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:tmpdir=/tmp</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n");
    // Writes out the buffered text before the daemon is started and reads the file.
    configFile.close();
    QProcess daemon;
    // Without forking, the daemon stays the process that QProcess started, so terminate() reaches
    // it. The printed address is the only way to learn where it listens.
    daemon.start(daemonProgram, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address")});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10'000))
        GTEST_SKIP() << "dbus-daemon did not start";
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    const QString name = QStringLiteral("orvel-reveal-test");
    // A private connection must be closed before its last reference goes.
    const auto closeBus = qScopeGuard([&] {
        // Runs on each way out from here, the skip below included, and closes the connection while
        // the daemon is still up.
        QDBusConnection::disconnectFromBus(name);
        daemon.terminate();
        daemon.waitForFinished();
    });
    {
        // The inner block ends the bus and its routes before the guard above disconnects them.
        const QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        if (!bus.isConnected())
            GTEST_SKIP() << "could not reach the private bus";
        bool failed = false;
        const FileManagerRoutes routes = FileManagerRoutes::overBus(bus);
        const QString item = QUrl::fromLocalFile(take).toString(QUrl::FullyEncoded);
        // True means only that the request was handed over. No events are processed before the
        // next check, so a callback already made would mean the call had waited.
        EXPECT_TRUE(routes.showItems({item}, [&failed] { failed = true; }));
        EXPECT_FALSE(failed) << "the answer is not waited for";
        const QDeadlineTimer deadline(10'000);
        // The refusal is delivered through the event loop, so events must be processed for it to
        // arrive; the deadline ends the wait after ten seconds.
        while (!failed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(failed) << "no file manager on this bus: the refusal arrives";
    }
}

} // namespace
