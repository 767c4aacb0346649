// The base of the game's application delegate. The program creates exactly
// one; the host loop calls the handlers on the main thread:
//   initGLContextAttrs            once, before the view exists
//   applicationDidFinishLaunching once, when the director and view are ready
//   applicationDidEnterBackground when the window is minimised or loses
//                                 focus, and before the program exits
//   applicationWillEnterForeground when it comes back
#pragma once

namespace eng {

// Bits per channel the GL context is asked for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

class Application {
public:
    // Becomes the shared application (the last one made wins).
    Application();
    virtual ~Application();

    // The shared application, or null.
    static Application* getInstance();

    // True on success; a false result ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Seconds per frame (the director's animation interval).
    virtual void setAnimationInterval(double seconds);

    // Hands the GL-context attributes over with setGLContextAttrs; the
    // default keeps the defaults above.
    virtual void initGLContextAttrs() {}

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
};

}  // namespace eng
