// The game library's entry on a phone. The VM calls JNI_OnLoad when the activity loads the
// library: it keeps the VM in the JNI bridge, pins the activity's class while the app's class
// loader is in force (the loader of the class that loaded the library), and installs the bridge.
// SDL's Java activity then calls SDL_main on a thread of its own: it sets up the files, the log,
// audio and dialogs, and runs the game on the engine's SDL loop until the game ends (the back
// key on the main menu), the platform ends it, or the surface cannot open.
// On a phone the art is read from the APK's assets and the writable folder is the app's internal
// storage. The desktop builds the same file into libglimmerloft.so; there the arguments a phone
// never passes name the art folder and the writable folder.
#include <SDL.h>
#include <jni.h>

#include <memory>
#include <string>

#include "GameApp.h"
#include "LookState.h"
#include "NativeInterface.h"
#include "engine/engine.h"
#include "port/android/jni_bridge.h"
#include "port/sdl/sdl_app.h"
#include "port/sdl/sdl_audio.h"
#include "port/sdl/sdl_dialogs.h"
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
    // begins with the default doll, hues and sound, as a new process would.
    resetLookState();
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
    engine::SdlDialogs dialogs(loop.surface()->window());
    engine::setDialogPort(&dialogs);

    // Opening the device takes a while and the splash plays nothing: audio opens once the first
    // frame is shown. Until then every sound call is silent.
    std::unique_ptr<engine::SdlMixerAudio> audio;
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

int SDL_main(int argc, char* argv[]) {
    SdlLogSink log;
    engine::LogSink* previous = engine::setLogSink(&log);
    Arguments args;
    const int rc = parseArguments(argc, argv, args) ? runGame(args) : 2;
    engine::setLogSink(previous);
    return rc;
}
