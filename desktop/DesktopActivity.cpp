// The desktop activity stand-in. Calls are matched on class, name and signature exactly, as a
// JNI lookup does, and on the argument kinds the signature declares.
#include "DesktopActivity.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "NativeInterface.h"
#include "engine/engine.h"

namespace host {

using engine::BridgeArg;
using engine::logLine;

namespace {

// The picture the game writes into its writable directory before a save or a share.
constexpr const char* kPictureFile = "my_image.jpg";

bool argsAre(const std::vector<BridgeArg>& args, std::initializer_list<BridgeArg::Kind> kinds) {
    if (args.size() != kinds.size()) return false;
    size_t i = 0;
    for (BridgeArg::Kind k : kinds)
        if (args[i++].kind != k) return false;
    return true;
}

// A link from outside is only ever printed; control characters would break the log line.
std::string printable(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

bool DesktopActivity::callStaticVoid(const std::string& classPath, const std::string& method,
                                   const std::string& signature, const std::vector<BridgeArg>& args) {
    if (classPath != NativeInterface::kActivityClass) {
        logLine("DesktopActivity: class %s not found", printable(classPath).c_str());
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
        logLine("DesktopActivity: method %s %s not found in %s", printable(method).c_str(),
                printable(signature).c_str(), classPath.c_str());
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

void DesktopActivity::setGalleryDirectory(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    galleryDir_ = std::move(dir);
}

std::string DesktopActivity::galleryDirectory() const {
    if (!galleryDir_.empty()) return galleryDir_;
    return engine::Files::instance().writableDirectory() + "gallery/glimmerloft/";
}

void DesktopActivity::openUrl(const std::string& url) {
    logLine("DesktopActivity: would open %s", printable(url).c_str());
}

void DesktopActivity::openShare(int64_t score) {
    logLine("DesktopActivity: would open the share dialog for %s with score %lld", kPictureFile,
            static_cast<long long>(score));
}

bool DesktopActivity::copyToGallery(std::string& why) {
    const std::string source = engine::Files::instance().writablePath(kPictureFile);
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        why = "cannot read " + source + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "error reading " + source;
        return false;
    }
    if (bytes.empty()) {
        why = source + " is empty";
        return false;
    }
    const std::string dir = galleryDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    // A gallery keeps every saved picture, so each copy takes the next free number.
    std::string target;
    for (unsigned n = 1; n < 100000; ++n) {
        std::string candidate = dir + "glimmerloft_" + std::to_string(n) + ".jpg";
        if (!std::filesystem::exists(candidate, ec)) {
            target = std::move(candidate);
            break;
        }
    }
    if (target.empty()) {
        why = "no free file name in " + dir;
        return false;
    }
    std::string error;
    if (!engine::writeFileAtomically(target, bytes.data(), bytes.size(), &error)) {
        why = error;
        return false;
    }
    lastGalleryFile_ = target;
    return true;
}

void DesktopActivity::saveImageToLibrary() {
    std::string why;
    const bool ok = copyToGallery(why);
    if (ok)
        logLine("DesktopActivity: %s copied to %s", kPictureFile, lastGalleryFile_.c_str());
    else
        logLine("DesktopActivity: gallery copy of %s failed: %s", kPictureFile, why.c_str());
    if (!imageReport_) {
        logLine("DesktopActivity: no image report installed; outcome %d dropped", ok ? 1 : 0);
        return;
    }
    // The activity reports from its own side later, never inside the call; after the frame is
    // the desktop's nearest equivalent. A copy of the callback keeps the report safe even if
    // this bridge goes away first.
    std::function<void(bool)> report = imageReport_;
    engine::Stage::instance().afterNextFrame([report, ok] { report(ok); });
}

}  // namespace host
