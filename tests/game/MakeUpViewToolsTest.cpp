// The make-up tools worked by touch: the two shimmer sponges, the remover, and the doll's eyes
// closing under a sponge.
#include <gtest/gtest.h>

#include "MakeUpViewFixture.h"

namespace {

using engine::Vec2;
using makeup_test::MakeUpFixture;

// Drives every tool with the one touch, id 0: pickUp puts it down, moveTo rubs, release lifts it.
// The tests read the result from the view's layers and from the global look variables. A pickUp
// has to be paired with a release before the next pickUp, even when the tool has already been put
// away by finishing its work.
class MakeUpViewTools : public MakeUpFixture {
protected:
    // Picks a tool up at its button (the touch stays down).
    void pickUp(const engine::Node* button) {
        // The touch is only begun here, so the tool stays in hand for the moveTo calls that
        // follow.
        stage().events().touchBegan(0, centre(button));
        frames(1);
    }
    // Sends separate move events to the same point, with no frame run between them. The tools
    // advance per event, not per distance or time, so times is an exact count of steps: 81 means
    // 81 steps with no time for an action to progress.
    void moveTo(Vec2 p, int times = 1) {
        for (int i = 0; i < times; ++i) stage().events().touchMoved(0, p);
    }
    void release(Vec2 p) {
        stage().events().touchEnded(0, p);
        frames(1);
    }
    // Where the finger goes so the probe, 110 to its left, sits on the eye zone's centre.
    Vec2 overEyes() const { return centre(view->eyeZone) + Vec2(110, 0); }
};

// Each movement over the eyes adds 3 to the shimmer's opacity, so 81 of them give 243. The next
// one finishes the job: the opacity jumps to 254, the flag is set, the sponge leaves the hand and
// a sparkle appears.
TEST_F(MakeUpViewTools, EyeShimmerCompletesOnItsEightySecondMovementWithTheEyesShut) {
    open();
    goToPage(4);
    pickUp(view->eyeGlowButton);
    EXPECT_TRUE(view->isEyeGlowHeld);
    EXPECT_EQ(view->eyeGlowButton->frameName(), "btn_makeup_cheekglow_glow_empty.png");

    moveTo(overEyes(), 81);
    EXPECT_EQ(view->eyeGlow->opacity(), 243);
    EXPECT_FALSE(IsEyeGlow);
    // The probe over the eyes shuts them.
    EXPECT_FALSE(view->eyes->isVisible());
    EXPECT_FALSE(view->eyeColor->isVisible());
    EXPECT_TRUE(view->lashesClosed->isVisible());
    EXPECT_TRUE(view->eyes->isPaused());
    // Counted just before the finishing movement, so that the one sparkle that follows can be tied
    // to it.
    const size_t before = sparkles();

    moveTo(overEyes());
    EXPECT_TRUE(IsEyeGlow);
    EXPECT_EQ(view->eyeGlow->opacity(), 254);
    EXPECT_FALSE(view->isEyeGlowHeld);
    EXPECT_TRUE(view->isEyeGlowDone);
    EXPECT_EQ(view->eyeGlowSponge->position(), Vec2(5000000, 500000));
    EXPECT_EQ(view->eyeGlowButton->frameName(), "btn_makeup_cheekglow_glow.png");
    EXPECT_EQ(sparkles(), before + 1);
    EXPECT_FALSE(view->eyes->isPaused());
    // The sponge is already gone, but the touch is still down and must end before the next pickUp.
    release(overEyes());

    // Done once per visit: picking it up again only keeps it full.
    pickUp(view->eyeGlowButton);
    moveTo(overEyes(), 2);
    EXPECT_EQ(view->eyeGlow->opacity(), 255);
    EXPECT_EQ(sparkles(), before + 1);
    // No second completion takes the sponge out of the hand this time, so it is held until the
    // finger lifts.
    EXPECT_TRUE(view->isEyeGlowHeld);
    release(overEyes());
    EXPECT_FALSE(view->isEyeGlowHeld);
}

// Follows both ways of leaving the eyes: moving the probe away and lifting the finger. Each
// resumes the paused blink but does not show the eyes at once.
TEST_F(MakeUpViewTools, EyesCloseUnderTheProbeAndOpenWithTheBlink) {
    open();
    goToPage(4);
    pickUp(view->eyeGlowButton);
    moveTo(overEyes());
    EXPECT_FALSE(view->eyes->isVisible());
    // Away from the eyes the blink resumes; the eyes come back with its next show step.
    moveTo(overEyes() + Vec2(0, 300));
    // The movement that left the eyes added nothing: the opacity is still 3 from the single one
    // made over them, and the next one over them brings it to 6.
    EXPECT_FALSE(view->eyes->isPaused());
    EXPECT_EQ(view->eyeGlow->opacity(), 3);
    moveTo(overEyes());
    release(overEyes());
    EXPECT_FALSE(view->lashesClosed->isPaused());
    EXPECT_FALSE(view->eyes->isVisible());
    EXPECT_TRUE(view->lashesClosed->isVisible());
    // Long enough for the resumed blink to reach the step that shows the eyes again; just after
    // the release they are still hidden.
    seconds(3.25f);
    EXPECT_TRUE(view->eyes->isVisible());
    EXPECT_FALSE(view->lashesClosed->isVisible());
    // Lifting the finger keeps the partly raised shimmer.
    EXPECT_EQ(view->eyeGlow->opacity(), 6);
}

// With the flag set beforehand the shimmer opens at full opacity, so one movement is enough to
// finish, where starting from nothing takes 82. The sparkle still appears, since the shimmer has
// not been done yet on this visit.
TEST_F(MakeUpViewTools, EyeShimmerOnAtOpeningCompletesOnTheFirstMovement) {
    IsEyeGlow = true;
    open();
    goToPage(4);
    pickUp(view->eyeGlowButton);
    const size_t before = sparkles();
    moveTo(overEyes());
    EXPECT_EQ(sparkles(), before + 1);
    EXPECT_FALSE(view->isEyeGlowHeld);
}

// The cheek sponge adds 5 per movement: 49 give 245, and the 50th completes it at 254. Unlike the
// eye tools it leaves the eyes open.
TEST_F(MakeUpViewTools, CheekShimmerCompletesOnItsFiftiethMovementWithEyesOpen) {
    open();
    goToPage(5);
    pickUp(view->cheekShineButton);
    const Vec2 cheeks = centre(view->cheekZone);
    moveTo(cheeks, 49);
    EXPECT_EQ(view->cheekShine->opacity(), 245);
    EXPECT_TRUE(view->eyes->isVisible());
    EXPECT_FALSE(IsCheekGlowApply);
    moveTo(cheeks);
    EXPECT_TRUE(IsCheekGlowApply);
    EXPECT_EQ(view->cheekShine->opacity(), 254);
    EXPECT_FALSE(view->isCheekShineHeld);
    EXPECT_EQ(view->cheekShineSponge->position(), Vec2(5000000, 500000));
    release(cheeks);
}

// What the remover wipes on each page, on the 51st movement, and the natural layer it raises.
TEST_F(MakeUpViewTools, RemoverTable) {
    // One page's case. The layers are pointers to members, so they are looked up in view after
    // each open() instead of being fixed when the table is built. A null natural, fadedAlong or
    // flag means the page has no such part, and its checks are skipped.
    struct Row {
        int page;
        engine::Sprite* MakeUpView::*zone;
        engine::Sprite* MakeUpView::*wiped;
        engine::Sprite* MakeUpView::*fadedAlong;
        engine::Sprite* MakeUpView::*natural;
        int32_t* look;
        float* percent;
        bool* flag;
    };
    const Row rows[] = {
        {2, &MakeUpView::eyeZone, &MakeUpView::eyebrow, nullptr, &MakeUpView::baseEyebrow, &WhicheyeBrow,
         &EyebrowPercent, nullptr},
        {3, &MakeUpView::eyeZone, &MakeUpView::lashesOpen, nullptr, &MakeUpView::baseLashes, &EyelashNo,
         &LashesPercent, nullptr},
        {4, &MakeUpView::eyeZone, &MakeUpView::eyeShadow, &MakeUpView::eyeGlow, nullptr, &EyeShadowNo,
         &EyeshadowPercent, &IsEyeGlow},
        {5, &MakeUpView::cheekZone, &MakeUpView::cheekGlow, &MakeUpView::cheekShine, nullptr, &GlowNo, &GlowPercent,
         &IsCheekGlowApply},
        {6, &MakeUpView::lipsZone, &MakeUpView::lips, nullptr, &MakeUpView::baseLips, &LipsNo, &LipsPercent, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        resetLookState();
        // The look is global and the previous row's wipe has zeroed part of it, so every row sets
        // it afresh. The values are all non-zero, otherwise the later checks for 0 would pass
        // without any wipe.
        WhicheyeBrow = 2;
        WhichEyelash = 3;
        EyelashNo = 4;
        EyeShadowNo = 2;
        GlowNo = 3;
        LipsNo = 5;
        IsEyeGlow = IsCheekGlowApply = true;
        *row.percent = 40;
        open();
        goToPage(row.page);
        engine::Sprite* wiped = view->*row.wiped;
        // The counts below depend on this start: at 5 per movement, 255 takes exactly 51 movements
        // to reach 0.
        ASSERT_EQ(wiped->opacity(), 255);

        // Pages count from 1 and the buttons from 0, so page 2 uses button 1.
        pickUp(view->removerButtons[row.page - 1]);
        ASSERT_TRUE(view->isRemoverHeld);
        // Button 1 is checked whichever page's button was pressed, as button 5 is after the wipe:
        // the picture changes on the other pages' buttons too.
        EXPECT_EQ(view->removerButtons[1]->frameName(), "btn_makeup_cleaner_empty.png");
        const Vec2 target = centre(view->*row.zone);
        // 255 - 49 * 5 = 10 for the wiped layer, while the natural one has risen to 49 * 5 = 245.
        moveTo(target, 49);
        EXPECT_EQ(wiped->opacity(), 10);
        if (row.natural) {
            EXPECT_EQ((view->*row.natural)->opacity(), 245);
        }
        moveTo(target);
        EXPECT_EQ(wiped->opacity(), 5);
        if (row.natural) {
            EXPECT_EQ((view->*row.natural)->opacity(), 255) << "the natural layer is full on the 50th";
        }
        if (row.fadedAlong) {
            EXPECT_EQ((view->*row.fadedAlong)->opacity(), 5);
        }
        // The chosen item survives until the layer is wholly gone; at opacity 5 it is still
        // recorded.
        EXPECT_NE(*row.look, 0);
        // Pages 2 to 4 are rubbed on the eye zone, which shuts the eyes; the cheeks and lips do
        // not.
        if (row.page <= 4) {
            EXPECT_FALSE(view->eyes->isVisible()) << "eyes open under the remover";
        }

        const size_t before = sparkles();
        moveTo(target);
        EXPECT_EQ(wiped->opacity(), 0);
        EXPECT_FALSE(wiped->isVisible());
        if (row.fadedAlong) {
            EXPECT_EQ((view->*row.fadedAlong)->opacity(), 0);
        }
        EXPECT_EQ(*row.look, 0);
        EXPECT_EQ(*row.percent, 0.0f);
        if (row.flag) {
            EXPECT_FALSE(*row.flag);
        }
        EXPECT_FALSE(view->hueSlider->isVisible());
        EXPECT_FALSE(view->isRemoverHeld);
        // A finished wipe parks the sponge here, whereas lifting the finger without one parks it
        // at (5000000, 500000), as the page seven test shows.
        EXPECT_EQ(view->removerSponge->position(), Vec2(50000, 5000));
        EXPECT_EQ(view->removerButtons[5]->frameName(), "btn_makeup_cleaner.png");
        ASSERT_EQ(sparkles(), before + 1);
        EXPECT_EQ(lastSparkle()->position(), Vec2(411, 609));
        EXPECT_EQ(lastSparkle()->scaleX(), 1.0f);
        // The lashes go back to the first picture of the first set, both open and closed, although
        // the row began with set 3 and item 4.
        if (row.page == 3) {
            EXPECT_EQ(view->lashesOpen->frameName(), "makeup_ela_1_1_open.png");
            EXPECT_EQ(view->lashesClosed->frameName(), "makeup_ela_1_1_close.png");
        }
        // Wiped away, further rubbing changes nothing.
        release(target);
        pickUp(view->removerButtons[row.page - 1]);
        moveTo(target, 3);
        EXPECT_EQ(sparkles(), before + 1);
        release(target);
    }
}

// A choice still on its way when the remover wipes its layer away stays wiped: the look and the
// layer agree at every frame after the wipe, and no picture of item 0 is asked for.
TEST_F(MakeUpViewTools, AWipeWithinHalfASecondOfAChoiceKeepsItWiped) {
    // One page's way of choosing item 3, and the layer and look number that the wipe must then
    // clear.
    struct Row {
        int page;
        engine::Sprite* MakeUpView::*tool;   // opens the category (or, for the pencil, chooses)
        Thumbs MakeUpView::*thumbs;          // null: the tool chooses by itself
        engine::Sprite* MakeUpView::*zone;
        engine::Sprite* MakeUpView::*wiped;
        int32_t* look;
    };
    const Row rows[] = {
        {2, nullptr, nullptr, &MakeUpView::eyeZone, &MakeUpView::eyebrow, &WhicheyeBrow},
        {3, nullptr, &MakeUpView::lashThumbs2, &MakeUpView::eyeZone, &MakeUpView::lashesOpen, &EyelashNo},
        {4, &MakeUpView::eyeShadowButton, &MakeUpView::eyeShadowThumbs, &MakeUpView::eyeZone, &MakeUpView::eyeShadow,
         &EyeShadowNo},
        {5, &MakeUpView::cheekGlowButton, &MakeUpView::cheekGlowThumbs, &MakeUpView::cheekZone, &MakeUpView::cheekGlow,
         &GlowNo},
        {6, &MakeUpView::lipstickButton, &MakeUpView::lipstickThumbs, &MakeUpView::lipsZone, &MakeUpView::lips,
         &LipsNo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        resetLookState();
        WhicheyeBrow = 2;
        WhichEyelash = 2;
        EyelashNo = 4;
        EyeShadowNo = 2;
        GlowNo = 3;
        LipsNo = 5;
        open();
        goToPage(row.page);
        // The choice: pencil 3, or item 3 of the category's strip.
        if (row.page == 2) {
            tapNode(view->pencilButtons[3]);
        } else {
            // The mascara button is an array element, which a pointer to member cannot name, so
            // page 3 leaves tool null and is handled here. Button 2 goes with lashThumbs2 and
            // WhichEyelash = 2.
            tapNode(row.page == 3 ? view->mascaraButtons[2] : view->*row.tool);
            seconds(1.6f);  // the strip has scrolled to its first thumbnails
            tapNode((view->*row.thumbs)[3]);
        }
        // The look number changes as soon as the item is tapped, so the wipe really does meet a
        // choice already made.
        ASSERT_EQ(*row.look, 3);
        // Earlier lines are dropped so that the final check sees only what is logged from the wipe
        // onwards.
        log.sink.lines.clear();
        // The wipe, well within the half second.
        pickUp(view->removerButtons[row.page - 1]);
        // 51 movements take the layer from 255 to 0 without running a frame, which keeps the wipe
        // inside the half second.
        moveTo(centre(view->*row.zone), 51);
        release(centre(view->*row.zone));
        engine::Sprite* wiped = view->*row.wiped;
        // Every frame is checked, not just the last, so a late change by the pending choice is
        // caught even if it is undone afterwards.
        for (int f = 0; f < 60; ++f) {
            EXPECT_EQ(*row.look, 0) << "frame " << f;
            EXPECT_EQ(wiped->opacity(), 0) << "frame " << f;
            EXPECT_FALSE(wiped->isVisible()) << "frame " << f;
            // EXPECT does not stop the loop, so this ends it at the first bad frame instead of
            // repeating the failure up to 60 times.
            if (*row.look != 0 || wiped->isVisible()) break;
            frames(1);
        }
        EXPECT_FALSE(log.sink.contains("not found")) << "a picture of item 0 was asked for";
    }
}

TEST_F(MakeUpViewTools, RemoverIsRefusedOnPageOneAndIdleOnPageSeven) {
    open();
    // The handler is called directly because its return value, the refusal itself, cannot be seen
    // through the stage's events.
    EXPECT_FALSE(view->onTouchBegan([&] {
        engine::Touch* t = new engine::Touch();
        t->autorelease();
        t->begin(0, view->removerButtons[1]->position());  // its page is not tested
        return t;
    }()));
    EXPECT_FALSE(view->isRemoverHeld);

    goToPage(7);
    stage().events().touchBegan(0, view->removerButtons[1]->position());
    frames(1);
    EXPECT_TRUE(view->isRemoverHeld);
    // More than the 51 movements that would wipe a layer on its own page, yet the lips stay at 255
    // while the sponge still follows the finger.
    moveTo(centre(view->lipsZone), 60);
    EXPECT_EQ(view->lips->opacity(), 255);
    EXPECT_EQ(view->removerSponge->position(), centre(view->lipsZone));
    release(centre(view->lipsZone));
    EXPECT_FALSE(view->isRemoverHeld);
    EXPECT_EQ(view->removerSponge->position(), Vec2(5000000, 500000));
}

// On this page the shimmer fades only along with a shadow. With the shimmer alone on, 60
// movements, past the usual 51, leave its opacity and its flag as they were.
TEST_F(MakeUpViewTools, EyeShadowPageRemoverIgnoresShimmerWithoutShadow) {
    IsEyeGlow = true;
    open();
    goToPage(4);
    pickUp(view->removerButtons[3]);
    moveTo(centre(view->eyeZone), 60);
    EXPECT_EQ(view->eyeGlow->opacity(), 255);
    EXPECT_TRUE(IsEyeGlow);
    release(centre(view->eyeZone));
}

}  // namespace
