// Headless play-throughs of the make-up and the dress-up scenes on a damaged copy of the art
// pack: files removed, cut short, emptied or filled with garbage, put out of place by a folder, a
// FIFO or a symlink loop, a sound too short for a header, and sheets and particle files
// that parse but say hostile things. Each run finishes, a sheet with bad frames keeps its good
// ones, names that leave the pack are refused, and every damaged file is named once in the log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "Host.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Replaces the first match of `pattern` in a text file; the test fails when nothing matches, so a
// change of the art pack cannot quietly turn a hostile file back into a good one.
void rewrite(const fs::path& p, const std::string& pattern, const std::string& replacement) {
    const std::string before = readFile(p);
    const std::string after =
        std::regex_replace(before, std::regex(pattern), replacement, std::regex_constants::format_first_only);
    ASSERT_NE(before, after) << p << " has no match for " << pattern;
    writeFile(p, after);
}

// Bytes that start like a picture of the given kind and then make no sense.
std::string garbage(const std::string& head, size_t size) {
    std::string bytes = head;
    uint32_t x = 12345;
    while (bytes.size() < size) {
        x = x * 1103515245u + 12345u;
        bytes += char(x >> 24);
    }
    return bytes;
}

class HostileArt : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(GLIMMER_TEST_TMP) / "hostile_art";
        fs::remove_all(dir);
        pack = dir / "pack";
        outside = dir / "outside";
        fs::create_directories(outside);
        fs::copy(GLIMMER_ART_DIR, pack, fs::copy_options::recursive);
    }
    // Damages one file of the pack copy and remembers its name as one the log must name once.
    void damage(const std::string& name, const std::function<void(const fs::path&)>& how) {
        const fs::path p = pack / name;
        ASSERT_TRUE(fs::exists(p)) << name << " is not in the art pack";
        how(p);
        damaged.push_back(name);
    }
    // Plays the script on the damaged pack; the run must end well, draw its last shot and name
    // every damaged file once. Returns the log as one text for further checks.
    std::string playNamingEachOnce(const std::string& script) {
        const fs::path scriptPath = dir / "run.play";
        writeFile(scriptPath, script + "shot end.png\n");
        std::vector<std::string> args = {
            "--headless",           "--script",   scriptPath.string(),     "--out",
            (dir / "out").string(), "--data-dir", (dir / "data").string(), "--resources",
            pack.string()};
        engine::ScopedLogCapture log;
        EXPECT_EQ(host::hostMain(args, progress, problems), 0) << problems.str();
        engine::Image shot;
        std::string why;
        EXPECT_TRUE(engine::loadImageFile((dir / "out" / "end.png").string(), shot, &why)) << why;
        EXPECT_EQ(shot.width, 768);

        std::ostringstream all;
        for (const std::string& line : log.sink.lines) all << line << "\n";
        for (const std::string& name : damaged)
            EXPECT_EQ(log.sink.count("'" + name + "'"), 1u) << name << " in:\n" << all.str();
        return all.str();
    }
    static bool has(const std::string& log, const std::string& part) {
        return log.find(part) != std::string::npos;
    }
    static size_t countOf(const std::string& log, const std::string& part) {
        size_t n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    }

    fs::path dir, pack, outside;
    std::vector<std::string> damaged;
    std::ostringstream progress, problems;
};

TEST_F(HostileArt, AMakeUpPlayThroughOnADamagedPackFinishesAndNamesEachBadFileOnce) {
    auto removed = [](const fs::path& p) { fs::remove(p); };
    auto emptied = [](const fs::path& p) { writeFile(p, ""); };
    auto cutShort = [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); };
    // Plain files gone wrong.
    damage("default_title.png", removed);
    damage("option_panel_bottom.png", emptied);
    damage("option_screen_1-01.jpg", cutShort);
    damage("makeup_hairstyle_3_back.png", cutShort);
    damage("default_bg-01.jpg", [](const fs::path& p) { writeFile(p, garbage("\xFF\xD8\xFF\xE0", 4000)); });
    damage("hue_slider.png", [](const fs::path& p) { writeFile(p, garbage("\x89PNG\r\n\x1a\n", 3000)); });
    damage("thumb_hairstyle_ (15).png", [](const fs::path& p) { writeFile(p, garbage("", 3000)); });
    damage("option_screen.plist", emptied);
    // Not files at all: a folder, a FIFO (whose open would wait for a writer) and a symlink loop.
    damage("default_makeup_cloth.png", [](const fs::path& p) {
        fs::remove(p);
        fs::create_directory(p);
    });
    damage("default_char_eye_close.png", [](const fs::path& p) {
        fs::remove(p);
        ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
    });
    damage("default_char_eye_open.png", [](const fs::path& p) {
        fs::remove(p);
        fs::create_symlink(p.filename(), p);
    });
    // A sheet whose first three frames are bad: NaN, negative, and outside the atlas.
    damage("ZephyneMakeupBtn.plist", [](const fs::path& p) {
        const std::string frame = R"(<key>frame</key><string>\{\{\d+,\d+\},\{\d+,\d+\}\})";
        rewrite(p, frame, "<key>frame</key><string>{{nan,0},{138,124}}");
        rewrite(p, frame, "<key>frame</key><string>{{0,0},{-138,124}}");
        rewrite(p, frame, "<key>frame</key><string>{{4000,4000},{138,124}}");
    });
    // A sheet whose atlas sits beside the pack, named by a path that climbs out of it.
    fs::copy(pack / "EyeShadows.png", outside / "EyeShadows.png");
    damage("EyeShadows.plist", [](const fs::path& p) {
        rewrite(p, "<key>textureFileName</key><string>[^<]*",
                "<key>textureFileName</key><string>../outside/EyeShadows.png");
    });
    // Particle files: absurd counts, a NaN size, a picture outside the pack, data that is not gzip.
    damage("bg.plist", [](const fs::path& p) {
        rewrite(p, "<key>maxParticles</key><integer>\\d+", "<key>maxParticles</key><integer>2147483647");
    });
    damage("bg_sparkle.plist", [](const fs::path& p) {
        rewrite(p, "<key>maxParticles</key><integer>\\d+", "<key>maxParticles</key><integer>-100");
    });
    damage("RightSel.plist", [](const fs::path& p) {
        rewrite(p, "<key>startParticleSize</key><real>[^<]*", "<key>startParticleSize</key><real>nan");
    });
    fs::copy(pack / "particle_star.png", outside / "particle_star.png");
    damage("MoveParticle.plist", [](const fs::path& p) {
        rewrite(p, "<key>textureFileName</key><string>[^<]*",
                "<key>textureFileName</key><string>../outside/particle_star.png");
    });
    damage("Sparkling.plist", [](const fs::path& p) {
        rewrite(p, "<key>textureImageData</key><string>[^<]*",
                "<key>textureImageData</key><string>bm90IGd6aXAsIG5vdCBhIHBpY3R1cmU=");  // "not gzip, not a
                                                                                         // picture"
    });

    const fs::path click = pack / "btn_click.mp3";
    writeFile(click, "ID3\x03\x00");
    // Main menu, Play, Make-up, a hairstyle, pages on to the eye shadows and a slider drag.
    const std::string log = playNamingEachOnce(
        "wait 2.7\ntap 180 470\nwait 2\ntap 317 352\nwait 3.5\ntap 712 608\nwait 1.5\n"
        "tap 723 159\nwait 1.1\ntap 723 159\nwait 1.1\ndrag 55 480 55 620 0.3\nwait 0.3\n");
    EXPECT_TRUE(has(log, "'ZephyneMakeupBtn.plist' is malformed: frame")) << log;
    EXPECT_TRUE(has(log, "(3 bad frames left out,")) << log;
    EXPECT_FALSE(has(log, " 0 kept)")) << log;
    EXPECT_TRUE(has(log, "'../outside/EyeShadows.png' leaves the sheet's folder")) << log;
    EXPECT_TRUE(has(log, "'../outside/particle_star.png' leaves the particle file's folder")) << log;
    EXPECT_TRUE(has(log, "'default_makeup_cloth.png' could not be loaded: a folder, not a file")) << log;
    EXPECT_TRUE(has(log, "'default_char_eye_close.png' could not be loaded: a FIFO, not a file")) << log;
    EXPECT_TRUE(has(log, "'default_char_eye_open.png' could not be loaded: a symlink loop, not a file")) << log;
    // Shorter than the mixer's first read of a header: refused, named once, and (under the
    // sanitizers) nothing of its stream is left behind.
    EXPECT_EQ(countOf(log, "btn_click.mp3' is damaged"), 1u) << log;
}

TEST_F(HostileArt, ADressUpPlayThroughOnADamagedPackFinishesAndNamesEachBadFileOnce) {
    damage("DressupZephyne.plist", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); });
    damage("dress_3.png", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 3); });
    damage("thumb_dress (1).png",
           [](const fs::path& p) { writeFile(p, garbage("\x89PNG\r\n\x1a\n", 2000)); });
    damage("SparklingDress.plist", [](const fs::path& p) { writeFile(p, garbage("", 700)); });
    // Main menu, Play, Dress-up, dress 3, then top 2 over it.
    const std::string log = playNamingEachOnce(
        "wait 3.6\ntap 180 470\nwait 2.2\ntap 167 924\nwait 2.2\ntap 712 730\nwait 1.5\n"
        "tap 237 158\nwait 1.7\ntap 712 580\nwait 1.5\n");
    EXPECT_TRUE(has(log, "'DressupZephyne.plist' is malformed: XML error")) << log;
}

}  // namespace
