// The JNI bridge port: static Java methods called on the calling thread's JNI environment, the
// port the phone runs (built on the desktop too, against the JDK, so the same code is tested in a
// real JVM). It looks the class and method up for every call, passes strings as new Java strings
// (converted from UTF-8 to UTF-16 here, so any text arrives as it was) and releases every local
// reference it made before returning. After every JNI call that can raise a Java exception it
// checks, logs and clears it, so the next JNI call on the thread is valid and the game goes on.
// It caches no method IDs and knows no method by name. A thread that is not attached to the VM is
// attached for the call and detached again afterwards.
// A class can be pinned: looked up once where the app's class loader is in force (JNI_OnLoad) and
// kept as a global reference, so a call from any thread finds it; FindClass on a thread the
// bridge attached itself would ask the system class loader, which cannot see an app's classes.
// Each call still gets its own local reference to the class and releases it. The bridge owns the
// global references and releases them when it is destroyed on a thread attached to the VM.
#pragma once

#include <jni.h>

#include <utility>
#include <vector>

#include "engine/platform_bridge.h"

namespace engine {

class JniBridge : public BridgePort {
public:
    // `vm` is the process's Java VM (kept, not owned).
    explicit JniBridge(JavaVM* vm) : vm_(vm) {}
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;
    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<BridgeArg>& args) override;
    // Looks `classPath` up on `env` now and keeps it for every later call; false (logged) when
    // the class is not found. Pin before the first call; pinning again keeps the first.
    bool pinClass(JNIEnv* env, const std::string& classPath);

private:
    // A new local reference to the class: the pinned one, else FindClass; null when not found.
    jclass localClass(JNIEnv* env, const std::string& classPath);

    JavaVM* vm_;
    std::vector<std::pair<std::string, jclass>> pinned_;  // global references
};

// UTF-8 to UTF-16; a byte that does not start a well-formed sequence becomes U+FFFD.
std::u16string utf16FromUtf8(const std::string& text);

}  // namespace engine
