// The per-frame rules of random play and the tallies kept beside them.
#include "MonkeyRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "AssetNames.h"
#include "DressupView.h"
#include "LookState.h"
#include "MakeUpView.h"
#include "SceneMenu.h"
#include "engine/engine.h"

namespace host {

namespace A = glimmer::assets;

namespace {

// Bounds no screen comes near in ordinary play, whatever it piles up while it runs.
constexpr uint64_t kMaxNodes = 20000, kMaxTextures = 2000, kMaxGpuObjects = 2000;
// Frames after a fade ends before a screen's objects are counted: the old scene and what the
// autorelease pool still holds go within these.
constexpr int kSettleFrames = 3;

// Patterns that take one number leave b at its default; only the lash patterns are given two, the
// family and the style.
std::string fmt(const char* pattern, int a = 0, int b = 0) { return A::format(pattern, a, b); }

// A layer that shows nothing: hidden or fully transparent.
bool off(const engine::Node* n) { return !n->isVisible() || n->opacity() == 0; }

// The frame name wins over the texture file, so a sprite cut from a sheet and one with a file of
// its own are compared with the wanted name in the same way.
std::string picture(const engine::Sprite* s) { return s->frameName().empty() ? s->textureFile() : s->frameName(); }

// "" when `layer` shows `want`, else the rule it breaks.
std::string shows(const char* member, const engine::Sprite* layer, const std::string& want, const char* because) {
    if (!layer) return std::string(member) + " is missing";
    // Only the picture is compared. A hidden or transparent layer that holds the right picture
    // passes, so rules about visibility have to be checked by the caller.
    if (picture(layer) == want) return "";
    return std::string(member) + " shows '" + picture(layer) + "' but " + because + " wants '" + want + "'";
}

}  // namespace

ObjectCounts countObjects() {
    ObjectCounts c;
    c.nodes = engine::Node::liveCount();
    c.textures = engine::Texture::liveCount();
    // Without a render backend the GL count stays 0, and the other two counts are still valid.
    if (engine::RenderBackend* b = engine::Stage::instance().backend()) c.gpuObjects = b->objectCounts().liveTotal();
    return c;
}

engine::Layer* runningScreen() {
    engine::Scene* scene = engine::Stage::instance().runningScene();
    if (!scene) return nullptr;
    // The first child that is a Layer counts as the screen; children of other kinds before it are
    // skipped.
    for (engine::Node* child : scene->children())
        if (auto* layer = dynamic_cast<engine::Layer*>(child)) return layer;
    return nullptr;
}

std::string runningScreenName() {
    engine::Layer* screen = runningScreen();
    return screen ? screen->className() : std::string();
}

// Runs the rules in a fixed order and stops at the first broken one: the look values, then the
// rules of the running activity scene, then the object bounds. The look goes first because the
// scene rules build picture names from those values. The object bounds go last, so a frame that
// broke an earlier rule adds nothing to the peaks and does not advance the settling of an arrival.
std::string MonkeyRules::check() {
    auto& stage = engine::Stage::instance();
    if (stage.hasEnded()) return "the game ended itself (the back key is never sent on the main menu)";
    engine::Layer* screen = runningScreen();
    const std::string name = screen ? screen->className() : "";
    if (!name.empty()) screens_.insert(name);
    // The flag makes a return home count once, however many activity scenes were visited:
    // MakeUpView, DressupView, MainScreen adds one, and further frames on MainScreen add none.
    if (name == "MakeUpView" || name == "DressupView") {
        sinceActivity_ = true;
    } else if (name == "MainScreen" && sinceActivity_) {
        sinceActivity_ = false;
        reach("home from an activity scene");
    }

    std::string broken = checkLook();
    if (broken.empty()) {
        if (auto* makeUp = dynamic_cast<MakeUpView*>(screen)) {
            broken = checkMakeUp(makeUp);
        } else if (auto* dressUp = dynamic_cast<DressupView*>(screen)) {
            broken = checkDressUp(dressUp);
        } else {
            // Forgetting the screen here makes the next activity scene start its busy time afresh,
            // even if it is allocated at the address of the last one. A null screen also lands
            // here, as both casts give null.
            busyScreen_ = nullptr;
        }
    }
    if (broken.empty()) broken = checkBounds(name);
    // Runs for a frame with a broken rule too, so the change that broke it is still counted.
    countLookChanges();
    return broken;
}

std::string MonkeyRules::checkLook() { return look::problem(look::current()); }

std::string MonkeyRules::checkBusy(engine::Layer* screen, bool applying) {
    const double now = engine::Stage::instance().gameTime();
    // On a screen not seen on the last check the time starts over, so a flag already up is timed
    // from this frame and not from what another screen left behind.
    if (screen != busyScreen_) {
        busyScreen_ = screen;
        busySince_ = applying ? now : -1;
    }
    if (!applying) {
        // The flag can go up between two frames at the earliest, so it counts from this one.
        busySince_ = now;
        return "";
    }
    // busySince_ holds the last frame on which the flag was down, so the measured time can be one
    // frame too long; one frame interval is allowed for that. At 1/60 s a frame, the flag may be
    // up for about 0.517 s by this measure before it is reported. The 1e-6 absorbs rounding in the
    // game time.
    const double step = engine::Stage::instance().frameInterval();
    if (busySince_ >= 0 && now - busySince_ > 0.5 + step + 1e-6) {
        char why[120];
        std::snprintf(why, sizeof why, "isApplying has been true for %.3f s (at most 0.5 s and one frame)",
                      now - busySince_);
        return why;
    }
    return "";
}

bool MonkeyRules::settled(engine::Layer* screen, bool applying, int categories, std::string& broken) {
    broken = checkBusy(screen, applying);
    // False with `broken` empty is no failure: it means the scene is still busy and its layers
    // should not be judged on this frame.
    if (!broken.empty() || applying) return false;
    // The flag alone is not enough: a call still pending for any category also puts the layer
    // checks off to a later frame.
    for (int c = 1; c <= categories; ++c)
        if (screen->isCallPending(ActivityScene::applyKey(c))) return false;
    return true;
}

namespace {

// Whether `n` is drawn at all: it and every parent visible, and not faded out.
bool drawn(const engine::Node* n) {
    // A null node counts as not drawn, so a part that a scene does not have passes the preview
    // rule.
    if (!n || n->displayedOpacity() == 0) return false;
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace

template <class Scene>
std::string MonkeyRules::noteMenu(const Scene* scene) {
    // Opening the menu and turning preview on are counted on the change from off to on, by
    // comparing with the state of the last check. Staying open for 100 frames therefore counts
    // once.
    const SceneMenu& menu = scene->gameMenu;
    if (menu.isMenuOpen && !menuWasOpen_) reach("in-scene menu");
    menuWasOpen_ = menu.isMenuOpen;
    // Index 1 of the toggle is preview on; a missing toggle counts as off.
    const bool preview = menu.previewToggle && menu.previewToggle->selectedIndex() == 1;
    if (preview && !previewWasOn_) reach("preview");
    previewWasOn_ = preview;
    if (!preview) return "";
    const std::pair<const char*, const engine::Node*> parts[] = {
        {"hueSlider", scene->hueSlider},         {"sidePanelLayer", scene->sidePanelLayer},
        {"bottomPanel", scene->bottomPanel},     {"nextPageButton", scene->nextPageButton},
        {"prevPageButton", scene->prevPageButton}, {"hintHand", scene->hintHand},
        {"settingsItem", menu.settingsItem},     {"homeItem", menu.homeItem},
        {"musicToggle", menu.musicToggle},       {"saveItem", menu.saveItem},
        {"shareItem", menu.shareItem},
    };
    // Stops at the first drawn part in the order of the table, so one message names one part even
    // if several show.
    for (const auto& [name, node] : parts)
        if (drawn(node)) return std::string(name) + " shows during preview (only the preview button may)";
    return "";
}

namespace {

// Items that are wiped or taken off leave their layer hidden or transparent; a fresh doll shows
// picture `natural` for some of them.
struct Worn {
    const char* member;
    engine::Sprite* layer;
    // Above 0 an item is chosen and the layer must show it; 0 means none is chosen.
    int value;
    // Built for every row, even at value 0, but compared only when the value is above 0.
    std::string picture;
    std::string natural;  // "" when nothing shows at value 0
    // The name of the look value or values behind the layer, used only in messages.
    const char* because;
    bool blinks = false;  // the blink hides it now and then: only its picture is checked
};

// Visibility and picture are judged by value. Above 0 the layer must be visible with the chosen
// picture; at 0 it must be off, or show `natural` if there is one. A blinking layer is held to its
// picture in both cases, never to its visibility.
std::string checkWorn(const Worn& w) {
    if (!w.layer) return std::string(w.member) + " is missing";
    if (w.blinks) return shows(w.member, w.layer, w.value > 0 ? w.picture : w.natural, w.because);
    if (w.value > 0) {
        if (!w.layer->isVisible())
            return std::string(w.member) + " is hidden but " + w.because + " is " + std::to_string(w.value);
        return shows(w.member, w.layer, w.picture, w.because);
    }
    // At 0 an empty `natural` means that any layer still showing breaks the rule, whatever its
    // picture.
    if (!off(w.layer) && (w.natural.empty() || picture(w.layer) != w.natural))
        return std::string(w.member) + " shows '" + picture(w.layer) + "' but " + w.because + " is 0";
    return "";
}

// For layers that always hold some picture: a value of 0 stands for picture 1, so first(0) is 1
// and first(4) is 4.
int first(int n) { return n > 0 ? n : 1; }

// The look value's own name, for the messages.
const char* nameOf(const int32_t* value) {
    for (const look::Item& v : look::items())
        if (v.value == value) return v.name;
    return "the row's item";
}

// What a category row's layers show for its item, made from the row: with an item chosen each
// picture layer shows the row's pattern of the look values and the first is not hidden (unless it
// blinks, which hides it now and then); with none, each shows nothing, or the first item where the
// row says the doll wears it then.
std::string checkRow(const Category& c) {
    if (!c.item) return "";
    const int value = *c.item;
    const char* because = nameOf(c.item);
    for (size_t i = 0; i < c.pictures.size(); ++i) {
        const Picture& p = c.pictures[i];
        const char* member = p.layer ? p.layer->name().c_str() : "a row's layer";
        if (!p.layer) return std::string(member) + " is missing";
        if (value > 0) {
            if (i == 0 && !p.layer->isVisible() && p.layer->runningActionCount() == 0)
                return std::string(member) + " is hidden but " + because + " is " + std::to_string(value);
            const std::string r = shows(member, p.layer,
                                        fmt(p.pattern, p.args.empty() ? 0 : *p.args[0], p.args.size() < 2 ? 0 : *p.args[1]),
                                        because);
            if (!r.empty()) return r;
        } else if (!off(p.layer) && (!c.firstWhenNone || picture(p.layer) != fmt(p.pattern, 1, 1))) {
            return std::string(member) + " shows '" + picture(p.layer) + "' but " + because + " is 0";
        }
    }
    return "";
}

std::string checkRows(const ActivityScene* v) {
    for (const Category& c : v->table())
        if (std::string r = checkRow(c); !r.empty()) return r;
    return "";
}

// The hairstyle and its back layer, in either scene's art.
std::string checkHair(engine::Sprite* hair, engine::Sprite* back, const char* pattern, const char* backPattern) {
    std::string r = shows("hair", hair, fmt(pattern, first(HairNo)), "HairNo");
    if (!r.empty()) return r;
    if (A::hairHasBack(HairNo)) {
        // A back layer that belongs to the style must really show, so full transparency counts as
        // hidden here. In the opposite case below, the visible flag alone is enough to break the
        // rule.
        if (off(back)) return "hairBack is hidden but HairNo " + std::to_string(HairNo) + " has a back layer";
        return shows("hairBack", back, fmt(backPattern, HairNo), "HairNo");
    }
    if (back->isVisible()) return "hairBack shows but HairNo " + std::to_string(HairNo) + " has no back layer";
    return "";
}

}  // namespace

bool MonkeyRules::activitySettled(const char* name, ActivityScene* v, std::string& broken) {
    // The page and the menu are noted before the busy check, so they are recorded on frames where
    // an item is still being applied.
    pages_[name].insert(v->currentPage);
    broken = noteMenu(v);
    if (!broken.empty()) return false;
    // Categories count from 1, and the last one is included.
    if (v->currentCategory < 1 || v->currentCategory > v->lastCategory()) {
        broken = std::string(name) + " currentCategory is " + std::to_string(v->currentCategory) + ", outside 1.." +
                 std::to_string(v->lastCategory());
        return false;
    }
    return settled(v, v->isApplying, v->lastCategory(), broken);
}

std::string MonkeyRules::checkMakeUp(engine::Layer* layer) {
    auto* v = static_cast<MakeUpView*>(layer);
    std::string r;
    if (!activitySettled("MakeUpView", v, r)) return r;

    if ((r = checkHair(v->hair, v->hairBack, A::kMakeupHair, A::kMakeupHairBack)) != "") return r;
    return checkRows(v);
}

std::string MonkeyRules::checkDressUp(engine::Layer* layer) {
    auto* v = static_cast<DressupView*>(layer);
    std::string r;
    if (!activitySettled("DressupView", v, r)) return r;

    if (DressNo > 0 && (TopNo > 0 || BottomNo > 0))
        return "DressNo is " + std::to_string(DressNo) + " with TopNo " + std::to_string(TopNo) + " and BottomNo " +
               std::to_string(BottomNo) + " (a dress goes without separates)";
    if ((r = checkHair(v->hair, v->hairBack, A::kDressupHair, A::kDressupHairBack)) != "") return r;
    if ((r = checkRows(v)) != "") return r;
    if (v->handItemBack->isVisible() != (HandsonNo == A::kHandItemWithBack))
        return std::string("handItemBack ") + (v->handItemBack->isVisible() ? "shows" : "is hidden") +
               " with HandsonNo " + std::to_string(HandsonNo);

    // A dress, or separates (a top and a bottom), never both.
    const bool separates = TopNo > 0 || BottomNo > 0;
    for (engine::Sprite* s : {v->dress, v->dressFront})
        if (s->isVisible() == separates)
            return std::string(separates ? "the dress shows with separates chosen" : "the dress is hidden with no separates chosen");
    for (engine::Sprite* s : {v->top, v->bottom, v->topFront})
        if (s->isVisible() != separates)
            return std::string(separates ? "separates are hidden though chosen" : "separates show with a dress on");

    // The face comes from the make-up scene and has no rows here.
    if ((r = shows("eyeColor", v->eyeColor, fmt(A::kDressupEyeColor, first(LensNo)), "LensNo")) != "") return r;
    if ((r = shows("eyebrow", v->eyebrow, fmt(A::kDressupEyebrow, first(WhicheyeBrow)), "WhicheyeBrow")) != "")
        return r;
    if ((r = shows("lips", v->lips, fmt(A::kDressupLips, first(LipsNo)), "LipsNo")) != "") return r;
    const Worn face[] = {
        {"lashesOpen", v->lashesOpen, EyelashNo, fmt(A::kDressupLashesOpen, WhichEyelash, EyelashNo),
         fmt(A::kDressupLashesOpen, 1, 1), "WhichEyelash and EyelashNo", true},
        {"eyeShadow", v->eyeShadow, EyeShadowNo, fmt(A::kDressupEyeShadow, EyeShadowNo), "", "EyeShadowNo"},
        {"cheekGlow", v->cheekGlow, GlowNo, fmt(A::kDressupCheek, GlowNo), "", "GlowNo"},
    };
    for (const Worn& w : face)
        if ((r = checkWorn(w)) != "") return r;
    return "";
}

std::string MonkeyRules::checkBounds(const std::string& screen) {
    const ObjectCounts now = countObjects();
    // Raised before the bounds are tested, so the peak includes the counts of a frame that breaks
    // them.
    peak_.nodes = std::max(peak_.nodes, now.nodes);
    peak_.textures = std::max(peak_.textures, now.textures);
    peak_.gpuObjects = std::max(peak_.gpuObjects, now.gpuObjects);
    char why[200];
    // The fixed bounds hold during fades too, when two scenes may be alive; a count equal to its
    // bound still passes.
    if (now.nodes > kMaxNodes || now.textures > kMaxTextures || now.gpuObjects > kMaxGpuObjects) {
        std::snprintf(why, sizeof why, "live objects past their bound: %llu nodes (%llu), %llu textures (%llu), "
                      "%llu GL objects (%llu)", (unsigned long long)now.nodes, (unsigned long long)kMaxNodes,
                      (unsigned long long)now.textures, (unsigned long long)kMaxTextures,
                      (unsigned long long)now.gpuObjects, (unsigned long long)kMaxGpuObjects);
        return why;
    }

    // A screen is counted a few frames after the fade that brought it ends; arriving again on the
    // same screen must find about what the first arrival found.
    const bool fading = engine::Stage::instance().isFading();
    // The end of a fade starts an arrival and replaces one that had not settled yet.
    if (wasFading_ && !fading) {
        arrivalScreen_ = screen;
        settleFrames_ = kSettleFrames;
    }
    wasFading_ = fading;
    // -1 means no arrival is waiting. If another screen has taken over, the count is held back
    // rather than filed under the wrong name.
    if (fading || settleFrames_ < 0 || screen != arrivalScreen_) return "";
    // From 3, the frame on which the fade ends and the next two take it to 0. The third frame
    // after the end finds 0, goes on to compare, and leaves -1, so each arrival is measured once.
    if (settleFrames_-- > 0) return "";
    auto it = firstArrival_.find(screen);
    // The first settled count becomes the baseline and is never replaced. Slow growth over many
    // visits therefore adds up against it instead of slipping by in small steps.
    if (it == firstArrival_.end()) {
        firstArrival_[screen] = now;
        return "";
    }
    // The larger allowance applies: 100 at first allows 164, as 64 beats 25, while 400 allows 500,
    // as the share gives 100. Holding fewer than at first always passes.
    auto within = [](uint64_t got, uint64_t first) {
        const double allowed = double(first) + std::max(double(kSlack), kShare * double(first));
        return double(got) <= allowed;
    };
    const ObjectCounts& f = it->second;
    if (!within(now.nodes, f.nodes) || !within(now.textures, f.textures) || !within(now.gpuObjects, f.gpuObjects)) {
        std::snprintf(why, sizeof why, "arriving on %s again holds %llu nodes, %llu textures, %llu GL objects; "
                      "the first arrival held %llu, %llu, %llu", screen.c_str(), (unsigned long long)now.nodes,
                      (unsigned long long)now.textures, (unsigned long long)now.gpuObjects,
                      (unsigned long long)f.nodes, (unsigned long long)f.textures, (unsigned long long)f.gpuObjects);
        return why;
    }
    return "";
}

void MonkeyRules::countLookChanges() {
    for (const look::Item& v : look::items()) {
        auto it = lastLook_.find(v.name);
        // The first sight of a value only records it. Values are compared once per check, so one
        // that changes and changes back between two checks is not counted, while a change back to
        // 0 is.
        if (it != lastLook_.end() && it->second != *v.value) ++itemsApplied_;
        lastLook_[v.name] = *v.value;
    }
}

}  // namespace host
