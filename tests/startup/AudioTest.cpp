// Sounds: every effect plays its own file only under the sound switch, the
// music is looped and silenced by its switch, the preload ignores switches.
#include <string>
#include <vector>

#include "Audio.h"
#include "StartupTestSupport.h"

using startuptest::endsWith;
using startuptest::StartupTest;

namespace {

// A pointer to a member function pairs each method of the player with its file, so one loop can
// call them all.
struct Effect {
    void (Audio::*play)();
    const char* file;
};

// There are 27 rows with no file repeated, the same number as the effects that the preload test
// counts. A new effect needs a row here and a higher count in that test and in the start-up order
// test.
const Effect kEffects[] = {
    {&Audio::playPop, "music/pop.ogg"},
    {&Audio::playStack, "music/p_stack.wav"},
    {&Audio::playUp, "music/p_bottom_up.wav"},
    {&Audio::playBomb, "music/Props_Bomb.ogg"},
    {&Audio::playDrip, "music/Drip.wav"},
    {&Audio::playFall, "music/Scrape.wav"},
    {&Audio::playTap, "music/p_tap.wav"},
    {&Audio::playAddExp, "music/unit_exp_add.wav"},
    {&Audio::playAttack, "music/p_attack.wav"},
    {&Audio::playEnemyAppear, "music/e_appear.wav"},
    {&Audio::playHitEnemy, "music/e_bent.wav"},
    {&Audio::playEnemyDead, "music/e_dead.wav"},
    {&Audio::playCongratulations, "music/congratulations.wav"},
    {&Audio::playTapTarget, "music/p_tap_lightning.wav"},
    {&Audio::playKnifeJump, "music/thunder_charge.wav"},
    {&Audio::playKnifeFly, "music/p_on_thunder.wav"},
    {&Audio::playCardBomb, "music/p_bomb.wav"},
    {&Audio::playBoxOpen, "music/tbox_open.wav"},
    {&Audio::playMenuCansel, "music/menu_cansel.wav"},
    {&Audio::playHeroUseSkill, "music/g_skill_use.wav"},
    {&Audio::playHeroInWar, "music/god_slot_in.wav"},
    {&Audio::playHeroDecline, "music/god_decline.wav"},
    {&Audio::playHeroLvUpReady, "music/god_lvup_ready.wav"},
    {&Audio::playHeroLvUpdone, "music/god_lvup_done.wav"},
    {&Audio::playMenuTap, "music/menu_tap.wav"},
    {&Audio::playMenuTapCommon, "music/menu_tap_common.wav"},
    {&Audio::playMenuDone, "music/menu_done.wav"},
};

}  // namespace

TEST_F(StartupTest, EachEffectPlaysItsFileOnceOnlyWhileTheSoundSwitchIsOne) {
    // The values 2 and -1 show that the switch is compared with 1 and not just tested for being
    // non-zero.
    for (int sw : {1, 0, 2, -1}) {
        GameRecord::shared()->setSoundSwitch(sw);
        for (const Effect& e : kEffects) {
            SCOPED_TRACE(std::string(e.file) + " switch " + std::to_string(sw));
            // The backend keeps its calls across rounds, so the list is emptied before each effect
            // to make the count of one meaningful.
            audio->calls.clear();
            (Audio::getInstance()->*e.play)();
            if (sw != 1) {
                EXPECT_EQ(audio->count("playEffect"), 0u);
                continue;
            }
            ASSERT_EQ(audio->count("playEffect"), 1u);
            const auto& c = audio->calls.back();
            EXPECT_EQ(c.op, "playEffect");
            // The recorded path may have any directory in front, so just its end is compared. The
            // added slash keeps a longer directory name that merely ends in "music" from matching.
            EXPECT_TRUE(endsWith(c.path, std::string("/") + e.file)) << c.path;
            EXPECT_FALSE(c.loop);
            EXPECT_EQ(c.pitch, 1.0f);
            EXPECT_EQ(c.pan, 0.0f);
            EXPECT_EQ(c.gain, 1.0f);
        }
    }
}

TEST_F(StartupTest, MusicLoopsAtTheVolumeOfItsSwitchAndTheSwitchReadsAtEachCall) {
    GameRecord::shared()->setSoundSwitch(1);  // the sound switch plays no part
    // The value 3 must be as silent as 0. In all three rounds the music is started, and the switch
    // decides the volume alone.
    for (int sw : {0, 1, 3}) {
        SCOPED_TRACE(sw);
        audio->calls.clear();
        GameRecord::shared()->setMusicSwitch(sw);
        eng::LogCapture log;
        Audio::getInstance()->playBGM();
        EXPECT_TRUE(log.contains("#####music_swich = " + std::to_string(sw) + " #####"));
        ASSERT_EQ(audio->count("playMusic"), 1u);
        auto* engine = eng::AudioEngine::getInstance();
        // At switch 0 the track is running at volume 0, which differs from the effects: those are
        // not played at all when their switch is off.
        EXPECT_TRUE(engine->isBackgroundMusicPlaying());
        EXPECT_EQ(engine->getBackgroundMusicVolume(), sw == 1 ? 1.0f : 0.0f);
        for (const auto& c : audio->calls) {
            if (c.op == "playMusic") {
                EXPECT_TRUE(endsWith(c.path, "/music/kelv_bgm_00.mp3")) << c.path;
                EXPECT_TRUE(c.loop);
            }
        }
    }
}

TEST_F(StartupTest, PrepareLoadsTheMusicAndEveryEffectWhateverTheSwitches) {
    std::vector<std::vector<std::string>> runs;
    for (int sw : {0, 1}) {
        // A new backend for each run starts with an empty record. Its ownership passes to the
        // engine, so the pointer is fetched back from there for reading.
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
        auto* rec = static_cast<eng::RecordingAudioBackend*>(eng::AudioEngine::getInstance()->getBackend());
        GameRecord::shared()->setMusicSwitch(sw);
        GameRecord::shared()->setSoundSwitch(sw);
        Audio::getInstance()->prepare();
        // Operation and path are joined into one string, so comparing the two runs at the end also
        // compares the order of the loads.
        std::vector<std::string> loads;
        for (const auto& c : rec->calls)
            if (c.op == "loadMusic" || c.op == "loadEffect") loads.push_back(c.op + " " + c.path);
        EXPECT_EQ(rec->count("loadMusic"), 1u);
        EXPECT_EQ(rec->count("loadEffect"), 27u);
        EXPECT_EQ(rec->count("playEffect") + rec->count("playMusic"), 0u);
        ASSERT_FALSE(loads.empty());
        EXPECT_TRUE(endsWith(loads.front(), "/music/kelv_bgm_00.mp3")) << loads.front();
        // The first load must be the music. The path check above cannot tell the two kinds of load
        // apart, so the operation at the start of the string is checked too.
        EXPECT_EQ(loads.front().rfind("loadMusic ", 0), 0u);
        runs.push_back(loads);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Every effect of the player is among the preloads.
    for (const Effect& e : kEffects) {
        bool found = false;
        for (const auto& l : runs[0]) found = found || endsWith(l, std::string("/") + e.file);
        EXPECT_TRUE(found) << e.file;
    }
}
