// Small files that tests make for themselves: one-colour pictures and plain text, written whole
// (temporary name, then rename). A failed write is a test failure naming the path.
#pragma once

#include <string>

#include "engine/image.h"
#include "engine/math.h"

namespace testing_support {

// A w x h picture of one straight-alpha colour.
engine::Image solidImage(int w, int h, engine::Color4B colour);
// Writes a w x h one-colour PNG (or JPEG) at `path`.
void writePicture(const std::string& path, int w, int h, engine::Color4B colour, bool jpeg = false);
// Writes `text` at `path`.
void writeText(const std::string& path, const std::string& text);

}  // namespace testing_support
