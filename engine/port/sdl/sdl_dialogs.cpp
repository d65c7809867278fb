// SDL message boxes. A box that cannot be shown falls back to a log line so nothing is lost.
#include "port/sdl/sdl_dialogs.h"

#include <SDL.h>

#include "engine/log.h"

namespace engine {

// Both methods show a modal box over window_ and return once it is dismissed, logging the title
// and text if SDL reports an error.
void SdlDialogs::showMessage(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) != 0)
        logLine("MessageBox: [%s] %s (not shown: %s)", title.c_str(), text.c_str(), SDL_GetError());
}

int SdlDialogs::showChoice(const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons) {
    // These entries borrow the strings in buttons, which outlive the blocking call below.
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        data[i].flags = 0;
        // The id is the index, so SDL's answer is directly the caller's choice.
        data[i].buttonid = int(i);
        data[i].text = buttons[i].c_str();
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = window_;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    // Stays -1 unless SDL reports a button.
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        logLine("Dialog: [%s] %s (not shown: %s)", title.c_str(), text.c_str(), SDL_GetError());
        return -1;
    }
    // With three buttons only 0 to 2 pass; a box closed without a choice gives -1, the same as one
    // that failed to show.
    return (chosen >= 0 && size_t(chosen) < buttons.size()) ? chosen : -1;
}

}  // namespace engine
