#include "DesktopHost.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "StopSignals.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "draw/SdlRenderer.h"
#include "input/EventDispatcher.h"
#include "platform/Application.h"
#include "platform/TouchScript.h"
#include "scene/Scene.h"

namespace {

constexpr int kWindowWidth = 540;   // the 1080 x 1920 design at one half
constexpr int kWindowHeight = 960;

// A phone has a back key and a menu key and no other: Escape and the
// keyboard's Back key are back, the Menu key (and the Application key,
// which keyboards label as menu) is menu; every other key is KEY_NONE and
// does not reach the game.
eng::KeyCode keyFromSdl(SDL_Keycode k) {
    using eng::KeyCode;
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::KEY_BACK;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::KEY_MENU;
        default: return KeyCode::KEY_NONE;
    }
}

// Fills a window that has no renderer of its own.
void clearWindow(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

// The class of the running scene's first child ("-" for none), for the
// frame times.
std::string runningScreen() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return "-";
    eng::Node* first = scene->getChildren().at(0);
    const char* mangled = typeid(*first).name();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    return out;
}

}  // namespace

DesktopHost::DesktopHost(const eng::HostConfig& config) : _config(config) {}

DesktopHost::~DesktopHost() {
    // The director holds a plain pointer to the renderer, so it is cleared before the renderer
    // goes, but only if it is still this one. The renderer in turn goes before the window it may
    // draw into, and the window before the video subsystem.
    if (_renderer && eng::Director::getInstance()->getRenderer() == _renderer.get())
        eng::Director::getInstance()->setRenderer(nullptr);
    _renderer.reset();
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void DesktopHost::open() {
    if (_config.headless) return;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
    } else {
        _sdlVideo = true;
        // SDL falls back to its windowless drivers when there is no display;
        // "offscreen" is kept only when asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        bool windowless = driver && (!std::strcmp(driver, "dummy") ||
                                     (!std::strcmp(driver, "offscreen") && !(asked && !std::strcmp(asked, driver))));
        if (windowless) {
            reason = std::string("only the \"") + driver + "\" video driver";
        } else {
            _window = SDL_CreateWindow("Torvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                       kWindowHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!_window) reason = SDL_GetError();
        }
    }
    if (!_window) _noDisplay = reason.empty() ? "the window could not be opened" : reason;
}

void DesktopHost::enterBackground() {
    // Minimising can bring both a minimised and a focus-lost event; the flag lets only the first
    // of them reach the application. enterForeground mirrors this.
    if (_inBackground) return;
    _inBackground = true;
    eng::log("torvane: to the background at frame %lld", _frame);
    _app->applicationDidEnterBackground();
}

void DesktopHost::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    eng::log("torvane: to the foreground at frame %lld", _frame);
    _app->applicationWillEnterForeground();
}

void DesktopHost::pumpEvents() {
    if (!_window) return;
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto toDesign = [this](int x, int y) {
        // Mouse positions are in window units; scale them to the frame.
        int w = kWindowWidth, h = kWindowHeight;
        SDL_GetWindowSize(_window, &w, &h);
        eng::Size frame = _view->getFrameSize();
        float fx = w > 0 ? x * frame.width / w : x;
        float fy = h > 0 ? y * frame.height / h : y;
        return _view->convertFrameToDesign(eng::Vec2(fx, fy));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: _quit = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_SHOWN: enterForeground(); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                    _mouseDown = true;
                    dispatcher->dispatchTouchBegan(toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (_mouseDown) dispatcher->dispatchTouchMoved(toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    _mouseDown = false;
                    dispatcher->dispatchTouchEnded(toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const eng::KeyCode key = keyFromSdl(e.key.keysym.sym);
                if (key == eng::KeyCode::KEY_NONE) break;
                if (e.type == SDL_KEYUP)
                    dispatcher->dispatchKeyReleased(key);
                else if (!e.key.repeat)
                    dispatcher->dispatchKeyPressed(key);
                break;
            }
            default: break;
        }
    }
}

int DesktopHost::run(eng::Application& app, eng::TouchScript* script) {
    _app = &app;
    auto* director = eng::Director::getInstance();
    app.initGLContextAttrs();

    // The view exists before the start-up handler, as on the phone.
    _view = eng::GLView::create("Torvane", eng::Size(kWindowWidth, kWindowHeight));
    director->setOpenGLView(_view);
    if (_window) _renderer = eng::SdlRenderer::createForWindow(_window);
    _rendererShowsFrames = _renderer != nullptr;
    if (!_renderer) _renderer = eng::SdlRenderer::createHeadless(1080, 1920);
    if (_renderer) {
        _renderer->setView(_view);
        director->setRenderer(_renderer.get());
    }

    director->setInputHook([this, script, director] {
        StopSignals::actOnPending();  // also in a stopped loop, which runs only this hook
        pumpEvents();
        if (script) script->play(_frame, director->getEventDispatcher());
    });

    if (!app.applicationDidFinishLaunching()) {
        eng::log("torvane: the application did not start");
        director->setInputHook(nullptr);
        return 1;
    }

    // Whether each --screenshot was written, set when its frame is drawn.
    auto written = std::make_shared<std::vector<bool>>(_config.screenshots.size(), false);
    const bool headless = isHeadless();
    const double fixedStep = 1.0 / 60;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    long long drawnFrames = 0;
    while (!_quit && !director->isEndRequested() && (_config.frames < 0 || _frame < _config.frames)) {
        double dt = fixedStep;
        Uint64 start = SDL_GetPerformanceCounter();
        if (!headless) dt = std::min(0.25, (start - last) / ticksPerSecond);
        last = start;

        // --screenshot FRAME:FILE: the picture of frame FRAME (counted from 1),
        // saved when that frame is drawn.
        bool shotDue = false;
        for (std::size_t i = 0; i < _config.screenshots.size(); ++i) {
            const auto& shot = _config.screenshots[i];
            if (_renderer && std::max(1LL, shot.first) == _frame + 1) {
                shotDue = true;
                std::string file = shot.second;
                _renderer->requestCapture(file, [file, written, i](bool ok) {
                    (*written)[i] = ok;
                    if (ok) eng::log("torvane: screenshot %s", file.c_str());
                });
            }
        }
        // --draw-every N: a headless frame that is not drawn runs without the
        // renderer (the director then skips the drawing).
        if (headless && _config.drawEvery > 1) {
            const bool drawn = shotDue || _frame % _config.drawEvery == 0;
            director->setRenderer(drawn ? _renderer.get() : nullptr);
            if (drawn) ++drawnFrames;
        }
        director->mainLoop(static_cast<float>(dt));
        if (_window && !_rendererShowsFrames) clearWindow(_window);
        ++_frame;
        if (_frameTimes) {
            const double ms = double(SDL_GetPerformanceCounter() - start) * 1000 / ticksPerSecond;
            std::fprintf(_frameTimes, "%lld %.2f %s\n", _frame, ms, runningScreen().c_str());
        }

        if (!headless) {
            double spent = (SDL_GetPerformanceCounter() - start) / ticksPerSecond;
            double wait = director->getAnimationInterval() - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    if (_renderer) director->setRenderer(_renderer.get());
    if (headless && _config.drawEvery > 1)
        eng::log("torvane: %lld of %lld frames drawn (--draw-every %lld)", drawnFrames, _frame, _config.drawEvery);
    if (script && script->remaining() > 0)
        eng::log("torvane: %zu scripted events were after the last frame", script->remaining());

    // The save before the program ends, also when the window was already in
    // the background: input may have reached the game since that save.
    _inBackground = false;
    enterBackground();
    eng::log("torvane: stopped after %lld frames", _frame);
    director->setInputHook(nullptr);

    // A screenshot asked for and not written makes the run a failure.
    int status = 0;
    for (std::size_t i = 0; i < _config.screenshots.size(); ++i) {
        if ((*written)[i]) continue;
        const auto& shot = _config.screenshots[i];
        const long long frame = std::max(1LL, shot.first);
        if (frame > _frame)
            eng::log("torvane: screenshot %s of frame %lld was not written: the run ended after %lld frames",
                     shot.second.c_str(), frame, _frame);
        else
            eng::log("torvane: screenshot %s of frame %lld was not written", shot.second.c_str(), frame);
        status = 1;
    }
    return status;
}
