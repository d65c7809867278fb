/*
 * Fills an RGBA buffer with one colour, encodes it in memory and hands the bytes to the engine's
 * atomic writer; text goes straight to that writer.
 */
#include "support/FixtureFiles.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/files.h"

namespace testing_support {

engine::Image solidImage(int w, int h, engine::Color4B c) {
    engine::Image img;
    img.width = w;
    img.height = h;
    // Four bytes a pixel, so a 2 x 3 picture takes 24.
    img.pixels.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = c.r;
        img.pixels[i + 1] = c.g;
        img.pixels[i + 2] = c.b;
        img.pixels[i + 3] = c.a;
    }
    return img;
}

void writePicture(const std::string& path, int w, int h, engine::Color4B colour, bool jpeg) {
    std::vector<unsigned char> bytes;
    std::string error;
    const engine::Image img = solidImage(w, h, colour);
    const bool encoded = jpeg ? engine::encodeJpeg(img, 90, bytes, &error) : engine::encodePng(img, bytes, &error);
    // A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
    // the failure.
    ASSERT_TRUE(encoded) << path << ": " << error;
    ASSERT_TRUE(engine::writeFileAtomically(path, bytes.data(), bytes.size(), &error)) << error;
}

void writeText(const std::string& path, const std::string& text) {
    std::string error;
    ASSERT_TRUE(engine::writeFileAtomically(path, text.data(), text.size(), &error)) << error;
}

}  // namespace testing_support
