// Checks the framing of MP3 files: a decoder plays what it finds and never says that a file ended
// early, so a cut or damaged file is found here, by walking the frame headers.
#include <cstdint>
#include <string>

#include "engine/audio.h"

namespace engine {

namespace {

struct FrameHeader {
    size_t length = 0;  // bytes, header included; 0 for a free-format frame (length unknown)
    bool mono = false;
    bool mpeg1 = false;
};

// Reads a frame header at `p` (4 bytes available); false when the bytes are not one.
bool readFrameHeader(const unsigned char* p, FrameHeader& h) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int version = (p[1] >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I, 0: reserved
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int kBitrates[2][3][15] = {
        // MPEG 1: layers III, II, I
        {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}},
        // MPEG 2 and 2.5
        {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
    };
    static const int kRates[3][3] = {{11025, 12000, 8000}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    h.mpeg1 = version == 3;
    h.mono = (p[3] >> 6) == 3;
    const long bitrate = kBitrates[h.mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000L;
    const long rate = kRates[version == 0 ? 0 : version - 1][rateIndex];
    const long padding = (p[2] >> 1) & 1;
    if (bitrate == 0)
        h.length = 0;
    else if (layer == 3)
        h.length = size_t((12 * bitrate / rate + padding) * 4);
    else if (layer == 1 && !h.mpeg1)
        h.length = size_t(72 * bitrate / rate + padding);
    else
        h.length = size_t(144 * bitrate / rate + padding);
    return true;
}

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The number of frames a Xing or Info header in the first frame counts (the header's own frame
// not included), or -1 when there is none.
long declaredFrames(const unsigned char* frame, const FrameHeader& h) {
    const size_t at = 4 + (h.mpeg1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17));
    if (h.length < at + 12) return -1;
    const unsigned char* tag = frame + at;
    const std::string id(reinterpret_cast<const char*>(tag), 4);
    if (id != "Xing" && id != "Info") return -1;
    if ((bigEndian32(tag + 4) & 1) == 0) return -1;
    return long(bigEndian32(tag + 8));
}

// Whether what follows the last frame is a tag or padding rather than damaged audio.
bool isTrailer(const unsigned char* p, size_t n) {
    auto startsWith = [&](const char* s) {
        const std::string t(s);
        return n >= t.size() && std::string(reinterpret_cast<const char*>(p), t.size()) == t;
    };
    if (startsWith("TAG") || startsWith("APETAGEX") || startsWith("LYRICSBEGIN")) return true;
    for (size_t i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

bool fail(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

}  // namespace

bool checkSoundFile(const unsigned char* data, size_t size, std::string* why) {
    size_t pos = 0;
    const bool tagged = size >= 3 && data[0] == 'I' && data[1] == 'D' && data[2] == '3';
    if (tagged) {
        if (size < 10) return fail(why, "cut short inside its ID3 tag");
        size_t tagSize = size_t(data[6] & 0x7F) << 21 | size_t(data[7] & 0x7F) << 14 | size_t(data[8] & 0x7F) << 7 |
                         size_t(data[9] & 0x7F);
        tagSize += (data[5] & 0x10) ? 20 : 10;  // header, and the footer when there is one
        if (tagSize > size) return fail(why, "cut short inside its ID3 tag");
        pos = tagSize;
    }
    FrameHeader h;
    if (!tagged && !(size >= 4 && readFrameHeader(data, h))) return true;  // not an MP3: the decoder judges it

    long frames = 0, declared = -1;
    while (pos < size) {
        if (size - pos < 4 || !readFrameHeader(data + pos, h)) {
            if (frames > 0 && isTrailer(data + pos, size - pos)) break;
            if (size - pos < 4 && frames > 0) return fail(why, "cut short after frame " + std::to_string(frames));
            return fail(why, "damaged audio data at byte " + std::to_string(pos));
        }
        if (h.length == 0) return true;  // free format: frame lengths are not in the headers
        if (h.length > size - pos)
            return fail(why, "cut short inside frame " + std::to_string(frames + 1) + " (" +
                                 std::to_string(size - pos) + " of its " + std::to_string(h.length) + " bytes)");
        if (frames == 0) declared = declaredFrames(data + pos, h);
        ++frames;
        pos += h.length;
    }
    if (frames == 0) return fail(why, "no audio frames");
    // Encoders disagree on whether the count includes the header's own frame, so only fewer
    // frames than it counts, the header's frame among them, is surely short.
    if (declared >= 0 && frames < declared)
        return fail(why, "cut short: " + std::to_string(frames) + " of " + std::to_string(declared) + " frames");
    return true;
}

}  // namespace engine
