// Installs and removes the desktop file source, audio, dialogs and bridge stand-in.
#include "PlatformServices.h"

#include <memory>

#include "DesktopActivity.h"
#include "GameApp.h"
#include "NativeInterface.h"
#include "engine/engine.h"
#include "port/sdl/sdl_audio.h"
#include "port/sdl/sdl_files.h"

namespace host {

// Headless runs get the dummy audio driver, and the activity stand-in opens nothing on the desktop.
// The message boxes are the engine's own, drawn over the game in a window and headless alike.
struct PlatformServices {
    explicit PlatformServices(bool windowed) : windowed(windowed), bridge(windowed) {}
    bool windowed;
    engine::SdlFileSource files;  // resources are read the way the phone reads them
    std::unique_ptr<engine::SdlMixerAudio> audio;
    std::unique_ptr<engine::DrawnDialogs> dialogs;
    DesktopActivity bridge;
};

PlatformServicesPtr attachPlatformServices(bool windowed, const std::string& picturesDir) {
    PlatformServicesPtr services(new PlatformServices(windowed));
    services->bridge.setPicturesDirectory(picturesDir);
    services->files.install(engine::Files::instance());
    services->dialogs = std::make_unique<engine::DrawnDialogs>(GameApp::dialogStyle());
    engine::setDialogPort(services->dialogs.get());
    // The stand-in reports a gallery copy the way the activity does on the phone.
    services->bridge.setImageReport(&NativeInterface::nativeImageDownloaded);
    engine::setBridgePort(&services->bridge);
    return services;
}

void openPlatformAudio(PlatformServices* services) {
    if (!services || services->audio) return;
    services->audio = std::make_unique<engine::SdlMixerAudio>(!services->windowed, &services->files);
    engine::Audio::instance().setBackend(services->audio.get());
}

namespace {

void takeAudioOut(PlatformServices* services) {
    if (engine::Audio::instance().backend() == services->audio.get()) {
        engine::Audio::instance().stopMusic();
        engine::Audio::instance().setBackend(nullptr);
    }
}

}  // namespace

void beginClosingAudio(PlatformServices* services) {
    if (!services || !services->audio) return;
    takeAudioOut(services);
    services->audio->beginClose();
}

void leaveAudioForExit(PlatformServices* services) {
    if (!services || !services->audio) return;
    takeAudioOut(services);
    services->audio->leaveOpenForExit();
}

void detachPlatformServices(PlatformServices* services) {
    if (!services) return;
    if (services->audio) takeAudioOut(services);
    if (engine::dialogPort() == services->dialogs.get()) engine::setDialogPort(nullptr);
    if (engine::bridgePort() == &services->bridge) engine::setBridgePort(nullptr);
    services->files.uninstall(engine::Files::instance());
    delete services;
}

}  // namespace host
