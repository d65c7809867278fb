// The reference programs of the table, written plainly against GL ES 2, SDL2, libspng and TurboJPEG.
#include "References.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace bench {

std::vector<SpritePlace> spritePlaces(int count, int pictures, int width, int height) {
    std::vector<SpritePlace> places;
    places.reserve(size_t(count));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        const float x = next() * float(width - kSpriteSide), y = next() * float(height - kSpriteSide);
        places.push_back({x, y, i % pictures});
    }
    return places;
}

std::vector<std::vector<uint8_t>> spritePictures() {
    const uint8_t colours[4][3] = {{255, 80, 80}, {80, 255, 80}, {80, 80, 255}, {255, 255, 80}};
    std::vector<std::vector<uint8_t>> out(4);
    for (int p = 0; p < 4; ++p) {
        out[p].resize(kSpriteSide * kSpriteSide * 4);
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide; ++x) {
                // A disc: opaque inside, clear outside, so blending does real work.
                const int dx = 2 * x - kSpriteSide + 1, dy = 2 * y - kSpriteSide + 1;
                const bool in = dx * dx + dy * dy <= kSpriteSide * kSpriteSide;
                uint8_t* px = &out[p][(size_t(y) * kSpriteSide + x) * 4];
                for (int c = 0; c < 3; ++c) px[c] = in ? colours[p][c] : 0;
                px[3] = in ? 255 : 0;
            }
    }
    return out;
}

void finishGl() {
    uint8_t px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

namespace {

const char* kVertex =
    "attribute vec2 a_position; attribute vec2 a_texCoord; uniform mat4 u_projection;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_Position = u_projection * vec4(a_position, 0.0, 1.0); v_texCoord = a_texCoord; }\n";
const char* kFragment =
    "precision mediump float; varying vec2 v_texCoord; uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";

GLuint shader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

PlainGlSprites::PlainGlSprites(int width, int height) : width_(width), height_(height) {
    program_ = glCreateProgram();
    GLuint vs = shader(GL_VERTEX_SHADER, kVertex), fs = shader(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_texCoord");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    projection_ = glGetUniformLocation(program_, "u_projection");
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];
    std::vector<GLushort> idx(16384 * 6);
    for (size_t q = 0; q < 16384; ++q) {
        const GLushort b = GLushort(q * 4);
        const GLushort quad[6] = {b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 1), GLushort(b + 3), GLushort(b + 2)};
        std::copy(quad, quad + 6, &idx[q * 6]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    const auto pictures = spritePictures();
    glGenTextures(4, textures_);
    for (int p = 0; p < 4; ++p) {
        glBindTexture(GL_TEXTURE_2D, textures_[p]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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

void PlainGlSprites::frame(const std::vector<SpritePlace>& places) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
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
        const float q[16] = {x, y, 0, 1, x + s, y, 1, 1, x, y + s, 0, 0, x + s, y + s, 1, 0};
        std::copy(q, q + 16, &vertices_[i * 16]);
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    size_t i = 0;
    while (i < places.size()) {
        size_t end = i + 1;
        while (end < places.size() && places[end].picture == places[i].picture && end - i < 16384) ++end;
        glBindTexture(GL_TEXTURE_2D, textures_[places[i].picture]);
        const size_t base = i * 16 * sizeof(float);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(base + 8));
        glDrawElements(GL_TRIANGLES, GLsizei((end - i) * 6), GL_UNSIGNED_SHORT, nullptr);
        i = end;
    }
    finishGl();
}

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
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    for (int p = 0; p < 4; ++p) {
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

SdlRendererSprites::~SdlRendererSprites() {
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlRendererSprites::frameGeometry(const std::vector<SpritePlace>& places) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const float s = float(kSpriteSide);
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    for (const SpritePlace& p : places) {
        // SDL's y runs down from the top.
        const float top = float(height_) - p.y - s;
        const SDL_Vertex v[4] = {{{p.x, top + s}, {255, 255, 255, 255}, {0, 1}},
                                 {{p.x + s, top + s}, {255, 255, 255, 255}, {1, 1}},
                                 {{p.x, top}, {255, 255, 255, 255}, {0, 0}},
                                 {{p.x + s, top}, {255, 255, 255, 255}, {1, 0}}};
        SDL_RenderGeometry(renderer_, textures_[p.picture], v, 4, indices, 6);
    }
    uint8_t px[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, px, 4);
}

void SdlRendererSprites::frameCopy(const std::vector<SpritePlace>& places) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const SpritePlace& p : places) {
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
        spng_set_png_buffer(ctx, bytes.data(), bytes.size());
        size_t size = 0;
        if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
            std::vector<uint8_t> out(size);
            if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0) total += size;
        }
        spng_ctx_free(ctx);
    }
    tjDestroy(tj);
    return total;
}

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
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long len = 0;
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

}  // namespace bench
