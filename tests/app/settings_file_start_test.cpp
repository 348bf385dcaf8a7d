// The built orvel started with something in its settings file's place that
// is no settings file: it starts on its defaults, opens the song it is handed
// and writes a new settings file, keeps what was there aside unchanged, and
// quits cleanly.
#include "model/song_file.h"
#include "support/disk_entries.h"
#include "support/fifo_release.h"
#include "support/scratch_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace orvel;

namespace {

// The paths of home() and conf() hang on m_home, and the program gets the same folder for its
// session. A case calls freshHome() first, then puts its obstacle at conf(), then starts the
// program; a later freshHome() would wipe both.
class SettingsFileStartTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!QFileInfo(test::builtProgram(QStringLiteral("orvel"))).isExecutable())
            GTEST_SKIP() << "orvel is not built beside the tests";
        ASSERT_TRUE(m_home.isValid());
    }

    QString home(const QString &relative) const { return m_home.filePath(relative); }
    QString conf() const { return home(QStringLiteral(".config/Orvel/Orvel.conf")); }

    // A fresh home of the test's own, with a song of one note to open.
    QString freshHome()
    {
        // removeRecursively() deletes the home folder itself too, and the mkpath calls below make
        // it again at the same path, so m_home goes on naming it and nothing of the case before
        // survives.
        QDir(m_home.path()).removeRecursively();
        for (const char *folder : {".config/Orvel", ".local/share/Orvel", ".cache", "run"})
            EXPECT_TRUE(QDir(m_home.path()).mkpath(QString::fromLatin1(folder)));
        QFile::setPermissions(home(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MusicDocument song;
        song.title = QStringLiteral("Kept");
        song.tracks[0].notes.append(NoteEvent(480, 480, 60, 100, QStringLiteral("ら")));
        const QString path = home(QStringLiteral("song.rkproj"));
        // An empty optional means the song was written. EXPECT rather than ASSERT, as ASSERT needs
        // a function that returns void.
        EXPECT_FALSE(SongFile::writeToPath(song, path).has_value());
        return path;
    }

    // Runs orvel on the song until the settings file it writes names the
    // song in the recent list; false when that does not come within a minute.
    bool startUntilTheSongIsRecent(QProcess &app, const QString &song)
    {
        app.setProcessEnvironment(test::scratchSession(m_home.path()));
        app.setStandardOutputFile(QProcess::nullDevice());
        app.setStandardErrorFile(home(QStringLiteral("stderr.log")));
        app.start(test::builtProgram(QStringLiteral("orvel")), {song});
        if (!app.waitForStarted(30'000))
            return false;
        // The poll also ends when the program quits, which saves waiting out the minute; the state
        // asked after it then turns that ending into false.
        return test::pollUntil(
                   [&] {
                       // The entry is asked for its kind before its bytes: while a FIFO still lies
                       // at conf(), opening it to read could block this test until a writer came.
                       return app.state() == QProcess::NotRunning ||
                              (S_ISREG(test::entryMode(conf())) &&
                               test::bytesOf(conf()).contains("song.rkproj"));
                   },
                   60'000, 100) &&
               app.state() == QProcess::Running;
    }

    QTemporaryDir m_home;
};

TEST_F(SettingsFileStartTest, StartsOnItsDefaultsWithWhatWasThereKeptAside)
{
    // Settings of 5,242,920 bytes, 5 MiB of filling and 40 around it. The key fill is the mark
    // looked for later in the new file.
    const QByteArray large =
        "[General]\norvel.hasSeenIntro=true\nfill=" + QByteArray(5 * 1024 * 1024, 'x') + '\n';
    // make runs before the start and found twice after it, so found may only look. An ASSERT in
    // either lambda leaves that lambda alone, and the test goes on.
    struct Case {
        const char *what;
        std::function<void()> make;
        std::function<void(const QString &aside)> found;
        QString fifo; // let go after three seconds
    } cases[] = {
        {"a FIFO", [&] { ASSERT_TRUE(test::makeFifo(conf())); },
         [](const QString &aside) { EXPECT_TRUE(S_ISFIFO(test::entryMode(aside))); }, conf()},
        {"a folder",
         [&] { ASSERT_TRUE(QDir().mkpath(conf() + QStringLiteral("/inside"))); },
         [](const QString &aside) {
             EXPECT_TRUE(QFileInfo(aside + QStringLiteral("/inside")).isDir());
         },
         {}},
        {"a link to a FIFO",
         [&] {
             ASSERT_TRUE(test::makeFifo(home(QStringLiteral("fifo"))));
             ASSERT_TRUE(QFile::link(home(QStringLiteral("fifo")), conf()));
         },
         [&](const QString &aside) {
             EXPECT_EQ(QFileInfo(aside).symLinkTarget(), home(QStringLiteral("fifo")));
             EXPECT_TRUE(S_ISFIFO(test::entryMode(home(QStringLiteral("fifo")))));
         },
         home(QStringLiteral("fifo"))},
        {"a file of 5 MiB",
         [&] {
             QFile file(conf());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_EQ(file.write(large), large.size());
         },
         [&](const QString &aside) { EXPECT_EQ(test::bytesOf(aside), large); },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString song = freshHome();
        c.make();
        // Made after the FIFO exists and before the program starts, so a start that blocks on it
        // is let go and reported below through released(), not left hanging.
        std::optional<orvel::testing::FifoRelease> release;
        if (!c.fifo.isEmpty())
            release.emplace(c.fifo);
        QProcess app;
        EXPECT_TRUE(startUntilTheSongIsRecent(app, song))
            << test::bytesOf(home(QStringLiteral("stderr.log"))).toStdString();
        if (release)
            EXPECT_FALSE(release->released()) << "the start waited on the FIFO";
        const QString aside = conf() + QStringLiteral(".bad");
        c.found(aside);
        EXPECT_TRUE(test::terminateAndAwaitQuit(app, 30'000)) << "the program's quit failed";
        const QByteArray log = test::bytesOf(home(QStringLiteral("stderr.log")));
        EXPECT_TRUE(log.contains(QFile::encodeName(aside))) << log.toStdString();
        // Read after the quit, so that what the program writes while ending counts too.
        EXPECT_FALSE(test::bytesOf(conf()).contains("fill=")) << "the defaults, in a new file";
        c.found(aside);
    }
}

} // namespace
