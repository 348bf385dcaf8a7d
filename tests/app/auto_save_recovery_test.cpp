/*
 * Tests which automatic snapshots are offered after an interrupted run, and which ones a purge, a
 * discard or a clean quit removes. Each test lays out snapshot folders on disk through leave(), as
 * an earlier run would have, then asks one AutoSaveManager about them and compares the titles
 * offered or the files left. Ages count back from the fixture's clock, so a folder's state follows
 * from the numbers passed in. Manual snapshots are never offered and outlive each of these
 * removals.
 */
#include "app/auto_save_manager.h"

#include "app_state_fixture.h"
#include "base/app_language.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace orvel {
namespace {

class AutoSaveRecoveryTest : public testing::AppStateFixture {
  protected:
    // A snapshot written as an earlier run would have left it: the folder
    // `key`, taken `daysAgo` before the clock.
    QString leave(const QString &key, double daysAgo, bool manual, int notes,
                  std::optional<QString> project = {}, const QString &title = QStringLiteral("t"))
    {
        // A fraction of a day sets the order of snapshots within a day: 2.1 goes back 181,440,000
        // ms, which is older than 2.0 at 172,800,000 ms.
        const QDateTime at = clock.addMSecs(static_cast<qint64>(-daysAgo * 86'400'000));
        const QString path = autoSaves() + QLatin1Char('/') + key + QLatin1Char('/') +
                             AutoSaveManager::fileNameForDate(at);
        writeFile(path, "{}");
        // The title and the path go in unescaped, so a quote or a backslash in either would break
        // the JSON. Both are filled by one arg() call, so a percent sign with a digit in the title
        // is not taken for a placeholder. Without a project the value is a bare null, not a quoted
        // string.
        const QString meta =
            QStringLiteral(
                R"({"label":null,"manual":%1,"noteCount":%2,"title":"%3","projectPath":%4})")
                .arg(manual ? "true" : "false")
                .arg(notes)
                .arg(title,
                     project ? QStringLiteral("\"%1\"").arg(*project) : QStringLiteral("null"));
        writeFile(path + QStringLiteral(".meta"), meta.toUtf8());
        return path;
    }
    // Built on the first call and then kept, so a project path set through one call still holds in
    // the next.
    AutoSaveManager &manager()
    {
        if (!m_manager)
            m_manager = std::make_unique<AutoSaveManager>(autoSaveEnvironment());
        return *m_manager;
    }
    bool exists(const QString &key) const { return QFileInfo::exists(autoSaves() + "/" + key); }

    std::unique_ptr<AutoSaveManager> m_manager;
};

TEST_F(AutoSaveRecoveryTest, OffersNewestAutomaticSnapshotOfInterruptedUnsavedSong)
{
    // Three snapshots in one folder give one offer, the newest, so "older" and "middle" must not
    // appear in the result.
    leave(QStringLiteral("session-A"), 2.2, false, 3, {}, QStringLiteral("older"));
    leave(QStringLiteral("session-A"), 2.1, false, 3, {}, QStringLiteral("middle"));
    leave(QStringLiteral("session-A"), 2.0, false, 3, {}, QStringLiteral("newest"));
    leave(QStringLiteral("session-B"), 1.0, false, 0); // empty song
    leave(QStringLiteral("session-C"), 0.5, true, 4);  // manual only
    // The age limit is inclusive: a snapshot of exactly 14.0 days is still offered with a limit of
    // 14.
    leave(QStringLiteral("session-D"), 14.0, false, 2, {}, QStringLiteral("exactly 14 days"));
    leave(QStringLiteral("session-E"), 3.0, false, 5); // newest has no notes:
    leave(QStringLiteral("session-E"), 2.9, false, 0); // not offered at all
    const QList<AutoSaveSnapshot> offered = manager().recoverableSnapshots(14);
    QStringList titles;
    for (const AutoSaveSnapshot &s : offered)
        titles.append(s.title);
    // The offers come newest first across folders, here 2.0 days before 14.0.
    EXPECT_EQ(titles, (QStringList{"newest", "exactly 14 days"}));
}

// A crash between a snapshot and its sidecar, or during the sidecar's
// write, leaves the newest snapshot without a description: the snapshot
// before it still describes the work, and the song is offered with it. A
// FIFO in a sidecar's place is never waited on.
TEST_F(AutoSaveRecoveryTest, TheNewestSnapshotWithAReadableSidecarIsOffered)
{
    leave(QStringLiteral("session-A"), 2.0, false, 3, {}, QStringLiteral("before the lost sidecar"));
    const QString lost = leave(QStringLiteral("session-A"), 1.9, false, 3);
    ASSERT_TRUE(QFile::remove(lost + QStringLiteral(".meta")));
    leave(QStringLiteral("session-B"), 1.0, false, 4, {}, QStringLiteral("before the cut sidecar"));
    const QString cut = leave(QStringLiteral("session-B"), 0.9, false, 4);
    // The JSON stops in the middle of a key, so the sidecar exists but cannot be parsed.
    writeFile(cut + QStringLiteral(".meta"), R"({"label":null,"manu)");
    leave(QStringLiteral("session-C"), 0.5, false, 5, {}, QStringLiteral("before the FIFO"));
    const QString fifo = leave(QStringLiteral("session-C"), 0.4, false, 5) + QStringLiteral(".meta");
    // The sidecar that leave() wrote has to go first, because mkfifo fails on a path that already
    // exists.
    ASSERT_TRUE(QFile::remove(fifo));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    testing::FifoRelease release(fifo);
    QStringList titles;
    for (const AutoSaveSnapshot &s : manager().recoverableSnapshots(14))
        titles.append(s.title);
    EXPECT_FALSE(release.released()) << "the recovery list waited on the FIFO";
    // Newest first by the snapshots offered, at 0.5, 1.0 and 2.0 days, with one from each folder.
    EXPECT_EQ(titles, (QStringList{"before the FIFO", "before the cut sidecar", "before the lost sidecar"}));
}

TEST_F(AutoSaveRecoveryTest, SavedSongsAreOfferedOnlyWhenTheFileIsOlderThanTheSnapshot)
{
    const QString saved = scratch(QStringLiteral("saved.rkproj"));
    const QString resaved = scratch(QStringLiteral("resaved.rkproj"));
    writeFile(saved, "{}");
    writeFile(resaved, "{}");
    auto touch = [](const QString &path, const QDateTime &when) {
        QFile f(path);
        // A failed assertion here leaves only the lambda; the test is marked as failed but runs
        // on.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // The snapshots below are one day old. This file, at two days, is older than its snapshot, so
    // the snapshot holds later work; the other, at 60 seconds, was saved after its snapshot and
    // already has it.
    touch(saved, clock.addDays(-2));
    touch(resaved, clock.addSecs(-60));
    leave(AutoSaveManager::key(saved), 1, false, 2, saved, QStringLiteral("edited after save"));
    leave(AutoSaveManager::key(resaved), 1, false, 2, resaved, QStringLiteral("saved again"));
    // No file exists at this path, so the snapshot is offered whatever its age against the file.
    leave(AutoSaveManager::key(QStringLiteral("/gone.rkproj")), 1, false, 2,
          QStringLiteral("/gone.rkproj"), QStringLiteral("file deleted"));
    // The folder is named by a project key, but the sidecar gives no path. With no file to compare
    // against, and not being an unsaved session, it is not offered.
    leave(AutoSaveManager::key(QStringLiteral("/nopath")), 1, false, 2, {},
          QStringLiteral("no project path"));
    QStringList titles;
    for (const AutoSaveSnapshot &s : manager().recoverableSnapshots(14))
        titles.append(s.title);
    // Both offered snapshots have the same age, so their order is not part of the check.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"edited after save", "file deleted"}));
}

TEST_F(AutoSaveRecoveryTest, PurgeRemovesStaleUnsavedSongsButKeepsManualSnapshots)
{
    // Both snapshots must be past the 14 days for the folder to go; here they are 15 and 16 days
    // old.
    leave(QStringLiteral("session-old"), 15, false, 3);
    leave(QStringLiteral("session-old"), 16, false, 3);
    leave(QStringLiteral("session-manual"), 20, true, 3);
    leave(QStringLiteral("session-recent"), 2, false, 3);
    writeFile(autoSaves() + QStringLiteral("/session-junk/notes.txt"), "x");
    const QString savedKey = AutoSaveManager::key(QStringLiteral("/x.rkproj"));
    leave(savedKey, 30, false, 3, QStringLiteral("/x.rkproj"));

    manager().purgeSessions(14);
    EXPECT_FALSE(exists(QStringLiteral("session-old")));
    EXPECT_EQ(trashed().size(), 4) << "two snapshots with their sidecars";
    EXPECT_TRUE(exists(QStringLiteral("session-manual")));
    EXPECT_TRUE(exists(QStringLiteral("session-recent")));
    EXPECT_FALSE(exists(QStringLiteral("session-junk"))) << "a folder without snapshots goes";
    EXPECT_TRUE(exists(savedKey)) << "saved songs' folders are never purged";
    // Only session-recent is left to offer: session-manual has no automatic snapshot, and the
    // saved song's is 30 days old although its folder stays.
    EXPECT_TRUE(manager().recoverableSnapshots(14).size() == 1);
    EXPECT_EQ(manager().unsavedSessionSnapshots().size(), 1);
}

TEST_F(AutoSaveRecoveryTest, DiscardFolderTouchesOnlyFoldersInsideTheRoot)
{
    const QString inside = leave(QStringLiteral("session-A"), 1, false, 3);
    leave(QStringLiteral("session-A"), 1.5, true, 3);
    // The folder of this snapshot is the auto-save root itself, so discarding it would take in the
    // folders of other songs.
    const QString direct = autoSaves() + QStringLiteral("/2026-01-01T00-00-00-000.rkproj");
    writeFile(direct, "{}");
    const QString outside = scratch(QStringLiteral("elsewhere/2026-01-01T00-00-00-000.rkproj"));
    writeFile(outside, "{}");

    manager().discardFolder(direct);
    manager().discardFolder(outside);
    EXPECT_TRUE(QFileInfo::exists(direct));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(trashed().isEmpty());

    // The argument is a snapshot's path, and the folder to clear is the one that holds it.
    manager().discardFolder(inside);
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_TRUE(exists(QStringLiteral("session-A"))) << "the manual snapshot keeps its folder";
    EXPECT_EQ(manager().recoverableSnapshots(14).size(), 0);
}

TEST_F(AutoSaveRecoveryTest, CleanQuitTrashesAutomaticSnapshotsOfTheCurrentSong)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    // The path comes first because the key is derived from it; only then does leave() write into
    // the folder this manager cleans.
    manager().setProjectPath(path);
    const QString key = manager().currentKey();
    leave(key, 3, false, 1); // an earlier run's
    MusicDocument d;
    manager().writeSnapshot(d, false);
    manager().writeSnapshot(d, true);
    manager().cleanUpOnQuit();
    // Both automatic snapshots are gone, the one from the earlier run as well as the one just
    // written.
    ASSERT_EQ(manager().snapshots().size(), 1);
    EXPECT_TRUE(manager().snapshots()[0].manual);

    manager().setProjectPath(scratch(QStringLiteral("other.rkproj")));
    clock = clock.addSecs(5);
    manager().writeSnapshot(d, false);
    manager().cleanUpOnQuit();
    // Nothing manual was written for this second song, so the folder goes along with its last
    // snapshot.
    EXPECT_FALSE(QFileInfo::exists(manager().currentFolder()));
}

// A crashed song reopened from its file and left clean still has the
// crash's unsaved work in its folder: while the start-up offer holds that
// folder, a clean quit keeps it whole, so it is offered again.
TEST_F(AutoSaveRecoveryTest, CleanQuitKeepsAFolderStillOfferedForRecovery)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    // Nothing is written at the project path itself, so the song counts as deleted and its
    // snapshot is offered.
    const QString crashed = leave(AutoSaveManager::key(path), 1, false, 3, path);
    const QList<AutoSaveSnapshot> offered = manager().recoverableSnapshots(14);
    ASSERT_EQ(offered.size(), 1);

    manager().setProjectPath(path);
    // The offers were collected before the quit and are handed in; without them this snapshot
    // would be removed like other automatic ones of the current song.
    manager().cleanUpOnQuit(offered);
    EXPECT_TRUE(QFileInfo::exists(crashed));
    EXPECT_TRUE(trashed().isEmpty());

    // Offered no more (restored or discarded): the quit cleans as before.
    manager().cleanUpOnQuit({});
    EXPECT_FALSE(QFileInfo::exists(crashed));
}

TEST_F(AutoSaveRecoveryTest, RelativeDateTextFollowsTheInterfaceLanguage)
{
    AutoSaveSnapshot s;
    s.date = clock.addSecs(-5 * 60);
    AppLanguage &language = AppLanguage::shared();
    // The language is shared by the whole process, so it is put back at the end, or later tests
    // would run in Korean. The checks between are EXPECT, which do not return early and skip that.
    const AppLanguage::Lang before = language.language();
    language.setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(autoSaveDateText(s, clock), QStringLiteral("5 minutes ago"));
    // Exactly 3,600 seconds already counts as an hour, not 60 minutes, and takes the singular.
    s.date = clock.addSecs(-3600);
    EXPECT_EQ(autoSaveDateText(s, clock), QStringLiteral("1 hour ago"));
    language.setLanguage(AppLanguage::Lang::Ko);
    s.date = clock.addDays(-3);
    EXPECT_EQ(autoSaveDateText(s, clock), QStringLiteral("3일 전"));
    language.setLanguage(before);
}

} // namespace
} // namespace orvel
