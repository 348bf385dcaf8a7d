// .ppsf files as the user opens them: a zip archive whose "ppsf.json" the
// dispatcher takes out, or a file that fails in one of the ways the reader
// names.
#include "import/ppsf/ppsf_score_reader.h"

#include "import/ppsf/ppsf_parser.h"
#include "import/zip_import.h"
#include "import/zip_test_writer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::buildZip;
using testing::ZipTestArchive;
using testing::ZipTestMember;

// A small project the reader accepts: one track with two notes end to end, in 3/4. The constant
// tempo is stored as 1'500'000, and the first test reads it back as 150 bpm, so the stored unit is
// bpm times 10,000.
QByteArray projectJson()
{
    const QJsonObject project{
        {"tempo", QJsonObject{{"const", 1'500'000}}},
        {"meter", QJsonObject{{"const", QJsonObject{{"nume", 3}, {"denomi", 4}}}}},
        {"dvl_track",
         QJsonArray{QJsonObject{
             {"events",
              QJsonArray{
                  QJsonObject{{"pos", 0}, {"length", 480}, {"note_number", 64}, {"lyric", "さ"}},
                  QJsonObject{
                      {"pos", 480}, {"length", 480}, {"note_number", 65}, {"lyric", "く"}}}}}}}};
    return QJsonDocument(QJsonObject{{"ppsf", QJsonObject{{"project", project}}}}).toJson();
}

class PPSFScoreReaderTest : public ::testing::Test {
  protected:
    // Goes through a real file and ZipImport::importScore, so the dispatcher's part is tested
    // along with the parser. The default name is reused for every case in the failure table;
    // opening with WriteOnly empties the file first, so no bytes of the previous case remain.
    ScoreImportResult open(const QByteArray &bytes,
                           const QString &name = QStringLiteral("song.ppsf"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The write is buffered, so the file has to be closed before the importer opens the same
        // path.
        file.close();
        return ZipImport::importScore(path);
    }

    // Turns the numeric code carried by the general import error back into the parser's own enum.
    // An error from another reader, or no error, gives nullopt, which equals none of the expected
    // values and so fails the comparison.
    static std::optional<PPSFParser::ParseError> readerError(const ScoreImportResult &result)
    {
        if (!result.error || result.error->readerCode != QStringLiteral("ppsf"))
            return std::nullopt;
        return PPSFParser::ParseError(result.error->readerErrorCode);
    }

    QTemporaryDir dir;
};

TEST_F(PPSFScoreReaderTest, AProjectOpensWithItsNotesTempoAndMetre)
{
    ZipTestArchive archive;
    // The project is the second member on purpose: it has to be found by name, not by position.
    archive.members = {{"Resources/readme.txt", "other members are ignored"},
                       {"ppsf.json", projectJson()}};
    // The upper-case extension must still be recognised, and the title is the file name without
    // it.
    const ScoreImportResult result = open(buildZip(archive), QStringLiteral("My Song.PPSF"));
    // The text after << is evaluated only when the assertion fails, so the error is not touched on
    // success.
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    const MusicDocument &document = *result.document;
    EXPECT_EQ(document.title, QStringLiteral("My Song"));
    ASSERT_EQ(document.tracks.size(), 1);
    ASSERT_EQ(document.tracks[0].notes.size(), 2);
    EXPECT_EQ(document.tracks[0].notes[1].lyric, QStringLiteral("く"));
    EXPECT_EQ(document.tracks[0].notes[1].pitch, 65);
    EXPECT_EQ(document.tempoMap[0].bpm, 150);
    EXPECT_EQ(document.timeSignatures[0].numerator, 3);
    EXPECT_TRUE(document.importNotices.isEmpty());

    // A stored (uncompressed) member reads the same.
    archive.members = {{"ppsf.json", projectJson(), false}};
    EXPECT_TRUE(open(buildZip(archive)).ok());
}

TEST_F(PPSFScoreReaderTest, EachWayOfFailingHasItsOwnMessage)
{
    // A well-formed archive whose only fault is the member's name, so it separates a missing
    // ppsf.json from a damaged file.
    ZipTestArchive withoutMember;
    withoutMember.members = {{"project.json", projectJson()}};
    ZipTestArchive unpackable;
    ZipTestMember member{"ppsf.json", projectJson()};
    member.method = 12; // a compression this reader does not unpack
    unpackable.members = {member};
    const QByteArray whole = buildZip(withoutMember);
    ZipTestArchive notJson;
    notJson.members = {{"ppsf.json", "{\"ppsf\": [1, 2"}};
    // The whole project is there, but its bytes do not match the directory.
    ZipTestArchive wrongChecksum;
    wrongChecksum.members = {{"ppsf.json", projectJson(), true, 0xFFFF, 0x12345678u}};
    ZipTestArchive cutShort;
    // The checksum is left unset here, so the one thing at odds with the data is the listed size,
    // 64 bytes more than the project has.
    cutShort.members = {{"ppsf.json", projectJson(), true, 0xFFFF, std::nullopt,
                         uint32_t(projectJson().size() + 64)}};

    // Neighbouring cases differ in one respect each. An empty file is broken, while other bytes
    // that are no archive are notZip. The older format's bytes need an explicit length because
    // they contain a NUL, where a plain literal would end. A zip keeps its directory at the end,
    // so the first 40 bytes of an archive still begin like one but have lost it.
    struct Case {
        const char *what;
        QByteArray bytes;
        PPSFParser::ParseError error;
    } cases[] = {
        {"zero bytes", QByteArray(), PPSFParser::ParseError::broken},
        {"the older format", QByteArray("PPSF\x00\x01 old binary project", 24),
         PPSFParser::ParseError::notZip},
        {"no ppsf.json", whole, PPSFParser::ParseError::notZipOrMissing},
        {"an unpackable member", buildZip(unpackable), PPSFParser::ParseError::broken},
        {"a cut-off archive", buildZip(unpackable).left(40), PPSFParser::ParseError::broken},
        {"a member that is not JSON", buildZip(notJson), PPSFParser::ParseError::invalidJSON},
        {"a member whose checksum fails", buildZip(wrongChecksum), PPSFParser::ParseError::broken},
        {"a member shorter than listed", buildZip(cutShort), PPSFParser::ParseError::broken},
    };
    for (const Case &c : cases) {
        const ScoreImportResult result = open(c.bytes);
        // Ends the test at the first file that opens after all, since the checks below read the
        // error.
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(readerError(result), c.error) << c.what;
        // The parser's wording must reach the user unchanged by the dispatcher.
        EXPECT_EQ(result.error->localizedDescription(), PPSFParser::localizedDescription(c.error))
            << c.what;
    }
}

} // namespace
} // namespace orvel
