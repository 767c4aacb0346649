// The heroes, the boss and the rewards of the battle scene: the hero bar,
// the boss and turn rules, the skill cool-downs and hero growth, and the
// treasure-box rewards.
#include "MainScene.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

// STAND-IN hero bar: only the (empty) menu of the portrait buttons, so a
// rebuild finds a menu to take away; the portraits, attack labels,
// experience bars and skill rings replace this. Nodes cascade their
// opacity by default: a portrait dimmed while its skill cools down must
// not dim its ring and moves-left label.
void MainScene::initHero() {
    heroButtons.clear();
    heroMenu = eng::Menu::create();
    heroMenu->setPosition(0, 0);
    bottomBg->addChild(heroMenu);
}

// STAND-IN: the per-frame boss check (sword hits, best score, knife impact,
// victory) does nothing yet.
void MainScene::isHitEnemy(float) {}

// STAND-IN: the boss regains no health yet.
void MainScene::resumeBloodCheck() {}

// STAND-IN: no turn is counted yet.
void MainScene::turnCheck() {}

// STAND-IN: the skill cool-downs do not count down yet.
void MainScene::updateSkillTimer() {}

// STAND-IN: the heroes gain no experience yet.
void MainScene::refreshHeroGrade(int, int) {}

// STAND-IN: a box grants nothing yet.
void MainScene::OpenBox(int) {}
