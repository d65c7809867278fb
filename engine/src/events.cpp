// The event dispatcher. Listener lists are only marked while a dispatch runs and compacted when
// the outermost dispatch returns, so handlers may add or remove listeners freely.
#include "engine/events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/stage.h"

namespace engine {

TouchListener* TouchListener::create() { return makeAutoreleased<TouchListener>(); }
KeyListener* KeyListener::create() { return makeAutoreleased<KeyListener>(); }

namespace {

// One picture of the stage, made afresh for each dispatch before its handlers run. The node
// pointers serve only as lookup keys and must not be kept beyond that.
struct StageWalk {
    // Drawing index of every visible node on stage (hidden subtrees are left out).
    std::unordered_map<const Node*, size_t> drawIndex;
    // Every running node on stage, visible or not.
    std::unordered_map<const Node*, bool> onStage;
};

// Numbers nodes in drawing order: children with a negative z first, then the node itself, then the
// rest. A parent with children at z -1 and z 2 gives the indexes 0 (z -1), 1 (parent) and 2 (z 2).
// The split relies on children() being sorted by z, since the first loop stops at the first child
// that is not negative.
void walk(Node* node, bool visible, StageWalk& w, size_t& counter) {
    visible = visible && node->isVisible();
    // Hidden nodes are recorded and their children still walked, because dispatchKey looks nodes
    // up here whatever their visibility.
    w.onStage[node] = true;
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) walk(kids[i], visible, w, counter);
    if (visible) w.drawIndex[node] = counter++;
    for (; i < kids.size(); ++i) walk(kids[i], visible, w, counter);
}

StageWalk walkStage() {
    StageWalk w;
    size_t counter = 0;
    for (Scene* s : Stage::instance().scenesOnStage())
        if (s) walk(s, true, w, counter);
    // The stage's overlay is drawn over every scene, so its listeners come first.
    if (Node* overlay = Stage::instance().overlayIfAny()) walk(overlay, true, w, counter);
    return w;
}

bool isWithin(const Node* node, const Node* root) {
    for (; node; node = node->parent())
        if (node == root) return true;
    return false;
}

// A bound node takes part when it is drawn and runs unpaused.
bool takesPart(const Node* node, const StageWalk& w, size_t* index) {
    auto it = w.drawIndex.find(node);
    if (it == w.drawIndex.end()) return false;
    if (!node->isRunning() || node->isPaused()) return false;
    if (index) *index = it->second;
    return true;
}

}  // namespace

// ---- registration ----

void EventDispatcher::addTouchListener(TouchListener* listener, Node* node) {
    // A null node is refused because ordered() would take such an entry for a fixed-priority one.
    if (!listener || !node) {
        logLine("EventDispatcher: touch listener or node is null, not added");
        return;
    }
    TouchEntry e;
    e.listener = listener;
    e.node = node;
    touchListeners_.push_back(std::move(e));
}

void EventDispatcher::addTouchListener(TouchListener* listener, int fixedPriority) {
    if (!listener) {
        logLine("EventDispatcher: touch listener is null, not added");
        return;
    }
    if (fixedPriority == 0) fixedPriority = 1;  // 0 would blur with scene-graph order; it counts as after
    TouchEntry e;
    e.listener = listener;
    e.fixedPriority = fixedPriority;
    touchListeners_.push_back(std::move(e));
}

void EventDispatcher::addKeyListener(KeyListener* listener, Node* node) {
    if (!listener) {
        logLine("EventDispatcher: key listener is null, not added");
        return;
    }
    // The node may be null here: such a listener gets keys without any stage check, but not while
    // a key scope is in force, since isWithin() finds no root for a null node.
    KeyEntry e;
    e.listener = listener;
    e.node = node;
    keyListeners_.push_back(std::move(e));
}

void EventDispatcher::removeListener(Ref* listener) {
    if (!listener) return;
    for (auto& e : touchListeners_)
        if (e.listener.get() == listener) e.removed = true;
    for (auto& e : keyListeners_)
        if (e.listener.get() == listener) e.removed = true;
    purgeRemoved();
}

void EventDispatcher::removeListenersFor(Node* node) {
    if (!node) return;
    for (auto& e : touchListeners_)
        if (e.node == node) e.removed = true;
    for (auto& e : keyListeners_)
        if (e.node == node) e.removed = true;
    purgeRemoved();
}

void EventDispatcher::removeAllListeners() {
    for (auto& e : touchListeners_) e.removed = true;
    for (auto& e : keyListeners_) e.removed = true;
    purgeRemoved();
}

size_t EventDispatcher::listenerCount() const {
    size_t n = 0;
    for (auto& e : touchListeners_) n += e.removed ? 0 : 1;
    for (auto& e : keyListeners_) n += e.removed ? 0 : 1;
    return n;
}

// While off, touches are dropped and keys reach only listeners bound to keyScope or a node below
// it; with a null scope keys are dropped too. Turning on again forgets the scope.
void EventDispatcher::setEnabled(bool on, Node* keyScope) {
    enabled_ = on;
    keyScope_ = on ? nullptr : keyScope;
    // Touches in flight belong to a screen that is going away; their ends will be dropped.
    if (!on) active_.clear();
}

void EventDispatcher::reset() {
    if (dispatching_ > 0) {
        removeAllListeners();
    } else {
        touchListeners_.clear();
        keyListeners_.clear();
    }
    active_.clear();
    enabled_ = true;
    keyScope_ = nullptr;
    modal_ = nullptr;
}

void EventDispatcher::setModalRoot(Node* root) {
    if (root == modal_) return;
    modal_ = root;
    // What a finger began before the change must not end in a click under (or on) the new root.
    while (!active_.empty()) {
        const int id = active_.front().first;
        finishTouch(id, active_.front().second.touch->location(), true);
    }
}

void EventDispatcher::purgeRemoved() {
    if (dispatching_ > 0) return;
    touchListeners_.erase(std::remove_if(touchListeners_.begin(), touchListeners_.end(),
                                         [](const TouchEntry& e) { return e.removed; }),
                          touchListeners_.end());
    keyListeners_.erase(std::remove_if(keyListeners_.begin(), keyListeners_.end(),
                                       [](const KeyEntry& e) { return e.removed; }),
                        keyListeners_.end());
}

bool EventDispatcher::isLive(const Ref* listener) const {
    for (auto& e : touchListeners_)
        if (e.listener.get() == listener && !e.removed) return true;
    return false;
}

// ---- ordering ----

std::vector<size_t> EventDispatcher::ordered() const {
    struct Key {
        int group;      // 0 negative fixed, 1 scene graph, 2 positive fixed
        long long rank; // within the group
        size_t index;   // order of addition breaks ties
    };
    StageWalk w = walkStage();
    std::vector<Key> keys;
    for (size_t i = 0; i < touchListeners_.size(); ++i) {
        const TouchEntry& e = touchListeners_[i];
        if (e.removed) continue;
        if (modal_ && !isWithin(e.node, modal_)) continue;
        if (e.node) {
            size_t draw = 0;
            if (!takesPart(e.node, w, &draw)) continue;
            keys.push_back({1, -static_cast<long long>(draw), i});  // front-most (drawn last) first
        } else {
            keys.push_back({e.fixedPriority < 0 ? 0 : 2, e.fixedPriority, i});
        }
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.index < b.index;
    });
    std::vector<size_t> out;
    out.reserve(keys.size());
    for (auto& k : keys) out.push_back(k.index);
    return out;
}

// ---- touches ----

Vec2 EventDispatcher::toListeners(Vec2 windowPoint) const {
    // A modal root is drawn over the scenes in window pixels; the scenes' listeners hear their own.
    return modal_ ? windowPoint : Stage::instance().windowToScene(windowPoint);
}

void EventDispatcher::touchBegan(int id, Vec2 p) {
    if (!enabled_ && !modal_) return;
    p = toListeners(p);
    // A new touch with an id still in flight means its end was lost: cancel the old one first.
    for (auto& a : active_)
        if (a.first == id) {
            finishTouch(id, a.second.touch->location(), true);
            break;
        }

    ActiveTouch at;
    Touch* touch = new Touch();
    at.touch = touch;
    touch->release();  // the RefPtr holds it now
    at.touch->begin(id, p);
    ++dispatching_;
    for (size_t index : ordered()) {
        // Copy what we need: a handler may add listeners and reallocate the list.
        if (index >= touchListeners_.size() || touchListeners_[index].removed) continue;
        RefPtr<TouchListener> l = touchListeners_[index].listener;
        if (!l->enabled || !l->began) continue;
        if (!enabled_ && !modal_) break;  // a handler started a fade
        if (l->began(at.touch.get())) {
            at.claimers.push_back(l);
            if (l->swallowTouches) break;
        }
    }
    --dispatching_;
    purgeRemoved();
    if (!at.claimers.empty() && (enabled_ || modal_)) active_.emplace_back(id, std::move(at));
}

void EventDispatcher::touchMoved(int id, Vec2 p) {
    if (!enabled_ && !modal_) return;
    p = toListeners(p);
    auto it = std::find_if(active_.begin(), active_.end(), [id](const auto& a) { return a.first == id; });
    if (it == active_.end()) return;
    RefPtr<Touch> touch = it->second.touch;
    std::vector<RefPtr<TouchListener>> claimers = it->second.claimers;
    touch->moveTo(p);
    ++dispatching_;
    for (auto& l : claimers) {
        if (!enabled_ && !modal_) break;
        if (!isLive(l.get()) || !l->enabled || !l->moved) continue;
        l->moved(touch.get());
    }
    --dispatching_;
    purgeRemoved();
}

void EventDispatcher::touchEnded(int id, Vec2 p) {
    if (!enabled_ && !modal_) return;
    finishTouch(id, toListeners(p), false);
}

void EventDispatcher::touchCancelled(int id, Vec2 p) {
    if (!enabled_ && !modal_) return;
    finishTouch(id, toListeners(p), true);
}

void EventDispatcher::finishTouch(int id, Vec2 p, bool cancelled) {
    auto it = std::find_if(active_.begin(), active_.end(), [id](const auto& a) { return a.first == id; });
    if (it == active_.end()) return;
    // The entry leaves active_ before any handler runs, so a nested call with the same id cannot
    // finish the touch twice.
    ActiveTouch at = std::move(it->second);
    active_.erase(it);
    if (at.touch->location() != p) at.touch->moveTo(p);
    ++dispatching_;
    for (auto& l : at.claimers) {
        // Unlike touchMoved, this loop does not stop when a handler turns the dispatcher off, so
        // the remaining claimers still get their end and can drop their press state.
        if (!isLive(l.get()) || !l->enabled) continue;
        // A listener without a cancelled handler gets its ended handler instead, so a cancel does
        // not leave it waiting.
        auto& fn = cancelled ? (l->cancelled ? l->cancelled : l->ended) : l->ended;
        if (fn) fn(at.touch.get());
    }
    --dispatching_;
    purgeRemoved();
}

// ---- keys ----

void EventDispatcher::dispatchKey(KeyCode k, bool pressed) {
    if (!enabled_ && !keyScope_ && !modal_) return;
    const bool wasEnabled = enabled_;
    const Node* scope = keyScope_;
    const Node* modal = modal_;
    StageWalk w = walkStage();
    std::vector<RefPtr<KeyListener>> targets;
    for (auto& e : keyListeners_) {
        if (e.removed) continue;
        if (modal) {
            if (!isWithin(e.node, modal)) continue;
        } else if (!enabled_ && !isWithin(e.node, scope)) {
            continue;
        }
        if (e.node) {
            // Keys ignore visibility but not the stage: the node must be running and unpaused.
            if (!w.onStage.count(e.node) || !e.node->isRunning() || e.node->isPaused()) continue;
        }
        targets.push_back(e.listener);
    }
    ++dispatching_;
    for (auto& l : targets) {
        // A handler started or ended a fade, or opened or closed a box.
        if (enabled_ != wasEnabled || keyScope_ != scope || modal_ != modal) break;
        bool live = false;
        for (auto& e : keyListeners_)
            if (e.listener.get() == l.get() && !e.removed) live = true;
        if (!live || !l->enabled) continue;
        auto& fn = pressed ? l->pressed : l->released;
        if (fn) fn(k);
    }
    --dispatching_;
    purgeRemoved();
}

void EventDispatcher::keyPressed(KeyCode k) { dispatchKey(k, true); }
void EventDispatcher::keyReleased(KeyCode k) { dispatchKey(k, false); }

}  // namespace engine
