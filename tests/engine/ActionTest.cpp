// Actions and easings: curve values against reference numbers, property values part-way and at
// the end, time carried across sequence parts and repeat cycles, and actions on a running stage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// Reference values computed offline from the textbook formulas (back overshoot 1.70158, in-out
// overshoot x 1.525, elastic in-out with the period given, or 0.3 x 1.5 when none is).
struct EaseRow {
    const char* name;
    std::function<float(float)> f;
    float expected[5];  // at t = 0.1, 0.25, 0.5, 0.75, 0.9
};

TEST(Easing, MatchesReferenceValuesAndEndpoints) {
    const float ts[5] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
    // The last two rows can be checked by hand at t = 0.25: 1 - 0.75^2 = 0.4375 and 1 - 0.75^3 =
    // 0.578125. The back and elastic curves leave the range 0 to 1 on purpose, so results must not
    // be clamped.
    const std::vector<EaseRow> rows = {
        {"backIn", ease::backIn, {-0.0143142f, -0.0641366f, -0.0876975f, 0.1825903f, 0.5911720f}},
        {"backOut", ease::backOut, {0.4088280f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0143142f}},
        {"backInOut", ease::backInOut, {-0.0375186f, -0.0996818f, 0.5f, 1.0996818f, 1.0375186f}},
        {"circIn", ease::circIn, {0.0050126f, 0.0317542f, 0.1339746f, 0.3385622f, 0.5641101f}},
        {"circInOut", ease::circInOut, {0.0101021f, 0.0669873f, 0.5f, 0.9330127f, 0.9898979f}},
        {"elasticOut 0.3", [](float t) { return ease::elasticOut(t, 0.3f); },
         {1.25f, 0.9116117f, 1.015625f, 1.0055243f, 0.9980469f}},
        {"elasticOut 0.5", [](float t) { return ease::elasticOut(t, 0.5f); },
         {0.8454915f, 1.1767767f, 0.96875f, 1.0055243f, 0.9993965f}},
        {"elasticInOut 0.3", [](float t) { return ease::elasticInOut(t, 0.3f); },
         {-0.0009766f, -0.0078125f, 0.5f, 1.0078125f, 1.0009766f}},
        {"elasticInOut default", [](float t) { return ease::elasticInOut(t, 0); },
         {0.0003392f, 0.0119694f, 0.5f, 0.9880306f, 0.9996608f}},
        {"decelerate 2", [](float t) { return ease::decelerate(t, 2); }, {0.19f, 0.4375f, 0.75f, 0.9375f, 0.99f}},
        {"decelerate 3", [](float t) { return ease::decelerate(t, 3); }, {0.271f, 0.578125f, 0.875f, 0.984375f, 0.999f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // FLOAT_EQ allows only 4 units in the last place, which leaves practically no slack around
        // 0. A curve has to start and end exactly, or an eased action would miss its target.
        EXPECT_FLOAT_EQ(row.f(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(row.f(1.0f), 1.0f);
        // The table is rounded to seven decimals, so the tolerance sits just above that rounding
        // and float error.
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(row.f(ts[i]), row.expected[i], 2e-6f) << "t=" << ts[i];
    }
}

// Steps an action by hand on a node that is not on stage: isolates the action's own timing.
class Driven {
public:
    // Starts the action on a fresh node at once, so a test can step straight away. The RefPtr
    // members keep node and action alive for as long as the driver lives, which is why the raw
    // pointers from node() and action() can be used until then.
    explicit Driven(Action* a) : node_(Node::create()), action_(a) { action_->start(node_.get()); }
    // Takes the caller's node instead, so its state can be set before the action starts, or a
    // second action can continue from where a first one left it.
    Driven(Action* a, Node* n) : node_(n), action_(a) { action_->start(node_.get()); }
    // Steps without asking isDone, which lets tests check that a finished action stays finished.
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) action_->step(dt);
    }
    Node* node() { return node_.get(); }
    Action* action() { return action_.get(); }

private:
    RefPtr<Node> node_;
    RefPtr<Action> action_;
};

// Each action lasts 2 s and is read after 0.5 s and after 2 s, starting from position (10, 20),
// rotation 10, scale 1 and opacity 255. The "To" rows cover the distance to the target: moveTo x
// gives 10 + (110 - 10) / 4 = 35. The "By" rows add to the start: rotateBy gives 10 + 720 / 4 =
// 190 and ends at 730, so rotation is not wrapped at 360. Opacity is read as a whole number:
// fadeTo reaches 255 - 155 / 4 = 216.25 and reads 216.
TEST(Actions, PropertyValuesPartWayAndAtTheEnd) {
    struct Row {
        const char* name;
        // A factory rather than an action, so each one is created only when its row runs.
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        float atQuarter, atEnd;
    };
    const std::vector<Row> rows = {
        {"moveTo x", [] { return actions::moveTo(2, Vec2(110, -30)); }, [](Node* n) { return n->position().x; }, 35, 110},
        {"moveTo y", [] { return actions::moveTo(2, Vec2(110, -30)); }, [](Node* n) { return n->position().y; }, 7.5f, -30},
        {"moveBy x", [] { return actions::moveBy(2, Vec2(40, 8)); }, [](Node* n) { return n->position().x; }, 20, 50},
        {"scaleTo uniform", [] { return actions::scaleTo(2, 3); }, [](Node* n) { return n->scaleY(); }, 1.5f, 3},
        {"scaleTo x", [] { return actions::scaleTo(2, 2, 0.5f); }, [](Node* n) { return n->scaleX(); }, 1.25f, 2},
        {"scaleTo y", [] { return actions::scaleTo(2, 2, 0.5f); }, [](Node* n) { return n->scaleY(); }, 0.875f, 0.5f},
        {"rotateTo", [] { return actions::rotateTo(2, 90); }, [](Node* n) { return n->rotation(); }, 30, 90},
        {"rotateBy", [] { return actions::rotateBy(2, 720); }, [](Node* n) { return n->rotation(); }, 190, 730},
        {"skewBy x", [] { return actions::skewBy(2, 8, 2); }, [](Node* n) { return n->skewX(); }, 2, 8},
        {"skewBy y", [] { return actions::skewBy(2, 8, 2); }, [](Node* n) { return n->skewY(); }, 0.5f, 2},
        {"fadeOut", [] { return actions::fadeOut(2); }, [](Node* n) { return float(n->opacity()); }, 191, 0},
        {"fadeTo", [] { return actions::fadeTo(2, 100); }, [](Node* n) { return float(n->opacity()); }, 216, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RefPtr<Node> n(Node::create());
        // Set before Driven starts the action, because the expected values count from here.
        n->setPosition(10, 20);
        n->setRotation(10);
        Driven d(row.make(), n.get());
        d.step(0.5f);
        EXPECT_NEAR(row.read(n.get()), row.atQuarter, 1e-3f);
        EXPECT_FALSE(d.action()->isDone());
        d.step(1.5f);
        EXPECT_NEAR(row.read(n.get()), row.atEnd, 1e-3f);
        EXPECT_TRUE(d.action()->isDone());
    }
}

TEST(Actions, FadeInStartsFromTheCurrentOpacity) {
    RefPtr<Node> n(Node::create());
    n->setOpacity(0);
    Driven d(actions::fadeIn(1), n.get());
    d.step(0.5f);
    // Halfway is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(n->opacity(), 128, 1);
    d.step(0.5f);
    EXPECT_EQ(n->opacity(), 255);
}

TEST(Actions, SequencePassesLeftoverTimeToTheNextPart) {
    Driven d(actions::sequence({actions::moveBy(1, Vec2(100, 0)), actions::moveBy(1, Vec2(0, 100))}));
    // The 1.5 s reached by the second step split into 0.25 s that finish the first move and 0.5 s
    // for the second, hence y 50. If the leftover were dropped, y would still be 0 there.
    d.step(0.75f);
    EXPECT_NEAR(d.node()->position().x, 75, 1e-3);
    d.step(0.75f);  // 0.5 s into the second part
    EXPECT_NEAR(d.node()->position().x, 100, 1e-4);
    EXPECT_NEAR(d.node()->position().y, 50, 1e-3);
    // This step runs 0.25 s past the end; y must stop at 100 and not overshoot.
    d.step(0.75f);
    EXPECT_NEAR(d.node()->position().y, 100, 1e-4);
    EXPECT_TRUE(d.action()->isDone());
}

TEST(Actions, InstantPartsTakeNoTime) {
    int calls = 0;
    Driven d(actions::sequence({actions::hide(), actions::call([&] { ++calls; }), actions::show(),
                                actions::moveBy(1, Vec2(10, 0)), actions::hide()}));
    EXPECT_FALSE(d.action()->isDone());
    // Hide, call and show all run in this one step and use none of its 0.5 s, so the move gets the
    // full half second and x is 5.
    d.step(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(d.node()->isVisible());
    EXPECT_NEAR(d.node()->position().x, 5, 1e-4);
    d.step(0.5f);  // the move ends exactly here and the trailing hide runs in the same step
    EXPECT_FALSE(d.node()->isVisible());
    EXPECT_TRUE(d.action()->isDone());
    // Stepping a finished sequence must not run its callback again.
    d.step(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST(Actions, SpawnLastsAsLongAsItsLongestPart) {
    // Holds the frame on which the callback ran; -1 means not yet.
    int calledAt = -1;
    int frame = 0;
    Driven d(actions::sequence({actions::spawn({actions::moveBy(1, Vec2(100, 0)), actions::rotateBy(2, 90)}),
                                actions::call([&] { calledAt = frame; })}));
    // The callback reads frame by reference, and the loop leaves it at 4, so the single step after
    // the loop counts as frame 4.
    for (frame = 1; frame <= 3; ++frame) d.step(0.5f);
    EXPECT_NEAR(d.node()->position().x, 100, 1e-4);
    // At 1.5 s the move has been over for half a second while the rotation is at 90 * 1.5 / 2 =
    // 67.5. The callback still waits, since the spawn ends with its 2 s part.
    EXPECT_NEAR(d.node()->rotation(), 67.5f, 1e-3);
    EXPECT_EQ(calledAt, -1);
    d.step(0.5f);  // frame 4: t = 2.0
    EXPECT_EQ(calledAt, 4);
    EXPECT_NEAR(d.node()->rotation(), 90, 1e-4);
}

TEST(Actions, RepeatForeverCarriesOverrunIntoTheNextCycle) {
    Driven d(actions::repeatForever(actions::moveBy(1, Vec2(10, 0))));
    d.step(0.75f, 3);  // 2.25 s: two whole cycles and a quarter
    // Each cycle moves on from where the last one ended: 10 + 10 + 2.5. A cycle that went back to
    // the first start would give 2.5.
    EXPECT_NEAR(d.node()->position().x, 22.5f, 1e-3);
    EXPECT_FALSE(d.action()->isDone());
}

// The main menu's blink: wait 3 s, hide, wait 0.2 s, show, forever. Over 100 cycles every change
// must land within one frame of k * 3.2 s (+ 3 s for the hide); a loop that dropped the overrun
// would be dozens of frames late by the end.
TEST(Actions, BlinkCycleKeepsExactTimeOverManyCycles) {
    const double dt = 1.0 / 60.0;
    Driven d(actions::repeatForever(
        actions::sequence({actions::delay(3), actions::hide(), actions::delay(0.2f), actions::show()})));
    std::vector<double> hides, shows;
    bool visible = true;
    // 321 s is enough for the 100th show at 320 s and stops short of the 101st hide at 323 s, so
    // both lists end with 100 entries.
    for (int frame = 1; frame <= 60 * 321; ++frame) {
        d.step(float(dt));
        // Only changes are recorded, each with the time of the frame on which it is first seen.
        if (d.node()->isVisible() != visible) {
            visible = d.node()->isVisible();
            (visible ? shows : hides).push_back(frame * dt);
        }
    }
    // ASSERT, because the loop below indexes both lists up to 99.
    ASSERT_EQ(hides.size(), 100u);
    ASSERT_EQ(shows.size(), 100u);
    for (size_t k = 0; k < 100; ++k) {
        // One frame of lateness is normal, as a change can only be seen on a frame; the extra 1%
        // absorbs rounding.
        EXPECT_NEAR(hides[k], 3.0 + 3.2 * k, dt * 1.01) << "hide " << k;
        EXPECT_NEAR(shows[k], 3.2 * (k + 1), dt * 1.01) << "show " << k;
        // Being early is held tighter than being late: no hide may come more than a millisecond
        // before its time.
        EXPECT_GE(hides[k], 3.0 + 3.2 * k - 1e-3);
    }
}

TEST(Actions, EasedActionFollowsItsCurve) {
    Driven d(actions::easeBackIn(actions::moveBy(1, Vec2(100, 0))));
    d.step(0.25f);
    // backIn(0.25) is about -0.064, so the node stands near x -6.4, behind its start.
    EXPECT_NEAR(d.node()->position().x, 100 * ease::backIn(0.25f), 1e-3);
    EXPECT_LT(d.node()->position().x, 0);  // the back curve pulls back first
    d.step(0.75f);
    EXPECT_NEAR(d.node()->position().x, 100, 1e-4);

    Driven e(actions::easeElasticOut(actions::scaleTo(1, 2), 0.3f));
    e.step(0.1f);
    // The scale goes from 1 to 2, a distance of 1, so the curve value adds directly: 1 + 1.25 =
    // 2.25 at t = 0.1, beyond the target.
    EXPECT_NEAR(e.node()->scale(), 1 + ease::elasticOut(0.1f, 0.3f), 1e-4);
}

TEST(Actions, ReversedUndoesAndMissingReversesAreNull) {
    // moveBy, delay, hide reversed: show, delay, move back.
    RefPtr<Action> seq(actions::sequence({actions::moveBy(1, Vec2(100, 0)), actions::delay(1), actions::hide()}));
    Driven d(seq.get());
    // 2 s use up the move and the delay, and the trailing hide runs in the same step.
    d.step(2);
    EXPECT_FALSE(d.node()->isVisible());
    // Runs on the same node, from x 100 and hidden. The reverse has to undo both the order of the
    // parts and each part's own effect.
    Driven back(seq->reversed(), d.node());
    // The show comes first and takes no time; the 0.5 s go to the delay, so x has not moved yet.
    back.step(0.5f);
    EXPECT_TRUE(d.node()->isVisible());
    EXPECT_NEAR(d.node()->position().x, 100, 1e-4);
    // Half of this second finishes the delay and half goes to the move back, from 100 to 50.
    back.step(1.0f);
    EXPECT_NEAR(d.node()->position().x, 50, 1e-3);
    back.step(0.5f);
    EXPECT_NEAR(d.node()->position().x, 0, 1e-3);

    // The reverse of an eased move retraces the same path backwards in time.
    RefPtr<Action> eased(actions::easeBackIn(actions::moveBy(1, Vec2(100, 0))));
    RefPtr<Node> n(Node::create());
    n->setPosition(100, 0);
    Driven r(eased->reversed(), n.get());
    r.step(0.25f);
    // A quarter into the reverse matches three quarters of the original: backIn(0.75) is about
    // 0.183, so x is near 18.3. Merely easing the opposite move with the same curve would put it
    // near 106.4 instead.
    EXPECT_NEAR(n->position().x, 100 * ease::backIn(0.75f), 1e-3);

    RefPtr<Node> s(Node::create());
    Driven skew(actions::skewBy(0.2f, 0, 2), s.get());
    skew.step(0.2f);
    Driven unskew(actions::skewBy(0.2f, 0, 2)->reversed(), s.get());
    unskew.step(0.2f);
    EXPECT_NEAR(s->skewY(), 0, 1e-5);

    // scaleTo names only its target and not where it started, so there is nothing to go back to.
    // One such part makes the whole sequence irreversible, and callers must be ready for null.
    EXPECT_EQ(actions::scaleTo(1, 2)->reversed(), nullptr);
    EXPECT_EQ(actions::sequence({actions::delay(1), actions::scaleTo(1, 2)})->reversed(), nullptr);
}

TEST(Actions, CloneRunsIndependently) {
    RefPtr<Action> a(actions::sequence({actions::moveBy(1, Vec2(10, 0)), actions::rotateBy(1, 90)}));
    Driven first(a.get());
    first.step(1.5f);
    // Cloned while the original is 1.5 s in, yet the copy begins at its own first part: x 5 and no
    // rotation after 0.5 s. Stepping it leaves the original at 45 degrees.
    Driven second(a->clone());
    second.step(0.5f);
    EXPECT_NEAR(second.node()->position().x, 5, 1e-4);
    EXPECT_NEAR(second.node()->rotation(), 0, 1e-4);
    EXPECT_NEAR(first.node()->rotation(), 45, 1e-3);
}

TEST(Actions, BadInputIsLoggedNotFatal) {
    // Has to exist before the bad calls, so that their messages are captured.
    ScopedLogCapture log;
    // With nothing to wrap, the wrappers return null instead of an empty action.
    EXPECT_EQ(actions::repeatForever(nullptr), nullptr);
    EXPECT_EQ(actions::easeCircIn(nullptr), nullptr);
    // A null part is left out and the others still run, so this sequence is done after the 1 s
    // move.
    Driven d(actions::sequence({actions::moveBy(1, Vec2(10, 0)), nullptr}));
    d.step(1);
    EXPECT_TRUE(d.action()->isDone());
    // A negative duration still gives a usable action, which is over after its first short step.
    Driven neg(actions::delay(-1));
    neg.step(0.01f);
    EXPECT_TRUE(neg.action()->isDone());
    EXPECT_TRUE(log.sink.contains("repeatForever"));
    EXPECT_TRUE(log.sink.contains("sequence"));
    EXPECT_TRUE(log.sink.contains("bad duration"));
}

// ---- on a running stage ----

class ActionStageTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        // The base fixture goes first; the lines below need its stage.
        StageFixture::SetUp();
        scene = Scene::create();
        stage().runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Plain pointers: the fixture holds no reference to the scene or the node.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// A sequence counts as one action whatever its number of parts, so three run calls give 3. The
// short move ends at 0.5 s and leaves 2, the sequence ends at 1 s and leaves 1, and the endless
// rotation goes only when stopped.
TEST_F(ActionStageTest, RunningActionCountTreatsCompositesAsOneAndStopAllEndsThem) {
    node->run(actions::sequence({actions::delay(0.5f), actions::moveBy(0.5f, Vec2(10, 0))}));
    node->run(actions::repeatForever(actions::rotateBy(1, 360)));
    node->run(actions::moveBy(0.25f, Vec2(0, 10)));
    EXPECT_EQ(node->runningActionCount(), 3u);
    frames(30);  // 0.5 s: the short move is over
    EXPECT_EQ(node->runningActionCount(), 2u);
    // One frame more than the half second needs, so this does not depend on the exact end frame.
    frames(31);
    EXPECT_EQ(node->runningActionCount(), 1u);
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    node->stopAllActions();
    EXPECT_EQ(node->runningActionCount(), 0u);
    // Read after the stop, so any later change would mean that the rotation is still being
    // stepped.
    const float rot = node->rotation();
    frames(10);
    EXPECT_EQ(node->rotation(), rot);
}

TEST_F(ActionStageTest, ActionsAndTimersResumeAfterTheLoopStopsWithNoJump) {
    bool fired = false;
    node->callOnce([&](float) { fired = true; }, 2.0f, "t");
    node->run(actions::moveBy(2, Vec2(100, 0)));
    frames(60);
    const double t = stage().gameTime();
    stage().stopLoop();
    frames(600);  // ten seconds in the background
    // Exact equality: a stopped loop must not advance game time at all.
    EXPECT_EQ(stage().gameTime(), t);
    EXPECT_NEAR(node->position().x, 50, 0.5);
    stage().startLoop();
    // 60 + 54 frames make 1.9 s of game time, so x is 95 and the 2 s timer is still waiting. Had
    // the ten stopped seconds counted, both would be over by now.
    frames(54);
    EXPECT_FALSE(fired);
    EXPECT_NEAR(node->position().x, 95, 0.5);
    // 121 frames in all, one past the 2 s mark.
    frames(7);
    EXPECT_TRUE(fired);
    EXPECT_NEAR(node->position().x, 100, 1e-3);
}

TEST_F(ActionStageTest, RemoveSelfTakesTheNodeOffAtTheRightTime) {
    node->run(actions::sequence({actions::delay(0.5f), actions::removeSelf()}));
    // 29 frames are about 0.483 s and 31 about 0.517 s, so the removal is checked within a frame
    // on either side of 0.5 s.
    frames(29);
    EXPECT_EQ(scene->children().size(), 1u);
    frames(2);
    EXPECT_TRUE(scene->children().empty());
}

}  // namespace

namespace {

// Sixty float steps of 1/60 s add up to a hair under 1.0; whatever runs for a whole number of
// seconds must still end on the frame that reaches it, never one frame late.
TEST_F(ActionStageTest, WholeSecondsEndOnTheirFrameAtSixtyFramesASecond) {
    for (float d : {0.5f, 1.0f, 2.0f, 3.0f, 0.3f}) {
        SCOPED_TRACE(d);
        // Rounded, because 0.3f * 60 need not be exactly 18 and plain truncation could then lose a
        // frame.
        const int due = int(std::lround(d * 60));
        bool called = false, timed = false;
        // moveBy is relative, so each round needs x back at 0 to end at 60.
        node->setPosition(0, 0);
        node->run(actions::moveBy(d, Vec2(60, 0)));
        node->run(actions::sequence({actions::delay(d), actions::call([&] { called = true; })}));
        node->callOnce([&](float) { timed = true; }, d, "t");
        frames(due - 1);
        // The move and the sequence; the timer does not count as an action.
        EXPECT_EQ(node->runningActionCount(), 2u);
        EXPECT_FALSE(called);
        EXPECT_FALSE(timed);
        frames(1);
        EXPECT_EQ(node->runningActionCount(), 0u);
        EXPECT_TRUE(called);
        EXPECT_TRUE(timed);
        EXPECT_FLOAT_EQ(node->position().x, 60);
    }
}

}  // namespace
