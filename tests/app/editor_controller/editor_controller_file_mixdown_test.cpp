// The mixdown of a chosen MusicXML file: the extension check, the default
// voice, its refusals, the stop that cannot lead to the notes, and a run
// through the stand-in that leaves the editor's song alone.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"
#include "synthesis/musicxml_exporter.h"

using namespace orvel;
using HealthKind = NEUTRINOInstallationFinder::ConfiguredPathHealth::Kind;

namespace orvel::testing {
namespace {

class EditorControllerFileMixdownTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
        openSong(songOf(QStringLiteral("Editor"),
                        {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    }

    QString scoreFile(const QString &name, const MusicDocument &song)
    {
        const QString path = scratch(name);
        writeFile(path, MusicXMLExporter::exportDocument(song).toUtf8());
        return path;
    }

    // Mixes `path` down and returns what was reported.
    QString mixDown(const QString &path)
    {
        controller->setQuickSynthFailed(false);
        controller->setQuickSynthFailMsg({});
        prompts.openAnswers = {path};
        controller->startSynthesis(MixdownKind::fromFile);
        return controller->quickSynthFailMsg();
    }

    const MusicDocument scoreSong = songOf(
        QStringLiteral("Score"), {sungTrack(QStringLiteral("Part"), QStringLiteral("TestVoiceA"))});
};

// Upper or lower case, musicxml, xml and mxl pass the check and reach the
// reader; any other extension is refused with the file's name. (The folder
// check fails here, so a file that passes goes no further.)
TEST_F(EditorControllerFileMixdownTest, OnlyMusicXMLExtensionsAreRead)
{
    health = {HealthKind::BrokenNoAlternative, QStringLiteral("checked the folder"), {}};
    const struct {
        const char *name;
        bool score; // the file holds MusicXML
        const char *expected;
    } cases[] = {
        {"a.musicxml", true, "checked the folder"},
        {"b.MusicXML", true, "checked the folder"},
        {"c.XML", true, "checked the folder"},
        {"d.mxl", false, "MusicXML を読み込めませんでした: "}, // not a zip: the reader's error
        {"e.txt", true, "MusicXML を読み込めませんでした: e.txt"},
        {"f", true, "MusicXML を読み込めませんでした: f"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch(QString::fromUtf8(c.name));
        if (c.score)
            scoreFile(QString::fromUtf8(c.name), scoreSong);
        else
            writeFile(path, "not a zip");
        const QString reported = mixDown(path);
        EXPECT_TRUE(reported.startsWith(QString::fromUtf8(c.expected))) << reported.toStdString();
        if (!c.score) {
            EXPECT_GT(reported.size(), QString::fromUtf8(c.expected).size());
        }
    }
    ASSERT_FALSE(prompts.openPanels.isEmpty());
    EXPECT_EQ(prompts.openPanels[0].message,
              QStringLiteral("ミックスダウンする MusicXML ファイルを選択"));
    EXPECT_EQ(prompts.openPanels[0].prompt, QStringLiteral("ミックスダウン"));
    EXPECT_TRUE(runFolders().isEmpty());
}

// Tracks without a voice get the configured voice, else the editor's
// current track's; the voice check shows which one was given.
TEST_F(EditorControllerFileMixdownTest, VoicelessTracksGetTheDefaultVoice)
{
    const QString path =
        scoreFile(QStringLiteral("voiceless.musicxml"),
                  songOf(QStringLiteral("S"), {sungTrack(QStringLiteral("P"), {})}));
    useStandIn(QStringLiteral("ConfiguredVoice"));
    EXPECT_EQ(mixDown(path),
              QStringLiteral("キャラモデル「ConfiguredVoice」が NEUTRINO/model/ に見つか"
                             "りません。設定を確認してください。"));
    useStandIn(QString());
    MusicDocument editor = state->pianoRollVM().document();
    editor.tracks[0].characterName = QStringLiteral("CurrentTrackVoice");
    openSong(editor);
    EXPECT_TRUE(mixDown(path).contains(QStringLiteral("「CurrentTrackVoice」")));
}

TEST_F(EditorControllerFileMixdownTest, RefusalsMakeNoFolder)
{
    const QString empty =
        scoreFile(QStringLiteral("empty.musicxml"), songOf(QStringLiteral("E"), {MusicTrack{}}));
    // The score reader refuses a score without notes, so the refusal names it.
    EXPECT_TRUE(mixDown(empty).startsWith(QStringLiteral("MusicXML を読み込めませんでした: ")));

    // Home shown: refused before the panel.
    state->setShowHome(true);
    prompts.openPanels.clear();
    EXPECT_EQ(mixDown(empty), QStringLiteral("ホームを閉じて曲を開いてください"));
    EXPECT_TRUE(prompts.openPanels.isEmpty());
    state->setShowHome(false);

    // A cancelled panel reports nothing.
    controller->setQuickSynthFailed(false);
    prompts.openAnswers = {std::nullopt};
    controller->startSynthesis(MixdownKind::fromFile);
    EXPECT_FALSE(controller->quickSynthFailed());
    EXPECT_TRUE(runFolders().isEmpty());
}

// The file's problems stop the run, told as not being the open song's.
TEST_F(EditorControllerFileMixdownTest, TheStopForAFileCannotLeadToItsNotes)
{
    MusicDocument song = scoreSong;
    song.tracks[0].notes[0].lyric = QStringLiteral("x");
    const QString path = scoreFile(QStringLiteral("problem.musicxml"), song);
    std::optional<bool> ofOpenSong;
    controller->presentSynthesisStop = [&](const QList<SynthesisGate::Problem> &problems,
                                           bool openSong, std::function<void(const QString &)>) {
        EXPECT_FALSE(problems.isEmpty());
        ofOpenSong = openSong;
    };
    EXPECT_EQ(mixDown(path), QString());
    EXPECT_EQ(ofOpenSong, false);
    EXPECT_TRUE(runFolders().isEmpty());
}

// Sung through the stand-in: a take titled by the file, a folder ending in
// "_file", the result in the player, and nothing of it in the editor.
TEST_F(EditorControllerFileMixdownTest, AFileIsSungWithoutTouchingTheEditorsSong)
{
    const QString path = scoreFile(QStringLiteral("Chosen Song.musicxml"), scoreSong);
    PianoRollViewModel &vm = state->pianoRollVM();
    const QByteArray before = SongFile::write(vm.document()).bytes;
    EXPECT_EQ(mixDown(path), QString());
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_FALSE(controller->quickSynthFailed()) << logText();

    ASSERT_EQ(runFolders().size(), 1);
    EXPECT_TRUE(runFolders().first().startsWith(QStringLiteral("Chosen_Song_")));
    EXPECT_TRUE(runFolders().first().endsWith(QStringLiteral("_file")));
    EXPECT_EQ(state->synthesisLog().mid(0, 2),
              (QStringList{QStringLiteral("▶ MusicXML ファイルを読み込んでミックスダウン…"),
                           QStringLiteral("→ ファイルから: ") + path}));
    EXPECT_EQ(state->takeHistory().first().title, QStringLiteral("Chosen Song（ファイル）"));
    EXPECT_EQ(wav->filePath(), state->takeHistory().first().wavPath);

    EXPECT_EQ(SongFile::write(vm.document()).bytes, before);
    EXPECT_TRUE(vm.undoStack().isEmpty());
    EXPECT_FALSE(vm.editedPitchCurve() || vm.phonemes() || vm.waveform() ||
                 vm.lastSynthesisExport());
    EXPECT_TRUE(state->trackVoiceWAVs().isEmpty());
}

} // namespace
} // namespace orvel::testing
