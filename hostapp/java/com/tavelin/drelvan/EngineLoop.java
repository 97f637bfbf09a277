// EngineLoop.java: the module's engine loop, run on the calling thread until the game ends.
package com.tavelin.drelvan;

/** Implemented by libdrelvan.so. */
public final class EngineLoop {
    private EngineLoop() {}

    /**
     * Runs the game with the engine's options (--headless, --script FILE, --trace FILE, --data-dir DIR,
     * --assets DIR) and returns the process exit status. The loop drains {@link CallbackQueue} once
     * per frame.
     */
    public static native int runEngine(String[] args);
}
