// The program's frame loop: a 540 x 960 SDL window paced to the director's
// frame interval, or no window and a fixed 1/60 s step as fast as possible.
// Mouse input becomes touches in design coordinates, the phone's two keys
// (back: Escape or the keyboard's Back key; menu: the Menu key) become key
// presses and releases, other keys are dropped, and window minimise/focus
// changes call the application's background and foreground handlers.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/HostConfig.h"

namespace eng {
class Application;
class GLView;
class SdlRenderer;
class TouchScript;
}  // namespace eng

class DesktopHost {
public:
    explicit DesktopHost(const eng::HostConfig& config);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Opens the window unless headless. Without a display no window is
    // opened and noDisplay() says why; the caller decides what follows.
    void open();
    bool isHeadless() const { return _window == nullptr; }
    const std::string& noDisplay() const { return _noDisplay; }

    // Starts `app`, runs frames until the window closes, the director is
    // asked to end or the frame limit is reached, then calls the background
    // handler. Returns the exit status: 0, or 1 when the start-up failed or
    // a --screenshot was not written (each reported after the save).
    int run(eng::Application& app, eng::TouchScript* script);
    // Where run() writes a line per frame: the frame number (from 1), the
    // milliseconds the frame took (input, game, scene change and drawing)
    // and the class of the running scene's first layer. Null: nowhere.
    void setFrameTimes(FILE* file) { _frameTimes = file; }

private:
    void pumpEvents();
    void enterBackground();
    void enterForeground();

    eng::HostConfig _config;
    SDL_Window* _window = nullptr;
    std::string _noDisplay;  // why no window opened, "" when one did or none was asked for
    bool _sdlVideo = false;
    eng::Application* _app = nullptr;
    eng::GLView* _view = nullptr;
    // Draws the running scene: into the window, or headless into a 1080 x 1920 surface.
    std::unique_ptr<eng::SdlRenderer> _renderer;
    // True when the renderer draws into the window and shows each frame; a
    // window without one is cleared each frame instead.
    bool _rendererShowsFrames = false;
    bool _quit = false;
    bool _inBackground = false;
    bool _mouseDown = false;
    long long _frame = 0;
    FILE* _frameTimes = nullptr;
};
