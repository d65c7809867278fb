// The dress-up scene's application step with its layering rules, taking accessories off, the
// flights from the thumbnails and the sparkle bursts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DressupViewFixture.h"
#include "GameApp.h"
#include "HueExpect.h"

namespace {

using dressup_test::buttonAt;
using dressup_test::DressupFixture;
using dressup_test::pageOf;
using engine::Vec2;
using namespace hue_expect;

// Checks that clicking a thumbnail sends the choice on a timed flight and then changes the doll,
// the stored look and the sparkles together. Most tests set the global look values, open the
// scene, hand a thumbnail to onOptionButtonCallback or tap it, then advance the clock past the
// landing, a little over half a second later. The look globals outlive a scene, so tests that
// build several scenes call resetLookState before setting up the next case. Flying pieces are
// looked up by name under sidePanelLayer, while the finished bursts belong to the view itself.
const char* plistOf(const engine::Node* n) { return static_cast<const engine::ParticleSystem*>(n)->file().c_str(); }

using DressupViewApply = DressupFixture;

// Every category's application, row by row, with the outfit rules.
TEST_F(DressupViewApply, ApplicationTable) {
    // One click and its expected result. The thumbnail and the checks are functions of the view
    // because the buttons and layers exist only once the scene has been opened, which happens
    // inside the loop, after `before` has set the look.
    struct Row {
        const char* what;
        std::function<void()> before;  // the look the scene is built from
        std::function<engine::Button*(DressupView*)> thumb;
        std::function<void(DressupView*)> check;
        const char* plist;
        size_t bursts;
    };
    const auto none = [] {};
    const Row rows[] = {
        {"dress 4 after top 2 and bottom 6",
         [] {
             TopNo = 2;
             BottomNo = 6;
         },
         [](DressupView* v) { return v->dressThumbs[4]; },
         [](DressupView* v) {
             // The dress has a picture file of its own for each layer, so textureFile is compared
             // here, whereas tops, bottoms and accessories are compared by frameName.
             EXPECT_EQ(v->dress->textureFile(), "dress_4.png");
             EXPECT_EQ(v->dressFront->textureFile(), "dress_4_front.png");
             for (engine::Sprite* s : {v->dress, v->dressFront}) EXPECT_TRUE(s->isVisible()) << s->name();
             for (engine::Sprite* s : {v->top, v->topFront, v->bottom}) EXPECT_FALSE(s->isVisible()) << s->name();
             // A dress replaces both separates: their layers are hidden and their numbers go back
             // to 0, so a scene built later from the look cannot show a top or bottom along with
             // the dress.
             EXPECT_EQ(TopNo, 0);
             EXPECT_EQ(BottomNo, 0);
             EXPECT_EQ(DressNo, 4);
         },
         "SparklingDress.plist", 1},
        {"top 2 over dress 4", [] { DressNo = 4; }, [](DressupView* v) { return v->topThumbs[2]; },
         [](DressupView* v) {
             EXPECT_EQ(DressNo, 0);
             EXPECT_EQ(v->top->frameName(), "top_2.png");
             EXPECT_EQ(v->topFront->frameName(), "top_2_front.png");
             // Only the top was chosen, but removing the dress would leave the doll without a
             // bottom, so picture 1 fills the gap.
             EXPECT_EQ(v->bottom->frameName(), "bottom_1.png");
             for (engine::Sprite* s : {v->top, v->topFront, v->bottom}) EXPECT_TRUE(s->isVisible()) << s->name();
             for (engine::Sprite* s : {v->dress, v->dressFront}) EXPECT_FALSE(s->isVisible()) << s->name();
         },
         "SparklingDress.plist", 1},
        {"bottom 6 under top 1 after a dress", [] { DressNo = 3; }, [](DressupView* v) { return v->bottomThumbs[6]; },
         [](DressupView* v) {
             EXPECT_EQ(DressNo, 0);
             // The filler top is shown without being recorded: top_1 is visible while TopNo stays
             // 0. A stored 0 therefore means "nothing chosen", not "nothing drawn".
             EXPECT_EQ(TopNo, 0);
             EXPECT_EQ(v->bottom->frameName(), "bottom_6.png");
             EXPECT_EQ(v->top->frameName(), "top_1.png");
             EXPECT_EQ(v->topFront->frameName(), "top_1_front.png");
             for (engine::Sprite* s : {v->top, v->topFront, v->bottom}) EXPECT_TRUE(s->isVisible()) << s->name();
             EXPECT_FALSE(v->dress->isVisible());
         },
         "SparklingDress.plist", 1},
        {"sandals 7", none, [](DressupView* v) { return v->sandalThumbs[7]; },
         [](DressupView* v) {
             EXPECT_EQ(v->sandals->frameName(), "dressup_sandal_7.png");
             EXPECT_EQ(v->sandals->opacity(), 255);
             EXPECT_TRUE(v->hueSlider->isVisible());
         },
         "Sparkling.plist", 1},
        {"bracelet 5", none, [](DressupView* v) { return v->braceletThumbs[5]; },
         [](DressupView* v) {
             EXPECT_EQ(v->bracelet->frameName(), "dressup_bracelet_5.png");
             EXPECT_EQ(v->bracelet->opacity(), 255);
             EXPECT_TRUE(v->bracelet->isVisible());
             EXPECT_TRUE(v->hueSlider->isVisible());
         },
         "Sparkling.plist", 1},
        {"hairstyle 12", none, [](DressupView* v) { return v->hairThumbs[12]; },
         [](DressupView* v) {
             EXPECT_EQ(v->hair->frameName(), "dressup_hairstyle_12.png");
             // Hairstyle 12 has a part behind the doll and hairstyle 11 has none. This row proves
             // the back layer appears, and the next one that it is hidden again instead of keeping
             // the picture of 12.
             EXPECT_TRUE(v->hairBack->isVisible());
             EXPECT_EQ(v->hairBack->frameName(), "dressup_hairstyle_12_back.png");
         },
         "Sparkling.plist", 1},
        {"hairstyle 11 after 12", [] { HairNo = 12; }, [](DressupView* v) { return v->hairThumbs[11]; },
         [](DressupView* v) {
             EXPECT_EQ(v->hair->frameName(), "dressup_hairstyle_11.png");
             EXPECT_FALSE(v->hairBack->isVisible());
         },
         "Sparkling.plist", 1},
        {"socks 4", none, [](DressupView* v) { return v->socksThumbs[4]; },
         [](DressupView* v) {
             EXPECT_EQ(v->socks->frameName(), "dressup_socks_4.png");
             EXPECT_TRUE(v->hueSlider->isVisible());
         },
         "Sparkling.plist", 1},
        {"earrings 3", none, [](DressupView* v) { return v->earringThumbs[3]; },
         [](DressupView* v) {
             EXPECT_EQ(v->earrings->frameName(), "dressup_earring_3.png");
             EXPECT_EQ(v->earrings->opacity(), 255);
         },
         "Sparkling.plist", 2},
        {"hand-held item 1", none, [](DressupView* v) { return v->handItemThumbs[1]; },
         [](DressupView* v) {
             EXPECT_EQ(v->handItem->frameName(), "dressup_hand_on_1.png");
             EXPECT_EQ(v->handItem->opacity(), 255);
             // Item 1 uses the back layer and item 3 does not, so the following row starts with 1
             // in the hand to catch a back layer left showing.
             EXPECT_TRUE(v->handItemBack->isVisible());
         },
         "Sparkling.plist", 1},
        {"hand-held item 3 after 1", [] { HandsonNo = 1; }, [](DressupView* v) { return v->handItemThumbs[3]; },
         [](DressupView* v) {
             EXPECT_EQ(v->handItem->frameName(), "dressup_hand_on_3.png");
             EXPECT_FALSE(v->handItemBack->isVisible());
         },
         "Sparkling.plist", 1},
        {"necklace 8", none, [](DressupView* v) { return v->necklaceThumbs[8]; },
         [](DressupView* v) {
             EXPECT_EQ(v->necklace->frameName(), "dressup_necklace_8.png");
             EXPECT_EQ(v->necklace->opacity(), 255);
         },
         "Sparkling.plist", 1},
        {"background 6", none, [](DressupView* v) { return v->backgroundThumbs[6]; },
         [](DressupView* v) { EXPECT_EQ(v->background->textureFile(), "background_6.jpg"); }, "SparklingBg.plist",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        resetLookState();
        row.before();
        open();
        engine::Button* thumb = row.thumb(view);
        // The hundreds of a tag give the category, so 1002 is category 10. Bottoms break the
        // pattern: their tags start at 2000, where dividing would give 20, so they are mapped to
        // category 11 by hand.
        goToPage(dressup_test::pageOf(view, thumb->tag() >= 2000 ? 11 : thumb->tag() / 100));
        // The sound count is compared as a difference, so plays from earlier rows do not matter.
        const size_t sounds = audio.effectCount("particle.mp3");
        view->onOptionButtonCallback(thumb);
        seconds(0.45f);
        // The two waits bracket the landing: nothing may have burst at 0.45 s, and everything must
        // be done by 0.55 s. Changing the flight time means moving both.
        EXPECT_EQ(sparkles(), 0u) << "applied early";
        seconds(0.1f);
        row.check(view);
        ASSERT_EQ(sparkles(), row.bursts);
        for (engine::Node* b : sparkleNodes()) EXPECT_STREQ(plistOf(b), row.plist);
        EXPECT_EQ(audio.effectCount("particle.mp3") - sounds, 1u);
        EXPECT_FALSE(view->isApplying);
    }
}

// Item 0 of every category with a take-off thumbnail takes the item off at the click: nothing
// flies, no application, no burst, no sound. The categories come from the scene's rows, so a new
// one that can be taken off is tried too.
TEST_F(DressupViewApply, ItemZeroTakesOffAtOnce) {
    open();
    // Numbers and look pointers are copied out, not the rows, because the loop below opens new
    // scenes and the rows belong to the view they came from.
    std::vector<std::pair<int, int32_t*>> removable;  // category number and look value
    for (const Category& c : view->table())
        if (c.removable && !c.strips.empty() && c.strips.front().items.first == 0)
            removable.push_back({c.number, c.item});
    // Keeps the test from passing with nothing tried, should the filter above stop matching rows.
    ASSERT_GE(removable.size(), 4u) << "bracelet, earrings, hand-held item and necklace at least";
    for (const auto& [number, item] : removable) {
        SCOPED_TRACE("category " + std::to_string(number));
        resetLookState();
        *item = 1;
        open();
        const Category* c = nullptr;
        // The row is looked up again in the scene just opened, so that its thumbnails and layers
        // are the live ones.
        for (const Category& row : view->table())
            if (row.number == number) c = &row;
        ASSERT_NE(c, nullptr);
        goToPage(c->page);
        engine::Button* thumb = (*c->strips.at(0).thumbs).at(0);
        ASSERT_NE(thumb, nullptr);
        std::vector<engine::Sprite*> layers = {c->pictures.front().layer};
        // Only some categories have a back layer; for the others the pointer is null and must stay
        // out of the list.
        if (c->back.layer) layers.push_back(c->back.layer);
        // Item 1 has to be showing first, or finding the layers hidden after the click would prove
        // nothing.
        for (engine::Sprite* s : layers) ASSERT_TRUE(s->isVisible()) << s->name();
        view->onOptionButtonCallback(thumb);
        EXPECT_EQ(*c->item, 0);
        for (engine::Sprite* s : layers) EXPECT_FALSE(s->isVisible()) << s->name();
        EXPECT_EQ(layers.front()->opacity(), 0);
        EXPECT_FALSE(view->hueSlider->isVisible());
        EXPECT_FALSE(applicationPending());
        EXPECT_EQ(view->sidePanelLayer->childByName("flyingItem"), nullptr);
        // Waits longer than a normal flight, so a burst or sound that was merely delayed would be
        // caught too.
        seconds(0.6f);
        EXPECT_EQ(sparkles(), 0u);
        EXPECT_EQ(audio.effectCount("particle.mp3"), 0u);
    }
}

// The burst positions, on a window twice the canvas so design units and pixels differ.
TEST_F(DressupViewApply, BurstPositionsWithTheLaunchOffset) {
    stage().setWindowSize(engine::Size(1536, 2048));
    // Puts I5 back when the test leaves, including when a failed ASSERT returns early, so the
    // value 11 cannot leak into other tests.
    struct KeepI5 {
        int32_t was = I5;
        ~KeepI5() { I5 = was; }
    } keep;
    I5 = 11;
    struct Row {
        int tag;
        std::vector<Vec2> at;
    };
    // Expected points are design coordinates doubled, with I5 added or subtracted in plain pixels,
    // not doubled with the window. Tag 305 gives x = 559 * 2 - 2 * 11 = 1096 and y = 553 * 2 =
    // 1106; tag 802 adds I5 once, giving x = 575 * 2 + 11 = 1161.
    const Row rows[] = {
        {306, {{302 * 2 - 22, 542 * 2}}},   // bracelet 6: left wrist
        {305, {{559 * 2 - 22, 553 * 2}}},   // bracelet 5: right wrist
        {703, {{355.5f * 2, 785.5f * 2}, {449 * 2, 785.5f * 2}}},
        {802, {{575 * 2 + 11, 570 * 2}}},
        {904, {{401.5f * 2, 711 * 2}}},
        {102, {{340 * 2, 530.5f * 2}}},
        {403, {{408.5f * 2, 866.5f * 2}}},
        {202, {{375 * 2, 197.5f * 2}}},
        {502, {{391 * 2, 839 * 2}}},
        {1002, {{397 * 2, 579.5f * 2}}},
        {604, {{402 * 2, 232 * 2}}},    // socks: between the feet
        {2004, {{402 * 2, 504 * 2}}},   // bottom: the hips
    };
    open();
    // One button stands in for every thumbnail: the callback picks the item from the sender's tag,
    // so changing the tag is enough.
    engine::RefPtr<engine::Button> probe(engine::Button::create("thumb_dress (1).png"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        goToPage(pageOf(view, row.tag >= 2000 ? 11 : row.tag / 100));
        // The scene is not reopened between rows, so earlier bursts are still listed. The new ones
        // are those from index `before` on, which relies on bursts being appended in order.
        const size_t before = sparkles();
        probe->setTag(row.tag);
        view->onOptionButtonCallback(probe.get());
        seconds(0.6f);
        const std::vector<engine::Node*> all = sparkleNodes();
        // Must stop the test on a mismatch, since the loop below indexes by the expected count.
        ASSERT_EQ(all.size() - before, row.at.size());
        for (size_t i = 0; i < row.at.size(); ++i) {
            EXPECT_EQ(all[before + i]->position(), row.at[i]) << i;
            EXPECT_EQ(all[before + i]->scaleX(), 2.0f);
            EXPECT_EQ(all[before + i]->parent(), view);
        }
    }
}

TEST_F(DressupViewApply, BraceletCopyFliesTintedToTheCentreAndKeepsTheHue) {
    BraceletNo = 4;
    BraceletPercent = 25;
    open();
    goToPage(2);
    tap(buttonAt(3));
    seconds(1.6f);
    engine::Button* thumb = view->braceletThumbs[2];
    tapNode(thumb);
    auto* copy = static_cast<engine::Sprite*>(view->sidePanelLayer->childByName("flyingItem"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frameName(), "dressup_bracelet_2.png");
    EXPECT_LT(copy->scaleX(), 0.1f);
    // The copy wears the stored hue from its first frame, so the colour does not jump when the
    // real bracelet takes over.
    expectMat(uploaded(copy), expected(25));
    expectMat(held(huemanger1.get()), expected(25));
    const Vec2 from = copy->position();
    // The copy's position is local to the side panel, so it is converted to world coordinates
    // before being compared with the thumbnail's box.
    EXPECT_TRUE(thumb->worldBoundingBox().contains(view->sidePanelLayer->localToWorld(from)));
    seconds(0.4f);
    EXPECT_GT(copy->scaleX(), 0.7f);
    EXPECT_LT(copy->position().x, from.x);
    // By 0.6 s the copy has been removed, so its pointer must not be used from here on; only the
    // lookup by name is valid.
    seconds(0.2f);
    EXPECT_EQ(view->sidePanelLayer->childByName("flyingItem"), nullptr);
    EXPECT_EQ(view->bracelet->frameName(), "dressup_bracelet_2.png");
    expectMat(uploaded(view->bracelet), expected(25));
}

TEST_F(DressupViewApply, CopyArrivesAtTheCentreAtTheDollsScale) {
    stage().setWindowSize(engine::Size(1536, 2048));
    open();
    goToPage(2);
    view->onOptionButtonCallback(view->necklaceThumbs[3]);
    auto* copy = view->sidePanelLayer->childByName("flyingItem");
    ASSERT_NE(copy, nullptr);
    // Sample the last moment before it is removed, in steps of a millisecond near the end.
    seconds(0.45f);
    float lastScale = 0;
    Vec2 lastAt;
    // The values are read before each step because the copy may be gone after it. The limit of 200
    // steps of 1 ms ends the loop even if the copy is never removed.
    for (int i = 0; i < 200 && view->sidePanelLayer->childByName("flyingItem"); ++i) {
        lastScale = copy->scaleX();
        lastAt = copy->position();
        frames(1, 0.001f);
    }
    // The last sample comes just before arrival, hence the tolerances. The window is twice 768 x
    // 1024, so the doll's scale is 2 and the centre is (768, 1024).
    EXPECT_NEAR(lastScale, 2.0f, 0.02f);
    EXPECT_NEAR(lastAt.x, 768, 5);
    EXPECT_NEAR(lastAt.y, 1024, 5);
}

TEST_F(DressupViewApply, SparkleFliesFromTheThumbnailToWhereTheItemLands) {
    struct Row {
        int category;
        std::function<engine::Button*(DressupView*)> thumb;
        Vec2 to;
    };
    // These categories send a sparkle instead of a copy of the item. Its target need not be the
    // burst point: a bottom's sparkle ends at (384, 512), while its burst is at (402, 504). For
    // sandals and backgrounds the two agree.
    const Row rows[] = {
        {1, [](DressupView* v) { return v->dressThumbs[1]; }, {384, 512}},
        {11, [](DressupView* v) { return v->bottomThumbs[1]; }, {384, 512}},
        {2, [](DressupView* v) { return v->sandalThumbs[1]; }, {375, 197.5f}},
        {10, [](DressupView* v) { return v->backgroundThumbs[1]; }, {397, 579.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        resetLookState();
        open();
        goToPage(pageOf(view, row.category));
        tap(buttonAt(row.category));
        seconds(1.6f);
        tapNode(row.thumb(view));
        engine::Node* flying = view->sidePanelLayer->childByName("moveParticle");
        ASSERT_NE(flying, nullptr);
        EXPECT_TRUE(row.thumb(view)->worldBoundingBox().contains(flying->position()));
        seconds(0.55f);
        // The node can still be read after landing because it is hidden, not removed, unlike the
        // flying copy.
        EXPECT_EQ(flying->position(), row.to);
        EXPECT_FALSE(flying->isVisible());
        EXPECT_EQ(flying->parent(), view->sidePanelLayer) << "kept, hidden, until the scene ends";
    }
}

// A category opened while a choice is on its way: the choice still lands with its own category,
// and the other category is left alone.
TEST_F(DressupViewApply, ChoiceLandsWhenAnotherCategoryOpensMeanwhile) {
    NeckLaceNo = 2;
    open();
    goToPage(2);
    view->onOptionButtonCallback(view->braceletThumbs[5]);
    seconds(0.2f);
    tap(buttonAt(7));  // earrings, none worn
    tap(buttonAt(9));  // necklace 2, worn
    EXPECT_EQ(view->currentCategory, 9);
    // Brings the total to 0.6 s since the click, past the landing, with the necklaces now the open
    // category.
    seconds(0.4f);
    EXPECT_EQ(view->bracelet->frameName(), "dressup_bracelet_5.png");
    EXPECT_EQ(view->bracelet->opacity(), 255);
    EXPECT_EQ(EarringNo, 0);
    EXPECT_EQ(view->earrings->opacity(), 0);
    EXPECT_EQ(view->necklace->frameName(), "dressup_necklace_2.png");
    EXPECT_TRUE(view->necklace->isVisible());
    ASSERT_EQ(sparkles(), 1u);
    // At this window size design units equal pixels, so the point is the one used for tag 305
    // above without the doubling.
    EXPECT_EQ(lastSparkle()->position(), Vec2(559 - 2 * float(I5), 553)) << "the bracelet's burst";

    // A dress on its way while the tops open: the doll wears the dress and the look agrees.
    resetLookState();
    TopNo = 2;
    open();
    view->onOptionButtonCallback(view->dressThumbs[4]);
    seconds(0.2f);
    // Top 2 was worn when the scene was built. Opening the tops in mid-flight must not bring it
    // back or cancel the dress, which still clears TopNo on landing.
    tap(buttonAt(4));
    seconds(0.4f);
    EXPECT_EQ(DressNo, 4);
    EXPECT_EQ(TopNo, 0);
    EXPECT_TRUE(view->dress->isVisible());
    EXPECT_FALSE(view->top->isVisible());
}

}  // namespace
