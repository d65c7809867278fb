// Random play: targets from the scene tree, gestures as script lines, the report.
#include "Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "ActivityScene.h"
#include "Host.h"
#include "MakeUpView.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "engine/engine.h"

namespace host {

namespace {

// Pictures larger than this share of the window are backdrops, panels or the doll, not buttons.
constexpr float kLargestButtonShare = 0.2f;

// Edges that only touch count as no overlap and give the default Rect, so visit() can test the
// width alone to see whether something shows. A box from x -40 to 60 in a window starting at 0
// keeps x 0 to 60.
engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0) return engine::Rect();
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

engine::Vec2 centre(const engine::Rect& r) {
    return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// Shared edges count as inside, so a picture lying under another of exactly the same box is
// covered by it. Both boxes must be in the same units; dropCovered() passes window pixels.
bool contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

// Walks the tree in window pixels and keeps its results in design points, the units of script
// lines. The indices in `drawn` point into `found`, so nothing may be removed from or reordered in
// `found` before dropCovered() has run.
struct Finder {
    engine::Rect window;
    DesignCanvas canvas;
    std::vector<MonkeyTarget> found;
    // Every picture drawn, in drawing order, with the index of its target (or -1).
    std::vector<std::pair<engine::Rect, int>> drawn;

    engine::Vec2 design(engine::Vec2 p) const { return canvas.toDesign(p); }
    engine::Rect design(const engine::Rect& r) const {
        // The origin goes through the canvas because it is a position; the size is a distance and
        // is only divided by the scale. With sx 2, a box 100 pixels wide becomes 50 points wide.
        const engine::Vec2 o = canvas.toDesign(r.origin);
        return engine::Rect(o.x, o.y, r.size.width / canvas.sx, r.size.height / canvas.sy);
    }
    void add(MonkeyTarget::Kind kind, const engine::Node* n, const engine::Rect& shown) {
        MonkeyTarget t;
        t.kind = kind;
        t.box = design(shown);
        // Nodes without a name go by their class name, so the unnamed ones of one class on a
        // screen share a single count in pick().
        t.name = n->name().empty() ? n->className() : n->name();
        found.push_back(t);
    }

    // Depth first, in the order of drawing. An invisible or fully transparent node ends its whole
    // branch, and so does a button, slider or menu item: the pictures inside a control neither
    // become targets nor count as covering anything.
    void visit(engine::Node* n) {
        if (!n->isVisible()) return;
        const engine::Rect shown = intersect(n->worldBoundingBox(), window);
        // What shows at opacity 0 is not there for a player.
        if (n->displayedOpacity() == 0) return;
        if (auto* b = dynamic_cast<engine::Button*>(n)) {
            // Inside a scroll view only the part the view shows takes touches: aim at its middle.
            if (!shown.size.width || !b->hitTest(centre(shown))) return;
            // The target is the middle third of the visible part, a sixth to either side of its
            // centre. A button showing 90 x 60 pixels around (200, 300) gives a box from (185,
            // 290), 30 x 20 in size, before the change to design points.
            const engine::Vec2 c = centre(shown);
            add(MonkeyTarget::Widget, n,
                engine::Rect(c.x - shown.size.width / 6, c.y - shown.size.height / 6, shown.size.width / 3,
                             shown.size.height / 3));
            return;
        }
        if (auto* s = dynamic_cast<engine::Slider*>(n)) {
            engine::Sprite* knob = s->knobSprite();
            engine::Sprite* bar = s->barSprite();
            if (!knob || !bar || !shown.size.width) return;
            // The knob's own centre is tested, not the middle of the slider, because the drag has
            // to start on the knob. A slider whose knob cannot be hit there is left out.
            const engine::Vec2 k = centre(knob->worldBoundingBox());
            if (!s->hitTest(k)) return;
            const engine::Size bs = bar->contentSize();
            add(MonkeyTarget::Slider, n, shown);
            // This reference into the vector holds only until the next add(), so the slider's
            // extra points are filled in at once.
            MonkeyTarget& t = found.back();
            t.knob = design(k);
            // Drags end anywhere along the bar, a little past either end now and then.
            t.barStart = design(bar->localToWorld(engine::Vec2(-0.1f * bs.width, bs.height / 2)));
            t.barEnd = design(bar->localToWorld(engine::Vec2(1.1f * bs.width, bs.height / 2)));
            return;
        }
        if (auto* m = dynamic_cast<engine::MenuItem*>(n)) {
            if (m->isEnabled() && shown.size.width && m->containsWindowPoint(centre(shown)))
                add(MonkeyTarget::Widget, n, shown);
            return;
        }
        // Children below z 0 draw before their parent, the rest after it.
        const std::vector<engine::Node*>& kids = n->children();
        // This needs the children sorted by z, since the first loop stops at the first child that
        // is not negative. `drawn` must follow the true drawing order, or dropCovered() would take
        // the wrong picture for the upper one.
        size_t i = 0;
        for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) visit(kids[i]);
        if (dynamic_cast<engine::Sprite*>(n) && shown.size.width > 0) {
            int index = -1;
            // The share is of the area, and of the visible part only. In a 768 x 1024 window the
            // limit is about 157286 square pixels: 390 x 390 is a target, 400 x 400 is not. A
            // picture too large still goes into `drawn` with -1, so that it can cover others.
            if (shown.size.width * shown.size.height <= kLargestButtonShare * window.size.width * window.size.height) {
                add(MonkeyTarget::Picture, n, shown);
                index = int(found.size()) - 1;
            }
            drawn.emplace_back(shown, index);
        }
        for (; i < kids.size(); ++i) visit(kids[i]);
    }

    // Pictures lying wholly under one drawn later (a doll's layers under her hair, hit zones
    // under the backdrop) are not what a player would tap.
    void dropCovered() {
        // Covered targets stay in the list and are only flagged, because drags and the remover
        // still aim at them. Widgets are not in `drawn`, so their flag stays false. One later
        // picture has to hold the whole box; two that cover it between them do not count.
        std::vector<bool> covered(found.size(), false);
        for (size_t a = 0; a < drawn.size(); ++a) {
            if (drawn[a].second < 0) continue;
            for (size_t b = a + 1; b < drawn.size() && !covered[size_t(drawn[a].second)]; ++b)
                covered[size_t(drawn[a].second)] = contains(drawn[b].first, drawn[a].first);
        }
        for (size_t t = 0; t < found.size(); ++t) found[t].covered = covered[t];
    }
};

// What the quick and race play aim at, by the names the scenes give their nodes.
bool isChoice(const std::string& name) {
    // The first test matches anywhere in the name, the second only at its start. An empty name
    // matches neither, which is why clearing lastTap_ is enough to keep run() from following up.
    return name.find("Thumbs/") != std::string::npos || name.rfind("pencilButtons/", 0) == 0;
}

// The buttons that open a catalogue category (the mascaras open their lash strips).
bool isCategoryButton(const std::string& name) {
    static const std::set<std::string> others = {"nextPageButton", "prevPageButton", "nextSceneButton",
                                                 "eyeGlowButton", "cheekShineButton"};
    // The exclusions come first because these names would pass the tests below: "nextPageButton"
    // ends in "Button" and "removerButtons/1" holds "Buttons/". The pencils count as choices
    // instead.
    if (others.count(name) || name.rfind("removerButtons/", 0) == 0 || name.rfind("pencilButtons/", 0) == 0)
        return false;
    const std::string tail = "Button";
    return name.find("Buttons/") != std::string::npos ||
           (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
}

bool isMenuItem(const std::string& name) {
    return name == "settingsItem" || name == "previewToggle" || name == "homeItem" || name == "musicToggle" ||
           name == "shareItem" || name == "saveItem";
}

bool isPageArrow(const std::string& name) { return name == "nextPageButton" || name == "prevPageButton"; }

// The middle third of a box: where a finger surely hits what shows there.
engine::Rect middle(const engine::Rect& r) {
    return engine::Rect(r.origin.x + r.size.width / 3, r.origin.y + r.size.height / 3, r.size.width / 3,
                        r.size.height / 3);
}

std::string pointLine(const char* verb, engine::Vec2 p) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", verb, double(p.x), double(p.y));
    return line;
}

// Scripts give times in seconds while the monkey plans in whole frames, so durations are written
// as multiples of the step. At 60 frames a second, 6 frames become "0.10000" and one frame
// "0.01667".
std::string seconds(int frames, float step) {
    char s[32];
    std::snprintf(s, sizeof s, "%.5f", double(frames) * double(step));
    return s;
}

// Passes every call to the activity on, counting the ones that show a flow was reached.
class CountingBridge : public engine::BridgePort {
public:
    // The inner port is borrowed and may be null; calls then return false but are still counted.
    // Counting comes before the call is passed on, so a flow counts as reached whatever the
    // activity answers.
    CountingBridge(engine::BridgePort* inner, MonkeyRules& rules) : inner_(inner), rules_(rules) {}
    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<engine::BridgeArg>& args) override {
        if (method == "saveImageToLibrary") rules_.reach("save");
        else if (method == "OpenShareActivityWithScore") rules_.reach("share");
        else if (method == "OpenURL") rules_.reach("link");
        return inner_ && inner_->callStaticVoid(classPath, method, signature, args);
    }

private:
    engine::BridgePort* inner_;
    MonkeyRules& rules_;
};

}  // namespace

// The boxes are a snapshot of this moment. Play moves the scene on, so callers ask again after a
// wait, and the pointers they take from the list are good only while that list lives unchanged.
std::vector<MonkeyTarget> findTargets() {
    Finder f;
    const engine::Size win = engine::Stage::instance().windowSize();
    f.window = engine::Rect(0, 0, win.width, win.height);
    // Node boxes are the running scene's own pixels, laid out on the canvas it was built with.
    f.canvas = DesignCanvas::ofRunningScene();
    if (engine::Layer* screen = runningScreen()) f.visit(screen);
    f.dropCovered();
    return f.found;
}

Monkey::Monkey(Host& host, uint64_t seed, double seconds, std::ostream& out, std::ostream& err, MonkeyMode mode)
    : host_(host), seed_(seed), seconds_(seconds), out_(out), err_(err), random_(seed), mode_(mode) {}

std::string Monkey::scriptPath() const { return host_.outputPath("monkey-" + std::to_string(seed_) + ".play"); }

// Every random decision draws from random_, so a seed stands for one fixed sequence of draws.
// Adding, dropping or reordering a draw changes all the play after it for every seed. The
// distributions are the standard library's, and another library may turn the same seed into other
// play.
double Monkey::uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
bool Monkey::chance(double p) { return uniform(0, 1) < p; }

engine::Vec2 Monkey::inside(const engine::Rect& r) {
    return engine::Vec2(float(r.origin.x + uniform(0, 1) * r.size.width),
                        float(r.origin.y + uniform(0, 1) * r.size.height));
}

// Anywhere in the window: on a window taller than the design that reaches past the canvas.
engine::Vec2 Monkey::anywhere() {
    const DesignCanvas c = DesignCanvas::ofRunningScene();
    const engine::Vec2 low = c.toDesign(engine::Vec2(0, 0)), high = c.toDesign(engine::Vec2(c.window.width, c.window.height));
    return engine::Vec2(float(uniform(low.x, high.x)), float(uniform(low.y, high.y)));
}

std::string Monkey::tapAt(engine::Vec2 p) { return pointLine("tap", p); }

std::string Monkey::dragLine(engine::Vec2 a, engine::Vec2 b, double secs) {
    const float step = host_.step();
    // Rounded to whole frames and at least one, so the shortest drag still has a frame to move in.
    // At 60 frames a second, 0.5 s gives 30 frames.
    const int frames = std::max(1, int(std::lround(secs / step)));
    char line[128];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %s", double(a.x), double(a.y), double(b.x),
                  double(b.y), seconds(frames, step).c_str());
    return line;
}

// `from` must not be empty, since a target is taken from it without a check. screen_ must already
// name the running screen, because the counts are kept by screen and name.
const MonkeyTarget* Monkey::pick(const std::vector<const MonkeyTarget*>& from) {
    // Widgets and pictures get half the picks each, so a screen full of pictures (a doll made of
    // layers) still has its widgets touched; within each, what was touched less comes first.
    std::vector<const MonkeyTarget*> widgets, pictures;
    for (const MonkeyTarget* t : from) (t->kind == MonkeyTarget::Picture ? pictures : widgets).push_back(t);
    const auto& pool = widgets.empty() ? pictures : pictures.empty() ? widgets : chance(0.5) ? widgets : pictures;
    std::vector<double> weights;
    // Looking up a new name starts its count at 0. Counts of 0, 1 and 3 give the weights 1, 0.5
    // and 0.25, so the untouched target is picked about 57% of the time and the others about 29%
    // and 14%.
    for (const MonkeyTarget* t : pool) weights.push_back(1.0 / double(1 + touched_[screen_ + "/" + t->name]));
    const MonkeyTarget* chosen = pool[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_)];
    ++touched_[screen_ + "/" + chosen->name];
    return chosen;
}

// An empty result means that no message box is up and nextGesture() goes on with the screen. With
// a box, a fifth of the answers tap anywhere, three tenths press back and half tap one of its
// buttons by name; a box without buttons gets the back key.
std::vector<std::string> Monkey::boxGesture() {
    engine::Node* overlay = engine::Stage::instance().overlayIfAny();
    auto* box = overlay ? dynamic_cast<engine::DialogBox*>(overlay->findByName("messageBox")) : nullptr;
    if (!box) return {};
    ++gestures_;
    lastTap_.clear();
    const double r = uniform(0, 1);
    if (r < 0.2) return {tapAt(anywhere())};
    if (r < 0.5) return {"key back"};
    const size_t n = box->buttons().size();
    if (n == 0) return {"key back"};
    ++aimed_;
    const size_t i = std::uniform_int_distribution<size_t>(0, n - 1)(random_);
    return {"tap " + box->button(i)->name()};
}

std::vector<std::string> Monkey::nextGesture() {
    if (std::vector<std::string> answer = boxGesture(); !answer.empty()) return answer;
    const std::vector<MonkeyTarget> targets = findTargets();
    screen_ = runningScreenName();
    std::vector<const MonkeyTarget*> buttons, sliders, under;
    // Covered pictures go to `under`, which serves only as the end of a drag; taps choose from
    // `buttons`. The three lists point into `targets` and must not outlive it.
    for (const MonkeyTarget& t : targets)
        (t.covered ? under : t.kind == MonkeyTarget::Slider ? sliders : buttons).push_back(&t);
    ++gestures_;
    lastTap_.clear();
    // The activity scenes show most of their tools a page at a time; chance alone rarely turns
    // six pages forward before something leaves the scene, so their arrows get taps of their own,
    // mostly forwards. The arrow is tapped where it shows, if it shows.
    if (auto* scene = dynamic_cast<ActivityScene*>(runningScreen()); scene && chance(0.15)) {
        // When the arrow is missing or covered, no gesture is returned here and the ordinary
        // choice below takes over.
        engine::Sprite* arrow = chance(0.7) ? scene->nextPageButton : scene->prevPageButton;
        const std::string name = arrow ? arrow->name() : "";
        for (const MonkeyTarget* t : buttons)
            if (t->name == name) {
                ++aimed_;
                lastTap_ = name;
                return {tapAt(inside(t->box))};
            }
    }
    // One draw decides, and each test takes the band up to its limit. A band whose list is empty
    // falls through to the next that fits: with r 0.3 and no buttons it is a slider drag, and
    // without sliders too, a tap anywhere.
    const double r = uniform(0, 1);
    if (r < 0.50 && !buttons.empty()) {
        ++aimed_;
        const MonkeyTarget* t = pick(buttons);
        lastTap_ = t->name;
        return {tapAt(inside(t->box))};
    }
    if (r < 0.62 && !buttons.empty()) {
        ++aimed_;
        // From something that can be held (a tool, a sponge's button) to another thing or anywhere.
        const engine::Vec2 a = inside(pick(buttons)->box);
        // Four drags in ten end on another button or picture, four on something covered, and the
        // rest anywhere. With nothing covered, the second four go anywhere as well.
        const double to = uniform(0, 1);
        const engine::Vec2 b = to < 0.4 ? inside(pick(buttons)->box)
                               : to < 0.8 && !under.empty() ? inside(pick(under)->box)
                                                            : anywhere();
        return {dragLine(a, b, uniform(0.1, 1.2))};
    }
    if (r < 0.72 && !sliders.empty()) {
        ++aimed_;
        const MonkeyTarget* s = sliders[std::uniform_int_distribution<size_t>(0, sliders.size() - 1)(random_)];
        const float t = float(uniform(0, 1));
        // The stretch from barStart to barEnd is 1.2 bars long, so about one drag in six ends past
        // the bar: t below 0.083 lies before its start and t above 0.917 beyond its end.
        const engine::Vec2 end = s->barStart + (s->barEnd - s->barStart) * t;
        return {dragLine(s->knob, end, uniform(0.1, 1.0))};
    }
    if (r < 0.82) return {tapAt(anywhere())};
    if (r < 0.87) return {dragLine(anywhere(), anywhere(), uniform(0.05, 1.0))};
    if (r < 0.92) {
        // The back key on the main menu ends the game: it is the one input left out.
        for (engine::Scene* scene : engine::Stage::instance().scenesOnStage())
            for (engine::Node* child : scene->children())
                if (child->className() == "MainScreen") return {"wait " + seconds(6, host_.step())};
        return {"key back"};
    }
    if (r < 0.95) {
        const int away = int(uniform(1, 120));
        // The three lines belong together: without the last one the game would stay in the
        // background, where touches and keys are dropped.
        return {"background", "wait " + seconds(away, host_.step()), "foreground"};
    }
    return {"wait " + seconds(int(uniform(30, 120)), host_.step())};
}

// Picks evenly among the targets whose name `wanted` accepts; covered ones take part only when
// `covered` is set. The result points into `in`, so the caller has to keep that list. Null when
// nothing matches, and then no random number is drawn.
template <class Wanted>
const MonkeyTarget* Monkey::find(const std::vector<MonkeyTarget>& in, Wanted wanted, bool covered) {
    std::vector<const MonkeyTarget*> found;
    for (const MonkeyTarget& t : in)
        if ((covered || !t.covered) && wanted(t.name)) found.push_back(&t);
    if (found.empty()) return nullptr;
    return found[std::uniform_int_distribution<size_t>(0, found.size() - 1)(random_)];
}

bool Monkey::tap(const MonkeyTarget& t, std::string& error) {
    ++gestures_;
    ++aimed_;
    // Pictures are tapped in their middle third. A button's box was already cut down to a third by
    // visit(), so it is used as it stands.
    return play(tapAt(inside(t.kind == MonkeyTarget::Picture ? middle(t.box) : t.box)), error);
}

// True means only that nothing failed: it is also the answer when the run has ended or the wait
// rounds to no frame, and then no line is recorded. Callers therefore ask finished() themselves
// before they go on.
bool Monkey::waitFor(double secs, std::string& error) {
    const int frames = int(std::lround(secs / double(host_.step())));
    return frames <= 0 || host_.finished() || play("wait " + seconds(frames, host_.step()), error);
}

bool Monkey::quickFollowUp(std::string& error) {
    if (!waitFor(uniform(0, 0.45), error)) return false;
    if (host_.finished()) return true;
    const std::vector<MonkeyTarget> targets = findTargets();
    // The menu twice over: preview and the menu right after a choice are what a quick child does.
    const std::pair<const char*, const MonkeyTarget*> options[] = {
        {"the catalogue again", find(targets, isChoice)},
        {"the menu", find(targets, isMenuItem)},
        {"the menu", find(targets, isMenuItem)},
        {"a category", find(targets, isCategoryButton)},
        {"a page arrow", find(targets, isPageArrow)},
    };
    // Only what shows now takes part, so the odds shift with the screen. With all five entries
    // open the menu gets two taps in five; without page arrows it gets two in four.
    std::vector<std::pair<const char*, const MonkeyTarget*>> open;
    for (const auto& o : options)
        if (o.second) open.push_back(o);
    if (open.empty()) return true;
    const auto& chosen = open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(random_)];
    ++quickTaps_[chosen.first];
    return tap(*chosen.second, error);
}

// The return value tells of failure and `chose` of success: true with `chose` false means that the
// screen offered nothing to choose, which is no error. race() then goes no further and counts no
// race.
bool Monkey::choose(std::string& error, bool& chose) {
    chose = false;
    std::vector<MonkeyTarget> targets = findTargets();
    const MonkeyTarget* choice = find(targets, isChoice);
    if (!choice) {
        const MonkeyTarget* category = find(targets, isCategoryButton);
        if (!category) return true;
        // The strip scrolls into place before its thumbnails take touches.
        if (!tap(*category, error) || !waitFor(uniform(1.2, 1.8), error)) return false;
        if (host_.finished()) return true;
        // The new list replaces the one `category` points into, so that pointer must not be used
        // from here on; `choice` is looked up afresh.
        targets = findTargets();
        if (!(choice = find(targets, isChoice))) return true;
    }
    chose = true;
    return tap(*choice, error);
}

bool Monkey::wipe(std::string& error) {
    auto* scene = dynamic_cast<MakeUpView*>(runningScreen());
    if (!scene || host_.finished()) return true;
    // race() comes here only on pages 2 to 6, and the names follow from the page: page 2 uses
    // "eyeZone" with "removerButtons/1", page 5 "cheekZone" with "removerButtons/4", page 6
    // "lipsZone" with "removerButtons/5".
    const int page = scene->currentPage;
    const std::string zone = page <= 4 ? "eyeZone" : page == 5 ? "cheekZone" : "lipsZone";
    const std::string remover = "removerButtons/" + std::to_string(page - 1);
    const std::vector<MonkeyTarget> targets = findTargets();
    const MonkeyTarget* tool = find(targets, [&](const std::string& n) { return n == remover; });
    // Covered targets are allowed here because a hit zone lies under the pictures drawn over it
    // and would otherwise not be found.
    const MonkeyTarget* over = find(targets, [&](const std::string& n) { return n == zone; }, true);
    if (!tool || !over) return true;
    ++gestures_;
    ++aimed_;
    engine::Vec2 at = inside(middle(tool->box));
    if (!play(pointLine("press", at), error)) return false;
    // Each move over the zone wipes a little; a few moves a frame finish a worn layer well
    // within the half second its pending application waits.
    const int moves = int(uniform(60, 72));
    // Three to eight moves go into a frame, followed by a wait of one frame. The slowest case, 71
    // moves at three a frame, takes 24 frames, or 0.4 s at 60 frames a second.
    for (int done = 0; done < moves && !host_.finished();) {
        for (int k = int(uniform(3, 9)); k > 0 && done < moves; --k, ++done) {
            at = inside(over->box);
            if (!play(pointLine("move", at), error)) return false;
        }
        if (!play("wait " + seconds(1, host_.step()), error)) return false;
    }
    // The press is ended even when the run finished in the loop, at the last point moved to, so
    // the recorded script does not leave a finger down.
    return play(pointLine("release", at), error);
}

bool Monkey::tapMenuItem(const std::string& name, std::string& error) {
    // The inner function keeps its own copy of the name, because the string passed in may be a
    // temporary that is gone before find() calls it.
    auto named = [](const std::string& want) { return [want](const std::string& n) { return n == want; }; };
    std::vector<MonkeyTarget> targets = findTargets();
    // An item already showing is tapped directly. Otherwise the settings item brings the menu out
    // first; if that is not there either, nothing is played and this is no failure.
    if (!find(targets, named(name))) {
        const MonkeyTarget* settings = find(targets, named("settingsItem"));
        if (!settings) return true;
        // The items fade in within 0.1 s and slide out for 0.5 s: tapped on their way.
        if (!tap(*settings, error) || !waitFor(uniform(0.12, 0.25), error)) return false;
        if (host_.finished()) return true;
        targets = findTargets();
    }
    const MonkeyTarget* item = find(targets, named(name));
    return !item || tap(*item, error);
}

bool Monkey::race(std::string& error) {
    auto* scene = dynamic_cast<ActivityScene*>(runningScreen());
    if (!scene) return true;
    // The remover races only where there is a remover, make-up pages 2 to 6: elsewhere in the
    // make-up scene the page is mostly turned towards them first.
    const bool makeUp = dynamic_cast<MakeUpView*>(scene) != nullptr;
    const int page = scene->currentPage;
    const bool wipes = makeUp && page >= 2 && page <= 6;
    // Page 1 turns forwards and a page after 6 turns back. The turn takes the place of this race
    // and is not counted as one; the wait lets the page move before the next gesture.
    if (makeUp && !wipes && chance(0.6)) {
        const std::string arrow = page < 2 ? "nextPageButton" : "prevPageButton";
        const std::vector<MonkeyTarget> targets = findTargets();
        const MonkeyTarget* t = find(targets, [&](const std::string& n) { return n == arrow; });
        return !t || (tap(*t, error) && waitFor(1.1, error));
    }
    // With a remover the shares are 42% remover, 25% category, 29% preview and 4% home. Without
    // one the draw starts at 0.42, which leaves about 43%, 50% and 7% for the last three. The
    // limits in `kind` and in the tests below must stay the same, or the report would count the
    // wrong race.
    const double r = wipes ? uniform(0, 1) : uniform(0.42, 1);
    const char* kind = r < 0.42 ? "the remover" : r < 0.67 ? "a category" : r < 0.96 ? "preview" : "home";
    bool chose = false;
    if (!choose(error, chose)) return false;
    if (!chose || host_.finished()) return true;
    ++races_[kind];
    if (r < 0.42) return waitFor(uniform(0, 0.2), error) && wipe(error);
    if (r < 0.67) {
        if (!waitFor(uniform(0, 0.45), error)) return false;
        if (host_.finished()) return true;
        const std::vector<MonkeyTarget> targets = findTargets();
        const MonkeyTarget* category = find(targets, isCategoryButton);
        return !category || tap(*category, error);
    }
    if (r < 0.96) {
        if (!waitFor(uniform(0, 0.15), error) || !tapMenuItem("previewToggle", error)) return false;
        // A look at the preview, then mostly out of it again.
        if (!waitFor(uniform(0.6, 1.5), error)) return false;
        if (host_.finished() || !chance(0.7)) return true;
        const std::vector<MonkeyTarget> targets = findTargets();
        const MonkeyTarget* toggle = find(targets, [](const std::string& n) { return n == "previewToggle"; });
        return !toggle || tap(*toggle, error);
    }
    return waitFor(uniform(0, 0.15), error) && tapMenuItem("homeItem", error);
}

// All the monkey's input passes through here as script text, run by the same runner as a script
// file, which is what makes the written script a replay. One call takes exactly one command.
bool Monkey::play(const std::string& line, std::string& error) {
    std::vector<Command> commands;
    if (!parseScript(line, commands, error) || commands.size() != 1) {
        error = "the monkey made a bad line '" + line + "': " + error;
        return false;
    }
    // Recorded before it is played, so the line that fails or breaks a rule is in the script too.
    lines_.push_back(line);
    commands[0].line = int(lines_.size());
    std::ostringstream progress;  // a line per gesture would drown the report
    ScriptRunner runner(host_, progress);
    return runner.play(commands[0], scriptPath(), error) == 0;
}

bool Monkey::writeScript(std::string& error) const {
    const engine::Size win = engine::Stage::instance().windowSize();
    std::ostringstream s;
    s << "# Random play of the monkey (" << monkeyModeName(mode_) << "), seed " << seed_ << ", window " << int(win.width) << "x" << int(win.height)
      << ".\n# Replay: glimmerloft --headless --seed " << seed_ << " --size " << int(win.width) << "x"
      << int(win.height) << " --script " << scriptPath() << "\n";
    for (const std::string& l : lines_) s << l << "\n";
    const std::string text = s.str();
    std::error_code ec;
    // The result in `ec` is not looked at: if the folder could not be made, the write below fails
    // and gives the reason.
    std::filesystem::create_directories(std::filesystem::path(scriptPath()).parent_path(), ec);
    std::string why;
    if (!engine::writeFileAtomically(scriptPath(), text.data(), text.size(), &why)) {
        error = "cannot write the monkey's script '" + scriptPath() + "': " + why;
        return false;
    }
    return true;
}

void Monkey::report(std::ostream& to) const {
    const float step = host_.step();
    const uint64_t frames = frames_;
    to << "monkey: seed " << seed_ << ", " << frames << " frames (" << seconds(int(frames), step) << " s of play), "
       << gestures_ << " gestures, " << aimed_ << " aimed at what the screen shows\n";
    if (mode_ != MonkeyMode::Calm) to << "monkey: mode " << monkeyModeName(mode_) << "\n";
    if (!quickTaps_.empty()) {
        to << "monkey: taps within half a second of a choice:";
        const char* sep = " ";
        // The separator is a space before the first entry and a comma after it, as in "preview 3,
        // home 1".
        for (const auto& [what, count] : quickTaps_) to << sep << what << " " << count, sep = ", ";
        to << "\n";
    }
    if (!races_.empty()) {
        to << "monkey: races, a choice then:";
        const char* sep = " ";
        for (const auto& [what, count] : races_) to << sep << what << " " << count, sep = ", ";
        to << "\n";
    }
    to << "monkey: screens visited:";
    for (const std::string& s : rules_.screensSeen()) to << " " << s;
    to << "\n";
    for (const auto& [screen, pages] : rules_.pagesSeen()) {
        to << "monkey: " << screen << " pages shown:";
        for (int p : pages) to << " " << p;
        to << "\n";
    }
    for (const auto& [what, count] : rules_.reached()) to << "monkey: " << what << " reached " << count << " times\n";
    const ObjectCounts peak = rules_.peak();
    to << "monkey: items applied " << rules_.itemsApplied() << "; peak live objects: " << peak.nodes << " nodes, "
       << peak.textures << " textures, " << peak.gpuObjects << " GL objects\n";
}

// Installs the rule check and the counting bridge, plays gestures until the time is up or the run
// ends, then takes both out again and writes script and report whatever the outcome. Returns 0, 2
// when a line or the script file failed, 3 when a rule broke.
int Monkey::run() {
    // Runs after each frame, also in the middle of a gesture. Returning false ends the run, so
    // finished() turns true and the loops stop. The count goes up before the check, so
    // brokenFrame_ counts from 1.
    host_.setFrameObserver([this] {
        ++frames_;
        std::string broken = rules_.check();
        if (broken.empty()) return true;
        broken_ = broken;
        brokenFrame_ = frames_;
        return false;
    });
    engine::BridgePort* activity = engine::bridgePort();
    CountingBridge counting(activity, rules_);
    engine::setBridgePort(&counting);
    // Ten seconds at 60 frames a second make 600 frames. The limit is tested between gestures, so
    // the last one may run a little past it.
    const uint64_t total = uint64_t(std::llround(seconds_ / double(host_.step())));
    std::string error;
    bool played = true;
    while (played && !host_.finished() && frames_ < total) {
        const bool boxUp = engine::Stage::instance().events().modalRoot() != nullptr;
        // While something modal is up no race starts; nextGesture() gets the turn, as it knows how
        // to answer a message box.
        if (!boxUp && mode_ == MonkeyMode::Race && dynamic_cast<ActivityScene*>(runningScreen()) && chance(0.5)) {
            played = race(error);
        } else {
            for (const std::string& line : nextGesture())
                if (!(played = play(line, error))) break;
            // lastTap_ is set by single taps on the screen and cleared by other gestures, so a
            // drag or an answered box brings no follow-up.
            if (played && mode_ == MonkeyMode::Quick && isChoice(lastTap_) && chance(0.6))
                played = quickFollowUp(error);
        }
        // Time between gestures: mostly quick, sometimes long enough for a screen to change; in
        // quick mode mostly within the busy half second.
        int pause = 0;
        if (mode_ == MonkeyMode::Quick) {
            const double r = uniform(0, 1);
            // In frames: 0 to 23 in 85% of the cases, 24 to 59 in 10% and 60 to 149 in 5%. At 60
            // frames a second the first range stays below 0.4 s. A pause of 0 records no line.
            pause = r < 0.85 ? int(uniform(0, 24)) : r < 0.95 ? int(uniform(24, 60)) : int(uniform(60, 150));
        } else {
            pause = chance(0.1) ? int(uniform(60, 150)) : int(uniform(0, 30));
        }
        if (played && pause > 0) played = play("wait " + seconds(pause, host_.step()), error);
    }
    // Both must be undone before returning: the observer holds this monkey, and the bridge is a
    // local object that ends with this function.
    host_.setFrameObserver(nullptr);
    engine::setBridgePort(activity);
    const bool wrote = writeScript(error);
    report(out_);
    if (!played) {
        err_ << "monkey: " << error << "\n";
        return 2;
    }
    // A broken rule is reported ahead of a script that could not be written, so the exit code
    // stays 3 and the write error is only added to the message.
    if (!broken_.empty()) {
        err_ << "monkey: seed " << seed_ << ", frame " << brokenFrame_ << ": " << broken_ << "\n";
        if (wrote) err_ << "monkey: the input so far is in " << scriptPath() << "\n";
        else err_ << "monkey: " << error << "\n";
        return 3;
    }
    if (!wrote) {
        err_ << "monkey: " << error << "\n";
        return 2;
    }
    out_ << "monkey: every rule held; the input is in " << scriptPath() << "\n";
    return 0;
}

}  // namespace host
