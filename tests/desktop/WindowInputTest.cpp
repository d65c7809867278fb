// Window events become game input: the mouse as touch 0 with the y axis flipped to pixels from
// the bottom, Escape and Backspace as the back key (repeats and other keys ignored), closing and
// minimising.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Host.h"
#include "engine/engine.h"

namespace {

// Feeds hand-built SDL events straight to Host::handleWindowEvent and checks what comes out at the
// far end, in the engine's listeners. The fixture puts a scene with one key and one touch listener
// on the shared Stage, and both write short strings into one list in the order they are called.
// The tests compare that whole list, so an unwanted extra event fails as surely as a missing one.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL keeps motion and button data in different members of a union, so the coordinates must go
// into the member that matches the type. Anything but motion is filled in as a left button event.
SDL_Event mouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        auto& stage = engine::Stage::instance();
        // Stage is a singleton, so whatever an earlier test left on it goes first.
        stage.shutdown();
        // The height of 800 is what the expected y values rest on: window y 30 becomes 800 - 30 =
        // 770.
        stage.setWindowSize(engine::Size(400, 800));
        engine::Scene* scene = engine::Scene::create();
        stage.runScene(scene);
        engine::KeyListener* keys = engine::KeyListener::create();
        // Keys other than Back are recorded too, so one that should have been ignored shows up as
        // "other" and fails the comparison.
        keys->pressed = [this](engine::KeyCode k) { seen.push_back(k == engine::KeyCode::Back ? "back down" : "other"); };
        keys->released = [this](engine::KeyCode k) { seen.push_back(k == engine::KeyCode::Back ? "back up" : "other"); };
        stage.events().addKeyListener(keys, scene);
        engine::TouchListener* touch = engine::TouchListener::create();
        // The comma expression logs the touch, then returns true as the handler's answer.
        touch->began = [this](engine::Touch* t) { return record("began", t), true; };
        touch->moved = [this](engine::Touch* t) { record("moved", t); };
        touch->ended = [this](engine::Touch* t) { record("ended", t); };
        stage.events().addTouchListener(touch, scene);
    }
    // The listeners capture this fixture, so the stage is shut down before the fixture is
    // destroyed.
    void TearDown() override { engine::Stage::instance().shutdown(); }
    void record(const char* what, engine::Touch* t) {
        seen.push_back(std::string(what) + " " + std::to_string(int(t->location().x)) + "," +
                       std::to_string(int(t->location().y)));
    }
    std::vector<std::string> seen;
    std::ostringstream out, err;
};

TEST_F(WindowInput, EscapeAndBackspaceAreTheBackKeyOnce) {
    host::Options options;
    options.headless = true;
    host::Host h(options, out, err);
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        h.handleWindowEvent(keyEvent(SDL_KEYDOWN, k));
        h.handleWindowEvent(keyEvent(SDL_KEYDOWN, k, true));  // held: the repeat is no second press
        h.handleWindowEvent(keyEvent(SDL_KEYUP, k));
    }
    h.handleWindowEvent(keyEvent(SDL_KEYDOWN, SDLK_a));
    h.handleWindowEvent(keyEvent(SDL_KEYUP, SDLK_RETURN));
    EXPECT_EQ(seen, std::vector<std::string>({"back down", "back up", "back down", "back up"}));
}

TEST_F(WindowInput, NothingArrivesWhileMinimised) {
    host::Options options;
    options.headless = true;
    host::Host h(options, out, err);
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    h.handleWindowEvent(window);
    h.handleWindowEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 30));
    h.handleWindowEvent(mouseEvent(SDL_MOUSEMOTION, 20, 40));
    h.handleWindowEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    window.window.event = SDL_WINDOWEVENT_RESTORED;
    h.handleWindowEvent(window);
    // Presses made while away started nothing: their releases end nothing, the next press begins.
    h.handleWindowEvent(mouseEvent(SDL_MOUSEBUTTONUP, 25, 50));
    h.handleWindowEvent(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
    h.handleWindowEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 30, 60));
    h.handleWindowEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    // Only the two presses after the restore are logged, with y = 800 - 60 = 740.
    EXPECT_EQ(seen, std::vector<std::string>({"began 30,740", "back down"}));
}

TEST_F(WindowInput, LeftButtonIsOneTouchInPixelsFromTheBottom) {
    host::Options options;
    options.headless = true;
    host::Host h(options, out, err);
    h.handleWindowEvent(mouseEvent(SDL_MOUSEMOTION, 5, 5));  // no button held: nothing
    h.handleWindowEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 30));
    h.handleWindowEvent(mouseEvent(SDL_MOUSEMOTION, 20, 40));
    h.handleWindowEvent(mouseEvent(SDL_MOUSEBUTTONUP, 25, 50));
    EXPECT_EQ(seen, std::vector<std::string>({"began 10,770", "moved 20,760", "ended 25,750"}));

    // Checked before the close event as well, so the later true can only come from that event.
    EXPECT_FALSE(h.finished());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    h.handleWindowEvent(close);
    EXPECT_TRUE(h.finished());
}

}  // namespace
