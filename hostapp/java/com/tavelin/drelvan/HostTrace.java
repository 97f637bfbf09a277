// HostTrace.java: trace lines for what the desktop host itself did, written by the module's trace.
package com.tavelin.drelvan;

/** Called on the engine thread, where the host handles the module's messages. */
public final class HostTrace {
    private HostTrace() {}

    /** {"frame":N,"ev":"open","url":URL}: a page handed to the browser. */
    public static native void opened(String url);
}
