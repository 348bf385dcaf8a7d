#include "import/after_import_passes.h"
#include "import/shared_import_notice_kinds.h"
#include "import/zip_import.h"
#include "import/zip_test_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// A whole note with a tempo change at its half: NEUTRINO's score will tie
// it across the change.
const QByteArray kTempoInsideNote = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Voice</part-name></score-part></part-list>
  <part id="P1"><measure number="1">
    <attributes><divisions>1</divisions></attributes>
    <note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration><lyric><text>あ</text></lyric></note>
    <backup><duration>2</duration></backup>
    <direction><direction-type><words/></direction-type><sound tempo="80"/></direction>
    <forward><duration>2</duration></forward>
  </measure></part>
</score-partwise>
)";

int tempoInsideNotePlaces(const MusicDocument &song)
{
    int places = 0;
    for (const ImportNotice &notice : song.importNotices) {
        if (notice.kind.key == ImportNoticeKind::tempoInsideNote().key) {
            EXPECT_TRUE(notice.isSealed);
            places += notice.places.size();
        }
    }
    return places;
}

// Every reader's song is checked once for tempo changes inside notes before
// its notices are sealed; a .zip returns its inner import, already checked.
TEST(AfterImportPassesTest, TempoChangesInsideNotesAreReportedOnce)
{
    QTemporaryDir dir;
    const QString score = dir.filePath(QStringLiteral("song.musicxml"));
    const QString zip = dir.filePath(QStringLiteral("song.zip"));
    {
        QFile file(score);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTempoInsideNote);
        testing::ZipTestArchive archive;
        archive.members = {{"song.musicxml", kTempoInsideNote}};
        QFile packed(zip);
        ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
        packed.write(testing::buildZip(archive));
    }
    for (const QString &path : {score, zip}) {
        SCOPED_TRACE(path.toStdString());
        const ScoreImportResult result = ZipImport::importScore(path);
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
        ASSERT_EQ(result.document->tempoMap.size(), 2);
        EXPECT_EQ(tempoInsideNotePlaces(*result.document), 1);
    }

    // A song without such a note gets no notice.
    MusicDocument plain;
    plain.tracks[0].notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("あ"))};
    runAfterImportPasses(plain);
    EXPECT_EQ(tempoInsideNotePlaces(plain), 0);
}

// The last signature a file gives for a tick wins, also where the clamp
// folds events from before the start onto tick 0.
TEST(AfterImportPassesTest, OneTimeSignaturePerTick)
{
    MusicDocument song;
    song.timeSignatures = {TimeSignatureEvent{1920, 3, 4}, TimeSignatureEvent{-480, 2, 4},
                           TimeSignatureEvent{0, 4, 4}, TimeSignatureEvent{0, 6, 8},
                           TimeSignatureEvent{1920, 5, 4}};
    runAfterImportPasses(song);
    ASSERT_EQ(song.timeSignatures.size(), 2);
    EXPECT_EQ(song.timeSignatures[0].tick, 0);
    EXPECT_EQ(song.timeSignatures[0].numerator, 6);
    EXPECT_EQ(song.timeSignatures[1].tick, 1920);
    EXPECT_EQ(song.timeSignatures[1].numerator, 5);
}

// The score handed to NEUTRINO is XML 1.0: whatever it cannot carry leaves
// the lyrics and names, each place with the one clean-up notice.
TEST(AfterImportPassesTest, CharactersXMLCannotCarryAreDropped)
{
    const char16_t clef[] = {0xD834, 0xDD1E}; // U+1D11E, a pair XML carries
    const struct {
        const char *what;
        QString lyric;
        QString kept;
    } cases[] = {
        {"U+FFFE", QStringLiteral("さ\uFFFE"), QStringLiteral("さ")},
        {"U+FFFF", QStringLiteral("\uFFFFく"), QStringLiteral("く")},
        {"a lone high surrogate", QStringLiteral("ら") + QChar(0xD800), QStringLiteral("ら")},
        {"a lone low surrogate", QChar(0xDC00) + QStringLiteral("ら"), QStringLiteral("ら")},
        {"a pair in the wrong order", QStringLiteral("あ") + QChar(0xDD1E) + QChar(0xD834),
         QStringLiteral("あ")},
        {"a control character", QStringLiteral("か\u0007"), QStringLiteral("か")},
        {"a pair outside the BMP", QStringLiteral("き") + QString::fromUtf16(clef, 2),
         QStringLiteral("き") + QString::fromUtf16(clef, 2)},
        {"tab and line ends", QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc")},
    };
    for (const auto &c : cases) {
        MusicDocument song;
        song.tracks[0].notes = {NoteEvent(0, 480, 60, 100, c.lyric)};
        runAfterImportPasses(song);
        EXPECT_EQ(song.tracks[0].notes[0].lyric, c.kept) << c.what;
        const bool dropped = c.kept != c.lyric;
        EXPECT_EQ(song.importNotices.size(), dropped ? 1 : 0) << c.what;
        if (dropped)
            EXPECT_EQ(song.importNotices[0].kind.key,
                      SharedImportNoticeKinds::controlCharactersRemoved().key);
    }

    // JSON escapes reach them from a file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.rkproj"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"title": "t\uffff", "tracks": [{"name": "Vo\ud800", "notes": [)"
                   R"({"tick": 0, "duration": 480, "pitch": 60, "lyric": "\ufffeさ\udc00"}]}]})");
    }
    const ScoreImportResult result = ZipImport::importScore(path);
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    EXPECT_EQ(result.document->title, QStringLiteral("t"));
    EXPECT_EQ(result.document->tracks[0].name, QStringLiteral("Vo"));
    EXPECT_EQ(result.document->tracks[0].notes[0].lyric, QStringLiteral("さ"));
}

} // namespace
} // namespace orvel
