// Picture coding round trips, the resource search path, atomic writes and the random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/random.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks picture coding, file lookup and writing, the random source and the log format without a
// stage. Coding tests build a small picture with halves(), encode it, then decode it as is, cut
// short or with a rewritten header. File tests work in folders made by tmpDir, which wipes a
// folder before handing it out, so two uses of one leaf name must not overlap. Files and Random
// are shared instances: FilesTest puts the search paths back, and the random test seeds before it
// draws.
std::string tmpDir(const std::string& leaf) {
    std::string d = std::string(GLIMMER_TEST_TMP) + "/files/" + leaf;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Left half opaque red, right half half-transparent blue; 16 x 8.
Image halves() {
    // Pixels are four bytes each, RGBA, row after row from the top, so pixel (x, y) starts at (y *
    // 16 + x) * 4.
    Image img;
    img.width = 16;
    img.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            if (x < 8)
                img.pixels.insert(img.pixels.end(), {250, 10, 10, 255});
            else
                img.pixels.insert(img.pixels.end(), {10, 10, 250, 128});
        }
    return img;
}

TEST(ImageCoding, PngRoundTripIsExactAndPremultiplyHappensOnce) {
    Image src = halves();
    src.pixels[0] = 77;  // one odd pixel at the top-left keeps row order honest
    std::vector<unsigned char> png;
    std::string err;
    ASSERT_TRUE(encodePng(src, png, &err)) << err;
    Image back;
    ASSERT_TRUE(decodeImage(png, back, &err)) << err;
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(back.height, 8);
    EXPECT_FALSE(back.premultiplied);
    EXPECT_EQ(back.pixels, src.pixels);

    // The second call must change nothing. Blue 250 at alpha 128 becomes 250 * 128 / 255 = 125;
    // multiplying again would give about 62.
    back.premultiply();
    back.premultiply();
    const uint8_t* right = &back.pixels[(3 * 16 + 12) * 4];
    EXPECT_EQ(right[0], 5);
    EXPECT_EQ(right[2], 125);
    EXPECT_EQ(right[3], 128);
    // An opaque pixel keeps its value, since 250 * 255 / 255 is 250.
    EXPECT_EQ(back.pixels[(3 * 16 + 2) * 4], 250);
}

TEST(ImageCoding, JpegRoundTripKeepsColoursAndDropsAlpha) {
    Image src = halves();
    std::vector<unsigned char> jpg;
    std::string err;
    ASSERT_TRUE(encodeJpeg(src, 95, jpg, &err)) << err;
    ASSERT_GT(jpg.size(), 3u);
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    Image back;
    ASSERT_TRUE(decodeImage(jpg, back, &err)) << err;
    ASSERT_EQ(back.width, 16);
    ASSERT_EQ(back.height, 8);
    // Columns 2 and 13 lie well away from the colour edge between 7 and 8, where lossy coding
    // blurs. The tolerance of 12 covers the remaining loss.
    const uint8_t* left = &back.pixels[(4 * 16 + 2) * 4];
    const uint8_t* right = &back.pixels[(4 * 16 + 13) * 4];
    EXPECT_NEAR(left[0], 250, 12);
    EXPECT_NEAR(left[2], 10, 12);
    EXPECT_NEAR(right[2], 250, 12);
    EXPECT_NEAR(right[0], 10, 12);
    // JPEG stores no alpha, so the 128 comes back as 255. Blue staying near 250 above shows that
    // the colour was not darkened by the lost alpha.
    EXPECT_EQ(right[3], 255);
}

TEST(ImageCoding, BadInputFailsWithAReason) {
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(halves(), png, nullptr));
    // In order: no bytes at all, a format that is not accepted, a PNG cut off after its header
    // chunk (which ends at byte 33), and a JPEG that stops inside its first segment.
    const std::vector<std::vector<unsigned char>> bad = {
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        std::vector<unsigned char>(png.begin(), png.begin() + 40),
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // Both are new for each case, so a reason left over from an earlier failure cannot satisfy
        // the check.
        Image out;
        std::string err;
        EXPECT_FALSE(decodeImage(bad[i], out, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_TRUE(out.empty());
    }
    Image empty;
    std::vector<unsigned char> bytes;
    std::string err;
    EXPECT_FALSE(encodePng(empty, bytes, &err));
    EXPECT_FALSE(encodeJpeg(empty, 90, bytes, &err));
    Image out;
    EXPECT_FALSE(loadImageFile(tmpDir("bad") + "/none.png", out, &err));
}

// A small picture whose header is rewritten to claim w x h; its data stays that of 16 x 8.
std::vector<unsigned char> claimingSize(bool jpeg, uint32_t w, uint32_t h) {
    std::vector<unsigned char> bytes;
    if (jpeg) {
        EXPECT_TRUE(encodeJpeg(halves(), 90, bytes, nullptr));
        // The scan starts after the two-byte start marker, and the bound keeps bytes[i + 8] in
        // range. From the marker at i, the length is at i + 2, the precision at i + 4, the height
        // at i + 5 and the width at i + 7. Both sizes are 16 bits, high byte first: 8192 is
        // written as 20 00 in hex.
        for (size_t i = 2; i + 9 < bytes.size(); ++i) {
            if (bytes[i] != 0xFF || bytes[i + 1] != 0xC0) continue;  // start of frame: P, H, W after the length
            bytes[i + 5] = uint8_t(h >> 8), bytes[i + 6] = uint8_t(h);
            bytes[i + 7] = uint8_t(w >> 8), bytes[i + 8] = uint8_t(w);
            break;
        }
    } else {
        EXPECT_TRUE(encodePng(halves(), bytes, nullptr));
        auto put32 = [&](size_t at, uint32_t v) {
            // PNG numbers are 32 bits with the highest byte first, so 8192 becomes 00 00 20 00 in
            // hex.
            for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = uint8_t(v >> (24 - 8 * k));
        };
        put32(16, w);  // IHDR data starts at 16, after the signature, the length and the type
        put32(20, h);
        // The checksum covers the 4 type bytes and 13 data bytes from offset 12, and is stored
        // right after them at 29. Left stale, it could make the decoder refuse the picture for its
        // checksum rather than its size.
        put32(29, uint32_t(crc32(0, &bytes[12], 17)));
    }
    return bytes;
}

TEST(ImageCoding, AHeaderClaimingMorePixelsThanAnAtlasIsRefusedBeforeDecoding) {
    struct Case {
        bool jpeg;
        uint32_t w, h;
        bool refusedForSize;
    } cases[] = {
        {false, 8192, 4096, true}, {true, 8192, 4096, true},  // a few bytes must not cost 128 MiB
        {false, 4096, 4096, false}, {true, 4096, 4096, false},  // within the limit: fails on its data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.jpeg ? "JPEG " : "PNG ") + std::to_string(c.w) + "x" + std::to_string(c.h));
        Image out;
        std::string err;
        // Every case fails to decode, so only the error text tells a refusal for size from one for
        // data. 8192 x 4096 x 4 bytes is 128 MiB; 4096 x 4096 passes the size check and then fails
        // because the data is still that of 16 x 8.
        EXPECT_FALSE(decodeImage(claimingSize(c.jpeg, c.w, c.h), out, &err));
        EXPECT_EQ(err.find("unreasonable size") != std::string::npos, c.refusedForSize) << err;
        EXPECT_TRUE(out.empty());
    }
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { saved = Files::instance().searchPaths(); }
    void TearDown() override { Files::instance().setSearchPaths(saved); }
    std::vector<std::string> saved;
};

TEST_F(FilesTest, SearchPathsResolveInOrder) {
    std::string a = tmpDir("a"), b = tmpDir("b");
    std::ofstream(a + "/both.txt") << "from a";
    std::ofstream(b + "/both.txt") << "from b";
    std::ofstream(b + "/only-b.txt") << "b";
    Files& f = Files::instance();
    // One path is given without a trailing slash and one with it; both must resolve to names with
    // a single slash.
    f.setSearchPaths({a, b + "/"});
    std::string text;
    ASSERT_TRUE(f.readText("both.txt", text));
    EXPECT_EQ(text, "from a");
    EXPECT_EQ(f.resolve("only-b.txt"), b + "/only-b.txt");
    EXPECT_EQ(f.resolve(b + "/both.txt"), b + "/both.txt");  // absolute names are kept
    EXPECT_EQ(f.resolve("nothing.txt"), "");
    EXPECT_EQ(f.resolve(""), "");
    // The string still holds "from a" here, so the next check proves that a failed read empties
    // it.
    EXPECT_FALSE(f.readText("nothing.txt", text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(Files::directoryOf("sheets/a.plist"), "sheets/");
    EXPECT_EQ(Files::directoryOf("a.plist"), "");
}

TEST_F(FilesTest, WritableDirectoryIsCreatedAndWritesAreAtomic) {
    std::string base = tmpDir("writable");
    Files& f = Files::instance();
    // Only base exists so far, so two levels have to be created. The path is returned with a slash
    // at its end.
    f.setWritableDirectory(base + "/deep/er");
    EXPECT_EQ(f.writableDirectory(), base + "/deep/er/");
    EXPECT_TRUE(fs::is_directory(base + "/deep/er"));
    std::string path = f.writablePath("my_image.jpg");
    EXPECT_EQ(path, base + "/deep/er/my_image.jpg");

    std::string err;
    ASSERT_TRUE(writeFileAtomically(path, "first", 5, &err)) << err;
    ASSERT_TRUE(writeFileAtomically(path, "second!", 7, &err)) << err;
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "second!");
    size_t entries = 0;
    for (auto& e : fs::directory_iterator(base + "/deep/er")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);  // no temporary file left behind

    // Unlike setWritableDirectory, the write creates no missing folders; it fails and names the
    // path.
    EXPECT_FALSE(writeFileAtomically(base + "/no/such/dir/x", "x", 1, &err));
    EXPECT_NE(err.find("no/such/dir"), std::string::npos);
}

TEST_F(FilesTest, DefaultWritableDirectoryIsNamedAfterTheApplication) {
    const std::string xdg = tmpDir("xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv; afterwards old is only
    // tested for null. This local hides the fixture's saved, which holds the search paths that
    // TearDown restores.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    Files& f = Files::instance();
    f.setWritableDirectory("");  // back to the derived default
    f.setApplicationName("first");
    EXPECT_EQ(f.writableDirectory(), xdg + "/first/");
    EXPECT_TRUE(fs::is_directory(xdg + "/first"));
    f.setApplicationName("second");
    EXPECT_EQ(f.writableDirectory(), xdg + "/second/");
    // A directory the host chose outlives a later name.
    f.setWritableDirectory(xdg + "/chosen");
    f.setApplicationName("third");
    EXPECT_EQ(f.writableDirectory(), xdg + "/chosen/");
    f.setApplicationName("");
    // A variable that was not set before is removed again, because an empty value is not the same
    // as none.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(RandomSource, SeedingRepeatsTheSequenceAndDrawsStayInRange) {
    Random& r = Random::instance();
    r.seed(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(r.nextU32());
    r.seed(42);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.nextU32(), first[size_t(i)]);
    r.seed(43);
    EXPECT_NE(r.nextU32(), first[0]);
    // Eight different values rule out a source that is stuck, which the repeat check alone would
    // accept.
    std::set<uint32_t> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), first.size());
    double lo = 1, hi = 0, sum = 0;
    // The draws carry on from seed 43, so the result is the same on every run. The mean of 10000
    // even draws strays by about 0.003, well inside the 0.02 allowed.
    for (int i = 0; i < 10000; ++i) {
        double v = r.next01();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_GE(lo, 0.0);
    EXPECT_LT(hi, 1.0);
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST(LogLines, FormatsOneLinePerCallToTheSink) {
    ScopedLogCapture capture;
    logLine("tag : %d", 7);
    // The newline that ends the format is dropped from the captured line, and %f prints six
    // decimals.
    logLine("x=%f  y=%f\n", 1.5, 2.0);
    ASSERT_EQ(capture.sink.lines.size(), 2u);
    EXPECT_EQ(capture.sink.lines[0], "tag : 7");
    EXPECT_EQ(capture.sink.lines[1], "x=1.500000  y=2.000000");
    // The second line holds two equals signs but the count is 1, because count works on lines and
    // not on occurrences.
    EXPECT_EQ(capture.sink.count("="), 1u);
}

}  // namespace
