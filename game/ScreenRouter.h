// The hand-over from one screen to the next. Each screen names where it goes and this module
// makes that scene, so no screen includes another: the splash, the menus and the two activity
// scenes know only this header. It does not decide when to leave or purge textures; the screen
// that leaves does that first. The scene it makes belongs to the stage once handed over.
#pragma once

#include "engine/engine.h"

enum class Screen { Splash, Main, Options, MakeUp, DressUp };

// A new scene holding a fresh layer of `screen`.
engine::Scene* makeScreen(Screen screen);
// Replaces the running scene with a new `screen` inside a fade of `seconds`.
void goTo(Screen screen, float seconds);
