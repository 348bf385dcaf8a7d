// MusicXML and MIDI export: which track goes out and how the panel says so,
// the file names, the forced extension with its replace question, the files
// read back, and a failed write that keeps the old file.
#include "app/editor_controller_fixture.h"

#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "import/zip_import.h"
#include "support/file_size_limit.h"

#include <functional>

using namespace orvel;

namespace orvel::testing {
namespace {

qsizetype notesIn(const MusicDocument &song)
{
    qsizetype count = 0;
    for (const MusicTrack &track : song.tracks)
        count += track.notes.size();
    return count;
}

class EditorControllerExportsTest : public EditorControllerFixture {
  protected:
    void SetUp() override { makeController(); }

    // The song read back from a written file.
    MusicDocument readBack(const QString &path)
    {
        ScoreImportResult read = ZipImport::importScore(path);
        EXPECT_TRUE(read.ok()) << path.toStdString();
        return read.ok() ? *read.document : MusicDocument{};
    }

    QString exportMusicXMLTo(const QString &name)
    {
        const QString path = scratch(name);
        prompts.saveAnswers = {path};
        controller->exportMusicXML();
        return path;
    }
};

// The exported track and the panel's second sentence, by song.
TEST_F(EditorControllerExportsTest, MusicXMLExportsTheTrackNEUTRINOWouldSing)
{
    MusicTrack accompaniment = sungTrack(QStringLiteral("Piano"), {}, 48);
    accompaniment.notes.append(NoteEvent(1920, 480, 50));
    const MusicTrack lead = sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"));
    MusicTrack mutedLead = lead;
    mutedLead.isMuted = true;
    MusicTrack mutedPiano = accompaniment;
    mutedPiano.isMuted = true;
    const QString intro =
        QStringLiteral("MusicXML として書き出す（NEUTRINO 用に非圧縮 .musicxml）");
    const struct {
        const char *name;
        QList<MusicTrack> tracks;
        qsizetype current;
        qsizetype exportedNotes; // notes in the written file
        QString message;
    } cases[] = {
        {"the voiced track, whichever is current",
         {accompaniment, lead},
         0,
         2,
         intro + QStringLiteral(
                     "\n歌わせるトラック「Lead」だけを書き出します（NEUTRINO は複数のパートを"
                     "続けて歌うため）。")},
        {"all muted: the current track",
         {mutedLead, mutedPiano},
         1,
         3,
         intro +
             QStringLiteral("\n全部のトラックが消音のため、トラック「Piano」だけを書き出します。別"
                            "のトラックを書き出す時は、そのトラックの消音を外してください。")},
        {"one track: no second sentence", {lead}, 0, 2, intro},
        {"no notes: the whole song", {MusicTrack{}, MusicTrack{}}, 0, 0, intro},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openSong(songOf(QStringLiteral("Export"), c.tracks));
        state->pianoRollVM().selectTrack(c.current);
        prompts.savePanels.clear();
        const QString path = exportMusicXMLTo(QStringLiteral("out.musicxml"));
        ASSERT_EQ(prompts.savePanels.size(), 1);
        EXPECT_EQ(prompts.savePanels[0].message, c.message);
        EXPECT_FALSE(controller->showImportError()) << controller->importErrorMsg().toStdString();
        if (c.exportedNotes > 0) {
            EXPECT_EQ(notesIn(readBack(path)), c.exportedNotes);
        } else {
            EXPECT_TRUE(bytesOf(path).contains("<score-partwise")) << "written, with no notes";
        }
        EXPECT_EQ(state->pianoRollVM().filePath(), path);
    }
}

// The proposed names: "_" for blanks (not in the MIDI name) and for "/".
TEST_F(EditorControllerExportsTest, PanelsProposeOneFileNameFromTheTitle)
{
    openSong(songOf(QStringLiteral("A B\u3000C/D"), {sungTrack(QStringLiteral("Lead"), {})}));
    controller->exportMusicXML();
    controller->exportMIDI();
    ASSERT_EQ(prompts.savePanels.size(), 2);
    EXPECT_EQ(prompts.savePanels[0].proposedName, QStringLiteral("A_B_C_D.musicxml"));
    EXPECT_EQ(prompts.savePanels[0].defaultSuffix, QStringLiteral("musicxml"));
    EXPECT_EQ(prompts.savePanels[0].nameFilters, UserPrompts::musicXMLWriteFilters());
    EXPECT_EQ(prompts.savePanels[1].proposedName, QStringLiteral("A B\u3000C_D.mid"));
    EXPECT_EQ(prompts.savePanels[1].message, QStringLiteral("Standard MIDI File として書き出す"));
    EXPECT_TRUE(prompts.savePanels[1].defaultSuffix.isEmpty()) << "no extension is forced";
    EXPECT_FALSE(state->pianoRollVM().filePath()) << "cancelled panels change nothing";
}

// A title that leaves nothing once cut (a first character longer than a name
// takes: "a" and 150 combining accents) or one of dots: the panels propose
// the untitled name, never a bare extension or a hidden file.
TEST_F(EditorControllerExportsTest, PanelsNeverProposeAnEmptyOrHiddenName)
{
    const struct {
        QString title;
        QString musicXML;
        QString midi;
    } cases[] = {
        {QLatin1Char('a') + QString(150, QChar(0x0301)), QStringLiteral("無題.musicxml"),
         QStringLiteral("無題.mid")},
        {QStringLiteral(".."), QStringLiteral("無題...musicxml"), QStringLiteral("無題...mid")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        openSong(songOf(c.title, {sungTrack(QStringLiteral("Lead"), {})}));
        prompts.savePanels.clear();
        controller->exportMusicXML();
        controller->exportMIDI();
        ASSERT_EQ(prompts.savePanels.size(), 2);
        EXPECT_EQ(prompts.savePanels[0].proposedName, c.musicXML);
        EXPECT_EQ(prompts.savePanels[1].proposedName, c.midi);
    }
}

// Any name becomes .musicxml; replacing a file under the changed name is
// asked first, since the panel asked about another one.
TEST_F(EditorControllerExportsTest, TheForcedExtensionAsksBeforeReplacing)
{
    openSong(songOf(QStringLiteral("X"), {sungTrack(QStringLiteral("Lead"), {})}));
    const QString target = scratch(QStringLiteral("x.musicxml"));
    writeFile(target, "old");

    prompts.replaceAnswers = {false};
    exportMusicXMLTo(QStringLiteral("x.xml"));
    EXPECT_EQ(prompts.replaceQuestions, QStringList{target});
    EXPECT_EQ(bytesOf(target), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(scratch(QStringLiteral("x.xml"))));
    EXPECT_FALSE(state->pianoRollVM().filePath());

    prompts.replaceAnswers = {true};
    exportMusicXMLTo(QStringLiteral("x.xml"));
    EXPECT_NE(bytesOf(target), QByteArray("old"));
    EXPECT_EQ(state->pianoRollVM().filePath(), target);

    // A new name, or the panel's own name, goes without a question.
    prompts.replaceQuestions.clear();
    exportMusicXMLTo(QStringLiteral("y"));
    exportMusicXMLTo(QStringLiteral("x.MUSICXML"));
    EXPECT_TRUE(prompts.replaceQuestions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(scratch(QStringLiteral("y.musicxml"))));
    EXPECT_FALSE(state->projectFilePath()) << "the song file path is not the export's";
}

// Every track, muted ones too, goes into the MIDI file; the editor's paths
// stay.
TEST_F(EditorControllerExportsTest, MIDIHoldsEveryTrackAndReadsBack)
{
    MusicTrack muted = sungTrack(QStringLiteral("Muted"), {}, 60);
    muted.isMuted = true;
    openSong(songOf(QStringLiteral("Midi"), {sungTrack(QStringLiteral("Lead"), {}), muted}));
    const QString path = scratch(QStringLiteral("song.mid"));
    prompts.saveAnswers = {path};
    controller->exportMIDI();
    EXPECT_FALSE(controller->showImportError()) << controller->importErrorMsg().toStdString();
    const MusicDocument written = readBack(path);
    EXPECT_EQ(notesIn(written), 4);
    EXPECT_FALSE(state->pianoRollVM().filePath());
}

// A write that fails part-way keeps the file that was there, for both
// formats: the file-size limit stops the new bytes after a few.
TEST_F(EditorControllerExportsTest, AFailedWriteKeepsTheOldFile)
{
    MusicTrack big = sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"));
    for (int i = 0; i < 200; ++i)
        big.notes.append(NoteEvent(1920 + 480 * i, 480, 60 + i % 12, 100, QStringLiteral("ら")));
    openSong(songOf(QStringLiteral("Big"), {big}));
    const QString xml = scratch(QStringLiteral("kept.musicxml"));
    const QString mid = scratch(QStringLiteral("kept.mid"));
    writeFile(xml, "old xml");
    writeFile(mid, "old midi");

    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.isHeld());
    prompts.saveAnswers = {xml, mid};
    controller->exportMusicXML();
    const bool xmlFailed = controller->showImportError();
    const QString xmlError = controller->importErrorMsg();
    controller->setShowImportError(false);
    controller->exportMIDI();
    limit.lift();

    EXPECT_TRUE(xmlFailed);
    EXPECT_FALSE(xmlError.isEmpty());
    EXPECT_EQ(bytesOf(xml), QByteArray("old xml"));
    EXPECT_FALSE(state->pianoRollVM().filePath()) << "a failed export points nowhere";
    EXPECT_TRUE(controller->showImportError());
    EXPECT_TRUE(controller->importErrorMsg().startsWith(QStringLiteral("MIDI 書き出しに失敗: ")));
    EXPECT_EQ(bytesOf(mid), QByteArray("old midi"));
}

// A file that cannot be written is named in the box, with its folder and the
// system's reason: the reason alone ("Not a directory") does not say which
// write failed. The exports and the save command say it alike.
TEST_F(EditorControllerExportsTest, AFailedWriteNamesTheFileAndItsFolder)
{
    openSong(songOf(QStringLiteral("Blocked"), {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    writeFile(scratch(QStringLiteral("not-a-folder")), "a file where a folder is wanted");
    const AppLanguage::ThreadLanguage english(AppLanguage::Lang::En);
    const struct {
        const char *what;
        const char *name;
        const char *prefix;
        std::function<void()> act;
    } cases[] = {
        {"MusicXML export", "song.musicxml", "", [&] { controller->exportMusicXML(); }},
        {"MIDI export", "song.mid",
         "Couldn't export the MIDI file: ", [&] { controller->exportMIDI(); }},
        {"save command", "song.rkproj", "Couldn't save: ",
         [&] {
             controller->saveProjectAs();
             EXPECT_TRUE(waitForSave());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        controller->setShowImportError(false);
        prompts.saveAnswers = {scratch(QStringLiteral("not-a-folder/") + QString::fromUtf8(c.name))};
        c.act();
        ASSERT_TRUE(controller->showImportError());
        const QString message = controller->importErrorMsg();
        const QString named = QString::fromUtf8(c.prefix) + QStringLiteral("The file “") +
                              QString::fromUtf8(c.name) +
                              QStringLiteral("” couldn't be saved in the folder “not-a-folder” (");
        EXPECT_TRUE(message.startsWith(named)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QLatin1Char(')'))) << message.toStdString();
        EXPECT_GT(message.size(), named.size() + 1) << "the system's reason is kept";
    }
}


// A title longer than a file name takes (90 kana, 270 bytes) is proposed cut
// between characters with its extension, and the proposed name can be written.
TEST_F(EditorControllerExportsTest, PanelsProposeANameTheFileSystemTakes)
{
    const QString title(90, QChar(u'あ'));
    openSong(songOf(title, {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    for (const QString &extension : {QStringLiteral("musicxml"), QStringLiteral("mid")}) {
        SCOPED_TRACE(extension.toStdString());
        prompts.savePanels.clear();
        extension == QStringLiteral("mid") ? controller->exportMIDI() : controller->exportMusicXML();
        ASSERT_EQ(prompts.savePanels.size(), 1);
        const QString proposed = prompts.savePanels[0].proposedName; // the panel was cancelled
        EXPECT_LE(proposed.toUtf8().size(), 250) << "room for a number";
        EXPECT_EQ(proposed, title.left(extension == QStringLiteral("mid") ? 82 : 80) + QLatin1Char('.') + extension);

        prompts.saveAnswers = {scratch(proposed)};
        extension == QStringLiteral("mid") ? controller->exportMIDI() : controller->exportMusicXML();
        EXPECT_FALSE(controller->showImportError()) << controller->importErrorMsg().toStdString();
        EXPECT_TRUE(QFileInfo(scratch(proposed)).isFile());
    }
}

} // namespace
} // namespace orvel::testing
