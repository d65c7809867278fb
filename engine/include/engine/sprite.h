// A picture in the scene graph: a texture or a named frame of a sprite sheet.
// A sprite retains its texture (or frame) and its program state. Its content size is the frame's
// untrimmed source size, so trimmed frames line up as if they were whole. A sprite whose picture
// failed to load has content size 0 x 0 and draws nothing; the loading code logged the failure.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/program.h"
#include "engine/render.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

class Sprite : public Node {
public:
    // From an image file, through the stage's texture cache.
    static Sprite* create(const std::string& file);
    // From a frame of the loaded sprite sheets; an unknown name gives an empty sprite (never null).
    static Sprite* createWithFrame(const std::string& frameName);
    static Sprite* createWithTexture(Texture* texture);
    // With no picture yet.
    static Sprite* createEmpty();

    bool init() override;

    // Swaps the picture to a file (loaded through the texture cache when it is not cached).
    void setTexture(const std::string& file);
    // Shows a whole texture.
    void setTexture(Texture* texture);
    // Swaps the picture to a named frame; an unknown name keeps the current picture (logged once).
    void setFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    // Shows only `rect` of the picture (pixels of the whole, untrimmed picture, top-left origin):
    // the content size becomes the rectangle's size and nothing is stretched. A later call cuts
    // from the whole picture again; setting a new picture shows it whole.
    void setTextureRect(const Rect& rect);
    Texture* texture() const { return texture_.get(); }
    // The file the picture came from, or "" for a frame.
    const std::string& textureFile() const { return textureFile_; }
    // The frame's name, or "" when the picture is a whole file.
    const std::string& frameName() const { return frameName_; }

    void setBlendFunc(BlendFunc b) {
        blend_ = b;
        plan_.known = false;
    }
    BlendFunc blendFunc() const { return blend_; }
    // A program state of its own draws the sprite in its own batch with that program; null for stock.
    void setProgramState(ProgramState* state) {
        programState_.reset(state);
        plan_.known = false;
    }
    ProgramState* programState() const { return programState_.get(); }

    // The world-space quad the sprite draws (for tests and recording): the picture's visible part
    // only, placed where it lies in the whole picture; all zero when nothing of it would show.
    Quad worldQuad(const Transform& world) const;
    void draw(RenderQueue& queue, const Transform& world) override;

protected:
    Sprite() = default;

private:
    // Where a drawn part of the picture lies in the node (x0, y0 to x1, y1), and its quad with the
    // corners' texture coordinates filled in (a draw copies it whole, then sets positions and
    // colour), made by placePicture.
    struct PlacedPicture {
        bool drawn = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Quad corners{};
    };
    // What drawing the sprite comes to, apart from where it stands and how opaque it is: made on
    // the first draw once the texture has finished loading (a loaded texture no longer changes),
    // and kept until a setter of the picture, the blend or the program forgets it.
    struct DrawPlan {
        bool known = false;
        bool skips = false;     // skipsClearTexels() with a texture, as the plan was made
        bool draws = false;     // a texture that loaded well: draw() may draw
        bool bands = false;     // drawn as `bandPlaces` when its world is upright
        bool mayCover = false;  // opaque with the stock program and a hiding blend
        Texture* source = nullptr;  // the texture that holds the pixels (a shared page, or its own)
        PlacedPicture whole;  // the whole drawn rectangle
        std::vector<PlacedPicture> bandPlaces;  // the drawn ones of Texture::drawnBands()
    };
    // The plan, made afresh when forgotten or when the program has changed its mind about clear texels.
    const DrawPlan& plan() const { return plan_.known && !programState_ ? plan_ : replan(); }
    const DrawPlan& replan() const;
    // The placement of the whole drawn rectangle, or of `band`; not drawn when nothing would show.
    PlacedPicture placePicture(Texture* tex, bool skips, const Rect* band) const;
    // The world-space quad of a placement, coloured by `opacity`.
    inline void writeQuad(const Transform& world, const PlacedPicture& p, uint8_t opacity, Quad& q) const;
    // True when texels that are clear may be left out: an unturned frame, the stock program or one
    // that keeps them clear, and a blend that leaves a clear fragment's pixel as it was.
    bool skipsClearTexels() const;

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    RefPtr<SpriteFrame> whole_;  // the picture before any setTextureRect
    RefPtr<ProgramState> programState_;
    std::string textureFile_, frameName_;
    BlendFunc blend_;
    std::vector<Quad> bandQuads_;  // kept between frames: the band quads of the last draw
    mutable DrawPlan plan_;
};

}  // namespace engine
