// The log's line discipline: one call is one line whatever its arguments hold, and every loader
// names a bad file once per run, however often the game asks for it again.
#include <filesystem>
#include <functional>

#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// Arguments that would split a line or smuggle a terminal sequence come out escaped.
TEST(LogLine, ControlCharactersInArgumentsAreEscapedOnOneLine) {
    struct Case {
        const char* argument;
        const char* written;
    };
    const Case cases[] = {
        {"https://example.org/\nAudio: forged line", "https://example.org/\\nAudio: forged line"},
        {"a\r\nb", "a\\r\\nb"},
        {"tab\there", "tab\\there"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"caf\xc3\xa9 stays", "caf\xc3\xa9 stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ScopedLogCapture log;
        logLine("OpenURL, str : %s", c.argument);
        ASSERT_EQ(log.sink.lines.size(), 1u);
        EXPECT_EQ(log.sink.lines[0], std::string("OpenURL, str : ") + c.written);
    }
}

TEST(LogLine, StderrGetsOneLinePerCall) {
    forgetFileProblems();
    testing::internal::CaptureStderr();
    logLine("OpenURL, str : %s", "first\nsecond");
    logFileProblem("bad\nname.png", "Texture: cannot load %s", "bad\nname.png");
    logLine("trailing newline of the format\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "OpenURL, str : first\\nsecond\n"
              "Texture: cannot load bad\\nname.png\n"
              "trailing newline of the format\n");
}

class BadFileLog : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        dir = std::string(GLIMMER_TEST_TMP) + "/bad-files/";
        std::filesystem::create_directories(dir);
        savedPaths = Files::instance().searchPaths();
        Files::instance().setSearchPaths({dir});
        testing_support::writeText(dir + "damaged.plist", "<plist><dict><key>maxParticles");
        testing_support::writeText(dir + "damaged.png", "not a picture");
        // A particle file whose embedded picture is not gzip data.
        testing_support::writeText(dir + "bad-picture.plist",
                                   "<plist><dict><key>maxParticles</key><integer>5</integer>"
                                   "<key>textureImageData</key><string>bm90IGd6aXA=</string></dict></plist>");
    }
    void TearDown() override {
        Files::instance().setSearchPaths(savedPaths);
        StageFixture::TearDown();
    }
    std::string dir;
    std::vector<std::string> savedPaths;
};

TEST_F(BadFileLog, EveryLoaderNamesABadFileOncePerRun) {
    struct Case {
        const char* file;
        std::function<void(const std::string&)> load;
    };
    const Case cases[] = {
        {"damaged.plist", [](const std::string& f) { ParticleSystem::create(f); }},
        {"missing.plist", [](const std::string& f) { ParticleSystem::create(f); }},
        {"bad-picture.plist", [](const std::string& f) { ParticleSystem::create(f); }},
        {"damaged.plist", [](const std::string& f) { Stage::instance().frames().addSheet(f); }},
        {"missing-sheet.plist", [](const std::string& f) { Stage::instance().frames().addSheet(f); }},
        {"damaged.png", [](const std::string& f) { Stage::instance().textures().add(f); }},
        {"missing.png", [](const std::string& f) { Stage::instance().textures().add(f); }},
        {"missing.mp3", [](const std::string& f) { Audio::instance().playEffect(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (int run = 0; run < 2; ++run) {
            log.sink.lines.clear();
            for (int i = 0; i < 3; ++i) {
                c.load(c.file);
                // Screens purge the caches when they change; the file is still known to be bad.
                Stage::instance().textures().removeAll();
                frames(1);
            }
            EXPECT_EQ(log.sink.count(c.file), 1u) << ::testing::PrintToString(log.sink.lines);
            // A new run (the stage torn down) names it again.
            stage().shutdown();
            stage().setBackend(&backend);
        }
    }
}

}  // namespace
