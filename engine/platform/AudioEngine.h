// The sound player: one background music and any number of effects, on a
// replaceable backend (SDL2_mixer with a display, silent headless, a
// recording one in tests). Asset names go through the FileUtils search
// paths. A file that cannot be found or decoded is logged once and then
// skipped quietly. Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/AudioBackend.h"

namespace eng {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Takes the backend (null selects the silent one). Stops what plays on
    // the previous backend and forgets preloads and failures. The shared
    // engine starts on the silent backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return _backend.get(); }
    // Stops everything and returns to the silent backend.
    void end();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return !_musicFile.empty(); }
    // Clamped to 0..1; kept for music started later.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    void preloadEffect(const std::string& file);
    // Returns the playback id, 0 when nothing plays. pitch 1 = unchanged,
    // pan -1..1, gain 0..1 (out-of-range values are clamped).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();

private:
    AudioEngine();
    // Full path of a loadable file, or "" (logged the first time).
    std::string resolve(const std::string& file, bool music);

    std::unique_ptr<AudioBackend> _backend;
    std::set<std::string> _loadedMusic, _loadedEffects, _failed;
    std::string _musicFile;
    float _musicVolume = 1.0f;
    unsigned _nextEffectId = 1;
};

}  // namespace eng
