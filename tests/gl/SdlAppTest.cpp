// The shared run loop on SDL's offscreen driver: real events pushed into SDL's queue reach the
// game as one touch, the back key, background and foreground, a texture purge and the end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "port/sdl/sdl_app.h"

namespace {

// Positions in the tests follow from this size: a finger at 0.25, 0.5 is at pixel 100, 400 from
// the top left.
constexpr int kWidth = 400, kHeight = 800;

// Launches an empty scene whose listeners write down what reaches the game.
class ProbeApp : public engine::App {
public:
    // One line for each thing that reached the game, in order. Tests compare the whole list, so an
    // event too many fails them just as a missing one does.
    std::vector<std::string> seen;

    bool onLaunched(engine::SurfaceHost& host) override {
        seen.push_back(host.hasView() ? "launched with a view" : "launched without a view");
        auto& stage = engine::Stage::instance();
        engine::Scene* scene = engine::Scene::create();
        stage.runScene(scene);
        engine::KeyListener* keys = engine::KeyListener::create();
        keys->pressed = [this](engine::KeyCode k) { seen.push_back(k == engine::KeyCode::Back ? "back down" : "key"); };
        keys->released = [this](engine::KeyCode k) { seen.push_back(k == engine::KeyCode::Back ? "back up" : "key"); };
        stage.events().addKeyListener(keys, scene);
        engine::TouchListener* touch = engine::TouchListener::create();
        touch->began = [this](engine::Touch* t) { return record("began", t), true; };
        touch->moved = [this](engine::Touch* t) { record("moved", t); };
        touch->ended = [this](engine::Touch* t) { record("ended", t); };
        touch->cancelled = [this](engine::Touch* t) { record("cancelled", t); };
        stage.events().addTouchListener(touch, scene);
        return true;
    }
    void onBackground() override { seen.push_back("background"); }
    void onForeground() override { seen.push_back("foreground"); }

private:
    // Cuts the position to whole pixels, which keeps the expected strings free of fractions.
    void record(const char* what, engine::Touch* t) {
        seen.push_back(std::string(what) + " " + std::to_string(int(t->location().x)) + "," +
                       std::to_string(int(t->location().y)));
    }
};

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, and not in
// pixels as for the mouse.
SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A `which` of SDL_TOUCH_MOUSEID marks the copy SDL makes of a finger; the default 0 stands for a
// real mouse. Motion and button events use different members of SDL's union, hence the two
// branches.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// `repeat` marks the further key-down events SDL sends while a key is held.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// For events that carry nothing but their type.
SDL_Event of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Window events share one SDL type; what happened to the window is in a second field.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A test calls open() for a launched loop with an empty queue and list, feeds it through play()
// and then compares app.seen. Tests that call frame() or run() themselves do so because the number
// or the end of the frames is what they check.
class SdlAppLoop : public ::testing::Test {
protected:
    static engine::SurfaceOptions headlessSurface() {
        engine::SurfaceOptions surface;
        surface.width = kWidth;
        surface.height = kHeight;
        surface.headless = true;
        return surface;
    }
    // The stage is one for the whole process, so what an earlier test or pass left in it is shut
    // down first. The surface must be open before launch(), since the app looks for its view
    // there.
    void open(engine::SdlAppOptions options = {}) {
        engine::Stage::instance().shutdown();
        loop = std::make_unique<engine::SdlApp>(app, options);
        std::string why;
        ASSERT_TRUE(loop->openSurface(headlessSurface(), &why)) << why;
        ASSERT_TRUE(loop->launch());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window's opening queued
        // Drops the line written at launch, so that a test's list starts empty.
        app.seen.clear();
    }
    // Ends the loop while the app and the log capture it may still use are alive.
    void TearDown() override { loop.reset(); }
    // Queues the events in SDL and plays one frame, which takes them.
    void play(const std::vector<SDL_Event>& events) {
        // SDL_PushEvent takes a pointer to a non-const event, hence the copy; it returns 1 when
        // the event was queued, 0 when a filter dropped it and a negative number on an error.
        for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        loop->frame();
    }

    // Declared before the loop, which is built on it, so that it is also destroyed after it.
    ProbeApp app;
    std::unique_ptr<engine::SdlApp> loop;
    engine::ScopedLogCapture log;
};

// SDL queues its copies of an event of one kind (the mouse's from a finger, a finger's from the
// mouse) just before the event itself, as these sequences do.
TEST_F(SdlAppLoop, FirstFingerIsTheOneTouchInWindowPixelsFromTheBottom) {
    open();
    // Finger 7 goes down at 0.25 * 400 = 100 and 800 - 0.5 * 800 = 400, moves to 200, 800 - 200 =
    // 600 and lifts at 300, 800 - 800 = 0. The mouse copies carry the same points and must add no
    // lines of their own.
    play({
        mouse(SDL_MOUSEBUTTONDOWN, 100, 400, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERDOWN, 3, 7, 0.25f, 0.5f),
        finger(SDL_FINGERDOWN, 3, 8, 0.9f, 0.9f),  // a second finger: ignored while the first is down
        finger(SDL_FINGERMOTION, 3, 8, 0.8f, 0.8f),
        mouse(SDL_MOUSEMOTION, 200, 200, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERMOTION, 3, 7, 0.5f, 0.25f),
        finger(SDL_FINGERUP, 3, 8, 0.8f, 0.8f),
        mouse(SDL_MOUSEBUTTONUP, 300, 800, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERUP, 3, 7, 0.75f, 1.0f),
    });
    play({finger(SDL_FINGERDOWN, 4, 8, 0.0f, 0.0f)});  // once it lifted, another finger may begin
    EXPECT_EQ(app.seen, std::vector<std::string>({"began 100,400", "moved 200,600", "ended 300,0", "began 0,800"}));
}

TEST_F(SdlAppLoop, MouseIsTheTouchWhileNoFingerHoldsIt) {
    open();
    // Mouse positions are pixels from the top, so y 30, 40 and 50 arrive as 770, 760 and 750.
    // Fingers with SDL_MOUSE_TOUCHID are SDL's copies of the mouse; had one of them or the real
    // finger been taken, a line with 200,400 would appear.
    play({
        mouse(SDL_MOUSEMOTION, 5, 5),  // no button held: nothing
        finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
        mouse(SDL_MOUSEBUTTONDOWN, 10, 30),
        finger(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f),  // a real finger while the mouse holds the touch
        finger(SDL_FINGERMOTION, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
        mouse(SDL_MOUSEMOTION, 20, 40),
        finger(SDL_FINGERUP, 3, 1, 0.5f, 0.5f),
        finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
        mouse(SDL_MOUSEBUTTONUP, 25, 50),
    });
    EXPECT_EQ(app.seen, std::vector<std::string>({"began 10,770", "moved 20,760", "ended 25,750"}));
}

TEST_F(SdlAppLoop, BackKeyIsThePhonesKeyAndOnTheDesktopEscapeAndBackspace) {
    for (bool keyboardBack : {true, false}) {
        SCOPED_TRACE(keyboardBack ? "desktop keys" : "phone keys only");
        engine::SdlAppOptions options;
        options.keyboardBack = keyboardBack;
        open(options);
        for (SDL_Keycode k : {SDLK_AC_BACK, SDLK_ESCAPE, SDLK_BACKSPACE})
            play({key(SDL_KEYDOWN, k), key(SDL_KEYDOWN, k, true), key(SDL_KEYUP, k)});  // held: one press
        // Neither of these may reach the game, not even as "key".
        play({key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_RETURN)});
        // With keyboardBack all three keys count; without it only SDLK_AC_BACK does.
        const size_t presses = keyboardBack ? 3 : 1;
        std::vector<std::string> want;
        for (size_t i = 0; i < presses; ++i) want.insert(want.end(), {"back down", "back up"});
        EXPECT_EQ(app.seen, want);
        // Without this the next open() would build the new loop before the assignment destroyed
        // the old one, and the old one's end would come after the new one's start.
        loop.reset();
    }
}

TEST_F(SdlAppLoop, BackgroundDropsInputUntilTheForeground) {
    open();
    struct Stay {
        const char* how;
        SDL_Event away, back;
    };
    // Both pairs run on the same loop, so the second also shows that the first return left nothing
    // behind. The list and the log are cleared for each.
    for (const Stay& stay : {Stay{"app events", of(SDL_APP_WILLENTERBACKGROUND), of(SDL_APP_DIDENTERFOREGROUND)},
                             Stay{"minimised window", window(SDL_WINDOWEVENT_MINIMIZED),
                                  window(SDL_WINDOWEVENT_RESTORED)}}) {
        SCOPED_TRACE(stay.how);
        app.seen.clear();
        log.sink.lines.clear();
        play({stay.away, stay.away});  // told twice: one call
        play({finger(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONDOWN, 10, 30),
              key(SDL_KEYDOWN, SDLK_AC_BACK), finger(SDL_FINGERDOWN, 3, 2, 0.5f, 0.5f)});
        play({stay.back, stay.back});
        // What was pressed while away started nothing: its releases end nothing.
        play({finger(SDL_FINGERUP, 3, 1, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONUP, 10, 30), key(SDL_KEYUP, SDLK_AC_BACK),
              mouse(SDL_MOUSEBUTTONDOWN, 30, 60), key(SDL_KEYDOWN, SDLK_AC_BACK)});
        // The new press came after the return to the foreground, so its release counts: y 60 from
        // the top is 740 from the bottom.
        play({mouse(SDL_MOUSEBUTTONUP, 30, 60), key(SDL_KEYUP, SDLK_AC_BACK)});
        EXPECT_EQ(app.seen, std::vector<std::string>({"background", "foreground", "began 30,740", "back down",
                                                      "ended 30,740", "back up"}));
        // Three touches were pressed while away, yet the log has one line for each stay and not
        // one for each press.
        EXPECT_EQ(log.sink.count("in the background; touches dropped"), 1u);
        EXPECT_EQ(log.sink.count("in the background; keys dropped"), 1u);
    }
}

// A finger or the mouse held when the game goes away is cancelled where it last was; its release
// in the background ends nothing, and the next touch after the foreground begins afresh.
TEST_F(SdlAppLoop, ATouchHeldOnTheWayToTheBackgroundIsCancelled) {
    open();
    for (bool useFinger : {true, false}) {
        SCOPED_TRACE(useFinger ? "finger" : "mouse");
        app.seen.clear();
        if (useFinger)
            play({finger(SDL_FINGERDOWN, 3, 1, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 3, 1, 0.5f, 0.25f)});
        else
            play({mouse(SDL_MOUSEBUTTONDOWN, 10, 30), mouse(SDL_MOUSEMOTION, 20, 40)});
        play({of(SDL_APP_WILLENTERBACKGROUND)});
        play({useFinger ? finger(SDL_FINGERUP, 3, 1, 0.5f, 0.25f) : mouse(SDL_MOUSEBUTTONUP, 20, 40)});
        play({of(SDL_APP_DIDENTERFOREGROUND)});
        play({mouse(SDL_MOUSEBUTTONDOWN, 30, 60), mouse(SDL_MOUSEBUTTONUP, 30, 60)});
        const std::vector<std::string> held =
            useFinger ? std::vector<std::string>{"began 100,400", "moved 200,600", "cancelled 200,600"}
                      : std::vector<std::string>{"began 10,770", "moved 20,760", "cancelled 20,760"};
        std::vector<std::string> want = held;
        want.insert(want.end(), {"background", "foreground", "began 30,740", "ended 30,740"});
        EXPECT_EQ(app.seen, want);
    }
}

TEST_F(SdlAppLoop, LowMemoryPurgesTheTextureCache) {
    open();
    auto& textures = engine::Stage::instance().textures();
    engine::Image pixels;
    pixels.width = pixels.height = 4;
    // 4 by 4 pixels of four bytes each.
    pixels.pixels.assign(4 * 4 * 4, 255);
    engine::Texture* shown = engine::Texture::createFromImage(pixels, "shown");
    textures.insert("shown", shown);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(shown);
    engine::Stage::instance().runningScene()->addChild(sprite);
    // Even with no events play() runs a frame, so the counts below are taken with the sprite
    // already drawn once.
    play({});
    ASSERT_EQ(textures.count(), 1u);
    play({of(SDL_APP_LOWMEMORY)});
    // The cache lets go of the texture although a sprite still shows it.
    EXPECT_EQ(textures.count(), 0u);
    EXPECT_EQ(sprite->texture(), shown);  // the picture on screen keeps its own
    EXPECT_FALSE(loop->finished());
}

TEST_F(SdlAppLoop, RunEndsOnQuitTerminatingOrClosingTheWindow) {
    for (SDL_Event end : {of(SDL_QUIT), of(SDL_APP_TERMINATING), window(SDL_WINDOWEVENT_CLOSE)}) {
        SCOPED_TRACE(end.type);
        open();
        play({});
        EXPECT_FALSE(loop->finished());
        // Pushed by hand and not through play(), whose frame would take the event before run()
        // starts.
        ASSERT_EQ(SDL_PushEvent(&end), 1);
        // Read just before run(), so the difference is the number of frames run() itself made.
        const uint64_t before = engine::Stage::instance().frameCount();
        EXPECT_EQ(loop->run(), 0);
        EXPECT_TRUE(loop->finished());
        EXPECT_EQ(engine::Stage::instance().frameCount(), before + 1);  // the frame that took the event
        loop.reset();
    }
}

TEST_F(SdlAppLoop, RunEndsWhenTheGameEndsOrTheObserverSaysSo) {
    open();
    int frames = 0;
    // The observer answers false on its fifth call, when ++frames gives 5, and run() stops there.
    loop->setFrameObserver([&] { return ++frames < 5; });
    EXPECT_EQ(loop->run(), 0);
    EXPECT_EQ(frames, 5);

    loop.reset();
    open();
    // Here no event and no observer is involved: the stage itself was told to end.
    engine::Stage::instance().end();
    EXPECT_EQ(loop->run(), 0);
}

TEST_F(SdlAppLoop, LaunchSeesTheOpenViewAndShutdownEndsTheStage) {
    // Does by hand what open() does, because open() clears the line written at launch, which this
    // test wants to see.
    engine::Stage::instance().shutdown();
    loop = std::make_unique<engine::SdlApp>(app);
    std::string why;
    ASSERT_TRUE(loop->openSurface(headlessSurface(), &why)) << why;
    // Checked before launch(): opening the surface alone gives the stage its size and backend.
    EXPECT_EQ(engine::Stage::instance().windowSize(), engine::Size(kWidth, kHeight));
    EXPECT_EQ(engine::Stage::instance().backend(), loop->backend());
    ASSERT_TRUE(loop->launch());
    EXPECT_EQ(app.seen, std::vector<std::string>({"launched with a view"}));
    EXPECT_NE(engine::Stage::instance().runningScene(), nullptr);
    // Called on a loop that stays alive, so what is checked next is the work of shutdown() and not
    // of the destructor.
    loop->shutdown();
    EXPECT_EQ(engine::Stage::instance().runningScene(), nullptr);
    EXPECT_EQ(engine::Stage::instance().backend(), nullptr);
}

// Work handed over for after a frame is shown runs once, before the frame after that one is made
// (its game time not yet advanced), and never if that frame does not come.
TEST_F(SdlAppLoop, WorkAfterAFrameIsShownRunsOnceAsTheNextFrameBegins) {
    open();
    std::vector<std::string> ran;
    // Makes a piece of work that notes the frame count when it runs. `what` is captured by value,
    // since the work outlives the call that made it.
    auto at = [&](const char* what) {
        return [&ran, what] {
            ran.push_back(std::string(what) + " at frame " +
                          std::to_string(engine::Stage::instance().frameCount()));
        };
    };
    // The count is 0 here. Frame 1 is shown, and "first" runs as the second call begins, with the
    // count still 1. "second", handed over in between, waits for frame 2 and runs as the third
    // call begins. The fourth call finds nothing left to run.
    loop->afterFrameShown(at("first"));
    EXPECT_TRUE(ran.empty());
    loop->frame();
    EXPECT_TRUE(ran.empty());  // the frame is presented before anything that waited for it runs
    loop->afterFrameShown(at("second"));
    loop->frame();
    loop->frame();
    loop->frame();
    EXPECT_EQ(ran, std::vector<std::string>({"first at frame 1", "second at frame 2"}));

    // Its frame is shown, but shutdown() comes before another begins, so the list stays at two.
    loop->afterFrameShown(at("dropped"));
    loop->frame();
    loop->shutdown();
    EXPECT_EQ(ran.size(), 2u);
}

// The platform may answer after the run it was asked in has ended (a gallery copy that finishes
// after the game did), and may start the game again in the same process: such an answer belongs
// to no run and never reaches the next one.
TEST_F(SdlAppLoop, WorkPostedAfterTheRunEndedNeverReachesTheNextRun) {
    open();
    std::vector<std::string> ran;
    loop->frame();
    loop->shutdown();
    std::thread late([&ran] { engine::postToGameThread([&ran] { ran.push_back("late"); }); });
    late.join();

    // The next run opens and launches as a phone's second SDL_main does, with no shutdown before.
    loop = std::make_unique<engine::SdlApp>(app);
    std::string why;
    ASSERT_TRUE(loop->openSurface(headlessSurface(), &why)) << why;
    ASSERT_TRUE(loop->launch());
    engine::postToGameThread([&ran] { ran.push_back("this run's"); });
    loop->frame();
    loop->frame();
    EXPECT_EQ(ran, std::vector<std::string>({"this run's"}));
    EXPECT_TRUE(log.sink.contains("1 answer of the platform came after the last run had ended: dropped"));
}

}  // namespace

namespace {

// A sprite of one colour over the whole window.
engine::Sprite* coverWindow(engine::Color4B colour) {
    engine::Image pixels;
    pixels.width = kWidth;
    pixels.height = kHeight;
    pixels.pixels.resize(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < pixels.pixels.size(); i += 4)
        pixels.pixels[i] = colour.r, pixels.pixels[i + 1] = colour.g, pixels.pixels[i + 2] = colour.b,
        pixels.pixels[i + 3] = colour.a;
    engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture::createFromImage(pixels, "cover"));
    s->setAnchorPoint(engine::Vec2(0, 0));
    engine::Stage::instance().runningScene()->addChild(s);
    return s;
}

engine::Color4B pixelAt(engine::RenderBackend& backend, int x, int yFromBottom) {
    engine::Image img;
    EXPECT_TRUE(backend.readScreen(img));
    if (img.empty()) return {};
    const uint8_t* p = &img.pixels[(size_t(img.height - 1 - yFromBottom) * img.width + size_t(x)) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

TEST_F(SdlAppLoop, ALostContextIsMadeAgainAndTheNextFrameIsTheSamePicture) {
    open();
    coverWindow(engine::Color4B(200, 40, 90, 255));
    play({});
    ASSERT_EQ(pixelAt(*loop->backend(), 10, 10), engine::Color4B(200, 40, 90, 255));

    // Here the context really goes, as on a phone; SDL's reset event then arrives by itself.
    ASSERT_TRUE(loop->loseContext());
    EXPECT_EQ(loop->backend()->contextResets(), 1u);
    play({});
    EXPECT_EQ(pixelAt(*loop->backend(), 10, 10), engine::Color4B(200, 40, 90, 255));

    // A phone's SDL has made the new context current already when its event comes.
    play({of(SDL_RENDER_DEVICE_RESET)});
    play({});
    EXPECT_EQ(loop->backend()->contextResets(), 2u);
    EXPECT_EQ(pixelAt(*loop->backend(), 10, 10), engine::Color4B(200, 40, 90, 255));
    EXPECT_EQ(log.sink.count("GL context lost"), 2u);
}

TEST_F(SdlAppLoop, ANewSurfaceSizeIsTheStagesAndTouchesReachTheFittedScene) {
    open();
    coverWindow(engine::Color4B(0, 200, 0, 255));
    play({});
    ASSERT_TRUE(loop->resize(800, 800));
    EXPECT_EQ(engine::Stage::instance().windowSize(), engine::Size(800, 800));
    EXPECT_EQ(loop->surface()->width(), 800);
    play({});
    engine::Image img;
    ASSERT_TRUE(loop->backend()->readScreen(img));
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 800);
    // The 400 x 800 scene keeps its size, centred: black bars left and right.
    EXPECT_EQ(pixelAt(*loop->backend(), 100, 400), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(*loop->backend(), 400, 400), engine::Color4B(0, 200, 0, 255));
    // A finger in the middle of the window is the middle of the scene.
    play({finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.25f), finger(SDL_FINGERUP, 1, 1, 0.5f, 0.25f)});
    EXPECT_EQ(app.seen, (std::vector<std::string>{"began 200,600", "ended 200,600"}));
    EXPECT_FALSE(loop->resize(0, 10));
    EXPECT_EQ(engine::Stage::instance().windowSize(), engine::Size(800, 800));

    // A size the platform gives (a window dragged larger, a split screen): its event tells the loop.
    std::string why;
    ASSERT_TRUE(loop->surface()->resize(600, 900, &why)) << why;
    EXPECT_EQ(engine::Stage::instance().windowSize(), engine::Size(800, 800));
    play({window(SDL_WINDOWEVENT_SIZE_CHANGED)});
    EXPECT_EQ(engine::Stage::instance().windowSize(), engine::Size(600, 900));
    EXPECT_EQ(log.sink.count("surface resized to 600x900"), 1u);
}

}  // namespace
