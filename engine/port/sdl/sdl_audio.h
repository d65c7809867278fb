// The desktop audio backend on SDL2_mixer: streamed background music (MP3 through the system's
// decoder) and effects decoded once and cached by path. Opening never fails the game: without
// an audio device it runs on SDL's dummy driver, and if even that cannot open it logs one line
// and stays silent. It owns its SDL audio subsystem reference, the mixer device, the music and
// the cached effects; it does not resolve names (engine::Audio hands it full paths).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerAudio : public AudioBackend {
public:
    // Opens the mixer; `dummyDriver` forces SDL's dummy driver (headless runs and tests). A real
    // driver that cannot open falls back to the dummy one.
    explicit SdlMixerAudio(bool dummyDriver = false);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // True when the mixer is open (otherwise every call is silent).
    bool isOpen() const { return open_; }
    // The SDL audio driver in use ("" when closed).
    const std::string& driver() const { return driver_; }
    // True when the music channel is playing.
    bool isMusicPlaying() const;

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    // The id is the mixer channel plus one.
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;

private:
    bool openWith(const char* driverName);
    Mix_Chunk* effect(const std::string& fullPath);
    void applyChannelVolume(int channel);

    bool open_ = false;
    bool subsystem_ = false;  // we hold an SDL_INIT_AUDIO reference
    std::string driver_;
    _Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> effects_;  // null entries: failed to load (logged once)
    std::vector<float> channelGain_;
    float effectsVolume_ = 1.0f;
    bool pitchWarned_ = false;
};

}  // namespace engine
