// An audio backend for tests: it plays nothing and keeps every call it receives, in order, so a
// test can read back what the game asked the audio engine to do. It owns only its call list.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"

namespace engine {

// One call received by the backend; fields that do not apply to its kind keep their defaults.
struct AudioCall {
    enum Kind { PlayMusic, StopMusic, PlayEffect, MusicVolume, EffectsVolume } kind = PlayMusic;
    std::string path;     // full path (PlayMusic, PlayEffect)
    bool loop = false;    // PlayMusic, PlayEffect
    float pitch = 1.0f;   // PlayEffect
    float pan = 0.0f;     // PlayEffect
    float gain = 1.0f;    // PlayEffect
    float volume = 0.0f;  // MusicVolume, EffectsVolume
};

class RecordingAudio : public AudioBackend {
public:
    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    // Returns 1, 2, 3... in the order the effects were asked for.
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;

    // Calls of one kind.
    size_t count(AudioCall::Kind kind) const;
    // Effects played whose path ends with `fileName` (a resource name such as "btn_click.mp3").
    size_t effectCount(const std::string& fileName) const;
    void clear() { calls.clear(); }

    std::vector<AudioCall> calls;

private:
    unsigned nextId_ = 1;
};

}  // namespace engine
