// Every Synthesizer V project of the shared corpus (editor versions 113 to
// 196), read through the import dispatcher as a user would open it, and the
// same projects with a byte-order mark and as several saves in one file.
#include "import/zip_import.h"

#include "base/app_language.h"
#include "import/svp/svp_fixture.h"
#include "import/svp/svp_parser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// ORVEL_SHARED_CORPUS has to be a string literal defined by the build, because it is joined to
// "/svp" at compile time.
QString corpusFolder()
{
    return QStringLiteral(ORVEL_SHARED_CORPUS "/svp");
}

// A file that cannot be opened is recorded as a failure and read as empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// What one corpus file must give after import. Names and note counts are listed per track, in the
// document's order.
struct Expected {
    const char *file;
    QStringList trackNames;
    QList<qsizetype> noteCounts;
    double bpm;
    QStringList noticeKeys; // every notice, in order
};

// The notice keys are compared in order: in the four-track project both notices of one track come
// before those of the next, and the number in brackets runs from 0 to 3. Names pass through
// fromUtf8 because several are not ASCII.
QList<Expected> expectations()
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    return {
        {"bobo_aurora.svp",
         {s("Track")},
         {245},
         85,
         {s("synthParameters[0]"), s("foreignVoiceTrack[0]")}},
        {"bobo_wings.svp",
         {s("未命名音軌")},
         {153},
         144,
         {s("synthParameters[0]"), s("foreignVoiceTrack[0]")}},
        {"egon_loudness.svp",
         {s("Unnamed Track")},
         {3},
         120,
         {s("synthParameters[0]"), s("foreignVoiceTrack[0]")}},
        {"lukas_test.svp", {s("Main Vocal")}, {442}, 130, {}},
        {"schef_walk_on_by_synthv.svp",
         {s("sopran"), s("alt"), s("tenor"), s("bas")},
         {155, 155, 155, 155},
         120,
         {s("synthParameters[0]"), s("foreignVoiceTrack[0]"), s("synthParameters[1]"),
          s("foreignVoiceTrack[1]"), s("synthParameters[2]"), s("foreignVoiceTrack[2]"),
          s("synthParameters[3]"), s("foreignVoiceTrack[3]")}},
        {"uf3_template.svp", {s("Track")}, {1}, 120, {}},
        {"ufts_10tracks.svp",
         {s("1"), s("2"), s("3"), s("4"), s("5"), s("6"), s("7"), s("8"), s("9"), s("10")},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         120,
         {}},
        {"ufts_generated_synthV.svp", {s("Track 1")}, {8}, 120, {}},
        {"ufts_synthv.svp", {s("無名トラック")}, {8}, 120, {}},
    };
}

class SVPCorpusTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a machine without the corpus
        // reports a skip, not a failure.
        if (!QDir(corpusFolder()).exists())
            GTEST_SKIP() << "the shared corpus is not available";
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }

    // The file is closed when it goes out of scope at the return, so the bytes are written out
    // before the caller opens the path.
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

TEST_F(SVPCorpusTest, EveryProjectOpensWithItsTracksTempoMetreAndNotices)
{
    QStringList seen;
    for (const Expected &e : expectations()) {
        SCOPED_TRACE(e.file);
        const QString path = corpusFolder() + u'/' + QString::fromUtf8(e.file);
        // A listed file that is absent is passed over here. It is missing from both lists compared
        // at the end, so a partial corpus still passes.
        if (!QFile::exists(path))
            continue;
        seen.append(QString::fromUtf8(e.file));
        const ScoreImportResult result = ZipImport::importScore(path);
        // This ends the whole test, so the projects after a failing one are not looked at.
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
        const MusicDocument &document = *result.document;

        QStringList names;
        QList<qsizetype> counts;
        for (const MusicTrack &track : document.tracks) {
            names.append(track.name);
            counts.append(track.notes.size());
        }
        EXPECT_EQ(names, e.trackNames);
        EXPECT_EQ(counts, e.noteCounts);
        ASSERT_FALSE(document.tempoMap.isEmpty());
        EXPECT_EQ(document.tempoMap[0].tick, 0);
        EXPECT_EQ(document.tempoMap[0].bpm, e.bpm);
        // Every project in the corpus is expected to have a single metre with numerator 4.
        ASSERT_EQ(document.timeSignatures.size(), 1);
        EXPECT_EQ(document.timeSignatures[0].numerator, 4);
        EXPECT_EQ(testing::noticeKeys(document), e.noticeKeys);
        EXPECT_EQ(document.title, ZipImport::baseName(path));
        // Notices have to be sealed by the time the dispatcher hands over the document.
        for (const ImportNotice &notice : document.importNotices)
            EXPECT_TRUE(notice.isSealed);
    }
    // Every .svp of the corpus has its row above.
    QStringList present = QDir(corpusFolder()).entryList({QStringLiteral("*.svp")}, QDir::Files);
    // The table's order and the folder listing's order need not agree, so both lists are sorted
    // before they are compared.
    present.sort();
    seen.sort();
    EXPECT_EQ(seen, present);
}

TEST_F(SVPCorpusTest, AByteOrderMarkAndSeveralSavesInOneFileReadTheNewestProject)
{
    // The two projects both have 8 notes, so a note count cannot tell which one was read. Their
    // track names differ, and the last check uses that.
    const QByteArray newest = readFile(corpusFolder() + QStringLiteral("/ufts_synthv.svp"));
    const QByteArray older =
        readFile(corpusFolder() + QStringLiteral("/ufts_generated_synthV.svp"));
    ASSERT_FALSE(newest.isEmpty());
    // A failed import gives an empty list, which then differs from the expected lyrics, and the
    // missing document is not touched.
    const auto lyricsIn = [&](const QString &name, const QByteArray &bytes) {
        const ScoreImportResult result = ZipImport::importScore(write(name, bytes));
        EXPECT_TRUE(result.ok()) << name.toStdString();
        return result.ok() ? testing::lyricsOf(result.document->tracks[0]) : QStringList();
    };
    const QStringList expected = lyricsIn(QStringLiteral("plain.svp"), newest);
    ASSERT_EQ(expected.size(), 8);

    // The three UTF-8 mark bytes before the JSON must not change what is read.
    EXPECT_EQ(lyricsIn(QStringLiteral("bom.svp"), QByteArray("\xEF\xBB\xBF") + newest), expected);
    // Version 113 and version 153 in one file, in either order.
    const QByteArray nul(1, '\0');
    // The saves are separated by a single NUL byte, built by length and value because a string
    // literal of "\0" would count as empty.
    EXPECT_EQ(lyricsIn(QStringLiteral("older-first.svp"), older + nul + newest), expected);
    // With the newer save first, a reader that simply took the last one would return the wrong
    // project.
    EXPECT_EQ(lyricsIn(QStringLiteral("newer-first.svp"), newest + nul + older), expected);
    // Asks the parser directly which save it picked: the track must carry the newer project's
    // name, not "Track 1" from the older one.
    const auto track = SVPParser::readProjectJSON(older + nul + newest)->value(u"tracks").toArray();
    EXPECT_EQ(track.at(0).toObject().value(u"name").toString(), QStringLiteral("無名トラック"));
}

} // namespace
} // namespace orvel
