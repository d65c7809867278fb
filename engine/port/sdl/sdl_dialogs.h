// Desktop dialogs as SDL message boxes, modal over the game window. Only a windowed host installs
// this; headless runs leave no port so dialogs become log lines. It does not own the window.
#pragma once

#include "engine/dialogs.h"

struct SDL_Window;

namespace engine {

class SdlDialogs : public DialogPort {
public:
    // `window` is the parent of the boxes (may be null: a box of its own).
    explicit SdlDialogs(SDL_Window* window) : window_(window) {}
    void showMessage(const std::string& title, const std::string& text) override;
    // Buttons are laid out left to right in the given order; closing the box returns -1.
    int showChoice(const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons) override;

private:
    SDL_Window* window_;
};

}  // namespace engine
