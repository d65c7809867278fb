// The engine's side of the platform bridge: calls go to the installed port (none: not found),
// and work posted from other threads runs on the game thread, in order, at the next frame.
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "engine/platform_bridge.h"
#include "port/recording/recording_bridge.h"
#include "support/StageFixture.h"
#include "support/Watchdog.h"

using namespace engine;

namespace {

class BridgeTest : public testing_support::StageFixture {};

TEST_F(BridgeTest, CallsReachTheInstalledPortOnly) {
    EXPECT_FALSE(callStaticVoid("a/B", "m", "()V", {}));  // no port
    RecordingBridge behind;
    RecordingBridge front(&behind);
    setBridgePort(&front);
    EXPECT_FALSE(callStaticVoid("a/B", "m", "(J)V", {BridgeArg::int64(-5)}));  // the port behind has no answer
    ASSERT_EQ(front.calls.size(), 1u);
    ASSERT_EQ(behind.calls.size(), 1u);
    EXPECT_EQ(behind.calls[0].args[0].number, -5);
    EXPECT_FALSE(front.calls[0].found);
    setBridgePort(nullptr);
}

TEST_F(BridgeTest, PostedWorkRunsOnTheGameThreadAtTheNextFrame) {
    testing_support::Watchdog watchdog{"posted work"};  // a lock held while it runs would hang here
    std::vector<std::string> ran;
    std::vector<std::thread::id> where;
    std::thread other([&] {
        for (const char* name : {"first", "second"})
            postToGameThread([&ran, &where, name] {
                ran.push_back(name);
                where.push_back(std::this_thread::get_id());
            });
    });
    other.join();
    EXPECT_TRUE(ran.empty());
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(where, (std::vector<std::thread::id>(2, std::this_thread::get_id())));

    // Work posted by posted work waits for the frame after; a shutdown drops what is left.
    postToGameThread([&] { postToGameThread([&] { ran.push_back("later"); }); });
    frames(1);
    EXPECT_EQ(ran.size(), 2u);
    frames(1);
    EXPECT_EQ(ran.back(), "later");
    postToGameThread([&] { ran.push_back("dropped"); });
    stage().shutdown();
    frames(1);
    EXPECT_EQ(ran.back(), "later");
}

TEST(Watchdog, EndsATestThatOutlivesItsLimitInSeconds) {
    EXPECT_EXIT(
        {
            testing_support::Watchdog watchdog("a test waiting forever", std::chrono::seconds(1));
            std::promise<void> never;
            never.get_future().wait();  // waits for work that never comes
        },
        testing::KilledBySignal(SIGABRT), "watchdog: a test waiting forever did not finish within 1 s");
}

}  // namespace
