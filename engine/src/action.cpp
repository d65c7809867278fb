// Actions and easings. Composite actions are driven by step(dt) so that the time a part overruns
// its end flows into the next part (or the next cycle of a repeat): long loops do not drift.
// update(t) remains the eased entry point for wrappers.
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"

namespace engine {

namespace {
// Changes node properties over time. A plain timed action turns elapsed time into a fraction and
// hands it to update(), while Sequence, Spawn and RepeatForever step their parts directly so that
// unused time carries on. Eased takes the other route: it calls only update() on its inner action,
// with the curved fraction, so Sequence and Spawn support both ways of being driven. start()
// records the beginning values and must come before either. The factories at the end check their
// input and return autoreleased objects, which the composites keep alive by reference.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;

// Gives the creator's reference to the pool. The caller has nothing to release, but must hold a
// reference of its own if the object is to outlast the pool's next drain.
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// t is not clamped, because back and elastic curves leave the 0 to 1 range on purpose: lerp(0, 10,
// 1.1) gives 11.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Base classes

void Action::start(Node* target) { target_ = target; }

// Resets all progress, so one object can be run again, as RepeatForever does with its inner
// action.
void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    // Keeps a zero-length action from counting as done before its first step, so its update(1)
    // gets to run.
    firstStep_ = true;
}

void TimedAction::step(float dt) {
    if (dt < 0) dt = 0;
    elapsed_ += dt;
    firstStep_ = false;
    update(progress());
}

// The slack absorbs rounding in the summed frame times, so an action due to end on this frame does
// not need another. progress() uses the same test, so a plain action that is done has also been
// given exactly 1.
bool TimedAction::isDone() const { return !firstStep_ && elapsed_ >= duration_ - kTimeSlack; }

float TimedAction::progress() const {
    // The first test also keeps a zero duration out of the division below.
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeSlack) return 1.0f;
    return float(elapsed_ / duration_);
}

// Time past the end: a 0.5 s action stepped twice by 0.3 has 0.1 left over. The max covers an
// action that ended inside the slack, slightly before its full duration.
float TimedAction::leftover() const {
    if (!isDone()) return 0;
    return float(std::max(0.0, elapsed_ - duration_));
}

// ---------------------------------------------------------------------------------------------
// Easings

namespace ease {
// Starts by pulling back below 0: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. It still
// ends at exactly 1.
float backIn(float t) {
    const float s = kBackOvershoot;
    return t * t * ((s + 1) * t - s);
}
// backIn turned around, 1 - backIn(1 - t): it runs past the target, about 1.088 at t = 0.5, and
// then settles on 1.
float backOut(float t) {
    const float s = kBackOvershoot;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
// Doubling t plays a half-height back-in and then a half-height back-out. Both give 0.5 at the
// middle, so there is no jump where they meet.
float backInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}
// The max keeps the root real if t falls outside 0 to 1: t = 1.1 would otherwise ask for the root
// of -0.21 and spread NaN into the node.
float circIn(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float circInOut(float t) {
    t *= 2;
    if (t < 1) return -0.5f * (std::sqrt(std::max(0.0f, 1 - t * t)) - 1);
    t -= 2;
    return 0.5f * (std::sqrt(std::max(0.0f, 1 - t * t)) + 1);
}
float elasticOut(float t, float period) {
    // The ends are pinned because the formula only comes close to 1: with period 0.3 it gives
    // about 1.0005 at t = 1.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    if (period <= 0) period = 0.3f;
    // A quarter period of shift makes the sine start at -1, so the curve leaves from 0 without a
    // jump.
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    // With no period given, the in-out form swings with 0.3 x 1.5, so each half reaches as far as
    // the one-sided forms do with 0.3; a given period is used as it is.
    const float p = period > 0 ? period : 0.3f * 1.5f;
    const float s = p / 4;
    // Maps t to -1..1. The swing grows up to the middle and dies away after it, and both formulas
    // give 0.5 at t = 0.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / p);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5f + 1;
}
// Fast at first, then slowing for rates above 1: rate 2 at t = 0.5 gives 1 - 0.25 = 0.75. Rate 1
// is linear.
float decelerate(float t, float rate) { return 1 - std::pow(1 - t, rate); }
}  // namespace ease

// ---------------------------------------------------------------------------------------------
// Interval actions on node properties

namespace {

class MoveTo : public TimedAction {
public:
    MoveTo(float d, Vec2 to) : to_(to) { duration_ = d; }
    void start(Node* n) override {
        TimedAction::start(n);
        // Read at start, not at construction, so inside a sequence the move begins where the parts
        // before it left the node.
        from_ = n->position();
    }
    void update(float t) override {
        if (target_) target_->setPosition(from_ + (to_ - from_) * t);
    }
    Action* clone() const override { return autoreleased(new MoveTo(duration_, to_)); }

private:
    Vec2 to_, from_;
};

class MoveBy : public TimedAction {
public:
    MoveBy(float d, Vec2 by) : by_(by) { duration_ = d; }
    void start(Node* n) override {
        TimedAction::start(n);
        from_ = n->position();
    }
    // Computed from the start position rather than added frame by frame, so rounding does not
    // build up. Other changes to the position during the move are overwritten.
    void update(float t) override {
        if (target_) target_->setPosition(from_ + by_ * t);
    }
    Action* clone() const override { return autoreleased(new MoveBy(duration_, by_)); }
    Action* reversed() const override { return autoreleased(new MoveBy(duration_, -by_)); }

private:
    Vec2 by_, from_;
};

class ScaleTo : public TimedAction {
public:
    ScaleTo(float d, float sx, float sy) : toX_(sx), toY_(sy) { duration_ = d; }
    void start(Node* n) override {
        TimedAction::start(n);
        fromX_ = n->scaleX();
        fromY_ = n->scaleY();
    }
    // Eased fractions pass straight through: going from 1 to 2 with a fraction of 1.088 scales to
    // 2.088 for a moment.
    void update(float t) override {
        if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
    }
    Action* clone() const override { return autoreleased(new ScaleTo(duration_, toX_, toY_)); }

private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Turns straight from the current angle to the target one (no wrapping to the short way round).
class RotateTo : public TimedAction {
public:
    RotateTo(float d, float deg) : to_(deg) { duration_ = d; }
    void start(Node* n) override {
        TimedAction::start(n);
        from_ = n->rotation();
    }
    void update(float t) override {
        // From 350 to 10 degrees the node turns back through 340 degrees, not forward through 20.
        if (target_) target_->setRotation(lerp(from_, to_, t));
    }
    Action* clone() const override { return autoreleased(new RotateTo(duration_, to_)); }

private:
    float to_, from_ = 0;
};

class RotateBy : public TimedAction {
public:
    RotateBy(float d, float deg) : by_(deg) { duration_ = d; }
    void start(Node* n) override {
        TimedAction::start(n);
        from_ = n->rotation();
    }
    void update(float t) override {
        if (target_) target_->setRotation(from_ + by_ * t);
    }
    Action* clone() const override { return autoreleased(new RotateBy(duration_, by_)); }
    Action* reversed() const override { return autoreleased(new RotateBy(duration_, -by_)); }

private:
    float by_, from_ = 0;
};

// Adds to the skew the node had at start. The reverse negates both amounts, so playing it
// afterwards brings the node back.
class SkewBy : public TimedAction {
public:
    SkewBy(float d, float dx, float dy) : dx_(dx), dy_(dy) { duration_ = d; }
    void start(Node* n) override {
        TimedAction::start(n);
        fromX_ = n->skewX();
        fromY_ = n->skewY();
    }
    void update(float t) override {
        if (!target_) return;
        target_->setSkewX(fromX_ + dx_ * t);
        target_->setSkewY(fromY_ + dy_ * t);
    }
    Action* clone() const override { return autoreleased(new SkewBy(duration_, dx_, dy_)); }
    Action* reversed() const override { return autoreleased(new SkewBy(duration_, -dx_, -dy_)); }

private:
    float dx_, dy_, fromX_ = 0, fromY_ = 0;
};

// kind: 0 fadeTo, 1 fadeIn, 2 fadeOut (only the latter two have a reverse).
class FadeTo : public TimedAction {
public:
    FadeTo(float d, uint8_t to, int kind) : to_(to), kind_(kind) { duration_ = d; }
    void start(Node* n) override {
        TimedAction::start(n);
        from_ = n->opacity();
    }
    void update(float t) override {
        if (!target_) return;
        float v = lerp(float(from_), float(to_), t);
        // An overshooting curve can pass the byte range, and the cast would wrap: 0 to 255 at
        // fraction 1.088 is about 277, which would become 21, nearly invisible.
        v = std::min(255.0f, std::max(0.0f, v));
        target_->setOpacity(uint8_t(std::lround(v)));
    }
    Action* clone() const override { return autoreleased(new FadeTo(duration_, to_, kind_)); }
    // Goes by kind_ because the target alone is not enough: fadeTo(255) and fadeIn share it, but a
    // plain fadeTo has no fixed opacity to return to.
    Action* reversed() const override {
        if (kind_ == 1) return autoreleased(new FadeTo(duration_, 0, 2));
        if (kind_ == 2) return autoreleased(new FadeTo(duration_, 255, 1));
        return nullptr;
    }

private:
    uint8_t to_, from_ = 255;
    int kind_;
};

class Delay : public TimedAction {
public:
    explicit Delay(float d) { duration_ = d; }
    void update(float) override {}
    Action* clone() const override { return autoreleased(new Delay(duration_)); }
    // Waiting is the same in both directions. Returning null here would make every sequence with a
    // delay in it irreversible.
    Action* reversed() const override { return clone(); }
};

// ---------------------------------------------------------------------------------------------
// Instant actions: duration 0, they act once in the step that reaches them.

class Instant : public TimedAction {
public:
    void start(Node* n) override {
        TimedAction::start(n);
        // Lets the action fire again in the next cycle of a repeat.
        fired_ = false;
    }
    void update(float t) override {
        // Under an easing wrapper update() arrives many times, first with fractions below 1 and
        // possibly several times with 1. These tests reduce that to a single firing at the end.
        if (fired_ || t < 1 || !target_) return;
        // Set before fire(), so a callback that leads back into update() cannot fire it a second
        // time.
        fired_ = true;
        fire();
    }

protected:
    virtual void fire() = 0;
    bool fired_ = false;
};

class SetVisible : public Instant {
public:
    explicit SetVisible(bool v) : visible_(v) {}
    Action* clone() const override { return autoreleased(new SetVisible(visible_)); }
    Action* reversed() const override { return autoreleased(new SetVisible(!visible_)); }

protected:
    void fire() override { target_->setVisible(visible_); }

private:
    bool visible_;
};

class RemoveSelf : public Instant {
public:
    Action* clone() const override { return autoreleased(new RemoveSelf()); }

protected:
    void fire() override {
        // The node may be inside its own tick: hand a reference to the pool so it survives
        // until the end of the frame.
        target_->retain();
        target_->autorelease();
        target_->removeFromParent();
    }
};

class Call : public Instant {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    // The copy has its own function object: values captured by copy are duplicated, while captured
    // pointers still lead to the same objects.
    Action* clone() const override { return autoreleased(new Call(fn_)); }

protected:
    void fire() override {
        // Calling an empty std::function would throw.
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

// ---------------------------------------------------------------------------------------------
// Composites

class Sequence : public TimedAction {
public:
    explicit Sequence(std::vector<RefPtr<TimedAction>> parts) : parts_(std::move(parts)) {
        float total = 0;
        for (auto& p : parts_) {
            // Start times serve update(): parts of 1, 2 and 0.5 s start at 0, 1 and 3, for a total
            // of 3.5.
            starts_.push_back(total);
            total += p->duration();
        }
        duration_ = total;
    }
    void start(Node* n) override {
        TimedAction::start(n);
        index_ = 0;
        leftover_ = 0;
        // Later parts are started only when reached, so each records the node's state at that
        // moment.
        if (!parts_.empty()) parts_[0]->start(n);
    }
    // Judged by the parts finished, not by elapsed time, so rounding in the total cannot end the
    // sequence before its last part has run.
    bool isDone() const override { return !firstStep_ && index_ >= parts_.size(); }
    float leftover() const override { return isDone() ? leftover_ : 0.0f; }

    void step(float dt) override {
        if (dt < 0) dt = 0;
        RefPtr<Ref> self(this);  // a part may stop this sequence (call -> stopAllActions)
        // Compared again after each part has run: a different target_ means the sequence was
        // stopped meanwhile, and it must not go on to the next part.
        Node* node = target_;
        elapsed_ += dt;
        firstStep_ = false;
        float left = dt;
        // Runs on through as many parts as the time covers. With parts of 0.5 and 1 s and dt =
        // 0.7, the first ends with 0.2 left and the second starts and advances 0.2 in the same
        // frame. Zero-length parts use no time, so a row of them runs at once.
        while (index_ < parts_.size()) {
            TimedAction* p = parts_[index_].get();
            p->step(left);
            if (target_ != node) return;  // stopped from inside
            if (!p->isDone()) return;
            left = p->leftover();
            p->stop();
            ++index_;
            if (index_ < parts_.size()) parts_[index_]->start(node);
        }
        // Reached only when every part is done; RepeatForever passes this time on to the next
        // cycle.
        leftover_ = left;
    }

    // Driven by an easing wrapper: maps the eased fraction onto the parts; parts that fall
    // wholly before it are finished in order. The last part takes overshoot unclamped.
    void update(float t) override {
        if (parts_.empty()) {
            index_ = 0;
            return;
        }
        Node* node = target_;
        const float now = t * duration_;
        while (index_ < parts_.size()) {
            TimedAction* p = parts_[index_].get();
            const bool last = index_ + 1 == parts_.size();
            const float end = starts_[index_] + p->duration();
            // With parts of 1 and 3 s, t = 0.5 means 2 s: the first part is finished and the
            // second gets (2 - 1) / 3. The last part is left out of this branch, so index_ stays
            // on it and it can receive fractions above 1.
            if (!last && now >= end) {
                // The part must reach its end values before the next one starts, since start()
                // reads them from the node.
                p->update(1);
                if (target_ != node) return;
                p->stop();
                ++index_;
                parts_[index_]->start(node);
                continue;
            }
            // Parts are not rewound. If the curve swings back to before this part's start, the
            // fraction turns negative and the part extrapolates backward.
            float local = p->duration() > 0 ? (now - starts_[index_]) / p->duration() : 1.0f;
            p->update(local);
            return;
        }
    }
    void stop() override {
        // Parts before index_ were stopped as they finished, and later ones have not been started.
        if (index_ < parts_.size()) parts_[index_]->stop();
        TimedAction::stop();
    }
    Action* clone() const override {
        std::vector<RefPtr<TimedAction>> c;
        // RefPtr takes hold of each clone, which would otherwise go when the pool drains. The cast
        // relies on a timed action cloning to a timed action.
        for (auto& p : parts_) c.emplace_back(static_cast<TimedAction*>(p->clone()));
        return autoreleased(new Sequence(std::move(c)));
    }
    // Reverses each part and their order: a move then a fade-in becomes a fade-out then the move
    // back. One part without a reverse makes the whole result null, rather than a sequence with a
    // gap.
    Action* reversed() const override {
        std::vector<RefPtr<TimedAction>> r;
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
            Action* rev = (*it)->reversed();
            if (!rev) return nullptr;
            r.emplace_back(static_cast<TimedAction*>(rev));
        }
        return autoreleased(new Sequence(std::move(r)));
    }

private:
    std::vector<RefPtr<TimedAction>> parts_;
    std::vector<float> starts_;
    size_t index_ = 0;
    float leftover_ = 0;
};

class Spawn : public TimedAction {
public:
    explicit Spawn(std::vector<RefPtr<TimedAction>> parts) : parts_(std::move(parts)) {
        // The longest part sets the length: 1 and 3 s side by side take 3 s.
        for (auto& p : parts_) duration_ = std::max(duration_, p->duration());
        done_.assign(parts_.size(), false);
    }
    void start(Node* n) override {
        TimedAction::start(n);
        done_.assign(parts_.size(), false);
        // With no parts there is nothing to wait for, though isDone() still holds back until the
        // first step.
        allDone_ = parts_.empty();
        leftover_ = 0;
        for (auto& p : parts_) p->start(n);
    }
    bool isDone() const override { return allDone_ && !firstStep_; }
    float leftover() const override { return isDone() ? leftover_ : 0.0f; }

    void step(float dt) override {
        if (dt < 0) dt = 0;
        RefPtr<Ref> self(this);
        Node* node = target_;
        elapsed_ += dt;
        firstStep_ = false;
        float left = dt;
        bool all = true;
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (done_[i]) continue;
            TimedAction* p = parts_[i].get();
            // Every running part gets the full dt, since they share the same time rather than
            // passing it along.
            p->step(dt);
            if (target_ != node) return;
            if (p->isDone()) {
                // The part that ends last leaves the least time over.
                left = std::min(left, p->leftover());
                p->stop();
                // A finished part is not stepped or stopped again, and has no say in the leftover
                // of later frames.
                done_[i] = true;
            } else {
                all = false;
            }
        }
        allDone_ = all;
        if (all) leftover_ = left;
    }
    void update(float t) override {
        Node* node = target_;
        const float now = t * duration_;
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (done_[i]) continue;
            TimedAction* p = parts_[i].get();
            float local = p->duration() > 0 ? now / p->duration() : 1.0f;
            // Shorter parts hold at their end while the longest keeps any overshoot. In a 2 s
            // spawn, a 1 s part gets 0.5 at t = 0.25 and 1 at t = 0.75, not 1.5.
            if (p->duration() < duration_) local = std::min(local, 1.0f);
            p->update(local);
            if (target_ != node) return;
        }
    }
    // step() stops parts as they finish, but update() marks none as done, so after an eased run
    // all of them are stopped here.
    void stop() override {
        for (size_t i = 0; i < parts_.size(); ++i)
            if (!done_[i]) parts_[i]->stop();
        TimedAction::stop();
    }
    Action* clone() const override {
        std::vector<RefPtr<TimedAction>> c;
        for (auto& p : parts_) c.emplace_back(static_cast<TimedAction*>(p->clone()));
        return autoreleased(new Spawn(std::move(c)));
    }
    // The reversed parts again start together; they are not lined up at the end. Of 1 and 3 s
    // parts, the short one runs during the first second in both directions.
    Action* reversed() const override {
        std::vector<RefPtr<TimedAction>> r;
        for (auto& p : parts_) {
            Action* rev = p->reversed();
            if (!rev) return nullptr;
            r.emplace_back(static_cast<TimedAction*>(rev));
        }
        return autoreleased(new Spawn(std::move(r)));
    }

private:
    std::vector<RefPtr<TimedAction>> parts_;
    std::vector<bool> done_;
    bool allDone_ = false;
    float leftover_ = 0;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(TimedAction* inner) : inner_(inner) {}
    void start(Node* n) override {
        Action::start(n);
        inner_->start(n);
    }
    void step(float dt) override {
        if (dt < 0) dt = 0;
        RefPtr<Ref> self(this);
        Node* node = target_;
        inner_->step(dt);
        // Each finished cycle hands its overrun to the next; a zero-length inner action runs
        // once per frame rather than looping without end.
        int guard = 0;
        // With a 0.5 s inner action and dt = 1.2, the first cycle leaves 0.7, the second 0.2, and
        // the third is left 0.2 s in. A target_ that changed or became null ends the loop, as a
        // callback may have stopped the repeat.
        while (target_ == node && node && inner_->isDone()) {
            float left = inner_->leftover();
            inner_->stop();
            inner_->start(node);
            // Tested after the restart, so the next frame finds a fresh cycle. The count bounds
            // the work when a tiny duration meets a huge dt; time still left then is dropped.
            if (inner_->duration() <= 0 || ++guard > 10000) break;
            inner_->step(left);
        }
    }
    // It does not finish by itself; it runs until stopped.
    bool isDone() const override { return false; }
    void stop() override {
        inner_->stop();
        Action::stop();
    }
    Action* clone() const override {
        return autoreleased(new RepeatForever(static_cast<TimedAction*>(inner_->clone())));
    }
    Action* reversed() const override {
        Action* r = inner_->reversed();
        return r ? autoreleased(new RepeatForever(static_cast<TimedAction*>(r))) : nullptr;
    }

private:
    RefPtr<TimedAction> inner_;
};

// Same duration as the inner action, with its time fraction passed through an easing curve.
// The reverse plays the mirrored curve 1 - f(1 - t) over the reversed inner action.
class Eased : public TimedAction {
public:
    using Curve = std::function<float(float)>;
    Eased(TimedAction* inner, Curve f, bool mirrored) : inner_(inner), f_(std::move(f)), mirrored_(mirrored) {
        duration_ = inner->duration();
    }
    void start(Node* n) override {
        TimedAction::start(n);
        inner_->start(n);
    }
    // The inner action sees only fractions, so its own elapsed time stays at 0. Mirroring retraces
    // the path: decelerate with rate 2 is at 0.9375 when t = 0.75, and the reverse at t = 0.25
    // gives 1 - 0.9375 = 0.0625 of the way back, the same place.
    void update(float t) override { inner_->update(mirrored_ ? 1 - f_(1 - t) : f_(t)); }
    void stop() override {
        inner_->stop();
        TimedAction::stop();
    }
    Action* clone() const override {
        return autoreleased(new Eased(static_cast<TimedAction*>(inner_->clone()), f_, mirrored_));
    }
    Action* reversed() const override {
        Action* r = inner_->reversed();
        // Flipping the flag means that reversing twice restores the original curve.
        return r ? autoreleased(new Eased(static_cast<TimedAction*>(r), f_, !mirrored_)) : nullptr;
    }

private:
    RefPtr<TimedAction> inner_;
    Curve f_;
    bool mirrored_;
};

float checkedDuration(float seconds, const char* what) {
    // Written as a negated comparison so that NaN fails it too, along with negative values.
    if (!(seconds >= 0) || std::isinf(seconds)) {
        logLine("actions::%s: bad duration %f, using 0", what, double(seconds));
        return 0;
    }
    return seconds;
}

// Null parts are dropped and the rest close up in order, so one failed factory call does not lose
// the whole composite. The references taken here keep the parts alive after the pool lets go.
std::vector<RefPtr<TimedAction>> collect(const TimedAction* const* parts, size_t n, const char* what) {
    std::vector<RefPtr<TimedAction>> out;
    for (size_t i = 0; i < n; ++i) {
        if (!parts[i]) {
            logLine("actions::%s: part %zu is null, skipped", what, i);
            continue;
        }
        // Only the caller's array is const; the parts themselves were passed in as mutable
        // pointers.
        out.emplace_back(const_cast<TimedAction*>(parts[i]));
    }
    return out;
}

// Null comes back as null, so nested easings pass it outward until sequence or spawn skips it.
TimedAction* eased(TimedAction* inner, Eased::Curve f, const char* what) {
    if (!inner) {
        logLine("actions::%s: inner action is null", what);
        return nullptr;
    }
    return autoreleased(new Eased(inner, std::move(f), false));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Factories

namespace actions {
TimedAction* moveTo(float s, Vec2 to) { return autoreleased(new MoveTo(checkedDuration(s, "moveTo"), to)); }
TimedAction* moveBy(float s, Vec2 by) { return autoreleased(new MoveBy(checkedDuration(s, "moveBy"), by)); }
TimedAction* scaleTo(float s, float k) { return autoreleased(new ScaleTo(checkedDuration(s, "scaleTo"), k, k)); }
TimedAction* scaleTo(float s, float sx, float sy) {
    return autoreleased(new ScaleTo(checkedDuration(s, "scaleTo"), sx, sy));
}
TimedAction* rotateTo(float s, float deg) { return autoreleased(new RotateTo(checkedDuration(s, "rotateTo"), deg)); }
TimedAction* rotateBy(float s, float deg) { return autoreleased(new RotateBy(checkedDuration(s, "rotateBy"), deg)); }
TimedAction* skewBy(float s, float dx, float dy) {
    return autoreleased(new SkewBy(checkedDuration(s, "skewBy"), dx, dy));
}
// The kind has to match the target, 1 with 255 and 2 with 0, because reversed() picks the opposite
// fade by kind alone.
TimedAction* fadeIn(float s) { return autoreleased(new FadeTo(checkedDuration(s, "fadeIn"), 255, 1)); }
TimedAction* fadeOut(float s) { return autoreleased(new FadeTo(checkedDuration(s, "fadeOut"), 0, 2)); }
TimedAction* fadeTo(float s, uint8_t o) { return autoreleased(new FadeTo(checkedDuration(s, "fadeTo"), o, 0)); }
TimedAction* delay(float s) { return autoreleased(new Delay(checkedDuration(s, "delay"))); }
TimedAction* show() { return autoreleased(new SetVisible(true)); }
TimedAction* hide() { return autoreleased(new SetVisible(false)); }
TimedAction* removeSelf() { return autoreleased(new RemoveSelf()); }
TimedAction* call(std::function<void()> fn) { return autoreleased(new Call(std::move(fn))); }

TimedAction* sequence(std::initializer_list<TimedAction*> parts) {
    return autoreleased(new Sequence(collect(parts.begin(), parts.size(), "sequence")));
}
TimedAction* sequence(const std::vector<TimedAction*>& parts) {
    return autoreleased(new Sequence(collect(parts.data(), parts.size(), "sequence")));
}
TimedAction* spawn(std::initializer_list<TimedAction*> parts) {
    return autoreleased(new Spawn(collect(parts.begin(), parts.size(), "spawn")));
}
// Returns a plain Action, not a TimedAction: it has no end, so the types keep it out of sequences,
// spawns and easings.
Action* repeatForever(TimedAction* inner) {
    if (!inner) {
        logLine("actions::repeatForever: inner action is null");
        return nullptr;
    }
    return autoreleased(new RepeatForever(inner));
}

TimedAction* easeBackIn(TimedAction* a) { return eased(a, ease::backIn, "easeBackIn"); }
TimedAction* easeBackOut(TimedAction* a) { return eased(a, ease::backOut, "easeBackOut"); }
TimedAction* easeBackInOut(TimedAction* a) { return eased(a, ease::backInOut, "easeBackInOut"); }
TimedAction* easeCircIn(TimedAction* a) { return eased(a, ease::circIn, "easeCircIn"); }
TimedAction* easeCircInOut(TimedAction* a) { return eased(a, ease::circInOut, "easeCircInOut"); }
TimedAction* easeElasticOut(TimedAction* a, float period) {
    // The period is captured by value because the curve lives on in the action after this call
    // returns.
    return eased(a, [period](float t) { return ease::elasticOut(t, period); }, "easeElasticOut");
}
// A period of 0 or less selects the curve's default, 0.45 here against 0.3 for easeElasticOut.
TimedAction* easeElasticInOut(TimedAction* a, float period) {
    return eased(a, [period](float t) { return ease::elasticInOut(t, period); }, "easeElasticInOut");
}
TimedAction* easeDecelerate(TimedAction* a, float rate) {
    return eased(a, [rate](float t) { return ease::decelerate(t, rate); }, "easeDecelerate");
}
}  // namespace actions

}  // namespace engine
