#include "DressupView.h"

#include "AssetNames.h"
#include "GameApp.h"
#include "MenuEffects.h"
#include "SceneEffects.h"

namespace {

namespace act = engine::actions;
namespace fx = scene_effects;
namespace A = glimmer::assets;
using engine::Vec2;

bool hasHandItemBack(int item) { return item == A::kHandItemWithBack; }

// The category buttons of the bottom panel, in the order they are made and hit-tested.
struct CategoryButton {
    int category;
    const char* member;
    const char* picture;
    float x;
    int page;
};
const CategoryButton kCategoryButtons[] = {
    {1, "dressButton", A::kBtnDressupDress, 135, 1},
    {4, "topButton", A::kBtnDressupTop, 237, 1},
    {11, "bottomButton", A::kBtnDressupBottom, 340, 1},
    {2, "sandalButton", A::kBtnDressupSandal, 550, 1},
    {3, "braceletButton", A::kBtnDressupBracelet, 506, 2},
    {5, "hairButton", A::kBtnDressupHairstyle, 642, 1},
    {6, "socksButton", A::kBtnDressupSocks, 448, 1},
    {7, "earringsButton", A::kBtnDressupEarrings, 160, 2},
    {8, "handItemButton", A::kBtnDressupHandItem, 272, 2},
    {9, "necklaceButton", A::kBtnDressupNecklace, 390, 2},
    {10, "backgroundButton", A::kBtnDressupBackground, 620, 2},
};

}  // namespace

DressupView* DressupView::create() { return engine::makeAutoreleased<DressupView>(); }

engine::Scene* DressupView::createScene() { return engine::Scene::holding(create()); }

// ---------------------------------------------------------------------------------------------
// Building

bool DressupView::init() {
    if (!Layer::init()) return false;
    currentPage = 1;
    currentCategory = 1;
    pendingCategory = 1;
    readCanvas();

    const Vec2 centre = canvas().centre();
    background = addFile("background", A::format(A::kBackground, 1), centre, 1);
    background->setScale(sx, sy);
    if (BgNo > 0) background->setTexture(A::format(A::kBackground, BgNo));
    for (const char* plist : {A::kParticlesBgSparkle, A::kParticlesBg}) fx::burst(this, plist, centre, sx, sy)->setName(plist);
    title = addFile("title", A::kTitle, canvas().at(170, 914), 0.6f * sx);
    title->setVisible(false);

    engine::Stage::instance().frames().addSheet(A::kSheetDressup);
    buildDoll();
    blink({eyes, lashesOpen, eyeColor}, lashesClosed);

    buildPanels();
    carousel.makePages(this, categoryPages, "categoryPages", 1, 2, 1);
    buildCategoryButtons();
    addArrows(0.9f * sx);

    engine::TouchListener* touches = engine::TouchListener::create();
    touches->began = [this](engine::Touch* t) { return onTouchBegan(t); };
    touches->moved = [this](engine::Touch* t) { onTouchMoved(t); };
    touches->ended = [this](engine::Touch* t) { onTouchEnded(t); };
    engine::Stage::instance().events().addTouchListener(touches, this);

    buildTable();
    buildCatalogue(3.7f);

    gameMenu.build(SceneMenu::wiredTo(this, sx, sy));

    addHueSlider({
        {{hair}, &Hairpercent},
        {{hairBack}, &Hairpercent},
        {{dress, dressFront}, &DressPercent},
        {{topFront, top}, &TopPercent},
        {{bottom}, &BottomPercent},
        {{eyeColor}, &LensPercent, RestoreWhen::Set},
        {{eyebrow}, &EyebrowPercent, RestoreWhen::Set},
        {{lashesOpen, lashesClosed}, &LashesPercent},
        {{background}, &BgPercent},
        {{lips}, &LipsPercent, RestoreWhen::ShownAndSet},
        {{bracelet}, &BraceletPercent, RestoreWhen::ShownAndSet},
        {{handItem, handItemBack}, &HandonPercent, RestoreWhen::ShownAndSet},
        {{sandals}, &SandalPercent, RestoreWhen::ShownAndSet},
        {{socks}, &CrownPercent, RestoreWhen::ShownAndSet},
        {{necklace}, &NecklacePercent, RestoreWhen::ShownAndSet},
        {{eyeShadow}, &EyeshadowPercent, RestoreWhen::Shown},
        {{earrings}, &EarringPercent, RestoreWhen::ShownAndSet},
        {{cheekGlow}, &GlowPercent, RestoreWhen::ShownAndSet},
    });

    // The dress category opens without a click or a wiggle change.
    HideAllscrolls(0);
    showStrip(*category(1));

    ignoreKeys();
    engine::logLine("Hairpercent : %f", double(Hairpercent));
    wiggle(1);
    currentCategory = 1;
    addHintHand();
    enableUpdate();

    gameMenu.addInterface(SceneMenu::SceneInterface{{nextPageButton, prevPageButton}, hueSlider,
                                                    {categoryPages[1], categoryPages[2]}, bottomPanel, sidePanelLayer,
                                                    nullptr, hintHand});
    gameMenu.setCaptureParts(title, {eyes, lashesOpen, eyeColor, lashesClosed});
    return true;
}

// ---- the in-scene menu ----

void DressupView::menuSettingsCallback(engine::MenuItem*) { gameMenu.toggleSettings(); }
void DressupView::menuChooseOptionCallback(engine::MenuItem*) { gameMenu.goHome(); }
void DressupView::menuMusicCallback(engine::MenuItem*) { gameMenu.switchMusic(); }
void DressupView::menuPreviewCallback(engine::MenuItem*) { gameMenu.togglePreview(); }
void DressupView::menuShareCallbackAndroid(engine::MenuItem*) { gameMenu.capture(SceneMenu::Capture::Save); }
void DressupView::menuShareCallback(engine::MenuItem*) { gameMenu.capture(SceneMenu::Capture::Share); }

void DressupView::buildDoll() {
    const auto frameOr = [](const char* pattern, int value, int fallback) {
        return A::format(pattern, value > 0 ? value : fallback);
    };
    const Vec2 hairAt(383 * sx, winSize.height / 2);

    handItemBack = addFrame("handItemBack", A::kHandItemBack);
    handItemBack->setVisible(HandsonNo == A::kHandItemWithBack);
    dollBody = addFile("dollBody", A::kDressupBody, canvas().centre(), sy);
    // The doll wears socks 1 and sandals 1 until others are picked.
    socks = addFrame("socks", frameOr(A::kSocksFrame, SocksNo, 1));
    sandals = addFrame("sandals", frameOr(A::kSandal, SandalNo, 1));
    sandals->setOpacity(255);
    hairBack = addFrame("hairBack", A::format(A::kDressupHairBack, 12));
    hairBack->setPosition(hairAt);
    hairBack->setVisible(A::hairHasBack(HairNo));
    if (A::hairHasBack(HairNo)) hairBack->setFrame(A::format(A::kDressupHairBack, HairNo));
    dress = addFile("dress", frameOr(A::kDress, DressNo, 1), canvas().centre(), sy);
    bottom = addFrame("bottom", frameOr(A::kBottom, BottomNo, 1));
    top = addFrame("top", frameOr(A::kTop, TopNo, 1));

    eyeShadow = addFrame("eyeShadow", A::format(A::kDressupEyeShadow, 1));
    eyeShadow->setOpacity(0);
    if (EyeShadowNo > 0) {
        eyeShadow->setOpacity(255);
        eyeShadow->setFrame(A::format(A::kDressupEyeShadow, EyeShadowNo));
    }
    eyeGlow = addFrame("eyeGlow", A::kDressupEyeGlow);
    eyeGlow->setScale(sx, sy);
    eyeGlow->setOpacity(IsEyeGlow ? 255 : 0);
    eyebrow = addFrame("eyebrow", frameOr(A::kDressupEyebrow, WhicheyeBrow, 1));
    eyes = addFrame("eyes", A::kDressupEyes);
    eyeColor = addFrame("eyeColor", frameOr(A::kDressupEyeColor, LensNo, 1));
    const bool lashes = EyelashNo > 0;
    lashesOpen = addFrame("lashesOpen", A::format(A::kDressupLashesOpen, lashes ? WhichEyelash : 1,
                                                  lashes ? EyelashNo : 1));
    lashesClosed = addFrame("lashesClosed", A::format(A::kDressupLashesClose, lashes ? WhichEyelash : 1,
                                                      lashes ? EyelashNo : 1));
    lashesClosed->setVisible(false);
    // Lipstick 1 is the natural lips.
    lips = addFrame("lips", frameOr(A::kDressupLips, LipsNo, 1));
    cheekGlow = addFrame("cheekGlow", frameOr(A::kDressupCheek, GlowNo, 1));
    if (GlowNo <= 0) cheekGlow->setOpacity(0);
    cheekShine = addFrame("cheekShine", A::kDressupCheekShine);
    cheekShine->setScale(sx, sy);
    cheekShine->setOpacity(IsCheekGlowApply ? 255 : 0);

    // Opacity 0 on an accessory is the scene's sign that none is worn.
    const auto accessory = [this](const char* name, const char* pattern, int value, int shown) {
        engine::Sprite* s = addFrame(name, A::format(pattern, value > 0 ? value : shown));
        if (value <= 0) s->setOpacity(0);
        return s;
    };
    necklace = accessory("necklace", A::kDressupNecklace, NeckLaceNo, 1);
    dressFront = addFile("dressFront", frameOr(A::kDressFront, DressNo, 1), canvas().centre(), sy);
    topFront = addFrame("topFront", frameOr(A::kTopFront, TopNo, 1));
    bracelet = accessory("bracelet", A::kBracelet, BraceletNo, 9);
    handItem = accessory("handItem", A::kHandItem, HandsonNo, 2);
    hair = addFrame("hair", frameOr(A::kDressupHair, HairNo, 1));
    hair->setPosition(hairAt);
    earrings = accessory("earrings", A::kDressupEarring, EarringNo, 1);

    // A top or a bottom chosen means separates (number 1 for the one not chosen), else a dress.
    const bool separates = TopNo > 0 || BottomNo > 0;
    for (engine::Sprite* s : {dress, dressFront}) s->setVisible(!separates);
    for (engine::Sprite* s : {bottom, top, topFront}) s->setVisible(separates);
}

void DressupView::buildCategoryButtons() {
    for (const CategoryButton& b : kCategoryButtons) {
        engine::Sprite* s = menu::addPictureAt(categoryPages[b.page], b.picture, b.member, canvas().at(b.x, 158),
                                               0.8f * sx);
        categoryButtons[b.category] = s;
    }
}

// The dress-up catalogue, one row per category, in the order the thumbnails are made. Effect
// spots are design units.
void DressupView::buildTable() {
    const auto strip = [](Thumbs* thumbs, const char* member, const char* pattern, A::ItemRange items, int tagBase,
                          int acceptFirst, int acceptLast, float firstDivisor, float step, float rows) {
        return Strip{thumbs, member, pattern, items, tagBase, acceptFirst, acceptLast, tagBase, firstDivisor, step,
                     rows};
    };
    const auto burstOf = [](const char* plist, std::vector<Spot> spots) {
        Burst b;
        b.plist = plist;
        b.spots = std::move(spots);
        return b;
    };
    // An item the doll can take off: item 0 removes it, putting one on shows it at full opacity with
    // the slider, and the slider recolours it only while it is worn.
    const auto wornItem = [](Category& row, engine::Sprite* layer, const char* pattern) {
        row.removable = row.showsSlider = row.putsOn = true;
        row.showsOn(layer, pattern);
        row.whenWorn = true;
    };
    const Spot centre{384, 512};
    categories.clear();

    Category dressRow;
    dressRow.number = 1;
    dressRow.item = &DressNo;
    dressRow.percent = &DressPercent;
    dressRow.strips = {strip(&dressThumbs, "dressThumbs", A::kThumbDress, A::kDressThumbs, 100, 101, 150, 5, 150,
                             17.4f)};
    dressRow.flightTarget = centre;
    dressRow.burst = burstOf(A::kParticlesSparklingDress, {{340, 530.5f}});
    dressRow.hides = {top, topFront, bottom};
    dressRow.shows = {dress, dressFront};
    dressRow.pictures = {{dress, A::kDress, true, {&DressNo}}, {dressFront, A::kDressFront, true, {&DressNo}}};
    dressRow.clears = {&TopNo, &BottomNo};
    dressRow.recolours = {dress, dressFront};
    categories.push_back(dressRow);

    Category topRow;
    topRow.number = 4;
    topRow.item = &TopNo;
    topRow.percent = &TopPercent;
    topRow.strips = {strip(&topThumbs, "topThumbs", A::kThumbTop, A::kTopThumbs, 400, 401, 415, 5, 150, 17.4f)};
    topRow.flightTarget = centre;
    topRow.burst = burstOf(A::kParticlesSparklingDress, {{408.5f, 866.5f}});
    topRow.hides = {dress, dressFront};
    topRow.shows = {bottom, top, topFront};
    topRow.pictures = {{top, A::kTop, false, {&TopNo}}, {topFront, A::kTopFront, false, {&TopNo}}};
    topRow.clears = {&DressNo};
    topRow.recolours = {top, topFront};
    categories.push_back(topRow);

    Category bottomRow;
    bottomRow.number = 11;
    bottomRow.item = &BottomNo;
    bottomRow.percent = &BottomPercent;
    bottomRow.strips = {strip(&bottomThumbs, "bottomThumbs", A::kThumbBottom, A::kBottomThumbs, 2000, 2001, 2015, 5,
                              150, 17.4f)};
    bottomRow.page = 1;
    bottomRow.flightTarget = centre;
    bottomRow.burst = burstOf(A::kParticlesSparklingDress, {{402, 504}});  // the hips
    bottomRow.hides = {dress, dressFront};
    bottomRow.shows = {top, bottom, topFront};
    bottomRow.showsOn(bottom, A::kBottom);
    bottomRow.clears = {&DressNo};
    categories.push_back(bottomRow);

    Category sandalRow;
    sandalRow.number = 2;
    sandalRow.item = &SandalNo;
    sandalRow.percent = &SandalPercent;
    sandalRow.strips = {strip(&sandalThumbs, "sandalThumbs", A::kThumbSandal, A::kSandalThumbs, 200, 201, 230, 7, 110,
                              8.9f)};
    sandalRow.page = 1;
    sandalRow.flightTarget = {375, 197.5f};
    sandalRow.burst = burstOf(A::kParticlesSparkling, {{375, 197.5f}});
    wornItem(sandalRow, sandals, A::kSandal);
    categories.push_back(sandalRow);

    Category braceletRow;
    braceletRow.number = 3;
    braceletRow.item = &BraceletNo;
    braceletRow.percent = &BraceletPercent;
    braceletRow.strips = {strip(&braceletThumbs, "braceletThumbs", A::kThumbBracelet, A::kBraceletThumbs, 300, 300,
                                320, 7, 110, 13.9f)};
    braceletRow.page = 2;
    braceletRow.flight = Flight::Copy;
    braceletRow.burst = burstOf(A::kParticlesSparkling, {{559, 553, -2}});
    braceletRow.burst.onLeft = A::braceletOnLeft;
    braceletRow.burst.leftSpots = {{302, 542, -2}};
    wornItem(braceletRow, bracelet, A::kBracelet);
    categories.push_back(braceletRow);

    Category hairRow;
    hairRow.number = 5;
    hairRow.item = &HairNo;
    hairRow.percent = &Hairpercent;
    hairRow.strips = {strip(&hairThumbs, "hairThumbs", A::kThumbHair, A::kHairThumbs, 500, 501, 529, 7, 150, 17.5f)};
    hairRow.page = 1;
    hairRow.flightTarget = {391, 839};
    hairRow.burst = burstOf(A::kParticlesSparkling, {{391, 839}});
    hairRow.pictures = {{hair, A::kDressupHair, false, {&HairNo}}};
    hairRow.back = {hairBack, A::hairHasBack, A::kDressupHairBack, false};
    hairRow.recolours = {hair, hairBack};
    categories.push_back(hairRow);

    Category socksRow;
    socksRow.number = 6;
    socksRow.item = &SocksNo;
    socksRow.percent = &CrownPercent;
    socksRow.strips = {strip(&socksThumbs, "socksThumbs", A::kThumbSocks, A::kSocksThumbs, 600, 600, 615, 7, 110,
                             8.6f)};
    socksRow.page = 1;
    socksRow.flight = Flight::Copy;
    socksRow.burst = burstOf(A::kParticlesSparkling, {{402, 232}});  // between the feet, where every pair of socks shows
    socksRow.showsSlider = socksRow.putsOn = true;
    socksRow.showsOn(socks, A::kSocksFrame);
    categories.push_back(socksRow);

    Category earringRow;
    earringRow.number = 7;
    earringRow.item = &EarringNo;
    earringRow.percent = &EarringPercent;
    earringRow.strips = {strip(&earringThumbs, "earringThumbs", A::kThumbEarring, A::kEarringThumbs, 700, 700, 720, 7,
                               110, 13.8f)};
    earringRow.page = 2;
    earringRow.flight = Flight::Copy;
    earringRow.burst = burstOf(A::kParticlesSparkling, {{355.5f, 785.5f}, {449, 785.5f}});  // one per ear
    wornItem(earringRow, earrings, A::kDressupEarring);
    categories.push_back(earringRow);

    Category handRow;
    handRow.number = 8;
    handRow.item = &HandsonNo;
    handRow.percent = &HandonPercent;
    handRow.strips = {strip(&handItemThumbs, "handItemThumbs", A::kThumbHandItem, A::kHandItemThumbs, 800, 800, 815, 7,
                            110, 9.8f)};
    handRow.page = 2;
    handRow.flight = Flight::Copy;
    handRow.burst = burstOf(A::kParticlesSparkling, {{575, 570, 1}});
    wornItem(handRow, handItem, A::kHandItem);
    handRow.back = {handItemBack, hasHandItemBack, nullptr, false};
    handRow.recolours = {handItem, handItemBack};
    categories.push_back(handRow);

    Category necklaceRow;
    necklaceRow.number = 9;
    necklaceRow.item = &NeckLaceNo;
    necklaceRow.percent = &NecklacePercent;
    necklaceRow.strips = {strip(&necklaceThumbs, "necklaceThumbs", A::kThumbNecklace, A::kNecklaceThumbs, 900, 900,
                                920, 7, 110, 13.9f)};
    necklaceRow.page = 2;
    necklaceRow.flight = Flight::Copy;
    necklaceRow.burst = burstOf(A::kParticlesSparkling, {{401.5f, 711}});
    wornItem(necklaceRow, necklace, A::kDressupNecklace);
    categories.push_back(necklaceRow);

    Category backgroundRow;
    backgroundRow.number = 10;
    backgroundRow.item = &BgNo;
    backgroundRow.percent = &BgPercent;
    backgroundRow.strips = {strip(&backgroundThumbs, "backgroundThumbs", A::kThumbBackground, A::kBackgroundThumbs,
                                  1000, 1001, 1010, 7, 110, 8.9f)};
    backgroundRow.page = 2;
    backgroundRow.flightTarget = {397, 579.5f};
    backgroundRow.burst = burstOf(A::kParticlesSparklingBg, {{397, 579.5f}});
    backgroundRow.showsOn(background, A::kBackground, true);
    categories.push_back(backgroundRow);
}

// ---------------------------------------------------------------------------------------------
// Catalogue and pages

void DressupView::wiggle(int n) {
    for (engine::Sprite* b : categoryButtons) {
        if (!b) continue;
        b->stopAllActions();
        b->setRotation(0);
    }
    categoryButtons[n]->run(act::repeatForever(act::sequence({act::rotateBy(0.5f, -20), act::rotateBy(0.5f, 20),
                                                              act::rotateBy(0.5f, 20), act::rotateBy(0.5f, -20)})));
}

void DressupView::openCategory(int n) {
    const Category* c = category(n);
    if (!c) return;
    // Nothing lowers it again; the buttons do not overlap, so this changes nothing on screen.
    categoryButtons[n]->setLocalZOrder(50);
    wiggle(n);
    ActivityScene::openCategory(*c);
}

void DressupView::HideAllscrolls(float) { collapseStrips(); }

void DressupView::update(float) {
    carousel.dimWhileShown(prevPageButton, 1);
    carousel.dimWhileShown(nextPageButton, 2);
}

void DressupView::onOptionButtonCallback(engine::Button* sender) {
    engine::logLine("cammmr%d", sender->tag());
    clickThumbnail(sender);
}

void DressupView::takeOff(const Category& c) {
    hueSlider->setVisible(false);
    engine::Sprite* layer = c.pictures.front().layer;
    layer->setOpacity(0);
    layer->setVisible(false);
    if (c.back.layer) c.back.layer->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Application and effects

void DressupView::ApplyItem(float) {
    if (const Category* c = category(pendingCategory)) apply(*c);
    isApplying = false;
}

void DressupView::MoveItem(float) {
    if (const Category* c = category(pendingCategory)) flyCopy(*c);
}

void DressupView::ApplyEnable(float) { endBusy(); }

void DressupView::MoveParticle(float) {
    if (const Category* c = category(pendingCategory)) flySparkle(*c);
}

void DressupView::ToolCompleteParticle(float) {
    if (const Category* c = category(pendingCategory)) burst(*c);
}

Vec2 DressupView::effectPoint(Spot s) const { return Vec2(s.x * sx + s.i5 * float(I5), s.y * sy); }

// ---------------------------------------------------------------------------------------------
// Touch

bool DressupView::onTouchBegan(engine::Touch* touch) {
    const Vec2 p = menu::touchInLayer(this, touch);

    if (const int direction = carousel.pressedArrow(p)) {
        if (turnPage(direction, 5000, sx) && direction > 0) hintHand->setVisible(false);
    }
    for (const CategoryButton& b : kCategoryButtons) {
        if (categoryButtons[b.category]->boundingBox().contains(p) && carousel.onScreen(b.page) &&
            bottomPanel->isVisible())
            openCategory(b.category);
    }

    engine::logLine("x=%f  y=%f", double(p.x), double(p.y));
    return true;
}

void DressupView::onTouchMoved(engine::Touch* touch) {
    const Vec2 p = menu::touchInLayer(this, touch);
    engine::logLine("%f  %f ", double(p.x), double(p.y));
}

void DressupView::onTouchEnded(engine::Touch*) {}

// ---------------------------------------------------------------------------------------------
// Hue slider

void DressupView::sliderEvent(engine::Slider* sender, engine::SliderEvent type) { recolourOpen(sender, type); }
