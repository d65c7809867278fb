// Node geometry (bounding boxes, world/local conversion), drawing order, opacity cascade,
// one-shot calls and the tree's stage bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// The tolerance absorbs float rounding and the three-decimal expectations of the eighth turn: half
// of (100 + 50) times cos 45 is 75 * 0.70711 = 53.033.
void expectRectNear(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// One row of the table: what is set on the node, with the rotation in degrees, and the box
// expected in its parent's coordinates.
struct BoxCase {
    const char* what;
    Vec2 anchor;
    float sx, sy, rotation;
    Rect expected;
};

// Each row places the same content and compares the upright box around the transformed rectangle.
// Scaling by (2, 3) about the bottom-left corner gives 200 x 150 starting at the position itself.
// A quarter turn about the centre swaps the sides, so the box starts at (200 - 25, 300 - 50) =
// (175, 250).
TEST(NodeGeometry, BoundingBoxUnderAnchorScaleAndRotation) {
    // Content 100 x 50 placed at (200, 300).
    const BoxCase cases[] = {
        {"centred anchor", {0.5f, 0.5f}, 1, 1, 0, Rect(150, 275, 100, 50)},
        {"bottom-left anchor, scaled", {0, 0}, 2, 3, 0, Rect(200, 300, 200, 150)},
        {"top-right anchor", {1, 1}, 1, 1, 0, Rect(100, 250, 100, 50)},
        {"mirrored in x", {0.5f, 0.5f}, -1, 1, 0, Rect(150, 275, 100, 50)},
        {"quarter turn", {0.5f, 0.5f}, 1, 1, 90, Rect(175, 250, 50, 100)},
        // Clockwise about the bottom-left corner: the box hangs below the position.
        {"quarter turn about the corner", {0, 0}, 1, 1, 90, Rect(200, 200, 50, 100)},
        {"eighth turn", {0.5f, 0.5f}, 1, 1, 45, Rect(200 - 53.033f, 300 - 53.033f, 106.066f, 106.066f)},
        {"zero x scale", {0.5f, 0.5f}, 0, 1, 30, Rect(200, 300, 0, 0)},
        {"zero y scale", {0.2f, 0.7f}, 2, 0, 0, Rect(200, 300, 0, 0)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh node for every row keeps one row's anchor, scale or rotation from leaking into
        // the next.
        RefPtr<Node> n(Node::create());
        n->setContentSize(Size(100, 50));
        n->setPosition(200, 300);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        Rect box = n->boundingBox();
        expectRectNear(box, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                       c.expected.size.height);
        // A zero on either axis collapses the whole box to a point at the node's position,
        // whatever the anchor or rotation. Without that, the row with zero x scale and a 30 degree
        // turn would still span a slanted line. The empty box must not even contain its own
        // origin, which is the point tested here.
        if (c.sx == 0 || c.sy == 0) {
            EXPECT_TRUE(box.empty());
            EXPECT_FALSE(box.contains(Vec2(200, 300)));
        }
    }
}

TEST(NodeGeometry, RotationIsClockwise) {
    // Neither position nor content size is set, so the expected values are those of the rotation
    // alone.
    RefPtr<Node> n(Node::create());
    n->setRotation(90);
    expectNear(n->localToWorld(Vec2(10, 0)), Vec2(0, -10));  // right turns to down
    expectNear(n->localToWorld(Vec2(0, 10)), Vec2(10, 0));   // up turns to right
}

TEST(NodeGeometry, WorldAndLocalConversionThroughNestedNodes) {
    RefPtr<Node> root(Node::create());
    // Only the root is held by a RefPtr. The raw pointers stay usable because a parent holds a
    // reference to each child for as long as it is attached.
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    parent->setPosition(100, 50);
    parent->setScale(2);

    child->setContentSize(Size(10, 10));
    child->setPosition(10, 10);
    // Unrotated chain: plain arithmetic. Child local (5, 5) is parent (15, 15), world (130, 80).
    expectNear(child->localToWorld(Vec2(5, 5)), Vec2(130, 80));
    // The origin is the parent's position plus twice the child's, 100 + 2 * 10 = 120 and 50 + 2 *
    // 10 = 70, and the side of 10 doubles to 20. This counts on the child's anchor still being at
    // its bottom-left corner.
    expectRectNear(child->worldBoundingBox(), 120, 70, 20, 20);

    // Rotation, skew and uneven scale are now mixed so that a wrong multiplication order shows up;
    // with plain scaling and offsets many such errors cancel out.
    parent->setRotation(30);
    parent->setSkewX(10);
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setContentSize(Size(40, 40));
    child->setRotation(-45);
    child->setScale(0.5f, 1.5f);
    // The anchor point always sits at the node's position in its parent.
    expectNear(child->localToWorld(Vec2(20, 20)), parent->localToWorld(Vec2(10, 10)));
    // The first check is a round trip through the child's full chain. The second pins
    // localTransform() as the step from child to parent space, equal to going up to the world and
    // back down into the parent. Points outside the 40 x 40 content are included because
    // conversion is not limited to it.
    for (Vec2 p : {Vec2(0, 0), Vec2(40, 0), Vec2(-13.5f, 77), Vec2(3, -8)}) {
        expectNear(child->worldToLocal(child->localToWorld(p)), p);
        expectNear(parent->worldToLocal(child->localToWorld(p)), child->localTransform().apply(p));
    }
    // A singular chain cannot be inverted; conversion must not produce NaN.
    parent->setScale(0);
    // Only NaN is ruled out; which point comes back for a chain that cannot be inverted is left
    // open.
    Vec2 back = child->worldToLocal(Vec2(1, 2));
    EXPECT_FALSE(std::isnan(back.x) || std::isnan(back.y));
}

TEST(NodeTree, ChildrenSortByZThenArrival) {
    RefPtr<Node> root(Node::create());
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        root->addChild(n, z, std::string(name));
        return n;
    };
    Node* a = add("a", 1);
    add("b", -1);
    add("c", 0);
    add("d", 1);
    add("e", 0);
    // The order is read straight from children(), so the list itself has to be sorted by the time
    // it is asked for, without a frame being run.
    auto names = [&] {
        std::string s;
        for (Node* n : root->children()) s += n->name();
        return s;
    };
    // By z: b at -1, then c and e at 0, then a and d at 1. Within a level the earlier arrival
    // comes first, so c precedes e although a was added before both.
    EXPECT_EQ(names(), "bcead");
    // Setting the z again counts as a new arrival among equals.
    a->setLocalZOrder(1);
    EXPECT_EQ(names(), "bceda");
    a->setLocalZOrder(-5);
    // A z below all others takes a to the front, while the rest keep their relative order.
    EXPECT_EQ(names(), "abced");
    EXPECT_EQ(root->childByName("d")->localZOrder(), 1);
}

TEST(NodeTree, AddingAParentedNodeIsRefused) {
    ScopedLogCapture log;
    RefPtr<Node> p1(Node::create()), p2(Node::create());
    Node* c = Node::create();
    p1->addChild(c);
    // The second addChild leaves both trees as they were and writes a single log line. To move a
    // node, it has to be removed from its first parent before it is added to another.
    p2->addChild(c);
    EXPECT_EQ(c->parent(), p1.get());
    EXPECT_TRUE(p2->children().empty());
    EXPECT_EQ(log.sink.lines.size(), 1u);
}

TEST(NodeLook, OpacityCascadesOnlyThroughCascadingParents) {
    RefPtr<Node> top(Node::create());
    Node* mid = Node::create();
    Node* leaf = Node::create();
    top->addChild(mid);
    mid->addChild(leaf);
    top->setOpacity(128);
    mid->setOpacity(128);
    leaf->setOpacity(255);
    // Without cascading set, each node shows just its own opacity, so the 128 of the two ancestors
    // has no effect on the leaf.
    EXPECT_EQ(leaf->displayedOpacity(), 255);
    EXPECT_EQ(mid->displayedOpacity(), 128);

    top->setCascadeOpacity(true);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 = 64.25, shown as 64.
    EXPECT_EQ(mid->displayedOpacity(), 64);
    EXPECT_EQ(leaf->displayedOpacity(), 255);  // mid does not pass its opacity on

    mid->setCascadeOpacity(true);
    // Now the chain is unbroken. The leaf's own 255 is a factor of one, so it shows the 64
    // displayed by mid rather than the 128 that was set on it.
    EXPECT_EQ(leaf->displayedOpacity(), 64);
    top->setCascadeOpacity(false);
    // Switching the top off must reach the leaf two levels down: mid is back at 128 and still
    // passes that on.
    EXPECT_EQ(leaf->displayedOpacity(), 128);
    mid->setOpacity(0);
    EXPECT_EQ(leaf->displayedOpacity(), 0);
}

TEST(NodeIdentity, ClassNameDropsTheEngineNamespace) {
    RefPtr<Node> n(Node::create());
    RefPtr<Sprite> s(Sprite::createEmpty());
    RefPtr<Scene> sc(Scene::create());
    EXPECT_EQ(n->className(), "Node");
    EXPECT_EQ(s->className(), "Sprite");
    EXPECT_EQ(sc->className(), "Scene");
}

TEST(RefPool, DrainReleasesThePoolsReferenceOnly) {
    // The destructor reports through a flag owned by the test, so the flag has to outlive the
    // probe and can be read after the object is gone.
    struct Probe : Ref {
        explicit Probe(bool* d) : dead(d) {}
        ~Probe() override { *dead = true; }
        bool* dead;
    };
    auto& pool = AutoreleasePool::instance();
    // Empties the pool of whatever earlier tests left in it, so that the two probes are its only
    // content.
    pool.drain();
    bool keptDead = false, droppedDead = false;
    Probe* kept = new Probe(&keptDead);
    Probe* dropped = new Probe(&droppedDead);
    kept->autorelease();
    dropped->autorelease();
    // Creation gives one reference, which autorelease() hands to the pool. This retain adds a
    // second one for kept alone. The drain therefore takes kept from 2 to 1 and dropped from 1 to
    // 0, and the final release() destroys kept.
    kept->retain();
    EXPECT_TRUE(pool.holds(kept));
    EXPECT_EQ(kept->referenceCount(), 2u);
    pool.drain();
    EXPECT_TRUE(droppedDead);
    EXPECT_FALSE(keptDead);
    EXPECT_EQ(kept->referenceCount(), 1u);
    EXPECT_EQ(pool.size(), 0u);
    kept->release();
    EXPECT_TRUE(keptDead);
}

// ---- on a running stage ----

class NodeStageTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines below already use its stage.
        StageFixture::SetUp();
        scene = Scene::create();
        stage().runScene(scene);
    }
    Scene* scene = nullptr;
};

// A probe node. Its update() counts the frames it is ticked in, and ring() notes the count at
// which a scheduled call arrived. The count advances only after enableUpdate(), whereas calls fire
// without it.
class Clock : public Node {
public:
    // The only reference is handed to the pool, so a caller must add the node to a parent or hold
    // it in a RefPtr to keep it.
    static Clock* create() {
        Clock* c = new Clock();
        c->autorelease();
        return c;
    }
    void ring(float elapsed) {
        // The tests expect 120 for a call due on the 120th frame, which holds only if update()
        // runs before the due calls of the same frame.
        rings.push_back(frame);
        lastElapsed = elapsed;
    }
    void update(float) override { ++frame; }
    int frame = 0;  // frames this node has been ticked
    std::vector<int> rings;
    float lastElapsed = 0;
};

TEST_F(NodeStageTest, OneShotCallFiresOnceOnTheFrameItIsDue) {
    // Held explicitly, since the node has no parent during the first 30 frames.
    RefPtr<Clock> keep(Clock::create());
    Clock* c = keep.get();
    c->enableUpdate();
    c->callOnce(&Clock::ring, 2.0f);
    frames(30);  // not on stage yet: the count has not started
    scene->addChild(c);
    EXPECT_TRUE(c->isCallPending(&Clock::ring));
    // The fixture runs 60 frames a second, so 2 s is 120 frames. Stopping at 119 and then taking
    // one more pins the call to the exact frame, neither early nor late.
    frames(119);
    EXPECT_TRUE(c->rings.empty());
    frames(1);
    ASSERT_EQ(c->rings, std::vector<int>{120});
    // The call receives the time since its count began, not the length of the last frame.
    EXPECT_NEAR(c->lastElapsed, 2.0f, 1e-4f);
    EXPECT_FALSE(c->isCallPending(&Clock::ring));
    frames(200);
    EXPECT_EQ(c->rings.size(), 1u);
}

TEST_F(NodeStageTest, SchedulingAgainRestartsTheCount) {
    Clock* c = Clock::create();
    c->enableUpdate();
    scene->addChild(c);
    c->callOnce(&Clock::ring, 2.0f);
    frames(60);
    // The same method on the same node replaces the pending call: it fires at 60 + 30 = 90. The
    // 100 frames run on to 160, past 120, where the first call would have shown up had it
    // survived.
    c->callOnce(&Clock::ring, 0.5f);
    frames(100);
    EXPECT_EQ(c->rings, std::vector<int>{90});

    // Rescheduling from inside the call itself starts a new, separate count.
    int calls = 0;
    // The function captures itself and the counter by reference, so all its calls have to happen
    // before this test returns. Passing the same key from inside the call must not be swallowed by
    // the call that is just ending.
    std::function<void(float)> again = [&](float) {
        if (++calls < 3) c->callOnce(again, 0.25f, "again");
    };
    c->callOnce(again, 0.25f, "again");
    // Three counts of 0.25 s take 15 frames each; the 30 spare frames would reveal a fourth call.
    frames(15 * 3 + 30);
    EXPECT_EQ(calls, 3);

    c->callOnce(&Clock::ring, 0.5f);
    c->cancelCall(&Clock::ring);
    frames(60);
    // Still just the ring from frame 90: the cancelled call was due after 30 frames and 60 have
    // passed.
    EXPECT_EQ(c->rings.size(), 1u);
}

// A call scheduled while the frame is being ticked counts from the next frame, wherever in the
// tree it lands: on the node ticking now, on one ticked later, or from an update.
TEST_F(NodeStageTest, CallsScheduledDuringAFrameCountFromTheNextOne) {
    Clock* first = Clock::create();
    Clock* later = Clock::create();
    scene->addChild(first);
    scene->addChild(later);
    first->callOnce(
        [&](float) {
            first->callOnce(&Clock::ring, 0.5f);
            later->callOnce(&Clock::ring, 0.5f);
        },
        1.0f, "go");
    frames(60);
    EXPECT_TRUE(later->isCallPending(&Clock::ring));
    // The call at frame 60 schedules both rings for 0.5 s, or 30 frames, counted from frame 61 and
    // so due on frame 90. The node named later is ticked after first within frame 60; if it
    // counted that frame too, it would ring at 89 and fail here.
    frames(29);
    EXPECT_TRUE(first->rings.empty());
    EXPECT_TRUE(later->rings.empty());
    frames(1);
    EXPECT_EQ(first->rings.size(), 1u);
    EXPECT_EQ(later->rings.size(), 1u);
}

TEST_F(NodeStageTest, PausingDelaysOwnCallsButNotTheChildren) {
    Clock* parent = Clock::create();
    Clock* child = Clock::create();
    scene->addChild(parent);
    parent->addChild(child);
    parent->callOnce(&Clock::ring, 1.0f);
    child->callOnce(&Clock::ring, 1.0f);
    // A value no frame number can have, so a call that never came cannot pass for an early one.
    int parentRang = -1, childRang = -1;
    parent->callOnce([&](float) { parentRang = int(stage().frameCount()); }, 1.0f, "p");
    child->callOnce([&](float) { childRang = int(stage().frameCount()); }, 1.0f, "c");
    frames(20);
    parent->pause();
    frames(30);
    parent->resume();
    frames(100);
    EXPECT_EQ(childRang, 60);
    // The parent counted 20 frames, stood still for 30 and needed 40 more: 20 + 30 + 40 = 90. Its
    // child kept counting through the pause and rang at 60.
    EXPECT_EQ(parentRang, 90);
}

TEST_F(NodeStageTest, RemovalStopsActionsAndCallsAndLeavesTheStage) {
    Node* holder = Node::create();
    Node* n = Node::create();
    scene->addChild(holder);
    holder->addChild(n);
    EXPECT_TRUE(n->isRunning());
    n->run(actions::moveBy(1.0f, Vec2(100, 0)));
    bool fired = false;
    n->callOnce([&](float) { fired = true; }, 0.1f, "k");
    EXPECT_EQ(n->runningActionCount(), 1u);
    // Keeps the node readable after its parent lets go. The count of 1 checked further down is
    // this reference, which shows that the parent, the action and the pool have all dropped
    // theirs.
    n->retain();
    holder->removeChild(n);
    EXPECT_FALSE(n->isRunning());
    EXPECT_EQ(n->parent(), nullptr);
    EXPECT_EQ(n->runningActionCount(), 0u);
    EXPECT_FALSE(n->isCallPending("k"));
    // The call was due after about 6 frames, and the move would have carried the node halfway to x
    // = 100 by now.
    frames(30);
    EXPECT_FALSE(fired);
    EXPECT_EQ(n->position(), Vec2(0, 0));
    EXPECT_EQ(n->referenceCount(), 1u);
    n->release();

    // A node removing itself (and its parent removing the next sibling) inside a call is safe.
    Node* a = Node::create();
    Node* b = Node::create();
    holder->addChild(a);
    holder->addChild(b);
    a->callOnce(
        [&](float) {
            b->removeFromParent();
            a->removeFromParent();
        },
        0.05f, "bye");
    // The call comes due around the third frame; the remaining frames tick a holder whose children
    // vanished in the middle of a tick.
    frames(10);
    EXPECT_TRUE(holder->children().empty());
}

TEST_F(NodeStageTest, FinishedActionsAreRemovedAndReleased) {
    Node* n = Node::create();
    scene->addChild(n);
    Action* move = n->run(actions::moveTo(0.5f, Vec2(30, 0)));
    // An extra reference, so that the action's count can still be read once the node has dropped
    // it.
    move->retain();
    // Half a second is 30 frames. One frame short the action must still be listed, and on the 30th
    // it both reaches its target and leaves the list.
    frames(29);
    EXPECT_EQ(n->runningActionCount(), 1u);
    frames(1);
    EXPECT_NEAR(n->position().x, 30, 1e-3f);
    EXPECT_EQ(n->runningActionCount(), 0u);
    EXPECT_EQ(move->referenceCount(), 1u);  // the node let go of it
    move->release();
}

// Children with nothing to tick are passed over; whatever gives one work, after any number of
// idle frames or from an earlier sibling during the same frame, has it ticked from then on.
TEST_F(NodeStageTest, IdleChildrenTickOnceSomethingGivesThemWork) {
    // Pairs a label for failure messages with a function that gives an idle node one kind of work.
    struct Way {
        const char* name;
        std::function<void(Clock*)> give;
    };
    const std::vector<Way> ways = {
        {"update", [](Clock* c) { c->enableUpdate(); }},
        {"action", [](Clock* c) { c->run(actions::moveTo(1.0f, Vec2(60, 0))); }},
        {"call", [](Clock* c) { c->callOnce(&Clock::ring, 0.0f); }},
        {"child", [](Clock* c) {
             Clock* inner = Clock::create();
             inner->enableUpdate();
             c->addChild(inner);
         }},
    };
    for (const Way& way : ways) {
        Node* holder = Node::create();
        scene->addChild(holder);
        Clock* idle = Clock::create();
        Clock* sibling = Clock::create();
        holder->addChild(sibling);
        holder->addChild(idle);
        // Several frames without work, so the node is already being passed over when the work
        // arrives.
        frames(5);
        way.give(idle);
        frames(2);
        // One sign for each way: its own update, a position moved by the action, a call received,
        // or an inner node that was ticked. The cast holds because the only child ever given to
        // idle is a Clock.
        const bool advanced = idle->frame > 0 || idle->position().x > 0 || !idle->rings.empty() ||
                              (!idle->children().empty() && static_cast<Clock*>(idle->children()[0])->frame > 0);
        EXPECT_TRUE(advanced) << way.name;
        holder->removeFromParent();
    }

    // A paused node resumed, and work given by an earlier sibling's update within one frame.
    Clock* paused = Clock::create();
    paused->enableUpdate();
    paused->pause();
    Clock* giver = Clock::create();
    Clock* taker = Clock::create();
    scene->addChild(paused);
    scene->addChild(giver);
    scene->addChild(taker);
    frames(3);
    EXPECT_EQ(paused->frame, 0);
    paused->resume();
    // The giver was added before the taker, so its zero-delay call runs earlier in the same frame.
    // That order is what lets the taker be ticked once before the frame ends.
    giver->callOnce([&](float) { taker->enableUpdate(); }, 0.0f, "give");
    frames(1);
    EXPECT_EQ(paused->frame, 1);
    EXPECT_EQ(taker->frame, 1);  // ticked in the frame it was given work, after its giver
}

}  // namespace
