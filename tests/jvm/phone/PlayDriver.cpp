// The test's hands on the phone library: SDL finger and key events pushed into SDL's queue, which
// the game's loop reads as a phone's; SDL's log read back, where the game's lines go; and
// SDL_main called as SDL's activity calls it, on a Java thread or on a native thread the JVM did
// not start. It links the same shared SDL2 as libglimmerloft.so, so both use one event queue and
// one log. It never loads the game's library itself: the Java side must have done that first,
// with System.loadLibrary, as the activity does.
#include <SDL.h>
#include <dlfcn.h>
#include <jni.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<std::string> g_lines;

void captureLine(void*, int, SDL_LogPriority, const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.emplace_back(message);
    g_changed.notify_all();
}

int countLocked(const std::string& part) {
    int n = 0;
    for (const std::string& l : g_lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

std::string text(JNIEnv* env, jstring s) {
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

std::vector<std::string> strings(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out{"glimmerloft"};
    const jsize n = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(text(env, s));
        env->DeleteLocalRef(s);
    }
    return out;
}

using MainFunction = int (*)(int, char**);

// SDL_main of the library the JVM loaded; null when it is not loaded.
MainFunction gameMain() {
    void* library = dlopen("libglimmerloft.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    auto main = reinterpret_cast<MainFunction>(dlsym(library, "SDL_main"));
    dlclose(library);  // the JVM's own handle keeps it loaded
    return main;
}

int callMain(std::vector<std::string> args) {
    MainFunction main = gameMain();
    if (!main) {
        std::fprintf(stderr, "PlayDriver: libglimmerloft.so is not loaded\n");
        return -1;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return main(int(args.size()), argv.data());
}

// Waits until SDL's queue holds no event of `type` (the loop has taken it), up to ten seconds.
bool taken(Uint32 type) {
    for (int i = 0; i < 10000; ++i) {
        SDL_Event waiting;
        if (SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, type, type) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool pushFinger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.0f;
    return SDL_PushEvent(&e) == 1;
}

bool pushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.keysym.sym = SDLK_AC_BACK;
    return SDL_PushEvent(&e) == 1;
}

std::thread g_nativeMain;
std::mutex g_mainMutex;
std::condition_variable g_mainDone;
bool g_mainFinished = false;
int g_mainResult = -1;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_captureLog(JNIEnv*, jclass) {
    SDL_LogSetOutputFunction(captureLine, nullptr);
}

JNIEXPORT jint JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_count(JNIEnv* env, jclass, jstring part) {
    const std::string p = text(env, part);
    std::lock_guard<std::mutex> lock(g_mutex);
    return countLocked(p);
}

JNIEXPORT jboolean JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_waitFor(JNIEnv* env, jclass, jstring part,
                                                                             jint atLeast, jlong millis) {
    const std::string p = text(env, part);
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_changed.wait_for(lock, std::chrono::milliseconds(millis), [&] { return countLocked(p) >= atLeast; })
               ? JNI_TRUE
               : JNI_FALSE;
}

// A finger down at (x, y), normalised with the origin top left as SDL gives them, then up again
// once the loop has taken the press.
JNIEXPORT jboolean JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_tap(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (!pushFinger(SDL_FINGERDOWN, x, y) || !taken(SDL_FINGERDOWN)) return JNI_FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return pushFinger(SDL_FINGERUP, x, y) && taken(SDL_FINGERUP) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_back(JNIEnv*, jclass) {
    if (!pushKey(SDL_KEYDOWN) || !taken(SDL_KEYDOWN)) return JNI_FALSE;
    return pushKey(SDL_KEYUP) && taken(SDL_KEYUP) ? JNI_TRUE : JNI_FALSE;
}

// Waits for `n` frames of the game: the loop takes every pending event once per frame, so each
// event of a type it ignores, pushed after the last was taken, marks one more frame.
JNIEXPORT jboolean JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_frames(JNIEnv*, jclass, jint n) {
    for (jint i = 0; i < n; ++i) {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        if (SDL_PushEvent(&e) != 1 || !taken(SDL_USEREVENT)) return JNI_FALSE;
    }
    return JNI_TRUE;
}

// A lifecycle event as SDL's activity sends it: "background" (the activity is paused) or
// "terminate" (it is destroyed); false for another name or when the loop never takes it.
JNIEXPORT jboolean JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_appEvent(JNIEnv* env, jclass, jstring which) {
    const std::string name = text(env, which);
    SDL_Event e{};
    e.type = name == "background" ? SDL_APP_WILLENTERBACKGROUND : name == "terminate" ? SDL_APP_TERMINATING : 0;
    if (!e.type) return JNI_FALSE;
    return SDL_PushEvent(&e) == 1 && taken(e.type) ? JNI_TRUE : JNI_FALSE;
}

// Whether SDL's audio is up: the game opens it after its first frame and closes it as it ends.
JNIEXPORT jboolean JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_audioOpen(JNIEnv*, jclass) {
    return SDL_WasInit(SDL_INIT_AUDIO) != 0 ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_runMain(JNIEnv* env, jclass, jobjectArray args) {
    return callMain(strings(env, args));
}

JNIEXPORT void JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_startMainOnNativeThread(JNIEnv* env, jclass,
                                                                                          jobjectArray args) {
    std::vector<std::string> argv = strings(env, args);
    g_mainFinished = false;
    g_nativeMain = std::thread([argv] {
        const int rc = callMain(argv);
        std::lock_guard<std::mutex> lock(g_mainMutex);
        g_mainResult = rc;
        g_mainFinished = true;
        g_mainDone.notify_all();
    });
}

// SDL_main's result on the native thread, or -2 when it has not ended within `millis`.
JNIEXPORT jint JNICALL Java_com_vmo_glimmerloft_phone_PlayDriver_joinNativeMain(JNIEnv*, jclass, jlong millis) {
    std::unique_lock<std::mutex> lock(g_mainMutex);
    if (!g_mainDone.wait_for(lock, std::chrono::milliseconds(millis), [] { return g_mainFinished; })) return -2;
    lock.unlock();
    if (g_nativeMain.joinable()) g_nativeMain.join();
    return g_mainResult;
}

}  // extern "C"
