// The audio engine: name resolution, volume bookkeeping and the missing-file warnings live here;
// the backend only ever sees full paths of files that exist.
#include "engine/audio.h"

#include <cmath>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {

// Volumes outside [0, 1] are clamped; a NaN is refused by the caller.
float clampVolume(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::setBackend(AudioBackend* backend) {
    // A new backend has no music yet, so the next request for the current music must reach it.
    if (backend != backend_) musicLoops_ = false;
    backend_ = backend;
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

std::string Audio::locate(const std::string& file) {
    if (file.empty()) {
        logLine("Audio: asked to play a sound with an empty name");
        return {};
    }
    const Files& files = Files::instance();
    if (locatedSerial_ != files.lookupSerial()) {
        located_.clear();
        locatedSerial_ = files.lookupSerial();
    }
    auto known = located_.find(file);
    if (known != located_.end()) return known->second;
    std::string why;
    std::string path = files.resolve(file, &why);
    if (path.empty()) {
        if (why == "file not found")
            logFileProblem(file, "Audio: sound file not found: %s", file.c_str());
        else
            logFileProblem(file, "Audio: sound '%s' could not be loaded: %s", file.c_str(), why.c_str());
    }
    located_[file] = path;
    return path;
}

void Audio::playMusic(const std::string& file, bool loop) {
    if (!music_.empty() && file == music_ && loop && musicLoops_) return;  // already playing
    const std::string path = locate(file);
    music_ = file;
    musicLoops_ = loop;
    if (!backend_) return;
    // The request replaces the old music even when the new file is missing.
    if (path.empty())
        backend_->stopMusic();
    else
        backend_->playMusic(path, loop);
}

void Audio::stopMusic() {
    if (backend_) backend_->stopMusic();
    music_.clear();
    musicLoops_ = false;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!std::isfinite(pitch) || !std::isfinite(pan) || !std::isfinite(gain)) {
        logLine("Audio: effect %s refused: pitch %f, pan %f, gain %f", file.c_str(), pitch, pan, gain);
        return 0;
    }
    const std::string path = locate(file);
    if (path.empty() || !backend_) return 0;
    if (pitch <= 0.0f) {
        logLine("Audio: effect %s has pitch %f; played at 1.0", file.c_str(), pitch);
        pitch = 1.0f;
    }
    pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    gain = gain < 0.0f ? 0.0f : gain;
    return backend_->playEffect(path, loop, pitch, pan, gain);
}

void Audio::setMusicVolume(float v) {
    if (std::isnan(v)) {
        logLine("Audio: music volume NaN ignored");
        return;
    }
    musicVolume_ = clampVolume(v);
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void Audio::setEffectsVolume(float v) {
    if (std::isnan(v)) {
        logLine("Audio: effects volume NaN ignored");
        return;
    }
    effectsVolume_ = clampVolume(v);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void Audio::reset() {
    if (backend_) {
        backend_->stopMusic();
        backend_->setMusicVolume(1.0f);
        backend_->setEffectsVolume(1.0f);
    }
    music_.clear();
    musicLoops_ = false;
    musicVolume_ = effectsVolume_ = 1.0f;
    located_.clear();
}

}  // namespace engine
