/*
 * Runs the shared part of a dress-up scene whose choices are described by data. Chained Row
 * setters fill a category record with its item and hue pointers, thumbnail strips, pictures and
 * effects. A thumbnail click writes the chosen value through the item pointer, starts a flight,
 * and half a second later apply reads that value again to change the doll's sprites. The hue
 * slider acts on whichever category was opened last. Build order matters: the canvas is read
 * first, the panels come before the catalogue, and the menu is handed the interface once its nodes
 * exist.
 */
#include "ActivityScene.h"

#include <algorithm>

#include "AssetNames.h"
#include "HueSlider.h"
#include "MenuEffects.h"
#include "SceneEffects.h"

namespace act = engine::actions;
namespace fx = scene_effects;
namespace A = glimmer::assets;
using engine::Vec2;

// Gives each category its own timer name, so category 3 waits under "ApplyItem/3" and does not
// collide with category 4.
std::string ActivityScene::applyKey(int category) { return "ApplyItem/" + std::to_string(category); }

// ---------------------------------------------------------------------------------------------
// Category rows

Row::Row(int number, int32_t* item, float* percent) {
    // Both pointers are kept, not the values behind them: clicks and slider moves write through
    // them, so the variables must outlive the category.
    c_.number = number;
    c_.item = item;
    c_.percent = percent;
}

// Order counts: a click goes to the first strip that accepts its tag, and openCategory picks a
// strip by its index here.
Row& Row::strip(const Strip& s) {
    c_.strips.push_back(s);
    return *this;
}

// With clickNeedsPage set, a thumbnail click is dropped unless the carousel has this page on
// screen.
Row& Row::onPage(int page, bool clickNeedsPage) {
    c_.page = page;
    c_.clickNeedsPage = clickNeedsPage;
    return *this;
}

Row& Row::button(const char* member, const char* picture, float x) {
    c_.button = {member, picture, x};
    return *this;
}

Row& Row::noSliderWhenOpened() {
    c_.sliderWhenOpened = false;
    return *this;
}

Row& Row::noPanelWhenOpened() {
    c_.panelWhenOpened = false;
    return *this;
}

// The callback runs after the new value is stored and before the check for 0, so it sees the new
// choice and also runs when an item is taken off.
Row& Row::chosen(std::function<void()> f) {
    c_.chosen = std::move(f);
    return *this;
}

// Needs at least one picture: flyCopy builds the flying sprite from the first one's pattern, as a
// frame name.
Row& Row::fliesAsCopy() {
    c_.flight = Flight::Copy;
    return *this;
}

Row& Row::flyTo(Spot target) {
    c_.flightTarget = target;
    return *this;
}

Row& Row::burst(const char* plist, std::vector<Spot> spots) {
    c_.burst.plist = plist;
    c_.burst.spots = std::move(spots);
    return *this;
}

// Only chooses between two sets of spots. Without a plist from burst() nothing is shown.
Row& Row::burstOnLeft(bool (*onLeft)(int item), std::vector<Spot> spots) {
    c_.burst.onLeft = onLeft;
    c_.burst.leftSpots = std::move(spots);
    return *this;
}

// Makes item value 0 mean "take it off" instead of a picture number, both at the click and when a
// delayed application lands.
Row& Row::removable() {
    c_.removable = true;
    return *this;
}

Row& Row::sliderWhenApplied() {
    c_.sliderWhenApplied = true;
    return *this;
}

Row& Row::revealsLayer() {
    c_.revealsLayer = true;
    return *this;
}

Row& Row::wearsFirstWhenNone() {
    c_.firstWhenNone = true;
    return *this;
}

// Replaces the whole picture list and the recolour list, so a later pictures() or recolours() in
// the chain overrides what this sets. The item pointer is stored as the argument and read only
// when the picture is applied.
Row& Row::showsOn(engine::Sprite* layer, const char* pattern, bool file) {
    c_.pictures = {{layer, pattern, file, {c_.item}}};
    c_.recolours = {layer};
    return *this;
}

Row& Row::pictures(std::vector<Picture> p) {
    c_.pictures = std::move(p);
    return *this;
}

Row& Row::back(BackLayer b) {
    c_.back = b;
    return *this;
}

Row& Row::swaps(std::vector<engine::Sprite*> hide, std::vector<engine::Sprite*> show) {
    c_.hides = std::move(hide);
    c_.shows = std::move(show);
    return *this;
}

Row& Row::fades(std::vector<engine::Sprite*> f) {
    c_.fades = std::move(f);
    return *this;
}

Row& Row::clears(std::vector<int32_t*> v) {
    c_.clears = std::move(v);
    return *this;
}

Row& Row::recolours(std::vector<engine::Sprite*> r) {
    c_.recolours = std::move(r);
    return *this;
}

Row& Row::whenWorn() {
    c_.whenWorn = true;
    return *this;
}

Row& Row::restores(RestoreWhen when) {
    c_.restoreWhen = when;
    return *this;
}

Row& Row::restoresAs(std::vector<HueRestore> lines) {
    c_.restoreLines = std::move(lines);
    return *this;
}

// The usual set for something worn on one layer. The parts depend on each other: revealsLayer
// raises the layer's opacity on applying, and whenWorn then takes opacity 0 to mean not worn, so
// the slider leaves it alone.
Row& Row::wornItem(engine::Sprite* layer, const char* pattern) {
    return removable().sliderWhenApplied().revealsLayer().showsOn(layer, pattern).whenWorn().restores(
        RestoreWhen::ShownAndSet);
}

// Explicit lines win. Otherwise the recoloured sprites form one line with the category's own
// percent, and a category that recolours nothing yields no line, which keeps an empty sprite list
// away from addHueSlider.
std::vector<HueRestore> Category::restore() const {
    if (!restoreLines.empty()) return restoreLines;
    if (recolours.empty()) return {};
    return {{recolours, percent, restoreWhen}};
}

// ---------------------------------------------------------------------------------------------
// Building

void ActivityScene::readCanvas() {
    // Must run before anything is placed, because canvas() is rebuilt from winSize on each call
    // and the builders scale by sx and sy.
    const DesignCanvas c = menu::beginScreen(true);
    winSize = c.window;
    sx = c.sx;
    sy = c.sy;
}

DesignCanvas ActivityScene::canvas() const { return DesignCanvas::of(winSize); }

engine::Sprite* ActivityScene::addFile(const std::string& name, const std::string& file, Vec2 at, float scale,
                                       int z) {
    return menu::addPictureAt(this, file, name, at, scale, z);
}

engine::Sprite* ActivityScene::addFrame(const std::string& name, const std::string& frame) {
    engine::Sprite* s = engine::Sprite::createWithFrame(frame);
    s->setName(name);
    s->setPosition(canvas().centre());
    s->setScale(sy);
    addChild(s);
    return s;
}

void ActivityScene::buildPanels() {
    // The side panel and the catalogue hang under this one node, so showing or hiding it switches
    // them together.
    sidePanelLayer = engine::Node::create();
    sidePanelLayer->setName("sidePanelLayer");
    addChild(sidePanelLayer);
    bottomPanel = addFile("bottomPanel", A::kPanelBottom, canvas().at(384, 87), 1);
    // Replaces the even scale of 1 given above with separate factors, so the panel stretches with
    // the window in each direction.
    bottomPanel->setScale(sx, sy);
    // On a window taller than 9:16 the laid-out area ends above the bottom edge.
    menu::carryEdgeToWindow(bottomPanel, A::kPanelBottomRepeatRows, menu::Edge::Bottom, menu::Carry::Repeat);
    sidePanel = menu::addPictureAt(sidePanelLayer, A::kSidePanel, "sidePanel", canvas().at(702, 574), sy);
}

void ActivityScene::addBackdropParticles() {
    const DesignCanvas c = canvas();
    for (const char* plist : {A::kParticlesBgSparkle, A::kParticlesBg})
        fx::burst(this, plist, c.centre(), c.fillX, c.fillY)->setName(plist);
}

void ActivityScene::addArrows(float scale) {
    nextPageButton = addFile("nextPageButton", A::kBtnNext, canvas().at(723, 159), scale);
    prevPageButton = addFile("prevPageButton", A::kBtnNext, canvas().at(45, 159), scale);
    prevPageButton->setRotation(180);
    carousel.setArrows(nextPageButton, prevPageButton);
}

void ActivityScene::buildCatalogue(float viewRows) {
    // Needs the side panel from buildPanels and a filled category list, since thumbnails are made
    // here once for each strip.
    thumbScroll = catalogue_.build(sidePanelLayer, sidePanel, canvas(), viewRows);
    thumbRowHeight = catalogue_.rowHeight();
    const engine::Button::ClickListener onClick = [this](engine::Button* b) { onOptionButtonCallback(b); };
    for (const Category& c : categories)
        for (const Strip& s : c.strips) catalogue_.make(s, onClick);
}

void ActivityScene::addHueSlider(const std::vector<HueRestore>& carried) {
    // The slider starts at category 1's stored hue, or at 0 when there is no such category.
    const Category* first = category(1);
    hueSlider = hue_slider::make(
        this, [this](engine::Slider* s, engine::SliderEvent e) { sliderEvent(s, e); }, canvas(),
        first ? *first->percent : 0.0f);
    std::vector<HueRestore> lines;
    // restore() returns a fresh list, so moving its lines out leaves the category as it was.
    for (const Category& c : categories)
        for (HueRestore& line : c.restore()) lines.push_back(std::move(line));
    lines.insert(lines.end(), carried.begin(), carried.end());
    for (const HueRestore& line : lines) {
        // Decides whether a saved hue is put back. A ShownAndSet line with opacity 255 and percent
        // 40 is recoloured; with percent 0, or with opacity 0, it is skipped. Each line needs at
        // least one sprite, as the first one's opacity stands for all of them.
        const bool shown = line.sprites.front()->opacity() > 0, set = *line.percent > 0;
        if ((line.when == RestoreWhen::Shown || line.when == RestoreWhen::ShownAndSet) && !shown) continue;
        if ((line.when == RestoreWhen::Set || line.when == RestoreWhen::ShownAndSet) && !set) continue;
        hue_slider::recolourFresh(hueHolder_, line.sprites, *line.percent);
    }
}

void ActivityScene::blink(std::initializer_list<engine::Sprite*> open, engine::Sprite* closed) {
    // Both loops last 3 + 0.2 = 3.2 seconds, so the open and closed eyes swap in step. Changing a
    // delay in one loop alone would make them drift apart. The closed sprite keeps whatever
    // visibility it came with for the first 3 seconds.
    for (engine::Sprite* s : open)
        s->run(act::repeatForever(act::sequence({act::delay(3), act::hide(), act::delay(0.2f), act::show()})));
    closed->run(act::repeatForever(act::sequence({act::delay(3), act::show(), act::delay(0.2f), act::hide()})));
}

void ActivityScene::addHintHand() {
    hintHand = addFile("hintHand", A::kHintHand, canvas().at(129, 765), sy);
    // The two moves cancel out, so the hand returns to its start and does not creep over many
    // repeats.
    hintHand->run(act::repeatForever(
        act::sequence({act::moveBy(1, Vec2(0, -100 * sy)), act::moveBy(1, Vec2(0, 100 * sy))})));
}

void ActivityScene::ignoreKeys() { menu::listenForKeys(this, nullptr); }

void ActivityScene::listenForTouches() {
    engine::TouchListener* touches = engine::TouchListener::create();
    touches->began = [this](engine::Touch* t) { return onTouchBegan(t); };
    touches->moved = [this](engine::Touch* t) { onTouchMoved(t); };
    touches->ended = [this](engine::Touch* t) { onTouchEnded(t); };
    engine::Stage::instance().events().addTouchListener(touches, this);
}

// ---- the in-scene menu ----

void ActivityScene::handInterfaceToMenu(std::function<bool()> sidePanelBack) {
    // The nodes are read from the members here, so the steps that create the arrows, slider,
    // panels and hint hand come first.
    gameMenu.addInterface(SceneMenu::SceneInterface{{nextPageButton, prevPageButton}, hueSlider, carousel.pages(),
                                                    bottomPanel, sidePanelLayer, std::move(sidePanelBack), hintHand});
}

void ActivityScene::menuSettingsCallback(engine::MenuItem*) { gameMenu.toggleSettings(); }
void ActivityScene::menuChooseOptionCallback(engine::MenuItem*) { gameMenu.goHome(); }
void ActivityScene::menuMusicCallback(engine::MenuItem*) { gameMenu.switchMusic(); }
void ActivityScene::menuPreviewCallback(engine::MenuItem*) { gameMenu.togglePreview(); }
void ActivityScene::menuShareCallbackAndroid(engine::MenuItem*) { gameMenu.capture(SceneMenu::Capture::Save); }
void ActivityScene::menuShareCallback(engine::MenuItem*) { gameMenu.capture(SceneMenu::Capture::Share); }

// The highest number, not a count: categories 1, 2 and 5 give 5, and an empty list gives 0.
int ActivityScene::lastCategory() const {
    int last = 0;
    for (const Category& c : categories) last = std::max(last, c.number);
    return last;
}

int ActivityScene::lastPage() const {
    int last = 0;
    for (const Category& c : categories) last = std::max(last, c.page);
    return last;
}

// Points into the category list itself, so the result is good only while that element stays in
// place. An unknown number gives nullptr, which callers check.
const Category* ActivityScene::category(int number) const {
    for (const Category& c : categories)
        if (c.number == number) return &c;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Catalogue

void ActivityScene::openCategory(const Category& c, size_t strip) {
    if (c.sliderWhenOpened) hueSlider->setVisible(true);
    if (c.panelWhenOpened) sidePanelLayer->setVisible(true);
    // Set before the slider moves, because sliderEvent writes the hue of currentCategory: in the
    // other order, a change event raised by the move would land in the category being left.
    currentCategory = c.number;
    // The slider takes whole percents, so a stored 37.6 shows as 37.
    hueSlider->setPercent(int(*c.percent));
    fx::playClick();
    if (strip < c.strips.size())
        catalogue_.open(c.strips[strip]);
    else
        catalogue_.collapseAll();
}

// Finds the category whose strip accepts the button's tag, stores the value, then either takes the
// item off at once or starts a flight and schedules the application. At most one category handles
// a click.
void ActivityScene::clickThumbnail(engine::Button* sender) {
    const int tag = sender->tag();
    hintHand->setVisible(false);
    // A click while busy changes nothing, not even when the busy time ends: were it to start the
    // half second again, quick clicks would keep the catalogue busy for as long as they go on.
    const bool busy = isApplying;
    if (!isApplying) {
        for (const Category& c : categories) {
            const Strip* hit = nullptr;
            for (const Strip& s : c.strips)
                if (!hit && s.accepts(tag)) hit = &s;
            if (!hit) continue;
            // The owner of the tag is found but its page is away, so the search ends with the
            // stored item unchanged.
            if (c.clickNeedsPage && !carousel.onScreen(c.page)) break;
            *c.item = hit->valueOf(tag);
            if (c.chosen) c.chosen();
            if (c.removable && *c.item == 0) {
                takeOff(c);
                break;
            }
            // MoveItem and MoveParticle take no category and look it up through this field, so it
            // has to be set before either is called.
            pendingCategory = c.number;
            if (c.flight == Flight::Copy)
                MoveItem(0);
            else
                MoveParticle(0);
            scheduleApply(c.number);
            break;
        }
    }
    // Reached even when no category took the click, so that click also blocks others until the
    // busy time ends.
    isApplying = true;
    if (!busy) callOnce([this](float dt) { ApplyEnable(dt); }, 0.5f, "ApplyEnable");
}

void ActivityScene::HideAllscrolls(float) { collapseStrips(); }

// The busy flag is cleared even when the pending number matches no category, so a failed lookup
// cannot leave the catalogue locked.
void ActivityScene::ApplyItem(float) {
    if (const Category* c = category(pendingCategory)) apply(*c);
    isApplying = false;
}

void ActivityScene::MoveItem(float) {
    if (const Category* c = category(pendingCategory)) flyCopy(*c);
}

void ActivityScene::ApplyEnable(float) { endBusy(); }

void ActivityScene::MoveParticle(float) {
    if (const Category* c = category(pendingCategory)) flySparkle(*c);
}

void ActivityScene::scheduleApply(int number) {
    pendingCategory = number;
    // One pending application per category: a choice on its way is not cancelled by a choice of
    // another category, and each lands with its own category.
    callOnce(
        [this, number](float dt) {
            // Set again at landing time, since another choice may have changed it during the wait:
            // if 2 is chosen and then 5, the timer for 2 must still apply 2.
            pendingCategory = number;
            ApplyItem(dt);
        },
        0.5f, applyKey(number));
}

void ActivityScene::apply(const Category& c) {
    // The item is read now, not at the click. Another category's clears may have zeroed it during
    // the half second, and then it comes off instead of being drawn as number 0.
    if (c.removable && *c.item == 0) {
        takeOff(c);
        return;
    }
    if (c.sliderWhenApplied) showSlider();
    // Hiding comes before showing, so a sprite named in both lists ends up visible.
    for (engine::Sprite* s : c.hides) s->setVisible(false);
    for (engine::Sprite* s : c.shows) s->setVisible(true);
    // The burst starts in the same frame as the pictures change, so both show together.
    applicationBurst();
    // Comes before the picture loop, so a layer that is both faded and revealed ends at opacity
    // 255.
    for (engine::Sprite* s : c.fades) s->setOpacity(0);
    const auto setPicture = [](engine::Sprite* layer, const char* pattern, bool file, int a, int b) {
        const std::string name = A::format(pattern, a, b);
        if (file)
            layer->setTexture(name);
        else
            layer->setFrame(name);
    };
    for (size_t i = 0; i < c.pictures.size(); ++i) {
        const Picture& p = c.pictures[i];
        // Only the first picture's layer is revealed; further pictures change their image and keep
        // their visibility and opacity.
        if (i == 0 && c.revealsLayer) {
            p.layer->setVisible(true);
            p.layer->setOpacity(255);
        }
        // Missing arguments count as 0 and only two are used: a single item of 4 formats the
        // pattern with 4 and 0.
        setPicture(p.layer, p.pattern, p.file, p.args.empty() ? 0 : *p.args[0], p.args.size() < 2 ? 0 : *p.args[1]);
    }
    if (c.back.layer) {
        // Without a `has` test the back layer is hidden on each application.
        const bool shown = c.back.has && c.back.has(*c.item);
        c.back.layer->setVisible(shown);
        if (shown && c.back.pattern) setPicture(c.back.layer, c.back.pattern, c.back.file, *c.item, 0);
    }
    // Left to the end because the pictures above may take their arguments from these same
    // variables.
    for (int32_t* v : c.clears) *v = 0;
}

void ActivityScene::showSlider() {
    // An application landing during preview must not bring the slider back over the doll.
    if (!gameMenu.previewing()) hueSlider->setVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Effects

void ActivityScene::burst(const Category& c) {
    // No plist means neither sound nor sparkle.
    if (!c.burst.plist) return;
    fx::playSound(A::kSoundParticle);
    const bool left = c.burst.onLeft && c.burst.onLeft(*c.item);
    for (const Spot& s : left ? c.burst.leftSpots : c.burst.spots)
        fx::burst(this, c.burst.plist, effectPoint(s), sx, sy)->setName("sparkle");
}

void ActivityScene::flySparkle(const Category& c) {
    const Vec2 from = sidePanelLayer->worldToLocal(thumbScroll->touchStartLocation());
    // The target is a point in the scene, while the particle lives in the side panel layer, so it
    // goes through world space to the layer's own. The flight's 0.5 seconds match the delay in
    // scheduleApply, so the sparkle arrives as the item changes.
    const Vec2 to = sidePanelLayer->worldToLocal(localToWorld(effectPoint(c.flightTarget)));
    fx::flyParticle(sidePanelLayer, A::kParticlesMove, from, to, 0.5f, sx, sy)->setName("moveParticle");
}

void ActivityScene::flyCopy(const Category& c) {
    const Picture& p = c.pictures.front();
    engine::Sprite* copy = engine::Sprite::createWithFrame(A::format(p.pattern, *c.item));
    copy->setName("flyingItem");
    // Gives the copy the category's current hue, so it looks like the item that is about to
    // appear.
    hue_slider::recolourFresh(hueHolder_, {copy}, *c.percent);
    copy->setPosition(sidePanelLayer->worldToLocal(thumbScroll->touchStartLocation()));
    sidePanelLayer->addChild(copy);
    // Starts at nothing and grows to full size while moving to the centre, over the same half
    // second that apply waits, then removes itself.
    copy->setScale(0);
    copy->run(act::sequence(
        {act::spawn({act::scaleTo(0.5f, sy), act::moveTo(0.5f, canvas().centre())}), act::removeSelf()}));
}

// ---------------------------------------------------------------------------------------------
// Hue

void ActivityScene::sliderEvent(engine::Slider* sender, engine::SliderEvent type) {
    if (type != engine::SliderEvent::PercentChanged) return;
    hueSlider = sender;
    hueHolder_ = HueManger::create();
    const Category* c = category(currentCategory);
    if (!c || c->recolours.empty()) return;
    // While the layer is transparent the slider may move, but neither the stored percent nor the
    // sprites change.
    if (c->whenWorn && c->recolours.front()->opacity() == 0) return;
    *c->percent = float(sender->percent());
    hue_slider::recolour(hueHolder_.get(), c->recolours, *c->percent);
}

// ---------------------------------------------------------------------------------------------
// Pages

bool ActivityScene::turnPage(int direction, float park, float restScale) {
    // A refused turn leaves the page number, panel and slider untouched. Otherwise going back from
    // page 2 with direction -1 gives page 1, and the open catalogue is hidden because it belongs
    // to the page being left.
    if (!carousel.turn(currentPage, direction, park, restScale)) return false;
    sidePanelLayer->setVisible(false);
    hueSlider->setVisible(false);
    fx::playClick();
    currentPage += direction;
    return true;
}
