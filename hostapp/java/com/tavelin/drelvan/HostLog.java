// HostLog.java: the desktop host's log lines, on standard error.
package com.tavelin.drelvan;

/** One line per event, prefixed so it reads apart from the module's own log. */
public final class HostLog {
    private static volatile boolean quiet;

    private HostLog() {}

    public static void setQuiet(boolean value) {
        quiet = value;
    }

    public static void info(String text) {
        if (!quiet) System.err.println("host: " + text);
    }

    public static void error(String text) {
        System.err.println("host: error: " + text);
    }
}
