/*
 * Writes files of many formats into a temporary folder and imports them through ZipImport, to
 * check how a file finds its reader and how the outcome gets back to the caller. An import passes
 * the check of file type and size, then goes to the reader its extension selects, which for an
 * archive means unpacking first. The tests look at the result from outside: the song with its
 * sealed notices, or an error that says which stage refused the file. One test also calls the
 * readers directly, to see a cancelled read stop inside them.
 */
#include "import/score_reader_route.h"
#include "import/shared_import_notice_kinds.h"
#include "import/zip_import.h"
#include "import/zip_test_writer.h"
#include "import/midi/midi_file_writer.h"
#include "model/song_file.h"

#include "base/private_temp_folder.h"
#include "base/read_watch.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel {
namespace {

using testing::buildZip;
using testing::ZipTestArchive;

// Two half notes fill one 4/4 measure: C4 is pitch 60 and D4 is 62, the pitch expectTwoNotes looks
// for.
const QByteArray kScore = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Voice</part-name></score-part></part-list>
  <part id="P1"><measure number="1">
    <attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>
    <sound tempo="100"/>
    <note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration><type>half</type>
      <lyric><text>さ</text></lyric></note>
    <note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration><type>half</type>
      <lyric><text>く</text></lyric></note>
  </measure></part>
</score-partwise>
)";

class ZipImportDispatchTest : public ::testing::Test {
protected:
    // The file is closed as the function returns, so its bytes are on disk before the caller gets
    // the path. Using a name again replaces the earlier file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray zipOf(const char *member, const QByteArray &bytes)
    {
        ZipTestArchive a;
        a.members = {{member, bytes}};
        return buildZip(a);
    }

    // An ASSERT in here leaves only this helper and not the test that called it, so later imports
    // in the same test still run. The notices are checked too, since they must be sealed by the
    // time the song reaches the caller.
    static void expectTwoNotes(const ScoreImportResult &result)
    {
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
        ASSERT_FALSE(result.document->tracks.isEmpty());
        const auto &notes = result.document->tracks.first().notes;
        ASSERT_EQ(notes.size(), 2);
        EXPECT_EQ(notes[0].lyric, QStringLiteral("さ"));
        EXPECT_EQ(notes[1].pitch, 62);
        for (const ImportNotice &notice : result.document->importNotices)
            EXPECT_TRUE(notice.isSealed) << notice.kind.key.toStdString();
    }

    // Removes the folder and what was written into it when the test ends.
    QTemporaryDir dir;
};

TEST_F(ZipImportDispatchTest, MusicXMLOpensUnderAnyNameAndInsideArchives)
{
    // The extension is compared without regard to case, and a name without one goes to MusicXML.
    expectTwoNotes(ZipImport::importScore(write(QStringLiteral("song.musicxml"), kScore)));
    expectTwoNotes(ZipImport::importScore(write(QStringLiteral("song.XML"), kScore)));
    expectTwoNotes(ZipImport::importScore(write(QStringLiteral("song"), kScore)));

    // The container names s.xml as the score, so the reader has to follow that entry to find it.
    ZipTestArchive mxl;
    mxl.members = {{"META-INF/container.xml",
                    R"(<container><rootfiles><rootfile full-path="s.xml"/></rootfiles></container>)"},
                   {"s.xml", kScore}};
    expectTwoNotes(ZipImport::importScore(write(QStringLiteral("song.mxl"), buildZip(mxl))));

    // Listed before the zip imports and compared after them: whatever they unpack on the way must
    // be gone again. Other work in the same folder at that moment would upset the comparison.
    const QStringList scratchBefore =
        QDir(PrivateTempFolder::path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    expectTwoNotes(ZipImport::importScore(
        write(QStringLiteral("scores.ZIP"), zipOf("scores/s.musicxml", kScore))));
    // Two layers deep: the zip holds an .mxl, which is an archive itself and holds the score.
    expectTwoNotes(ZipImport::importScore(
        write(QStringLiteral("packed.zip"), zipOf("packed.mxl", buildZip(mxl)))));
    EXPECT_EQ(QDir(PrivateTempFolder::path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              scratchBefore);
}

TEST_F(ZipImportDispatchTest, ReaderErrorsReachTheCallerUnchanged)
{
    // An unknown extension falls to the MusicXML reader, so its code appears in the error for a
    // .txt file.
    const ScoreImportResult text =
        ZipImport::importScore(write(QStringLiteral("notes.txt"), "just some words"));
    ASSERT_TRUE(text.error);
    EXPECT_EQ(text.error->kind, ScoreImportError::Kind::ReaderFailed);
    EXPECT_EQ(text.error->readerCode, QStringLiteral("musicxml"));

    // The archive is sound and the text inside it is not a score: the failure must still arrive as
    // the reader's and not as one of unpacking.
    const ScoreImportResult inner =
        ZipImport::importScore(write(QStringLiteral("a.zip"), zipOf("a.xml", "no xml")));
    ASSERT_TRUE(inner.error);
    EXPECT_EQ(inner.error->kind, ScoreImportError::Kind::ReaderFailed);
}

// Only a regular file no larger than its reader takes is read at all: a
// device, a FIFO or a huge file is refused with its own message before any
// byte reaches memory.
TEST_F(ZipImportDispatchTest, OnlyRegularFilesWithinTheReadersSizeAreRead)
{
    const auto sparse = [&](const char *name, int64_t size) {
        const QString path = write(QString::fromLatin1(name), {});
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.resize(size)); // takes no disk space
        return path;
    };
    // Opening a FIFO for reading waits until someone opens it for writing. The name ends in .mid
    // so that the extension gives no reason to refuse it.
    const QString fifo = dir.filePath(QStringLiteral("pipe.mid"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A folder whose name looks like a score, so the type has to be checked and not just the name.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.musicxml")));
    constexpr int64_t score = ScoreReaderRoute::kMaxFileSize;
    constexpr int64_t song = ScoreReaderRoute::kMaxSongFileSize;
    constexpr int64_t archive = ScoreReaderRoute::kMaxArchiveFileSize;

    using Kind = ScoreImportError::Kind;
    // The limit depends on the extension. A .vpr has the archive limit, as it is a zip, and a song
    // file has one of its own. The device has no end, so reading it to the end would never finish.
    const struct {
        QString path;
        Kind kind;
        int64_t megabytes; // the limit the message names
    } cases[] = {
        {QStringLiteral("/dev/zero"), Kind::NotRegularFile, 0},
        {fifo, Kind::NotRegularFile, 0},
        {dir.filePath(QStringLiteral("folder.musicxml")), Kind::NotRegularFile, 0},
        {sparse("big.mid", score + 1), Kind::FileTooLarge, 64},
        {sparse("big.vsqx", score + 1), Kind::FileTooLarge, 64},
        {sparse("big.musicxml", score + 1), Kind::FileTooLarge, 64},
        {sparse("big.rkproj", song + 1), Kind::FileTooLarge, 256},
        {sparse("big.zip", archive + 1), Kind::FileTooLarge, 1024},
        {sparse("big.vpr", archive + 1), Kind::FileTooLarge, 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Declared outside the call so that the lambda can fill it and the checks below can read
        // it.
        ScoreImportResult result;
        testing::expectNoWaitOn(
            fifo, [&] { result = ZipImport::importScore(c.path); }, "the import");
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->kind, c.kind);
        EXPECT_TRUE(result.error->localizedDescription().contains(QFileInfo(c.path).fileName()));
        // The limit is the second argument of the message, and std::get throws if it is held as
        // another type than long long.
        if (c.kind == Kind::FileTooLarge)
            EXPECT_EQ(std::get<long long>(result.error->arguments.at(1).value()), c.megabytes);
    }

    // At its limit a file is read and goes to its reader.
    const ScoreImportResult atLimit = ZipImport::importScore(sparse("zeros.mid", score));
    ASSERT_TRUE(atLimit.error);
    EXPECT_EQ(atLimit.error->kind, ScoreImportError::Kind::ReaderFailed);
    EXPECT_EQ(atLimit.error->readerCode, QStringLiteral("midi"));
}

TEST_F(ZipImportDispatchTest, FormatsWithoutAReaderGiveAClearError)
{
    // The text fits none of these formats, so an error is certain. It must have a message and must
    // not blame the file for being unreadable, since it could be opened.
    for (const char *name : {"a.ust", "a.svp", "a.vsqx", "a.vpr", "a.ppsf", "a.tssln", "a.ccst",
                             "a.ustx", "a.mid", "a.kar"}) {
        const ScoreImportResult result =
            ZipImport::importScore(write(QString::fromLatin1(name), "whatever"));
        ASSERT_TRUE(result.error) << name;
        // Either the format's own reader, or the not-yet-supported message.
        EXPECT_FALSE(result.error->localizedDescription().isEmpty()) << name;
        EXPECT_NE(result.error->kind, ScoreImportError::Kind::FileUnreadable) << name;
    }
}

TEST_F(ZipImportDispatchTest, SongFilesOpenWithTheirValueReportSealed)
{
    // Holds control characters in the title, the track name and the lyric, a pitch above 127 and a
    // tick far too large. QStringLiteral takes its length from the literal, so the name keeps its
    // U+0000 and does not end there.
    const QJsonObject song{
        {"title", QStringLiteral("曲\u0007名")},
        {"tempoMap", QJsonArray{QJsonObject{{"tick", 0}, {"bpm", 0}},
                                QJsonObject{{"tick", 900000000}, {"bpm", 90}}}},
        {"tracks",
         QJsonArray{QJsonObject{
             {"name", QStringLiteral("Vo\u0000cal")},
             {"notes", QJsonArray{QJsonObject{{"tick", 0}, {"duration", 480}, {"pitch", 200},
                                              {"lyric", QStringLiteral("さ\u0001")}}}}}}}};
    const ScoreImportResult result = ZipImport::importScore(
        write(QStringLiteral("my.song.rkproj"), QJsonDocument(song).toJson()));
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    const MusicDocument &doc = *result.document;

    EXPECT_EQ(doc.title, QStringLiteral("曲名"));
    EXPECT_EQ(doc.tracks[0].name, QStringLiteral("Vocal"));
    EXPECT_EQ(doc.tracks[0].notes[0].lyric, QStringLiteral("さ"));
    // The tick is held at the largest one allowed, and the tempo keeps its place in the map.
    EXPECT_EQ(doc.tempoMap[1].tick, 268'435'455);

    QStringList keys;
    for (const ImportNotice &notice : doc.importNotices) {
        keys.append(notice.kind.key);
        EXPECT_TRUE(notice.isSealed);
    }
    const QString pitchKey = SharedImportNoticeKinds::sourcePitchClamped().key;
    const QString cleanKey = SharedImportNoticeKinds::controlCharactersRemoved().key;
    EXPECT_EQ(keys.count(pitchKey), 1);
    EXPECT_EQ(keys.count(cleanKey), 2); // the title's, and the track's name and lyric
    for (const ImportNotice &notice : doc.importNotices) {
        if (notice.kind.key == pitchKey) {
            // A sealed notice knows the notes it concerns by their ids, so it can be matched with
            // the note whose pitch was changed.
            EXPECT_TRUE(notice.sealed.contains(doc.tracks[0].notes[0].id));
        }
        if (notice.kind.key == cleanKey && notice.trackIndex == 0) {
            EXPECT_EQ(notice.count, 2);
        }
    }
}

// A read the user called off stops at its reader's first checkpoint,
// whichever format it is, and the dispatcher answers it as called off; the
// same files read whole where nobody watches.
TEST_F(ZipImportDispatchTest, AReadCalledOffStopsInItsReaderAndEndsAsCancelled)
{
    // A new document already has a track, so first() has something to return.
    MusicDocument song;
    song.tracks.first().notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("ら")),
                                 NoteEvent(480, 480, 62, 100, QStringLiteral("ら"))};
    const QString fixtures = QStringLiteral(ORVEL_TEST_FIXTURES);
    const struct {
        const char *name;
        QString path;
    } files[] = {
        {"MusicXML", write(QStringLiteral("score.musicxml"), kScore)},
        {"song file", write(QStringLiteral("song.rkproj"), SongFile::write(song).bytes)},
        {"MIDI", write(QStringLiteral("song.mid"), *MIDIFileWriter::write(song).bytes)},
        {"UST", fixtures + QStringLiteral("/songs/romaji.ust")},
        {"SVP", fixtures + QStringLiteral("/songs/ten_tracks.svp")},
        {"CCS", fixtures + QStringLiteral("/journey/kaze_no_uta.ccs")},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        // Has to come before the watch is set: it shows that the file can be read, so the failures
        // below can come only from the stop.
        ASSERT_TRUE(ZipImport::importScore(file.path).ok());

        QFile bytes(file.path);
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        // Fills in the input by hand to call the reader without the dispatcher, which would turn
        // the exception into an error and hide where the read stopped.
        ScoreReaderInput input;
        input.fileName = QFileInfo(file.path).fileName();
        input.baseName = ZipImport::baseName(input.fileName);
        input.extension = ZipImport::lowerCaseExtension(input.fileName);
        input.bytes = bytes.readAll();
        ReadWatch watch;
        // The stop is requested before the read begins, so the first checkpoint reached already
        // throws.
        watch.requestStop();
        // Must be a named variable: the watch applies as long as it lives, and it has to cover
        // both reads below. It ends with this round of the loop, so the next file is first read
        // unwatched.
        const ReadWatch::Scope watched(watch);
        EXPECT_THROW(scoreReaderRoute(input.extension).read(input), ReadWatch::Stopped);
        const ScoreImportResult dispatched = ZipImport::importScore(file.path);
        ASSERT_FALSE(dispatched.ok());
        // The same stop, seen through the dispatcher: the exception does not get out but becomes
        // an error of its own kind, apart from a reader's failure.
        EXPECT_EQ(dispatched.error->kind, ScoreImportError::Kind::Cancelled);
    }
}

} // namespace
} // namespace orvel
