// The renderer on SDL2: sprites are textured quads through SDL_RenderGeometry
// (axis-aligned ones through plain copies), with the node's whole affine
// transform, its cascaded colour and alpha blending. Design space (origin
// bottom-left, y up) is mapped to the target's pixels (origin top-left) by a
// scale and an offset, taken from a GLView when one is set.
//
// Headless (tests, CI, --headless) it draws with SDL's software renderer
// into an RGBA surface that can be read back at any time; with a window it
// uses the window's renderer (accelerated where available).
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/DrawRenderer.h"

namespace eng {

class GLView;

class SdlRenderer : public DrawRenderer {
public:
    // Software renderer on a `width` x `height` RGBA surface; design space
    // equals pixel space until a view or mapping is set. Null when SDL
    // cannot make the surface.
    static std::unique_ptr<SdlRenderer> createHeadless(int width = 1080, int height = 1920);
    // A renderer for the window: accelerated when the machine has one,
    // software otherwise. The window stays the caller's. Null on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Design-to-pixel mapping from the view (scale and viewport), read at
    // every beginFrame; null goes back to the identity mapping. Retained.
    void setView(GLView* view);
    GLView* getView() const { return _view; }
    // Explicit mapping: pixel = offset + (x, designHeight - y) * scale.
    void setMapping(float designHeight, float scaleX, float scaleY, float offsetX, float offsetY);
    // Design point to target pixel (origin top-left).
    Vec2 toPixel(const Vec2& designPoint) const;

    // Colour the target is cleared to at every beginFrame (default black).
    void setClearColor(const Color4B& color) { _clearColor = color; }

    // Frame brackets: beginFrame clears; endFrame saves requested captures
    // and then shows the frame (windows only).
    void beginFrame() override;
    void endFrame() override;

    // Saves the pixels of the next frame, when it is finished and before it
    // is shown, to `path` (".jpg"/".jpeg": JPEG without alpha, else PNG).
    // `done` (optional) gets whether the file was written.
    void requestCapture(const std::string& path, std::function<void(bool)> done = {});
    std::size_t pendingCaptures() const { return _captures.size(); }
    // Carries out every drawing asked for so far, so that the headless
    // surface holds it.
    void flush();
    // A copy of the target's pixels as they are now (RGBA32); the caller
    // frees it. Null on failure.
    SDL_Surface* readPixels();

    void drawTexturedQuad(Texture2D* texture, const Rect& textureRect, const Rect& quad,
                          const AffineTransform& worldTransform, const Color4B& color, bool flipX,
                          bool flipY) override;
    void drawSolidRect(const Rect& quad, const AffineTransform& worldTransform, const Color4B& color) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;
    void drawTriangles(Texture2D* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const AffineTransform& worldTransform) override;
    void drawMasked(const std::function<void(Renderer*)>& stencil, const std::function<void(Renderer*)>& content,
                    bool inverted, float alphaThreshold) override;
    void listUndecoded(const std::function<void(Renderer*)>& draw, std::vector<Texture2D*>& out) override;

    SDL_Renderer* getSdlRenderer() const { return _renderer; }
    // The headless target (null for a window).
    SDL_Surface* getSurface() const { return _surface; }
    int getPixelWidth() const { return _width; }
    int getPixelHeight() const { return _height; }
    bool isSoftware() const { return _software; }
    // Draw calls issued to SDL since the last beginFrame.
    int getDrawCallCount() const { return _drawCalls; }
    // Bytes of pixels the masked passes' targets hold now: the area of the
    // masked content, from the first frame that masks until the end of the
    // first frame that does not.
    std::size_t getScratchBytes() const;
    // The SDL texture of `texture` for this renderer (uploaded on first use
    // and again when the texture's pixels change). Null on failure.
    SDL_Texture* textureFor(Texture2D* texture);

    // A texture of this renderer whose picture let go of it. One of at
    // least kSpareTextureBytes is kept until the end of the frame (at most
    // kSpareTextures of them) for a picture of its size and format to take
    // over; the others are destroyed at once.
    void letGoOfTexture(SDL_Texture* texture);
    static constexpr std::size_t kSpareTextureBytes = std::size_t(1) << 20;
    static constexpr std::size_t kSpareTextures = 4;
    std::size_t spareTextureCount() const { return _spares.size(); }

    // The smallest alpha (0..255) of a texture's pixels, cached per texture
    // version; tells opaque stencils.
    static int minimumAlpha(Texture2D* texture);

private:
    SdlRenderer();  // registers the renderer as alive
    bool initSoftware(int width, int height);
    void warmUp();
    void applyClip();
    // Pushes a clip in target pixels, cut to the current one.
    void pushPixelClip(const SDL_Rect& pixelRect);
    SDL_Rect pixelRectOf(const Rect& worldRect) const;
    // Scratch target `which` (0 the mask, 1 the content) covering `region`
    // of this target's pixels.
    SdlRenderer* scratch(int which, const SDL_Rect& region);
    void releaseScratch();
    // A spare texture of the size and format of `pixels`, holding them now; null when none.
    SDL_Texture* spareFor(SDL_Surface* pixels);
    void destroySpares();
    SDL_Rect currentClip() const;
    void ensureCleared();
    // Headless: flushes SDL's queue and says the surface may be drawn on directly.
    bool drawsDirectly();
    bool drawQuadList(Texture2D* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                      int indexCount, const AffineTransform& worldTransform);

    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;  // owned when headless
    void* _pixels = nullptr;          // its pixels, from allocatePixels
    std::size_t _pixelBytes = 0;
    SDL_Texture* _maskUpload = nullptr;  // streaming texture for masked passes
    bool _software = false;
    bool _presents = false;
    int _width = 0, _height = 0;
    unsigned _serial = 0;
    GLView* _view = nullptr;
    float _designHeight = 0;
    float _scaleX = 1, _scaleY = 1, _offsetX = 0, _offsetY = 0;
    Color4B _clearColor{0, 0, 0, 255};
    std::vector<SDL_Rect> _clipStack;
    bool _clipEmpty = false;
    bool _clearPending = false;
    bool _solidMode = false;  // stencil pass at threshold >= 1: shapes drawn as solid white
    int _drawCalls = 0;
    // While listUndecoded runs: where the pictures it finds go (nothing is drawn).
    std::vector<Texture2D*>* _undecoded = nullptr;
    std::vector<SDL_Texture*> _spares;  // let go of in this frame, see letGoOfTexture
    struct Capture {
        std::string path;
        std::function<void(bool)> done;
    };
    std::vector<Capture> _captures;
    std::unique_ptr<SdlRenderer> _scratch[2];  // mask and content targets of masked passes
    bool _scratchBusy = false;
    bool _maskedThisFrame = false;
    int _originX = 0, _originY = 0;  // target pixel of this renderer's (0, 0) (scratch targets)
    std::vector<SDL_Vertex> _vertexBuffer;
};

// Writes a surface to `path`: JPEG without alpha for ".jpg"/".jpeg"
// (quality 90), PNG otherwise. False when the file could not be written.
bool saveSurfaceToFile(SDL_Surface* surface, const std::string& path);

}  // namespace eng
