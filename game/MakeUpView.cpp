/*
 * Runs a make-up scene in which each kind of make-up is a picture layer on the doll's face. init
 * builds the doll from the global look numbers, then the tool pages, then the tables; the tables
 * copy sprite pointers and the addresses of look values, so they have to come after the sprites
 * they name. A press either opens a catalogue category, whose choice is applied through the shared
 * base class, or picks up a sponge or the remover. Held flags link the three touch handlers, and
 * each move of a held tool changes layer opacity until a look value is finally written.
 */
#include "MakeUpView.h"

#include <cstdio>

#include "AssetNames.h"
#include "LookState.h"
#include "MenuEffects.h"
#include "SceneEffects.h"
#include "ScreenRouter.h"

namespace {

namespace act = engine::actions;
namespace fx = scene_effects;
namespace A = glimmer::assets;
using engine::Vec2;

// Where a sponge goes when it is let go or done: far off screen, out of every hit test.
const Vec2 kSpongeOffScreen(5000000, 500000);
// Where the remover goes when a wipe completes (also off screen, but nearer).
const Vec2 kRemoverOffScreenAfterWipe(50000, 5000);

}  // namespace

MakeUpView* MakeUpView::create() { return engine::makeAutoreleased<MakeUpView>(); }

engine::Scene* MakeUpView::createScene() { return engine::Scene::holding(create()); }

// ---------------------------------------------------------------------------------------------
// Building

engine::Sprite* MakeUpView::addToolButton(int page, const std::string& name, const std::string& frame, float x,
                                          float y) {
    // x and y are design coordinates, and the button becomes a child of its page, so it travels
    // with that page. The page node must already exist. The page given here also has to match the
    // page of the category the button opens, because the touch test takes the page from the
    // category row.
    engine::Sprite* s = engine::Sprite::createWithFrame(frame);
    s->setName(name);
    s->setPosition(canvas().at(x, y));
    s->setScale(sx);
    toolPages[page]->addChild(s);
    return s;
}

bool MakeUpView::init() {
    if (!Layer::init()) return false;
    // The page and both category numbers start at 1, in step with the strip of category 1 that is
    // shown further down.
    currentPage = 1;
    currentCategory = 1;
    pendingCategory = 1;
    // A look without a lash family (0) starts from family 1, because lashFamily indexes brushes
    // and strips that are numbered from 1.
    lashFamily = WhichEyelash > 0 ? WhichEyelash : 1;
    readCanvas();

    buildDoll();
    // The four open-eye layers blink against the single closed one, so the doll must be built
    // first. EyeCloseAnimation and EyeOpenAnimation pause and resume these same five sprites.
    blink({eyes, lashesOpen, baseLashes, eyeColor}, lashesClosed);
    buildPanels();
    buildTools();

    listenForTouches();

    // The rows store the doll's sprite pointers as they stand at this moment; built before
    // buildDoll, they would hold null layers.
    buildTable();
    buildCatalogue(3.8f);

    gameMenu.build(SceneMenu::wiredTo(this, canvas(), [] { engine::logLine("HairpercentM : %f", double(Hairpercent)); }));

    // All three sponges wait far above the canvas and come into view only when a move places them
    // under the finger.
    const Vec2 parked(winSize.width / 2, 50000 * sy);
    eyeGlowSponge = addFile("eyeGlowSponge", A::kShimmerSponge, parked, sx);
    cheekShineSponge = addFile("cheekShineSponge", A::kShimmerSponge, parked, sx);
    removerSponge = addFile("removerSponge", A::kRemoverSponge, parked, sx);
    // Has to follow the three sponges and the tool pages, since the tables copy those pointers by
    // value.
    buildToolTables();

    showStrip(*category(1));

    addHueSlider();

    ignoreKeys();
    enableUpdate();
    addHintHand();

    // The side-panel layer stays away after a preview or a capture while the eyebrows (3) or the
    // lashes (4) are open; 6 names no make-up category.
    handInterfaceToMenu([this] { return currentCategory != 3 && currentCategory != 4 && currentCategory != 6; });
    gameMenu.setCaptureParts(title, {eyes, lashesOpen, eyeColor, lashesClosed});
    return true;
}

// Each layer starts with picture 1 and is then switched to the item in the look state. Where 0
// means bare skin, the layer is made transparent; brows, eyes, lashes and lips show picture 1
// instead. The transparent base layers are the natural versions that the remover brings back.
void MakeUpView::buildDoll() {
    const Vec2 centre = canvas().centre();
    background = addFile("background", A::kMakeupBackground, centre, 1, -2);
    background->setScale(canvas().fillX, canvas().fillY);
    title = addFile("title", A::kTitle, canvas().at(170, 914), 0.6f * sx);
    title->setVisible(false);
    addBackdropParticles();

    dollBody = addFile("dollBody", A::kMakeupBody, centre, sy);
    // Picture 5 only gives the sprite something to start with. If HairNo has a back part, the next
    // lines load the matching picture; otherwise the sprite stays hidden with picture 5 in it.
    hairBack = addFile("hairBack", A::format(A::kMakeupHairBack, 5), Vec2(383 * sx, centre.y), sy);
    hairBack->setVisible(A::hairHasBack(HairNo));
    if (A::hairHasBack(HairNo)) hairBack->setTexture(A::format(A::kMakeupHairBack, HairNo));
    cloth = addFile("cloth", A::kMakeupCloth, centre, sy);

    eyeShadow = addFrame("eyeShadow", A::format(A::kMakeupEyeShadow, 1));
    // Bare eyelids are expressed as opacity 0, not as a hidden sprite: rubRemover reads opacity 0
    // on the wiped layer as nothing left to wipe.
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
    // EyelashNo decides whether lashes are worn at all; WhichEyelash only selects the family. Open
    // and closed frames must be set as a pair, or the lashes would change style at each blink.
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
    // Shimmer has no item number, only an on/off flag, so a finished shimmer returns at full
    // opacity and an unfinished one is not kept.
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
    // Never drawn; rubSponge moves it with the finger and uses its rectangle, at twice the button
    // scale, to decide whether a sponge touches its zone.
    toolProbe = addFile("toolProbe", A::kToolProbe, canvas().centre(), 2 * sx, 1000);
    toolProbe->setVisible(false);

    // The page nodes must exist before the first addToolButton call, which attaches its button to
    // one of them.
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
    // With four families, f = 1 takes picture 4 and f = 4 takes picture 1, while the array index
    // remains the lash family.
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
    // Every strip shares the values 7 and 105, so only the differing ones are passed. valueOffset
    // is added for strips whose thumbnails continue another strip's numbering: gloss tag 803
    // stands for LipsNo kLipsticks + 3.
    const auto strip = [](Thumbs* thumbs, const char* member, const char* pattern, A::ItemRange items, int tagBase,
                          float rows, int acceptTo = 0, int valueOffset = 0) {
        return Strip{thumbs, member, pattern, items, tagBase, 7, 105, rows, acceptTo, valueOffset};
    };
    // Slot 0 is a null filler so that the lash family can be used directly as the index.
    Thumbs* const lashArrays[A::kLashFamilies + 1] = {nullptr, &lashThumbs1, &lashThumbs2, &lashThumbs3, &lashThumbs4};
    const char* const lashMembers[A::kLashFamilies + 1] = {nullptr, "lashThumbs1", "lashThumbs2", "lashThumbs3",
                                                           "lashThumbs4"};
    // Built apart from the other rows because its strips come from a loop. Family f becomes strip
    // f - 1, the index onTouchBegan passes when a brush is tapped. All the strips use tag base
    // 400, so a tag alone does not tell the family; the row's chosen callback copies it from
    // lashFamily.
    Row lashRow = Row(4, &EyelashNo, &LashesPercent);
    for (int f = 1; f <= A::kLashFamilies; ++f)
        lashRow.strip(
            strip(lashArrays[f], lashMembers[f], A::kThumbLashes[f], A::lashThumbs(f), 400, f == 4 ? 8.6f : 4.3f, 410));
    const auto sparkling = A::kParticlesSparkling;

    // Rows are looked up by their number, not by position, and the numbers skip 6. The item and
    // hue arguments are addresses of the look values, so a choice or a wipe writes straight into
    // the look state.
    categories = {
        Row(1, &HairNo, &Hairpercent)
            .strip(strip(&hairThumbs, "hairThumbs", A::kThumbHair, A::kHairThumbs, 100, 18, 129))
            .onPage(1, false)
            .wearsFirstWhenNone()
            .flyTo({402, 697})
            .burst(sparkling, {{402, 697}})
            .revealsLayer()
            .pictures({{hair, A::kMakeupHair, true, {&HairNo}}})
            .back({hairBack, A::hairHasBack, A::kMakeupHairBack, true})
            .recolours({hair, hairBack})
            .restoresAs({{{hairBack}, &Hairpercent}, {{hair}, &Hairpercent, RestoreWhen::Set}}),
        Row(2, &LensNo, &LensPercent)
            .strip(strip(&eyeColorThumbs, "eyeColorThumbs", A::kThumbEyeColor, A::kEyeColorThumbs, 200, 4.3f, 215))
            .onPage(1, false)
            .wearsFirstWhenNone()
            .flyTo({424, 630})
            .burst(sparkling, {{424, 630}})
            .showsOn(eyeColor, A::kMakeupEyeColor)
            .restores(RestoreWhen::Set),
        // Chosen with the pencils, which draw straight on: no thumbnails, and the side panel stays
        // as it is.
        Row(3, &WhicheyeBrow, &EyebrowPercent)
            .onPage(2, false)
            .wearsFirstWhenNone()
            .noPanelWhenOpened()
            .flyTo({428, 658})
            .burst(sparkling, {{428, 658}})
            .sliderWhenApplied()
            .revealsLayer()
            .showsOn(eyebrow, A::kMakeupEyebrow)
            .fades({baseEyebrow})
            .restores(RestoreWhen::Set),
        lashRow.onPage(3)
            .wearsFirstWhenNone()
            .chosen([this] { WhichEyelash = lashFamily; })
            .flyTo({424, 630})
            .burst(sparkling, {{424, 630}})
            .sliderWhenApplied()
            .revealsLayer()
            .pictures({{lashesOpen, A::kMakeupLashesOpen, false, {&WhichEyelash, &EyelashNo}},
                       {lashesClosed, A::kMakeupLashesClose, false, {&WhichEyelash, &EyelashNo}}})
            .fades({baseLashes})
            .recolours({lashesOpen, lashesClosed}),
        Row(5, &EyeShadowNo, &EyeshadowPercent)
            .strip(strip(&eyeShadowThumbs, "eyeShadowThumbs", A::kThumbEyeShadow, A::kEyeShadowThumbs, 500, 8.3f, 520))
            .onPage(4, false)
            .noSliderWhenOpened()
            .flyTo({424, 630})
            .burst(sparkling, {{424, 630}})
            .sliderWhenApplied()
            .revealsLayer()
            .showsOn(eyeShadow, A::kMakeupEyeShadow)
            .whenWorn()
            .restores(RestoreWhen::ShownAndSet),
        Row(7, &GlowNo, &GlowPercent)
            .strip(strip(&cheekGlowThumbs, "cheekGlowThumbs", A::kThumbCheek, A::kCheekThumbs, 600, 8.3f))
            .onPage(5, false)
            .flyTo({311, 515})
            .burst(sparkling, {{395, 515}})
            .revealsLayer()
            .showsOn(cheekGlow, A::kMakeupCheek)
            .whenWorn()
            .restores(RestoreWhen::ShownAndSet),
        // Gloss thumbnail i (tag 800 + i) is LipsNo kLipsticks + i.
        Row(8, &LipsNo, &LipsPercent)
            .strip(strip(&lipstickThumbs, "lipstickThumbs", A::kThumbLipstick, A::kLipstickThumbs, 700, 8.3f))
            .strip(strip(&lipGlossThumbs, "lipGlossThumbs", A::kThumbLipGloss, A::kLipGlossThumbs, 800, 8.3f, 0,
                         A::kLipsticks))
            .onPage(6, false)
            .wearsFirstWhenNone()
            .flyTo({395, 515})
            .burst(sparkling, {{395, 515}})
            .sliderWhenApplied()
            .revealsLayer()
            .showsOn(lips, A::kMakeupLips)
            .fades({baseLips})
            .restores(RestoreWhen::ShownAndSet),
        Row(9, &EarringNo, &EarringPercent)
            .strip(strip(&earringThumbs, "earringThumbs", A::kThumbEarring, A::kEarringThumbs, 900, 13, 920))
            .onPage(7, false)
            .fliesAsCopy()
            .burst(sparkling, {{291, 571}, {537, 571}})  // one per ear
            .removable()
            .revealsLayer()
            .showsOn(earrings, A::kMakeupEarring)
            .whenWorn()
            .restores(RestoreWhen::ShownAndSet),
        Row(10, &NeckLaceNo, &NecklacePercent)
            .strip(strip(&necklaceThumbs, "necklaceThumbs", A::kThumbNecklace, A::kNecklaceThumbs, 1000, 13, 1020))
            .onPage(7, false)
            .fliesAsCopy()
            .burst(sparkling, {{343, 256}})
            .removable()
            .revealsLayer()
            .showsOn(necklace, A::kMakeupNecklace)
            .whenWorn()
            .restores(RestoreWhen::ShownAndSet),
    };
}

// ---------------------------------------------------------------------------------------------
// Pages and catalogue

bool MakeUpView::pageOnScreen(int page) const { return carousel.onScreen(page) && bottomPanel->isVisible(); }

// The page test separates buttons that share a place: hairButton on page 1 and the remover button
// on page 2 are both laid out near x 190, y 170. With the bottom panel hidden, no button tested
// this way responds.
bool MakeUpView::toolHit(engine::Sprite* button, int page, Vec2 p) const {
    return pageOnScreen(page) && button->boundingBox().contains(p);
}

// Arrow looks and position are derived anew from the carousel each frame, so turning a page needs
// no arrow bookkeeping of its own, and leaving the last page brings the next arrow back to 723.
void MakeUpView::update(float) {
    carousel.dimWhileShown(prevPageButton, 1);
    carousel.dimWhileShown(nextPageButton, lastPage());
    // On the last page the next arrow steps aside for the next-scene button under it.
    nextPageButton->setPosition(canvas().at(carousel.onScreen(lastPage()) ? 5000 : 723, 159));
}

// Stops every action running on the pencils and brushes, not just the pulse, so any other
// animation given to them would end here too.
void MakeUpView::stopToolPulses() {
    for (int i = 1; i <= A::kEyebrows; ++i) pencilButtons[i]->stopAllActions();
    for (int f = 1; f <= A::kLashFamilies; ++f) mascaraButtons[f]->stopAllActions();
}

// Pulses end before the page moves. Only a forward turn dismisses the hint hand; turning back
// leaves it as it was.
void MakeUpView::turnToolPage(int direction) {
    stopToolPulses();
    if (direction > 0) hintHand->setVisible(false);
    turnPage(direction, 5000 * sx, sy);
}

void MakeUpView::onOptionButtonCallback(engine::Button* sender) {
    engine::logLine("onOptionButtonCallback tag : %d", sender->tag());
    clickThumbnail(sender);
}

// Hides the layer of the row's first picture only, so the row must have at least one. The look
// number is not touched here.
void MakeUpView::takeOff(const Category& c) { c.pictures.front().layer->setVisible(false); }

// ---------------------------------------------------------------------------------------------
// Application

// ---------------------------------------------------------------------------------------------
// Effects

Vec2 MakeUpView::effectPoint(Spot s) const {
    // Goes from the body picture's space through world space into this layer, so a spot keeps its
    // place on the face however the body is scaled. The I5 term is added after the conversion, in
    // layer units and along x only.
    return worldToLocal(dollBody->localToWorld(Vec2(s.x, s.y))) + Vec2(s.i5 * float(I5), 0);
}

void MakeUpView::ApplyParticle(float) {
    // Uses pendingCategory rather than currentCategory, so the burst belongs to the choice being
    // applied even if another category has been opened since. An unknown number gives no burst.
    if (const Category* c = category(pendingCategory)) burst(*c);
}

void MakeUpView::ToolCompleteParticle(float) {
    fx::burst(this, A::kParticlesSparkling, canvas().at(411, 609), 1, 1)->setName("sparkle");
}

// The order matters: 0 to 3 are the layers seen with open eyes and 4 is the closed lashes, a split
// EyeCloseAnimation relies on. i must stay within 0 to 4.
engine::Sprite* MakeUpView::eyeLayers(int i) const {
    engine::Sprite* const layers[5] = {eyes, lashesOpen, baseLashes, eyeColor, lashesClosed};
    return layers[i];
}

// The blink is paused before visibility is set, because a running blink would soon show the open
// eyes again. It is called on each move over the zone, and repeating it gives the same result.
void MakeUpView::EyeCloseAnimation(float) {
    for (int i = 0; i < 5; ++i) eyeLayers(i)->pause();
    for (int i = 0; i < 4; ++i) eyeLayers(i)->setVisible(false);
    lashesClosed->setVisible(true);
}

// Sets no visibility itself, and callers use it without checking whether the eyes were closed.
void MakeUpView::EyeOpenAnimation(float) {
    // Visibility comes back with the resumed blink's next step.
    for (int i = 0; i < 5; ++i) eyeLayers(i)->resume();
}

// ---------------------------------------------------------------------------------------------
// Touch

void MakeUpView::showRemoverButtons(bool full) {
    // All five change together because they stand for one remover: whichever page is in view shows
    // whether it has been picked up.
    for (int i = 1; i <= 5; ++i)
        removerButtons[i]->setFrame(full ? A::kBtnCleaner : A::kBtnCleanerEmpty);
}

// Only moves the sprite; the caller must also clear the held flag and restore the button's frame.
void MakeUpView::putSpongeBack(engine::Sprite* sponge, Vec2 at) { sponge->setPosition(at); }

// The tools of the bottom pages, as tables the touch handlers walk.
void MakeUpView::buildToolTables() {
    // The last number is the strip within the category. Lipstick and gloss both open category 8,
    // with strips 0 and 1, so they share LipsNo and one lip layer.
    categoryTools_ = {
        {hairButton, 1, 0},    {eyeColorButton, 2, 0}, {eyeShadowButton, 5, 0}, {cheekGlowButton, 7, 0},
        {lipstickButton, 8, 0}, {lipGlossButton, 8, 1}, {earringsButton, 9, 0},  {necklaceButton, 10, 0},
    };
    // For the eye sponge, a touch at x puts the sponge 70 design units to the left and the probe
    // 110 to the left. From opacity 0, step 3 needs 82 moves over the zone to reach 255 and the
    // cheek's step 5 needs 50, counting the final jump made by raised.
    sponges_ = {
        {eyeGlowSponge, eyeGlowButton, 4, eyeGlow, eyeZone, &isEyeGlowHeld, &isEyeGlowDone, &IsEyeGlow, -70, -110, 3,
         {418, 614}, true},
        {cheekShineSponge, cheekShineButton, 5, cheekShine, cheekZone, &isCheekShineHeld, &isCheekShineDone,
         &IsCheekGlowApply, 0, 0, 5, {384, 512}, false},
    };
    // Page and category numbers differ: page 2 wipes category 3 and page 5 wipes category 7. Pages
    // 1 and 7 have no row. Brows, lashes and lips have a natural layer to return to; eye shadow
    // and blush fade to bare skin and take their shimmer and its flag with them.
    wipes_ = {
        {2, 3, eyeZone, eyebrow, nullptr, baseEyebrow, nullptr, true, true, false},
        {3, 4, eyeZone, lashesOpen, nullptr, baseLashes, nullptr, true, true, true},
        {4, 5, eyeZone, eyeShadow, eyeGlow, nullptr, &IsEyeGlow, true, false, false},
        {5, 7, cheekZone, cheekGlow, cheekShine, nullptr, &IsCheekGlowApply, false, false, false},
        {6, 8, lipsZone, lips, nullptr, baseLips, nullptr, false, false, false},
    };
}

// ---------------------------------------------------------------------------------------------
// Touch

bool MakeUpView::onTouchBegan(engine::Touch* touch) {
    // The blocks below each test this point independently and go on to the next after a hit; only
    // the remover block can end the handler early.
    const Vec2 p = menu::touchInLayer(this, touch);

    if (const int direction = carousel.pressedArrow(p)) turnToolPage(direction);

    for (const CategoryTool& t : categoryTools_) {
        // Dereferenced without a check, so each category named in the tool table must have a row
        // in buildTable.
        const Category& c = *category(t.category);
        if (toolHit(t.button, c.page, p)) openCategory(c, t.strip);
    }

    const Category& brows = *category(3);
    for (int i = 1; i <= A::kEyebrows; ++i) {
        if (!toolHit(pencilButtons[i], brows.page, p)) continue;
        // All pencils stop first so that only the tapped one pulses.
        for (int j = 1; j <= A::kEyebrows; ++j) pencilButtons[j]->stopAllActions();
        fx::pulseForever(pencilButtons[i], 0.95f, sx, sy);
        openCategory(brows);
        // No thumbnail follows a pencil, so the tap itself is the choice. The number is stored
        // before scheduleApply because row 3 refers to this variable, and the application must
        // find the new brow there.
        WhicheyeBrow = i;
        fx::flyParticle(this, A::kParticlesMove, pencilButtons[i]->position(), effectPoint(brows.flightTarget), 0.5f,
                        sx, sy)
            ->setName("moveParticle");
        scheduleApply(brows.number);
        break;
    }

    const Category& lashes = *category(4);
    for (int f = 1; f <= A::kLashFamilies; ++f) {
        // Any touch reaching here ends the pulse of every brush it misses.
        mascaraButtons[f]->stopAllActions();
        if (!toolHit(mascaraButtons[f], lashes.page, p)) continue;
        fx::pulseForever(mascaraButtons[f], 0.95f, sx, sy);
        // Only the brush is remembered here; WhichEyelash stays unchanged until a lash is chosen.
        // Brush 3 opens strip 2, which holds lashThumbs3.
        lashFamily = f;
        openCategory(lashes, size_t(f - 1));
    }

    for (const Sponge& s : sponges_) {
        if (!toolHit(s.button, s.page, p)) continue;
        // Picking up only marks the sponge as held and empties its button. The sponge itself
        // appears with the first move, when rubSponge positions it.
        fx::playClick();
        *s.held = true;
        s.button->setFrame(A::kBtnShimmerEmpty);
    }

    for (int i = 1; i <= 5; ++i) {
        if (!removerButtons[i]->boundingBox().contains(p)) continue;
        // The box test above ignores pages, and hairButton on page 1 lies almost exactly where the
        // remover buttons do. Without this exit, a tap on hairButton would also pick up the
        // remover; its category has already been opened by the loop above.
        if (carousel.onScreen(1) || carousel.onScreen(8)) return false;
        fx::playClick();
        isRemoverHeld = true;
        showRemoverButtons(false);
        break;
    }

    // The button lies under the next arrow on the earlier pages too, so the page test is what
    // keeps an arrow press there from leaving the scene.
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
    // The held flag is read afresh on each move. Once a sponge finishes and clears it, the rest of
    // the same drag does nothing for that sponge.
    for (const Sponge& s : sponges_)
        if (*s.held && bottomPanel->isVisible()) rubSponge(s, p);
    if (isRemoverHeld && bottomPanel->isVisible()) rubRemover(p);
}

// Moves the sponge and the probe, then raises the layer's opacity one step per move while the
// probe meets the zone. The look flag is written only when full opacity is reached, so a
// half-rubbed shimmer is visible but not recorded.
void MakeUpView::rubSponge(const Sponge& s, Vec2 p) {
    s.sponge->setPosition(p.x + s.spongeDx * sx, p.y);
    toolProbe->setPosition(p.x + s.probeDx * sx, p.y);
    // Contact is judged by the probe, not the sponge picture, so the offsets in the table shift
    // where the finger has to be.
    const bool meets = toolProbe->boundingBox().intersects(s.zone->boundingBox());
    if (s.closesEyes) {
        if (meets)
            EyeCloseAnimation(0);
        else
            EyeOpenAnimation(0);
    }
    if (!meets) return;
    // raised adds the step up to 240 and then jumps to 255, so a step above 15 would overflow the
    // 8-bit opacity.
    s.layer->setOpacity(raised(s.layer->opacity(), s.step));
    if (s.layer->opacity() != 255 || *s.done) return;
    // The held flag is about to be cleared, so later moves of this drag will not come here to
    // reopen the eyes.
    if (s.closesEyes) EyeOpenAnimation(0);
    *s.lookFlag = true;
    fx::burst(this, A::kParticlesSparkling, canvas().at(s.burstAt.x, s.burstAt.y), sx, sy)->setName("sparkle");
    *s.done = true;
    s.layer->setOpacity(254);
    *s.held = false;
    putSpongeBack(s.sponge, kSpongeOffScreen);
    s.button->setFrame(A::kBtnShimmer);
}

// Fades the layer of the current page while the remover overlaps its zone, bringing up the natural
// layer at the same pace, and clears the look values on the move that finishes the wipe.
void MakeUpView::rubRemover(Vec2 p) {
    removerSponge->setPosition(p);
    const Wipe* w = nullptr;
    for (const Wipe& row : wipes_)
        if (row.page == currentPage) w = &row;
    // On a page without a row the sponge just follows the finger.
    if (!w) return;
    if (w->closesEyes) {
        if (removerSponge->boundingBox().intersects(eyeZone->boundingBox()))
            EyeCloseAnimation(0);
        else
            EyeOpenAnimation(0);
    }
    // Opacity 0 means nothing is worn or the wipe is over, so the completion steps cannot run a
    // second time for the same layer.
    if (!removerSponge->boundingBox().intersects(w->zone->boundingBox()) || w->wiped->opacity() == 0) return;

    if (w->fadedAlong) {
        const uint8_t o = w->fadedAlong->opacity();
        w->fadedAlong->setOpacity(o > 9 ? uint8_t(o - 5) : 0);
    }
    // From 255 the layer loses 5 per move and stands at 5 after 50 moves; the 51st finds it at 9
    // or below and completes the wipe. The limit also keeps the 8-bit subtraction from going below
    // zero.
    if (w->wiped->opacity() > 9) {
        w->wiped->setOpacity(uint8_t(w->wiped->opacity() - 5));
    } else {
        if (w->closesEyes) EyeOpenAnimation(0);
        // The item and its hue are reset together, so the stored hue of the removed make-up does
        // not carry over to a later choice.
        const Category& c = *category(w->category);
        *c.item = 0;
        *c.percent = 0;
        if (w->flag) *w->flag = false;
        // A choice of this category still on its way would put the wiped item back.
        cancelApply(w->category);
        hueSlider->setVisible(false);
        w->wiped->setVisible(false);
        w->wiped->setOpacity(0);
        if (w->naturalLashes) {
            // Matches what buildDoll shows for EyelashNo 0, so the doll looks the same when the
            // scene is built again. WhichEyelash is left alone, since buildDoll reads it only when
            // EyelashNo is above 0.
            lashesClosed->setFrame(A::format(A::kMakeupLashesClose, 1, 1));
            baseLashes->setFrame(A::format(A::kMakeupLashesOpen, 1, 1));
            lashesOpen->setFrame(A::format(A::kMakeupLashesOpen, 1, 1));
        }
        ToolCompleteParticle(0);
        if (w->endsPulses) stopToolPulses();
        // Ends the hold while the finger is still down; further wiping needs a new press on a
        // remover button.
        isRemoverHeld = false;
        putSpongeBack(removerSponge, kRemoverOffScreenAfterWipe);
        showRemoverButtons(true);
    }
    // Runs on the finishing move as well. Starting from 0, the natural layer is full after 50
    // moves, one before the wiped layer disappears.
    if (w->natural) w->natural->setOpacity(raised(w->natural->opacity(), 5));
}

void MakeUpView::onTouchEnded(engine::Touch*) {
    // Done for every release, whichever tool was held, so the eyes never stay shut after a drag
    // that ends over the eye zone.
    EyeOpenAnimation(0);
    // Finished sponges have already cleared their flag, so this handles those released midway.
    // Their layer keeps the opacity reached so far, and the look flag stays as it was.
    for (const Sponge& s : sponges_) {
        if (!*s.held) continue;
        *s.held = false;
        putSpongeBack(s.sponge, kSpongeOffScreen);
        s.button->setFrame(A::kBtnShimmer);
    }
    if (isRemoverHeld) {
        isRemoverHeld = false;
        putSpongeBack(removerSponge, kSpongeOffScreen);
        showRemoverButtons(true);
    }
}
