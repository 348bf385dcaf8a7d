#include "app/picture_decode_pool.h"

#include "app/single_instance.h"
#include "support/held_picture_decodes.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace orvel {
namespace {

// The end of the program says in its log that it has dropped the decodes
// not yet begun and waits for those under way.
std::atomic<bool> g_endWaits{false};
QtMessageHandler g_previousHandler = nullptr;

void noteTheWait(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("waiting for the picture decodes under way")))
        g_endWaits = true;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

bool endWaitsWithin(int ceilingMs)
{
    const QDeadlineTimer ceiling(ceilingMs);
    while (!g_endWaits && !ceiling.hasExpired())
        QThread::msleep(5);
    return g_endWaits;
}

// At the end, once its event loop is over, the program waits for the
// pictures under way while it still holds its single-instance socket: a
// start meanwhile is turned away (`busy`) rather than running beside it, and
// one after it, when the program has gone, is the running instance. A decode
// not yet begun is dropped.
TEST(PictureDecodePoolTest, AStartWhileTheEndWaitsForPicturesIsTurnedAway)
{
    QTemporaryDir home;
    const QString socket = home.filePath(QStringLiteral("run/instance.sock"));
    auto running = std::make_unique<SingleInstance>(socket);
    ASSERT_TRUE(running->listen());

    testing::HeldPictureDecodes held;
    ASSERT_TRUE(held.allHeld());
    std::atomic<bool> queuedRan{false};
    PictureDecodePool::run(
        nullptr,
        [&queuedRan] {
            queuedRan = true;
            return 0;
        },
        [](int) {});

    g_endWaits = false;
    g_previousHandler = qInstallMessageHandler(noteTheWait);
    // The second start runs on a thread of its own while this one waits.
    std::future<SingleInstance::Claim> meanwhile = std::async(std::launch::async, [&] {
        const bool waits = endWaitsWithin(30'000);
        const SingleInstance::Claim claim = SingleInstance(socket).claim({}, std::nullopt, 300);
        held.release();
        return waits ? claim : SingleInstance::Claim::noSocket;
    });
    PictureDecodePool::finishUnderWay();
    const int endedBeforeTheEnd = held.ended();
    const SingleInstance::Claim claimMeanwhile = meanwhile.get();
    qInstallMessageHandler(g_previousHandler);

    EXPECT_EQ(endedBeforeTheEnd, held.count()) << "the end waited for the decodes under way";
    EXPECT_EQ(claimMeanwhile, SingleInstance::Claim::busy);
    EXPECT_FALSE(queuedRan) << "a decode not yet begun is dropped at the end";
    running.reset();
    EXPECT_EQ(SingleInstance(socket).claim({}, std::nullopt, 300),
              SingleInstance::Claim::listening);
}

} // namespace
} // namespace orvel
