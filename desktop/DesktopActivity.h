// The desktop's stand-in for the game's Android activity behind the bridge. It answers the
// activity's three static methods, named by NativeInterface, the way a desktop can:
// - saving copies the picture the game wrote into the user's pictures folder, in a folder named
//   after the game, under a name no earlier copy and no other process holds, after checking that
//   the picture is a complete JPEG; the copy gets its name only once it is whole (the first copy of
//   a run removes the hidden half copies a killed run left in that folder); the copy runs on
//   the engine's save worker behind the picture's write and ahead of the next save's (which waits
//   for the call that asked for this copy), and the outcome is reported exactly
//   once, on the game thread at the next frame;
// - a link is opened with the desktop's opener (xdg-open) in a window, only for http and https,
//   started without a shell; headless runs and every other link are only logged;
// - sharing has no dialog here: in a window the picture is shown with the opener, headless it is
//   logged.
// Any other class, method or signature is "not found", as a JNI lookup would say. It owns its
// settings; it reads only the writable directory and writes only into the pictures folder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform_bridge.h"

namespace host {

class DesktopActivity : public engine::BridgePort {
public:
    // `windowed`: a desktop session the opener can show things in.
    explicit DesktopActivity(bool windowed = false) : windowed_(windowed) {}

    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<engine::BridgeArg>& args) override;

    // The user's pictures folder; "" (the default) finds it as the desktop does, see
    // userPicturesDirectory().
    void setPicturesDirectory(std::string dir) { picturesDir_ = std::move(dir); }
    // The folder the copies go into: the pictures folder plus the game's folder, ending in '/';
    // "" when no pictures folder can be found.
    std::string galleryDirectory() const;
    // The activity's report of a gallery copy (true: copied), on the game thread at the next frame.
    void setImageReport(std::function<void(bool)> report) { imageReport_ = std::move(report); }
    // What starts the desktop's opener (default: startDetached); tests put a recorder here.
    void setLauncher(std::function<bool(const std::vector<std::string>&)> launch) { launch_ = std::move(launch); }
    // Full path of the last successful gallery copy, "" when none.
    const std::string& lastGalleryFile() const { return state_->lastGalleryFile; }

private:
    // One gallery copy: what it reads and where it goes, then what came of it.
    struct GalleryCopy {
        std::string source, picturesDir;
        std::string target, why;
        bool ok = false;
    };
    // What the copies share with the activity, kept alive by queued copies.
    struct CopyState {
        unsigned nextNumber = 1;      // where the search for a free copy name starts; the worker's
        bool swept = false;           // the gallery folder's leftovers were removed; the worker's
        std::string lastGalleryFile;  // the game thread's
    };
    void openUrl(const std::string& url);
    void saveImageToLibrary();
    // Copies the picture (on the worker); on failure `copy.why` says what went wrong.
    static bool copyToGallery(GalleryCopy& copy, CopyState& state);
    void openShare(int64_t score);
    void open(const std::string& what);

    bool windowed_;
    std::string picturesDir_;
    std::function<void(bool)> imageReport_;
    std::function<bool(const std::vector<std::string>&)> launch_;
    std::shared_ptr<CopyState> state_ = std::make_shared<CopyState>();
};

// The user's pictures folder as the desktop names it: $XDG_PICTURES_DIR, else what
// `xdg-user-dir PICTURES` prints (unless that is only the home folder), else ~/Pictures;
// "" without any of them.
std::string userPicturesDirectory();

// True when `bytes` hold a whole JPEG: the start marker, well-formed segments and the end marker
// after the coded data. A picture cut short anywhere fails.
bool isCompleteJpeg(const std::vector<unsigned char>& bytes);

}  // namespace host
