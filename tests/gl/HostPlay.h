// Playing the whole game on a headless host as a player does: frames by game time, a tap on a
// node where it shows, waiting until a screen has arrived with its fade over, and closing the
// message box a save's report brings.
#pragma once

#include <gtest/gtest.h>

#include "Host.h"
#include "MonkeyRules.h"
#include "engine/engine.h"

namespace host_play {

// Frames of the host's step covering `s` seconds.
inline void seconds(host::Host& game, float s) {
    for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) game.frame();
}

// Touch down on the middle of the node's box, a frame, touch up, a frame.
inline void tap(host::Host& game, const engine::Node* n) {
    ASSERT_NE(n, nullptr);
    const engine::Rect r = n->worldBoundingBox();
    const engine::Vec2 p(r.midX(), r.midY());
    game.touchBegan(p);
    game.frame();
    game.touchEnded(p);
    game.frame();
}

// Plays on until `T` runs with no fade, for at most five seconds; then a tenth of a second more,
// so the old scene and the pool go.
template <class T>
T* arrive(host::Host& game) {
    for (int i = 0; i < 300; ++i) {
        if (auto* s = dynamic_cast<T*>(host::runningScreen()); s && !engine::Stage::instance().isFading()) {
            seconds(game, 0.1f);
            return s;
        }
        game.frame();
    }
    ADD_FAILURE() << "never arrived; on " << host::runningScreenName();
    return nullptr;
}

// Waits (at most two seconds) for the gallery's report of a save and closes its message box with
// OK; false, with a failure, when no box came or it stayed.
inline bool closeMessageBox(host::Host& game) {
    for (int i = 0; i < 120; ++i) {
        engine::Node* overlay = engine::Stage::instance().overlayIfAny();
        if (engine::Node* ok = overlay ? overlay->findByName("messageBoxOk") : nullptr) {
            tap(game, ok);
            const bool closed = overlay->findByName("messageBox") == nullptr;
            EXPECT_TRUE(closed) << "OK left the message box up";
            return closed;
        }
        game.frame();
    }
    ADD_FAILURE() << "no message box came after the save";
    return false;
}

}  // namespace host_play
