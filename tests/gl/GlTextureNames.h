// A thin layer over the driver's texture names, linked into the GL tests: glGenTextures,
// glDeleteTextures, glBindTexture and glFramebufferTexture2D go through it. Normally the names are
// the driver's own. Inside a ReusedTextureNames scope it hands out the lowest free name, as many
// phone drivers do, so a name freed by one texture comes straight back for the next: Mesa never
// reuses names, so without this a cache that still trusts a freed name goes unseen.
#pragma once

namespace gltest {

class ReusedTextureNames {
public:
    ReusedTextureNames();
    ~ReusedTextureNames();
    ReusedTextureNames(const ReusedTextureNames&) = delete;
    ReusedTextureNames& operator=(const ReusedTextureNames&) = delete;
    // How many names handed out in this scope had been freed in it before.
    static int reusedSoFar();
};

}  // namespace gltest
