// Particle effects from property lists (the key set of the stand-in
// assets: emissionRate, life(Var), speed(Var), angle(Var), gravityX/Y,
// startSize(Var), endSize, start/endColorR/G/B/A, duration, totalParticles,
// posVarX/Y, textureFileName). Particles live in the system's own space,
// are drawn as the texture scaled to their size and tinted by their colour,
// blended with alpha. A system emits for its duration; when that has passed
// and the last particle has died it is finished, and removes itself from its
// parent when auto-remove is on.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "base/Value.h"
#include "draw/DrawRenderer.h"
#include "scene/Node.h"

namespace eng {

class Texture2D;

struct ParticleConfig {
    float emissionRate = 10;
    float life = 1, lifeVar = 0;
    float speed = 100, speedVar = 0;
    float angle = 90, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 gravity;
    float startSize = 16, startSizeVar = 0, endSize = 16;
    Color4F startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float duration = 1;  // seconds of emission; below 0: forever
    int totalParticles = 100;
    Vec2 posVar;
    std::string textureFileName;
};

class ParticleSystem : public Node {
public:
    static constexpr int kMaxParticles = 500;

    // From a property list (found through the search paths). A missing or
    // unreadable file gives null (logged).
    static ParticleSystem* create(const std::string& plistFile);
    // From a configuration; the texture is loaded from its file name unless
    // `texture` is given.
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture = nullptr);
    // The configuration a property list describes; missing keys keep their defaults.
    static ParticleConfig configFromDictionary(const ValueMap& dict);
    ~ParticleSystem() override;

    const ParticleConfig& getConfig() const { return _config; }
    void setDuration(float seconds) { _config.duration = seconds; }
    float getDuration() const { return _config.duration; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return _config.totalParticles; }
    int getParticleCount() const { return int(_particles.size()); }

    void setAutoRemoveOnFinish(bool remove) { _autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    // Still emitting.
    bool isActive() const { return _active; }
    // Done emitting and no particle left.
    bool isFinished() const { return !_active && _particles.empty(); }
    // Stops emitting; the living particles play out.
    void stopSystem();
    // Starts over: no particles, emitting from now.
    void resetSystem();

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // Makes the random spreads repeatable.
    void setRandomSeed(unsigned seed) { _random.seed(seed); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& worldTransform,
              const Color4B& displayedColorAndOpacity) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 1;
        float startSize = 0, endSize = 0;
    };
    float spread();  // uniform in [-1, 1]
    void emit();

    ParticleConfig _config;
    Texture2D* _texture = nullptr;
    std::vector<Particle> _particles;
    std::vector<DrawVertex> _vertices;  // drawing buffers, kept from frame to frame
    std::vector<int> _indices;
    float _elapsed = 0;
    float _emitCounter = 0;
    bool _active = true;
    bool _autoRemove = false;
    std::mt19937 _random{12345};
};

// Holds particle systems that share one texture, with room for `capacity`
// particles: a system added with more than that is cut down to it.
class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = ParticleSystem::kMaxParticles);
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = ParticleSystem::kMaxParticles);
    ~ParticleBatchNode() override;

    Texture2D* getTexture() const { return _texture; }
    int getCapacity() const { return _capacity; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;

protected:
    ParticleBatchNode() = default;

private:
    Texture2D* _texture = nullptr;
    int _capacity = ParticleSystem::kMaxParticles;
};

}  // namespace eng
