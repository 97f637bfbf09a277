// GameApplication.h: the module's application object, driven by the engine's hooks.
#pragma once

#include "engine/core/Application.h"

class GameApplication : public eng::Application {
public:
    void initSurfaceAttributes() override;
    // Sets up the view, the frame rate, the design space and the sprite sheets, then runs the
    // first scene: the terms agreement when it is needed, else the splash, after asking the host
    // to start its consent request.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Re-applies the design resolution for a new frame size (ignored when unchanged or empty).
    void applicationScreenSizeChanged(int width, int height) override;
};

// The native start-up entry: creates the single application object, replacing any earlier one.
void moduleStartup();
// Destroys it (the module unloading).
void moduleShutdown();
