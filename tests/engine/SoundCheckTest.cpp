// The MP3 framing check: whole files pass with their tags and padding; a file cut short anywhere
// or damaged between frames is caught, and other formats are left to the decoder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio.h"

using namespace engine;

namespace {

using Bytes = std::vector<unsigned char>;

// MPEG 1 layer III, 128 kbit/s, 44.1 kHz, mono, no padding: 417 bytes a frame.
constexpr size_t kFrame = 417;

// `count` silent frames; the first carries an Info header counting the others, as an encoder writes it.
Bytes mp3(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Bytes frame(kFrame, 0);
        frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0xC0;
        if (i == 0) {
            const unsigned declared = unsigned(count - 1);
            const unsigned char info[] = {'I', 'n', 'f', 'o', 0, 0, 0, 1, 0, 0, 0, (unsigned char)declared};
            std::copy(std::begin(info), std::end(info), frame.begin() + 4 + 17);
        }
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

// An ID3v2 header announcing `size` bytes of tag after it, with those bytes.
Bytes id3(unsigned size) {
    Bytes tag = {'I', 'D', '3', 4, 0, 0, 0, 0, (unsigned char)(size >> 7), (unsigned char)(size & 0x7F)};
    return tag + Bytes(size, 'x');
}

Bytes readArt(const std::string& name) {
    std::ifstream in(std::string(GLIMMER_ART_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SoundCheck, WholeFilesPassAndCutOrDamagedOnesSayWhere) {
    Bytes damaged = mp3(8);
    damaged[3 * kFrame + 1] = 0x12;  // the fourth frame's header is broken
    const struct Case {
        const char* what;
        Bytes bytes;
        const char* why;  // nullptr: passes
    } cases[] = {
        {"whole", mp3(8), nullptr},
        {"with an ID3v2 tag in front", id3(300) + mp3(8), nullptr},
        {"with an ID3v1 tag behind", mp3(8) + text("TAG") + Bytes(125, ' '), nullptr},
        {"with zero padding behind", mp3(8) + Bytes(40, 0), nullptr},
        {"not an MP3", text("RIFF....WAVEfmt "), nullptr},
        {"cut inside the last frame", cut(mp3(8), 8 * kFrame - 100), "cut short inside frame 8 (317 of its 417 bytes)"},
        {"cut inside a header", cut(mp3(8), 7 * kFrame + 2), "cut short after frame 7"},
        {"cut two frames short at a frame's end", cut(mp3(8), 6 * kFrame), "cut short: 6 of 7 frames"},
        {"cut inside its ID3v2 tag", cut(id3(300) + mp3(8), 200), "cut short inside its ID3 tag"},
        {"only a tag", id3(20), "no audio frames"},
        {"damaged between frames", damaged, "damaged audio data at byte 1251"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(checkSoundFile(c.bytes.data(), c.bytes.size(), &why), c.why == nullptr);
        EXPECT_EQ(why, c.why ? c.why : "");
    }
}

TEST(SoundCheck, TheGamesOwnSoundsPassWholeAndFailCut) {
    for (const char* name : {"btn_click.mp3", "glimmer_loft.mp3"}) {
        SCOPED_TRACE(name);
        const Bytes whole = readArt(name);
        ASSERT_GT(whole.size(), 2000u);
        std::string why;
        EXPECT_TRUE(checkSoundFile(whole.data(), whole.size(), &why)) << why;
        for (size_t size : {whole.size() / 2, whole.size() - 1, size_t(5)}) {
            const Bytes part = cut(whole, size);
            EXPECT_FALSE(checkSoundFile(part.data(), part.size(), &why)) << size;
        }
    }
}

}  // namespace
