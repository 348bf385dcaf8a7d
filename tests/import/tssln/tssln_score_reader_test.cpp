/*
 * Runs .tssln data through the score import, once as a file on disk through the general import
 * entry and once as bytes given straight to readTSSLNScore. The first test shows that one damaged
 * track does not spoil the rest of a project, the second that damaged and foreign data get
 * different messages. Both set the shared application language first, since messages depend on it.
 */
#include "import/tssln/tssln_score_reader.h"
#include "import/tssln/tssln_test_writer.h"

#include "base/app_language.h"
#include "import/zip_import.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel::testing {
namespace {

TEST(TSSLNScoreReaderTest, ProjectsOpenThroughTheImportEntry)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    // The first 20 bytes end right after the child count: 17 for "StateInformation" and its zero,
    // 1 for no properties, 2 for one child. The promised Song node is then absent.
    const QByteArray broken = tsslnTree(tsslnState({{tsslnNote(0, 960, 0, 4, "あ")}})).left(20);
    const QByteArray good = tsslnTree(tsslnState({{tsslnNote(0, 960, 0, 4, "あ")}}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Voice.TSSLN"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tsslnProject(
        {tsslnTrack(broken, QStringLiteral("Cut off")), tsslnTrack(good, QStringLiteral("Vo"))}));
    // Closing flushes the buffered bytes, so the import below sees the complete file.
    file.close();

    const ScoreImportResult result = ZipImport::importScore(path);
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    EXPECT_EQ(result.document->title, QStringLiteral("Voice"));
    ASSERT_EQ(result.document->tracks.size(), 1);
    ASSERT_EQ(result.document->importNotices.size(), 1);
    EXPECT_TRUE(result.document->importNotices[0].isSealed);
}

TEST(TSSLNScoreReaderTest, ErrorsKeepTheirOwnMessage)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    ScoreReaderInput input;
    // A beginning of the root name "TSSolution" is enough to be taken for this format, so the
    // message speaks of a cut-off file.
    input.bytes = "TSSol";
    const ScoreImportResult damaged = readTSSLNScore(input);
    ASSERT_TRUE(damaged.error);
    EXPECT_EQ(damaged.error->kind, ScoreImportError::Kind::ReaderFailed);
    EXPECT_EQ(damaged.error->readerCode, QStringLiteral("tssln"));
    EXPECT_TRUE(damaged.error->localizedDescription().startsWith(u"This .tssln is cut off"))
        << damaged.error->localizedDescription().toStdString();

    input.bytes = "PK\x03\x04 not a project";
    const ScoreImportResult other = readTSSLNScore(input);
    ASSERT_TRUE(other.error);
    EXPECT_TRUE(other.error->localizedDescription().startsWith(u"This was not recognised"));
    // The language is shared by the whole process, so English would otherwise carry over into
    // later tests.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

} // namespace
} // namespace orvel::testing
