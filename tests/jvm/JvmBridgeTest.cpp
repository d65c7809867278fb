// The real JNI port in a real JVM: the game's three calls arrive in the activity with their
// arguments, a throwing activity leaves no pending exception, the activity's report reaches the
// game's exported function by its name from any Java thread, and no call leaves a local
// reference behind.
#include <dlfcn.h>

#include <thread>

#include "JvmFixture.h"
#include "NativeInterface.h"
#include "engine/engine.h"
#include "support/Watchdog.h"

extern "C" JNIEXPORT void JNICALL Java_com_vmo_glimmerloft_AppActivity_nativeImageDownloaded(JNIEnv*, jobject,
                                                                                              jboolean);

namespace {

using jvm_testing::JvmFixture;
using JvmBridge = JvmFixture;

const char* kSuccess = "Image has been downloaded to /glimmerloft directory in your SD Card...";
const char* kFailure = "There is some problem in downloading the Image. Please try after some time.";

TEST_F(JvmBridge, EachCallArrivesWithItsArguments) {
    // Accents, CJK and a character beyond the basic plane, which modified UTF-8 spells otherwise.
    NativeInterface::OpenURL("https://store.example/search?q=pub:Zéphyne 日本 \xF0\x9F\x98\x80&x=\"a b\"");
    EXPECT_EQ(staticInt("urlCalls"), 1);
    EXPECT_EQ(staticString("lastUrl"), u"https://store.example/search?q=pub:Zéphyne 日本 \U0001F600&x=\"a b\"");

    NativeInterface::SaveImageToGallery();
    EXPECT_EQ(staticInt("saveCalls"), 1);

    const struct {
        float score;
        jlong arrives;
    } scores[] = {{0.0f, 0}, {-2.7f, -2}, {1e12f, 999999995904LL}};  // the last needs all 64 bits
    for (const auto& s : scores) {
        NativeInterface::OpenShareActivityWithScore(s.score);
        EXPECT_EQ(staticLong("lastScore"), s.arrives) << s.score;
    }
    EXPECT_EQ(staticInt("shareCalls"), 3);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(log.sink.contains("OpenURL, str : https://store.example/search?q=pub:Zéphyne"));
}

TEST_F(JvmBridge, MissingClassOrMethodCallsNothing) {
    EXPECT_FALSE(engine::callStaticVoid("com/vmo/glimmerloft/NoSuchActivity", "OpenURL", "(Ljava/lang/String;)V",
                                        {engine::BridgeArg::string("x")}));
    EXPECT_FALSE(engine::callStaticVoid(NativeInterface::kActivityClass, "OpenURL", "(J)V", {engine::BridgeArg::int64(1)}));
    EXPECT_EQ(staticInt("urlCalls"), 0);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.sink.contains("class com/vmo/glimmerloft/NoSuchActivity not found"));
    EXPECT_TRUE(log.sink.contains("method OpenURL (J)V not found"));
}

TEST_F(JvmBridge, ACallFromAThreadOutsideTheVmAttachesItForTheCallOnly) {
    testing_support::Watchdog watchdog{"a call from a thread outside the VM"};  // attaching waits on the VM's locks
    std::thread native([] {
        NativeInterface::OpenURL("https://example.test/from-native");
        // Detached again afterwards: a thread that ends attached would hold the VM up.
        JNIEnv* after = nullptr;
        EXPECT_EQ(jvm_testing::javaVm()->GetEnv(reinterpret_cast<void**>(&after), JNI_VERSION_1_6), JNI_EDETACHED);
    });
    native.join();
    EXPECT_EQ(staticInt("urlCalls"), 1);
    EXPECT_EQ(staticString("lastUrl"), u"https://example.test/from-native");
}

TEST_F(JvmBridge, AThrowingActivityLeavesNoPendingExceptionAndTheGameGoesOn) {
    setStaticBoolean("throwNext", true);
    NativeInterface::SaveImageToGallery();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.sink.contains("call of saveImageToLibrary raised a Java exception"));
    // The next JNI calls are valid (-Xcheck:jni would print otherwise) and reach the activity.
    NativeInterface::OpenURL("https://example.test/");
    NativeInterface::SaveImageToGallery();
    EXPECT_EQ(staticInt("urlCalls"), 1);
    EXPECT_EQ(staticInt("saveCalls"), 2);
    frames(2);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(JvmBridge, TheReportReachesTheExportedFunctionFromAnyJavaThread) {
    // The VM found the function by its name: the same one the program exports under that name.
    void* exported = dlsym(RTLD_DEFAULT, "Java_com_vmo_glimmerloft_AppActivity_nativeImageDownloaded");
    EXPECT_EQ(exported, reinterpret_cast<void*>(&Java_com_vmo_glimmerloft_AppActivity_nativeImageDownloaded));

    const struct {
        const char* how;
        bool copied;
        const char* text;
        const char* title;
        const char* line;
    } cases[] = {
        {"report", true, kSuccess, "Image Downloaded...", "nativeImageDownloaded : flag : 1"},
        {"report", false, kFailure, "", "nativeImageDownloaded : flag : 0"},
        {"reportFromThread", true, kSuccess, "Image Downloaded...", "nativeImageDownloaded : flag : 1"},
        {"reportFromThread", false, kFailure, "", "nativeImageDownloaded : flag : 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.copied ? " true" : " false"));
        dialogs.calls.clear();
        log.sink.lines.clear();
        callWithBoolean(c.how, c.copied);
        // Shown on the game thread at the next frame, never on the activity's thread.
        EXPECT_TRUE(dialogs.calls.empty());
        frames(1);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, c.text);
        EXPECT_EQ(dialogs.calls[0].title, c.title);
        EXPECT_EQ(log.sink.lines,
                  (std::vector<std::string>{c.line, std::string("MessageBox: [") + c.title + "] " + c.text}));
    }
    // Two reports in a row give two messages, in order.
    dialogs.calls.clear();
    callWithBoolean("reportFromThread", false);
    callWithBoolean("report", true);
    frames(1);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].text, kFailure);
    EXPECT_EQ(dialogs.calls[1].text, kSuccess);
}

TEST_F(JvmBridge, TenThousandCallsLeaveNoLocalReference) {
    jvm_testing::CountingJni counting(jvm_testing::javaVm());
    engine::JniBridge counted(counting.vm());
    engine::setBridgePort(&counted);
    for (int i = 0; i < 10000; ++i) {
        if (i % 100 == 0) setStaticBoolean("throwNext", true);  // the exception paths release too
        switch (i % 5) {
            case 0: NativeInterface::OpenURL("https://example.test/é"); break;
            case 1: NativeInterface::SaveImageToGallery(); break;
            case 2: NativeInterface::OpenShareActivityWithScore(0); break;
            case 3: engine::callStaticVoid(NativeInterface::kActivityClass, "noSuchMethod", "()V", {}); break;
            default: engine::callStaticVoid("com/vmo/glimmerloft/Missing", "OpenURL", "()V", {}); break;
        }
    }
    EXPECT_EQ(counting.live(), 0);
    EXPECT_LE(counting.peak(), 2);        // the class and one string at most
    EXPECT_GE(counting.made(), 10000 - 2000);  // the count saw the references at all
    EXPECT_EQ(staticInt("urlCalls"), 2000);
    EXPECT_EQ(staticInt("saveCalls"), 2000);
    EXPECT_EQ(staticInt("shareCalls"), 2000);
}

TEST(JvmStrings, Utf8BecomesUtf16AndBadBytesBecomeReplacements) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", u"\u00E9\u65E5\U0001F600"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // NUL stays (modified UTF-8 would not)
        {"\xFF!", u"\uFFFD!"},                                  // never a start byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                        // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate spelled in UTF-8
        {"\xE6\x97", u"\uFFFD\uFFFD"},                        // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},    // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(engine::utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
}

TEST_F(JvmBridge, AJniMistakeIsCaughtInWhatTheVmPrints) {
    // The check every test ends with must see a warning: make one on purpose and take it back.
    jclass missing = env->FindClass("com/vmo/glimmerloft/NoSuchThing");
    EXPECT_EQ(missing, nullptr);
    jclass object = env->FindClass("java/lang/Object");  // with the exception still pending
    env->ExceptionClear();
    if (object) env->DeleteLocalRef(object);
    EXPECT_NE(jvm_testing::takeVmOutput().find("WARNING"), std::string::npos);
}

}  // namespace
