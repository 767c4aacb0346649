/*
 * Turns asset names into loaded files and hands playback to the current backend. Every preload and
 * play call goes through resolve, which finds the full path, loads the file on first use and
 * remembers both successes and failures. These memories belong to one backend, so setBackend
 * empties them, while the music volume and the effect id counter carry over. The recording backend
 * at the end appends one entry per call and lets a test choose which loads fail.
 */
#include "platform/AudioEngine.h"

#include <algorithm>

#include "base/Log.h"
#include "base/FileUtils.h"

namespace eng {

namespace {
// NaN comes out as `lo`, because std::max keeps its first argument when the comparison is false.
float clampf(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Never deleted, so the engine stays usable while other static objects are destroyed at exit.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

AudioEngine::AudioEngine() : _backend(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is silenced before the assignment below destroys it.
    if (_backend) {
        _backend->stopAllEffects();
        _backend->stopMusic();
    }
    _backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // What the old backend had loaded means nothing to the new one, and a file it could not decode
    // deserves another try.
    _loadedMusic.clear();
    _loadedEffects.clear();
    _failed.clear();
    _musicFile.clear();
    _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::end() { setBackend(nullptr); }

std::string AudioEngine::resolve(const std::string& file, bool music) {
    // Failures are kept under the name as given and shared by music and effects: a name that
    // failed as music is refused as an effect too, without a second log line, until the backend
    // changes.
    if (_failed.count(file)) return "";
    std::set<std::string>& loaded = music ? _loadedMusic : _loadedEffects;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("sound %s not found", file.c_str());
        _failed.insert(file);
        return "";
    }
    // Successes are kept by full path, so two names that lead to the same file load it once. Music
    // and effects have separate sets because the backend loads them through different calls.
    if (loaded.count(path)) return path;
    bool ok = music ? _backend->loadMusic(path) : _backend->loadEffect(path);
    if (!ok) {
        log("sound %s could not be loaded", file.c_str());
        _failed.insert(file);
        return "";
    }
    loaded.insert(path);
    return path;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) { resolve(file, true); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file, true);
    if (path.empty()) return;
    _backend->setMusicVolume(_musicVolume);
    // `_musicFile` is what isBackgroundMusicPlaying looks at, so a refused start has to clear it,
    // even if another track was set before.
    if (_backend->playMusic(path, loop))
        _musicFile = file;
    else
        _musicFile.clear();
}

void AudioEngine::stopBackgroundMusic() {
    _backend->stopMusic();
    _musicFile.clear();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampf(volume, 0.0f, 1.0f);
    _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::preloadEffect(const std::string& file) { resolve(file, false); }

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = resolve(file, false);
    if (path.empty()) return 0;
    unsigned id = _nextEffectId++;
    // Id 0 means that nothing plays, so a counter that wraps past the largest unsigned value
    // restarts at 1. An id is used up even when the backend then refuses to play.
    if (_nextEffectId == 0) _nextEffectId = 1;
    // The lower pitch limit is 0.01 rather than 0, so a pitch of 0 or below reaches the backend as
    // a very slow but positive rate.
    if (!_backend->playEffect(id, path, loop, clampf(pitch, 0.01f, 100.0f), clampf(pan, -1.0f, 1.0f),
                              clampf(gain, 0.0f, 1.0f)))
        return 0;
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (id) _backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() { _backend->stopAllEffects(); }

// ---- recording backend ------------------------------------------------------

bool RecordingAudioBackend::fails(const std::string& path) const {
    return std::find(failingPaths.begin(), failingPaths.end(), path) != failingPaths.end();
}

RecordingAudioBackend::Call& RecordingAudioBackend::record(const char* op, const std::string& path) {
    Call c;
    c.op = op;
    c.path = path;
    calls.push_back(c);
    // The reference points into `calls` and is valid until the next call is recorded, so callers
    // fill in their fields at once.
    return calls.back();
}

bool RecordingAudioBackend::loadMusic(const std::string& path) {
    // Recorded before the outcome is known, so failed load attempts are counted too.
    record("loadMusic", path);
    return !fails(path);
}

bool RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    record("playMusic", path).loop = loop;
    return true;
}

void RecordingAudioBackend::stopMusic() { record("stopMusic"); }

void RecordingAudioBackend::setMusicVolume(float volume) { record("musicVolume").volume = volume; }

bool RecordingAudioBackend::loadEffect(const std::string& path) {
    record("loadEffect", path);
    return !fails(path);
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
    Call& c = record("playEffect", path);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    c.id = id;
    return true;
}

void RecordingAudioBackend::stopEffect(unsigned id) { record("stopEffect").id = id; }

void RecordingAudioBackend::stopAllEffects() { record("stopAllEffects"); }

std::size_t RecordingAudioBackend::count(const std::string& op) const {
    return std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; });
}

}  // namespace eng
