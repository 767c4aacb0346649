#include "director/Director.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "actions/ActionManager.h"
#include "base/MainThreadQueue.h"
#include "base/Ref.h"
#include "director/GLView.h"
#include "director/Renderer.h"
#include "input/EventDispatcher.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"
#include "scheduler/Scheduler.h"

namespace eng {

namespace {
// Free heap memory kept after a scene change, the seconds between two
// returns of it, and the frames it waits after the change.
constexpr std::size_t kHeapSlack = std::size_t(4) << 20;
constexpr double kHeapTrimEvery = 10;
constexpr unsigned long long kHeapTrimDelay = 30;
}  // namespace

Director* Director::getInstance() {
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _textureCache(new TextureCache()) {}

void Director::reset() {
    _eventDispatcher->clearActiveTouch();
    retireRunningScene();
    safeRelease(_nextScene);
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _scheduler->setGlobalPaused(false);
    _eventDispatcher->removeAllEventListeners();
    SpriteFrameCache::getInstance()->removeAllSpriteFrames();
    safeRelease(_view);
    _renderer = nullptr;
    _inputHook = nullptr;
    _designSize = Size(1080, 1920);
    _contentScaleFactor = 1;
    _animationInterval = 1.0 / 60;
    _animationRunning = true;
    _endRequested = false;
    _totalFrames = 0;
    _totalTime = 0;
    _deltaTime = 0;
    _lastHeapTrim = 0;
    _heapTrimFrame = 0;
    // Releasing pooled objects can autorelease others (listeners of
    // destroyed nodes); drain until it stays empty.
    for (int i = 0; i < 16 && AutoreleasePool::getInstance()->size() > 0; ++i) AutoreleasePool::getInstance()->clear();
    _textureCache->removeAllTextures();
    _textureCache->resetSettings();
}

// ---- scenes ------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _runningScene) return;
    safeAssign(_nextScene, scene);
}

void Director::retireRunningScene() {
    Scene* old = _runningScene;
    if (!old) return;
    // Still the running scene while it exits: a replace asked for now is
    // kept as the next scene like any other.
    if (old->isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    old->cleanup();
    _runningScene = nullptr;
    old->release();  // usually destroys it
}

void Director::switchScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    retireRunningScene();
    _runningScene = next;  // keeps the reference taken by replaceScene
    next->onEnter();
    next->onEnterTransitionDidFinish();
    // The pictures only the old scene used go now, not at the next purge.
    _textureCache->sceneReplaced();
    _heapTrimFrame = _totalFrames + kHeapTrimDelay;
}

// The old scenes' small pictures and texts leave free memory between the
// heap's blocks still in use, which the heap keeps. kHeapTrimDelay frames
// after a scene change (not in the frame that changed, which has the new
// screen to build and draw), at most once in kHeapTrimEvery seconds
// (giving memory back costs page faults when it is used again), it goes
// back to the system when there is much.
void Director::returnFreeHeap() {
    _heapTrimFrame = 0;
#if defined(__GLIBC__)
    if (_totalTime - _lastHeapTrim < kHeapTrimEvery) return;
    _lastHeapTrim = _totalTime;
    if (mallinfo2().fordblks > kHeapSlack) malloc_trim(0);
#endif
}

// ---- sizes ---------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) { safeAssign(_view, view); }

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : _designSize; }

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : _designSize; }

Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(0, 0); }

void Director::purgeCachedData() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    _textureCache->removeUnusedTextures();
}

// ---- frame ---------------------------------------------------------------------------

// One frame, in this order:
//   1. input: the host's input hook (window events, touches, keys);
//   2. per-node update(dt) calls, then timers (Scheduler::update);
//   3. actions (ActionManager::update);
//   4. work posted to the MainThreadQueue;
//   5. the scene switch requested by replaceScene, if any;
//   6. drawing (drawScene), when a renderer is set;
//   7. the autorelease pool drain;
//   8. the return of free heap memory, some frames after a scene change.
// A stopped loop (stopAnimation) runs only 1, 4 and 7, and so does every
// frame from the input that follows end(): nothing of the game steps after
// it asked to be ended.
void Director::mainLoop(float dt) {
    if (!_animationRunning) {
        if (_inputHook) _inputHook();
        MainThreadQueue::getInstance()->runPending();
        AutoreleasePool::getInstance()->clear();
        return;
    }
    if (dt < 0) dt = 0;
    ++_totalFrames;
    _totalTime += dt;
    _deltaTime = dt;
    _scheduler->beginFrame();

    if (_inputHook) _inputHook();
    if (_endRequested) {
        MainThreadQueue::getInstance()->runPending();
        AutoreleasePool::getInstance()->clear();
        return;
    }
    _scheduler->update(dt);
    _actionManager->update(dt);
    MainThreadQueue::getInstance()->runPending();
    if (_nextScene) switchScene();
    drawScene();
    AutoreleasePool::getInstance()->clear();
    if (_heapTrimFrame != 0 && _totalFrames >= _heapTrimFrame) returnFreeHeap();
}

void Director::drawScene() {
    if (!_renderer) return;
    _renderer->beginFrame();
    if (_runningScene) {
        auto visit = [this](Renderer* renderer) {
            _runningScene->visit(renderer, AffineTransform::identity(), Color4B(255, 255, 255, 255));
        };
        // A new screen's pictures are decoded together before it is drawn,
        // not one by one as the drawing meets them.
        if (_textureCache->takeUndecodedAsk()) {
            std::vector<Texture2D*> pictures;
            _renderer->listUndecoded(visit, pictures);
            _textureCache->decodeTogether(pictures);
        }
        visit(_renderer);
    }
    _renderer->endFrame();
}

}  // namespace eng
