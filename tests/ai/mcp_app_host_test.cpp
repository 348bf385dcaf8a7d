/*
 * Checks the host that lets AI commands work on the app state, using a real state and editing
 * model and a much reduced editor. Tests that open files or sing call registerEditor first; the
 * others act on the model directly. The fixture's fields steer how the reduced editor answers and
 * record what it was asked. Failures arrive in two ways, by callback from open and as a thrown
 * McpArgError from sing, and openFailure and argFailure turn both into text to compare. Checks
 * asked for by a commit run on the next turn of the event loop, so the tests call processEvents
 * where that turn matters.
 */
#include "ai/mcp_app_host.h"

#include "ai/mcp_arg_error.h"
#include "app/app_state_fixture.h"
#include "editor/live_check/live_validation.h"
#include "editor/piano_roll_view_model.h"
#include "import/zip_import.h"
#include "mcp_test_support.h"
#include "model/song_file.h"
#include "support/voiced_song.h"
#include "validation/voice_range.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace orvel;

namespace {

// What the editor view registers, reduced to what the host relies on: an
// open that reads the file and reports at once (unless told to refuse) and
// a mixdown start that either starts a run or records why not.
class McpAppHostTest : public orvel::testing::AppStateFixture {
  protected:
    McpAppHostTest() { makeState(); }

    // The closures capture the fixture and read its fields when called, so a test may change
    // takeFiles, openedPathForm or refusal after registering. The three bundles share one token.
    void registerEditor()
    {
        const QUuid token = QUuid::createUuid();
        HomeActions home;
        home.token = token;
        // The host has to use openAndReport, because this plain open gives no word of how the read
        // ended; a call here fails the test.
        home.open = [](const QUrl &) { ADD_FAILURE() << "the AI's open waits for its end"; };
        home.openAndReport = [this](const QUrl &url, const SongOpenDone &done) {
            opened.append(url);
            // Reports success but leaves the model alone, to see whether the host believes the
            // report or looks at the song.
            if (!takeFiles) {
                done(SongOpenOutcome::opened());
                return;
            }
            const ScoreImportResult imported = ZipImport::importScore(url.toLocalFile());
            if (!imported.ok()) {
                done(SongOpenOutcome::failed(imported.error->localizedDescription()));
                return;
            }
            model().setDocument(*imported.document);
            // The path is set to openedPathForm when a test gives one, so that the editor can name
            // the same file in another spelling.
            model().setFilePath(openedPathForm ? *openedPathForm : url.toLocalFile());
            done(SongOpenOutcome::opened());
        };
        MixdownActions mixdown;
        mixdown.token = token;
        mixdown.runForAI = [this](const std::shared_ptr<AIMixdownJob> &job) {
            // The job is recorded before the refusal is looked at, so refused jobs count in jobs
            // too.
            jobs.append(job);
            if (refusal) {
                job->refusal = *refusal;
                return;
            }
            // These values come back in the status that the sing test compares: progress 0.25 and
            // this stage.
            state->setIsSynthesizing(true);
            state->setSynthesisProgress(0.25);
            state->setSynthesisStage(QStringLiteral("音響合成中"));
            // started is what tells the host that a run began; on the refusal path above it stays
            // false.
            job->started = true;
        };
        EditorCommands commands;
        commands.token = token;
        state->registerEditorBundles(commands, home, mixdown);
    }

    PianoRollViewModel &model() { return state->pianoRollVM(); }
    McpHost host() { return McpAppHost::makeHost(*state); }

    // writeToPath gives back an error, so a false value means the file was written.
    QString writeSong(const QString &name, const MusicDocument &song)
    {
        const QString path = scratch(name);
        EXPECT_FALSE(SongFile::writeToPath(song, path));
        return path;
    }

    // What the host's open answered: the failure's description, or "<no
    // error>"; "<no answer>" when it has not answered on return.
    static QString openFailure(const McpHost &through, const QString &path)
    {
        std::optional<QString> answer;
        through.open(path, false, [&answer](const std::optional<McpOpenError> &failure) {
            answer = failure ? failure->description : QStringLiteral("<no error>");
        });
        return answer.value_or(QStringLiteral("<no answer>"));
    }

    // Gives the code and message as one string, such as "notAvailable: …", so that one comparison
    // covers both. Exceptions of other types pass through and fail the test.
    static QString argFailure(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const McpArgError &error) {
            return McpError::rawValue(error.code) + QStringLiteral(": ") + error.message;
        }
        return QStringLiteral("<no error>");
    }

    // Holds the address of each openAndReport call, whatever its outcome, so its size counts
    // attempts and not songs taken.
    QList<QUrl> opened;
    bool takeFiles = true;
    std::optional<QString> openedPathForm;
    // With a value, a mixdown start is refused with this text; without one it starts.
    std::optional<QString> refusal;
    // The pointers are shared with the host, so a test can finish a started job by changing it
    // here and then ask for its status.
    QList<std::shared_ptr<AIMixdownJob>> jobs;
};

// The same host object is asked before and after registration, so the test also shows that a host
// need not be made again when an editor appears.
TEST_F(McpAppHostTest, BeforeTheEditorRegistersNothingOpensOrSings)
{
    const McpHost before = host();
    EXPECT_FALSE(before.isReady());
    const QString song = writeSong(QStringLiteral("a.rkproj"), test::smallSong());
    EXPECT_EQ(openFailure(before, song), QStringLiteral("編集の画面がまだ開いていません"));
    EXPECT_EQ(argFailure([&] { before.sing(McpSingScope::all, false); }),
              QStringLiteral("notAvailable: 編集の画面がまだ開いていません"));
    EXPECT_TRUE(opened.isEmpty());

    registerEditor();
    EXPECT_TRUE(host().isReady());
    EXPECT_TRUE(before.isReady()) << "the closures read the state when called";
}

// Without a bundle the refusal says where the editors stand: none yet, one
// on screen that holds none, every one closed.
TEST_F(McpAppHostTest, WithoutABundleTheRefusalSaysWhereTheEditorsStand)
{
    const McpHost h = host();
    const QString song = writeSong(QStringLiteral("a.rkproj"), test::smallSong());
    const QUuid editor = QUuid::createUuid();
    // The rows run in this order on one state and build on each other: the second brings the
    // editor on screen and the third takes the same one away. Swapping them would change what the
    // state knows.
    const struct {
        const char *stand;
        std::function<void()> step;
        QString said;
    } cases[] = {
        {"none yet", [] {}, QStringLiteral("編集の画面がまだ開いていません")},
        {"one on screen without its bundles",
         [&] { state->editorCameOnScreen(editor, false, [] {}); },
         QStringLiteral("編集の画面は開いていますが、まだ命令を受け取れません")},
        {"every one closed", [&] { state->editorLeftScreen(editor); },
         QStringLiteral("編集の画面はすべて閉じられています")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stand);
        c.step();
        EXPECT_EQ(openFailure(h, song), c.said);
        EXPECT_EQ(argFailure([&] { h.sing(McpSingScope::all, false); }),
                  QStringLiteral("notAvailable: ") + c.said);
    }
    EXPECT_TRUE(opened.isEmpty());
}

// Four opens in turn: a file that cannot be read, a good one, the same one under another spelling
// of its path, and one the editor claims to have opened but did not take.
TEST_F(McpAppHostTest, OpenLeavesTheReadToTheEditorAndChecksTheEditorTookIt)
{
    registerEditor();
    const McpHost h = host();
    const MusicDocument before = model().document();

    const QString unreadable = scratch(QStringLiteral("broken.rkproj"));
    writeFile(unreadable, "{ not a song");
    // The expected text comes from importing the broken file directly, so the test follows any
    // change of wording and still requires the host to pass it on unaltered.
    const QString refusedText = ZipImport::importScore(unreadable).error->localizedDescription();
    EXPECT_EQ(openFailure(h, unreadable), refusedText);
    EXPECT_EQ(opened.size(), 1) << "the editor's read is the only one";
    // A failed read must leave the song that was open as it was.
    EXPECT_EQ(model().document().tracks.size(), before.tracks.size());
    EXPECT_EQ(model().document().title, before.title);

    const QString path = writeSong(QStringLiteral("うたが.rkproj"), test::smallSong());
    EXPECT_EQ(openFailure(h, path), QStringLiteral("<no error>"));
    EXPECT_EQ(model().document().title, QStringLiteral("春の歌"));
    EXPECT_EQ(h.documentPath(), path) << "an opened file with no project path yet";

    // The editor's own spelling of the path counts when canonically equal.
    openedPathForm = path.normalized(QString::NormalizationForm_D);
    // In form D the "が" of the file name becomes "か" and a combining mark. This check makes sure
    // the two spellings really differ, as the step would otherwise prove nothing.
    ASSERT_NE(*openedPathForm, path);
    EXPECT_EQ(openFailure(h, path), QStringLiteral("<no error>"));
    openedPathForm.reset();

    // The editor now reports success while the model keeps the old song, so the host has to find
    // the mismatch and answer with a failure of its own.
    takeFiles = false;
    const QString other = writeSong(QStringLiteral("other.rkproj"), MusicDocument());
    EXPECT_EQ(openFailure(h, other), QStringLiteral("開いた曲が編集の画面に入りませんでした"));
    // Counts the broken file, the good one twice and the other one.
    EXPECT_EQ(opened.size(), 4);
}

// Follows the list of issues through two commits, the refresh they ask for, a third commit, and an
// undo and redo.
TEST_F(McpAppHostTest, CommitIsOneUndoStepAndRefreshesTheIssuesAfterTheAnswer)
{
    const McpHost h = host();
    model().setDocument(test::smallSong());
    model().refreshNoteIssues();
    const MusicDocument before = model().document();
    EXPECT_FALSE(h.isDirty());
    const auto emptyLyricsIn = [](const QList<ValidationIssue> &issues) {
        return std::count_if(issues.begin(), issues.end(), [](const ValidationIssue &issue) {
            return issue.category == ValidationIssue::Category::emptyLyric;
        });
    };
    const auto emptyLyrics = [&] { return emptyLyricsIn(model().liveIssues()); };
    // Starting from zero lets the later counts be read as the lyrics cleared by this test.
    ASSERT_EQ(emptyLyrics(), 0);

    MusicDocument edited = before;
    edited.tracks[0].notes[1].lyric.clear(); // an empty lyric is an issue
    h.commit(QStringLiteral("AI：歌詞を直す"), edited);
    edited.tracks[0].notes[2].lyric.clear();
    // The second commit carries the same label on purpose: the history must show two steps, not
    // one merged step.
    h.commit(QStringLiteral("AI：歌詞を直す"), edited);
    EXPECT_TRUE(h.isDirty());
    EXPECT_EQ(h.document()->tracks[0].notes[1].lyric, QString());
    EXPECT_EQ(h.history().undo, (QStringList{QStringLiteral("AI：歌詞を直す"), QStringLiteral("AI：歌詞を直す")}));
    // The issue commands see the new song at once, through the check of the
    // live issues: the refresh the commits asked for on the next turn of the
    // event loop finds it done and checks nothing again.
    EXPECT_EQ(emptyLyricsIn(h.issues()), 2);
    EXPECT_EQ(emptyLyrics(), 2);
    // The id of the first issue is kept to tell later whether the list was reused or built again.
    const QUuid checkedID = model().liveIssues().first().id;
    // The flag is cleared by hand so that the refresh has to set it again. That proves the refresh
    // ran, while the unchanged id proves it reused the finished check.
    model().setLiveValidationRan(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model().liveValidationRan());
    EXPECT_EQ(emptyLyrics(), 2) << "the live issues see the last song";
    EXPECT_EQ(model().liveIssues().first().id, checkedID) << "one check for the song";
    EXPECT_EQ(h.issues().size(), model().liveIssues().size());

    // A commit after that refresh asks for one of its own.
    edited.tracks[0].notes[0].lyric.clear();
    h.commit(QStringLiteral("AI：歌詞を直す"), edited);
    // The commit alone leaves the live list as it was, so it still shows 2 although a third lyric
    // is now empty.
    EXPECT_EQ(emptyLyrics(), 2) << "until the next turn or an issue command";
    const auto fresh = emptyLyricsIn(h.issues());
    // The test asks for a count other than 2 without naming the number, then requires the live
    // list to agree with it before and after the event loop turns.
    ASSERT_NE(fresh, 2);
    EXPECT_EQ(emptyLyrics(), fresh);
    QCoreApplication::processEvents();
    EXPECT_EQ(emptyLyrics(), fresh);

    // false undoes and true redoes. Only the last commit is taken back, so note 0 has its lyric
    // again and one step waits to be redone.
    h.undoRedo(false);
    EXPECT_EQ(h.document()->tracks[0].notes[0].lyric, QStringLiteral("さ"));
    EXPECT_EQ(h.history().redo, QStringList{QStringLiteral("AI：歌詞を直す")});
    h.undoRedo(true);
    EXPECT_EQ(h.document()->tracks[0].notes[0].lyric, QString());
}

qsizetype hostTestEmptyLyrics(const QList<ValidationIssue> &issues)
{
    return std::count_if(issues.begin(), issues.end(), [](const ValidationIssue &issue) {
        return issue.category == ValidationIssue::Category::emptyLyric;
    });
}

// Counts the checks that run when the editor's live check and the host both want one for the same
// song. The three parts cover an edit that needs no check, a check started by the event loop, and
// a check started by the issue command.
TEST_F(McpAppHostTest, AnEditTheCheckReadsStartsOneCheckThatTheLiveIssuesAndTheIssueCommandsShare)
{
    VoiceRange::configure(QString(), QString());
    const McpHost h = host();
    const QString label = QStringLiteral("AI：音を直す");
    int revisions = 0;
    QObject::connect(&model(), &PianoRollViewModel::validationRevisionChanged, [&revisions] { ++revisions; });

    // At full size, a commit that changes only a velocity and a track's
    // name asks for no check; one that changes a lyric does.
    model().setDocument(test::voicedSong(16, 12'500));
    // Setting the song may itself raise the revision, so the count starts again here and covers
    // the commits alone.
    revisions = 0;
    MusicDocument edited = model().document();
    edited.tracks[2].notes[7].velocity = 40;
    edited.tracks[2].name = QStringLiteral("Lead");
    h.commit(label, edited);
    EXPECT_EQ(revisions, 0);
    edited.tracks[2].notes[7].lyric.clear();
    h.commit(label, edited);
    EXPECT_EQ(revisions, 1);

    // Long enough to be checked in the background while the editor shows it.
    model().setDocument(test::voicedSong(3, 1'600));
    // The live check is attached after the long song is set, so the first check counted below
    // belongs to that song.
    LiveValidation live(model());
    EXPECT_EQ(hostTestEmptyLyrics(h.issues()), 0) << "waits for the check the editor started";
    // The number so far is the base for the comparisons below, which allow one more check for the
    // first edit and two more after the second.
    const uint64_t checks = model().liveChecksRun();
    EXPECT_EQ(checks, 1u);

    // The live check and the AI host's own refresh both ask on the next
    // turn; the issue command waits for the one check they started.
    edited = model().document();
    edited.tracks[1].notes[10].lyric.clear();
    h.commit(label, edited);
    // This turn lets both sides ask for their check; the issue command on the next line then has
    // to wait for a result instead of starting its own.
    QCoreApplication::processEvents();
    EXPECT_EQ(hostTestEmptyLyrics(h.issues()), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(hostTestEmptyLyrics(h.issues()), 1);
    EXPECT_EQ(model().liveChecksRun(), checks + 1);

    // Asked before anything started a check, the issue command starts it,
    // and the live check that follows finds it done.
    edited.tracks[1].notes[11].lyric.clear();
    h.commit(label, edited);
    // The event loop has not turned since the commit, so nobody else can have begun this check.
    // The count is 2 because the lyric of note 10 is still empty.
    EXPECT_EQ(hostTestEmptyLyrics(h.issues()), 2);
    EXPECT_EQ(model().liveChecksRun(), checks + 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(hostTestEmptyLyrics(model().liveIssues()), 2);
    EXPECT_EQ(model().liveChecksRun(), checks + 2);
    // Undoes the configure call at the top for the tests that follow. The test uses EXPECT checks
    // throughout, so a failed one still reaches this line.
    VoiceRange::resetForTesting();
}

// Pitch and phoneme timing exist only after a synthesis, so the test first shows that a commit
// without them leaves no trace, then fills the model by hand and edits both.
TEST_F(McpAppHostTest, PitchAndTimingCommitsAreUndoStepsOnlyWhenThereIsSomethingToEdit)
{
    const McpHost h = host();
    EXPECT_FALSE(h.pitch());
    EXPECT_FALSE(h.timing());

    // No synthesis yet: nothing to edit, nothing recorded.
    h.commitTiming(QStringLiteral("AI：音素の境目を動かす"), {Phoneme{0, 100, QStringLiteral("a")}});
    EXPECT_TRUE(h.history().undo.isEmpty());
    EXPECT_FALSE(h.isDirty());
    EXPECT_FALSE(model().phonemes());

    PitchCurve curve;
    curve.frequencies = {0.0f, 220.0f, 221.0f};
    model().setOriginalPitchCurve(curve);
    // Original and edited curve start out equal; the commit below must show up in the edited one.
    model().setEditedPitchCurve(curve);
    model().setPitchCurveTrackID(model().document().tracks[0].id);
    model().setF0DisplayOffsetSec(0.5);
    const auto pitch = h.pitch();
    ASSERT_TRUE(pitch);
    EXPECT_EQ(pitch->trackID, model().document().tracks[0].id);
    // At 120 bpm tick 480 lies 0.5 s into the song, and the display offset of 0.5 s set above
    // brings it to 1.0.
    EXPECT_DOUBLE_EQ(pitch->seconds(480), 1.0) << "half a second at 120 bpm plus the lead-in";

    PitchCurve bent = curve;
    bent.frequencies[1] = 230.0f;
    h.commitPitch(QStringLiteral("AI：ビブラート"), bent);
    // A pitch step is recorded with "F0 / " before its label, while the timing step further down
    // keeps its label unchanged.
    EXPECT_EQ(h.history().undo.first(), QStringLiteral("F0 / AI：ビブラート"));
    EXPECT_EQ(model().editedPitchCurve()->frequencies, bent.frequencies);

    model().setPhonemes(PhonemeList{{Phoneme{0, 1000, QStringLiteral("pau")}, Phoneme{1000, 3000, QStringLiteral("a")}}});
    // The boundary shared by the two phonemes moves from 1000 to 1500, so the end of the first and
    // the start of the second change together and no gap opens.
    const QList<Phoneme> moved{Phoneme{0, 1500, QStringLiteral("pau")}, Phoneme{1500, 3000, QStringLiteral("a")}};
    h.commitTiming(QStringLiteral("AI：音素の境目を動かす"), moved);
    EXPECT_EQ(h.history().undo.first(), QStringLiteral("AI：音素の境目を動かす"));
    EXPECT_EQ(h.timing()->phonemes, moved);
    EXPECT_DOUBLE_EQ(h.timing()->offsetSec, 0.5);
    // tick takes song time without the offset: half a second is 480 ticks, so 1.0 s gives 960.
    // Taking off the 0.5 s first would give 480.
    EXPECT_EQ(h.timing()->tick(1.0), 960);
    EXPECT_FALSE(h.isDirty()) << "no song file holds the curve or the timing";
}

// The four values of a selection are the note ids, the start tick, the end tick and the loop. Each
// call is read back in full, so a value left over from the step before would show.
TEST_F(McpAppHostTest, SetSelectionSetsARangeWithoutSwitchingTheLoopAndClearsAnEmptyOne)
{
    const McpHost h = host();
    model().setDocument(test::smallSong());
    const QUuid first = model().document().tracks[0].notes.at(0).id;
    h.setSelection(McpSelection{{first}, 480, 1920, true});
    EXPECT_EQ(h.selection(), (McpSelection{{first}, 480, 1920, false})) << "the loop stays off";

    // The loop is switched on beforehand so that clearing the range has something to switch off.
    model().setLoopEnabled(true);
    h.setSelection(McpSelection{{}, 0, 0, true});
    EXPECT_EQ(h.selection(), (McpSelection{{}, 0, 0, false})) << "no range: loop cleared and off";

    // The range 100 to 200 is put in first; the reversed one, from 960 to 480, counts as empty and
    // must leave 0 and 0, not the old values.
    model().setLoopStartTick(100);
    model().setLoopEndTick(200);
    h.setSelection(McpSelection{{}, 960, 480, false});
    EXPECT_EQ(h.selection(), (McpSelection{{}, 0, 0, false}));
}

// Takes the host through a refusal, a start, two more refusals and a finished run, checking after
// the first ones which job singStatus reports.
TEST_F(McpAppHostTest, SingStartsAMixdownOfTheScopesKindOrReportsTheRefusal)
{
    registerEditor();
    const McpHost h = host();
    EXPECT_FALSE(h.singStatus());

    refusal = QStringLiteral("範囲が選ばれていません");
    EXPECT_EQ(argFailure([&] { h.sing(McpSingScope::range, false); }),
              QStringLiteral("synthesisRefused: 範囲が選ばれていません"));
    // The refused job did reach the editor and carries the right kind; it is the host that drops
    // it afterwards.
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0]->kind, MixdownKind::rangeAllTracks);
    EXPECT_FALSE(h.singStatus()) << "a refused job is not kept";

    refusal.reset();
    const McpJSON started = h.sing(McpSingScope::rangeTrack, false);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[1]->kind, MixdownKind::rangeSelectedTrack);
    // The whole object is compared, so a new or renamed key has to be added here as well. Values
    // not known during a run are null, while notSung is an empty array.
    const McpJSON running = McpJSON::Object{
        {QStringLiteral("requested"), true},  {QStringLiteral("scope"), "rangeTrack"},
        {QStringLiteral("running"), true},    {QStringLiteral("finished"), false},
        {QStringLiteral("succeeded"), false}, {QStringLiteral("progress"), 0.25},
        {QStringLiteral("stage"), "音響合成中"}, {QStringLiteral("wavPath"), McpJSON()},
        {QStringLiteral("message"), McpJSON()}, {QStringLiteral("notSung"), McpJSON::Array{}},
    };
    EXPECT_EQ(started, running);
    EXPECT_EQ(h.singStatus(), running);

    // A later refusal leaves the started job as the one reported.
    refusal = QStringLiteral("現在合成中です。完了をお待ちください。");
    EXPECT_EQ(argFailure([&] { h.sing(McpSingScope::all, false); }),
              QStringLiteral("synthesisRefused: 現在合成中です。完了をお待ちください。"));
    refusal.reset();
    // A job refused without a reason gets the general one.
    MixdownActions silent = *state->mixdownActions;
    // This start neither sets started nor gives a refusal. It also adds nothing to jobs, so
    // jobs[1] remains the job that was started.
    silent.runForAI = [](const std::shared_ptr<AIMixdownJob> &) {};
    state->mixdownActions = silent;
    EXPECT_EQ(argFailure([&] { h.sing(McpSingScope::track, false); }),
              QStringLiteral("synthesisRefused: 合成を始められませんでした"));

    // The state still says that it is synthesizing, at progress 0.25. The values below therefore
    // show that a finished job overrides it: running is false, and progress and stage are null.
    jobs[1]->finished = true;
    jobs[1]->succeeded = true;
    jobs[1]->wavPath = QStringLiteral("/tmp/run/output.wav");
    const McpJSON::Object done = *h.singStatus()->asObject();
    EXPECT_EQ(done.at(QStringLiteral("running")), McpJSON(false));
    EXPECT_TRUE(done.at(QStringLiteral("progress")).isNull());
    EXPECT_TRUE(done.at(QStringLiteral("stage")).isNull());
    EXPECT_EQ(done.at(QStringLiteral("wavPath")), McpJSON("/tmp/run/output.wav"));
    // A mixdown from a file matches no scope a command can ask for, so its scope is null.
    EXPECT_EQ(McpAppHost::statusObject(AIMixdownJob(MixdownKind::fromFile), *state)
                  .asObject()->at(QStringLiteral("scope")),
              McpJSON());
}

// Before the save documentPath falls back on the imported file's path; once the project has a path
// of its own, that one wins.
TEST_F(McpAppHostTest, DidSaveMovesTheSongToItsFileAndClearsTheUnsavedMark)
{
    const McpHost h = host();
    model().setFilePath(QStringLiteral("/imports/song.musicxml"));
    model().setIsDirty(true);
    EXPECT_EQ(h.documentPath(), QStringLiteral("/imports/song.musicxml"));
    const QString saved = scratch(QStringLiteral("song.rkproj"));
    h.didSave(saved);
    EXPECT_EQ(state->projectFilePath(), saved);
    EXPECT_EQ(h.documentPath(), saved);
    EXPECT_FALSE(h.isDirty());
}

// The loop, selection and save tests leave these reads out: the export permission, the current
// track, the synthesis flag and the default folder.
TEST_F(McpAppHostTest, EverythingElseReadsTheEditingModel)
{
    const McpHost h = host();
    model().setDocument(test::smallSong());
    EXPECT_TRUE(h.exportAllowed);
    EXPECT_EQ(h.currentTrack(), 0);
    h.selectTrack(1);
    EXPECT_EQ(h.currentTrack(), 1);
    EXPECT_FALSE(h.isSynthesizing());
    // The flag is changed on the state after the host was made, so the second answer has to come
    // from a fresh read.
    state->setIsSynthesizing(true);
    EXPECT_TRUE(h.isSynthesizing());

    // The default save folder is the Music folder's Orvel, made when missing.
    const QByteArray home = qgetenv("HOME");
    // HOME points into the scratch folder for this one call, so the folder is created there and
    // not in the real home.
    qputenv("HOME", QFile::encodeName(scratch(QStringLiteral("home"))));
    const auto folder = h.defaultSaveFolder();
    // HOME is put back before the checks, because a failed ASSERT leaves the test at once and
    // later tests would run with the scratch home.
    qputenv("HOME", home);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->endsWith(QStringLiteral("/Orvel")));
    EXPECT_TRUE(QFileInfo(*folder).isDir());
}

} // namespace
