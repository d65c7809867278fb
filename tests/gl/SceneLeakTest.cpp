// Leaks across scenes: round trips through every screen on a real GL surface leave the live
// nodes, textures and GL objects where the first trip left them, and resident memory nearly so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>
#include <malloc.h>

#include "DressupView.h"
#include "GameApp.h"
#include "Host.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "MakeUpView.h"
#include "MonkeyRules.h"
#include "Options.h"
#include "gl/HostPlay.h"

namespace {

namespace fs = std::filesystem;

uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

class SceneLeak : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(GLIMMER_TEST_TMP) / "SceneLeak";
        fs::remove_all(dir);
        resetLookState();
        Sound_flag = true;
        // The software driver's drawing threads free a deleted texture only when the frames that
        // used it are done with it, which sometimes keeps an atlas of a screen long gone alive
        // for many trips; drawing on the game thread frees it at once, so what stays is ours.
        // The test's ctest environment sets this (tests/CMakeLists.txt).
        const char* threads = std::getenv("LP_NUM_THREADS");
        ASSERT_TRUE(threads && std::string(threads) == "0")
            << "run with LP_NUM_THREADS=0 (as ctest does), else the driver's threads keep textures alive";
        // A small window: every screen lays itself out for it, and software GL draws it quickly.
        const std::vector<std::string> args = {"--headless", "--size", "192x256", "--out", (dir / "out").string(),
                                               "--data-dir", (dir / "data").string(), "--pictures-dir",
                                               (dir / "pictures").string()};
        std::string error;
        ASSERT_TRUE(host::parseOptions(args, false, options, error)) << error;
        game = std::make_unique<host::Host>(options, out, err);
        ASSERT_TRUE(game->start(error)) << error;
    }
    void TearDown() override {
        game.reset();
        resetLookState();
        Sound_flag = true;
    }

    void seconds(float s) { host_play::seconds(*game, s); }
    void tap(const engine::Node* n) { host_play::tap(*game, n); }
    template <class T>
    T* arrive() {
        return host_play::arrive<T>(*game);
    }

    // Main menu, option screen, the make-up scene with a hairstyle chosen, home to the option
    // screen, the dress-up scene with a dress chosen, a saved picture (its message box closed) and a
    // preview, home to the
    // option screen and home again.
    bool roundTrip() {
        MainScreen* main = arrive<MainScreen>();
        if (!main) return false;
        tap(main->playButton);
        LevelScreen* level = arrive<LevelScreen>();
        if (!level) return false;
        tap(level->makeupButton);
        MakeUpView* makeUp = arrive<MakeUpView>();
        if (!makeUp) return false;
        tap(makeUp->hairButton);
        seconds(1.6f);
        tap(makeUp->hairThumbs[2]);
        seconds(0.6f);
        tap(makeUp->gameMenu.settingsItem);
        seconds(0.6f);
        tap(makeUp->gameMenu.homeItem);
        level = arrive<LevelScreen>();
        if (!level) return false;
        tap(level->dressupButton);
        DressupView* dressUp = arrive<DressupView>();
        if (!dressUp) return false;
        tap(dressUp->dressThumbs.at(2));
        seconds(0.6f);
        tap(dressUp->gameMenu.settingsItem);
        seconds(0.6f);
        tap(dressUp->gameMenu.saveItem);
        if (!host_play::closeMessageBox(*game)) return false;
        tap(dressUp->gameMenu.previewToggle);
        seconds(0.2f);
        tap(dressUp->gameMenu.previewToggle);
        seconds(0.2f);
        tap(dressUp->gameMenu.homeItem);
        level = arrive<LevelScreen>();
        if (!level) return false;
        tap(level->homeButton);
        return arrive<MainScreen>() != nullptr;
    }

    // Resident memory on the main menu: the least of a second of frames, each after handing the
    // allocator's free pages back, so that only memory still in use counts.
    static uint64_t residentInUse(host::Host& game) {
        uint64_t least = UINT64_MAX;
        for (int i = 0; i < 60; ++i) {
            game.frame();
            malloc_trim(0);
            least = std::min(least, residentBytes());
        }
        return least;
    }

    host::Options options;
    std::ostringstream out, err;
    std::unique_ptr<host::Host> game;
    fs::path dir;
};

TEST_F(SceneLeak, TwentyRoundTripsThroughEveryScreenLeaveNothingBehind) {
    ASSERT_TRUE(roundTrip());
    ASSERT_TRUE(fs::exists(dir / "data" / "my_image.jpg")) << "the trip saves a picture";
    const host::ObjectCounts first = host::countObjects();
    ASSERT_GT(first.gpuObjects, 0u);

    const uint64_t firstResident = residentInUse(*game);

    for (int trip = 2; trip <= 20; ++trip) ASSERT_TRUE(roundTrip()) << "trip " << trip;
    const host::ObjectCounts last = host::countObjects();
    EXPECT_EQ(last.nodes, first.nodes);
    EXPECT_EQ(last.textures, first.textures);
    EXPECT_EQ(last.gpuObjects, first.gpuObjects);
    const uint64_t lastResident = residentInUse(*game);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer holds freed memory back in its quarantine: resident memory says nothing there.
    (void)lastResident;
    (void)firstResident;
#else
    EXPECT_LT(double(lastResident), 1.02 * double(firstResident))
        << "resident memory after the first trip " << firstResident / 1024 << " KiB, after twenty "
        << lastResident / 1024 << " KiB";
#endif
}

}  // namespace
