// The real JNI port against an activity that lacks "saveImageToLibrary" (it has one of that name
// with another signature): saving calls nothing, shows nothing, leaves no exception, and the
// other calls still arrive.
#include "JvmFixture.h"
#include "NativeInterface.h"

namespace {

using JvmActivityWithoutSave = jvm_testing::JvmFixture;

TEST_F(JvmActivityWithoutSave, SavingCallsNothingAndShowsNothing) {
    NativeInterface::SaveImageToGallery();
    EXPECT_FALSE(env->ExceptionCheck());
    frames(2);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(log.sink.contains("method saveImageToLibrary ()V not found"));

    NativeInterface::OpenURL("https://example.test/next");
    NativeInterface::OpenShareActivityWithScore(0);
    EXPECT_EQ(staticInt("urlCalls"), 1);
    EXPECT_EQ(staticString("lastUrl"), u"https://example.test/next");
    EXPECT_EQ(staticInt("shareCalls"), 1);
    EXPECT_EQ(staticLong("lastScore"), 0);
}

}  // namespace
