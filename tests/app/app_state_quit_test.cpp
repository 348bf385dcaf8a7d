// The end of a session as the application state sees it: what a quit the
// user asked for asks (pitch and timing edits never sung, then the last
// snapshot when it cannot be written), what a quit where nobody can be asked
// writes and logs, and the clean-up of a quit without unsaved changes.
#include "app/app_state.h"

#include "app_state_fixture.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "editor/user_prompts.h"
#include "fake_user_prompts.h"
#include "model/log_capture.h"
#include "model/song_file.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace orvel {
namespace {

class AppStateQuitTest : public testing::AppStateFixture {
  protected:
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

TEST_F(AppStateQuitTest, QuitCleansAutomaticSnapshotsOnlyWithoutUnsavedChanges)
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
TEST_F(AppStateQuitTest, AQuitWithUnsavedChangesLeavesTheNewestWorkForTheNextStart)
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
            s.autoSave().finishSnapshot();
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
TEST_F(AppStateQuitTest, AQuitAsksWhenItsLastSnapshotCannotBeWritten)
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
TEST_F(AppStateQuitTest, AQuitAskedForWhileItsQuestionIsOpenWaitsForTheAnswer)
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

// Pitch or timing edits never sung are in no song file or snapshot: a quit
// the user asked for asks about them first, the song saved or not. "Sing
// the edits" hands them to the editor's re-synthesis and stays, "quit
// without them" goes on, and the windows closing after a quit that goes on
// ask nothing more; staying, the next quit asks again.
TEST_F(AppStateQuitTest, AQuitAsksFirstAboutEditsNeverSung)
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
TEST_F(AppStateQuitTest, UnsungEditsComeBeforeTheSnapshotAndASignalOnlyLogsThem)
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

// The quit snapshot is written once for each state of the song: the quit
// hook after a quit that wrote it writes nothing more, and an edit in
// between gets a snapshot of its own.
TEST_F(AppStateQuitTest, TheQuitSnapshotFollowsTheLastEdit)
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

} // namespace
} // namespace orvel
