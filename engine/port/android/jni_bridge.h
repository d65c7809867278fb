// The JNI bridge port: static Java methods called on the calling thread's JNI environment, the
// port the phone runs (built on the desktop too, against the JDK, so the same code is tested in a
// real JVM). It looks the class and method up for every call, passes strings as new Java strings
// (converted from UTF-8 to UTF-16 here, so any text arrives as it was) and releases every local
// reference it made before returning. After every JNI call that can raise a Java exception it
// checks, logs and clears it, so the next JNI call on the thread is valid and the game goes on.
// It caches no method IDs, holds no global references and knows no method by name. A thread that
// is not attached to the VM is attached for the call and detached again afterwards.
#pragma once

#include <jni.h>

#include "engine/platform_bridge.h"

namespace engine {

class JniBridge : public BridgePort {
public:
    // `vm` is the process's Java VM (kept, not owned).
    explicit JniBridge(JavaVM* vm) : vm_(vm) {}
    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<BridgeArg>& args) override;

private:
    JavaVM* vm_;
};

// UTF-8 to UTF-16; a byte that does not start a well-formed sequence becomes U+FFFD.
std::u16string utf16FromUtf8(const std::string& text);

}  // namespace engine
