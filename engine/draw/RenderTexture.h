// An off-screen picture to draw nodes into: begin, draw, end, then save it
// or show it. While it is begun, the director's renderer is the render
// texture's own (a software renderer on its pixels), so anything drawn
// through Director::getRenderer lands in it; `renderNode` draws a node (a
// whole scene, say) with its own transform. Design units are pixels, origin
// bottom-left, like the screen.
//
//     auto* rt = RenderTexture::create(int(win.width), int(win.height));
//     rt->begin();
//     rt->renderNode(Director::getInstance()->getRunningScene());
//     rt->end();
//     rt->saveToFile("passLevelImg0.jpg", ImageFormat::JPEG, false);
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "scene/Node.h"

namespace eng {

class Renderer;
class SdlRenderer;
class Texture2D;

enum class ImageFormat { JPEG, PNG };

class RenderTexture : public Node {
public:
    // Null when the size is not positive or the pixels cannot be made.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    // Starts drawing into the texture, keeping what it holds.
    void begin();
    // Starts drawing into the texture cleared to a colour (0..1 each).
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` and its subtree as if its parent were at the origin.
    // Only between begin and end.
    void renderNode(Node* node);
    // Stops drawing into it; the director's renderer is back.
    void end();
    // Clears to a colour (0..1 each), outside begin/end too.
    void clear(float r, float g, float b, float a);

    // Writes the pixels: a relative name goes into the writable directory,
    // an absolute path is used as it is. JPEG never has alpha; PNG keeps it
    // when `isRGBA`. Returns whether the file was written; `callback`, when
    // given, is called after the write with the full path.
    bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::JPEG, bool isRGBA = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);
    // A copy of the pixels (RGBA32); the caller frees it.
    SDL_Surface* newImage() const;
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    bool isBegun() const { return _begun; }
    // What was drawn, as of the last end (null before).
    Texture2D* getTexture() const;

    // Shows the texture like a sprite of its size.
    void draw(Renderer* renderer, const AffineTransform& worldTransform,
              const Color4B& displayedColorAndOpacity) override;

protected:
    RenderTexture() = default;

private:
    std::unique_ptr<SdlRenderer> _renderer;
    Renderer* _previous = nullptr;
    // Makes the texture of the last end before the pixels change.
    void keepWhatWasDrawn();

    bool _begun = false;
    int _width = 0, _height = 0;
    mutable Texture2D* _texture = nullptr;
    mutable bool _textureDue = false;  // ended since the texture was made
};

// Draws the running scene into a picture of the window's size and writes it
// to `path` (".jpg"/".jpeg": JPEG, else PNG; relative paths go into the
// writable directory). False when there is no running scene or the file
// cannot be written.
bool saveSceneScreenshot(const std::string& path);

}  // namespace eng
