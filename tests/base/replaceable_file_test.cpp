#include "base/replaceable_file.h"

#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel {
namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A socket file bound at `path`; the descriptor stays open until closed.
int boundSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(),
                std::min(size_t(name.size()), sizeof address.sun_path - 1));
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What a writer may replace, by what is at the path. A link counts as what
// it names; only a look the file system refuses is left to the writer.
TEST(ReplaceableFileTest, OnlyNothingOrARegularFileMayBeReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto at = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    QFile regular(at("song.rkproj"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    const int socket = boundSocket(at("socket"));
    ASSERT_GE(socket, 0);
    ASSERT_TRUE(QFile::link(at("song.rkproj"), at("link-to-file")));
    ASSERT_TRUE(QFile::link(at("gone"), at("link-to-nothing")));
    ASSERT_TRUE(QFile::link(at("fifo"), at("link-to-fifo")));
    ASSERT_TRUE(QFile::link(at("folder"), at("link-to-folder")));
    ASSERT_TRUE(QFile::link(at("link-to-fifo"), at("link-to-link-to-fifo")));

    using Kind = ReplaceableFile::Kind;
    const struct {
        const char *name;
        Kind kind;
    } cases[] = {
        {"missing", Kind::Nothing},
        {"song.rkproj", Kind::RegularFile},
        {"link-to-file", Kind::RegularFile},
        {"link-to-nothing", Kind::Nothing},
        {"fifo", Kind::NotRegularFile},
        {"link-to-fifo", Kind::NotRegularFile},
        {"link-to-link-to-fifo", Kind::NotRegularFile},
        {"folder", Kind::NotRegularFile},
        {"link-to-folder", Kind::NotRegularFile},
        {"socket", Kind::NotRegularFile},
        // A file where a folder should be: the write finds ENOTDIR itself.
        {"song.rkproj/inside", Kind::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceableFile::at(at(c.name)), c.kind);
        QString refusal;
        EXPECT_EQ(ReplaceableFile::check(at(c.name), &refusal), c.kind != Kind::NotRegularFile);
        EXPECT_EQ(refusal,
                  c.kind == Kind::NotRegularFile ? ReplaceableFile::refusalText() : QString());
    }
    ::close(socket);
}

// A file kept elsewhere behind a link (a dotfiles folder) stays there: the
// link is left as it is and the file it names gets the new bytes.
TEST(ReplaceableFileTest, AnAtomicWriteGoesThroughALinkToARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = dir.filePath(QStringLiteral("dotfiles/settings.json"));
    const QString link = dir.filePath(QStringLiteral("settings.json"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("dotfiles"))));
    ASSERT_TRUE(writeFileAtomically(kept, "old"));
    ASSERT_TRUE(QFile::link(kept, link));

    ASSERT_TRUE(writeFileAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), kept);
    EXPECT_EQ(contents(kept), "new");
}

} // namespace
} // namespace orvel
