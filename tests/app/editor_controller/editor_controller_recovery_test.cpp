// Recovery banner texts and actions, the history sheet's restore, and the
// named manual snapshot, on the editor controller.
#include "app/autosave/auto_save_history_model.h"
#include "app/autosave/auto_save_manager.h"
#include "base/app_language.h"
#include "app/editor_controller_fixture.h"
#include "model/log_capture.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QUuid>

#include <functional>

#include <sys/stat.h>

namespace orvel {
namespace {

using testing::songOf;
using testing::sungTrack;

// Drives the editor controller through crash recovery and snapshot history, with real files under
// the autosave folder and a clock that moves only by hand. The helpers put the disk and the open
// song in a known state, a restore or a simulated restart follows, and the tests read back the
// banner, the reported error and the document. makeController() makes the start-up look for
// leftover work, so files meant for that look must be on disk before it; other tests hand the
// candidates straight to the state. Restores read the song asynchronously, so waitForSongRead()
// stands between the call and the checks.
class EditorControllerRecoveryTest : public testing::EditorControllerFixture {
  protected:
    // The expected texts are Japanese, so the language is pinned before the controller exists. The
    // setting is shared by the whole process: the old value is kept first and put back in
    // TearDown, or later tests would run in the wrong language.
    void SetUp() override
    {
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeController();
    }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    // A candidate left in its own autosave folder by an earlier run.
    AutoSaveSnapshot candidate(const QString &key, const QString &title, int minutesAgo,
                               std::optional<QString> project = {})
    {
        // Writes only the song file, no .meta sidecar; a test whose start-up look should find the
        // sidecar adds it itself. The returned struct is filled by hand and not read back from
        // disk.
        AutoSaveSnapshot s;
        s.date = clock.addSecs(-60 * minutesAgo);
        // The key names the folder, and a folder stands for one song: two candidates under the
        // same key are two snapshots of one song, while different keys are different songs.
        s.path = autoSaves() + QLatin1Char('/') + key + QLatin1Char('/') +
                 AutoSaveManager::fileNameForDate(s.date);
        QDir().mkpath(QFileInfo(s.path).path());
        const MusicDocument song = songOf(title, {sungTrack(QStringLiteral("A"), QStringLiteral("v"))});
        // EXPECT and not ASSERT, because an ASSERT can only stand in a function that returns void.
        EXPECT_FALSE(SongFile::writeToPath(song, s.path).has_value());
        s.title = title;
        // Must match what sungTrack() puts in the track, since the banner texts print this number
        // as 2音符.
        s.noteCount = 2;
        s.projectPath = project;
        return s;
    }

    // The open song sung: results and track voices present.
    void withSynthesisResults()
    {
        // Sets one of each kind of result a restore may keep or drop: both pitch curves, the F0
        // path and a voice for each track. The tests then look at these to tell whether the
        // results outlived the restore.
        PianoRollViewModel &vm = state->pianoRollVM();
        PitchCurve curve;
        curve.frequencies = {440.0f, 441.0f};
        vm.setOriginalPitchCurve(curve);
        vm.setEditedPitchCurve(curve);
        vm.setF0FilePath(scratch(QStringLiteral("take/out.f0")));
        QList<QUuid> tracks;
        QStringList voices;
        for (const MusicTrack &track : vm.document().tracks) {
            tracks.append(track.id);
            // The track is appended first, so size() numbers the files from 1: the first track
            // gets take/1.wav. Both lists must stay in step, the voice at an index belonging to
            // the track at the same index.
            voices.append(scratch(QStringLiteral("take/%1.wav").arg(tracks.size())));
        }
        state->setTrackVoices(tracks, voices, std::nullopt, false, 1.0f);
        // A song without tracks would get no voices, and a later check that they are gone would
        // pass for nothing. A failed ASSERT here leaves only this helper; the calling test goes
        // on.
        ASSERT_FALSE(state->trackVoiceWAVs().isEmpty());
    }

    // The program ends without its quit (a crash, a kill) and starts again
    // `minutesLater`.
    void crashAndStartAgain(int minutesLater = 4)
    {
        // Neither prepareQuit() nor applicationWillTerminate() is called, which is what makes this
        // a crash. The objects are dropped before the clock moves, so the old run sees nothing of
        // the later time. Calling it when both are already gone is fine, as resetting an empty
        // pointer does nothing.
        controller.reset();
        state.reset();
        clock = clock.addSecs(60 * minutesLater);
        makeController();
    }

    // An edit of the open song, and the autosave timer's snapshot of it.
    AutoSaveSnapshot editAndAutosave(int pitch)
    {
        // The start tick comes from the pitch, so different pitches never land on the same place:
        // 70 starts at 33600 and 72 at 34560. Each call adds one note, which makes a song from
        // openSavedSong() three notes long after the first.
        state->pianoRollVM().addNote(NoteEvent(480 * pitch, 480, pitch, 100, QStringLiteral("ら")));
        EXPECT_TRUE(state->pianoRollVM().isDirty());
        // Snapshot files are named by their date, so a second has to pass between two of them for
        // each to get a file of its own.
        clock = clock.addSecs(1);
        state->autoSave().timerTick();
        // The tick starts the snapshot and this call completes it, so the list read next already
        // holds the new one, newest first.
        state->autoSave().finishSnapshot();
        const QList<AutoSaveSnapshot> written = state->autoSave().snapshots();
        // constFirst() on an empty list is not allowed. An empty snapshot goes back instead, and
        // its empty path makes the caller's own check fail.
        return written.isEmpty() ? AutoSaveSnapshot{} : written.constFirst();
    }

    // A saved song `name` of two notes, last saved an hour ago, opened.
    QString openSavedSong(const QString &name)
    {
        const QString path = scratch(name + QStringLiteral(".rkproj"));
        // Rows of a table reuse the same song file. Its date is set only when it is made, so it
        // stays older than the snapshots of every later row while the clock moves on.
        if (!QFileInfo::exists(path)) {
            writeSongFile(QFileInfo(path).fileName(),
                          songOf(name, {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
            // The snapshots must be newer than the song file to count as unsaved changes; an hour
            // leaves ample room.
            setModified(path, clock.addSecs(-3600));
        }
        openAndWait(QUrl::fromLocalFile(path));
        EXPECT_EQ(state->projectFilePath(), path);
        return path;
    }

    // What the banner offers and says: each candidate's two lines, then
    // what could not be read.
    QStringList bannerSays() const
    {
        // Puts all the banner can say into one list, so a single comparison also catches an offer
        // or a note too many. An empty list means that nothing is offered and nothing is reported
        // unreadable.
        QStringList said;
        const QList<AutoSaveSnapshot> &offers = state->recoverableSnapshots();
        for (const AutoSaveSnapshot &offer : offers) {
            // A count of 1 for each offer keeps the "他 n 件" ending out of the text, however many
            // offers there are.
            const auto lines = EditorController::recoveryBannerText(offer, 1, clock);
            said.append(lines.headline + QStringLiteral(" / ") + lines.detail);
        }
        const QString unreadable = EditorController::recoveryUnreadableNote(
            state->unreadableRecoveries(), offers.isEmpty() ? QString() : offers[0].folderPath());
        if (!unreadable.isEmpty())
            said.append(unreadable);
        return said;
    }

  private:
    // Holds the language found by SetUp; the value given here is overwritten before it is used.
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(EditorControllerRecoveryTest, BannerTextsForOneAndThreeCandidates)
{
    const AutoSaveSnapshot unsaved = candidate(QStringLiteral("session-a"), QStringLiteral("夜"), 5);
    // An empty title is shown as 無題, while the headline takes its name from the project path:
    // /music/Song.rkproj gives 「Song」. Ages round down to the whole unit, so 90 minutes read as 1
    // 時間前.
    const AutoSaveSnapshot saved = candidate(QStringLiteral("k"), QString(), 90,
                                             QStringLiteral("/music/Song.rkproj"));

    auto one = EditorController::recoveryBannerText(unsaved, 1, clock);
    EXPECT_EQ(one.headline, QStringLiteral("前回終了時に保存されていない作業が見つかりました"));
    EXPECT_EQ(one.detail, QStringLiteral("「夜」 — 2音符・5 分前"));

    // The count includes the candidate shown: 3 in all gives 他 2 件. The discard message further
    // down names the full 3 instead, since discarding all takes the shown one too.
    auto three = EditorController::recoveryBannerText(saved, 3, clock);
    EXPECT_EQ(three.headline, QStringLiteral("「Song」に、保存されていない変更が残っています"));
    EXPECT_EQ(three.detail, QStringLiteral("「無題」 — 2音符・1 時間前（他 2 件）"));

    EXPECT_EQ(EditorController::recoveryRestoreMessage(saved),
              QStringLiteral("現在の編集内容は失われます。「無題」（2音符）を復元します。"));
    EXPECT_EQ(EditorController::recoveryDiscardMessage(saved, 3),
              QStringLiteral("「無題」（2音符）ほか、復元候補 3 件の自動保存があります。「すべて破棄」は"
                             "それらをまとめて削除します（取り消せません）。"));
    EXPECT_EQ(EditorController::recoveryDiscardAllTitle(1), QStringLiteral("すべて破棄（1件）"));
}

TEST_F(EditorControllerRecoveryTest, BannerRestoreAsksUnlessTheSongIsEmptyAndClean)
{
    const AutoSaveSnapshot first = candidate(QStringLiteral("session-a"), QStringLiteral("a"), 1);

    // Empty, clean: restored at once, and the old song's results go with it.
    withSynthesisResults();
    state->setRecoverableSnapshots({first});
    // The song is still the one a fresh controller starts with, without notes and unchanged.
    // Nothing can be lost, so no confirmation is left pending and the read starts straight away.
    controller->restoreFromBanner(first);
    waitForSongRead();
    EXPECT_EQ(controller->recoveryRestoreSnap(), std::nullopt);
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("a"));
    EXPECT_FALSE(state->pianoRollVM().originalPitchCurve().has_value());
    EXPECT_FALSE(state->pianoRollVM().editedPitchCurve().has_value());
    EXPECT_EQ(state->pianoRollVM().f0FilePath(), std::nullopt);
    EXPECT_TRUE(state->recoverableSnapshots().isEmpty());

    // An empty song marked changed, and a song with notes: the confirmation.
    const AutoSaveSnapshot second = candidate(QStringLiteral("session-b"), QStringLiteral("b"), 2);
    state->setRecoverableSnapshots({second});
    openSong(MusicDocument());
    // The changed mark alone is enough to ask, even though the song has no notes. The second half
    // below shows the other condition alone: notes in a song that was just opened.
    state->pianoRollVM().setIsDirty(true);
    controller->restoreFromBanner(second);
    waitForSongRead();
    EXPECT_EQ(controller->recoveryRestoreSnap(), second);
    // Cleared by hand, so that the pending confirmation seen next can only come from the second
    // call.
    controller->setRecoveryRestoreSnap(std::nullopt);
    openSong(songOf(QStringLiteral("mine"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    controller->restoreFromBanner(second);
    waitForSongRead();
    EXPECT_EQ(controller->recoveryRestoreSnap(), second);
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("mine"));

    // The user's yes: it closes the confirmation and reads the candidate without asking again,
    // although the open song has notes.
    controller->confirmRecoveryRestore(second);
    waitForSongRead();
    EXPECT_EQ(controller->recoveryRestoreSnap(), std::nullopt);
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("b"));
}

TEST_F(EditorControllerRecoveryTest, RestoreIsRefusedWhileSynthesising)
{
    const AutoSaveSnapshot first = candidate(QStringLiteral("session-a"), QStringLiteral("a"), 1);
    state->setRecoverableSnapshots({first});
    state->setIsSynthesizing(true);
    controller->restoreFromBanner(first);
    // No read is expected here. The wait is there so that a restore begun by mistake would have
    // landed before the checks look at the song.
    waitForSongRead();
    EXPECT_EQ(controller->recoveryRestoreSnap(), std::nullopt);
    // The refusal shows its alert from the event loop and not inside the call, so the loop has to
    // turn before the alerts are counted.
    drain();
    EXPECT_EQ(prompts.busyAlerts.size(), 1);

    // The second way in: the confirmation was already open when the singing began. The answer is
    // refused as well, but the question must still close, and the candidate stays in the list for
    // later.
    controller->setRecoveryRestoreSnap(first);
    controller->confirmRecoveryRestore(first);
    waitForSongRead();
    EXPECT_EQ(controller->recoveryRestoreSnap(), std::nullopt) << "the confirmation closes";
    EXPECT_EQ(state->recoverableSnapshots().size(), 1);
    EXPECT_NE(state->pianoRollVM().document().title, QStringLiteral("a"));
    state->setIsSynthesizing(false);
}

TEST_F(EditorControllerRecoveryTest, AnUnreadableCandidateIsReportedAndNothingChanges)
{
    AutoSaveSnapshot broken = candidate(QStringLiteral("session-a"), QStringLiteral("a"), 1);
    writeFile(broken.path, "not a song");
    state->setRecoverableSnapshots({broken});
    // A song without notes and without changes, so the banner's restore skips the confirmation and
    // goes straight to the read that fails.
    openSong(songOf(QStringLiteral("mine"), {}));
    controller->restoreFromBanner(broken);
    waitForSongRead();
    EXPECT_TRUE(controller->showImportError());
    EXPECT_EQ(controller->importErrorMsg(),
              QStringLiteral("スナップショットを読み込めませんでした。ファイルが壊れているか、曲のデータではありません。"));
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("mine"));
    // A candidate that failed to read stays on offer; only a restore that succeeds takes it out of
    // the list.
    EXPECT_EQ(state->recoverableSnapshots(), QList<AutoSaveSnapshot>{broken});
}

// A snapshot of more tracks than a song may have is refused with the words
// that opening it as a song file gives, from the banner and from the
// history alike, and nothing changes.
TEST_F(EditorControllerRecoveryTest, ASnapshotOverTheTrackLimitIsRefusedForWhatItIs)
{
    MusicDocument crowded = songOf(QStringLiteral("crowded"), {});
    // The loop runs while the count is still at the limit, so it ends with exactly kMaxTracks + 1
    // tracks, the smallest song that must be refused. Writing such a song succeeds; the limit is
    // met on reading.
    while (crowded.tracks.size() <= MusicDocument::kMaxTracks) {
        MusicTrack track;
        track.id = QUuid::createUuid();
        crowded.tracks.append(track);
    }
    const QString asSongFile = writeSongFile(QStringLiteral("crowded.rkproj"), crowded);
    openAndWait(QUrl::fromLocalFile(asSongFile));
    ASSERT_TRUE(controller->showImportError());
    // The message from opening the file as a song serves as the expected text for both ways below,
    // so the test holds them to the same words without spelling them out.
    const QString refusal = controller->importErrorMsg();
    ASSERT_TRUE(refusal.contains(QStringLiteral("トラックの数が多すぎる"))) << refusal.toStdString();

    AutoSaveSnapshot snapshot = candidate(QStringLiteral("session-a"), QStringLiteral("crowded"), 1);
    // Replaces the small song that candidate() wrote with the crowded one, under the same path, so
    // the struct still points at it.
    ASSERT_FALSE(SongFile::writeToPath(crowded, snapshot.path).has_value());
    state->setRecoverableSnapshots({snapshot});
    openSong(songOf(QStringLiteral("mine"), {}));

    const struct {
        const char *name;
        std::function<void()> restore;
    } ways[] = {
        {"from the banner",
         [&] {
             controller->restoreFromBanner(snapshot);
             waitForSongRead();
         }},
        // The history's sheet closes as the read begins; the read reports.
        {"from the history",
         [&] {
             // True says only that the restore was begun. The refusal comes from the read, after
             // this call has returned.
             EXPECT_TRUE(controller->restoreSnapshot(snapshot, false));
             waitForSongRead();
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // The error left by opening the file, or by the row before, would satisfy the checks below
        // by itself, so both the flag and the text are cleared first.
        controller->setShowImportError(false);
        controller->setImportErrorMsg({});
        way.restore();
        EXPECT_TRUE(controller->showImportError());
        EXPECT_EQ(controller->importErrorMsg(), refusal);
        EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("mine"));
        EXPECT_FALSE(state->pianoRollVM().isDirty());
        EXPECT_EQ(state->recoverableSnapshots(), QList<AutoSaveSnapshot>{snapshot});
    }
}

// The candidate changes between the look the controller takes at it and the
// restore itself (a pipe hands the song to the first reader and is then
// replaced by a file that is no song): the restore fails and is reported,
// and the song in the editor keeps its results.
TEST_F(EditorControllerRecoveryTest, ARestoreThatFailsKeepsTheResults)
{
    // The snapshot offered at start-up is no song by the time it is restored.
    const AutoSaveSnapshot changing = candidate(QStringLiteral("session-a"), QStringLiteral("a"), 1);
    ASSERT_TRUE(QFile::remove(changing.path));
    writeFile(changing.path, "not a song");

    state->setRecoverableSnapshots({changing});
    openSong(songOf(QStringLiteral("mine"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    withSynthesisResults();
    // The confirmation is answered directly, as the open song has notes and the banner would only
    // have asked. Results may be dropped only once the new song has been read, which is what the
    // kept curve and F0 path show.
    controller->confirmRecoveryRestore(changing);
    waitForSongRead();

    EXPECT_TRUE(controller->showImportError());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("mine"));
    EXPECT_TRUE(state->pianoRollVM().editedPitchCurve().has_value());
    EXPECT_EQ(state->pianoRollVM().f0FilePath(), scratch(QStringLiteral("take/out.f0")));
    EXPECT_EQ(state->recoverableSnapshots(), QList<AutoSaveSnapshot>{changing});
}

// The start-up offers what a restore can read: the newest snapshot of a
// song left empty, cut short or a link to a FIFO, its sidecar whole, makes
// the banner offer the good one before it, and "復元" restores that.
TEST_F(EditorControllerRecoveryTest, TheBannerOffersTheNewestSnapshotThatReadsAndRestoresIt)
{
    const QString fifo = scratch(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading blocks until something opens it for writing, so a start-up that
    // opened the link would hang. The check on released() at the end of the test turns such a wait
    // into a failure.
    const testing::FifoRelease release(fifo);
    const auto described = [&](const AutoSaveSnapshot &s) {
        // The sidecar describes a sound snapshot with two notes whatever happens to the song
        // beside it. A start-up that trusted the sidecar alone would offer the damaged file.
        writeFile(s.path + QStringLiteral(".meta"),
                  QStringLiteral(R"({"label":null,"manual":false,"noteCount":2,"title":"%1",)"
                                 R"("projectPath":null})")
                      .arg(s.title)
                      .toUtf8());
        return s;
    };
    const struct {
        const char *what;
        std::function<void(const QString &)> damage;
    } rows[] = {
        {"empty", [&](const QString &p) { writeFile(p, {}); }},
        {"cut to 100 bytes", [&](const QString &p) { writeFile(p, bytesOf(p).left(100)); }},
        {"a link to a FIFO",
         [&](const QString &p) {
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QFile::link(fifo, p));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The running program is taken down before its autosave folder is emptied, so each row's
        // start-up finds only that row's two snapshots.
        controller.reset();
        state.reset();
        QDir(autoSaves()).removeRecursively();
        const AutoSaveSnapshot good =
            described(candidate(QStringLiteral("session-a"), QStringLiteral("good"), 10));
        // Same key as the good one and five minutes younger, so both belong to one song and this
        // one would be offered if it could be read. That is also why just one offer is expected.
        const AutoSaveSnapshot newest =
            described(candidate(QStringLiteral("session-a"), QStringLiteral("newest"), 5));
        row.damage(newest.path);

        makeController();
        ASSERT_EQ(state->recoverableSnapshots().size(), 1);
        const AutoSaveSnapshot offered = state->recoverableSnapshots().constFirst();
        EXPECT_EQ(offered.path, good.path);
        EXPECT_EQ(EditorController::recoveryBannerText(offered, 1, clock).detail,
                  QStringLiteral("「good」 — 2音符・10 分前"));
        controller->restoreFromBanner(offered);
        waitForSongRead();
        EXPECT_FALSE(controller->showImportError()) << controller->importErrorMsg().toStdString();
        EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("good"));
        EXPECT_TRUE(state->recoverableSnapshots().isEmpty());
    }
    EXPECT_FALSE(release.released()) << "the start-up waited on a FIFO";
}

TEST_F(EditorControllerRecoveryTest, DiscardOneMovesOnDiscardAllAndCloseHide)
{
    const AutoSaveSnapshot a = candidate(QStringLiteral("session-a"), QStringLiteral("a"), 1);
    const AutoSaveSnapshot b = candidate(QStringLiteral("session-b"), QStringLiteral("b"), 2);
    const AutoSaveSnapshot c = candidate(QStringLiteral("session-c"), QStringLiteral("c"), 3);
    state->setRecoverableSnapshots({a, b, c});

    controller->askDiscardFromBanner(a);
    EXPECT_EQ(controller->recoveryDiscardSnap(), a);
    EXPECT_TRUE(QFileInfo::exists(a.path)) << "nothing goes before the confirmation";
    // Discarding one candidate leaves the banner up with the others in their order; a, b, c
    // becomes b, c. Discarding all, further down, empties the list and hides the banner as well.
    controller->discardRecoveryCandidate(a);
    EXPECT_EQ(controller->recoveryDiscardSnap(), std::nullopt);
    EXPECT_EQ(state->recoverableSnapshots(), (QList<AutoSaveSnapshot>{b, c}));
    EXPECT_FALSE(state->recoveryDismissed());

    controller->askDiscardFromBanner(b);
    controller->discardAllRecoveryCandidates();
    EXPECT_TRUE(state->recoverableSnapshots().isEmpty());
    EXPECT_TRUE(state->recoveryDismissed());
    EXPECT_EQ(controller->recoveryDiscardSnap(), std::nullopt);

    // Discarding all has already set this flag. It is cleared so that the next check shows what
    // closing the banner does by itself.
    state->setRecoveryDismissed(false);
    state->setRecoverableSnapshots({c});
    controller->dismissRecoveryBanner();
    EXPECT_TRUE(state->recoveryDismissed());
    EXPECT_EQ(state->recoverableSnapshots().size(), 1) << "closing keeps the candidates";
}

TEST_F(EditorControllerRecoveryTest, HistoryRestoreKeepsResultsOnlyForTheSongsOwnSnapshot)
{
    const QString path = writeSongFile(QStringLiteral("own.rkproj"),
                                       songOf(QStringLiteral("own"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    openSong(songOf(QStringLiteral("own"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    // The autosave folder follows the project path, so the path is set before the snapshot is
    // written; otherwise the snapshot would not land in this song's own history.
    state->setProjectFilePath(path);
    ASSERT_EQ(state->projectFilePath(), path);
    const std::optional<AutoSaveSnapshot> own =
        state->autoSave().writeSnapshot(state->pianoRollVM().document(), true, QStringLiteral("mine"));
    ASSERT_TRUE(own);
    withSynthesisResults();

    // The flag tells the controller whether the snapshot is the open song's own. With true, the
    // path and the sung results stay, but the song counts as changed and its undo steps are gone,
    // since they belong to the notes just replaced.
    ASSERT_TRUE(controller->restoreSnapshot(*own, true));
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->projectFilePath(), path);
    EXPECT_TRUE(state->pianoRollVM().isDirty());
    EXPECT_TRUE(state->pianoRollVM().undoStack().isEmpty());
    EXPECT_TRUE(state->pianoRollVM().originalPitchCurve().has_value()) << "the song's own take stays";
    EXPECT_FALSE(state->trackVoiceWAVs().isEmpty()) << "and so do its tracks' voices";

    const AutoSaveSnapshot other = candidate(QStringLiteral("session-x"), QStringLiteral("x"), 1);
    // With false the restored notes are another song's. The project path is dropped along with the
    // results, so a later save cannot write them over own.rkproj.
    ASSERT_TRUE(controller->restoreSnapshot(other, false));
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->projectFilePath(), std::nullopt);
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("x"));
    EXPECT_FALSE(state->pianoRollVM().originalPitchCurve().has_value());
    EXPECT_EQ(state->pianoRollVM().f0FilePath(), std::nullopt);
    EXPECT_TRUE(state->trackVoiceWAVs().isEmpty()) << "another song's restore keeps no sung voice";
}

// A recovery candidate is always another song: the voices sung for the
// song open before are not mixed under the restored notes.
TEST_F(EditorControllerRecoveryTest, RecoveryRestoreDropsTheVoicesOfTheSongBefore)
{
    openSong(songOf(QStringLiteral("mine"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    withSynthesisResults();
    const AutoSaveSnapshot other = candidate(QStringLiteral("session-y"), QStringLiteral("y"), 1);
    state->setRecoverableSnapshots({other});
    // Set by hand to stand for the confirmation being open, since the test is about what the
    // answer does and not about how the question came up.
    controller->setRecoveryRestoreSnap(other);
    controller->confirmRecoveryRestore(other);
    waitForSongRead();
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("y"));
    EXPECT_TRUE(state->trackVoiceWAVs().isEmpty());
    EXPECT_FALSE(state->pianoRollVM().originalPitchCurve().has_value());
}

TEST_F(EditorControllerRecoveryTest, SnapshotPromptLabelsAndFailures)
{
    openSong(songOf(QStringLiteral("s"), {}));
    struct Case {
        QString typed;
        std::optional<QString> label;
    };
    // Only an empty text means no label. Two spaces are kept as typed, so nothing is trimmed on
    // the way.
    const Case cases[] = {{QString(), std::nullopt}, {QStringLiteral("  "), QStringLiteral("  ")},
                          {QStringLiteral("サビ"), QStringLiteral("サビ")}};
    for (const Case &c : cases) {
        // Each snapshot needs a later date than the one before, or the first in the list could not
        // be told to be the one just saved.
        clock = clock.addSecs(1);
        controller->setShowSnapshotPrompt(true);
        controller->setSnapshotLabel(c.typed);
        controller->saveSnapshotFromPrompt();
        EXPECT_FALSE(controller->showSnapshotPrompt());
        EXPECT_EQ(controller->snapshotLabel(), QString());
        const AutoSaveSnapshot newest = state->autoSave().snapshots().constFirst();
        EXPECT_TRUE(newest.manual);
        EXPECT_EQ(newest.label, c.label);
        EXPECT_EQ(newest.noteCount, 0);
    }
    EXPECT_FALSE(controller->showImportError());

    const qsizetype before = state->autoSave().snapshots().size();
    controller->setSnapshotLabel(QStringLiteral("typed"));
    controller->cancelSnapshotPrompt();
    EXPECT_EQ(controller->snapshotLabel(), QString());
    EXPECT_EQ(state->autoSave().snapshots().size(), before);

    // A plain file where the song's autosave folder should be: the write fails.
    const QString folder = state->autoSave().currentFolder();
    // The path is read while the folder still exists, then a plain file takes its name. No folder
    // can be made there, so the write fails whichever user runs the test. Only the start of the
    // message is compared, because the rest gives the cause.
    QDir(folder).removeRecursively();
    writeFile(folder, "in the way");
    controller->saveSnapshotFromPrompt();
    EXPECT_TRUE(controller->showImportError());
    EXPECT_TRUE(controller->importErrorMsg().startsWith(QStringLiteral("スナップショットを保存できませんでした: ")));
}

// A song whose newest snapshot a crash left unreadable (cut short, empty, a
// FIFO in its place): the banner offers the newest one that reads and says,
// by the song's name, that the newest could not be read. The broken one is
// set aside once, named in the log then; the next start offers the same
// and says the same without reading or logging it again, and the song's
// history names it as unreadable.
TEST_F(EditorControllerRecoveryTest, TheBannerSaysWhatItCouldNotReadBesideTheNewestThatReads)
{
    const QString fifo = scratch(QStringLiteral("fifo"));
    using Damage = std::function<void(const QString &)>;
    const struct {
        const char *what;
        Damage damage;
    } rows[] = {
        {"cut short", [&](const QString &p) { writeFile(p, bytesOf(p).left(bytesOf(p).size() / 2)); }},
        {"empty", [&](const QString &p) { writeFile(p, {}); }},
        {"a FIFO in its place",
         [&](const QString &p) {
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(autoSaves()).removeRecursively();
        if (!controller)
            makeController();
        const QString song = openSavedSong(QStringLiteral("Long"));
        const AutoSaveSnapshot good = editAndAutosave(70);
        const AutoSaveSnapshot newest = editAndAutosave(72);
        ASSERT_NE(good.path, newest.path);
        // The program is ended before the damage, so it cannot write over the damaged file or
        // notice it early. crashAndStartAgain() then only moves the clock and starts anew.
        controller.reset();
        state.reset();
        row.damage(newest.path);

        {
            const LogCapture log;
            // One of the rows puts a FIFO at this path, and a plain read of it would never return;
            // the start-up has to see what kind of file it is before it reads.
            testing::expectNoWaitOn(newest.path, [&] { crashAndStartAgain(); }, "the recovery");
            // The good snapshot was written a second before the newest and the restart comes 240
            // seconds later, so it is 241 seconds old and reads as 4 分前. After the second restart
            // it is 481 seconds old, hence 8. Its three notes are the file's two and the one
            // added.
            EXPECT_EQ(bannerSays(),
                      (QStringList{QStringLiteral("「Long」に、保存されていない変更が残っています / "
                                                  "「Long」 — 3音符・4 分前"),
                                   QStringLiteral("「Long」の最新の自動保存を読めませんでした")}));
            ASSERT_EQ(state->recoverableSnapshots().size(), 1);
            EXPECT_EQ(state->recoverableSnapshots()[0].path, good.path);
            EXPECT_TRUE(log.captured().join(QLatin1Char('\n')).contains(newest.path));
            const QFileInfo left(newest.path);
            // exists() follows links and is false for a link whose target is gone, so isSymLink()
            // is asked too before the place counts as empty.
            EXPECT_FALSE(left.exists() || left.isSymLink()) << "set aside";
        }
        {
            const LogCapture log;
            crashAndStartAgain();
            EXPECT_EQ(bannerSays(),
                      (QStringList{QStringLiteral("「Long」に、保存されていない変更が残っています / "
                                                  "「Long」 — 3音符・8 分前"),
                                   QStringLiteral("「Long」の最新の自動保存を読めませんでした")}));
            // Only the file name is searched for, since the file no longer lies at its old path; a
            // log line naming it at its new place would be caught as well.
            EXPECT_FALSE(log.captured().join(QLatin1Char('\n')).contains(QFileInfo(newest.path).fileName()))
                << "read and logged once";
        }
        // The restarted program has no song open. Giving it the path points the autosave at this
        // song's folder, and so at its history.
        state->setProjectFilePath(song);
        const QList<AutoSaveSnapshot> history = state->autoSave().snapshots();
        ASSERT_EQ(history.size(), 2);
        EXPECT_TRUE(history[0].unreadable);
        // Names are compared and not whole paths: the file was moved when it was set aside, but
        // kept its name and with it its place as the newest in the history.
        EXPECT_EQ(QFileInfo(history[0].path).fileName(), QFileInfo(newest.path).fileName());
        EXPECT_EQ(AutoSaveHistoryModel::rowTitle(history[0]), QStringLiteral("読めない自動保存"));
        EXPECT_EQ(history[1].path, good.path);
        controller.reset();
        state.reset();
    }
}

// A song the user let go of with an answer (open or a new song without
// saving, a restore over it, a quit without saving) is never offered as
// unsaved work at the next start, and its snapshots stay in its history; a
// song a crash ended is. A snapshot that holds exactly its song file is no
// unsaved change.
TEST_F(EditorControllerRecoveryTest, WorkTheUserLetGoOfIsNeverOfferedAsUnsaved)
{
    using Answer = UserPrompts::ThreeWayAnswer;
    const QString other = writeSongFile(QStringLiteral("Other.rkproj"),
                                        songOf(QStringLiteral("Other"), {}));
    // A score opened is a song never saved, as the one it replaces.
    const QString score = scratch(QStringLiteral("Other.musicxml"));
    writeFile(score, R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1"><part-list><score-part id="P1"><part-name>S</part-name></score-part></part-list>
<part id="P1"><measure number="1"><attributes><divisions>1</divisions></attributes>
<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration><lyric><text>ら</text></lyric></note>
</measure></part></score-partwise>
)");
    const struct {
        // More than a label: a row whose text contains "Without Saving" is also expected to have
        // raised exactly one question. Renaming a row can therefore change what is checked.
        const char *answer;
        bool savedSong;
        std::function<void()> leave;
        bool offered;
    } rows[] = {
        {"none: a crash", true, [] {}, true},
        {"Open Without Saving", true,
         [&] {
             prompts.threeWayAnswers = {Answer::second};
             openAndWait(QUrl::fromLocalFile(other));
             EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Other"));
         },
         false},
        {"Open Without Saving, a song never saved", false,
         [&] {
             prompts.threeWayAnswers = {Answer::second};
             openAndWait(QUrl::fromLocalFile(score));
             EXPECT_EQ(state->pianoRollVM().document().noteCount(), 1);
             EXPECT_EQ(state->projectFilePath(), std::nullopt);
         },
         false},
        {"Create New Without Saving", true,
         [&] {
             prompts.threeWayAnswers = {Answer::second};
             controller->newProject();
             EXPECT_EQ(state->pianoRollVM().document().noteCount(), 0);
         },
         false},
        {"a restore of another song over it", true,
         [&] {
             // A named snapshot another unsaved song left.
             AutoSaveSnapshot x = candidate(QStringLiteral("session-x"), QStringLiteral("x"), 1);
             // The struct and the sidecar must agree, as the restore is handed the struct and the
             // next start-up reads the disk. The row expects an empty banner, which covers this
             // snapshot as well as the song left behind.
             x.manual = true;
             writeFile(x.path + QStringLiteral(".meta"),
                       R"({"label":"mine","manual":true,"noteCount":2,"title":"x","projectPath":null})");
             ASSERT_TRUE(controller->restoreSnapshot(x, false));
             ASSERT_TRUE(waitForSongRead());
         },
         false},
        {"Quit Without Saving, the last snapshot failing", true,
         [&] {
             MusicDocument unwritable = state->pianoRollVM().document();
             // A volume that is not a number is there to make the last snapshot of the quit fail.
             // The one from editAndAutosave() is then still the newest on disk, and the answer
             // given must be enough to keep it from being offered.
             unwritable.tracks[0].volume = std::numeric_limits<double>::quiet_NaN();
             state->pianoRollVM().setDocument(unwritable);
             prompts.threeWayAnswers = {Answer::second};
             // The question comes first and the termination after it, the order in which a real
             // quit reaches the state; the restart below then starts from a finished quit and not
             // from a crash.
             EXPECT_TRUE(state->prepareQuit(prompts));
             state->applicationWillTerminate();
         },
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.answer);
        QDir(autoSaves()).removeRecursively();
        QString song;
        if (row.savedSong) {
            song = openSavedSong(QStringLiteral("B"));
        } else {
            prompts.threeWayAnswers = {Answer::second};
            controller->newProject();
            state->pianoRollVM().addNote(NoteEvent(0, 480, 60, 100, QStringLiteral("ら")));
        }
        const AutoSaveSnapshot left = editAndAutosave(70);
        ASSERT_FALSE(left.path.isEmpty());
        // Getting the song ready may have asked something already, so the count starts again and
        // covers only the act of leaving.
        prompts.warnings.clear();
        row.leave();
        if (QString(row.answer).contains(QStringLiteral("Without Saving")))
            EXPECT_EQ(prompts.warnings.size(), 1) << "the unsaved-changes question";

        crashAndStartAgain();
        if (row.offered)
            EXPECT_EQ(bannerSays(), QStringList{QStringLiteral("「B」に、保存されていない変更が残っています / "
                                                               "「B」 — 3音符・4 分前")});
        else
            EXPECT_EQ(bannerSays(), QStringList{});
        EXPECT_TRUE(QFileInfo::exists(left.path)) << "its snapshot stays";
        if (row.savedSong) {
            // The restart does not reopen the song, so its path is set to list its own history. A
            // song never saved has no path to look under, and for it only the file itself is
            // checked.
            state->setProjectFilePath(song);
            QStringList history;
            for (const AutoSaveSnapshot &s : state->autoSave().snapshots())
                history.append(s.path);
            EXPECT_TRUE(history.contains(left.path)) << "in its history";
        }
        // Setting the path has changed the state, so the next row gets a new program without a
        // song, as the first row had from SetUp.
        controller.reset();
        state.reset();
        makeController();
    }

    // A snapshot whose bytes are the song file's, the file dated before it.
    QDir(autoSaves()).removeRecursively();
    const QString song = openSavedSong(QStringLiteral("B"));
    const AutoSaveSnapshot same = editAndAutosave(70);
    ASSERT_TRUE(QFile::remove(song));
    ASSERT_TRUE(QFile::copy(same.path, song));
    // The snapshot carries the clock's present time and the file is put 60 seconds before it. By
    // date alone this would be unsaved work, so an empty banner shows that the contents were
    // compared.
    setModified(song, clock.addSecs(-60));
    crashAndStartAgain();
    EXPECT_EQ(bannerSays(), QStringList{});
}

} // namespace
} // namespace orvel
