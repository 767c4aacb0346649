// The director: owns the running scene, the frame loop and the shared
// services (scheduler, action manager, event dispatcher, texture cache).
// Everything here runs on the main thread; other threads post work to the
// MainThreadQueue, which the loop runs once per frame.
#pragma once

#include <functional>

#include "base/Geometry.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director {
public:
    static Director* getInstance();

    // Back to the start state (tests, shutdown): the running scene exits and
    // is released (with cleanup), a pending scene is dropped, every timer,
    // action and listener is removed, the texture cache emptied (its budget
    // and dropping back to their defaults), the view and renderer detached,
    // counters zeroed, settings back to defaults and the autorelease pool
    // drained. Work queued in the MainThreadQueue stays.
    void reset();

    // ---- scenes ----------------------------------------------------------
    // Makes `scene` the running scene at once (it enters during this call).
    // With a scene already running it acts as replaceScene.
    void runWithScene(Scene* scene);
    // Switches to `scene` at the next frame boundary (after this frame's
    // timers, actions and queued work): the running scene exits, is cleaned
    // up and released, then the new one enters, and the texture cache drops
    // the pictures no longer in use (TextureCache). The caller builds the
    // new scene before calling. A second call in one frame wins over the first.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }

    // ---- view and sizes ----------------------------------------------------
    // Retains the view (null detaches it).
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view; }
    // Without a view, window size = visible size = this design size
    // (1080 x 1920 by default) and the visible origin is (0, 0).
    void setDesignSize(const Size& size) { _designSize = size; }
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setContentScaleFactor(float factor) { _contentScaleFactor = factor > 0 ? factor : 1; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

    // Seconds per frame the host should aim for (default 1/60).
    void setAnimationInterval(double seconds) { if (seconds > 0) _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // A stopped loop runs only the input hook, the MainThreadQueue and the
    // pool drain: no timers, updates, actions, scene switch or drawing, and
    // the frame counter and total time stand still.
    void stopAnimation() { _animationRunning = false; }
    void startAnimation() { _animationRunning = true; }
    bool isAnimationRunning() const { return _animationRunning; }

    // Drops the cached sprite frames, then the cached textures, that nothing
    // else uses (a frame dropped here may leave its texture unused).
    void purgeCachedData();

    // Asks the host to end its loop. From the input of the frame it is asked
    // in (or the next frame's, when asked later in a frame) until reset(),
    // frames run as in a stopped loop: the game does not step again.
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    // ---- frame -----------------------------------------------------------
    // One whole frame with `dt` seconds since the previous one (the caller
    // owns the clock, so tests step frames by hand).
    void mainLoop(float dt);
    // Visits the running scene with the renderer, if there is one.
    void drawScene();
    // Called first in every frame (the host polls its window events and
    // injects touches and keys here).
    void setInputHook(std::function<void()> hook) { _inputHook = std::move(hook); }

    // Frames stepped and their summed dt since the start (or reset).
    unsigned long long getTotalFrames() const { return _totalFrames; }
    double getTotalTime() const { return _totalTime; }
    float getDeltaTime() const { return _deltaTime; }

    // ---- services ----------------------------------------------------------
    // Not owned; null draws nothing.
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    TextureCache* getTextureCache() const { return _textureCache; }

private:
    Director();
    ~Director() = delete;
    // The running scene exits (when it is running), is cleaned up and released.
    void retireRunningScene();
    void switchScene();
    void returnFreeHeap();

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    GLView* _view = nullptr;
    Renderer* _renderer = nullptr;
    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    TextureCache* _textureCache;
    std::function<void()> _inputHook;
    Size _designSize{1080, 1920};
    float _contentScaleFactor = 1;
    double _animationInterval = 1.0 / 60;
    bool _animationRunning = true;
    bool _endRequested = false;
    unsigned long long _totalFrames = 0;
    double _totalTime = 0;
    float _deltaTime = 0;
    double _lastHeapTrim = 0;  // _totalTime of the last return of free heap memory
    unsigned long long _heapTrimFrame = 0;  // the frame that returns it next; 0: none due
};

}  // namespace eng
