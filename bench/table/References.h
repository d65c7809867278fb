// The plain programs our figures are measured against, each written the obvious way with the
// library alone: a hand-written GL ES 2 sprite loop, SDL2's own renderer, bare PNG/JPEG decoding
// and a bare read-back with a JPEG encode and a file write. They share the sprite layout with the
// engine side of the table, so both draw the same pictures at the same places.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace bench {

// One sprite of the sprite rows: a 32 x 32 picture at (x, y), window pixels from the bottom left.
struct SpritePlace {
    float x, y;
    int picture;  // 0..3
};
// The sums of the red, green and blue bytes of a picture: a row checks its picture against what it
// should show with these, so a row that draws nothing (or the wrong thing) fails instead of timing.
struct ChannelSums {
    double r = 0, g = 0, b = 0;
    // Empty when each channel is within `tolerance` (a fraction) of `want`'s; else what differs.
    std::string differsFrom(const ChannelSums& want, double tolerance) const;
};
// `count` places spread over the window, the same for every run; `pictures` 1 or 4 (interleaved).
std::vector<SpritePlace> spritePlaces(int count, int pictures, int width, int height);
// The four 32 x 32 RGBA (premultiplied) pictures the sprite rows draw.
std::vector<std::vector<uint8_t>> spritePictures();
constexpr int kSpriteSide = 32;

// A GL ES 2 sprite loop on the context current now: one program, one texture per picture, all
// quads of one picture run in one draw. `frame` fills, draws and waits for the pixels.
class PlainGlSprites {
public:
    PlainGlSprites(int width, int height);
    ~PlainGlSprites();
    void frame(const std::vector<SpritePlace>& places);

private:
    int width_, height_;
    uint32_t program_ = 0, vbo_ = 0, ibo_ = 0, textures_[4] = {};
    int projection_ = -1;
    std::vector<float> vertices_;
};

// SDL2's renderer (GL ES 2 driver) on its own hidden window, drawing the same sprites with
// SDL_RenderGeometry or SDL_RenderCopy, premultiplied blending, then reading one pixel back.
class SdlRendererSprites {
public:
    SdlRendererSprites(int width, int height);
    ~SdlRendererSprites();
    bool ok() const { return renderer_ != nullptr; }
    void frameGeometry(const std::vector<SpritePlace>& places);
    // The same with one SDL_RenderGeometry call for each run of sprites of one picture.
    void frameGeometryRuns(const std::vector<SpritePlace>& places);
    void frameCopy(const std::vector<SpritePlace>& places);
    // The sums of the picture the last frame left in SDL's window.
    ChannelSums sums();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* textures_[4] = {};
    int width_, height_;
    std::vector<uint8_t> runVertices_;  // SDL_Vertex, kept between frames
    std::vector<int> runIndices_;
};

// Reads and decodes each file with libspng or TurboJPEG; returns the decoded bytes (to keep the
// work from being optimised away).
size_t decodeFiles(const std::vector<std::string>& paths);

// On the context current now: a width x height framebuffer read back with glReadPixels, encoded by
// TurboJPEG (rows bottom up, quality 90, 4:2:0, accurate DCT) and written to `path`.
class PlainCapture {
public:
    PlainCapture(int width, int height);
    ~PlainCapture();
    bool capture(const std::string& path);

private:
    int width_, height_;
    uint32_t framebuffer_ = 0, texture_ = 0;
    std::vector<uint8_t> pixels_;
};

// Waits for the GL work queued so far on the current context (one pixel read back).
void finishGl();

// The sums of the width x height pixels of the framebuffer bound on the current context.
ChannelSums readSums(int width, int height);
// The sums of a JPEG file's decoded pixels, with its size; zeros when it does not decode.
ChannelSums jpegSums(const std::string& path, int& width, int& height);
// What the sprites should show over the black clear: each covered pixel takes the colour of the
// last disc over its centre (filtering at the discs' edges moves the sums by well under a percent).
ChannelSums expectedSpriteSums(const std::vector<SpritePlace>& places, int width, int height);

// The same quads in the same draws as a frame of ours, drawn by a plain GL ES 2 loop: one vertex
// upload, then per draw its program, uniforms, texture, blend and scissor, set whenever they differ
// from the previous draw's. Quads and draws are copied out of one of our frames (PerfTable.cpp).
struct PlainVertex {
    float x, y, u, v;
    uint8_t rgba[4];
};
struct PlainDraw {
    uint32_t program = 0;  // 0: the loop's own copy of the stock sprite program (or its uncoloured twin)
    bool uncoloured = false;  // a stock draw whose corners are all opaque white, as ours draws it
    uint32_t texture = 0;  // 0: a white texel (plain colour)
    uint32_t blendSrc = 1, blendDst = 0x0303;
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};
    size_t firstQuad = 0, quadCount = 0;
    std::vector<std::pair<std::string, std::vector<float>>> uniforms;  // 1, 4 or 9 floats each
};
class PlainQuadReplay {
public:
    // Compiles the stock program and its uncoloured twin from the engine's sources on the context current now.
    PlainQuadReplay(int width, int height, const std::string& stockVertex, const std::string& stockFragment,
                    const std::string& uncolouredVertex, const std::string& uncolouredFragment);
    ~PlainQuadReplay();
    void setFrame(std::vector<PlainVertex> corners, std::vector<PlainDraw> draws);
    // Clears, draws the frame's quads and waits for the pixels.
    void frame();

private:
    int location(uint32_t program, const std::string& name);
    int width_, height_;
    uint32_t stock_ = 0, uncoloured_ = 0, white_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
    std::vector<PlainVertex> corners_;
    std::vector<PlainDraw> draws_;
    std::vector<std::pair<std::pair<uint32_t, std::string>, int>> locations_;
};

}  // namespace bench
