// Command-line parsing and the defaults that come from the environment.
#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace host {

namespace {

const char* env(const char* name) {
    // An empty variable is treated like an unset one, so callers need a single null test to move
    // on to their fallback. The text belongs to the environment: copy it, don't free it.
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    // Both sides of the x need at least one character.
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so it has to be 0
    // beforehand.
    errno = 0;
    long a = std::strtol(s.c_str(), &end, 10);
    // The first number must end exactly at the x. In "768x1024" it stops at index 3; in "76ax1024"
    // it stops early and the size is refused.
    if (end != s.c_str() + x || errno) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0' || errno) return false;
    // Checked while the values are still long, so the casts to int cannot lose anything. On any
    // failure w and h keep what they had.
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = int(a);
    h = int(b);
    return true;
}

bool parseSeed(const std::string& s, uint64_t& seed) {
    // strtoull accepts a minus sign and wraps the value around, so "-1" would otherwise become
    // 18446744073709551615.
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (*end != '\0' || errno) return false;
    seed = v;
    return true;
}

}  // namespace

const char* monkeyModeName(MonkeyMode mode) {
    // Without a default label, compilers that warn about unhandled enum values can point here when
    // a mode is added. parseOptions matches its argument against these names, so changing one
    // changes the command line.
    switch (mode) {
        case MonkeyMode::Quick: return "quick";
        case MonkeyMode::Race: return "race";
        case MonkeyMode::Calm: break;
    }
    return "calm";
}

std::string usage() {
    // Plain text that nothing ties to the parser: options and defaults changed in parseOptions
    // must be changed here by hand.
    return "usage: glimmerloft [options]\n"
           "  --size WxH         window size in pixels (default 768x1024, or less to fit the display)\n"
           "  --headless         no window; plays --script, or the demo script without one\n"
           "  --script FILE      play a script of input and capture lines\n"
           "  --out DIR          where relative shot and dump paths go (default ./out)\n"
           "  --data-dir DIR     the game's writable directory\n"
           "                     (default $XDG_DATA_HOME/glimmerloft or ~/.local/share/glimmerloft)\n"
           "  --pictures-dir DIR the pictures folder saves are copied into, in its folder glimmerloft\n"
           "                     (default $XDG_PICTURES_DIR, xdg-user-dir PICTURES or ~/Pictures)\n"
           "  --seed N           seed of the game's random draws (default 1)\n"
           "  --resources DIR    the art folder (default: resources/ beside the executable)\n"
           "  --store-link URL   the page the More button opens (or $GLIMMERLOFT_STORE_LINK)\n"
           "  --rate-link URL    the game's store page a rating opens (or $GLIMMERLOFT_RATE_LINK)\n"
           "  --monkey SECONDS   random play for SECONDS of game time, checking the game's rules\n"
           "                     every frame; with --seed N it plays the same again\n"
           "  --monkey-mode M    how the monkey plays: calm (default), quick (short waits, taps\n"
           "                     right after a choice) or race (a choice, then what competes with it)\n"
           "  --help             this text\n";
}

// Shrinks a window to the usable area, keeping its shape, and never enlarges it. A size that
// already fits, or a usable area that is not positive, returns the requested size unchanged.
void fitWindow(int w, int h, int usableW, int usableH, int& outW, int& outH) {
    outW = w;
    outH = h;
    if (usableW <= 0 || usableH <= 0 || w <= 0 || h <= 0 || (w <= usableW && h <= usableH)) return;
    const double scale = std::min(double(usableW) / w, double(usableH) / h);
    // The nudge keeps an exact product (1999 * 1000 / 1999) from rounding down a pixel.
    outW = std::max(1, int(std::floor(w * scale + 1e-9)));
    // A very long, thin window could scale to less than a pixel, so each side is kept at 1 or
    // more.
    outH = std::max(1, int(std::floor(h * scale + 1e-9)));
    // Rounding each side alone bends the shape slightly, so a simple ratio gets an exact multiple
    // instead. 768x1024 in 1900x1001 first gives 750x1001; with p:q = 3:4 and k = min(633, 250) =
    // 250 it becomes 750x1000. Ratios with a term above 64, such as 683:384, keep the rounded
    // size, as their multiples lie too far apart.
    const int g = std::gcd(w, h), p = w / g, q = h / g;
    if (p > 64 || q > 64) return;
    const int k = std::min(usableW / p, usableH / q);
    if (k >= 1) outW = k * p, outH = k * q;
}

// Looks only at the variables; no connection to a display is tried.
bool displayAvailable() { return env("DISPLAY") || env("WAYLAND_DISPLAY"); }

std::string defaultDataDir() {
    if (const char* xdg = env("XDG_DATA_HOME")) return std::string(xdg) + "/" + kApplicationName;
    if (const char* home = env("HOME")) return std::string(home) + "/.local/share/" + kApplicationName;
    // With neither variable set, the directory is relative to wherever the program was started.
    return std::string(kApplicationName) + "-data";
}

bool parseOptions(const std::vector<std::string>& args, bool hasDisplay, Options& out, std::string& error) {
    // Everything is gathered in a copy that reaches `out` only at the end, so a failed parse
    // leaves the caller's options untouched.
    Options o;
    bool modeGiven = false;
    o.dataDir = defaultDataDir();
    // Environment values are set before the arguments are read, so an option on the command line
    // overrides them.
    if (const char* link = env("GLIMMERLOFT_STORE_LINK")) o.storeLink = link;
    if (const char* link = env("GLIMMERLOFT_RATE_LINK")) o.rateLink = link;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option. The value is taken
            // as it is, even if it begins with dashes: "--out --headless" names a directory.
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a bad argument later in the line still fails.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, o.width, o.height)) {
                error = "bad --size '" + v + "': expected WxH, each 16 to 8192 pixels";
                return false;
            }
            o.sizeGiven = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--out") {
            if (!value(o.outDir)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--pictures-dir") {
            if (!value(o.picturesDir)) return false;
        } else if (a == "--resources") {
            if (!value(o.resources)) return false;
        } else if (a == "--store-link") {
            if (!value(o.storeLink)) return false;
        } else if (a == "--rate-link") {
            if (!value(o.rateLink)) return false;
        } else if (a == "--monkey") {
            if (!value(v)) return false;
            char* end = nullptr;
            // Written as !(s > 0), the test below also refuses NaN, for which every comparison is
            // false; infinity fails the upper limit of 604800 seconds.
            const double s = std::strtod(v.c_str(), &end);
            // A week of game time is far beyond any run anyone waits for.
            if (*end != '\0' || !(s > 0) || s > 7 * 24 * 3600.0) {
                error = "bad --monkey '" + v + "': expected seconds of play, more than 0 and at most a week";
                return false;
            }
            o.monkeySeconds = s;
        } else if (a == "--monkey-mode") {
            if (!value(v)) return false;
            bool known = false;
            for (MonkeyMode m : {MonkeyMode::Calm, MonkeyMode::Quick, MonkeyMode::Race})
                if (v == monkeyModeName(m)) o.monkeyMode = m, known = true;
            if (!known) {
                error = "bad --monkey-mode '" + v + "': expected calm, quick or race";
                return false;
            }
            // Needed because calm is also the default: the mode alone would not tell whether the
            // option was given.
            modeGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parseSeed(v, o.seed)) {
                error = "bad --seed '" + v + "': expected a non-negative integer";
                return false;
            }
            o.seedGiven = true;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    // The checks from here on wait until all arguments are read, so the order of the options does
    // not matter. Headless must be final before playDemo is worked out from it.
    if (!hasDisplay) o.headless = true;
    if (o.monkeySeconds > 0 && !o.script.empty()) {
        error = "--monkey and --script cannot go together";
        return false;
    }
    if (modeGiven && o.monkeySeconds <= 0) {
        error = "--monkey-mode goes with --monkey SECONDS";
        return false;
    }
    // The demo is the fallback for a run without a window that has neither a script nor a monkey
    // to drive it.
    o.playDemo = o.headless && o.script.empty() && o.monkeySeconds <= 0;
    out = o;
    return true;
}

}  // namespace host
