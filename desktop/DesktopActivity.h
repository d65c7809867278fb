// The desktop stand-in for the game's Android activity behind the bridge. It answers the
// activity's three static methods the way a desktop can: a link is logged (never opened, never
// passed to a command), the saved picture is copied into a gallery folder and the
// outcome reported through the callback the game installs, and the share request is logged.
// Any other class, method or signature is "not found", as a JNI lookup would say.
// It owns its settings; files are read only from the writable directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform_bridge.h"

namespace host {

class DesktopActivity : public engine::BridgePort {
public:
    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<engine::BridgeArg>& args) override;

    // Where gallery copies go; default <writable dir>/gallery/glimmerloft/.
    void setGalleryDirectory(std::string dir);
    std::string galleryDirectory() const;
    // The activity's report of a gallery copy (true: copied). It runs after the current frame.
    void setImageReport(std::function<void(bool)> report) { imageReport_ = std::move(report); }
    // Full path of the last successful gallery copy, "" when none.
    const std::string& lastGalleryFile() const { return lastGalleryFile_; }

private:
    void openUrl(const std::string& url);
    void saveImageToLibrary();
    // Copies the picture; on failure `why` says what went wrong.
    bool copyToGallery(std::string& why);
    void openShare(int64_t score);

    std::string galleryDir_;
    std::function<void(bool)> imageReport_;
    std::string lastGalleryFile_;
};

}  // namespace host
