/*
 * Checks that an Application is the shared instance just while it lives, that it passes its frame
 * interval on to the Director, and that its GL attributes replace the defaults.
 */
#include <gtest/gtest.h>

#include "director/Director.h"
#include "platform/Application.h"

using namespace eng;

namespace {
struct App : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void initGLContextAttrs() override {
        GLContextAttrs attrs;
        attrs.depthBits = 16;
        setGLContextAttrs(attrs);
    }
};
}  // namespace

TEST(Application, IsSharedWhileAliveAndSetsTheFrameInterval) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        app.setAnimationInterval(1.0 / 30);
        EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 30);
        // Constructing the app leaves the default depth of 24; the override takes effect only once
        // initGLContextAttrs() is called.
        EXPECT_EQ(Application::getGLContextAttrs().depthBits, 24);
        app.initGLContextAttrs();
        EXPECT_EQ(Application::getGLContextAttrs().depthBits, 16);
        EXPECT_EQ(Application::getGLContextAttrs().stencilBits, 8);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    // The attributes and the interval outlive the app, so both are put back for later tests.
    Application::setGLContextAttrs(GLContextAttrs());
    Director::getInstance()->setAnimationInterval(1.0 / 60);
}
