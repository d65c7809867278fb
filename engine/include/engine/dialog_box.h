// The engine's own dialogs: a box drawn on the stage's overlay, over whatever screen runs, in the
// art the game gives (a DialogStyle names the frames). The box is modal for input and not for
// time: while it is up every touch and key goes to it (a tap beside it does nothing, the back key
// closes it as a dismissal), and the scene behind goes on moving. A box asked for while another
// is up waits its turn, so boxes show one after another in the order they were asked for.
// The box is laid out from the stage's window size, and again when that size changes: a card of
// 600 x 1024/768 design units' worth at the smaller of the window's two scales, centred, holding
// the title, the text wrapped to its width and the buttons (one centred, several in a column); a
// text too long for the window is set smaller until the card fits.
// It pops in: the card grows from 0.8 of its size with a slight overshoot over 0.25 s of game time
// (taps land where it shows meanwhile).
// In the scene graph the box is a node named "messageBox" holding "messageBoxCard", which holds
// the labels "messageBoxTitle" and "messageBoxText" and the buttons: a message's one button is
// "messageBoxOk", a choice's are "messageBoxButton0", "messageBoxButton1"... in their order.
// DrawnDialogs owns the boxes it shows; the stage's overlay holds the one that is up. When the
// style's frames cannot be found the box is not shown (one log line says so) and a choice is
// answered as dismissed: an invisible box would hold the game without a way out.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/dialogs.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/math.h"
#include "engine/nine_patch.h"
#include "engine/node.h"

namespace engine {

// The look of the boxes: frames of one sprite sheet, cut as nine-part pictures, and a font.
struct DialogStyle {
    std::string sheet;                      // the sheet with every frame below, loaded when first needed
    std::string panelFrame;                 // the card behind the texts
    float panelInset = 0;                   // its corners, in its pixels
    std::string buttonFrame, buttonPressedFrame;
    float buttonInset = 0;
    std::function<std::string(int)> glyphFrame;  // the frame of a character code (label.h)
    float glyphPadding = 0;
    float artScale = 1;  // the frames' pixels per design unit: corners are drawn at window scale / artScale
    Color3B titleColor, textColor, buttonTextColor;
    Color4B shade{0, 0, 0, 0};  // premultiplied colour over the window behind the box
};

// One box on the overlay.
class DialogBox : public Node {
public:
    // `answered` gets the chosen button's index, or -1 for the back key.
    static DialogBox* create(const DialogStyle& style, BitmapFont* font, const std::string& title,
                             const std::string& text, const std::vector<std::string>& buttons,
                             std::function<void(int)> answered);
    bool init() override { return Node::init(); }
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& buttons() const { return buttonTexts_; }
    // The node of button `i` (null when there is none).
    Node* button(size_t i) const { return i < buttons_.size() ? buttons_[i].node : nullptr; }
    // The card: the box's visible rectangle in window pixels, once it has popped in.
    Rect cardRect() const { return card_; }
    // Lays the box out for a window of this size (done on creation and whenever the size changes).
    void layout(Size window);

    void onEnterStage() override;
    void onLeaveStage() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const Transform& world) override;

protected:
    DialogBox() = default;

private:
    struct ButtonParts {
        Node* node = nullptr;  // children; the tree retains them
        NinePatch* normal = nullptr;
        NinePatch* pressed = nullptr;
        Label* caption = nullptr;
    };
    int buttonAt(Vec2 windowPoint) const;
    void showPressed(int index);
    void answer(int index);

    DialogStyle style_;
    std::string title_, text_;
    std::vector<std::string> buttonTexts_;
    std::function<void(int)> answered_;
    Node* cardNode_ = nullptr;  // what pops in; laid out in window pixels around the window's middle
    NinePatch* panel_ = nullptr;
    Label* titleLabel_ = nullptr;
    Label* textLabel_ = nullptr;
    std::vector<ButtonParts> buttons_;
    Rect card_;
    Size laidOutFor_;
    int held_ = -1;  // the button the touch in progress began on
    RefPtr<TouchListener> touches_;
    RefPtr<KeyListener> keys_;
};

// The dialog port that shows DialogBoxes on the stage's overlay, one at a time.
class DrawnDialogs : public DialogPort {
public:
    explicit DrawnDialogs(DialogStyle style);
    ~DrawnDialogs() override;
    DrawnDialogs(const DrawnDialogs&) = delete;
    DrawnDialogs& operator=(const DrawnDialogs&) = delete;
    void showMessage(const std::string& title, const std::string& text) override;
    void showChoice(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                    std::function<void(int)> chosen) override;
    void dismissAll() override;
    // The box that is up, or null.
    DialogBox* current() const { return box_.get(); }
    // Boxes waiting behind it.
    size_t waiting() const { return queue_.size(); }

private:
    struct Pending {
        std::string title, text;
        std::vector<std::string> buttons;
        std::function<void(int)> chosen;
    };
    void enqueue(Pending p);
    void showNext();
    void closed(int index);
    // Loads the style's sheet when its frames are not there yet; false when they cannot be found.
    bool artReady();

    DialogStyle style_;
    RefPtr<BitmapFont> font_;
    std::deque<Pending> queue_;
    RefPtr<DialogBox> box_;
    std::function<void(int)> chosen_;  // the answer of the box that is up
    bool missingLogged_ = false;
};

}  // namespace engine
