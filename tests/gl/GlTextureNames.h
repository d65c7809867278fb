// A thin layer over the driver's glGenTextures and glDeleteTextures, linked into the GL tests.
// Normally it only passes calls through (keeping track of the names in use). Inside a
// ReusedTextureNames scope it hands out the lowest free name, as many phone drivers do, so a name
// freed by one texture comes straight back for the next: Mesa never reuses names, so without this
// a cache that still trusts a freed name goes unseen. It does not touch any other GL call.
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
