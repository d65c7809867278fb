// The desktop's platform services for the game: the SDL file source, the audio backend, the
// dialogs (only in a window) and the stand-in for the Android activity's bridge. Installed into
// the engine for the life of one host run and removed again before the host goes away.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace host {

struct PlatformServices;

// Uninstalls and frees the services.
void detachPlatformServices(PlatformServices* services);
// Takes the audio out of the engine and starts closing its device, which takes a while, so the
// rest of the teardown runs beside it; detaching waits for it.
void beginClosingAudio(PlatformServices* services);

struct PlatformServicesDeleter {
    void operator()(PlatformServices* p) const { detachPlatformServices(p); }
};
using PlatformServicesPtr = std::unique_ptr<PlatformServices, PlatformServicesDeleter>;

// Makes and installs the services. `windowed` decides dialogs, the audio driver and whether the
// activity may open things on the desktop; `picturesDir` ("" : the user's) takes saved pictures.
PlatformServicesPtr attachPlatformServices(bool windowed, SDL_Window* window, const std::string& picturesDir);

}  // namespace host
