// dSound.h: the single entry for sound effects; plays them only while the sound setting is on.
#pragma once

#include <string>

#include "engine/core/Ref.h"

class dSound : public eng::Ref {
public:
    static dSound* SharedInstance();
    // Drops the singleton (tests); it holds no state, so nothing else changes.
    static void resetSharedInstance();

    // Plays the effect file once; with the sound setting off it plays nothing and mutes effects.
    void Sound_Etc(std::string file);
    // Stops the background music, keeping its data.
    void Sound_StopBg();

private:
    dSound() = default;
    ~dSound() override = default;
};
