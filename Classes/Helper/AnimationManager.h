// The battle screen's short shared effects: particle bursts, the boss's
// reaction to a hit, the expanding ring, the attack flash, the tile pulse
// and the "combine" of stacking, in which tiles burst into pieces that fly
// into the target tile; the tutorial pointer, the number that rises over a
// move and the achievement toast. Callers pass the parent node and coordinates; the
// effects are fire-and-forget and the scene graph owns every node made here.
#pragma once

#include <string>

namespace eng {
class Node;
class ParticleBatchNode;
class Sprite;
}

class AnimationManager {
public:
    // The one instance, created on first use with every field zero.
    static AnimationManager* shareAnimation();

    // A particle system from the property list, removing itself when it has
    // finished, inside a new batch node on the system's texture with room for
    // 500 particles. The caller positions the batch node and adds it. A list
    // that cannot be read gives an empty batch node (the engine logs it).
    eng::ParticleBatchNode* createParticle(const std::string& plistFile);

    // The boss's hit face: 10 frames of 0.2 s, the boss picture of the
    // current level first and last, the hit picture of the selected level
    // in between.
    void hitEnemyFaceAnimation(eng::Sprite* enemy);
    // The boss's jump from where it is now (kind 1; other kinds do nothing).
    void enemyAction(eng::Node* enemy, int kind);
    // An expanding, fading ring at (x, y), removed when done.
    void addApertureEffect(eng::Node* parent, float x, float y, float scale);
    // A six-frame flash at (x, y); its sprite stays in the parent, empty.
    void addAttackEffect(eng::Node* parent, float x, float y);
    // Removes the node from its parent with cleanup.
    void removeSprite(eng::Node* node);

    // Remembers where combine pieces fly and which picture they show, and
    // pulses the target tile twice (ends at scale 1).
    void combineTileTarget(eng::Node* tile, float x, float y, int type);
    // Lifts the tile, bursts it into `pieces` pieces and removes it.
    void combineTileOther(eng::Node* parent, eng::Node* tile, int pieces);
    // The burst alone: pieces around the tile fly into the combine target.
    void separateTile(eng::Node* parent, eng::Node* tile, int pieces);
    // The piece picture of a tile type; "" for types that have none.
    std::string tileName(int type);

    // The tutorial pointer of step 1, 2 or 3 around (x, y) of the parent:
    // ring (tag 301), hand (302), text panel (303) and arrow (304). It stays
    // until the caller removes the tags; other steps add nothing.
    void showGuide(eng::Node* parent, float x, float y, int guideStep);
    // An endless pulse between scale 1.0 and 0.75 (0.7 s each way).
    void delayShowHand(eng::Node* node);
    void showSprite(eng::Node* sprite);
    // The number and word that rise 80 px over (x, y) in 0.7 s and go: the
    // strike, experience or stacking word by `stacked` and the tile kind.
    // Tiles of the edge columns show them 165 px towards the board.
    void operationDataShowAnimation(eng::Node* parent, float x, float y, int column, bool stacked, int number,
                                    int kind);
    // The toast of a completed achievement with its knife award, sliding in
    // from the right edge and removed after 2.8 s.
    void achieveTipAnomation(eng::Node* parent, int award);

    // The tags of the tutorial pointer's four nodes.
    static constexpr int kGuideRingTag = 301;
    static constexpr int kGuideHandTag = 302;
    static constexpr int kGuidePanelTag = 303;
    static constexpr int kGuideArrowTag = 304;

    // The hit picture number of a level.
    static int hitPictureNumber(int level);
    // The rotation of a piece at offset (ax, ay) from the target, degrees.
    static float pieceRotation(float ax, float ay);

    float getTargetX() const { return targetX; }
    float getTargetY() const { return targetY; }
    int getTileType() const { return tileType; }

private:
    AnimationManager() = default;

    float targetX = 0;
    float targetY = 0;
    int tileType = 0;
};
