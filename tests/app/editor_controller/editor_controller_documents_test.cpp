// New, open and save through the editor controller, with scripted prompts
// and files in a temporary folder.
#include "app/editor_controller_fixture.h"
#include "base/user_defaults_file.h"

#include "editor/piano_roll_view_model.h"
#include "support/file_size_limit.h"
#include "support/held_tasks.h"
#include "support/lock_releaser.h"
#include "synthesis/musicxml_exporter.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;
using Answer = UserPrompts::ThreeWayAnswer;

namespace orvel::testing {
namespace {

class EditorControllerDocumentsTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        openSong(songOf(QStringLiteral("Open"), {sungTrack(QStringLiteral("Lead"), {})}));
    }

    QUrl url(const QString &path) const { return QUrl::fromLocalFile(path); }

    QString musicXMLFile(const QString &name, const MusicDocument &song)
    {
        const QString path = scratch(name);
        writeFile(path, MusicXMLExporter::exportDocument(song).toUtf8());
        return path;
    }

    // Dirty the open song so a replacement asks first.
    void edit() { state->pianoRollVM().setIsDirty(true); }

    QString openTitle() const { return state->pianoRollVM().document().title; }

    // A note added as the canvas adds one: a change of the song itself.
    void editSong(int64_t tick)
    {
        MusicDocument edited = state->pianoRollVM().document();
        NoteEvent note;
        note.tick = tick;
        note.duration = 480;
        edited.tracks[0].notes.append(note);
        state->pianoRollVM().performDocumentEdit(QStringLiteral("edit"), edited);
    }

    // The notes of the track in the song file at `path`, -1 when it does not read.
    qsizetype notesIn(const QString &path) const
    {
        const SongFileReadResult read = SongFile::read(bytesOf(path));
        return read.ok() ? read.document->tracks[0].notes.size() : -1;
    }
};

// Every worker of Qt's global pool held, so that a save started now waits
// for the test to let it be written.
struct HeldPool {
    HeldTasks tasks{*QThreadPool::globalInstance(),
                    QThreadPool::globalInstance()->maxThreadCount()};
};

// While a synthesis runs nothing replaces the song; each refused command
// shows one busy alert, one turn later, and no panel.
TEST_F(EditorControllerDocumentsTest, NothingReplacesTheSongWhileASynthesisRuns)
{
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"), songOf(QStringLiteral("Other"), {}));
    edit();
    state->setIsSynthesizing(true);
    openAndWait(url(other));
    controller->newProject();
    controller->showOpenPanel();
    controller->showImportPanel();
    EXPECT_FALSE(controller->songSwapAllowed());
    EXPECT_EQ(prompts.promptCount(), 0) << "the alert waits for the next turn";
    drain();
    ASSERT_EQ(prompts.busyAlerts.size(), 5);
    EXPECT_EQ(prompts.busyAlerts[0].message,
              QStringLiteral("現在合成中です。完了をお待ちください。"));
    EXPECT_TRUE(
        prompts.busyAlerts[0].informativeText.startsWith(QStringLiteral("合成中は、曲を開く")));
    EXPECT_EQ(prompts.busyAlerts[0].button, QStringLiteral("閉じる"));
    EXPECT_TRUE(prompts.openPanels.isEmpty());
    EXPECT_TRUE(prompts.warnings.isEmpty());
    EXPECT_EQ(openTitle(), QStringLiteral("Open"));
    EXPECT_TRUE(state->pianoRollVM().isDirty());
    EXPECT_FALSE(state->projectFilePath());
    state->setIsSynthesizing(false);
}

// The three answers of the unsaved-changes question, with the save panel's
// own answer where the first one saves.
TEST_F(EditorControllerDocumentsTest, TheUnsavedChangesQuestionDecidesWhetherTheFileOpens)
{
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"), songOf(QStringLiteral("Other"), {}));
    const struct {
        const char *name;
        Answer answer;
        std::optional<QString> savePanel;
        bool opens;
        bool saved;
    } cases[] = {
        {"save and open", Answer::first, scratch(QStringLiteral("saved.rkproj")), true, true},
        {"save and open, panel cancelled", Answer::first, std::nullopt, false, false},
        {"open without saving", Answer::second, std::nullopt, true, false},
        {"cancel", Answer::cancel, std::nullopt, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(scratch(QStringLiteral("saved.rkproj")));
        state->setProjectFilePath(std::nullopt);
        openSong(songOf(QStringLiteral("Open"), {sungTrack(QStringLiteral("Lead"), {})}));
        edit();
        prompts = FakeUserPrompts();
        prompts.threeWayAnswers = {c.answer};
        prompts.saveAnswers = {c.savePanel};

        openAndWait(url(other));
        ASSERT_EQ(prompts.warnings.size(), 1);
        const UserPrompts::ThreeWayWarning &w = prompts.warnings.first();
        EXPECT_EQ(w.message, QStringLiteral("未保存の変更があります"));
        EXPECT_EQ(w.informativeText,
                  QStringLiteral("ファイルを開くと現在の編集内容は失われます。"));
        EXPECT_EQ((QStringList{w.firstButton, w.secondButton, w.cancelButton}),
                  (QStringList{"保存して開く", "保存せず開く", "キャンセル"}));
        EXPECT_EQ(openTitle(), c.opens ? QStringLiteral("Other") : QStringLiteral("Open"));
        EXPECT_EQ(QFileInfo::exists(scratch(QStringLiteral("saved.rkproj"))), c.saved);
        EXPECT_EQ(state->pianoRollVM().isDirty(), !c.opens);
    }
}

// An import error shows in "エラー"; the open song, its file and its path stay.
TEST_F(EditorControllerDocumentsTest, AnImportErrorLeavesTheSongAsItWas)
{
    const QString broken = scratch(QStringLiteral("broken.rkproj"));
    writeFile(broken, "{ not json");
    state->setProjectFilePath(scratch(QStringLiteral("open.rkproj")));
    state->pianoRollVM().setFilePath(scratch(QStringLiteral("open.rkproj")));
    openAndWait(url(broken));
    EXPECT_TRUE(controller->showImportError());
    EXPECT_FALSE(controller->importErrorMsg().isEmpty());
    EXPECT_EQ(openTitle(), QStringLiteral("Open"));
    EXPECT_EQ(state->projectFilePath(), scratch(QStringLiteral("open.rkproj")));
    EXPECT_EQ(state->pianoRollVM().filePath(), scratch(QStringLiteral("open.rkproj")));
    EXPECT_TRUE(state->recentFiles().isEmpty());
}

TEST_F(EditorControllerDocumentsTest, TitlesAreCleanedBeforeTheyLand)
{
    const struct {
        const char *title;
        const char *expected;
    } cases[] = {
        {"a/b:c", "a_b_c"},   {"Song\n", "Song_"}, // replaced before the trim
        {"  Song  ", "Song"}, {"back\\slash\r", "back_slash_"},
        {"   ", "take one"}, // only spaces: the file name
        {"\t\t", "__"},      // only tabs: underscores
        {"", "take one"},
        // What a song file cannot carry (U+FFFE, U+FFFF) is left out, the
        // noncharacters it carries (U+FDD0, U+10FFFF) are kept.
        {"a\xEF\xBF\xBE b", "a b"}, {"\xEF\xBF\xBF", "take one"},
        {"a\xEF\xB7\x90", "a\xEF\xB7\x90"}, {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditorController::cleanedTitle(QString::fromUtf8(c.title),
                                                 QStringLiteral("take one.musicxml")),
                  QString::fromUtf8(c.expected))
            << c.title;

    // The cleaned title is the song's and the recent list's, with all notes.
    MusicDocument song = songOf(QStringLiteral("a/b:c"), {sungTrack(QStringLiteral("A"), {}),
                                                          sungTrack(QStringLiteral("B"), {})});
    song.tracks[1].isMuted = true;
    const QString path = writeSongFile(QStringLiteral("abc.rkproj"), song);
    openAndWait(url(path));
    EXPECT_EQ(openTitle(), QStringLiteral("a_b_c"));
    ASSERT_FALSE(state->recentFiles().isEmpty());
    EXPECT_EQ(state->recentFiles().first().path, path);
    EXPECT_EQ(state->recentFiles().first().title, QStringLiteral("a_b_c"));
    EXPECT_EQ(state->recentFiles().first().totalNotes, 4);
}

// A song file sets the project path (whatever the case of its extension);
// any other file is an unsaved song with only the editor's file path.
TEST_F(EditorControllerDocumentsTest, OnlyASongFileBecomesTheProjectPath)
{
    const QString upper =
        writeSongFile(QStringLiteral("SONG.RKPROJ"), songOf(QStringLiteral("Upper"), {}));
    openAndWait(url(upper));
    EXPECT_EQ(openTitle(), QStringLiteral("Upper"));
    EXPECT_EQ(state->projectFilePath(), upper);
    EXPECT_EQ(state->pianoRollVM().filePath(), upper);

    const QString score =
        musicXMLFile(QStringLiteral("score.musicxml"),
                     songOf(QStringLiteral("Score"), {sungTrack(QStringLiteral("Lead"), {})}));
    openAndWait(url(score));
    EXPECT_FALSE(state->projectFilePath());
    EXPECT_EQ(state->pianoRollVM().filePath(), score);
    EXPECT_FALSE(state->pianoRollVM().document().madeAsNewProject);
}

// Opening forgets the previous song's results, history, selection, loop and
// voices, and closes the home panel; the player and the overlay stay.
TEST_F(EditorControllerDocumentsTest, OpeningAndNewSongResetWhatBelongedToTheOldSong)
{
    PianoRollViewModel &vm = state->pianoRollVM();
    auto dirtyEverything = [&] {
        vm.setDocument(songOf(QStringLiteral("Old"), {sungTrack(QStringLiteral("Lead"), {})}));
        vm.pushUndo(QStringLiteral("編集"));
        vm.setSelectedNoteIDs({vm.document().tracks[0].notes[0].id});
        vm.setPlayheadTick(960);
        vm.assignArrangeScrollX(40.0);
        vm.setLoopStartTick(0);
        vm.setLoopEndTick(1920);
        vm.setLoopEnabled(true);
        vm.setOriginalPitchCurve(PitchCurve{});
        vm.setEditedPitchCurve(PitchCurve{});
        vm.setPhonemes(PhonemeList{});
        vm.setF0FilePath(scratch(QStringLiteral("old/output.f0")));
        vm.setF0Calibrated(true);
        vm.setIsDirty(false);
        state->setTrackVoices({vm.document().tracks[0].id}, {scratch(QStringLiteral("v.wav"))},
                              std::nullopt, false, 1.0f);
        state->setLastSynthesizedWAV(scratch(QStringLiteral("v.wav")));
        state->setShowHome(true);
        controller->setShowQuickSynth(true);
    };
    auto expectCommonResets = [&] {
        EXPECT_TRUE(vm.undoStack().isEmpty());
        EXPECT_TRUE(vm.selectedNoteIDs().isEmpty());
        EXPECT_EQ(vm.playheadTick(), 0);
        EXPECT_FALSE(vm.loopEnabled());
        EXPECT_FALSE(vm.hasValidLoopRange());
        EXPECT_FALSE(vm.originalPitchCurve() || vm.editedPitchCurve() || vm.phonemes() ||
                     vm.f0FilePath());
        EXPECT_TRUE(state->trackVoiceWAVs().isEmpty());
        EXPECT_FALSE(state->showHome());
        EXPECT_FALSE(vm.isDirty());
    };

    dirtyEverything();
    const QString path =
        writeSongFile(QStringLiteral("next.rkproj"), songOf(QStringLiteral("Next"), {}));
    openAndWait(url(path));
    expectCommonResets();
    EXPECT_EQ(vm.arrangeScrollX(), 0.0);
    EXPECT_FALSE(vm.f0Calibrated());
    EXPECT_FALSE(state->lastSynthesizedWAV()) << "the take bar goes with the song";
    EXPECT_TRUE(controller->showQuickSynth());
    EXPECT_EQ(state->recentFiles().first().path, path);

    dirtyEverything();
    state->addRecentFile(path, QStringLiteral("Next"), 0);
    const auto recentBefore = state->recentFiles();
    controller->newProject();
    expectCommonResets();
    EXPECT_TRUE(vm.document().madeAsNewProject);
    EXPECT_FALSE(vm.filePath());
    EXPECT_FALSE(state->projectFilePath());
    EXPECT_FALSE(state->lastSynthesizedWAV());
    EXPECT_FALSE(wav->isPlaying());
    EXPECT_FALSE(controller->showQuickSynth());
    EXPECT_TRUE(vm.f0Calibrated()) << "a new song leaves the calibration flag";
    EXPECT_EQ(state->recentFiles(), recentBefore);
}

// The take bar plays and exports the song that is open: once another song
// comes in or a new one is made, nothing of the song sung before is left in
// it (its take, the player's file, the waveform, the tracks' voices, the
// line of tracks left out), while the take history keeps that take.
TEST_F(EditorControllerDocumentsTest, TheTakeBarHoldsNothingOfTheSongBefore)
{
    useStandIn();
    PianoRollViewModel &vm = state->pianoRollVM();
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"),
                      songOf(QStringLiteral("Other"),
                             {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    const struct {
        const char *road;
        std::function<void()> take;
    } roads[] = {
        {"another song opened", [&] { openAndWait(url(other)); }},
        {"a new song", [&] { controller->newProject(); }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        // The voiceless alto is left out of the run, and the line says so.
        openSong(songOf(QStringLiteral("Sung"),
                        {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")),
                         sungTrack(QStringLiteral("Alto"), {}, 64)}));
        controller->startSynthesis(MixdownKind::allTracks);
        ASSERT_TRUE(waitForRun()) << logText();
        ASSERT_TRUE(state->lastSynthesizedWAV())
            << controller->quickSynthFailMsg().toStdString() << logText();
        ASSERT_EQ(wav->filePath(), state->lastSynthesizedWAV());
        ASSERT_TRUE(state->leftOutTracksNotice());
        ASSERT_FALSE(state->trackVoiceWAVs().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return vm.waveform() != nullptr; }));
        const QList<Take> takes = state->takeHistory();
        ASSERT_FALSE(takes.isEmpty());

        road.take();
        EXPECT_FALSE(state->lastSynthesizedWAV()) << "the take bar would export it";
        EXPECT_FALSE(wav->filePath());
        wav->play();
        EXPECT_FALSE(wav->isPlaying()) << "the take bar's play button would play it";
        EXPECT_FALSE(state->leftOutTracksNotice());
        EXPECT_TRUE(state->trackVoiceWAVs().isEmpty());
        EXPECT_EQ(vm.waveform(), nullptr);
        EXPECT_EQ(state->takeHistory(), takes) << "the history is the program's, not the song's";
    }
}

TEST_F(EditorControllerDocumentsTest, NewSongAsksAboutUnsavedChangesFirst)
{
    edit();
    prompts.threeWayAnswers = {Answer::cancel};
    controller->newProject();
    ASSERT_EQ(prompts.warnings.size(), 1);
    EXPECT_EQ(prompts.warnings[0].informativeText,
              QStringLiteral("新規作成すると現在の編集内容は失われます。"));
    EXPECT_EQ(prompts.warnings[0].firstButton, QStringLiteral("保存して新規作成"));
    EXPECT_EQ(openTitle(), QStringLiteral("Open"));

    prompts.threeWayAnswers = {Answer::second};
    controller->newProject();
    EXPECT_TRUE(state->pianoRollVM().document().madeAsNewProject);
}

// The panels hand the chosen file to open(); a cancelled panel does nothing.
TEST_F(EditorControllerDocumentsTest, OpenPanelsShowTheirMessageAndOpenTheChoice)
{
    const QString path =
        writeSongFile(QStringLiteral("chosen.rkproj"), songOf(QStringLiteral("Chosen"), {}));
    prompts.openAnswers = {path, std::nullopt};
    controller->showOpenPanel();
    ASSERT_TRUE(waitForSongRead());
    controller->showImportPanel();
    ASSERT_EQ(prompts.openPanels.size(), 2);
    EXPECT_EQ(prompts.openPanels[0].message, QStringLiteral("曲か楽譜のファイルを選択"));
    EXPECT_EQ(prompts.openPanels[0].prompt, QStringLiteral("開く"));
    EXPECT_EQ(prompts.openPanels[0].nameFilters, UserPrompts::songAndScoreFilters());
    EXPECT_TRUE(
        prompts.openPanels[1].message.startsWith(QStringLiteral("プロジェクト / スコアを選択")));
    EXPECT_EQ(openTitle(), QStringLiteral("Chosen"));
}

// Saving without a file asks for one under the title; the file reads back as
// the song, and the save command later writes there without asking.
TEST_F(EditorControllerDocumentsTest, ASavedSongReadsBackEqual)
{
    MusicDocument song = songOf(QStringLiteral("A/B"),
                                {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))});
    song.tracks[0].volume = 0.8;
    openSong(song);
    edit();
    const QString path = scratch(QStringLiteral("written.rkproj"));
    prompts.saveAnswers = {path};
    controller->save();
    ASSERT_TRUE(waitForSave());
    ASSERT_EQ(prompts.savePanels.size(), 1);
    EXPECT_EQ(prompts.savePanels[0].proposedName, QStringLiteral("A_B.rkproj"));
    EXPECT_EQ(prompts.savePanels[0].defaultSuffix, QStringLiteral("rkproj"));
    EXPECT_EQ(prompts.savePanels[0].message, QStringLiteral("曲を保存"));
    EXPECT_EQ(state->projectFilePath(), path);
    EXPECT_FALSE(state->pianoRollVM().isDirty());

    const SongFileReadResult read = SongFile::read(bytesOf(path));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(SongFile::write(*read.document).bytes,
              SongFile::write(state->pianoRollVM().document()).bytes);

    edit();
    controller->save();
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(prompts.savePanels.size(), 1) << "a song with a file is written without a panel";
    EXPECT_FALSE(state->pianoRollVM().isDirty());
    EXPECT_TRUE(state->recentFiles().isEmpty()) << "saving does not add to the recent list";
}

// A title longer than a file name takes (90 kana, 270 bytes) is proposed cut
// between characters with ".rkproj" kept, and the song saves under it.
TEST_F(EditorControllerDocumentsTest, TheSavePanelProposesANameTheFileSystemTakes)
{
    const QString title(90, QChar(u'あ'));
    openSong(songOf(title, {sungTrack(QStringLiteral("Lead"), {})}));
    edit();
    controller->save(); // cancelled
    ASSERT_EQ(prompts.savePanels.size(), 1);
    const QString proposed = prompts.savePanels[0].proposedName;
    EXPECT_LE(proposed.toUtf8().size(), 250) << "room for a number";
    EXPECT_EQ(proposed, title.left(81) + QStringLiteral(".rkproj"));

    prompts.saveAnswers = {scratch(proposed)};
    controller->save();
    ASSERT_TRUE(waitForSave());
    EXPECT_FALSE(controller->showImportError()) << controller->importErrorMsg().toStdString();
    EXPECT_EQ(state->projectFilePath(), scratch(proposed));
    EXPECT_FALSE(state->pianoRollVM().isDirty());
}

// A title that leaves nothing once cut (a first character longer than a name
// takes: "a" and 150 combining accents), an empty one and one of dots: the
// panel proposes the untitled name, never ".rkproj" or a hidden file.
TEST_F(EditorControllerDocumentsTest, TheSavePanelNeverProposesAnEmptyOrHiddenName)
{
    const struct {
        QString title;
        QString proposed;
    } cases[] = {
        {QLatin1Char('a') + QString(150, QChar(0x0301)), QStringLiteral("無題.rkproj")},
        {QString(), QStringLiteral("無題.rkproj")},
        {QStringLiteral(".."), QStringLiteral("無題...rkproj")},
        {QStringLiteral("Song"), QStringLiteral("Song.rkproj")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        openSong(songOf(c.title, {sungTrack(QStringLiteral("Lead"), {})}));
        edit();
        prompts.savePanels.clear();
        controller->save(); // cancelled
        ASSERT_EQ(prompts.savePanels.size(), 1);
        EXPECT_EQ(prompts.savePanels[0].proposedName, c.proposed);
    }
}

// The save a confirmation asks for reports in "合成エラー" and stops the
// flow; the save command reports in "エラー"; the song stays unsaved.
TEST_F(EditorControllerDocumentsTest, SaveFailuresShowInTheirAlerts)
{
    const QString nowhere = scratch(QStringLiteral("missing/folder/song.rkproj"));
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"), songOf(QStringLiteral("Other"), {}));
    edit();
    prompts.threeWayAnswers = {Answer::first};
    prompts.saveAnswers = {nowhere};
    openAndWait(url(other));
    EXPECT_TRUE(controller->quickSynthFailed());
    EXPECT_TRUE(controller->quickSynthFailMsg().startsWith(QStringLiteral("保存に失敗: ")));
    EXPECT_EQ(openTitle(), QStringLiteral("Open")) << "the open stops";
    EXPECT_EQ(state->projectFilePath(), std::nullopt) << "a file never written is not the song's";
    EXPECT_TRUE(state->pianoRollVM().isDirty());

    // Still untitled, so the save command asks for a place again.
    prompts.saveAnswers = {nowhere};
    controller->save();
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(controller->showImportError());
    EXPECT_TRUE(controller->importErrorMsg().startsWith(QStringLiteral("保存に失敗しました: ")));
    EXPECT_TRUE(state->pianoRollVM().isDirty());
}

// A first save that fails (no such folder, a full disk) leaves the song
// untitled with its unsaved snapshots where they were; the save that works
// then takes the file and the named snapshots along.
TEST_F(EditorControllerDocumentsTest, AFailedFirstSaveKeepsTheUntitledSongAndItsSnapshots)
{
    AutoSaveManager &autoSave = state->autoSave();
    const QString session = autoSave.currentKey();
    ASSERT_TRUE(session.startsWith(QStringLiteral("session-")));
    edit();
    ASSERT_TRUE(autoSave.writeSnapshot(state->pianoRollVM().document(), true, QStringLiteral("named")));
    clock = clock.addSecs(1);
    ASSERT_TRUE(autoSave.writeSnapshot(state->pianoRollVM().document(), false));

    const struct {
        const char *what;
        QString path;
        rlim_t fileSizeLimit; // RLIM_INFINITY: none
    } failures[] = {
        {"no such folder", scratch(QStringLiteral("missing/folder/song.rkproj")), RLIM_INFINITY},
        {"a full disk", scratch(QStringLiteral("full.rkproj")), 64},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.what);
        prompts.saveAnswers = {f.path};
        FileSizeLimit limit(f.fileSizeLimit);
        controller->save();
        ASSERT_TRUE(waitForSave());
        limit.lift();

        EXPECT_TRUE(controller->showImportError());
        EXPECT_EQ(state->projectFilePath(), std::nullopt);
        EXPECT_TRUE(state->pianoRollVM().isDirty());
        EXPECT_EQ(autoSave.currentKey(), session);
        EXPECT_EQ(autoSave.snapshots().size(), 2) << "both snapshots stay with the untitled song";
        EXPECT_TRUE(trashed().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(f.path));
        controller->setShowImportError(false);
    }
    EXPECT_TRUE(controller->importErrorMsg().endsWith(QStringLiteral("（") + qt_error_string(EFBIG) +
                                                      QStringLiteral("）")))
        << "the system's cause, not \"Unknown error\": " << controller->importErrorMsg().toStdString();

    const QString path = scratch(QStringLiteral("song.rkproj"));
    prompts.saveAnswers = {path};
    controller->save();
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(state->projectFilePath(), path);
    EXPECT_FALSE(state->pianoRollVM().isDirty());
    ASSERT_EQ(autoSave.snapshots().size(), 1);
    EXPECT_TRUE(autoSave.snapshots()[0].manual) << "the named snapshot came along";
}

// A leftover lock beside the settings file, a folder or a FIFO, holds
// neither the recent list's write when a song opens nor the song's save.
// Three seconds on, a releaser takes the lock away, should either wait.
TEST_F(EditorControllerDocumentsTest, ASongSavesWhateverHoldsTheSettingsLock)
{
    struct Case {
        const char *what;
        std::function<void(const QByteArray &lock)> make;
        std::function<bool(const QByteArray &lock)> release;
    } cases[] = {
        {"a folder", [](const QByteArray &lock) { ASSERT_EQ(::mkdir(lock.constData(), 0700), 0); },
         [](const QByteArray &lock) { return ::rmdir(lock.constData()) == 0; }},
        {"a FIFO", [](const QByteArray &lock) { ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0); },
         [](const QByteArray &lock) { return releaseFifoReader(QFile::decodeName(lock)); }},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = scratch(QStringLiteral("config-%1").arg(++row));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString conf = folder + QStringLiteral("/Orvel.conf");
        const QByteArray lock = QFile::encodeName(conf + QStringLiteral(".lock"));
        c.make(lock);
        controller.reset();
        state.reset();
        const auto file =
            std::make_shared<UserDefaultsFile>(conf, folder + QStringLiteral("-copy.conf"));
        useDefaults(file->open());
        makeController();
        const QString path = writeSongFile(QStringLiteral("locked-%1.rkproj").arg(row),
                                           songOf(QStringLiteral("Locked"), {}));

        LockReleaser releaser([&] { return c.release(lock); });
        openAndWait(url(path));
        QCoreApplication::processEvents();
        edit();
        controller->save();
        ASSERT_TRUE(waitForSave());
        QCoreApplication::processEvents();
        releaser.stop();

        EXPECT_FALSE(releaser.needed()) << "the settings waited on the lock";
        EXPECT_FALSE(state->pianoRollVM().isDirty());
        EXPECT_EQ(state->projectFilePath(), path);
        EXPECT_TRUE(bytesOf(conf).contains(QFile::encodeName(QFileInfo(path).fileName())))
            << "the recent list is written";
        struct stat info {};
        EXPECT_EQ(::lstat(lock.constData(), &info), 0) << "the lock is left as it was";
        ::rmdir(lock.constData());
        ::unlink(lock.constData());
    }
}

// The save command hands a copy of the song to a worker and returns: the
// file is written there, and the unsaved mark goes once it is; an edit
// made meanwhile is not in the file, and the mark stays for it.
TEST_F(EditorControllerDocumentsTest, TheSaveWritesOffTheWindowsThreadAndClearsTheMarkOnceWritten)
{
    const QString path = scratch(QStringLiteral("song.rkproj"));
    state->setProjectFilePath(path);
    for (const bool editMeanwhile : {false, true}) {
        SCOPED_TRACE(editMeanwhile ? "an edit while the file is written" : "no edit");
        editSong(0);
        const qsizetype notes = state->pianoRollVM().document().tracks[0].notes.size();
        {
            HeldPool held;
            ASSERT_TRUE(held.tasks.allHeld());
            controller->save();
            EXPECT_TRUE(state->songSaver().isUnderWay());
            EXPECT_TRUE(state->pianoRollVM().isDirty()) << "not written yet";
            EXPECT_NE(notesIn(path), notes);
            if (editMeanwhile)
                editSong(960);
        }
        ASSERT_TRUE(waitForSave());
        EXPECT_EQ(notesIn(path), notes) << "the song as it was at the save";
        EXPECT_EQ(state->pianoRollVM().isDirty(), editMeanwhile);
        EXPECT_FALSE(controller->showImportError());
    }
}

// A second save, and a quit, first finish the save under way: the second
// save writes to the file the first one gave the song, and the quit finds
// nothing unsaved to ask about or to keep in a snapshot. When the last
// snapshot cannot be written, "Save and Quit" quits once its save is done.
TEST_F(EditorControllerDocumentsTest, ASecondSaveOrAQuitWaitsForTheSaveUnderWay)
{
    const QString path = scratch(QStringLiteral("first.rkproj"));
    const qsizetype opened = state->pianoRollVM().document().tracks[0].notes.size();
    editSong(0);
    {
        HeldPool held;
        ASSERT_TRUE(held.tasks.allHeld());
        prompts.saveAnswers = {path};
        controller->save();
        ASSERT_TRUE(state->songSaver().isUnderWay());
        EXPECT_EQ(state->projectFilePath(), std::nullopt) << "adopted once written";
        editSong(960);
        controller->save();
        EXPECT_EQ(prompts.savePanels.size(), 1) << "the first save gave the song its file";
        EXPECT_EQ(state->projectFilePath(), path);

        editSong(1920);
        controller->save();
        FakeUserPrompts quitPrompts;
        EXPECT_TRUE(state->prepareQuit(quitPrompts));
        EXPECT_EQ(quitPrompts.promptCount(), 0);
        EXPECT_FALSE(state->pianoRollVM().isDirty());
        EXPECT_EQ(notesIn(path), opened + 3);
    }

    QDir(state->autoSave().currentFolder()).removeRecursively();
    writeFile(state->autoSave().currentFolder(), "in the way");
    editSong(2880);
    state->editorCommands = EditorCommands{};
    state->editorCommands->save = [this] { controller->save(); };
    {
        HeldPool held;
        ASSERT_TRUE(held.tasks.allHeld());
        FakeUserPrompts quitPrompts;
        quitPrompts.threeWayAnswers = {Answer::first};
        EXPECT_TRUE(state->prepareQuit(quitPrompts)) << "Save and Quit";
        EXPECT_EQ(quitPrompts.warnings.size(), 1);
        EXPECT_EQ(notesIn(path), opened + 4);
    }
    state->editorCommands.reset();
}

} // namespace
} // namespace orvel::testing
