// JNI static void calls. A pending Java exception (failed lookup, or thrown by the method) is
// logged and cleared so the next JNI call on this thread is valid.
#ifdef __ANDROID__

#include "port/android/jni_bridge.h"

#include "engine/log.h"

namespace engine {

namespace {

void clearException(JNIEnv* env, const char* what, const std::string& name) {
    if (!env->ExceptionCheck()) return;
    env->ExceptionClear();
    logLine("JniBridge: %s %s raised a Java exception", what, name.c_str());
}

}  // namespace

JNIEnv* JniBridge::environment() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED && vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) return env;
    return nullptr;
}

bool JniBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                               const std::string& signature, const std::vector<BridgeArg>& args) {
    JNIEnv* env = environment();
    if (!env) {
        logLine("JniBridge: no JNI environment for %s.%s", classPath.c_str(), method.c_str());
        return false;
    }
    jclass cls = env->FindClass(classPath.c_str());
    if (!cls) {
        clearException(env, "class lookup", classPath);
        logLine("JniBridge: class %s not found", classPath.c_str());
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        clearException(env, "method lookup", method);
        logLine("JniBridge: method %s %s not found in %s", method.c_str(), signature.c_str(), classPath.c_str());
        env->DeleteLocalRef(cls);
        return false;
    }

    std::vector<jvalue> values(args.size());
    std::vector<jstring> strings;
    strings.reserve(args.size());
    bool converted = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind == BridgeArg::String) {
            jstring s = env->NewStringUTF(args[i].text.c_str());
            if (!s) {
                clearException(env, "string for", method);
                converted = false;
                break;
            }
            strings.push_back(s);
            values[i].l = s;
        } else {
            values[i].j = static_cast<jlong>(args[i].number);
        }
    }
    if (converted) {
        env->CallStaticVoidMethodA(cls, id, values.data());
        clearException(env, "call of", method);
    } else {
        logLine("JniBridge: %s not called: an argument could not be converted", method.c_str());
    }

    for (jstring s : strings) env->DeleteLocalRef(s);
    env->DeleteLocalRef(cls);
    return true;
}

}  // namespace engine

#endif  // __ANDROID__
