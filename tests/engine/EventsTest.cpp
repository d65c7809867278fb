// Touch dispatch: front-most first, claiming, swallowing, skipped nodes, fixed priorities,
// listeners changed during a dispatch; key listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// Feeds touches and keys straight into the stage's event dispatcher and checks who is called, in
// what order. SetUp runs an empty scene; tests hang nodes in it with addNode and attach listeners
// with listen, whose callbacks append "name:event" to calls. That one vector is the evidence, so
// tests with several phases clear it in between. Which node is asked first follows from the tree,
// so the order and z of the addNode calls matter.
class EventsTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        scene = Scene::create();
        stage().runScene(scene);
    }
    Node* addNode(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }
    // A listener on `node` logging "name:began/moved/ended"; began returns `claim`.
    TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow = false) {
        TouchListener* l = TouchListener::create();
        l->swallowTouches = swallow;
        // The name and the claim are captured by value because these callbacks run long after
        // listen has returned.
        l->began = [this, name, claim](Touch*) {
            calls.push_back(name + ":began");
            return claim;
        };
        l->moved = [this, name](Touch*) { calls.push_back(name + ":moved"); };
        l->ended = [this, name](Touch*) { calls.push_back(name + ":ended"); };
        // With a null node the listener is built but not registered, which lets the caller add it
        // with a fixed priority instead.
        if (node) stage().events().addTouchListener(l, node);
        return l;
    }
    void tap() {
        auto& ev = stage().events();
        ev.touchBegan(1, Vec2(10, 10));
        ev.touchMoved(1, Vec2(12, 10));
        ev.touchEnded(1, Vec2(12, 10));
    }
    Scene* scene = nullptr;
    std::vector<std::string> calls;
};

TEST_F(EventsTest, FrontMostNodeIsAskedFirstWithFixedPrioritiesAround) {
    Node* back = addNode(scene, "back");
    Node* behindBack = addNode(back, "behindBack", -1);  // drawn before its parent
    Node* front = addNode(scene, "front", 1);
    Node* middle = addNode(scene, "middle");  // after back at the same z: drawn above it
    Node* overBack = addNode(back, "overBack");
    listen(behindBack, "behindBack", false);
    listen(back, "back", false);
    listen(front, "front", false);
    listen(middle, "middle", false);
    listen(overBack, "overBack", false);
    // Drawing order here is behindBack, back, overBack, middle, front, and touches are offered in
    // reverse. Negative priorities come before all the nodes, lowest first (-9, then -3), and +5
    // comes after them.
    stage().events().addTouchListener(listen(nullptr, "fixed+5", false), 5);
    stage().events().addTouchListener(listen(nullptr, "fixed-3", false), -3);
    stage().events().addTouchListener(listen(nullptr, "fixed-9", false), -9);
    stage().events().touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(calls, std::vector<std::string>({"fixed-9:began", "fixed-3:began", "front:began", "middle:began",
                                               "overBack:began", "back:began", "behindBack:began",
                                               "fixed+5:began"}));
}

TEST_F(EventsTest, OnlyClaimersGetMovesAndEnds) {
    listen(addNode(scene, "a"), "a", true);
    listen(addNode(scene, "b"), "b", false);
    listen(addNode(scene, "c"), "c", true);
    // All three nodes have z 0, so the last one added, c, is on top and is asked first. The
    // refusal by b does not stop the touch from reaching a, but b hears nothing more of it.
    tap();
    EXPECT_EQ(calls, std::vector<std::string>({"c:began", "b:began", "a:began", "c:moved", "a:moved", "c:ended",
                                               "a:ended"}));
    // A move or end with no touch in flight reaches nobody.
    calls.clear();
    stage().events().touchMoved(7, Vec2(0, 0));
    stage().events().touchEnded(7, Vec2(0, 0));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsTest, SwallowingClaimStopsLowerListeners) {
    listen(addNode(scene, "low"), "low", true);
    listen(addNode(scene, "nonClaimingSwallower"), "refuses", false, true);
    listen(addNode(scene, "top"), "top", true, true);
    // The top listener both claims and swallows, so neither lower listener gets even a began.
    tap();
    EXPECT_EQ(calls, std::vector<std::string>({"top:began", "top:moved", "top:ended"}));
    // A swallower that does not claim lets the touch through.
    calls.clear();
    // With top gone, the next one asked has swallowing set but refuses, so low is still asked and
    // gets the whole touch.
    stage().events().removeListenersFor(scene->childByName("top"));
    tap();
    EXPECT_EQ(calls, std::vector<std::string>({"refuses:began", "low:began", "low:moved", "low:ended"}));
}

TEST_F(EventsTest, HiddenPausedAndOffStageNodesAreSkipped) {
    Node* hidden = addNode(scene, "hidden");
    hidden->setVisible(false);
    Node* hiddenParent = addNode(scene, "hiddenParent");
    Node* child = addNode(hiddenParent, "child");
    hiddenParent->setVisible(false);
    Node* paused = addNode(scene, "paused");
    paused->pause();
    // This node has no parent to hold a reference, so the RefPtr keeps it alive while its listener
    // is registered.
    RefPtr<Node> offStage(Node::create());
    // The four skipped listeners would all claim if asked, so a wrong call would show up in the
    // list. The child is visible itself and is left out only because of its hidden parent.
    listen(hidden, "hidden", true);
    listen(child, "child", true);
    listen(paused, "paused", true);
    listen(offStage.get(), "offStage", true);
    listen(addNode(scene, "shown"), "shown", false);
    stage().events().touchBegan(1, Vec2(0, 0));
    EXPECT_EQ(calls, std::vector<std::string>({"shown:began"}));
    // Showing it again brings it back.
    calls.clear();
    hiddenParent->setVisible(true);
    // A new touch id is used because touch 1 was never ended. The scene's later child, shown, is
    // in front of hiddenParent, so it is asked before child.
    stage().events().touchBegan(2, Vec2(0, 0));
    EXPECT_EQ(calls, std::vector<std::string>({"shown:began", "child:began"}));
}

TEST_F(EventsTest, ListenersChangedDuringDispatchAreSafe) {
    Node* a = addNode(scene, "a");
    Node* b = addNode(scene, "b");
    TouchListener* la = listen(a, "a", true);
    // Built by hand because its callbacks change the dispatcher while it is dispatching. The node
    // b was added after a, so this listener runs first and can remove la before its turn.
    TouchListener* lb = TouchListener::create();
    TouchListener* late = nullptr;
    lb->began = [&](Touch*) {
        calls.push_back("b:began");
        stage().events().removeListener(la);  // a was next: it must not be called
        late = listen(b, "late", true);       // takes part from the next touch
        return true;
    };
    lb->ended = [&](Touch*) {
        calls.push_back("b:ended");
        // This also removes the listener whose own callback is running, so the dispatcher has to
        // cope with its list emptying under it.
        stage().events().removeAllListeners();
    };
    stage().events().addTouchListener(lb, b);
    // The late listener was not asked at began, so it gets no move or end either. The listener on
    // b has no moved callback, so the move leaves no entry in calls.
    tap();
    EXPECT_EQ(calls, std::vector<std::string>({"b:began", "b:ended"}));
    EXPECT_EQ(stage().events().listenerCount(), 0u);
    EXPECT_NE(late, nullptr);
    // A claimer removed mid-touch gets no end.
    calls.clear();
    // Only the listeners were removed above; node a is still in the scene and can take a new one.
    TouchListener* lc = listen(a, "c", true);
    stage().events().touchBegan(3, Vec2(0, 0));
    stage().events().removeListener(lc);
    stage().events().touchEnded(3, Vec2(0, 0));
    EXPECT_EQ(calls, std::vector<std::string>({"c:began"}));
}

TEST_F(EventsTest, DisabledInputAndKeys) {
    Node* n = addNode(scene, "n");
    listen(n, "n", true);
    std::vector<std::string> keys;
    KeyListener* k = KeyListener::create();
    k->pressed = [&](KeyCode c) { keys.push_back(c == KeyCode::Back ? "back down" : "other down"); };
    k->released = [&](KeyCode c) { keys.push_back(c == KeyCode::Back ? "back up" : "other up"); };
    stage().events().addKeyListener(k, n);
    stage().events().keyPressed(KeyCode::Back);
    stage().events().keyReleased(KeyCode::Back);
    stage().events().keyReleased(KeyCode::Other);
    EXPECT_EQ(keys, std::vector<std::string>({"back down", "back up", "other up"}));

    stage().events().touchBegan(1, Vec2(0, 0));
    // While input is off, the end of touch 1, the key release and the start of touch 2 are all
    // dropped. Enabling it again does not revive touch 1, so its second end reaches nobody and
    // keys stays at 3 entries.
    stage().events().setEnabled(false);  // a touch in flight is forgotten
    stage().events().touchEnded(1, Vec2(0, 0));
    stage().events().keyReleased(KeyCode::Back);
    stage().events().touchBegan(2, Vec2(0, 0));
    stage().events().setEnabled(true);
    stage().events().touchEnded(1, Vec2(0, 0));
    EXPECT_EQ(calls, std::vector<std::string>({"n:began"}));
    EXPECT_EQ(keys.size(), 3u);

    // A listener goes with its node.
    n->removeFromParent();
    // One frame is played between taking the node out and counting, so the test does not demand
    // that the listeners vanish at once.
    frames(1);
    EXPECT_EQ(stage().events().listenerCount(), 0u);
}

TEST_F(EventsTest, NullListenersAreLogged) {
    stage().events().addTouchListener(nullptr, scene);
    // Here the listener is valid and the node is null; the cast selects the node overload rather
    // than the one taking a fixed priority. Each of the three calls must log one line and register
    // nothing.
    stage().events().addTouchListener(TouchListener::create(), static_cast<Node*>(nullptr));
    stage().events().addKeyListener(nullptr, scene);
    EXPECT_EQ(stage().events().listenerCount(), 0u);
    EXPECT_EQ(log.sink.count("EventDispatcher"), 3u);
}

}  // namespace
