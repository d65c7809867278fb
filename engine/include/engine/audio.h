// The audio engine the game talks to: looping background music, one-shot sound effects and the
// two volumes. It forwards to a backend port: SDL2_mixer on desktop (port/sdl), a recording backend
// in tests (port/recording). A missing sound logs one line naming it (once per name) and stays silent.
// It does not decode or mix anything itself, and it does not own the backend it is given.
// Volumes start at 1.0 and are kept in [0, 1]; the engine remembers them so a backend installed
// later starts at the same levels.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Whether a sound file's bytes are whole, for the formats whose decoders would not say: an MP3
// cut short (inside a frame or its tag, or fewer frames than its Xing or Info header counts) or
// with damaged data between frames is not, with `why` saying where. Other formats pass.
bool checkSoundFile(const unsigned char* data, size_t size, std::string* why);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A frame of the game is over (the stage says so before it starts the next).
    virtual void frameEnded() {}
    // Replaces any music playing.
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    // Returns an id for the effect (0 when it could not play).
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void setEffectsVolume(float v) = 0;
};

class Audio {
public:
    static Audio& instance();
    // Installs the backend (not owned) and gives it the current volumes; null means silence.
    void setBackend(AudioBackend* backend);
    AudioBackend* backend() const { return backend_; }

    // Resource names are resolved through Files. Asking for the music already playing (same file,
    // looping) leaves it playing rather than restarting it.
    void playMusic(const std::string& file, bool loop);
    void stopMusic();
    // Returns the backend's id for the effect, 0 when it is silent (missing file, no backend).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // The music the game last asked to play (resource name), "" when none or stopped; it is kept
    // even when the file is missing, since that is what the game believes is playing.
    const std::string& currentMusic() const { return music_; }
    // Passes the end of a frame on to the backend.
    void frameEnded() {
        if (backend_) backend_->frameEnded();
    }
    // Back to the start state: music stopped, volumes 1.0, missing-file warnings forgotten.
    void reset();

private:
    // Full path of a sound, or "" after logging (once) that it is missing. Each name is looked
    // up once while the file lookup stays the same: a click is not a search of the disk.
    std::string locate(const std::string& file);

    std::map<std::string, std::string> located_;  // name -> full path, "" when not found
    uint64_t locatedSerial_ = 0;                   // Files::lookupSerial() the names were found at
    AudioBackend* backend_ = nullptr;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    std::string music_;
    bool musicLoops_ = false;
};

}  // namespace engine
