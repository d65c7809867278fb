// The JVM of a test process: started once, on first use, with -Xcheck:jni and the test's own
// AppActivity on its class path, never destroyed (a process can start only one). Everything the
// VM prints goes through a hook into a buffer; each test fails when it finds anything there, so
// any JNI warning or error fails the test that caused it. The fixture installs the real JNI port,
// recording dialogs and a fresh stage for every test, and resets the activity's records.
// Also here: a checking JNI environment that counts the local references made through it.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>

#include "port/android/jni_bridge.h"
#include "port/recording/recording_dialogs.h"
#include "support/StageFixture.h"

namespace jvm_testing {

// The running VM and this thread's environment (started on the first call); null on failure.
JavaVM* javaVm();
JNIEnv* mainEnv();
// What the VM printed since the last call, and forgets it.
std::string takeVmOutput();

class JvmFixture : public testing_support::StageFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The activity's static fields, read through the real environment.
    jint staticInt(const char* name);
    jlong staticLong(const char* name);
    std::u16string staticString(const char* name);  // u"<null>" for null
    void setStaticBoolean(const char* name, bool value);
    // Calls a static method of the activity taking one boolean; a Java exception fails the test.
    void callWithBoolean(const char* name, bool value);

    JNIEnv* env = nullptr;
    std::unique_ptr<engine::JniBridge> bridge;
    engine::RecordingDialogs dialogs;
};

// A JavaVM and JNIEnv in front of the real ones, for the calling thread only. The environment's
// table holds wrappers for the JNI functions the bridge uses, counting every local reference they
// make and every one deleted; any other function in it aborts the test program, so a function
// the count would miss cannot go unseen.
class CountingJni {
public:
    explicit CountingJni(JavaVM* real);
    ~CountingJni();
    JavaVM* vm();
    long live() const;  // made minus deleted
    long made() const;
    long peak() const;  // most alive at one time
};

}  // namespace jvm_testing
