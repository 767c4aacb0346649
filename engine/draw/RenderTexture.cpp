/*
 * Draws nodes off screen into a headless renderer and hands the result on as a texture or an image
 * file. Between begin() and end() the Director's renderer is swapped for this target's own, and
 * renderNode() works only in that span. end() puts the former renderer back and marks a texture as
 * due, which getTexture() builds from the pixels on first use. Saving reads the pixels directly,
 * without that texture.
 */
#include "draw/RenderTexture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "director/Director.h"
#include "draw/SdlRenderer.h"
#include "base/FileUtils.h"
#include "scene/Scene.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {
// Clamps to 0..1 before scaling, so 1.7 gives 255 and 0.5 gives 127.5, rounded to 128.
unsigned char byte(float v) { return (unsigned char)std::lround(std::max(0.0f, std::min(1.0f, v)) * 255); }

std::string fullOutputPath(const std::string& fileName) {
    if (FileUtils::isAbsolutePath(fileName)) return fileName;
    return FileUtils::getInstance()->getWritablePath() + fileName;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* rt = new RenderTexture();
    rt->init();
    rt->_renderer = SdlRenderer::createHeadless(width, height);
    // Not yet in the autorelease pool here, so a plain delete is right.
    if (!rt->_renderer) {
        delete rt;
        return nullptr;
    }
    rt->_renderer->setClearColor(Color4B(0, 0, 0, 0));
    rt->_width = width;
    rt->_height = height;
    rt->setContentSize(Size(float(width), float(height)));
    rt->clear(0, 0, 0, 0);
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // Destroyed between begin() and end(), the target would leave the Director pointing at a
    // renderer that dies with it.
    if (_begun) end();
    safeRelease(_texture);
}

void RenderTexture::begin() {
    // A second begin() would store this target's own renderer as the previous one, and end() could
    // not restore the real one.
    if (_begun) return;
    // The due texture is read lazily, so it must be copied before new drawing changes the pixels.
    keepWhatWasDrawn();
    _begun = true;
    Director* d = Director::getInstance();
    _previous = d->getRenderer();
    d->setRenderer(_renderer.get());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    keepWhatWasDrawn();
    SDL_Renderer* sr = _renderer->getSdlRenderer();
    SDL_RenderSetClipRect(sr, nullptr);
    SDL_SetRenderDrawBlendMode(sr, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sr, byte(r), byte(g), byte(b), byte(a));
    SDL_RenderClear(sr);
}

void RenderTexture::renderNode(Node* node) {
    if (!_begun || !node) return;
    // The node is drawn as a root: its parents' transforms, colours and opacity do not apply.
    node->visit(_renderer.get(), AffineTransform::identity(), Color4B(255, 255, 255, 255));
}

void RenderTexture::end() {
    if (!_begun) return;
    _begun = false;
    Director::getInstance()->setRenderer(_previous);
    _previous = nullptr;
    // The texture is made from the pixels when it is first wanted: a
    // picture that is only saved never needs this copy of them.
    safeRelease(_texture);
    _textureDue = true;
}

Texture2D* RenderTexture::getTexture() const {
    if (_textureDue) {
        // Cleared before the attempt, so a failed build gives null and is not retried until the
        // next end().
        _textureDue = false;
        _texture = Texture2D::createWithSurface(newImage(), "render-texture");
        if (_texture) _texture->retain();
    }
    return _texture;
}

void RenderTexture::keepWhatWasDrawn() { getTexture(); }

SDL_Surface* RenderTexture::newImage() const { return _renderer->readPixels(); }

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    std::string path = fullOutputPath(fileName);
    // Written from the target's own pixels: only the file's format is a copy.
    _renderer->flush();
    SDL_Surface* target = _renderer->getSurface();
    // JPEG has no alpha channel, so it is converted whatever isRGBA says.
    const bool toRGB = format == ImageFormat::JPEG || !isRGBA;
    SDL_Surface* rgb = toRGB ? SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    SDL_Surface* pixels = toRGB ? rgb : target;
    bool ok = pixels && (format == ImageFormat::JPEG ? IMG_SaveJPG(pixels, path.c_str(), 90)
                                                     : IMG_SavePNG(pixels, path.c_str())) == 0;
    // Only the converted copy is freed; the target surface stays the renderer's.
    if (rgb) SDL_FreeSurface(rgb);
    if (!ok) log("render texture not saved: %s", path.c_str());
    // Called after a failed save too, with the full path but not the outcome.
    if (callback) callback(this, path);
    return ok;
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& world, const Color4B& displayed) {
    // Opacity is tested before getTexture(), so an invisible node does not trigger the pixel copy.
    if (!renderer || displayed.a == 0 || !getTexture()) return;
    Rect r(0, 0, float(_width), float(_height));
    renderer->drawTexturedQuad(_texture, r, r, world, displayed, false, false);
}

bool saveSceneScreenshot(const std::string& path) {
    Director* d = Director::getInstance();
    Scene* scene = d->getRunningScene();
    if (!scene) return false;
    Size win = d->getWinSize();
    RenderTexture* rt = RenderTexture::create(int(win.width), int(win.height));
    if (!rt) return false;
    // Opaque black, so areas the scene leaves bare are not transparent in the picture.
    rt->beginWithClear(0, 0, 0, 1);
    rt->renderNode(scene);
    rt->end();
    std::string full = fullOutputPath(path);
    SDL_Surface* pixels = rt->newImage();
    bool ok = saveSurfaceToFile(pixels, full);
    if (pixels) SDL_FreeSurface(pixels);
    if (!ok) log("render texture not saved: %s", full.c_str());
    return ok;
}

}  // namespace eng
