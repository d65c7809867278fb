#include "MakeUpView.h"

#include <cstdarg>
#include <cstdio>

#include "AssetNames.h"
#include "DressupView.h"
#include "HueSlider.h"
#include "SceneEffects.h"

// ---- look state ----
int32_t HairNo = 0, LensNo = 0, WhicheyeBrow = 0, WhichEyelash = 0, EyelashNo = 0, EyeShadowNo = 0, GlowNo = 0,
        LipsNo = 0, EarringNo = 0, NeckLaceNo = 0;
int32_t DressNo = 0, TopNo = 0, BottomNo = 0, SandalNo = 0, SocksNo = 0, BraceletNo = 0, HandsonNo = 0, BgNo = 0;
bool IsEyeGlow = false, IsCheekGlowApply = false;

float Hairpercent = 0, LensPercent = 0, EyebrowPercent = 0, LashesPercent = 0, EyeshadowPercent = 0, GlowPercent = 0,
      LipsPercent = 0, EarringPercent = 0, NecklacePercent = 0;
float DressPercent = 0, TopPercent = 0, BottomPercent = 0, SandalPercent = 0, BraceletPercent = 0, CrownPercent = 0,
      HandonPercent = 0, BgPercent = 0;

engine::RefPtr<HueManger> huemanger;
engine::RefPtr<HueManger> huemanger1;

void resetLookState() {
    for (int32_t* v : {&HairNo, &LensNo, &WhicheyeBrow, &WhichEyelash, &EyelashNo, &EyeShadowNo, &GlowNo, &LipsNo,
                       &EarringNo, &NeckLaceNo, &DressNo, &TopNo, &BottomNo, &SandalNo, &SocksNo, &BraceletNo,
                       &HandsonNo, &BgNo})
        *v = 0;
    IsEyeGlow = IsCheekGlowApply = false;
    for (float* v : {&Hairpercent, &LensPercent, &EyebrowPercent, &LashesPercent, &EyeshadowPercent, &GlowPercent,
                     &LipsPercent, &EarringPercent, &NecklacePercent, &DressPercent, &TopPercent, &BottomPercent,
                     &SandalPercent, &BraceletPercent, &CrownPercent, &HandonPercent, &BgPercent})
        *v = 0;
    huemanger.reset();
    huemanger1.reset();
}

namespace {

namespace act = engine::actions;
namespace fx = scene_effects;
namespace A = glimmer::assets;
using engine::Size;
using engine::Vec2;

std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string managerJson(const engine::RefPtr<HueManger>& m) {
    if (!m) return "null";
    std::string out = "[";
    for (int i = 0; i < 9; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%.6g", i ? ", " : "", double(m->hueMat[i / 3][i % 3]));
        out += buf;
    }
    return out + "]";
}

// The dumps of the desktop host show the look as the game holds it.
struct RegisterLookState {
    RegisterLookState() {
        auto& in = engine::Inspect::instance();
        auto addInt = [&in](const char* name, const int32_t* v) { in.add(name, [v] { return std::to_string(*v); }); };
        auto addBool = [&in](const char* name, const bool* v) {
            in.add(name, [v] { return std::string(*v ? "true" : "false"); });
        };
        auto addFloat = [&in](const char* name, const float* v) {
            in.add(name, [v] {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.6g", double(*v));
                return std::string(buf);
            });
        };
        addInt("HairNo", &HairNo);
        addInt("LensNo", &LensNo);
        addInt("WhicheyeBrow", &WhicheyeBrow);
        addInt("WhichEyelash", &WhichEyelash);
        addInt("EyelashNo", &EyelashNo);
        addInt("EyeShadowNo", &EyeShadowNo);
        addInt("GlowNo", &GlowNo);
        addInt("LipsNo", &LipsNo);
        addInt("EarringNo", &EarringNo);
        addInt("NeckLaceNo", &NeckLaceNo);
        addInt("DressNo", &DressNo);
        addInt("TopNo", &TopNo);
        addInt("BottomNo", &BottomNo);
        addInt("SandalNo", &SandalNo);
        addInt("SocksNo", &SocksNo);
        addInt("BraceletNo", &BraceletNo);
        addInt("HandsonNo", &HandsonNo);
        addInt("BgNo", &BgNo);
        addBool("IsEyeGlow", &IsEyeGlow);
        addBool("IsCheekGlowApply", &IsCheekGlowApply);
        addFloat("Hairpercent", &Hairpercent);
        addFloat("LensPercent", &LensPercent);
        addFloat("EyebrowPercent", &EyebrowPercent);
        addFloat("LashesPercent", &LashesPercent);
        addFloat("EyeshadowPercent", &EyeshadowPercent);
        addFloat("GlowPercent", &GlowPercent);
        addFloat("LipsPercent", &LipsPercent);
        addFloat("EarringPercent", &EarringPercent);
        addFloat("NecklacePercent", &NecklacePercent);
        addFloat("DressPercent", &DressPercent);
        addFloat("TopPercent", &TopPercent);
        addFloat("BottomPercent", &BottomPercent);
        addFloat("SandalPercent", &SandalPercent);
        addFloat("BraceletPercent", &BraceletPercent);
        addFloat("CrownPercent", &CrownPercent);
        addFloat("HandonPercent", &HandonPercent);
        addFloat("BgPercent", &BgPercent);
        in.add("huemanger", [] { return managerJson(huemanger); });
        in.add("huemanger1", [] { return managerJson(huemanger1); });
    }
};
const RegisterLookState registerLookState;

// Where each category's effects aim, in the body picture's own coordinates.
struct FacePoints {
    Vec2 flyTo;
    Vec2 burst;
    bool flies;
};
FacePoints facePointsOf(int category) {
    switch (category) {
        case 1: return {{402, 697}, {402, 697}, true};
        case 2: return {{424, 630}, {424, 630}, true};
        case 3: return {{428, 658}, {428, 658}, true};
        case 4: return {{424, 630}, {424, 630}, true};
        case 5: return {{424, 630}, {424, 630}, true};
        case 7: return {{311, 515}, {395, 515}, true};
        case 8: return {{395, 515}, {395, 515}, true};
        case 9: return {{}, {291, 571}, false};
        case 10: return {{}, {343, 256}, false};
        default: return {{}, {}, false};
    }
}

const Vec2 kSpongePark(5000000, 500000);
const Vec2 kRemoverDonePark(50000, 5000);

}  // namespace

MakeUpView* MakeUpView::create() { return engine::makeAutoreleased<MakeUpView>(); }

engine::Scene* MakeUpView::createScene() { return engine::Scene::holding(create()); }

// ---------------------------------------------------------------------------------------------
// Building

engine::Sprite* MakeUpView::addFile(const std::string& name, const std::string& file, Vec2 at, float scale, int z) {
    engine::Sprite* s = engine::Sprite::create(file);
    if (!s) s = engine::Sprite::createEmpty();
    s->setName(name);
    s->setPosition(at);
    s->setScale(scale);
    addChild(s, z);
    return s;
}

engine::Sprite* MakeUpView::addFrame(const std::string& name, const std::string& frame) {
    engine::Sprite* s = engine::Sprite::createWithFrame(frame);
    s->setName(name);
    s->setPosition(winSize.width / 2, winSize.height / 2);
    s->setScale(sy);
    addChild(s);
    return s;
}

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

    auto& stage = engine::Stage::instance();
    stage.textures().removeAll();
    stage.textures().removeUnused();

    winSize = stage.windowSize();
    sx = winSize.width / 768.0f;
    sy = winSize.height / 1024.0f;
    engine::logLine("w=%f  w=%f", double(winSize.width), double(winSize.height));

    buildDoll();

    // The doll closes her eyes for 0.2 s every 3.2 s.
    for (engine::Sprite* s : {eyes, lashesOpen, baseLashes, eyeColor})
        s->run(act::repeatForever(act::sequence({act::delay(3), act::hide(), act::delay(0.2f), act::show()})));
    lashesClosed->run(act::repeatForever(act::sequence({act::delay(3), act::show(), act::delay(0.2f), act::hide()})));

    buildPanels();

    engine::TouchListener* touches = engine::TouchListener::create();
    touches->began = [this](engine::Touch* t) { return onTouchBegan(t); };
    touches->moved = [this](engine::Touch* t) { onTouchMoved(t); };
    touches->ended = [this](engine::Touch* t) { onTouchEnded(t); };
    stage.events().addTouchListener(touches, this);

    buildCatalogue();

    // The in-scene menu (settings, preview, music, home, save, share) is built here.

    for (engine::Sprite** sponge : {&eyeGlowSponge, &cheekShineSponge})
        *sponge = addFile(sponge == &eyeGlowSponge ? "eyeGlowSponge" : "cheekShineSponge",
                          A::kShimmerSponge, Vec2(winSize.width / 2, 50000 * sy), sx, 0);
    removerSponge = addFile("removerSponge", A::kRemoverSponge, Vec2(winSize.width / 2, 50000 * sy), sx, 0);

    HideAllscrolls(0);
    showThumbs(hairThumbs, A::kHairThumbs);
    setInnerRows(18);

    hueSlider = hue_slider::make(
        this, [this](engine::Slider* s, engine::SliderEvent e) { sliderEvent(s, e); }, sx, sy, Hairpercent);
    restoreHues();

    // Keys are taken and ignored: the back key does nothing in this scene.
    engine::KeyListener* keys = engine::KeyListener::create();
    keys->pressed = [](engine::KeyCode) {};
    keys->released = [](engine::KeyCode) {};
    stage.events().addKeyListener(keys, this);
    enableUpdate();

    hintHand = addFile("hintHand", A::kHintHand, Vec2(129 * sx, 765 * sy), sy, 0);
    hintHand->run(act::repeatForever(
        act::sequence({act::moveBy(1, Vec2(0, -100 * sy)), act::moveBy(1, Vec2(0, 100 * sy))})));

    return true;
}

void MakeUpView::buildDoll() {
    const Vec2 centre(winSize.width / 2, winSize.height / 2);
    background = addFile("background", A::kMakeupBackground, centre, 1, -2);
    background->setScale(sx, sy);
    title = addFile("title", A::kTitle, Vec2(170 * sx, 914 * sy), 0.6f * sx, 0);
    title->setVisible(false);
    for (const char* plist : {A::kParticlesBgSparkle, A::kParticlesBg}) {
        engine::ParticleSystem* p = fx::burst(this, plist, centre, sx, sy);
        p->setName(plist);
    }

    dollBody = addFile("dollBody", A::kMakeupBody, centre, sy, 0);
    hairBack = addFile("hairBack", fmt(A::kMakeupHairBack, 5), Vec2(383 * sx, centre.y), sy, 0);
    if (A::hairHasBack(HairNo)) {
        hairBack->setTexture(fmt(A::kMakeupHairBack, HairNo));
        hairBack->setVisible(true);
    } else {
        hairBack->setVisible(false);
    }
    cloth = addFile("cloth", A::kMakeupCloth, centre, sy, 0);

    eyeShadow = addFrame("eyeShadow", fmt(A::kMakeupEyeShadow, 1));
    eyeShadow->setOpacity(0);
    if (EyeShadowNo >= 1) {
        eyeShadow->setFrame(fmt(A::kMakeupEyeShadow, EyeShadowNo));
        eyeShadow->setOpacity(255);
    }
    eyeGlow = addFrame("eyeGlow", A::kMakeupEyeGlow);
    eyeGlow->setOpacity(IsEyeGlow ? 255 : 0);
    baseEyebrow = addFrame("baseEyebrow", fmt(A::kMakeupEyebrow, 1));
    baseEyebrow->setOpacity(0);
    eyebrow = addFrame("eyebrow", fmt(A::kMakeupEyebrow, 1));
    if (WhicheyeBrow > 0) eyebrow->setFrame(fmt(A::kMakeupEyebrow, WhicheyeBrow));
    eyes = addFrame("eyes", A::kMakeupEyes);
    eyeColor = addFrame("eyeColor", fmt(A::kMakeupEyeColor, 1));
    if (LensNo > 0) eyeColor->setFrame(fmt(A::kMakeupEyeColor, LensNo));
    baseLashes = addFrame("baseLashes", fmt(A::kMakeupLashesOpen, 1, 1));
    baseLashes->setOpacity(0);
    lashesOpen = addFrame("lashesOpen", fmt(A::kMakeupLashesOpen, 1, 1));
    lashesClosed = addFrame("lashesClosed", fmt(A::kMakeupLashesClose, 1, 1));
    lashesClosed->setVisible(false);
    if (EyelashNo > 0) {
        lashesOpen->setFrame(fmt(A::kMakeupLashesOpen, WhichEyelash, EyelashNo));
        lashesClosed->setFrame(fmt(A::kMakeupLashesClose, WhichEyelash, EyelashNo));
    }
    baseLips = addFrame("baseLips", fmt(A::kMakeupLips, 1));
    baseLips->setOpacity(0);
    lips = addFrame("lips", fmt(A::kMakeupLips, 1));
    if (LipsNo > 0) lips->setFrame(fmt(A::kMakeupLips, LipsNo));
    cheekGlow = addFrame("cheekGlow", fmt(A::kMakeupCheek, 1));
    if (GlowNo > 0)
        cheekGlow->setFrame(fmt(A::kMakeupCheek, GlowNo));
    else
        cheekGlow->setOpacity(0);
    cheekShine = addFrame("cheekShine", A::kMakeupCheekShine);
    cheekShine->setOpacity(IsCheekGlowApply ? 255 : 0);
    necklace = addFrame("necklace", fmt(A::kMakeupNecklace, 1));
    if (NeckLaceNo > 0)
        necklace->setFrame(fmt(A::kMakeupNecklace, NeckLaceNo));
    else
        necklace->setOpacity(0);

    // The zones are never seen (behind the background); only their rectangles matter.
    eyeZone = addFile("eyeZone", A::kEyeZone, Vec2(centre.x + 30 * sx, centre.y + 120 * sy), sy, -125);
    cheekZone = addFile("cheekZone", A::kCheekZone, centre, sy, -100);
    lipsZone = addFile("lipsZone", A::kLipsZone, Vec2(centre.x, centre.y - 40 * sy), sy, -100);

    hair = addFile("hair", fmt(A::kMakeupHair, 1), centre, sy, 0);
    if (HairNo > 0) hair->setTexture(fmt(A::kMakeupHair, HairNo));
    earrings = addFrame("earrings", fmt(A::kMakeupEarring, 1));
    if (EarringNo > 0)
        earrings->setFrame(fmt(A::kMakeupEarring, EarringNo));
    else
        earrings->setOpacity(0);
}

void MakeUpView::buildPanels() {
    sidePanelLayer = engine::Node::create();
    sidePanelLayer->setName("sidePanelLayer");
    addChild(sidePanelLayer);

    bottomPanel = addFile("bottomPanel", A::kPanelBottom, Vec2(winSize.width / 2, 87 * sy), 1, 0);
    bottomPanel->setScale(sx, sy);

    sidePanel = engine::Sprite::create(A::kSidePanel);
    if (!sidePanel) sidePanel = engine::Sprite::createEmpty();
    sidePanel->setName("sidePanel");
    sidePanel->setPosition(702 * sx, 574 * sy);
    sidePanel->setScale(sy);
    sidePanelLayer->addChild(sidePanel);

    toolProbe = addFile("toolProbe", A::kToolProbe, Vec2(winSize.width / 2, winSize.height / 2), 2 * sx, 1000);
    toolProbe->setVisible(false);

    for (int i = 0; i < 9; ++i) {
        toolPages[i] = engine::Node::create();
        toolPages[i]->setName(fmt("toolPages/%d", i));
        toolPages[i]->setPosition(3000, 0);
        addChild(toolPages[i]);
    }
    toolPages[1]->setPosition(0, 0);

    hairButton = addToolButton(1, "hairButton", A::kBtnHairstyle, 192.5f, 170.032f);
    eyeColorButton = addToolButton(1, "eyeColorButton", A::kBtnEyeColor, 526.194f, 170.032f);
    removerButtons[1] = addToolButton(2, "removerButtons/1", A::kBtnCleaner, 190.582f, 170.032f);
    const float pencilX[A::kEyebrows + 1] = {0, 325.852f, 399.191f, 473.087f, 543.927f, 621.99f};
    for (int i = 1; i <= A::kEyebrows; ++i)
        pencilButtons[i] = addToolButton(2, fmt("pencilButtons/%d", i), fmt(A::kBtnPencil, i),
                                         pencilX[i], 150.032f);
    removerButtons[2] = addToolButton(3, "removerButtons/2", A::kBtnCleaner, 190.582f, 190.032f);
    // The brush pictures are numbered right to left: the leftmost is lash family 1.
    const float brushX[A::kLashFamilies + 1] = {0, 323.799f, 401.681f, 479.564f, 557.448f};
    for (int f = 1; f <= A::kLashFamilies; ++f)
        mascaraButtons[f] = addToolButton(3, fmt("mascaraButtons/%d", f), fmt(A::kBtnMascara, A::kLashFamilies + 1 - f),
                                          brushX[f], 190.032f);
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
    nextSceneButton = engine::Sprite::create(A::kBtnNext);
    if (!nextSceneButton) nextSceneButton = engine::Sprite::createEmpty();
    nextSceneButton->setName("nextSceneButton");
    nextSceneButton->setPosition(723 * sx, 159 * sy);
    nextSceneButton->setScale(sy);
    toolPages[7]->addChild(nextSceneButton);
    nextPageButton = addFile("nextPageButton", A::kBtnNext, Vec2(723 * sx, 159 * sy), sy, 0);
    prevPageButton = addFile("prevPageButton", A::kBtnNext, Vec2(45 * sx, 159 * sy), sy, 0);
    prevPageButton->setRotation(180);
    fx::pulseForever(nextSceneButton, 0.9f, sy, sy);
}

void MakeUpView::makeThumbs(engine::Button** array, const char* member, const char* pattern,
                            glimmer::assets::ItemRange items, int tagBase) {
    const Size view = thumbScroll->viewSize();
    for (int i = items.first; i <= items.last; ++i) {
        const std::string file = fmt(pattern, i);
        engine::Button* b = engine::Button::create(file, file, file);
        if (!b) continue;
        b->setName(fmt("%s/%d", member, i));
        b->setPosition(view.width / 2, view.height / 7 + float(i - items.first) * 105 * sy);
        b->setTag(tagBase + i);
        b->setClickListener([this](engine::Button* sender) { onOptionButtonCallback(sender); });
        b->setScale(0);
        thumbScroll->addChild(b, 100);
        array[i] = b;
    }
}

void MakeUpView::buildCatalogue() {
    thumbRowHeight = 130 * sy;
    thumbScroll = engine::ScrollView::create(Size(sidePanel->contentSize().width * sx, 3.8f * thumbRowHeight));
    thumbScroll->setName("thumbScroll");
    thumbScroll->setAnchorPoint(Vec2(0.5f, 0.5f));
    thumbScroll->setPosition(sidePanel->position().x + 10 * sx, sidePanel->position().y);
    thumbScroll->setKeyboardNavigation(false);
    sidePanelLayer->addChild(thumbScroll, 200);

    makeThumbs(hairThumbs, "hairThumbs", A::kThumbHair, A::kHairThumbs, 100);
    makeThumbs(eyeColorThumbs, "eyeColorThumbs", A::kThumbEyeColor, A::kEyeColorThumbs, 200);
    makeThumbs(lashThumbs1, "lashThumbs1", A::kThumbLashes[1], A::lashThumbs(1), 400);
    makeThumbs(lashThumbs2, "lashThumbs2", A::kThumbLashes[2], A::lashThumbs(2), 400);
    makeThumbs(lashThumbs3, "lashThumbs3", A::kThumbLashes[3], A::lashThumbs(3), 400);
    makeThumbs(lashThumbs4, "lashThumbs4", A::kThumbLashes[4], A::lashThumbs(4), 400);
    makeThumbs(eyeShadowThumbs, "eyeShadowThumbs", A::kThumbEyeShadow, A::kEyeShadowThumbs, 500);
    makeThumbs(cheekGlowThumbs, "cheekGlowThumbs", A::kThumbCheek, A::kCheekThumbs, 600);
    makeThumbs(lipstickThumbs, "lipstickThumbs", A::kThumbLipstick, A::kLipstickThumbs, 700);
    makeThumbs(lipGlossThumbs, "lipGlossThumbs", A::kThumbLipGloss, A::kLipGlossThumbs, 800);
    makeThumbs(earringThumbs, "earringThumbs", A::kThumbEarring, A::kEarringThumbs, 900);
    makeThumbs(necklaceThumbs, "necklaceThumbs", A::kThumbNecklace, A::kNecklaceThumbs, 1000);
}

void MakeUpView::restoreHues() {
    using hue_slider::recolourFresh;
    recolourFresh(huemanger, {hairBack}, Hairpercent);
    recolourFresh(huemanger, {lashesOpen, lashesClosed}, LashesPercent);
    if (LensPercent > 0) recolourFresh(huemanger, {eyeColor}, LensPercent);
    if (EyebrowPercent > 0) recolourFresh(huemanger, {eyebrow}, EyebrowPercent);
    if (Hairpercent > 0) recolourFresh(huemanger, {hair}, Hairpercent);
    if (LipsNo > 0 && LipsPercent > 0) recolourFresh(huemanger, {lips}, LipsPercent);
    if (NeckLaceNo > 0 && NecklacePercent > 0) recolourFresh(huemanger, {necklace}, NecklacePercent);
    if (EyeShadowNo > 0 && EyeshadowPercent > 0) recolourFresh(huemanger, {eyeShadow}, EyeshadowPercent);
    if (EarringNo > 0 && EarringPercent > 0) recolourFresh(huemanger, {earrings}, EarringPercent);
    if (GlowNo > 0 && GlowPercent > 0) recolourFresh(huemanger, {cheekGlow}, GlowPercent);
}

// ---------------------------------------------------------------------------------------------
// Pages and catalogue

bool MakeUpView::pageOnScreen(int page) const {
    return toolPages[page]->position().x == 0.0f && bottomPanel->isVisible();
}

bool MakeUpView::toolHit(engine::Sprite* button, int page, Vec2 p) const {
    return pageOnScreen(page) && button->boundingBox().contains(p);
}

void MakeUpView::update(float) {
    prevPageButton->setOpacity(toolPages[1]->position().x == 0.0f ? 150 : 255);
    if (toolPages[7]->position().x == 0.0f) {
        nextPageButton->setOpacity(150);
        nextPageButton->setPosition(5000 * sx, 159 * sy);
    } else {
        nextPageButton->setOpacity(255);
        nextPageButton->setPosition(723 * sx, 159 * sy);
    }
}

void MakeUpView::stopToolPulses() {
    for (int i = 1; i <= A::kEyebrows; ++i) pencilButtons[i]->stopAllActions();
    for (int f = 1; f <= A::kLashFamilies; ++f) mascaraButtons[f]->stopAllActions();
}

void MakeUpView::turnPage(int direction) {
    const int next = currentPage + direction;
    if (next < 0 || next > 8) return;  // never reached: the dimmed arrows stop at pages 1 and 7
    stopToolPulses();
    if (direction > 0) hintHand->setVisible(false);
    sidePanelLayer->setVisible(false);
    hueSlider->setVisible(false);
    fx::playClick();
    engine::Sprite* arrow = direction > 0 ? nextPageButton : prevPageButton;
    // The arrows stay deaf while this runs, so a double tap turns one page.
    arrow->run(act::moveBy(1, Vec2(0, 0)));
    fx::pressPulse(arrow, 0.9f, sy, sy);
    engine::Node* leaving = toolPages[currentPage];
    currentPage = next;
    leaving->run(act::moveTo(0.5f, Vec2(-direction * 5000 * sx, 0)));
    toolPages[currentPage]->run(act::easeBackInOut(act::moveTo(0.5f, Vec2(0, 0))));
}

void MakeUpView::HideAllscrolls(float) {
    auto collapse = [](engine::Button** a, A::ItemRange items) {
        for (int i = items.first; i <= items.last; ++i)
            if (a[i]) a[i]->setScale(0);
    };
    collapse(eyeColorThumbs, A::kEyeColorThumbs);
    collapse(hairThumbs, A::kHairThumbs);
    collapse(lashThumbs1, A::lashThumbs(1));
    collapse(lashThumbs2, A::lashThumbs(2));
    collapse(lashThumbs3, A::lashThumbs(3));
    collapse(lashThumbs4, A::lashThumbs(4));
    collapse(eyeShadowThumbs, A::kEyeShadowThumbs);
    collapse(cheekGlowThumbs, A::kCheekThumbs);
    collapse(lipstickThumbs, A::kLipstickThumbs);
    collapse(lipGlossThumbs, A::kLipGlossThumbs);
    collapse(necklaceThumbs, A::kNecklaceThumbs);
    collapse(earringThumbs, A::kEarringThumbs);
}

void MakeUpView::showThumbs(engine::Button** thumbs, glimmer::assets::ItemRange items) {
    for (int i = items.first; i <= items.last; ++i)
        if (thumbs[i]) thumbs[i]->setScale(sx);
}

void MakeUpView::setInnerRows(float rows) {
    thumbScroll->setInnerSize(Size(sidePanel->contentSize().width * sx, rows * thumbRowHeight));
    thumbScroll->scrollToBottom(1.5f, true);
}

void MakeUpView::openCategory(int category, bool showSlider, float storedPercent, engine::Button** thumbs,
                              glimmer::assets::ItemRange items, float rows) {
    if (showSlider) hueSlider->setVisible(true);
    sidePanelLayer->setVisible(true);
    hueSlider->setPercent(int(storedPercent));
    currentCategory = category;
    fx::playClick();
    HideAllscrolls(0);
    showThumbs(thumbs, items);
    setInnerRows(rows);
}

std::string MakeUpView::applyKey(int category) { return fmt("ApplyItem/%d", category); }

void MakeUpView::scheduleApply(int category) {
    pendingCategory = category;
    // One pending application per category: a pencil touched while a thumbnail's choice is on its
    // way does not cancel that choice, and each lands with its own category.
    callOnce(
        [this, category](float dt) {
            pendingCategory = category;
            ApplyItem(dt);
        },
        0.5f, applyKey(category));
}

void MakeUpView::chooseItem(int category) {
    pendingCategory = category;
    if (category == 9 || category == 10)
        MoveItem(0);
    else
        MoveParticle(0);
    scheduleApply(category);
}

void MakeUpView::onOptionButtonCallback(engine::Button* sender) {
    const int tag = sender->tag();
    engine::logLine("onOptionButtonCallback tag : %d", tag);
    hintHand->setVisible(false);
    if (!isApplying) {
        if (tag >= 101 && tag <= 129) {
            HairNo = tag - 100;
            chooseItem(1);
        } else if (tag >= 201 && tag <= 215) {
            LensNo = tag - 200;
            chooseItem(2);
        } else if (tag >= 401 && tag <= 410 && toolPages[3]->position().x == 0.0f) {
            EyelashNo = tag - 400;
            chooseItem(4);
        } else if (tag >= 501 && tag <= 520) {
            EyeShadowNo = tag - 500;
            chooseItem(5);
        } else if (tag >= 601 && tag <= 610) {
            GlowNo = tag - 600;
            chooseItem(7);
        } else if (tag >= 701 && tag <= 710) {
            LipsNo = tag - 700;
            chooseItem(8);
        } else if (tag >= 801 && tag <= 810) {
            LipsNo = A::kLipsticks + (tag - 800);
            chooseItem(8);
        } else if (tag >= 900 && tag <= 920) {
            EarringNo = tag - 900;
            if (EarringNo == 0)
                earrings->setVisible(false);
            else
                chooseItem(9);
        } else if (tag >= 1000 && tag <= 1020) {
            NeckLaceNo = tag - 1000;
            if (NeckLaceNo == 0)
                necklace->setVisible(false);
            else
                chooseItem(10);
        }
    }
    isApplying = true;
    callOnce(&MakeUpView::ApplyEnable, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Application

void MakeUpView::ApplyItem(float) {
    switch (pendingCategory) {
        case 1:
            if (A::hairHasBack(HairNo)) {
                hairBack->setVisible(true);
                hairBack->setTexture(fmt(A::kMakeupHairBack, HairNo));
            } else {
                hairBack->setVisible(false);
            }
            ApplyParticle(0);
            hair->setOpacity(255);
            hair->setTexture(fmt(A::kMakeupHair, HairNo));
            break;
        case 2:
            ApplyParticle(0);
            eyeColor->setFrame(fmt(A::kMakeupEyeColor, LensNo));
            break;
        case 3:
            ApplyParticle(0);
            hueSlider->setVisible(true);
            eyebrow->setVisible(true);
            eyebrow->setOpacity(255);
            baseEyebrow->setOpacity(0);
            eyebrow->setFrame(fmt(A::kMakeupEyebrow, WhicheyeBrow));
            break;
        case 4:
            ApplyParticle(0);
            hueSlider->setVisible(true);
            lashesOpen->setVisible(true);
            lashesOpen->setOpacity(255);
            baseLashes->setOpacity(0);
            lashesOpen->setFrame(fmt(A::kMakeupLashesOpen, WhichEyelash, EyelashNo));
            lashesClosed->setFrame(fmt(A::kMakeupLashesClose, WhichEyelash, EyelashNo));
            break;
        case 5:
            ApplyParticle(0);
            hueSlider->setVisible(true);
            eyeShadow->setVisible(true);
            eyeShadow->setOpacity(255);
            eyeShadow->setFrame(fmt(A::kMakeupEyeShadow, EyeShadowNo));
            break;
        case 7:
            ApplyParticle(0);
            cheekGlow->setVisible(true);
            cheekGlow->setOpacity(255);
            cheekGlow->setFrame(fmt(A::kMakeupCheek, GlowNo));
            break;
        case 8:
            ApplyParticle(0);
            hueSlider->setVisible(true);
            lips->setVisible(true);
            lips->setOpacity(255);
            baseLips->setOpacity(0);
            lips->setFrame(fmt(A::kMakeupLips, LipsNo));
            break;
        case 9:
            if (EarringNo == 0) {
                earrings->setVisible(false);
                break;
            }
            ApplyParticle(0);
            earrings->setOpacity(255);
            earrings->setVisible(true);
            earrings->setFrame(fmt(A::kMakeupEarring, EarringNo));
            break;
        case 10:
            if (NeckLaceNo == 0) {
                necklace->setVisible(false);
                break;
            }
            ApplyParticle(0);
            necklace->setOpacity(255);
            necklace->setVisible(true);
            necklace->setFrame(fmt(A::kMakeupNecklace, NeckLaceNo));
            break;
        default:
            break;
    }
    isApplying = false;
}

void MakeUpView::MoveItem(float) {
    const bool isEarring = pendingCategory == 9;
    engine::Sprite* copy = engine::Sprite::createWithFrame(
        isEarring ? fmt(A::kMakeupEarring, EarringNo) : fmt(A::kMakeupNecklace, NeckLaceNo));
    copy->setName("flyingItem");
    hue_slider::recolourFresh(huemanger, {copy}, isEarring ? EarringPercent : NecklacePercent);
    copy->setPosition(sidePanelLayer->worldToLocal(thumbScroll->touchStartLocation()));
    sidePanelLayer->addChild(copy);
    copy->setScale(0);
    copy->run(act::sequence({act::spawn({act::scaleTo(0.5f, sy),
                                         act::moveTo(0.5f, Vec2(winSize.width / 2, winSize.height / 2))}),
                             act::removeSelf()}));
}

void MakeUpView::ApplyEnable(float) { isApplying = false; }

// ---------------------------------------------------------------------------------------------
// Effects

Vec2 MakeUpView::facePoint(Vec2 bodyPoint) const { return dollBody->localToWorld(bodyPoint); }

void MakeUpView::MoveParticle(float) {
    const Vec2 from = sidePanelLayer->worldToLocal(thumbScroll->touchStartLocation());
    engine::ParticleSystem* p = fx::burst(sidePanelLayer, A::kParticlesMove, from, sx, sy);
    p->setName("moveParticle");
    const FacePoints face = facePointsOf(pendingCategory);
    if (face.flies)
        p->run(act::sequence({act::moveTo(0.5f, sidePanelLayer->worldToLocal(facePoint(face.flyTo))), act::hide()}));
}

void MakeUpView::ApplyParticle(float) {
    fx::playSound(A::kSoundParticle);
    const FacePoints face = facePointsOf(pendingCategory);
    fx::burst(this, A::kParticlesSparkling, worldToLocal(facePoint(face.burst)), sx, sy)->setName("sparkle");
    if (pendingCategory == 9)
        fx::burst(this, A::kParticlesSparkling, worldToLocal(facePoint(Vec2(537, 571))), sx, sy)->setName("sparkle");
}

void MakeUpView::ToolCompleteParticle(float) {
    fx::burst(this, A::kParticlesSparkling, Vec2(411 * sx, 609 * sy), 1, 1)->setName("sparkle");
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

bool MakeUpView::onTouchBegan(engine::Touch* touch) {
    const Vec2 p = worldToLocal(touch->location());

    const bool arrowsIdle = nextPageButton->runningActionCount() == 0 && prevPageButton->runningActionCount() == 0;
    if (arrowsIdle && nextPageButton->opacity() > 199 && nextPageButton->boundingBox().contains(p))
        turnPage(+1);
    const bool arrowsStillIdle =
        nextPageButton->runningActionCount() == 0 && prevPageButton->runningActionCount() == 0;
    if (arrowsStillIdle && prevPageButton->opacity() > 199 && prevPageButton->boundingBox().contains(p))
        turnPage(-1);

    if (toolHit(hairButton, 1, p)) openCategory(1, true, Hairpercent, hairThumbs, A::kHairThumbs, 18);
    if (toolHit(eyeColorButton, 1, p)) openCategory(2, true, LensPercent, eyeColorThumbs, A::kEyeColorThumbs, 4.3f);

    for (int i = 1; i <= A::kEyebrows; ++i) {
        if (!toolHit(pencilButtons[i], 2, p)) continue;
        for (int j = 1; j <= A::kEyebrows; ++j) pencilButtons[j]->stopAllActions();
        fx::pulseForever(pencilButtons[i], 0.95f, sx, sy);
        hueSlider->setVisible(true);
        hueSlider->setPercent(int(EyebrowPercent));
        currentCategory = 3;
        fx::playClick();
        HideAllscrolls(0);
        WhicheyeBrow = i;
        fx::flyParticle(this, A::kParticlesMove, pencilButtons[i]->position(), worldToLocal(facePoint({428, 658})),
                        0.5f, sx, sy)
            ->setName("moveParticle");
        scheduleApply(3);
        break;
    }

    engine::Button** lashArrays[A::kLashFamilies + 1] = {nullptr, lashThumbs1, lashThumbs2, lashThumbs3, lashThumbs4};
    for (int f = 1; f <= A::kLashFamilies; ++f) {
        // Any touch reaching here ends the pulse of every brush it misses.
        mascaraButtons[f]->stopAllActions();
        if (!toolHit(mascaraButtons[f], 3, p)) continue;
        fx::pulseForever(mascaraButtons[f], 0.95f, sx, sy);
        fx::playClick();
        WhichEyelash = f;
        hueSlider->setVisible(true);
        sidePanelLayer->setVisible(true);
        hueSlider->setPercent(int(LashesPercent));
        currentCategory = 4;
        HideAllscrolls(0);
        showThumbs(lashArrays[f], A::lashThumbs(f));
        setInnerRows(f == 4 ? 8.6f : 4.3f);
    }

    if (toolHit(eyeShadowButton, 4, p)) openCategory(5, false, EyeshadowPercent, eyeShadowThumbs, A::kEyeShadowThumbs, 8.3f);
    if (toolHit(cheekGlowButton, 5, p)) openCategory(7, true, GlowPercent, cheekGlowThumbs, A::kCheekThumbs, 8.3f);
    if (toolHit(lipstickButton, 6, p)) openCategory(8, true, LipsPercent, lipstickThumbs, A::kLipstickThumbs, 8.3f);
    if (toolHit(lipGlossButton, 6, p)) openCategory(8, true, LipsPercent, lipGlossThumbs, A::kLipGlossThumbs, 8.3f);
    if (toolHit(earringsButton, 7, p)) openCategory(9, true, EarringPercent, earringThumbs, A::kEarringThumbs, 13);
    if (toolHit(necklaceButton, 7, p)) openCategory(10, true, NecklacePercent, necklaceThumbs, A::kNecklaceThumbs, 13);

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
        if (toolPages[1]->position().x == 0.0f || toolPages[8]->position().x == 0.0f) return false;
        fx::playClick();
        isRemoverHeld = true;
        showRemoverButtons(false);
        break;
    }

    if (toolHit(nextSceneButton, 7, p)) {
        fx::playClick();
        fx::pressPulse(nextSceneButton, 0.9f, sx, sy);
        auto& stage = engine::Stage::instance();
        stage.textures().removeAll();
        stage.textures().removeUnused();
        if (engine::Scene* next = DressupView::createScene()) stage.replaceScene(next, 0.5f);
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
        engine::Sprite* zone;
        engine::Sprite* wiped;
        engine::Sprite* fadedAlong;
        engine::Sprite* natural;
    };
    Row row{};
    switch (page) {
        case 2: row = {eyeZone, eyebrow, nullptr, baseEyebrow}; break;
        case 3: row = {eyeZone, lashesOpen, nullptr, baseLashes}; break;
        case 4: row = {eyeZone, eyeShadow, eyeGlow, nullptr}; break;
        case 5: row = {cheekZone, cheekGlow, cheekShine, nullptr}; break;
        case 6: row = {lipsZone, lips, nullptr, baseLips}; break;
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
        hueSlider->setVisible(false);
        row.wiped->setVisible(false);
        row.wiped->setOpacity(0);
        if (page == 3) {
            lashesClosed->setFrame(fmt(A::kMakeupLashesClose, 1, 1));
            baseLashes->setFrame(fmt(A::kMakeupLashesOpen, 1, 1));
            lashesOpen->setFrame(fmt(A::kMakeupLashesOpen, 1, 1));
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

void MakeUpView::sliderEvent(engine::Slider* sender, engine::SliderEvent type) {
    if (type != engine::SliderEvent::PercentChanged) return;
    hueSlider = sender;
    huemanger = HueManger::create();
    float* stored = nullptr;
    engine::Sprite* first = nullptr;
    engine::Sprite* second = nullptr;
    switch (currentCategory) {
        case 1: stored = &Hairpercent; first = hair; second = hairBack; break;
        case 2: stored = &LensPercent; first = eyeColor; break;
        case 3: stored = &EyebrowPercent; first = eyebrow; break;
        case 4: stored = &LashesPercent; first = lashesOpen; second = lashesClosed; break;
        case 5: if (eyeShadow->opacity() != 0) { stored = &EyeshadowPercent; first = eyeShadow; } break;
        case 7: if (cheekGlow->opacity() != 0) { stored = &GlowPercent; first = cheekGlow; } break;
        case 8: stored = &LipsPercent; first = lips; break;
        case 9: if (earrings->opacity() != 0) { stored = &EarringPercent; first = earrings; } break;
        case 10: if (necklace->opacity() != 0) { stored = &NecklacePercent; first = necklace; } break;
        default: break;
    }
    if (!stored) return;
    *stored = float(sender->percent());
    hue_slider::recolour(huemanger.get(), {first, second}, *stored);
}
