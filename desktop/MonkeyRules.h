// What must hold on every frame of random play: the rules the monkey checks, and what it counts
// while checking them (screens and pages seen, items applied, the counts of live objects).
// It only reads the stage, the running scene and the look globals; it never changes them. The
// rules know the two activity scenes by their public members; every other screen is checked only
// for the look state and the object bounds.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

class ActivityScene;

namespace engine {
class Layer;
}

namespace host {

// The live objects of the process at one moment.
struct ObjectCounts {
    uint64_t nodes = 0, textures = 0, gpuObjects = 0;
};
// Now: engine nodes, engine textures, and the render backend's live GL objects.
ObjectCounts countObjects();

// The layer at the top of the running scene (the screen), or nullptr.
engine::Layer* runningScreen();
// The screen's class name ("MainScreen", "MakeUpView"...), or "" when nothing runs.
std::string runningScreenName();

class MonkeyRules {
public:
    // Checks the frame that was just drawn; "" when every rule holds, else the broken rule.
    std::string check();

    // ---- what was seen ----
    const std::set<std::string>& screensSeen() const { return screens_; }
    // Tool pages shown, by screen class.
    const std::map<std::string, std::set<int>>& pagesSeen() const { return pages_; }
    // Look values that changed (one per value and change).
    uint64_t itemsApplied() const { return itemsApplied_; }
    // Other named things reached (the in-scene menu, preview, save, share, the main menu again
    // after an activity scene), with how often.
    const std::map<std::string, uint64_t>& reached() const { return reached_; }
    // Counts one more time `what` was reached (the monkey's view of calls to the activity).
    void reach(const std::string& what) { ++reached_[what]; }
    ObjectCounts peak() const { return peak_; }

    // Slack of the bounds on live objects: a screen arrived at again may hold this many more
    // (or this share more, whichever is larger) than at its first arrival.
    static constexpr uint64_t kSlack = 64;
    static constexpr double kShare = 0.25;

private:
    std::string checkLook();
    std::string checkMakeUp(engine::Layer* screen);
    std::string checkDressUp(engine::Layer* screen);
    std::string checkBusy(engine::Layer* screen, bool applying);
    // The busy flag, then whether an application of categories 1..`categories` is on its way.
    bool settled(engine::Layer* screen, bool applying, int categories, std::string& broken);
    // What every activity scene holds: its page noted, the menu's rules, its category in range,
    // then `settled`; false with `broken` set when a rule is broken.
    bool activitySettled(const char* name, ActivityScene* scene, std::string& broken);
    // The in-scene menu's panel and preview, counted as they open; while preview is on, only its
    // own button may show: "" when it is so, else the part that shows.
    template <class Scene>
    std::string noteMenu(const Scene* scene);
    std::string checkBounds(const std::string& screen);
    void countLookChanges();

    std::set<std::string> screens_;
    std::map<std::string, std::set<int>> pages_;
    std::map<std::string, uint64_t> reached_;
    uint64_t itemsApplied_ = 0;
    std::map<std::string, int> lastLook_;
    bool menuWasOpen_ = false, previewWasOn_ = false;
    bool sinceActivity_ = false;  // an activity scene ran since the main menu last did

    // The busy flag: the screen it was seen on and the game time it went up.
    const engine::Layer* busyScreen_ = nullptr;
    double busySince_ = -1;

    // Object counts at the first settled arrival on each screen, and the arrival under way.
    std::map<std::string, ObjectCounts> firstArrival_;
    std::string arrivalScreen_;
    int settleFrames_ = -1;
    bool wasFading_ = false;
    ObjectCounts peak_;
};

}  // namespace host
