// The desktop's platform services for the game: the audio backend, the dialogs (only in a window)
// and the stand-in for the Android activity's bridge. Installed into the engine for the life of
// one host run and removed again before the host goes away.
#pragma once

#include <memory>

struct SDL_Window;

namespace host {

struct PlatformServices;

// Uninstalls and frees the services.
void detachPlatformServices(PlatformServices* services);

struct PlatformServicesDeleter {
    void operator()(PlatformServices* p) const { detachPlatformServices(p); }
};
using PlatformServicesPtr = std::unique_ptr<PlatformServices, PlatformServicesDeleter>;

// Makes and installs the services. `windowed` decides dialogs and the audio driver.
PlatformServicesPtr attachPlatformServices(bool windowed, SDL_Window* window);

}  // namespace host
