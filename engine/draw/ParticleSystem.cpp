/*
 * Simulates and draws a cloud of particles from a set of numbers, and groups such systems under
 * one texture. A property list becomes a configuration, which is clamped and given its texture
 * when the system is built. Entering the scene schedules the per-frame step, which emits, ages,
 * moves and removes particles. Drawing changes none of them: it derives size and colour from each
 * particle's age. The step unschedules itself once emission has stopped and no particle is left.
 */
#include "draw/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "director/Director.h"
#include "director/Renderer.h"
#include "draw/DrawRenderer.h"
#include "platform/Plist.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {
// A key that is present but null counts as missing, so both give the fallback.
float number(const ValueMap& d, const char* key, float fallback) {
    auto it = d.find(key);
    if (it == d.end() || it->second.isNull()) return fallback;
    return it->second.asFloat();
}

// Clamped before scaling, so colours outside 0 to 1 cannot wrap around in a byte; 0.5 gives 127.5,
// rounded to 128.
unsigned char channel(float v) { return (unsigned char)std::lround(std::max(0.0f, std::min(1.0f, v)) * 255); }
}  // namespace

// ---- configuration ----------------------------------------------------------------

ParticleConfig ParticleSystem::configFromDictionary(const ValueMap& d) {
    ParticleConfig c;
    c.emissionRate = number(d, "emissionRate", c.emissionRate);
    c.life = number(d, "life", c.life);
    c.lifeVar = number(d, "lifeVar", c.lifeVar);
    c.speed = number(d, "speed", c.speed);
    c.speedVar = number(d, "speedVar", c.speedVar);
    c.angle = number(d, "angle", c.angle);
    c.angleVar = number(d, "angleVar", c.angleVar);
    c.gravity = Vec2(number(d, "gravityX", 0), number(d, "gravityY", 0));
    c.startSize = number(d, "startSize", c.startSize);
    c.startSizeVar = number(d, "startSizeVar", c.startSizeVar);
    // Must follow the reading of startSize, which is the fallback here: a list with startSize 40
    // and no endSize keeps its particles at 40.
    c.endSize = number(d, "endSize", c.startSize);
    c.startColor = Color4F(number(d, "startColorR", 1), number(d, "startColorG", 1), number(d, "startColorB", 1),
                           number(d, "startColorA", 1));
    // Without an end alpha the particles fade out over their life.
    c.endColor = Color4F(number(d, "endColorR", 1), number(d, "endColorG", 1), number(d, "endColorB", 1),
                         number(d, "endColorA", 0));
    c.duration = number(d, "duration", c.duration);
    // Kept within what a system holds before it becomes an int: a huge or
    // infinite number has no int value, and NaN keeps the default.
    const float total = number(d, "totalParticles", float(c.totalParticles));
    if (!std::isnan(total)) c.totalParticles = int(std::max(0.0f, std::min(float(kMaxParticles), total)));
    c.posVar = Vec2(number(d, "posVarX", 0), number(d, "posVarY", 0));
    auto tex = d.find("textureFileName");
    if (tex != d.end()) c.textureFileName = tex->second.asString();
    return c;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    Value v = readPlistFile(plistFile);
    if (v.getType() != Value::Type::MAP) {
        log("bad particle file: %s", plistFile.c_str());
        return nullptr;
    }
    return createWithConfig(configFromDictionary(v.asValueMap()));
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* p = new ParticleSystem();
    p->init();
    p->_config = config;
    // Clamps again, because a configuration built by hand has not been through
    // configFromDictionary.
    p->setTotalParticles(config.totalParticles);
    // A texture passed in wins over the file name. With neither, the system still runs and
    // finishes, but draw shows nothing.
    if (!texture && !config.textureFileName.empty())
        texture = Director::getInstance()->getTextureCache()->addImage(config.textureFileName);
    p->setTexture(texture);
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() { safeRelease(_texture); }

void ParticleSystem::setTotalParticles(int n) {
    _config.totalParticles = std::max(0, std::min(kMaxParticles, n));
    // New particles are appended and removal keeps their order, so shrinking drops the youngest
    // ones.
    if (int(_particles.size()) > _config.totalParticles) _particles.resize(std::size_t(_config.totalParticles));
}

void ParticleSystem::setTexture(Texture2D* texture) { safeAssign(_texture, texture); }

// ---- running ----------------------------------------------------------------------

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    _active = false;
    // Drops the unspent fraction of a particle, so it is not carried into a later run.
    _emitCounter = 0;
}

// The random generator is not reseeded, so a second run continues the sequence instead of
// repeating the first.
void ParticleSystem::resetSystem() {
    _particles.clear();
    _elapsed = 0;
    _emitCounter = 0;
    _active = true;
}

float ParticleSystem::spread() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random); }

// Does not check the particle limit; update does so before each call.
void ParticleSystem::emit() {
    const ParticleConfig& c = _config;
    Particle p;
    p.position = Vec2(c.posVar.x * spread(), c.posVar.y * spread());
    // The lower bound keeps a large lifeVar from giving a zero or negative life, by which draw
    // would divide.
    p.life = std::max(0.001f, c.life + c.lifeVar * spread());
    float angle = degreesToRadians(c.angle + c.angleVar * spread());
    float speed = c.speed + c.speedVar * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.startSize = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    // A negative endSize means no change of size: the particle keeps its own start size, random
    // spread included.
    p.endSize = c.endSize < 0 ? p.startSize : c.endSize;
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    if (_active) {
        _elapsed += dt;
        if (_config.emissionRate > 0) {
            // Fractions carry over between frames: at rate 10 and dt 0.25 the counter reaches 2.5,
            // two particles are emitted and 0.5 stays.
            _emitCounter += _config.emissionRate * dt;
            while (_emitCounter >= 1 && int(_particles.size()) < _config.totalParticles) {
                emit();
                _emitCounter -= 1;
            }
            // While the system is full the counter would keep growing and release a burst once
            // places come free. Capped at 1, it leaves at most one particle waiting.
            if (int(_particles.size()) >= _config.totalParticles) _emitCounter = std::min(_emitCounter, 1.0f);
        }
        // Checked after emitting, so a duration of 0 still gives the particles of one step. A
        // negative duration never stops by itself.
        if (_config.duration >= 0 && _elapsed >= _config.duration) stopSystem();
    }
    // Particles emitted in this step also age and move by the full dt. Gravity changes the
    // velocity before the move: velocity 100 with gravity -100 and dt 0.1 becomes 90, and the
    // particle moves 9.
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity += _config.gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before the finish test, so the death of the last particle ends the system in
    // the same step.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     _particles.end());
    if (isFinished()) {
        unscheduleUpdate();
        if (_autoRemove && getParent()) {
            // Kept alive to the end of the frame: this call is still running.
            retain();
            autorelease();
            removeFromParentAndCleanup(true);
        }
    }
}

// ---- drawing ----------------------------------------------------------------------

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& world, const Color4B& displayed) {
    if (!renderer || !_texture || _particles.empty() || displayed.a == 0) return;
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    const ParticleConfig& c = _config;
    // A DrawRenderer takes all particles in one drawTriangles call; another renderer gets one quad
    // per particle.
    auto* dr = dynamic_cast<DrawRenderer*>(renderer);
    _vertices.clear();
    _indices.clear();
    for (const auto& p : _particles) {
        float t = std::min(1.0f, p.age / p.life);
        float size = p.startSize + (p.endSize - p.startSize) * t;
        if (size <= 0) continue;
        // Interpolates in floats and multiplies by the node's displayed colour. With alpha going
        // from 1 to 0, t at 0.25 and a displayed alpha of 128, the result is 0.75 * 128 = 96.
        Color4B col(channel((c.startColor.r + (c.endColor.r - c.startColor.r) * t) * displayed.r / 255),
                    channel((c.startColor.g + (c.endColor.g - c.startColor.g) * t) * displayed.g / 255),
                    channel((c.startColor.b + (c.endColor.b - c.startColor.b) * t) * displayed.b / 255),
                    channel((c.startColor.a + (c.endColor.a - c.startColor.a) * t) * displayed.a / 255));
        if (col.a == 0) continue;
        float h = size / 2;
        if (!dr) {
            renderer->drawTexturedQuad(_texture, Rect(0, 0, tw, th), Rect(p.position.x - h, p.position.y - h, size, size),
                                       world, col, false, false);
            continue;
        }
        // Taken from the vertex count, not the particle's index, because skipped particles add no
        // vertices.
        int base = int(_vertices.size());
        // Texture rows run downwards while y runs up, so the two lower corners take th and the
        // upper ones 0.
        _vertices.push_back(DrawVertex{Vec2(p.position.x - h, p.position.y - h), Vec2(0, th), col});
        _vertices.push_back(DrawVertex{Vec2(p.position.x + h, p.position.y - h), Vec2(tw, th), col});
        _vertices.push_back(DrawVertex{Vec2(p.position.x + h, p.position.y + h), Vec2(tw, 0), col});
        _vertices.push_back(DrawVertex{Vec2(p.position.x - h, p.position.y + h), Vec2(0, 0), col});
        // Two triangles share the diagonal from the first to the third corner; the second quad
        // drawn gets 4, 5, 6 and 4, 6, 7.
        _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (dr && !_vertices.empty())
        dr->drawTriangles(_texture, _vertices.data(), int(_vertices.size()), _indices.data(), int(_indices.size()),
                          world);
}

// ---- batch node -------------------------------------------------------------------

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = new ParticleBatchNode();
    b->init();
    safeAssign(b->_texture, texture);
    // A negative capacity becomes 0, which leaves added systems unable to emit.
    b->_capacity = std::max(0, capacity);
    b->autorelease();
    return b;
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(imageFile), capacity);
}

ParticleBatchNode::~ParticleBatchNode() { safeRelease(_texture); }

// Limit and texture are applied once, on adding. The capacity is compared with each system
// separately, not with their sum. Nodes of other types are added unchanged.
void ParticleBatchNode::addChild(Node* child, int localZOrder) {
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) {
        if (system->getTotalParticles() > _capacity) system->setTotalParticles(_capacity);
        // The batch's texture replaces the system's own; a batch without one leaves it alone.
        if (_texture && system->getTexture() != _texture) system->setTexture(_texture);
    }
    Node::addChild(child, localZOrder);
}

}  // namespace eng
