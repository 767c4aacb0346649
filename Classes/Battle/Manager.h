// The battle registry: the few live objects of a battle that other objects
// must find without holding the battle scene: the boss, the thrown knife
// and the point it flies to, the experience-bar and portrait backgrounds of
// the three battle seats, and the lists of swords and experience orbs in
// flight. It holds no rules and draws nothing. The boss, knife and seat
// entries are plain pointers, valid only while the battle scene that wrote
// them runs; the two lists hold a reference to each element.
#pragma once

#include "EnemyBase.h"
#include "SwordAttack.h"
#include "base/Geometry.h"
#include "base/Vector.h"
#include "shadowExp.h"

class FlyKnife;

class Manager {
public:
    // The registry, made on the first call and never freed.
    static Manager* getInstance();

    virtual EnemyBase* getT_m_enemy() const { return t_m_enemy; }
    virtual void setT_m_enemy(EnemyBase* enemy) { t_m_enemy = enemy; }
    virtual FlyKnife* getT_m_flyKnife() const { return t_m_flyKnife; }
    virtual void setT_m_flyKnife(FlyKnife* knife) { t_m_flyKnife = knife; }
    virtual eng::Vec2 getT_m_playCardPoint() const { return t_m_playCardPoint; }
    virtual void setT_m_playCardPoint(eng::Vec2 point) { t_m_playCardPoint = point; }
    virtual eng::Sprite* getT_m_firstHeroExperience_bg() const { return t_m_firstHeroExperience_bg; }
    virtual void setT_m_firstHeroExperience_bg(eng::Sprite* s) { t_m_firstHeroExperience_bg = s; }
    virtual eng::Sprite* getT_m_secondHeroExperience_bg() const { return t_m_secondHeroExperience_bg; }
    virtual void setT_m_secondHeroExperience_bg(eng::Sprite* s) { t_m_secondHeroExperience_bg = s; }
    virtual eng::Sprite* getT_m_thirdHeroExperience_bg() const { return t_m_thirdHeroExperience_bg; }
    virtual void setT_m_thirdHeroExperience_bg(eng::Sprite* s) { t_m_thirdHeroExperience_bg = s; }
    virtual eng::Sprite* getT_m_firstHero_bg() const { return t_m_firstHero_bg; }
    virtual void setT_m_firstHero_bg(eng::Sprite* s) { t_m_firstHero_bg = s; }
    virtual eng::Sprite* getT_m_secondHero_bg() const { return t_m_secondHero_bg; }
    virtual void setT_m_secondHero_bg(eng::Sprite* s) { t_m_secondHero_bg = s; }
    virtual eng::Sprite* getT_m_thirdHero_bg() const { return t_m_thirdHero_bg; }
    virtual void setT_m_thirdHero_bg(eng::Sprite* s) { t_m_thirdHero_bg = s; }

    // The swords in flight and the orbs launched, to append to, read and
    // erase from.
    eng::Vector<SwordAttack*>& getSwordAttackVector() { return swordAttackVector; }
    eng::Vector<shadowExp*>& getshadowExpVector() { return shadowExpVector; }

private:
    Manager() = default;

    EnemyBase* t_m_enemy = nullptr;
    FlyKnife* t_m_flyKnife = nullptr;
    eng::Vec2 t_m_playCardPoint;
    eng::Sprite* t_m_firstHeroExperience_bg = nullptr;
    eng::Sprite* t_m_secondHeroExperience_bg = nullptr;
    eng::Sprite* t_m_thirdHeroExperience_bg = nullptr;
    eng::Sprite* t_m_firstHero_bg = nullptr;
    eng::Sprite* t_m_secondHero_bg = nullptr;
    eng::Sprite* t_m_thirdHero_bg = nullptr;
    eng::Vector<EnemyBase*> enemyVector;  // declared for bosses; nothing uses it
    eng::Vector<SwordAttack*> swordAttackVector;
    eng::Vector<shadowExp*> shadowExpVector;
};
