#include "base/staging_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel {
namespace {

class StagingFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        StagingFolders::setListFile(list());
    }
    void TearDown() override { StagingFolders::setListFile(QString()); }

    QString list() const { return m_dir.filePath(QStringLiteral("support/staging-folders.json")); }
    QString folder(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QByteArray listBytes() const
    {
        QFile file(list());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeList(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(list()).path());
        QFile file(list());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// Each folder is listed once, as a clean absolute path, in a JSON file made
// in a private support folder; what another process added stays; a folder
// taken off is listed again when it is staged in again.
TEST_F(StagingFoldersTest, FoldersAreListedOnceAndTakenOffAlone)
{
    EXPECT_TRUE(StagingFolders::listed().isEmpty());
    EXPECT_TRUE(StagingFolders::record(folder("Exports")));
    EXPECT_TRUE(StagingFolders::record(folder("Exports/../Exports/")));
    EXPECT_TRUE(StagingFolders::record(folder("Run")));
    EXPECT_EQ(StagingFolders::listed(), (QStringList{folder("Exports"), folder("Run")}));
    EXPECT_EQ(QJsonDocument::fromJson(listBytes())[QStringLiteral("folders")].toArray().size(), 2);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(list()).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Another process listed one meanwhile.
    writeList(QJsonDocument::fromJson(R"({"folders":[")" + folder("Exports").toUtf8() + R"(",")" +
                                      folder("Run").toUtf8() + R"(",")" + folder("Late").toUtf8() +
                                      R"("]})")
                  .toJson());
    EXPECT_TRUE(StagingFolders::forget({folder("Exports"), folder("Never listed")}));
    EXPECT_EQ(StagingFolders::listed(), (QStringList{folder("Run"), folder("Late")}));
    EXPECT_TRUE(StagingFolders::record(folder("Exports")));
    EXPECT_EQ(StagingFolders::listed(),
              (QStringList{folder("Run"), folder("Late"), folder("Exports")}));
}

// A list that is not the program's own reads as empty, or as the entries
// that are; the next record writes a list of its own. A list that is no
// regular file is neither read nor written, and never waited on.
TEST_F(StagingFoldersTest, AListThatIsNotTheProgramsIsReadForWhatItHolds)
{
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList listed;
    } cases[] = {
        {"not JSON", "/home/singer/Documents\n", {}},
        {"an array", R"(["/a"])", {}},
        {"another key", R"({"dirs":["/a"]})", {}},
        {"odd entries",
         R"({"folders":["/a","rel/b","/c/../d",3,null,"/a","/e"],"more":1})",
         {QStringLiteral("/a"), QStringLiteral("/e")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.bytes);
        StagingFolders::setListFile(QString());
        StagingFolders::setListFile(list()); // forget what this process knew
        EXPECT_EQ(StagingFolders::listed(), c.listed);
        EXPECT_TRUE(StagingFolders::record(folder("Exports")));
        EXPECT_EQ(StagingFolders::listed(), c.listed + QStringList{folder("Exports")});
    }

    QFile::remove(list());
    ASSERT_EQ(::mkfifo(QFile::encodeName(list()).constData(), 0600), 0);
    StagingFolders::setListFile(QString());
    StagingFolders::setListFile(list());
    EXPECT_TRUE(StagingFolders::listed().isEmpty());
    EXPECT_FALSE(StagingFolders::record(folder("Run")));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(list()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
} // namespace orvel
