// The scene-graph node: tree, transform, look, stage hooks, actions, one-shot calls and visiting.
#include "engine/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/stage.h"

namespace engine {

namespace {

// Order of arrival is global so that re-adding or re-ordering a node puts it after its peers.
uint64_t g_arrival = 0;
uint64_t g_timerId = 0;
// Counts every change that may give a node something to tick (a child, an action, a call, an
// update, a resume, entering the stage), so a parent whose children were all idle need not look again.
uint64_t g_tickWorkAdded = 0;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Keeps a set of nodes alive while callbacks may remove them from their parents.
struct RetainedSnapshot {
    explicit RetainedSnapshot(const std::vector<Node*>& v) : nodes(v) {
        for (Node* n : nodes) n->retain();
    }
    ~RetainedSnapshot() {
        for (Node* n : nodes) n->release();
    }
    std::vector<Node*> nodes;
};

}  // namespace

namespace {
size_t liveNodes = 0;  // the game thread is the only one that makes nodes
}  // namespace

size_t Node::liveCount() { return liveNodes; }

Node::Node() { ++liveNodes; }

Node::~Node() {
    --liveNodes;
    Stage::instance().events().removeListenersFor(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    for (Action* a : actions_) {
        a->stop();
        a->release();
    }
    actions_.clear();
}

Node* Node::create() {
    return adoptCreated(new (std::nothrow) Node(), [](Node& n) { return n.init(); });
}

// ---- tree ----

void Node::addChild(Node* child, int zOrder) {
    if (!child) {
        logLine("Node::addChild: null child ignored (parent %s '%s')", className().c_str(), name_.c_str());
        return;
    }
    if (child->parent_ || child == this) {
        logLine("Node::addChild: %s '%s' already has a parent; ignored", child->className().c_str(),
                child->name_.c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    ++g_tickWorkAdded;
    childrenDirty_ = true;
    if (running_) child->onEnterStage();
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, zOrder);
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (!child || it == children_.end()) return;
    children_.erase(it);
    if (child->running_) child->onLeaveStage();
    child->stopEverything();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    // Keep them alive through the loop: leaving the stage may run arbitrary hooks.
    RetainedSnapshot snap(children_);
    for (Node* c : snap.nodes) removeChild(c);
}

void Node::sortChildrenNow() {
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::children() {
    sortChildren();
    return children_;
}

Node* Node::childByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findByName(const std::string& name) {
    for (Node* c : children()) {
        if (c->name_ == name) return c;
        if (Node* d = c->findByName(name)) return d;
    }
    return nullptr;
}

// ---- transform ----

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    localStale_ = true;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
    localStale_ = true;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    localStale_ = true;
}
void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
    localStale_ = true;
}
void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    localStale_ = true;
}
void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    localStale_ = true;
}

void Node::makeLocal() const {
    const float ax = -anchor_.x * contentSize_.width, ay = -anchor_.y * contentSize_.height;
    localStale_ = false;
    localUpright_ = rotation_ == 0 && skewX_ == 0 && skewY_ == 0;
    if (localUpright_) {
        // Nearly every node: the products below with their zero and one terms left out, which
        // changes no bit of the result (only, at most, the sign of a zero).
        anchorShift_ = Vec2(scaleX_ * ax, scaleY_ * ay);
        local_ = Transform{scaleX_, 0, 0, scaleY_, anchorShift_.x + position_.x, anchorShift_.y + position_.y};
        return;
    }
    Transform t = Transform::translation(position_.x, position_.y);
    if (rotation_ != 0) {
        // Clockwise on screen with y up.
        float r = rotation_ * kDegToRad;
        Transform rot;
        rot.a = std::cos(r);
        rot.b = -std::sin(r);
        rot.c = std::sin(r);
        rot.d = std::cos(r);
        t = t * rot;
    }
    if (skewX_ != 0 || skewY_ != 0) {
        // skewX leans vertical lines (x grows with y), skewY tilts horizontal ones.
        Transform k;
        k.c = std::tan(skewX_ * kDegToRad);
        k.b = std::tan(skewY_ * kDegToRad);
        t = t * k;
    }
    Transform s;
    s.a = scaleX_;
    s.d = scaleY_;
    t = t * s;
    local_ = t * Transform::translation(ax, ay);
}

Transform Node::worldTransform() const {
    Transform t = localTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

Vec2 Node::localToWorld(Vec2 local) const { return worldTransform().apply(local); }

Vec2 Node::worldToLocal(Vec2 world) const { return worldTransform().inverted().apply(world); }

Rect Node::boundingBox() const {
    if (scaleX_ == 0 || scaleY_ == 0) return Rect(position_, Size());
    return localTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::worldBoundingBox() const {
    if (scaleX_ == 0 || scaleY_ == 0) {
        Vec2 p = parent_ ? parent_->localToWorld(position_) : position_;
        return Rect(p, Size());
    }
    return worldTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- look ----

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
}

uint8_t Node::cascadedOpacity() const {
    unsigned p = parent_->displayedOpacity();
    return uint8_t((opacity_ * p + 127) / 255);
}

// ---- identity ----

void Node::setLocalZOrder(int z) {
    zOrder_ = z;
    arrival_ = ++g_arrival;
    if (parent_) parent_->childrenDirty_ = true;
}

std::string Node::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    static const std::string prefix = "engine::";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
}

// ---- stage ----

void Node::onEnterStage() {
    running_ = true;
    ++g_tickWorkAdded;
    RetainedSnapshot snap(children());
    for (Node* c : snap.nodes)
        if (c->parent_ == this && !c->running_) c->onEnterStage();
}

void Node::onLeaveStage() {
    running_ = false;
    RetainedSnapshot snap(children());
    for (Node* c : snap.nodes)
        if (c->parent_ == this && c->running_) c->onLeaveStage();
}

// ---- actions ----

Action* Node::run(Action* action) {
    if (!action) return nullptr;
    if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) {
        logLine("Node::run: the action already runs on %s '%s'; ignored", className().c_str(), name_.c_str());
        return action;
    }
    action->retain();
    actions_.push_back(action);
    ++g_tickWorkAdded;
    action->start(this);
    return action;
}

void Node::stopAction(Action* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    actions_.erase(it);
    action->stop();
    action->release();
}

void Node::stopAllActions() {
    std::vector<Action*> all;
    all.swap(actions_);
    for (Action* a : all) {
        a->stop();
        a->release();
    }
}

size_t Node::runningActionCount() const {
    size_t n = 0;
    for (const Action* a : actions_)
        if (!a->isDone()) ++n;
    return n;
}

// ---- timers ----

void Node::callOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    for (Timer& t : timers_) {
        if (t.key == key) {
            t.fn = std::move(fn);
            t.delay = delay;
            t.elapsed = 0;
            t.id = ++g_timerId;
            t.frame = Stage::instance().frameCount();
            return;
        }
    }
    Timer t;
    t.key = key;
    t.fn = std::move(fn);
    t.delay = delay;
    t.id = ++g_timerId;
    t.frame = Stage::instance().frameCount();
    timers_.push_back(std::move(t));
    ++g_tickWorkAdded;
}

void Node::cancelCall(const std::string& key) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.key == key; }),
                  timers_.end());
}

bool Node::isCallPending(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.key == key; });
}

void Node::enableUpdate() {
    updateEnabled_ = true;
    ++g_tickWorkAdded;
}

void Node::pause() { paused_ = true; }
void Node::resume() {
    paused_ = false;
    ++g_tickWorkAdded;
}

void Node::stopEverything() {
    stopAllActions();
    timers_.clear();
}

void Node::tickTimers(float dt) {
    // Advance what was pending at the start of the step, then fire the due ones one by one;
    // a callback may schedule, reschedule or cancel calls, so each is looked up again by id.
    // Calls scheduled during this frame's ticking (by an update or another node's call) wait
    // for the next frame, as those scheduled between frames do.
    const uint64_t now = Stage::instance().frameCount();
    std::vector<uint64_t> due;
    for (Timer& t : timers_) {
        if (t.frame == now) continue;
        t.elapsed += dt;
        if (t.elapsed >= t.delay - kTimeSlack) due.push_back(t.id);
    }
    for (uint64_t id : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
        if (it == timers_.end()) continue;
        std::function<void(float)> fn = std::move(it->fn);
        float elapsed = float(it->elapsed);
        timers_.erase(it);
        if (fn) fn(elapsed);
        if (!running_) return;  // a callback took this node off the stage
    }
}

void Node::tickActions(float dt) {
    if (actions_.empty()) return;
    std::vector<Action*> snapshot = actions_;
    for (Action* a : snapshot) a->retain();
    for (Action* a : snapshot) {
        if (std::find(actions_.begin(), actions_.end(), a) == actions_.end()) continue;  // stopped meanwhile
        a->step(dt);
        if (a->isDone()) {
            auto it = std::find(actions_.begin(), actions_.end(), a);
            if (it != actions_.end()) {
                actions_.erase(it);
                a->stop();
                a->release();
            }
        }
    }
    for (Action* a : snapshot) a->release();
}

void Node::tick(float dt) {
    if (!running_) return;
    retain();  // a callback may remove this node from its parent
    if (!paused_) {
        ticking_ = true;
        if (updateEnabled_) update(dt);
        if (running_ && !timers_.empty()) tickTimers(dt);
        if (running_) tickActions(dt);
        ticking_ = false;
    }
    if (running_ && !children_.empty()) {
        // Most children (a scene's pictures) have nothing to advance: when none has, nothing can
        // change while ticking them, and they are neither copied nor held; nor looked at again
        // until something may have given one of them work.
        const std::vector<Node*>& kids = children();
        if (idleChildrenAt_ != g_tickWorkAdded) {
            if (std::any_of(kids.begin(), kids.end(), [](const Node* c) { return c->hasTickWork(); })) {
                RetainedSnapshot snap(kids);
                for (Node* c : snap.nodes)
                    if (c->parent_ == this && c->hasTickWork()) c->tick(dt);
            } else {
                idleChildrenAt_ = g_tickWorkAdded;
            }
        }
    }
    release();
}

bool Node::hasTickWork() const {
    if (!running_) return false;
    if (!children_.empty()) return true;
    return !paused_ && (updateEnabled_ || !timers_.empty() || !actions_.empty());
}

// ---- drawing ----

namespace {
// parentWorld * local where either turns: out of line, so that the upright walk does not pay for
// the products it leaves out.
Transform turnedProduct(const Transform& parentWorld, const Transform& local) __attribute__((noinline));
Transform turnedProduct(const Transform& parentWorld, const Transform& local) { return parentWorld * local; }
}  // namespace

void Node::visit(RenderQueue& queue, const Transform& parentWorld) {
    if (!visible_) return;
    const Transform& local = this->local();
    Transform world;
    if (localUpright_ && parentWorld.upright()) {
        // Both upright, as nearly every node is: the product with its zero terms left out, which
        // changes no bit of the result (only, at most, the sign of a zero).
        world = Transform{parentWorld.a * local.a,
                          0,
                          0,
                          parentWorld.d * local.d,
                          parentWorld.a * local.tx + parentWorld.tx,
                          parentWorld.d * local.ty + parentWorld.ty};
        // Scaled to a point (a folded-away widget), the node and all below it draw nothing.
        if (bothZero(world.a, world.d)) return;
    } else {
        world = turnedProduct(parentWorld, local);
        if (world.a == 0 && world.b == 0 && world.c == 0 && world.d == 0) return;
    }
    if (children_.empty()) {
        draw(queue, world);
        return;
    }
    sortChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(queue, world);
    draw(queue, world);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, world);
}

}  // namespace engine
