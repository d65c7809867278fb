/*
 * Builds a layered doll from the stored look numbers and lets the player change it through a table
 * of eleven categories. init makes the sprites first, then the table that points at them, then the
 * pages, buttons and thumbnails derived from the table, so that order has to stay. A touch on a
 * category button runs through onTouchBegan and openCategory to the base class; a thumbnail click
 * goes from onOptionButtonCallback to clickThumbnail. buildDoll and the table rows share the same
 * numbers, such as DressNo and TopNo, so both must agree on what 0 means.
 */
#include "DressupView.h"

#include "AssetNames.h"
#include "LookState.h"
#include "MenuEffects.h"
#include "SceneEffects.h"

namespace {

namespace act = engine::actions;
namespace fx = scene_effects;
namespace A = glimmer::assets;
using engine::Vec2;

// Has the same shape as A::hairHasBack, so a table row can name it as the test for showing its
// back layer; a single item passes.
bool hasHandItemBack(int item) { return item == A::kHandItemWithBack; }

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
    background->setScale(canvas().fillX, canvas().fillY);
    // BgNo 0 means nothing has been picked: picture 1 stays and BgNo itself is left at 0.
    if (BgNo > 0) background->setTexture(A::format(A::kBackground, BgNo));
    addBackdropParticles();
    title = addFile("title", A::kTitle, canvas().at(170, 914), 0.6f * sx);
    // Hidden during play; the sprite is made here because gameMenu receives it as a capture part
    // at the end of init.
    title->setVisible(false);

    // Has to come before buildDoll, whose addFrame calls ask for sprite frames by name.
    engine::Stage::instance().frames().addSheet(A::kSheetDressup);
    buildDoll();
    // The sprite pointers are handed over as they are now, so this must follow buildDoll; earlier
    // they would still be nullptr.
    blink({eyes, lashesOpen, eyeColor}, lashesClosed);

    buildPanels();
    // The pages follow from the rows: as many as the last page a button sits on.
    buildTable();
    // Page numbers start at 1, so one extra entry is needed and slot 0 stays null: rows on pages 1
    // and 2 give three entries. The vector must have its full size before makePages, which gets a
    // bare pointer to its data.
    categoryPages.assign(size_t(lastPage()) + 1, nullptr);
    carousel.makePages(this, categoryPages.data(), "categoryPages", 1, lastPage(), 1);
    // The buttons are added to the page nodes, so the pages must exist by now.
    buildCategoryButtons();
    addArrows(0.9f * sx);

    listenForTouches();

    buildCatalogue(3.7f);

    gameMenu.build(SceneMenu::wiredTo(this, canvas()));

    // The face comes from the make-up scene: its layers have no row here.
    addHueSlider({
        {{eyeColor}, &LensPercent, RestoreWhen::Set},
        {{eyebrow}, &EyebrowPercent, RestoreWhen::Set},
        {{lashesOpen, lashesClosed}, &LashesPercent},
        {{lips}, &LipsPercent, RestoreWhen::ShownAndSet},
        {{eyeShadow}, &EyeshadowPercent, RestoreWhen::Shown},
        {{cheekGlow}, &GlowPercent, RestoreWhen::ShownAndSet},
    });

    // The dress category opens without a click or a wiggle change.
    HideAllscrolls(0);
    // The pointer is used unchecked because buildTable has put a row numbered 1 into the table.
    showStrip(*category(1));

    ignoreKeys();
    engine::logLine("Hairpercent : %f", double(Hairpercent));
    // wiggle indexes categoryButtons without a check, so button 1 must have been made by
    // buildCategoryButtons.
    wiggle(1);
    currentCategory = 1;
    addHintHand();
    // update works on the carousel and both arrows, so it is switched on only after they are
    // built.
    enableUpdate();

    handInterfaceToMenu();
    gameMenu.setCaptureParts(title, {eyes, lashesOpen, eyeColor, lashesClosed});
    return true;
}

// Creates the layers from back to front, so moving a line changes what covers what. Each layer
// starts from its stored number; where that is 0 or less it gets a default picture, and the
// optional ones are also made transparent. The sprites exist even when nothing is worn, because
// the table and the hue slider keep pointers to them.
void DressupView::buildDoll() {
    // The fallback affects the picture only and is not written back: with SocksNo 0 the doll shows
    // socks 1 and SocksNo remains 0.
    const auto frameOr = [](const char* pattern, int value, int fallback) {
        return A::format(pattern, value > 0 ? value : fallback);
    };
    // Shared by hairBack and hair, which are made far apart in the stack but must line up as one
    // hairstyle.
    const Vec2 hairAt(383 * sx, winSize.height / 2);

    handItemBack = addFrame("handItemBack", A::kHandItemBack);
    // The same test as hasHandItemBack, which the table row applies when the player picks an item
    // later.
    handItemBack->setVisible(HandsonNo == A::kHandItemWithBack);
    dollBody = addFile("dollBody", A::kDressupBody, canvas().centre(), sy);
    // The doll wears socks 1 and sandals 1 until others are picked.
    socks = addFrame("socks", frameOr(A::kSocksFrame, SocksNo, 1));
    sandals = addFrame("sandals", frameOr(A::kSandal, SandalNo, 1));
    sandals->setOpacity(255);
    // Some hairstyles have no back picture. The sprite is therefore made from picture 12, and a
    // name is built from HairNo only after hairHasBack has accepted that number; otherwise the
    // layer stays hidden.
    hairBack = addFrame("hairBack", A::format(A::kDressupHairBack, 12));
    hairBack->setPosition(hairAt);
    hairBack->setVisible(A::hairHasBack(HairNo));
    if (A::hairHasBack(HairNo)) hairBack->setFrame(A::format(A::kDressupHairBack, HairNo));
    dress = addFile("dress", frameOr(A::kDress, DressNo, 1), canvas().centre(), sy);
    bottom = addFrame("bottom", frameOr(A::kBottom, BottomNo, 1));
    top = addFrame("top", frameOr(A::kTop, TopNo, 1));

    eyeShadow = addFrame("eyeShadow", A::format(A::kDressupEyeShadow, 1));
    // Without eye shadow the layer is kept at opacity 0 instead of being left out, since the
    // slider list in init refers to it.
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
    // Both lash numbers count together or not at all. With EyelashNo 0 and WhichEyelash 3 the
    // pictures are 1 and 1, not 3 and 1, and the open and closed lashes use the same pair so that
    // a blink does not change the style.
    const bool lashes = EyelashNo > 0;
    lashesOpen = addFrame("lashesOpen", A::format(A::kDressupLashesOpen, lashes ? WhichEyelash : 1,
                                                  lashes ? EyelashNo : 1));
    lashesClosed = addFrame("lashesClosed", A::format(A::kDressupLashesClose, lashes ? WhichEyelash : 1,
                                                      lashes ? EyelashNo : 1));
    // The doll starts with open eyes; blink gets this sprite apart from the open-eye parts.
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
        // `shown` picks the picture for a sprite that is not worn. With BraceletNo 0 the bracelet
        // is made from picture 9 and then turned transparent; with BraceletNo 4 it shows picture
        // 4.
        engine::Sprite* s = addFrame(name, A::format(pattern, value > 0 ? value : shown));
        if (value <= 0) s->setOpacity(0);
        return s;
    };
    necklace = accessory("necklace", A::kDressupNecklace, NeckLaceNo, 1);
    // Made after the necklace, so the front part of the dress lies over it while the dress itself
    // lies beneath.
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

// Buttons are found by category number, but the rows are not in number order, so the vector grows
// as needed: row 1 makes it 2 long, row 4 makes it 5, row 11 makes it 12, and later rows fill the
// gaps. Slot 0 stays null, which is why loops over the buttons must test for it.
void DressupView::buildCategoryButtons() {
    for (const Category& c : categories) {
        if (size_t(c.number) >= categoryButtons.size()) categoryButtons.resize(size_t(c.number) + 1, nullptr);
        categoryButtons[size_t(c.number)] = menu::addPictureAt(categoryPages[c.page], c.button.picture, c.button.member,
                                                               canvas().at(c.button.x, 158), 0.8f * sx);
    }
}

// The dress-up catalogue, one row per category, in the order the buttons and thumbnails are made
// and hit-tested. Effect spots are design units.
void DressupView::buildTable() {
    // Lets a row leave out acceptTo, which is then 0, as the top, bottom and background rows do.
    const auto strip = [](Thumbs* thumbs, const char* member, const char* pattern, A::ItemRange items, int tagBase,
                          float firstDivisor, float step, float rows, int acceptTo = 0) {
        return Strip{thumbs, member, pattern, items, tagBase, firstDivisor, step, rows, acceptTo};
    };
    // The common flight target of the dress, top and bottom rows; the other rows name their own
    // spot or fly as a copy.
    const Spot centre{384, 512};
    // Rows copy the sprite pointers as they stand, so buildDoll must have run. A dress and
    // separates exclude each other: the dress row swaps out the top and bottom layers and clears
    // TopNo and BottomNo, while the top and bottom rows swap out the dress layers and clear
    // DressNo. buildDoll relies on this when it chooses what to show. Tag bases are 100 times the
    // category number, except that category 11 has 2000; a new row needs a base of its own.
    categories = {
        Row(1, &DressNo, &DressPercent)
            .strip(strip(&dressThumbs, "dressThumbs", A::kThumbDress, A::kDressThumbs, 100, 5, 150, 17.4f, 150))
            .onPage(1, false)
            .wearsFirstWhenNone()
            .button("dressButton", A::kBtnDressupDress, 135)
            .flyTo(centre)
            .burst(A::kParticlesSparklingDress, {{340, 530.5f}})
            .swaps({top, topFront, bottom}, {dress, dressFront})
            .pictures({{dress, A::kDress, true, {&DressNo}}, {dressFront, A::kDressFront, true, {&DressNo}}})
            .clears({&TopNo, &BottomNo})
            .recolours({dress, dressFront}),
        Row(4, &TopNo, &TopPercent)
            .strip(strip(&topThumbs, "topThumbs", A::kThumbTop, A::kTopThumbs, 400, 5, 150, 17.4f))
            .onPage(1, false)
            .wearsFirstWhenNone()
            .button("topButton", A::kBtnDressupTop, 237)
            .flyTo(centre)
            .burst(A::kParticlesSparklingDress, {{408.5f, 866.5f}})
            .swaps({dress, dressFront}, {bottom, top, topFront})
            .pictures({{top, A::kTop, false, {&TopNo}}, {topFront, A::kTopFront, false, {&TopNo}}})
            .clears({&DressNo})
            .recolours({top, topFront}),
        Row(11, &BottomNo, &BottomPercent)
            .strip(strip(&bottomThumbs, "bottomThumbs", A::kThumbBottom, A::kBottomThumbs, 2000, 5, 150, 17.4f))
            .onPage(1)
            .wearsFirstWhenNone()
            .button("bottomButton", A::kBtnDressupBottom, 340)
            .flyTo(centre)
            .burst(A::kParticlesSparklingDress, {{402, 504}})  // the hips
            .swaps({dress, dressFront}, {top, bottom, topFront})
            .showsOn(bottom, A::kBottom)
            .clears({&DressNo}),
        Row(2, &SandalNo, &SandalPercent)
            .strip(strip(&sandalThumbs, "sandalThumbs", A::kThumbSandal, A::kSandalThumbs, 200, 7, 110, 8.9f, 230))
            .onPage(1)
            .wearsFirstWhenNone()
            .button("sandalButton", A::kBtnDressupSandal, 550)
            .flyTo({375, 197.5f})
            .burst(A::kParticlesSparkling, {{375, 197.5f}})
            .wornItem(sandals, A::kSandal),
        Row(3, &BraceletNo, &BraceletPercent)
            .strip(strip(&braceletThumbs, "braceletThumbs", A::kThumbBracelet, A::kBraceletThumbs, 300, 7, 110, 13.9f,
                         320))
            .onPage(2)
            .button("braceletButton", A::kBtnDressupBracelet, 506)
            .fliesAsCopy()
            .burst(A::kParticlesSparkling, {{559, 553, -2}})
            .burstOnLeft(A::braceletOnLeft, {{302, 542, -2}})
            .wornItem(bracelet, A::kBracelet),
        Row(5, &HairNo, &Hairpercent)
            .strip(strip(&hairThumbs, "hairThumbs", A::kThumbHair, A::kHairThumbs, 500, 7, 150, 17.5f, 529))
            .onPage(1)
            .wearsFirstWhenNone()
            .button("hairButton", A::kBtnDressupHairstyle, 642)
            .flyTo({391, 839})
            .burst(A::kParticlesSparkling, {{391, 839}})
            .pictures({{hair, A::kDressupHair, false, {&HairNo}}})
            .back({hairBack, A::hairHasBack, A::kDressupHairBack, false})
            .recolours({hair, hairBack})
            .restoresAs({{{hair}, &Hairpercent}, {{hairBack}, &Hairpercent}}),
        Row(6, &SocksNo, &CrownPercent)
            .strip(strip(&socksThumbs, "socksThumbs", A::kThumbSocks, A::kSocksThumbs, 600, 7, 110, 8.6f, 615)
                       .acceptingFrom(600))
            .onPage(1)
            .wearsFirstWhenNone()
            .button("socksButton", A::kBtnDressupSocks, 448)
            .fliesAsCopy()
            .burst(A::kParticlesSparkling, {{402, 232}})  // between the feet, where every pair of socks shows
            .sliderWhenApplied()
            .revealsLayer()
            .showsOn(socks, A::kSocksFrame)
            .restores(RestoreWhen::ShownAndSet),
        Row(7, &EarringNo, &EarringPercent)
            .strip(strip(&earringThumbs, "earringThumbs", A::kThumbEarring, A::kEarringThumbs, 700, 7, 110, 13.8f, 720))
            .onPage(2)
            .button("earringsButton", A::kBtnDressupEarrings, 160)
            .fliesAsCopy()
            .burst(A::kParticlesSparkling, {{355.5f, 785.5f}, {449, 785.5f}})  // one per ear
            .wornItem(earrings, A::kDressupEarring),
        Row(8, &HandsonNo, &HandonPercent)
            .strip(strip(&handItemThumbs, "handItemThumbs", A::kThumbHandItem, A::kHandItemThumbs, 800, 7, 110, 9.8f,
                         815))
            .onPage(2)
            .button("handItemButton", A::kBtnDressupHandItem, 272)
            .fliesAsCopy()
            .burst(A::kParticlesSparkling, {{575, 570, 1}})
            .wornItem(handItem, A::kHandItem)
            .back({handItemBack, hasHandItemBack, nullptr, false})
            .recolours({handItem, handItemBack}),
        Row(9, &NeckLaceNo, &NecklacePercent)
            .strip(strip(&necklaceThumbs, "necklaceThumbs", A::kThumbNecklace, A::kNecklaceThumbs, 900, 7, 110, 13.9f,
                         920))
            .onPage(2)
            .button("necklaceButton", A::kBtnDressupNecklace, 390)
            .fliesAsCopy()
            .burst(A::kParticlesSparkling, {{401.5f, 711}})
            .wornItem(necklace, A::kDressupNecklace),
        Row(10, &BgNo, &BgPercent)
            .strip(strip(&backgroundThumbs, "backgroundThumbs", A::kThumbBackground, A::kBackgroundThumbs, 1000, 7, 110,
                         8.9f))
            .onPage(2)
            .wearsFirstWhenNone()
            .button("backgroundButton", A::kBtnDressupBackground, 620)
            .flyTo({397, 579.5f})
            .burst(A::kParticlesSparklingBg, {{397, 579.5f}})
            .showsOn(background, A::kBackground, true),
    };
}

// ---------------------------------------------------------------------------------------------
// Catalogue and pages

void DressupView::wiggle(int n) {
    // Straightens all buttons first: the animation never ends by itself, and a button stopped in
    // mid-turn would stay tilted.
    for (engine::Sprite* b : categoryButtons) {
        if (!b) continue;
        b->stopAllActions();
        b->setRotation(0);
    }
    // The four turns add up to zero, passing through -20, 0, 20 and 0 degrees in two seconds, so
    // repeating them causes no drift.
    categoryButtons[n]->run(act::repeatForever(act::sequence({act::rotateBy(0.5f, -20), act::rotateBy(0.5f, 20),
                                                              act::rotateBy(0.5f, 20), act::rotateBy(0.5f, -20)})));
}

void DressupView::openCategory(int n) {
    const Category* c = category(n);
    // An unknown number must stop here, because the button lookups below are not checked.
    if (!c) return;
    // Nothing lowers it again; the buttons do not overlap, so this changes nothing on screen.
    categoryButtons[n]->setLocalZOrder(50);
    wiggle(n);
    // The qualifier is required: openCategory(int) in this class hides the base class function
    // that takes a row.
    ActivityScene::openCategory(*c);
}

// Polled every frame, so the touch code has no dimming to do. With buttons on pages 1 and 2, the
// previous arrow dims on page 1 and the next arrow on page 2.
void DressupView::update(float) {
    carousel.dimWhileShown(prevPageButton, 1);
    carousel.dimWhileShown(nextPageButton, lastPage());
}

void DressupView::onOptionButtonCallback(engine::Button* sender) {
    engine::logLine("cammmr%d", sender->tag());
    clickThumbnail(sender);
}

// Clears the row's first picture and its back layer, if it has one. Opacity 0 keeps to the sign
// for "none worn" that buildDoll uses. The row must have at least one picture, since front() is
// not defined on an empty list. The stored item number is not changed here.
void DressupView::takeOff(const Category& c) {
    hueSlider->setVisible(false);
    engine::Sprite* layer = c.pictures.front().layer;
    layer->setOpacity(0);
    layer->setVisible(false);
    if (c.back.layer) c.back.layer->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Application and effects

void DressupView::ToolCompleteParticle(float) {
    // Goes by pendingCategory, which is kept apart from currentCategory; a number without a row
    // plays nothing.
    if (const Category* c = category(pendingCategory)) burst(*c);
}

// The I5 part is added after the design point has been mapped to the canvas, so it is not scaled.
// With I5 at 11, the bracelet spot {559, 553, -2} lands 22 units left of its mapped point.
Vec2 DressupView::effectPoint(Spot s) const { return canvas().at(s.x, s.y) + Vec2(s.i5 * float(I5), 0); }

// ---------------------------------------------------------------------------------------------
// Touch

bool DressupView::onTouchBegan(engine::Touch* touch) {
    const Vec2 p = menu::touchInLayer(this, touch);

    if (const int direction = carousel.pressedArrow(p)) {
        // The hint hand goes away only after a turn in the positive direction that turnPage
        // reports as done; a refused turn leaves it up.
        if (turnPage(direction, 5000, sx) && direction > 0) hintHand->setVisible(false);
    }
    for (const Category& c : categories) {
        // The box test alone is not enough, because buttons of different pages share one height
        // and nearly the same x, such as 237 for tops on page 1 and 272 for hand items on page 2.
        // Only the page on screen may answer, and only while the bottom panel is visible.
        if (categoryButtons[size_t(c.number)]->boundingBox().contains(p) && carousel.onScreen(c.page) &&
            bottomPanel->isVisible())
            openCategory(c.number);
    }

    engine::logLine("x=%f  y=%f", double(p.x), double(p.y));
    return true;
}

void DressupView::onTouchMoved(engine::Touch* touch) {
    const Vec2 p = menu::touchInLayer(this, touch);
    engine::logLine("%f  %f ", double(p.x), double(p.y));
}

void DressupView::onTouchEnded(engine::Touch*) {}
