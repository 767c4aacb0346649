// The layout of the hero screens in the states a player meets: the detail
// page in its three modes for every hero, the seat choice with its replace
// pop-up, the dialogs the page opens, the hero list, the level-up page and
// the weapon page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../hero/HeroTestSupport.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "HeroUpdate.h"
#include "HeroWeapon.h"
#include "LayoutSurvey.h"

namespace {

constexpr int kHeroes = 18;

class HeroLayoutTest : public herotest::HeroTest {
protected:
    // Makes `scene` the running scene and returns its first layer as T.
    template <class T>
    T* run(eng::Scene* scene) {
        eng::Director::getInstance()->replaceScene(scene);
        step();
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        return running->getChildren().empty() ? nullptr : dynamic_cast<T*>(running->getChildren().at(0));
    }
    HeroDetail* detail(int hero, const std::string& cost, int mode) {
        return run<HeroDetail>(HeroDetail::createScene(hero, cost, mode));
    }
    // Runs the screen a handler of the page queued.
    void runNext() { step(); }

    // Every hero owned at the top grade with all three weapons and long
    // numbers, and three of them seated, cooling down.
    void veterans() {
        exec("update game_heros set hero_is_had = 1, hero_now_grade = 19, hero_now_experience = 98765, "
             "hero_equipment = '铜银金', remain_skill_cooling = 12");
        DBManager::shareManager()->getHeros();
        setSeats({{9, 1}, {11, 2}, {15, 3}});
    }

    layout::Survey survey;
};

TEST_F(HeroLayoutTest, DetailPageInItsModesAndTheDialogsItOpens) {
    for (int hero = 1; hero <= kHeroes; ++hero) {
        setKnives(0, 0);  // the price shows in red
        detail(hero, "25", DETAIL_LIST);
        survey.look("hero detail, hero " + std::to_string(hero) + " not owned, knives lacking");
    }
    veterans();
    setKnives(30, 999);  // the price shows in blue
    for (int hero = 1; hero <= kHeroes; ++hero) {
        exec("update game_heros set hero_in_war = 0 where hero_uid = " + std::to_string(hero));
        DBManager::shareManager()->getHeros();
        detail(hero, "25", DETAIL_LIST);
        survey.look("hero detail, hero " + std::to_string(hero) + " owned, grade 19");
    }
    setSeats({{9, 1}, {11, 2}, {15, 3}});
    detail(11, "", DETAIL_LIST);
    survey.look("hero detail of a seated hero");
    detail(15, "", DETAIL_IN_WAR);
    survey.look("hero detail in war");

    // Mode 2: the seat choice with free seats, then with three heroes seated
    // and the replace pop-up open over each.
    setSeats({{9, 1}});
    detail(17, "0", DETAIL_NEW_HERO);
    survey.look("new hero, one seat held");
    setSeats({{9, 1}, {11, 2}, {15, 3}});
    HeroDetail* page = detail(17, "0", DETAIL_NEW_HERO);
    survey.look("new hero, three seats held");
    for (int seat = 1; seat <= 3; ++seat) {
        const int seated[] = {9, 11, 15};
        eng::MenuItem* replace = herotest::findItem(page, seated[seat - 1] * 1000 + seat);
        ASSERT_NE(replace, nullptr) << seat;
        page->replaceHero(replace);
        advance(0.3f);
        survey.look("new hero, replace pop-up over seat " + std::to_string(seat));
        page->popMenu(17, seated[seat - 1], seat, HeroDetail::POP_CANCEL);
    }

    // The dialogs of the page: deploy, knives lacking, leave, decline.
    detail(11, "25", DETAIL_LIST)->deploymentHero(nullptr);
    runNext();
    survey.look("dialog: deploy a hero");
    setKnives(1, 2);
    detail(11, "25", DETAIL_LIST)->deploymentHero(nullptr);
    runNext();
    survey.look("dialog: knives lacking");
    detail(15, "", DETAIL_IN_WAR)->leaveFun(nullptr);
    runNext();
    survey.look("dialog: leave the team");
    detail(17, "0", DETAIL_NEW_HERO)->cancelFun(nullptr);
    runNext();
    survey.look("dialog: decline a new hero");
    survey.verdict();
}

TEST_F(HeroLayoutTest, HeroList) {
    survey.lookThroughTable("hero list, first start",
                            herotest::findAll<eng::TableView>(run<HeroList>(HeroList::createScene())).at(0));
    veterans();
    exec("update game_heros set hero_is_had = 0 where hero_uid > 12");
    exec("update game_heros set hero_equipment = '无' where hero_uid in (3, 4)");
    DBManager::shareManager()->getHeros();
    survey.lookThroughTable("hero list, twelve heroes owned",
                            herotest::findAll<eng::TableView>(run<HeroList>(HeroList::createScene())).at(0));
    survey.verdict();
}

TEST_F(HeroLayoutTest, LevelUpAndWeaponPages) {
    veterans();
    for (int hero = 1; hero <= kHeroes; ++hero) {
        exec("update achievement set achieve_completion = 1 where achieve_uid <= 4");
        DBManager::shareManager()->getAchieves();
        run<HeroUpdate>(eng::Scene::create());
        HeroUpdate* up = HeroUpdate::create();
        up->initUI(hero, 18, 19);
        eng::Director::getInstance()->getRunningScene()->addChild(up);
        step();
        survey.look("level-up, hero " + std::to_string(hero));
    }
    // A level-up to the top grade grants the last hero achievement: its
    // toast slides in beside the longest name.
    exec("update achievement set achieve_completion = (achieve_uid <> 4) where achieve_uid <= 4");
    DBManager::shareManager()->getAchieves();
    run<HeroUpdate>(eng::Scene::create());
    HeroUpdate* last = HeroUpdate::create();
    last->initUI(11, 18, 19);
    eng::Director::getInstance()->getRunningScene()->addChild(last);
    advance(0.6f);
    survey.look("level-up with an achievement toast");

    // A first level-up grants achievements: their toasts slide in.
    exec("update achievement set achieve_completion = 0");
    DBManager::shareManager()->getAchieves();
    run<HeroUpdate>(eng::Scene::create());
    HeroUpdate* up = HeroUpdate::create();
    up->initUI(15, 1, 19);
    eng::Director::getInstance()->getRunningScene()->addChild(up);
    advance(0.6f);
    survey.look("level-up with achievement toasts");

    for (int hero : {7, 11, 17}) {
        for (int kind = 1; kind <= 3; ++kind) {
            run<HeroWeapon>(eng::Scene::create());
            HeroWeapon* page = HeroWeapon::create();
            page->initWithUI(hero, kind);
            eng::Director::getInstance()->getRunningScene()->addChild(page);
            step();
            survey.look("weapon found, hero " + std::to_string(hero) + ", kind " + std::to_string(kind));
        }
    }
    survey.verdict();
}

}  // namespace
