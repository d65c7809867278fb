// The texture-name layer: these definitions stand in front of libGLESv2's for everything linked
// into the GL tests, and call the driver's own through dlsym(RTLD_NEXT).
#include "gl/GlTextureNames.h"

#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <set>

namespace {

bool g_reuse = false;
int g_reused = 0;
std::set<GLuint> g_live, g_freed;

template <typename Fn>
Fn driver(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace gltest {

ReusedTextureNames::ReusedTextureNames() {
    g_reuse = true;
    g_reused = 0;
    g_freed.clear();  // names freed before (in other tests' contexts too) do not count
}
ReusedTextureNames::~ReusedTextureNames() { g_reuse = false; }
int ReusedTextureNames::reusedSoFar() { return g_reused; }

}  // namespace gltest

extern "C" {

GL_APICALL void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    static const auto real = driver<void (*)(GLsizei, GLuint*)>("glGenTextures");
    if (!g_reuse) {
        real(n, textures);
        for (GLsizei i = 0; i < n; ++i) g_live.insert(textures[i]);
        return;
    }
    // ES lets a name that was never generated be bound: the driver makes its object on first bind.
    for (GLsizei i = 0; i < n; ++i) {
        GLuint name = 1;
        while (g_live.count(name)) ++name;
        if (g_freed.erase(name)) ++g_reused;
        g_live.insert(name);
        textures[i] = name;
    }
}

GL_APICALL void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    static const auto real = driver<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
    real(n, textures);
    for (GLsizei i = 0; i < n; ++i)
        if (g_live.erase(textures[i])) g_freed.insert(textures[i]);
}

}  // extern "C"
