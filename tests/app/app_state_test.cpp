#include "app/app_state.h"

#include "app_state_fixture.h"
#include "base/app_language.h"
#include "editor/user_prompts.h"
#include "editor/piano_roll_view_model.h"
#include "fake_user_prompts.h"
#include "model/log_capture.h"
#include "model/song_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>

#include <cerrno>

namespace orvel {
namespace {

using Property = AppState::Property;

class AppStateTest : public testing::AppStateFixture {
  protected:
    // Every property announced (after the change) from now on.
    std::shared_ptr<QList<Property>> listen(AppState &s)
    {
        auto seen = std::make_shared<QList<Property>>();
        QObject::connect(&s, &AppState::propertyChanged, [seen](Property p) { seen->append(p); });
        return seen;
    }

    // A fresh state whose song has an unsaved edit and cannot get its
    // snapshot: a plain file stands where the song's snapshots' folder
    // should be.
    AppState &makeStateWithUnwritableSnapshots()
    {
        QDir(support()).removeRecursively();
        AppState &s = makeState();
        s.pianoRollVM().addNote(NoteEvent(0, 480, 60, 100, QStringLiteral("ら")));
        writeFile(s.autoSave().currentFolder(), "in the way");
        return s;
    }

    // A pitch curve drawn over the take's and not sung since.
    static void drawCurve(AppState &s)
    {
        PitchCurve sung;
        sung.frequencies = {440.0f, 440.0f, 440.0f};
        PitchCurve drawn = sung;
        drawn.frequencies[1] = 466.0f;
        s.pianoRollVM().setOriginalPitchCurve(sung);
        s.pianoRollVM().setEditedPitchCurve(drawn);
        ASSERT_TRUE(s.pianoRollVM().unsungEdits().pitch);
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
    EXPECT_EQ(midi->metronome.data(), metronome);
    EXPECT_TRUE(s.editorWindowIsOpen());
}

TEST_F(AppStateTest, EqualConfigIsSavedButNotAnnounced)
{
    AppState &s = makeState();
    auto spy = listen(s);
    s.setConfig(s.config());
    EXPECT_TRUE(spy->isEmpty());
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
    EXPECT_EQ(s.pendingOpenURLs(), (QList<QUrl>{song, song}));
    EXPECT_EQ(spy->size(), 2);
}

TEST_F(AppStateTest, PlayersStopOrPauseEachOther)
{
    AppState &s = makeState();
    writeFile(scratch(QStringLiteral("take.wav")), "RIFF");
    ASSERT_TRUE(wav->load(scratch(QStringLiteral("take.wav"))));

    midi->setPlaying(true);
    wav->play();
    EXPECT_FALSE(midi->isPlaying()) << "a take stops the score preview";

    wav->seek(12.5);
    midi->play(s.pianoRollVM().document(), 0, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(wav->isPlaying()) << "the score preview pauses the take";
    EXPECT_EQ(wav->currentTime(), 12.5) << "at its position";
}

TEST_F(AppStateTest, WatchdogWarnsAfter25SecondsWithoutProgress)
{
    AppState &s = makeState();
    AppLanguage &language = AppLanguage::shared();
    const AppLanguage::Lang before = language.language();
    language.setLanguage(AppLanguage::Lang::En);

    s.setIsSynthesizing(true);
    s.setIsSynthesizing(true);
    EXPECT_TRUE(s.isStallWatchdogRunning());
    s.setSynthesisProgress(5);
    const QDateTime start = clock;

    s.checkSynthesisStall(start.addMSecs(24'999));
    EXPECT_EQ(s.synthesisStalledMessage(), std::nullopt);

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
    s.checkSynthesisStall(clock.addSecs(24));
    EXPECT_EQ(s.synthesisStalledMessage(), std::nullopt);

    // Ending the run clears everything and drops the cancel hook.
    bool cancelled = false;
    s.setCancelSynthesis([&] { cancelled = true; });
    s.checkSynthesisStall(clock.addSecs(30));
    s.setIsSynthesizing(false);
    EXPECT_FALSE(s.isStallWatchdogRunning());
    EXPECT_EQ(s.synthesisStalledMessage(), std::nullopt);
    EXPECT_EQ(s.synthesisLastProgressAt(), std::nullopt);
    EXPECT_FALSE(s.cancelSynthesis());
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(s.synthesisProgress(), 6) << "the next run's starter resets progress";

    language.setLanguage(before);
}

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
    EXPECT_EQ(spy->count(Property::synthesisLog), 1);
    EXPECT_EQ(s.synthesisLog().size(), 1000);
    EXPECT_EQ(s.synthesisLog().last(), QStringLiteral("[1000/1000] predicting"));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->count(Property::synthesisLog), 2) << "the rest of the turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->count(Property::synthesisLog), 2) << "nothing more to say";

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
    song.tracks.append(MusicTrack{});
    vm.setDocument(song);
    const QUuid voiced = song.tracks[0].id;
    s.setTrackVoices({voiced}, {scratch(QStringLiteral("a.wav"))}, std::nullopt, false, 1.0f);

    ASSERT_TRUE(vm.duplicateTrack(0));
    const QUuid copy = vm.document().tracks[1].id;
    EXPECT_EQ(s.trackVoiceWAVs().value(copy), scratch(QStringLiteral("a.wav")));

    const qsizetype before = s.trackVoiceWAVs().size();
    ASSERT_TRUE(vm.duplicateTrack(vm.document().tracks.size() - 1));
    EXPECT_EQ(s.trackVoiceWAVs().size(), before) << "a track without a voice gives nothing";
}

TEST_F(AppStateTest, QuitCleansAutomaticSnapshotsOnlyWithoutUnsavedChanges)
{
    AppState &s = makeState();
    s.setProjectFilePath(scratch(QStringLiteral("song.rkproj")));
    s.autoSave().writeSnapshot(s.pianoRollVM().document(), false);
    s.pianoRollVM().setIsDirty(true);
    s.applicationWillTerminate();
    EXPECT_EQ(s.autoSave().snapshots().size(), 1) << "kept for the next start's recovery";

    s.pianoRollVM().setIsDirty(false);
    s.applicationWillTerminate();
    EXPECT_TRUE(s.autoSave().snapshots().isEmpty());
    EXPECT_EQ(trashed().size(), 2);
}

// The timer's snapshot may be minutes older than the last edit, or the timer
// off: a quit with unsaved changes leaves the song as it is for the next
// start's offer.
TEST_F(AppStateTest, AQuitWithUnsavedChangesLeavesTheNewestWorkForTheNextStart)
{
    for (const bool timerOff : {false, true}) {
        SCOPED_TRACE(timerOff ? "autosave off" : "a snapshot before the edit");
        QDir(support()).removeRecursively();
        AppState &s = makeState();
        if (timerOff)
            s.autoSave().setSettings({AutoSaveSettings::Interval::off, 50});
        PianoRollViewModel &vm = s.pianoRollVM();
        vm.addNote(NoteEvent(0, 480, 60, 100, QStringLiteral("ら")));
        if (!timerOff) {
            s.autoSave().timerTick();
            ASSERT_EQ(s.autoSave().snapshots().size(), 1);
        }
        clock = clock.addSecs(50);
        vm.addNote(NoteEvent(480, 480, 62, 100, QStringLiteral("ら")));
        ASSERT_TRUE(vm.isDirty());
        s.applicationWillTerminate();
        state.reset();

        clock = clock.addSecs(60);
        AppState &next = makeState();
        ASSERT_EQ(next.recoverableSnapshots().size(), 1);
        const AutoSaveSnapshot offered = next.recoverableSnapshots()[0];
        EXPECT_EQ(offered.noteCount, 2) << "the edit the timer never saw";
        QFile file(offered.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const SongFileReadResult song = SongFile::read(file.readAll());
        ASSERT_TRUE(song.ok());
        EXPECT_EQ(song.document->tracks[0].notes.size(), 2);
        state.reset();
    }
}

// Before a quit the user asked for, the last snapshot is written; one that
// cannot be written is put to the user with the system's reason, and the
// user saves the song, quits anyway or stays. Whatever was answered, the
// quit's later steps (its windows closing, the quit hook) ask nothing more;
// staying, the next quit tries again.
TEST_F(AppStateTest, AQuitAsksWhenItsLastSnapshotCannotBeWritten)
{
    using Answer = UserPrompts::ThreeWayAnswer;
    const AppLanguage::ThreadLanguage shown(AppLanguage::Lang::En);
    const struct {
        const char *name;
        Answer answer;
        bool saveWorks;
        bool quits;
    } cases[] = {
        {"save, and it is saved", Answer::first, true, true},
        {"save, and the save fails or its panel is cancelled", Answer::first, false, false},
        {"quit anyway", Answer::second, false, true},
        {"stay", Answer::cancel, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = makeStateWithUnwritableSnapshots();
        int saves = 0;
        s.editorCommands = EditorCommands{};
        s.editorCommands->save = [&] {
            ++saves;
            if (c.saveWorks)
                s.pianoRollVM().setIsDirty(false);
        };
        testing::FakeUserPrompts prompts;
        prompts.threeWayAnswers = {c.answer};
        EXPECT_EQ(s.prepareQuit(prompts), c.quits);
        ASSERT_EQ(prompts.warnings.size(), 1);
        const UserPrompts::ThreeWayWarning &asked = prompts.warnings[0];
        EXPECT_EQ(asked.message, QStringLiteral("Your unsaved changes could not be autosaved"));
        EXPECT_TRUE(asked.informativeText.startsWith(
            QStringLiteral("Writing failed (%1). ").arg(qt_error_string(ENOTDIR))))
            << asked.informativeText.toStdString();
        EXPECT_EQ((QStringList{asked.firstButton, asked.secondButton, asked.cancelButton}),
                  (QStringList{QStringLiteral("Save and Quit"), QStringLiteral("Quit Without Saving"),
                               QStringLiteral("Cancel")}));
        EXPECT_EQ(saves, c.answer == Answer::first ? 1 : 0);

        testing::FakeUserPrompts next;
        EXPECT_EQ(s.prepareQuit(next), c.quits);
        EXPECT_EQ(next.warnings.size(), c.quits ? 0 : 1);
        if (c.quits) {
            s.applicationWillTerminate();
            EXPECT_EQ(next.promptCount(), 0);
        }
        state.reset();
    }
}

// While the question of a quit is open, another window (which the
// window-modal question does not block) or a restart from the settings may
// ask for a quit again: that quits nothing and asks nothing, it brings the
// open question forward, and the question's answer decides. A signal's quit
// in that time still tries the snapshot, asks nothing and gives the reason.
TEST_F(AppStateTest, AQuitAskedForWhileItsQuestionIsOpenWaitsForTheAnswer)
{
    using Answer = UserPrompts::ThreeWayAnswer;
    const struct {
        const char *name;
        Answer answer;
        bool quits;
    } cases[] = {
        {"quit without saving", Answer::second, true},
        {"stay", Answer::cancel, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = makeStateWithUnwritableSnapshots();
        testing::FakeUserPrompts prompts;
        prompts.threeWayAnswers = {c.answer};
        std::optional<bool> innerQuits;
        int innerPrompts = -1;
        std::optional<QString> signalsFailure;
        prompts.whileNextPromptIsOpen = [&] {
            testing::FakeUserPrompts inner;
            innerQuits = s.prepareQuit(inner);
            innerPrompts = inner.promptCount();
            signalsFailure = s.writeQuitSnapshot();
        };
        EXPECT_EQ(s.prepareQuit(prompts), c.quits);
        EXPECT_EQ(innerQuits, std::optional<bool>(false));
        EXPECT_EQ(innerPrompts, 0);
        EXPECT_EQ(prompts.broughtToFront, 1);
        EXPECT_EQ(prompts.warnings.size(), 1);
        ASSERT_TRUE(signalsFailure.has_value()) << "the signal's quit did not try the snapshot";
        EXPECT_TRUE(signalsFailure->contains(qt_error_string(ENOTDIR)))
            << signalsFailure->toStdString();

        // The last window closes after the answer.
        testing::FakeUserPrompts closing;
        EXPECT_EQ(s.prepareQuit(closing), c.quits);
        EXPECT_EQ(closing.warnings.size(), c.quits ? 0 : 1);
        state.reset();
    }
}

// The quit snapshot is written once for each state of the song: the quit
// hook after a quit that wrote it writes nothing more, and an edit in
// between gets a snapshot of its own.
// Pitch or timing edits never sung are in no song file or snapshot: a quit
// the user asked for asks about them first, the song saved or not. "Sing
// the edits" hands them to the editor's re-synthesis and stays, "quit
// without them" goes on, and the windows closing after a quit that goes on
// ask nothing more; staying, the next quit asks again.
TEST_F(AppStateTest, AQuitAsksFirstAboutEditsNeverSung)
{
    using Answer = UserPrompts::ThreeWayAnswer;
    const AppLanguage::ThreadLanguage shown(AppLanguage::Lang::En);
    const struct {
        const char *name;
        Answer answer;
        bool quits;
        int sung;
    } cases[] = {
        {"sing the edits", Answer::first, false, 1},
        {"quit without them", Answer::second, true, 0},
        {"stay", Answer::cancel, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = makeState();
        drawCurve(s);
        int sung = 0;
        s.editorCommands = EditorCommands{};
        s.editorCommands->singEdits = [&] { ++sung; };
        testing::FakeUserPrompts prompts;
        prompts.threeWayAnswers = {c.answer};
        EXPECT_EQ(s.prepareQuit(prompts), c.quits);
        ASSERT_EQ(prompts.warnings.size(), 1);
        const UserPrompts::ThreeWayWarning &asked = prompts.warnings[0];
        EXPECT_EQ(asked.message, QStringLiteral("Your pitch-curve edits haven't been sung yet"));
        EXPECT_TRUE(asked.informativeText.startsWith(QStringLiteral("Quitting loses these edits")))
            << asked.informativeText.toStdString();
        EXPECT_EQ(
            (QStringList{asked.firstButton, asked.secondButton, asked.cancelButton}),
            (QStringList{QStringLiteral("Sing the Edits"), QStringLiteral("Quit Without the Edits"),
                         QStringLiteral("Cancel")}));
        EXPECT_EQ(sung, c.sung);

        testing::FakeUserPrompts closing;
        EXPECT_EQ(s.prepareQuit(closing), c.quits);
        EXPECT_EQ(closing.warnings.size(), c.quits ? 0 : 1);
        state.reset();
    }
}

// With a last snapshot that cannot be written as well, the edits are asked
// for first and the snapshot after, whose "save" is not said to keep them.
// A signal's quit asks nothing: it logs the edits it drops, and the windows
// it closes ask nothing either.
TEST_F(AppStateTest, UnsungEditsComeBeforeTheSnapshotAndASignalOnlyLogsThem)
{
    using Answer = UserPrompts::ThreeWayAnswer;
    const AppLanguage::ThreadLanguage shown(AppLanguage::Lang::En);
    {
        AppState &s = makeStateWithUnwritableSnapshots();
        drawCurve(s);
        testing::FakeUserPrompts prompts;
        prompts.threeWayAnswers = {Answer::second, Answer::second};
        EXPECT_TRUE(s.prepareQuit(prompts));
        ASSERT_EQ(prompts.warnings.size(), 2);
        EXPECT_EQ(prompts.warnings[0].secondButton, QStringLiteral("Quit Without the Edits"));
        EXPECT_EQ(prompts.warnings[1].message,
                  QStringLiteral("Your unsaved changes could not be autosaved"));
        EXPECT_TRUE(prompts.warnings[1].informativeText.endsWith(QStringLiteral(
            "\nSaving does not keep pitch-curve or phoneme-boundary edits: the song file holds "
            "neither.")))
            << prompts.warnings[1].informativeText.toStdString();
        state.reset();
    }
    AppState &s = makeState();
    drawCurve(s);
    LogCapture log;
    s.writeQuitSnapshot(); // what a termination signal runs
    testing::FakeUserPrompts closing;
    EXPECT_TRUE(s.prepareQuit(closing));
    EXPECT_EQ(closing.promptCount(), 0);
    const QStringList dropped =
        log.captured().filter(QStringLiteral("[AppState] ⚠ 終了します。音高の線の直しは歌われないまま捨てられます"));
    EXPECT_EQ(dropped.size(), 1) << log.captured().join(QLatin1Char('\n')).toStdString();
}

TEST_F(AppStateTest, TheQuitSnapshotFollowsTheLastEdit)
{
    AppState &s = makeState();
    testing::FakeUserPrompts prompts;
    EXPECT_TRUE(s.prepareQuit(prompts));
    EXPECT_TRUE(s.autoSave().snapshots().isEmpty()) << "nothing unsaved, nothing written";
    PianoRollViewModel &vm = s.pianoRollVM();
    vm.addNote(NoteEvent(0, 480, 60, 100, QStringLiteral("ら")));
    EXPECT_TRUE(s.prepareQuit(prompts));
    EXPECT_EQ(prompts.promptCount(), 0);
    ASSERT_EQ(s.autoSave().snapshots().size(), 1);

    clock = clock.addSecs(5);
    vm.addNote(NoteEvent(480, 480, 62, 100, QStringLiteral("ら")));
    s.applicationWillTerminate();
    const QList<AutoSaveSnapshot> written = s.autoSave().snapshots();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].noteCount, 2) << "the newest holds the last edit";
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
        state.reset(); // the process dies: no quit clean-up
    }
    clock = clock.addDays(2);
    AppState &second = makeState();
    ASSERT_EQ(second.recoverableSnapshots().size(), 1);
    EXPECT_EQ(second.recoverableSnapshots()[0].noteCount, 1);
}

// Start-up runs its steps in one order (settings before recent files before
// takes, the purge before the recovery list, the devices first), and quitting
// purges stale live mixes before the autosave clean-up.
TEST_F(AppStateTest, StartUpAndQuitRunTheirStepsInOrder)
{
    NEUTRINOConfig config;
    config.neutrinoDirectory = QStringLiteral(ORVEL_FAKE_NEUTRINO);
    writeFile(support() + QStringLiteral("/config.json"), QJsonDocument(config.toJson()).toJson());

    QStringList steps;
    AppStateEnvironment env = environment();
    env.traceStep = [&steps](const char *step) { steps.append(QString::fromUtf8(step)); };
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
        const QString name = QFileInfo(folder).fileName();
        steps.append(QStringLiteral("list ") +
                     (name == QLatin1String(AutoSaveManager::kRootFolderName) ? name
                                                                              : QStringLiteral("a song's folder")));
        return list(folder, kinds);
    };
    state = std::make_unique<AppState>(env);

    EXPECT_EQ(steps, (QStringList{"objects", "make preview player", "make take player",
                                  "make midi input", "make metronome", "config", "read config.json",
                                  "take stops preview", "preview pauses take",
                                  "mix change remixes", "duplicate keeps voice", "recent files",
                                  "read orvel.recentFiles", "takes", "read orvel.takeHistory",
                                  "neutrino folder", "voices",
                                  "autosave song", "autosave timer", "purge", "list AutoSaves",
                                  "recovery list", "list AutoSaves",
                                  "midi input", "metronome", "quit hook"}));

    steps.clear();
    state->applicationWillTerminate();
    EXPECT_EQ(steps, (QStringList{"quit: stale live mixes", "quit: autosave clean-up",
                                  "list a song's folder"}));
    steps.clear();
    state->pianoRollVM().setIsDirty(true);
    state->applicationWillTerminate();
    EXPECT_EQ(steps.mid(0, 2), (QStringList{"quit: stale live mixes", "quit: last snapshot"}))
        << "unsaved changes keep their snapshots and add the newest";
    EXPECT_FALSE(steps.contains(QStringLiteral("quit: autosave clean-up")));
}

} // namespace
} // namespace orvel
