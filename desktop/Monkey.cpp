// Random play: targets from the scene tree, gestures as script lines, the report.
#include "Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "ActivityScene.h"
#include "Host.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "engine/engine.h"

namespace host {

namespace {

// Pictures larger than this share of the window are backdrops, panels or the doll, not buttons.
constexpr float kLargestButtonShare = 0.2f;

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

bool contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

struct Finder {
    engine::Rect window;
    float toDesignX = 1, toDesignY = 1;
    std::vector<MonkeyTarget> found;
    // Every picture drawn, in drawing order, with the index of its target (or -1).
    std::vector<std::pair<engine::Rect, int>> drawn;

    engine::Vec2 design(engine::Vec2 p) const { return engine::Vec2(p.x * toDesignX, p.y * toDesignY); }
    engine::Rect design(const engine::Rect& r) const {
        return engine::Rect(r.origin.x * toDesignX, r.origin.y * toDesignY, r.size.width * toDesignX,
                            r.size.height * toDesignY);
    }
    void add(MonkeyTarget::Kind kind, const engine::Node* n, const engine::Rect& shown) {
        MonkeyTarget t;
        t.kind = kind;
        t.box = design(shown);
        t.name = n->name().empty() ? n->className() : n->name();
        found.push_back(t);
    }

    void visit(engine::Node* n) {
        if (!n->isVisible()) return;
        const engine::Rect shown = intersect(n->worldBoundingBox(), window);
        // What shows at opacity 0 is not there for a player.
        if (n->displayedOpacity() == 0) return;
        if (auto* b = dynamic_cast<engine::Button*>(n)) {
            // Inside a scroll view only the part the view shows takes touches: aim at its middle.
            if (!shown.size.width || !b->hitTest(centre(shown))) return;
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
            const engine::Vec2 k = centre(knob->worldBoundingBox());
            if (!s->hitTest(k)) return;
            const engine::Size bs = bar->contentSize();
            add(MonkeyTarget::Slider, n, shown);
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
        size_t i = 0;
        for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) visit(kids[i]);
        if (dynamic_cast<engine::Sprite*>(n) && shown.size.width > 0) {
            int index = -1;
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
        std::vector<bool> covered(found.size(), false);
        for (size_t a = 0; a < drawn.size(); ++a) {
            if (drawn[a].second < 0) continue;
            for (size_t b = a + 1; b < drawn.size() && !covered[size_t(drawn[a].second)]; ++b)
                covered[size_t(drawn[a].second)] = contains(drawn[b].first, drawn[a].first);
        }
        for (size_t t = 0; t < found.size(); ++t) found[t].covered = covered[t];
    }
};

std::string seconds(int frames, float step) {
    char s[32];
    std::snprintf(s, sizeof s, "%.5f", double(frames) * double(step));
    return s;
}

// Passes every call to the activity on, counting the ones that show a flow was reached.
class CountingBridge : public engine::BridgePort {
public:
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

std::vector<MonkeyTarget> findTargets() {
    Finder f;
    const engine::Size win = engine::Stage::instance().windowSize();
    f.window = engine::Rect(0, 0, win.width, win.height);
    f.toDesignX = 768.0f / win.width;
    f.toDesignY = 1024.0f / win.height;
    if (engine::Layer* screen = runningScreen()) f.visit(screen);
    f.dropCovered();
    return f.found;
}

Monkey::Monkey(Host& host, uint64_t seed, double seconds, std::ostream& out, std::ostream& err)
    : host_(host), seed_(seed), seconds_(seconds), out_(out), err_(err), random_(seed) {}

std::string Monkey::scriptPath() const { return host_.outputPath("monkey-" + std::to_string(seed_) + ".play"); }

double Monkey::uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
bool Monkey::chance(double p) { return uniform(0, 1) < p; }

engine::Vec2 Monkey::inside(const engine::Rect& r) {
    return engine::Vec2(float(r.origin.x + uniform(0, 1) * r.size.width),
                        float(r.origin.y + uniform(0, 1) * r.size.height));
}

engine::Vec2 Monkey::anywhere() { return engine::Vec2(float(uniform(0, 768)), float(uniform(0, 1024))); }

std::string Monkey::tapAt(engine::Vec2 p) {
    char line[64];
    std::snprintf(line, sizeof line, "tap %.2f %.2f", double(p.x), double(p.y));
    return line;
}

std::string Monkey::dragLine(engine::Vec2 a, engine::Vec2 b, double secs) {
    const float step = host_.step();
    const int frames = std::max(1, int(std::lround(secs / step)));
    char line[128];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %s", double(a.x), double(a.y), double(b.x),
                  double(b.y), seconds(frames, step).c_str());
    return line;
}

const MonkeyTarget* Monkey::pick(const std::vector<const MonkeyTarget*>& from) {
    // Widgets and pictures get half the picks each, so a screen full of pictures (a doll made of
    // layers) still has its widgets touched; within each, what was touched less comes first.
    std::vector<const MonkeyTarget*> widgets, pictures;
    for (const MonkeyTarget* t : from) (t->kind == MonkeyTarget::Picture ? pictures : widgets).push_back(t);
    const auto& pool = widgets.empty() ? pictures : pictures.empty() ? widgets : chance(0.5) ? widgets : pictures;
    std::vector<double> weights;
    for (const MonkeyTarget* t : pool) weights.push_back(1.0 / double(1 + touched_[screen_ + "/" + t->name]));
    const MonkeyTarget* chosen = pool[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_)];
    ++touched_[screen_ + "/" + chosen->name];
    return chosen;
}

std::vector<std::string> Monkey::nextGesture() {
    const std::vector<MonkeyTarget> targets = findTargets();
    screen_ = runningScreenName();
    std::vector<const MonkeyTarget*> buttons, sliders, under;
    for (const MonkeyTarget& t : targets)
        (t.covered ? under : t.kind == MonkeyTarget::Slider ? sliders : buttons).push_back(&t);
    ++gestures_;
    // The activity scenes show most of their tools a page at a time; chance alone rarely turns
    // six pages forward before something leaves the scene, so their arrows get taps of their own,
    // mostly forwards. The arrow is tapped where it shows, if it shows.
    if (auto* scene = dynamic_cast<ActivityScene*>(runningScreen()); scene && chance(0.15)) {
        engine::Sprite* arrow = chance(0.7) ? scene->nextPageButton : scene->prevPageButton;
        const std::string name = arrow ? arrow->name() : "";
        for (const MonkeyTarget* t : buttons)
            if (t->name == name) {
                ++aimed_;
                return {tapAt(inside(t->box))};
            }
    }
    const double r = uniform(0, 1);
    if (r < 0.50 && !buttons.empty()) {
        ++aimed_;
        return {tapAt(inside(pick(buttons)->box))};
    }
    if (r < 0.62 && !buttons.empty()) {
        ++aimed_;
        // From something that can be held (a tool, a sponge's button) to another thing or anywhere.
        const engine::Vec2 a = inside(pick(buttons)->box);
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
        return {"background", "wait " + seconds(away, host_.step()), "foreground"};
    }
    return {"wait " + seconds(int(uniform(30, 120)), host_.step())};
}

bool Monkey::play(const std::string& line, std::string& error) {
    std::vector<Command> commands;
    if (!parseScript(line, commands, error) || commands.size() != 1) {
        error = "the monkey made a bad line '" + line + "': " + error;
        return false;
    }
    lines_.push_back(line);
    commands[0].line = int(lines_.size());
    std::ostringstream progress;  // a line per gesture would drown the report
    ScriptRunner runner(host_, progress);
    return runner.play(commands[0], scriptPath(), error) == 0;
}

bool Monkey::writeScript(std::string& error) const {
    const engine::Size win = engine::Stage::instance().windowSize();
    std::ostringstream s;
    s << "# Random play of the monkey, seed " << seed_ << ", window " << int(win.width) << "x" << int(win.height)
      << ".\n# Replay: glimmerloft --headless --seed " << seed_ << " --size " << int(win.width) << "x"
      << int(win.height) << " --script " << scriptPath() << "\n";
    for (const std::string& l : lines_) s << l << "\n";
    const std::string text = s.str();
    std::error_code ec;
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

int Monkey::run() {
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
    const uint64_t total = uint64_t(std::llround(seconds_ / double(host_.step())));
    std::string error;
    bool played = true;
    while (played && !host_.finished() && frames_ < total) {
        for (const std::string& line : nextGesture())
            if (!(played = play(line, error))) break;
        // Time between gestures: mostly quick, sometimes long enough for a screen to change.
        const int pause = chance(0.1) ? int(uniform(60, 150)) : int(uniform(0, 30));
        if (played && pause > 0) played = play("wait " + seconds(pause, host_.step()), error);
    }
    host_.setFrameObserver(nullptr);
    engine::setBridgePort(activity);
    const bool wrote = writeScript(error);
    report(out_);
    if (!played) {
        err_ << "monkey: " << error << "\n";
        return 2;
    }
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
