// WindowLoop.h: the game in a desktop window: mouse and touch as single touches, keys, resizing,
// minimising as going to the background; frames paced by vsync or a frame cap.
#pragma once

#include "engine/backends/LoopContext.h"

namespace eng {

int runWindowLoop(LoopContext& context);

}  // namespace eng
