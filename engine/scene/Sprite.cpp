/*
 * Shows a rectangle of a texture as a node, built from a file name, a texture or a named frame.
 * File names go through the director's texture cache, and the ways to create a sprite meet in the
 * two-argument initWithTexture, which stores the texture and leaves rect and content size to
 * setTextureRect. Rects are in texture pixels, while content sizes are those pixels divided by the
 * director's content scale factor. Sprites and frames each give up their own hold on the texture
 * when destroyed, and the frame cache holds its frames until they are removed.
 */
#include "scene/Sprite.h"

#include "base/Log.h"
#include "base/Text.h"
#include "director/Director.h"
#include "director/Renderer.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {
Rect wholeRect(Texture2D* t) {
    return t ? Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())) : Rect();
}
// The stand-in picture is shown whole, whatever rect was asked of the file.
Rect rectOfFile(Texture2D* t, const Rect& asked) { return t && t->isPlaceholder() ? wholeRect(t) : asked; }
// With a content scale factor of 2, a rect of 200 x 100 pixels gives a size of 100 x 50. The
// rect's origin plays no part.
Size sizeOfRect(const Rect& r) {
    float f = Director::getInstance()->getContentScaleFactor();
    return Size(r.size.width / f, r.size.height / f);
}
}  // namespace

// ---- SpriteFrame ------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(const std::string& fileName) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
    return createWithTexture(t, wholeRect(t));
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
    return createWithTexture(t, rectOfFile(t, rect));
}

// The frame is handed over autoreleased, so a caller that wants to keep it has to retain it.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* f = new SpriteFrame();
    safeAssign(f->_texture, texture);
    f->_rect = rect;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() { safeRelease(_texture); }

// ---- SpriteFrameCache ------------------------------------------------------------

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Allocated on the first call and never deleted, so code that runs at program exit can still
    // reach it.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // Adding a name again replaces its frame. A null frame is ignored before the map is touched,
    // so no null entry arises for the removing methods to call release on.
    if (frame) safeAssign(_frames[name], frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        log("missing sprite frame: %s", logQuote(name).c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    // Erasing the entry drops only a raw pointer, so the cache's reference has to be given up
    // separately.
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() { releaseUnusedEntries(_frames); }

void SpriteFrameCache::removeAllSpriteFrames() {
    // The map is emptied before the first release, so whatever a release sets off finds an empty
    // cache and cannot disturb this loop.
    auto old = std::move(_frames);
    _frames.clear();
    for (auto& kv : old) kv.second->release();
}

// ---- Sprite ----------------------------------------------------------------------

Sprite* Sprite::create(const std::string& fileName) {
    auto* s = new Sprite();
    return autoreleaseIfInitialized(s, s->initWithFile(fileName));
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    auto* s = new Sprite();
    return autoreleaseIfInitialized(s, s->initWithFile(fileName, rect));
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return autoreleaseIfInitialized(s, s->init());
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    return autoreleaseIfInitialized(s, s->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    return autoreleaseIfInitialized(s, s->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return autoreleaseIfInitialized(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // An unknown name gives no sprite at all, whereas createWithSpriteFrame makes an empty sprite
    // from a null frame. The lookup has already logged the name.
    return f ? createWithSpriteFrame(f) : nullptr;
}

Sprite::~Sprite() { safeRelease(_texture); }

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithFile(const std::string& fileName) {
    return initWithTexture(Director::getInstance()->getTextureCache()->addImage(fileName));
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
    return initWithTexture(t, rectOfFile(t, rect));
}

bool Sprite::initWithTexture(Texture2D* texture) { return initWithTexture(texture, wholeRect(texture)); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    // Node::init is named in full because Sprite::init itself calls this method; a virtual init()
    // here would recurse without end.
    if (!Node::init()) return false;
    _anchorPoint = Vec2(0.5f, 0.5f);
    safeAssign(_texture, texture);
    // Without a texture the asked rect is dropped, so an empty sprite has zero size whatever the
    // caller passed.
    setTextureRect(texture ? rect : Rect());
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return initWithTexture(nullptr, Rect());
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(const std::string& fileName) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(fileName));
}

void Sprite::setTexture(Texture2D* texture) {
    safeAssign(_texture, texture);
    setTextureRect(wholeRect(texture));
}

// Keeps the rect and the content size in step; the other methods change the rect through here
// rather than writing it themselves.
void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(sizeOfRect(rect));
    markTransformDirty();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || frame->isEmpty()) {
        safeRelease(_texture);
        setTextureRect(Rect());
        return;
    }
    safeAssign(_texture, frame->getTexture());
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    // An unknown name leaves the sprite showing what it did, unlike a null frame given to the
    // other overload, which empties it.
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(f);
}

// Each call makes another autoreleased frame, so two results are different objects even when
// nothing changed; compare with isFrameDisplayed, not by pointer.
SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::createWithTexture(_texture, _rect); }

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and rect rather than frame objects, so a frame made separately for the same
    // part of the same texture counts as displayed.
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& worldTransform, const Color4B& displayed) {
    if (!renderer || !_texture || displayed.a == 0) return;
    // The source rect stays in texture pixels while the target starts at the node's own origin in
    // scaled units. Flipping is passed on as flags, so the rect is never mirrored.
    Size s = sizeOfRect(_rect);
    renderer->drawTexturedQuad(_texture, _rect, Rect(0, 0, s.width, s.height), worldTransform, displayed, _flipX,
                               _flipY);
}

}  // namespace eng
