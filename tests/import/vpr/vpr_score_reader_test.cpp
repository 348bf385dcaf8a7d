/*
 * Packs a two-note sequence into small zip archives, writes them to disk and imports them through
 * ZipImport, so that unpacking and the VPR reader are tested together. The intact archive goes
 * first: once it has imported, a later refusal can come from the archive alone and not from the
 * sequence.
 */
#include "import/vpr/vpr_score_reader.h"

#include "import/vpr/vpr_parser.h"
#include "import/zip_import.h"
#include "import/zip_test_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::buildZip;
using testing::ZipTestArchive;
using Kind = VPRParser::ParseError::Kind;

const QByteArray kSequence =
    R"({"tracks":[{"name":"Vo","parts":[{"pos":0,"notes":[)"
    R"({"lyric":"さ","pos":0,"duration":480,"number":60},)"
    R"({"lyric":"く","pos":480,"duration":480,"number":62}]}]}]})";

// A member whose bytes do not match the archive's directory is damaged: the
// project is refused as such, never read from what could be unpacked.
TEST(VPRScoreReaderTest, ADamagedSequenceIsRefusedAsDamaged)
{
    QTemporaryDir dir;
    // Rewrites the same song.vpr on each call; closing the file first puts the bytes on disk
    // before the import opens it.
    const auto open = [&](const QList<testing::ZipTestMember> &members) {
        ZipTestArchive archive;
        archive.members = members;
        const QString path = dir.filePath(QStringLiteral("song.vpr"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(buildZip(archive));
        file.close();
        return ZipImport::importScore(path);
    };
    const ScoreImportResult whole = open({{"Project/sequence.json", kSequence}});
    ASSERT_TRUE(whole.ok()) << whole.error->localizedDescription().toStdString();
    EXPECT_EQ(whole.document->tracks.first().notes.size(), 2);

    // The first two spoil what the archive says about the sequence, such as a size 40 bytes too
    // long; the third is intact but misnamed, so it counts as missing.
    const struct {
        const char *what;
        testing::ZipTestMember member;
        Kind error;
    } cases[] = {
        {"a checksum that fails", {"Project/sequence.json", kSequence, true, 0xFFFF, 0x1234u}, Kind::invalidJSON},
        {"a stream cut short",
         {"Project/sequence.json", kSequence, true, 0xFFFF, std::nullopt, uint32_t(kSequence.size() + 40)},
         Kind::invalidJSON},
        {"no sequence at all", {"Project/other.json", kSequence}, Kind::notZipOrMissing},
    };
    for (const auto &c : cases) {
        const ScoreImportResult result = open({c.member});
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error->readerCode, QStringLiteral("vpr")) << c.what;
        // The reader's own kind travels as a plain integer and means something only together with
        // readerCode.
        EXPECT_EQ(result.error->readerErrorCode, int(c.error)) << c.what;
    }
}

} // namespace
} // namespace orvel
