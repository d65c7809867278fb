// SDL2_mixer behind the AudioBackend interface.
#include "port/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/log.h"

namespace engine {

namespace {

// Sounds travel from path to file source to memory to decoder to a mixer channel, through a table
// of function pointers filled once per process. The constructor opens a device, and from then on
// open_ gates the mixer calls: the play, stop and volume methods do nothing on the mixer while it
// is false. Music is a single stream that plays out of musicBytes_, while effects are decoded into
// a cache and share the channels. Teardown goes in one order: halt, free the sounds, close the
// device, quit the mixer, then drop the SDL subsystem.
constexpr int kChannels = 16;

// One list drives the pointer fields, the linked assignments and the runtime lookups, so a mixer
// function called through mix() must be named here first. Mix_GetError needs no entry because
// SDL2_mixer defines it as a macro for SDL_GetError.
#define GLIMMER_MIXER_CALLS(X)                                                                              \
    X(AllocateChannels) X(CloseAudio) X(FreeChunk) X(FreeMusic) X(HaltChannel) X(HaltMusic) X(Init)         \
    X(LoadMUS_RW) X(LoadWAV_RW) X(OpenAudio) X(PlayChannel) X(PlayMusic) X(PlayingMusic) X(Quit) X(SetPanning) \
    X(Volume) X(VolumeMusic)

// The mixer's entry points. The desktop's SDL2_mixer brings a dozen codec and sound-server
// libraries, some with costly start-up code, which would all load before main; so it is loaded
// with the first mixer, once the first frame is shown, and never unloaded (a device left open at
// the exit still runs in it). The phone links its own small build directly.
struct MixerCalls {
// decltype takes the exact signature from the mixer's header without calling or linking the
// function.
#define GLIMMER_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    GLIMMER_MIXER_CALLS(GLIMMER_MIXER_POINTER)
#undef GLIMMER_MIXER_POINTER
    bool loaded = false;
    std::string error;  // why it did not load
};

MixerCalls loadMixer() {
    MixerCalls calls;
#if defined(__ANDROID__)
#define GLIMMER_MIXER_LINKED(name) calls.name = &::Mix_##name;
    GLIMMER_MIXER_CALLS(GLIMMER_MIXER_LINKED)
#undef GLIMMER_MIXER_LINKED
    calls.loaded = true;
#else
    void* library = nullptr;
    // The versioned name is tried first. RTLD_NOW makes an unresolvable symbol fail here rather
    // than in the middle of play.
    for (const char* file : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so"})
        if ((library = dlopen(file, RTLD_NOW | RTLD_LOCAL))) break;
    if (!library) {
        const char* why = dlerror();
        calls.error = why ? why : "libSDL2_mixer-2.0.so.0 not found";
        return calls;
    }
    calls.loaded = true;
// One missing function marks the whole table as not loaded; if several are missing, the error
// names the last.
#define GLIMMER_MIXER_LOOKUP(name)                                                               \
    calls.name = reinterpret_cast<decltype(&::Mix_##name)>(dlsym(library, "Mix_" #name));      \
    if (!calls.name) {                                                                         \
        calls.loaded = false;                                                                  \
        calls.error = "no Mix_" #name " in libSDL2_mixer";                                     \
    }
    GLIMMER_MIXER_CALLS(GLIMMER_MIXER_LOOKUP)
#undef GLIMMER_MIXER_LOOKUP
#endif
    return calls;
}

// The static local makes the first call do the loading, and a failed load is kept too, so it is
// not tried again.
const MixerCalls& mix() {
    static const MixerCalls calls = loadMixer();
    return calls;
}

// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.75 gives 96.5, cut to 96. The negated
// test also sends NaN to 0.
int mixerVolume(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return MIX_MAX_VOLUME;
    return int(v * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

// Tries the default driver, then the dummy one. If both fail the object stays usable with open_
// false.
SdlMixerAudio::SdlMixerAudio(bool dummyDriver, SdlFileSource* files) : files_(files ? files : &ownFiles_) {
    if (!mix().loaded) {
        logLine("Audio: SDL_mixer could not be loaded (%s); sound is off", mix().error.c_str());
        return;
    }
    if (!dummyDriver) {
        if (openWith(nullptr)) return;
        logLine("Audio: no audio device (%s); playing on the dummy driver", SDL_GetError());
    }
    if (openWith("dummy")) return;
    logLine("Audio: no audio device could be opened (%s); sound is off", SDL_GetError());
}

// Either leaves everything open or undoes its own steps, so the constructor can call it again with
// another driver.
bool SdlMixerAudio::openWith(const char* driverName) {
    // SDL reads the driver choice only while the subsystem starts; the override beats a
    // SDL_AUDIODRIVER naming a driver that just failed.
    if (driverName) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driverName, SDL_HINT_OVERRIDE);
    const int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The hint is reset before the result is tested, so a failed start does not leave the override
    // behind.
    if (driverName) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initialised != 0) return false;
    subsystem_ = true;
    // Init returns the decoders it has ready. A missing MP3 decoder is only logged, since other
    // formats can still play.
    if ((mix().Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logLine("Audio: SDL_mixer has no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    // 44.1 kHz stereo with 1024 sample frames per buffer, about 23 ms each.
    if (mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    open_ = true;
    const char* current = SDL_GetCurrentAudioDriver();
    driver_ = current ? current : "";
    mix().AllocateChannels(kChannels);
    channelGain_.assign(kChannels, 1.0f);
    return true;
}

SdlMixerAudio::~SdlMixerAudio() {
    if (leftOpen_) return;
    // releaseSounds() clears open_, so its value is saved first to know whether the device still
    // needs closing.
    const bool wasOpen = open_;
    releaseSounds();
    if (wasOpen) mix().CloseAudio();
    // After beginClose() the device closes on closer_, and Quit must not run until that has ended.
    if (closer_.joinable()) closer_.join();
    if (wasOpen || closing_) mix().Quit();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Playback halts before anything is freed, and the music goes before the bytes it reads. Clearing
// open_ turns later calls away.
void SdlMixerAudio::releaseSounds() {
    if (open_) {
        mix().HaltChannel(-1);
        mix().HaltMusic();
    }
    if (music_) mix().FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
    for (auto& entry : effects_)
        if (entry.second) mix().FreeChunk(entry.second);
    effects_.clear();
    open_ = false;
}

void SdlMixerAudio::beginClose() {
    if (!open_) return;
    releaseSounds();
    closing_ = true;
    // Only this thread touches the mixer until the destructor joins it.
    closer_ = std::thread([] { mix().CloseAudio(); });
}

void SdlMixerAudio::leaveOpenForExit() {
    if (!open_) return;
    releaseSounds();
    leftOpen_ = true;
}

bool SdlMixerAudio::isMusicPlaying() const { return open_ && mix().PlayingMusic() != 0; }

bool SdlMixerAudio::readSound(const std::string& fullPath, std::vector<unsigned char>& bytes) {
    std::string why;
    if (files_->read(fullPath, bytes, &why) != FileFound::Yes) {
        logFileProblem(fullPath, "Audio: sound '%s' could not be loaded: %s", fullPath.c_str(), why.c_str());
        return false;
    }
    if (!checkSoundFile(bytes.data(), bytes.size(), &why))
        logFileProblem(fullPath, "Audio: sound '%s' is damaged: %s", fullPath.c_str(), why.c_str());
    return true;
}

void SdlMixerAudio::playMusic(const std::string& fullPath, bool loop) {
    if (!open_) return;
    stopMusic();
    if (!readSound(fullPath, musicBytes_)) return;
    // SDL_RWFromConstMem does not copy, so musicBytes_ must stay unchanged until FreeMusic. The
    // final 1 lets the mixer free the RWops.
    music_ = mix().LoadMUS_RW(SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size())), 1);
    if (!music_) {
        logFileProblem(fullPath, "Audio: sound '%s' could not be loaded: %s", fullPath.c_str(), Mix_GetError());
        musicBytes_.clear();
        return;
    }
    // Music counts plays, so 1 is once; PlayChannel counts repeats, so there 0 is once. In both,
    // -1 loops without end.
    if (mix().PlayMusic(music_, loop ? -1 : 1) != 0)
        logLine("Audio: cannot play music %s: %s", fullPath.c_str(), Mix_GetError());
}

void SdlMixerAudio::stopMusic() {
    if (!open_) return;
    mix().HaltMusic();
    if (music_) {
        mix().FreeMusic(music_);
        music_ = nullptr;
    }
    musicBytes_.clear();
}

Mix_Chunk* SdlMixerAudio::effect(const std::string& fullPath) {
    auto it = effects_.find(fullPath);
    if (it != effects_.end()) return it->second;
    std::vector<unsigned char> bytes;
    Mix_Chunk* chunk = nullptr;
    if (readSound(fullPath, bytes)) {
        // The chunk keeps decoded samples, not the file's bytes. The stream is closed here: the
        // mixer leaves it open when it gives up on a file shorter than a header.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        chunk = rw ? mix().LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk)
            logFileProblem(fullPath, "Audio: sound '%s' could not be loaded: %s", fullPath.c_str(), Mix_GetError());
    }
    effects_[fullPath] = chunk;  // a failure is remembered so it is tried once
    return chunk;
}

// The channel must already have an entry in channelGain_. Effects volume 0.5 with gain 0.5 gives
// 0.25, which is mixer volume 32.
void SdlMixerAudio::applyChannelVolume(int channel) {
    mix().Volume(channel, mixerVolume(effectsVolume_ * channelGain_[size_t(channel)]));
}

unsigned SdlMixerAudio::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) {
    if (!open_) return 0;
    if (pitch != 1.0f && !pitchWarned_) {
        pitchWarned_ = true;
        logLine("Audio: effect pitch %f is not supported by SDL_mixer; effects play at pitch 1.0", pitch);
    }
    Mix_Chunk* chunk = effect(fullPath);
    if (!chunk) return 0;
    // Channel -1 asks for any free one, so volume and pan can only be set once the number is
    // known.
    const int channel = mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // The first refusal of a frame is told at once; the rest of them together when it ends.
        if (busyThisFrame_++ == 0) logLine("Audio: no free channel for %s: %s", fullPath.c_str(), Mix_GetError());
        return 0;
    }
    if (size_t(channel) >= channelGain_.size()) channelGain_.resize(size_t(channel) + 1, 1.0f);
    // The gain is kept apart from the effects volume so that setEffectsVolume() can recompute the
    // product later.
    channelGain_[size_t(channel)] = gain;
    applyChannelVolume(channel);
    // Full volume on both sides at pan 0, which also clears the pan a reused channel had.
    const float p = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    // Pan only lowers the far side: 0.5 gives left 128 and right 255, and -1 gives left 255 and
    // right 0.
    const Uint8 left = Uint8(p > 0.0f ? 255.0f * (1.0f - p) + 0.5f : 255.0f);
    const Uint8 right = Uint8(p < 0.0f ? 255.0f * (1.0f + p) + 0.5f : 255.0f);
    if (mix().SetPanning(channel, left, right) == 0)
        logLine("Audio: cannot pan %s: %s", fullPath.c_str(), Mix_GetError());
    // Channel 0 becomes id 1, leaving 0 to mean that nothing was started.
    return unsigned(channel) + 1;
}

void SdlMixerAudio::frameEnded() {
    // With three refusals in a frame, playEffect() logged the first and this line reports 2 more.
    if (busyThisFrame_ > 1)
        logLine("Audio: no free channel for %d more effects in the same frame", busyThisFrame_ - 1);
    busyThisFrame_ = 0;
}

void SdlMixerAudio::setMusicVolume(float v) {
    if (open_) mix().VolumeMusic(mixerVolume(v));
}

void SdlMixerAudio::setEffectsVolume(float v) {
    // Stored even while closed, then applied to every channel, so effects already playing change
    // too.
    effectsVolume_ = v;
    if (!open_) return;
    for (size_t c = 0; c < channelGain_.size(); ++c) applyChannelVolume(int(c));
}

}  // namespace engine
