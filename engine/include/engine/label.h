// Text in the scene graph, laid from a bitmap font: one picture per character.
// A BitmapFont names the sprite-sheet frame of each character through a function the caller gives
// (the art decides the names). Every glyph frame is a cell of the same height holding the
// character on a shared baseline, `padding` clear pixels wider than its advance on each side (room
// for strokes that lean out); the cell's height is the line height. A character without a frame
// is drawn as '?', and as nothing when that is missing too (the frame cache names each miss once).
// A Label lays UTF-8 text in lines of at most a wrap width, breaking at spaces (a word longer than
// a line is broken where it must) and at '\n'; its lines are centred in its content size, which is
// the widest line by the number of lines. It draws its glyphs itself, tinted by its colour and
// opacity, so its text is one node. It does not kern, justify or shape scripts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ref.h"
#include "engine/sprite.h"

namespace engine {

class BitmapFont : public Ref {
public:
    // `glyphFrame` gives the frame name of a character code; `padding` is in the frame's pixels.
    static BitmapFont* create(std::function<std::string(int)> glyphFrame, float padding);
    bool init() { return true; }
    // The frame drawing `code` ('?' when it has none), or null.
    SpriteFrame* glyph(int code);
    // How far the pen moves after `code`, in the frames' pixels.
    float advance(int code);
    // The cells' height in the frames' pixels (0 until a glyph is found).
    float lineHeight();
    float padding() const { return padding_; }

private:
    std::function<std::string(int)> glyphFrame_;
    float padding_ = 0;
    std::map<int, RefPtr<SpriteFrame>> glyphs_;  // null entries remember a miss
    float lineHeight_ = 0;
};

class Label : public Node {
public:
    // `lineHeight` in the label's own units (the font is scaled to it); `wrapWidth` 0: no wrapping.
    static Label* create(BitmapFont* font, const std::string& text, float lineHeight, float wrapWidth = 0);
    bool init() override { return Node::init(); }
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setLineHeight(float h);
    void setWrapWidth(float w);
    float wrapWidth() const { return wrapWidth_; }
    // The lines as laid out.
    const std::vector<std::string>& lines() const { return lines_; }
    // The width `text` takes on one line at this label's size.
    float measure(const std::string& text) const;
    void draw(RenderQueue& queue, const Transform& world) override;

protected:
    Label() = default;

private:
    void layout();
    RefPtr<BitmapFont> font_;
    std::string text_;
    float lineHeight_ = 0, wrapWidth_ = 0;
    std::vector<std::string> lines_;
    std::vector<RefPtr<Sprite>> glyphs_;  // placed in the label's space; drawn, never children
};

// The code points of UTF-8 text; a byte that starts no valid sequence gives U+FFFD.
std::vector<int> decodeUtf8(const std::string& text);

}  // namespace engine
