/*
 * Drives the shared AudioEngine and checks what reaches its backend. The fixture writes small
 * sound files to a temporary directory, makes that the search path and installs a backend that
 * records each call, so most tests read the order and arguments of the recorded calls instead of
 * listening. The last test swaps in the SDL mixer backend to load the same files for real. The
 * engine and the search paths are shared by the whole process, so they are restored after each
 * test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/Log.h"
#include "platform/AudioEngine.h"
#include "base/FileUtils.h"
#include "TempDir.h"

using namespace eng;

namespace {

// A short mono 16-bit PCM WAV file.
std::string wavBytes() {
    // 800 samples at 8000 a second last 0.1 s and take 1600 bytes. The RIFF size field counts what
    // follows it, 36 header bytes plus the data: 1636 here, 8 less than the whole file.
    const uint32_t samples = 800, rate = 8000, dataSize = samples * 2;
    std::string out;
    // WAV numbers are little-endian. Shifting the bytes out lowest first gives the same file on
    // any host.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { out += static_cast<char>(v & 0xff); out += static_cast<char>(v >> 8); };
    out += "RIFF"; u32(36 + dataSize); out += "WAVEfmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2);
    u16(2); u16(16); out += "data"; u32(dataSize);
    // A sawtooth from 0 to 15000 in 16 steps, which stays inside the signed 16-bit range.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 16) * 1000));
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* fu = FileUtils::getInstance();
        saved = fu->getSearchPaths();
        fu->setSearchPaths({dir.path()});
        ASSERT_TRUE(fu->writeStringToFile(wavBytes(), dir.path() + "tap.wav"));
        ASSERT_TRUE(fu->writeStringToFile(wavBytes(), dir.path() + "bgm.mp3"));  // WAV content, mp3 name
        ASSERT_TRUE(fu->writeStringToFile("not a sound", dir.path() + "bad.wav"));
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The engine takes ownership of the backend below, so the plain pointer has to be fetched
        // before the move.
        rec = backend.get();
        rec->failingPaths = {dir.path() + "bad.wav"};
        AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override {
        AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
        AudioEngine::getInstance()->end();
        FileUtils::getInstance()->setSearchPaths(saved);
    }
    test::TempDir dir;
    std::vector<std::string> saved;
    // Not owned. It is of use only while the engine keeps the recording backend, so a test that
    // installs another one must not touch it afterwards.
    RecordingAudioBackend* rec = nullptr;
};

}  // namespace

TEST_F(AudioTest, MusicIsLoadedOncePlayedWithLoopAndKeepsItsVolume) {
    auto* audio = AudioEngine::getInstance();
    audio->preloadBackgroundMusic("bgm.mp3");
    audio->setBackgroundMusicVolume(0.0f);
    audio->playBackgroundMusic("bgm.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Volumes above 1 are clamped, so 1.7 reads back as 1.0.
    audio->setBackgroundMusicVolume(1.7f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // The preload and the later play ask for the same file, yet the backend loads it once.
    EXPECT_EQ(rec->count("loadMusic"), 1u);
    ASSERT_EQ(rec->count("playMusic"), 1u);
    for (size_t i = 0; i < rec->calls.size(); ++i) {
        if (rec->calls[i].op != "playMusic") continue;
        EXPECT_EQ(rec->calls[i].path, dir.path() + "bgm.mp3");
        EXPECT_TRUE(rec->calls[i].loop);
        // Guards the i - 1 below: at index 0 the unsigned subtraction would wrap round.
        ASSERT_GT(i, 0u);
        EXPECT_EQ(rec->calls[i - 1].op, "musicVolume");  // silent from the first sample
        EXPECT_EQ(rec->calls[i - 1].volume, 0.0f);
    }
    EXPECT_EQ(rec->calls.back().op, "stopMusic");
}

TEST_F(AudioTest, EffectsCarryTheirParametersAndDistinctIds) {
    auto* audio = AudioEngine::getInstance();
    audio->preloadEffect("tap.wav");
    unsigned a = audio->playEffect("tap.wav");
    unsigned b = audio->playEffect("tap.wav", true, 1.5f, -3.0f, 0.25f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio->stopEffect(b);
    audio->stopAllEffects();

    // Volume calls are left out so that the fixed indexes below hold wherever the engine sets the
    // music volume.
    std::vector<RecordingAudioBackend::Call> calls;
    for (const auto& c : rec->calls)
        if (c.op != "musicVolume") calls.push_back(c);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].op, "loadEffect");
    EXPECT_EQ(calls[1].op, "playEffect");
    EXPECT_EQ(calls[1].id, a);
    EXPECT_FALSE(calls[1].loop);
    EXPECT_EQ(calls[1].gain, 1.0f);
    EXPECT_EQ(calls[2].op, "playEffect");
    EXPECT_EQ(calls[2].id, b);
    EXPECT_TRUE(calls[2].loop);
    EXPECT_EQ(calls[2].pitch, 1.5f);
    EXPECT_EQ(calls[2].pan, -1.0f);  // clamped
    EXPECT_EQ(calls[2].gain, 0.25f);
    EXPECT_EQ(calls[3].op, "stopEffect");
    EXPECT_EQ(calls[3].id, b);
    EXPECT_EQ(calls[4].op, "stopAllEffects");
}

// bad.wav exists but the backend refuses it, while the other two names are not found at all. Over
// three rounds bad.wav is asked for six times, by preload and by play, but loaded once: the
// failure is remembered. An effect that can't play returns id 0.
TEST_F(AudioTest, UnloadableOrMissingFilesAreLoggedOnceAndSkipped) {
    auto* audio = AudioEngine::getInstance();
    LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        audio->preloadEffect("bad.wav");
        EXPECT_EQ(audio->playEffect("bad.wav"), 0u);
        EXPECT_EQ(audio->playEffect("nowhere.wav"), 0u);
        audio->playBackgroundMusic("nowhere.mp3", true);
    }
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(rec->count("loadEffect"), 1u);
    EXPECT_EQ(rec->count("playEffect"), 0u);
    EXPECT_EQ(rec->count("playMusic"), 0u);
    EXPECT_EQ(capture.lines().size(), 3u);  // one line per file
    EXPECT_TRUE(capture.contains("bad.wav"));
    EXPECT_TRUE(capture.contains("nowhere.wav"));
    EXPECT_TRUE(capture.contains("nowhere.mp3"));
}

TEST_F(AudioTest, SdlMixerBackendRecognisesContentWhateverTheExtension) {
    auto backend = createSdlMixerBackend();  // SDL_AUDIODRIVER=dummy in tests
    // Without an audio device the factory returns null, and the test is skipped rather than
    // failed.
    if (!backend) GTEST_SKIP() << "no audio device";
    auto* audio = AudioEngine::getInstance();
    audio->setBackend(std::move(backend));
    LogCapture capture;
    audio->playBackgroundMusic("bgm.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    unsigned id = audio->playEffect("tap.wav", false, 1.0f, 0.5f, 0.5f);
    EXPECT_NE(id, 0u);
    audio->stopEffect(id);
    EXPECT_EQ(audio->playEffect("bad.wav"), 0u);
    EXPECT_TRUE(capture.contains("bad.wav"));
    // bgm.mp3 holds WAV data, so a backend that went by the extension would fail on it and log its
    // name.
    EXPECT_FALSE(capture.contains("bgm.mp3"));
    audio->end();
}
