// The bare start the table compares our start-up with: SDL2 and an EGL GL ES 2 context (SDL's
// offscreen driver when there is no display), one PNG decoded with libspng, uploaded and drawn as
// one textured quad. It prints "drawn" once the quad's pixels are done, then quits.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

// Runs straight down once: window and context, decoding, upload, draw, read-back, teardown. A
// caller can time it to the printed line or to the exit, and the exit code tells how it went: 2
// for a missing argument, 1 when SDL, the window or the context fails or the pixel read back has
// zero alpha, 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_bare_start PICTURE.png\n");
        return 2;
    }
    // Must come before SDL_Init, which picks the driver. The last argument 0 keeps an
    // SDL_VIDEODRIVER the user has already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // SDL reads these attributes when it creates the window and the context, so they are set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 768, 1024, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;

    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    spng_ctx* ctx = spng_ctx_new(0);
    // libspng reads from this buffer without copying it, so bytes has to outlive the decoding.
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    size_t size = 0;
    spng_get_ihdr(ctx, &ihdr);
    spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    std::vector<unsigned char> pixels(size);
    spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    spng_ctx_free(ctx);

    const char* vs =
        "attribute vec2 p; varying vec2 t; void main() { t = vec2(p.x, 1.0 - p.y) * 0.5 + 0.5; gl_Position = "
        "vec4(p, 0.0, 1.0); }";
    const char* fs = "precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = "
                     "texture2D(s, t); }";
    GLuint program = glCreateProgram();
    for (auto [type, src] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
        GLuint sh = glCreateShader(type);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        glAttachShader(program, sh);
    }
    // A binding takes effect only at the next link, so it precedes glLinkProgram; it ties p to the
    // index 0 used for the vertex array below.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter needs mipmaps, and none are uploaded; without this the texture
    // would be incomplete and sample as black. ES 2 also asks for clamping when a side isn't a
    // power of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(ihdr.width), GLsizei(ihdr.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // No buffer is bound, so GL reads the corners from quad itself at the draw call; the array
    // must still be alive then.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, 768, 1024);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    unsigned char px[4];
    // Reading a pixel makes GL finish the draw first, so the line printed next can't come before
    // the picture.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    std::printf("drawn\n");
    // Into a pipe stdout is fully buffered; without the flush a waiting parent would see the line
    // only at exit.
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    // The clear leaves alpha 0 by default, so a zero here means that the quad left no opaque or
    // partly opaque pixel in this corner.
    return px[3] == 0 ? 1 : 0;
}
