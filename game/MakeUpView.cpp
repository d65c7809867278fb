#include "MakeUpView.h"

#include <cstdio>

#include "AssetNames.h"
#include "GameApp.h"
#include "MenuEffects.h"
#include "SceneEffects.h"
#include "ScreenRouter.h"

namespace {

namespace act = engine::actions;
namespace fx = scene_effects;
namespace A = glimmer::assets;
using engine::Vec2;

const Vec2 kSpongePark(5000000, 500000);
const Vec2 kRemoverDonePark(50000, 5000);

}  // namespace

MakeUpView* MakeUpView::create() { return engine::makeAutoreleased<MakeUpView>(); }

engine::Scene* MakeUpView::createScene() { return engine::Scene::holding(create()); }

// ---------------------------------------------------------------------------------------------
// Building

engine::Sprite* MakeUpView::addToolButton(int page, const std::string& name, const std::string& frame, float x,
                                          float y) {
    engine::Sprite* s = engine::Sprite::createWithFrame(frame);
    s->setName(name);
    s->setPosition(x * sx, y * sy);
    s->setScale(sx);
    toolPages[page]->addChild(s);
    return s;
}

bool MakeUpView::init() {
    if (!Layer::init()) return false;
    currentPage = 1;
    currentCategory = 1;
    pendingCategory = 1;
    lashFamily = WhichEyelash > 0 ? WhichEyelash : 1;
    readCanvas();

    buildDoll();
    blink({eyes, lashesOpen, baseLashes, eyeColor}, lashesClosed);
    buildPanels();
    buildTools();

    engine::TouchListener* touches = engine::TouchListener::create();
    touches->began = [this](engine::Touch* t) { return onTouchBegan(t); };
    touches->moved = [this](engine::Touch* t) { onTouchMoved(t); };
    touches->ended = [this](engine::Touch* t) { onTouchEnded(t); };
    engine::Stage::instance().events().addTouchListener(touches, this);

    buildTable();
    buildCatalogue(3.8f);

    gameMenu.build(SceneMenu::wiredTo(this, sx, sy, [] { engine::logLine("HairpercentM : %f", double(Hairpercent)); }));

    const Vec2 parked(winSize.width / 2, 50000 * sy);
    eyeGlowSponge = addFile("eyeGlowSponge", A::kShimmerSponge, parked, sx);
    cheekShineSponge = addFile("cheekShineSponge", A::kShimmerSponge, parked, sx);
    removerSponge = addFile("removerSponge", A::kRemoverSponge, parked, sx);

    showStrip(*category(1));

    addHueSlider({
        {{hairBack}, &Hairpercent},
        {{lashesOpen, lashesClosed}, &LashesPercent},
        {{eyeColor}, &LensPercent, RestoreWhen::Set},
        {{eyebrow}, &EyebrowPercent, RestoreWhen::Set},
        {{hair}, &Hairpercent, RestoreWhen::Set},
        {{lips}, &LipsPercent, RestoreWhen::ShownAndSet},
        {{necklace}, &NecklacePercent, RestoreWhen::ShownAndSet},
        {{eyeShadow}, &EyeshadowPercent, RestoreWhen::ShownAndSet},
        {{earrings}, &EarringPercent, RestoreWhen::ShownAndSet},
        {{cheekGlow}, &GlowPercent, RestoreWhen::ShownAndSet},
    });

    ignoreKeys();
    enableUpdate();
    addHintHand();

    // The side-panel layer stays away after a preview or a capture on the lashes, the eye
    // shadows and the lips.
    gameMenu.addInterface(SceneMenu::SceneInterface{
        {nextPageButton, prevPageButton}, hueSlider, {std::begin(toolPages) + 1, std::end(toolPages)}, bottomPanel,
        sidePanelLayer, [this] { return currentCategory != 3 && currentCategory != 4 && currentCategory != 6; },
        hintHand});
    gameMenu.setCaptureParts(title, {eyes, lashesOpen, eyeColor, lashesClosed});
    return true;
}

// ---- the in-scene menu ----

void MakeUpView::menuSettingsCallback(engine::MenuItem*) { gameMenu.toggleSettings(); }
void MakeUpView::menuChooseOptionCallback(engine::MenuItem*) { gameMenu.goHome(); }
void MakeUpView::menuMusicCallback(engine::MenuItem*) { gameMenu.switchMusic(); }
void MakeUpView::menuPreviewCallback(engine::MenuItem*) { gameMenu.togglePreview(); }
void MakeUpView::menuShareCallbackAndroid(engine::MenuItem*) { gameMenu.capture(SceneMenu::Capture::Save); }
void MakeUpView::menuShareCallback(engine::MenuItem*) { gameMenu.capture(SceneMenu::Capture::Share); }

void MakeUpView::buildDoll() {
    const Vec2 centre = canvas().centre();
    background = addFile("background", A::kMakeupBackground, centre, 1, -2);
    background->setScale(sx, sy);
    title = addFile("title", A::kTitle, canvas().at(170, 914), 0.6f * sx);
    title->setVisible(false);
    for (const char* plist : {A::kParticlesBgSparkle, A::kParticlesBg}) fx::burst(this, plist, centre, sx, sy)->setName(plist);

    dollBody = addFile("dollBody", A::kMakeupBody, centre, sy);
    hairBack = addFile("hairBack", A::format(A::kMakeupHairBack, 5), Vec2(383 * sx, centre.y), sy);
    hairBack->setVisible(A::hairHasBack(HairNo));
    if (A::hairHasBack(HairNo)) hairBack->setTexture(A::format(A::kMakeupHairBack, HairNo));
    cloth = addFile("cloth", A::kMakeupCloth, centre, sy);

    eyeShadow = addFrame("eyeShadow", A::format(A::kMakeupEyeShadow, 1));
    eyeShadow->setOpacity(0);
    if (EyeShadowNo >= 1) {
        eyeShadow->setFrame(A::format(A::kMakeupEyeShadow, EyeShadowNo));
        eyeShadow->setOpacity(255);
    }
    eyeGlow = addFrame("eyeGlow", A::kMakeupEyeGlow);
    eyeGlow->setOpacity(IsEyeGlow ? 255 : 0);
    baseEyebrow = addFrame("baseEyebrow", A::format(A::kMakeupEyebrow, 1));
    baseEyebrow->setOpacity(0);
    eyebrow = addFrame("eyebrow", A::format(A::kMakeupEyebrow, 1));
    if (WhicheyeBrow > 0) eyebrow->setFrame(A::format(A::kMakeupEyebrow, WhicheyeBrow));
    eyes = addFrame("eyes", A::kMakeupEyes);
    eyeColor = addFrame("eyeColor", A::format(A::kMakeupEyeColor, 1));
    if (LensNo > 0) eyeColor->setFrame(A::format(A::kMakeupEyeColor, LensNo));
    baseLashes = addFrame("baseLashes", A::format(A::kMakeupLashesOpen, 1, 1));
    baseLashes->setOpacity(0);
    lashesOpen = addFrame("lashesOpen", A::format(A::kMakeupLashesOpen, 1, 1));
    lashesClosed = addFrame("lashesClosed", A::format(A::kMakeupLashesClose, 1, 1));
    lashesClosed->setVisible(false);
    if (EyelashNo > 0) {
        lashesOpen->setFrame(A::format(A::kMakeupLashesOpen, WhichEyelash, EyelashNo));
        lashesClosed->setFrame(A::format(A::kMakeupLashesClose, WhichEyelash, EyelashNo));
    }
    baseLips = addFrame("baseLips", A::format(A::kMakeupLips, 1));
    baseLips->setOpacity(0);
    lips = addFrame("lips", A::format(A::kMakeupLips, 1));
    if (LipsNo > 0) lips->setFrame(A::format(A::kMakeupLips, LipsNo));
    cheekGlow = addFrame("cheekGlow", A::format(A::kMakeupCheek, 1));
    if (GlowNo > 0)
        cheekGlow->setFrame(A::format(A::kMakeupCheek, GlowNo));
    else
        cheekGlow->setOpacity(0);
    cheekShine = addFrame("cheekShine", A::kMakeupCheekShine);
    cheekShine->setOpacity(IsCheekGlowApply ? 255 : 0);
    necklace = addFrame("necklace", A::format(A::kMakeupNecklace, 1));
    if (NeckLaceNo > 0)
        necklace->setFrame(A::format(A::kMakeupNecklace, NeckLaceNo));
    else
        necklace->setOpacity(0);

    // The zones are never seen (behind the background); only their rectangles matter.
    eyeZone = addFile("eyeZone", A::kEyeZone, Vec2(centre.x + 30 * sx, centre.y + 120 * sy), sy, -125);
    cheekZone = addFile("cheekZone", A::kCheekZone, centre, sy, -100);
    lipsZone = addFile("lipsZone", A::kLipsZone, Vec2(centre.x, centre.y - 40 * sy), sy, -100);

    hair = addFile("hair", A::format(A::kMakeupHair, 1), centre, sy);
    if (HairNo > 0) hair->setTexture(A::format(A::kMakeupHair, HairNo));
    earrings = addFrame("earrings", A::format(A::kMakeupEarring, 1));
    if (EarringNo > 0)
        earrings->setFrame(A::format(A::kMakeupEarring, EarringNo));
    else
        earrings->setOpacity(0);
}

void MakeUpView::buildTools() {
    toolProbe = addFile("toolProbe", A::kToolProbe, canvas().centre(), 2 * sx, 1000);
    toolProbe->setVisible(false);

    carousel.makePages(this, toolPages, "toolPages", 0, 8, 1);

    hairButton = addToolButton(1, "hairButton", A::kBtnHairstyle, 192.5f, 170.032f);
    eyeColorButton = addToolButton(1, "eyeColorButton", A::kBtnEyeColor, 526.194f, 170.032f);
    removerButtons[1] = addToolButton(2, "removerButtons/1", A::kBtnCleaner, 190.582f, 170.032f);
    const float pencilX[A::kEyebrows + 1] = {0, 325.852f, 399.191f, 473.087f, 543.927f, 621.99f};
    for (int i = 1; i <= A::kEyebrows; ++i)
        pencilButtons[i] = addToolButton(2, "pencilButtons/" + std::to_string(i), A::format(A::kBtnPencil, i),
                                         pencilX[i], 150.032f);
    removerButtons[2] = addToolButton(3, "removerButtons/2", A::kBtnCleaner, 190.582f, 190.032f);
    // The brush pictures are numbered right to left: the leftmost is lash family 1.
    const float brushX[A::kLashFamilies + 1] = {0, 323.799f, 401.681f, 479.564f, 557.448f};
    for (int f = 1; f <= A::kLashFamilies; ++f)
        mascaraButtons[f] = addToolButton(3, "mascaraButtons/" + std::to_string(f),
                                          A::format(A::kBtnMascara, A::kLashFamilies + 1 - f), brushX[f], 190.032f);
    removerButtons[3] = addToolButton(4, "removerButtons/3", A::kBtnCleaner, 190.582f, 170.032f);
    eyeShadowButton = addToolButton(4, "eyeShadowButton", A::kBtnEyeShadow, 392.2f, 170.032f);
    eyeGlowButton = addToolButton(4, "eyeGlowButton", A::kBtnShimmer, 573.828f, 170.032f);
    removerButtons[4] = addToolButton(5, "removerButtons/4", A::kBtnCleaner, 190.582f, 170.032f);
    cheekGlowButton = addToolButton(5, "cheekGlowButton", A::kBtnCheek, 388.281f, 170.032f);
    cheekShineButton = addToolButton(5, "cheekShineButton", A::kBtnShimmer, 573.464f, 170.032f);
    removerButtons[5] = addToolButton(6, "removerButtons/5", A::kBtnCleaner, 190.582f, 170.032f);
    lipstickButton = addToolButton(6, "lipstickButton", A::kBtnLipstick, 383.63f, 170.032f);
    lipGlossButton = addToolButton(6, "lipGlossButton", A::kBtnLipGloss, 544.143f, 190.032f);
    earringsButton = addToolButton(7, "earringsButton", A::kBtnEarrings, 245.294f, 170.032f);
    necklaceButton = addToolButton(7, "necklaceButton", A::kBtnNecklace, 510.807f, 189.269f);

    // Page 7's next-scene button sits under the next arrow until page 7 moves the arrow away.
    nextSceneButton = menu::addPictureAt(toolPages[7], A::kBtnNext, "nextSceneButton", canvas().at(723, 159), sy);
    addArrows(sy);
    fx::pulseForever(nextSceneButton, 0.9f, sy, sy);
}

// The make-up catalogue, one row per category. Effect spots are in the body picture's units.
void MakeUpView::buildTable() {
    const auto strip = [](Thumbs* thumbs, const char* member, const char* pattern, A::ItemRange items, int tagBase,
                          int acceptFirst, int acceptLast, float rows, int valueBase) {
        return Strip{thumbs, member, pattern, items, tagBase, acceptFirst, acceptLast, valueBase, 7, 105, rows};
    };
    const auto sparkling = [](std::vector<Spot> spots) {
        Burst b;
        b.plist = A::kParticlesSparkling;
        b.spots = std::move(spots);
        return b;
    };
    categories.clear();

    Category hairRow;
    hairRow.number = 1;
    hairRow.item = &HairNo;
    hairRow.percent = &Hairpercent;
    hairRow.strips = {strip(&hairThumbs, "hairThumbs", A::kThumbHair, A::kHairThumbs, 100, 101, 129, 18, 100)};
    hairRow.flightTarget = {402, 697};
    hairRow.burst = sparkling({{402, 697}});
    hairRow.putsOn = true;
    hairRow.pictures = {{hair, A::kMakeupHair, true, {&HairNo}}};
    hairRow.back = {hairBack, A::hairHasBack, A::kMakeupHairBack, true};
    hairRow.recolours = {hair, hairBack};
    categories.push_back(hairRow);

    Category eyeColorRow;
    eyeColorRow.number = 2;
    eyeColorRow.item = &LensNo;
    eyeColorRow.percent = &LensPercent;
    eyeColorRow.strips = {strip(&eyeColorThumbs, "eyeColorThumbs", A::kThumbEyeColor, A::kEyeColorThumbs, 200, 201,
                                215, 4.3f, 200)};
    eyeColorRow.flightTarget = {424, 630};
    eyeColorRow.burst = sparkling({{424, 630}});
    eyeColorRow.showsOn(eyeColor, A::kMakeupEyeColor);
    categories.push_back(eyeColorRow);

    Category eyebrowRow;  // chosen with the pencils, no thumbnails
    eyebrowRow.number = 3;
    eyebrowRow.item = &WhicheyeBrow;
    eyebrowRow.percent = &EyebrowPercent;
    eyebrowRow.flightTarget = {428, 658};
    eyebrowRow.burst = sparkling({{428, 658}});
    eyebrowRow.showsSlider = eyebrowRow.putsOn = true;
    eyebrowRow.showsOn(eyebrow, A::kMakeupEyebrow);
    eyebrowRow.fades = {baseEyebrow};
    categories.push_back(eyebrowRow);

    Category lashRow;
    lashRow.number = 4;
    lashRow.item = &EyelashNo;
    lashRow.percent = &LashesPercent;
    Thumbs* lashArrays[A::kLashFamilies + 1] = {nullptr, &lashThumbs1, &lashThumbs2, &lashThumbs3, &lashThumbs4};
    const char* lashMembers[A::kLashFamilies + 1] = {nullptr, "lashThumbs1", "lashThumbs2", "lashThumbs3",
                                                     "lashThumbs4"};
    for (int f = 1; f <= A::kLashFamilies; ++f)
        lashRow.strips.push_back(strip(lashArrays[f], lashMembers[f], A::kThumbLashes[f], A::lashThumbs(f), 400, 401,
                                       410, f == 4 ? 8.6f : 4.3f, 400));
    lashRow.page = 3;
    lashRow.chosen = [this] { WhichEyelash = lashFamily; };
    lashRow.flightTarget = {424, 630};
    lashRow.burst = sparkling({{424, 630}});
    lashRow.showsSlider = lashRow.putsOn = true;
    lashRow.pictures = {{lashesOpen, A::kMakeupLashesOpen, false, {&WhichEyelash, &EyelashNo}},
                        {lashesClosed, A::kMakeupLashesClose, false, {&WhichEyelash, &EyelashNo}}};
    lashRow.fades = {baseLashes};
    lashRow.recolours = {lashesOpen, lashesClosed};
    categories.push_back(lashRow);

    Category shadowRow;
    shadowRow.number = 5;
    shadowRow.item = &EyeShadowNo;
    shadowRow.percent = &EyeshadowPercent;
    shadowRow.strips = {strip(&eyeShadowThumbs, "eyeShadowThumbs", A::kThumbEyeShadow, A::kEyeShadowThumbs, 500, 501,
                              520, 8.3f, 500)};
    shadowRow.opensSlider = false;
    shadowRow.flightTarget = {424, 630};
    shadowRow.burst = sparkling({{424, 630}});
    shadowRow.showsSlider = shadowRow.putsOn = true;
    shadowRow.showsOn(eyeShadow, A::kMakeupEyeShadow);
    shadowRow.whenWorn = true;
    categories.push_back(shadowRow);

    Category cheekRow;
    cheekRow.number = 7;
    cheekRow.item = &GlowNo;
    cheekRow.percent = &GlowPercent;
    cheekRow.strips = {strip(&cheekGlowThumbs, "cheekGlowThumbs", A::kThumbCheek, A::kCheekThumbs, 600, 601, 610,
                             8.3f, 600)};
    cheekRow.flightTarget = {311, 515};
    cheekRow.burst = sparkling({{395, 515}});
    cheekRow.putsOn = true;
    cheekRow.showsOn(cheekGlow, A::kMakeupCheek);
    cheekRow.whenWorn = true;
    categories.push_back(cheekRow);

    Category lipsRow;
    lipsRow.number = 8;
    lipsRow.item = &LipsNo;
    lipsRow.percent = &LipsPercent;
    // Gloss thumbnail i (tag 800 + i) is LipsNo kLipsticks + i.
    lipsRow.strips = {strip(&lipstickThumbs, "lipstickThumbs", A::kThumbLipstick, A::kLipstickThumbs, 700, 701, 710,
                            8.3f, 700),
                      strip(&lipGlossThumbs, "lipGlossThumbs", A::kThumbLipGloss, A::kLipGlossThumbs, 800, 801, 810,
                            8.3f, 800 - A::kLipsticks)};
    lipsRow.flightTarget = {395, 515};
    lipsRow.burst = sparkling({{395, 515}});
    lipsRow.showsSlider = lipsRow.putsOn = true;
    lipsRow.showsOn(lips, A::kMakeupLips);
    lipsRow.fades = {baseLips};
    categories.push_back(lipsRow);

    Category earringRow;
    earringRow.number = 9;
    earringRow.item = &EarringNo;
    earringRow.percent = &EarringPercent;
    earringRow.strips = {strip(&earringThumbs, "earringThumbs", A::kThumbEarring, A::kEarringThumbs, 900, 900, 920,
                               13, 900)};
    earringRow.flight = Flight::Copy;
    earringRow.burst = sparkling({{291, 571}, {537, 571}});  // one per ear
    earringRow.removable = earringRow.putsOn = true;
    earringRow.showsOn(earrings, A::kMakeupEarring);
    earringRow.whenWorn = true;
    categories.push_back(earringRow);

    Category necklaceRow;
    necklaceRow.number = 10;
    necklaceRow.item = &NeckLaceNo;
    necklaceRow.percent = &NecklacePercent;
    necklaceRow.strips = {strip(&necklaceThumbs, "necklaceThumbs", A::kThumbNecklace, A::kNecklaceThumbs, 1000, 1000,
                                1020, 13, 1000)};
    necklaceRow.flight = Flight::Copy;
    necklaceRow.burst = sparkling({{343, 256}});
    necklaceRow.removable = necklaceRow.putsOn = true;
    necklaceRow.showsOn(necklace, A::kMakeupNecklace);
    necklaceRow.whenWorn = true;
    categories.push_back(necklaceRow);
}

// ---------------------------------------------------------------------------------------------
// Pages and catalogue

bool MakeUpView::pageOnScreen(int page) const { return carousel.onScreen(page) && bottomPanel->isVisible(); }

bool MakeUpView::toolHit(engine::Sprite* button, int page, Vec2 p) const {
    return pageOnScreen(page) && button->boundingBox().contains(p);
}

void MakeUpView::update(float) {
    carousel.dimWhileShown(prevPageButton, 1);
    carousel.dimWhileShown(nextPageButton, 7);
    // On page 7 the next arrow steps aside for the next-scene button under it.
    nextPageButton->setPosition(canvas().at(carousel.onScreen(7) ? 5000 : 723, 159));
}

void MakeUpView::stopToolPulses() {
    for (int i = 1; i <= A::kEyebrows; ++i) pencilButtons[i]->stopAllActions();
    for (int f = 1; f <= A::kLashFamilies; ++f) mascaraButtons[f]->stopAllActions();
}

void MakeUpView::turnToolPage(int direction) {
    stopToolPulses();
    if (direction > 0) hintHand->setVisible(false);
    turnPage(direction, 5000 * sx, sy);
}

void MakeUpView::HideAllscrolls(float) { collapseStrips(); }

void MakeUpView::onOptionButtonCallback(engine::Button* sender) {
    engine::logLine("onOptionButtonCallback tag : %d", sender->tag());
    clickThumbnail(sender);
}

void MakeUpView::takeOff(const Category& c) { c.pictures.front().layer->setVisible(false); }

// ---------------------------------------------------------------------------------------------
// Application

void MakeUpView::ApplyItem(float) {
    if (const Category* c = category(pendingCategory)) apply(*c);
    isApplying = false;
}

void MakeUpView::MoveItem(float) {
    if (const Category* c = category(pendingCategory)) flyCopy(*c);
}

void MakeUpView::ApplyEnable(float) { endBusy(); }

// ---------------------------------------------------------------------------------------------
// Effects

Vec2 MakeUpView::effectPoint(Spot s) const {
    return worldToLocal(dollBody->localToWorld(Vec2(s.x, s.y))) + Vec2(s.i5 * float(I5), 0);
}

void MakeUpView::MoveParticle(float) {
    if (const Category* c = category(pendingCategory)) flySparkle(*c);
}

void MakeUpView::ApplyParticle(float) {
    if (const Category* c = category(pendingCategory)) burst(*c);
}

void MakeUpView::ToolCompleteParticle(float) {
    fx::burst(this, A::kParticlesSparkling, canvas().at(411, 609), 1, 1)->setName("sparkle");
}

engine::Sprite* MakeUpView::eyeLayers(int i) const {
    engine::Sprite* const layers[5] = {eyes, lashesOpen, baseLashes, eyeColor, lashesClosed};
    return layers[i];
}

void MakeUpView::EyeCloseAnimation(float) {
    for (int i = 0; i < 5; ++i) eyeLayers(i)->pause();
    for (int i = 0; i < 4; ++i) eyeLayers(i)->setVisible(false);
    lashesClosed->setVisible(true);
}

void MakeUpView::EyeOpenAnimation(float) {
    // Visibility comes back with the resumed blink's next step.
    for (int i = 0; i < 5; ++i) eyeLayers(i)->resume();
}

// ---------------------------------------------------------------------------------------------
// Touch

void MakeUpView::showRemoverButtons(bool full) {
    for (int i = 1; i <= 5; ++i)
        removerButtons[i]->setFrame(full ? A::kBtnCleaner : A::kBtnCleanerEmpty);
}

void MakeUpView::putSpongeBack(engine::Sprite* sponge, Vec2 park) { sponge->setPosition(park); }


// ---------------------------------------------------------------------------------------------
// Touch

bool MakeUpView::onTouchBegan(engine::Touch* touch) {
    const Vec2 p = menu::touchInLayer(this, touch);

    if (const int direction = carousel.pressedArrow(p)) turnToolPage(direction);

    if (toolHit(hairButton, 1, p)) openCategory(*category(1));
    if (toolHit(eyeColorButton, 1, p)) openCategory(*category(2));

    for (int i = 1; i <= A::kEyebrows; ++i) {
        if (!toolHit(pencilButtons[i], 2, p)) continue;
        for (int j = 1; j <= A::kEyebrows; ++j) pencilButtons[j]->stopAllActions();
        fx::pulseForever(pencilButtons[i], 0.95f, sx, sy);
        // The pencil draws straight on: the side panel stays as it is.
        const Category& brows = *category(3);
        hueSlider->setVisible(true);
        hueSlider->setPercent(int(*brows.percent));
        currentCategory = brows.number;
        fx::playClick();
        HideAllscrolls(0);
        WhicheyeBrow = i;
        fx::flyParticle(this, A::kParticlesMove, pencilButtons[i]->position(), effectPoint(brows.flightTarget), 0.5f,
                        sx, sy)
            ->setName("moveParticle");
        scheduleApply(brows.number);
        break;
    }

    for (int f = 1; f <= A::kLashFamilies; ++f) {
        // Any touch reaching here ends the pulse of every brush it misses.
        mascaraButtons[f]->stopAllActions();
        if (!toolHit(mascaraButtons[f], 3, p)) continue;
        fx::pulseForever(mascaraButtons[f], 0.95f, sx, sy);
        lashFamily = f;
        openCategory(*category(4), size_t(f - 1));
    }

    if (toolHit(eyeShadowButton, 4, p)) openCategory(*category(5));
    if (toolHit(cheekGlowButton, 5, p)) openCategory(*category(7));
    if (toolHit(lipstickButton, 6, p)) openCategory(*category(8), 0);
    if (toolHit(lipGlossButton, 6, p)) openCategory(*category(8), 1);
    if (toolHit(earringsButton, 7, p)) openCategory(*category(9));
    if (toolHit(necklaceButton, 7, p)) openCategory(*category(10));

    if (toolHit(eyeGlowButton, 4, p)) {
        fx::playClick();
        isEyeGlowHeld = true;
        eyeGlowButton->setFrame(A::kBtnShimmerEmpty);
    }
    if (toolHit(cheekShineButton, 5, p)) {
        fx::playClick();
        isCheekShineHeld = true;
        cheekShineButton->setFrame(A::kBtnShimmerEmpty);
    }

    for (int i = 1; i <= 5; ++i) {
        if (!removerButtons[i]->boundingBox().contains(p)) continue;
        if (carousel.onScreen(1) || carousel.onScreen(8)) return false;
        fx::playClick();
        isRemoverHeld = true;
        showRemoverButtons(false);
        break;
    }

    if (toolHit(nextSceneButton, 7, p)) {
        fx::playClick();
        fx::pressPulse(nextSceneButton, 0.9f, sx, sy);
        menu::purgeTextures();
        goTo(Screen::DressUp, 0.5f);
    }

    engine::logLine("x=%f  y=%f", double(p.x), double(p.y));
    return true;
}

namespace {
// Raises an opacity by `step` while it is at most 240, and to full above that.
uint8_t raised(uint8_t o, int step) { return o <= 240 ? uint8_t(o + step) : 255; }
}  // namespace

void MakeUpView::onTouchMoved(engine::Touch* touch) {
    const Vec2 p = worldToLocal(touch->location());

    if (isEyeGlowHeld && bottomPanel->isVisible()) {
        eyeGlowSponge->setPosition(p.x - 70 * sx, p.y);
        toolProbe->setPosition(p.x - 110 * sx, p.y);
        const bool meets = toolProbe->boundingBox().intersects(eyeZone->boundingBox());
        if (meets)
            EyeCloseAnimation(0);
        else
            EyeOpenAnimation(0);
        if (meets) {
            eyeGlow->setOpacity(raised(eyeGlow->opacity(), 3));
            if (eyeGlow->opacity() == 255 && !isEyeGlowDone) {
                EyeOpenAnimation(0);
                IsEyeGlow = true;
                fx::burst(this, A::kParticlesSparkling, Vec2(418 * sx, 614 * sy), sx, sy)->setName("sparkle");
                isEyeGlowDone = true;
                eyeGlow->setOpacity(254);
                isEyeGlowHeld = false;
                putSpongeBack(eyeGlowSponge, kSpongePark);
                eyeGlowButton->setFrame(A::kBtnShimmer);
            }
        }
    }

    if (isCheekShineHeld && bottomPanel->isVisible()) {
        cheekShineSponge->setPosition(p);
        toolProbe->setPosition(p);
        if (toolProbe->boundingBox().intersects(cheekZone->boundingBox())) {
            cheekShine->setOpacity(raised(cheekShine->opacity(), 5));
            if (cheekShine->opacity() == 255 && !isCheekShineDone) {
                IsCheekGlowApply = true;
                fx::burst(this, A::kParticlesSparkling, Vec2(384 * sx, 512 * sy), sx, sy)->setName("sparkle");
                isCheekShineDone = true;
                cheekShine->setOpacity(254);
                isCheekShineHeld = false;
                putSpongeBack(cheekShineSponge, kSpongePark);
                cheekShineButton->setFrame(A::kBtnShimmer);
            }
        }
    }

    if (isRemoverHeld && bottomPanel->isVisible()) rubRemover(p);
}

void MakeUpView::rubRemover(Vec2 p) {
    removerSponge->setPosition(p);
    const int page = currentPage;
    const bool eyePage = page >= 2 && page <= 4;
    if (eyePage) {
        if (removerSponge->boundingBox().intersects(eyeZone->boundingBox()))
            EyeCloseAnimation(0);
        else
            EyeOpenAnimation(0);
    }

    struct Row {
        int category;  // the catalogue category whose item the page wipes
        engine::Sprite* zone;
        engine::Sprite* wiped;
        engine::Sprite* fadedAlong;
        engine::Sprite* natural;
    };
    Row row{};
    switch (page) {
        case 2: row = {3, eyeZone, eyebrow, nullptr, baseEyebrow}; break;
        case 3: row = {4, eyeZone, lashesOpen, nullptr, baseLashes}; break;
        case 4: row = {5, eyeZone, eyeShadow, eyeGlow, nullptr}; break;
        case 5: row = {7, cheekZone, cheekGlow, cheekShine, nullptr}; break;
        case 6: row = {8, lipsZone, lips, nullptr, baseLips}; break;
        default: return;
    }
    if (!removerSponge->boundingBox().intersects(row.zone->boundingBox()) || row.wiped->opacity() == 0) return;

    if (row.fadedAlong) {
        const uint8_t o = row.fadedAlong->opacity();
        row.fadedAlong->setOpacity(o > 9 ? uint8_t(o - 5) : 0);
    }
    if (row.wiped->opacity() > 9) {
        row.wiped->setOpacity(uint8_t(row.wiped->opacity() - 5));
    } else {
        if (eyePage) EyeOpenAnimation(0);
        switch (page) {
            case 2: WhicheyeBrow = 0; EyebrowPercent = 0; break;
            case 3: EyelashNo = 0; LashesPercent = 0; break;
            case 4: EyeShadowNo = 0; EyeshadowPercent = 0; IsEyeGlow = false; break;
            case 5: GlowNo = 0; GlowPercent = 0; IsCheekGlowApply = false; break;
            case 6: LipsNo = 0; LipsPercent = 0; break;
        }
        // A choice of this category still on its way would put the wiped item back.
        cancelApply(row.category);
        hueSlider->setVisible(false);
        row.wiped->setVisible(false);
        row.wiped->setOpacity(0);
        if (page == 3) {
            lashesClosed->setFrame(A::format(A::kMakeupLashesClose, 1, 1));
            baseLashes->setFrame(A::format(A::kMakeupLashesOpen, 1, 1));
            lashesOpen->setFrame(A::format(A::kMakeupLashesOpen, 1, 1));
        }
        ToolCompleteParticle(0);
        if (page == 2 || page == 3) stopToolPulses();
        isRemoverHeld = false;
        putSpongeBack(removerSponge, kRemoverDonePark);
        showRemoverButtons(true);
    }
    if (row.natural) row.natural->setOpacity(raised(row.natural->opacity(), 5));
}

void MakeUpView::onTouchEnded(engine::Touch*) {
    EyeOpenAnimation(0);
    if (isEyeGlowHeld) {
        isEyeGlowHeld = false;
        putSpongeBack(eyeGlowSponge, kSpongePark);
        eyeGlowButton->setFrame(A::kBtnShimmer);
    }
    if (isCheekShineHeld) {
        isCheekShineHeld = false;
        putSpongeBack(cheekShineSponge, kSpongePark);
        cheekShineButton->setFrame(A::kBtnShimmer);
    }
    if (isRemoverHeld) {
        isRemoverHeld = false;
        putSpongeBack(removerSponge, kSpongePark);
        showRemoverButtons(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Hue slider

void MakeUpView::sliderEvent(engine::Slider* sender, engine::SliderEvent type) { recolourOpen(sender, type); }
