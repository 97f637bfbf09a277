// NationFlag.h: the flag image of a reported nation code.
#pragma once

#include <string>

#include "engine/core/Sprite.h"

namespace versus {

// "nationflag/<code>.png" with the code in lower case, or the no-flag image when the code is not
// one or two letters.
std::string flagFileFor(const char* code);
// The code's flag, or the no-flag image when that file is missing.
eng::Sprite* createFlag(const char* code);

}  // namespace versus
