// The desktop's platform services for the game: the SDL file source, the audio backend, the
// engine's drawn dialogs and the stand-in for the Android activity's bridge. Installed into
// the engine for the life of one host run and removed again before the host goes away.
#pragma once

#include <memory>
#include <string>

namespace host {

struct PlatformServices;

// Uninstalls and frees the services.
void detachPlatformServices(PlatformServices* services);
// Opens the audio device and mixer and gives them to the engine; until then the game is silent.
// The host calls it once the first frame is shown: opening a device takes a while and the splash
// plays nothing. A second call does nothing.
void openPlatformAudio(PlatformServices* services);
// Takes the audio out of the engine and starts closing its device, which takes a while, so the
// rest of the teardown runs beside it; detaching waits for it.
void beginClosingAudio(PlatformServices* services);
// Takes the audio out of the engine and leaves its silent device to the end of the process, which
// follows at once: the exit waits for no drain. Audio cannot open again in this process.
void leaveAudioForExit(PlatformServices* services);

struct PlatformServicesDeleter {
    void operator()(PlatformServices* p) const { detachPlatformServices(p); }
};
using PlatformServicesPtr = std::unique_ptr<PlatformServices, PlatformServicesDeleter>;

// Makes and installs the services but the audio (openPlatformAudio). `windowed` decides the audio
// driver and whether the activity may open things on the desktop; `picturesDir` ("" : the user's)
// takes saved pictures.
PlatformServicesPtr attachPlatformServices(bool windowed, const std::string& picturesDir);

}  // namespace host
