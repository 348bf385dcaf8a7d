// A .ust opened through the import entry, as the editor opens it.
#include "import/zip_import.h"

#include "base/app_language.h"
#include "import/zip_test_writer.h"
#include "ust_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::note;
using test::ustText;

// gtest builds a new fixture for each test, so each one writes into its own temporary folder,
// deleted again with the fixture. Files are handed over by path, which takes the import through
// opening and choosing a reader as well as parsing.
class USTImportTest : public ::testing::Test {
  protected:
    // The language is shared by the whole process, so it is set before each test. The error texts
    // below are compared with the reader's Japanese keys.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // The file is closed, and its buffer written out, when the local QFile is destroyed on return,
    // so the bytes are on disk before the caller imports the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

// The characters sit inside the title, at the end of one lyric and at both ends of the other. The
// places show the cleaned texts, title first and then the lyrics in note order.
TEST_F(USTImportTest, ControlCharactersLeaveTitleAndLyrics)
{
    const ScoreImportResult result = ZipImport::importScore(
        write(QStringLiteral("ctl.ust"),
              ustText({note(QStringLiteral("あ\u0001")), note(QStringLiteral("\u001Fか\u0007"))},
                      {QStringLiteral("ProjectName=春\u0002の歌")})));
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    const MusicDocument &song = *result.document;
    EXPECT_EQ(song.title, QStringLiteral("春の歌"));
    EXPECT_EQ(test::noteSummary(song), (QStringList{"あ@0+480", "か@480+480"}));
    EXPECT_EQ(test::placeTexts(song, QStringLiteral("controlCharactersRemoved")),
              (QStringList{"春の歌", "あ", "か"}));
    // Checked for every notice of the song, whatever its kind.
    for (const ImportNotice &notice : song.importNotices)
        EXPECT_TRUE(notice.isSealed) << notice.kind.key.toStdString();
}

TEST_F(USTImportTest, AByteOrderMarkDoesNotHideTheFirstSection)
{
    const QByteArray body = ustText({note(QStringLiteral("あ"))}, {QStringLiteral("Tempo=96")});
    const ScoreImportResult result =
        ZipImport::importScore(write(QStringLiteral("bom.ust"), "\xEF\xBB\xBF" + body));
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    ASSERT_EQ(result.document->tempoMap.size(), 1);
    // 96 differs from the 120 used when a file sets no tempo, so it proves that the settings were
    // read.
    EXPECT_EQ(result.document->tempoMap[0].bpm, 96.0);

    // A first section that is a note is a note.
    const ScoreImportResult first = ZipImport::importScore(write(
        QStringLiteral("first.ust"), "\xEF\xBB\xBF[#0000]\nLength=480\nLyric=\xE3\x81\x82\n"));
    // Here the mark touches the header of the only note. If it stayed part of that line, the note
    // would be lost and the import would find nothing to sing.
    ASSERT_TRUE(first.ok()) << first.error->localizedDescription().toStdString();
    EXPECT_EQ(test::noteSummary(*first.document), (QStringList{"あ@0+480"}));
}

// A reader's error must come out wrapped as ReaderFailed with the code "ust", and with the
// reader's text unchanged in Japanese, where key and message are the same.
TEST_F(USTImportTest, ReaderErrorsCarryTheirOwnMessage)
{
    struct Case {
        const char *file;
        QByteArray bytes;
        USTParser::ParseError error;
    } cases[] = {
        {"rests.ust", ustText({note(QStringLiteral("R"))}), USTParser::ParseError::noNotes},
        {"binary.ust", QByteArray("\xFF\xFE\x80\xFF", 4), USTParser::ParseError::decodingFailed},
    };
    for (const Case &c : cases) {
        const ScoreImportResult result =
            ZipImport::importScore(write(QString::fromLatin1(c.file), c.bytes));
        // The error is dereferenced in the next lines, so an import that wrongly succeeds has to
        // stop here.
        ASSERT_TRUE(result.error) << c.file;
        EXPECT_EQ(result.error->kind, ScoreImportError::Kind::ReaderFailed) << c.file;
        EXPECT_EQ(result.error->readerCode, QStringLiteral("ust")) << c.file;
        EXPECT_EQ(result.error->localizedDescription(), USTParser::key(c.error)) << c.file;
    }
}

// The UST has no setting lines and so no ProjectName. The title is then taken from the member
// "songs/haru.ust" without folder and suffix, not from the name of the archive.
TEST_F(USTImportTest, AUSTInsideAZipIsTitledByItsMemberName)
{
    testing::ZipTestArchive archive;
    archive.members = {{"songs/haru.ust", ustText({note(QStringLiteral("あ"))}, {})}};
    const ScoreImportResult result =
        ZipImport::importScore(write(QStringLiteral("pack.zip"), testing::buildZip(archive)));
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    EXPECT_EQ(result.document->title, QStringLiteral("haru"));
}

} // namespace
} // namespace orvel
