// Playing the whole game on a headless host as a player does: frames by game time, a tap on a
// node where it shows, and waiting until a screen has arrived with its fade over.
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

}  // namespace host_play
