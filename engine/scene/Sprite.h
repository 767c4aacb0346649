// Pictures on screen. A sprite shows a rectangle of a texture; its content
// size is that rectangle's size (the picture's size for a whole file).
#pragma once

#include <map>
#include <string>

#include "base/Vector.h"
#include "scene/Node.h"

namespace eng {

class Texture2D;

// A texture and a rectangle of it (pixels, origin top-left).
class SpriteFrame : public Ref {
public:
    // The picture through the texture cache; the whole picture without a rect.
    static SpriteFrame* create(const std::string& fileName);
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    // A null texture makes an empty frame (an empty sprite's frame).
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    bool isEmpty() const { return _texture == nullptr; }

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;
    Rect _rect;
};

// Frames by name (sprite sheets register their frames here).
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and a log line) when the name is unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    std::size_t size() const { return _frames.size(); }

private:
    std::map<std::string, SpriteFrame*> _frames;
};

class Sprite : public Node {
public:
    // From a picture file; a missing file shows the stand-in picture.
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    // Empty: no texture, zero size.
    static Sprite* create();
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    // A null texture makes an empty sprite.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Swaps the picture; the texture rect becomes the whole new picture and
    // the content size its size.
    void setTexture(const std::string& fileName);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // Shows a rectangle of the texture; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }

    // Shows the frame's texture and rect (a null or empty frame empties the sprite).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A new frame describing what is shown now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { _flipX = flipped; }
    void setFlippedY(bool flipped) { _flipY = flipped; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

    void draw(Renderer* renderer, const AffineTransform& worldTransform,
              const Color4B& displayedColorAndOpacity) override;

protected:
    Sprite() = default;

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _flipX = false;
    bool _flipY = false;
};

}  // namespace eng
