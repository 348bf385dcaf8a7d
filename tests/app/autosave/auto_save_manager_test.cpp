/*
 * Tests how autosave snapshots are written, named, listed, pruned and adopted, on real files in a
 * scratch data folder with a clock moved by hand. manager() builds the manager on first use and
 * reset() drops it, so calling one after the other plays a restart over the same files.
 * writeSnapshot() gives its result at once or records an error, whereas timerTick() leaves the
 * writing to a worker whose result lands later on the window's thread. Hooks in the environment
 * let a test refuse a commit, hold it, or watch what goes to the trash.
 */
#include "app/autosave/auto_save_manager.h"

#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "model/song_file.h"
#include "support/fifo_release.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

// Relies on a default document already having a track. Title and note count are what the tests use
// to tell snapshots apart. The notes are 480 ticks apart, so three of them sit at 0, 480 and 960.
MusicDocument song(const QString &title, int notes)
{
    MusicDocument d;
    d.title = title;
    for (int i = 0; i < notes; ++i)
        d.tracks[0].notes.append(NoteEvent{});
    for (int i = 0; i < notes; ++i)
        d.tracks[0].notes[i].tick = i * 480;
    return d;
}

// Hidden files are listed too, so a temporary file left by a failed write would be counted.
QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// lstat looks at the name itself, neither following a link nor opening the file. Opening a FIFO to
// read could block.
bool isFifo(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Returns the permission bits, or -1 if the folder cannot be examined, which matches no real mode.
int folderMode(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Holds the first snapshot's write before it replaces anything, until
// `letGo` says so or a bound passes. Held on the window's thread, nothing
// there can let it go: it ends at the bound, which the test then sees, and
// never hangs.
struct WriteHold {
    // `held` is set once a write has reached its commit, and `letGoByBound` tells that the wait
    // ran out instead of being ended by the test. `refuse` makes the held write fail. They are
    // atomic because the worker and the test's thread both use them.
    std::atomic<bool> held{false}, letGo{false}, letGoByBound{false}, refuse{false};

    // The returned function points back at this object, so no write may still be under way when
    // the object goes.
    std::function<bool()> beforeCommit()
    {
        return [this] {
            // exchange() lets just the first caller through to the wait. A later write commits at
            // once, even when `refuse` is set.
            if (held.exchange(true))
                return true;
            QDeadlineTimer bound(3000);
            while (!letGo && !bound.hasExpired())
                QThread::msleep(5);
            // Leaving the loop with `letGo` still unset means that the three seconds ran out.
            letGoByBound = !letGo;
            // False stops the commit, and the manager then reports a failed write.
            return !refuse.load();
        };
    }
};

// Serves the window's events until `done`, or at most five seconds.
bool servedUntil(const std::function<bool()> &done)
{
    // Five seconds is longer than the three of WriteHold, so a write held to its bound can still
    // land and the test can say why it was late.
    QDeadlineTimer bound(5000);
    while (!done() && !bound.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // Asked once more, so a condition that came true just as the time ran out still counts.
    return done();
}

// The song and its sidecar are two files, and a snapshot is whole only if both can be read.
bool isWhole(const AutoSaveSnapshot &snapshot)
{
    return snapshot.sidecarRead && SongFile::read(contentsOf(snapshot.path)).ok();
}

class AutoSaveManagerTest : public testing::AppStateFixture {
  protected:
    // Built on first use, so a test can lay out files before the manager reads its settings. A
    // test that needs other hooks fills m_manager itself, and later calls then return that one.
    AutoSaveManager &manager()
    {
        if (!m_manager)
            m_manager = std::make_unique<AutoSaveManager>(autoSaveEnvironment());
        return *m_manager;
    }
    // Dropping the manager also waits for a timer's write still under way. The next manager()
    // starts again from what is on disk.
    void reset() { m_manager.reset(); }
    // Negative seconds turn the clock back.
    void tick(int seconds) { clock = clock.addSecs(seconds); }

    std::unique_ptr<AutoSaveManager> m_manager;
};

TEST_F(AutoSaveManagerTest, SettingsFileTable)
{
    // A null `file` means that no settings file exists. `rewritten` marks the files that are
    // accepted, which the manager stores again in its own form at start-up.
    struct Case {
        const char *file;
        AutoSaveSettings::Interval interval;
        int generations;
        bool rewritten;
    };
    // One unusable value rejects the whole file: 45 is no known interval, so the valid 10 beside
    // it is dropped as well and the defaults of one minute and 50 apply. A missing count or a
    // quoted "30" does the same. A count that is merely out of range is accepted and clamped, 0
    // and -5 to 1 and 99999 to 1000.
    const Case cases[] = {
        {nullptr, AutoSaveSettings::Interval::min1, 50, false},
        {R"({"interval":45,"maxGenerations":10})", AutoSaveSettings::Interval::min1, 50, false},
        {R"({"interval":30})", AutoSaveSettings::Interval::min1, 50, false},
        {R"({"interval":"30","maxGenerations":3})", AutoSaveSettings::Interval::min1, 50, false},
        {"not json", AutoSaveSettings::Interval::min1, 50, false},
        {R"({"interval":0,"maxGenerations":7})", AutoSaveSettings::Interval::off, 7, true},
        {R"({"maxGenerations":3,"interval":600,"extra":true})", AutoSaveSettings::Interval::min10,
         3, true},
        // A hand-edited count below 1 would prune every automatic snapshot.
        {R"({"interval":30,"maxGenerations":0})", AutoSaveSettings::Interval::sec30, 1, true},
        {R"({"interval":30,"maxGenerations":-5})", AutoSaveSettings::Interval::sec30, 1, true},
        {R"({"interval":30,"maxGenerations":99999})", AutoSaveSettings::Interval::sec30, 1000,
         true},
    };
    const QString path = support() + QStringLiteral("/autosave.json");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        QFile::remove(path);
        if (c.file)
            writeFile(path, c.file);
        // The settings are read when a manager is built, so the old one has to go once the file is
        // in place.
        reset();
        EXPECT_EQ(manager().settings().interval, c.interval);
        EXPECT_EQ(manager().settings().maxGenerations, c.generations);
        QFile stored(path);
        if (c.rewritten) {
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            EXPECT_EQ(AutoSaveSettings::fromJson(stored.readAll()), manager().settings());
            // The first readAll() reached the end of the file, so it is opened again to be read
            // from the start.
            stored.close();
            stored.open(QIODevice::ReadOnly);
            EXPECT_FALSE(stored.readAll().contains("extra"));
        } else if (!c.file) {
            EXPECT_FALSE(stored.exists()) << "no file is created at start-up";
        } else {
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            EXPECT_EQ(stored.readAll(), QByteArray(c.file)) << "a bad file is left alone";
        }
        // Without a valid file the timer waits for the application state to start it.
        EXPECT_EQ(manager().isTimerActive(),
                  c.rewritten && c.interval != AutoSaveSettings::Interval::off);
    }
}

// autosave.json that is there but cannot be read (a FIFO, a folder, a
// broken file) is never waited on, gives the defaults, and is kept aside
// under a name of its own at the first change instead of written over.
TEST_F(AutoSaveManagerTest, AnUnreadableSettingsFileIsNeverWaitedOnAndIsKeptAside)
{
    const QString path = support() + QStringLiteral("/autosave.json");
    ASSERT_TRUE(QDir().mkpath(support()));
    // Opening a FIFO for reading blocks until something opens it for writing, so a start that
    // simply read this name would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    {
        testing::FifoRelease release(path);
        EXPECT_EQ(manager().settings(), AutoSaveSettings{});
        EXPECT_FALSE(release.released()) << "start-up waited on the FIFO";
    }
    // The first change moves the FIFO aside and puts a regular file in its place.
    manager().setSettings({AutoSaveSettings::Interval::sec30, 20});
    EXPECT_TRUE(isFifo(path + QStringLiteral(".bad")));
    EXPECT_EQ(AutoSaveSettings::fromJson(contentsOf(path)),
              (AutoSaveSettings{AutoSaveSettings::Interval::sec30, 20}));

    // The order of the rows matters. The FIFO already holds ".bad", so the next files set aside
    // get "-2" and then "-3".
    const struct {
        const char *what;
        QByteArray file;
        QString aside;
    } broken[] = {
        {"not JSON", "{\"interval\":", path + QStringLiteral(".bad-2")},
        {"an interval of no case", R"({"interval":45,"maxGenerations":10})", path + QStringLiteral(".bad-3")},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.file);
        // The new manager meets the broken file as a fresh start would.
        reset();
        EXPECT_EQ(manager().settings(), AutoSaveSettings{});
        EXPECT_EQ(contentsOf(path), c.file) << "left alone until a change is saved";
        manager().setSettings({AutoSaveSettings::Interval::min3, 7});
        EXPECT_EQ(contentsOf(c.aside), c.file);
        EXPECT_EQ(AutoSaveSettings::fromJson(contentsOf(path)),
                  (AutoSaveSettings{AutoSaveSettings::Interval::min3, 7}));
    }
    // The later files took names of their own and did not replace the first one.
    EXPECT_TRUE(isFifo(path + QStringLiteral(".bad")));

    // A readable file is not set aside.
    reset();
    // The last row left valid settings behind, so this change overwrites them directly.
    manager().setSettings({AutoSaveSettings::Interval::min5, 8});
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bad-4")));
}

// The data folder holds whole songs and the settings: whether an autosave
// setting, the first snapshot or the NEUTRINO settings make it (the AI
// channel never started), it and the folders made in it are the user's
// alone; a start closes one left open to others.
TEST_F(AutoSaveManagerTest, TheDataFolderIsTheUsersAlone)
{
    // The snapshot row has to stay last. The checks after the loop look at the autosave folders it
    // makes, and another round would remove them again.
    const struct {
        const char *what;
        std::function<void()> make;
    } makers[] = {
        {"autosave settings", [this] { manager().setSettings({AutoSaveSettings::Interval::sec30, 5}); }},
        {"NEUTRINO settings", [this] { ASSERT_TRUE(makeState().saveConfig()); }},
        {"a snapshot", [this] { ASSERT_TRUE(manager().writeSnapshot(song(QStringLiteral("a"), 1), false)); }},
    };
    for (const auto &m : makers) {
        SCOPED_TRACE(m.what);
        // State and manager both go before the folder is removed, so each maker starts without it
        // and has to create it.
        state.reset();
        reset();
        ASSERT_TRUE(QDir(support()).removeRecursively());
        m.make();
        EXPECT_EQ(folderMode(support()), 0700);
    }
    EXPECT_EQ(folderMode(autoSaves()), 0700);
    EXPECT_EQ(folderMode(manager().currentFolder()), 0700);

    // 0755 lets other users list and enter the folder. Building a new manager and purging its
    // sessions must bring it back to 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(support()).constData(), 0755), 0);
    reset();
    manager().purgeSessions(14);
    EXPECT_EQ(folderMode(support()), 0700);
}

TEST_F(AutoSaveManagerTest, SettingsChangeSavesAndRestartsTimer)
{
    // Off has to stop a timer, and the next change has to start it with the new interval, without
    // a restart in between.
    manager().setSettings({AutoSaveSettings::Interval::off, 50});
    EXPECT_FALSE(manager().isTimerActive());
    manager().setSettings({AutoSaveSettings::Interval::sec30, 50});
    EXPECT_EQ(manager().timerIntervalSeconds(), 30);
    // The new manager can know the interval only from the file that setSettings() saved.
    reset();
    EXPECT_EQ(manager().settings().interval, AutoSaveSettings::Interval::sec30);
}

TEST_F(AutoSaveManagerTest, WritesSnapshotWithSidecarAndReadsItBack)
{
    // Nothing needs to exist at this path. The snapshot goes into the autosave folder and just
    // records where its song belongs.
    manager().setProjectPath(QStringLiteral("/songs/a/b.rkproj"));
    const MusicDocument sung = song(QStringLiteral("歌"), 3);
    const std::optional<AutoSaveSnapshot> written =
        manager().writeSnapshot(sung, true, QStringLiteral("before chorus"));
    ASSERT_TRUE(written);
    // The name is the clock's time down to the millisecond, with dashes for the colons:
    // 14:07:09.042 becomes 14-07-09-042.
    EXPECT_EQ(QFileInfo(written->path).fileName(),
              QStringLiteral("2026-03-05T14-07-09-042.rkproj"));
    EXPECT_EQ(written->date, clock);
    EXPECT_EQ(written->label, QStringLiteral("before chorus"));
    EXPECT_TRUE(written->manual);
    EXPECT_EQ(written->noteCount, 3);
    EXPECT_EQ(written->title, QStringLiteral("歌"));
    EXPECT_EQ(written->projectPath, QStringLiteral("/songs/a/b.rkproj"));
    EXPECT_EQ(manager().lastSaveDate(), clock);

    QFile file(written->path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), SongFile::write(sung).bytes)
        << "a snapshot is byte for byte the saved song";
    // The listed snapshot must compare equal to the one the write returned, so nothing it carries
    // may get lost on the way through the file name and the sidecar.
    EXPECT_EQ(manager().snapshots(), QList<AutoSaveSnapshot>{*written});
    EXPECT_TRUE(manager().isInCurrentFolder(*written));
}

TEST_F(AutoSaveManagerTest, SidecarDefaultsForMissingOrDamagedMeta)
{
    const QString folder = autoSaves() + QStringLiteral("/session-X");
    const QString name = folder + QStringLiteral("/2026-01-02T03-04-05-006.rkproj");
    // The file holds no real song. Loading a snapshot's description takes just its name and its
    // sidecar.
    writeFile(name, "{}");
    // An unusable field falls back on its own and leaves the others alone. In the last row "yes"
    // is no boolean and 2.5 no whole number, so they become false and 0, while the project path
    // "/p" is kept. An empty label counts as none.
    const struct {
        const char *meta;
        bool manual;
        std::optional<QString> label;
        std::optional<QString> project;
        int64_t notes;
        // False when the sidecar is absent or is not a JSON object. "[1,2]" is valid JSON and
        // still counts as unread.
        bool read = true;
    } cases[] = {
        {nullptr, false, {}, {}, 0, false},
        {"not json", false, {}, {}, 0, false},
        {"[1,2]", false, {}, {}, 0, false},
        {R"({"label":"","manual":true,"noteCount":4,"title":"t","projectPath":null})",
         true,
         {},
         {},
         4},
        {R"({"label":null,"manual":"yes","noteCount":2.5,"title":1,"projectPath":"/p"})",
         false,
         {},
         QStringLiteral("/p"),
         0},
    };
    for (const auto &c : cases) {
        QFile::remove(name + QStringLiteral(".meta"));
        if (c.meta)
            writeFile(name + QStringLiteral(".meta"), c.meta);
        const AutoSaveSnapshot s = manager().loadSnapshot(name);
        EXPECT_EQ(s.manual, c.manual) << c.meta;
        EXPECT_EQ(s.label, c.label) << c.meta;
        EXPECT_EQ(s.projectPath, c.project) << c.meta;
        EXPECT_EQ(s.noteCount, c.notes) << c.meta;
        EXPECT_EQ(s.sidecarRead, c.read) << c.meta;
        EXPECT_EQ(s.date, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC))
            << "the date comes from the name, not the file system";
    }
}

TEST_F(AutoSaveManagerTest, NamesCarryTheirTimeAndNeverRepeat)
{
    // Month 13 has the right shape but is no date.
    EXPECT_EQ(AutoSaveManager::dateFromFileName(QStringLiteral("2026-13-01T00-00-00-000.rkproj")),
              std::nullopt);
    EXPECT_EQ(AutoSaveManager::dateFromFileName(QStringLiteral("２026-01-01T00-00-00-000.rkproj")),
              std::nullopt)
        << "only ASCII digits";
    // There and back through a name must keep the milliseconds, here at the very end of a year.
    EXPECT_EQ(AutoSaveManager::dateFromFileName(AutoSaveManager::fileNameForDate(
                  QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC))),
              QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));

    // Two writes in one millisecond, then a clock that steps back.
    manager().writeSnapshot(song(QStringLiteral("a"), 1), true);
    // The clock has not moved, so its time alone would give this snapshot the name of the one
    // before.
    manager().writeSnapshot(song(QStringLiteral("b"), 1), true);
    // An hour back, the plain time would sort "c" below the other two. The write has to name it
    // after the newest snapshot instead.
    tick(-3600);
    manager().writeSnapshot(song(QStringLiteral("c"), 1), true);
    const QList<AutoSaveSnapshot> all = manager().snapshots();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].title, QStringLiteral("c")) << "the last write stays the newest";
    EXPECT_EQ(all[1].title, QStringLiteral("b"));
    EXPECT_EQ(all[2].title, QStringLiteral("a"));
}

TEST_F(AutoSaveManagerTest, PrunesOldestAutomaticSnapshotsIntoTheTrash)
{
    // The limit counts automatic snapshots alone. Five against a limit of three sends "auto 0" and
    // "auto 1" to the trash, while both manual ones stay although they are older.
    manager().setSettings({AutoSaveSettings::Interval::min1, 3});
    manager().writeSnapshot(song(QStringLiteral("manual 1"), 1), true);
    manager().writeSnapshot(song(QStringLiteral("manual 2"), 1), true);
    for (int i = 0; i < 5; ++i) {
        tick(60);
        // A growing note count and a new title make each song differ from the last, since an
        // unchanged one would not be written.
        manager().writeSnapshot(song(QStringLiteral("auto %1").arg(i), i + 1), false);
    }
    QStringList kept;
    for (const AutoSaveSnapshot &s : manager().snapshots())
        kept.append(s.title);
    EXPECT_EQ(kept, (QStringList{"auto 4", "auto 3", "auto 2", "manual 2", "manual 1"}));
    EXPECT_EQ(trashed().size(), 4) << "two snapshots with their sidecars";
    EXPECT_TRUE(trashed().first().endsWith(QStringLiteral(".rkproj")));
}

TEST_F(AutoSaveManagerTest, PruningDeletesWhenThereIsNoTrash)
{
    AutoSaveManager::Environment env = autoSaveEnvironment();
    // False means that the trash did not take the file, so pruning has to delete it. Otherwise the
    // folder would grow past its limit.
    env.moveToTrash = [](const QString &) { return false; };
    AutoSaveManager noTrash(env);
    noTrash.setSettings({AutoSaveSettings::Interval::min1, 3});
    noTrash.writeSnapshot(song(QStringLiteral("manual"), 1), true);
    for (int i = 0; i < 6; ++i) {
        tick(60);
        noTrash.writeSnapshot(song(QStringLiteral("auto %1").arg(i), i + 1), false);
    }
    QStringList kept;
    for (const AutoSaveSnapshot &s : noTrash.snapshots())
        kept.append(s.title);
    EXPECT_EQ(kept, (QStringList{"auto 5", "auto 4", "auto 3", "manual"}));
    // The pruned files went with their sidecars: no orphan is left.
    const QDir folder(noTrash.currentFolder());
    // Three automatic songs and the manual one.
    EXPECT_EQ(folder.entryList({QStringLiteral("*.rkproj")}, QDir::Files).size(), 4);
    // Cutting the five characters of ".meta" gives the name of the song file the sidecar belongs
    // to.
    for (const QString &meta : folder.entryList({QStringLiteral("*.meta")}, QDir::Files))
        EXPECT_TRUE(folder.exists(meta.chopped(5))) << meta.toStdString();
}

// The timer's snapshot prunes its folder on the worker that wrote it (a
// Trash on another file system copies each file it takes): the same
// snapshots go as a pruning on the window's thread took, and none the
// recovery is judging or offers.
TEST_F(AutoSaveManagerTest, TheTimersSnapshotPrunesOnItsWorkerAndSparesWhatTheRecoveryHolds)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    // `judging` protects the whole folder, while `offeredOldest` narrows that to a single
    // snapshot.
    enum class Hold { none, judging, offeredOldest };
    const struct {
        const char *what;
        Hold hold;
        QStringList kept; // titles, newest first
    } rows[] = {
        {"nothing held", Hold::none, {"timer", "earlier 4", "earlier 3"}},
        {"while the recovery judges",
         Hold::judging,
         {"timer", "earlier 4", "earlier 3", "earlier 2", "earlier 1", "earlier 0"}},
        {"the oldest offered", Hold::offeredOldest, {"timer", "earlier 4", "earlier 3", "earlier 0"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        reset();
        QDir(support()).removeRecursively();
        QDir(trash()).removeRecursively();
        // An earlier run's automatic snapshots.
        manager().setSettings({AutoSaveSettings::Interval::min1, 1000});
        manager().setProjectPath(path);
        // Kept newest first, so last() is the oldest, "earlier 0". With the limit at 1000 none of
        // the five is pruned while they are being made.
        QList<AutoSaveSnapshot> earlier;
        for (int i = 0; i < 5; ++i) {
            tick(60);
            earlier.prepend(*manager().writeSnapshot(song(QStringLiteral("earlier %1").arg(i), i + 1), false));
        }
        // The second manager plays the next run, which finds the five snapshots already in the
        // song's folder.
        reset();
        tick(60);

        // Counts the moves by the thread that asked for them. Atomic, since the hook can run on
        // the worker.
        std::atomic<int> onTheWindowsThread{0}, onAWorker{0};
        AutoSaveManager::Environment env = autoSaveEnvironment();
        env.moveToTrash = [&](const QString &file) {
            ++(QThread::currentThread() == QCoreApplication::instance()->thread() ? onTheWindowsThread
                                                                                   : onAWorker);
            return moveToTrash(file);
        };
        m_manager = std::make_unique<AutoSaveManager>(env);
        // With the timer's snapshot there are six against a limit of three, so "earlier 0" to
        // "earlier 2" are due to go.
        manager().setSettings({AutoSaveSettings::Interval::min1, 3});
        manager().setProjectPath(path);
        if (row.hold == Hold::judging)
            manager().holdForJudgement();
        // Offering follows the judgement and holds just the snapshots named. "earlier 0" stays on
        // top of the three allowed, and "earlier 1" and "earlier 2" still go.
        if (row.hold == Hold::offeredOldest) {
            manager().holdForJudgement();
            manager().holdOffered({earlier.last()});
        }
        manager().documentProvider = [&]() -> std::optional<AutoSaveManager::DocumentState> {
            return AutoSaveManager::DocumentState{song(QStringLiteral("timer"), 9), true};
        };
        manager().timerTick();
        // The snapshot counts as under way until its pruning is done too, so the folder and the
        // counters can be checked right after this.
        ASSERT_TRUE(servedUntil([&] { return !manager().isSnapshotUnderWay(); }));

        QStringList kept;
        for (const AutoSaveSnapshot &s : manager().snapshots())
            kept.append(s.title);
        EXPECT_EQ(kept, row.kept);
        EXPECT_EQ(onTheWindowsThread.load(), 0) << "the window's thread pruned";
        // Two files for each pruned snapshot: 2 * (6 - 3) = 6 with nothing held, 0 while judging
        // and 2 * (6 - 4) = 4 with one offered.
        EXPECT_EQ(onAWorker.load(), 2 * (6 - row.kept.size())) << "each pruned snapshot with its sidecar";
    }
}

TEST_F(AutoSaveManagerTest, UnchangedSongIsNotWrittenAgain)
{
    // The limit of two is already filled by "first" and "second". One needless copy of the
    // unchanged song would push "first" out.
    manager().setSettings({AutoSaveSettings::Interval::min1, 2});
    manager().writeSnapshot(song(QStringLiteral("first"), 1), false);
    tick(60);
    const MusicDocument unchanged = song(QStringLiteral("second"), 2);
    const auto second = manager().writeSnapshot(unchanged, false);
    for (int i = 0; i < 5; ++i) {
        tick(60);
        // The earlier snapshot is given back as it was, with its old date, although the clock has
        // moved on.
        EXPECT_EQ(manager().writeSnapshot(unchanged, false), second);
    }
    const QList<AutoSaveSnapshot> all = manager().snapshots();
    ASSERT_EQ(all.size(), 2) << "the history before the unchanged stretch survives";
    EXPECT_EQ(all[1].title, QStringLiteral("first"));
    EXPECT_TRUE(trashed().isEmpty());
}

// A newest snapshot without its sidecar is offered from the song it holds:
// a song back at an earlier state is written again after it, never taken
// for that earlier snapshot, so the offer holds the song as it is.
TEST_F(AutoSaveManagerTest, AnUndescribedNewestSnapshotIsFollowedByAWholeOne)
{
    const MusicDocument earlier = song(QStringLiteral("earlier"), 1);
    manager().writeSnapshot(earlier, false);
    tick(60);
    const auto undescribed = manager().writeSnapshot(song(QStringLiteral("later"), 2), false);
    ASSERT_TRUE(undescribed);
    ASSERT_TRUE(QFile::remove(undescribed->path + QStringLiteral(".meta")));
    tick(60);
    const auto back = manager().writeSnapshot(earlier, false);
    ASSERT_TRUE(back);
    EXPECT_NE(back->path, undescribed->path);
    // Going back to the earlier song is a write of its own, even though the first snapshot already
    // holds the same song.
    EXPECT_EQ(manager().snapshots().size(), 3);
    EXPECT_EQ(manager().snapshots().first(), *back);
    EXPECT_TRUE(back->sidecarRead);
}

TEST_F(AutoSaveManagerTest, InterruptedWriteKeepsTheLastGoodSnapshot)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    // With a limit of one, pruning after the lost write could take the only good snapshot.
    manager().setSettings({AutoSaveSettings::Interval::min1, 1});
    manager().setProjectPath(path);
    ASSERT_TRUE(manager().writeSnapshot(song(QStringLiteral("good"), 2), false));
    reset();

    // The next run writes into the same song folder and dies before the new
    // file replaces anything.
    AutoSaveManager::Environment env = autoSaveEnvironment();
    // False stops the write just before the finished file would take its name.
    env.beforeCommit = [] { return false; };
    AutoSaveManager crashing(env);
    // The same project path leads to the same folder, so this manager works beside the good
    // snapshot.
    crashing.setProjectPath(path);
    tick(60);
    EXPECT_FALSE(crashing.writeSnapshot(song(QStringLiteral("half written"), 3), false));
    ASSERT_TRUE(crashing.lastSaveError());
    EXPECT_TRUE(crashing.lastSaveError()->startsWith(QStringLiteral("書き込みに失敗（")));

    const QList<AutoSaveSnapshot> left = crashing.snapshots();
    ASSERT_EQ(left.size(), 1) << "pruning never ran for the lost write";
    EXPECT_EQ(left[0].title, QStringLiteral("good"));
    QFile file(left[0].path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(SongFile::read(file.readAll()).ok());
    // The good song and its sidecar. Hidden files are counted too, so a leftover temporary file
    // would make it three.
    EXPECT_EQ(fileNames(crashing.currentFolder()).size(), 2) << "no partial file is left";
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(AutoSaveManagerTest, UnwritableFolderReportsFailureAndKeepsLastDate)
{
    manager().writeSnapshot(song(QStringLiteral("a"), 1), true);
    const auto before = manager().lastSaveDate();
    // Dropping the path starts a new session with a folder name not used before, so a plain file
    // can take that place.
    manager().setProjectPath(std::nullopt);
    // A plain file where the song's folder should be.
    writeFile(manager().currentFolder(), "in the way");
    tick(10);
    EXPECT_FALSE(manager().writeSnapshot(song(QStringLiteral("b"), 1), false));
    // The date tells when a save last worked, so a failed attempt must not move it.
    EXPECT_EQ(manager().lastSaveDate(), before);
    ASSERT_TRUE(manager().lastSaveError());
    EXPECT_TRUE(manager().lastSaveError()->startsWith(QStringLiteral("書き込みに失敗（")));
    EXPECT_TRUE(manager().lastSaveError()->endsWith(QStringLiteral("）")));
}

// Files made by this thread are refused as they are to a user without the
// right to write them: root, which any folder lets in, acts on the file
// system as nobody meanwhile.
class FilesAsOrdinaryUser {
  public:
    FilesAsOrdinaryUser()
    {
        // setfsuid changes the identity for file access of the calling thread alone, and returns
        // the previous one. Moving away from 0 also drops root's right to bypass file permissions.
        if (::geteuid() == 0)
            m_previous = ::setfsuid(65534);
    }
    ~FilesAsOrdinaryUser()
    {
        // Puts the old id back. Root's is 0, so the check has to let zero through.
        if (m_previous >= 0)
            ::setfsuid(uid_t(m_previous));
    }

  private:
    // -1 means that the id was not changed, and the destructor then does nothing.
    int m_previous = -1;
};

// An autosave folder the user may not write in: the failure gives the
// system's reason for the song's folder that could not be made, not the
// missing folder the write then found.
TEST_F(AutoSaveManagerTest, AReadOnlyAutosaveFolderFailsWithTheSystemsReason)
{
    manager().setProjectPath(std::nullopt);
    const QString root = manager().rootFolder();
    // The current folder has a name before it exists. The write has to create it, and that is the
    // step meant to fail here.
    ASSERT_FALSE(QFileInfo::exists(manager().currentFolder()));
    // The way down stays open to everyone; the folder itself is read-only.
    for (QString folder = QFileInfo(root).path(); folder.startsWith(m_dir.path());
         folder = QFileInfo(folder).path())
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(root).constData(), 0555);
    // Fixes the wording for this scope, since the whole message is compared below.
    const AppLanguage::ThreadLanguage shown(AppLanguage::Lang::Ja);
    std::optional<AutoSaveSnapshot> written;
    {
        // The block ends the borrowed identity before the folder's mode is put back. It reaches
        // the write because writeSnapshot() works on the calling thread.
        const FilesAsOrdinaryUser ordinary;
        written = manager().writeSnapshot(song(QStringLiteral("b"), 1), false);
    }
    ::chmod(QFile::encodeName(root).constData(), 0700);
    EXPECT_FALSE(written);
    ASSERT_TRUE(manager().lastSaveError());
    // EACCES is the refusal to create the folder. A message about a missing file would come from
    // the later attempt to write into it.
    EXPECT_EQ(*manager().lastSaveError(),
              QStringLiteral("書き込みに失敗（%1）").arg(qt_error_string(EACCES)));
}

// The views show the failure inside their own sentences, so it is written in
// the interface language, the system's reason kept whole inside it.
TEST_F(AutoSaveManagerTest, FailureTextIsInTheInterfaceLanguage)
{
    // A fresh session whose folder is blocked by a plain file, so each write below fails in the
    // same way and just the wording changes.
    manager().setProjectPath(std::nullopt);
    writeFile(manager().currentFolder(), "in the way");
    const struct {
        AppLanguage::Lang lang;
        const char *before;
        const char *after;
    } cases[] = {
        {AppLanguage::Lang::Ja, "書き込みに失敗（", "）"},
        {AppLanguage::Lang::En, "Writing failed (", ")"},
        {AppLanguage::Lang::Zh, "写入失败（", "）"},
        {AppLanguage::Lang::Ko, "쓰기 실패(", ")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(AppLanguage::rawValue(c.lang).toStdString());
        // Set before the write, because the message is put together in the language in force when
        // the write fails.
        const AppLanguage::ThreadLanguage shown(c.lang);
        tick(10);
        EXPECT_FALSE(manager().writeSnapshot(song(QStringLiteral("b"), 1), false));
        ASSERT_TRUE(manager().lastSaveError());
        const QString error = *manager().lastSaveError();
        const QString before = QString::fromUtf8(c.before);
        const QString after = QString::fromUtf8(c.after);
        EXPECT_TRUE(error.startsWith(before)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(after)) << error.toStdString();
        // Strictly longer than both halves together, so there is some text between the brackets.
        EXPECT_GT(error.size(), before.size() + after.size()) << "the reason is kept";
    }
}

TEST_F(AutoSaveManagerTest, TimerTickWritesOnlyDirtySongs)
{
    bool dirty = false;
    // `dirty` is captured by reference, so the second tick sees the value changed in between.
    manager().documentProvider = [&]() -> std::optional<AutoSaveManager::DocumentState> {
        return AutoSaveManager::DocumentState{song(QStringLiteral("s"), 1), dirty};
    };
    manager().timerTick();
    // Waits for any write that was started. The empty list then means that nothing was written,
    // not that it was still to come.
    manager().finishSnapshot();
    EXPECT_TRUE(manager().snapshots().isEmpty());
    dirty = true;
    manager().timerTick();
    manager().finishSnapshot();
    EXPECT_EQ(manager().snapshots().size(), 1);
}

// The timer's snapshot of a large song is encoded and written off the
// window's thread: a write held until the window's timer has ticked is let
// go by that tick, and what it left (the snapshot, or its failure told as
// a synchronous one tells it) lands on the window's thread afterwards.
TEST_F(AutoSaveManagerTest, TheTimersSnapshotIsWrittenWhileTheWindowsTimerKeepsTicking)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the write fails" : "the write works");
        reset();
        QDir(support()).removeRecursively();
        WriteHold hold;
        hold.refuse = refused;
        AutoSaveManager::Environment env = autoSaveEnvironment();
        // The hook holds the worker just before its commit, or the window's thread if the write
        // were made there.
        env.beforeCommit = hold.beforeCommit();
        m_manager = std::make_unique<AutoSaveManager>(env);
        manager().documentProvider = [&]() -> std::optional<AutoSaveManager::DocumentState> {
            return AutoSaveManager::DocumentState{song(QStringLiteral("s"), 3), true};
        };
        QSignalSpy dated(&manager(), &AutoSaveManager::lastSaveDateChanged);
        QSignalSpy failed(&manager(), &AutoSaveManager::lastSaveErrorChanged);
        // The pulse fires only while the window's thread serves its events. If the write blocked
        // that thread, the hold would end at its bound instead, and `letGoByBound` would show it.
        QTimer pulse;
        pulse.setInterval(20);
        QObject::connect(&pulse, &QTimer::timeout, [&] {
            if (hold.held)
                hold.letGo = true;
        });
        pulse.start();

        manager().timerTick();
        manager().timerTick(); // a tick while the write is under way starts no second one
        ASSERT_TRUE(servedUntil([&] { return !manager().isSnapshotUnderWay(); }));
        // Without this a write that never came would pass as one that blocked nobody.
        ASSERT_TRUE(hold.held) << "the write never reached its commit";
        EXPECT_FALSE(hold.letGoByBound) << "the write held the window's thread";
        if (refused) {
            EXPECT_TRUE(manager().snapshots().isEmpty());
            ASSERT_TRUE(manager().lastSaveError());
            EXPECT_TRUE(manager().lastSaveError()->startsWith(QStringLiteral("書き込みに失敗（")));
            // The failure is announced once and the save date not at all, so the second tick added
            // nothing.
            EXPECT_EQ(failed.count(), 1);
            EXPECT_EQ(dated.count(), 0);
        } else {
            const QList<AutoSaveSnapshot> written = manager().snapshots();
            ASSERT_EQ(written.size(), 1) << "one write for the two ticks";
            EXPECT_TRUE(isWhole(written[0]));
            EXPECT_EQ(written[0].noteCount, 3);
            EXPECT_EQ(dated.count(), 1);
            EXPECT_FALSE(manager().lastSaveError());
        }
    }
}

// What comes while the timer's snapshot is being written waits for it: the
// folder never has two writers, no snapshot is lost or half written, and a
// snapshot asked for later is the newer one.
TEST_F(AutoSaveManagerTest, WhatComesDuringTheTimersWriteWaitsForItToBeWhole)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    const struct {
        const char *what;
        std::function<void()> come;
        // The first two rows write into the same folder and leave two snapshots there. The other
        // two must leave the timer's single one, whole and with its three notes.
        int snapshots;     // in the song's folder afterwards
        int newestNotes;   // of its newest snapshot
        bool newestManual;
    } rows[] = {
        {"the quit's snapshot",
         [this] { manager().writeSnapshot(song(QStringLiteral("s"), 5), false); },
         2, 5, false},
        {"a manual snapshot",
         [this] {
             manager().writeSnapshot(song(QStringLiteral("s"), 5), true, QStringLiteral("label"));
         },
         2, 5, true},
        {"a switch to another song",
         [&] { manager().setProjectPath(scratch(QStringLiteral("other.rkproj"))); },
         1, 3, false},
        {"the program's end", [this] { reset(); }, 1, 3, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        reset();
        QDir(support()).removeRecursively();
        WriteHold hold;
        AutoSaveManager::Environment env = autoSaveEnvironment();
        env.beforeCommit = hold.beforeCommit();
        m_manager = std::make_unique<AutoSaveManager>(env);
        manager().setProjectPath(path);
        // Noted now, since a row may switch to another song or end the manager, and the folder
        // could then no longer be asked for.
        const QString folder = manager().currentFolder();
        manager().documentProvider = [&]() -> std::optional<AutoSaveManager::DocumentState> {
            return AutoSaveManager::DocumentState{song(QStringLiteral("s"), 3), true};
        };

        manager().timerTick();
        // Goes on only once the worker stands at its commit, so that what comes next really falls
        // in the middle of a write.
        ASSERT_TRUE(servedUntil([&] { return hold.held.load(); }));
        // The write goes on while what comes is already waiting for it.
        hold.letGo = true;
        // `letGo` is set before this call because the call itself waits for the worker. A thread
        // that is waiting could not release it afterwards.
        row.come();
        EXPECT_FALSE(hold.letGoByBound) << "the timer's write held the window's thread";
        // The row for the program's end leaves no manager, and manager() would build a new one.
        if (m_manager)
            EXPECT_FALSE(m_manager->isSnapshotUnderWay()) << "it went on before the write landed";

        // Reads the folder through the static function, which works without a manager and whatever
        // song is current.
        const QList<AutoSaveSnapshot> left =
            AutoSaveManager::snapshotsIn(folder, AutoSaveManager::Environment::listVisible, clock);
        ASSERT_EQ(left.size(), row.snapshots);
        for (const AutoSaveSnapshot &snapshot : left)
            EXPECT_TRUE(isWhole(snapshot)) << snapshot.path.toStdString();
        EXPECT_EQ(left[0].noteCount, row.newestNotes);
        EXPECT_EQ(left[0].manual, row.newestManual);
        // The list is newest first, so the timer's snapshot with its three notes comes last.
        EXPECT_EQ(left.last().noteCount, 3) << "the timer's snapshot is kept";
    }
}

TEST_F(AutoSaveManagerTest, KeysAndRekeying)
{
    EXPECT_EQ(AutoSaveManager::key(QStringLiteral("/a/b.rkproj")).size(), 40);
    // The key is made from the path as it is spelled. A doubled slash gives another key, and so
    // another folder.
    EXPECT_NE(AutoSaveManager::key(QStringLiteral("/a/b.rkproj")),
              AutoSaveManager::key(QStringLiteral("/a//b.rkproj")));
    EXPECT_TRUE(manager().currentKey().startsWith(QStringLiteral("session-")));
    EXPECT_EQ(manager().currentKey().size(), 8 + 36);
    // Raising all letters and restoring the prefix changes nothing, so the id after "session-" has
    // no lower-case letters.
    EXPECT_EQ(manager().currentKey(),
              manager().currentKey().toUpper().replace("SESSION-", "session-"));

    // An unsaved song with two manual and four automatic snapshots is saved.
    for (int i = 0; i < 2; ++i) {
        tick(1);
        manager().writeSnapshot(song(QStringLiteral("m%1").arg(i), 1), true);
    }
    for (int i = 0; i < 4; ++i) {
        tick(1);
        manager().writeSnapshot(song(QStringLiteral("a%1").arg(i), i + 1), false);
    }
    const QString sessionFolder = manager().currentFolder();
    const QString path = scratch(QStringLiteral("song.rkproj"));
    // Adoption comes first, while the session's folder is still the current one and its snapshots
    // can be moved to the saved song's folder.
    manager().adoptSessionSnapshots(path);
    manager().setProjectPath(path);
    EXPECT_EQ(manager().currentKey(), AutoSaveManager::key(path));
    EXPECT_FALSE(QFileInfo::exists(sessionFolder)) << "the emptied session folder goes";
    QStringList titles;
    for (const AutoSaveSnapshot &s : manager().snapshots())
        titles.append(s.title);
    // Only the manual snapshots move along, and their order is kept.
    EXPECT_EQ(titles, (QStringList{"m1", "m0"}));
    // The four automatic snapshots with their sidecars.
    EXPECT_EQ(trashed().size(), 8);

    // From one saved song to another, nothing is cleaned.
    tick(1);
    manager().writeSnapshot(song(QStringLiteral("auto"), 1), false);
    manager().setProjectPath(scratch(QStringLiteral("other.rkproj")));
    manager().setProjectPath(path);
    // The two adopted snapshots and the new automatic one, which the switch away and back did not
    // touch.
    EXPECT_EQ(manager().snapshots().size(), 3);

    // None twice gives two fresh session keys.
    manager().setProjectPath(std::nullopt);
    const QString first = manager().currentKey();
    manager().setProjectPath(std::nullopt);
    // Each unsaved song has a session of its own, so its snapshots do not mix with those of the
    // one before.
    EXPECT_NE(manager().currentKey(), first);
}

TEST_F(AutoSaveManagerTest, AdoptionLeavesSnapshotWhoseNameIsTaken)
{
    manager().writeSnapshot(song(QStringLiteral("mine"), 1), true);
    const QString path = scratch(QStringLiteral("song.rkproj"));
    const QString target = autoSaves() + QLatin1Char('/') + AutoSaveManager::key(path) +
                           QStringLiteral("/2026-03-05T14-07-09-042.rkproj");
    // The clock stands still, so the session's snapshot has exactly this name and would land on
    // this file when adopted.
    writeFile(target, "{}");
    const QString session = manager().currentFolder();
    manager().adoptSessionSnapshots(path);
    manager().setProjectPath(path);
    // The snapshot stays in the session's folder, where it can still be found, and replaces
    // nothing.
    EXPECT_TRUE(QFileInfo::exists(session + QStringLiteral("/2026-03-05T14-07-09-042.rkproj")));
}

TEST_F(AutoSaveManagerTest, FolderTestStandardisesPaths)
{
    const auto s = manager().writeSnapshot(song(QStringLiteral("a"), 1), true);
    ASSERT_TRUE(s);
    AutoSaveSnapshot dotted = *s;
    // No folder "x" is made here, so the dotted path has to be tidied as text and not looked up on
    // disk.
    dotted.path = autoSaves() + QStringLiteral("/./x/../") + manager().currentKey() +
                  QStringLiteral("/") + QFileInfo(s->path).fileName();
    EXPECT_TRUE(manager().isInCurrentFolder(dotted));
    // The file name is the same, so the folder alone must decide.
    dotted.path = autoSaves() + QStringLiteral("/other/") + QFileInfo(s->path).fileName();
    EXPECT_FALSE(manager().isInCurrentFolder(dotted));
}

TEST_F(AutoSaveManagerTest, UnsavedSessionSnapshotsListOnlyOtherSessionsManualOnes)
{
    manager().writeSnapshot(song(QStringLiteral("old manual"), 1), true);
    tick(1);
    manager().writeSnapshot(song(QStringLiteral("old auto"), 1), false);
    // Starts a second session, which turns the first one into another unsaved song.
    manager().setProjectPath(std::nullopt);
    tick(1);
    manager().writeSnapshot(song(QStringLiteral("current manual"), 1), true);
    const QList<AutoSaveSnapshot> listed = manager().unsavedSessionSnapshots();
    // Of the three snapshots, "old auto" is left out as automatic and "current manual" as
    // belonging to the open song.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].title, QStringLiteral("old manual"));
}

} // namespace
} // namespace orvel
