// Actions: changes of a node over game time (move, scale, rotate, skew, fade, show, hide, call),
// their combinations (sequence, spawn, repeat forever, delay) and easings.
// An action is made by the factory functions below (autoreleased), started with Node::run, and
// retained by the node until it finishes or is stopped. One action object runs on one node at a
// time. Time only advances through Node::tick with the frame's step, so runs are exact.
// Easings follow the usual formulas (t in 0..1): back in/out/in-out with overshoot 1.70158, circular
// in/in-out, elastic out/in-out with a period, and the scroll views' deceleration.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Binds to a node and captures start values.
    virtual void start(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called once when it ends or is stopped.
    virtual void stop() { target_ = nullptr; }
    // A fresh copy that undoes this one; nullptr when there is none. Reversible: moveBy, rotateBy,
    // skewBy, fadeIn/fadeOut, show/hide, delay, and sequences, spawns, repeats and easings of those.
    virtual Action* reversed() const { return nullptr; }
    // A fresh, unstarted copy (autoreleased, like reversed()).
    virtual Action* clone() const = 0;
    Node* target() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a duration; `update(t)` gets the eased fraction 0..1.
// Instant actions have duration 0: they act in the first step that reaches them and take no time.
class TimedAction : public Action {
public:
    float duration() const { return duration_; }
    float elapsed() const { return float(elapsed_); }
    void start(Node* target) override;
    void step(float dt) override;
    // Done once stepped to its end (an instant action after its first step).
    bool isDone() const override;
    // Seconds of the last step beyond the end, once done (0 before): sequences and repeats hand
    // it to what follows so that long runs keep exact time.
    virtual float leftover() const;
    virtual void update(float t) = 0;

protected:
    // The eased-to-be fraction of the duration reached so far (1 once done).
    float progress() const;
    float duration_ = 0;
    double elapsed_ = 0;  // double: long runs of float frame steps must not drift
    bool firstStep_ = true;
};

// Easing functions, exposed for tests and for widgets.
namespace ease {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float circIn(float t);
float circInOut(float t);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
// Deceleration used by scroll views: 1 - (1 - t)^rate.
float decelerate(float t, float rate = 2.0f);
}  // namespace ease

namespace actions {
TimedAction* moveTo(float seconds, Vec2 to);
TimedAction* moveBy(float seconds, Vec2 by);
TimedAction* scaleTo(float seconds, float s);
TimedAction* scaleTo(float seconds, float sx, float sy);
// Turns straight from the current angle to `degrees` (no wrap to the short way round).
TimedAction* rotateTo(float seconds, float degrees);
TimedAction* rotateBy(float seconds, float degrees);
TimedAction* skewBy(float seconds, float dx, float dy);
TimedAction* fadeIn(float seconds);
TimedAction* fadeOut(float seconds);
TimedAction* fadeTo(float seconds, uint8_t opacity);
TimedAction* delay(float seconds);
// Instant actions (duration 0).
TimedAction* show();
TimedAction* hide();
TimedAction* removeSelf();
TimedAction* call(std::function<void()> fn);
// Runs actions one after another / together (spawn lasts as long as its longest part).
TimedAction* sequence(std::initializer_list<TimedAction*> parts);
TimedAction* sequence(const std::vector<TimedAction*>& parts);
TimedAction* spawn(std::initializer_list<TimedAction*> parts);
// Repeats forever; never done.
Action* repeatForever(TimedAction* inner);
// Easing wrappers: same duration, eased time. The elastic ones swing with the period given; a
// period of 0 or less means the default (0.3 out, 0.45 in-out).
TimedAction* easeBackIn(TimedAction* inner);
TimedAction* easeBackOut(TimedAction* inner);
TimedAction* easeBackInOut(TimedAction* inner);
TimedAction* easeCircIn(TimedAction* inner);
TimedAction* easeCircInOut(TimedAction* inner);
TimedAction* easeElasticOut(TimedAction* inner, float period = 0.3f);
TimedAction* easeElasticInOut(TimedAction* inner, float period = 0.3f);
TimedAction* easeDecelerate(TimedAction* inner, float rate = 2.0f);
}  // namespace actions

}  // namespace engine
