// The reference programs of the table, written plainly against GL ES 2, SDL2, libspng and TurboJPEG.
#include "References.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace bench {

// A linear congruential generator with a fixed seed makes the layout, so both sides of a row get
// identical places. Positions leave room for a whole sprite, which needs a window of at least
// kSpriteSide each way, and `pictures` must not be zero because it divides the index.
std::vector<SpritePlace> spritePlaces(int count, int pictures, int width, int height) {
    std::vector<SpritePlace> places;
    places.reserve(size_t(count));
    uint32_t seed = 12345;
    auto next = [&seed] {
        // The unsigned product wraps modulo 2^32, which is the generator's modulus. The first step
        // from 12345 gives 87628868, whose top 24 bits are 342300, a draw of about 0.0204; in a
        // 720 wide window that puts the first sprite at x of about 14.
        seed = seed * 1664525u + 1013904223u;
        // Twenty-four bits fit a float's mantissa exactly, so the quotient cannot round up to 1.
        return (seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        // The declarators run left to right, so x takes the first draw and y the second; swapping
        // them would change every place.
        const float x = next() * float(width - kSpriteSide), y = next() * float(height - kSpriteSide);
        places.push_back({x, y, i % pictures});
    }
    return places;
}

// Alpha is either 0 or 255 here, so the bytes are the same read as straight or as premultiplied
// alpha. The software sum and SDL's blending fallback both depend on that.
std::vector<std::vector<uint8_t>> spritePictures() {
    const uint8_t colours[4][3] = {{255, 80, 80}, {80, 255, 80}, {80, 80, 255}, {255, 255, 80}};
    std::vector<std::vector<uint8_t>> out(4);
    for (int p = 0; p < 4; ++p) {
        out[p].resize(kSpriteSide * kSpriteSide * 4);
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide; ++x) {
                // A disc: opaque inside, clear outside, so blending does real work.
                const int dx = 2 * x - kSpriteSide + 1, dy = 2 * y - kSpriteSide + 1;
                // Doubled coordinates keep the centre, which lies between texels 15 and 16, in
                // whole numbers. The corner gives 31² + 31² = 1922, over 1024 and so clear; the
                // middle of the left edge gives 31² + 1 = 962 and is opaque.
                const bool in = dx * dx + dy * dy <= kSpriteSide * kSpriteSide;
                uint8_t* px = &out[p][(size_t(y) * kSpriteSide + x) * 4];
                // Clear texels must have zero colour too: premultiplied blending adds the source
                // colour whatever its alpha, so any colour left here would show.
                for (int c = 0; c < 3; ++c) px[c] = in ? colours[p][c] : 0;
                px[3] = in ? 255 : 0;
            }
    }
    return out;
}

// The pixel goes to client memory, so the call cannot return before the drawing it depends on is
// done. It reads whichever framebuffer is bound, and the timed frames end with it so that their
// time includes the drawing and not just the queueing.
void finishGl() {
    uint8_t px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

std::string ChannelSums::differsFrom(const ChannelSums& want, double tolerance) const {
    const double got3[3] = {r, g, b}, want3[3] = {want.r, want.g, want.b};
    for (int c = 0; c < 3; ++c) {
        // The tolerance is relative to the wanted sum: 0.01 around 1000 accepts 990 to 1010. The
        // floor of 1 keeps the bound above zero when a channel should be empty; there, with a
        // tolerance below 1, a whole-number sum must be exactly 0.
        if (std::fabs(got3[c] - want3[c]) <= tolerance * std::max(1.0, want3[c])) continue;
        char text[160];
        // The text gives all three channels even when one is off, and the first channel out of
        // range ends the check.
        std::snprintf(text, sizeof text, "channel sums (%.0f, %.0f, %.0f) where (%.0f, %.0f, %.0f) were expected", r,
                      g, b, want.r, want.g, want.b);
        return text;
    }
    return "";
}

namespace {
// Adds up tightly packed RGBA bytes and leaves alpha out. Row order has no effect on the result,
// so bottom-up GL reads and top-down decodes can be compared directly. An empty buffer gives
// zeros.
ChannelSums sumPixels(const std::vector<uint8_t>& px) {
    ChannelSums s;
    // Whole-number totals keep the sums exact: a white 720 x 1280 picture already reaches
    // 235008000 a channel, and a 32-bit total would wrap at about 16.8 million such pixels.
    uint64_t c[3] = {0, 0, 0};
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        c[0] += px[i];
        c[1] += px[i + 1];
        c[2] += px[i + 2];
    }
    s.r = double(c[0]);
    s.g = double(c[1]);
    s.b = double(c[2]);
    return s;
}
}  // namespace

ChannelSums readSums(int width, int height) {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    // Rows are packed without padding, as sumPixels expects. The setting stays on the context
    // after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return sumPixels(px);
}

ChannelSums jpegSums(const std::string& path, int& width, int& height) {
    // The size is cleared first, so a missing or empty file reports 0 x 0. When the header is
    // readable but the pixels are not, the size stays and the sums are zero, so a caller can tell
    // the two cases apart.
    width = height = 0;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator stop this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tjhandle tj = tjInitDecompress();
    int sub = 0, cs = 0;
    std::vector<uint8_t> px;
    if (!bytes.empty() &&
        tjDecompressHeader3(tj, bytes.data(), (unsigned long)bytes.size(), &width, &height, &sub, &cs) == 0) {
        px.resize(size_t(width) * height * 4);
        if (tjDecompress2(tj, bytes.data(), (unsigned long)bytes.size(), px.data(), width, width * 4, height,
                          TJPF_RGBA, 0) != 0)
            px.clear();
    }
    tjDestroy(tj);
    return sumPixels(px);
}

// Paints the sprites in software, in list order, with nearest texels in place of the linear
// filter. Later discs replace earlier ones, as they do in the drawn frames.
ChannelSums expectedSpriteSums(const std::vector<SpritePlace>& places, int width, int height) {
    const auto pictures = spritePictures();
    std::vector<uint8_t> px(size_t(width) * height * 4, 0);
    for (const SpritePlace& p : places) {
        // Pixel i's centre i + 0.5 falls on texel floor(i + 0.5 - x); the discs are symmetric, so
        // which way the rows run does not matter.
        const int x0 = int(std::ceil(p.x - 0.5f)), y0 = int(std::ceil(p.y - 0.5f));
        // The start is the first pixel whose centre is not left of or below the sprite's edge: for
        // p.y = 10.3 it is ceil(9.8) = 10, and the rows run from 10 to 41. The bounds also clip
        // the sprite to the window, so the write below stays inside the buffer.
        for (int y = std::max(0, y0); y < std::min(height, y0 + kSpriteSide); ++y) {
            // For p.y = 10.3, row 10 gives floor(0.2) = 0 and row 41 gives floor(31.2) = 31. The
            // range check after it catches a result that float rounding pushes one texel out.
            const int ty = int(std::floor(float(y) + 0.5f - p.y));
            if (ty < 0 || ty >= kSpriteSide) continue;
            for (int x = std::max(0, x0); x < std::min(width, x0 + kSpriteSide); ++x) {
                const int tx = int(std::floor(float(x) + 0.5f - p.x));
                if (tx < 0 || tx >= kSpriteSide) continue;
                const uint8_t* t = &pictures[size_t(p.picture)][(size_t(ty) * kSpriteSide + tx) * 4];
                // With alpha of 0 or 255, blending comes down to skipping or overwriting, so no
                // arithmetic on the pixel below is needed.
                if (t[3] == 0) continue;
                std::copy(t, t + 4, &px[(size_t(y) * width + x) * 4]);
            }
        }
    }
    return sumPixels(px);
}

namespace {

const char* kVertex =
    "attribute vec2 a_position; attribute vec2 a_texCoord; uniform mat4 u_projection;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_Position = u_projection * vec4(a_position, 0.0, 1.0); v_texCoord = a_texCoord; }\n";
// GL ES 2 fragment shaders have no default float precision, so the precision statement is
// required. The texel is passed on unchanged, already premultiplied for the blend.
const char* kFragment =
    "precision mediump float; varying vec2 v_texCoord; uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";

// The caller owns the returned shader and deletes it after linking. The null length array means
// that the source ends at its terminating zero.
GLuint shader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

// Sets up everything that does not change between frames: program, index buffer and textures. The
// context current here must also be current for frame and for the destructor.
PlainGlSprites::PlainGlSprites(int width, int height) : width_(width), height_(height) {
    program_ = glCreateProgram();
    GLuint vs = shader(GL_VERTEX_SHADER, kVertex), fs = shader(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute slots take effect at link time, so they are bound before glLinkProgram; frame
    // relies on 0 being the position and 1 the texture coordinate.
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_texCoord");
    glLinkProgram(program_);
    // Deleting an attached shader only marks it; it goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    projection_ = glGetUniformLocation(program_, "u_projection");
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];
    // 16384 quads are the most that 16-bit indices can reach: the last quad starts at 65532 and
    // its fourth corner is 65535.
    std::vector<GLushort> idx(16384 * 6);
    for (size_t q = 0; q < 16384; ++q) {
        const GLushort b = GLushort(q * 4);
        // The corners come as bottom left, bottom right, top left, top right, so 0 1 2 and 1 3 2
        // split the quad along one diagonal and wind the same way.
        const GLushort quad[6] = {b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 1), GLushort(b + 3), GLushort(b + 2)};
        std::copy(quad, quad + 6, &idx[q * 6]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    const auto pictures = spritePictures();
    glGenTextures(4, textures_);
    for (int p = 0; p < 4; ++p) {
        glBindTexture(GL_TEXTURE_2D, textures_[p]);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at a picture's edge from mixing in texels of the
        // opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSpriteSide, kSpriteSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pictures[p].data());
    }
}

PlainGlSprites::~PlainGlSprites() {
    glDeleteTextures(4, textures_);
    GLuint buffers[2] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program_);
}

// Sets all the state it needs on each call, since other code may have drawn on the context in
// between. An empty list still clears and waits.
void PlainGlSprites::frame(const std::vector<SpritePlace>& places) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // The scissor test limits glClear as well, so it is turned off first.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    // Column-major, mapping window pixels to -1..1 with y up: at a width of 720, x = 0 gives -1, x
    // = 360 gives 0 and x = 720 gives 1.
    const float m[16] = {2.0f / width_, 0, 0, 0, 0, 2.0f / height_, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(projection_, 1, GL_FALSE, m);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Quads in drawing order; a run of one picture is one draw (of at most 16384 quads).
    vertices_.resize(places.size() * 16);
    const float s = float(kSpriteSide);
    for (size_t i = 0; i < places.size(); ++i) {
        const float x = places[i].x, y = places[i].y;
        // Each corner is x, y, u, v, 16 bytes in all. The top edge has v = 0, so the first row of
        // the picture is drawn at the top.
        const float q[16] = {x, y, 0, 1, x + s, y, 1, 1, x, y + s, 0, 0, x + s, y + s, 1, 0};
        std::copy(q, q + 16, &vertices_[i * 16]);
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    size_t i = 0;
    while (i < places.size()) {
        size_t end = i + 1;
        while (end < places.size() && places[end].picture == places[i].picture && end - i < 16384) ++end;
        glBindTexture(GL_TEXTURE_2D, textures_[places[i].picture]);
        // The index buffer counts from 0 for each draw, so the attribute pointers move to the
        // run's first corner instead: a run starting at sprite 100 begins at byte 6400. That also
        // lets a frame hold more than 65536 corners.
        const size_t base = i * 16 * sizeof(float);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(base + 8));
        glDrawElements(GL_TRIANGLES, GLsizei((end - i) * 6), GL_UNSIGNED_SHORT, nullptr);
        i = end;
    }
    finishGl();
}

// Hints and GL attributes come before the window, renderer and textures that read them. If the
// window or the renderer cannot be made, the constructor returns early and ok() is false; the
// frame methods need ok() to be true.
SdlRendererSprites::SdlRendererSprites(int width, int height) : width_(width), height_(height) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // filtered like ours
    // The same pixel format as ours: 8 bits a channel (SDL's defaults would allow 16-bit colour).
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    window_ = SDL_CreateWindow("sdl renderer", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window_) return;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) return;
    const auto pictures = spritePictures();
    // The same equation as the GL loop's blend: source plus destination times one minus source
    // alpha, for colour and alpha alike.
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    for (int p = 0; p < 4; ++p) {
        // ABGR8888 names a packed 32-bit value, which on a little-endian machine lies in memory as
        // R, G, B, A, the byte order of spritePictures.
        textures_[p] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSpriteSide,
                                         kSpriteSide);
        SDL_UpdateTexture(textures_[p], nullptr, pictures[p].data(), kSpriteSide * 4);
        // A texture starts unblended; where the driver lacks the premultiplied mode, straight alpha over
        // these pictures (clear texels are zero) gives the same pixels at the same cost.
        if (SDL_SetTextureBlendMode(textures_[p], premultiplied) != 0) {
            if (p == 0) std::fprintf(stderr, "SDL renderer: no premultiplied blending; straight alpha instead\n");
            SDL_SetTextureBlendMode(textures_[p], SDL_BLENDMODE_BLEND);
        }
    }
}

// Goes from textures to renderer to window, because destroying a renderer frees its textures and
// the renderer depends on its window. The null checks cover a constructor that stopped early.
SdlRendererSprites::~SdlRendererSprites() {
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// Makes one call per sprite and leaves any merging of draws to SDL's batching.
void SdlRendererSprites::frameGeometry(const std::vector<SpritePlace>& places) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const float s = float(kSpriteSide);
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    for (const SpritePlace& p : places) {
        // SDL's y runs down from the top.
        const float top = float(height_) - p.y - s;
        // A sprite at y = 0 in a 1280 high window has top = 1248 and ends at 1280. The lower edge
        // takes v = 1, which keeps the picture the same way up as in the GL loop.
        const SDL_Vertex v[4] = {{{p.x, top + s}, {255, 255, 255, 255}, {0, 1}},
                                 {{p.x + s, top + s}, {255, 255, 255, 255}, {1, 1}},
                                 {{p.x, top}, {255, 255, 255, 255}, {0, 0}},
                                 {{p.x + s, top}, {255, 255, 255, 255}, {1, 0}}};
        SDL_RenderGeometry(renderer_, textures_[p.picture], v, 4, indices, 6);
    }
    // Reading a pixel flushes SDL's queued commands and waits for them. Nothing is presented, so
    // the picture stays in place for sums().
    uint8_t px[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, px, 4);
}

void SdlRendererSprites::frameGeometryRuns(const std::vector<SpritePlace>& places) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const float s = float(kSpriteSide);
    // Sized in bytes because the header does not include SDL and so has no SDL_Vertex; keeping the
    // vector spares an allocation once it has grown.
    runVertices_.resize(places.size() * 4 * sizeof(SDL_Vertex));
    SDL_Vertex* v = reinterpret_cast<SDL_Vertex*>(runVertices_.data());
    for (size_t i = 0; i < places.size(); ++i) {
        const SpritePlace& p = places[i];
        const float top = float(height_) - p.y - s;  // SDL's y runs down from the top
        v[i * 4 + 0] = {{p.x, top + s}, {255, 255, 255, 255}, {0, 1}};
        v[i * 4 + 1] = {{p.x + s, top + s}, {255, 255, 255, 255}, {1, 1}};
        v[i * 4 + 2] = {{p.x, top}, {255, 255, 255, 255}, {0, 0}};
        v[i * 4 + 3] = {{p.x + s, top}, {255, 255, 255, 255}, {1, 0}};
    }
    size_t i = 0;
    while (i < places.size()) {
        size_t end = i + 1;
        while (end < places.size() && places[end].picture == places[i].picture) ++end;
        // Indices restart at 0 in every run because the call below is given a pointer to the run's
        // own first vertex. The buffer is refilled for the next run, which relies on SDL having
        // taken its copy by the time the call returns.
        runIndices_.resize((end - i) * 6);
        for (size_t q = 0; q < end - i; ++q) {
            const int b = int(q * 4);
            const int six[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
            std::copy(six, six + 6, &runIndices_[q * 6]);
        }
        SDL_RenderGeometry(renderer_, textures_[places[i].picture], v + i * 4, int((end - i) * 4), runIndices_.data(),
                           int(runIndices_.size()));
        i = end;
    }
    uint8_t px[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, px, 4);
}

ChannelSums SdlRendererSprites::sums() {
    std::vector<uint8_t> px(size_t(width_) * height_ * 4);
    // A null rectangle reads the whole target, in the R, G, B, A byte order that sumPixels adds
    // up.
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), width_ * 4);
    return sumPixels(px);
}

void SdlRendererSprites::frameCopy(const std::vector<SpritePlace>& places) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const SpritePlace& p : places) {
        // SDL places the rectangle by its top left corner, hence the flip from a bottom left
        // origin; the null source rectangle takes the whole texture.
        const SDL_FRect dst{p.x, float(height_) - p.y - kSpriteSide, float(kSpriteSide), float(kSpriteSide)};
        SDL_RenderCopyF(renderer_, textures_[p.picture], nullptr, &dst);
    }
    uint8_t px[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, px, 4);
}

size_t decodeFiles(const std::vector<std::string>& paths) {
    size_t total = 0;
    tjhandle tj = tjInitDecompress();
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first bytes choose the decoder, not the file name: a JPEG start marker goes to
        // TurboJPEG and everything else to libspng.
        if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
            int w = 0, h = 0, sub = 0, cs = 0;
            if (tjDecompressHeader3(tj, bytes.data(), (unsigned long)bytes.size(), &w, &h, &sub, &cs) != 0) continue;
            std::vector<uint8_t> out(size_t(w) * h * 4);
            tjDecompress2(tj, bytes.data(), (unsigned long)bytes.size(), out.data(), w, w * 4, h, TJPF_RGBA,
                          TJFLAG_ACCURATEDCT);
            total += out.size();
            continue;
        }
        spng_ctx* ctx = spng_ctx_new(0);
        // The context reads from `bytes` without copying it, so the vector has to outlive the
        // context, which is freed at the end of each round.
        spng_set_png_buffer(ctx, bytes.data(), bytes.size());
        size_t size = 0;
        // A file that is empty, missing or not a PNG fails here and adds nothing to the total.
        if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
            std::vector<uint8_t> out(size);
            if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0) total += size;
        }
        spng_ctx_free(ctx);
    }
    tjDestroy(tj);
    return total;
}

// Fills the target with one flat colour, about (204, 102, 153), so a captured file is not black.
// The pixel buffer is allocated once here and reused by every capture.
PlainCapture::PlainCapture(int width, int height) : width_(width), height_(height) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glClearColor(0.8f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    pixels_.resize(size_t(width) * height * 4);
}

PlainCapture::~PlainCapture() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

bool PlainCapture::capture(const std::string& path) {
    // The read needs the target bound; afterwards framebuffer 0 is bound, whatever was bound
    // before. Code that tracks GL state on this context has to be told, as the save rows do after
    // each capture.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    tjhandle tj = tjInitCompress();
    // A null pointer makes TurboJPEG allocate the output itself, so it must be released with
    // tjFree, which also accepts null after a failed encode.
    unsigned char* jpeg = nullptr;
    unsigned long len = 0;
    // glReadPixels delivers the bottom row first, so the bottom-up flag is what keeps the file
    // upright.
    const bool ok = tjCompress2(tj, pixels_.data(), width_, width_ * 4, height_, TJPF_RGBA, &jpeg, &len, TJSAMP_420,
                                90, TJFLAG_ACCURATEDCT | TJFLAG_BOTTOMUP) == 0;
    if (ok) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(jpeg, 1, len, f);
            std::fclose(f);
        }
    }
    tjFree(jpeg);
    tjDestroy(tj);
    return ok;
}

namespace {
// A program from the engine's sources with the engine's attribute slots, so both share one layout.
GLuint linkedProgram(const std::string& vertex, const std::string& fragment) {
    GLuint p = glCreateProgram();
    GLuint vs = shader(GL_VERTEX_SHADER, vertex.c_str()), fs = shader(GL_FRAGMENT_SHADER, fragment.c_str());
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_texCoord");
    glBindAttribLocation(p, 2, "a_color");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
}
}  // namespace

PlainQuadReplay::PlainQuadReplay(int width, int height, const std::string& stockVertex,
                                 const std::string& stockFragment, const std::string& uncolouredVertex,
                                 const std::string& uncolouredFragment)
    : width_(width), height_(height) {
    stock_ = linkedProgram(stockVertex, stockFragment);
    uncoloured_ = linkedProgram(uncolouredVertex, uncolouredFragment);
    // Sampling white leaves the vertex colour unchanged when a shader multiplies the two, so a
    // plain-coloured draw needs no program of its own.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];
}

// Deletes just what the constructor made; programs and textures named in the draws belong to
// whoever supplied them.
PlainQuadReplay::~PlainQuadReplay() {
    GLuint buffers[2] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &white_);
    glDeleteProgram(stock_);
    glDeleteProgram(uncoloured_);
}

// Takes over the frame's data and grows the index buffer if needed; it must run with the replay's
// context current, before frame() can draw anything.
void PlainQuadReplay::setFrame(std::vector<PlainVertex> corners, std::vector<PlainDraw> draws) {
    corners_ = std::move(corners);
    draws_ = std::move(draws);
    const size_t quads = std::min<size_t>(corners_.size() / 4, 16384);
    // The index pattern is the same for every frame, so the buffer only grows: frames of 10, 6 and
    // 20 quads build it for 10, keep it, then rebuild it for 20.
    if (quads <= indexQuads_) return;
    std::vector<GLushort> idx(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const GLushort b = GLushort(q * 4);
        const GLushort six[6] = {b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 1), GLushort(b + 3), GLushort(b + 2)};
        std::copy(six, six + 6, &idx[q * 6]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    indexQuads_ = quads;
}

// Remembers each lookup by program and name, so replayed frames do not ask the driver again. A
// missing uniform is remembered as -1, which glUniform calls ignore.
int PlainQuadReplay::location(uint32_t program, const std::string& name) {
    for (const auto& l : locations_)
        if (l.first.first == program && l.first.second == name) return l.second;
    const int at = glGetUniformLocation(program, name.c_str());
    locations_.push_back({{program, name}, at});
    return at;
}

void PlainQuadReplay::frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners_.size() * sizeof(PlainVertex)), corners_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), reinterpret_cast<const void*>(8));
    // The 20-byte vertex holds position at 0, texture coordinate at 8 and colour at 16;
    // normalising turns a colour byte of 255 into 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PlainVertex), reinterpret_cast<const void*>(16));
    const float projection[16] = {2.0f / width_, 0, 0, 0, 0, 2.0f / height_, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    // Points at the last draw issued, not the last one listed, so a skipped draw does not upset
    // the comparisons below. Null makes the first draw set everything.
    const PlainDraw* last = nullptr;
    GLuint lastProgram = 0;
    for (const PlainDraw& d : draws_) {
        if (d.firstQuad + d.quadCount > indexQuads_) continue;  // scenes stay far below 16384 quads
        const GLuint program = d.program ? d.program : d.uncoloured ? uncoloured_ : stock_;
        // Uniforms belong to a program, so the projection and texture unit are set after each
        // switch. No real program is named 0, so the first draw always switches.
        if (program != lastProgram) {
            lastProgram = program;
            glUseProgram(program);
            glUniformMatrix4fv(location(program, "u_projection"), 1, GL_FALSE, projection);
            glUniform1i(location(program, "u_texture"), 0);
        }
        for (const auto& u : d.uniforms) {
            const int at = location(program, u.first);
            // The number of floats picks the uniform's type: 1 is a float, 4 a vec4 and 9 a mat3.
            // Other lengths set nothing.
            if (u.second.size() == 1) glUniform1f(at, u.second[0]);
            if (u.second.size() == 4) glUniform4fv(at, 1, u.second.data());
            if (u.second.size() == 9) glUniformMatrix3fv(at, 1, GL_FALSE, u.second.data());
        }
        const GLuint texture = d.texture ? d.texture : white_;
        // Compares the textures after 0 has been replaced by the white one, so neighbouring
        // plain-coloured draws share one bind.
        if (!last || texture != (last->texture ? last->texture : white_)) glBindTexture(GL_TEXTURE_2D, texture);
        if (!last || d.blendSrc != last->blendSrc || d.blendDst != last->blendDst) glBlendFunc(d.blendSrc, d.blendDst);
        if (!last || d.clipped != last->clipped) {
            if (d.clipped)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
        }
        // The box is sent when clipping starts or the box changes; unclipped draws leave it alone
        // because the test is off.
        if (d.clipped && (!last || !last->clipped || !std::equal(d.clip, d.clip + 4, last->clip)))
            glScissor(d.clip[0], d.clip[1], d.clip[2], d.clip[3]);
        // The offset is in bytes: a draw starting at quad 10 begins at 10 * 6 * 2 = 120.
        glDrawElements(GL_TRIANGLES, GLsizei(d.quadCount * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(d.firstQuad * 6 * sizeof(GLushort)));
        last = &d;
    }
    glDisable(GL_SCISSOR_TEST);
    finishGl();
}

}  // namespace bench
