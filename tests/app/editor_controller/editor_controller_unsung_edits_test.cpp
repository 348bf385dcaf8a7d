// A run from the score replaces the pitch curve and the timing in the
// editor, and the song leaving the editor takes them away: while they hold
// edits never sung, the user is asked first, and each answer does what it
// says. Runs and roads that lose nothing unsung ask nothing. Through the
// stand-in NEUTRINO.
#include "app/editor_controller_fixture.h"

#include "app/autosave/auto_save_manager.h"
#include "editor/piano_roll_view_model.h"
#include "support/singer_processes.h"

#include <QDirIterator>

using namespace orvel;

namespace orvel::testing {
namespace {

using Answer = UserPrompts::ThreeWayAnswer;

class EditorControllerUnsungEditsTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
        // The lead has a voice; the second track sings with the settings'
        // voice only when it is sung alone.
        openSong(songOf(QStringLiteral("Song"),
                        {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")),
                         sungTrack(QStringLiteral("Alto"), QString(), 64)}));
        sing(MixdownKind::allTracks);
        ASSERT_EQ(runFolders().size(), 1) << logText();
        takeFolder = QDir(music()).filePath(runFolders().first());
    }

    PianoRollViewModel &vm() { return state->pianoRollVM(); }

    // A stroke of the f0 pen over the first note, one undo step, each to
    // another pitch: as the canvas draws it, it leaves the song as saved, so
    // no save offer follows the question.
    QList<float> drawCurve()
    {
        const NoteEvent first = vm().document().tracks[0].notes[0];
        vm().brushF0(vm().seconds(first.tick + first.duration / 2), 75.0 + double(++strokes));
        vm().setF0BrushDragInProgress(false);
        return vm().editedPitchCurve()->frequencies;
    }

    // The second phoneme's start dragged 10 ms later, as the canvas drags it.
    void moveBoundary()
    {
        ASSERT_GE(vm().phonemes()->phonemes.size(), 2);
        vm().pushTimingUndo(QStringLiteral("timing"));
        vm().movePhonemeBoundary(1, (vm().phonemes()->phonemes[1].startNS + 100'000) / 1e7);
    }

    // A run that must start without a question and succeed.
    void sing(MixdownKind kind)
    {
        const qsizetype asked = prompts.warnings.size();
        controller->startSynthesis(kind);
        ASSERT_EQ(prompts.warnings.size(), asked) << prompts.warnings.last().message.toStdString();
        ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
        ASSERT_TRUE(waitForRun()) << logText();
        ASSERT_FALSE(controller->quickSynthFailed())
            << controller->quickSynthFailMsg().toStdString() << logText();
    }

    // The folders a step made.
    QStringList newFolders(const QStringList &before) const
    {
        QStringList made;
        for (const QString &name : runFolders())
            if (!before.contains(name))
                made.append(name);
        return made;
    }

    // The snapshot files the autosave holds, of every song.
    QStringList autoSaveFiles() const
    {
        QStringList files;
        QDirIterator it(autoSaves(), {QStringLiteral("*.rkproj")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }

    QString takeFolder;
    int strokes = 0;
};

// After a pitch edit each answer: the edits sung by the re-synthesis, in a
// folder beside the take, the edited curve kept; the score sung, its curve
// replacing the edit; nothing sung, the edit kept.
TEST_F(EditorControllerUnsungEditsTest, EachAnswerAfterAPitchEditDoesWhatItSays)
{
    const struct {
        const char *what;
        Answer answer;
        int newEditFolders;
        int newFullFolders;
        bool curveKept;
    } rows[] = {
        {"sing the edits", Answer::first, 1, 0, true},
        {"sing from the score", Answer::second, 0, 1, false},
        {"cancel", Answer::cancel, 0, 0, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QList<float> drawn = drawCurve();
        const QStringList before = runFolders();
        const qsizetype asked = prompts.warnings.size();
        prompts.threeWayAnswers = {row.answer};
        controller->startSynthesis(MixdownKind::allTracks);
        ASSERT_TRUE(waitForRun()) << logText();
        EXPECT_FALSE(controller->quickSynthFailed()) << controller->quickSynthFailMsg().toStdString();

        ASSERT_EQ(prompts.warnings.size(), asked + 1);
        const UserPrompts::ThreeWayWarning &warning = prompts.warnings.last();
        EXPECT_EQ(warning.message, QStringLiteral("音高の線の直しが、まだ歌われていません"));
        EXPECT_EQ(warning.firstButton, QStringLiteral("直しを歌う"));
        EXPECT_EQ(warning.secondButton, QStringLiteral("楽譜から合成"));
        EXPECT_EQ(warning.cancelButton, QStringLiteral("キャンセル"));
        EXPECT_FALSE(warning.informativeText.contains(QStringLiteral("前の合成の時の楽譜")))
            << "no note changed since the take";

        const QStringList made = newFolders(before);
        EXPECT_EQ(made.filter(QStringLiteral("_edit")).size(), row.newEditFolders) << made.join(' ').toStdString();
        EXPECT_EQ(made.size() - made.filter(QStringLiteral("_edit")).size(), row.newFullFolders)
            << made.join(' ').toStdString();
        ASSERT_TRUE(vm().editedPitchCurve());
        EXPECT_EQ(vm().editedPitchCurve()->frequencies == drawn, row.curveKept);
        // What was sung is no longer unsung; a cancelled question leaves it so.
        EXPECT_EQ(vm().unsungEdits().pitch, row.answer == Answer::cancel);
    }
}

// "Sing from the score" replaces the edits only when the run succeeds: a
// cancelled run leaves them as they were, still unsung.
TEST_F(EditorControllerUnsungEditsTest, ACancelledRunFromTheScoreKeepsTheEdits)
{
    const QList<float> drawn = drawCurve();
    prompts.threeWayAnswers = {Answer::second};
    controller->startSynthesis(MixdownKind::allTracks);
    ASSERT_TRUE(state->isSynthesizing());
    controller->cancelRunningSynthesis();
    ASSERT_TRUE(waitForRun()) << logText();
    EXPECT_EQ(vm().editedPitchCurve()->frequencies, drawn);
    EXPECT_TRUE(vm().unsungEdits().pitch);
}

// A cancel that comes after the run's process ended well, before its end is
// heard (the event loop held until the process is a zombie), still leaves
// the run unsung, from every road: no take, the drawn curve kept and still
// unsung, the window or the AI client told that the run was stopped.
TEST_F(EditorControllerUnsungEditsTest, ACancelAfterTheProcessEndedWellStillSingsNothing)
{
    const struct {
        const char *what;
        std::function<std::shared_ptr<AIMixdownJob>()> start;
    } rows[] = {
        {"all tracks from the score",
         [&] {
             prompts.threeWayAnswers = {Answer::second};
             controller->startSynthesis(MixdownKind::allTracks);
             return std::shared_ptr<AIMixdownJob>();
         }},
        {"one track from the score",
         [&] {
             prompts.threeWayAnswers = {Answer::second};
             controller->startSynthesis(MixdownKind::selectedTrack);
             return std::shared_ptr<AIMixdownJob>();
         }},
        {"all tracks for the AI channel",
         [&] {
             auto job = std::make_shared<AIMixdownJob>(MixdownKind::allTracks, true);
             controller->runMixdownForAI(job);
             return job;
         }},
        {"the edits sung again",
         [&] {
             controller->startRevocode();
             return std::shared_ptr<AIMixdownJob>();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QList<float> drawn = drawCurve();
        const qsizetype takes = state->takeHistory().size();
        controller->setQuickSynthFailed(false);
        const std::shared_ptr<AIMixdownJob> job = row.start();
        ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
        const auto bash = static_cast<pid_t>(controller->engine().shell().processId());
        ASSERT_GT(bash, 0);
        ASSERT_TRUE(test::holdUntilEnded(bash, 60'000)) << "the run's bash did not end";
        controller->cancelRunningSynthesis();
        ASSERT_TRUE(waitForRun()) << logText();

        EXPECT_EQ(state->lastSynthesisSucceeded(), false) << logText();
        EXPECT_EQ(state->takeHistory().size(), takes);
        ASSERT_TRUE(vm().editedPitchCurve());
        EXPECT_EQ(vm().editedPitchCurve()->frequencies, drawn);
        EXPECT_TRUE(vm().unsungEdits().pitch);
        if (job) {
            EXPECT_TRUE(job->finished);
            EXPECT_FALSE(job->succeeded);
        } else {
            EXPECT_FALSE(controller->quickSynthFailed()) << "a stop is no error";
            EXPECT_EQ(state->stoppedRunNote(), QStringLiteral("合成を中止しました"));
        }
    }
}

// Runs that would lose nothing unsung ask nothing: after the re-synthesis
// sang the pitch edit, then a timing edit; after an undo back to the take's
// curve; after another song came in; and a file mixdown, which loads no
// curve and so keeps the edit.
TEST_F(EditorControllerUnsungEditsTest, RunsThatReplaceNothingUnsungAskNothing)
{
    drawCurve();
    controller->startRevocode();
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_FALSE(controller->quickSynthFailed()) << logText();
    ASSERT_NO_FATAL_FAILURE(sing(MixdownKind::allTracks)) << "pitch edit sung";

    moveBoundary();
    controller->startRevocode();
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_FALSE(controller->quickSynthFailed()) << logText();
    EXPECT_TRUE(vm().isTimingEdited());
    ASSERT_NO_FATAL_FAILURE(sing(MixdownKind::allTracks)) << "timing edit sung";

    drawCurve();
    vm().undo();
    EXPECT_FALSE(vm().isF0Edited());
    ASSERT_NO_FATAL_FAILURE(sing(MixdownKind::allTracks)) << "undone to the take's curve";

    const QList<float> drawn = drawCurve();
    prompts.openAnswers = {QDir(takeFolder).filePath(QStringLiteral("Song.musicxml"))};
    const QStringList before = runFolders();
    controller->mixdownFromMusicXMLFile();
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_FALSE(controller->quickSynthFailed()) << logText();
    EXPECT_TRUE(prompts.warnings.isEmpty()) << "the file's mixdown asks nothing";
    EXPECT_EQ(newFolders(before).filter(QStringLiteral("_file")).size(), 1);
    EXPECT_EQ(vm().editedPitchCurve()->frequencies, drawn) << "the file's take loads no curve";

    const QString other = writeSongFile(
        QStringLiteral("other.rkproj"),
        songOf(QStringLiteral("Other"), {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    // The drawn curve is lost with the song: the open asks first.
    prompts.threeWayAnswers = {Answer::second};
    openAndWait(QUrl::fromLocalFile(other));
    ASSERT_EQ(prompts.warnings.size(), 1);
    EXPECT_EQ(prompts.warnings.last().secondButton, QStringLiteral("直しを捨てて開く"));
    ASSERT_EQ(vm().filePath(), other);
    ASSERT_NO_FATAL_FAILURE(sing(MixdownKind::allTracks)) << "another song";
}

// Every road that ends the song in the editor asks while it holds pitch
// edits never sung, though the song is saved: cancel takes no road and
// keeps the edits; "sing the edits" sings them, takes no road, and the road
// taken again afterwards asks nothing; "go on without them" takes it.
TEST_F(EditorControllerUnsungEditsTest, EveryRoadThatEndsTheSongAsksFirst)
{
    controller->registerCommandBundles();
    const MusicDocument song = vm().document();
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"),
                      songOf(QStringLiteral("Other"),
                             {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    // Another song's snapshot, as the banner and the history offer it.
    int snapshots = 0;
    auto otherSnapshot = [&] {
        AutoSaveSnapshot snapshot;
        snapshot.date = clock.addSecs(-60 - ++snapshots);
        snapshot.path = autoSaves() + QStringLiteral("/session-%1/").arg(snapshots) +
                        AutoSaveManager::fileNameForDate(snapshot.date);
        QDir().mkpath(QFileInfo(snapshot.path).path());
        EXPECT_FALSE(SongFile::writeToPath(
            songOf(QStringLiteral("Other"), {sungTrack(QStringLiteral("A"), {})}), snapshot.path));
        snapshot.title = QStringLiteral("Other");
        snapshot.noteCount = 2;
        return snapshot;
    };
    auto isOther = [&] { return vm().document().title == QStringLiteral("Other"); };
    const struct {
        const char *road;
        const char *goOnButton;
        std::function<bool()> take; // whether the road was taken
    } roads[] = {
        {"the quit", "直しを捨てて終了", [&] { return state->prepareQuit(prompts); }},
        {"an open", "直しを捨てて開く",
         [&] {
             openAndWait(QUrl::fromLocalFile(other));
             return isOther();
         }},
        {"a file handed over by a second start", "直しを捨てて開く",
         [&] {
             state->handleOpenURL(QUrl::fromLocalFile(other));
             controller->openNextPendingFile();
             waitForSongRead();
             return isOther();
         }},
        {"a new song", "直しを捨てて新規作成",
         [&] {
             controller->newProject();
             return vm().document().madeAsNewProject;
         }},
        {"the recovery banner", "直しを捨てて復元",
         [&] {
             const AutoSaveSnapshot snapshot = otherSnapshot();
             controller->restoreFromBanner(snapshot);
             waitForSongRead();
             if (controller->recoveryRestoreSnap() != snapshot)
                 return false;
             controller->confirmRecoveryRestore(snapshot);
             waitForSongRead();
             return isOther();
         }},
        {"another song's snapshot from the history", "直しを捨てて復元",
         [&] {
             const bool reading = controller->restoreSnapshot(otherSnapshot(), false);
             waitForSongRead();
             return reading && isOther();
         }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        auto takeAndAnswer = [&](std::optional<Answer> answer) {
            const qsizetype asked = prompts.warnings.size();
            if (answer)
                prompts.threeWayAnswers = {*answer};
            const bool taken = road.take();
            prompts.threeWayAnswers.clear();
            EXPECT_EQ(prompts.warnings.size(), asked + (answer ? 1 : 0));
            if (answer && prompts.warnings.size() > asked) {
                const UserPrompts::ThreeWayWarning &warning = prompts.warnings.last();
                EXPECT_EQ(warning.message, QStringLiteral("音高の線の直しが、まだ歌われていません"));
                EXPECT_EQ(warning.firstButton, QStringLiteral("直しを歌う"));
                EXPECT_EQ(warning.secondButton, QString::fromUtf8(road.goOnButton));
                EXPECT_EQ(warning.cancelButton, QStringLiteral("キャンセル"));
            }
            return taken;
        };
        const QList<float> drawn = drawCurve();
        const QStringList before = runFolders();
        EXPECT_FALSE(takeAndAnswer(Answer::cancel));
        EXPECT_TRUE(vm().unsungEdits().pitch);
        EXPECT_EQ(vm().editedPitchCurve()->frequencies, drawn);

        EXPECT_FALSE(takeAndAnswer(Answer::first));
        ASSERT_TRUE(waitUntil([&] { return !newFolders(before).isEmpty(); })) << logText();
        ASSERT_TRUE(waitForRun()) << logText();
        EXPECT_EQ(newFolders(before).filter(QStringLiteral("_edit")).size(), 1) << logText();
        EXPECT_FALSE(vm().unsungEdits().any()) << "the re-synthesis sang them";
        EXPECT_EQ(vm().editedPitchCurve()->frequencies, drawn);
        EXPECT_TRUE(takeAndAnswer(std::nullopt)) << "nothing unsung, nothing asked";

        // The song as SetUp sang it, for the last answer and the next road.
        auto singAgain = [&] {
            openSong(song);
            controller->clearSynthesisResults();
            sing(MixdownKind::allTracks);
        };
        ASSERT_NO_FATAL_FAILURE(singAgain());
        drawCurve();
        EXPECT_TRUE(takeAndAnswer(Answer::second));
        ASSERT_NO_FATAL_FAILURE(singAgain());
    }
}

// A stroke of the f0 pen and a phoneme boundary dragged change the take,
// which no song file holds: the song stays as saved, without the mark, and
// an open or a quit asks the one question about the edits, writing no
// snapshot of a song the file already holds. A note edited as well marks
// the song, and the save question follows the first.
TEST_F(EditorControllerUnsungEditsTest, AnEditOfTheTakeAloneLeavesTheSongAsSaved)
{
    const MusicDocument song = vm().document();
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"),
                      songOf(QStringLiteral("Other"),
                             {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    // As the canvas does it: the pen over the first note, one stroke; a
    // boundary dragged to the middle of the phoneme after it.
    auto brush = [&] {
        const NoteEvent first = vm().document().tracks[0].notes[0];
        vm().brushF0(vm().seconds(first.tick + first.duration / 2), 75.0);
        vm().setF0BrushDragInProgress(false);
    };
    auto dragBoundary = [&] {
        ASSERT_TRUE(vm().phonemes() && vm().phonemes()->phonemes.size() >= 3);
        const Phoneme &second = vm().phonemes()->phonemes[2];
        vm().pushTimingUndo(QStringLiteral("タイミング"));
        vm().movePhonemeBoundary(2, (second.startNS + second.endNS) / 2 / 1e7);
    };
    int64_t velocity = 80; // each time another song, with a snapshot of its own
    auto editNote = [&] {
        vm().setSelectedNoteIDs({vm().document().tracks[0].notes[0].id});
        vm().setVelocityOfSelectedNotes(++velocity);
    };
    const QString pitch = QStringLiteral("音高の線の直しが、まだ歌われていません");
    const QString timing = QStringLiteral("音の境目の直しが、まだ歌われていません");
    const QString unsaved = QStringLiteral("未保存の変更があります");
    const struct {
        const char *what;
        std::function<void()> edit;
        bool marked;
        QStringList asked;
    } rows[] = {
        {"the pitch curve", brush, false, {pitch}},
        {"a phoneme boundary", dragBoundary, false, {timing}},
        {"the pitch curve and a note", [&] { brush(); editNote(); }, true, {pitch, unsaved}},
        {"a boundary and a note", [&] { editNote(); dragBoundary(); }, true, {timing, unsaved}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        for (const bool quitting : {false, true}) {
            SCOPED_TRACE(quitting ? "the quit" : "an open");
            openSong(song);
            controller->clearSynthesisResults();
            ASSERT_NO_FATAL_FAILURE(sing(MixdownKind::allTracks));
            ASSERT_FALSE(vm().isDirty());
            ASSERT_NO_FATAL_FAILURE(row.edit());
            ASSERT_TRUE(vm().unsungEdits().any());
            EXPECT_EQ(vm().isDirty(), row.marked);

            const qsizetype asked = prompts.warnings.size();
            clock = clock.addSecs(1); // each quit snapshot a name of its own
            const qsizetype snapshots = autoSaveFiles().size();
            prompts.threeWayAnswers = {Answer::second, Answer::second};
            if (quitting) {
                // Past the edits, a song with unsaved changes keeps its last
                // snapshot and asks nothing more.
                EXPECT_TRUE(state->prepareQuit(prompts));
                EXPECT_EQ(autoSaveFiles().size() > snapshots, row.marked);
            } else {
                openAndWait(QUrl::fromLocalFile(other));
                EXPECT_EQ(vm().filePath(), other);
            }
            prompts.threeWayAnswers.clear();
            QStringList messages;
            for (qsizetype i = asked; i < prompts.warnings.size(); ++i)
                messages.append(prompts.warnings[i].message);
            EXPECT_EQ(messages, quitting ? QStringList{row.asked.first()} : row.asked);
        }
    }
}

// Where the song also has unsaved changes, the unsung edits come first and
// the save question after them, which says that saving keeps no edit.
TEST_F(EditorControllerUnsungEditsTest, TheSaveQuestionFollowsAndPromisesNoEdit)
{
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"),
                      songOf(QStringLiteral("Other"),
                             {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    drawCurve();
    vm().setIsDirty(true);
    prompts.threeWayAnswers = {Answer::second, Answer::cancel, Answer::second, Answer::second};
    openAndWait(QUrl::fromLocalFile(other));
    ASSERT_EQ(prompts.warnings.size(), 2);
    EXPECT_EQ(prompts.warnings[0].message, QStringLiteral("音高の線の直しが、まだ歌われていません"));
    EXPECT_EQ(prompts.warnings[1].message, QStringLiteral("未保存の変更があります"));
    EXPECT_EQ(prompts.warnings[1].informativeText,
              QStringLiteral("ファイルを開くと現在の編集内容は失われます。\n音高の線と音の境目の直しは、保存"
                             "しても曲のファイルに入りません。"));
    EXPECT_NE(vm().filePath(), other) << "the save question was cancelled";

    controller->newProject();
    ASSERT_EQ(prompts.warnings.size(), 4);
    EXPECT_TRUE(prompts.warnings[3].informativeText.endsWith(
        QStringLiteral("\n音高の線と音の境目の直しは、保存しても曲のファイルに入りません。")));
    EXPECT_TRUE(vm().document().madeAsNewProject);
}

// A run of another track replaces the curve as much as one of the take's own
// track: it asks too, and says that the re-synthesis sings the take's score
// when notes changed since. After the question the song is checked again.
TEST_F(EditorControllerUnsungEditsTest, ARunOfAnotherTrackAsksAndTheReChecksFollowTheQuestion)
{
    drawCurve();
    MusicDocument moved = vm().document();
    moved.tracks[0].notes[1].pitch += 1;
    vm().performDocumentEdit(QStringLiteral("move"), moved);
    vm().setIsDirty(false);
    vm().selectTrack(qsizetype{1});

    prompts.threeWayAnswers = {Answer::cancel};
    controller->startSynthesis(MixdownKind::selectedTrack);
    ASSERT_EQ(prompts.warnings.size(), 1);
    EXPECT_TRUE(prompts.warnings.first().informativeText.endsWith(
        QStringLiteral("\n「直しを歌う」は、前の合成の時の楽譜で歌います。その後の音符の変更は入りません。")));
    EXPECT_FALSE(state->isSynthesizing());

    prompts.threeWayAnswers = {Answer::first};
    prompts.whileNextPromptIsOpen = [&] {
        openSong(songOf(QStringLiteral("Other"), {sungTrack(QStringLiteral("Lead"), {})}));
    };
    const QStringList before = runFolders();
    controller->startSynthesis(MixdownKind::selectedTrack);
    EXPECT_FALSE(state->isSynthesizing());
    EXPECT_EQ(controller->quickSynthFailMsg(),
              QStringLiteral("確かめの窓の間に、エディタの曲が替わりました。合成は始めていません。今の曲"
                             "で合成する時は、もう一度ミックスダウンしてください。"));
    EXPECT_TRUE(newFolders(before).isEmpty());
    EXPECT_EQ(prompts.warnings.size(), 2);
}

} // namespace
} // namespace orvel::testing
