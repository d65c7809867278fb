// The host: window fitting, files, services, launch, scripts, screenshots and dumps.
#include "Host.h"

#include <SDL.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "DesignCanvas.h"
#include "DumpWriter.h"
#include "Monkey.h"
#include "NativeInterface.h"
#include "ScriptRunner.h"

#ifndef GLIMMER_SOURCE_DIR
#define GLIMMER_SOURCE_DIR ""
#endif
#ifndef GLIMMER_ART_DIR
#define GLIMMER_ART_DIR ""
#endif

namespace fs = std::filesystem;

namespace host {

namespace {

bool isDirectory(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

std::string absolute(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

// The stop signal that arrived, set by the handler and read by the frame loop.
volatile sig_atomic_t stopSignalSeen = 0;
struct sigaction previousInt, previousTerm;

void onStopSignal(int signal) { stopSignalSeen = signal; }

const char* signalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

}  // namespace

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return withSlash(exe.parent_path().string());
}

Host::Host(const Options& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err), loop_(app_) {}

Host::~Host() {
    releaseStopSignals();
    if (options_.endsProcess)
        leaveAudioForExit(services_.get());
    else
        beginClosingAudio(services_.get());
    // Scenes and textures go while the backend that uploaded them still exists.
    loop_.shutdown();
    services_.reset();
}

bool Host::openSurface(std::string& error) {
    engine::SurfaceOptions so;
    so.width = options_.width;
    so.height = options_.height;
    int usableW = 0, usableH = 0;
    // A window larger than the display would open with its title or its bottom out of reach.
    if (!options_.headless && engine::SdlSurface::usableDisplayArea(usableW, usableH)) {
        fitWindow(options_.width, options_.height, usableW, usableH, so.width, so.height);
        if (options_.sizeGiven && (so.width != options_.width || so.height != options_.height))
            out_ << "glimmerloft: --size " << options_.width << "x" << options_.height << " is larger than the display ("
                 << usableW << "x" << usableH << " usable); the window is " << so.width << "x" << so.height << "\n";
    }
    so.headless = options_.headless;
    so.title = kWindowTitle;
    std::string why;
    if (loop_.openSurface(so, &why)) return true;
    if (!options_.headless) {
        error = "cannot open a window: " + why;
        return false;
    }
    // Headless, the recording backend still gives screenshots of the right size.
    err_ << "glimmerloft: no GL surface (" << why << "); drawing with the recording backend, "
         << "screenshots show untextured quads\n";
    loop_.useBackend(&fallback_, engine::Size(float(options_.width), float(options_.height)));
    return true;
}

void Host::setUpFiles() {
    auto& files = engine::Files::instance();
    std::vector<std::string> paths;
    if (!options_.resources.empty()) {
        paths.push_back(withSlash(absolute(options_.resources)));
    } else {
        // The build generates the art beside the executable; the repository may carry its own.
        for (const std::string& p : {executableDir() + "resources", std::string(GLIMMER_ART_DIR),
                                     std::string(GLIMMER_SOURCE_DIR) + (*GLIMMER_SOURCE_DIR ? "/resources" : "")}) {
            if (!isDirectory(p)) continue;
            std::string dir = withSlash(absolute(p));
            bool seen = false;
            for (const auto& q : paths) seen = seen || q == dir;
            if (!seen) paths.push_back(dir);
        }
        if (paths.empty())
            err_ << "glimmerloft: no resource folder found (looked beside the executable); pictures will be empty;"
                 << " build the art pack or pass --resources DIR\n";
    }
    files.setSearchPaths(paths);

    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    if (ec || !isDirectory(options_.dataDir))
        err_ << "glimmerloft: cannot create the data folder '" << options_.dataDir << "' (" << ec.message()
             << "); saving pictures will fail\n";
    files.setApplicationName(kApplicationName);
    files.setWritableDirectory(withSlash(absolute(options_.dataDir)));
    // A picture whose write a killed run left half done.
    engine::removeLeftoverTemporaries(files.writableDirectory(), {NativeInterface::kPictureFile});
}

// SDL would turn these signals into a quit event, which only a window's event loop reads; the host
// catches them itself so that a headless run stops too. The handler is one-shot: a second signal
// kills a run that does not stop.
void Host::catchStopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    stopSignalSeen = 0;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
    catchingSignals_ = true;
}

void Host::releaseStopSignals() {
    if (!catchingSignals_) return;
    catchingSignals_ = false;
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int Host::stopSignal() const { return catchingSignals_ ? int(stopSignalSeen) : 0; }

bool Host::start(std::string& error) {
    catchStopSignals();
    // Decoded pictures (up to 16 MiB for an atlas) come and go with every screen, partly on the
    // loader threads. Left to itself the allocator soon serves them from its heaps, where freed
    // ones leave holes it never returns, and a long run's memory creeps up screen by screen. A
    // fixed threshold keeps every large block in a mapping of its own, handed back when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    if (options_.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!openSurface(error)) return false;
    setUpFiles();

    bool scripted = !options_.script.empty() || options_.playDemo;
    uint64_t seed = options_.seed;
    if (!options_.seedGiven && !scripted) seed = uint64_t(std::time(nullptr));
    options_.seed = seed;
    engine::Random::instance().seed(seed);
    if (!options_.storeLink.empty()) setStoreLink(options_.storeLink);
    if (!options_.rateLink.empty()) setRateLink(options_.rateLink);

    // Random play in a window opens nothing on the desktop, and its saved pictures stay beside its
    // other output rather than in the user's pictures folder.
    const bool monkey = options_.monkeySeconds > 0;
    const bool windowed = !options_.headless && !monkey;
    if (monkey && options_.picturesDir.empty()) options_.picturesDir = outputPath("pictures");
    services_ = attachPlatformServices(windowed, options_.picturesDir);

    // The dumps report each frame's overdraw.
    engine::Stage::instance().setMeasuresOverdraw(true);
    if (!loop_.launch()) {
        error = "the game did not launch";
        return false;
    }
    // Opening a device takes a while and the splash plays nothing: the audio opens once the first
    // frame is shown.
    loop_.afterFrameShown([this] { openPlatformAudio(services_.get()); });
    return true;
}

engine::Vec2 Host::toWindow(float x, float y) const {
    // A scene built before a resize keeps its own canvas, fitted into the window.
    return engine::Stage::instance().sceneToWindow(DesignCanvas::ofRunningScene().at(x, y));
}

bool Host::finished() const { return stopSignal() != 0 || loop_.finished(); }

std::string Host::outputPath(const std::string& file) const {
    fs::path p(file);
    if (p.is_absolute()) return p.string();
    return absolute((fs::path(options_.outDir) / p).string());
}

namespace {

bool writeFile(const std::string& path, const void* data, size_t size, std::string& error) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        error = "cannot create folder '" + parent.string() + "': " + ec.message();
        return false;
    }
    std::string why;
    if (!engine::writeFileAtomically(path, data, size, &why)) {
        error = "cannot write '" + path + "': " + why;
        return false;
    }
    return true;
}

}  // namespace

bool Host::writeShot(const std::string& path, std::string& error) {
    auto& stage = engine::Stage::instance();
    stage.render();
    engine::Image image;
    if (!loop_.backend() || !loop_.backend()->readScreen(image) || image.empty()) {
        error = "could not read the screen back";
        return false;
    }
    std::vector<unsigned char> png;
    std::string why;
    if (!engine::encodePng(image, png, &why)) {
        error = "could not encode the PNG: " + why;
        return false;
    }
    return writeFile(path, png.data(), png.size(), error);
}

bool Host::writeDump(const std::string& path, std::string& error) {
    std::string json = dumpStage();
    return writeFile(path, json.data(), json.size(), error);
}

int Host::run() {
    int rc = play();
    if (int signal = stopSignal()) {
        err_ << "glimmerloft: stopped by " << signalName(signal) << "\n";
        return 128 + signal;
    }
    return rc;
}

int Host::play() {
    std::vector<Command> commands;
    std::string error;
    std::string scriptPath = options_.script;
    if (options_.playDemo) {
        for (const std::string& p : {executableDir() + "demo.play", std::string(GLIMMER_SOURCE_DIR) + "/desktop/demo.play"}) {
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) {
                scriptPath = p;
                break;
            }
        }
        if (scriptPath.empty()) {
            err_ << "glimmerloft: the demo script demo.play is not beside the executable; pass --script FILE\n";
            return 1;
        }
        out_ << "glimmerloft: no display; playing the demo script " << scriptPath << "\n";
    }
    if (options_.monkeySeconds > 0) {
        return Monkey(*this, options_.seed, options_.monkeySeconds, out_, err_, options_.monkeyMode).run();
    }
    if (scriptPath.empty()) {
        // A stop signal ends the window's run after the frame it came in.
        loop_.setFrameObserver([this] { return stopSignal() == 0; });
        return loop_.run();
    }
    if (!loadScript(scriptPath, commands, error)) {
        err_ << "glimmerloft: " << error << "\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(options_.outDir, ec);
    if (ec || !isDirectory(options_.outDir)) {
        err_ << "glimmerloft: cannot create the output folder '" << options_.outDir << "'"
             << (ec ? ": " + ec.message() : std::string()) << "\n";
        return 2;
    }
    ScriptRunner runner(*this, out_);
    int rc = runner.run(commands, scriptPath, error);
    if (rc != 0) {
        err_ << "glimmerloft: " << error << "\n";
        return rc;
    }
    if (runner.filesWritten() > 0) out_ << "glimmerloft: screenshots and dumps are in " << absolute(options_.outDir) << "\n";
    return 0;
}

bool checkPaths(const Options& options, std::string& error) {
    std::error_code ec;
    if (!options.resources.empty() && !isDirectory(options.resources)) {
        error = "--resources '" + options.resources + "' is not a folder";
        return false;
    }
    // A missing data folder is made at start; a file in its place cannot become one.
    if (fs::exists(options.dataDir, ec) && !isDirectory(options.dataDir)) {
        error = "--data-dir '" + options.dataDir + "' is not a folder";
        return false;
    }
    if (!options.script.empty() && isDirectory(options.script)) {
        error = "--script '" + options.script + "' is a folder, not a script";
        return false;
    }
    return true;
}

int hostMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool endsProcess) {
    Options options;
    std::string error;
    if (!parseOptions(args, displayAvailable(), options, error)) {
        err << "glimmerloft: " << error << "\n" << usage();
        return 2;
    }
    if (options.help) {
        out << usage();
        return 0;
    }
    if (!checkPaths(options, error)) {
        err << "glimmerloft: " << error << "\n";
        return 2;
    }
    if (!options.script.empty()) {
        // Parse before opening anything, so a bad script fails fast.
        std::vector<Command> commands;
        if (!loadScript(options.script, commands, error)) {
            err << "glimmerloft: " << error << "\n";
            return 2;
        }
    }
    options.endsProcess = endsProcess;
    Host host(options, out, err);
    if (!host.start(error)) {
        err << "glimmerloft: " << error << "\n";
        return 1;
    }
    return host.run();
}

}  // namespace host
