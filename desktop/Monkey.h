// The seeded monkey: random play on the host for a stretch of game time, checking the rules of
// MonkeyRules after every frame and stopping at the first broken one.
// Its gestures are taps, drags, slider drags, back keys and trips to the background. Most are
// aimed inside what the running screen shows and can be hit (widgets, and pictures small enough
// to be buttons, found in the scene tree each time), the rest land anywhere. Every gesture is
// written as a script line and played through the ScriptRunner, so the input so far replays
// exactly as a script with the same seed. While the engine's message box is up (a gallery report,
// the review prompt) every gesture is the box's: one of its buttons, the back key, or a tap that
// lands anywhere and must do nothing. The monkey owns its own random draws; the game's
// random source is seeded by the host as for any run.
// Its mode (Options.h) sets the pace: quick mode waits briefly and often follows a choice with a
// tap within its half second; race mode plays, between ordinary gestures, a choice followed on
// purpose by one competing input, each step aimed at where things are at that moment.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "MonkeyRules.h"
#include "Options.h"
#include "engine/math.h"

namespace host {

class Host;

// A place a gesture can aim at, in design units of the 768 x 1024 canvas.
struct MonkeyTarget {
    enum Kind { Picture, Widget, Slider };
    Kind kind = Picture;
    engine::Rect box;            // where it shows (clipped to the window); where a tap may land
    engine::Vec2 knob;           // a slider's knob
    engine::Vec2 barStart, barEnd;  // a slider's bar, a little past both ends
    std::string name;
    // Wholly under a picture drawn later (a doll's layers under her hair): no tap aims here, but
    // drags may end here (a sponge rubbed over the face).
    bool covered = false;
};

// The visible, hittable things of the running screen (see above), in design units.
std::vector<MonkeyTarget> findTargets();

class Monkey {
public:
    Monkey(Host& host, uint64_t seed, double seconds, std::ostream& out, std::ostream& err,
           MonkeyMode mode = MonkeyMode::Calm);
    // Plays until `seconds` of game time have gone by or a rule breaks. 0 when every rule held,
    // 3 for a broken rule (the input is written to `scriptPath()`), 2 when the script could not
    // be written or played.
    int run();
    // Where the input goes: monkey-SEED.play under the host's output folder.
    std::string scriptPath() const;

private:
    // The next gesture as script lines (without the waits between gestures).
    std::vector<std::string> nextGesture();
    // A gesture for the message box that is up, or nothing when none is.
    std::vector<std::string> boxGesture();
    // ---- quick and race play: each step looks at the screen again and plays at once ----
    // A tap within half a second of a choice: the catalogue again, the menu, a category or a page.
    bool quickFollowUp(std::string& error);
    // One race on an activity scene; false only when a line could not be played. A race that
    // cannot start (nothing to choose) plays what it got to and returns true.
    bool race(std::string& error);
    // Taps a thumbnail (or a pencil), opening a category first when none shows.
    bool choose(std::string& error, bool& chose);
    // The remover of the page picked up and rubbed over its zone until the layer is wiped.
    bool wipe(std::string& error);
    // Taps the menu item named `name`, opening the menu first when it is closed.
    bool tapMenuItem(const std::string& name, std::string& error);
    // A random target whose name passes `wanted` (covered ones too when `covered`), or none.
    template <class Wanted>
    const MonkeyTarget* find(const std::vector<MonkeyTarget>& in, Wanted wanted, bool covered = false);
    bool tap(const MonkeyTarget& t, std::string& error);
    bool waitFor(double seconds, std::string& error);
    // A target of `from`, the ones touched least often on this screen more likely.
    const MonkeyTarget* pick(const std::vector<const MonkeyTarget*>& from);
    std::string tapAt(engine::Vec2 p);
    std::string dragLine(engine::Vec2 a, engine::Vec2 b, double seconds);
    engine::Vec2 inside(const engine::Rect& r);
    engine::Vec2 anywhere();
    double uniform(double a, double b);
    bool chance(double p);
    // Plays one line; false (with the error) when it could not be parsed or played.
    bool play(const std::string& line, std::string& error);
    bool writeScript(std::string& error) const;
    void report(std::ostream& to) const;

    Host& host_;
    uint64_t seed_;
    double seconds_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937_64 random_;
    MonkeyMode mode_;
    MonkeyRules rules_;
    std::string lastTap_;  // what the last gesture tapped, "" for anything else
    std::map<std::string, uint64_t> quickTaps_;  // taps right after a choice, by what they hit
    std::map<std::string, uint64_t> races_;      // races played, by their second input
    std::vector<std::string> lines_;  // every line played so far
    std::string broken_;              // the first broken rule
    uint64_t brokenFrame_ = 0;
    uint64_t gestures_ = 0, aimed_ = 0;
    uint64_t frames_ = 0;  // frames drawn since the monkey started
    std::map<std::string, uint64_t> touched_;  // by screen and target name
    std::string screen_;
};

}  // namespace host
