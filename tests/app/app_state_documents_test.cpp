/*
 * Checks what AppState keeps between runs: the take history and recent files in the user defaults,
 * and the autosave snapshots on disk. The tests build a state over the fixture's temporary folder,
 * settings and clock, act on it, then look both at the state and at the stored bytes or files.
 * Destroying the state and making another is a restart; skipping applicationWillTerminate first
 * makes it a crash. Time moves only when a test changes the clock, which matters because snapshot
 * names are made from it. The recovery tests share one start, a crashed song with two snapshots,
 * and check that work is not removed before another whole copy exists.
 */
#include "app/app_state.h"

#include "app_state_fixture.h"
#include "model/song_file.h"
#include "support/fifo_release.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace orvel {
namespace {

// Gives each take a fresh id, so two takes of the same WAV file are still different records. The
// time has a quarter second in it, so a codec that drops fractions fails the round trip.
Take take(const QString &wav, std::optional<QString> voice = {})
{
    return Take{QUuid::createUuid(),
                QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 250), Qt::UTC),
                wav,
                voice,
                QStringLiteral("曲"),
                12,
                3.5};
}

class AppStateDocumentsTest : public testing::AppStateFixture {
  protected:
    // Reads the raw value through the same QSettings object the state was given, so a test sees
    // what was saved rather than what the state holds in memory.
    QByteArray stored(const char *key)
    {
        return defaults()->value(QLatin1String(key)).toByteArray();
    }
};

TEST_F(AppStateDocumentsTest, TakesRoundTripAndTakeWithoutVoiceLeavesTheKeyOut)
{
    const QList<Take> takes{take(QStringLiteral("/a.wav"), QStringLiteral("MERROW")),
                            take(QStringLiteral("/b.wav"))};
    const QByteArray bytes = Take::encodeList(takes);
    EXPECT_EQ(Take::decodeList(bytes), takes);
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    EXPECT_FALSE(array[1].toObject().contains(QStringLiteral("characterName")));
    // The stored date is a count of seconds since the start of 2001 in UTC, fraction included. For
    // this take that is 9132 days and 11045.25 seconds, or 789015845.25; a quarter is exact in
    // binary, so the doubles can be compared for equality.
    EXPECT_EQ(array[0].toObject().value(QStringLiteral("createdAt")).toDouble(),
              QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(takes[0].createdAt) /
                  1000.0);
    const QString id = array[0].toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(id, id.toUpper());
    // 32 hex digits and 4 hyphens: the braces that QUuid::toString adds by default would make it
    // 38.
    EXPECT_EQ(id.size(), 36);
}

TEST_F(AppStateDocumentsTest, OneBadRecordMakesTheStoredListUnreadable)
{
    // Each entry breaks one rule: the title is missing, the date is a string, the voice is a
    // number, and the top level is an object instead of an array.
    const QList<const char *> bad = {
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","createdAt":1,"wavPath":"/a","noteCount":1,"durationSec":1}])",
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","createdAt":"x","wavPath":"/a","title":"t","noteCount":1,"durationSec":1}])",
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","createdAt":1,"wavPath":"/a","title":"t","noteCount":1,"durationSec":1,"characterName":3}])",
        R"({"not":"an array"})",
    };
    for (const char *json : bad)
        EXPECT_EQ(Take::decodeList(json), std::nullopt) << json;
    // An explicit null for the voice is accepted, unlike the number above; only a present value of
    // the wrong type spoils the record.
    EXPECT_TRUE(Take::decodeList(
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","createdAt":1,"wavPath":"/a","title":"t","noteCount":1,"durationSec":1,"characterName":null}])"));

    // A store holding a bad list starts empty and keeps the value until the next save.
    defaults()->setValue(QLatin1String(AppState::kRecentFilesKey), QByteArray(bad[0]));
    AppState &s = makeState();
    EXPECT_TRUE(s.recentFiles().isEmpty());
    // Loading must not write the empty list back, or the unreadable value would be lost at
    // start-up.
    EXPECT_EQ(stored(AppState::kRecentFilesKey), QByteArray(bad[0]));
}

TEST_F(AppStateDocumentsTest, TakesWhoseFileIsGoneAreDroppedAtLoadOnly)
{
    writeFile(scratch(QStringLiteral("kept.wav")), "RIFF");
    QList<Take> takes;
    for (int i = 0; i < 11; ++i) // longer than the limit: written by another version
        takes.append(take(scratch(QStringLiteral("kept.wav"))));
    // The store now has 12 takes, 11 with a file and one without, so the counts below tell the
    // load's filter from the insertion's limit.
    takes.insert(3, take(scratch(QStringLiteral("deleted.wav"))));
    defaults()->setValue(QLatin1String(AppState::kTakeHistoryKey), Take::encodeList(takes));

    AppState &s = makeState();
    EXPECT_EQ(s.takeHistory().size(), 11) << "the limit applies at the next insertion";
    EXPECT_EQ(Take::decodeList(stored(AppState::kTakeHistoryKey))->size(), 12)
        << "the store keeps the missing take until the next save";
    // The insertion both trims the list to the limit and saves it, which is when the take without
    // a file leaves the store too.
    s.addTake(take(scratch(QStringLiteral("kept.wav"))));
    EXPECT_EQ(s.takeHistory().size(), AppState::kTakeHistoryLimit);
    EXPECT_EQ(Take::decodeList(stored(AppState::kTakeHistoryKey)), s.takeHistory());
}

// A song's title may be millions of characters long; its recent-list entry
// holds the title as shown, at most 256 characters and "…", also for an
// entry stored before.
TEST_F(AppStateDocumentsTest, ARecentEntryHoldsALongTitleShortened)
{
    const QString path = scratch(QStringLiteral("long.rkproj"));
    writeFile(path, "{}");
    // 257 UTF-16 units in all: the ellipsis comes on top of the 256 kept characters, not in place
    // of the last one.
    const QString shown = QString(256, QChar(u'歌')) + QChar(0x2026);
    {
        AppState &s = makeState();
        // 16 << 20 is 16777216 characters.
        s.addRecentFile(path, QString(16 << 20, QChar(u'歌')), 1);
        // Compared inside EXPECT_TRUE so that a failure prints the length and not a text that may
        // be millions of characters long.
        EXPECT_TRUE(s.recentFiles().first().title == shown) << s.recentFiles().first().title.size();
        // The shortened title takes 771 bytes in UTF-8, three for each of its 257 characters,
        // which leaves ample room for the other fields. An unshortened one would take about 50
        // million.
        EXPECT_LT(stored(AppState::kRecentFilesKey).size(), 4096);
        state.reset();
    }
    // Built directly and stored without addRecentFile, so the shortening seen below cannot come
    // from that method.
    QList<RecentFile> older = {RecentFile{QUuid::createUuid(), path, QString(1000, QLatin1Char('x')), clock, 1}};
    defaults()->setValue(QLatin1String(AppState::kRecentFilesKey), RecentFile::encodeList(older));
    EXPECT_EQ(makeState().recentFiles().first().title, QString(256, QLatin1Char('x')) + QChar(0x2026));
}

TEST_F(AppStateDocumentsTest, RecentFilesKeepTwelveDistinctPathsNewestFirst)
{
    AppState &s = makeState();
    // One file more than the list holds: 0.rkproj, the oldest, drops out, leaving 12 down to 1.
    for (int i = 0; i < 13; ++i) {
        writeFile(scratch(QStringLiteral("%1.rkproj").arg(i)), "{}");
        clock = clock.addSecs(1);
        s.addRecentFile(scratch(QStringLiteral("%1.rkproj").arg(i)), QStringLiteral("t%1").arg(i),
                        i);
    }
    ASSERT_EQ(s.recentFiles().size(), 12);
    EXPECT_EQ(s.recentFiles().first().path, scratch(QStringLiteral("12.rkproj")));
    EXPECT_EQ(s.recentFiles().last().path, scratch(QStringLiteral("1.rkproj")));

    // With the newest first, index 5 is 7.rkproj, an entry from the middle, so the move to the
    // front is visible.
    const QUuid oldId = s.recentFiles()[5].id;
    const QString again = s.recentFiles()[5].path;
    clock = clock.addSecs(10);
    // Opening a listed path again replaces its entry: the count stays at 12, while the id and the
    // time are new.
    s.addRecentFile(again, QStringLiteral("again"), 99);
    EXPECT_EQ(s.recentFiles().size(), 12);
    EXPECT_EQ(s.recentFiles().first().path, again);
    EXPECT_NE(s.recentFiles().first().id, oldId);
    EXPECT_EQ(s.recentFiles().first().lastOpened, clock);

    // The same file through another spelling of its path is another entry.
    s.addRecentFile(scratch(QStringLiteral("./3.rkproj")), QStringLiteral("dot"), 0);
    // The other spelling went in front and pushed this entry to index 1. The list was full, so the
    // oldest entry made room, which is why one removal leaves 11.
    EXPECT_EQ(s.recentFiles()[1].path, again);

    s.removeRecentFile(again);
    EXPECT_EQ(s.recentFiles().size(), 11);
    const QList<RecentFile> before = s.recentFiles();
    // The removal has to be in the defaults once this state is gone, as the next one has nothing
    // else to read the list from.
    state.reset();
    AppState &reread = makeState();
    EXPECT_EQ(reread.recentFiles(), before);
}

TEST_F(AppStateDocumentsTest, ProjectPathRekeysAutosave)
{
    AppState &s = makeState();
    const QString firstKey = s.autoSave().currentKey();
    s.detachProjectFile();
    EXPECT_EQ(s.autoSave().currentKey(), firstKey) << "detaching an untitled song keeps its key";
    // Setting no path starts another untitled song, so it gives a new key even when the song was
    // untitled already. Detaching, above, keeps the song and therefore its key.
    s.setProjectFilePath(std::nullopt);
    const QString second = s.autoSave().currentKey();
    EXPECT_NE(second, firstKey);
    s.setProjectFilePath(std::nullopt);
    EXPECT_NE(s.autoSave().currentKey(), second);

    const QString path = scratch(QStringLiteral("song.rkproj"));
    // Written under the untitled song's key, so that the save below has a snapshot to carry over
    // to the path's key.
    s.autoSave().writeSnapshot(s.pianoRollVM().document(), true, QStringLiteral("named"));
    s.projectSaved(path);
    EXPECT_EQ(s.projectFilePath(), path);
    EXPECT_EQ(s.autoSave().currentKey(), AutoSaveManager::key(path));
    ASSERT_EQ(s.autoSave().snapshots().size(), 1) << "the named snapshot followed the song";
    // Saving again to the same path moves from a key to itself; the snapshot must neither vanish
    // nor be doubled.
    s.projectSaved(path);
    EXPECT_EQ(s.autoSave().snapshots().size(), 1);

    // The path is held in two places, the state and the piano roll's view model, and detaching has
    // to clear both.
    s.pianoRollVM().setFilePath(path);
    s.detachProjectFile();
    EXPECT_EQ(s.projectFilePath(), std::nullopt);
    EXPECT_EQ(s.pianoRollVM().filePath(), std::nullopt);
    EXPECT_TRUE(s.autoSave().currentKey().startsWith(QStringLiteral("session-")));
}

TEST_F(AppStateDocumentsTest, RunFoldersAreNeverShared)
{
    const QString parent = scratch(QStringLiteral("Music/Orvel"));
    // The parent does not exist yet. The first call has to create the folder, since that is what
    // makes the second call find the name taken and add "-2".
    const QString a = AppState::makeRunFolder(parent, QStringLiteral("song_20260305-140709"));
    const QString b = AppState::makeRunFolder(parent, QStringLiteral("song_20260305-140709"));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(b.endsWith(QStringLiteral("-2")));
}

// --- Recovery -------------------------------------------------------------------------

class AppStateRecoveryTest : public AppStateDocumentsTest {
  protected:
    // An earlier run of a saved song left an automatic and a manual snapshot.
    AppState &startAfterCrash(const std::function<void(AppStateEnvironment &)> &adjust = {})
    {
        // Writes the manual snapshot first and the automatic one a second later, then destroys the
        // state without a termination call. The second state is built here instead of by makeState
        // so that `adjust` can replace callbacks before it starts; the wait afterwards is needed
        // because the offers arrive only when the judgement ends. The reference `first` is dead
        // after the reset.
        AppState &first = makeState();
        first.setProjectFilePath(scratch(QStringLiteral("song.rkproj")));
        MusicDocument song;
        song.title = QStringLiteral("recovered");
        song.tracks[0].notes.append(NoteEvent{});
        first.autoSave().writeSnapshot(song, true, QStringLiteral("keep me"));
        // Snapshot names come from the clock, so it has to move for the two to have different
        // names.
        clock = clock.addSecs(1);
        first.autoSave().writeSnapshot(song, false);
        state.reset();
        clock = clock.addSecs(3600);
        AppStateEnvironment env = environment();
        if (adjust)
            adjust(env);
        state = std::make_unique<AppState>(env);
        waitForRecoveryJudgement(*state);
        return *state;
    }
};

TEST_F(AppStateRecoveryTest, RestoreGivesAnUntitledUnsavedSong)
{
    AppState &s = startAfterCrash();
    // The folder holds two snapshots but gives one offer, the newer automatic one.
    ASSERT_EQ(s.recoverableSnapshots().size(), 1);
    // A copy, because the restore empties the list and the path is still needed for the checks
    // after it.
    const AutoSaveSnapshot offered = s.recoverableSnapshots()[0];
    // A path that is not the restored song's, to show that the restore clears it: a later save
    // must not land on an unrelated file.
    s.pianoRollVM().setFilePath(scratch(QStringLiteral("other.rkproj")));
    EXPECT_TRUE(s.restoreRecoverySnapshot(offered));
    EXPECT_EQ(s.pianoRollVM().document().title, QStringLiteral("recovered"));
    EXPECT_TRUE(s.pianoRollVM().isDirty());
    EXPECT_TRUE(s.pianoRollVM().undoStack().isEmpty());
    EXPECT_EQ(s.projectFilePath(), std::nullopt);
    EXPECT_EQ(s.pianoRollVM().filePath(), std::nullopt);
    EXPECT_TRUE(s.recoverableSnapshots().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(offered.path));
    QDir folder(offered.folderPath());
    EXPECT_EQ(folder.entryList({QStringLiteral("*.rkproj")}, QDir::Files).size(), 1)
        << "the manual snapshot survives";
}

// Until the restored song has a snapshot of its own, the old folder is the
// only copy of the work: a crash or a quit at once after the restore (the
// restored song is unsaved, so the quit cleans nothing) must find it.
TEST_F(AppStateRecoveryTest, ACrashOrQuitRightAfterARestoreStillOffersTheWork)
{
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "crash");
        // The snapshots of the previous round would add offers of their own and break the count of
        // one.
        QDir(autoSaves()).removeRecursively();
        AppState &s = startAfterCrash();
        ASSERT_EQ(s.recoverableSnapshots().size(), 1);
        ASSERT_TRUE(s.restoreRecoverySnapshot(s.recoverableSnapshots()[0]));
        if (quit)
            s.applicationWillTerminate();
        state.reset();
        clock = clock.addSecs(10);
        AppState &next = makeState();
        // One offer, not two: the restored song's own snapshot has taken the place of the old
        // folder's. The missing project path tells which of them it is.
        ASSERT_EQ(next.recoverableSnapshots().size(), 1);
        EXPECT_EQ(next.recoverableSnapshots()[0].title, QStringLiteral("recovered"));
        EXPECT_EQ(next.recoverableSnapshots()[0].projectPath, std::nullopt) << "the restored song is untitled";
        state.reset();
    }
}

// When the restored song's snapshot cannot be written, the old folder
// stays until one is.
TEST_F(AppStateRecoveryTest, TheOldSnapshotsWaitForTheRestoredSongsOwn)
{
    AppState &s = startAfterCrash();
    const AutoSaveSnapshot offered = s.recoverableSnapshots()[0];
    // A file holds the name of the untitled song's folder.
    const QString blocked = autoSaves() + QLatin1Char('/') + s.autoSave().currentKey();
    writeFile(blocked, "in the way");
    ASSERT_TRUE(s.restoreRecoverySnapshot(offered));
    // The restore succeeds although the snapshot fails: the song is open, and only the removal of
    // the old files is put off.
    EXPECT_TRUE(s.autoSave().lastSaveError());
    EXPECT_TRUE(QFileInfo::exists(offered.path));
    EXPECT_TRUE(s.recoverableSnapshots().isEmpty());

    ASSERT_TRUE(QFile::remove(blocked));
    // Nothing here waits for real time: the clock is moved and the tick given by hand, and the
    // snapshot is finished before its results are read.
    clock = clock.addSecs(60);
    s.autoSave().timerTick();
    s.autoSave().finishSnapshot();
    ASSERT_EQ(s.autoSave().snapshots().size(), 1);
    EXPECT_EQ(s.autoSave().snapshots()[0].title, QStringLiteral("recovered"));
    EXPECT_FALSE(QFileInfo::exists(offered.path)) << "trashed once the restored song had its own";
}

// A restored song's first snapshot whose sidecar cannot be written is no
// whole snapshot: the old folder stays until one is whole, and a crash
// before that offers the work at the next start.
TEST_F(AppStateRecoveryTest, TheOldSnapshotsStayWhileTheRestoredSongsSidecarCannotBeWritten)
{
    for (const bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "a crash follows" : "the next snapshot is whole");
        QDir(autoSaves()).removeRecursively();
        // Emptied so that the check of trashed() below sees this round's files only.
        QDir(trash()).removeRecursively();
        // The state's callback captures this flag by reference, so that state must be destroyed
        // before the round ends, as both branches make sure.
        bool blockSidecars = false;
        AppState &s = startAfterCrash([&](AppStateEnvironment &env) {
            // Plants the dangling link while the folder is being listed, just before the write.
            // The clock stands still meanwhile, so fileNameForDate gives the very name the
            // snapshot will get.
            env.listFolder = [&](const QString &folder, QDir::Filters kinds) {
                // Listed by the write as it picks the snapshot's name: the
                // sidecar's name leads into a folder that is not there.
                if (blockSidecars &&
                    QFileInfo(folder).fileName().startsWith(QStringLiteral("session-")))
                    QFile::link(scratch(QStringLiteral("nowhere/sidecar")),
                                folder + QLatin1Char('/') +
                                    AutoSaveManager::fileNameForDate(clock) +
                                    QStringLiteral(".meta"));
                return AutoSaveManager::Environment::listVisible(folder, kinds);
            };
        });
        ASSERT_EQ(s.recoverableSnapshots().size(), 1);
        const AutoSaveSnapshot offered = s.recoverableSnapshots()[0];
        // Set around the restore alone, so the start-up's listing before it and the snapshot
        // written later are not disturbed.
        blockSidecars = true;
        ASSERT_TRUE(s.restoreRecoverySnapshot(offered));
        blockSidecars = false;
        const QList<AutoSaveSnapshot> own = s.autoSave().snapshots();
        ASSERT_EQ(own.size(), 1);
        // The snapshot is listed even without its sidecar, so its presence alone does not show
        // that it is whole; this flag does.
        EXPECT_FALSE(own[0].sidecarRead) << "the sidecar was written after all";
        EXPECT_TRUE(QFileInfo::exists(offered.path)) << "the old snapshots went with no whole copy";
        EXPECT_TRUE(trashed().isEmpty());

        if (crash) {
            state.reset();
            clock = clock.addSecs(10);
            QStringList titles;
            for (const AutoSaveSnapshot &snapshot : makeState().recoverableSnapshots())
                titles.append(snapshot.title);
            EXPECT_EQ(titles, (QStringList{"recovered", "recovered"})) << "both copies are offered";
        } else {
            // The moved clock also gives the next snapshot a new name, which the planted link does
            // not block.
            clock = clock.addSecs(60);
            s.autoSave().timerTick();
            s.autoSave().finishSnapshot();
            EXPECT_TRUE(s.autoSave().snapshots()[0].sidecarRead);
            EXPECT_FALSE(QFileInfo::exists(offered.path))
                << "trashed once the restored song had a whole one";
        }
        state.reset();
    }
}

// A crashed song opened again from its file and left clean still has the
// crash's work in its folder: the quit keeps it while it is offered.
TEST_F(AppStateRecoveryTest, AQuitKeepsTheWorkOfACrashedSongThatWasOnlyReopened)
{
    AppState &s = startAfterCrash();
    const AutoSaveSnapshot offered = s.recoverableSnapshots()[0];
    // The same path as before the crash, so the song's autosave key leads to the folder with the
    // crash's snapshots.
    s.setProjectFilePath(scratch(QStringLiteral("song.rkproj")));
    // A clean song is the case that matters, as the quit has nothing to clean up for an unsaved
    // one.
    s.pianoRollVM().setIsDirty(false);
    s.setRecoveryDismissed(true); // the banner closed: offered again next time
    s.applicationWillTerminate();
    EXPECT_TRUE(QFileInfo::exists(offered.path));
    state.reset();
    EXPECT_EQ(makeState().recoverableSnapshots().size(), 1);
}

// A snapshot that is a FIFO is refused, never waited on.
TEST_F(AppStateRecoveryTest, RestoreOfAFifoChangesNothingAndNeverWaits)
{
    AppState &s = startAfterCrash();
    const AutoSaveSnapshot offered = s.recoverableSnapshots()[0];
    ASSERT_TRUE(QFile::remove(offered.path));
    // Opening a FIFO for reading normally blocks until a writer opens the other end, so a restore
    // that simply opened the path would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(offered.path).constData(), 0600), 0);
    testing::FifoRelease release(offered.path);
    const QString title = s.pianoRollVM().document().title;
    EXPECT_FALSE(s.restoreRecoverySnapshot(offered));
    EXPECT_FALSE(release.released()) << "the restore waited on the FIFO";
    EXPECT_EQ(s.pianoRollVM().document().title, title);
    // A refused restore leaves the offer in the list.
    EXPECT_EQ(s.recoverableSnapshots().size(), 1);
}

TEST_F(AppStateRecoveryTest, RestoreOfAVanishedFileChangesNothing)
{
    AppState &s = startAfterCrash();
    const AutoSaveSnapshot offered = s.recoverableSnapshots()[0];
    // Deleted after the offer was made, so the list names a file that is no longer there when the
    // restore comes to read it.
    QFile::remove(offered.path);
    const QString title = s.pianoRollVM().document().title;
    EXPECT_FALSE(s.restoreRecoverySnapshot(offered));
    EXPECT_EQ(s.pianoRollVM().document().title, title);
    EXPECT_EQ(s.recoverableSnapshots().size(), 1);
}

TEST_F(AppStateRecoveryTest, DiscardingLeavesTheOpenSongAlone)
{
    AppState &s = startAfterCrash();
    // Another song, open and with unsaved changes; the discard must touch neither its path nor its
    // dirty flag.
    s.setProjectFilePath(scratch(QStringLiteral("open.rkproj")));
    s.pianoRollVM().setIsDirty(true);
    s.discardRecoverySnapshot(s.recoverableSnapshots()[0]);
    EXPECT_TRUE(s.recoverableSnapshots().isEmpty());
    EXPECT_EQ(s.projectFilePath(), scratch(QStringLiteral("open.rkproj")));
    EXPECT_TRUE(s.pianoRollVM().isDirty());

    // An entry whose path lies outside the autosave folder. Discarding it takes it off the list
    // but must leave the file where it is.
    AutoSaveSnapshot outside;
    outside.path = scratch(QStringLiteral("elsewhere/2026-01-01T00-00-00-000.rkproj"));
    writeFile(outside.path, "{}");
    s.setRecoverableSnapshots({outside});
    s.discardRecoverySnapshot(outside);
    EXPECT_TRUE(s.recoverableSnapshots().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside.path));

    // The list is empty by now, and the call still marks the recovery as dismissed.
    s.discardAllRecoverySnapshots();
    EXPECT_TRUE(s.recoveryDismissed());
}

} // namespace
} // namespace orvel
