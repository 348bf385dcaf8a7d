#include "synthesis/audition_store.h"

#include "base/app_language.h"
#include "base/private_temp_folder.h"
#include "support/disk_entries.h"
#include "support/fifo_release.h"
#include "synthesis/neutrino_folder_fixture.h"
#include "synthesis/run_helpers.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace orvel {
namespace {

using State = AuditionStore::State;
using test::ScopedEnv;
using test::waitUntil;

// --- The score and the cache name -------------------------------------------------------

TEST(AuditionScoreTest, ScoreBytesAndCacheNameAreFixed)
{
    const QByteArray &score = AuditionStore::auditionScore();
    EXPECT_EQ(score.size(), 2057);
    EXPECT_EQ(score.count('\n'), 21) << "22 lines, no line feed after the last";
    EXPECT_FALSE(score.endsWith('\n'));
    EXPECT_TRUE(score.contains("<text>ま</text></lyric></note>"));
    EXPECT_EQ(AuditionStore::hashText("abc"), QStringLiteral("3fefj93c8lq0t"));
    EXPECT_EQ(AuditionStore::hashText(score), QStringLiteral("2wdbbj7i83vuo"));
    EXPECT_EQ(AuditionStore::cacheFileName(QStringLiteral("Voice A")),
              QStringLiteral("Voice A-2wdbbj7i83vuo.wav"));

    AuditionStore store(QStringLiteral("/nonexistent-root/cache"));
    for (const char *unsafe : {"", ".", "..", "a/b"})
        EXPECT_TRUE(store.cachedWAVPath(QString::fromUtf8(unsafe)).isEmpty()) << unsafe;
}

TEST(AuditionScoreTest, AuditionConfigKeepsOnlyWhatTheCacheNameCanTellApart)
{
    NEUTRINOConfig user;
    user.neutrinoDirectory = QStringLiteral("/n");
    user.selectedCharacterName = QStringLiteral("Main");
    user.numThreads = 7;
    user.useGpu = true;
    user.transposeKey = 5;
    user.supportModel = QStringLiteral("Other");
    user.singlePhraseMode = true;
    user.skipTiming = user.skipF0 = user.skipMelspec = user.skipWav = true;
    const NEUTRINOConfig c = AuditionStore::auditionConfig(user, QStringLiteral("Voice"));
    EXPECT_EQ(c.selectedCharacterName, QStringLiteral("Voice"));
    EXPECT_EQ(c.numThreads, 7);
    EXPECT_TRUE(c.useGpu);
    EXPECT_EQ(c.transposeKey, 0);
    EXPECT_TRUE(c.supportModel.isEmpty());
    EXPECT_FALSE(c.singlePhraseMode || c.skipTiming || c.skipF0 || c.skipMelspec || c.skipWav);
}

// --- The store over the stand-in NEUTRINO -------------------------------------------------

class AuditionStoreTest : public test::NeutrinoFolderFixture {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        ASSERT_TRUE(cache.isValid());
    }

    NEUTRINOConfig fakeConfig() const
    {
        NEUTRINOConfig c;
        c.neutrinoDirectory = QStringLiteral(ORVEL_FAKE_NEUTRINO);
        c.selectedCharacterName = QStringLiteral("TestVoiceA");
        return c;
    }

    void putInCache(const QString &voice)
    {
        QFile f(store.cachedWAVPath(voice));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF cached");
    }

    bool settled(const QString &voice)
    {
        return waitUntil([&] { return !store.inFlight().contains(voice); }, 60'000);
    }

    QTemporaryDir cache;
    AuditionStore store{cache.path()};
};

TEST_F(AuditionStoreTest, RunsNeutrinoCachesTheTrimmedWavAndThenServesTheCache)
{
    QSignalSpy changes(&store, &AuditionStore::stateChanged);
    bool done = false;
    store.synthesizeAudition(QStringLiteral("TestVoiceA"), fakeConfig(), [&] { done = true; });
    EXPECT_EQ(store.state(QStringLiteral("TestVoiceA")), State::preparing(0));
    EXPECT_TRUE(store.inFlight().contains(QStringLiteral("TestVoiceA")));

    // A second call while the first runs does nothing but answer.
    bool secondDone = false;
    store.synthesizeAudition(QStringLiteral("TestVoiceA"), fakeConfig(),
                             [&] { secondDone = true; });
    EXPECT_TRUE(secondDone);
    EXPECT_FALSE(done);

    ASSERT_TRUE(settled(QStringLiteral("TestVoiceA")));
    EXPECT_TRUE(done);
    const State ready = store.state(QStringLiteral("TestVoiceA"));
    ASSERT_EQ(ready.kind, State::Kind::Ready) << ready.message.toStdString();
    EXPECT_EQ(ready.path, store.cachedWAVPath(QStringLiteral("TestVoiceA")));
    EXPECT_TRUE(QFile::exists(ready.path));
    EXPECT_GE(changes.count(), 2);

    // A cache hit is ready at once, without a run.
    AuditionStore again(cache.path());
    again.synthesizeAudition(QStringLiteral("TestVoiceA"), fakeConfig());
    EXPECT_EQ(again.state(QStringLiteral("TestVoiceA")), State::ready(ready.path));
    EXPECT_TRUE(again.inFlight().isEmpty());
}

TEST_F(AuditionStoreTest, RequestPutsTheFirstVoiceFirstAndQueuesTheRest)
{
    NEUTRINOConfig config = fakeConfig();
    putInCache(QStringLiteral("TestVoiceB"));
    store.request({QStringLiteral("A"), QStringLiteral("TestVoiceB"), QStringLiteral("TestVoiceA")},
                  QStringLiteral("TestVoiceA"), config);
    EXPECT_EQ(store.state(QStringLiteral("TestVoiceB")).kind, State::Kind::Ready);
    EXPECT_TRUE(store.inFlight().contains(QStringLiteral("TestVoiceA")));
    EXPECT_EQ(store.queue(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(store.state(QStringLiteral("A")).kind, State::Kind::Idle);

    // After C's run the queue moves on to A (an unlisted voice: it fails).
    ASSERT_TRUE(waitUntil([&] { return store.state(QStringLiteral("A")).kind == State::Kind::Failed; },
                          60'000));
    EXPECT_EQ(store.state(QStringLiteral("TestVoiceA")).kind, State::Kind::Ready);
    EXPECT_TRUE(store.queue().isEmpty());
}

TEST_F(AuditionStoreTest, ProgressShowsAsAFractionAndALateReportChangesNothing)
{
    // A NEUTRINO that reports 25 and 70 % and then ends without a WAV.
    const QString folder =
        installation(QStringLiteral("steps"), "echo '25%'; sleep 0.2; echo '70%'; sleep 0.2; "
                                              "echo '99%'; exit 0\n");
    QDir().mkpath(folder + QStringLiteral("/model/V"));
    NEUTRINOConfig config = fakeConfig();
    config.neutrinoDirectory = folder;
    QList<double> seen;
    QObject::connect(&store, &AuditionStore::stateChanged, &store, [&] {
        const State s = store.state(QStringLiteral("V"));
        if (s.kind == State::Kind::Preparing)
            seen.append(s.progress);
    });
    store.synthesizeAudition(QStringLiteral("V"), config);
    ASSERT_TRUE(settled(QStringLiteral("V")));
    const State ended = store.state(QStringLiteral("V"));
    EXPECT_EQ(ended.kind, State::Kind::Failed);
    // Reports still queued when the run ended find it over.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(store.state(QStringLiteral("V")), ended);
    EXPECT_TRUE(seen.contains(0.25)) << seen.size();
    EXPECT_TRUE(seen.contains(0.7)) << seen.size();
}

TEST_F(AuditionStoreTest, EachFailureHasItsMessage)
{
    const QString noRun = QStringLiteral("この音源で試聴を作れませんでした。NEUTRINO の設定をご確認ください。");
    {
        ScopedEnv fail("FAKE_NEUTRINO_MODE", "fail");
        store.synthesizeAudition(QStringLiteral("TestVoiceA"), fakeConfig());
        ASSERT_TRUE(settled(QStringLiteral("TestVoiceA")));
        EXPECT_EQ(store.state(QStringLiteral("TestVoiceA")), State::failed(noRun));
    }
    // Unlisted names never become paths.
    for (const char *name : {"../escape", "NoSuchVoice"}) {
        store.synthesizeAudition(QString::fromUtf8(name), fakeConfig());
        EXPECT_EQ(store.state(QString::fromUtf8(name)), State::failed(noRun)) << name;
        EXPECT_TRUE(store.inFlight().isEmpty());
    }

    // A NEUTRINO that succeeds without singing: no WAV. It also records its
    // command line, which carries none of the options an audition leaves out.
    const QString args = temp.filePath(QStringLiteral("args.txt"));
    installation(QStringLiteral("quiet"),
                 QStringLiteral("echo \"$@\" > '%1'; exit 0\n").arg(args).toUtf8());
    QDir().mkpath(home() + QStringLiteral("/quiet/model/Quiet"));
    NEUTRINOConfig config = fakeConfig();
    config.neutrinoDirectory = home() + QStringLiteral("/quiet");
    config.transposeKey = 3;
    config.supportModel = QStringLiteral("Quiet");
    config.singlePhraseMode = true;
    config.skipWav = config.skipF0 = config.skipTiming = config.skipMelspec = true;
    store.synthesizeAudition(QStringLiteral("Quiet"), config);
    ASSERT_TRUE(settled(QStringLiteral("Quiet")));
    EXPECT_EQ(store.state(QStringLiteral("Quiet")),
              State::failed(QStringLiteral("試聴の音が出来ませんでした")));
    QFile recorded(args);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QStringList words = QString::fromUtf8(recorded.readAll()).simplified().split(QLatin1Char(' '));
    for (const char *option : {"-f", "-S", "-p", "--skip-timing", "--skip-f0", "--skip-melspec",
                               "--skip-wav"})
        EXPECT_FALSE(words.contains(QString::fromUtf8(option))) << option;
    EXPECT_TRUE(words.contains(QStringLiteral("-n")));
}

// A singer that ends well but leaves no WAV that reads: the audition fails
// with what is wrong with the WAV, and nothing is cached. The window's
// thread is never held: its pulse keeps firing through the run, and the
// release of a FIFO, armed before the run for two seconds on, is never
// needed.
TEST_F(AuditionStoreTest, AWavThatDoesNotReadFailsTheAuditionWithItsReason)
{
    const QString voice = QStringLiteral("TestVoiceA");
    const QString wav = PrivateTempFolder::path() + QStringLiteral("/orvel-audition-") + voice +
                        QStringLiteral("/output.wav");
    const struct {
        const char *take;
        const char *reason;
        bool fifo;
    } rows[] = {
        {"fifo-link", "通常のファイルではありません", true},
        {"fifo", "通常のファイルではありません", true},
        {"zero-link", "通常のファイルではありません", false}, // a link to /dev/zero, only read
        {"empty", "空のファイルです", false},
        {"random", "音声ファイルとして読めません（", false},
        {"huge", "ファイルが大きすぎます", false}, // 300 MiB, past the bound
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.take);
        QFile::remove(store.cachedWAVPath(voice)); // each row sings anew
        const ScopedEnv damage("FAKE_NEUTRINO_TAKE", row.take);
        QElapsedTimer clock;
        clock.start();
        qint64 lastPulse = 0, longestGap = 0;
        QTimer pulse;
        pulse.setInterval(20);
        QObject::connect(&pulse, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - lastPulse);
            lastPulse = clock.elapsed();
        });
        std::unique_ptr<testing::FifoRelease> release;
        if (row.fifo)
            release = std::make_unique<testing::FifoRelease>(wav, std::chrono::seconds(2));
        pulse.start();

        store.synthesizeAudition(voice, fakeConfig());
        ASSERT_TRUE(settled(voice));
        longestGap = std::max(longestGap, clock.elapsed() - lastPulse);
        EXPECT_LT(longestGap, 1000) << "the window's thread was held";
        if (release)
            EXPECT_FALSE(release->released()) << "the audition waited on the FIFO";

        const State failed = store.state(voice);
        EXPECT_EQ(failed.kind, State::Kind::Failed);
        EXPECT_TRUE(failed.message.startsWith(QStringLiteral("試聴の音を使えませんでした（") +
                                              QString::fromUtf8(row.reason)))
            << failed.message.toStdString();
        EXPECT_FALSE(store.readyWAVPath(voice));
    }
}

// What a run sang is stored off the window's thread: a store held until the
// window's timer has ticked is let go by that tick. Stored on the window's
// thread, the hold would keep the timer from ticking and end only at its
// bound, which the test then sees; it never hangs either way.
TEST_F(AuditionStoreTest, WhatARunSangIsStoredWhileTheWindowsTimerKeepsTicking)
{
    const QString voice = QStringLiteral("TestVoiceA");
    std::atomic<bool> held{false}, tickedWhileHeld{false}, letGoByBound{false};
    store.setBeforeStoring([&] {
        held = true;
        QDeadlineTimer bound(3000);
        while (!tickedWhileHeld && !bound.hasExpired())
            QThread::msleep(5);
        letGoByBound = !tickedWhileHeld;
    });
    QTimer pulse;
    pulse.setInterval(20);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        if (held)
            tickedWhileHeld = true;
    });
    pulse.start();

    store.synthesizeAudition(voice, fakeConfig());
    ASSERT_TRUE(settled(voice));
    ASSERT_TRUE(held) << "the run never reached its store";
    EXPECT_FALSE(letGoByBound) << "the store held the window's thread";
    EXPECT_EQ(store.state(voice).kind, State::Kind::Ready) << store.state(voice).message.toStdString();
}

// The cache file's name held by a FIFO, a link to one or a folder: the
// audition is not saved, says why, and what was there is left as it was.
TEST_F(AuditionStoreTest, ACacheNameHeldByWhatIsNotARegularFileIsLeftAsItIs)
{
    const QString voice = QStringLiteral("TestVoiceA");
    const QString cached = store.cachedWAVPath(voice);
    const QString fifo = cache.filePath(QStringLiteral("elsewhere.fifo"));
    ASSERT_TRUE(test::makeFifo(fifo));
    const struct {
        const char *what;
        std::function<bool()> make;
        mode_t kind;
    } rows[] = {
        {"a FIFO", [&] { return test::makeFifo(cached); }, S_IFIFO},
        {"a link to a FIFO", [&] { return QFile::link(fifo, cached); }, S_IFLNK},
        {"a folder", [&] { return QDir().mkpath(cached); }, S_IFDIR},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.make());
        store.synthesizeAudition(voice, fakeConfig());
        ASSERT_TRUE(settled(voice));
        EXPECT_EQ(store.state(voice),
                  State::failed(QStringLiteral(
                      "試聴の音を保存できませんでした（通常のファイルではありません）")));
        const mode_t mode = test::entryMode(cached);
        ASSERT_NE(mode, mode_t(0));
        EXPECT_EQ(mode & S_IFMT, row.kind);
        ASSERT_TRUE(QFile::remove(cached) || QDir(cached).removeRecursively());
    }
}

TEST_F(AuditionStoreTest, AStaleWavOfAnEarlierRunIsNotTakenForANewOne)
{
    store.synthesizeAudition(QStringLiteral("TestVoiceA"), fakeConfig());
    ASSERT_TRUE(settled(QStringLiteral("TestVoiceA")));
    ASSERT_EQ(store.state(QStringLiteral("TestVoiceA")).kind, State::Kind::Ready);
    ASSERT_TRUE(QFile::remove(store.cachedWAVPath(QStringLiteral("TestVoiceA"))));

    // The same voice again, with a NEUTRINO that sings nothing: the first
    // run's WAV must not be taken for this one's.
    const QString folder = installation(QStringLiteral("quiet"), "exit 0\n");
    QDir().mkpath(folder + QStringLiteral("/model/TestVoiceA"));
    NEUTRINOConfig config = fakeConfig();
    config.neutrinoDirectory = folder;
    store.synthesizeAudition(QStringLiteral("TestVoiceA"), config);
    ASSERT_TRUE(settled(QStringLiteral("TestVoiceA")));
    EXPECT_EQ(store.state(QStringLiteral("TestVoiceA")),
              State::failed(QStringLiteral("試聴の音が出来ませんでした")));
}

} // namespace
} // namespace orvel
