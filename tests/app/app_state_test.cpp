/*
 * Drives one application state through its setters and checks what it stores, what it announces
 * and how it ties the players, the editor and the synthesis run together. The players and the
 * clock belong to the fixture, so playback can be set by hand and time moves only when a test
 * moves it. Announcements are collected by listen(), which has to be called after makeState() and
 * so leaves out those of start-up. The last tests look at whole sessions: a restart that offers
 * lost work, and the recorded order of the steps at start and quit.
 */
#include "app/app_state.h"

#include "app_state_fixture.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QSignalSpy>

namespace orvel {
namespace {

using Property = AppState::Property;

// Adds a recorder for property changes to the shared fixture. The list is owned jointly by the
// test and the connection, so the slot can still append to it when the test has let go of its
// pointer; the connection itself ends with the state.
class AppStateTest : public testing::AppStateFixture {
  protected:
    // Every property announced (after the change) from now on.
    std::shared_ptr<QList<Property>> listen(AppState &s)
    {
        auto seen = std::make_shared<QList<Property>>();
        QObject::connect(&s, &AppState::propertyChanged, [seen](Property p) { seen->append(p); });
        return seen;
    }
};

TEST_F(AppStateTest, FirstStartGivesTheDefaults)
{
    AppState &s = makeState();
    EXPECT_EQ(s.config(), NEUTRINOConfig{});
    EXPECT_TRUE(s.characters().isEmpty());
    EXPECT_TRUE(s.charactersLoaded()) << "no folder to scan counts as loaded";
    EXPECT_TRUE(s.showHome());
    EXPECT_TRUE(s.autoPlayAfterSynthesis());
    EXPECT_TRUE(s.showMiniPlayer());
    EXPECT_FALSE(s.bundledSetupDone());
    EXPECT_TRUE(s.recoverableSnapshots().isEmpty());
    EXPECT_FALSE(QFile::exists(s.configFilePath())) << "nothing written at a first start";
    EXPECT_TRUE(s.autoSave().isTimerActive());
    // Start-up has to hand the metronome to the preview player; the two are made separately and
    // know nothing of each other before that.
    EXPECT_EQ(midi->metronome.data(), metronome);
    EXPECT_TRUE(s.editorWindowIsOpen());
}

// Tells two paths apart: setConfig() compares and announces only a difference, while editConfig()
// announces even when its function changed nothing. Both equal and changed settings are saved by
// setConfig().
TEST_F(AppStateTest, EqualConfigIsSavedButNotAnnounced)
{
    AppState &s = makeState();
    auto spy = listen(s);
    s.setConfig(s.config());
    EXPECT_TRUE(spy->isEmpty());
    // A first start writes no file, so its existence here proves that the equal settings were
    // saved.
    EXPECT_TRUE(QFile::exists(s.configFilePath()));

    NEUTRINOConfig other = s.config();
    other.numThreads = 8;
    s.setConfig(other);
    EXPECT_EQ(*spy, QList<Property>{Property::config});
    s.editConfig([](NEUTRINOConfig &c) { c.useGpu = false; }); // unchanged, still announced
    EXPECT_EQ(spy->size(), 2);
}

TEST_F(AppStateTest, OpenURLsQueueEveryFileURLAndIgnoreOthers)
{
    AppState &s = makeState();
    auto spy = listen(s);
    const QUrl song = QUrl::fromLocalFile(QStringLiteral("/songs/a.rkproj"));
    s.handleOpenURL(song);
    s.handleOpenURL(song);
    s.handleOpenURL(QUrl(QStringLiteral("https://example.com/a.rkproj")));
    // The same song opened twice is queued twice, as each request counts on its own. The web
    // address is neither queued nor announced, so three calls give two announcements.
    EXPECT_EQ(s.pendingOpenURLs(), (QList<QUrl>{song, song}));
    EXPECT_EQ(spy->size(), 2);
}

// The two directions differ. Starting a take stops the score preview, while starting the preview
// only pauses the take, which has to keep its place so that it can go on from there.
TEST_F(AppStateTest, PlayersStopOrPauseEachOther)
{
    AppState &s = makeState();
    writeFile(scratch(QStringLiteral("take.wav")), "RIFF");
    ASSERT_TRUE(wav->load(scratch(QStringLiteral("take.wav"))));

    // Puts the preview into its playing state directly; only the reaction to the take matters
    // here.
    midi->setPlaying(true);
    wav->play();
    EXPECT_FALSE(midi->isPlaying()) << "a take stops the score preview";

    wav->seek(12.5);
    midi->play(s.pianoRollVM().document(), 0, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(wav->isPlaying()) << "the score preview pauses the take";
    EXPECT_EQ(wav->currentTime(), 12.5) << "at its position";
}

// The preview player is handed every song the editor holds, so that it
// can build what it would play before the play key.
TEST_F(AppStateTest, ThePreviewPlayerIsHandedEverySongAhead)
{
    AppState &s = makeState();
    ASSERT_FALSE(midi->prepared.isEmpty());
    // Sharing is a stronger check than equality: both lists must use the same memory, which shows
    // that handing over the song did not copy its notes.
    EXPECT_TRUE(midi->prepared.last().tracks[0].notes.isSharedWith(
        s.pianoRollVM().document().tracks[0].notes));

    MusicDocument edited = s.pianoRollVM().document();
    NoteEvent note;
    note.duration = 480;
    // Appending detaches this list from the editor's, so the song in the editor is untouched until
    // performDocumentEdit() puts the edited one in its place.
    edited.tracks[0].notes.append(note);
    s.pianoRollVM().performDocumentEdit(QStringLiteral("edit"), edited);
    ASSERT_FALSE(midi->prepared.isEmpty());
    EXPECT_EQ(midi->prepared.last().tracks[0].notes.size(), 1);
    EXPECT_TRUE(midi->prepared.last().tracks[0].notes.isSharedWith(
        s.pianoRollVM().document().tracks[0].notes));
}

// Follows one run with times passed in by hand, so nothing waits for 25 real seconds. The stall is
// measured from the last change of the percentage, and the fixture's clock gives the time of that
// change.
TEST_F(AppStateTest, WatchdogWarnsAfter25SecondsWithoutProgress)
{
    AppState &s = makeState();
    AppLanguage &language = AppLanguage::shared();
    // The language is shared by the whole process, so the last line puts it back for the tests
    // that follow. The checks in between are all EXPECT, because an ASSERT would leave the test
    // before that line.
    const AppLanguage::Lang before = language.language();
    language.setLanguage(AppLanguage::Lang::En);

    s.setIsSynthesizing(true);
    // Repeating the same value must not disturb the run; the watchdog is still going afterwards.
    s.setIsSynthesizing(true);
    EXPECT_TRUE(s.isStallWatchdogRunning());
    // Going to 5 percent notes the current clock as the last progress, so start below is the
    // moment the stall is measured from.
    s.setSynthesisProgress(5);
    const QDateTime start = clock;

    // The limit includes its end: 24.999 seconds give no warning, exactly 25 do.
    s.checkSynthesisStall(start.addMSecs(24'999));
    EXPECT_EQ(s.synthesisStalledMessage(), std::nullopt);

    // Listens only from here on, so the count below holds the warning alone and not the start of
    // the run or its progress.
    auto spy = listen(s);
    s.checkSynthesisStall(start.addSecs(25));
    const QString expected = QStringLiteral(
        "Synthesis hasn't progressed for about 25 seconds. Please check whether another window is "
        "also synthesizing. Press Cancel to stop.");
    EXPECT_EQ(s.synthesisStalledMessage(), expected);
    s.checkSynthesisStall(start.addSecs(40));
    EXPECT_EQ(s.synthesisStalledMessage(), expected) << "still 25, not the time measured";
    EXPECT_EQ(spy->size(), 1) << "a warning that stays up is announced once";

    // The same percentage again is not progress; another one is.
    s.setSynthesisProgress(5);
    EXPECT_TRUE(s.synthesisStalledMessage());
    clock = start.addSecs(41);
    s.setSynthesisProgress(6);
    EXPECT_EQ(s.synthesisStalledMessage(), std::nullopt);
    EXPECT_EQ(s.synthesisLastProgressAt(), clock);
    // This is 65 seconds after start but only 24 after the step to 6 percent, so no warning may
    // appear: the count began anew with that step.
    s.checkSynthesisStall(clock.addSecs(24));
    EXPECT_EQ(s.synthesisStalledMessage(), std::nullopt);

    // Ending the run clears everything and drops the cancel hook.
    bool cancelled = false;
    s.setCancelSynthesis([&] { cancelled = true; });
    // Thirty seconds without progress bring the warning back, so that ending the run has a message
    // to clear.
    s.checkSynthesisStall(clock.addSecs(30));
    s.setIsSynthesizing(false);
    EXPECT_FALSE(s.isStallWatchdogRunning());
    EXPECT_EQ(s.synthesisStalledMessage(), std::nullopt);
    EXPECT_EQ(s.synthesisLastProgressAt(), std::nullopt);
    EXPECT_FALSE(s.cancelSynthesis());
    // The hook is dropped, not run: a run that ends by itself must not be cancelled on the way
    // out.
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(s.synthesisProgress(), 6) << "the next run's starter resets progress";

    language.setLanguage(before);
}

// Setting the value it already has is no start of a run, so neither the watchdog nor the listeners
// may notice it.
TEST_F(AppStateTest, EqualIsSynthesizingStartsNoTimerAndAnnouncesNothing)
{
    AppState &s = makeState();
    auto spy = listen(s);
    s.setIsSynthesizing(false);
    EXPECT_TRUE(spy->isEmpty());
    EXPECT_FALSE(s.isStallWatchdogRunning());
}

// A run prints lines by the thousand in one turn: every line is stored at
// once, the first announced at once and the rest of the turn together after
// it; a replaced log is announced at once.
TEST_F(AppStateTest, SynthesisLogAppendsAreAnnouncedOncePerTurn)
{
    AppState &s = makeState();
    auto spy = listen(s);
    for (int i = 0; i < 1000; ++i)
        s.appendSynthesisLog(QStringLiteral("[%1/1000] predicting").arg(i + 1));
    // The other 999 lines are stored but wait for the event loop, which is why the list is already
    // complete while the count is still 1.
    EXPECT_EQ(spy->count(Property::synthesisLog), 1);
    EXPECT_EQ(s.synthesisLog().size(), 1000);
    EXPECT_EQ(s.synthesisLog().last(), QStringLiteral("[1000/1000] predicting"));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->count(Property::synthesisLog), 2) << "the rest of the turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->count(Property::synthesisLog), 2) << "nothing more to say";

    // A new turn begins with an immediate announcement again, the third. The line after it waits,
    // and replacing the log makes the fourth at once and also covers the waiting one, so the last
    // turn of the event loop adds nothing.
    s.appendSynthesisLog(QStringLiteral("next turn"));
    EXPECT_EQ(spy->count(Property::synthesisLog), 3);
    s.appendSynthesisLog(QStringLiteral("and again"));
    s.setSynthesisLog({QStringLiteral("▶ a new run")});
    EXPECT_EQ(spy->count(Property::synthesisLog), 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->count(Property::synthesisLog), 4) << "the new log said it all";
    EXPECT_EQ(s.synthesisLog(), QStringList{QStringLiteral("▶ a new run")});
}

TEST_F(AppStateTest, DuplicatedTrackSingsWithItsSourceVoice)
{
    AppState &s = makeState();
    PianoRollViewModel &vm = s.pianoRollVM();
    MusicDocument song = vm.document();
    song.tracks[0].characterName = QStringLiteral("A");
    song.tracks[0].notes.append(NoteEvent{});
    // An empty track without a voice, used at the end to show what happens when there is nothing
    // to pass on.
    song.tracks.append(MusicTrack{});
    vm.setDocument(song);
    // Voices are kept by track id, not by position, so they stay with their track when a duplicate
    // shifts the ones behind it.
    const QUuid voiced = song.tracks[0].id;
    s.setTrackVoices({voiced}, {scratch(QStringLiteral("a.wav"))}, std::nullopt, false, 1.0f);

    ASSERT_TRUE(vm.duplicateTrack(0));
    const QUuid copy = vm.document().tracks[1].id;
    EXPECT_EQ(s.trackVoiceWAVs().value(copy), scratch(QStringLiteral("a.wav")));

    const qsizetype before = s.trackVoiceWAVs().size();
    // The copy went in right behind its source, so the tracks are now the voiced one, its copy and
    // the empty one. The last index, 2, is the track without a voice.
    ASSERT_TRUE(vm.duplicateTrack(vm.document().tracks.size() - 1));
    EXPECT_EQ(s.trackVoiceWAVs().size(), before) << "a track without a voice gives nothing";
}

TEST_F(AppStateTest, StartUpPurgesAndOffersRecovery)
{
    {
        AppState &first = makeState();
        MusicDocument song = first.pianoRollVM().document();
        song.tracks[0].notes.append(NoteEvent{});
        first.pianoRollVM().setDocument(song);
        first.pianoRollVM().setIsDirty(true);
        first.autoSave().timerTick();
        // The snapshot has to be finished before the state goes away, as the second start can only
        // offer what is on disk.
        first.autoSave().finishSnapshot();
        state.reset(); // the process dies: no quit clean-up
    }
    // Two days lie between the sessions, and the purge at the second start must still leave this
    // snapshot for recovery.
    clock = clock.addDays(2);
    AppState &second = makeState();
    ASSERT_EQ(second.recoverableSnapshots().size(), 1);
    EXPECT_EQ(second.recoverableSnapshots()[0].noteCount, 1);
}

// Start-up runs its steps in one order (settings before recent files before
// takes, the purge before the recovery list, the devices first), and quitting
// purges stale live mixes before the autosave clean-up. The recovery list's
// reading runs off the window's thread, once the judgement has begun.
TEST_F(AppStateTest, StartUpAndQuitRunTheirStepsInOrder)
{
    // The settings name a folder before the state is built, so the steps for the folder and the
    // voices run with a configured path.
    NEUTRINOConfig config;
    config.neutrinoDirectory = QStringLiteral(ORVEL_FAKE_NEUTRINO);
    writeFile(support() + QStringLiteral("/config.json"), QJsonDocument(config.toJson()).toJson());

    // Written from the judgement's thread too.
    struct Steps {
        QMutex lock;
        QStringList list;
        void append(const QString &step)
        {
            const QMutexLocker locked(&lock);
            list.append(step);
        }
        // Empties the list as it hands it over, so each call gives only the steps since the one
        // before and start-up does not mix with the two quits.
        QStringList taken()
        {
            const QMutexLocker locked(&lock);
            return std::exchange(list, {});
        }
    } steps;
    AppStateEnvironment env = environment();
    env.traceStep = [&steps](const char *step) { steps.append(QString::fromUtf8(step)); };
    // Wraps a factory so that its name is noted before it runs. The factory is captured by value,
    // so the original stays callable after the wrapper has taken its place in the environment.
    auto record = [&steps](auto factory, const char *name) {
        return [&steps, factory, name] {
            steps.append(QString::fromUtf8(name));
            return factory();
        };
    };
    env.makeMIDIPreviewPlayer = record(env.makeMIDIPreviewPlayer, "make preview player");
    env.makeWAVPlayer = record(env.makeWAVPlayer, "make take player");
    env.makeMIDIInputManager = record(env.makeMIDIInputManager, "make midi input");
    env.makeMetronome = record(env.makeMetronome, "make metronome");
    // The reads are seen where they really happen, not where the state
    // says a step begins.
    env.fillMissingReads();
    env.readFile = [&steps, read = env.readFile](const QString &path, int64_t maxBytes) {
        steps.append(QStringLiteral("read ") + QFileInfo(path).fileName());
        return read(path, maxBytes);
    };
    env.readDefault = [&steps, read = env.readDefault](const QString &key) {
        steps.append(QStringLiteral("read ") + key);
        return read(key);
    };
    env.listFolder = [&steps, list = env.listFolder](const QString &folder, QDir::Filters kinds) {
        // Only the root folder is noted by name. A song's folder gets a fixed text, so the
        // expected list does not depend on what that folder is called.
        const QString name = QFileInfo(folder).fileName();
        steps.append(QStringLiteral("list ") +
                     (name == QLatin1String(AutoSaveManager::kRootFolderName) ? name
                                                                              : QStringLiteral("a song's folder")));
        return list(folder, kinds);
    };
    state = std::make_unique<AppState>(env);
    // Without this wait the steps could be taken before the judgement's thread has listed the
    // folder, and that step would be missing or turn up among those of the quit.
    ASSERT_TRUE(waitForRecoveryJudgement(*state));

    QStringList started = steps.taken();
    // The judgement's listing comes after its step began, among the steps
    // that follow it.
    const qsizetype judging = started.indexOf(QStringLiteral("recovery list"));
    ASSERT_GE(judging, 0);
    QStringList later = started.mid(judging + 1);
    // Exactly one listing must follow, and it is taken out because its place varies between runs:
    // it may fall before or after "midi input", for example. The purge's own listing comes before
    // the cut and stays in the list, where its place is fixed.
    EXPECT_EQ(later.removeAll(QStringLiteral("list AutoSaves")), 1);
    started = started.mid(0, judging + 1) + later;
    EXPECT_EQ(started, (QStringList{"objects", "make preview player", "make take player",
                                    "make midi input", "make metronome", "config", "read config.json",
                                    "take stops preview", "preview pauses take",
                                    "mix change remixes", "duplicate keeps voice", "recent files",
                                    "read orvel.recentFiles", "takes", "read orvel.takeHistory",
                                    "neutrino folder", "voices",
                                    "autosave song", "autosave timer", "purge", "list AutoSaves",
                                    "recovery list",
                                    "midi input", "metronome", "quit hook"}));

    // The song has no unsaved changes here, so the quit goes on to the clean-up, which looks
    // through the song's folder.
    state->applicationWillTerminate();
    EXPECT_EQ(steps.taken(), (QStringList{"quit: stale live mixes", "quit: autosave clean-up",
                                          "list a song's folder"}));
    state->pianoRollVM().setIsDirty(true);
    state->applicationWillTerminate();
    const QStringList quitting = steps.taken();
    // With unsaved changes the last snapshot takes the place of the clean-up. Only the first two
    // steps are compared, which leaves open what writing the snapshot reads or lists after them.
    EXPECT_EQ(quitting.mid(0, 2), (QStringList{"quit: stale live mixes", "quit: last snapshot"}))
        << "unsaved changes keep their snapshots and add the newest";
    EXPECT_FALSE(quitting.contains(QStringLiteral("quit: autosave clean-up")));
}

} // namespace
} // namespace orvel
