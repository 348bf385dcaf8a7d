/*
 * Checks how a summary (track count, voice, colour and modification date) is loaded from a song
 * file on disk. The tests write small files into a temporary folder and compare the result with
 * expected values. Between them they separate three outcomes: nothing at all for a missing path,
 * the date alone for content or file kinds that are not accepted, and the full set for a readable
 * song. The last test makes sure that loading doesn't block on a FIFO.
 */
#include "app/recent/recent_project_summary.h"

#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace orvel {
namespace {

class RecentProjectSummaryTest : public ::testing::Test {
  protected:
    // The file is closed before the path is returned, so its bytes are on disk and its
    // modification time is settled when the caller reads them. EXPECT is used because gtest's
    // ASSERT macros can't be used in a function that returns a value.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(RecentProjectSummaryTest, AMissingFileGivesTheEmptySummary)
{
    EXPECT_EQ(RecentProjectSummary::load(m_dir.filePath(QStringLiteral("gone.rkproj"))),
              RecentProjectSummary{});
}

TEST_F(RecentProjectSummaryTest, ReadsTheHeadOfSongFiles)
{
    // An absent trackCount differs from 0: an empty tracks array gives 0, while a missing or null
    // tracks key gives no count. The colour likewise tells absent from present.
    struct Case {
        const char *name;
        QString file;
        QByteArray json;
        std::optional<int> trackCount;
        QString voice;
        std::optional<QString> colorHex;
    };
    // The first track has an empty voice and the second has none, so the third supplies both voice
    // and colour: the result is 3 tracks, Voice B and #FFEEDD, not the first track's #AABBCC.
    const QByteArray voiceB = R"({"title":"x","tracks":[
        {"characterName":"","colorHex":"#AABBCC","notes":[{"pitch":60}]},
        {"colorHex":"#DDEEFF","isMuted":true},
        {"characterName":"Voice B","colorHex":"#FFEEDD","isMuted":false}]})";
    // The colour comes from the track that supplied the voice, even when that track has none, as
    // with M. Without any voice it comes from the first track only: in the row without a first
    // colour, the second track's #654321 is not used.
    const QList<Case> cases = {
        {"extension in capitals", QStringLiteral("Song.RKPROJ"),
         R"({"tracks":[{"characterName":"A","colorHex":"#112233"}]})", 1, QStringLiteral("A"),
         QStringLiteral("#112233")},
        {"empty tracks", QStringLiteral("empty.rkproj"), R"({"tracks":[]})", 0, {}, {}},
        {"no tracks key", QStringLiteral("none.rkproj"), R"({"title":"x"})", {}, {}, {}},
        {"null tracks", QStringLiteral("null.rkproj"), R"({"tracks":null})", {}, {}, {}},
        {"first voiced track wins", QStringLiteral("b.rkproj"), voiceB, 3, QStringLiteral("Voice B"),
         QStringLiteral("#FFEEDD")},
        {"muted voiced track still wins", QStringLiteral("m.rkproj"),
         R"({"tracks":[{"characterName":"M","isMuted":true},{"characterName":"N"}]})", 2,
         QStringLiteral("M"), {}},
        {"no voices: the first track's colour", QStringLiteral("nv.rkproj"),
         R"({"tracks":[{"characterName":"","colorHex":"#123456"},{"characterName":null}]})", 2, {},
         QStringLiteral("#123456")},
        {"no voices, first track without colour", QStringLiteral("nc.rkproj"),
         R"({"tracks":[{},{"colorHex":"#654321"}]})", 2, {}, {}},
        {"null keys count as absent", QStringLiteral("nk.rkproj"),
         R"({"tracks":[{"characterName":null,"colorHex":null,"isMuted":null}]})", 1, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.file, c.json);
        const RecentProjectSummary summary = RecentProjectSummary::load(path);
        EXPECT_EQ(summary.trackCount, c.trackCount);
        EXPECT_EQ(summary.voice, c.voice);
        EXPECT_EQ(summary.colorHex, c.colorHex);
        // The date is dereferenced on the next line, so its absence has to end the test here.
        ASSERT_TRUE(summary.modified.has_value());
        EXPECT_EQ(*summary.modified, QFileInfo(path).lastModified());
    }
}

TEST_F(RecentProjectSummaryTest, UnreadableHeadsAndOtherFilesKeepOnlyTheDate)
{
    const QByteArray song = R"({"tracks":[{"characterName":"A"}]})";
    // Builds 100 nested arrays, placed under an unrelated key beside a valid empty tracks array.
    // Were the nesting accepted, the count would be 0; the expected result has no count.
    QByteArray deep;
    for (int i = 0; i < 100; ++i)
        deep += "[";
    for (int i = 0; i < 100; ++i)
        deep += "]";
    // The first two rows hold a valid song under other extensions, so the name alone decides. In
    // the others one wrong type or broken piece voids the whole summary: a text isMuted also
    // discards the valid voice A beside it.
    const QList<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("song.rkproj.bak"), song},
        {QStringLiteral("score.musicxml"), song},
        {QStringLiteral("string-muted.rkproj"), R"({"tracks":[{"characterName":"A","isMuted":"yes"}]})"},
        {QStringLiteral("number-voice.rkproj"), R"({"tracks":[{"characterName":3}]})"},
        {QStringLiteral("object-tracks.rkproj"), R"({"tracks":{"characterName":"A"}})"},
        {QStringLiteral("array-track.rkproj"), R"({"tracks":[["A"]]})"},
        {QStringLiteral("invalid.rkproj"), "{\"tracks\":[{\"characterName\":\"A\""},
        {QStringLiteral("top-level-array.rkproj"), "[]"},
        {QStringLiteral("deep.rkproj"), "{\"tracks\":[],\"x\":" + deep + "}"},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString path = write(name, bytes);
        // Everything but the date stays at its default, so comparing whole summaries also catches
        // a voice, count or colour that was kept by mistake.
        RecentProjectSummary expected;
        expected.modified = QFileInfo(path).lastModified();
        EXPECT_EQ(RecentProjectSummary::load(path), expected);
    }
}

// A recent path that has become a FIFO or a folder gives its date and is
// not read: a plain read would wait on the FIFO for good.
TEST_F(RecentProjectSummaryTest, AFifoOrFolderInPlaceOfTheSongIsNotRead)
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.rkproj"));
    // A FIFO with no writer blocks a plain open for reading, which is the case the release helper
    // below watches for.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_dir.filePath(QStringLiteral("folder.rkproj"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        // Set up before the load so that a blocked read can end and fail the test instead of
        // hanging it. It names the FIFO in both rows, though the folder row never loads that path.
        testing::FifoRelease release(fifo);
        RecentProjectSummary expected;
        expected.modified = QFileInfo(path).lastModified();
        EXPECT_EQ(RecentProjectSummary::load(path), expected);
        EXPECT_FALSE(release.released()) << "the summary waited on the FIFO";
    }
}

} // namespace
} // namespace orvel
