// PageOpener.java: opens a page of the server in the system's browser.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.HostLog;
import java.io.File;
import java.io.IOException;
import java.net.URI;

/**
 * The command is $DRELVAN_OPENER when set (tests point it at a recorder), else xdg-open when it is
 * on the PATH; without either nothing opens and the caller prints a summary instead. The address is
 * passed as one argument, never through a shell.
 */
public final class PageOpener {
    private final String command;

    private PageOpener(String command) {
        this.command = command;
    }

    public static PageOpener fromEnvironment() {
        String chosen = System.getenv("DRELVAN_OPENER");
        if (chosen == null || chosen.isEmpty()) chosen = onPath("xdg-open");
        return new PageOpener(chosen);
    }

    /** True when the opener was started. */
    public boolean open(URI page) {
        if (command == null) return false;
        try {
            new ProcessBuilder(command, page.toString()).redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD).start();
            HostLog.info("opened " + page);
            return true;
        } catch (IOException e) {
            HostLog.error("cannot open " + page + " with " + command + ": " + e.getMessage());
            return false;
        }
    }

    private static String onPath(String name) {
        String path = System.getenv("PATH");
        if (path == null) return null;
        for (String dir : path.split(File.pathSeparator)) {
            File candidate = new File(dir, name);
            if (candidate.isFile() && candidate.canExecute()) return candidate.getPath();
        }
        return null;
    }
}
