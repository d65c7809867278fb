// The dress-up scene as built from the look state, its two category pages and its catalogue:
// opening categories, the thumbnail click's accepted tags, page tests and busy guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DressupViewFixture.h"

namespace {

using dressup_test::buttonAt;
using dressup_test::DressupFixture;
using engine::Vec2;

using DressupViewBuild = DressupFixture;

// Every thumbnail array with its item range.
std::vector<std::pair<const Thumbs*, glimmer::assets::ItemRange>> allThumbs(const DressupView* v) {
    namespace A = glimmer::assets;
    // The pointers lead into the view's own arrays, so the list is good only while that view
    // lives. Indexes come from the item range and not from 0 or 1, because strips start
    // differently: braceletThumbs has an item 0, while the dress strip is read from item 1.
    return {{&v->dressThumbs, A::kDressThumbs},       {&v->sandalThumbs, A::kSandalThumbs},
            {&v->braceletThumbs, A::kBraceletThumbs}, {&v->topThumbs, A::kTopThumbs},
            {&v->hairThumbs, A::kHairThumbs},         {&v->socksThumbs, A::kSocksThumbs},
            {&v->earringThumbs, A::kEarringThumbs},   {&v->handItemThumbs, A::kHandItemThumbs},
            {&v->necklaceThumbs, A::kNecklaceThumbs}, {&v->backgroundThumbs, A::kBackgroundThumbs},
            {&v->bottomThumbs, A::kBottomThumbs}};
}

// Checks the scene built from the untouched look state, in four passes: the frame and visibility
// of the doll's sprites, the draw order of the view's children, the thumbnails with their tags and
// scales, and the opening state of pages, buttons and logs. Nothing is tapped, so whatever differs
// here comes from building alone.
TEST_F(DressupViewBuild, FreshStartDoll) {
    open();
    // Dress 1 with its front layer; the separates wait hidden.
    EXPECT_EQ(view->dress->textureFile(), "dress_1.png");
    EXPECT_EQ(view->dressFront->textureFile(), "dress_1_front.png");
    for (engine::Sprite* s : {view->dress, view->dressFront}) EXPECT_TRUE(s->isVisible()) << s->name();
    for (engine::Sprite* s : {view->top, view->topFront, view->bottom}) EXPECT_FALSE(s->isVisible()) << s->name();
    // Hidden separates still hold the frames of item 1, so the frame and the visibility are
    // checked apart.
    EXPECT_EQ(view->top->frameName(), "top_1.png");
    EXPECT_EQ(view->topFront->frameName(), "top_1_front.png");
    EXPECT_EQ(view->bottom->frameName(), "bottom_1.png");
    EXPECT_EQ(view->socks->frameName(), "dressup_socks_1.png");
    EXPECT_TRUE(view->socks->isVisible());
    EXPECT_EQ(view->sandals->frameName(), "dressup_sandal_1.png");
    EXPECT_EQ(view->sandals->opacity(), 255);
    EXPECT_EQ(view->hair->frameName(), "dressup_hairstyle_1.png");
    EXPECT_FALSE(view->hairBack->isVisible());
    EXPECT_FALSE(view->handItemBack->isVisible());
    EXPECT_EQ(view->background->textureFile(), "background_1.jpg");
    // The face: eyebrow 1, eye colour 1, lashes 1_1, natural lips, nothing else.
    EXPECT_EQ(view->eyebrow->frameName(), "dresup_eyebrow_1.png");
    EXPECT_EQ(view->eyeColor->frameName(), "dresup_eyecolor_1.png");
    EXPECT_EQ(view->lashesOpen->frameName(), "dressup_ela_1_1_open.png");
    EXPECT_EQ(view->lashesClosed->frameName(), "dressup_ela_1_1_close.png");
    EXPECT_FALSE(view->lashesClosed->isVisible());
    EXPECT_EQ(view->lips->frameName(), "dressup_lipstick_1.png");
    // These sprites are absent by opacity 0, unlike the back layers and the separates, which are
    // switched off by visibility. A check of isVisible() here would say nothing about whether they
    // can be seen.
    for (engine::Sprite* absent : {view->bracelet, view->necklace, view->earrings, view->handItem, view->eyeShadow,
                                   view->eyeGlow, view->cheekGlow, view->cheekShine})
        EXPECT_EQ(absent->opacity(), 0) << absent->name();
    EXPECT_FALSE(view->title->isVisible());

    // The 25 doll layers draw in their order, after the background and before the panels.
    const std::vector<std::string> order = {
        "background", "handItemBack", "dollBody", "socks", "sandals", "hairBack", "dress", "bottom", "top",
        "eyeShadow", "eyeGlow", "eyebrow", "eyes", "eyeColor", "lashesOpen", "lashesClosed", "lips", "cheekGlow",
        "cheekShine", "necklace", "dressFront", "topFront", "bracelet", "handItem", "hair", "earrings",
        "sidePanelLayer", "bottomPanel", "categoryPages/1", "categoryPages/2", "nextPageButton", "prevPageButton",
        "hueSlider", "hintHand"};
    // Walks the children in the view's order and keeps those whose name is in the list. Children
    // with other names are skipped, so new unnamed nodes do no harm, but a listed name that is
    // missing, doubled or out of place makes the comparison below fail.
    std::vector<std::string> drawn;
    for (engine::Node* c : view->children())
        for (const std::string& name : order)
            if (c->name() == name) drawn.push_back(name);
    std::vector<std::string> expectedDrawn = order;
    // The slider sits at z 8, above everything at 0.
    expectedDrawn.erase(expectedDrawn.begin() + long(order.size()) - 2);
    // The list has 34 names, so size - 2 is index 32, hueSlider, just before hintHand. It is taken
    // out there and put back at the end. A name added after hueSlider in the list shifts that
    // index, and the erase must follow it.
    expectedDrawn.push_back("hueSlider");
    EXPECT_EQ(drawn, expectedDrawn);

    // The dress strip open and scrolled to its first items; all 149 thumbnails made once.
    size_t made = 0;
    // All strips share one scroll container. A closed strip stays a child of it at scale 0, so
    // only the open dress strip has scale 1 here.
    for (const auto& [thumbs, items] : allThumbs(view))
        for (int i = items.first; i <= items.last; ++i) {
            engine::Button* b = thumbs->at(size_t(i));
            // An assertion that ends the test, since the lines below read through the pointer.
            ASSERT_NE(b, nullptr);
            ++made;
            EXPECT_EQ(b->parent(), view->thumbScroll->container());
            EXPECT_EQ(b->scaleX(), thumbs == &view->dressThumbs ? 1.0f : 0.0f) << b->name();
        }
    // The total follows from the item ranges, so a longer strip or a new one changes this number.
    EXPECT_EQ(made, 149u);
    // The height is 17.4 rows of 130 each, 2262 in all; 130 is the row height at scale 1.
    EXPECT_FLOAT_EQ(view->thumbScroll->innerSize().height, 17.4f * 130);
    // Opening a strip starts a scroll to its first items, and the offset is read only once that
    // has had time to end.
    seconds(1.6f);
    EXPECT_EQ(view->thumbScroll->scrollOffset(), 0.0f);
    // A tag is the strip's base plus the item number: dress 7 is 100 + 7, bottom 1 is 2000 + 1,
    // bracelet 0 is 300 + 0 and background 10 is 1000 + 10. The click handler has just this tag to
    // tell strip and item.
    EXPECT_EQ(view->dressThumbs[7]->tag(), 107);
    EXPECT_EQ(view->bottomThumbs[1]->tag(), 2001);
    EXPECT_EQ(view->braceletThumbs[0]->tag(), 300);
    EXPECT_EQ(view->backgroundThumbs[10]->tag(), 1010);

    EXPECT_EQ(view->currentCategory, 1);
    EXPECT_EQ(view->currentPage, 1);
    EXPECT_FALSE(view->isApplying);
    EXPECT_EQ(view->categoryButtons[1]->runningActionCount(), 1u) << "the dress button wiggles";
    EXPECT_TRUE(view->hueSlider->isVisible());
    EXPECT_EQ(view->categoryPages[1]->position(), Vec2(0, 0));
    // Before the first turn page 2 waits at 3000. After a turn the page that leaves goes to 5000
    // or -5000 instead, as the arrow test shows.
    EXPECT_EQ(view->categoryPages[2]->position(), Vec2(3000, 0));
    // A button's number does not give its page: 11 sits on page 1 and 10 on page 2.
    EXPECT_EQ(view->categoryButtons[11]->parent(), view->categoryPages[1]);
    EXPECT_EQ(view->categoryButtons[10]->parent(), view->categoryPages[2]);

    // Members carry their names for dumps.
    for (const char* name : {"dress", "topFront", "hairBack", "handItemBack", "dressButton", "bottomButton",
                             "categoryPages/2", "dressThumbs/7", "braceletThumbs/0", "nextPageButton", "hintHand",
                             "hueSlider", "sidePanelLayer", "thumbScroll", "sidePanel"})
        EXPECT_NE(view->findByName(name), nullptr) << name;
    // The name leads to the same node as the array entry, which ties bottomButton to category 11.
    EXPECT_EQ(view->findByName("bottomButton"), view->categoryButtons[11]);
    EXPECT_TRUE(log.sink.contains("w=768.000000  w=1024.000000"));
    EXPECT_TRUE(log.sink.contains("Hairpercent : 0.000000"));
}

// Scenes built from looks other than the fresh one.
TEST_F(DressupViewBuild, SceneFromNonDefaultGlobals) {
    // One look to build from: set changes the globals before the scene is opened, and check reads
    // the finished view. The order matters because the scene takes its look from the globals when
    // it is built.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void(DressupView*)> check;
    };
    const Case cases[] = {
        {"hair 12 with its back layer", [] { HairNo = 12; },
         [](DressupView* v) {
             EXPECT_EQ(v->hair->frameName(), "dressup_hairstyle_12.png");
             EXPECT_TRUE(v->hairBack->isVisible());
             EXPECT_EQ(v->hairBack->frameName(), "dressup_hairstyle_12_back.png");
         }},
        {"hair 4 without", [] { HairNo = 4; }, [](DressupView* v) { EXPECT_FALSE(v->hairBack->isVisible()); }},
        {"hand-held item 1 with its back layer", [] { HandsonNo = 1; },
         [](DressupView* v) {
             EXPECT_EQ(v->handItem->frameName(), "dressup_hand_on_1.png");
             EXPECT_EQ(v->handItem->opacity(), 255);
             EXPECT_TRUE(v->handItemBack->isVisible());
         }},
        {"hand-held item 2 without", [] { HandsonNo = 2; },
         [](DressupView* v) { EXPECT_FALSE(v->handItemBack->isVisible()); }},
        {"bottom 3 with top 1",
         [] {
             BottomNo = 3;
         },
         [](DressupView* v) {
             // Only BottomNo was set, yet the top shows as item 1: choosing one separate brings in
             // the other at its first item and hides both layers of the dress.
             EXPECT_EQ(v->bottom->frameName(), "bottom_3.png");
             EXPECT_EQ(v->top->frameName(), "top_1.png");
             EXPECT_EQ(v->topFront->frameName(), "top_1_front.png");
             for (engine::Sprite* s : {v->bottom, v->top, v->topFront}) EXPECT_TRUE(s->isVisible()) << s->name();
             for (engine::Sprite* s : {v->dress, v->dressFront}) EXPECT_FALSE(s->isVisible()) << s->name();
         }},
        {"top 5 with bottom 1", [] { TopNo = 5; },
         [](DressupView* v) {
             // The mirror of the case above: TopNo alone brings in bottom 1 and hides the dress.
             EXPECT_EQ(v->top->frameName(), "top_5.png");
             EXPECT_EQ(v->topFront->frameName(), "top_5_front.png");
             EXPECT_EQ(v->bottom->frameName(), "bottom_1.png");
             EXPECT_TRUE(v->topFront->isVisible());
             EXPECT_FALSE(v->dress->isVisible());
         }},
        {"dress 8, accessories and a background",
         [] {
             DressNo = 8;
             SocksNo = 3;
             SandalNo = 4;
             BraceletNo = 6;
             NeckLaceNo = 2;
             EarringNo = 11;
             BgNo = 7;
         },
         [](DressupView* v) {
             EXPECT_EQ(v->dress->textureFile(), "dress_8.png");
             EXPECT_EQ(v->dressFront->textureFile(), "dress_8_front.png");
             EXPECT_EQ(v->socks->frameName(), "dressup_socks_3.png");
             EXPECT_EQ(v->sandals->frameName(), "dressup_sandal_4.png");
             EXPECT_EQ(v->bracelet->frameName(), "dressup_bracelet_6.png");
             EXPECT_EQ(v->necklace->frameName(), "dressup_necklace_2.png");
             EXPECT_EQ(v->earrings->frameName(), "dressup_earring_11.png");
             // Accessories that are at opacity 0 on a fresh start turn to 255 once their number is
             // set.
             for (engine::Sprite* s : {v->bracelet, v->necklace, v->earrings}) EXPECT_EQ(s->opacity(), 255);
             EXPECT_EQ(v->background->textureFile(), "background_7.jpg");
         }},
        {"the made-up face",
         [] {
             LensNo = 4;
             WhicheyeBrow = 3;
             WhichEyelash = 4;
             EyelashNo = 7;
             EyeShadowNo = 5;
             IsEyeGlow = true;
             GlowNo = 2;
             IsCheekGlowApply = true;
             LipsNo = 13;
         },
         [](DressupView* v) {
             EXPECT_EQ(v->eyeColor->frameName(), "dresup_eyecolor_4.png");
             EXPECT_EQ(v->eyebrow->frameName(), "dresup_eyebrow_3.png");
             // The lash frame carries two numbers, family then style: WhichEyelash 4 and EyelashNo
             // 7 give 4_7, and the open and closed sprites must agree on both.
             EXPECT_EQ(v->lashesOpen->frameName(), "dressup_ela_4_7_open.png");
             EXPECT_EQ(v->lashesClosed->frameName(), "dressup_ela_4_7_close.png");
             EXPECT_EQ(v->eyeShadow->frameName(), "dressup_eyeshadow_5.png");
             EXPECT_EQ(v->cheekGlow->frameName(), "dressup_cheekglow_2.png");
             EXPECT_EQ(v->lips->frameName(), "dressup_lipstick_13.png");
             // The eye glow and the cheek shine have no numbered frame checked here; their flags
             // show only through the opacity.
             for (engine::Sprite* s : {v->eyeShadow, v->eyeGlow, v->cheekGlow, v->cheekShine})
                 EXPECT_EQ(s->opacity(), 255) << s->name();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the default look. Without this the hair 12 of the first case would
        // still be set in the later ones.
        resetLookState();
        c.set();
        open();
        c.check(view);
    }
}

// Opens the scene in a window twice 768 x 1024, so sx is 2 and positions, scales and row height
// all come out doubled. The window size has to be set before open(), since the layout is worked
// out while the scene is built.
TEST_F(DressupViewBuild, PositionsScaleWithTheWindow) {
    stage().setWindowSize(engine::Size(1536, 2048));
    open();
    EXPECT_EQ(view->sx, 2.0f);
    EXPECT_EQ(view->hair->position(), Vec2(766, 1024));
    EXPECT_EQ(view->hairBack->position(), Vec2(766, 1024));
    EXPECT_EQ(view->dollBody->position(), Vec2(768, 1024));
    EXPECT_EQ(view->dollBody->scaleX(), 2.0f);
    EXPECT_EQ(view->categoryButtons[1]->position(), Vec2(270, 316));
    EXPECT_FLOAT_EQ(view->categoryButtons[1]->scaleX(), 1.6f);
    // Half of this is (723, 159), the point where the page tests tap the next arrow at scale 1.
    EXPECT_EQ(view->nextPageButton->position(), Vec2(1446, 318));
    // 1.8 is 0.9 times sx: the arrow starts a little smaller than sx and reaches sx itself only
    // after its first pulse.
    EXPECT_FLOAT_EQ(view->nextPageButton->scaleX(), 1.8f);
    EXPECT_EQ(view->prevPageButton->rotation(), 180.0f);
    EXPECT_EQ(view->sidePanel->position(), Vec2(1404, 1148));
    EXPECT_EQ(view->thumbScroll->position(), Vec2(1424, 1148));
    EXPECT_FLOAT_EQ(view->thumbRowHeight, 260);
    // The strip shows 3.7 rows at a time, here 3.7 x 260 = 962.
    EXPECT_FLOAT_EQ(view->thumbScroll->viewSize().height, 3.7f * 260);
    EXPECT_EQ(view->bottomPanel->position(), Vec2(768, 174));
    EXPECT_EQ(view->hueSlider->position(), Vec2(55.409f * 2, 582 * 2));
    EXPECT_EQ(view->title->position(), Vec2(340, 1828));
}

using DressupViewPages = DressupFixture;

// Follows one page turn through its timing: the turn counts at once, the pages slide over the next
// moments, and the arrows stay deaf for 1 s. The waits add up, so changing one moves the checks
// after it. Later steps then test both end pages.
TEST_F(DressupViewPages, ArrowsTurnOncePerHoldAndDimAtTheEnds) {
    open();
    // The steps below index page 2, so a single-page table must stop the test here.
    ASSERT_GE(view->lastPage(), 2);
    // Pages count from 1 and entry 0 is unused, hence one entry more than the last page number.
    EXPECT_EQ(view->categoryPages.size(), size_t(view->lastPage()) + 1) << "one page per page the rows use";
    // Opacity 150 marks an arrow that has nowhere to go, 255 one that can turn.
    EXPECT_EQ(view->prevPageButton->opacity(), 150);
    EXPECT_EQ(view->nextPageButton->opacity(), 255);
    tap({45, 159});  // dimmed: nothing
    EXPECT_EQ(view->currentPage, 1);
    EXPECT_TRUE(view->hintHand->isVisible());

    tap({723, 159});
    EXPECT_EQ(view->currentPage, 2);
    // A turn puts away the side panel and the slider although the category stays open; they return
    // when a category button is tapped.
    EXPECT_FALSE(view->sidePanelLayer->isVisible());
    EXPECT_FALSE(view->hueSlider->isVisible());
    EXPECT_FALSE(view->hintHand->isVisible());
    // One click sound after two taps: the tap on the dimmed arrow made none.
    EXPECT_EQ(audio.effectCount("btn_click.mp3"), 1u);
    seconds(0.3f);
    tap({723, 159});  // within the 1 s hold: ignored
    // The hold covers both arrows, so the previous arrow cannot undo a turn that has just begun.
    tap({45, 159});
    EXPECT_EQ(view->currentPage, 2);
    seconds(0.3f);
    // About 0.6 s after the turn the slide is over, though the hold still runs.
    EXPECT_EQ(view->categoryPages[2]->position(), Vec2(0, 0));
    EXPECT_EQ(view->categoryPages[1]->position(), Vec2(-5000, 0));
    EXPECT_EQ(view->prevPageButton->opacity(), 255);
    EXPECT_EQ(view->currentCategory, 1) << "turning keeps the open category";
    seconds(0.5f);
    EXPECT_FLOAT_EQ(view->nextPageButton->scaleX(), 1.0f) << "the pulse settles at sx";

    // Page 1's buttons are dead; page 2's open their category and bring the panel back.
    tap(buttonAt(6));
    EXPECT_EQ(view->currentCategory, 1);
    tap(buttonAt(7));
    EXPECT_EQ(view->currentCategory, 7);
    EXPECT_TRUE(view->sidePanelLayer->isVisible());
    EXPECT_TRUE(view->hueSlider->isVisible());

    // The next arrow dims on the last page the rows use, and only there.
    goToPage(view->lastPage());
    EXPECT_EQ(view->nextPageButton->opacity(), 150);
    tap({723, 159});
    // Waits longer than the hold and the slide, so that a turn wrongly begun would show in the
    // page number.
    seconds(1.1f);
    EXPECT_EQ(view->currentPage, view->lastPage());

    goToPage(1);
    seconds(0.6f);
    // Going back sends page 2 off to the right, the opposite side from the one page 1 left by.
    EXPECT_EQ(view->categoryPages[2]->position(), Vec2(5000, 0));
    EXPECT_EQ(view->prevPageButton->opacity(), 150);
    EXPECT_EQ(view->nextPageButton->opacity(), 255);
}

TEST_F(DressupViewPages, OpeningACategoryMovesTheWiggleAndTheStrip) {
    // Set before open() and different from the default, so that the slider's 42 can only come from
    // the stored value of category 6.
    CrownPercent = 42;
    open();
    seconds(0.3f);
    tap(buttonAt(6));
    EXPECT_EQ(view->currentCategory, 6);
    EXPECT_EQ(view->hueSlider->percent(), 42);
    // Loading the slider must not write back another value to the percent it was loaded from.
    EXPECT_EQ(CrownPercent, 42.0f);
    EXPECT_EQ(audio.effectCount("btn_click.mp3"), 1u);
    EXPECT_EQ(view->categoryButtons[1]->runningActionCount(), 0u);
    // The wiggle turns the button, so stopping it alone could leave the button tilted; the angle
    // has to return to 0 as well.
    EXPECT_EQ(view->categoryButtons[1]->rotation(), 0.0f) << "the old button stands upright";
    EXPECT_EQ(view->categoryButtons[6]->runningActionCount(), 1u);
    EXPECT_EQ(view->categoryButtons[6]->localZOrder(), 50);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(view->socksThumbs[size_t(i)]->scaleX(), 1.0f) << i;
    EXPECT_EQ(view->dressThumbs[1]->scaleX(), 0.0f);
    // The scroll area is resized for the new strip: 8.6 rows of 130, 1118 in place of the dress
    // strip's 2262.
    EXPECT_FLOAT_EQ(view->thumbScroll->innerSize().height, 8.6f * 130);
    seconds(0.4f);
    EXPECT_LT(view->categoryButtons[6]->rotation(), -10.0f) << "tilting left first";
    // With the 0.4 s above this makes 1.6 s since the tap, enough for the scroll to the first
    // items.
    seconds(1.2f);
    EXPECT_EQ(view->thumbScroll->scrollOffset(), 0.0f);
    EXPECT_TRUE(view->hintHand->isVisible()) << "opening a category leaves the hint";
}

// Tapping every row's button on its page opens that row's category, and only its strip's
// thumbnails show, each at full scale. The rows come from the scene, so a new category's button is
// tapped too, and a button hidden under another opens the wrong category.
TEST_F(DressupViewPages, EachButtonOpensItsCategoryAndOnlyItsStripShows) {
    open();
    std::vector<int> numbers;
    for (const Category& c : view->table()) numbers.push_back(c.number);
    ASSERT_GE(numbers.size(), 11u);
    for (int number : numbers) {
        SCOPED_TRACE("category " + std::to_string(number));
        // The result is used without comparing it to end(), which holds because the number was
        // just read from the same table. The reference points into that table.
        const Category& c = *std::find_if(view->table().begin(), view->table().end(),
                                          [&](const Category& r) { return r.number == number; });
        // Only buttons on the current page answer, so the category's page comes first.
        goToPage(c.page);
        seconds(1.1f);
        tapNode(view->categoryButtons.at(size_t(number)));
        ASSERT_EQ(view->currentCategory, number);
        // front() on an empty list is undefined, so an empty row ends the test before it.
        ASSERT_FALSE(c.strips.empty());
        // The local name hides the fixture's open() until the end of the loop body.
        const std::string open = c.strips.front().member;
        for (const engine::Node* b : view->thumbScroll->container()->children()) {
            // The slash is part of the comparison, so a strip whose name merely begins with this
            // one is not counted as open.
            const bool ours = b->name().compare(0, open.size() + 1, open + "/") == 0;
            EXPECT_EQ(b->scaleX(), ours ? 1.0f : 0.0f) << b->name();
        }
    }
}

// Checks the touch log first, then the category buttons while the bottom panel is hidden, which is
// the state the view has during preview.
TEST_F(DressupViewPages, TouchesLogAndDuringPreviewCategoryButtonsAreDead) {
    open();
    tap({384, 600});
    EXPECT_TRUE(log.sink.contains("x=384.000000  y=600.000000"));
    stage().events().touchBegan(0, {100, 500});
    stage().events().touchMoved(0, {120, 530});
    stage().events().touchEnded(0, {120, 530});
    // The drag ends away from where it began, so the logged pair must be the later point and not
    // the first one.
    EXPECT_TRUE(log.sink.contains("120.000000  530.000000 "));
    EXPECT_EQ(view->currentCategory, 1);

    view->bottomPanel->setVisible(false);
    tap(buttonAt(4));
    EXPECT_EQ(view->currentCategory, 1);
    // The same tap works once the panel is back, which shows that its visibility was what blocked
    // the button.
    view->bottomPanel->setVisible(true);
    tap(buttonAt(4));
    EXPECT_EQ(view->currentCategory, 4);
}

using DressupViewCatalogue = DressupFixture;

// Tags against the category that takes them, with its page test; tags outside every accepted
// range change nothing.
TEST_F(DressupViewCatalogue, AcceptedRangesAndPageTests) {
    struct Row {
        int tag;
        int page;
        int32_t* global;  // nullptr: no category takes the tag
        // The value after the click, or -1 when a category knows the tag but does not take it on
        // this page. Tag 320 appears both ways: on page 1 the bracelet stays as it was, on page 2
        // it becomes 320 - 300 = 20.
        int expected;
    };
    const Row rows[] = {
        {150, 1, &DressNo, 50},     {151, 1, nullptr, 0},       {415, 1, &TopNo, 15},
        {416, 1, nullptr, 0},       {2001, 1, &BottomNo, 1},    {1101, 1, nullptr, 0},
        {230, 1, &SandalNo, 30},    {529, 1, &HairNo, 29},      {530, 1, nullptr, 0},
        {615, 1, &SocksNo, 15},     {320, 1, &BraceletNo, -1},  {1001, 1, &BgNo, -1},
        {401, 2, &TopNo, 1},        {2015, 2, &BottomNo, -1},   {201, 2, &SandalNo, -1},
        {501, 2, &HairNo, -1},      {610, 2, &SocksNo, -1},     {320, 2, &BraceletNo, 20},
        {720, 2, &EarringNo, 20},   {815, 2, &HandsonNo, 15},   {920, 2, &NeckLaceNo, 20},
        {1010, 2, &BgNo, 10},       {1000, 2, nullptr, 0},      {1011, 2, nullptr, 0},
    };
    open();
    // A button outside the scene stands in for every thumbnail, so tags that no real thumbnail
    // carries can be sent too. The handler is called directly, and the RefPtr keeps the button
    // alive across the rows.
    engine::RefPtr<engine::Button> probe(engine::Button::create("thumb_dress (1).png"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        goToPage(row.page);
        // Puts the defaults back before the old value is read, so a row cannot pass on what an
        // earlier row chose.
        resetLookState();
        const int before = row.global ? *row.global : 0;
        probe->setTag(row.tag);
        view->onOptionButtonCallback(probe.get());
        EXPECT_TRUE(log.sink.contains("cammmr" + std::to_string(row.tag)));
        // The busy guard and the hidden hint come with every click in the table, even one whose
        // tag is refused.
        EXPECT_TRUE(view->isApplying);
        EXPECT_FALSE(view->hintHand->isVisible());
        const bool acts = row.global && row.expected >= 0;
        if (row.global) {
            EXPECT_EQ(*row.global, acts ? row.expected : before);
        }
        // Only an accepted tag leaves a change waiting to be applied to the doll.
        EXPECT_EQ(applicationPending(), acts);
        // Outlasts the half-second guard; otherwise the next row's click would be ignored.
        seconds(0.6f);
        EXPECT_FALSE(view->isApplying);
    }
}

TEST_F(DressupViewCatalogue, LookRangesMatchTheCatalogueAndTheArt) { expectLookRangesMatchTheCatalogueAndTheArt(); }

// The first and the last thumbnail of every strip set their look value, so the accepted tags
// reach both ends of each strip.
TEST_F(DressupViewCatalogue, FirstAndLastThumbnailOfEveryStripSetTheirValue) {
    // Each row joins a strip's name, a pointer to the array member and the global it sets. A
    // pointer to member names the array without needing a view, so the table can be written before
    // one is open.
    expectStripEndsSetTheirValue({
        {"dressThumbs", &DressupView::dressThumbs, &DressNo},
        {"topThumbs", &DressupView::topThumbs, &TopNo},
        {"bottomThumbs", &DressupView::bottomThumbs, &BottomNo},
        {"sandalThumbs", &DressupView::sandalThumbs, &SandalNo},
        {"hairThumbs", &DressupView::hairThumbs, &HairNo},
        {"socksThumbs", &DressupView::socksThumbs, &SocksNo},
        {"braceletThumbs", &DressupView::braceletThumbs, &BraceletNo},
        {"earringThumbs", &DressupView::earringThumbs, &EarringNo},
        {"handItemThumbs", &DressupView::handItemThumbs, &HandsonNo},
        {"necklaceThumbs", &DressupView::necklaceThumbs, &NeckLaceNo},
        {"backgroundThumbs", &DressupView::backgroundThumbs, &BgNo},
    });
}

// A tap on a thumbnail reaches the scene's own click handler, which logs the tag and chooses.
TEST_F(DressupViewCatalogue, ThumbnailTapGoesThroughTheClickHandler) {
    open();
    seconds(1.6f);  // the strip has scrolled to its first thumbnails
    tapNode(view->dressThumbs[2]);
    EXPECT_TRUE(log.sink.contains("cammmr102"));
    // The global changes with the click itself, while the sprite is looked at only after the wait
    // below.
    EXPECT_EQ(DressNo, 2);
    seconds(0.6f);
    EXPECT_EQ(view->dress->textureFile(), "dress_2.png");
}

TEST_F(DressupViewCatalogue, SecondClickWithinHalfASecondIsIgnored) {
    open();
    seconds(1.6f);  // the strip has scrolled to its first thumbnails
    tapNode(view->dressThumbs[2]);
    EXPECT_EQ(DressNo, 2);
    EXPECT_EQ(TopNo, 0);
    // Still inside the half second, so the tap on dress 3 must leave DressNo at 2.
    seconds(0.2f);
    tapNode(view->dressThumbs[3]);
    EXPECT_EQ(DressNo, 2);
    seconds(0.4f);  // 0.6 s after the first
    // The ignored tap was not queued either: once the guard has ended, the doll wears dress 2.
    EXPECT_EQ(view->dress->textureFile(), "dress_2.png");
    tapNode(view->dressThumbs[3]);
    EXPECT_EQ(DressNo, 3);
    seconds(0.6f);
    EXPECT_EQ(view->dress->textureFile(), "dress_3.png");
    EXPECT_EQ(view->dressFront->textureFile(), "dress_3_front.png");
}

}  // namespace
