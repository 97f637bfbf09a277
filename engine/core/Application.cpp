// Application.cpp
#include "engine/core/Application.h"

namespace eng {
namespace {
// Holds the process-wide application pointer and surface attributes, both reached through static
// calls; the application object constructed last is the current one.
Application* g_application = nullptr;
SurfaceAttributes g_attributes;
}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // An older object destroyed late must not clear the pointer to a newer one.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }
void Application::setSurfaceAttributes(const SurfaceAttributes& attributes) { g_attributes = attributes; }
SurfaceAttributes Application::surfaceAttributes() { return g_attributes; }

}  // namespace eng
