// Application.h: the hooks the platform calls on the game's application object.
#pragma once

namespace eng {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initSurfaceAttributes() {}
    // Builds the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationScreenSizeChanged(int /*width*/, int /*height*/) {}

    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static SurfaceAttributes surfaceAttributes();
};

}  // namespace eng
