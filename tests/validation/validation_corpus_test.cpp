// Every sample score the readers can open validates without an error of the
// check itself: the issues come back sorted and point at real tracks.
#include "validation/validation_song_fixture.h"

#include "import/zip_import.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace orvel::test;

class ValidationCorpusTest : public ValidationFixture {};

TEST_F(ValidationCorpusTest, EveryReadableSampleValidates)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "no sample corpus";
    int validated = 0;
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QStringLiteral(".tsv")) || path.endsWith(QStringLiteral(".md")))
            continue;
        const ScoreImportResult result = ZipImport::importScore(path);
        if (!result.ok())
            continue;
        const MusicDocument &document = *result.document;
        const auto issues = ValidationIssue::validate(document, 0, false);
        for (qsizetype i = 1; i < issues.size(); ++i) {
            const auto &a = issues[i - 1];
            const auto &b = issues[i];
            ASSERT_TRUE(a.severity < b.severity || (a.severity == b.severity && a.tick <= b.tick)) << path.toStdString();
        }
        for (const auto &issue : issues) {
            EXPECT_FALSE(issue.message.isEmpty()) << path.toStdString();
            EXPECT_TRUE(issue.wholeSong || issue.trackIndex < qMax<qsizetype>(document.tracks.size(), 1))
                << path.toStdString();
        }
        ++validated;
    }
    RecordProperty("validated", validated);
}

} // namespace
} // namespace orvel
