/*
 * Feeds archives built in memory to the importer and checks how each import ends. zipOf packs the
 * members into bytes, ZipImport::importArchive reads them, and refusalOf reduces the result to a
 * refusal that a test can compare directly. The later tests cover the file names made from member
 * names, the extension and base name taken from a path, and the scratch folder, whose listing has
 * to be the same before and after the imports. The tests share no fixture and do not depend on
 * their order.
 */
#include "import/temporary_score_file.h"
#include "import/zip_import.h"
#include "import/zip_test_writer.h"

#include "base/private_temp_folder.h"
#include "base/text_format.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::buildZip;
using testing::ZipTestArchive;
using testing::ZipTestMember;
using Refusal = ZipImportRefusal;

// Gives nullopt for a success and also for an error of another kind, such as a failure inside a
// reader. An empty result therefore means that the archive was not refused, not that the score was
// read.
std::optional<Refusal> refusalOf(const ScoreImportResult &result)
{
    if (!result.error || result.error->kind != ScoreImportError::Kind::ZipRefused)
        return std::nullopt;
    return result.error->refusal;
}

QByteArray zipOf(QList<ZipTestMember> members, QByteArray comment = {})
{
    ZipTestArchive a;
    a.members = std::move(members);
    a.comment = std::move(comment);
    return buildZip(a);
}

QStringList scratchEntries()
{
    return QDir(PrivateTempFolder::path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

TEST(ZipImportTest, RefusesArchivesWithoutExactlyOneScore)
{
    // Members are given as name, contents, deflate, method, CRC and listed size, where 0xFFFF
    // leaves the method alone. The big.ust row lists 100u << 20 bytes, which is 100 MiB, but holds
    // 1,024, and has to come out as damaged rather than too large. If resource forks counted as
    // scores, their row would give severalScores(2).
    struct Case {
        const char *what;
        QByteArray archive;
        Refusal expected;
    } cases[] = {
        {"not a zip", QByteArray("plain text, no archive"), Refusal::notZip()},
        {"empty archive", zipOf({}), Refusal::notZip()},
        {"no entries, with a comment", zipOf({}, "just a comment"), Refusal::noScore()},
        {"only a text file", zipOf({{"readme.txt", "hi"}}), Refusal::noScore()},
        {"only a song file", zipOf({{"song.rkproj", "{}"}}), Refusal::noScore()},
        {"only another archive", zipOf({{"inner.zip", "PK"}}), Refusal::noScore()},
        {"only resource forks", zipOf({{"__MACOSX/._a.ust", "x"}, {"dir/._b.ust", "x"}}),
         Refusal::noScore()},
        {"two scores", zipOf({{"a.ust", "x"}, {"b.mid", "y"}}), Refusal::severalScores(2)},
        {"every xml counts", zipOf({{"META-INF/container.xml", "x"}, {"score.xml", "y"}}),
         Refusal::severalScores(2)},
        {"bad checksum", zipOf({{"dir/a.ust", "lyrics", true, 0xFFFF, 0xDEADBEEFu}}),
         Refusal::damaged(QStringLiteral("a.ust"))},
        {"listed large, really small",
         zipOf({{"big.ust", QByteArray(1024, 'a'), true, 0xFFFF, std::nullopt, 100u << 20}}),
         Refusal::damaged(QStringLiteral("big.ust"))},
    };
    for (const Case &c : cases) {
        const ScoreImportResult result = ZipImport::importArchive(c.archive);
        EXPECT_FALSE(result.document) << c.what;
        EXPECT_EQ(refusalOf(result), c.expected) << c.what;
    }
}

TEST(ZipImportTest, RefusalMessagesCarryTheirValues)
{
    EXPECT_EQ(formatText(Refusal::severalScores(3).key(), Refusal::severalScores(3).arguments()),
              QStringLiteral("この .zip には楽譜のファイルが 3 本入っています。展開して、"
                             "開きたいファイルを1本選んでください。"));
    // The size argument is already in MB, so 20 appears in the message unchanged.
    const Refusal large = Refusal::tooLarge(QStringLiteral("a.musicxml"), 20);
    EXPECT_TRUE(formatText(large.key(), large.arguments())
                    .startsWith(QStringLiteral("この .zip の中の「a.musicxml」は、展開すると 20 MB 以上")));
    const ScoreImportResult result = ZipImport::importArchive(QByteArray("nope"));
    ASSERT_TRUE(result.error);
    EXPECT_FALSE(result.error->localizedDescription().isEmpty());
}

TEST(ZipImportTest, CompressionRatioIsTestedFrom16MiB)
{
    // 20 MiB of one byte packs to a few KiB: a ratio far above 100.
    const QByteArray bomb(20 << 20, '<');
    // 20 MiB is below the 64 MiB limit, so the size alone is no ground for refusal; the ratio is.
    // The refusal carries the unpacked size, 20.
    EXPECT_EQ(refusalOf(ZipImport::importArchive(zipOf({{"bomb.musicxml", bomb}}))),
              Refusal::tooLarge(QStringLiteral("bomb.musicxml"), 20));

    // Noise does not pack: the same size passes the checks and reaches a reader.
    QByteArray noise(20 << 20, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run. fillRange counts 32-bit words, so
    // 20,971,520 / 4 = 5,242,880 words cover the whole uninitialised buffer.
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    EXPECT_FALSE(refusalOf(ZipImport::importArchive(zipOf({{"noise.ust", noise}}))));
}

TEST(ZipImportTest, MemberListedAbove64MiBIsMeasured)
{
    // The contents really exceed the limit, by 1 KiB, while the directory lists 100 MiB. The
    // refusal has to carry the limit, 64, and not the listed 100.
    const QByteArray huge(ZipImport::kMaxScoreSize + 1024, ' ');
    EXPECT_EQ(refusalOf(ZipImport::importArchive(
                  zipOf({{"huge.ust", huge, true, 0xFFFF, std::nullopt, 100u << 20}}))),
              Refusal::tooLarge(QStringLiteral("huge.ust"), 64));
}

TEST(ZipImportTest, MemberNamesNeverBecomePaths)
{
    struct Case {
        const char *member;
        const char *file;
    } cases[] = {
        {"part:1.ust", "part_1.ust"}, {"a\\b.ust", "a_b.ust"}, {"x\x01y\x7F.ust", "xy.ust"},
        {"", "score.musicxml"},       {"..", "score.musicxml"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemporaryScoreFile::safeFileName(QString::fromUtf8(c.member)),
                  QString::fromUtf8(c.file))
            << c.member;
    // Each of the 300 characters takes three bytes in UTF-8, so the name has 900 + 9 = 909 bytes.
    // The limit of 200 counts bytes, not characters, and the extension has to survive the
    // shortening.
    const QString longName = QString(300, QChar(u'長')) + QStringLiteral(".musicxml");
    const QString safe = TemporaryScoreFile::safeFileName(longName);
    EXPECT_LE(safe.toUtf8().size(), 200);
    EXPECT_TRUE(safe.endsWith(QStringLiteral(".musicxml")));
}

TEST(ZipImportTest, LeavesNoScratchFilesOnAnyPath)
{
    // Comparing with an earlier listing lets entries that were already in the folder stay there
    // without failing the test.
    const QStringList before = scratchEntries();
    // Refused, failed inside the reader, and read through a scratch copy.
    ZipImport::importArchive(zipOf({{"a.ust", "x"}, {"b.ust", "y"}}));
    ZipImport::importArchive(zipOf({{"song.ust", "not really a ust"}}));
    // The resource fork is passed over, which leaves s.musicxml as the single score.
    ZipImport::importArchive(zipOf({{"__MACOSX/._s.musicxml", "x"}, {"s.musicxml", "<x/>"}}));
    ZipImport::importArchive(zipOf({{"evil/../../s.mxl", "PK"}}));
    EXPECT_EQ(scratchEntries(), before);
}

TEST(ZipImportTest, FileNamesChooseTheReader)
{
    // The last dot of the file name splits it, so my.song.ust gives my.song and ust. The extension
    // is lowered while the base keeps its case, and the dot in dir.d belongs to the folder.
    struct Case {
        const char *file;
        const char *extension;
        const char *base;
    } cases[] = {
        {"/x/SONG.UST", "ust", "SONG"}, {"Song.Ust", "ust", "Song"}, {"my.song.ust", "ust", "my.song"},
        {"song.KAR", "kar", "song"},    {"song", "", "song"},         {"dir.d/song", "", "song"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZipImport::lowerCaseExtension(QString::fromUtf8(c.file)),
                  QString::fromUtf8(c.extension));
        EXPECT_EQ(ZipImport::baseName(QString::fromUtf8(c.file)), QString::fromUtf8(c.base));
    }
}

TEST(ZipImportTest, UnreadableFileIsAnError)
{
    QTemporaryDir dir;
    // The folder is new and empty, so none of these files exists. All three extensions have to end
    // in the same kind of error.
    for (const char *name : {"missing.rkproj", "missing.zip", "missing.ust"}) {
        const ScoreImportResult result = ZipImport::importScore(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(result.error) << name;
        EXPECT_EQ(result.error->kind, ScoreImportError::Kind::FileUnreadable) << name;
    }
}

} // namespace
} // namespace orvel
