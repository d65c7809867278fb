// The audio engine over the recording backend: calls reach the backend in order with full paths,
// missing sounds are logged once and stay silent, volumes are clamped and kept across backends.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "port/recording/recording_audio.h"
#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Drives the shared Audio engine against a backend that only records, so the tests read the calls
// that would have reached a real player. SetUp makes two placeholder sound files, points the file
// search at them and installs the recorder; TearDown undoes this, since Audio and Files are
// singletons that outlive a test. Requests go in by short name, and the recorded calls show what
// was resolved, adjusted or held back on the way.
class AudioTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        dir = fs::path(GLIMMER_TEST_TMP) / "audio-sounds";
        fs::create_directories(dir);
        // The files only have to exist to be found; nothing here decodes them.
        for (const char* name : {"btn_click.mp3", "glimmer_loft.mp3"}) std::ofstream(dir / name) << "not decoded here";
        savedPaths = Files::instance().searchPaths();
        Files::instance().setSearchPaths({dir.string() + "/"});
        audio().setBackend(&rec);
        // Installing a backend sends it the current volumes, so those calls are dropped to let
        // each test count from zero.
        rec.clear();
    }
    void TearDown() override {
        // Detached before the reset, because a reset sends a stop and both volumes to whatever
        // backend is installed.
        audio().setBackend(nullptr);
        audio().reset();
        Files::instance().setSearchPaths(savedPaths);
        StageFixture::TearDown();
    }
    Audio& audio() { return Audio::instance(); }
    std::string full(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
    std::vector<std::string> savedPaths;
    RecordingAudio rec;
};

TEST_F(AudioTest, CallsReachTheBackendInOrderWithFullPaths) {
    audio().playMusic("glimmer_loft.mp3", true);
    // Effect ids count up from 1, which leaves 0 to mean that nothing was played.
    EXPECT_EQ(audio().playEffect("btn_click.mp3"), 1u);
    audio().setMusicVolume(0.0f);
    audio().setEffectsVolume(0.0f);
    // An effects volume of 0 neither blocks the effect nor changes its gain; the backend gets 0.25
    // as given.
    EXPECT_EQ(audio().playEffect("btn_click.mp3", false, 1.0f, -0.5f, 0.25f), 2u);
    EXPECT_EQ(audio().currentMusic(), "glimmer_loft.mp3");
    audio().stopMusic();

    ASSERT_EQ(rec.calls.size(), 6u);
    const auto& c = rec.calls;
    EXPECT_EQ(c[0].kind, AudioCall::PlayMusic);
    EXPECT_EQ(c[0].path, full("glimmer_loft.mp3"));
    EXPECT_TRUE(c[0].loop);
    EXPECT_EQ(c[1].kind, AudioCall::PlayEffect);
    EXPECT_EQ(c[1].path, full("btn_click.mp3"));
    EXPECT_FALSE(c[1].loop);
    // The short form of playEffect sends no loop, pitch 1, pan 0 and gain 1.
    EXPECT_EQ(c[1].pitch, 1.0f);
    EXPECT_EQ(c[1].pan, 0.0f);
    EXPECT_EQ(c[1].gain, 1.0f);
    EXPECT_EQ(c[2].kind, AudioCall::MusicVolume);
    EXPECT_EQ(c[2].volume, 0.0f);
    EXPECT_EQ(c[3].kind, AudioCall::EffectsVolume);
    EXPECT_EQ(c[3].volume, 0.0f);
    EXPECT_EQ(c[4].pan, -0.5f);
    EXPECT_EQ(c[4].gain, 0.25f);
    EXPECT_EQ(c[5].kind, AudioCall::StopMusic);
    EXPECT_EQ(audio().currentMusic(), "");
    EXPECT_EQ(rec.effectCount("btn_click.mp3"), 2u);
    EXPECT_EQ(rec.effectCount("click.mp3"), 0u);  // whole file names only
}

TEST_F(AudioTest, AMissingSoundIsLoggedOnceAndStaysSilent) {
    audio().playMusic("glimmer_loft.mp3", true);
    rec.clear();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio().playEffect("gone.mp3"), 0u);
    audio().playMusic("lost_theme.mp3", true);

    EXPECT_EQ(log.sink.count("gone.mp3"), 1u);
    EXPECT_EQ(log.sink.count("lost_theme.mp3"), 1u);
    EXPECT_EQ(rec.count(AudioCall::PlayEffect), 0u);
    EXPECT_EQ(rec.count(AudioCall::PlayMusic), 0u);
    // The old music does not play on under a request for other music.
    EXPECT_EQ(rec.count(AudioCall::StopMusic), 1u);
    // The name asked for is kept even though its file was not found.
    EXPECT_EQ(audio().currentMusic(), "lost_theme.mp3");

    stage().shutdown();  // a fresh run warns again
    audio().playEffect("gone.mp3");
    EXPECT_EQ(log.sink.count("gone.mp3"), 2u);
}

TEST_F(AudioTest, TheSameLoopingMusicIsNotRestarted) {
    audio().playMusic("glimmer_loft.mp3", true);
    audio().playMusic("glimmer_loft.mp3", true);
    EXPECT_EQ(rec.count(AudioCall::PlayMusic), 1u);
    audio().playMusic("glimmer_loft.mp3", false);  // a one-shot play is a new request
    audio().playMusic("glimmer_loft.mp3", true);
    // One from the start plus two here: going from a one-shot back to a loop is also a new
    // request.
    EXPECT_EQ(rec.count(AudioCall::PlayMusic), 3u);

    RecordingAudio other;  // a new backend has nothing playing yet
    audio().setBackend(&other);
    audio().playMusic("glimmer_loft.mp3", true);
    EXPECT_EQ(other.count(AudioCall::PlayMusic), 1u);
    // The local backend is about to be destroyed, so the engine is pointed back at the fixture's.
    audio().setBackend(&rec);
}

TEST_F(AudioTest, VolumesAreClampedAndGivenToALaterBackend) {
    audio().setBackend(nullptr);
    audio().setMusicVolume(2.0f);
    audio().setEffectsVolume(-1.0f);
    // NaN is logged, and the volume stays at the 0 that -1 was clamped to.
    audio().setEffectsVolume(std::nanf(""));
    EXPECT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_EQ(audio().effectsVolume(), 0.0f);
    EXPECT_TRUE(log.sink.contains("NaN"));
    audio().playMusic("glimmer_loft.mp3", true);
    EXPECT_EQ(audio().currentMusic(), "glimmer_loft.mp3");  // kept with no backend too
    EXPECT_EQ(audio().playEffect("btn_click.mp3"), 0u);

    RecordingAudio later;
    audio().setBackend(&later);
    // A new backend gets the two volumes and nothing else: the music asked for earlier is not
    // started on it.
    ASSERT_EQ(later.calls.size(), 2u);
    EXPECT_EQ(later.calls[0].kind, AudioCall::MusicVolume);
    EXPECT_EQ(later.calls[0].volume, 1.0f);
    EXPECT_EQ(later.calls[1].kind, AudioCall::EffectsVolume);
    EXPECT_EQ(later.calls[1].volume, 0.0f);

    audio().reset();
    EXPECT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_EQ(audio().currentMusic(), "");
    // The reset added three calls: a stop, then both volumes back at 1.
    ASSERT_EQ(later.calls.size(), 5u);
    EXPECT_EQ(later.calls[2].kind, AudioCall::StopMusic);
    EXPECT_EQ(later.calls[4].volume, 1.0f);
}

TEST_F(AudioTest, BadEffectParametersAreLoggedNotPassedOn) {
    struct Case {
        float pitch, pan, gain;
        bool plays;
        // What the backend should receive; not read for cases that do not play.
        float sentPitch, sentPan;
    };
    const float inf = INFINITY;
    const Case cases[] = {
        {std::nanf(""), 0, 1, false, 0, 0},
        {1, inf, 1, false, 0, 0},
        {1, 0, -inf, false, 0, 0},
        {0.0f, 0, 1, true, 1.0f, 0},  // a pitch of 0 would stall the sound
        {1, 3.0f, 1, true, 1.0f, 1.0f},
        {1, -7.0f, 1, true, 1.0f, -1.0f},
    };
    for (const Case& k : cases) {
        rec.clear();
        // The log grows across the cases, so each one is measured against its size just before the
        // call.
        const size_t logged = log.sink.lines.size();
        const unsigned id = audio().playEffect("btn_click.mp3", false, k.pitch, k.pan, k.gain);
        SCOPED_TRACE(testing::Message() << "pitch " << k.pitch << " pan " << k.pan << " gain " << k.gain);
        if (!k.plays) {
            EXPECT_EQ(id, 0u);
            EXPECT_TRUE(rec.calls.empty());
            // A refused call writes exactly one line. Values that are finite but out of range are
            // adjusted instead: pan 3 becomes 1, pan -7 becomes -1 and pitch 0 becomes 1.
            EXPECT_EQ(log.sink.lines.size(), logged + 1);
            continue;
        }
        ASSERT_EQ(rec.calls.size(), 1u);
        EXPECT_EQ(rec.calls[0].pitch, k.sentPitch);
        EXPECT_EQ(rec.calls[0].pan, k.sentPan);
    }
}

}  // namespace
