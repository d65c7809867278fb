#include "PlatformServices.h"

namespace host {

// Audio (SDL2_mixer), dialogs (SDL message boxes, windowed only) and the activity stand-in are
// installed here; until their ports exist the engine runs silent, logs dialogs and reports every
// bridge call as not found.
struct PlatformServices {
    bool windowed = false;
};

PlatformServicesPtr attachPlatformServices(bool windowed, SDL_Window* /*window*/) {
    PlatformServicesPtr services(new PlatformServices);
    services->windowed = windowed;
    return services;
}

void detachPlatformServices(PlatformServices* services) { delete services; }

}  // namespace host
