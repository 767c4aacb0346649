// The game's one sound player: the looping background music and one
// operation per sound effect, so callers never handle file names. The
// switches are read from GameRecord at every call: effects play only while
// the sound switch is 1, and the music plays at volume 1 while the music
// switch is 1, silenced otherwise. Playback goes through the engine's audio
// engine; all files live under "music/".
#pragma once

class Audio {
public:
    // The player, created on the first call and never freed.
    static Audio* getInstance();

    // Preloads the music and every effect, whatever the switches say.
    void prepare();
    // Starts the background music, looped, at the music switch's volume.
    void playBGM();

    void playPop();
    void playStack();
    void playUp();
    void playBomb();
    void playDrip();
    void playFall();
    void playTap();
    void playAddExp();
    void playAttack();
    void playEnemyAppear();
    void playHitEnemy();
    void playEnemyDead();
    void playCongratulations();
    void playTapTarget();
    void playKnifeJump();
    void playKnifeFly();
    void playCardBomb();
    void playBoxOpen();
    void playMenuCansel();
    void playHeroUseSkill();
    void playHeroInWar();
    void playHeroDecline();
    void playHeroLvUpReady();
    void playHeroLvUpdone();
    void playMenuTap();
    void playMenuTapCommon();
    void playMenuDone();

private:
    Audio() = default;
    // Plays `file` once (no loop, pitch 1, pan 0, gain 1) when the sound
    // switch is 1.
    void playEffect(const char* file);

    static Audio* m_instance;
};
