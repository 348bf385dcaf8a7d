// A run from the score replaces the pitch curve and the timing in the
// editor: while they hold edits never sung, the user is asked first, and
// each answer does what it says. Runs that replace nothing unsung ask
// nothing. Through the stand-in NEUTRINO.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"
#include "support/singer_processes.h"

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

    // A stroke of the f0 pen: one undo step, the song left clean so that no
    // save offer follows the question.
    QList<float> drawCurve()
    {
        vm().pushF0Undo(QStringLiteral("f0"));
        PitchCurve curve = *vm().editedPitchCurve();
        for (float &hz : curve.frequencies)
            if (hz > 0)
                hz *= 1.25f;
        vm().setEditedPitchCurve(curve);
        vm().setIsDirty(false);
        return curve.frequencies;
    }

    void moveBoundary()
    {
        vm().pushTimingUndo(QStringLiteral("timing"));
        PhonemeList rows = *vm().phonemes();
        ASSERT_GE(rows.phonemes.size(), 2);
        rows.phonemes[1].startNS += 100'000;
        rows.phonemes[0].endNS = rows.phonemes[1].startNS;
        vm().setPhonemes(rows);
        vm().setIsDirty(false);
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

    QString takeFolder;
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
// unsung, the window or the AI client told of a failure.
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
            EXPECT_TRUE(controller->quickSynthFailed());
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
    controller->open(QUrl::fromLocalFile(other));
    ASSERT_EQ(vm().filePath(), other);
    ASSERT_NO_FATAL_FAILURE(sing(MixdownKind::allTracks)) << "another song";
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
