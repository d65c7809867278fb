// The texture-name layer: these definitions stand in front of libGLESv2's for everything linked
// into the GL tests, and call the driver's own through dlsym(RTLD_NEXT). The names the engine sees
// are the layer's; each stands for one name the driver made, so the driver's objects stay its own.
#include "gl/GlTextureNames.h"

#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <map>
#include <set>

namespace {

bool g_reuse = false;
int g_reused = 0;
std::map<GLuint, GLuint> g_driverName;  // by the name handed out
std::set<GLuint> g_freed;               // names handed out, then deleted, in this scope

template <typename Fn>
Fn driver(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

GLuint toDriver(GLuint name) {
    auto it = g_driverName.find(name);
    return it == g_driverName.end() ? name : it->second;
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
    real(n, textures);
    for (GLsizei i = 0; i < n; ++i) {
        // The driver's own name where it is free; the lowest free one while names are reused.
        GLuint name = textures[i];
        if (g_reuse || g_driverName.count(name)) {
            name = 1;
            while (g_driverName.count(name)) ++name;
        }
        if (g_freed.erase(name)) ++g_reused;
        g_driverName[name] = textures[i];
        textures[i] = name;
    }
}

GL_APICALL void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    static const auto real = driver<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
    for (GLsizei i = 0; i < n; ++i) {
        const GLuint name = toDriver(textures[i]);
        real(1, &name);
        if (g_driverName.erase(textures[i]) && g_reuse) g_freed.insert(textures[i]);
    }
}

GL_APICALL void GL_APIENTRY glBindTexture(GLenum target, GLuint texture) {
    static const auto real = driver<void (*)(GLenum, GLuint)>("glBindTexture");
    real(target, toDriver(texture));
}

GL_APICALL void GL_APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
                                                   GLuint texture, GLint level) {
    static const auto real = driver<void (*)(GLenum, GLenum, GLenum, GLuint, GLint)>("glFramebufferTexture2D");
    real(target, attachment, textarget, toDriver(texture), level);
}

}  // extern "C"
