// The SDL2_mixer sound output. Music and effects are opened through RWops
// so SDL_mixer recognises the format by content; a stand-in file works
// whatever its extension says. SDL_mixer cannot change pitch, so pitch is
// accepted and ignored.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "base/Log.h"
#include "platform/AudioBackend.h"

namespace eng {

namespace {

class SdlMixerAudioBackend;
// Set by the constructor and cleared at the end of the destructor. The finish hook is given just a
// channel number, so it reaches the object through this pointer.
SdlMixerAudioBackend* activeBackend = nullptr;
std::mutex ownerMutex;  // guards the channel owners (the finish hook runs on the audio thread)

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the device before the object exists, so a constructed backend always has one.
    // SDL_mixer's state is global to the process, hence one backend at a time. When opening fails,
    // the steps already taken are undone in reverse.
    static std::unique_ptr<AudioBackend> create() {
        if (activeBackend) {
            log("audio: the sound device is already open");
            return nullptr;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no sound device (%s)", SDL_GetError());
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("audio: cannot open the sound device (%s)", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::unique_ptr<AudioBackend>(new SdlMixerAudioBackend());
    }

    // Playback stops before the chunks and music are freed, because the mixer reads from them
    // while it plays. They are freed while the device is still open. ownerMutex is not held during
    // the halt, since halting a channel runs the finish hook, which locks it.
    ~SdlMixerAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_ChannelFinished(nullptr);
        for (auto& kv : _chunks) Mix_FreeChunk(kv.second);
        for (auto& kv : _music) Mix_FreeMusic(kv.second);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::lock_guard<std::mutex> lock(ownerMutex);
        activeBackend = nullptr;
    }

    bool loadMusic(const std::string& path) override { return music(path) != nullptr; }

    bool playMusic(const std::string& path, bool loop) override {
        Mix_Music* m = music(path);
        if (!m) return false;
        // Here the number counts plays, so 1 means once; for Mix_PlayChannel it counts repeats, so
        // once is 0. In both, -1 loops without end.
        if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
            log("audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
            return false;
        }
        return true;
    }

    void stopMusic() override { Mix_HaltMusic(); }

    void setMusicVolume(float volume) override { Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f)); }

    bool loadEffect(const std::string& path) override { return chunk(path) != nullptr; }

    bool playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan,
                    float gain) override {
        Mix_Chunk* c = chunk(path);
        if (!c) return false;
        // Channel -1 asks for the first free channel.
        int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel busy: add more and try once again.
            int n = Mix_AllocateChannels(-1);
            // Passing -1 above only asks for the current count. The first growth goes from 32 to
            // 64, and _owners must grow along with it or the new channels would have no slot for
            // their id.
            resizeOwners(Mix_AllocateChannels(n * 2));
            channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
            if (channel < 0) return false;
        }
        Mix_Volume(channel, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
        // Panning lowers the far side and leaves the near side full: pan 0.5 gives left 127 and
        // right 255, and pan 0 gives 255 for both. A pan within -1 to 1 keeps both values in the
        // range of a Uint8.
        int left = static_cast<int>(255 * std::min(1.0f, 1.0f - pan));
        int right = static_cast<int>(255 * std::min(1.0f, 1.0f + pan));
        Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
        std::lock_guard<std::mutex> lock(ownerMutex);
        if (static_cast<size_t>(channel) < _owners.size()) _owners[channel] = id;
        return true;
    }

    void stopEffect(unsigned id) override {
        int channel = -1;
        {
            // The lock covers just the search. Mix_HaltChannel runs finished on this thread, and
            // that locks the same non-recursive mutex, so halting inside this block would
            // deadlock.
            std::lock_guard<std::mutex> lock(ownerMutex);
            for (size_t i = 0; i < _owners.size(); ++i)
                if (_owners[i] == id) channel = static_cast<int>(i);
        }
        if (channel >= 0) Mix_HaltChannel(channel);
    }

    void stopAllEffects() override { Mix_HaltChannel(-1); }

private:
    SdlMixerAudioBackend() {
        activeBackend = this;
        resizeOwners(Mix_AllocateChannels(32));
        Mix_ChannelFinished(&SdlMixerAudioBackend::finished);
    }

    void resizeOwners(int n) {
        std::lock_guard<std::mutex> lock(ownerMutex);
        _owners.resize(static_cast<size_t>(n), 0);
    }

    // Frees the slot when a channel ends, whether the sound ran out or was halted, so a later
    // stopEffect with the old id does not stop whatever plays there next.
    static void finished(int channel) {
        std::lock_guard<std::mutex> lock(ownerMutex);
        if (activeBackend && channel >= 0 && static_cast<size_t>(channel) < activeBackend->_owners.size())
            activeBackend->_owners[channel] = 0;
    }

    // The loaded file from `cache`, loading it with `load` on first use.
    template <class T>
    static T* cached(std::map<std::string, T*>& cache, const std::string& path, T* (*load)(SDL_RWops*, int),
                     const char* what) {
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        // The 1 tells the loader to close rw itself, also when loading fails, so it is not closed
        // here.
        T* item = rw ? load(rw, 1) : nullptr;
        if (!item) {
            log("audio: %s is not %s (%s)", path.c_str(), what, Mix_GetError());
            return nullptr;
        }
        // Only successful loads are stored, so a path that failed is tried again at the next call.
        cache[path] = item;
        return item;
    }

    Mix_Music* music(const std::string& path) { return cached(_music, path, Mix_LoadMUS_RW, "playable music"); }
    // A sound is decoded whole, so the stream is closed here rather than by
    // the loader: given it to close, the loader leaks it on content that it
    // does not recognise.
    static Mix_Chunk* loadWhole(SDL_RWops* rw, int) {
        Mix_Chunk* loaded = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
        return loaded;
    }
    Mix_Chunk* chunk(const std::string& path) { return cached(_chunks, path, loadWhole, "a playable sound"); }

    std::map<std::string, Mix_Music*> _music;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::vector<unsigned> _owners;  // playback id per channel, 0 = free
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlMixerBackend() { return SdlMixerAudioBackend::create(); }

}  // namespace eng
