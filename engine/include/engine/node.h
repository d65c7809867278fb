// The scene graph's node: a transform, children, visibility, opacity and colour, plus the
// actions and timers that run on it.
// A parent retains its children and releases them when they are removed. A node is "on stage"
// (running) between its enter-stage and leave-stage hooks, which the stage calls down the tree when
// a scene starts and stops running; actions and timers only advance on running, unpaused nodes.
// Transform order: translate to position, rotate (degrees, clockwise), skew, scale, then shift by
// the anchor point (a fraction of the content size), so the anchor sits at the position.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Action;
class RenderQueue;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }

    // ---- tree ----
    // Adds a child drawn in order of z-order, then order of arrival. Retains it.
    virtual void addChild(Node* child, int zOrder = 0);
    void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder, const std::string& name);
    // Removes a child: it leaves the stage, its actions and timers stop, and it is released.
    virtual void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // Children in drawing order (sorted by z-order, then arrival).
    const std::vector<Node*>& children();
    Node* childByName(const std::string& name) const;
    // Finds a descendant by name, depth first.
    Node* findByName(const std::string& name);

    // ---- transform ----
    void setPosition(Vec2 p) {
        position_ = p;
        // Moving an upright node only moves its local transform: the same sums makeLocal makes.
        if (!localStale_ && localUpright_) {
            local_.tx = anchorShift_.x + p.x;
            local_.ty = anchorShift_.y + p.y;
        } else {
            localStale_ = true;
        }
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 position() const { return position_; }
    void setAnchorPoint(Vec2 a);
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size contentSize() const { return contentSize_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The x scale; meant for nodes scaled uniformly.
    float scale() const { return scaleX_; }
    void setRotation(float degreesClockwise);
    float rotation() const { return rotation_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }

    // Local to parent.
    Transform localTransform() const { return local(); }
    // Local to world (through every ancestor).
    Transform worldTransform() const;
    Vec2 localToWorld(Vec2 local) const;
    Vec2 worldToLocal(Vec2 world) const;
    // The content rectangle in the parent's space; empty when scaled to 0 on either axis.
    Rect boundingBox() const;
    // The content rectangle in world space.
    Rect worldBoundingBox() const;

    // ---- look ----
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o);
    uint8_t opacity() const { return opacity_; }
    // Own opacity times the cascaded opacity of ancestors that pass theirs on.
    uint8_t displayedOpacity() const {
        return parent_ && parent_->cascadeOpacity_ ? cascadedOpacity() : opacity_;
    }
    // When on, this node's opacity multiplies into its children's displayed opacity.
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool cascadesOpacity() const { return cascadeOpacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }

    // ---- identity ----
    void setLocalZOrder(int z);
    int localZOrder() const { return zOrder_; }
    uint64_t orderOfArrival() const { return arrival_; }
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& name() const { return name_; }
    // The class name for dumps and logs ("Sprite", "Menu", a derived class's own), from the dynamic type.
    virtual std::string className() const;
    // Nodes made and not yet destroyed, in the whole process (leak checks).
    static size_t liveCount();

    // ---- stage ----
    // Called when the node (through its scene) starts running; subclasses extend and call the base.
    virtual void onEnterStage();
    // Called when it stops running; subclasses extend and call the base.
    virtual void onLeaveStage();
    bool isRunning() const { return running_; }

    // ---- actions ----
    // Starts an action on this node (retained until it ends or is stopped); returns it.
    Action* run(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    // Number of actions still running; a sequence or a repeat counts as one.
    size_t runningActionCount() const;

    // ---- timers ----
    // Calls fn(elapsed) once, `delay` seconds of game time from now (counted only while the node is
    // running and not paused; a call scheduled while a frame is ticked counts from the next frame).
    // Scheduling the same key again while it is pending replaces it: the new function and delay,
    // counted afresh. There is at most one pending call per key.
    void callOnce(std::function<void(float)> fn, float delay, const std::string& key);
    // The same with a member function of this node; the function pointer is the key.
    template <class T>
    void callOnce(void (T::*fn)(float), float delay) {
        T* self = static_cast<T*>(this);
        callOnce([self, fn](float dt) { (self->*fn)(dt); }, delay, memberKey(fn));
    }
    // Cancels a pending one-shot call.
    void cancelCall(const std::string& key);
    template <class T>
    void cancelCall(void (T::*fn)(float)) { cancelCall(memberKey(fn)); }
    bool isCallPending(const std::string& key) const;
    template <class T>
    bool isCallPending(void (T::*fn)(float)) const { return isCallPending(memberKey(fn)); }
    // Calls update(dt) every frame while running and not paused.
    void enableUpdate();
    virtual void update(float /*dt*/) {}

    // Pauses this node's actions, timers and update (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- drawing ----
    // Visits the subtree: skips invisible nodes, draws children below z 0, itself, then the rest.
    virtual void visit(RenderQueue& queue, const Transform& parentWorld);
    // Emits this node's own drawing; `world` is its local-to-world transform.
    virtual void draw(RenderQueue& /*queue*/, const Transform& /*world*/) {}
    // For the engine: advances this subtree by dt. On a running, unpaused node: update(dt) when
    // enabled, then due one-shot calls, then actions; then the children, even when this one is paused.
    void tick(float dt);

protected:
    Node();
    ~Node() override;
    template <class F>
    static std::string memberKey(F fn) {
        static_assert(sizeof(F) <= 32, "member pointer too large");
        std::string k("member:");
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&fn);
        static const char* hex = "0123456789abcdef";
        for (size_t i = 0; i < sizeof(F); ++i) {
            k += hex[bytes[i] >> 4];
            k += hex[bytes[i] & 15];
        }
        return k;
    }

private:
    struct Timer {
        std::string key;
        std::function<void(float)> fn;
        double delay = 0, elapsed = 0;  // double: thousands of 1/60 s steps must not drift a frame
        uint64_t id = 0;                // tells a rescheduled key from the call it replaced
        uint64_t frame = 0;             // stage frame it was scheduled in; counts from the next
    };
    void sortChildren() {
        if (childrenDirty_) sortChildrenNow();
    }
    void sortChildrenNow();
    // The local transform, made anew only after a setter marked it stale.
    const Transform& local() const {
        if (localStale_) makeLocal();
        return local_;
    }
    void makeLocal() const;
    uint8_t cascadedOpacity() const;
    void stopEverything();
    void tickTimers(float dt);
    void tickActions(float dt);
    // False when tick(dt) would do nothing: off the stage, or no children and nothing of its own to run.
    bool hasTickWork() const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenDirty_ = false;
    Vec2 position_, anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
    // The local transform as last made; the setters above mark it stale. Most nodes never move,
    // and each frame's visit would otherwise make theirs anew.
    mutable Transform local_;
    mutable bool localStale_ = true;
    mutable bool localUpright_ = true;  // local_ has no rotation or skew: b and c are 0
    mutable Vec2 anchorShift_;          // upright: the scaled anchor offset local_ adds to the position
    uint64_t idleChildrenAt_ = UINT64_MAX;  // the change count when no child had anything to tick
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    bool running_ = false, paused_ = false, updateEnabled_ = false;
    std::vector<Action*> actions_;  // retained
    std::vector<Timer> timers_;
    bool ticking_ = false;
};

}  // namespace engine
