// The activity bridge calls: what goes through the port, with which names and arguments, and
// what the gallery report shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "DesktopActivity.h"
#include "NativeInterface.h"
#include "engine/engine.h"
#include "port/recording/recording_bridge.h"
#include "port/recording/recording_dialogs.h"
#include "support/StageFixture.h"

namespace {

// Records every call; methods listed in `missing` are reported as not found.
struct RecordingPort : engine::BridgePort {
    struct Call {
        std::string classPath, method, signature;
        std::vector<engine::BridgeArg> args;
    };
    std::vector<Call> calls;
    // Matched by method name alone, whatever the class or signature.
    std::vector<std::string> missing;
    // Null means no notes are kept.
    std::vector<std::string>* log = nullptr;  // where the port notes each call, to check ordering
    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<engine::BridgeArg>& args) override {
        // Checked before anything is recorded, so a refused call leaves no trace in `calls` or in
        // the log.
        if (std::find(missing.begin(), missing.end(), method) != missing.end()) return false;
        calls.push_back({classPath, method, signature, args});
        if (log) log->push_back("port:" + method);
        return true;
    }
};

// The ports are members of the fixture but are installed globally, so TearDown has to detach them
// before the fixture is destroyed. They go in after the base set-up and come out before the base
// tear-down.
class NativeInterfaceTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        engine::setBridgePort(&port);
        engine::setDialogPort(&dialogs);
    }
    void TearDown() override {
        engine::setBridgePort(nullptr);
        engine::setDialogPort(nullptr);
        StageFixture::TearDown();
    }
    RecordingPort port;
    engine::RecordingDialogs dialogs;
};

TEST_F(NativeInterfaceTest, OpenUrlLogsThenCallsTheActivity) {
    // The port writes into the same list as the game's log, so the position of each line shows
    // which came first.
    port.log = &log.sink.lines;
    // The space, ampersand and quotes must reach both the log and the activity unchanged, with no
    // escaping.
    NativeInterface::OpenURL("https://store.example/search?q=a b&c=\"d\"");
    // An exact count also rules out extra log lines, and stops the test before the indexing below
    // could run past the end.
    ASSERT_EQ(log.sink.lines.size(), 2u);
    EXPECT_EQ(log.sink.lines[0], "OpenURL, str : https://store.example/search?q=a b&c=\"d\"");
    EXPECT_EQ(log.sink.lines[1], "port:OpenURL");
    ASSERT_EQ(port.calls.size(), 1u);
    EXPECT_EQ(port.calls[0].classPath, "com/vmo/glimmerloft/AppActivity");
    EXPECT_EQ(port.calls[0].signature, "(Ljava/lang/String;)V");
    ASSERT_EQ(port.calls[0].args.size(), 1u);
    EXPECT_EQ(port.calls[0].args[0].kind, engine::BridgeArg::String);
    EXPECT_EQ(port.calls[0].args[0].text, "https://store.example/search?q=a b&c=\"d\"");
}

TEST_F(NativeInterfaceTest, SaveAndShareCallTheirMethods) {
    NativeInterface::SaveImageToGallery();
    // The float score is sent as a 64-bit integer. The fraction is cut off towards zero, so 3.9
    // gives 3 and -2.7 gives -2, not -3. 1e30 is beyond the integer's range and must come out as
    // the largest value; a plain cast would be undefined there.
    const struct {
        float score;
        int64_t sent;
    } scores[] = {{0.0f, 0}, {3.9f, 3}, {-2.7f, -2}, {1e30f, INT64_MAX}};
    for (const auto& s : scores) NativeInterface::OpenShareActivityWithScore(s.score);

    // One save plus four shares. The save takes index 0, so score i is found at call i + 1.
    ASSERT_EQ(port.calls.size(), 5u);
    EXPECT_EQ(port.calls[0].method, "saveImageToLibrary");
    EXPECT_EQ(port.calls[0].signature, "()V");
    EXPECT_TRUE(port.calls[0].args.empty());
    for (size_t i = 0; i < 4; ++i) {
        const auto& c = port.calls[i + 1];
        SCOPED_TRACE(scores[i].score);
        EXPECT_EQ(c.method, "OpenShareActivityWithScore");
        // In JNI notation J is a Java long and V a void result, so the signature has to agree with
        // the Long argument checked below.
        EXPECT_EQ(c.signature, "(J)V");
        ASSERT_EQ(c.args.size(), 1u);
        EXPECT_EQ(c.args[0].kind, engine::BridgeArg::Long);
        EXPECT_EQ(c.args[0].number, scores[i].sent);
    }
}

TEST_F(NativeInterfaceTest, AMissingMethodOrPortDoesNothing) {
    // The port now answers false for this method, as it would for an activity that lacks it. The
    // game must carry on without raising a dialog.
    port.missing = {"saveImageToLibrary"};
    NativeInterface::SaveImageToGallery();
    EXPECT_TRUE(port.calls.empty());
    EXPECT_TRUE(dialogs.calls.empty());

    // Now there is no port at all. The recorder still exists but is detached, so its list must
    // stay empty.
    engine::setBridgePort(nullptr);
    NativeInterface::OpenURL("https://x.example");
    NativeInterface::OpenShareActivityWithScore(0);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_TRUE(dialogs.calls.empty());
    // The URL is logged even though no port is there to take the call.
    EXPECT_TRUE(log.sink.contains("OpenURL, str : https://x.example"));
}

TEST_F(NativeInterfaceTest, GalleryReportShowsTheOutcome) {
    // Called directly, in the direction opposite to the other tests: here the activity reports to
    // the game.
    NativeInterface::nativeImageDownloaded(true);
    NativeInterface::nativeImageDownloaded(false);
    EXPECT_TRUE(log.sink.contains("nativeImageDownloaded : flag : 1"));
    EXPECT_TRUE(log.sink.contains("nativeImageDownloaded : flag : 0"));
    // Each report raises exactly one message, in the order the reports came, so index 0 is the
    // success and index 1 the failure.
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].kind, engine::DialogCall::Message);
    EXPECT_EQ(dialogs.calls[0].title, "Image Downloaded...");
    EXPECT_EQ(dialogs.calls[0].text, "Image has been downloaded to /glimmerloft directory in your SD Card...");
    EXPECT_EQ(dialogs.calls[1].title, "");
    EXPECT_EQ(dialogs.calls[1].text, "There is some problem in downloading the Image. Please try after some time.");
    EXPECT_TRUE(port.calls.empty());  // the report calls nothing back
}

TEST_F(NativeInterfaceTest, DesktopStandInAnswersTheThreeMethods) {
    // The host's stand-in must recognise exactly the names and signatures the game sends.
    host::DesktopActivity activity;
    // Passes each call on to the activity and keeps its answer in `found`. It takes the place of
    // the port installed by SetUp.
    engine::RecordingBridge desktop(&activity);
    engine::setBridgePort(&desktop);
    NativeInterface::OpenURL("https://x.example");
    NativeInterface::OpenShareActivityWithScore(0);
    ASSERT_EQ(desktop.calls.size(), 2u);
    EXPECT_TRUE(desktop.calls[0].found);
    EXPECT_TRUE(desktop.calls[1].found);
}

}  // namespace
