#include "base/atomic_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFileTest, ClaimTakesOnlyAFreeName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath(QStringLiteral(".work.wav"));
    const QString first = dir.filePath(QStringLiteral("mix_live_1.wav"));
    const QString second = dir.filePath(QStringLiteral("mix_live_2.wav"));
    ASSERT_TRUE(writeFileAtomically(work, "ours"));
    ASSERT_TRUE(writeFileAtomically(first, "theirs"));

    QString error;
    EXPECT_EQ(claimFileName(work, first, &error), NameClaim::taken);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(first), "theirs") << "a taken name keeps its file";
    EXPECT_EQ(contents(work), "ours");

    EXPECT_EQ(claimFileName(work, second), NameClaim::claimed);
    EXPECT_EQ(contents(second), "ours");
    EXPECT_FALSE(QFile::exists(work));

    EXPECT_EQ(claimFileName(work, dir.filePath(QStringLiteral("x.wav")), &error),
              NameClaim::failed)
        << "the source is gone";
}

} // namespace
} // namespace orvel
