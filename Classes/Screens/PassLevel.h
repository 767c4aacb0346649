// The level result, opened by the battle once the boss is beaten and the
// board cleared: the won level's number and name (or the tutorial's
// title), its boss, the seated heroes and the best score. Continue hands
// out the rewards of certain levels (the end of the tutorial, a hero after
// levels 5 and 52, the ranking unlock after level 12) and starts the next
// level; share takes a screenshot and hands it to the host app; from level
// 13 on a small button opens the online ranking.
#pragma once

#include <string>

#include "scene/Layer.h"

namespace eng {
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace eng

class PassLevel : public eng::LayerColor {
public:
    // A new scene holding a fresh PassLevel.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static PassLevel* create();
    bool init() override;

    // Continue: the won level's reward and the next screen. An overlay keeps
    // every further touch from the screen's buttons.
    void menuGoOn(eng::Ref* sender);
    // The ranking button: the ranking, which comes back to a new level result.
    void menuRankingShow(eng::Ref* sender);
    // Share: the screenshot now, the host app's share a frame later.
    void menuShare(eng::Ref* sender);
    // Draws the running scene into a window-sized picture and writes it as
    // "passLevelImg<n>.jpg" into the writable directory, n being the stored
    // setting "index"; only once it is written is "index" raised to n + 1
    // and the picture n - 1 deleted. False (logged) when nothing was written.
    bool screenShoot();
    // End of a hero's reveal: the picture goes and the hero detail page of
    // `heroId` in `mode` lies on top (z-order 101), `text` its knife price.
    void OpenBoxHeroDetail(eng::Node* picture, int heroId, const std::string& text, int mode);

    // The number of the boss picture "level/enemyAnimationLevel_<k>.png"
    // of level `level`.
    static int bossPictureNumber(int level);

    int getSelectLevel() const { return selectLevel; }
    eng::Sprite* getBossSprite() const { return bossSprite; }

    // The stored setting of the next screenshot's number and the file name
    // pattern of the screenshots.
    static constexpr const char* kIndexKey = "index";
    static constexpr const char* kShotPattern = "passLevelImg%d.jpg";
    // The key of the share call-back scheduled on this layer.
    static constexpr const char* kShareKey = "screenshot";
    // Z-order of the hero detail page laid over the result.
    static constexpr int kHeroDetailZ = 101;

protected:
    PassLevel() = default;

private:
    // Takes the boss off the panel, makes hero n owned when it is not, and
    // reveals it from the centre of the visible area; its seat choice
    // follows with `text`.
    void grantHero(int n, const char* text);

    int selectLevel = 0;
    eng::Sprite* bossSprite = nullptr;  // child of the panel until a hero is revealed
    std::string levelUid;
};
