// A slider: a bar with a knob that the finger drags along it, and a progress picture over the bar
// whose part up to the knob shows (cut there, not squeezed). Its value is a whole percent 0..100 along the bar's own x axis, so a
// rotated slider works in its own space (rotated 90 degrees clockwise, 0 is at the top).
// Dragging raises DragBegan, PercentChanged each time the whole percent changes, and DragEnded;
// setPercent from code raises nothing. A touch that begins on the bar or the knob is claimed and
// swallowed; the knob jumps to it.
// It has no steps, no vertical mode of its own and no keyboard control.
// The slider owns its picture sprites (children); the listener is the caller's function.
#pragma once

#include <functional>
#include <string>

#include "engine/events.h"
#include "engine/node.h"

namespace engine {

class Sprite;

// What a slider reports; PercentChanged is the first value.
enum class SliderEvent { PercentChanged, DragBegan, DragEnded };

class Slider : public Node {
public:
    using Listener = std::function<void(Slider* sender, SliderEvent type)>;

    // From local image files. An empty pressed or disabled knob name reuses the normal knob; a
    // missing bar gives an empty slider (0 x 0, never hit); failures are logged.
    static Slider* create(const std::string& barFile, const std::string& knobNormalFile,
                          const std::string& knobPressedFile, const std::string& knobDisabledFile,
                          const std::string& progressFile);
    bool init() override;
    bool init(const std::string& barFile, const std::string& knobNormalFile, const std::string& knobPressedFile,
              const std::string& knobDisabledFile, const std::string& progressFile);

    // Sets the value (clamped to 0..100) and moves the knob; raises no event.
    void setPercent(int percent);
    int percent() const { return percent_; }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool isDragging() const { return dragging_; }

    // The whole percent a window point maps to (projected onto the bar's axis, clamped), or -1 when
    // the slider's transform collapses or the bar has no length.
    int percentAt(Vec2 windowPoint) const;
    // True when a touch at this window point lands on the bar or the knob.
    bool hitTest(Vec2 windowPoint) const;

    Sprite* barSprite() const { return bar_; }
    Sprite* knobSprite() const { return knob_; }
    Sprite* progressSprite() const { return progress_; }

    void onEnterStage() override;
    void onLeaveStage() override;

protected:
    Slider() = default;

private:
    bool onBegan(Touch* touch);
    void onMoved(Touch* touch);
    void onEnded(Touch* touch);
    void layout();
    void raise(SliderEvent e);
    void showKnob();

    Sprite* bar_ = nullptr;  // children; the tree retains them
    Sprite* progress_ = nullptr;
    Sprite* knob_ = nullptr;  // the normal knob; the other two sit on top of it when shown
    Sprite* knobPressed_ = nullptr;
    Sprite* knobDisabled_ = nullptr;
    RefPtr<TouchListener> touchListener_;
    Listener listener_;
    Size progressSize_;  // the whole progress picture
    int percent_ = 0;
    bool enabled_ = true, dragging_ = false;
    int touchId_ = -1;
};

}  // namespace engine
