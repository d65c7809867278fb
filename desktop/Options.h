// The host's command line: what to open (window or headless, size), what to play (a script or the
// demo), and where things are read from and written to. Parsing only: nothing here touches SDL,
// the stage or the file system beyond reading the environment for defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The application's name on this desktop: its data folder and its pictures folder.
constexpr const char* kApplicationName = "glimmerloft";
// The window's title until the game names its view.
constexpr const char* kWindowTitle = "Glimmerloft";

// How the monkey plays: calm waits like a careful player; quick taps again within the half second
// a choice keeps the catalogue busy and goes to the menu right after a choice; race makes a
// choice and then, on purpose and within that half second, the input that competes with its
// application (the remover on the same layer, another category, preview, home).
enum class MonkeyMode { Calm, Quick, Race };
// "calm", "quick" or "race".
const char* monkeyModeName(MonkeyMode mode);

struct Options {
    int width = 768, height = 1024;
    bool headless = false;      // no window: offscreen GL, no dialogs, silent audio
    bool sizeGiven = false;
    std::string script;         // "" with no --script
    bool playDemo = false;      // headless with no script: the repository's demo script
    std::string outDir = "out"; // where relative shot and dump paths go
    std::string dataDir;        // the game's writable directory
    std::string picturesDir;    // where saved pictures are copied; "" : the user's pictures folder
    std::string resources;      // "" : beside the executable, then the build's and the repo's art
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string storeLink;      // "" keeps the game's default
    std::string rateLink;       // "" keeps the game's default
    bool help = false;
    double monkeySeconds = 0;   // > 0: random play for this much game time (Monkey.h)
    MonkeyMode monkeyMode = MonkeyMode::Calm;
    bool endsProcess = false;   // not an argument: the process ends after this run (hostMain)
};

// The usage text printed for --help and after an argument error.
std::string usage();

// Parses argv-style arguments (without the program name). `hasDisplay` says whether a window can
// be opened (no display forces headless). False with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, bool hasDisplay, Options& out, std::string& error);

// The window size for `w` x `h` on a display whose usable area is `usableW` x `usableH`: as asked
// when it fits (or the area is unknown, 0), else the largest size of the same aspect that fits,
// exactly in a small whole ratio (3:4, 9:16) where one exists.
void fitWindow(int w, int h, int usableW, int usableH, int& outW, int& outH);

// True when DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool displayAvailable();

// $XDG_DATA_HOME/glimmerloft, else ~/.local/share/glimmerloft, else ./glimmerloft-data.
std::string defaultDataDir();

}  // namespace host
