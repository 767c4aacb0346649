// What the audio engine asks of a sound output. Paths are full paths that
// exist; the engine resolves asset names and remembers files that failed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Loads (and keeps) the file; false when it cannot be decoded.
    virtual bool loadMusic(const std::string& path) = 0;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    // 0..1, applies to the playing music and to music started later.
    virtual void setMusicVolume(float volume) = 0;

    virtual bool loadEffect(const std::string& path) = 0;
    // `id` is the engine's handle for this playback (never reused).
    // pitch: 1 = unchanged; pan: -1 left .. 1 right; gain: 0..1.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
};

// Accepts everything and makes no sound (headless runs).
class SilentAudioBackend : public AudioBackend {
public:
    bool loadMusic(const std::string&) override { return true; }
    bool playMusic(const std::string&, bool) override { return true; }
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    bool loadEffect(const std::string&) override { return true; }
    bool playEffect(unsigned, const std::string&, bool, float, float, float) override { return true; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
};

// Records every call, for tests. Files listed in `failingPaths` fail to load.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string op;  // "loadMusic", "playMusic", "stopMusic", "musicVolume",
                         // "loadEffect", "playEffect", "stopEffect", "stopAllEffects"
        std::string path;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1, volume = 0;
        unsigned id = 0;
    };

    bool loadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool loadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    std::vector<Call> calls;
    std::vector<std::string> failingPaths;
    // How many calls of the kind were made.
    std::size_t count(const std::string& op) const;

private:
    bool fails(const std::string& path) const;
    // Appends a call of the kind; the caller fills in the rest.
    Call& record(const char* op, const std::string& path = "");
};

// Plays through SDL2_mixer; null when no audio device can be opened.
// Formats are recognised by content, not by the file extension.
std::unique_ptr<AudioBackend> createSdlMixerBackend();

}  // namespace eng
