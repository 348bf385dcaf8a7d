#include "app/autosave/auto_save_manager.h"

#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "model/log_capture.h"
#include "model/song_file.h"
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
        const QDateTime at = clock.addMSecs(static_cast<qint64>(-daysAgo * 86'400'000));
        const QString path = autoSaves() + QLatin1Char('/') + key + QLatin1Char('/') +
                             AutoSaveManager::fileNameForDate(at);
        MusicDocument song;
        song.title = title;
        for (int i = 0; i < notes; ++i)
            song.tracks[0].notes.append(NoteEvent(480 * i, 480, 60, 100, QStringLiteral("ら")));
        writeFile(path, SongFile::write(song).bytes);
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
    leave(QStringLiteral("session-A"), 2.2, false, 3, {}, QStringLiteral("older"));
    leave(QStringLiteral("session-A"), 2.1, false, 3, {}, QStringLiteral("middle"));
    leave(QStringLiteral("session-A"), 2.0, false, 3, {}, QStringLiteral("newest"));
    leave(QStringLiteral("session-B"), 1.0, false, 0); // empty song
    leave(QStringLiteral("session-C"), 0.5, true, 4);  // manual only
    leave(QStringLiteral("session-D"), 14.0, false, 2, {}, QStringLiteral("exactly 14 days"));
    leave(QStringLiteral("session-E"), 3.0, false, 5); // newest has no notes:
    leave(QStringLiteral("session-E"), 2.9, false, 0); // not offered at all
    // Only the snapshot, no sidecar: a crash before it was written.
    const QString bare =
        leave(QStringLiteral("session-F"), 1.5, false, 2, {}, QStringLiteral("no sidecar"));
    const QString bareEmpty = leave(QStringLiteral("session-G"), 1.2, false, 0, {},
                                    QStringLiteral("no sidecar, no notes"));
    for (const QString &snapshot : {bare, bareEmpty})
        ASSERT_TRUE(QFile::remove(snapshot + QStringLiteral(".meta")));

    const QList<AutoSaveSnapshot> offered = manager().recoverableSnapshots(14);
    QStringList titles;
    for (const AutoSaveSnapshot &s : offered)
        titles.append(s.title);
    EXPECT_EQ(titles, (QStringList{"no sidecar", "newest", "exactly 14 days"}));
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered[0].noteCount, 2) << "counted in the song itself";
    EXPECT_EQ(offered[0].path, bare);
}

// A crash between a snapshot and its sidecar, during the sidecar's write,
// or a sidecar that could not be written leaves the newest snapshot without
// a description: the song it holds describes it. Only a snapshot that holds
// no song gives the offer to the one before it. A FIFO in the place of a
// sidecar or a snapshot is never waited on.
TEST_F(AutoSaveRecoveryTest, ASnapshotWithoutAReadableSidecarIsDescribedByItsSong)
{
    const auto fifo = [](const QString &path) {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
    const QString meta = QStringLiteral(".meta");
    std::vector<std::unique_ptr<testing::FifoRelease>> releases;
    struct Case {
        const char *key;
        std::function<void(const QString &newest)> damage;
        bool newestOffered;
    };
    const Case cases[] = {
        {"session-lost-sidecar", [&](const QString &p) { ASSERT_TRUE(QFile::remove(p + meta)); },
         true},
        {"session-cut-sidecar",
         [&](const QString &p) { writeFile(p + meta, R"({"label":null,"manu)"); }, true},
        {"session-fifo-sidecar",
         [&](const QString &p) {
             fifo(p + meta);
             releases.push_back(std::make_unique<testing::FifoRelease>(p + meta));
         },
         true},
        {"session-no-song",
         [&](const QString &p) {
             ASSERT_TRUE(QFile::remove(p + meta));
             writeFile(p, "not a song");
         },
         false},
        {"session-fifo-song",
         [&](const QString &p) {
             ASSERT_TRUE(QFile::remove(p + meta));
             fifo(p);
             releases.push_back(std::make_unique<testing::FifoRelease>(p));
         },
         false},
    };
    double daysAgo = 5;
    QStringList expected;
    for (const Case &c : cases) {
        const QString key = QString::fromUtf8(c.key);
        leave(key, daysAgo, false, 3, {}, key + QStringLiteral(" before"));
        c.damage(leave(key, daysAgo - 0.1, false, 4, {}, key + QStringLiteral(" newest")));
        expected.prepend(key +
                         (c.newestOffered ? QStringLiteral(" newest") : QStringLiteral(" before")));
        daysAgo -= 1;
    }

    QStringList titles;
    for (const AutoSaveSnapshot &s : manager().recoverableSnapshots(14))
        titles.append(s.title);
    for (const auto &release : releases)
        EXPECT_FALSE(release->released()) << "the recovery list waited on a FIFO";
    EXPECT_EQ(titles, expected);
}

// A described snapshot is offered only when its song reads too: one left
// empty, cut short or a link to a FIFO gives the offer to the good one
// before it, unwaited, and is named in the log. A song where none reads is
// offered nothing, and its history still lists every snapshot.
TEST_F(AutoSaveRecoveryTest, TheOfferIsTheNewestSnapshotWhoseSongReads)
{
    const QString fifo = scratch(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const testing::FifoRelease release(fifo);
    using Damage = std::function<void(const QString &newest)>;
    const Damage empty = [&](const QString &p) { writeFile(p, {}); };
    const Damage cut = [&](const QString &p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 100);
        ASSERT_TRUE(f.resize(100));
    };
    const Damage fifoLink = [&](const QString &p) {
        ASSERT_TRUE(QFile::remove(p));
        ASSERT_TRUE(QFile::link(fifo, p));
    };
    const struct {
        const char *key;
        Damage damage;
    } cases[] = {{"session-empty", empty}, {"session-cut", cut}, {"session-fifo-link", fifoLink}};
    QStringList expected, broken;
    double daysAgo = 5;
    for (const auto &c : cases) {
        const QString key = QString::fromUtf8(c.key);
        leave(key, daysAgo, false, 3, {}, key + QStringLiteral(" good"));
        broken.append(leave(key, daysAgo - 0.1, false, 4, {}, key + QStringLiteral(" newest")));
        c.damage(broken.last());
        expected.prepend(key + QStringLiteral(" good"));
        daysAgo -= 1;
    }
    // A saved song whose every snapshot is broken; its file is gone, so
    // a snapshot that read would be offered.
    const QString song = scratch(QStringLiteral("gone.rkproj"));
    const QString songKey = AutoSaveManager::key(song);
    for (const Damage &damage : {empty, cut}) {
        broken.append(leave(songKey, daysAgo, false, 2, song, QStringLiteral("all broken")));
        damage(broken.last());
        daysAgo -= 0.1;
    }

    const LogCapture log;
    QStringList titles;
    for (const AutoSaveSnapshot &s : manager().recoverableSnapshots(14))
        titles.append(s.title);
    EXPECT_FALSE(release.released()) << "the recovery list waited on a FIFO";
    EXPECT_EQ(titles, expected);
    const QString logged = log.captured().join(QLatin1Char('\n'));
    for (const QString &path : broken)
        EXPECT_TRUE(logged.contains(path)) << path.toStdString() << "\n" << logged.toStdString();

    manager().setProjectPath(song);
    QStringList listed;
    for (const AutoSaveSnapshot &s : manager().snapshots())
        listed.append(s.path);
    std::reverse(listed.begin(), listed.end());
    EXPECT_EQ(listed, broken.mid(broken.size() - 2)) << "the history lists what is there";
}

// A saved song's folder is named after the song's path: an undescribed
// snapshot takes the path from a sidecar beside it, so a save after it
// still withholds it. With nothing beside it, the file cannot be found and
// the work is offered.
TEST_F(AutoSaveRecoveryTest, AnUndescribedSnapshotOfASavedSongFindsItsFileThroughItsFolder)
{
    const QString edited = scratch(QStringLiteral("edited.rkproj"));
    const QString resaved = scratch(QStringLiteral("resaved.rkproj"));
    const QString alone = scratch(QStringLiteral("alone.rkproj"));
    for (const QString &path : {edited, resaved, alone})
        writeFile(path, "{}");
    setModified(edited, clock.addDays(-2));
    setModified(resaved, clock.addSecs(-60));
    setModified(alone, clock.addSecs(-60));
    for (const QString &path : {edited, resaved}) {
        leave(AutoSaveManager::key(path), 1.1, false, 2, path, QStringLiteral("described"));
        const QString newest = leave(AutoSaveManager::key(path), 1, false, 3, path,
                                     QFileInfo(path).baseName() + QStringLiteral(", undescribed"));
        ASSERT_TRUE(QFile::remove(newest + QStringLiteral(".meta")));
    }
    const QString only = leave(AutoSaveManager::key(alone), 1, false, 3, alone,
                               QStringLiteral("alone, undescribed"));
    ASSERT_TRUE(QFile::remove(only + QStringLiteral(".meta")));

    QStringList titles;
    for (const AutoSaveSnapshot &s : manager().recoverableSnapshots(14)) {
        titles.append(s.title);
        if (s.title == QStringLiteral("edited, undescribed"))
            EXPECT_EQ(s.projectPath, edited);
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"alone, undescribed", "edited, undescribed"}));
}

TEST_F(AutoSaveRecoveryTest, SavedSongsAreOfferedOnlyWhenTheFileIsOlderThanTheSnapshot)
{
    const QString saved = scratch(QStringLiteral("saved.rkproj"));
    const QString resaved = scratch(QStringLiteral("resaved.rkproj"));
    writeFile(saved, "{}");
    writeFile(resaved, "{}");
    setModified(saved, clock.addDays(-2));
    setModified(resaved, clock.addSecs(-60));
    leave(AutoSaveManager::key(saved), 1, false, 2, saved, QStringLiteral("edited after save"));
    leave(AutoSaveManager::key(resaved), 1, false, 2, resaved, QStringLiteral("saved again"));
    leave(AutoSaveManager::key(QStringLiteral("/gone.rkproj")), 1, false, 2,
          QStringLiteral("/gone.rkproj"), QStringLiteral("file deleted"));
    leave(AutoSaveManager::key(QStringLiteral("/nopath")), 1, false, 2, {},
          QStringLiteral("no project path"));
    QStringList titles;
    for (const AutoSaveSnapshot &s : manager().recoverableSnapshots(14))
        titles.append(s.title);
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"edited after save", "file deleted"}));
}

TEST_F(AutoSaveRecoveryTest, PurgeRemovesStaleUnsavedSongsButKeepsManualSnapshots)
{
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
    EXPECT_TRUE(manager().recoverableSnapshots(14).size() == 1);
    EXPECT_EQ(manager().unsavedSessionSnapshots().size(), 1);
}

TEST_F(AutoSaveRecoveryTest, DiscardFolderTouchesOnlyFoldersInsideTheRoot)
{
    const QString inside = leave(QStringLiteral("session-A"), 1, false, 3);
    leave(QStringLiteral("session-A"), 1.5, true, 3);
    const QString direct = autoSaves() + QStringLiteral("/2026-01-01T00-00-00-000.rkproj");
    writeFile(direct, "{}");
    const QString outside = scratch(QStringLiteral("elsewhere/2026-01-01T00-00-00-000.rkproj"));
    writeFile(outside, "{}");

    manager().discardFolder(direct);
    manager().discardFolder(outside);
    EXPECT_TRUE(QFileInfo::exists(direct));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(trashed().isEmpty());

    manager().discardFolder(inside);
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_TRUE(exists(QStringLiteral("session-A"))) << "the manual snapshot keeps its folder";
    EXPECT_EQ(manager().recoverableSnapshots(14).size(), 0);
}

TEST_F(AutoSaveRecoveryTest, CleanQuitTrashesAutomaticSnapshotsOfTheCurrentSong)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    manager().setProjectPath(path);
    const QString key = manager().currentKey();
    leave(key, 3, false, 1); // an earlier run's
    MusicDocument d;
    manager().writeSnapshot(d, false);
    manager().writeSnapshot(d, true);
    manager().cleanUpOnQuit();
    ASSERT_EQ(manager().snapshots().size(), 1);
    EXPECT_TRUE(manager().snapshots()[0].manual);

    manager().setProjectPath(scratch(QStringLiteral("other.rkproj")));
    clock = clock.addSecs(5);
    manager().writeSnapshot(d, false);
    manager().cleanUpOnQuit();
    EXPECT_FALSE(QFileInfo::exists(manager().currentFolder()));
}

// A crashed song reopened from its file and left clean still has the
// crash's unsaved work in its folder: while the start-up offer holds that
// folder, a clean quit keeps it whole, so it is offered again.
TEST_F(AutoSaveRecoveryTest, CleanQuitKeepsAFolderStillOfferedForRecovery)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    const QString crashed = leave(AutoSaveManager::key(path), 1, false, 3, path);
    const QList<AutoSaveSnapshot> offered = manager().recoverableSnapshots(14);
    ASSERT_EQ(offered.size(), 1);

    manager().setProjectPath(path);
    manager().cleanUpOnQuit(offered);
    EXPECT_TRUE(QFileInfo::exists(crashed));
    EXPECT_TRUE(trashed().isEmpty());

    // Offered no more (restored or discarded): the quit cleans as before.
    manager().cleanUpOnQuit({});
    EXPECT_FALSE(QFileInfo::exists(crashed));
}

// Until the user answered the offer, the autosave of the crashed song,
// opened from its file meanwhile, keeps what the offer may hold: while the
// judgement runs, every snapshot an earlier run left; then the offered one.
// Pruning and a clean quit take this run's snapshots only.
TEST_F(AutoSaveRecoveryTest, WhatTheOfferMayHoldOutlivesPruningAndTheQuitUntilAnswered)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    const QString older = leave(AutoSaveManager::key(path), 0.02, false, 3, path);
    const QString crashed = leave(AutoSaveManager::key(path), 0.01, false, 3, path);
    AutoSaveSettings settings;
    settings.maxGenerations = 1;
    manager().setSettings(settings);
    manager().holdForJudgement();
    manager().setProjectPath(path);
    MusicDocument d;
    for (int i = 0; i < 3; ++i) {
        clock = clock.addSecs(1);
        d.title = QString::number(i);
        ASSERT_TRUE(manager().writeSnapshot(d, false));
    }
    EXPECT_TRUE(QFileInfo::exists(older));
    EXPECT_TRUE(QFileInfo::exists(crashed));
    manager().cleanUpOnQuit();
    EXPECT_TRUE(QFileInfo::exists(older)) << "the quit while judging";
    EXPECT_TRUE(QFileInfo::exists(crashed));

    manager().holdOffered({manager().loadSnapshot(crashed)});
    clock = clock.addSecs(1);
    d.title = QStringLiteral("later");
    ASSERT_TRUE(manager().writeSnapshot(d, false));
    EXPECT_FALSE(QFileInfo::exists(older)) << "not offered: pruned as ever";
    EXPECT_TRUE(QFileInfo::exists(crashed)) << "offered and unanswered";
    manager().cleanUpOnQuit();
    EXPECT_TRUE(QFileInfo::exists(crashed));
    ASSERT_EQ(manager().snapshots().size(), 1);

    manager().holdOffered({});
    manager().cleanUpOnQuit();
    EXPECT_FALSE(QFileInfo::exists(crashed)) << "answered: the quit cleans as before";
}

TEST_F(AutoSaveRecoveryTest, RelativeDateTextFollowsTheInterfaceLanguage)
{
    AutoSaveSnapshot s;
    s.date = clock.addSecs(-5 * 60);
    AppLanguage &language = AppLanguage::shared();
    const AppLanguage::Lang before = language.language();
    language.setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(autoSaveDateText(s, clock), QStringLiteral("5 minutes ago"));
    s.date = clock.addSecs(-3600);
    EXPECT_EQ(autoSaveDateText(s, clock), QStringLiteral("1 hour ago"));
    language.setLanguage(AppLanguage::Lang::Ko);
    s.date = clock.addDays(-3);
    EXPECT_EQ(autoSaveDateText(s, clock), QStringLiteral("3일 전"));
    language.setLanguage(before);
}

} // namespace
} // namespace orvel
