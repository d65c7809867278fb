// The plain programs our figures are measured against, each written the obvious way with the
// library alone: a hand-written GL ES 2 sprite loop, SDL2's own renderer, bare PNG/JPEG decoding
// and a bare read-back with a JPEG encode and a file write. They share the sprite layout with the
// engine side of the table, so both draw the same pictures at the same places.
#pragma once

#include <cstdint>
#include <string>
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
    void frameCopy(const std::vector<SpritePlace>& places);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* textures_[4] = {};
    int width_, height_;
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

}  // namespace bench
