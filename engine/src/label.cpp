// Bitmap fonts and labels: glyph lookup, line breaking, and glyph sprites drawn by the label.
#include "engine/label.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

// Turns UTF-8 into code points and never fails: a byte that starts no complete sequence yields
// U+FFFD. For C3 A9 the lead byte gives length 2 and value 3, and (3 << 6) | 0x29 is 0xE9.
std::vector<int> decodeUtf8(const std::string& text) {
    std::vector<int> out;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        int code = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // Checks that the whole sequence lies inside the text before its continuation bytes are
        // read, so a string cut in mid-character stays in bounds.
        bool ok = len > 0 && i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + size_t(k)]);
            ok = (t >> 6) == 2;
            code = (code << 6) | (t & 0x3f);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Advances a single byte, not the announced length, so a valid character after a
            // broken sequence survives: E2 82 41 becomes U+FFFD, U+FFFD, 'A'.
            ++i;
            continue;
        }
        out.push_back(code);
        i += size_t(len);
    }
    return out;
}

// ---- BitmapFont ----

BitmapFont* BitmapFont::create(std::function<std::string(int)> glyphFrame, float padding) {
    BitmapFont* f = makeAutoreleased<BitmapFont>();
    if (!f) return nullptr;
    f->glyphFrame_ = std::move(glyphFrame);
    f->padding_ = std::max(0.0f, padding);
    return f;
}

// Looks a character up once and remembers the result, including a miss. Characters without a frame
// fall back to '?', and the result is null only when that is missing too. The test on '?' ends the
// recursion after one step.
SpriteFrame* BitmapFont::glyph(int code) {
    auto found = glyphs_.find(code);
    if (found == glyphs_.end()) {
        SpriteFrame* frame = nullptr;
        // The cache logs a miss once per name; a font asks for each character once.
        if (glyphFrame_ && code >= 0x20) frame = Stage::instance().frames().find(glyphFrame_(code));
        // The first frame found sets the line height for the whole font, so the frames are
        // expected to share one height.
        if (frame && lineHeight_ == 0) lineHeight_ = frame->sourceSize().height;
        found = glyphs_.emplace(code, RefPtr<SpriteFrame>(frame)).first;
    }
    if (found->second) return found->second.get();
    return code == '?' ? nullptr : glyph('?');
}

// The padding sits on both sides of a frame: one 20 wide with padding 2 advances by 16.
float BitmapFont::advance(int code) {
    SpriteFrame* f = glyph(code);
    return f ? std::max(0.0f, f->sourceSize().width - 2 * padding_) : 0.0f;
}

// Before any glyph has been found, asks for a space, which may fall back to '?'. The result stays
// 0 if neither exists, so callers test it before dividing by it.
float BitmapFont::lineHeight() {
    if (lineHeight_ == 0) glyph(' ');
    return lineHeight_;
}

// ---- Label ----

Label* Label::create(BitmapFont* font, const std::string& text, float lineHeight, float wrapWidth) {
    return adoptCreated(new (std::nothrow) Label(), [&](Label& l) {
        if (!l.init()) return false;
        l.font_ = font;
        if (!font) logLine("Label: no font; '%s' draws nothing", text.c_str());
        // The fields are set directly and not through the setters, so layout runs once, with all
        // of them in place.
        l.text_ = text;
        l.lineHeight_ = std::max(0.0f, lineHeight);
        l.wrapWidth_ = std::max(0.0f, wrapWidth);
        l.layout();
        return true;
    });
}

void Label::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setLineHeight(float h) {
    lineHeight_ = std::max(0.0f, h);
    layout();
}

void Label::setWrapWidth(float w) {
    wrapWidth_ = std::max(0.0f, w);
    layout();
}

// Sums font advances and scales them to the label's line height. Two advances of 16 in a font 40
// high measure 16 at line height 20. Without a usable font the width is 0, so every word fits.
float Label::measure(const std::string& text) const {
    if (!font_ || font_->lineHeight() <= 0) return 0;
    float w = 0;
    for (int code : decodeUtf8(text)) w += font_->advance(code);
    return w * lineHeight_ / font_->lineHeight();
}

// Rebuilds everything from text_: first the lines, then the content size, then one sprite per
// visible glyph. Whatever changes the text or the metrics must call it again.
void Label::layout() {
    lines_.clear();
    glyphs_.clear();
    // Greedy breaking: as many words on a line as fit; a word wider than a line is cut where it must.
    const bool wraps = wrapWidth_ > 0;
    auto fits = [&](const std::string& s) { return !wraps || measure(s) <= wrapWidth_; };
    size_t start = 0;
    for (;;) {
        const size_t end = text_.find('\n', start);
        // Each newline ends a paragraph, and each paragraph yields at least one line: "a\n" gives
        // "a" and an empty line, and empty text still gives one line of height.
        const std::string paragraph = text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            // Spaces only separate words, so leading, trailing and repeated ones vanish even
            // without wrapping: " a  b" is laid out as "a b".
            if (paragraph[i] == ' ') {
                ++i;
                continue;
            }
            const size_t wordEnd = std::min(paragraph.find(' ', i), paragraph.size());
            std::string word = paragraph.substr(i, wordEnd - i);
            i = wordEnd;
            if (!line.empty() && fits(line + " " + word)) {
                line += " " + word;
                continue;
            }
            if (!line.empty()) lines_.push_back(line);
            line.clear();
            // Cut a word too wide for a line at character boundaries (a UTF-8 sequence stays whole).
            while (!fits(word)) {
                // cut is the byte length of the longest prefix that fits; next walks forward one
                // whole character at a time.
                size_t cut = 0, next = 0;
                while (next < word.size()) {
                    size_t step = 1;
                    while (next + step < word.size() && (static_cast<unsigned char>(word[next + step]) >> 6) == 2) ++step;
                    if (!fits(word.substr(0, next + step))) break;
                    next += step;
                    cut = next;
                }
                if (cut == 0) {  // not even one character fits: it stands alone
                    cut = 1;
                    while (cut < word.size() && (static_cast<unsigned char>(word[cut]) >> 6) == 2) ++cut;
                }
                // What remains is a single character wider than the line. It is kept as it is;
                // cutting again would leave an empty word.
                if (cut >= word.size()) break;
                lines_.push_back(word.substr(0, cut));
                word = word.substr(cut);
            }
            // The tail of a cut word opens the new line, so following words can still join it.
            line = word;
        }
        lines_.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }

    float width = 0;
    for (const std::string& l : lines_) width = std::max(width, measure(l));
    const float height = lineHeight_ * float(lines_.size());
    setContentSize(Size(width, height));
    if (!font_ || font_->lineHeight() <= 0) return;
    const float scale = lineHeight_ / font_->lineHeight();
    for (size_t row = 0; row < lines_.size(); ++row) {
        float x = (width - measure(lines_[row])) * 0.5f;
        // y grows upwards, so the first row gets the highest position. Two rows of 20 sit at y =
        // 20 and y = 0.
        const float y = height - lineHeight_ * float(row + 1);
        for (int code : decodeUtf8(lines_[row])) {
            SpriteFrame* frame = font_->glyph(code);
            if (!frame) continue;
            // A space gets no sprite but still moves the pen below.
            if (code != ' ') {
                RefPtr<Sprite> g(Sprite::createEmpty());
                if (g) {
                    g->setSpriteFrame(frame);
                    g->setAnchorPoint(Vec2(0, 0));
                    g->setScale(scale);
                    // Shifts the sprite left by its scaled padding so that the glyph itself, not
                    // its blank border, begins at the pen position. This pairs with advance, which
                    // leaves out the same padding.
                    g->setPosition(x - font_->padding() * scale, y);
                    glyphs_.push_back(g);
                }
            }
            x += font_->advance(code) * scale;
        }
    }
}

// The sprites are kept in the label's own list with positions from layout, so drawing measures
// nothing.
void Label::draw(RenderQueue& queue, const Transform& world) {
    for (const RefPtr<Sprite>& g : glyphs_) widget::drawDetached(g.get(), this, queue, world);
}

}  // namespace engine
