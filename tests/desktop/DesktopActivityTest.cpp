// The desktop stand-in for the activity: lookups that would fail under JNI report not found, a
// link is only logged, the gallery copy reports its outcome after the frame, the share is logged.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DesktopActivity.h"
#include "port/null/recording_bridge.h"
#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* kActivity = "com/vmo/glimmerloft/AppActivity";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DesktopActivityTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        writable = fs::path(GLIMMER_TEST_TMP) / ("bridge-" + std::string(info->name()));
        fs::remove_all(writable);
        fs::create_directories(writable);
        savedWritable = Files::instance().writableDirectory();
        Files::instance().setWritableDirectory(writable.string());
        activity.setImageReport([this](bool ok) { reports.push_back(ok); });
        setBridgePort(&bridge);
    }
    void TearDown() override {
        setBridgePort(nullptr);
        Files::instance().setWritableDirectory(savedWritable);
        StageFixture::TearDown();
    }
    bool save() { return callStaticVoid(kActivity, "saveImageToLibrary", "()V", {}); }
    void writePicture(const std::string& bytes) { std::ofstream(writable / "my_image.jpg", std::ios::binary) << bytes; }

    fs::path writable;
    std::string savedWritable;
    host::DesktopActivity activity;
    RecordingBridge bridge{&activity};
    std::vector<bool> reports;
};

TEST_F(DesktopActivityTest, CallsAJniLookupWouldNotFindReportNotFound) {
    struct Case {
        const char* cls;
        const char* method;
        const char* sig;
        std::vector<BridgeArg> args;
    };
    const Case cases[] = {
        {"com/vmo/glimmerloft/Other", "OpenURL", "(Ljava/lang/String;)V", {BridgeArg::string("x")}},
        {kActivity, "openURL", "(Ljava/lang/String;)V", {BridgeArg::string("x")}},
        {kActivity, "OpenURL", "()V", {}},
        {kActivity, "saveImageToLibrary", "(Ljava/lang/String;)V", {BridgeArg::string("x")}},
        {kActivity, "OpenShareActivityWithScore", "(F)V", {BridgeArg::int64(0)}},
        // Found, but the arguments do not fit the signature: refused rather than passed on.
        {kActivity, "OpenURL", "(Ljava/lang/String;)V", {BridgeArg::int64(3)}},
        {kActivity, "OpenShareActivityWithScore", "(J)V", {}},
    };
    writePicture("jpeg");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.method + " " + k.sig);
        const size_t before = log.sink.lines.size();
        EXPECT_FALSE(callStaticVoid(k.cls, k.method, k.sig, k.args));
        EXPECT_FALSE(bridge.calls.back().found);
        EXPECT_EQ(bridge.calls.back().method, k.method);
        EXPECT_EQ(log.sink.lines.size(), before + 1);
    }
    EXPECT_EQ(bridge.calls.size(), std::size(cases));
    frames(1);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(fs::exists(activity.galleryDirectory()));

    setBridgePort(nullptr);
    EXPECT_FALSE(save());
}

TEST_F(DesktopActivityTest, OpenUrlIsOnlyLoggedOnOneLine) {
    const std::string url = "https://example.invalid/?q=a b;touch pwned\nsecond line";
    ASSERT_TRUE(callStaticVoid(kActivity, "OpenURL", "(Ljava/lang/String;)V", {BridgeArg::string(url)}));
    ASSERT_EQ(bridge.calls.size(), 1u);
    EXPECT_TRUE(bridge.calls[0].found);
    ASSERT_EQ(bridge.calls[0].args.size(), 1u);
    EXPECT_EQ(bridge.calls[0].args[0].text, url);
    ASSERT_EQ(log.sink.count("would open"), 1u);
    EXPECT_TRUE(log.sink.contains("https://example.invalid/?q=a b;touch pwned?second line"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(DesktopActivityTest, SavingCopiesThePictureAndReportsAfterTheFrame) {
    writePicture("first picture");
    ASSERT_TRUE(save());
    EXPECT_TRUE(reports.empty());  // never inside the call
    frames(1);
    ASSERT_EQ(reports, std::vector<bool>{true});
    const fs::path first = activity.lastGalleryFile();
    EXPECT_EQ(first.parent_path(), writable / "gallery" / "glimmerloft");
    EXPECT_EQ(slurp(first), "first picture");

    // Every save is kept in the gallery: the second does not overwrite the first.
    writePicture("second picture");
    ASSERT_TRUE(save());
    frames(1);
    EXPECT_EQ(reports, (std::vector<bool>{true, true}));
    EXPECT_NE(fs::path(activity.lastGalleryFile()), first);
    EXPECT_EQ(slurp(activity.lastGalleryFile()), "second picture");
    EXPECT_EQ(slurp(first), "first picture");
}

TEST_F(DesktopActivityTest, SavingWithoutAUsablePictureReportsFalse) {
    ASSERT_TRUE(save());  // the method exists; the copy fails inside it
    frames(1);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_TRUE(log.sink.contains("gallery copy of my_image.jpg failed"));

    writePicture("");
    ASSERT_TRUE(save());
    frames(1);
    EXPECT_EQ(reports, (std::vector<bool>{false, false}));
    EXPECT_EQ(activity.lastGalleryFile(), "");

    // A gallery folder that cannot be made (a file stands in its place) fails the same way.
    writePicture("picture");
    std::ofstream(writable / "blocked") << "a file, not a folder";
    activity.setGalleryDirectory((writable / "blocked" / "glimmerloft").string());
    ASSERT_TRUE(save());
    frames(1);
    EXPECT_EQ(reports, (std::vector<bool>{false, false, false}));
}

TEST_F(DesktopActivityTest, TheReportOutlivesTheBridgeThatPostedIt) {
    writePicture("picture");
    {
        host::DesktopActivity shortLived;
        shortLived.setImageReport([this](bool ok) { reports.push_back(ok); });
        ASSERT_TRUE(shortLived.callStaticVoid(kActivity, "saveImageToLibrary", "()V", {}));
    }
    frames(1);
    EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(DesktopActivityTest, ShareIsLoggedWithItsScore) {
    ASSERT_TRUE(callStaticVoid(kActivity, "OpenShareActivityWithScore", "(J)V", {BridgeArg::int64(0)}));
    EXPECT_EQ(bridge.calls[0].args[0].number, 0);
    EXPECT_TRUE(log.sink.contains("share dialog for my_image.jpg with score 0"));
    frames(1);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
