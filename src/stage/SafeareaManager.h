// SafeareaManager.h: the scales every screen applies: to its root layer and to full-screen
// backgrounds. Both stay (1, 1): the exact-fit view does the stretching.
#pragma once

#include "engine/core/Geometry.h"

class SafeareaManager {
public:
    static SafeareaManager* getInstance();
    virtual ~SafeareaManager() = default;

    eng::Vec2 getScreenScale() const { return screenScale; }
    eng::Vec2 getBgScale() const { return bgScale; }

private:
    SafeareaManager() = default;
    eng::Vec2 screenScale{1, 1};
    eng::Vec2 bgScale{1, 1};
};
