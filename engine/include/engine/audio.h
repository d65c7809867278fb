// The audio engine the game talks to: looping background music, one-shot sound effects and the
// two volumes. It forwards to a backend port: SDL2_mixer on desktop (port/sdl), a recording backend
// in tests (port/null). A missing sound logs one line naming it and stays silent.
// The engine owns nothing of the backend it is given; volumes start at 1.0.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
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
    // Installs the backend (not owned); null means silence.
    void setBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

    // Resource names are resolved through Files.
    void playMusic(const std::string& file, bool loop);
    void stopMusic();
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // The music file playing (resource name), "" when none.
    const std::string& currentMusic() const { return music_; }
    // Back to the start state (no music, volumes 1.0).
    void reset();

private:
    AudioBackend* backend_ = nullptr;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    std::string music_;
};

}  // namespace engine
