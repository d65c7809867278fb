// JNI static void calls with every local reference released and every Java exception cleared.
#include "port/android/jni_bridge.h"

#include "engine/log.h"

namespace engine {

namespace {

// The NDK's header declares AttachCurrentThread with JNIEnv**, the JDK's with void**: the type
// is taken from the jni.h in use, whichever platform it came with.
template <typename Env>
Env attachedEnvType(jint (JavaVM::*)(Env, void*));
using AttachedEnv = decltype(attachedEnvType(&JavaVM::AttachCurrentThread));

// True (and the exception logged and cleared) when the last JNI call raised one.
bool raised(JNIEnv* env, const char* what, const std::string& name) {
    // Callers test this before they look at the returned reference: a failed lookup gives null and
    // leaves an exception pending, and most JNI calls are not allowed while one is pending.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    logLine("JniBridge: %s %s raised a Java exception (cleared)", what, name.c_str());
    return true;
}

// The calling thread's environment; attaches the thread when it is not attached yet.
JNIEnv* environment(JavaVM* vm, bool& attachedHere) {
    // Set before any early return, so a caller that gets null does not detach a thread this call
    // did not attach.
    attachedHere = false;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // The thread was attached by someone else, so it must stay attached after the call:
    // attachedHere stays false.
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<AttachedEnv>(&env), nullptr) != JNI_OK) return nullptr;
    attachedHere = true;
    return env;
}

}  // namespace

// Each turn of the loop decodes one sequence at i and moves on by its length. cp and len start as
// U+FFFD and 1, so whatever no branch accepts costs one byte and gives one replacement character.
// A sequence of n bytes gives at most n units, so the reserve is enough.
std::u16string utf16FromUtf8(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        char32_t cp = 0xFFFD;
        size_t len = 1;
        // The bound is tested before the byte is read, so a sequence cut off by the end of the
        // text is malformed rather than read past it.
        auto cont = [&](size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            // Lead bytes C0 and C1 could only start overlong forms, hence the range from C2.
            // Example: C3 A9 gives (3 << 6) | 0x29 = U+00E9.
            cp = (char32_t(c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            // A rejected value leaves len at 1, so its continuation bytes are then refused one by
            // one: ED A0 80, an encoded surrogate, becomes three U+FFFD.
            const char32_t v = (char32_t(c & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) cp = v, len = 3;  // no overlongs, no surrogates
        } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            const char32_t v = (char32_t(c & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                               (char32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            if (v >= 0x10000 && v <= 0x10FFFF) cp = v, len = 4;
        }
        // Characters beyond the basic plane take a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return out;
}

JniBridge::~JniBridge() {
    if (pinned_.empty() || !vm_) return;
    // Only a thread the VM knows may release them; elsewhere they live as long as the process.
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return;
    for (auto& p : pinned_) env->DeleteGlobalRef(p.second);
}

bool JniBridge::pinClass(JNIEnv* env, const std::string& classPath) {
    for (const auto& p : pinned_)
        if (p.first == classPath) return true;
    jclass local = env->FindClass(classPath.c_str());
    if (raised(env, "class lookup of", classPath) || !local) {
        logLine("JniBridge: class %s not found; it cannot be pinned", classPath.c_str());
        return false;
    }
    // The local reference ends with the native call that made it and belongs to one thread; only a
    // global one can serve later calls from other threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        logLine("JniBridge: no global reference for %s", classPath.c_str());
        return false;
    }
    pinned_.emplace_back(classPath, global);
    return true;
}

// A pinned class is handed out as a fresh local reference too, so the caller deletes the result
// the same way in both cases and the global one stays intact.
jclass JniBridge::localClass(JNIEnv* env, const std::string& classPath) {
    for (const auto& p : pinned_)
        if (p.first == classPath) return static_cast<jclass>(env->NewLocalRef(p.second));
    jclass cls = env->FindClass(classPath.c_str());
    if (raised(env, "class lookup of", classPath)) return nullptr;
    return cls;
}

// The result tells whether the class and method were found, not whether the Java code ran through:
// it is true as well when an argument could not be converted or the method threw.
bool JniBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                               const std::string& signature, const std::vector<BridgeArg>& args) {
    bool attachedHere = false;
    JNIEnv* env = environment(vm_, attachedHere);
    if (!env) {
        logLine("JniBridge: no JNI environment for %s.%s", classPath.c_str(), method.c_str());
        return false;
    }
    bool found = false;
    jclass cls = localClass(env, classPath);
    if (!cls) {
        logLine("JniBridge: class %s not found", classPath.c_str());
    } else {
        jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
        if (raised(env, "method lookup of", method) || !id) {
            logLine("JniBridge: method %s %s not found in %s", method.c_str(), signature.c_str(), classPath.c_str());
        } else {
            found = true;
            // Slot i matches args[i]. The jstrings are also kept in a list of their own, because a
            // jvalue does not tell which member was set when the time comes to release them.
            std::vector<jvalue> values(args.size());
            std::vector<jstring> strings;
            bool converted = true;
            for (size_t i = 0; i < args.size() && converted; ++i) {
                if (args[i].kind == BridgeArg::String) {
                    // NewStringUTF wants modified UTF-8, which differs from UTF-8 beyond the
                    // basic plane; UTF-16 carries every character as it is.
                    const std::u16string text = utf16FromUtf8(args[i].text);
                    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size()));
                    if (raised(env, "string for", method) || !s) {
                        converted = false;
                        break;
                    }
                    strings.push_back(s);
                    values[i].l = s;
                } else {
                    // Numbers fill the union's jlong member, the one a J parameter of the
                    // signature reads.
                    values[i].j = static_cast<jlong>(args[i].number);
                }
            }
            if (converted) {
                env->CallStaticVoidMethodA(cls, id, values.data());
                raised(env, "call of", method);
            } else {
                logLine("JniBridge: %s not called: an argument could not be converted", method.c_str());
            }
            // Also reached when a later argument failed to convert, so the strings made before it
            // are released.
            for (jstring s : strings) env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(cls);
    }
    // Comes last: env and the local references are of no use once the thread is detached.
    if (attachedHere) vm_->DetachCurrentThread();
    return found;
}

}  // namespace engine
