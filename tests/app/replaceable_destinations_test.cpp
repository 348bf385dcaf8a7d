// Every writer of the program meets a destination that is not a regular
// file the same way: a FIFO, a link to one, a folder. The write is refused
// with the readers' words, what was there stays as it was, not a byte goes
// into the FIFO and nothing is left beside it.
#include "app/editor_controller_fixture.h"
#include "app/wav_bytes.h"

#include "app/autosave/auto_save_manager.h"
#include "base/replaceable_file.h"
#include "support/disk_entries.h"
#include "synthesis/audio_exporter.h"
#include "synthesis/multi_track_synthesizer.h"
#include "synthesis/wav_mixer.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace orvel::testing {
namespace {

// Everything in a folder, hidden entries included.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a destination is made into before the write.
struct Placed {
    const char *name;
    // Puts the thing at `destination`; `elsewhere` is a folder for what a
    // link names. Returns the FIFO the writer must not write into, if any.
    std::function<QString(const QString &destination, const QString &elsewhere)> place;
    // What is at `destination` afterwards is what was placed.
    std::function<void(const QString &destination, const QString &fifo)> expectUnchanged;
};

// One writer: where it writes, and the write itself, `place` called at the
// moment the destination is to be met. The error the writer reported comes
// back (empty when it wrote).
struct Writer {
    const char *name;
    std::function<QString()> destination;
    std::function<QString(const QString &destination, const std::function<void()> &place)> write;
};

class ReplaceableDestinationsTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        openSong(songOf(QStringLiteral("Song"),
                        {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
        take = scratch(QStringLiteral("take/output.wav"));
        writeFile(take, wavBytes(800, 1000));
    }

    // A fresh folder for one row.
    QString rowFolder(const QString &name)
    {
        const QString folder = scratch(QStringLiteral("rows/") + name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    QString editorError()
    {
        const QString error =
            controller->showImportError() ? controller->importErrorMsg() : QString();
        controller->setShowImportError(false);
        return error;
    }

    QString take;
    int rows = 0;
};

TEST_F(ReplaceableDestinationsTest, NoWriterReplacesWhatIsNotARegularFile)
{
    const Placed placed[] = {
        {"a FIFO",
         [](const QString &destination, const QString &) {
             EXPECT_TRUE(test::makeFifo(destination));
             return destination;
         },
         [](const QString &destination, const QString &) {
             EXPECT_EQ(test::entryMode(destination) & S_IFMT, mode_t(S_IFIFO));
         }},
        {"a link to a FIFO",
         [](const QString &destination, const QString &elsewhere) {
             const QString fifo = elsewhere + QStringLiteral("/fifo");
             EXPECT_TRUE(test::makeFifo(fifo));
             EXPECT_TRUE(QFile::link(fifo, destination));
             return fifo;
         },
         [](const QString &destination, const QString &fifo) {
             EXPECT_EQ(test::entryMode(destination) & S_IFMT, mode_t(S_IFLNK));
             EXPECT_EQ(QFileInfo(destination).symLinkTarget(), fifo);
             EXPECT_EQ(test::entryMode(fifo) & S_IFMT, mode_t(S_IFIFO));
         }},
        {"a folder",
         [](const QString &destination, const QString &) {
             EXPECT_TRUE(QDir().mkpath(destination));
             QFile kept(destination + QStringLiteral("/kept.txt"));
             EXPECT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("the user's") > 0);
             return QString();
         },
         [](const QString &destination, const QString &) {
             QFile kept(destination + QStringLiteral("/kept.txt"));
             EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
             EXPECT_EQ(kept.readAll(), "the user's");
             EXPECT_EQ(entriesOf(destination), QStringList{QStringLiteral("kept.txt")});
         }},
    };

    AutoSaveManager::Environment autoSaveEnv = autoSaveEnvironment();
    std::function<void()> beforeSnapshotCommit;
    autoSaveEnv.beforeCommit = [&] {
        if (beforeSnapshotCommit)
            beforeSnapshotCommit();
        return true;
    };
    AutoSaveManager autoSave(autoSaveEnv);
    QString scoreFolder;

    const Writer writers[] = {
        {"the song's save",
         [&] { return rowFolder(QString::number(++rows)) + QStringLiteral("/song.rkproj"); },
         [&](const QString &destination, const std::function<void()> &place) {
             place();
             prompts.saveAnswers = {destination};
             controller->saveProjectAs();
             EXPECT_TRUE(waitForSave());
             return editorError();
         }},
        // The name is chosen free; something takes it while the bytes are
        // written.
        {"an autosave snapshot",
         [&] {
             clock = clock.addSecs(1);
             return autoSave.currentFolder() + QLatin1Char('/') +
                    AutoSaveManager::fileNameForDate(clock);
         },
         [&](const QString &, const std::function<void()> &place) {
             beforeSnapshotCommit = place;
             const bool written =
                 autoSave.writeSnapshot(state->pianoRollVM().document(), true).has_value();
             beforeSnapshotCommit = nullptr;
             return written ? QString() : autoSave.lastSaveError().value_or(QStringLiteral("?"));
         }},
        {"a MusicXML export",
         [&] { return rowFolder(QString::number(++rows)) + QStringLiteral("/song.musicxml"); },
         [&](const QString &destination, const std::function<void()> &place) {
             place();
             prompts.saveAnswers = {destination};
             controller->exportMusicXML();
             return editorError();
         }},
        {"an audio export",
         [&] { return rowFolder(QString::number(++rows)) + QStringLiteral("/take.wav"); },
         [&](const QString &destination, const std::function<void()> &place) {
             place();
             const auto error =
                 AudioExporter::exportFile(take, destination, AudioExporter::Format::Wav, {});
             return error ? error->description : QString();
         }},
        {"a mixdown's mix.wav",
         [&] { return rowFolder(QString::number(++rows)) + QStringLiteral("/mix.wav"); },
         [&](const QString &destination, const std::function<void()> &place) {
             place();
             const WAVMixResult mixed = mixWAVFiles({take}, {}, {}, destination, 1.0f);
             return mixed.succeeded() ? QString() : mixed.failureDetail;
         }},
        {"a track's score of a multi-track run",
         [&] {
             scoreFolder = rowFolder(QString::number(++rows));
             const QString track = scoreFolder + QLatin1Char('/') +
                                   MultiTrackSynthesizer::folderName(1, QStringLiteral("Lead"));
             EXPECT_TRUE(QDir().mkpath(track));
             return track + QStringLiteral("/score.musicxml");
         },
         [&](const QString &, const std::function<void()> &place) {
             place();
             const auto planning = MultiTrackSynthesizer::makePlans(state->pianoRollVM().document(),
                                                                    scoreFolder, true);
             return planning.failure ? planning.failure->reason : QString();
         }},
    };

    for (const Writer &writer : writers) {
        for (const Placed &kind : placed) {
            SCOPED_TRACE(std::string(writer.name) + ", " + kind.name);
            const QString destination = writer.destination();
            const QString folder = QFileInfo(destination).path();
            const QString elsewhere = scratch(QStringLiteral("elsewhere/%1").arg(++rows));
            ASSERT_TRUE(QDir().mkpath(elsewhere));
            const QStringList before = entriesOf(folder);
            QString fifo;
            int reader = -1;
            const QString error = writer.write(destination, [&] {
                fifo = kind.place(destination, elsewhere);
                // Held open, so a writer that opened the FIFO would not
                // wait: its bytes would be found below.
                if (!fifo.isEmpty())
                    reader = ::open(QFile::encodeName(fifo).constData(),
                                    O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            });

            EXPECT_TRUE(error.contains(ReplaceableFile::refusalText())) << error.toStdString();
            kind.expectUnchanged(destination, fifo);
            if (reader >= 0) {
                char byte = 0;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes were written into the FIFO";
                ::close(reader);
            }
            QStringList expected = QStringList(before) << QFileInfo(destination).fileName();
            expected.sort();
            QStringList found = entriesOf(folder);
            found.sort();
            EXPECT_EQ(found, expected) << "nothing is left beside it";
        }
    }
}

} // namespace
} // namespace orvel::testing
