// SDL_mixer on the dummy driver: a generated WAV file plays as an effect and as music, volumes and
// pan go through, and files that cannot be loaded are logged once and stay silent.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "port/sdl/sdl_audio.h"

#include <SDL_mixer.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Low byte first, whatever the host's byte order, as RIFF needs: 22050 is 0x5622 and goes out as
// 0x22, 0x56.
void put16(std::ofstream& out, uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

// A quarter second of a 440 Hz tone, 16-bit mono PCM.
void writeTone(const fs::path& path) {
    // Integer division: 22050 / 4 gives 5512 samples, so 11024 bytes of data at two bytes each.
    const uint32_t rate = 22050, samples = rate / 4;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data header make 36, plus the samples: 36 + 11024 = 11060.
    put32(out, 36 + samples * 2);
    out << "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out << "data";
    put32(out, samples * 2);
    // Peaks at 8000 of 32767, so nothing clips. Negative samples pass through int16_t first,
    // because converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, uint16_t(int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate))));
}

TEST(AudioSdlTest, TheDummyDriverPlaysAGeneratedWave) {
    const fs::path dir = fs::path(GLIMMER_TEST_TMP) / "audio-sdl";
    fs::create_directories(dir);
    const fs::path tone = dir / "tone.wav";
    writeTone(tone);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // mixer opens the file.
    std::ofstream(dir / "broken.wav") << "not a wave file";

    ScopedLogCapture log;
    SdlMixerAudio mixer(true);
    ASSERT_TRUE(mixer.isOpen());
    EXPECT_EQ(mixer.driver(), "dummy");

    // A started effect returns a nonzero id; 0 means that nothing plays.
    const unsigned id = mixer.playEffect(tone.string(), false, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(id, 0u);
    EXPECT_NE(mixer.playEffect(tone.string(), false, 1.0f, 0.0f, 1.0f), id);  // a second channel
    mixer.setEffectsVolume(0.0f);
    mixer.setMusicVolume(0.5f);
    mixer.playMusic(tone.string(), true);
    EXPECT_TRUE(mixer.isMusicPlaying());
    mixer.stopMusic();
    EXPECT_FALSE(mixer.isMusicPlaying());

    // Both attempts return 0, but the second adds no line to the log.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(mixer.playEffect((dir / "broken.wav").string(), false, 1, 0, 1), 0u);
    EXPECT_EQ(log.sink.count("broken.wav"), 1u);
    mixer.playMusic((dir / "broken.wav").string(), true);
    EXPECT_FALSE(mixer.isMusicPlaying());

    // Two pitches other than 1, one above and one below, share a single log line.
    mixer.playEffect(tone.string(), false, 1.5f, 0, 1);
    mixer.playEffect(tone.string(), false, 0.5f, 0, 1);
    EXPECT_EQ(log.sink.count("pitch"), 1u);
}

TEST(AudioSdlTest, EffectsFindingEveryChannelBusyAreToldOnceAFrameWithTheirCount) {
    const fs::path dir = fs::path(GLIMMER_TEST_TMP) / "audio-sdl-busy";
    fs::create_directories(dir);
    const std::string tone = (dir / "tone.wav").string();
    writeTone(tone);
    ScopedLogCapture log;
    SdlMixerAudio mixer(true);
    ASSERT_TRUE(mixer.isOpen());
    // The loop below ends at the first refused effect, and the bound of 1000 fails the test if
    // none is ever refused. The effects loop so that no channel frees itself later and lets a
    // press through.
    int playing = 0;
    while (mixer.playEffect(tone, true, 1, 0, 1) != 0) ASSERT_LT(++playing, 1000);  // every channel loops
    // The refusal that ended the loop belongs to this frame. Ending the frame and clearing the log
    // lets the counts below start from nothing.
    mixer.frameEnded();
    log.sink.lines.clear();

    // The first refusal names its file and the other 9999 are summed up in one line. The lone
    // refusal of the next frame is named again with no summary, which makes three lines.
    for (int press = 0; press < 10000; ++press) mixer.playEffect(tone, false, 1, 0, 1);
    mixer.frameEnded();
    mixer.playEffect(tone, false, 1, 0, 1);
    mixer.frameEnded();
    ASSERT_EQ(log.sink.lines.size(), 3u) << ::testing::PrintToString(log.sink.lines);
    EXPECT_NE(log.sink.lines[0].find("no free channel for " + tone), std::string::npos) << log.sink.lines[0];
    EXPECT_NE(log.sink.lines[1].find("no free channel for 9999 more effects in the same frame"), std::string::npos)
        << log.sink.lines[1];
    EXPECT_NE(log.sink.lines[2].find("no free channel for " + tone), std::string::npos) << log.sink.lines[2];
}

TEST(AudioSdlTest, ClosingBesideTheTeardownSilencesTheMixerAndFreesTheDevice) {
    const fs::path dir = fs::path(GLIMMER_TEST_TMP) / "audio-sdl-close";
    fs::create_directories(dir);
    const std::string tone = (dir / "tone.wav").string();
    writeTone(tone);
    for (int round = 0; round < 2; ++round) {  // the second mixer opens only if the first closed its device
        SCOPED_TRACE(round);
        auto mixer = std::make_unique<SdlMixerAudio>(true);
        ASSERT_TRUE(mixer->isOpen());
        mixer->playMusic(tone, true);
        ASSERT_NE(mixer->playEffect(tone, true, 1, 0, 1), 0u);
        mixer->beginClose();
        EXPECT_FALSE(mixer->isOpen());
        EXPECT_FALSE(mixer->isMusicPlaying());
        // After beginClose the object still exists and must take calls: effects are refused with
        // 0, and the music and volume calls have to return without harm.
        EXPECT_EQ(mixer->playEffect(tone, false, 1, 0, 1), 0u);
        mixer->playMusic(tone, true);
        mixer->setEffectsVolume(0.5f);
        mixer->beginClose();  // a second time does nothing
        mixer.reset();
        // SDL counts the inits of a subsystem, so 0 here means that each one was matched by a
        // quit.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

// In a process of its own, since the device stays open until that process ends, which it must do
// cleanly (under the sanitizers, with no leak reported) while the device still runs.
TEST(AudioSdlTest, LeftForTheExitTheMixerFallsSilentAndTheDeviceStaysOpenToTheEnd) {
    const fs::path dir = fs::path(GLIMMER_TEST_TMP) / "audio-sdl-exit";
    fs::create_directories(dir);
    const std::string tone = (dir / "tone.wav").string();
    writeTone(tone);
    // The child reports through its exit code, because a failed EXPECT inside it would not reach
    // the parent. Codes 2 to 6 each mark one check, and 0 means that all held. Mix_Playing(-1)
    // counts the busy channels together.
    EXPECT_EXIT(
        {
            auto mixer = std::make_unique<SdlMixerAudio>(true);
            if (!mixer->isOpen()) std::exit(2);
            mixer->playMusic(tone, true);
            if (mixer->playEffect(tone, true, 1, 0, 1) == 0) std::exit(3);
            mixer->leaveOpenForExit();
            if (Mix_PlayingMusic() != 0 || Mix_Playing(-1) != 0) std::exit(4);
            if (mixer->playEffect(tone, false, 1, 0, 1) != 0) std::exit(5);
            mixer.reset();
            // Still open after the destructor: the exit takes it down without a drain.
            std::exit(Mix_QuerySpec(nullptr, nullptr, nullptr) == 1 && SDL_WasInit(SDL_INIT_AUDIO) ? 0 : 6);
        },
        testing::ExitedWithCode(0), "");
}

TEST(AudioSdlTest, ADriverThatCannotOpenFallsBackToTheDummyOne) {
    // The value is copied because setenv may invalidate the pointer. Afterwards the pointer is
    // only tested for null, which tells an unset variable from an empty one.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlMixerAudio mixer(false);
        EXPECT_TRUE(mixer.isOpen());
        EXPECT_EQ(mixer.driver(), "dummy");
    }
    // Restored after the block above has destroyed the mixer, so that later tests see the
    // environment they started with.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSdlTest, TheEngineDrivesTheMixerByResourceName) {
    const fs::path dir = fs::path(GLIMMER_TEST_TMP) / "audio-sdl-engine";
    fs::create_directories(dir);
    writeTone(dir / "theme.wav");
    auto& files = Files::instance();
    // Plain auto makes a copy, so setting new paths cannot change what is put back at the end.
    const auto savedPaths = files.searchPaths();
    files.setSearchPaths({dir.string() + "/"});

    // Declared outside the block, so that lines logged while the mixer is destroyed count in the
    // last check too.
    ScopedLogCapture log;
    {
        SdlMixerAudio mixer(true);
        ASSERT_TRUE(mixer.isOpen());
        Audio& audio = Audio::instance();
        audio.setBackend(&mixer);
        audio.playMusic("theme.wav", true);
        EXPECT_TRUE(mixer.isMusicPlaying());
        EXPECT_NE(audio.playEffect("theme.wav"), 0u);
        audio.setMusicVolume(0.0f);  // sound off: the music plays on, unheard
        EXPECT_TRUE(mixer.isMusicPlaying());
        // A volume of -1 only asks for the current value and sets nothing.
        EXPECT_EQ(Mix_VolumeMusic(-1), 0);
        audio.reset();
        EXPECT_FALSE(mixer.isMusicPlaying());
        // The Audio instance outlives this local mixer, so it must drop the pointer before the
        // block ends.
        audio.setBackend(nullptr);
    }
    files.setSearchPaths(savedPaths);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.sink.lines.empty()) << log.sink.lines.front();
}

}  // namespace
