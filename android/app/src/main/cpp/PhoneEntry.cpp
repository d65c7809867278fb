// The game library's entry on a phone. The VM calls JNI_OnLoad when the activity loads the
// library: it keeps the VM in the JNI bridge, pins the activity's class while the app's class
// loader is in force (the loader of the class that loaded the library), and installs the bridge.
// SDL's Java activity then calls SDL_main on a thread of its own: it sets up the files, the log,
// audio and dialogs, and runs the game on the engine's SDL loop until the game ends (the back
// key on the main menu), the platform ends it, or the surface cannot open.
// On a phone the art is read from the APK's assets and the writable folder is the app's internal
// storage. The desktop builds the same file into libglimmerloft.so; there the arguments a phone
// never passes name the art folder and the writable folder.
// The activity keeps the look in its saved state (KeptLook.h): it asks for it on its UI thread
// while the game runs, and hands a kept one back before SDL_main starts, when the system has
// ended the game in the background and the player comes back.
#include <SDL.h>
#include <jni.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "GameApp.h"
#include "KeptLook.h"
#include "LookState.h"
#include "NativeInterface.h"
#include "engine/engine.h"
#include "port/android/jni_bridge.h"
#include "port/sdl/sdl_app.h"
#include "port/sdl/sdl_audio.h"
#include "port/sdl/sdl_files.h"

namespace {

// Made once, when the library is loaded; it lives as long as the process.
engine::JniBridge* g_bridge = nullptr;

// The game's store page for "Rate it Now"; the activity falls back to the web page on its own.
constexpr const char* kRateLink = "market://details?id=com.vmo.glimmerloft";

// Engine log lines go to SDL's log: logcat on a phone, stderr elsewhere.
class SdlLogSink : public engine::LogSink {
public:
    void write(const std::string& line) override { SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str()); }
};

// The one place where the game's side meets another thread: the activity's UI thread asks for
// the look (onSaveInstanceState) while the game thread plays, and hands a kept one over
// (onCreate) before SDL_main runs. The game thread publishes the look's text here at the end of
// each frame in which it changed; the UI thread reads only this copy, never the globals, and
// the lock guards nothing but the box's own fields.
class KeptLookBox {
public:
    void publish(std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = std::move(text);
    }
    std::string latest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return latest_;
    }
    // Until the game publishes its own, the activity keeps what it handed over, so a state saved
    // again before SDL_main runs still holds the look.
    void hand(std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = handed_ = std::move(text);
        hasHanded_ = true;
    }
    // The handed look, once: a later run without one starts from the default doll.
    bool takeHanded(std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!hasHanded_) return false;
        text = std::move(handed_);
        handed_.clear();
        hasHanded_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    std::string latest_, handed_;
    bool hasHanded_ = false;
};

KeptLookBox& keptLook() {
    static KeptLookBox box;
    return box;
}

struct Arguments {
    std::string resources;  // "" : the APK's assets (a phone), or the working folder
    std::string dataDir;    // "" : the platform's own writable folder
};

bool parseArguments(int argc, char* argv[], Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i] ? argv[i] : "";
        std::string* value = flag == "--resources" ? &out.resources : flag == "--data-dir" ? &out.dataDir : nullptr;
        if (!value || i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) {
            engine::logLine("glimmerloft: unknown argument or missing value: %s", flag.c_str());
            return false;
        }
        *value = argv[++i];
    }
    return true;
}

std::string writableDirectory(const Arguments& args) {
    if (!args.dataDir.empty()) return args.dataDir;
#ifdef __ANDROID__
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return internal ? internal : "";
#else
    char* pref = SDL_GetPrefPath("vmo", "glimmerloft");
    std::string dir = pref ? pref : "";
    SDL_free(pref);
    return dir;
#endif
}

int runGame(const Arguments& args) {
    // The back key belongs to the game (the main menu ends it); the screens are portrait only.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    // A phone may start the game again in a process that outlived the last run; every launch
    // begins with the default doll, hues and sound, as a new process would, unless the activity
    // handed back the look of a game the system ended.
    resetLookState();
    std::string handed;
    if (keptLook().takeHanded(handed)) kept_look::restore(handed);
    look::Values published = look::current();
    keptLook().publish(kept_look::write(published));
    setRateLink(kRateLink);

    auto& files = engine::Files::instance();
    files.setSearchPaths(args.resources.empty() ? std::vector<std::string>{} : std::vector<std::string>{args.resources});
    files.setApplicationName("glimmerloft");
    const std::string writable = writableDirectory(args);
    if (writable.empty()) engine::logLine("glimmerloft: no writable folder; saving pictures will fail");
    files.setWritableDirectory(writable);
    // A picture whose write a killed run left half done.
    if (!writable.empty()) engine::removeLeftoverTemporaries(files.writableDirectory(), {NativeInterface::kPictureFile});

    GameApp game;
    engine::SdlApp loop(game);
    engine::SurfaceOptions surface;
    surface.title = "Glimmerloft";
    surface.attributes = game.surfaceAttributes();
    std::string error;
    if (!loop.openSurface(surface, &error)) {
        engine::logLine("glimmerloft: %s", error.c_str());
        return 1;
    }
    // Pictures, sheets, particles and sounds come out of the app's assets through SDL.
    engine::SdlFileSource resources;
    resources.install(files);
    // The message boxes are the engine's, drawn over the game, which goes on behind them.
    engine::DrawnDialogs dialogs(GameApp::dialogStyle());
    engine::setDialogPort(&dialogs);

    // Opening the device takes a while and the splash plays nothing: audio opens once the first
    // frame is shown. Until then every sound call is silent.
    std::unique_ptr<engine::SdlMixerAudio> audio;
    // The look changes only inside a frame, so the copy made after each one is what the activity
    // must keep if the system ends the game now.
    loop.setFrameObserver([&published] {
        look::Values now = look::current();
        if (now != published) {
            published = std::move(now);
            keptLook().publish(kept_look::write(published));
        }
        return true;
    });
    int rc = 1;
    if (loop.launch()) {
        loop.afterFrameShown([&audio, &resources] {
            audio = std::make_unique<engine::SdlMixerAudio>(false, &resources);
            engine::Audio::instance().setBackend(audio.get());
        });
        rc = loop.run();
    } else {
        engine::logLine("glimmerloft: the game did not launch");
    }

    // The stage goes first, while audio, dialogs and the GL surface still exist.
    loop.shutdown();
    engine::Audio::instance().stopMusic();
    engine::Audio::instance().setBackend(nullptr);
    engine::setDialogPort(nullptr);
    resources.uninstall(files);
    return rc;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return JNI_ERR;
    if (!g_bridge) g_bridge = new engine::JniBridge(vm);
    // Without the class every call logs "not found" and does nothing; the game still runs.
    g_bridge->pinClass(env, NativeInterface::kActivityClass);
    engine::setBridgePort(g_bridge);
    return JNI_VERSION_1_6;
}

// AppActivity.nativeKeptLook(): the look's text for the saved state, or null before any run.
extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vmo_glimmerloft_AppActivity_nativeKeptLook(JNIEnv* env, jclass) {
    const std::string text = keptLook().latest();
    if (text.empty()) return nullptr;
    jbyteArray out = env->NewByteArray(jsize(text.size()));
    if (!out) {
        env->ExceptionClear();  // no memory for it: the state goes without the look
        return nullptr;
    }
    env->SetByteArrayRegion(out, 0, jsize(text.size()), reinterpret_cast<const jbyte*>(text.data()));
    return out;
}

// AppActivity.nativeRestoreLook(byte[]): a kept look for the next SDL_main, read there. Only one
// byte more than a kept look may hold is copied, so a huge state is refused as too long.
extern "C" JNIEXPORT void JNICALL Java_com_vmo_glimmerloft_AppActivity_nativeRestoreLook(JNIEnv* env, jclass,
                                                                                          jbyteArray state) {
    if (!state) return;
    std::string text(size_t(std::min<jsize>(env->GetArrayLength(state), jsize(kept_look::kMaxBytes + 1))), '\0');
    env->GetByteArrayRegion(state, 0, jsize(text.size()), reinterpret_cast<jbyte*>(text.data()));
    keptLook().hand(std::move(text));
}

int SDL_main(int argc, char* argv[]) {
    SdlLogSink log;
    engine::LogSink* previous = engine::setLogSink(&log);
    Arguments args;
    const int rc = parseArguments(argc, argv, args) ? runGame(args) : 2;
    engine::setLogSink(previous);
    return rc;
}
