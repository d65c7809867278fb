// Touch and key input, and the dispatcher that routes it to listeners.
// Touch listeners are one-by-one: each touch is offered to listeners in priority order; a listener
// whose `began` returns true claims the touch and alone receives its moves and end (other
// listeners that returned true also keep it, unless a claimer swallows). A swallowing listener
// that claims a touch stops it from reaching the listeners after it.
// Scene-graph priority: listeners are bound to a node and tried front-most node first (reverse of
// drawing order; the stage's overlay is drawn over every scene); listeners of nodes that are not on
// stage, hidden or paused are skipped.
// Fixed priority listeners (lower first) come before scene-graph ones when negative, after otherwise
// (0 counts as after). Listeners of one node, or of one fixed priority, go in order of addition.
// Key listeners get every key in order of addition; one bound to a node needs it running, unpaused.
// Listeners added during a dispatch take part from the next event on.
// A modal root (a box over the screen) takes all input while it is set: only listeners bound to it
// or inside it hear touches and keys, during a fade too.
// The dispatcher retains its listeners; a listener does not retain its node, and a node leaving the
// stage for good (destroyed) removes its listeners.
#pragma once

#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Node;

// One finger (or the mouse). Locations are window pixels, origin bottom left, y up.
class Touch : public Ref {
public:
    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    // For the dispatcher.
    void begin(int id, Vec2 p) { id_ = id; location_ = previous_ = start_ = p; }
    void moveTo(Vec2 p) { previous_ = location_; location_ = p; }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

enum class KeyCode { Back, Other };

class TouchListener : public Ref {
public:
    static TouchListener* create();
    std::function<bool(Touch*)> began;
    std::function<void(Touch*)> moved;
    std::function<void(Touch*)> ended;
    std::function<void(Touch*)> cancelled;
    bool swallowTouches = false;
    bool enabled = true;
    bool init() { return true; }
};

class KeyListener : public Ref {
public:
    static KeyListener* create();
    std::function<void(KeyCode)> pressed;
    std::function<void(KeyCode)> released;
    bool enabled = true;
    bool init() { return true; }
};

class EventDispatcher {
public:
    // Binds a listener to a node at scene-graph priority.
    void addTouchListener(TouchListener* listener, Node* node);
    // A listener with a fixed priority (no node).
    void addTouchListener(TouchListener* listener, int fixedPriority);
    void addKeyListener(KeyListener* listener, Node* node);
    void removeListener(Ref* listener);
    // Removes every listener bound to a node.
    void removeListenersFor(Node* node);
    // Removes every listener there is.
    void removeAllListeners();
    size_t listenerCount() const;

    // Input from the host; positions in window pixels, given to listeners in the running scene's
    // own (Stage::windowToScene: the same unless the scene was built for another window size), or
    // as they are while a modal root (drawn in window pixels over the scenes) takes the input.
    // While disabled (during a fade) touches are dropped, and keys reach only the listeners bound
    // within the key scope, if there is one.
    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void touchCancelled(int id, Vec2 p);
    void keyPressed(KeyCode k);
    void keyReleased(KeyCode k);
    // Turning input off also forgets the touches in flight (their moves and ends are dropped).
    // `keyScope` (not retained, only used while off) is the node whose listeners still get keys:
    // the scene coming on stage during a fade. Turning input on again clears it.
    void setEnabled(bool on, Node* keyScope = nullptr);
    bool isEnabled() const { return enabled_; }
    // Gives all input to `root` and its subtree (not retained; null gives it back to everyone).
    // Touches in flight are cancelled, so a finger that was down behind the box clicks nothing.
    void setModalRoot(Node* root);
    Node* modalRoot() const { return modal_; }
    void reset();

private:
    struct TouchEntry {
        RefPtr<TouchListener> listener;
        Node* node = nullptr;
        int fixedPriority = 0;
        bool removed = false;
    };
    struct KeyEntry {
        RefPtr<KeyListener> listener;
        Node* node = nullptr;
        bool removed = false;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<TouchListener>> claimers;
    };
    // Indices into touchListeners_ in dispatch order (listeners that take no part left out).
    std::vector<size_t> ordered() const;
    // A window point as the listeners hear it (see touchBegan).
    Vec2 toListeners(Vec2 windowPoint) const;
    // Registered and not marked removed.
    bool isLive(const Ref* listener) const;
    void finishTouch(int id, Vec2 p, bool cancelled);
    void dispatchKey(KeyCode k, bool pressed);
    void purgeRemoved();

    std::vector<TouchEntry> touchListeners_;
    std::vector<KeyEntry> keyListeners_;
    std::vector<std::pair<int, ActiveTouch>> active_;
    bool enabled_ = true;
    Node* keyScope_ = nullptr;
    Node* modal_ = nullptr;
    int dispatching_ = 0;
};

}  // namespace engine
