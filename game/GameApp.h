// The application object: what the game does when the engine has launched it, and when the app
// goes to the background or comes back. It also holds the store links; the sound switch and the
// launch offset live with the rest of the process-wide state in LookState.h. It does not own the
// stage, the surface or the platform services: the host makes those and calls these hooks.
#pragma once

#include <cstdint>
#include <string>

#include "LookState.h"  // Sound_flag and I5
#include "engine/engine.h"


// The store search page for the publisher's other games (the More button opens it).
const std::string& storeLink();
// Lets the host point More somewhere else (a test store, a regional page).
void setStoreLink(const std::string& url);
// The link used until someone sets another.
extern const char* const kDefaultStoreLink;
// The game's own store page, where a player rates it (the review prompt's rate answer opens it).
const std::string& rateLink();
void setRateLink(const std::string& url);
extern const char* const kDefaultRateLink;

class GameApp : public engine::App {
public:
    // 8 bits per channel, 24-bit depth, 8-bit stencil.
    engine::SurfaceAttributes surfaceAttributes() override;
    // Configures the review prompt, sets up the loop and runs the splash; the shared sheets load
    // once the host has shown the first frame. With Sound_flag off (a kept look) both volumes go to 0.
    bool onLaunched(engine::SurfaceHost& host) override;
    // Only the frame loop stops; timers and actions wait with it.
    void onBackground() override;
    void onForeground() override;
    // The look of the engine's message box in this game's art pack: the host installs the engine's
    // drawn dialogs with it.
    static engine::DialogStyle dialogStyle();
};
