// The Android bridge port: static Java methods called through JNI on the calling thread's
// environment. It looks the class and method up for every call, converts string arguments to new
// Java strings and releases every local reference it made before returning. It does not cache
// method IDs or hold global references, and it does not know any method by name.
// Built only for Android.
#pragma once

#ifdef __ANDROID__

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
    // The environment of the calling thread, attaching it when it is not yet attached (the NDK
    // declares AttachCurrentThread with JNIEnv**, unlike the desktop JDK header).
    JNIEnv* environment();

    JavaVM* vm_;
};

}  // namespace engine

#endif  // __ANDROID__
