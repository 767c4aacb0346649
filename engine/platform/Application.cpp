/*
 * Keeps one process-wide application pointer and one set of GL attributes, and passes the frame
 * interval straight on to the director.
 */
#include "platform/Application.h"

#include "director/Director.h"

namespace eng {

namespace {
Application* sharedApplication = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application::Application() { sharedApplication = this; }

Application::~Application() {
    // An older application destroyed after a newer one was made must not clear the newer one's
    // registration.
    if (sharedApplication == this) sharedApplication = nullptr;
}

Application* Application::getInstance() { return sharedApplication; }

void Application::setAnimationInterval(double seconds) { Director::getInstance()->setAnimationInterval(seconds); }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return contextAttrs; }

}  // namespace eng
