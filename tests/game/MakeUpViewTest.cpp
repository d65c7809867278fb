// The make-up scene as built from the look state, its page carousel, its catalogue and the
// application of chosen items.
#include <gtest/gtest.h>

#include <functional>

#include "DressupView.h"
#include "MakeUpViewFixture.h"

namespace {

using engine::Vec2;
using makeup_test::MakeUpFixture;

using MakeUpViewBuild = MakeUpFixture;

// No look value is set before open(), so this pins what zero means: some layers fall back to item
// 1 (HairNo 0 shows makeup_hairstyle_1.png), while the layers in the list below stay fully clear.
TEST_F(MakeUpViewBuild, DefaultFaceWithEveryLookValueAtZero) {
    open();
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_1.png");
    EXPECT_FALSE(view->hairBack->isVisible());
    EXPECT_EQ(view->eyeColor->frameName(), "makeup_eyecolor_1.png");
    EXPECT_EQ(view->eyebrow->frameName(), "makeup_eyebrow_1.png");
    EXPECT_EQ(view->eyebrow->opacity(), 255);
    EXPECT_EQ(view->lashesOpen->frameName(), "makeup_ela_1_1_open.png");
    EXPECT_FALSE(view->lashesClosed->isVisible());
    EXPECT_EQ(view->lips->frameName(), "makeup_lipstick_1.png");
    EXPECT_EQ(view->lips->opacity(), 255);
    for (engine::Sprite* absent : {view->eyeShadow, view->eyeGlow, view->cheekGlow, view->cheekShine, view->necklace,
                                   view->earrings, view->baseEyebrow, view->baseLashes, view->baseLips})
        EXPECT_EQ(absent->opacity(), 0) << absent->name();

    // Page 1 on screen, the hairstyle category open with its fifteen thumbnails.
    EXPECT_EQ(view->toolPages[1]->position(), Vec2(0, 0));
    // Pages not yet shown wait at x = 3000. A page that has been turned past is parked at x =
    // -5000 instead, as the arrow test checks.
    for (int i : {0, 2, 3, 7, 8}) EXPECT_EQ(view->toolPages[i]->position(), Vec2(3000, 0)) << i;
    EXPECT_EQ(view->currentCategory, 1);
    // A thumbnail's scale tells whether its strip is open: 1 when open, 0 when collapsed. The
    // hairstyles are counted from 1, while the necklace and earring strips also have an item 0.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(view->hairThumbs[i]->scaleX(), 1.0f) << i;
    EXPECT_EQ(view->eyeColorThumbs[1]->scaleX(), 0.0f);
    EXPECT_EQ(view->necklaceThumbs[0]->scaleX(), 0.0f);
    // A tag is a hundred for the group plus the index in the strip: hairstyle 7 is 107, and the
    // earrings start at 900 with item 0.
    EXPECT_EQ(view->hairThumbs[7]->tag(), 107);
    EXPECT_EQ(view->earringThumbs[0]->tag(), 900);
    EXPECT_TRUE(view->hueSlider->isVisible());
    EXPECT_EQ(view->hueSlider->percent(), 0);

    // Members carry their names for dumps.
    EXPECT_EQ(view->findByName("hairThumbs/7"), view->hairThumbs[7]);
    // An element of an array member is found under the member's name, a slash and its index, so
    // renaming a member in the scene breaks these lookups.
    EXPECT_EQ(view->findByName("pencilButtons/2"), view->pencilButtons[2]);
    EXPECT_EQ(view->findByName("toolPages/3"), view->toolPages[3]);
    EXPECT_EQ(view->findByName("eyeZone"), view->eyeZone);
    EXPECT_NE(engine::Inspect::instance().toJson().find("\"LipsNo\": 0"), std::string::npos);
}

// The values are set before open() because the scene reads them while it is built. Lashes need two
// of them: family 4 and style 7 give makeup_ela_4_7. LipsNo 13 is a gloss, as gloss i is stored as
// 10 + i and shares the lipstick art's numbering.
TEST_F(MakeUpViewBuild, SceneFromNonDefaultGlobals) {
    HairNo = 12;
    WhichEyelash = 4;
    EyelashNo = 7;
    IsEyeGlow = true;
    EyeShadowNo = 3;
    LipsNo = 13;
    NeckLaceNo = 2;
    LensNo = 4;
    open();
    EXPECT_TRUE(view->hairBack->isVisible());
    EXPECT_EQ(view->hairBack->textureFile(), "makeup_hairstyle_12_back.png");
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_12.png");
    EXPECT_EQ(view->lashesOpen->frameName(), "makeup_ela_4_7_open.png");
    EXPECT_EQ(view->lashesClosed->frameName(), "makeup_ela_4_7_close.png");
    EXPECT_EQ(view->eyeGlow->opacity(), 255);
    EXPECT_EQ(view->eyeShadow->frameName(), "makeup_eyeshadow_3.png");
    EXPECT_EQ(view->eyeShadow->opacity(), 255);
    EXPECT_EQ(view->lips->frameName(), "makeup_lipstick_13.png");
    EXPECT_EQ(view->necklace->frameName(), "makeup_necklace_2.png");
    EXPECT_EQ(view->necklace->opacity(), 255);
    EXPECT_EQ(view->eyeColor->frameName(), "makeup_eyecolor_4.png");
    EXPECT_NE(engine::Inspect::instance().toJson().find("\"HairNo\": 12"), std::string::npos);

    // A hairstyle without a back layer hides it.
    HairNo = 11;
    // Setting HairNo alone changes nothing on the doll, so the scene is built a second time to
    // show the new value.
    open();
    EXPECT_FALSE(view->hairBack->isVisible());
}

TEST_F(MakeUpViewBuild, PositionsScaleWithTheWindow) {
    // The size must be set before open(), as the positions are worked out from it during the
    // build. A window of 1536 by 2048 gives a scale of 2.
    stage().setWindowSize(engine::Size(1536, 2048));
    open();
    EXPECT_EQ(view->sx, 2.0f);
    // This is twice (723, 159), the place of the next-page arrow at scale 1. The two buttons share
    // one spot, which is why the arrow has to move away on page 7.
    EXPECT_EQ(view->nextSceneButton->position(), Vec2(1446, 318));
    // The zone is placed from the window's centre, here (768, 1024), with an offset of (60, 240)
    // at this scale.
    EXPECT_EQ(view->eyeZone->position(), Vec2(768 + 60, 1024 + 240));
    EXPECT_EQ(view->hairButton->position(), Vec2(385, 170.032f * 2));
    EXPECT_EQ(view->dollBody->scaleX(), 2.0f);
    // The next-scene button rides with page 7, parked with it off screen.
    EXPECT_EQ(view->nextSceneButton->parent(), view->toolPages[7]);
    EXPECT_EQ(view->hueSlider->position(), Vec2(55.409f * 2, 582 * 2));
    EXPECT_EQ(view->hueSlider->rotation(), 90.0f);
    EXPECT_EQ(view->hueSlider->scaleX(), 2.0f);
    EXPECT_EQ(view->hueSlider->localZOrder(), 8);
}

using MakeUpViewPages = MakeUpFixture;

TEST_F(MakeUpViewPages, ArrowsTurnPagesOneToSevenAndDimAtTheEnds) {
    open();
    EXPECT_EQ(view->prevPageButton->opacity(), 150);
    tap({45, 159});  // dimmed: ignored
    seconds(1.1f);
    EXPECT_EQ(view->currentPage, 1);

    for (int page = 2; page <= 7; ++page) {
        tap({723, 159});
        // No time has passed since the tap, so the panel and the slider must be hidden as the turn
        // starts, not when it ends.
        EXPECT_FALSE(view->sidePanelLayer->isVisible());
        EXPECT_FALSE(view->hueSlider->isVisible());
        seconds(1.1f);
        ASSERT_EQ(view->currentPage, page);
        EXPECT_EQ(view->toolPages[page]->position(), Vec2(0, 0));
        EXPECT_EQ(view->toolPages[page - 1]->position(), Vec2(-5000, 0));
        EXPECT_EQ(view->prevPageButton->opacity(), 255);
        // The next-scene button sits at the tapped point but belongs to page 7. Had it answered
        // from its parked page, a fade would be running by now. The message names page - 1 because
        // that is where the tap was made.
        EXPECT_FALSE(stage().isFading()) << "the next-scene button answered on page " << page - 1;
    }
    // On page 7 the next arrow is dimmed and moved away, uncovering the next-scene button.
    EXPECT_EQ(view->nextPageButton->opacity(), 150);
    // Dimming alone would leave the arrow lying over the next-scene button, so it is also moved
    // out of the window. Turning back to page 6 must return it to x = 723.
    EXPECT_EQ(view->nextPageButton->position(), Vec2(5000, 159));
    EXPECT_FALSE(view->hintHand->isVisible());

    tap({45, 159});
    seconds(1.1f);
    EXPECT_EQ(view->currentPage, 6);
    EXPECT_EQ(view->nextPageButton->position(), Vec2(723, 159));
    EXPECT_EQ(view->nextPageButton->opacity(), 255);
}

// The second tap comes 0.3 seconds into the turn and must be dropped, not queued, so the page is 2
// and not 3. The third tap shows that the dropped one has not left the arrows locked.
TEST_F(MakeUpViewPages, DoubleTapOnAnArrowTurnsOnePage) {
    open();
    tap({723, 159});
    seconds(0.3f);
    tap({723, 159});
    seconds(1.0f);
    EXPECT_EQ(view->currentPage, 2);
    tap({723, 159});
    seconds(1.1f);
    EXPECT_EQ(view->currentPage, 3);
}

TEST_F(MakeUpViewPages, NextSceneButtonOnlyOnPageSeven) {
    open();
    // The texture's address is kept to compare with what the cache holds under the same name after
    // the scene change has begun.
    engine::Texture* held = view->background->texture();
    goToPage(7);
    EXPECT_FALSE(stage().isFading());
    // The same point turned pages until now. On page 7 the arrow is out of the way, so the tap
    // reaches the next-scene button.
    tap({723, 159});
    EXPECT_TRUE(stage().isFading());
    // The check passes whether the cache has nothing under this name or a newly loaded texture.
    // Only the old texture still being cached fails it.
    EXPECT_NE(stage().textures().find("background_2.jpg"), held) << "the cache was not purged";
    // The wait takes the fade past the point where the new scene becomes the running one, and its
    // first child is then the next view.
    seconds(0.6f);
    EXPECT_NE(dynamic_cast<DressupView*>(stage().runningScene()->children().at(0)), nullptr);
}

using MakeUpViewCatalogue = MakeUpFixture;

// Each thumbnail tag against the look value it sets.
TEST_F(MakeUpViewCatalogue, ThumbnailTagTable) {
    open();
    // The thumbnail is given as a function so that it is looked up only after the page has been
    // turned. The look value is given by address so that it is read after the click.
    struct Row {
        std::function<engine::Button*()> thumb;
        int page;  // the page on screen when clicking
        int32_t* global;
        int expected;
        // Whether the click leaves an application waiting to reach the doll. A refused click
        // leaves none, and neither does taking the necklace off.
        bool schedules;
    };
    // The rows run in order on one scene with nothing reset between them. The lash click on page 1
    // must come before the one on page 3, since it expects EyelashNo to be still 0, and necklace 4
    // must be chosen before necklace 0 takes it off.
    const Row rows[] = {
        {[&] { return view->hairThumbs[15]; }, 1, &HairNo, 15, true},
        {[&] { return view->eyeColorThumbs[5]; }, 1, &LensNo, 5, true},
        {[&] { return view->lashThumbs4[10]; }, 1, &EyelashNo, 0, false},  // lashes need page 3
        {[&] { return view->lashThumbs4[10]; }, 3, &EyelashNo, 10, true},
        {[&] { return view->eyeShadowThumbs[7]; }, 3, &EyeShadowNo, 7, true},
        {[&] { return view->cheekGlowThumbs[10]; }, 3, &GlowNo, 10, true},
        {[&] { return view->lipstickThumbs[1]; }, 3, &LipsNo, 1, true},
        {[&] { return view->lipGlossThumbs[3]; }, 3, &LipsNo, 13, true},
        {[&] { return view->lipGlossThumbs[10]; }, 3, &LipsNo, 20, true},
        {[&] { return view->earringThumbs[15]; }, 3, &EarringNo, 15, true},
        {[&] { return view->necklaceThumbs[4]; }, 3, &NeckLaceNo, 4, true},
        {[&] { return view->necklaceThumbs[0]; }, 3, &NeckLaceNo, 0, false},
    };
    for (const Row& row : rows) {
        goToPage(row.page);
        engine::Button* b = row.thumb();
        view->onOptionButtonCallback(b);
        EXPECT_EQ(*row.global, row.expected) << b->name();
        EXPECT_EQ(applicationPending(), row.schedules) << b->name();
        // The flag goes up on every row, even when the lash choice is refused or nothing is
        // scheduled. It therefore cannot tell whether an application is pending.
        EXPECT_TRUE(view->isApplying);
        // The catalogue is busy for half a second after a click. Without this wait the next row's
        // click would be ignored.
        seconds(0.6f);
        EXPECT_FALSE(view->isApplying) << b->name();
    }
    // Necklace 0 hid the worn necklace at once.
    EXPECT_FALSE(view->necklace->isVisible());
    // The last row clicked necklace 0, whose tag is the necklaces' 1000 plus index 0.
    EXPECT_TRUE(log.sink.contains("onOptionButtonCallback tag : 1000"));
}

// Here the necklace is worn from the build and not from an earlier click. No time passes between
// the click and the checks, so the hiding must happen inside the click handler itself.
TEST_F(MakeUpViewCatalogue, NecklaceZeroHidesAtOnce) {
    NeckLaceNo = 3;
    open();
    view->onOptionButtonCallback(view->necklaceThumbs[0]);
    EXPECT_FALSE(view->necklace->isVisible());
    EXPECT_EQ(NeckLaceNo, 0);
    EXPECT_FALSE(applicationPending());
}

TEST_F(MakeUpViewCatalogue, LookRangesMatchTheCatalogueAndTheArt) { expectLookRangesMatchTheCatalogueAndTheArt(); }

// The first and the last thumbnail of every strip set their look value, so the accepted tags
// reach both ends of each strip.
TEST_F(MakeUpViewCatalogue, FirstAndLastThumbnailOfEveryStripSetTheirValue) {
    // Gloss thumbnail i sets LipsNo 10 + i.
    expectStripEndsSetTheirValue({
        {"hairThumbs", &MakeUpView::hairThumbs, &HairNo},
        {"eyeColorThumbs", &MakeUpView::eyeColorThumbs, &LensNo},
        {"eyeShadowThumbs", &MakeUpView::eyeShadowThumbs, &EyeShadowNo},
        {"cheekGlowThumbs", &MakeUpView::cheekGlowThumbs, &GlowNo},
        {"lipstickThumbs", &MakeUpView::lipstickThumbs, &LipsNo},
        {"lipGlossThumbs", &MakeUpView::lipGlossThumbs, &LipsNo, 10},
        {"earringThumbs", &MakeUpView::earringThumbs, &EarringNo},
        {"necklaceThumbs", &MakeUpView::necklaceThumbs, &NeckLaceNo},
        {"lashThumbs1", &MakeUpView::lashThumbs1, &EyelashNo},
        {"lashThumbs2", &MakeUpView::lashThumbs2, &EyelashNo},
        {"lashThumbs3", &MakeUpView::lashThumbs3, &EyelashNo},
        {"lashThumbs4", &MakeUpView::lashThumbs4, &EyelashNo},
    });
}

// Collapsing the strip leaves none of it showing: after every tool that opens or closes the
// catalogue, only the open strip's thumbnails show, each at full scale.
TEST_F(MakeUpViewCatalogue, OnlyTheOpenStripsThumbnailsShow) {
    open();
    // The names are matched against Step::opens below, so the two tables must spell them alike.
    // The pointers lead into this view and hold only as long as this scene stays open.
    const std::vector<std::pair<const char*, const Thumbs*>> strips = {
        {"hairThumbs", &view->hairThumbs},           {"eyeColorThumbs", &view->eyeColorThumbs},
        {"lashThumbs1", &view->lashThumbs1},         {"lashThumbs2", &view->lashThumbs2},
        {"lashThumbs3", &view->lashThumbs3},         {"lashThumbs4", &view->lashThumbs4},
        {"eyeShadowThumbs", &view->eyeShadowThumbs}, {"cheekGlowThumbs", &view->cheekGlowThumbs},
        {"lipstickThumbs", &view->lipstickThumbs},   {"lipGlossThumbs", &view->lipGlossThumbs},
        {"earringThumbs", &view->earringThumbs},     {"necklaceThumbs", &view->necklaceThumbs}};
    struct Step {
        int page;
        std::function<engine::Sprite*()> tool;
        const char* opens;  // nullptr: the catalogue is collapsed
    };
    // The pages only rise, so the carousel is never turned back. The pencil comes after a step
    // that opened a strip, which makes its nullptr a real check that the strip has collapsed.
    const Step steps[] = {
        {1, [&] { return view->hairButton; }, "hairThumbs"},
        {1, [&] { return view->eyeColorButton; }, "eyeColorThumbs"},
        {2, [&] { return view->pencilButtons[1]; }, nullptr},
        {3, [&] { return view->mascaraButtons[1]; }, "lashThumbs1"},
        {3, [&] { return view->mascaraButtons[2]; }, "lashThumbs2"},
        {3, [&] { return view->mascaraButtons[3]; }, "lashThumbs3"},
        {3, [&] { return view->mascaraButtons[4]; }, "lashThumbs4"},
        {4, [&] { return view->eyeShadowButton; }, "eyeShadowThumbs"},
        {5, [&] { return view->cheekGlowButton; }, "cheekGlowThumbs"},
        {6, [&] { return view->lipstickButton; }, "lipstickThumbs"},
        {6, [&] { return view->lipGlossButton; }, "lipGlossThumbs"},
        {7, [&] { return view->earringsButton; }, "earringThumbs"},
        {7, [&] { return view->necklaceButton; }, "necklaceThumbs"},
    };
    for (const Step& step : steps) {
        goToPage(step.page);
        engine::Sprite* tool = step.tool();
        SCOPED_TRACE(tool->name());
        tapNode(tool);
        for (const auto& [member, thumbs] : strips) {
            // The null test has to come first: building a std::string from a null pointer is
            // undefined behaviour, and the pencil's step has one.
            const bool open = step.opens && std::string(step.opens) == member;
            for (const engine::Button* b : *thumbs) {
                // A strip can have an empty slot, which has no button to check.
                if (b) {
                    EXPECT_EQ(b->scaleX(), open ? 1.0f : 0.0f) << b->name();
                }
            }
        }
    }
}

// A tap on a thumbnail reaches the scene's own click handler, which logs the tag and chooses.
TEST_F(MakeUpViewCatalogue, ThumbnailTapGoesThroughTheClickHandler) {
    open();
    seconds(1.6f);  // the strip has scrolled to its first thumbnails
    tapNode(view->hairThumbs[4]);
    EXPECT_TRUE(log.sink.contains("onOptionButtonCallback tag : 104"));
    EXPECT_EQ(HairNo, 4);
    // HairNo changes with the tap, but the picture follows half a second later, so the texture is
    // checked only after this wait.
    seconds(0.6f);
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_4.png");
}

// The second tap comes 0.2 seconds after the first, while the catalogue is busy, and must change
// neither HairNo nor the picture. The same tap made 1.2 seconds after the first is accepted, so
// the refusal does not last.
TEST_F(MakeUpViewCatalogue, TwoThumbnailTapsWithinHalfASecondApplyOnlyTheFirst) {
    open();
    seconds(1.6f);  // the strip has scrolled to its first thumbnails
    tapNode(view->hairThumbs[2]);
    seconds(0.2f);
    tapNode(view->hairThumbs[3]);
    EXPECT_EQ(HairNo, 2);
    seconds(0.5f);
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_2.png");
    EXPECT_FALSE(view->hintHand->isVisible());
    seconds(0.5f);
    tapNode(view->hairThumbs[3]);
    seconds(0.6f);
    EXPECT_EQ(HairNo, 3);
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_3.png");
    EXPECT_TRUE(view->hairBack->isVisible());
}

// A pencil is a tool and a choice in one: it sets the eyebrow directly, with no strip to pick
// from, and the doll changes half a second later as for a thumbnail.
TEST_F(MakeUpViewCatalogue, PencilChoosesTheEyebrowAndPulses) {
    open();
    goToPage(2);
    tapNode(view->pencilButtons[4]);
    EXPECT_EQ(WhicheyeBrow, 4);
    EXPECT_EQ(view->currentCategory, 3);
    // The pulse is the only action running on a chosen tool, so a count of 1 means pulsing and 0
    // means at rest.
    EXPECT_EQ(view->pencilButtons[4]->runningActionCount(), 1u);
    EXPECT_EQ(view->pencilButtons[3]->runningActionCount(), 0u);
    EXPECT_EQ(audio.effectCount("btn_click.mp3"), 2u);  // the arrow, then the pencil
    seconds(0.5f);
    EXPECT_EQ(view->eyebrow->frameName(), "makeup_eyebrow_4.png");
    EXPECT_EQ(view->eyebrow->opacity(), 255);
    EXPECT_EQ(view->baseEyebrow->opacity(), 0);
    EXPECT_EQ(sparkles(), 1u);
    EXPECT_EQ(audio.effectCount("particle.mp3"), 1u);

    // Another pencil takes the pulse over; the first stops where its pulse was.
    tapNode(view->pencilButtons[1]);
    EXPECT_EQ(view->pencilButtons[4]->runningActionCount(), 0u);
    const float stoppedAt = view->pencilButtons[4]->scaleX();
    EXPECT_EQ(view->pencilButtons[1]->runningActionCount(), 1u);
    // If the first pencil were still pulsing, its scale would have moved during this time.
    seconds(0.3f);
    EXPECT_EQ(view->pencilButtons[4]->scaleX(), stoppedAt);
}

TEST_F(MakeUpViewCatalogue, BrushOpensItsFamilyAndAnyOtherTouchEndsThePulse) {
    open();
    goToPage(3);
    tapNode(view->mascaraButtons[4]);
    // The view keeps the family being browsed in lashFamily, apart from the worn one in
    // WhichEyelash. Choosing a style copies the first into the second.
    EXPECT_EQ(view->lashFamily, 4);
    EXPECT_EQ(WhichEyelash, 0) << "the look takes the family with a style";
    EXPECT_EQ(view->currentCategory, 4);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(view->lashThumbs4[i]->scaleX(), 1.0f) << i;
    EXPECT_EQ(view->lashThumbs1[1]->scaleX(), 0.0f);
    // The scroll area's height follows the family: 8.6 rows of 130 make 1118 for the ten styles
    // here, and 4.3 rows make 559 for family 1 below.
    EXPECT_FLOAT_EQ(view->thumbScroll->innerSize().height, 8.6f * 130);
    EXPECT_EQ(view->mascaraButtons[4]->runningActionCount(), 1u);
    // The point lies away from the brushes, so this shows that a touch need not land on another
    // tool to end the pulse.
    tap({384, 700});
    EXPECT_EQ(view->mascaraButtons[4]->runningActionCount(), 0u);

    // The leftmost brush is family 1, with four rows' height.
    tapNode(view->mascaraButtons[1]);
    EXPECT_EQ(view->lashFamily, 1);
    EXPECT_EQ(view->lashThumbs1[5]->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view->thumbScroll->innerSize().height, 4.3f * 130);
}

// A brush only opens its family; the look names a family once one of its styles is chosen, so
// it always names the lashes the doll shows.
TEST_F(MakeUpViewCatalogue, BrushWithoutAStyleLeavesTheLookOnTheLashesShown) {
    open();
    goToPage(3);
    tapNode(view->mascaraButtons[4]);
    view->onOptionButtonCallback(view->lashThumbs4[7]);
    seconds(0.6f);
    ASSERT_EQ(view->lashesOpen->frameName(), "makeup_ela_4_7_open.png");
    tapNode(view->mascaraButtons[1]);
    // No change is expected. The wait gives an application started by the brush the time to land,
    // so that it would show in the checks below.
    seconds(0.6f);
    EXPECT_EQ(WhichEyelash, 4);
    EXPECT_EQ(EyelashNo, 7);
    EXPECT_EQ(view->lashesOpen->frameName(), "makeup_ela_4_7_open.png");

    // Family and style must change together with the click, before the picture does. If only the
    // style changed, the look would name 4/3 while family 1 was being browsed.
    view->onOptionButtonCallback(view->lashThumbs1[3]);
    EXPECT_EQ(WhichEyelash, 1);
    EXPECT_EQ(EyelashNo, 3);
    seconds(0.6f);
    EXPECT_EQ(view->lashesOpen->frameName(), "makeup_ela_1_3_open.png");
    EXPECT_EQ(view->lashesClosed->frameName(), "makeup_ela_1_3_close.png");
}

TEST_F(MakeUpViewCatalogue, ToolOnAParkedPageDoesNothing) {
    open();
    // The eye-shadow button's page-local rectangle covers this point, but its page is parked.
    tap(view->eyeShadowButton->position());
    // Category 1 is the one open() leaves open; had the button answered, this would be 5. A
    // button's position is relative to its page, and page 4 is parked off screen, so the button is
    // not really at the tapped point.
    EXPECT_EQ(view->currentCategory, 1);
}

using MakeUpViewApply = MakeUpFixture;

// The doll as the remover leaves her: the item's layer hidden and clear, the natural one full.
void wipedAway(engine::Sprite* item, engine::Sprite* natural) {
    // The layer is both hidden and clear, so an application that restores only one of the two
    // still leaves the item unseen. If the natural layer stayed at 255, it would show together
    // with the new item.
    item->setVisible(false);
    item->setOpacity(0);
    natural->setOpacity(255);
}

// Every category's application, row by row: the layer it changes and the bursts it makes.
TEST_F(MakeUpViewApply, ApplicationTable) {
    // The functions take the view as an argument because each row builds a new scene, and a view
    // captured when the table was made would be out of date. A thumb function may also prepare the
    // scene, as it runs just before the click.
    struct Row {
        const char* what;
        int page;
        std::function<engine::Button*(MakeUpView*)> thumb;
        std::function<void(MakeUpView*)> check;
        // The number of sparkle bursts that this one application adds.
        size_t bursts;
    };
    const Row rows[] = {
        {"hairstyle 9", 1, [](MakeUpView* v) { return v->hairThumbs[9]; },
         [](MakeUpView* v) {
             EXPECT_EQ(v->hair->textureFile(), "makeup_hairstyle_9.png");
             EXPECT_TRUE(v->hairBack->isVisible());
             EXPECT_EQ(v->hairBack->textureFile(), "makeup_hairstyle_9_back.png");
         },
         1},
        {"hairstyle 8", 1, [](MakeUpView* v) { return v->hairThumbs[8]; },
         [](MakeUpView* v) { EXPECT_FALSE(v->hairBack->isVisible()); }, 1},
        {"eye colour 3", 1, [](MakeUpView* v) { return v->eyeColorThumbs[3]; },
         [](MakeUpView* v) { EXPECT_EQ(v->eyeColor->frameName(), "makeup_eyecolor_3.png"); }, 1},
        {"lashes 2/3", 3,
         [](MakeUpView* v) {
             // This stands in for a tap on brush 2. The picture needs the family as well as the
             // style: 2 and 3 give makeup_ela_2_3.
             v->lashFamily = 2;
             return v->lashThumbs2[3];
         },
         [](MakeUpView* v) {
             EXPECT_EQ(v->lashesOpen->frameName(), "makeup_ela_2_3_open.png");
             EXPECT_EQ(v->lashesClosed->frameName(), "makeup_ela_2_3_close.png");
             EXPECT_EQ(v->lashesOpen->opacity(), 255);
             EXPECT_EQ(v->baseLashes->opacity(), 0);
             EXPECT_TRUE(v->hueSlider->isVisible());
         },
         1},
        {"eye shadow 4", 4, [](MakeUpView* v) { return v->eyeShadowThumbs[4]; },
         [](MakeUpView* v) {
             EXPECT_EQ(v->eyeShadow->frameName(), "makeup_eyeshadow_4.png");
             EXPECT_EQ(v->eyeShadow->opacity(), 255);
             EXPECT_TRUE(v->hueSlider->isVisible());
         },
         1},
        {"cheek colour 5", 5, [](MakeUpView* v) { return v->cheekGlowThumbs[5]; },
         [](MakeUpView* v) {
             EXPECT_EQ(v->cheekGlow->frameName(), "makeup_cheekglow_5.png");
             EXPECT_EQ(v->cheekGlow->opacity(), 255);
         },
         1},
        {"lipstick 6", 6, [](MakeUpView* v) { return v->lipstickThumbs[6]; },
         [](MakeUpView* v) {
             EXPECT_EQ(v->lips->frameName(), "makeup_lipstick_6.png");
             EXPECT_EQ(v->baseLips->opacity(), 0);
         },
         1},
        // After a wipe the remover has hidden the item's layer and raised the natural one in full.
        {"lashes 2/3 after a wipe", 3,
         [](MakeUpView* v) {
             // The wipe is set up by hand, after the page turn and before the click, so the row
             // tests the application without depending on the remover.
             wipedAway(v->lashesOpen, v->baseLashes);
             v->lashFamily = 2;
             return v->lashThumbs2[3];
         },
         [](MakeUpView* v) {
             EXPECT_TRUE(v->lashesOpen->isVisible());
             EXPECT_EQ(v->lashesOpen->opacity(), 255);
             EXPECT_EQ(v->baseLashes->opacity(), 0);
         },
         1},
        {"lipstick 6 after a wipe", 6,
         [](MakeUpView* v) {
             wipedAway(v->lips, v->baseLips);
             return v->lipstickThumbs[6];
         },
         [](MakeUpView* v) {
             EXPECT_TRUE(v->lips->isVisible());
             EXPECT_EQ(v->lips->opacity(), 255);
             EXPECT_EQ(v->baseLips->opacity(), 0);
         },
         1},
        {"lip gloss 810", 6, [](MakeUpView* v) { return v->lipGlossThumbs[10]; },
         [](MakeUpView* v) { EXPECT_EQ(v->lips->frameName(), "makeup_lipstick_20.png"); }, 1},
        {"earrings 5", 7, [](MakeUpView* v) { return v->earringThumbs[5]; },
         [](MakeUpView* v) {
             EXPECT_EQ(v->earrings->frameName(), "makeup_earring_5.png");
             EXPECT_EQ(v->earrings->opacity(), 255);
             EXPECT_TRUE(v->earrings->isVisible());
         },
         2},
        {"necklace 7", 7, [](MakeUpView* v) { return v->necklaceThumbs[7]; },
         [](MakeUpView* v) {
             EXPECT_EQ(v->necklace->frameName(), "makeup_necklace_7.png");
             EXPECT_EQ(v->necklace->opacity(), 255);
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The reset must come before open(). Otherwise the item chosen in one row would already be
        // worn in the next, and its check could pass without any application.
        resetLookState();
        open();
        goToPage(row.page);
        // Bursts and sounds are compared with their counts just before the click, so whatever
        // earlier rows or page turns added does not matter.
        const size_t before = sparkles();
        const size_t sounds = audio.effectCount("particle.mp3");
        view->onOptionButtonCallback(row.thumb(view));
        // The two waits stand on either side of the half-second delay: nothing may have landed at
        // 0.45 seconds, and everything must have by 0.55.
        seconds(0.45f);
        EXPECT_EQ(sparkles(), before) << "applied early";
        seconds(0.1f);
        row.check(view);
        EXPECT_EQ(sparkles() - before, row.bursts);
        // The sound belongs to the application and not to the burst: the earrings make two bursts
        // but still play it once.
        EXPECT_EQ(audio.effectCount("particle.mp3") - sounds, 1u);
        EXPECT_FALSE(view->isApplying);
    }
}

TEST_F(MakeUpViewApply, NothingForTheUnusedCategoryButTheBusyFlagClears) {
    open();
    view->isApplying = true;
    // The state of a click in progress is set by hand, with a category that has no thumbnails.
    // ApplyItem goes by pendingCategory, and even with nothing to apply it must lower the flag, or
    // later clicks would be refused.
    view->pendingCategory = 6;
    const size_t before = sparkles();
    view->ApplyItem(0);
    EXPECT_FALSE(view->isApplying);
    EXPECT_EQ(sparkles(), before);
}

TEST_F(MakeUpViewApply, ClicksWhileBusyDoNotKeepTheCatalogueBusyLonger) {
    EarringNo = 4;
    open();
    goToPage(7);
    tapNode(view->earringsButton);
    // Taking the earrings off applies nothing later, so only the busy time clears the flag.
    view->onOptionButtonCallback(view->earringThumbs[0]);
    // The first click keeps the catalogue busy until 0.5 seconds. The click at 0.3 must be refused
    // without restarting that time; if it did restart it, the flag would stay up until 0.8.
    seconds(0.3f);
    view->onOptionButtonCallback(view->earringThumbs[5]);
    ASSERT_TRUE(view->isApplying);
    seconds(0.2f);
    // The waits add up to exactly the busy time, so one more frame carries the clock past the
    // limit.
    frames(1);
    EXPECT_FALSE(view->isApplying);
    // The value 5 from the refused click must not have been stored.
    EXPECT_EQ(EarringNo, 0);
}

TEST_F(MakeUpViewApply, ChosenItemReachesTheDollWhenAnotherCategoryOpensMeanwhile) {
    open();
    tapNode(view->eyeColorButton);
    view->onOptionButtonCallback(view->eyeColorThumbs[3]);
    // The eye colour is due 0.5 seconds after its click, so at 0.2 it is still on its way, and the
    // later wait of 0.4 takes the clock to 0.6, past its landing.
    seconds(0.2f);
    tapNode(view->hairButton);  // opens the hairstyles before the eye colour lands
    EXPECT_EQ(view->currentCategory, 1);
    seconds(0.4f);
    EXPECT_EQ(view->eyeColor->frameName(), "makeup_eyecolor_3.png");
    // An application that went by the open category instead of the chosen one would have put
    // hairstyle 3 here.
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_1.png");
    // The burst lands on the eyes, not on the hair.
    engine::Node* burst = lastSparkle();
    ASSERT_NE(burst, nullptr);
    // Burst places are given in the doll body's own coordinates, so they are converted to world
    // coordinates before comparing.
    EXPECT_EQ(burst->position(), view->dollBody->localToWorld(Vec2(424, 630)));
}

TEST_F(MakeUpViewApply, PencilTouchedWhileAChoiceIsOnItsWayLetsBothLand) {
    open();
    goToPage(2);
    // The handler is called directly because the hairstyle tool is not on this page.
    view->onOptionButtonCallback(view->hairThumbs[5]);
    seconds(0.2f);
    // Unlike a thumbnail, a pencil is accepted while the catalogue is busy. The hair lands at 0.5
    // seconds and the eyebrow at 0.7, and neither may cancel or replace the other.
    tapNode(view->pencilButtons[2]);
    seconds(0.6f);
    EXPECT_EQ(view->hair->textureFile(), "makeup_hairstyle_5.png");
    EXPECT_TRUE(view->hairBack->isVisible());
    EXPECT_EQ(view->eyebrow->frameName(), "makeup_eyebrow_2.png");
    EXPECT_EQ(sparkles(), 2u);
}

TEST_F(MakeUpViewApply, EarringCopyFliesTintedAndIsGoneWhenItLands) {
    // A quarter of the slider is a quarter of the hue circle: 25 percent of 360 is 90 degrees, the
    // angle used for the expected matrix below.
    EarringPercent = 25;
    open();
    goToPage(7);
    view->onOptionButtonCallback(view->earringThumbs[5]);
    auto* copy = static_cast<engine::Sprite*>(view->sidePanelLayer->childByName("flyingItem"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frameName(), "makeup_earring_5.png");
    // The copy starts at scale 0 and grows on the way, which the check at 0.3 seconds confirms.
    EXPECT_EQ(copy->scaleX(), 0.0f);
    ASSERT_NE(copy->programState(), nullptr);
    // The copy's state is the latest manager's, at 90 degrees.
    float m[3][3];
    // The angle is passed in radians: 90 / 360 is 0.25, and 0.25 of a full turn of about 6.2832 is
    // about 1.5708.
    HueManger::hueMatrix(m, float(double(90.0f / 360.0f) * 6.283185307179586));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(huemanger->hueMat[i][j], m[i][j]);
    seconds(0.3f);
    EXPECT_GT(copy->scaleX(), 0.0f);
    seconds(0.3f);
    // The copy is looked up again by name, because the earlier pointer must not be used once the
    // copy has been removed.
    EXPECT_EQ(view->sidePanelLayer->childByName("flyingItem"), nullptr);
    EXPECT_EQ(view->earrings->frameName(), "makeup_earring_5.png");
}

TEST_F(MakeUpViewApply, CheekColourParticleFliesToOnePointAndBurstsAtAnother) {
    open();
    goToPage(5);
    view->onOptionButtonCallback(view->cheekGlowThumbs[2]);
    engine::Node* flying = view->sidePanelLayer->childByName("moveParticle");
    ASSERT_NE(flying, nullptr);
    // The flight ends at half a second. The particle is then hidden but still exists, unlike the
    // earring copy, so the same pointer can be used for the checks.
    seconds(0.55f);
    EXPECT_EQ(flying->position(), view->dollBody->localToWorld(Vec2(311, 515)));
    EXPECT_FALSE(flying->isVisible());
    engine::Node* burst = lastSparkle();
    ASSERT_NE(burst, nullptr);
    // The burst is 84 units to the right of where the particle stopped, at the same height in the
    // body's coordinates. The two points are separate values and must not be merged into one.
    EXPECT_EQ(burst->position(), view->dollBody->localToWorld(Vec2(395, 515)));
}

}  // namespace
