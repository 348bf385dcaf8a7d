#include "app/picture_decode_pool.h"

#include "app/single_instance.h"
#include "support/held_picture_decodes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>

namespace orvel {
namespace {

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

    std::optional<testing::PictureWaitLog> log(std::in_place);
    // The second start runs on a thread of its own while this one waits.
    std::future<SingleInstance::Claim> meanwhile = std::async(std::launch::async, [&] {
        const bool waits = testing::PictureWaitLog::seenWithin(30'000);
        const SingleInstance::Claim claim = SingleInstance(socket).claim({}, std::nullopt, 300);
        held.release();
        return waits ? claim : SingleInstance::Claim::noSocket;
    });
    PictureDecodePool::finishUnderWay();
    const int endedBeforeTheEnd = held.ended();
    const SingleInstance::Claim claimMeanwhile = meanwhile.get();
    log.reset();

    EXPECT_EQ(endedBeforeTheEnd, held.count()) << "the end waited for the decodes under way";
    EXPECT_EQ(claimMeanwhile, SingleInstance::Claim::busy);
    EXPECT_FALSE(queuedRan) << "a decode not yet begun is dropped at the end";
    running.reset();
    EXPECT_EQ(SingleInstance(socket).claim({}, std::nullopt, 300),
              SingleInstance::Claim::listening);
}

} // namespace
} // namespace orvel
