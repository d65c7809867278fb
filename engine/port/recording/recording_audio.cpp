// The recording audio backend: appends one AudioCall per call.
#include "port/recording/recording_audio.h"

namespace engine {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first: the sizes are unsigned, so a tail longer than s would wrap
    // the subtraction to a huge offset. An empty tail matches every string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void RecordingAudio::playMusic(const std::string& fullPath, bool loop) {
    AudioCall c;
    c.kind = AudioCall::PlayMusic;
    c.path = fullPath;
    c.loop = loop;
    calls.push_back(c);
}

void RecordingAudio::stopMusic() {
    AudioCall c;
    c.kind = AudioCall::StopMusic;
    calls.push_back(c);
}

unsigned RecordingAudio::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) {
    AudioCall c;
    c.kind = AudioCall::PlayEffect;
    c.path = fullPath;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    calls.push_back(c);
    // The id counter is separate from the call list, so clear() does not restart it: after two
    // effects and a clear(), the next effect still gets 3.
    return nextId_++;
}

void RecordingAudio::setMusicVolume(float v) {
    AudioCall c;
    c.kind = AudioCall::MusicVolume;
    c.volume = v;
    calls.push_back(c);
}

void RecordingAudio::setEffectsVolume(float v) {
    AudioCall c;
    c.kind = AudioCall::EffectsVolume;
    c.volume = v;
    calls.push_back(c);
}

size_t RecordingAudio::count(AudioCall::Kind kind) const {
    size_t n = 0;
    for (const AudioCall& c : calls)
        if (c.kind == kind) ++n;
    return n;
}

size_t RecordingAudio::effectCount(const std::string& fileName) const {
    size_t n = 0;
    for (const AudioCall& c : calls) {
        // Music calls fill path too, so without this test a track with the same file name would be
        // counted as an effect.
        if (c.kind != AudioCall::PlayEffect) continue;
        // Match whole file names only: "click.mp3" must not count "btn_click.mp3".
        if (c.path == fileName || endsWith(c.path, "/" + fileName)) ++n;
    }
    return n;
}

}  // namespace engine
