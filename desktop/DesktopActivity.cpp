// The desktop activity stand-in. Calls are matched on class, name and signature exactly, as a
// JNI lookup does, and on the argument kinds the signature declares.
#include "DesktopActivity.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Launch.h"
#include "NativeInterface.h"
#include "Options.h"
#include "engine/engine.h"

namespace host {

using engine::BridgeArg;
using engine::logLine;

namespace {

constexpr const char* kOpener = "xdg-open";

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

bool argsAre(const std::vector<BridgeArg>& args, std::initializer_list<BridgeArg::Kind> kinds) {
    if (args.size() != kinds.size()) return false;
    size_t i = 0;
    for (BridgeArg::Kind k : kinds)
        if (args[i++].kind != k) return false;
    return true;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return s.size() > n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool isWebLink(const std::string& url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }

// The game's folder in the pictures folder `picturesDir` ("": the desktop's own), ending in '/'.
std::string galleryIn(const std::string& picturesDir) {
    const std::string pictures = picturesDir.empty() ? userPicturesDirectory() : picturesDir;
    if (pictures.empty()) return "";
    return withSlash(pictures) + kApplicationName + "/";
}

}  // namespace

std::string userPicturesDirectory() {
    if (const char* xdg = env("XDG_PICTURES_DIR")) return xdg;
    const char* home = env("HOME");
    std::string out;
    if (runForOutput({"xdg-user-dir", "PICTURES"}, out)) {
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        // Without a pictures folder configured the tool prints the home folder itself.
        const bool onlyHome = home && withSlash(out) == withSlash(home);
        if (!out.empty() && out[0] == '/' && !onlyHome) return out;
    }
    if (home) return withSlash(home) + "Pictures";
    return "";
}

bool isCompleteJpeg(const std::vector<unsigned char>& b) {
    const size_t n = b.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    bool frame = false, scan = false;
    size_t i = 2;
    while (i < n) {
        if (b[i] != 0xFF) return false;
        while (i < n && b[i] == 0xFF) ++i;  // fill bytes before a marker
        if (i >= n) return false;
        const unsigned char marker = b[i++];
        if (marker == 0xD9) return frame && scan;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
        if (marker == 0x00 || marker == 0xD8) return false;
        if (i + 2 > n) return false;
        const size_t length = (size_t(b[i]) << 8) | b[i + 1];
        if (length < 2 || i + length > n) return false;
        // Start-of-frame markers, leaving out the tables that share their range.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) frame = true;
        i += length;
        if (marker != 0xDA) continue;
        scan = true;
        // The coded data runs up to the next marker that is neither a stuffed 0xFF nor a restart.
        while (i < n) {
            if (b[i] == 0xFF && i + 1 < n) {
                const unsigned char next = b[i + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    i += 2;
                    continue;
                }
                if (next != 0xFF) break;
            }
            ++i;
        }
    }
    return false;
}

bool DesktopActivity::callStaticVoid(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const std::vector<BridgeArg>& args) {
    if (classPath != NativeInterface::kActivityClass) {
        logLine("DesktopActivity: class %s not found", classPath.c_str());
        return false;
    }
    enum { None, Url, Save, Share } which = None;
    bool argsOk = false;
    if (method == NativeInterface::kOpenUrlMethod && signature == NativeInterface::kOpenUrlSignature) {
        which = Url;
        argsOk = argsAre(args, {BridgeArg::String});
    } else if (method == NativeInterface::kSaveMethod && signature == NativeInterface::kSaveSignature) {
        which = Save;
        argsOk = args.empty();
    } else if (method == NativeInterface::kShareMethod && signature == NativeInterface::kShareSignature) {
        which = Share;
        argsOk = argsAre(args, {BridgeArg::Long});
    }
    if (which == None) {
        logLine("DesktopActivity: method %s %s not found in %s", method.c_str(),
                signature.c_str(), classPath.c_str());
        return false;
    }
    if (!argsOk) {
        // JNI would take such a call blindly and crash; here it is refused and nothing runs.
        logLine("DesktopActivity: %s %s called with %zu argument(s) that do not match; not called", method.c_str(),
                signature.c_str(), args.size());
        return false;
    }
    switch (which) {
        case Url: openUrl(args[0].text); break;
        case Save: saveImageToLibrary(); break;
        case Share: openShare(args[0].number); break;
        case None: break;
    }
    return true;
}


void DesktopActivity::open(const std::string& what) {
    std::string why;
    const bool started = launch_ ? launch_({kOpener, what}) : startDetached({kOpener, what}, &why);
    if (started)
        logLine("DesktopActivity: opening %s", what.c_str());
    else
        logLine("DesktopActivity: could not open %s%s%s", what.c_str(), why.empty() ? "" : ": ",
                why.c_str());
}

void DesktopActivity::openUrl(const std::string& url) {
    if (!windowed_) {
        logLine("DesktopActivity: headless; not opening %s", url.c_str());
    } else if (!isWebLink(url)) {
        logLine("DesktopActivity: not opening %s: only http and https links are opened", url.c_str());
    } else {
        open(url);
    }
}

void DesktopActivity::openShare(int64_t score) {
    const std::string picture = engine::Files::instance().writablePath(NativeInterface::kPictureFile);
    std::error_code ec;
    if (!windowed_) {
        logLine("DesktopActivity: headless; no share dialog for %s (score %lld)", picture.c_str(),
                static_cast<long long>(score));
    } else if (!std::filesystem::is_regular_file(picture, ec)) {
        logLine("DesktopActivity: nothing to share: %s is missing", picture.c_str());
    } else {
        // The desktop has no share dialog; showing the picture is the nearest it has.
        open(picture);
    }
}

std::string DesktopActivity::galleryDirectory() const { return galleryIn(picturesDir_); }

// On the save worker: touches only what the job carries and the copy counter, which only the
// worker uses.
bool DesktopActivity::copyToGallery(GalleryCopy& copy, CopyState& state) {
    std::string& why = copy.why;
    std::ifstream in(copy.source, std::ios::binary);
    if (!in) {
        why = "cannot read " + copy.source + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "error reading " + copy.source;
        return false;
    }
    if (!isCompleteJpeg(std::vector<unsigned char>(bytes.begin(), bytes.end()))) {
        why = copy.source + " is not a complete JPEG (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    const std::string dir = galleryIn(copy.picturesDir);
    if (dir.empty()) {
        why = "no pictures folder: neither $XDG_PICTURES_DIR nor $HOME is set";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    // What a run killed during its copy left in the folder goes with this run's first copy.
    if (!state.swept) {
        engine::removeLeftoverTemporaries(dir, {});
        state.swept = true;
    }
    // Every copy takes a name nobody holds, and only once it is whole: neither an earlier copy nor
    // another process's file is ever written over, and a run killed half way leaves no picture.
    copy.target = engine::writeUnderFreeName(
        dir, [](unsigned n) { return std::string(kApplicationName) + "_" + std::to_string(n) + ".jpg"; },
        state.nextNumber, bytes.data(), bytes.size(), &why);
    return !copy.target.empty();
}

void DesktopActivity::saveImageToLibrary() {
    // The copy waits behind the picture's write on the engine's save worker, so it reads the file
    // whole and costs the frame nothing; the outcome comes back on the game thread at the next
    // frame, never inside this call. What the job holds is shared, so the report is safe even if
    // this activity goes away first.
    auto copy = std::make_shared<GalleryCopy>();
    copy->source = engine::Files::instance().writablePath(NativeInterface::kPictureFile);
    copy->picturesDir = picturesDir_;
    std::shared_ptr<CopyState> state = state_;
    std::function<void(bool)> report = imageReport_;
    engine::RenderTarget::afterSavesWritten(
        [copy, state] { copy->ok = copyToGallery(*copy, *state); },
        [copy, state, report] {
            if (copy->ok) {
                state->lastGalleryFile = copy->target;
                logLine("DesktopActivity: %s copied to %s", NativeInterface::kPictureFile, copy->target.c_str());
            } else {
                logLine("DesktopActivity: gallery copy of %s failed: %s", NativeInterface::kPictureFile,
                        copy->why.c_str());
            }
            if (!report) {
                logLine("DesktopActivity: no image report installed; outcome %d dropped", copy->ok ? 1 : 0);
                return;
            }
            report(copy->ok);
        });
}

}  // namespace host
