// The audio backend on SDL2_mixer (loaded with the first backend on the desktop): background music (MP3 through the system's decoder) and
// effects decoded once and cached by path. Every sound is read whole through the SDL file source
// (a phone's assets too) and checked before it is decoded, so a file that cannot be read, does
// not decode, or is cut short or damaged is named once with the other bad files; a damaged one
// still plays what decodes. Opening never fails the game: without an audio device it runs on
// SDL's dummy driver, and if even that cannot open it logs one line and stays silent. Effects
// that find every channel busy are reported once a frame, with their count.
// It owns its SDL audio subsystem reference, the mixer device (until it leaves it to the process's
// end), the music and its bytes, and the cached effects; not the file source. It does not resolve names (engine::Audio hands it full paths).
#pragma once

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "port/sdl/sdl_files.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerAudio : public AudioBackend {
public:
    // Opens the mixer; `dummyDriver` forces SDL's dummy driver (headless runs and tests). A real
    // driver that cannot open falls back to the dummy one. Sounds are read through `files`
    // (null: a plain SDL file source of its own), which must outlive the backend.
    explicit SdlMixerAudio(bool dummyDriver = false, SdlFileSource* files = nullptr);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // True when the mixer is open (otherwise every call is silent).
    bool isOpen() const { return open_; }
    // Stops every sound and starts closing the device on a thread of its own: SDL lets a device
    // drain for two buffers as it closes, and the caller's own teardown can go on meanwhile.
    // Every later call is silent; the destructor waits for the close to end.
    void beginClose();
    // For a process about to end: stops and frees every sound and leaves the silent device open
    // for the process's end to take down, so the exit waits for no drain. Every later call is
    // silent and the destructor closes nothing; nothing in the process may open audio again.
    void leaveOpenForExit();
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
    void frameEnded() override;

private:
    bool openWith(const char* driverName);
    Mix_Chunk* effect(const std::string& fullPath);
    // Reads and checks a sound file; false after naming the file when it cannot be read.
    bool readSound(const std::string& fullPath, std::vector<unsigned char>& bytes);
    void applyChannelVolume(int channel);

    // Halts and frees every sound; every later call is silent.
    void releaseSounds();

    bool open_ = false;
    bool closing_ = false;  // beginClose() has handed the device to closer_
    bool leftOpen_ = false;  // leaveOpenForExit(): the process's end closes the device
    std::thread closer_;
    bool subsystem_ = false;  // we hold an SDL_INIT_AUDIO reference
    std::string driver_;
    SdlFileSource ownFiles_;
    SdlFileSource* files_;
    _Mix_Music* music_ = nullptr;
    std::vector<unsigned char> musicBytes_;  // what music_ plays from, kept while it plays
    std::map<std::string, Mix_Chunk*> effects_;  // null entries: failed to load (logged once)
    std::vector<float> channelGain_;
    float effectsVolume_ = 1.0f;
    bool pitchWarned_ = false;
    int busyThisFrame_ = 0;  // effects refused for want of a channel since the frame began
};

}  // namespace engine
