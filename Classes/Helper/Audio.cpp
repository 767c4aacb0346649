/*
 * Plays the game's sounds through the engine's audio engine, with GameRecord's two switches
 * deciding what is heard. prepare() hands the music and the whole effect list to the engine for
 * preloading, and playBGM() starts the looping track. The public effect methods each name one file
 * and pass it to the private playEffect(), the one place where the sound switch is tested. Nothing
 * is cached here, so a changed switch counts from the next call on.
 */
#include "Audio.h"

#include "GameRecord.h"
#include "base/Log.h"
#include "platform/AudioEngine.h"

namespace {

// Shared by prepare() and playBGM(), so the track that is played is the one that was preloaded.
const char* const kMusic = "music/kelv_bgm_00.mp3";

// Every effect, in preload order.
const char* const kEffects[] = {
    "music/pop.ogg",
    "music/Props_Bomb.ogg",
    "music/p_stack.wav",
    "music/p_bottom_up.wav",
    "music/Drip.wav",
    "music/Scrape.wav",
    "music/p_tap.wav",
    "music/unit_exp_add.wav",
    "music/p_attack.wav",
    "music/e_appear.wav",
    "music/e_bent.wav",
    "music/e_dead.wav",
    "music/congratulations.wav",
    "music/p_tap_lightning.wav",
    "music/thunder_charge.wav",
    "music/p_on_thunder.wav",
    "music/p_bomb.wav",
    "music/tbox_open.wav",
    "music/menu_cansel.wav",
    "music/g_skill_use.wav",
    "music/god_slot_in.wav",
    "music/god_decline.wav",
    "music/god_lvup_ready.wav",
    "music/god_lvup_done.wav",
    "music/menu_tap.wav",
    "music/menu_tap_common.wav",
    "music/menu_done.wav",
};

}  // namespace

Audio* Audio::m_instance = nullptr;

Audio* Audio::getInstance() {
    if (!m_instance) m_instance = new Audio();
    return m_instance;
}

void Audio::prepare() {
    auto* engine = eng::AudioEngine::getInstance();
    engine->preloadBackgroundMusic(kMusic);
    for (const char* file : kEffects) engine->preloadEffect(file);
}

void Audio::playBGM() {
    int musicSwitch = GameRecord::shared()->getMusicSwitch();
    eng::log("#####music_swich = %d #####", musicSwitch);
    // Only the value 1 gives sound; 0 or any other number gives volume 0.
    const float volume = musicSwitch == 1 ? 1.0f : 0.0f;
    auto* engine = eng::AudioEngine::getInstance();
    // Set before the start too, so silenced music is never heard at all.
    engine->setBackgroundMusicVolume(volume);
    // The track is started even when silenced, so it is already running at volume 0.
    engine->playBackgroundMusic(kMusic, true);
    // Set again after the start, so the volume holds even if starting the track changes it.
    engine->setBackgroundMusicVolume(volume);
}

void Audio::playEffect(const char* file) {
    // Any value but 1 drops the effect before the engine is reached; effects already playing are
    // not stopped.
    if (GameRecord::shared()->getSoundSwitch() != 1) return;
    eng::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// The paths from here on repeat those in kEffects. Change both together, or the effect is played
// without having been preloaded.
void Audio::playPop() { playEffect("music/pop.ogg"); }
void Audio::playStack() { playEffect("music/p_stack.wav"); }
void Audio::playUp() { playEffect("music/p_bottom_up.wav"); }
void Audio::playBomb() { playEffect("music/Props_Bomb.ogg"); }
void Audio::playDrip() { playEffect("music/Drip.wav"); }
void Audio::playFall() { playEffect("music/Scrape.wav"); }
void Audio::playTap() { playEffect("music/p_tap.wav"); }
void Audio::playAddExp() { playEffect("music/unit_exp_add.wav"); }
void Audio::playAttack() { playEffect("music/p_attack.wav"); }
void Audio::playEnemyAppear() { playEffect("music/e_appear.wav"); }
void Audio::playHitEnemy() { playEffect("music/e_bent.wav"); }
void Audio::playEnemyDead() { playEffect("music/e_dead.wav"); }
void Audio::playCongratulations() { playEffect("music/congratulations.wav"); }
void Audio::playTapTarget() { playEffect("music/p_tap_lightning.wav"); }
void Audio::playKnifeJump() { playEffect("music/thunder_charge.wav"); }
void Audio::playKnifeFly() { playEffect("music/p_on_thunder.wav"); }
void Audio::playCardBomb() { playEffect("music/p_bomb.wav"); }
void Audio::playBoxOpen() { playEffect("music/tbox_open.wav"); }
void Audio::playMenuCansel() { playEffect("music/menu_cansel.wav"); }
void Audio::playHeroUseSkill() { playEffect("music/g_skill_use.wav"); }
void Audio::playHeroInWar() { playEffect("music/god_slot_in.wav"); }
void Audio::playHeroDecline() { playEffect("music/god_decline.wav"); }
void Audio::playHeroLvUpReady() { playEffect("music/god_lvup_ready.wav"); }
void Audio::playHeroLvUpdone() { playEffect("music/god_lvup_done.wav"); }
void Audio::playMenuTap() { playEffect("music/menu_tap.wav"); }
void Audio::playMenuTapCommon() { playEffect("music/menu_tap_common.wav"); }
void Audio::playMenuDone() { playEffect("music/menu_done.wav"); }
